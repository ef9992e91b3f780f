// Symbols as physicists write them, asked of the model's own package: every written form of every
// input's symbol, generated from the input's own symbol and the symbols its capability's formula is
// written with, places the value written with it on that input or nowhere; a value written for an
// output is placed on no input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "ask/reading/ask_reading.h"
#include "ask/words/ask_terms.h"
#include "engine/json.h"
#include "lib.h"
#include "ask_replies.h"
#include "model_procedure.h"
#include "runtime/num.h"
#include "runtime/utf8.h"

namespace ask_symbols_package_test {

using namespace vorn;
using namespace ask_replies;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

using Texts = std::vector<std::string>;

struct GreekLetter {
    std::string_view name;
    std::string_view small;
    std::string_view capital;
};
constexpr GreekLetter kGreek[] = {
    {"alpha", "\u03b1", "\u0391"},   {"beta", "\u03b2", "\u0392"},    {"gamma", "\u03b3", "\u0393"},
    {"delta", "\u03b4", "\u0394"},   {"epsilon", "\u03b5", "\u0395"}, {"zeta", "\u03b6", "\u0396"},
    {"eta", "\u03b7", "\u0397"},     {"theta", "\u03b8", "\u0398"},   {"kappa", "\u03ba", "\u039a"},
    {"lambda", "\u03bb", "\u039b"},  {"mu", "\u03bc", "\u039c"},      {"nu", "\u03bd", "\u039d"},
    {"xi", "\u03be", "\u039e"},      {"pi", "\u03c0", "\u03a0"},      {"rho", "\u03c1", "\u03a1"},
    {"sigma", "\u03c3", "\u03a3"},   {"tau", "\u03c4", "\u03a4"},     {"phi", "\u03c6", "\u03a6"},
    {"chi", "\u03c7", "\u03a7"},     {"psi", "\u03c8", "\u03a8"},     {"omega", "\u03c9", "\u03a9"},
};

// The subscript characters of the digits and of the letters that have one.
std::optional<std::string> in_subscript_characters(std::string_view text) {
    static constexpr std::string_view kDigits[] = {"\u2080", "\u2081", "\u2082", "\u2083", "\u2084",
                                                   "\u2085", "\u2086", "\u2087", "\u2088", "\u2089"};
    static constexpr std::pair<char, std::string_view> kLetters[] = {
        {'a', "\u2090"}, {'e', "\u2091"}, {'o', "\u2092"}, {'x', "\u2093"}, {'h', "\u2095"}, {'k', "\u2096"},
        {'l', "\u2097"}, {'m', "\u2098"}, {'n', "\u2099"}, {'p', "\u209a"}, {'s', "\u209b"}, {'t', "\u209c"},
        {'i', "\u1d62"}, {'r', "\u1d63"}, {'u', "\u1d64"}, {'v', "\u1d65"}, {'j', "\u2c7c"}};
    std::string out;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            out += kDigits[c - '0'];
            continue;
        }
        const auto* found = std::ranges::find(kLetters, c, &std::pair<char, std::string_view>::first);
        if (found == std::end(kLetters)) return std::nullopt;
        out += found->second;
    }
    return out;
}

// A base as physicists write it: a Greek letter and its name stand for each other ("θ", "theta"; "Θ",
// "Theta"); any other base stands for itself.
Texts base_forms(const std::string& base) {
    for (const GreekLetter& g : kGreek) {
        std::string capital_name(g.name);
        capital_name[0] = static_cast<char>(capital_name[0] - 'a' + 'A');
        if (base == g.small || base == g.name) return {std::string(g.small), std::string(g.name)};
        if (base == g.capital || base == capital_name) return {std::string(g.capital), capital_name};
    }
    return {base};
}

bool is_greek_name(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::ranges::find(kGreek, lower, &GreekLetter::name) != std::end(kGreek);
}

bool is_one_character(std::string_view text) {
    std::size_t i = 0;
    if (text.empty()) return false;
    utf8_next_char(text, i);
    return i == text.size();
}

// Every way the symbol is written: its base as a letter or a name, its subscript after "_", in braces,
// run together after a one-letter base, in subscript characters, "½" for 1/2; its primes after each.
// A text with characters no written symbol holds is written only as it is.
Texts written_forms(std::string text) {
    if (text.find_first_of("^+-\u2192\u221a. ") != std::string::npos) return {text};
    std::string primes;
    while (text.size() > 1 && text.back() == '\'') {
        primes += '\'';
        text.pop_back();
    }
    std::string base = text, subscript;
    if (const auto underscore = text.find('_'); underscore != std::string::npos && underscore > 0) {
        base = text.substr(0, underscore);
        subscript = text.substr(underscore + 1);
    } else if (text.size() >= 2 && is_ascii_letter(text[0]) && std::ranges::all_of(text.substr(1), is_ascii_digit)) {
        base = text.substr(0, 1);
        subscript = text.substr(1);
    } else if (std::size_t i = 0; !text.empty() && static_cast<unsigned char>(text[0]) >= 0x80) {
        utf8_next_char(text, i);
        base = text.substr(0, i);
        subscript = text.substr(i);
    }
    Texts forms;
    for (const std::string& b : base_forms(base)) {
        if (subscript.empty()) {
            forms.push_back(b + primes);
            continue;
        }
        forms.push_back(b + "_" + subscript + primes);
        forms.push_back(b + "_{" + subscript + "}" + primes);
        if (!is_one_character(b)) continue;
        // Run together, "M" and "u" spell the capital mu, and "a" and "re" a verb: a Greek name or a word
        // of the reader's stop list is never a symbol run together.
        const std::string together = b + subscript;
        if (subscript.find('_') == std::string::npos && !is_greek_name(together) && !is_stop_word(together))
            forms.push_back(together + primes);
        if (const auto characters = in_subscript_characters(subscript)) forms.push_back(b + *characters + primes);
        if (subscript == "1/2") forms.push_back(b + "\u00bd" + primes);
    }
    return forms;
}

