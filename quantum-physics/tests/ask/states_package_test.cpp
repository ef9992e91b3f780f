// States and lists a question writes, asked of the model's own package: a qubit's amplitudes written
// as a sum of kets or after their names, a rotation matrix element written with its numbers, a spin
// written against its word, the settings of each party written after its name, a count in digits before
// what it counts, and the two ends of an interval written with one symbol and one unit. Each shape with
// its neighbours, and the shapes it must leave open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ask/reading/ask_reading.h"
#include "engine/json.h"
#include "lib.h"
#include "model_procedure.h"

namespace ask_states_package_test {

using namespace vorn;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

AskCandidate read_in_model(std::string_view key, const std::string& question) {
    return read_procedure_candidate(*search_index_for_model(registry()), registry(), model_procedure(key),
                                    normalize_and_tokenize(question));
}

std::string placed_text(const AskCandidate& c, std::string_view symbol) {
    const auto placed = std::ranges::find(c.inputs, symbol, &ComputeInput::name);
    if (placed == c.inputs.end()) return "(open)";
    // A number as the shortest text that reads back as it ("0" of 0.0, "-0.96").
    if (const auto* x = std::get_if<InputValue::Float>(&placed->value.v)) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", *x);
        return text;
    }
    if (const auto* n = std::get_if<InputValue::Int>(&placed->value.v)) return std::to_string(*n);
    const Json value = input_value_to_json(placed->value);
    return value.is_string() ? value.text() : write_json(value);
}

struct Row {
    std::string_view key;
    std::string question;
    std::vector<std::pair<std::string_view, std::string_view>> placed;  // "(open)" for an input left open
};

void expect_rows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        const AskCandidate c = read_in_model(row.key, row.question);
        for (const auto& [symbol, value] : row.placed)
            EXPECT_EQ(placed_text(c, symbol), value) << row.question << " [" << symbol << "]";
    }
}

constexpr std::string_view kQubit = "qubit_state_bloch";

}  // namespace

TEST(AmplitudesOfAQubit, ASumOfBothKetsGivesEachPartOfBothAmplitudes) {
    expect_rows({
        {kQubit, "Bloch vector of the state 0.96|0> + 0.28i|1>", {{"a_re", "0.96"}, {"a_im", "0"}, {"b_re", "0"}, {"b_im", "0.28"}}},
        {kQubit, "Where is |chi\u27E9 = 0.28|0\u27E9 \u2212 0.96|1\u27E9 on the sphere?",
         {{"a_re", "0.28"}, {"a_im", "0"}, {"b_re", "-0.96"}, {"b_im", "0"}}},
        // The kets written in the other order: the coefficient goes with its ket.
        {kQubit, "Bloch angles of 0.6|1> + 0.8|0>", {{"a_re", "0.8"}, {"b_re", "0.6"}}},
        {kQubit, "Bloch vector of 0.6|0> - i|1>", {{"a_re", "0.6"}, {"b_re", "0"}, {"b_im", "-1"}}},
    });
}

// Over generated states: every sign, a real or an imaginary coefficient on each ket, the kets in
// either order, each coefficient goes to its own ket's parts and the other part is zero.
TEST(AmplitudesOfAQubit, GeneratedSumsPlaceEachCoefficientOnItsKet) {
    struct Coefficient {
        std::string text;  // as written before its ket
        double re, im;
    };
    const std::vector<Coefficient> first = {{"0.6", 0.6, 0}, {"0.25i", 0, 0.25}, {"-0.8", -0.8, 0}, {"-0.5i", 0, -0.5}};
    const std::vector<std::pair<std::string, Coefficient>> second = {
        {"+ 0.8", {"", 0.8, 0}}, {"- 0.3i", {"", 0, -0.3}}, {"+ i", {"", 0, 1}}, {"− 0.7", {"", -0.7, 0}}};
    const auto text = [](double x) {
        char out[32];
        std::snprintf(out, sizeof out, "%g", x);
        return std::string(out);
    };
    for (const Coefficient& a : first)
        for (const auto& [joined, b] : second)
            for (const bool zero_first : {true, false}) {
                const std::string question = "Bloch vector of the state " + a.text + (zero_first ? "|0>" : "|1>") + " " + joined +
                                             (zero_first ? "|1>" : "|0>") + "?";
                const AskCandidate c = read_in_model(kQubit, question);
                const Coefficient& zero = zero_first ? a : b;
                const Coefficient& one = zero_first ? b : a;
                EXPECT_EQ(placed_text(c, "a_re"), text(zero.re)) << question;
                EXPECT_EQ(placed_text(c, "a_im"), text(zero.im)) << question;
                EXPECT_EQ(placed_text(c, "b_re"), text(one.re)) << question;
                EXPECT_EQ(placed_text(c, "b_im"), text(one.im)) << question;
            }
}

