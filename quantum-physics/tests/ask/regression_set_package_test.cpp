// The regression set of questions copied from public teaching material (tests/data/ask_regression.json),
// asked of the model's own package: no reading places a value its question does not state, and no
// change reads fewer questions as their capability (recall@1) or fewer completely than the floors below.
// The same pass prints both figures; with VORN_ASK_REPORT set it prints them per capability and names
// every question not read completely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "engine/coerce.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/units.h"
#include "lib.h"
#include "ask_stated_values.h"

namespace ask_regression_set_package_test {

using namespace vorn;
using namespace ask_stated_values;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

// The questions of the set the reader reads as their capability, and completely, today: a change that
// loses a reading fails, and one that gains readings raises these to its own figures.
constexpr int kRecallFloor = 95;
constexpr int kCompleteFloor = 71;

// One question of the set: the capability that answers it, the value of each input it states (in the
// program's input syntax), every quantity it states, and the value of each input that what it names
// gives ("an electron": its mass).
struct Row {
    std::size_t index = 0;
    std::string q;
    std::string key;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<std::string> stated;
    std::vector<std::pair<std::string, std::string>> implied;
};

std::string member_text(const Json& object, const char* name) {
    const Json* m = object.find(name);
    return m != nullptr && m->is_string() ? m->text() : std::string();
}

std::string member_json(const Json& object, const char* name) {
    const Json* m = object.find(name);
    return m != nullptr ? write_json(*m) : "(missing)";
}

// The rows of a JSON array of questions; a row of another shape fails the test.
std::vector<Row> rows_of(const Json& array) {
    std::vector<Row> rows;
    for (const Json& item : array.items()) {
        Row row{rows.size(), member_text(item, "q"), member_text(item, "key"), {}, {}, {}};
        const Json* inputs = item.find("inputs");
        const Json* stated = item.find("stated");
        if (row.q.empty() || row.key.empty() || inputs == nullptr || !inputs->is_object() || stated == nullptr ||
            !stated->is_array()) {
            ADD_FAILURE() << "row " << row.index << " is no question with a key, inputs and stated quantities";
            continue;
        }
        for (const JsonMember& m : inputs->members()) row.inputs.emplace_back(m.key, m.value.text());
        for (const Json& s : stated->items()) row.stated.push_back(s.text());
        if (const Json* implied = item.find("implied"); implied != nullptr && implied->is_object())
            for (const JsonMember& m : implied->members()) row.implied.emplace_back(m.key, m.value.text());
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<Row> regression_set() {
    const std::string path = std::string(VORN_TEST_DATA) + "/ask_regression.json";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const auto parsed = parse_json(text.str());
    if (!parsed || !parsed->is_array()) {
        ADD_FAILURE() << "cannot read the regression set " << path;
        return {};
    }
    return rows_of(*parsed);
}

const InputSpec* input_of(const ProcedureSpec* procedure, std::string_view symbol) {
    if (procedure != nullptr)
        for (const InputSpec& in : procedure->inputs)
            if (in.symbol == symbol) return &in;
    return nullptr;
}

// The parts of a name or of a question: runs of ASCII letters (lower-cased), runs of digits, and the
// signs "+" and a "-" that ends a word ("pi+", "mu-"); a "-" inside a word ("C-14") and every other
// character only separate parts.
std::vector<std::string> name_parts(std::string_view text) {
    std::vector<std::string> parts;
    std::string run;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto b = static_cast<unsigned char>(text[k]);
        const bool letter = std::isalpha(b) != 0, digit = std::isdigit(b) != 0;
        if (!run.empty() && (!(letter || digit) || (std::isdigit(static_cast<unsigned char>(run.back())) != 0) != digit))
            parts.push_back(std::exchange(run, {}));
        if (letter || digit)
            run += static_cast<char>(std::tolower(b));
        else if (b == '+' || (b == '-' && (k + 1 == text.size() || std::isalnum(static_cast<unsigned char>(text[k + 1])) == 0)))
            parts.emplace_back(1, static_cast<char>(b));
    }
    if (!run.empty()) parts.push_back(run);
    return parts;
}

// The elements of the nuclides the model lists, by their English names (both spellings of caesium), with
// their symbols in lower case, as the periodic table writes them.
constexpr std::pair<std::string_view, std::string_view> kElementNames[] = {
    {"hydrogen", "h"},   {"beryllium", "be"}, {"carbon", "c"},     {"fluorine", "f"},   {"sodium", "na"},
    {"phosphorus", "p"}, {"chlorine", "cl"},  {"potassium", "k"},  {"iron", "fe"},      {"cobalt", "co"},
    {"nickel", "ni"},    {"gallium", "ga"},   {"krypton", "kr"},   {"strontium", "sr"}, {"technetium", "tc"},
    {"indium", "in"},    {"iodine", "i"},     {"xenon", "xe"},     {"caesium", "cs"},   {"cesium", "cs"},
    {"iridium", "ir"},   {"thallium", "tl"},  {"lead", "pb"},      {"polonium", "po"},  {"radon", "rn"},
    {"radium", "ra"},    {"thorium", "th"},   {"uranium", "u"},    {"plutonium", "pu"}, {"americium", "am"},
};

// A part of the question stands for a part of a name: the same, with a plural "s", or an element's name
// for its symbol ("cobalt" for the "co" of "Co-60").
bool stands_for(const std::string& written, const std::string& part) {
    if (written == part || written == part + "s") return true;
    const auto element = std::ranges::find(kElementNames, written, &std::pair<std::string_view, std::string_view>::first);
    return element != std::end(kElementNames) && element->second == part;
}

// Whether the question writes a name: its parts stand in the question one after another (a word may add
// a plural "s", an element may be written by its name), or, for a name of two parts, the other way round
// ("^14C" for "C-14").
bool question_writes(std::string_view question, std::string_view name) {
    const std::vector<std::string> q = name_parts(question);
    std::vector<std::string> want = name_parts(name);
    const auto stands = [&] {
        for (std::size_t at = 0; at + want.size() <= q.size(); ++at) {
            bool all = true;
            for (std::size_t k = 0; all && k < want.size(); ++k) all = stands_for(q[at + k], want[k]);
            if (all) return true;
        }
        return false;
    };
    if (stands()) return true;
    if (want.size() != 2) return false;
    std::swap(want[0], want[1]);
    return stands();
}

// Why a value placed on an input of the row's own capability is not the value the row gives for it.
std::optional<std::string> differs_from_row(const Row& row, const InputSpec& spec, const InputValue& placed) {
    auto want = std::ranges::find(row.inputs, spec.symbol, &std::pair<std::string, std::string>::first);
    if (want == row.inputs.end()) {
        want = std::ranges::find(row.implied, spec.symbol, &std::pair<std::string, std::string>::first);
        if (want == row.implied.end()) return "the question states no value for " + spec.symbol;
    }
    return differs_from(spec, placed, want->second);
}

// Why a value placed on an input of another capability is no value that the question states: a name
// must stand in the question as words, a number must equal a stated quantity in SI and dimension.
std::optional<std::string> unstated(const Row& row, const InputSpec& spec, const InputValue& placed) {
    const std::string_view type = type_of(spec);
    if (type == "choice" || type == "text") {
        const auto* text = std::get_if<InputValue::Text>(&placed.v);
        if (text != nullptr && question_writes(row.q, *text)) return std::nullopt;
        return "the question does not write this name";
    }
    const auto got = engine_reading(spec, placed);
    if (!got) return "the engine cannot read it";
    for (const SiValue& g : *got) {
        const bool stated = std::ranges::any_of(row.stated, [&](const std::string& s) {
            const auto q = as_written(s, kind_of(spec));
            return q && same_quantity(g, *q);
        });
        if (!stated) return "the question states no such quantity";
    }
    return std::nullopt;
}

// A reply's placed values: its own reading, the request it computes, and every alternative that
// carries inputs, each misread as "<capability>: <input> = <value> (<why>)".
std::vector<std::string> misreads(const Row& row, const Json& reply) {
    std::vector<std::pair<const Json*, const Json*>> readings;
    const auto add = [&](const Json* key, const Json* inputs) {
        if (inputs == nullptr) return;
        for (const auto& [k, in] : readings)
            if ((k == key || (k != nullptr && key != nullptr && *k == *key)) && *in == *inputs) return;
        readings.emplace_back(key, inputs);
    };
    add(reply.find("capability"), reply.find("inputs"));
    if (const Json* request = reply.find("request")) add(request->find("key"), request->find("inputs"));
    if (const Json* alternatives = reply.find("alternatives"))
        for (const Json& alternative : alternatives->items()) add(alternative.find("capability"), alternative.find("inputs"));

    // The inputs the reply took from what the question names ("m: the electron mass, ..."): on another
    // capability than the row's, no value the question states, and so none it misreads.
    const Json* implied = reply.find("implied");
    const auto taken_from_a_name = [&](const std::string& symbol) {
        return implied != nullptr && implied->is_array() && std::ranges::any_of(implied->items(), [&](const Json& t) {
                   return t.is_string() && t.text().starts_with(symbol + ":");
               });
    };
    std::vector<std::string> out;
    for (const auto& [key_json, inputs] : readings) {
        const std::string key = key_json != nullptr && key_json->is_string() ? key_json->text() : "(no capability)";
        const ProcedureSpec* procedure = find_record_by_key(registry().procedures, key);
        for (const JsonMember& m : inputs->members()) {
            if (key != row.key && taken_from_a_name(m.key)) continue;
            std::optional<std::string> why;
            const InputSpec* spec = input_of(procedure, m.key);
            if (spec == nullptr) {
                why = key + " has no such input";
            } else {
                const InputValue placed = input_value_from_json(m.value);
                why = key == row.key ? differs_from_row(row, *spec, placed) : unstated(row, *spec, placed);
            }
            if (why) out.push_back(key + ": " + m.key + " = " + write_json(m.value) + " (" + *why + ")");
        }
    }
    return out;
}

// The row's capability read, and every input the row gives read with its value.
struct Figures {
    bool capability = false;
    bool complete = false;
};

Figures figures_of(const Row& row, const Json& reply) {
    Figures f;
    f.capability = member_text(reply, "capability") == row.key;
    if (!f.capability) return f;
    const Json* inputs = reply.find("inputs");
    const ProcedureSpec* procedure = find_record_by_key(registry().procedures, row.key);
    f.complete = inputs != nullptr && procedure != nullptr;
    for (const auto& [symbol, want] : row.inputs) {
        const Json* placed = f.complete ? inputs->find(symbol) : nullptr;
        const InputSpec* spec = input_of(procedure, symbol);
        if (placed == nullptr || spec == nullptr || differs_from_row(row, *spec, input_value_from_json(*placed))) {
            f.complete = false;
            break;
        }
    }
    return f;
}

// The question's first characters, cut at a character boundary.
std::string excerpt(const std::string& q) {
    std::size_t end = std::min<std::size_t>(q.size(), 70);
    while (end < q.size() && (static_cast<unsigned char>(q[end]) & 0xC0) == 0x80) --end;
    std::string out = q.substr(0, end) + (end < q.size() ? "..." : "");
    std::ranges::replace(out, '\n', ' ');
    return out;
}

std::string fraction(int part, int whole) { return std::to_string(part) + "/" + std::to_string(whole); }

TEST(AskRegressionSet, NoMisreadsAndTheFiguresAtTheirFloors) {
    const std::vector<Row> rows = regression_set();
    ASSERT_GE(rows.size(), 100u) << "the regression set holds too few questions";
    const bool verbose = std::getenv("VORN_ASK_REPORT") != nullptr;

    struct Tally {
        int questions = 0, capability = 0, complete = 0;
    };
    Tally all;
    std::map<std::string, Tally> by_key;
    std::vector<std::string> incomplete;
    for (const Row& row : rows) {
        const AskReply reply = ask_in_words(registry(), row.q);
        for (const std::string& m : misreads(row, reply))
            ADD_FAILURE() << "row " << row.index << " \"" << excerpt(row.q) << "\": " << m;

        const Figures f = figures_of(row, reply);
        for (Tally* t : {&all, &by_key[row.key]}) {
            ++t->questions;
            t->capability += f.capability;
            t->complete += f.complete;
        }
        if (verbose && !f.complete)
            incomplete.push_back("  row " + std::to_string(row.index) + " " + row.key + ": read " +
                                 member_text(reply, "outcome") + " " + member_json(reply, "capability") + " " +
                                 member_json(reply, "inputs"));
    }

    std::printf("[ report   ] questions in words, regression set: recall@1 %s, complete readings %s\n",
                fraction(all.capability, all.questions).c_str(), fraction(all.complete, all.questions).c_str());
    EXPECT_GE(all.capability, kRecallFloor) << "fewer questions read as their capability than before";
    EXPECT_GE(all.complete, kCompleteFloor) << "fewer questions read completely than before";
    if (!verbose) return;
    for (const auto& [key, t] : by_key)
        std::printf("  %-40s recall@1 %s, complete %s\n", key.c_str(), fraction(t.capability, t.questions).c_str(),
                    fraction(t.complete, t.questions).c_str());
    for (const std::string& line : incomplete) std::printf("%s\n", line.c_str());
}

// The check itself on replies made by hand: it passes a right reading, in other units too, and catches a
// wrong value, a value the question does not state, a name the question does not write and a value it
// cannot read, in the reply's own reading, in the request it computes and in an alternative.
TEST(AskRegressionSet, TheCheckCatchesEveryKindOfMisread) {
    const auto fixture = parse_json(R"j([
      {"q": "What fraction of carbon-14 (C-14) in a sample remains after 10000 yr? Its half-life is 5730 yr.",
       "key": "radioactive_decay_law", "inputs": {"T_half": "5730 yr", "t": "10000 yr"}, "stated": ["10000 yr", "5730 yr"]},
      {"q": "A proton spin precesses for 2 us in a field of 0.1 tesla.",
       "key": "larmor_precession", "inputs": {"particle": "proton", "B": "0.1 T", "t": "2 us"}, "stated": ["2 us", "0.1 T"]},
      {"q": "B. An electron drops from n=3 to n=2 in hydrogen. What is the wavelength?",
       "key": "hydrogen_transition", "inputs": {"n_upper": "3", "n_lower": "2"}, "stated": ["3", "2"]},
      {"q": "A bone holds 25% of its ^{14}C; the half-life is 5730 years. How old is it?",
       "key": "radioactive_dating_age", "inputs": {"fraction": "25 %", "T_half": "5730 yr"}, "stated": ["25 %", "5730 yr"]},
      {"q": "The half-life of cobalt-60 is 5.27 years. What fraction is left after 10 years?",
       "key": "radioactive_decay_law", "inputs": {"T_half": "5.27 yr", "t": "10 yr"}, "stated": ["5.27 yr", "10 yr"]},
      {"q": "An atomic state has j = 3/2 and m = -1/2.",
       "key": "lande_g_zeeman", "inputs": {"J": "3/2", "mJ": "-1/2"}, "stated": ["3/2", "-1/2"]}
    ])j");
    ASSERT_TRUE(fixture);
    const std::vector<Row> rows = rows_of(*fixture);
    ASSERT_EQ(rows.size(), 6u);

    struct Case {
        std::size_t row;
        const char* reply;
        std::vector<std::string> misread;  // the start of each misread, in order
        const char* why;
    } cases[] = {
        {0, R"({"capability": "radioactive_decay_law", "inputs": {"T_half": "5730 yr", "t": "10000 yr"}})", {}, "the right reading"},
        {0, R"({"capability": "radioactive_decay_law", "inputs": {"T_half": "5730 yr", "t": "315576000000 s"}})", {},
         "the same time in seconds"},
        {0, R"({"capability": "radioactive_decay_law", "inputs": {"T_half": "5730 yr", "t": "1000 yr"}})",
         {"radioactive_decay_law: t = \"1000 yr\""}, "a wrong value on the question's capability"},
        {0, R"({"capability": "radioactive_decay_law", "inputs": {"T_half": "5730 yr", "t": "10000 yr", "N0": 14}})",
         {"radioactive_decay_law: N0 = 14"}, "a digit of a name on an input the question gives no value"},
        {0, R"({"capability": "radioactive_dating_age", "inputs": {"fraction": 14, "T_half": "5730 yr"}})",
         {"radioactive_dating_age: fraction = 14"}, "on another capability only stated values may stand"},
        {0, R"({"capability": "nuclide_decay", "inputs": {"nuclide": "C-14", "t": "10000 yr"}})", {},
         "a choice the question writes"},
        {0, R"({"capability": "nuclide_decay", "inputs": {"nuclide": "In-111", "t": "10000 yr"}})",
         {"nuclide_decay: nuclide = \"In-111\""}, "a choice whose letters are only a word of the question"},
        {0, R"({"capability": "radioactive_decay_law", "inputs": {"T_half": "5730 yr", "t": "10000 yr"},
                "request": {"key": "radioactive_decay_law", "inputs": {"T_half": "5730 yr", "t": "10 yr"}}})",
         {"radioactive_decay_law: t = \"10 yr\""}, "the request that is computed is checked too"},
        {0, R"({"capability": null, "inputs": {}, "alternatives": [{"capability": "radioactive_dating_age", "name": "",
                "inputs": {"fraction": 14}}]})",
         {"radioactive_dating_age: fraction = 14"}, "an alternative that carries inputs is checked too"},
        {0, R"({"capability": "radioactive_decay_law", "inputs": {"T_half": "5730 yrs", "t": "10000 yr"}})",
         {"radioactive_decay_law: T_half = \"5730 yrs\""}, "a unit the engine does not read"},
        {0, R"({"capability": "nuclide_decay", "inputs": {"t": "10000 m"}})", {"nuclide_decay: t = \"10000 m\""},
         "a unit of another kind, which the engine refuses"},
        {0, R"({"capability": "radioactive_decay_law", "inputs": {"lam": "5730 yr"}})",
         {"radioactive_decay_law: lam = \"5730 yr\""}, "no input of the capability"},
        {0, R"({"outcome": "UNRECOGNIZED_FORMAT", "capability": null, "inputs": {}, "target": null, "message": ""})", {},
         "no reading places nothing"},
        {1, R"({"capability": "larmor_precession", "inputs": {"particle": "proton", "B": "100 mT", "t": "2 us"}})", {},
         "the same field in millitesla"},
        {1, R"({"capability": "larmor_precession", "inputs": {"particle": "electron", "B": "0.1 T", "t": "2 us"}})",
         {"larmor_precession: particle = \"electron\""}, "a choice compares as its text"},
        {1, R"({"capability": "qubit_state_bloch", "inputs": {"a_re": 0.1}})", {"qubit_state_bloch: a_re = 0.1"},
         "the number of a field on a dimensionless input"},
        {1, R"({"capability": "rabi_oscillation", "inputs": {"t": "2000 ns"}})", {}, "a stated time on another capability"},
        {2, R"({"capability": "hydrogen_transition", "inputs": {"n_upper": 3, "n_lower": 2}})", {}, "whole numbers"},
        {2, R"({"capability": "hydrogen_transition", "inputs": {"n_upper": 2, "n_lower": 3}})",
         {"hydrogen_transition: n_upper = 2", "hydrogen_transition: n_lower = 3"}, "the levels swapped"},
        {2, R"({"capability": "bohr_energy_level", "inputs": {"Z": 1, "n": 3}})", {"bohr_energy_level: Z = 1"},
         "hydrogen names Z = 1 but writes no number"},
        {2, R"({"capability": "semi_empirical_mass_formula", "inputs": {"A": 1}})",
         {"semi_empirical_mass_formula: A = 1 (the question states no such quantity)"},
         "a whole number out of the input's range is still read and compared"},
        {2, R"({"capability": "particle_decay_length", "inputs": {"particle": "B+"}})",
         {"particle_decay_length: particle = \"B+\""}, "the label of a part is no particle"},
        {3, R"({"capability": "radioactive_dating_age", "inputs": {"fraction": 0.25, "T_half": "5730 yr"}})", {},
         "a percentage read as its fraction"},
        {3, R"({"capability": "radioactive_dating_age", "inputs": {"fraction": 25, "T_half": "5730 yr"}})",
         {"radioactive_dating_age: fraction = 25"}, "a percentage kept as a whole number"},
        {3, R"({"capability": "radioactive_dating_age", "inputs": {"fraction": "25 %", "T_half": "5730 yr"}})",
         {"radioactive_dating_age: fraction = \"25 %\""}, "a unit on a plain input, which the engine refuses"},
        {3, R"({"capability": "nuclide_decay", "inputs": {"nuclide": "C-14", "t": "5730 yr"}})", {},
         "a choice whose name the question writes another way"},
        {4, R"({"capability": "nuclide_decay", "inputs": {"nuclide": "Co-60", "t": "10 yr"}})", {},
         "a nuclide whose element the question writes by its name"},
        {4, R"({"capability": "nuclide_decay", "inputs": {"nuclide": "C-14"}})", {"nuclide_decay: nuclide = \"C-14\""},
         "the c of cobalt is no carbon"},
        {4, R"({"capability": "nuclide_decay", "inputs": {"nuclide": "Ni-63"}})", {"nuclide_decay: nuclide = \"Ni-63\""},
         "another element and mass number"},
        {5, R"({"capability": "lande_g_zeeman", "inputs": {"J": "3/2", "mJ": "-1/2"}})", {}, "fractions as the form reads them"},
        {5, R"({"capability": "lande_g_zeeman", "inputs": {"J": 1.5, "mJ": -0.5}})", {}, "the same values as decimals"},
        {5, R"({"capability": "lande_g_zeeman", "inputs": {"J": 3, "mJ": -1}})",
         {"lande_g_zeeman: J = 3", "lande_g_zeeman: mJ = -1"}, "the numerators read for the fractions"},
        {5, R"({"capability": "clebsch_gordan", "inputs": {"J": "3/2", "M": -0.5}})", {},
         "stated fractions on another capability, as a fraction or a decimal"},
        {5, R"({"capability": "clebsch_gordan", "inputs": {"j1": 2}})", {"clebsch_gordan: j1 = 2"},
         "the denominator of a fraction is no stated value"},
    };
    for (const Case& c : cases) {
        const auto reply = parse_json(c.reply);
        ASSERT_TRUE(reply) << c.reply;
        const std::vector<std::string> got = misreads(rows[c.row], *reply);
        ASSERT_EQ(got.size(), c.misread.size()) << c.why << "\n" << ::testing::PrintToString(got);
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(got[k].starts_with(c.misread[k])) << c.why << ": " << got[k];
    }
}

}  // namespace

}  // namespace ask_regression_set_package_test
