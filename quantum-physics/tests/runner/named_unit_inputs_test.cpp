// Plain-number inputs whose meaning names the unit their number is in (a mass in u, an energy in GeV, a
// mass in GeV/c^2): given with that unit, or with it less its power of c, as the form sends what is
// typed, or a power of ten away, they compute as the plain number does; given with another unit, the
// refusal names the unit to write the number in.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/coerce.h"
#include "engine/engine.h"
#include "engine/lib.h"
#include "lib.h"

namespace runner_named_unit_inputs_test {

using namespace vorn;

namespace {

std::string compute(const std::string& request) { return compute_json(quantum_physics::model_registry(), request); }

std::string request(const char* key, const std::string& inputs) {
    return std::string(R"({"key":")") + key + R"(","inputs":)" + inputs + "}";
}

TEST(NamedUnitInputs, TheNamedUnitComputesAsThePlainNumber) {
    const struct {
        const char* key;
        const char* with_units;
        const char* plain;
        const char* why;
    } rows[] = {
        {"nuclear_reaction_threshold",
         R"({"m_a":"4.002603 u","m_X":"14.003074 u","m_Y":"16.999131 u","m_b":"1.007825 u"})",
         R"({"m_a":"4.002603","m_X":"14.003074","m_Y":"16.999131","m_b":"1.007825"})", "masses in u"},
        {"nuclear_reaction_threshold",
         R"({"m_a":"4.002603 amu","m_X":"14.003074 Da","m_Y":"16.999131","m_b":"1.007825 u"})",
         R"({"m_a":"4.002603","m_X":"14.003074","m_Y":"16.999131","m_b":"1.007825"})",
         "the atomic mass unit by its other names, beside a plain number"},
        {"fixed_target_cm_energy", R"({"m1":"0.938 GeV","E1":"100 GeV","m2":"0.938 GeV/c^2"})",
         R"({"m1":"0.938","E1":"100","m2":"0.938"})", "a mass in GeV, c being 1, and in GeV/c^2"},
        {"hydrogen_transition_reduced_mass", R"({"Z":1,"n_upper":3,"n_lower":2,"M_u":"1.00727646688 u"})",
         R"({"Z":1,"n_upper":3,"n_lower":2,"M_u":"1.00727646688"})", "the nucleus's mass in u"},
        {"particle_decay_length", R"({"particle":"K_S0","p":"10 GeV/c"})", R"({"particle":"K_S0","p":"10"})",
         "a momentum in GeV/c"},
        {"particle_decay_length", R"({"particle":"K_S0","p":"10 GeV"})", R"({"particle":"K_S0","p":"10"})",
         "and in GeV"},
        {"fixed_target_cm_energy", R"j({"m1":"0.938272 GeV/c²","E1":"100 GeV","m2":"0.938272 GeV/(c^2)"})j",
         R"({"m1":"0.938272","E1":"100","m2":"0.938272"})", "GeV/c^2 with a superscript two, and with brackets"},
        {"invariant_mass", R"({"E1":"10 GeV","p1":"3, 0, 4 GeV/c","E2":"10 GeV","p2":"[0, 0, 5] GeV"})",
         R"({"E1":"10","p1":"3, 0, 4","E2":"10","p2":"0, 0, 5"})",
         "a list in the unit its meaning names, and without its power of c"},
    };
    for (const auto& r : rows) {
        const std::string plain = compute(request(r.key, r.plain));
        ASSERT_NE(plain.find(R"("outcome":"SOLVED")"), std::string::npos) << plain;
        EXPECT_EQ(compute(request(r.key, r.with_units)), plain) << r.why;
    }
}

TEST(NamedUnitInputs, AnotherUnitIsRefusedWithTheUnitToWriteItIn) {
    const struct {
        const char* key;
        const char* inputs;
        const char* message;
        const char* why;
    } rows[] = {
        {"fixed_target_cm_energy", R"({"m1":"1.67e-27 kg","E1":"100","m2":"0.938"})",
         "m1='1.67e-27 kg' is not a number in GeV/c^2: write m1 in GeV/c^2.", "a mass in kilograms"},
        {"nuclear_reaction_threshold", R"({"m_a":"3727.38 MeV/c^2","m_X":"14","m_Y":"17","m_b":"1"})",
         "m_a='3727.38 MeV/c^2' is not a number in u: write m_a in u.", "a mass in MeV/c^2 for u"},
        {"nuclear_reaction_threshold", R"({"m_a":"4.002603 uu","m_X":"14","m_Y":"17","m_b":"1"})",
         "m_a='4.002603 uu' is not a number in u: write m_a in u.", "the unit typed twice: dropping it is no advice"},
        {"fixed_target_cm_energy", R"({"m1":"0.938 m","E1":"100","m2":"0.938"})",
         "m1='0.938 m' is not a number in GeV/c^2: write m1 in GeV/c^2.", "a unit of another kind"},
        {"fixed_target_cm_energy", R"({"m1":"0.938","E1":"7 TeVV","m2":"0.938"})",
         "E1='7 TeVV' is not a number in GeV: write E1 in GeV.", "a unit typed wrong: what is left is not the value"},
        {"fixed_target_cm_energy", R"({"m1":"0.938","E1":"7,5","m2":"0.938"})",
         "E1='7,5' is not a number: a comma only separates groups of three digits; write a decimal point ('7.5').",
         "a decimal comma: the point to write, never the digits to drop"},
        {"fixed_target_cm_energy", R"({"m1":"0.938","E1":"7,5 TeV","m2":"0.938"})",
         "E1='7,5 TeV' is not a number: a comma only separates groups of three digits; write a decimal point "
         "('7.5 TeV').",
         "and with a unit after it"},
        {"fixed_target_cm_energy", R"({"m1":"0.938","E1":"5 %","m2":"0.938"})",
         "E1='5 %' is not a number in GeV: write E1 in GeV.", "a percentage is no number in a unit"},
        // The number in the named unit that no normal double holds: its size there says why.
        {"fixed_target_cm_energy", R"({"m1":"1e-305 MeV","E1":"100","m2":"0.938"})",
         "m1: '1e-305 MeV' is about 1e-308 GeV/c^2, below 2.2e-308 GeV/c^2, too small for these numbers: give a "
         "larger m1.",
         "a thousandth of a number just above the normal doubles is below them"},
        {"fixed_target_cm_energy", R"({"m1":"-1e-305 MeV","E1":"100","m2":"0.938"})",
         "m1: '-1e-305 MeV' is about -1e-308 GeV/c^2, above -2.2e-308 GeV/c^2, too small for these numbers: give a "
         "larger |m1|.",
         "and a negative one keeps its sign"},
        {"fixed_target_cm_energy", R"({"m1":"1e-400 MeV","E1":"100","m2":"0.938"})",
         "m1: '1e-400 MeV' is about 1e-403 GeV/c^2, below 2.2e-308 GeV/c^2, too small for these numbers: give a "
         "larger m1.",
         "a number whose own double is 0"},
        {"fixed_target_cm_energy", R"({"m1":"0.938","E1":"1e400 GeV","m2":"0.938"})",
         "E1: '1e400 GeV' is about 1e400 GeV, above 1.8e308 GeV, too large for these numbers: give a smaller E1.",
         "in the named unit itself, named as typed"},
        {"particle_decay_length", R"({"particle":"K_S0","p":"1e-305 MeV/c"})",
         "p: '1e-305 MeV/c' is about 1e-308 GeV/c, below 2.2e-308 GeV/c, too small for these numbers: give a "
         "larger p.",
         "a momentum in MeV/c"},
        {"invariant_mass", R"({"E1":"10","p1":"-1e-310, 0.0216, -4.257","E2":"10","p2":"0, 0, 5"})",
         "p1: '-1e-310' is about -1e-310, above -2.2e-308, too small for these numbers: give a larger |component|, "
         "or 0.",
         "a negative component keeps its sign"},
        {"invariant_mass", R"({"E1":"10","p1":"3, 0, 4 kg*m/s","E2":"10","p2":"0, 0, 5"})",
         "p1='3, 0, 4 kg*m/s' is not a list in GeV/c: write p1 in GeV/c.", "a list in another unit of its kind"},
        {"two_body_decay", R"({"M":"139.57 MeV/c^2","m1":"105.66","m2":"0","unit":"u"})",
         "M='139.57 MeV/c^2' is not a number in u: write M in u.", "a mass in another unit than the one chosen"},
        {"two_body_decay", R"({"M":"139.57 MeV/c^2","m1":"0.11 u","m2":"0"})",
         "M, m1 and m2 are numbers in one unit, MeV/c^2 or u, and they are written in more than one.",
         "masses typed in both units of the choice"},
        {"two_body_decay", R"({"M":"8.0053051 u","m1":"4.00260325413","m2":"4.00260325413 u"})",
         "M, m1 and m2 are numbers in one unit, MeV/c^2 or u: M and m2 are written in u, and m1='4.00260325413' "
         "without a unit reads as MeV/c^2; write M as '7456.894499129644972 MeV/c^2' and m2 as "
         "'3728.4013307525797383636 MeV/c^2', the same masses in MeV/c^2.",
         "masses in u never turn a plain one beside them into u: it reads in MeV/c^2, the default, and the masses "
         "in u are advised in it exactly"},
    };
    for (const auto& r : rows) {
        const std::string reply = compute(request(r.key, r.inputs));
        EXPECT_NE(reply.find(R"("outcome":"INVALID_INPUT")"), std::string::npos) << r.why << ": " << reply;
        EXPECT_NE(reply.find(std::string(R"("message":")") + r.message + "\""), std::string::npos) << r.why << ": " << reply;
    }
}

// Typed as textbooks and students write them, the values compute as the plain numbers in the input's own
// unit do: digit groups, the minus sign, units a power of ten away whether the unit table knows their
// prefix or not, a percentage, masses in the unit a unit choice stands for.
TEST(NamedUnitInputs, ValuesAsPeopleTypeThemComputeAsThePlainNumbers) {
    const struct {
        const char* key;
        const char* typed;
        const char* plain;
        const char* why;
    } rows[] = {
        {"fixed_target_cm_energy", R"({"m1":"0.938272","E1":"7,000","m2":"0.938272"})",
         R"({"m1":"0.938272","E1":"7000","m2":"0.938272"})", "a digit-group comma"},
        {"fixed_target_cm_energy", R"({"m1":"0.938272","E1":"1,429.06","m2":"0.938272"})",
         R"({"m1":"0.938272","E1":"1429.06","m2":"0.938272"})", "a group before the point"},
        {"fixed_target_cm_energy", R"({"m1":"0.938272","E1":"7 TeV","m2":"0.938272"})",
         R"({"m1":"0.938272","E1":"7000","m2":"0.938272"})", "a prefix the unit table lacks"},
        {"fixed_target_cm_energy", R"({"m1":"0.938272","E1":"7,000,000 MeV","m2":"0.938272"})",
         R"({"m1":"0.938272","E1":"7000","m2":"0.938272"})", "groups and a unit a power of ten away"},
        {"fixed_target_cm_energy", R"({"m1":"938.272 MeV/c2","E1":"7000","m2":"938272 keV/c^2"})",
         R"({"m1":"0.938272","E1":"7000","m2":"0.938272"})", "c2 for c^2, and keV"},
        {"fixed_target_cm_energy", R"({"m1":"1e-305 TeV/c^2","E1":"7000","m2":"0.938272"})",
         R"({"m1":"1e-302","E1":"7000","m2":"0.938272"})", "a number just above the doubles' bound"},
        {"qubit_state_bloch", R"({"a_re":"0.6","a_im":"0","b_re":"−0.8","b_im":"0"})",
         R"({"a_re":"0.6","a_im":"0","b_re":"-0.8","b_im":"0"})", "the minus sign U+2212"},
        {"two_body_decay", R"({"M":"139.57039 MeV/c^2","m1":"105.6583755 MeV/c^2","m2":"0 MeV/c^2"})",
         R"({"M":"139.57039","m1":"105.6583755","m2":"0"})", "masses in the unit choice's MeV/c^2"},
        {"two_body_decay", R"({"M":"0.13957039 GeV/c^2","m1":"105.6583755","m2":"0","unit":"MeV"})",
         R"({"M":"139.57039","m1":"105.6583755","m2":"0","unit":"MeV"})", "in GeV/c^2, the unit chosen"},
        {"two_body_decay", R"({"M":"8.0053051 u","m1":"4.00260325413 Da","m2":"0"})",
         R"({"M":"8.0053051","m1":"4.00260325413","m2":"0","unit":"u"})",
         "masses in u choose u, beside a zero, which is the same number in either unit"},
        {"nuclear_reaction_threshold", R"({"m_a":"4.002603","m_X":"0.014003074 kDa","m_Y":"16.999131","m_b":"1.007825"})",
         R"({"m_a":"4.002603","m_X":"14.003074","m_Y":"16.999131","m_b":"1.007825"})", "kilodaltons"},
        {"stefan_boltzmann", R"({"T":"1000 K","emissivity":"50 %","A":"1 m^2"})",
         R"({"T":"1000 K","emissivity":"0.5","A":"1 m^2"})", "a percentage is its hundredth"},
        {"invariant_mass", R"({"E1":"50 GeV","p1":"(30, 0, 40) GeV/c","E2":"50 GeV","p2":"[−30e3, 0, −40e3] MeV/c"})",
         R"({"E1":"50","p1":"30, 0, 40","E2":"50","p2":"-30, 0, -40"})", "lists in round brackets and in MeV/c"},
    };
    for (const auto& r : rows) {
        const std::string plain = compute(request(r.key, r.plain));
        ASSERT_NE(plain.find(R"("outcome":"SOLVED")"), std::string::npos) << r.why << ": " << plain;
        EXPECT_EQ(compute(request(r.key, r.typed)), plain) << r.why;
    }
}

// The list of the worked request in GeV/c answers M from M^2 = (E1 + E2)^2 - |p1 + p2|^2 = 20^2 - 3^2 - 9^2 =
// 310, exactly.
TEST(NamedUnitInputs, AListInItsUnitAnswersTheInvariantMass) {
    const std::string reply =
        compute(request("invariant_mass", R"({"E1":"10 GeV","p1":"3, 0, 4 GeV/c","E2":"10 GeV","p2":"0, 0, 5 GeV/c"})"));
    EXPECT_NE(reply.find(R"("value":17.6068168617,)"), std::string::npos) << "sqrt(310) = 17.60681686165...: " << reply;
}

// An input whose meaning names no unit, in a capability without a unit choice, keeps its refusal.
TEST(NamedUnitInputs, AnInputThatNamesNoUnitTakesNone) {
    const std::string reply =
        compute(request("qubit_state_bloch", R"({"a_re":"0.6 MeV","a_im":"0","b_re":"0.8","b_im":"0"})"));
    EXPECT_NE(reply.find(R"(a_re='0.6 MeV' is not a number.)"), std::string::npos) << reply;
}

// The SI prefixes, those the unit table lacks too, with their powers of ten.
constexpr std::pair<const char*, int> kPrefixes[] = {
    {"Q", 30}, {"R", 27}, {"Y", 24}, {"Z", 21}, {"E", 18}, {"P", 15},  {"T", 12},  {"G", 9},   {"M", 6},
    {"k", 3},  {"h", 2},  {"da", 1}, {"", 0},   {"d", -1}, {"c", -2},  {"m", -3},  {"u", -6},  {"\u00B5", -6},
    {"n", -9}, {"p", -12}, {"f", -15}, {"a", -18}, {"z", -21}, {"y", -24}, {"r", -27}, {"q", -30}};

// A named unit as a prefix's power, the unit it is put on and what follows ("GeV/c^2": 9, "eV", "/c^2");
// the atomic mass unit is the dalton's.
struct UnitParts {
    int power = 0;
    std::string base, rest;
};
UnitParts unit_parts(const std::string& named) {
    if (named == "u") return {0, "Da", ""};
    std::size_t letters = 0;
    while (letters < named.size() && std::isalpha(static_cast<unsigned char>(named[letters]))) ++letters;
    const std::string head = named.substr(0, letters), rest = named.substr(letters);
    for (const auto& [prefix, power] : kPrefixes)
        if (*prefix != '\0' && head.size() > std::strlen(prefix) && head.starts_with(prefix) &&
            unit_by_name(head.substr(std::strlen(prefix))) != nullptr)
            return {power, head.substr(std::strlen(prefix)), rest};
    return {0, head, rest};
}

// Every plain-number input whose meaning names a unit, and every mass a unit choice sets: typed after a
// number, each unit of its kind a power of ten from the named one (every prefix, the table's and those it
// lacks, with and without the power of c, "c2" for "c^2") computes as the number shifted to the named
// unit does, exactly: no reading and no advice that gives another number. Units of the kind at another
// factor are refused with the unit to write the number in, and never with a part of the text to drop.
TEST(NamedUnitInputs, EveryUnitAPowerOfTenAwayReadsAsTheNumberInTheNamedUnit) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    std::size_t inputs_tried = 0, units_tried = 0;
    for (const ProcedureSpec& procedure : registry.procedures) {
        const auto choice = unit_choice_of(procedure);
        // The worked example's inputs, one of them typed otherwise.
        const Json* example = nullptr;
        for (const Json& form : registry.forms)
            if (form.find("outcome")->text() == "SOLVED" && form.find("key")->text() == procedure.key) {
                example = form.find("inputs");
                break;
            }
        if (example == nullptr) continue;
        for (const InputSpec& input : procedure.inputs) {
            if (input.type != "number" || input.kind != "number") continue;
            std::vector<std::string> named;
            if (!input.unit.empty()) named.push_back(input.unit);
            else if (choice) named = choice->units;
            if (named.empty()) continue;
            ++inputs_tried;
            for (std::size_t u = 0; u < named.size(); ++u) {
                const UnitParts parts = unit_parts(named[u]);
                std::vector<std::string> rests = {parts.rest};
                if (parts.rest == "/c^2") rests.insert(rests.end(), {"/c2", "/c\u00B2", ""});
                if (parts.rest == "/c") rests.push_back("");
                for (const auto& [prefix, power] : kPrefixes) {
                    for (const std::string& rest : rests) {
                        const std::string unit = prefix + parts.base + rest;
                        if (parts.base == "Da" && *prefix == '\0') continue;  // Da is u itself
                        const int shift = power - parts.power;
                        char typed[64], plain[64];
                        std::snprintf(typed, sizeof typed, "1.25 %s", unit.c_str());
                        std::snprintf(plain, sizeof plain, "1.25e%d", shift);
                        Json typed_inputs = Json::object(), plain_inputs = Json::object();
                        for (const JsonMember& m : example->members()) {
                            const bool it = m.key == input.symbol;
                            typed_inputs.push_member(m.key, it ? Json::string(typed) : m.value);
                            plain_inputs.push_member(m.key, it ? Json::string(plain) : m.value);
                        }
                        // A unit choice reads its numbers in the unit chosen.
                        if (choice) {
                            const InputSpec& c = procedure.inputs[choice->input];
                            typed_inputs.set(c.symbol, Json::string(c.choices[u]));
                            plain_inputs.set(c.symbol, Json::string(c.choices[u]));
                        }
                        const std::string got = compute(request(procedure.key.c_str(), write_json(typed_inputs)));
                        const std::string want = compute(request(procedure.key.c_str(), write_json(plain_inputs)));
                        EXPECT_EQ(got, want) << procedure.key << " " << input.symbol << " = " << typed << " for "
                                             << named[u] << ", as " << plain;
                        ++units_tried;
                    }
                }
            }
            // Another unit of the kind, and a unit of another kind: the unit to write it in, nothing to drop.
            for (const char* other : {"1.25 kg", "1.25 J", "1.25 kg*m/s", "1.25 m", "1.25 %", "1.25 eVV"}) {
                Json inputs = Json::object();
                for (const JsonMember& m : example->members())
                    inputs.push_member(m.key, m.key == input.symbol ? Json::string(other) : m.value);
                const std::string got = compute(request(procedure.key.c_str(), write_json(inputs)));
                EXPECT_EQ(got.find("drop"), std::string::npos) << procedure.key << " " << other << ": " << got;
                if (got.find(R"("outcome":"SOLVED")") != std::string::npos) {
                    // Read only where the unit is one of the named ones, a power of ten away: a mass in kg
                    // never is.
                    ADD_FAILURE() << procedure.key << " " << input.symbol << " = " << other << " read: " << got;
                    continue;
                }
                EXPECT_NE(got.find(std::string("write ") + input.symbol + " in "), std::string::npos)
                    << procedure.key << " " << other << ": " << got;
            }
        }
    }
    // The model's inputs of that sort: three of the fixed-target collision, two of the invariant mass,
    // one of the decay length, the nucleus's mass, four of the threshold and three of the two-body decay.
    EXPECT_EQ(inputs_tried, 14u);
    EXPECT_GT(units_tried, 14u * 26u);
}

}  // namespace

}  // namespace runner_named_unit_inputs_test