TEST(AmplitudesOfAQubit, EachAmplitudeAfterItsLetterOrName) {
    expect_rows({
        {kQubit, "Bloch sphere point of a qubit with amplitudes alpha = 0.6 and beta = 0.8i",
         {{"a_re", "0.6"}, {"a_im", "0"}, {"b_re", "0"}, {"b_im", "0.8"}}},
        {kQubit, "Qubit with \u03B1 = 0.3 + 0.4i and \u03B2 = 0.866: Bloch vector?",
         {{"a_re", "0.3"}, {"a_im", "0.4"}, {"b_re", "0.866"}, {"b_im", "0"}}},
        // One amplitude written: the other stays open.
        {kQubit, "Qubit with \u03B2 = -0.5i: Bloch vector?", {{"a_re", "(open)"}, {"b_re", "0"}, {"b_im", "-0.5"}}},
    });
}

TEST(AmplitudesOfAQubit, WhatIsNoPlainSumOfTwoKetsIsLeftOpen) {
    const auto all_open = [](std::string question) {
        return Row{kQubit, std::move(question), {{"a_re", "(open)"}, {"a_im", "(open)"}, {"b_re", "(open)"}, {"b_im", "(open)"}}};
    };
    expect_rows({
        all_open("Bloch vector of (|0\u27E9 + |1\u27E9)/\u221A2"),             // no coefficient written
        all_open("Bloch vector of 1/2|0> + 0.8|1>"),                            // a coefficient that is an expression
        all_open("Bloch vector of 0.6|0> + 0.8|0>"),                            // one ket twice
        all_open("Bloch vector of 0.6|0> + 0.7|1> + 0.4|2>"),                   // a third ket
        all_open("Bloch vectors of 0.6|0> + 0.8|1> and of 0.8|0> + 0.6|1>"),    // two states
        all_open("Bloch vector of a qubit with \u03B1 = 1/sqrt(2) and \u03B2 = 1/sqrt(2)"),
    });
    // A long run of terms: read in one pass, and left open.
    std::string run = "Bloch vector of ";
    for (int k = 0; k < 150; ++k) run += "0.6|0> + ";
    run += "0.8|1>";
    expect_rows({all_open(run)});
}

TEST(ScriptNotation, ItsNumbersGoToTheInputsItPlacesThemOn) {
    constexpr std::string_view key = "spin_rotation_wigner_d";
    expect_rows({
        {key, "Evaluate d^{3/2}_{1/2,-1/2}(\u03B2) at \u03B2 = 30\u00B0", {{"j", "3/2"}, {"mp", "1/2"}, {"m", "-1/2"}}},
        {key, "Find d^2_{21}(60\u00B0)", {{"j", "2"}, {"mp", "2"}, {"m", "1"}}},
        {key, "Compute d^1_{1, 0} for a rotation of 45 degrees", {{"j", "1"}, {"mp", "1"}, {"m", "0"}}},
        // Three digits written together, or two elements, are no one element.
        {key, "Find d^1_{123}(60\u00B0)", {{"j", "(open)"}, {"mp", "(open)"}, {"m", "(open)"}}},
        {key, "Compare d^1_{1,0}(30\u00B0) and d^1_{0,0}(30\u00B0)", {{"j", "(open)"}, {"mp", "(open)"}, {"m", "(open)"}}},
    });
}