// A number or fraction with the unit after it, as a value is compared.
struct Quantity {
    double number = 0.0;
    std::string unit;
};

std::optional<Quantity> quantity_of(std::string_view text) {
    const std::size_t blank = text.find(' ');
    const std::string number(text.substr(0, blank));
    Quantity q;
    q.unit = blank == std::string_view::npos ? "" : std::string(text.substr(blank + 1));
    char* end = nullptr;
    q.number = std::strtod(number.c_str(), &end);
    if (*end == '/') {
        const double denominator = std::strtod(end + 1, &end);
        q.number /= denominator;
    }
    if (*end != '\0' || number.empty()) return std::nullopt;
    return q;
}

std::optional<Quantity> quantity_of(const InputValue& v) {
    if (const auto* text = std::get_if<InputValue::Text>(&v.v)) return quantity_of(*text);
    if (const auto* i = std::get_if<std::int64_t>(&v.v)) return Quantity{static_cast<double>(*i), ""};
    if (const auto* x = std::get_if<double>(&v.v)) return Quantity{*x, ""};
    return std::nullopt;
}

bool same(const std::optional<Quantity>& a, const std::optional<Quantity>& b) {
    return a && b && a->unit == b->unit && std::abs(a->number - b->number) <= 1e-12 * std::abs(a->number);
}

// The value texts of the capability's first answered documented question.
std::optional<Json> worked_inputs(std::string_view key) {
    for (const Json& form : registry().forms) {
        const Json* k = form.find("key");
        const Json* inputs = form.find("inputs");
        if (k != nullptr && k->is_string() && k->text() == key && inputs != nullptr && inputs->is_object()) return *inputs;
    }
    return std::nullopt;
}

// The symbols a capability's input or output is written with: its own and its formula's.
Texts symbols_of(const ProcedureSpec& p, std::string_view name, FormulaSymbol::Stands stands) {
    Texts symbols = {std::string(name)};
    for (const FormulaSymbol& s : p.formula_symbols)
        if (s.stands == stands && s.name == name) symbols.push_back(s.text);
    return symbols;
}

constexpr std::string_view kLinks[] = {" = ", ": ", " is ", " "};

// Calls visit(capability, its worked inputs, input, the input's value) for every number input of every
// capability that its worked question gives a value.
template <class Visit>
void for_each_worked_value(Visit&& visit) {
    for (const ProcedureSpec& p : registry().procedures) {
        const auto example = worked_inputs(p.key);
        if (!example) continue;
        for (const InputSpec& input : p.inputs) {
            if (!is_number_input_type(input.type)) continue;
            if (const auto value = value_text(*example, input.symbol)) visit(p, *example, input, *value);
        }
    }
}

// The property: for every input of every capability, each written form of its symbol, with "=", ":",
// "is" or nothing before its value, inside a question that also states another value of the same kind
// for another input, places the value on that input or leaves it open, never on another input; and the
// other value is never placed on it.
TEST(SymbolsOfTheModel, EveryWrittenFormPlacesItsValueOnItsInputOrNowhere) {
    std::size_t questions = 0, placed = 0;
    for_each_worked_value([&](const ProcedureSpec& p, const Json& example, const InputSpec& input, const std::string& value) {
        // Another input of the same kind, with a value that differs from this one.
        std::optional<std::string> other;
        for (const InputSpec& in : p.inputs) {
            if (&in == &input || in.kind != input.kind || !is_number_input_type(in.type)) continue;
            other = value_text(example, in.symbol);
            if (other && same(quantity_of(*other), quantity_of(value))) {
                const auto q = quantity_of(value);
                other = float_repr(q->number * 3 + 7) + (q->unit.empty() ? "" : " " + q->unit);
            }
            break;
        }
        for (const std::string& symbol : symbols_of(p, input.symbol, FormulaSymbol::Stands::input)) {
            for (const std::string& form : written_forms(symbol)) {
                for (std::string_view link : kLinks) {
                    const std::string written = form + std::string(link) + value;
                    const std::string question = other ? p.name + " with " + *other + " and " + written : p.name + ": " + written;
                    SCOPED_TRACE(p.key + ": " + question);
                    ++questions;
                    const AskCandidate c = read_in_model(p, question);
                    for (const ComputeInput& in : c.inputs) {
                        if (in.name == input.symbol) {
                            placed += same(quantity_of(in.value), quantity_of(value));
                            EXPECT_TRUE(same(quantity_of(in.value), quantity_of(value)))
                                << input.symbol << " holds " << write_json(input_value_to_json(in.value));
                        } else {
                            EXPECT_FALSE(same(quantity_of(in.value), quantity_of(value))) << "placed on " << in.name;
                        }
                    }
                }
            }
        }
    });
    std::printf("[ report   ] written symbols: %zu questions, %zu values placed on their inputs\n", questions, placed);
    // It read what it claims to: every capability's symbols, and nearly every value placed (a value may
    // stay open only where the other value of its kind leaves it unclear).
    EXPECT_GE(questions, 4000u) << "too few written forms were read";
    EXPECT_GE(placed * 100, questions * 99) << "too few values were placed on their inputs";
}

