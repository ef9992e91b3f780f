// Numbers a question writes that are not the value written, asked of the model's own package: a value
// with a multiplier before it is the value the multiplier makes, worked out exactly and said in the
// reply, or left open where no exact value is made; a bound of a quantity is no value of it; a number
// that names a thing is no value at all. Each rule over generated questions and the neighbours that
// must read as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "ask/reply/ask_entry.h"
#include "ask/words/ask_words.h"
#include "engine/json.h"
#include "engine/units.h"
#include "lib.h"
#include "ask_replies.h"
#include "ask_stated_values.h"
#include "model_procedure.h"
#include "reading_checks.h"

namespace ask_numbers_not_written_package_test {

using namespace vorn;
using namespace ask_replies;
using namespace ask_reading_checks;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

// The exact value of a decimal text ("2.5", "-1e-30", "3"), worked out here on its own.
mpq_class exact_decimal(const std::string& text) {
    static const std::regex decimal(R"(^([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?$)");
    std::smatch m;
    if (!std::regex_match(text, m, decimal)) throw std::invalid_argument("no decimal: " + text);
    const std::string digits = m[2].str() + m[3].str();
    const long exponent = (m[4].matched ? std::stol(m[4].str()) : 0) - static_cast<long>(m[3].length());
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(exponent)));
    mpq_class value(mpz_class(digits.empty() ? "0" : digits, 10));
    if (exponent >= 0) value *= power;
    else value /= power;
    value.canonicalize();
    return m[1] == "-" ? mpq_class(-value) : value;
}

// A rational written with 30 significant digits, far more than it is compared to.
std::string decimal_of(const mpq_class& q) {
    const mpf_class f(q, 256);
    char text[96];
    gmp_snprintf(text, sizeof text, "%.30Fe", f.get_mpf_t());
    return text;
}

// A value as a worked question writes it: its number and its unit ("" for none).
std::pair<std::string, std::string> number_and_unit(const std::string& value) {
    const std::size_t blank = value.find(' ');
    if (blank == std::string::npos) return {value, ""};
    return {value.substr(0, blank), value.substr(blank + 1)};
}

bool is_decimal(const std::string& text) { return std::regex_match(text, std::regex(R"(^-?\d+(\.\d+)?([eE][+-]?\d+)?$)")); }

// Each output the answer gives, as written ("" where the reply holds no answer).
std::vector<std::pair<std::string, Json>> answer_values(const Json& reply) {
    std::vector<std::pair<std::string, Json>> out;
    const Json* answer = reply.find("answer");
    const Json* values = answer != nullptr ? answer->find("values") : nullptr;
    if (values == nullptr || !values->is_array()) return out;
    for (const Json& row : values->items())
        if (row.is_array() && row.items().size() >= 2 && row.items()[0].is_string())
            out.emplace_back(row.items()[0].text(), row.items()[1]);
    return out;
}

// Why two replies are not one answer: another capability, outcome, asked output, or an output whose
// value differs in its 12 digits; none where they are one.
std::optional<std::string> answered_apart(const Json& a, const Json& b) {
    for (const char* member : {"capability", "outcome", "target"})
        if (text_member(a, member) != text_member(b, member))
            return std::string(member) + ": " + text_member(a, member) + " beside " + text_member(b, member);
    const auto x = answer_values(a), y = answer_values(b);
    if (x.size() != y.size()) return "another number of outputs";
    for (std::size_t k = 0; k < x.size(); ++k) {
        const auto u = x[k].second.number_as_double(), v = y[k].second.number_as_double();
        const bool same = u && v ? ask_stated_values::agree(*u, *v, 2e-12) : write_json(x[k].second) == write_json(y[k].second);
        if (x[k].first != y[k].first || !same)
            return x[k].first + ": " + write_json(x[k].second) + " beside " + write_json(y[k].second);
    }
    return std::nullopt;
}

bool message_holds(const Json& reply, const std::string& text) {
    return text_member(reply, "message").find(text) != std::string::npos;
}