TEST(SpinWrittenAgainstItsWord, GoesToTheOneAngularMomentumInput) {
    expect_rows({
        {"spin_rotation_wigner_d", "A spin-3/2 particle with m = 1/2 is turned by 30 degrees; amplitude for m' = -1/2?",
         {{"j", "3/2"}, {"m", "1/2"}, {"mp", "-1/2"}}},
        {"spin_rotation_wigner_d", "Rotate a spin-1 state with m = 0 by 90 degrees about y: amplitude for m' = 1?", {{"j", "1"}}},
        // Two different spins written: neither is the one.
        {"spin_rotation_wigner_d", "A spin-1 and a spin-2 state with m = 0 turned by 90 degrees", {{"j", "(open)"}}},
        // The spin quantum number beside the orbital and the total one, which take none.
        {"lande_g_zeeman", "Lande g factor of a spin-1/2 electron with L = 1 and J = 3/2", {{"S", "1/2"}, {"L", "1"}, {"J", "3/2"}}},
        // A first and a second angular momentum (the two to couple): the spin of two particles counted goes
        // to both; one particle's, or two different spins, to neither for sure.
        {"clebsch_gordan", "Two spin-1/2 particles in the J = 1, M = 1 state: coefficient for m1 = 1/2, m2 = 1/2",
         {{"j1", "1/2"}, {"j2", "1/2"}, {"J", "1"}}},
        {"clebsch_gordan", "A spin-1/2 particle in the J = 1, M = 1 state: coefficient for m1 = 1/2, m2 = 1/2",
         {{"j1", "(open)"}, {"j2", "(open)"}}},
        {"clebsch_gordan", "A spin-1/2 and a spin-1 particle couple to J = 3/2, M = 1/2: coefficient for m1 = 1/2, m2 = 0",
         {{"j1", "(open)"}, {"j2", "(open)"}}},
        {"clebsch_gordan", "Two spin-1/2 electrons and a spin-1 nucleus: coefficient for J = 1, M = 0, m1 = 1/2, m2 = -1/2",
         {{"j1", "(open)"}, {"j2", "(open)"}}},
    });
}

// Over every capability with a first and a second angular momentum, the spin of two particles counted in
// each way a question counts them, whole and half-whole: both take it.
TEST(SpinWrittenAgainstItsWord, TwoParticlesCountedGiveBothTheirSpin) {
    std::vector<Row> rows;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto first = std::ranges::find_if(p.inputs, [](const InputSpec& in) { return in.meaning.starts_with("first "); });
        const auto second = std::ranges::find_if(p.inputs, [](const InputSpec& in) { return in.meaning.starts_with("second "); });
        if (first == p.inputs.end() || second == p.inputs.end() || first->role == QuantityRole::first_setting) continue;
        for (const char* spin : {"1/2", "1", "3/2", "2"})
            for (const std::string count : {"Two", "2", "A pair of", "Both"})
                rows.push_back({p.key, count + " spin-" + spin + " particles are coupled. " + p.name + "?",
                                {{first->symbol, spin}, {second->symbol, spin}}});
    }
    ASSERT_GE(rows.size(), 16U);
    expect_rows(rows);
}

// A term symbol 2S+1 L J, over every multiplicity, letter and J the two couple to: the spin, the orbital
// and the total angular momentum, each written as a physicist types it. A J they cannot couple to, or two
// different terms, place none.
TEST(TermSymbols, GiveTheSpinTheOrbitalAndTheTotalAngularMomentum) {
    const auto written = [](int twice) { return twice % 2 == 0 ? std::to_string(twice / 2) : std::to_string(twice) + "/2"; };
    std::vector<Row> rows;
    std::vector<std::string> texts;  // the rows' values, kept while the rows view them
    texts.reserve(200);
    const std::string letters = "SPDF";
    for (int twice_s = 0; twice_s <= 3; ++twice_s)
        for (int l = 0; l < 4; ++l)
            for (int twice_j = std::abs(2 * l - twice_s); twice_j <= 2 * l + twice_s; twice_j += 2) {
                const std::string term = std::to_string(twice_s + 1) + letters[static_cast<std::size_t>(l)] + written(twice_j);
                texts.push_back(written(twice_s));
                const std::string_view S = texts.back();
                texts.push_back(std::to_string(l));
                const std::string_view L = texts.back();
                texts.push_back(written(twice_j));
                const std::string_view J = texts.back();
                rows.push_back({"lande_g_zeeman", "Zeeman shift of the " + term + " state with mJ = 1/2 in a 0.5 T field?",
                                {{"S", S}, {"L", L}, {"J", J}}});
            }
    ASSERT_LE(texts.size(), 200U);
    rows.push_back({"lande_g_zeeman", "Zeeman shift of the 2P5/2 state with mJ = 1/2 in a 0.5 T field?",
                    {{"S", "(open)"}, {"L", "(open)"}, {"J", "(open)"}}});
    rows.push_back({"lande_g_zeeman", "Compare the 2P3/2 and 2P1/2 states: g_J with mJ = 1/2 in a 0.5 T field?",
                    {{"S", "(open)"}, {"L", "(open)"}, {"J", "(open)"}}});
    rows.push_back({"lande_g_zeeman", "The 2P3/2 state with L = 1, S = 1/2, J = 1/2, mJ = 1/2, B = 0.5 T: g_J?",
                    {{"S", "1/2"}, {"L", "1"}, {"J", "1/2"}}});
    expect_rows(rows);
}

