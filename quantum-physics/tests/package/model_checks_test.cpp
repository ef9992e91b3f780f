#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "model_checks.h"

namespace package_model_checks_test {

using namespace vorn;

namespace {

struct ChecksCase {
    const char* q;
    const char* inputs;  // the form's "inputs" object
    const char* checks;  // the generated array, compact
    const char* why;
};

const ChecksCase kCases[] = {
    {"Barrier transmission: E = 1 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg",
     R"({"E": "1 eV", "V0": "2 eV", "a": "0.5 nm", "m": "9.109e-31 kg"})",
     R"([{"q":"Barrier transmission: E = 3 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg","inputs":{"E":"3 eV","V0":"2 eV","a":"0.5 nm","m":"9.109e-31 kg"}},)"
     R"({"q":"Barrier transmission: E = 1 eV, V0 = 3 eV, a = 0.5 nm, m = 9.109e-31 kg","inputs":{"E":"1 eV","V0":"3 eV","a":"0.5 nm","m":"9.109e-31 kg"}},)"
     R"({"q":"Barrier transmission: E = 1 eV, V0 = 2 eV, a = 1.0 nm, m = 9.109e-31 kg","inputs":{"E":"1 eV","V0":"2 eV","a":"1.0 nm","m":"9.109e-31 kg"}},)"
     R"({"q":"Barrier transmission: E = 1 eV, V0 = 2 eV, a = 0.5 nm, m = 1.8218e-30 kg","inputs":{"E":"1 eV","V0":"2 eV","a":"0.5 nm","m":"1.8218e-30 kg"}}])",
     "values with units; the digit of V0 belongs to a word; a new value avoids numbers already written"},
    {"Bohr level: Z = 1, n = 1", R"({"Z": 1, "n": 1})", "[]", "a value written twice is no slot"},
    {"Photon of 500 nm", R"({"lam": 5e-7})", "[]", "a value stated in other units is left alone"},
    {"A 2 kg mass falls at 2 m/s^2", R"({"m": "2 kg"})", "[]", "the same number written twice"},
    {"Falls at 3 m/s^2 for 2 s", R"({"a": "3 m/s^2", "t": "2 s"})",
     R"([{"q":"Falls at 4 m/s^2 for 2 s","inputs":{"a":"4 m/s^2","t":"2 s"}},)"
     R"({"q":"Falls at 3 m/s^2 for 4 s","inputs":{"a":"3 m/s^2","t":"4 s"}}])",
     "an exponent is never a slot and does not make the 2 of 2 s ambiguous"},
    {"Spin: x = -2, y = 4", R"({"x": -2, "y": 4})",
     R"([{"q":"Spin: x = -1, y = 4","inputs":{"x":-1,"y":4}},{"q":"Spin: x = -2, y = 5","inputs":{"x":-2,"y":5}}])",
     "a sign after = belongs to the number"},
    {"Dating: fraction 0.25 of [1, 2] left", R"({"f": 0.25, "v": "1, 2"})",
     R"([{"q":"Dating: fraction 0.5 of [1, 2] left","inputs":{"f":0.5,"v":"1, 2"}}])",
     "numbers inside a list are not slots, and a list gets no generated check"},
    {"Energy E = 1 eV at 1 K", R"({"E": "1 eV", "T": "1 K"})", "[]", "two inputs share the written value"},
    {"Energy E = 2 eV", R"({"E": "2 J"})", "[]", "the unit after the number must be the stated one"},
    {"Count 7 items", R"({"n": "7"})", "[]", "a bare number in a text is never a slot"},
    {"Count 123456789012345678901 atoms", R"({"N": 123456789012345678901})",
     R"([{"q":"Count 2.4691357802469137e+20 atoms","inputs":{"N":2.4691357802469137e+20}}])",
     "a whole number beyond 64 bits is doubled"},
    {"Speed: K = 22468879468420441 J", R"({"K": "22468879468420441 J"})",
     R"([{"q":"Speed: K = 4.493775893684088e+16 J","inputs":{"K":"4.493775893684088e+16 J"}}])",
     "a large whole number is doubled: one more would be the same value to the reader"},
    {"Count: n = 99999", R"({"n": 99999})", R"([{"q":"Count: n = 100000","inputs":{"n":100000}}])",
     "a whole number below 1e5 counts up"},
    {"Level: n = 0.0", R"({"n": 0.0})", R"([{"q":"Level: n = 1.0","inputs":{"n":1.0}}])",
     "a zero written as a decimal becomes 1.0, not 0.0 again"},
    {"Dating: fraction = 12.5%, T = 5730 yr", R"({"fraction": 0.125, "T": "5730 yr"})",
     R"([{"q":"Dating: fraction = 25.0%, T = 5730 yr","inputs":{"fraction":0.25,"T":"5730 yr"}},)"
     R"({"q":"Dating: fraction = 12.5%, T = 5731 yr","inputs":{"fraction":0.125,"T":"5731 yr"}}])",
     "a number before % states a hundredth of itself"},
    {"Yield: eta = 50 %, x = 0.5", R"({"eta": 0.5})", "[]", "a value stated both as a percentage and plainly"},
    {"Spin: S = 1/2, J = 3/2", R"({"S": "1/2", "J": "3/2"})", "[]", "a fraction is no number with a unit"},
    {"Angle: theta = 90 \u00B0, eta = 50 %", R"({"theta": "90 °", "eta": "50 %"})",
     R"([{"q":"Angle: theta = 91 °, eta = 50 %","inputs":{"theta":"91 °","eta":"50 %"}},)"
     R"({"q":"Angle: theta = 90 °, eta = 51 %","inputs":{"theta":"90 °","eta":"51 %"}}])",
     "a unit may start with a degree or percent sign"},
};

TEST(GeneratedChecks, OnePerValueWrittenOnce) {
    for (const auto& c : kCases) {
        const auto inputs = parse_json(c.inputs);
        ASSERT_TRUE(inputs) << c.why;
        EXPECT_EQ(write_json(model_tools::generated_checks(c.q, *inputs)), c.checks) << c.why;
    }
}

// Inputs of the shapes roles are declared on: a plain whole number, a length, a plain number.
std::string whole(const char* symbol, const char* role) {
    return std::string(R"({"symbol": ")") + symbol + R"(", "kind": "number", "type": "integer", "role": ")" + role + R"("})";
}
std::string length(const char* symbol, const char* role) {
    return std::string(R"({"symbol": ")") + symbol + R"(", "kind": "length", "type": "number", "role": ")" + role + R"("})";
}
std::string plain(const char* symbol, const char* role) {
    return std::string(R"({"symbol": ")") + symbol + R"(", "kind": "number", "type": "number", "role": ")" + role + R"("})";
}
std::string list(std::initializer_list<std::string> items) {
    std::string out = "[";
    for (const std::string& item : items) out += (out.size() > 1 ? ", " : "") + item;
    return out + "]";
}

struct RoleCase {
    std::string inputs;   // the record's "inputs" array
    std::string outputs;  // its "outputs" array
    std::string problem;  // "" for none
    const char* why;
};

std::vector<RoleCase> role_cases() {
    return {
        {"[]", "[]", "", "no inputs, no roles"},
        {list({whole("Z", "atomic_number"), whole("n", "principal_number"), whole("l", "orbital_number")}), "[]", "",
         "an atom's state"},
        {list({whole("n_lower", "lower_end"), whole("n_upper", "upper_end")}), "[]", "", "two levels"},
        {list({length("lam1", "lower_end"), length("lam2", "upper_end")}), "[]", "", "two wavelengths"},
        {list({plain("N0", "count"), whole("A", "count"), plain("f", "remaining")}), R"([{"symbol": "lam", "role": "peak"}])",
         "", "counts may be several; an output's peak"},
        {R"([{"symbol": "x", "role": "lowest"}])", "[]", "input x: 'lowest' names no role", "an unknown name"},
        {R"([{"symbol": "x", "role": 1}])", "[]", "input x: its role is no text", "a number"},
        {R"([{"symbol": "x", "role": "peak"}])", "[]", "input x: peak is a role of an output", "an output's role on an input"},
        {"[]", R"([{"symbol": "y", "role": "count"}])", "output y: count is a role of an input", "an input's role on an output"},
        {list({length("Z", "atomic_number")}), "[]",
         "input Z (atomic_number) must be a plain whole number (kind number, type integer)", "an atomic number with a kind"},
        {list({plain("n", "principal_number")}), "[]",
         "input n (principal_number) must be a plain whole number (kind number, type integer)", "a principal number of any value"},
        {list({length("f", "remaining")}), "[]", "input f (remaining) must be a plain number (kind number)", "what remains with a kind"},
        {R"([{"symbol": "N", "kind": "number", "type": "vector", "role": "count"}])", "[]",
         "input N (count) must be a plain number (kind number)", "a count that is a list"},
        {list({R"({"symbol": "s", "kind": "number", "type": "choice", "role": "lower_end"})", whole("b", "upper_end")}), "[]",
         "input s (lower_end) must be a number", "an end that is a choice"},
        {list({whole("n_lower", "lower_end")}), "[]", "input n_lower is a lower end without an upper end", "no upper end"},
        {list({whole("n_upper", "upper_end")}), "[]", "input n_upper is an upper end without a lower end", "no lower end"},
        {list({whole("n", "lower_end"), length("x", "upper_end")}), "[]",
         "inputs n and x are the ends of one range but differ in kind or type", "ends of two kinds"},
        {list({length("a", "lower_end"), length("b", "upper_end"), length("c", "lower_end")}), "[]",
         "input a (lower_end): another input has this role too", "two lower ends"},
        {list({whole("Z1", "atomic_number"), whole("A1", "mass_number"), whole("Z2", "atomic_number"),
               whole("A2", "mass_number")}),
         "[]", "", "two nuclei"},
        {list({whole("Z", "atomic_number"), whole("A", "mass_number")}), "[]", "", "one nucleus"},
        {list({whole("Z1", "atomic_number"), whole("Z2", "atomic_number"), whole("Z3", "atomic_number")}), "[]",
         "input Z1 (atomic_number): more than two inputs have this role", "three atomic numbers"},
        {list({whole("A", "mass_number")}), "[]", "input A is a mass number of a nucleus without its atomic number",
         "a mass number alone"},
        {list({whole("Z1", "atomic_number"), whole("Z2", "atomic_number"), whole("A", "mass_number")}), "[]",
         "input A is a mass number of a nucleus without its atomic number", "one mass number for two nuclei"},
        {list({plain("A", "mass_number"), whole("Z", "atomic_number")}), "[]",
         "input A (mass_number) must be a plain whole number (kind number, type integer)", "a mass number of any value"},
        {list({whole("l", "orbital_number")}), "[]", "input l is an orbital quantum number without a principal one",
         "l without n"},
    };
}

TEST(RoleProblem, EachRoleOnItsSideAndTypeAndRangesWhole) {
    for (const RoleCase& c : role_cases()) {
        const auto record = parse_json(std::string(R"({"inputs": )") + c.inputs + R"(, "outputs": )" + c.outputs + "}");
        ASSERT_TRUE(record) << c.why;
        const auto problem = model_tools::role_problem(*record);
        EXPECT_EQ(problem.value_or(""), c.problem) << c.why;
    }
}

TEST(WordsProblem, WordsOnlyOfATextInputAndEachAWord) {
    const struct Case {
        const char* inputs;
        const char* problem;  // "" for none
    } cases[] = {
        {R"J([{"symbol": "g", "type": "text", "words": ["H", "Rz()", "H#", "Hadamard=H"]}])J", ""},
        {R"([{"symbol": "g", "type": "text"}])", ""},
        {R"([{"symbol": "x", "type": "number", "words": ["H"]}])", "input x: words are read only for a text input"},
        {R"([{"symbol": "g", "type": "text", "words": "H"}])", "input g: its words are no list"},
        {R"([{"symbol": "g", "type": "text", "words": ["H", ""]}])", "input g: a word is no text"},
        {R"([{"symbol": "g", "type": "text", "words": ["H", 1]}])", "input g: a word is no text"},
        {R"([{"symbol": "g", "type": "text", "words": ["=H"]}])", "input g: '=H' names nothing"},
        {R"([{"symbol": "g", "type": "text", "words": ["Hadamard="]}])", "input g: 'Hadamard=' names nothing"},
    };
    for (const Case& c : cases) {
        const auto record = parse_json(std::string(R"({"inputs": )") + c.inputs + "}");
        ASSERT_TRUE(record) << c.inputs;
        EXPECT_EQ(model_tools::words_problem(*record).value_or(""), c.problem) << c.inputs;
    }
}

}  // namespace

}  // namespace package_model_checks_test