// A multiplier as a question writes it, in words or in digits, with the factor it makes.
struct Multiplier {
    const char* words;
    long num, den;
};
constexpr Multiplier kMultipliers[] = {
    {"half of", 1, 2},         {"one half of", 1, 2},     {"half the", 1, 2},         {"a third of", 1, 3},
    {"one third of", 1, 3},    {"a quarter of", 1, 4},    {"two thirds of", 2, 3},     {"three quarters of", 3, 4},
    {"twice", 2, 1},           {"double", 2, 1},          {"double the", 2, 1},        {"triple", 3, 1},
    {"three times", 3, 1},     {"one and a half times", 3, 2}, {"ten times", 10, 1},   {"1/3 of", 1, 3},
    {"3/4 of", 3, 4},          {"3 times", 3, 1},         {"1.5 times", 3, 2},         {"0.25 times", 1, 4},
    {"10 % of", 1, 10},        {"250% of", 5, 2},         {"40 percent of", 2, 5},     {"12.5 per cent of", 1, 8},
};

mpq_class factor_of(const Multiplier& m) {
    mpq_class f(m.num, m.den);
    f.canonicalize();
    return f;
}

// The value an input holds in a reply's request, as its JSON.
std::optional<InputValue> requested(const Json& reply, const std::string& symbol) {
    const Json* request = reply.find("request");
    const Json* inputs = request != nullptr ? request->find("inputs") : nullptr;
    const Json* value = inputs != nullptr ? inputs->find(symbol) : nullptr;
    if (value == nullptr) return std::nullopt;
    return input_value_from_json(*value);
}

// A question read as a row says: its capability, the inputs of its request and its outcome; the reply.
struct Reading {
    const char* question;
    const char* key;
    const char* inputs;  // the reply's request inputs
    const char* outcome;
};
Json expect_reading(const Reading& r) {
    SCOPED_TRACE(r.question);
    const Json reply = ask_in_words(registry(), r.question);
    EXPECT_EQ(text_member(reply, "capability"), r.key) << write_json(reply);
    const Json* request = reply.find("request");
    EXPECT_EQ(request != nullptr ? text_member(*request, "inputs") : "(missing)", r.inputs);
    EXPECT_EQ(text_member(reply, "outcome"), r.outcome) << write_json(reply);
    return reply;
}

}  // namespace

// Every number the model's worked questions write, each with multipliers in words and in digits in turn
// ("Photon energy: lam = two thirds of 500 nm"): the question is answered as the same question with the
// exact product written out is, to 12 digits, the input holds that product, and the reply says it was
// worked out ("lam: ..., two thirds of 500 nm"). A temperature on a scale that does not start at zero
// has no multiple: the input is left open, and the doubt quotes the words.
TEST(MultipliedValues, EveryWorkedValueTimesEachMultiplierIsTheExactProduct) {
    std::vector<std::size_t> used(std::size(kMultipliers), 0);
    std::size_t turn = 0, solved = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const auto& [symbol, value] : *values) {
            const auto [number, unit] = number_and_unit(value);
            const InputSpec& input = input_named(p, symbol);
            if (!is_decimal(number) || !is_number_input_type(input.type)) continue;
            const std::string asked = p.name + ":" + others_written(*values, {symbol}) + " " + symbol + " = ";
            for (std::size_t twice = 0; twice < 2; ++twice, turn += 7) {
                const std::size_t k = turn % std::size(kMultipliers);
                const Multiplier& m = kMultipliers[k];
                ++used[k];
                const std::string words = std::string(m.words) + " " + value;
                const std::string question = asked + words;
                SCOPED_TRACE(question);
                const Json reply = ask_in_words(registry(), question);
                if (!unit.empty() && parse_unit(unit) && parse_unit(unit)->offset != 0.0) {
                    EXPECT_FALSE(requested(reply, symbol)) << write_json(reply);
                    EXPECT_TRUE(message_holds(reply, "'" + words + "' makes no value")) << write_json(reply);
                    continue;
                }
                const std::string product = decimal_of(exact_decimal(number) * factor_of(m)) + (unit.empty() ? "" : " " + unit);
                const Json written = ask_in_words(registry(), asked + product);
                if (const auto why = answered_apart(reply, written))
                    ADD_FAILURE() << *why << "\n  " << write_json(reply) << "\n  " << write_json(written);
                solved += text_member(reply, "outcome") == "SOLVED";
                const auto placed = requested(reply, symbol);
                if (!placed) continue;
                // A whole-number input takes no fraction: the engine refuses both alike, as compared above.
                if (ask_stated_values::engine_reading(input, InputValue::text(product)))
                    if (const auto why = ask_stated_values::differs_from(input, *placed, product, 1e-15)) ADD_FAILURE() << *why;
                // Said as the question writes it, a number in words that reads as one now in digits ("= ten
                // times 0" is "10 times 0").
                const Json* said = reply.find("multiplied");
                EXPECT_TRUE(said != nullptr && said->is_array() && said->items().size() == 1 &&
                            said->items()[0].text().starts_with(symbol + ": ") &&
                            said->items()[0].text().ends_with(" " + value))
                    << write_json(reply);
            }
        }
    }
    for (std::size_t k = 0; k < used.size(); ++k) EXPECT_GE(used[k], 8u) << kMultipliers[k].words;
    EXPECT_GE(2 * solved, turn / 7);  // most of them answered, so that the answers were compared
}

