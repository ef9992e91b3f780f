/*
 * Checks which output of a capability a question asks for, on small hand-built specs and questions
 * in plain words. The expected answer is an output's symbol, or nothing where the words fit
 * several outputs equally or fit none. The early tests hand the spec straight to the reader, so
 * only words, symbols and names decide. The tests on units first turn the spec into words and let
 * place_dimensions mark the twins, outputs that give one quantity in several units, because the
 * reader needs them to choose by unit. The last tests look at long questions, conditions and the
 * proper names in a capability's name.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ask/find/ask_capability.h"
#include "ask/reading/ask_targets.h"
#include "engine/units.h"

namespace ask_targets_test {

using namespace vorn;

namespace {

// Builds a spec from symbols and meanings only. The outputs get no kind, so units play no part in
// the choice. Nothing checks that primary is one of the outputs, and some tests rely on that by
// naming an output that does not exist.
ProcedureSpec capability(const char* name, const char* primary, std::vector<std::pair<const char*, const char*>> outputs) {
    ProcedureSpec spec;
    spec.key = "k";
    spec.name = name;
    spec.primary = primary;
    for (const auto& [symbol, meaning] : outputs) {
        OutputSpec out;
        out.symbol = symbol;
        out.meaning = meaning;
        spec.outputs.push_back(std::move(out));
    }
    return spec;
}

// A question asked of a capability, the output it should read as asked (none where no output is), and why.
struct TargetRow {
    // Held by reference, so each test keeps its specs as named locals that live as long as the
    // rows. A temporary spec would be gone before the loop reads it.
    const ProcedureSpec& spec;
    const char* question;
    std::optional<std::string> result;
    const char* why;
};

// Goes from the spec and the tokens straight to the answer, with no package of kinds. target_in
// below is the longer way, for questions where units matter.
std::optional<std::string> target(const ProcedureSpec& spec, const char* question) {
    return read_procedure_targets(spec, normalize_and_tokenize(question));
}

// The key term is the noun the question asks for, and outputs whose meaning is headed by it are
// scored first. The other asked words then decide, and equal standing gives no answer.
TEST(AskedQuantity, KeyTermCandidatesAndScores) {
    // Both meanings end in "energy", so the key term alone cannot choose; "photon" or "electron"
    // has to.
    const ProcedureSpec pair = capability("Photon pair", "", {{"A", "photon energy"}, {"B", "electron energy"}});
    const ProcedureSpec motion = capability("Motion", "", {{"v", "speed"}, {"p", "momentum"}});
    // Split at its hyphen, "half-life" ends in "life" just as "mean life" does, so both outputs
    // are headed by the same key term.
    const ProcedureSpec decay = capability("Decay", "", {{"T_half", "half-life"}, {"tau", "mean life"}});
    // Neither meaning is headed by "energy", but P contains it. For "momentum flux density" Q
    // shares two words and P one, yet P is expected because its head is "density", the key term.
    const ProcedureSpec field = capability("Field", "", {{"P", "energy density"}, {"Q", "momentum flux"}});
    const TargetRow rows[] = {
        {pair, "What is the photon photon electron energy?", std::nullopt,
         "each output lacks an asked word the other holds beside the key term: neither is the answer"},
        {pair, "What is the photon energy?", "A", "the word only one output holds tells it from the other"},
        {pair, "What is the energy?", std::nullopt, "a tie"},
        {motion, "What is v?", "v", "a single one-letter asked term is the key term"},
        {motion, "What is x v?", "v", "two one-letter terms: the clause words decide"},
        {motion, "What is x y?", std::nullopt, "two one-letter terms, and the clause names no output"},
        {decay, "What is the half-life?", "T_half",
         "the last hyphen piece is the key term, and 'half' tells the half-life from the mean life headed by it"},
        {field, "What is the energy?", "P", "no output is headed by the key term: all are scored"},
        {field, "What is the momentum flux density?", "P",
         "only the output headed by the key term is scored, though Q shares more asked words"},
    };
    for (const auto& r : rows) EXPECT_EQ(target(r.spec, r.question), r.result) << r.question << ": " << r.why;
}

// When no output has the key term, the capability's own name may carry it: "Photon scattering"
// ends in "scattering". The answer is then the main output, or the only one there is.
TEST(AskedQuantity, NameFallbackWhenNoOutputCarriesTheKeyTerm) {
    // The main output is the second in the list, so picking the first by mistake would fail.
    const ProcedureSpec primary_among_several =
        capability("Photon scattering", "b", {{"a", "deflection angle"}, {"b", "wavelength shift"}});
    // The primary "z" names no output here, which leaves the single output as the only possible
    // answer.
    const ProcedureSpec one_output = capability("Photon scattering", "z", {{"a", "deflection angle"}});
    const ProcedureSpec primary_missing =
        capability("Photon scattering", "z", {{"a", "deflection angle"}, {"b", "wavelength shift"}});
    const ProcedureSpec no_outputs = capability("Photon scattering", "b", {});
    EXPECT_EQ(target(primary_among_several, "What is the scattering?"), "b") << "the main output among several";
    EXPECT_EQ(target(one_output, "What is the scattering?"), "a") << "the only output";
    // Two outputs and a primary that is neither of them: nothing picks one, so no answer is given.
    EXPECT_EQ(target(primary_missing, "What is the scattering?"), std::nullopt);
    // The primary "b" is not returned on its own word; it has to be found among the outputs, and
    // there are none.
    EXPECT_EQ(target(no_outputs, "What is the scattering?"), std::nullopt);
    EXPECT_EQ(target(primary_among_several, "What is the probability?"), std::nullopt)
        << "the name does not end in the key term";
}

// A yes-or-no question has no key term, so the words of the whole clause are scored against each
// output. An answer needs a score above 0 and strictly above the next best.
TEST(AskedQuantity, ClauseFallbackWithoutAKeyTerm) {
    const ProcedureSpec one = capability("Shift", "s", {{"s", "wavelength shift"}});
    // "Shift" is in both meanings and "wavelength" only in that of s. So "the shift" is shared
    // equally, while "the wavelength shift" fits s with two words and t with one.
    const ProcedureSpec two = capability("Shift", "s", {{"s", "wavelength shift"}, {"t", "shift time"}});
    EXPECT_EQ(target(one, "Is the shift 2 pm?"), "s") << "one output scoring above 0";
    EXPECT_EQ(target(one, "Is the angle 2 deg?"), std::nullopt) << "one output scoring 0";
    // The primary is s, but being the main output does not break a tie on this path.
    EXPECT_EQ(target(two, "Is the shift 2 pm?"), std::nullopt) << "two outputs with equal positive scores";
    EXPECT_EQ(target(two, "Is the wavelength shift 2 pm?"), "s") << "the best score, strictly above the second";
    EXPECT_EQ(target(capability("Shift", "s", {}), "Is the shift 2 pm?"), std::nullopt) << "no outputs";
    EXPECT_EQ(target(two, ""), std::nullopt) << "no tokens";
}


// A package of a few kinds, for the outputs that give one quantity in several units.
ModelPackage unit_package() {
    // Holds two pairs of kinds, each pair with one dimension and two units. "number", which many
    // outputs below use as their kind, is not among them, so such outputs have no dimension to be
    // placed by.
    ModelPackage package;
    const auto kind = [&](const char* name, const char* unit, std::array<std::int8_t, kBaseDimCount> dim) {
        KindSpec k;
        k.name = name;
        k.unit = unit;
        // The exponents are packed into a dimension, which is what makes two kinds comparable; the
        // unit text only tells them apart.
        k.dim = dimension_of(dim);
        package.kinds.emplace(name, std::move(k));
    };
    // The exponents of the joule, kg m² s⁻²: 1 for mass, 2 for length, -2 for time, and 0 for the
    // rest.
    kind("energy", "J", {1, 2, -2, 0, 0, 0, 0, 0});
    // The same exponents as the joule's, so J and eV are units of one quantity, and a question may
    // ask for either.
    kind("energy_ev", "eV", {1, 2, -2, 0, 0, 0, 0, 0});
    kind("length", "m", {0, 1, 0, 0, 0, 0, 0, 0});
    kind("length_nm", "nm", {0, 1, 0, 0, 0, 0, 0, 0});
    return package;
}

// One output as the unit tests write it. The role comes last with a default, so a row names it
// only where an output is declared to restate another.
struct Output {
    const char* symbol;
    // The name of a kind in unit_package, or "number" for a plain count or ratio.
    const char* kind;
    const char* meaning;
    QuantityRole role = QuantityRole::none;
};

// Like capability() above, but each output also has a kind and a role, which place_dimensions
// needs to find twins.
ProcedureSpec capability_of(const char* name, const char* primary, std::vector<Output> outputs) {
    ProcedureSpec spec;
    spec.key = "k";
    spec.name = name;
    spec.primary = primary;
    // The values are given by position, so they must follow the order of OutputSpec's members; the
    // empty optional only holds the place before the role. Members after the role keep their
    // defaults.
    for (const Output& o : outputs) spec.outputs.push_back(OutputSpec{o.symbol, o.kind, o.meaning, std::nullopt, o.role});
    return spec;
}

// The positions of each output's twins, as place_dimensions finds them.
std::vector<std::vector<std::size_t>> twins_of(const ProcedureSpec& spec, const ModelPackage& package) {
    // Not const, because place_dimensions writes the twins into these words. Reading them before
    // that call would miss what it finds.
    CapabilityWords words = capability_words(spec);
    place_dimensions(words, package);
    std::vector<std::vector<std::size_t>> out;
    // Entry i belongs to output i, and the numbers in it are positions in the same list of
    // outputs.
    for (const OutputWords& o : words.outputs) out.push_back(o.twins);
    return out;
}

// Takes the same two steps as twins_of, words and then dimensions, before the question is read.
// Without the second step the reader would have no twins to choose among by unit.
std::optional<std::string> target_in(const ProcedureSpec& spec, const ModelPackage& package, const char* question) {
    CapabilityWords words = capability_words(spec);
    place_dimensions(words, package);
    return read_procedure_targets(words, read_asked_terms(normalize_and_tokenize(question)));
}

// Twins are mutual: in each expected list, if output 0 names 1, then 1 names 0. An empty entry is
// an output that stands alone.
TEST(AskedQuantity, OutputsOfOneQuantityInSeveralUnits) {
    const ModelPackage package = unit_package();
    using Twins = std::vector<std::vector<std::size_t>>;
    // Named alike, of kinds that differ, one with a dimension; or declared to restate the one before.
    EXPECT_EQ(twins_of(capability_of("Glow", "A", {{"A", "energy", "photon energy in J"},
                                                   {"B", "energy_ev", "photon energy in eV"},
                                                   {"C", "number", "photon energy in units of kT"}}),
                       package),
              (Twins{{1, 2}, {0, 2}, {0, 1}}));
    // Sets only the roles of B and D, with the words unchanged, so a difference between the two
    // results below comes from the roles alone.
    const auto box = [&](QuantityRole same, QuantityRole shift) {
        return twins_of(capability_of("Box", "A", {{"A", "length", "barrier width W/(eF)"},
                                                   {"B", "length_nm", "the same in nm", same},
                                                   {"C", "energy", "zero-point energy"},
                                                   {"D", "energy_ev", "the shift in eV", shift}}),
                        package);
    };
    // B restates A, so positions 0 and 1 name each other. D has the dimension of C and another
    // unit, but without the role it stays alone.
    EXPECT_EQ(box(QuantityRole::restates, QuantityRole::none), (Twins{{1}, {0}, {}, {}}))
        << "a restatement declared; 'the shift' declared none";
    // The reverse case: B says "the same in nm" but has no role and stays alone, while D now pairs
    // with C.
    EXPECT_EQ(box(QuantityRole::none, QuantityRole::restates), (Twins{{}, {}, {3}, {2}}))
        << "the role decides, whatever the words say of the output before";
    // Twins need not be neighbours: 0 and 2 match across B. "Zero-point" is what keeps B apart
    // from "energy of level n", although it is an energy in eV like C.
    EXPECT_EQ(twins_of(capability_of("Level", "A", {{"A", "energy", "energy of level n"},
                                                    {"B", "energy_ev", "zero-point energy"},
                                                    {"C", "energy_ev", "energy of level n"}}),
                       package),
              (Twins{{2}, {}, {0}}))
        << "a word beyond the head that the name lacks makes another quantity";
    // A has "Bohr" and B does not, but the capability's name has the word too, so it says nothing
    // new and the two are twins.
    EXPECT_EQ(twins_of(capability_of("Bohr orbit", "A", {{"A", "length", "Bohr orbit radius"},
                                                         {"B", "length_nm", "orbit radius in nm"}}),
                       package),
              (Twins{{1}, {0}}))
        << "a word of the name is no other quantity";
    // Both are in eV, so the second cannot be the first in another unit. Treating them as twins
    // would let one answer for the other.
    EXPECT_EQ(twins_of(capability_of("Nuclei", "A", {{"A", "energy_ev", "binding energy"},
                                                     {"B", "energy_ev", "binding energy per nucleon"}}),
                       package),
              (Twins{{}, {}}))
        << "one kind: two quantities";
}

// First the words find the quantity, then the unit picks among its twins. With no unit the main
// output is taken if it is one of them, otherwise the one in the SI unit. A unit that none of them
// has also leads to the SI one.
TEST(AskedQuantity, TheUnitAskedChoosesAmongTwins) {
    const ModelPackage package = unit_package();
    // The main output is B in eV while the SI one is A in J, so the two defaults give different
    // answers: no unit gives B, keV gives A.
    const ProcedureSpec glow = capability_of("Glow", "B", {{"A", "energy", "photon energy in J"},
                                                          {"B", "energy_ev", "photon energy in eV"},
                                                          {"C", "length", "wavelength"},
                                                          {"D", "length_nm", "the same in nm", QuantityRole::restates}});
    // Here the main output is the efficiency, which is no energy, so it cannot settle which of A
    // and B is meant.
    const ProcedureSpec dim = capability_of("Dim", "Z", {{"A", "energy", "photon energy in J"},
                                                        {"B", "energy_ev", "photon energy in eV"},
                                                        {"Z", "number", "efficiency"}});
    const TargetRow rows[] = {
        {glow, "What is the photon energy?", "B", "no unit asked: the main output"},
        {dim, "What is the photon energy?", "A", "no unit asked, the main output none of them: the SI one"},
        {glow, "What is the photon energy in J?", "A", "the unit asked"},
        {glow, "What is the photon energy in joules?", "A", "the unit in words"},
        {glow, "What is the photon energy in eV?", "B", "the other unit"},
        {glow, "What is the photon energy, in electronvolts?", "B", "after a comma, in words"},
        {glow, "What is the photon energy in keV?", "A", "a unit neither is in: the SI one"},
        {glow, "What is the wavelength in nm?", "D", "a twin that refers back, by its unit"},
        {glow, "What is the wavelength in pm?", "C", "neither: the SI one"},
        {glow, "What is the wavelength in eV?", "C", "a unit of another quantity: the SI one of those asked"},
        {glow, "How much energy has a photon whose wavelength is 420 nm?", "B", "a value's unit is not the unit asked"},
    };
    for (const auto& r : rows) EXPECT_EQ(target_in(r.spec, package, r.question), r.result) << r.question << ": " << r.why;
}

// These outputs share a head word and have no twins, so neither units nor the head can choose.
// What is left is the words, symbols and numbers written beside the head.
TEST(AskedQuantity, WordsBesideTheHeadTellTiedOutputsApart) {
    const ModelPackage package = unit_package();
    // Four energies of one kind. "Binding energy" fits both A and B, and A wins because its whole
    // meaning is asked, while B has "per nucleon" left over.
    const ProcedureSpec nuclei = capability_of("Nuclei", "A", {{"A", "energy_ev", "binding energy"},
                                                              {"B", "energy_ev", "binding energy per nucleon"},
                                                              {"C", "energy_ev", "total energy"},
                                                              {"D", "energy_ev", "kinetic energy"}});
    // The symbol t is an output of its own and also part of the meaning "t - t0" of d, so the
    // reader has to see whether an expression goes on after it.
    const ProcedureSpec walk = capability_of("Walk", "P", {{"P", "number", "probability of a step after k moves"},
                                                          {"Q", "number", "probability at k_opt"},
                                                          {"t", "number", "elapsed time"},
                                                          {"d", "number", "t - t0"}});
    // The two meanings differ only in a digit. That makes it matter whether a number in the
    // question is part of the wording or a value: the 0 of "n = 0" must not select p0, nor the 1
    // of "1 eV" select p1.
    const ProcedureSpec qubit = capability_of("Qubit", "p0", {{"p0", "number", "probability of measuring 0"},
                                                             {"p1", "number", "probability of measuring 1"}});
    const TargetRow rows[] = {
        {nuclei, "What is the binding energy per nucleon?", "B", "the word after 'per'"},
        {nuclei, "What is the binding energy?", "A",
         "the head names A and B alike, but only A's meaning is asked whole: 'per nucleon' is not asked"},
        {nuclei, "What is the total energy?", "C", "a filler before the head that names an output"},
        {nuclei, "What is the energy?", std::nullopt, "nothing beside the head"},
        {nuclei, "What is the energy for Z = 26?", std::nullopt, "a symbol written with a value is a given"},
        {walk, "What is the probability at k_opt?", "Q", "a symbol after the head"},
        {walk, "What is the probability?", std::nullopt, "a tie"},
        {walk, "What is t?", "t", "a symbol written in its case"},
        {walk, "What is the t - t0?", "d",
         "a symbol an expression goes on from is no symbol asked alone; the expression's t0 tells the difference"},
        {walk, "What is t, the elapsed time?", "t", "the symbol and the words after it"},
        {qubit, "What is the probability of measuring 1?", "p1", "a number written without a unit, as the meaning writes it"},
        {qubit, "What is the probability of measuring 1 eV?", std::nullopt, "a number with a unit is a value"},
        {qubit, "What is the probability for n = 0?", std::nullopt, "a number written for a symbol is a value"},
    };
    for (const auto& r : rows) EXPECT_EQ(target_in(r.spec, package, r.question), r.result) << r.question << ": " << r.why;
}

// An output declared to approximate another (OutputSpec::approximates) is no rival of it for the words
// that ask their quantity: the approximation is read, as the reply then gives the exact one wherever
// the two show other digits. Without the declaration the same words name both alike; a word only one
// holds still tells them apart, and the declaration settles nothing against a third output.
TEST(AskedQuantity, AnApproximationAndItsExactOutputAreNoRivals) {
    // Builds the same four outputs each time and switches on the declarations and a third momentum
    // separately, so each answer can be traced to one of the two.
    const auto moving = [](bool declared, bool third_momentum) {
        ProcedureSpec spec = capability("Moving body", "lam", {{"p", "momentum m v"},
                                                               {"p_rel", "momentum gamma m v"},
                                                               {"lam", "wavelength h/(m v)"},
                                                               {"lam_rel", "wavelength h/(gamma m v)"}});
        if (declared) {
            // The declaration sits on the approximate output and names the exact one by its
            // symbol. The positions 0 and 2 are p and lam in the list above, so reordering that
            // list would move the declarations.
            spec.outputs[0].approximates = "p_rel";
            spec.outputs[2].approximates = "lam_rel";
        }
        if (third_momentum) {
            OutputSpec q;
            q.symbol = "q";
            // Headed by "momentum" like p and p_rel, but related to neither, so it still competes
            // with them.
            q.meaning = "momentum m u";
            spec.outputs.push_back(std::move(q));
        }
        return spec;
    };
    // The primary is lam in all three. Undeclared, "wavelength" still gets no answer, so being the
    // main output does not settle that tie either.
    const ProcedureSpec declared = moving(true, false), undeclared = moving(false, false), third = moving(true, true);
    const TargetRow rows[] = {
        {declared, "What is the momentum?", "p", "the declaration decides: the approximation is read"},
        {undeclared, "What is the momentum?", std::nullopt, "undeclared, the two tie"},
        {declared, "What is the wavelength?", "lam", "the same for another pair"},
        {undeclared, "What is the wavelength?", std::nullopt, "undeclared, that pair ties too"},
        {declared, "What is the momentum gamma m v?", "p_rel", "so does its formula"},
        {third, "What is the momentum?", std::nullopt, "a third momentum no declaration relates stays a rival"},
    };
    for (const auto& r : rows) EXPECT_EQ(target(r.spec, r.question), r.result) << r.question << ": " << r.why;
}

// Long runs of the words these rules read end in a reading, each word read once.
TEST(AskedQuantity, LongQuestionsOfUnitsAndQualifiers) {
    const ModelPackage package = unit_package();
    // C is an energy in J like A, but an electron's, so it is no twin of the photon's two. The
    // questions below need the word "photon" to rule it out.
    const ProcedureSpec glow = capability_of("Glow", "B", {{"A", "energy", "photon energy in J"},
                                                          {"B", "energy_ev", "photon energy in eV"},
                                                          {"C", "energy", "electron energy"}});
    std::string units = "What is the photon energy";
    // 150 times " in eV" and 150 times " per nm", starting with eV. The later units must not
    // displace the first one asked.
    for (int k = 0; k < 300; ++k) units += k % 2 == 0 ? " in eV" : " per nm";
    EXPECT_EQ(target_in(glow, package, units.c_str()), "B") << "the first unit asked";
    std::string words = "What is the energy";
    // Repeats " of the photon" 200 times. The word fits A and B and not C, and no unit is asked,
    // so B is taken as the main output of the two.
    for (int k = 0; k < 600; ++k) words += k % 3 == 0 ? " of" : k % 3 == 1 ? " the" : " photon";
    EXPECT_EQ(target_in(glow, package, words.c_str()), "B") << "the photon's energy, as the main output";
    std::string numbers = "What is the energy";
    // Appended, not prefixed: g++ 12 at -O3 warns falsely on a literal + a temporary string.
    for (int k = 0; k < 600; ++k) numbers.append(" ").append(std::to_string(k % 10));
    // The digits 0 to 9 in turn match no meaning, so only "energy" is left, which heads all three
    // outputs, and the primary B does not break the tie.
    EXPECT_EQ(target_in(glow, package, numbers.c_str()), std::nullopt) << "numbers name none of them";
    std::string conditions = "What is the photon energy";
    // Words that open a condition, 900 of them with nothing in between. What was asked before the
    // first one must still stand.
    for (int k = 0; k < 300; ++k) conditions += " if given when";
    EXPECT_EQ(target_in(glow, package, conditions.c_str()), "B");
}

// What follows "if", "given that" or "when" tells how things started, not what is asked. Each
// question names both sides, so counting the condition's side would leave the two outputs level.
TEST(AskedQuantity, ASideNamedInAConditionIsNoSideAsked) {
    // Only "up" and "down" tell the outputs apart. U is the main output, so the questions that
    // expect D also show that the side asked comes before the default.
    const ProcedureSpec spin = capability("Spin", "U", {{"U", "probability of spin up"}, {"D", "probability of spin down"}});
    EXPECT_EQ(target(spin, "What is the probability of spin down, if it started up?"), "D");
    EXPECT_EQ(target(spin, "What is the probability of spin up, given that it was prepared down?"), "U");
    EXPECT_EQ(target(spin, "What is the probability of spin down when it starts up?"), "D");
    // Looks at the asked terms directly. They hold the sides opposite to the one asked: "-x" is
    // read as "minus", and the "+x" of the condition must add nothing.
    EXPECT_EQ(read_asked_terms(normalize_and_tokenize("What is the probability along -x, if it started along +x?")).sides,
              opposite_sides_of(std::vector<std::string>{"minus"}));
}
// The proper names of a capability's name: a capitalised word after its first, or a first word its
// meanings write with a capital; a letter alone, a capital that only opens the name, are none.
TEST(CapabilityWords, ProperNamesOfTheName) {
    // The primary is left empty because only the name and the meanings decide which words are
    // proper names.
    const auto names = [](const char* name, std::vector<Output> outputs) {
        return capability_words(capability_of(name, "", std::move(outputs))).proper_names;
    };
    using Names = std::vector<std::string>;
    // The name is returned in lower case and without its bracket. "Quantum" is capitalised too,
    // but it opens the name and no meaning writes it with a capital.
    EXPECT_EQ(names("Quantum oscillator thermodynamics (Einstein model)", {{"C", "number", "heat capacity"}}), Names{"einstein"});
    // "Debye" opens the name, so its capital proves nothing there; the meaning's "Debye
    // temperature" shows that it is a name.
    EXPECT_EQ(names("Debye heat capacity of a solid", {{"C", "number", "heat capacity at the Debye temperature"}}),
              Names{"debye"});
    EXPECT_EQ(names("Debye heat capacity of a solid", {{"C", "number", "heat capacity"}}), Names{})
        << "a first word written with a capital nowhere else may just open the name";
    EXPECT_EQ(names("Photon energy from wavelength", {{"E", "number", "photon energy"}}), Names{});
    EXPECT_EQ(names("K-alpha X-ray line (Moseley's law)", {{"E", "number", "photon energy"}}), Names{"moseley"})
        << "letters alone are symbols; the possessive is the name";
    // The hyphen splits the two names, and they come in the order written. "Energy" opens the name
    // and the meaning writes it small, so it is left out.
    EXPECT_EQ(names("Energy and the Stefan-Boltzmann law", {{"E", "number", "energy"}}), (Names{"stefan", "boltzmann"}));
}

}  // namespace

}  // namespace ask_targets_test
