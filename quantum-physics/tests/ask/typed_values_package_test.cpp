// A value typed into a form and the same value written in a question are one text: whatever the question
// reader places on the input, the engine answers it as it answers the text typed into the form, and where
// the reader places nothing, the form refuses the text too.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "engine/json.h"
#include "engine/lib.h"
#include "lib.h"

namespace ask_typed_values_package_test {

using namespace vorn;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

struct Row {
    const char* key;
    const char* opening;  // the capability's name as its worked questions open
    std::vector<std::pair<const char*, const char*>> inputs;  // in order; the typed one holds nullptr
    const char* symbol;
    std::vector<const char*> texts;
};

std::string request_text(const char* key, const Json& inputs) {
    Json request = Json::object();
    request.push_member("key", Json::string(key));
    request.push_member("inputs", inputs);
    return write_json(request);
}

TEST(TypedValues, TheFormAndTheReaderReadATypedTextAlike) {
    const std::vector<Row> rows = {
        {"fixed_target_cm_energy", "Centre-of-mass energy", {{"m1", "0.938272"}, {"E1", nullptr}, {"m2", "0.938272"}}, "E1",
         {"7 TeV", "7,000", "7000 GeV", "7e6 MeV", "7,000 GeV", "1,429.06", "7000000 keV", "0.007 PeV", "1e400 GeV",
          "1e-400 TeV", "7 TeVV", "7 J", "7 m", "(7000)", "(7000) GeV", "- 7000", "1_000.25"}},
        {"fixed_target_cm_energy", "Centre-of-mass energy", {{"m1", nullptr}, {"E1", "7000"}, {"m2", "0.938272"}}, "m1",
         {"938.272 MeV/c^2", "938.272 MeV/c2", "938.272 MeV/c\u00B2", "0.938272 GeV", "938272 keV/c^2", "1.67e-27 kg",
          "0.9382_72", "0.938_272 GeV", "0.9382__72"}},
        {"two_body_decay", "Two-body decay", {{"M", nullptr}, {"m1", "105.6583755 MeV/c^2"}, {"m2", "0 MeV/c^2"}}, "M",
         {"139.57039 MeV/c^2", "0.13957039 GeV/c^2", "139.57039 MeV/c\u00B2", "139.57039 MeV"}},
        {"two_body_decay", "Two-body decay", {{"M", nullptr}, {"m1", "4.00260325413 u"}, {"m2", "4.00260325413 u"}}, "M",
         {"8.0053051 u", "8.0053051 Da"}},
        {"stefan_boltzmann", "Stefan-Boltzmann", {{"T", "1000 K"}, {"emissivity", nullptr}, {"A", "1 m^2"}}, "emissivity",
         {"50 %", "50%", "1e400 %", "1e-400 %", "0.5"}},
        {"qubit_state_bloch", "Qubit state", {{"a_re", "0.6"}, {"a_im", "0"}, {"b_re", nullptr}, {"b_im", "0"}}, "b_re",
         {"\u22120.8", "-0.8", "- 0.8", "\u2212 0.8"}},
        {"nuclear_reaction_threshold", "Reaction threshold",
         {{"m_a", "4.002603"}, {"m_X", nullptr}, {"m_Y", "16.999131"}, {"m_b", "1.007825"}}, "m_X",
         {"14.003074 u", "14.003074 Da", "0.014003074 kDa", "1e400 u", "3727.38 MeV/c^2"}},
        {"particle_decay_length", "Decay length", {{"particle", "K_S0"}, {"p", nullptr}}, "p",
         {"10 GeV/c", "10000 MeV/c", "0.01 TeV/c", "10 GeV", "10,000 MeV/c"}},
        {"radioactive_dating_age", "Radioactive dating", {{"fraction", nullptr}, {"T_half", "5730 yr"}}, "fraction",
         {"25 %", "12.5%", "0.25"}},
        {"radioactive_decay_law", "Decay law", {{"T_half", "5730 yr"}, {"N0", nullptr}, {"t", "11460 yr"}}, "N0",
         {"1_000_000_000_000", "1,000,000,000,000", "1e1_2"}},
        {"de_broglie_wavelength_mv", "de Broglie wavelength of a moving particle", {{"m", nullptr}, {"v", "2.0e6 m/s"}},
         "m", {"9.109e-31 kg", "9,109e-31 kg", "1,675e-27 kg", "1,5e-30 kg", "9.109e-28 g"}},
        {"de_broglie_wavelength_mv", "de Broglie wavelength of a moving particle",
         {{"m", "9.109e-31 kg"}, {"v", nullptr}}, "v", {"2.0e6 m/s", "- 2.0e6 m/s", "2,0e6 m/s"}},
    };
    std::size_t placed = 0, refused = 0;
    for (const Row& row : rows) {
        for (const char* text : row.texts) {
            std::string question = std::string(row.opening) + ": ";
            Json typed = Json::object();
            for (std::size_t k = 0; k < row.inputs.size(); ++k) {
                const char* value = row.inputs[k].second ? row.inputs[k].second : text;
                question += std::string(k > 0 ? ", " : "") + row.inputs[k].first + " = " + value;
                typed.push_member(row.inputs[k].first, Json::string(value));
            }
            const std::string form = compute_json(registry(), request_text(row.key, typed));
            const Json reply = ask_in_words(registry(), question);
            const Json* read = reply.find("inputs");
            const Json* value = read != nullptr && read->is_object() ? read->find(row.symbol) : nullptr;
            if (value == nullptr) {
                // Nothing placed: the form takes no more of the text than the reader does.
                EXPECT_NE(form.find(R"("outcome":"INVALID_INPUT")"), std::string::npos)
                    << question << ": the reader places nothing, the form reads it: " << form;
                ++refused;
                continue;
            }
            // The typed inputs with the value the reader places, and what else it places that was not typed
            // (the unit choice of masses it reads in u).
            Json as_read = Json::object();
            for (const JsonMember& m : typed.members())
                as_read.push_member(m.key, m.key == row.symbol ? *value : m.value);
            for (const JsonMember& m : read->members())
                if (typed.find(m.key) == nullptr) as_read.push_member(m.key, m.value);
            EXPECT_EQ(compute_json(registry(), request_text(row.key, as_read)), form)
                << question << ": the reader places " << write_json(*value);
            ++placed;
        }
    }
    // Most of the table is read; the units of another kind or factor are refused by both.
    EXPECT_GT(placed, 3 * refused);
}

}  // namespace

}  // namespace ask_typed_values_package_test