// Questions of our own with the value in digits and in words, each multiplier before it: the input holds
// the exact product, and the answer is that of the product written out.
TEST(MultipliedValues, ANumberInWordsIsMultipliedAsOneInDigits) {
    struct Row {
        const char* key;
        const char* symbol;
        const char* before;  // the question up to the value
        const char* after;
        const char* number;
        const char* unit;
        const char* in_words;  // the value, number and unit, in words
    };
    const Row rows[] = {
        {"wien_peak", "T", "A blackbody is at ", ". What is its peak wavelength?", "600", "K", "six hundred kelvin"},
        {"photon_energy", "lam", "A photon has a wavelength of ", ". What is its energy?", "500", "nm",
         "five hundred nanometres"},
        {"step_potential", "E", "An electron of kinetic energy ", " meets a potential step of 3 eV. What fraction is reflected?",
         "12", "eV", "twelve electronvolts"},
        {"rest_energy", "m", "What is the rest energy of a mass of ", "?", "40", "g", "forty grams"},
        {"de_broglie_accelerated", "V", "An electron is accelerated through ", ". What is its de Broglie wavelength?",
         "100", "V", "one hundred volts"},
    };
    for (const Row& r : rows) {
        const ProcedureSpec& p = model_procedure(r.key);
        const std::string digits = std::string(r.number) + " " + r.unit;
        for (const Multiplier& m : kMultipliers) {
            const std::string product = decimal_of(exact_decimal(r.number) * factor_of(m)) + " " + r.unit;
            const Json written = ask_in_words(registry(), std::string(r.before) + product + r.after);
            ASSERT_EQ(text_member(written, "outcome"), "SOLVED") << r.before << product << r.after;
            for (const std::string& value : {digits, std::string(r.in_words)}) {
                const std::string question = std::string(r.before) + m.words + " " + value + r.after;
                SCOPED_TRACE(question);
                const Json reply = ask_in_words(registry(), question);
                if (const auto why = answered_apart(reply, written))
                    ADD_FAILURE() << *why << "\n  " << write_json(reply);
                const auto placed = requested(reply, r.symbol);
                ASSERT_TRUE(placed) << write_json(reply);
                if (const auto why = ask_stated_values::differs_from(input_named(p, r.symbol), *placed, product, 1e-15))
                    ADD_FAILURE() << *why;
            }
        }
    }
}