// A spin and an angular momentum each written in words at the end of its clause: the number. A number
// word that goes on into the name of a thing ("spin one half electrons") is no value.
TEST(SpinWrittenAgainstItsWord, ASpinAndAnAngularMomentumInWords) {
    expect_rows({
        {"lande_g_zeeman", "Lande g factor: L = 1, spin one half, total angular momentum three halves, mJ = 1/2, B = 1 T",
         {{"L", "1"}, {"S", "0.5"}, {"J", "1.5"}}},
        {"lande_g_zeeman", "Lande g factor: L = 2, spin one and total angular momentum two, mJ = 1, B = 0.5 T",
         {{"L", "2"}, {"S", "1"}, {"J", "2"}}},
        {"lande_g_zeeman", "Lande g factor of spin one half electrons with L = 1, J = 3/2, mJ = 1/2, B = 1 T",
         {{"S", "(open)"}, {"J", "3/2"}}},
    });
}

// Over every capability with a first and a second angular momentum, each followed by its projection: two
// angular momenta written with letters of their own and projections m with those letters go to them in
// the order written, as typed. A letter without its projection, a projection past its angular momentum,
// or the capability's own symbols written place none of them.
TEST(SpinWrittenAgainstItsWord, LetteredAngularMomentaWithTheirProjections) {
    std::vector<Row> rows;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto first = std::ranges::find_if(p.inputs, [](const InputSpec& in) { return in.meaning.starts_with("first angular"); });
        const auto second = std::ranges::find_if(p.inputs, [](const InputSpec& in) { return in.meaning.starts_with("second angular"); });
        if (first == p.inputs.end() || second == p.inputs.end() || first + 1 == p.inputs.end() || second + 1 == p.inputs.end())
            continue;
        const std::string_view j1 = first->symbol, m1 = (first + 1)->symbol, j2 = second->symbol, m2 = (second + 1)->symbol;
        rows.push_back({p.key, p.name + " for l = 1 (m_l = -1) with s = 1/2 (m_s = 1/2)",
                        {{j1, "1"}, {m1, "-1"}, {j2, "1/2"}, {m2, "1/2"}}});
        rows.push_back({p.key, p.name + ": s = 1/2, m_s = -1/2, l = 2, m_l = 1",
                        {{j1, "1/2"}, {m1, "-1/2"}, {j2, "2"}, {m2, "1"}}});
        rows.push_back({p.key, p.name + " for a = 3/2, m_a = 3/2 and b = 1, m_b = 0", {{j1, "3/2"}, {m1, "3/2"}, {j2, "1"}, {m2, "0"}}});
        rows.push_back({p.key, p.name + " for l = 1 with s = 1/2 (m_s = 1/2)", {{j1, "(open)"}, {j2, "(open)"}}});
        rows.push_back({p.key, p.name + " for l = 1 (m_l = 2) with s = 1/2 (m_s = 1/2)", {{j1, "(open)"}, {j2, "(open)"}}});
        rows.push_back({p.key, p.name + ": j1 = 1, l = 1, m_l = 0, s = 1/2, m_s = 1/2", {{j1, "1"}, {j2, "(open)"}}});
    }
    ASSERT_GE(rows.size(), 6U);
    expect_rows(rows);
}

TEST(SettingsOfParties, EachPartysListGoesToItsSettingsInOrder) {
    constexpr std::string_view key = "chsh_bell_test";
    expect_rows({
        {key, "CHSH value with Alice's settings 10\u00B0 and 55\u00B0 and Bob's at 30\u00B0 and 80\u00B0",
         {{"a", "10 \u00B0"}, {"a2", "55 \u00B0"}, {"b", "30 \u00B0"}, {"b2", "80 \u00B0"}}},
        {key, "Alice measures at 5 and 50 degrees, Bob along 25 and 70 degrees: CHSH S?",
         {{"a", "5 deg"}, {"a2", "50 deg"}, {"b", "25 deg"}, {"b2", "70 deg"}}},
        // A list of three values, or values with no unit, are not the two settings.
        {key, "Alice's settings 0\u00B0, 45\u00B0 and 90\u00B0 and Bob's at 30\u00B0 and 80\u00B0",
         {{"a", "(open)"}, {"a2", "(open)"}, {"b", "30 \u00B0"}, {"b2", "80 \u00B0"}}},
        {key, "CHSH with Alice at 0 and 45, Bob at 20 and 70", {{"a", "(open)"}, {"b", "(open)"}}},
    });
}

