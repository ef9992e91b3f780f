// Coercion of typed inputs: one given value checked against its input's declaration and turned into the
// TypedInput the runner receives (whole numbers, texts, choices, truth values, vectors, matrices,
// graph edges), and the readers of numbers, lists, matrix rows and edges that it is built from.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/given.h"
#include "engine/pack.h"
#include "engine/typed_input.h"

namespace vorn {

// A refusal: a message that begins with the input's symbol and has no final full stop, or WRONG_KIND,
// a value of a kind the type cannot read as a list (a number given for a vector), which carries no
// text: the caller words it with the type and the value.
struct CoerceRefusal {
    enum class Kind : std::uint8_t { Message, WrongKind };
    Kind kind = Kind::Message;
    std::string message;

    static CoerceRefusal text(std::string m) { return {Kind::Message, std::move(m)}; }
    static CoerceRefusal wrong_kind() { return {Kind::WrongKind, {}}; }
    friend bool operator==(const CoerceRefusal&, const CoerceRefusal&) = default;
};

// Checks one given value against its declaration (symbol, type, choices, min/max, min_length and
// max_length) and converts it. Types: "text", "integer", "boolean", "choice", "vector", "matrix",
// "edges"; any other type, "number" included, is refused.
std::expected<TypedInput, CoerceRefusal> coerce_input(const InputSpec& spec, const InputValue& value);

// The refusal as the sentence the user reads: the message with a full stop, or for WRONG_KIND
// symbol + ": expected a " + type + ", got " + the value's display + ".".
std::string coerce_refusal_text(const InputSpec& spec, const InputValue& value, const CoerceRefusal& refusal);

// ---- Values typed for plain-number inputs -------------------------------------------------------------

// A choice input of the unit the capability's plain numbers are in ("unit of the masses: MeV/c^2
// (default) or u"): its position, and for each choice in order the unit it stands for as the meaning
// writes it ("MeV/c^2" for the choice "MeV").
struct UnitChoiceInput {
    std::size_t input = 0;
    std::vector<std::string> units;
};
// The first choice input of the capability whose every choice names a unit of a dimension, or the
// atomic mass unit; none when it has none.
std::optional<UnitChoiceInput> unit_choice_of(const ProcedureSpec& capability);

// Whether an input's meaning says its number is in percent ("absorbed light in percent"): "40 %" is then
// 40, not 0.4. A meaning that only allows a percentage ("a fraction ... (or a percentage)") takes the
// fraction: the word must be "percent" itself.
bool meaning_in_percent(std::string_view meaning);

// How a number typed with a unit after it reads on a plain-number input that is in one of `units` (the
// unit its meaning names, or the unit its capability's unit choice sets): the number in that unit as a
// decimal text, exactly ("7 TeV" 7000 for GeV, "938.272 MeV/c2" 0.938272 for GeV/c^2), or none where the
// unit is none of them nor a power of ten from one.
std::optional<std::string> number_in_units(std::string_view number, std::string_view written_unit,
                                           std::span<const std::string> units);

// The refusal of a number typed in a unit that a plain-number input in `units` does not read. It names
// the unit to write it in, never a part of the text to drop: what is left would not be the value meant.
std::string not_in_units_text(std::string_view name, const InputValue& typed, std::span<const std::string> units);

// The unit a capability's plain numbers are in where its unit choice sets it: the choice given, else the
// one choice the numbers typed with a unit are written in, else the first. `inferred` where it comes from
// the typed numbers. The refusal where they are written in two, and where they are written in another
// unit than the first while a number beside them is typed without one (and is not 0): that number would
// be read in the unit the others are typed in, where alone it is read in the first; the refusal names the
// texts to type.
struct ChosenUnit {
    UnitChoiceInput choice;
    std::size_t chosen = 0;
    bool inferred = false;
};
std::expected<ChosenUnit, Answer> read_chosen_unit(const ProcedureSpec& procedure, UnitChoiceInput choice,
                                                   std::span<const ComputeInput> inputs);

// ---- Readers --------------------------------------------------------------------------------------------

// How a typed number writes its commas, underscores and signs (grouped_digits_end, digits_joined_at). A
// comma groups the digits before the point in threes ("7,000", "1,429.06"); written anywhere else next to
// a digit ("1,5", "0,9", ",7", "7,0000", "1,000,00", "0,500", "9,109e-31") it is most likely a decimal
// comma, and reading it as a group mark would make the value ten or a thousand times too large, so such a
// text is refused. An underscore between two digits joins them ("1_000.25", "0.938_272"), as Python's
// float() reads it. The minus sign U+2212 is "-" where it signs a number or its exponent ("−0.8", "1e−5");
// elsewhere ("m^−1") it is left as typed. A number in one pair of brackets is the number ("(7000)",
// "[7000] GeV"). A sign with white space between it and its digits ("- 5 eV") signs nothing that Python's
// float() or a question's reader reads: such a text is refused, with the text to type.
struct NumberSpelling {
    enum class Kind : std::uint8_t { as_typed, mended, misplaced_comma, sign_apart };
    Kind kind = Kind::as_typed;
    // mended: the text without its brackets, group commas and joining underscores, the minus signs of its
    // numbers as "-". misplaced_comma: the text with its one comma written as a point where one comma
    // stands between two digits and no point is written ("2.5 nm" for "2,5 nm"), else empty. sign_apart:
    // the text with its sign against its digits ("-5 eV").
    std::string text;
};
NumberSpelling read_number_spelling(std::string_view text);
// The bytes that may need mending anywhere in a text (1: a comma, an underscore, the first byte of a
// minus sign), and those that may where the text starts (2: a bracket, a sign, white space before them).
inline constexpr auto kSpellingBytes = [] {
    std::array<unsigned char, 256> bytes{};
    bytes[','] = bytes['_'] = bytes[0xE2] = 1;
    bytes['('] = bytes['['] = bytes['-'] = bytes['+'] = bytes[' '] = bytes['\t'] = 2;
    return bytes;
}();
// Whether a text that starts with a byte of kind 2 starts with a bracket, or a sign before white space, after
// blanks.
bool starts_as_spelled(std::string_view text) noexcept;
// Whether a text holds a comma, an underscore or a byte that may start a minus sign, or starts with a
// bracket or a sign before a blank: only such a text can need mending, and the readers look no further at
// any other (most numbers typed).
[[gnu::always_inline]] inline bool may_need_spelling(std::string_view text) noexcept {
    if (text.empty()) return false;
    if (kSpellingBytes[static_cast<unsigned char>(text[0])] == 2 && starts_as_spelled(text)) return true;
    for (char c : text)
        if (kSpellingBytes[static_cast<unsigned char>(c)] == 1) return true;
    return false;
}

// A number text as its readers take it: its group commas and joining underscores dropped and its minus
// signs as "-"; a text with a comma written elsewhere is left as typed (its refusal comes first).
std::string mended_number_text(std::string_view text);

// The largest whole number every double below it holds exactly, 2^53: whole-number inputs read no
// larger one from a double.
inline constexpr double kMaxExactWholeDouble = 9007199254740992.0;

// The refusal's advice after a text with a misplaced comma: ": a comma only separates groups of three
// digits; write a decimal point" and the text with one where there is a single comma to mend; for a whole
// number, the whole number that text gives ("1,0": '1'), or no number where it gives a fraction.
std::string misplaced_comma_advice(const NumberSpelling& spelling, bool whole = false);
// The refusal's advice after a sign apart from its digits: ": write the sign against its digits ('-5 eV')".
std::string sign_apart_advice(const NumberSpelling& spelling);

// A finite double from an Int, a Float or a number text (read_number_spelling: "−" read as "-",
// group commas dropped, any other comma refused). Refusals name the symbol: "... is not a number",
// "... is not a finite number", ": expected a number, got True".
std::expected<double, std::string> read_input_number(const InputValue& value, std::string_view symbol);

// An optional sign ("+", "-", "−") and then a digit, followed by digits, "," and "_" only.
bool looks_like_integer_text(std::string_view text);
// The text without its "," and "_" characters.
std::string strip_digit_separators(std::string_view text);

// The pieces of a list text between blanks, commas, semicolons and other white space, after one
// enclosing pair of brackets, square or round, is removed: "[1, 2, 3]", "(1, 2, 3)", "1 2 3", "1;2;3" all
// give 1, 2, 3.
std::vector<std::string> split_list_text(std::string_view text);

// Whether a list text writes a unit after one of its entries ("[30 GeV/c, 0, 40 GeV/c]", "[30, 0, 40
// GeV/c]"), which a list input whose meaning names a unit reads entry by entry; not for a unit after the
// whole list ("[30, 0, 40] GeV/c").
bool list_has_entry_units(std::string_view text);

// A JSON list's items as given values (numbers as Int or Float, strings as Text), a JSON object's
// member names as Text; none for any other value.
std::optional<std::vector<InputValue>> input_value_items(const InputValue& value);

// One row of a matrix or one edge: a Text gives its characters, anything else input_value_items.
std::optional<std::vector<InputValue>> value_as_row(const InputValue& value);

// Row texts of a matrix text: between ";" ("1 2; 3 4"), or between "], [" of a text in brackets
// ("[[1, 2], [3, 4]]"). Blank rows are dropped.
std::vector<std::string> split_semicolon_rows(std::string_view text);
std::vector<std::string> split_bracketed_rows(std::string_view text);

// The advice that ends the refusal of a list component beyond the doubles (below them where small):
// what brings it back is its size, not its value, for a negative one.
std::string component_advice(bool small, bool negative);

// read_input_number of each item in order; the first refusal ends the row.
std::expected<std::vector<double>, std::string> read_number_row(std::span<const InputValue> items,
                                                                std::string_view symbol);

// Whether any row's length differs from the first row's.
bool rows_differ_in_length(std::span<const std::vector<double>> rows);

// The patterns of an edges text, in Python re syntax: the separator between edges, an edge written
// "A-B 4" (or with an en dash), and an edge written "A B 4"; the weight is optional in both.
inline constexpr std::string_view EDGE_SEPARATOR_PATTERN = R"re([;,]\s*)re";
inline constexpr std::string_view EDGE_DASH_PATTERN =
    R"re(\s*([^\s\-–]+)\s*[-–]\s*([^\s\-–]+)(?:\s+([-+−]?[\d.]+(?:[eE][-+]?\d+)?))?\s*)re";
inline constexpr std::string_view EDGE_SPACE_PATTERN =
    R"re(\s*(\S+)\s+(\S+)(?:\s+([-+−]?[\d.]+(?:[eE][-+]?\d+)?))?\s*)re";

// The edges of an edges text ("A-B 4, B-C 2", "A B; B C"), each [u, v] or [u, v, weight] as Text
// values; a piece that is no edge gives a message showing it.
std::expected<std::vector<std::vector<InputValue>>, CoerceRefusal> read_edges_text(std::string_view text,
                                                                                   std::string_view symbol);
// The same through the three patterns and the regular-expression module, for any text; read_edges_text
// leaves to it every text that is not plain ASCII.
std::expected<std::vector<std::vector<InputValue>>, CoerceRefusal> read_edges_text_by_patterns(std::string_view text,
                                                                                               std::string_view symbol);

}  // namespace vorn