// A value's text written with a symbol whose plain number is in `unit` ("0.6 c" as 0.6 for β written for
// a speed); the text itself for a symbol of no unit or an input of no kind; none where the value is in
// another unit.
std::optional<std::string> value_for_symbol(const std::string& value, const FormulaSymbol& symbol, const InputSpec& input) {
    const KindSpec* kind = registry().find_kind(input.kind);
    if (symbol.unit.empty() || kind == nullptr || kind->dim.is_dimensionless()) return value;
    const std::string suffix = " " + symbol.unit;
    if (!value.ends_with(suffix)) return std::nullopt;
    return value.substr(0, value.size() - suffix.size());
}

// The worked question of a capability as physicists write it, each input with its own symbol and the
// one given with `written`: "<name>: a = 1; b = 2".
std::string worked_question(const ProcedureSpec& p, const Json& example, const InputSpec& given, const std::string& written) {
    std::string q = p.name + ":";
    bool first = true;
    for (const InputSpec& in : p.inputs) {
        const Json* v = example.find(in.symbol);
        if (v == nullptr) continue;
        std::string text = value_text(example, in.symbol).value_or("");
        if (v->is_array()) {
            text.clear();
            for (const Json& item : v->items()) text += (text.empty() ? "" : ", ") + write_json(item);
        }
        q += (first ? " " : "; ") + (&in == &given ? written : in.symbol + " = " + text);
        first = false;
    }
    return q;
}

// The property: every symbol the model knows an input by (its own, the formula's and the textbooks'),
// in every written form and with "=", ":" or "is" before its value, written in the capability's worked
// question in place of the input's own, places that input's value, as a plain number in the symbol's
// unit where it names one ("β = 0.99" for a speed).
TEST(SymbolsOfTheModel, EveryKnownSymbolInTheWorkedQuestionPlacesItsValue) {
    std::size_t questions = 0, placed = 0;
    std::set<std::string> capabilities;
    for_each_worked_value([&](const ProcedureSpec& p, const Json& example, const InputSpec& input, const std::string& value) {
        if (example.find(input.symbol)->is_array()) return;
        std::vector<std::pair<FormulaSymbol, std::string>> symbols = {
            {FormulaSymbol{input.symbol, FormulaSymbol::Stands::input, input.symbol, ""}, value}};
        for (const FormulaSymbol& s : p.formula_symbols)
            if (s.stands == FormulaSymbol::Stands::input && s.name == input.symbol)
                if (const auto written = value_for_symbol(value, s, input)) symbols.emplace_back(s, *written);
        for (const auto& [symbol, written_value] : symbols) {
            for (const std::string& form : written_forms(symbol.text)) {
                for (std::string_view link : {" = ", ": ", " is "}) {
                    const std::string question = worked_question(p, example, input, form + std::string(link) + written_value);
                    SCOPED_TRACE(p.key + ": " + question);
                    ++questions;
                    capabilities.insert(p.key);
                    const AskCandidate c = read_in_model(p, question);
                    const auto in = std::ranges::find(c.inputs, input.symbol, &ComputeInput::name);
                    ASSERT_NE(in, c.inputs.end()) << input.symbol << " is left open; " << testing::PrintToString(c.doubts);
                    EXPECT_TRUE(same(quantity_of(in->value), quantity_of(value)))
                        << input.symbol << " holds " << write_json(input_value_to_json(in->value));
                    placed += same(quantity_of(in->value), quantity_of(value));
                    // Nor is it placed on another input too, the swap of two of one kind.
                    for (const ComputeInput& other : c.inputs) {
                        const auto own = value_text(example, other.name);
                        if (other.name != input.symbol && own && !same(quantity_of(*own), quantity_of(value))) {
                            EXPECT_FALSE(same(quantity_of(other.value), quantity_of(value))) << "placed on " << other.name;
                        }
                    }
                }
            }
        }
    });
    std::printf("[ report   ] known symbols in worked questions: %zu questions over %zu capabilities, %zu placed\n",
                questions, capabilities.size(), placed);
    // Every value placed, over the symbols of nearly every capability (those of lists and texts aside).
    EXPECT_EQ(placed, questions);
    EXPECT_GE(capabilities.size(), 60u) << "the worked questions of too few capabilities were read";
    EXPECT_GE(questions, 2000u) << "too few written forms were read";
}

// A value written with the symbol of an output is a stated result: no input takes it.
TEST(SymbolsOfTheModel, AValueWrittenForAnOutputIsPlacedOnNoInput) {
    std::size_t questions = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        for (const OutputSpec& output : p.outputs) {
            const KindSpec* kind = registry().find_kind(output.kind);
            const std::string value = kind != nullptr && !kind->unit.empty() ? "7.5 " + kind->unit : "7.5";
            for (const std::string& symbol : symbols_of(p, output.symbol, FormulaSymbol::Stands::output)) {
                for (const std::string& form : written_forms(symbol)) {
                    for (std::string_view link : kLinks) {
                        const std::string question = p.name + ": " + form + std::string(link) + value;
                        SCOPED_TRACE(p.key + ": " + question);
                        ++questions;
                        for (const ComputeInput& in : read_in_model(p, question).inputs)
                            EXPECT_FALSE(same(quantity_of(in.value), quantity_of(value))) << "placed on " << in.name;
                    }
                }
            }
        }
    }
    EXPECT_GE(questions, 1000u) << "too few outputs' symbols were written";
}

