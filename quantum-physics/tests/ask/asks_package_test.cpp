// What a question asks, read against the model's own capabilities: the asked output of Compton
// scattering, the reading score of the barrier's transmission, and the mention threshold and kinds
// of the model's package.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ask/reading/ask_reading.h"
#include "ask/reading/ask_targets.h"
#include "lib.h"
#include "model_procedure.h"

namespace ask_asks_package_test {

using namespace vorn;

namespace {

TEST(AskedQuantityOfTheModel, ComptonScattering) {
    const ProcedureSpec& compton = model_procedure("compton_scattering");
    struct Row {
        const char* question;
        std::optional<std::string> target;
        const char* why;
    } rows[] = {
        {"What is the scattered photon energy?", "E_out_keV", "scores 2, 3, 1 among the three energies"},
        {"What is the kinetic energy of the recoil electron?", "K_electron_keV", "scores 1, 1, 2"},
        {"What is the energy?", std::nullopt, "three energies tie"},
        {"Find the scattered wavelength.", "lambda_prime", "of two wavelengths, the one whose meaning is asked whole"},
        {"What is the Compton shift?", "shift_pm", "a piece of the symbol is the key term"},
        {"Compton scattering: lambda = 71 pm, theta = 90 deg", "lambda_prime_pm",
         "no output holds 'scattering': the name ends in it, so the main output"},
        {"Is the shift 2 pm?", "shift_pm", "no asked words: the clause's shift and pm"},
        {"What is E_out_keV?", "E_out_keV", "a whole symbol asked"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(read_procedure_targets(compton, normalize_and_tokenize(r.question)), r.target) << r.question << ": " << r.why;
}

TEST(AskedResultOfTheModel, TransmissionProbabilityOfTheBarrier) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    const auto index = search_index_for_model(registry);
    const auto tokens = normalize_and_tokenize("What is the transmission probability?");
    ProcedureReading reading(*index, registry, model_procedure("barrier_transmission"), tokens);
    read_asked_target(reading);
    read_asked_words(reading);
    EXPECT_EQ(reading.candidate.target, "T");
    EXPECT_EQ(reading.candidate.reading_score, 3.5f);
    EXPECT_TRUE(reading.candidate.doubts.empty());
}

// The notations the model writes results in: each a whole notation of the capability's own number
// inputs, and no two capabilities written in one kind, so that a notation names one capability.
TEST(NotationsOfTheModel, EachNamesOneCapabilityByItsOwnInputs) {
    std::vector<NotationKind> kinds;
    std::vector<std::string> script_letters;
    const auto own_number_inputs = [](const ProcedureSpec& p, const auto& symbols) {
        for (const std::string& symbol : symbols) {
            const auto input = std::ranges::find(p.inputs, symbol, &InputSpec::symbol);
            ASSERT_NE(input, p.inputs.end()) << p.key << ": " << symbol << " is no input";
            EXPECT_EQ(input->type, "number") << p.key << ": " << symbol;
        }
    };
    for (const ProcedureSpec& p : quantum_physics::model_registry().procedures) {
        if (p.notation.empty()) continue;
        // A letter with one value raised and two lowered ("d^j_{mp m}"): its letter names one capability.
        if (const auto script = read_script_shape(p.notation)) {
            own_number_inputs(p, script->symbols);
            EXPECT_EQ(std::ranges::count(script_letters, script->letter), 0) << p.key << " is written in another's notation";
            script_letters.push_back(script->letter);
            continue;
        }
        const auto shape = read_notation_shape(p.notation);
        ASSERT_TRUE(shape) << p.key << ": '" << p.notation << "' is no notation";
        own_number_inputs(p, shape->symbols);
        for (const std::string& symbol : shape->symbols) {
            const auto input = std::ranges::find(p.inputs, symbol, &InputSpec::symbol);
            ASSERT_NE(input, p.inputs.end()) << p.key << ": " << symbol << " is no input";
            EXPECT_EQ(input->type, "number") << p.key << ": " << symbol;
        }
        EXPECT_EQ(std::ranges::count(kinds, shape->kind), 0) << p.key << " is written in another's notation";
        kinds.push_back(shape->kind);
    }
    EXPECT_EQ(std::ranges::count(kinds, NotationKind::bra_ket), 1) << "the Clebsch-Gordan coefficient's bra-ket";
    EXPECT_EQ(std::ranges::count(kinds, NotationKind::three_j), 1) << "the 3j symbol's rows";
    EXPECT_EQ(model_procedure("clebsch_gordan").notation, "\u27E8j1 m1; j2 m2|J M\u27E9");
    EXPECT_EQ(model_procedure("wigner_3j_symbol").notation, "(j1 j2 J; m1 m2 M)");
    EXPECT_EQ(model_procedure("spin_rotation_wigner_d").notation, "d^j_{mp m}");
}

// The shapes of a script notation: the letter, the raised symbol with or without braces, and the two
// lowered ones in braces with a blank between; any other text is none.
TEST(NotationsOfTheModel, ScriptShapes) {
    const auto shape = read_script_shape("d^j_{mp m}");
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->letter, "d");
    EXPECT_EQ(shape->symbols, (std::array<std::string, 3>{"j", "mp", "m"}));
    const auto braced = read_script_shape("D^{J}_{M K}");
    ASSERT_TRUE(braced);
    EXPECT_EQ(braced->symbols, (std::array<std::string, 3>{"J", "M", "K"}));
    for (std::string_view text : {"d^j_{mp}", "d^j_mp m", "d_{mp m}", "^j_{mp m}", "d^j_{mp m", "(j1 j2 J; m1 m2 M)", ""})
        EXPECT_FALSE(read_script_shape(text)) << text;
}

TEST(ReadingStateOfTheModel, MentionThresholdAndUndimensionedNumbers) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    const auto index = search_index_for_model(registry);
    ASSERT_EQ(index->documents.size(), registry.procedures.size());
    const auto tokens = normalize_and_tokenize("What is the energy?");
    const ProcedureReading reading(*index, registry, model_procedure("photon_energy"), tokens);
    // Every term held by at most 15 of the capabilities reaches the threshold, every other not.
    for (const auto& [term, idf] : index->idf) {
        std::size_t held = 0;
        for (std::size_t d = 0; d < index->documents.size(); ++d) held += document_has_term(index->documents, d, term);
        EXPECT_EQ(idf >= reading.threshold, held <= 15) << term << " in " << held;
    }
    EXPECT_EQ(registry.find_kind("number"), nullptr);
    EXPECT_FALSE(is_dimensioned_kind(registry, "number"));
    EXPECT_TRUE(is_dimensioned_kind(registry, model_procedure("photon_energy").inputs.front().kind));
}

}  // namespace

}  // namespace ask_asks_package_test
