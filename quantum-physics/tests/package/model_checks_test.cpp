#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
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
// The item with what it is of ("alpha" of an amplitude's part, "Alice" of a setting).
std::string of(std::string item, const char* owner) {
    item.pop_back();
    return item + R"(, "of": ")" + owner + R"("})";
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
        {list({length("u", "interchangeable"), length("v", "interchangeable")}), "[]", "", "two values taken in either order"},
        {list({length("u", "interchangeable")}), "[]", "input u is interchangeable, but not with exactly one other input",
         "one taken in either order alone"},
        {list({length("u", "interchangeable"), length("v", "interchangeable"), length("w", "interchangeable")}), "[]",
         "input u is interchangeable, but not with exactly one other input", "three taken in either order"},
        {list({length("u", "interchangeable"), plain("v", "interchangeable")}), "[]",
         "inputs u and v are interchangeable but differ in kind or type", "two kinds taken in either order"},
        {list({R"({"symbol": "u", "kind": "length", "type": "choice", "role": "interchangeable"})", length("v", "interchangeable")}),
         "[]", "input u (interchangeable) must be a number", "a choice taken in either order"},
        {list({length("x", "relative_level"), length("x0", "reference_level")}), "[]", "", "a level and where it is measured from"},
        {list({length("x", "relative_level")}), "[]", "input x is a relative level without the level it is measured from",
         "a level measured from nothing"},
        {list({length("x0", "reference_level")}), "[]", "input x0 is a reference level without a level measured from it",
         "a reference alone"},
        {list({length("x", "relative_level"), plain("x0", "reference_level")}), "[]",
         "inputs x and x0 are a level and the level it is measured from but differ in kind or type", "of two kinds"},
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
        {list({whole("n", "level_number")}), "[]", "", "a level of a box"},
        {list({plain("n", "level_number")}), "[]",
         "input n (level_number) must be a plain whole number (kind number, type integer)", "a level of any value"},
        {list({whole("n", "principal_number"), whole("k", "level_number")}), "[]",
         "input k is a level number beside a principal quantum number, which is the level", "two levels"},
        {list({plain("j", "spin_number"), whole("s", "spin_number")}), "[]", "input j (spin_number): another input has this role too",
         "two spins"},
        {list({length("j", "spin_number")}), "[]", "input j (spin_number) must be a plain number (kind number)", "a spin with a kind"},
        {list({of(plain("a_re", "real_part"), "alpha"), of(plain("a_im", "imaginary_part"), "alpha"),
               of(plain("b_re", "real_part"), "beta"), of(plain("b_im", "imaginary_part"), "beta")}),
         "[]", "", "two amplitudes"},
        {list({of(plain("a_re", "real_part"), "alpha"), of(plain("a_im", "imaginary_part"), "alpha"),
               of(plain("b_re", "real_part"), "beta")}),
         "[]", "input b_re is a real part without its imaginary part", "an amplitude without its imaginary part"},
        {list({of(plain("a_im", "imaginary_part"), "alpha")}), "[]", "input a_im is an imaginary part without its real part",
         "an imaginary part alone"},
        {list({plain("a_re", "real_part"), of(plain("a_im", "imaginary_part"), "alpha")}), "[]",
         R"(input a_re (real_part) names nothing it is of ("of"))", "a part of no amplitude named"},
        {list({of(length("a", "first_setting"), "Alice"), of(length("a2", "second_setting"), "Alice"),
               of(length("b", "first_setting"), "Bob"), of(length("b2", "second_setting"), "Bob")}),
         "[]", "", "two parties' settings, of any kind"},
        {list({of(length("a", "first_setting"), "Alice"), of(length("b", "first_setting"), "Bob"),
               of(length("a2", "second_setting"), "Alice")}),
         "[]", "input b is a first setting without a second one", "a party with one setting"},
        {list({of(length("a", "first_setting"), "Alice"), length("a2", "second_setting")}), "[]",
         R"(input a2 (second_setting) names nothing it is of ("of"))", "a setting of no party named"},
        {list({of(plain("N", "count"), "Alice")}), "[]", "input N (count) is of 'Alice', but only a part or a setting is of something",
         "what an input is of, on a count"},
        {list({plain("j1", "pair_first"), plain("m1", "projection"), plain("j2", "pair_second"), plain("m2", "projection"),
               plain("J", "total_momentum")}),
         "[]", "", "a pair of angular momenta, each with its projection, and their total"},
        {list({plain("j1", "pair_first")}), "[]", "input j1 is the first of a pair without its second", "a first alone"},
        {list({plain("j2", "pair_second")}), "[]", "input j2 is the second of a pair without its first", "a second alone"},
        {list({plain("j1", "pair_first"), plain("j2", "pair_first"), plain("j3", "pair_second")}), "[]",
         "input j1 (pair_first): another input has this role too", "two firsts"},
        {list({length("j1", "pair_first"), plain("j2", "pair_second")}), "[]",
         "input j1 (pair_first) must be a plain number (kind number)", "a first with a kind"},
        {list({plain("m", "projection"), plain("j1", "pair_first"), plain("j2", "pair_second")}), "[]",
         "input m (projection) is a projection without the first or second of a pair right before it", "a projection first"},
        {list({plain("j1", "pair_first"), plain("j2", "pair_second"), plain("J", "total_momentum"), plain("M", "projection")}),
         "[]", "input M (projection) is a projection without the first or second of a pair right before it",
         "a projection after the total"},
        {list({plain("L", "orbital_momentum"), plain("S", "spin_number"), plain("J", "total_momentum")}), "[]", "",
         "a term's orbital, spin and total angular momenta"},
        {list({plain("L", "orbital_momentum"), plain("L2", "orbital_momentum")}), "[]",
         "input L (orbital_momentum): another input has this role too", "two orbital angular momenta"},
        {list({length("J", "total_momentum")}), "[]", "input J (total_momentum) must be a plain number (kind number)",
         "a total angular momentum with a kind"},
        {list({R"({"symbol": "a", "kind": "angle", "type": "choice", "role": "second_setting"})", length("b", "first_setting")}),
         "[]", "input a (second_setting) must be a number", "a setting that is a choice"},
        {list({plain("M", "parent"), plain("m1", "product"), plain("m2", "product")}), "[]", "", "a decay"},
        {list({plain("M", "parent")}), "[]", "input M is a parent without products", "a parent alone"},
        {list({plain("M", "parent"), plain("N", "parent"), plain("m", "product")}), "[]",
         "input M (parent): another input has this role too", "two parents"},
        {list({length("m", "product")}), "[]", "input m (product) must be a plain number (kind number)", "a product with a kind"},
        {list({plain("m_Y", "heavy_product"), plain("m_b", "light_product")}), "[]", "", "a reaction's products"},
        {list({plain("m_Y", "heavy_product")}), "[]", "input m_Y is a heavy product without a light one", "no light product"},
        {list({plain("m_b", "light_product")}), "[]", "input m_b is a light product without a heavy one", "no heavy product"},
        {list({R"({"symbol": "m", "kind": "mass", "type": "number", "role": "particle_mass"})"}), "[]", "", "a particle's mass"},
        {list({plain("m", "particle_mass")}), "[]", "", "a particle's mass in the unit its meaning names"},
        {list({length("m", "particle_mass")}), "[]", "input m (particle_mass) must be a number of kind mass, or a plain number",
         "a particle's mass that is a length"},
        {list({plain("m1", "projectile_mass"), plain("m2", "target_mass")}), "[]", "", "a collision's two masses"},
        {list({plain("m1", "projectile_mass")}), "[]", "input m1 is a projectile's mass without its target's",
         "a projectile alone"},
        {list({plain("m2", "target_mass")}), "[]", "input m2 is a target's mass without its projectile's", "a target alone"},
        {list({plain("m1", "projectile_mass"), plain("m2", "target_mass"), plain("m3", "target_mass")}), "[]",
         "input m2 (target_mass): another input has this role too", "two targets"},
        {"[]", R"([{"symbol": "E", "meaning": "energy"}, {"symbol": "E_eV", "meaning": "the same in eV", "role": "restates"}])",
         "", "a restatement of the output before"},
        {"[]", R"([{"symbol": "E_eV", "role": "restates"}])", "output E_eV restates the output before it, but it is the first",
         "nothing before it"},
        {R"([{"symbol": "x", "role": "restates"}])", "[]", "input x: restates is a role of an output", "on an input"},
        {"[]", R"([{"symbol": "y", "role": "level_number"}])", "output y: level_number is a role of an input", "on an output"},
        {"[]", R"([{"symbol": "lam", "approximates": "lam_exact"}, {"symbol": "lam_exact"}])", "",
         "an approximation of another output"},
        {"[]", R"([{"symbol": "p", "approximates": "p_rel"}, {"symbol": "lam"}])",
         "output p approximates 'p_rel', which is no other output of the record", "an approximation of no output"},
        {"[]", R"([{"symbol": "p", "approximates": "p"}])", "output p approximates 'p', which is no other output of the record",
         "an approximation of itself"},
        {R"([{"symbol": "v", "approximates": "w"}, {"symbol": "w"}])", "[]", "input v: only an output approximates another",
         "an approximation on an input"},
        {"[]", R"([{"symbol": "p", "approximates": 3}, {"symbol": "q"}])", "output p: what it approximates is no text",
         "an approximation named by no text"},
        {"[]", R"([{"symbol": "p", "approximates": "p_rel", "approximation": "non-relativistic, m v"}, {"symbol": "p_rel"}])",
         "", "an approximation that says what it is"},
        {"[]", R"([{"symbol": "p", "approximates": "p_rel", "approximation": " "}, {"symbol": "p_rel"}])",
         "output p: its approximation is no text", "an empty approximation label"},
        {"[]", R"([{"symbol": "p", "approximates": "p_rel", "approximation": 2}, {"symbol": "p_rel"}])",
         "output p: its approximation is no text", "an approximation label that is no text"},
        {"[]", R"([{"symbol": "p", "approximation": "non-relativistic, m v"}, {"symbol": "p_rel"}])",
         "output p: an approximation of no output", "a label on an output that approximates none"},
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

// A meaning that says the part its quantity plays needs the role declared: the record with the role
// merges, the same record without it stops the merge, naming the words and the roles that answer them.
// Words of a role elsewhere in a meaning, or without the word they need beside them, need none.
TEST(RoleProblem, AMeaningThatSaysARoleNeedsItDeclared) {
    struct Case {
        const char* side;      // "inputs" or "outputs"
        const char* meaning;
        const char* role;      // the role that answers it; "" where none is needed
        const char* needed;    // the roles the problem names
        const char* says;      // the words it names
        const char* kind = "number";
        const char* type = "integer";
    };
    const Case cases[] = {
        {"inputs", "atomic number (1 for hydrogen)", "atomic_number", "atomic_number", "atomic number"},
        {"inputs", "charge number of nucleus 1", "atomic_number", "atomic_number", "charge number"},
        {"inputs", "number of protons", "atomic_number", "atomic_number", "number of protons"},
        {"inputs", "Mass number", "mass_number", "mass_number", "mass number"},
        {"inputs", "principal quantum number", "principal_number", "principal_number", "principal quantum number"},
        {"inputs", "orbital quantum number (0 <= l < n)", "orbital_number", "orbital_number", "orbital quantum number"},
        {"inputs", "lower level", "lower_end", "lower_end", "lower level"},
        {"inputs", "upper level", "upper_end", "upper_end", "upper level"},
        {"inputs", "shorter wavelength", "lower_end", "lower_end", "shorter", "length", "number"},
        {"inputs", "longer wavelength", "upper_end", "upper_end", "longer", "length", "number"},
        {"inputs", "left end of the interval", "lower_end", "lower_end", "left end", "length", "number"},
        {"inputs", "right end of the interval", "upper_end", "upper_end", "right end", "length", "number"},
        {"inputs", "quantum number (1, 2, 3, ...)", "level_number", "level_number", "quantum number"},
        {"inputs", "angular momentum quantum number (at most 20)", "spin_number", "spin_number",
         "angular momentum quantum number", "number", "number"},
        {"inputs", "spin quantum number", "spin_number", "spin_number", "spin quantum number", "number", "number"},
        {"inputs", "fraction of the nuclei remaining", "remaining", "remaining", "remaining", "number", "number"},
        {"inputs", "initial number of nuclei", "count", "count or atomic_number or mass_number", "number of", "number", "number"},
        {"inputs", "number of marked items", "count", "count or atomic_number or mass_number", "number of"},
        {"inputs", "real part of alpha", "real_part", "real_part", "real part of", "number", "number"},
        {"inputs", "imaginary part of beta", "imaginary_part", "imaginary_part", "imaginary part of", "number", "number"},
        {"inputs", "Carol's first setting", "first_setting", "first_setting", "first setting", "angle", "number"},
        {"inputs", "Carol's second setting c'", "second_setting", "second_setting", "second setting", "angle", "number"},
        {"inputs", "first angular momentum (whole or half-whole)", "pair_first", "pair_first", "first", "number", "number"},
        {"inputs", "second angular momentum", "pair_second", "pair_second", "second", "number", "number"},
        {"inputs", "its projection", "projection", "projection", "its projection", "number", "number"},
        {"inputs", "orbital angular momentum quantum number", "orbital_momentum", "orbital_momentum", "orbital angular momentum",
         "number", "number"},
        {"inputs", "total angular momentum", "total_momentum", "total_momentum", "total angular momentum", "number", "number"},
        {"inputs", "mass of the parent", "parent", "parent", "parent", "number", "number"},
        {"inputs", "mass of product 2 (0 for a photon)", "product", "product or heavy_product or light_product", "product",
         "number", "number"},
        {"inputs", "heavy product mass (u)", "heavy_product", "heavy_product", "heavy product", "number", "number"},
        {"inputs", "light product mass (u)", "light_product", "light_product", "light product", "number", "number"},
        {"inputs", "particle mass", "particle_mass", "particle_mass or projectile_mass", "particle mass", "mass", "number"},
        {"inputs", "mass of the particle", "particle_mass", "particle_mass", "mass of the particle", "mass", "number"},
        {"inputs", "rest mass (kg, g ...)", "particle_mass", "particle_mass", "rest mass", "mass", "number"},
        {"inputs", "beam particle mass (GeV/c^2)", "projectile_mass", "particle_mass or projectile_mass", "particle mass",
         "number", "number"},
        {"inputs", "projectile mass (u)", "projectile_mass", "projectile_mass", "projectile", "number", "number"},
        {"inputs", "mass of the beam particle", "projectile_mass", "projectile_mass", "beam", "number", "number"},
        {"inputs", "target mass (GeV/c^2)", "target_mass", "target_mass", "target", "number", "number"},
        {"outputs", "peak frequency (of B_nu)", "peak", "peak", "peak"},
        {"outputs", "Peak wavelength in nm", "peak", "peak", "peak"},
        {"outputs", "the same in nm", "restates", "restates", "the same"},
        // The neighbours: the words not where the role needs them, or without the word beside them.
        {"inputs", "degeneracy of the lower level", "", "", ""},
        {"inputs", "energy of the second photon", "", "", "", "energy", "number"},
        {"inputs", "projection of the spin on z", "", "", "", "number", "number"},
        {"inputs", "the total orbital angular momentum", "", "", "", "number", "number"},
        {"inputs", "photon number", "", "", ""},
        {"inputs", "half-life of the parent", "", "", "", "time", "number"},
        {"inputs", "time with the longer wait", "", "", "", "time", "number"},
        {"inputs", "remainingness", "", "", "", "number", "number"},
        {"outputs", "the 3j symbol", "", "", ""},
        {"outputs", "wavelength at the peak", "", "", ""},
        {"inputs", "molar mass (g/mol)", "", "", "", "molar_mass", "number"},
        {"inputs", "beam particle total energy (GeV)", "", "", "", "number", "number"},
        {"inputs", "target thickness", "", "", "", "length", "number"},
        {"inputs", "mass of the rest of the system", "", "", "", "mass", "number"},
    };
    for (const Case& c : cases) {
        // An output restates the one before it; the roles that come in pairs get their other half.
        const std::string before = std::string(c.side) == "outputs" ? R"({"symbol": "first", "meaning": "energy"}, )" : "";
        const std::string_view role = c.role;
        const std::pair<std::string_view, std::string_view> others[] = {
            {"real_part", "imaginary_part"}, {"imaginary_part", "real_part"}, {"first_setting", "second_setting"},
            {"second_setting", "first_setting"}, {"lower_end", "upper_end"}, {"upper_end", "lower_end"},
            {"heavy_product", "light_product"}, {"light_product", "heavy_product"}, {"parent", "product"},
            {"orbital_number", "principal_number"}, {"mass_number", "atomic_number"},
            {"projectile_mass", "target_mass"}, {"target_mass", "projectile_mass"}, {"pair_first", "pair_second"},
            {"pair_second", "pair_first"}, {"projection", "pair_second"}};
        // A part or a setting is of something; a projection is of the pair's first written before it.
        const bool owned = role == "real_part" || role == "imaginary_part" || role == "first_setting" || role == "second_setting";
        const std::string owner = owned ? R"(, "of": "c")" : "";
        const std::string first = role == "projection" ? R"({"symbol": "j", "kind": "number", "type": "number", "role": "pair_first"}, )" : "";
        std::string partner;
        if (const auto other = std::ranges::find(others, role, &std::pair<std::string_view, std::string_view>::first);
            other != std::end(others))
            partner = std::string(R"(, {"symbol": "p", "kind": ")") + c.kind + R"(", "type": ")" + c.type + R"(", "role": ")" +
                      std::string(other->second) + "\"" + owner + "}";
        const auto problem = [&](bool declared) {
            const std::string item = std::string(R"({"symbol": "x", "kind": ")") + c.kind + R"(", "type": ")" + c.type +
                                     R"(", "meaning": ")" + c.meaning + "\"" +
                                     (declared && !role.empty() ? std::string(R"(, "role": ")") + c.role + "\"" + owner : "") + "}";
            const std::string inputs = std::string(c.side) == "inputs" ? "[" + first + item + partner + "]" : "[]";
            const std::string outputs = std::string(c.side) == "outputs" ? "[" + before + item + "]" : "[]";
            const auto record = parse_json(R"({"inputs": )" + inputs + R"(, "outputs": )" + outputs + "}");
            EXPECT_TRUE(record) << c.meaning;
            return record ? model_tools::role_problem(*record).value_or("") : std::string("?");
        };
        EXPECT_EQ(problem(true), "") << c.meaning << ": declared";
        const std::string side = std::string(c.side) == "inputs" ? "input" : "output";
        const std::string missing =
            role.empty() ? "" : side + " x: its meaning says '" + c.says + "', but it declares no role " + c.needed;
        EXPECT_EQ(problem(false), missing) << c.meaning << ": undeclared";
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

TEST(PhrasesProblem, PhrasesOnlyOfAnOutputAndEachWithAWord) {
    const struct Case {
        const char* record;
        const char* problem;  // "" for none
    } cases[] = {
        {R"({"outputs": [{"symbol": "lam", "phrases": ["emits most", "on average"]}]})", ""},
        {R"({"outputs": [{"symbol": "lam"}], "inputs": [{"symbol": "T"}]})", ""},
        {R"({"inputs": [{"symbol": "T", "phrases": ["hot"]}]})", "input T: only an output is said in phrases"},
        {R"({"outputs": [{"symbol": "lam", "phrases": "emits most"}]})", "output lam: its phrases are no list"},
        {R"({"outputs": [{"symbol": "lam", "phrases": ["emits most", ""]}]})", "output lam: a phrase has no word"},
        {R"({"outputs": [{"symbol": "lam", "phrases": ["< >"]}]})", "output lam: a phrase has no word"},
        {R"({"outputs": [{"symbol": "lam", "phrases": [3]}]})", "output lam: a phrase has no word"},
    };
    for (const Case& c : cases) {
        const auto record = parse_json(c.record);
        ASSERT_TRUE(record) << c.record;
        EXPECT_EQ(model_tools::phrases_problem(*record).value_or(""), c.problem) << c.record;
    }
}

}  // namespace

}  // namespace package_model_checks_test