struct Row {
    const char* key;
    const char* question;
    const char* inputs;  // of the capability's reading
    const char* why;
    const char* doubt = nullptr;  // a doubt the reading holds
};

void expect_readings(std::span<const Row> rows) {
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + ": " + r.question + ": " + r.why);
        const AskCandidate c = read_in_model(model_procedure(r.key), r.question);
        EXPECT_EQ(inputs_json(c.inputs), r.inputs);
        if (r.doubt != nullptr) {
            EXPECT_NE(std::ranges::find(c.doubts, r.doubt), c.doubts.end()) << testing::PrintToString(c.doubts);
        }
    }
}

TEST(SymbolsOfTheModel, EachValueGoesToTheSymbolItIsWrittenWith) {
    const Row rows[] = {
        {"debye_heat_capacity", "Debye heat capacity at 12 K for a solid with \u03b8_D = 390 K",
         R"({"T":"12 K","theta_D":"390 K"})", "the Debye temperature by the formula's letter, never swapped"},
        {"debye_heat_capacity", "Debye heat capacity at 12 K for a solid with \u0398_D = 390 K",
         R"({"T":"12 K","theta_D":"390 K"})", "the capital as the formula writes it"},
        {"debye_heat_capacity", "Debye heat capacity at 12 K for a solid with \u03b8D = 390 K",
         R"({"T":"12 K","theta_D":"390 K"})", "run together"},
        {"einstein_oscillator", "Einstein model at 25 K with \u03b8_E = 180 K", R"({"theta_E":"180 K","T":"25 K"})",
         "the Einstein temperature"},
        // A subscript spelled out as the word of the input's meaning it abbreviates, on the input's letter or
        // on the letter of the other input of its kind.
        {"einstein_oscillator", "Einstein crystal held at 90 K, T_Einstein = 240 K", R"({"theta_E":"240 K","T":"90 K"})",
         "the temperature's letter, the Einstein temperature's subscript spelled out"},
        {"einstein_oscillator", "T_{Einstein} = 240 K; the crystal is at 90 K", R"({"theta_E":"240 K","T":"90 K"})",
         "in braces, before the other temperature"},
        {"einstein_oscillator", "Einstein crystal held at 90 K, theta_Einstein = 240 K", R"({"theta_E":"240 K","T":"90 K"})",
         "the input's own letter"},
        {"debye_heat_capacity", "Debye solid held at 20 K with T_Debye = 315 K", R"({"T":"20 K","theta_D":"315 K"})",
         "the Debye temperature"},
        // A quantity written as the expression its meaning defines it by.
        {"einstein_oscillator", "Einstein crystal held at 90 K with hbar*omega/k_B = 240 K",
         R"({"theta_E":"240 K","T":"90 K"})", "in names, with a product sign"},
        {"einstein_oscillator", "Einstein crystal with \u0127\u03c9/k = 240 K, held at 90 K",
         R"({"theta_E":"240 K","T":"90 K"})", "in letters run together"},
        {"einstein_oscillator", "Einstein crystal with $\\hbar\\omega/k$ = 240 K, held at 90 K",
         R"({"theta_E":"240 K","T":"90 K"})", "in TeX"},
        {"step_potential", "Step potential for a 5 eV electron, V\u2080 = 3 eV", R"({"E":"5 eV","V0":"3 eV"})",
         "a subscript character; the electron's energy by its words"},
        {"barrier_transmission", "Barrier for a 5 eV electron, V_0 = 2 eV, a = 0.5 nm",
         R"({"E":"5 eV","V0":"2 eV","a":"0.5 nm","m":"9.1093837139e-31 kg"})", "the subscript after _"},
        {"spin_half_measurement", "Spin-1/2 measurement: \u03b8 = 60\u00b0, \u03c6 = 0\u00b0, \u03b8_n = 0\u00b0, \u03c6_n = 0\u00b0",
         "{\"theta\":\"60 \u00b0\",\"phi\":\"0 \u00b0\",\"theta_n\":\"0 \u00b0\",\"phi_n\":\"0 \u00b0\"}",
         "Greek letters for inputs named by their names"},
        {"photoelectric_effect", "Photoelectric effect: W = 2.3 eV, \u03bb = 400 nm", R"({"lam":"400 nm","W":"2.3 eV"})",
         "the wavelength's letter"},
        {"coulomb_barrier", "Coulomb barrier: Z\u2081 = 2, A\u2081 = 4, Z\u2082 = 79, A\u2082 = 197, r\u2080 = 1.2 fm",
         R"({"Z1":2.0,"A1":4.0,"Z2":79.0,"A2":197.0,"r0":"1.2 fm"})", "every subscript in characters"},
        {"radioactive_decay_law", "Decay: N\u2080 = 1000, T\u00bd = 5 s, t = 10 s",
         R"({"T_half":"5 s","N0":1000.0,"t":"10 s"})", "the half-life with a half"},
        {"radioactive_decay_law", "Decay: N_0 = 1000, T_1/2 = 5 s, t = 10 s",
         R"({"T_half":"5 s","N0":1000.0,"t":"10 s"})", "one half after _"},
        {"radioactive_decay_law", "Decay: N_{0} = 1000, T_{1/2} = 5 s, t = 10 s",
         R"({"T_half":"5 s","N0":1000.0,"t":"10 s"})", "in braces"},
        {"two_level_thermodynamics", "Two-level system with \u0394E = 0.01 eV at T = 300 K", R"({"dE":"0.01 eV","T":"300 K"})",
         "a difference's capital delta"},
        {"two_level_thermodynamics", "Two-level system with \u0394 E = 0.01 eV at T = 300 K", R"({"dE":"0.01 eV","T":"300 K"})",
         "the delta set apart from its letter before the sign"},
        {"two_level_thermodynamics", "Two-level system with \u03b4 E: 0.01 eV at T = 300 K", R"({"dE":"0.01 eV","T":"300 K"})",
         "a small delta, and a colon"},
        {"chsh_bell_test", "CHSH with a = 0\u00b0, a' = 45\u00b0, b = 22.5\u00b0, b' = 67.5\u00b0",
         "{\"a\":\"0 \u00b0\",\"a2\":\"45 \u00b0\",\"b\":\"22.5 \u00b0\",\"b2\":\"67.5 \u00b0\"}", "primes"},
        {"blackbody_band_fraction", "Band fraction between \u03bb\u2081 = 400 nm and \u03bb\u2082 = 700 nm at T = 5800 K",
         R"({"lam1":"400 nm","lam2":"700 nm","T":"5800 K"})", "the band's two wavelengths"},
        // A symbol no capability writes, of the letter the capability writes for two inputs of its kind, goes
        // to the one of them left open, with a doubt; with both open it names both, and nothing is placed.
        {"debye_heat_capacity", "Debye heat capacity with T_X = 390 K", "{}",
         "two temperatures open: the words after the asked phrase name neither",
         "T_X is not a symbol of this capability, and its value may be T or theta_D"},
        {"debye_heat_capacity", "Debye heat capacity with \u03b8_E = 390 K", "{}", "nor the Einstein temperature",
         "\u03b8_E is not a symbol of this capability"},
        {"debye_heat_capacity", "Debye heat capacity at 12 K with \u03b8_E = 390 K", R"({"T":"12 K"})",
         "the Einstein temperature is another capability's quantity, even with the Debye temperature left open",
         "\u03b8_E is not a symbol of this capability"},
        // The asked phrase's words ("Debye heat capacity") are not words of a value after it: the bare
        // temperature is T, the one no more than its kind, and a temperature written with a symbol the
        // capability lacks goes to the one left open.
        {"debye_heat_capacity", "Debye heat capacity of copper at 12 K with T_X = 343 K", R"({"T":"12 K","theta_D":"343 K"})",
         "the temperature at which, then the Debye temperature left open",
         "T_X is not a symbol of this capability; its value is taken for theta_D"},
        {"debye_heat_capacity", "Debye heat capacity at 12 K for a solid with T_X = 390 K", R"({"T":"12 K","theta_D":"390 K"})",
         "the same with a solid", "T_X is not a symbol of this capability; its value is taken for theta_D"},
        {"debye_heat_capacity", "Debye heat capacity of copper at T = 12 K with T_X = 343 K",
         R"({"T":"12 K","theta_D":"343 K"})", "T written out beside T_X",
         "T_X is not a symbol of this capability; its value is taken for theta_D"},
        {"einstein_oscillator", "Einstein heat capacity at 25 K with T_X = 180 K", R"({"theta_E":"180 K","T":"25 K"})",
         "a subscripted T is never T where another temperature is an input, but the one left open",
         "T_X is not a symbol of this capability; its value is taken for theta_E"},
        // The symbols textbooks write for the Debye and Einstein temperatures.
        {"debye_heat_capacity", "Debye heat capacity with T_D = 390 K", R"({"theta_D":"390 K"})",
         "the Debye temperature, never the temperature by its first letter"},
        {"debye_heat_capacity", "Debye heat capacity of copper at 12 K with T_D = 343 K", R"({"T":"12 K","theta_D":"343 K"})",
         "the temperature at which, and the Debye temperature"},
        {"debye_heat_capacity", "Debye heat capacity at 12 K for a solid with T_D = 390 K", R"({"T":"12 K","theta_D":"390 K"})",
         "the same with a solid"},
        {"debye_heat_capacity", "Debye heat capacity of copper at T = 12 K with T_D = 343 K",
         R"({"T":"12 K","theta_D":"343 K"})", "T written out beside T_D"},
        {"debye_heat_capacity", "Debye heat capacity at 12 K with \u0398 = 390 K", R"({"T":"12 K","theta_D":"390 K"})",
         "the capital theta alone"},
        {"einstein_oscillator", "Einstein heat capacity at 25 K with T_E = 180 K", R"({"theta_E":"180 K","T":"25 K"})",
         "T_E is the Einstein temperature"},
        {"debye_heat_capacity", "Debye heat capacity of copper at 12 K, Debye temperature 343 K",
         R"({"T":"12 K","theta_D":"343 K"})", "the Debye temperature by its own words"},
        {"debye_heat_capacity", "Debye heat capacity of copper at 12 K, Debye temperature of 343 K",
         R"({"T":"12 K","theta_D":"343 K"})", "and with 'of'"},
        {"debye_heat_capacity", "\u03b8_D is 390 K, Debye heat capacity at 12 K", R"({"T":"12 K","theta_D":"390 K"})",
         "the symbol with 'is' before the asked phrase"},
        {"debye_heat_capacity", "Debye heat capacity at 12 K", R"({"T":"12 K"})", "the one temperature without words"},
        {"einstein_oscillator", "Einstein heat capacity at 25 K with \u03b8_E = 180 K", R"({"theta_E":"180 K","T":"25 K"})",
         "the Einstein temperature by its letter"},
        // A symbol found by its base alone whose value is of another kind is another quantity.
        {"larmor_precession", "Larmor precession: B_1 = 5 s, B = 2 T", R"({"B":"2 T"})", "a time is no field",
         "B_1 is not a symbol of this capability"},
        {"two_level_thermodynamics", "Two-level system with \u0394E = 0.01 eV at T = 300 K, T\u00bd = 5 s",
         R"({"dE":"0.01 eV","T":"300 K"})", "a half-life is no temperature", "T\u00bd is not a symbol of this capability"},
        // A number before a symbol multiplies it: an expression, never a value with a unit "V0".
        {"step_potential", "Step potential: E = 0.1 V0, V0 = 2 eV", R"({"V0":"2 eV"})", "a fraction of the step",
         "E is written as an expression this reader does not read"},
        {"step_potential", "Step potential: V0 = 2 eV, E = 3 V0", R"({"V0":"2 eV"})", "at the end of the question",
         "E is written as an expression this reader does not read"},
        {"step_potential", "Step potential: E = 2 Q0, V0 = 2 eV", R"({"V0":"2 eV"})",
         "a symbol of no input is no expression of the capability's, nor a unit to name", "E needs a unit of its kind"},
        {"step_potential", "Step potential: E = 2 U0, V0 = 2 eV", R"({"V0":"2 eV"})",
         "the step's height as textbooks write it, which the number multiplies",
         "E is written as an expression this reader does not read"},
        {"blackbody_band_fraction", "Band fraction between \u03bb = 400 nm and \u03bb = 700 nm at T = 5800 K",
         R"({"lam1":"400 nm","lam2":"700 nm","T":"5800 K"})",
         "the formula's generic wavelength is either, but written as a band's ends the shorter is lam1"},
        {"blackbody_band_fraction", "Band fraction with \u03bb = 400 nm, \u03bb = 700 nm at T = 5800 K",
         R"({"T":"5800 K"})", "without the words of a range, the formula's generic wavelength is either",
         "\u03bb may stand for lam1 or lam2"},
        {"lorentz_factor", "Lorentz factor for \u03b2 = 0.6", R"({"v":"0.6 c"})",
         "a value stated with '=' is a given: beta is the speed in c, though it names a result here"},
        {"photoelectric_effect", "Photoelectric effect: K_max = 1.2 eV, \u03bb = 400 nm", R"({"lam":"400 nm"})",
         "and so is the maximum kinetic energy", "K_max names a result of this capability, not an input"},
        {"grover_search", "Grover search with N = 16 items, M = 1, k = 3", R"({"M":1.0,"k":3.0})",
         "N is the number of items, never the n of n qubits", "N names no input of this capability"},
        {"step_potential", "Step potential: V\u2080\u2080\u2080 = 3 eV", "{}", "a subscript run on",
         "V\u2080\u2080\u2080 is not a symbol of this capability"},
        {"photoelectric_effect", "Photoelectric effect: \u03bb\u03bb\u03bb = 5 nm", "{}", "a letter repeated",
         "\u03bb\u03bb\u03bb is not a symbol of this capability"},
        {"photoelectric_effect", "Photoelectric effect: \u03b8_\u03b8_\u03b8 = 1", "{}", "subscripts of subscripts",
         "\u03b8_\u03b8_\u03b8 is not a symbol of this capability"},
        // Lists of symbols and values without a sign.
        {"step_potential", "Step potential: E 5 eV V0 3 eV", R"({"E":"5 eV","V0":"3 eV"})", "each value to the symbol before it"},
        {"fermi_dirac_occupation", "Fermi-Dirac occupation: E 5.1 eV mu 5 eV T 300 K",
         R"({"E":"5.1 eV","mu":"5 eV","T":"300 K"})", "from the list's first symbol"},
        {"fermi_dirac_occupation", "Fermi-Dirac occupation: E 5.1 eV, \u03bc 5 eV and T 300 K",
         R"({"E":"5.1 eV","mu":"5 eV","T":"300 K"})", "with separators and a Greek letter"},
        {"semi_empirical_mass_formula", "Semi-empirical mass formula: A 56, Z 26", R"({"Z":26.0,"A":56.0})",
         "the capital A, a stop word, is the mass number where its value fits it"},
        {"barrier_transmission", "A 5 eV electron meets a barrier of height 7 eV, a 1 nm",
         R"({"E":"5 eV","V0":"7 eV","a":"1 nm","m":"9.1093837139e-31 kg"})", "an article before a value that fits no width is no symbol"},
        {"fermi_dirac_occupation", "Fermi-Dirac occupation: E mu 5.1 eV 5 eV, T = 300 K", R"({"T":"300 K"})",
         "two symbols before their values: nothing placed", "which value belongs to E and which to mu is not clear"},
        // The symbols textbooks write for an input.
        {"photoelectric_effect", "Photoelectric effect: lambda = 250 nm, \u03c6 = 4.3 eV", R"({"lam":"250 nm","W":"4.3 eV"})",
         "the work function's phi"},
        {"photoelectric_effect", "Photoelectric effect: \u03bb = 250 nm, W\u2080 = 4.3 eV", R"({"lam":"250 nm","W":"4.3 eV"})",
         "and W with a zero"},
        {"step_potential", "Step potential: E = 5 eV, U\u2080 = 3 eV", R"({"E":"5 eV","V0":"3 eV"})", "the step's height as U"},
        {"barrier_transmission", "Barrier: E = 1 eV, U_0 = 2 eV, L = 0.5 nm", R"({"E":"1 eV","V0":"2 eV","a":"0.5 nm"})",
         "the barrier's height and width as textbooks write them"},
        {"time_dilation", "Time dilation: \u03c4\u2080 = 2.2 \u03bcs, v = 0.99 c", "{\"t0\":\"2.2 \u03bcs\",\"v\":\"0.99 c\"}",
         "the proper time as tau"},
        {"time_dilation", "Time dilation: \u0394t\u2080 = 2.2 \u03bcs, \u03b2 = 0.99", "{\"t0\":\"2.2 \u03bcs\",\"v\":\"0.99 c\"}",
         "and as delta t with a zero; beta a speed in c"},
        {"time_dilation", "Time dilation: \u0394t = 5 s, v = 0.6 c", R"({"v":"0.6 c"})",
         "the dilated time is the result, never the proper time", "\u0394t names a result of this capability, not an input"},
        {"fermi_dirac_occupation", "Fermi-Dirac occupation: E = 5.1 eV, E_F = 5 eV, T = 300 K",
         R"({"E":"5.1 eV","mu":"5 eV","T":"300 K"})", "the Fermi energy for the chemical potential"},
        {"fermi_dirac_occupation", "Fermi-Dirac occupation: \u03b5 = 5.1 eV, \u03b5_F = 5 eV, T = 300 K",
         R"({"E":"5.1 eV","mu":"5 eV","T":"300 K"})", "epsilon beside epsilon F: a subscript of letters is no number"},
        {"rabi_oscillation", "Rabi oscillation: \u03a9_R = 1e6 rad/s, Delta = 0 rad/s, t = 1 us",
         R"({"Omega":"1e6 rad/s","Delta":"0 rad/s","t":"1 us"})", "the Rabi frequency with its R"},
        {"relativistic_doppler", "Relativistic Doppler shift: f\u2080 = 5e14 Hz, v = 0.6 c, motion = receding",
         R"({"f":"5e14 Hz","v":"0.6 c","motion":"receding"})", "the source frequency with a zero"},
        {"relativistic_velocity_addition", "Velocity addition: u_x' = 0.9 c, v = 0.5 c", R"({"u_prime":"0.9 c","v":"0.5 c"})",
         "the velocity in the moving frame along x"},
        {"de_broglie_accelerated", "de Broglie wavelength: \u0394V = 100 V, particle = electron",
         R"({"V":"100 V","particle":"electron"})", "the accelerating voltage as a difference"},
        {"heisenberg_minimum_uncertainty", "Minimum uncertainty: \u03c3_x = 0.1 nm, m = 9.109e-31 kg",
         R"({"dx":"0.1 nm","m":"9.109e-31 kg"})", "the position's spread"},
        {"radioactive_decay_law", "Decay: N\u2080 = 1000, \u03c41/2 = 5 s, t = 10 s", R"({"T_half":"5 s","N0":1000.0,"t":"10 s"})",
         "tau one half run together"},
        {"blackbody_band_fraction", "Band fraction: \u03bb = 400 nm, lam2 = 700 nm, T = 5778 K",
         R"({"lam1":"400 nm","lam2":"700 nm","T":"5778 K"})", "the formula's generic wavelength is the one left open"},
        // A symbol that means another quantity is not placed.
        {"radioactive_decay_law", "Decay: N0 = 1000, \u03c4 = 5 s, t = 10 s", R"({"N0":1000.0,"t":"10 s"})",
         "tau is a mean life, never the half-life", "\u03c4 is not a symbol of this capability"},
        {"photoelectric_effect", "Photoelectric effect: \u03bb = 250 nm, \u03c8_W = 4.3 eV", R"({"lam":"250 nm","W":"4.3 eV"})",
         "a symbol no capability writes goes to the one input of its kind left open",
         "\u03c8_W is not a symbol of this capability; its value is taken for W"},
        {"step_potential", "Step potential: E = 5 eV, U\u2080\u2080 = 3 eV", R"({"E":"5 eV"})",
         "a subscript run on from the step's own U", "U\u2080\u2080 is not a symbol of this capability"},
        // Rows that read as they did.
        {"debye_heat_capacity", "theta_D = 390 K", R"({"theta_D":"390 K"})", "the input's own symbol"},
        {"einstein_oscillator", "\u0398_E = 240 K, T = 300 K", R"({"theta_E":"240 K","T":"300 K"})", "both written out"},
        {"spin_rotation_wigner_d", "m' = 1, \u03b2 = 90\u00b0", "{\"mp\":1.0,\"beta\":\"90 \u00b0\"}", "a prime and a Greek letter"},
        {"step_potential", "E = 5 eV, V0 = 3 eV", R"({"E":"5 eV","V0":"3 eV"})", "the package's own symbols"},
        {"larmor_precession", "B\u2080 = 2 T", R"({"B":"2 T"})", "a subscript no symbol of the capability writes"},
        {"radioactive_decay_law", "after 2 s", "{}", "a time without a name of what it is"},
        {"photon_energy", "2 x 10^-10 m", R"({"lam":"2e-10 m"})", "a power of ten"},
    };
    expect_readings(rows);
}