// The neighbours: words that multiply no value written after them, values that are already one number,
// and a multiple no exact value is made of. Each row: the question, its capability, the input and the
// value it holds (nullptr: left open), and a text the message holds (nullptr: no doubt asked of).
TEST(MultipliedValues, WhatMultipliesNoWrittenValueReadsAsBefore) {
    struct Row {
        const char* question;
        const char* key;
        const char* symbol;
        const char* value;
        const char* message_holds;
        bool multiplied;  // the reply says a value was worked out
    };
    const Row rows[] = {
        {"An electron moves at 0.6 times the speed of light. What is its Lorentz factor?", "lorentz_factor", "v", "0.6 c",
         nullptr, false},
        {"An electron moves at half the speed of light. What is its Lorentz factor?", "lorentz_factor", "v", "0.5 c",
         nullptr, false},
        {"What is the Lorentz factor of a particle moving at twice 0.3c?", "lorentz_factor", "v", "0.6 c", nullptr, true},
        {"An electron moves at 2 times 10^5 m/s. What is its de Broglie wavelength?", "de_broglie_wavelength_mv", "v",
         "2e5 m/s", nullptr, true},
        {"A photon has a wavelength of half of 1/2 um. What is its energy?", "photon_energy", "lam", "0.25 um", nullptr, true},
        {"A photon has a wavelength of a third of 1.5e-6 m. What is its energy?", "photon_energy", "lam", "5e-7 m",
         nullptr, true},
        {"A radioactive sample with a half-life of 5 years holds 1e20 nuclei. How many remain after 10 years?",
         "radioactive_decay_law", "T_half", "5 yr", nullptr, false},
        {"A radioactive sample with a half life of 5 years holds 1e20 nuclei. How many remain after 10 years?",
         "radioactive_decay_law", "T_half", "5 yr", nullptr, false},
        {"An electron in a 1 nm box is in the third level. What is its energy?", "infinite_well_levels", "n", "3", nullptr,
         false},
        // A share of what remains is no multiple of it: the share and the amount are two values.
        {"With a half-life of 5730 years, 25% of the 2 g of carbon-14 remains. What is the age of the sample?",
         "radioactive_dating_age", "T_half", "5730 yr", nullptr, false},
        {"A blackbody is at three quarters of a million kelvin. What is its peak wavelength?", "wien_peak", "T", "750000 K",
         nullptr, false},
        {"A blackbody is at half of 20 °C. What is its peak wavelength?", "wien_peak", "T", nullptr,
         "'half of 20 °C' makes no value this reader works out exactly", false},
        {"A blackbody is at twice minus 10 °C. What is its peak wavelength?", "wien_peak", "T", nullptr,
         "'twice minus 10 °C' makes no value this reader works out exactly", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.question);
        const Json reply = ask_in_words(registry(), r.question);
        EXPECT_EQ(text_member(reply, "capability"), r.key) << write_json(reply);
        const auto placed = requested(reply, r.symbol);
        if (r.value == nullptr) {
            EXPECT_FALSE(placed) << write_json(reply);
        } else if (!placed) {
            ADD_FAILURE() << r.symbol << " is left open: " << write_json(reply);
        } else if (const auto why = ask_stated_values::differs_from(input_named(model_procedure(r.key), r.symbol), *placed, r.value)) {
            ADD_FAILURE() << *why;
        }
        if (r.message_holds != nullptr) {
            EXPECT_TRUE(message_holds(reply, r.message_holds)) << write_json(reply);
        }
        EXPECT_EQ(reply.find("multiplied") != nullptr, r.multiplied) << write_json(reply);
    }
}

