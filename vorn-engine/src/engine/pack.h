// The model package: the records a model is made of (procedures, relations, quantity kinds, labels,
// reading terms, documented questions), the loader that reads them from the package's JSON text, and
// the lookups the engine uses on them.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/expr.h"
#include "engine/json.h"
#include "engine/text_hash.h"
#include "engine/typed_input.h"
#include "engine/units.h"

namespace vorn {

// An inclusive bound of an integer input, with the text that messages quote ("137", "1000.0").
struct InputBound {
    double value = 0.0;
    std::string text;
    friend bool operator==(const InputBound&, const InputBound&) = default;
};

// The part a quantity plays in its capability that its words need not say, as the record declares it
// ("role"): the atomic number of the one atom or ion, or of each of two nuclei, and their mass numbers;
// the principal and the orbital quantum number of its state; the level number of a box or an
// oscillator; the spin or angular-momentum quantum number a "spin-1/2" gives; the lower and the upper
// end of one range (two levels, two wavelengths, an interval's ends); what remains of a whole; a count
// of things; the real and the imaginary part of an amplitude; a party's first and second setting; the
// parent and the products of a decay or reaction, a reaction's heavy and light product; the mass of
// the one particle a capability is about, and the masses of a projectile and the target it strikes,
// which the particles a question names give; and, of an
// output, the peak of a curve and a restatement of the output before it in another unit or form. The
// question reader reads these, never how a meaning happens to be worded.
enum class QuantityRole : std::uint8_t {
    none,
    atomic_number,
    mass_number,
    principal_number,
    orbital_number,
    lower_end,
    upper_end,
    remaining,
    count,
    peak,
    level_number,
    spin_number,
    real_part,
    imaginary_part,
    first_setting,
    second_setting,
    parent,
    product,
    heavy_product,
    light_product,
    particle_mass,
    projectile_mass,
    target_mass,
    pair_first,        // the first and the second of a pair of one quantity ("first angular momentum")
    pair_second,
    projection,        // the projection of the input right before it ("its projection")
    orbital_momentum,  // a state's orbital and total angular momentum
    total_momentum,
    interchangeable,  // two inputs of one kind whose values the result takes in either order (two speeds added)
    // An input the result takes only as its difference from another, and that other: the energy of a
    // state and the chemical potential it is measured from.
    relative_level,
    reference_level,
    restates,  // the last: a walk over the roles ends here
};

// The role a record's "role" text names ("atomic_number", ...), or none for any other text; and its text.
std::optional<QuantityRole> quantity_role_named(std::string_view text);
std::string_view quantity_role_name(QuantityRole role);

struct InputSpec {
    std::string symbol;
    std::string kind;
    std::string meaning;
    std::string type;
    std::vector<std::string> choices;
    std::optional<InputBound> min, max;
    std::optional<std::uint64_t> min_length, max_length;
    bool required = true;
    // An input of no kind: the unit its meaning says its plain number is in (unit_named_in_meaning:
    // "projectile mass (u)" u), which a value may be written with; empty for none.
    std::string unit;
    QuantityRole role = QuantityRole::none;  // "role"; none where missing or unknown
    // "of": what a part or a setting belongs to, as a question names it ("alpha" of an amplitude's real
    // part, "Alice" of a party's first setting); empty for none.
    std::string of;
    // "words": for a text input, the words its text is written with, as the question reader reads them
    // ("H", "Rz()" with an argument, "H#" with a qubit's digit, "Hadamard=H" a name for one).
    std::vector<std::string> words;
};

struct OutputSpec {
    std::string symbol;
    std::string kind;
    std::string meaning;
    std::optional<ExprNode> expr;
    QuantityRole role = QuantityRole::none;  // "role"; none where missing or unknown
    // "approximates": the output that gives this one's quantity by the exact formula where this one gives
    // it by an approximate one (h/(m v) of h/(gamma m v)); empty for none.
    std::string approximates{};
    // "phrases": the forms in which questions say this output beyond its meaning's words, for the question
    // reader ("emits most" of a peak wavelength, "on average" of a mean radius); empty for none.
    std::vector<std::string> phrases{};
    // "approximation": what the approximation is, as a value of this output is labelled where it shows
    // other digits than the exact one ("non-relativistic approximation, h/(mv)"); empty for none.
    std::string approximation{};
};

// A symbol as the capability's formula or a textbook writes it ("Θ_D", "V_0", "λ'", "k_B", "φ") and what
// it stands for: one of the capability's inputs or outputs, a quantity the formula defines from others
// ("β" of v/c), or something no question gives a value of its own (a constant, a dummy index, a unit).
struct FormulaSymbol {
    enum class Stands : std::uint8_t { input, output, defined, fixed };
    std::string text;
    Stands stands = Stands::fixed;
    std::string name;  // the input's or output's symbol; empty for the others
    // The unit a plain number written with it is in, for an input or output: "c" for β written for a
    // speed, "u" for a nucleus's mass; empty for none.
    std::string unit;
    friend bool operator==(const FormulaSymbol&, const FormulaSymbol&) = default;
};

struct ConditionSpec {
    std::string text;
    ExprNode diff;
    std::string op;
};

struct EquationSpec {
    ExprNode lhs;
    ExprNode rhs;
};

struct ProcedureSpec {
    std::string key;
    std::string name;
    std::string method;
    std::string primary;
    std::vector<InputSpec> inputs;
    std::vector<OutputSpec> outputs;
    std::vector<ConditionSpec> conditions;
    std::vector<EquationSpec> equations;
    std::vector<std::string> assumptions;
    std::string structured_example;
    std::string topic;
    std::vector<std::string> keywords;
    std::vector<std::string> templates;
    std::vector<std::string> questions;
    // "formula_symbols": the symbols its formula and textbooks write for it, in the package's order.
    std::vector<FormulaSymbol> formula_symbols;
    // The bracket notation its main result is written in, with its inputs' symbols ("⟨j1 m1; j2 m2|J M⟩"):
    // a question that writes the notation names this capability. Empty for none.
    std::string notation;
    bool native = false;
};

struct KindSpec {
    std::string name;
    std::string unit;
    Dimension dim;
    bool difference = false;
};

struct Label {
    std::string kind;
    std::string tag;
    friend bool operator==(const Label&, const Label&) = default;
};

struct SymbolDefault {
    double value = 0.0;
    std::string unit;
    std::optional<std::string> assumption;
    std::vector<std::string> unless;
};

struct SymbolSpec {
    std::string name;
    std::string kind;
    std::string role;
    std::string sign;
    std::string desc;
    std::optional<SymbolDefault> default_value;  // "default"
};

struct FormVariant {
    std::vector<ExprNode> variants;
    std::vector<ExprNode> terms;
    std::vector<ExprNode> bounded_terms;
    ExprNode form;
    std::optional<ExprNode> alt;
};

struct RelationSpec {
    std::string key;
    std::string name;
    std::string equation;
    std::string lhs;
    std::vector<SymbolSpec> symbols;
    std::vector<std::string> assumptions;
    std::vector<std::string> requires_;  // "requires" (a C++ keyword)
    std::vector<std::string> excludes;
    std::vector<ExprNode> residual_terms;
    std::vector<ExprNode> residual_bounded;
    std::string family;
    std::vector<std::string> examples;
    TextMap<std::vector<FormVariant>> forms;
    bool dimensions_consistent = false;
};

// The runner's result type belongs to the model runner; the package only holds the entry point.
struct ProcedureOutcome;
using ProcedureInputs = TextMap<TypedInput>;
using ProcedureRunner = ProcedureOutcome (*)(std::string_view key, const ProcedureInputs& inputs);

struct ModelPackage {
    std::string model;
    std::string distribution;
    std::string version;
    std::vector<RelationSpec> relations;
    std::vector<ProcedureSpec> procedures;
    std::vector<Json> forms;
    Json terms;
    TextMap<KindSpec> kinds;
    TextMap<Label> labels;
    ProcedureRunner runner = nullptr;  // always empty after loading; the registry sets it

    const KindSpec* find_kind(std::string_view name) const;
};

// Reads a model package from its JSON text. Stops at the first problem and returns its text (the
// JSON reader's error, "no kinds", "bad dimension of energy", ...); never a partly filled package.
std::expected<ModelPackage, std::string> load_model_package(std::string_view text);

// The first record whose key equals `key` byte for byte, or nullptr.
template <class Record>
const Record* find_record_by_key(const std::vector<Record>& records, std::string_view key) {
    for (const auto& r : records)
        if (r.key == key) return &r;
    return nullptr;
}

// Lenient member readers: a member that is missing or of another JSON type gives the default.
// A JSON string's text, else "".
std::string text_field(const Json& obj, std::string_view name);
// The string items of a JSON array (others skipped), else none.
std::vector<std::string> text_list_field(const Json& obj, std::string_view name);
// A count: a JSON number written as digits only (one leading "+" allowed) within 64 unsigned bits,
// else none; "4.0", "4e2" and "-1" are no counts.
std::optional<std::uint64_t> count_field(const Json& obj, std::string_view name);
// The nodes of a JSON array, or "expected a list".
std::expected<std::vector<ExprNode>, std::string> node_list_field(const Json& value, std::string_view where = {});

}  // namespace vorn