// A symbol written with its value states a given: no doubt says the question asks about it.
TEST(SymbolsOfTheModel, ASymbolWrittenWithItsValueIsNoAskedWord) {
    struct Given {
        const char* key;
        const char* question;
        const char* inputs;
        const char* quoted;  // the symbol as a doubt about asked words would quote it
    };
    const Given rows[] = {
        {"hydrogen_transition", "Hydrogen transition energy with \u0394E = 3 eV", R"({"Z":1})", "'\u03b4e'"},
        {"hydrogen_transition", "Hydrogen transition energy with \u0394E: 3 eV", R"({"Z":1})", "'\u03b4e'"},
        {"hydrogen_transition", "What is the hydrogen transition energy if \u0394E = 3 eV?", R"({"Z":1})", "'\u03b4e'"},
        {"einstein_oscillator", "\u0398_E = 240 K, T = 300 K, Einstein oscillator heat capacity",
         R"({"theta_E":"240 K","T":"300 K"})", "'\u03b8_e'"},
        {"einstein_oscillator", "\u0398_E = 240 K, T = 300 K", R"({"theta_E":"240 K","T":"300 K"})", "'\u03b8_e'"},
        {"step_potential", "V\u2080\u2080\u2080 = 3 eV", "{}", "'v\u2080\u2080\u2080'"},
        {"debye_heat_capacity", "theta_D = 390 K", R"({"theta_D":"390 K"})", "'theta_d'"},
        {"debye_heat_capacity", "\u03b8_D is 390 K, Debye heat capacity at 12 K", R"({"T":"12 K","theta_D":"390 K"})",
         "'\u03b8_d'"},
        {"larmor_precession", "B\u2080 = 2 T", R"({"B":"2 T"})", "'b\u2080'"},
        {"step_potential", "E = 5 eV, V0 = 3 eV", R"({"E":"5 eV","V0":"3 eV"})", "'e'"},
        // Nor what the asked result is of.
        {"spacetime_interval", "Spacetime interval for Δt = 5 s and Δx = 9e8 m", R"({"dt":"5 s","dx":"9e8 m"})",
         "'δt'"},
        {"coulomb_barrier", "Coulomb barrier for Z₁ = 2, Z₂ = 79, A₁ = 4, A₂ = 197",
         R"({"Z1":2.0,"A1":4.0,"Z2":79.0,"A2":197.0})", "'z₁'"},
    };
    for (const Given& r : rows) {
        SCOPED_TRACE(std::string(r.key) + ": " + r.question);
        const AskCandidate c = read_in_model(model_procedure(r.key), r.question);
        EXPECT_EQ(inputs_json(c.inputs), r.inputs);
        EXPECT_TRUE(std::ranges::none_of(c.doubts, [&](const std::string& d) {
            return d.find(r.quoted) != std::string::npos && d.find("ask") != std::string::npos;
        })) << testing::PrintToString(c.doubts);
    }
}