TEST(CountsInDigits, ACountBeforeWhatItCountsGoesToThatCount) {
    constexpr std::string_view key = "grover_search";
    expect_rows({
        {key, "Grover's search on 7 qubits with one marked item: success probability after 3 iterations?",
         {{"n_qubits", "7"}, {"M", "1"}, {"k", "3"}}},
        {key, "A register (8 qubits) with 2 marked items after 4 iterations of Grover's search", {{"n_qubits", "8"}}},
        {key, "Grover search, qubits: 5, marked items: 2, iterations: 3", {{"n_qubits", "5"}}},
        // The size of the search space counts items too, but the count in words names the marked ones.
        {key, "A table of 64 items (6 qubits) holds one marked item; Grover success probability after 2 iterations?",
         {{"n_qubits", "6"}, {"M", "1"}, {"k", "2"}}},
        {key, "Grover search through 1024 items, 10 qubits, with two marked items and 5 iterations",
         {{"n_qubits", "10"}, {"M", "2"}, {"k", "5"}}},
        // The size of the list is no count of marked items: "single", "a" and "one" count one of them.
        {key, "On 8 qubits, Grover looks through 256 entries for a single marked item; probability after 12 iterations?",
         {{"n_qubits", "8"}, {"M", "1"}, {"k", "12"}}},
        {key, "Grover on 7 qubits finds a marked item in 128 entries: success probability after 8 iterations?",
         {{"n_qubits", "7"}, {"M", "1"}, {"k", "8"}}},
        // A count with its scale or multiplier is read whole, or not at all.
        {key, "Grover, 22 qubits, 5 thousand marked items, 3 iterations: success probability?",
         {{"n_qubits", "22"}, {"M", "5000"}, {"k", "3"}}},
        {key, "Grover with two dozen qubits and four marked items after 9 iterations: success probability?",
         {{"n_qubits", "24"}, {"M", "4"}, {"k", "9"}}},
        {key, "Grover with 4 thousand qubits and four marked items after 9 iterations: success probability?",
         {{"n_qubits", "(open)"}, {"M", "4"}, {"k", "9"}}},
        {key, "Grover on 9 qubits with a single single marked item after 3 iterations: success probability?",
         {{"M", "(open)"}}},
        // A count joined to what it counts by a hyphen; a name's digits joined to the word before are none.
        {key, "A 9-qubit Grover search with 3 marked items after 2 iterations: success probability?",
         {{"n_qubits", "9"}, {"M", "3"}, {"k", "2"}}},
        {key, "Grover with 4 marked items after 1 iteration on a 12-qubit register: success probability?",
         {{"n_qubits", "12"}, {"M", "4"}, {"k", "1"}}},
        {key, "Grover-5 search with 2 marked items after 3 iterations: success probability?", {{"n_qubits", "(open)"}}},
        {key, "A 5-fold Grover search on 9 qubits with 2 marked items after 3 iterations: success probability?",
         {{"n_qubits", "9"}, {"M", "2"}, {"k", "3"}}},
    });
    // Counts in digits placed after the number step are values read, not values left: the reading is
    // whole where every input is placed.
    for (const char* question : {"Grover with 6 qubits and 3 marked items after 2 iterations: success probability?",
                                 "Grover on 5 qubits with 2 marked items, after 4 iterations. Success probability?"}) {
        const AskCandidate c = read_in_model(key, question);
        EXPECT_EQ(c.unread, 0u) << question;
        EXPECT_TRUE(c.needs.empty()) << question;
    }
}

TEST(IntervalEnds, OneSymbolAndOneUnitForBothEnds) {
    constexpr std::string_view key = "infinite_well_probability";
    expect_rows({
        {key, "Box of width L = 2 nm, n = 1: probability between x = 0.2 and x = 0.9 nm",
         {{"x1", "0.2 nm"}, {"x2", "0.9 nm"}}},
        {key, "Box, n = 2, L = 1 nm: probability from x = 0 to x = 0.25 nm", {{"x1", "0 nm"}, {"x2", "0.25 nm"}}},
        // Written from the far end: the smaller value is still the left end.
        {key, "Box, n = 2, L = 1 nm: probability from x = 0.6 to x = 0.1 nm", {{"x1", "0.1 nm"}, {"x2", "0.6 nm"}}},
    });
}

}  // namespace ask_states_package_test