// Each bound word before a value of a quantity, in questions of three capabilities: the input is left
// open and the doubt quotes the bound; the same question with the value alone is answered with it.
TEST(Bounds, ABoundOfAQuantityIsNoValueOfIt) {
    const char* const bounds[] = {"at least",   "at most",      "up to",       "more than",   "less than",
                                  "greater than", "higher than", "lower than",  "larger than", "smaller than",
                                  "longer than", "shorter than", "above",       "below",       "exceeding"};
    struct Row {
        const char* key;
        const char* symbol;
        const char* before;
        const char* value;
        const char* after;
    };
    const Row rows[] = {
        {"photon_energy", "lam", "A photon has a wavelength of ", "410 nm", ". What is its energy?"},
        {"wien_peak", "T", "A blackbody is at a temperature of ", "300 K", ". What is its peak wavelength?"},
        {"step_potential", "E", "An electron with kinetic energy ", "5 eV", " meets a potential step of 3 eV. What fraction is reflected?"},
    };
    for (const Row& r : rows) {
        const Json plain = ask_in_words(registry(), std::string(r.before) + r.value + r.after);
        ASSERT_EQ(text_member(plain, "outcome"), "SOLVED") << write_json(plain);
        ASSERT_TRUE(requested(plain, r.symbol));
        for (const char* bound : bounds) {
            const std::string question = std::string(r.before) + bound + " " + r.value + r.after;
            SCOPED_TRACE(question);
            const Json reply = ask_in_words(registry(), question);
            EXPECT_EQ(text_member(reply, "capability"), r.key) << write_json(reply);
            EXPECT_NE(text_member(reply, "outcome"), "SOLVED");
            EXPECT_FALSE(requested(reply, r.symbol)) << write_json(reply);
            EXPECT_TRUE(message_holds(reply, std::string("'") + bound + " " + r.value + "' is a bound, not a value"))
                << write_json(reply);
        }
    }
}

// The neighbours of a bound: a change to a value ("heated up to"), the ends of a range written as two
// bounds, a value compared with another, and "over" of what a search runs over.
TEST(Bounds, WhatIsNoBoundReadsAsBefore) {
    const Reading rows[] = {
        {"A blackbody is heated up to 500 K. What is its peak wavelength?", "wien_peak", R"({"T":"500 K"})", "SOLVED"},
        {"A blackbody is at 3000 K. What fraction of its radiation has a wavelength longer than 400 nm but shorter than "
         "700 nm?",
         "blackbody_band_fraction", R"({"lam1":"400 nm","lam2":"700 nm","T":"3000 K"})", "SOLVED"},
        {"A blackbody is at 3000 K. What fraction of its radiation has a wavelength of at least 400 nm and at most 700 nm?",
         "blackbody_band_fraction", R"({"lam1":"400 nm","lam2":"700 nm","T":"3000 K"})", "SOLVED"},
        {"Fermi-Dirac occupation of a state 0.1 eV above the chemical potential at T = 300 K", "fermi_dirac_occupation",
         R"({"E":"0.1 eV","mu":"0 eV","T":"300 K"})", "SOLVED"},
        {"Grover search over 4 qubits with 1 marked item: success probability after 2 iterations?", "grover_search",
         R"({"n_qubits":4,"M":1,"k":2})", "SOLVED"},
    };
    for (const Reading& r : rows) {
        const Json reply = expect_reading(r);
        EXPECT_FALSE(message_holds(reply, "is a bound")) << r.question;
    }
}

// A number that names a thing, before or after a question of each of several capabilities (a problem's
// or a figure's number as a heading, in brackets, in a sentence after it): the question reads as it
// does without it.
TEST(Labels, ANumberNamingAThingBesideAQuestionChangesNothing) {
    const char* const questions[] = {
        "A photon has a wavelength of 500 nm. What is its energy?",
        "A blackbody is at 600 K. What is its peak wavelength?",
        "An electron with kinetic energy 5 eV meets a potential step of 3 eV. What fraction is reflected?",
        "A particle of mass 2 kg moves at 3 m/s. What is its de Broglie wavelength?",
        "An electron in a 1 nm box is in level n = 2. What is its energy?",
    };
    const std::pair<const char*, const char*> labels[] = {
        {"Problem 2.7: ", ""},       {"Example 4. ", ""},      {"Exercise 12: ", ""},  {"Question 3: ", ""},
        {"Chapter 3, problem 12: ", ""}, {"", " (Fig. 3)"},    {"", " See Figure 3."}, {"", " (Problem 2.7)"},
        {"", " (page 214)"},         {"", " Eq. 5 gives it."},
        // After a verb that opens its clause, a noun in small letters names a thing as well.
        {"", " (see page 214)"},     {"", " Consult table 3."},  {"See section 2: ", ""},
    };
    for (const char* q : questions) {
        const Json plain = ask_in_words(registry(), q);
        ASSERT_EQ(text_member(plain, "outcome"), "SOLVED") << q;
        for (const auto& [before, after] : labels) {
            const std::string question = std::string(before) + q + after;
            SCOPED_TRACE(question);
            const Json reply = ask_in_words(registry(), question);
            if (const auto why = answered_apart(reply, plain)) ADD_FAILURE() << *why << "\n  " << write_json(reply);
            const Json* request = reply.find("request");
            EXPECT_EQ(request != nullptr ? text_member(*request, "inputs") : "(missing)", text_member(*plain.find("request"), "inputs"));
        }
    }
}