// Symbols that repeat themselves, and runs of letters as long as a question holds: an open field or a
// clear doubt, read in one pass, and never a value placed.
TEST(SymbolsOfTheModel, BadSymbolsPlaceNothing) {
    std::string letters;
    for (int k = 0; k < 5000; ++k) letters += k % 2 == 0 ? "\u03b1" : "\u03b2";
    std::string letters_valued = letters.substr(0, 2 * 1990) + " = 3 eV";
    for (const std::string& question : {std::string("\u03b8_\u03b8_\u03b8 = 1"), std::string("V\u2080\u2080\u2080 = 3 eV"),
                                        std::string("\u03bb\u03bb\u03bb = 5 nm"), std::string("\u03c6\u03c6\u03c6 = 1"),
                                        std::string("U\u2080\u2080 = 3 eV"), std::string("4.002603 uu"), letters, letters_valued}) {
        SCOPED_TRACE(question.substr(0, 40));
        const AskReply reply = ask_in_words(registry(), question);
        const Json* inputs = reply.find("inputs");
        ASSERT_NE(inputs, nullptr) << write_json(reply);
        EXPECT_EQ(write_json(*inputs), "{}") << write_json(reply);
    }
}

// Five thousand symbols the capability lacks, each with a value of the kind of the one input left open,
// as far as the reader reads a question: none of them is placed, as they all wait for that one input,
// each is named once, and the input given by its own symbol keeps its value.
TEST(SymbolsOfTheModel, ThousandsOfUnknownSymbolsPlaceNothing) {
    std::string question = "Photoelectric effect: lambda = 250 nm";
    for (int k = 0; k < 5000; ++k) question += ", \u03c8_" + std::to_string(k) + " = 1 eV";
    const AskCandidate c = read_in_model(model_procedure("photoelectric_effect"), question);
    EXPECT_EQ(inputs_json(c.inputs), R"({"lam":"250 nm"})");
    std::set<std::string> named;
    for (const std::string& d : c.doubts)
        if (d.ends_with(" is not a symbol of this capability")) {
            EXPECT_TRUE(named.insert(d).second) << d << " twice";
        }
    EXPECT_GE(named.size(), 50u) << "fewer symbols read than a question holds";
    EXPECT_EQ(c.unread, named.size());
}

}  // namespace

}  // namespace ask_symbols_package_test