// Things named by a number inside the question ("the momentum of product 2", "Particle 1 has"): the number
// is no value; and the neighbours whose number after a noun is its quantity's value (a level, a valence,
// a quantum number, a count).
TEST(Labels, ANumberNamingAThingIsNoValueAndAQuantitysNumberIs) {
    const Reading rows[] = {
        {"Kinematics of a two-body decay: M = 1000, m1 = 300. What is the momentum of product 2?", "two_body_decay",
         R"({"M":1000.0,"m1":300.0})", "NEEDS_INPUT"},
        {"Kinematics of a two-body decay: M = 1000, m1 = 300, m2 = 200. What is the kinetic energy of product 2?",
         "two_body_decay", R"({"M":1000.0,"m1":300.0,"m2":200.0})", "SOLVED"},
        {"Find the kinetic energy of product 1 for M = 139.57039, m1 = 105.6583755 and m2 = 0.", "two_body_decay",
         R"({"M":139.57039,"m1":105.6583755,"m2":0.0})", "SOLVED"},
        {"Particle 1 has mass 2 kg and moves at 3 m/s. What is its de Broglie wavelength?", "de_broglie_wavelength_mv",
         R"({"m":"2 kg","v":"3 m/s"})", "SOLVED"},
        {"Body 2 of mass 3 kg moves at 4 m/s. What is its de Broglie wavelength?", "de_broglie_wavelength_mv",
         R"({"m":"3 kg","v":"4 m/s"})", "SOLVED"},
        {"What is the probability of outcome 0 for the state 0.28|0> + 0.96|1>?", "qubit_state_bloch",
         R"({"a_re":0.28,"a_im":0.0,"b_re":0.96,"b_im":0.0})", "NEEDS_INPUT"},
        // A quantity's number stays its value, after a verb too.
        {"An electron in a 1 nm box is in level 3. What is its energy?", "infinite_well_levels",
         R"({"m":"9.1093837139e-31 kg","L":"1 nm","n":3})", "SOLVED"},
        {"An electron is in a 1 nm box. Take level 3: what is its energy?", "infinite_well_levels",
         R"({"m":"9.1093837139e-31 kg","L":"1 nm","n":3})", "SOLVED"},
        {"Find the Fermi energy of gold: density 19.3 g/cm^3, molar mass 197 g/mol, valence 1.", "fermi_energy_metal",
         R"({"rho":"19.3 g/cm^3","M":"197 g/mol","z":1})", "NEEDS_INPUT"},
        {"Aluminium (density 2700 kg/m^3, molar mass 26.98 g/mol) contributes 3 electrons per atom. What is its Fermi energy?",
         "fermi_energy_metal", R"({"rho":"2700 kg/m^3","M":"26.98 g/mol","z":3})", "SOLVED"},
        {"A harmonic oscillator with quantum number 10: probability outside the classical turning points?",
         "harmonic_oscillator_forbidden_probability", R"({"n":10})", "SOLVED"},
        {"Grover search with 4 qubits and 1 marked item: success probability after 2 iterations?", "grover_search",
         R"({"n_qubits":4,"M":1,"k":2})", "SOLVED"},
    };
    for (const Reading& r : rows) expect_reading(r);
}

}  // namespace ask_numbers_not_written_package_test
