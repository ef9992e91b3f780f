// Particles a question names instead of writing their mass, asked of the model's own package: every
// particle the package knows over every capability with a mass input, as one particle, as the two sides
// of a collision, beside a written mass and beside another particle; the reply and its message saying
// what was taken; and the masses held against the runner's own constants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "ask/find/ask_index.h"
#include "ask/reading/ask_reading.h"
#include "engine/json.h"
#include "lib.h"
#include "model_procedure.h"
#include "procedures/hydrogen.h"
#include "procedures/nuclear.h"

namespace ask_particles_package_test {

using namespace vorn;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }
const std::vector<NamedParticle>& particles() { return search_index_for_model(registry())->particles; }

AskCandidate read_in_model(const ProcedureSpec& p, const std::string& question) {
    return read_procedure_candidate(*search_index_for_model(registry()), registry(), p, normalize_and_tokenize(question));
}

const InputValue* placed(const AskCandidate& c, std::string_view symbol) {
    const auto it = std::ranges::find(c.inputs, symbol, &ComputeInput::name);
    return it == c.inputs.end() ? nullptr : &it->value;
}

std::string placed_text(const AskCandidate& c, std::string_view symbol) {
    const InputValue* v = placed(c, symbol);
    return v == nullptr ? "(open)" : value_as_text(*v);
}

std::optional<double> placed_number(const AskCandidate& c, std::string_view symbol) {
    const InputValue* v = placed(c, symbol);
    if (v == nullptr) return std::nullopt;
    if (const auto* x = std::get_if<InputValue::Float>(&v->v)) return *x;
    return std::nullopt;
}

const InputSpec* input_with_role(const ProcedureSpec& p, QuantityRole role) {
    const auto it = std::ranges::find(p.inputs, role, &InputSpec::role);
    return it == p.inputs.end() ? nullptr : &*it;
}

std::string with_article(std::string_view name) {
    const bool vowel = std::string_view("aeiou").find(name.front()) != std::string_view::npos;
    return std::string(vowel ? "an " : "a ") + std::string(name);
}

std::string name_of(const NamedParticle& p) {
    std::string name;
    for (const std::string& w : p.names.front()) name += (name.empty() ? "" : " ") + w;
    return name;
}

double decimal(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

bool has_doubt_with(const AskCandidate& c, std::string_view words) {
    return std::ranges::any_of(c.doubts, [&](const std::string& d) { return d.find(words) != std::string::npos; });
}

}  // namespace

// The masses the package names particles with are the ones the runner computes with where it holds them,
// and each particle's kg and MeV/c^2 are one mass (c and e exact).
TEST(NamedParticles, MassesAreTheRunnersConstantsAndAgreeInBothUnits) {
    ASSERT_GE(particles().size(), 7u);
    const auto find = [&](std::string_view name) -> const NamedParticle* {
        for (const NamedParticle& p : particles())
            if (name_of(p) == name) return &p;
        return nullptr;
    };
    for (std::string_view name : {"electron", "positron", "proton", "neutron", "muon", "alpha particle", "deuteron"})
        ASSERT_NE(find(name), nullptr) << name;
    EXPECT_EQ(decimal(find("electron")->kg), quantum_physics::const_m_e()->as_float());
    EXPECT_EQ(decimal(find("positron")->kg), quantum_physics::const_m_e()->as_float());
    EXPECT_EQ(decimal(find("proton")->kg), quantum_physics::const_m_p()->as_float());
    constexpr double kAtomicMassUnitKg = 1.66053906892e-27;
    EXPECT_NEAR(decimal(find("neutron")->kg) / (quantum_physics::const_m_n_u()->as_float() * kAtomicMassUnitKg), 1.0, 1e-10);
    const auto table_mev = [](const char* key) {
        const PyValue record = *get_item(*quantum_physics::get_particle_table(), quantum_physics::str(key));
        return record.payload<TupleCell>().items[quantum_physics::kParticleMassMeV].as_float();
    };
    EXPECT_EQ(decimal(find("muon")->mev), table_mev("mu-"));
    EXPECT_NEAR(decimal(find("neutron")->mev) / table_mev("n"), 1.0, 1e-9);
    constexpr double kC = 299792458.0, kMeV = 1.602176634e-13;
    for (const NamedParticle& p : particles())
        EXPECT_NEAR(decimal(p.kg) * kC * kC / kMeV / decimal(p.mev), 1.0, 1e-9) << p.mass_name;
}

// Every particle, by each of its names, in the singular and the plural, gives its mass to the one
// particle's mass of every capability that has one; the reading says what it took.
TEST(NamedParticles, EachParticleGivesItsMassToEveryCapabilityOfOneParticle) {
    std::size_t capabilities = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const InputSpec* mass = input_with_role(p, QuantityRole::particle_mass);
        if (mass == nullptr) continue;
        ++capabilities;
        for (const NamedParticle& particle : particles()) {
            const std::string want = particle.kg + " kg";
            for (const std::string& question : {"For " + with_article(name_of(particle)) + ": " + p.name,
                                                p.name + " of " + name_of(particle) + "s"}) {
                const AskCandidate c = read_in_model(p, question);
                EXPECT_EQ(placed_text(c, mass->symbol), want) << question;
                EXPECT_EQ(c.implied, std::vector<std::string>{mass->symbol + ": " + particle.mass_name + ", " + want})
                    << question;
            }
        }
    }
    EXPECT_GE(capabilities, 12u);
}

// Two particles of different masses for one particle's mass, or a mass written for it, place nothing
// implied; a written mass a hundredfold off the particle's is in doubt, one near it is not.
TEST(NamedParticles, TwoParticlesOrAWrittenMassPlaceNothingImplied) {
    for (const ProcedureSpec& p : registry().procedures) {
        const InputSpec* mass = input_with_role(p, QuantityRole::particle_mass);
        if (mass == nullptr || mass->kind != "mass") continue;
        for (const NamedParticle& a : particles())
            for (const NamedParticle& b : particles()) {
                const std::string two = "For " + with_article(name_of(a)) + " and " + with_article(name_of(b)) + ": " + p.name;
                const AskCandidate c = read_in_model(p, two);
                if (a.kg == b.kg) {
                    EXPECT_EQ(placed_text(c, mass->symbol), a.kg + " kg") << two;
                } else {
                    EXPECT_EQ(placed_text(c, mass->symbol), "(open)") << two;
                    EXPECT_TRUE(c.implied.empty()) << two;
                }
            }
        for (const NamedParticle& a : particles()) {
            const double own = decimal(a.kg);
            for (const auto& [factor, doubt] : {std::pair{1.001, false}, {50.0, false}, {0.02, false}, {150.0, true},
                                                {1e30, true}, {0.005, true}}) {
                char written[40];
                std::snprintf(written, sizeof written, "%.6g", own * factor);
                const std::string question = "For " + with_article(name_of(a)) + " of mass " + written + " kg: " + p.name;
                const AskCandidate c = read_in_model(p, question);
                EXPECT_EQ(placed_text(c, mass->symbol), std::string(written) + " kg") << question;
                EXPECT_TRUE(c.implied.empty()) << question;
                EXPECT_EQ(has_doubt_with(c, a.mass_name), doubt) << question;
            }
        }
    }
}

// Words that name no particle in play: a unit, a star, a property counted by a number of them.
TEST(NamedParticles, NamesInsideOtherNamesGiveNothing) {
    const ProcedureSpec& box = model_procedure("infinite_well_levels");
    for (const std::string question : {
             "A particle with 5 electron volts of energy sits in a 1 nm box. Energy of level 2?",
             "A neutron star is modelled as a 10 km box. Ground level energy?",
             "Ground-state energy of a particle in a 1 nm box",
         }) {
        const AskCandidate c = read_in_model(box, question);
        EXPECT_EQ(placed_text(c, "m"), "(open)") << question;
        EXPECT_TRUE(c.implied.empty()) << question;
    }
}

// The particle a mass belongs to decides its input in a collision: the beam's to the projectile, what it
// strikes to the target, written or named, whichever is written first.
TEST(NamedParticles, TheSideOfACollisionDecidesWhichMassAParticleGives) {
    const ProcedureSpec& collision = model_procedure("fixed_target_cm_energy");
    const auto gev = [](const NamedParticle& p) { return decimal(p.mev) / 1000.0; };
    const auto expect_masses = [&](const std::string& question, std::optional<double> m1, std::optional<double> m2) {
        const AskCandidate c = read_in_model(collision, question);
        for (const auto& [symbol, want] : {std::pair{"m1", m1}, {"m2", m2}}) {
            const std::optional<double> got = placed_number(c, symbol);
            ASSERT_EQ(got.has_value(), want.has_value()) << question << " [" << symbol << "]";
            if (want) {
                EXPECT_NEAR(*got / *want, 1.0, 1e-12) << question << " [" << symbol << "]";
            }
        }
    };
    expect_masses("An electron beam (m = 0.511 MeV/c^2) of 10 GeV strikes protons at rest (938.272 MeV/c^2). What is "
                  "the centre-of-mass energy?",
                  0.000511, 0.938272);
    expect_masses("Protons at rest (938.272 MeV/c^2) are struck by an electron beam (m = 0.511 MeV/c^2) of 10 GeV. "
                  "Centre-of-mass energy?",
                  0.000511, 0.938272);
    for (const NamedParticle& a : particles())
        for (const NamedParticle& b : particles()) {
            expect_masses("A beam of " + name_of(a) + "s with E1 = 20 GeV strikes " + name_of(b) +
                              "s at rest. What is the centre-of-mass energy?",
                          gev(a), gev(b));
            expect_masses(with_article(name_of(b)) + " target at rest is hit by " + name_of(a) +
                              "s of 20 GeV. Centre-of-mass energy?",
                          gev(a), gev(b));
            // Two particles and no word of which strikes which: neither side is said.
            expect_masses("Centre-of-mass energy of " + with_article(name_of(a)) + " and " + with_article(name_of(b)) +
                              " with E1 = 20 GeV",
                          std::nullopt, std::nullopt);
        }
}

// A mass in u is an atom's, as a reaction's masses are written: a bare particle named gives none.
TEST(NamedParticles, MassesInAtomicUnitsTakeNoParticlesMass) {
    for (const ProcedureSpec& p : registry().procedures) {
        if (input_with_role(p, QuantityRole::particle_mass) != nullptr ||
            std::ranges::none_of(p.inputs, [](const InputSpec& in) { return in.kind == "mass" || in.unit == "u"; }))
            continue;
        for (const NamedParticle& a : particles()) {
            const std::string question = "A beam of " + name_of(a) + "s strikes protons at rest: " + p.name;
            EXPECT_TRUE(read_in_model(p, question).implied.empty()) << question;
        }
    }
}

// The reply says what was taken, in its "implied" member and in the message of the answer: a particle's
// mass, or the level a value written from another is placed at.
TEST(NamedParticles, TheReplySaysWhatWasTaken) {
    const struct {
        std::string_view question, key, implied;
    } rows[] = {
        {"An electron is confined in a 1 nm box. What is its ground-state energy?", "infinite_well_levels",
         R"(["m: the electron mass, 9.1093837139e-31 kg"])"},
        {"What is the de Broglie wavelength of a neutron moving at 2000 m/s?", "de_broglie_wavelength_mv",
         R"(["m: the neutron mass, 1.67492750056e-27 kg"])"},
        {"An electron with kinetic energy 5 eV hits a barrier 10 eV high and 0.5 nm wide. What is the transmission "
         "probability?",
         "barrier_transmission", R"(["m: the electron mass, 9.1093837139e-31 kg"])"},
        {"A state lies 0.1 eV above the chemical potential. What is its Fermi-Dirac occupation probability at 300 K?",
         "fermi_dirac_occupation", R"(["mu: 0 eV, E being '0.1 eV above the chemical potential'"])"},
        {"A level sits 30 meV above a chemical potential of 0.5 eV. Fermi-Dirac occupation probability at 400 K?",
         "fermi_dirac_occupation", R"(["E: 0.53 eV, '30 meV above a chemical potential of 0.5 eV'"])"},
    };
    for (const auto& row : rows) {
        const Json reply = ask_in_words(registry(), row.question);
        ASSERT_NE(reply.find("capability"), nullptr) << row.question;
        EXPECT_EQ(reply.find("capability")->text(), row.key) << row.question;
        EXPECT_EQ(reply.find("outcome")->text(), "SOLVED") << row.question << ": " << reply.find("message")->text();
        ASSERT_NE(reply.find("implied"), nullptr) << row.question;
        EXPECT_EQ(write_json(*reply.find("implied")), row.implied) << row.question;
        const Json items = *parse_json(std::string(row.implied));
        EXPECT_NE(reply.find("message")->text().find("Taken from what the question names: " + items.items()[0].text() + "."),
                  std::string::npos)
            << row.question;
    }
    // A question that names no particle has no such member.
    EXPECT_EQ(ask_in_words(registry(), "Ground-state energy of a 1e-30 kg particle in a 1 nm box").find("implied"), nullptr);
}

// A mass written in the atomic mass unit ("u", "Da", "amu"), which the unit table reads as the micro
// prefix or not at all, is a mass where the reading places one: in kg, the package's unit being the
// runner's constant, and said so in the reply. Where the unit is no mass's, "u" stays the micro prefix.
TEST(AtomicMassUnit, AMassWrittenInItIsPlacedInKgAndSaidSo) {
    const NamedMassUnit& unit = search_index_for_model(registry())->mass_unit;
    ASSERT_EQ(decimal(unit.kg), quantum_physics::const_u_kg()->as_float());
    constexpr double h = 6.62607015e-34, k_B = 1.380649e-23, pi = 3.14159265358979323846;
    const auto thermal = [&](double m, double T) { return h / std::sqrt(2.0 * pi * m * k_B * T); };
    const struct {
        std::string_view question, key;
        double mass_u;       // the mass as written
        const char* said;    // how the reply says it
        const char* output;  // a wavelength in m the answer gives, where SOLVED
        double answer;
    } rows[] = {
        {"A helium atom has a mass of 4.0026 amu. Find its thermal wavelength at 2 K.", "thermal_de_broglie_wavelength", 4.0026,
         "4.0026 amu", "lambda_th", thermal(4.0026 * 1.66053906892e-27, 2.0)},
        {"What is the thermal de Broglie wavelength of a particle of mass 39.95 Da at 87 K?", "thermal_de_broglie_wavelength", 39.95,
         "39.95 Da", "lambda_th", thermal(39.95 * 1.66053906892e-27, 87.0)},
        {"An atom of mass 87 u moves at 1 cm/s. What is its de Broglie wavelength?", "de_broglie_wavelength_mv", 87.0, "87 u",
         "lam", h / (87.0 * 1.66053906892e-27 * 0.01)},
        // The symbol asked is the output's; the atoms its mass was written for are what it is of.
        {"Give lambda_th for neon atoms (20.18 u) at 30 K.", "thermal_de_broglie_wavelength", 20.18, "20.18 u", "lambda_th",
         thermal(20.18 * 1.66053906892e-27, 30.0)},
        {"Give lambda_th for argon atoms (39.95 u) at 80 K.", "thermal_de_broglie_wavelength", 39.95, "39.95 u", "lambda_th",
         thermal(39.95 * 1.66053906892e-27, 80.0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.question));
        const Json reply = ask_in_words(registry(), row.question);
        ASSERT_NE(reply.find("capability"), nullptr) << write_json(reply);
        EXPECT_EQ(reply.find("capability")->text(), row.key);
        const Json* inputs = reply.find("request") != nullptr ? reply.find("request")->find("inputs") : nullptr;
        const Json* m = inputs != nullptr ? inputs->find("m") : nullptr;
        ASSERT_TRUE(m != nullptr && m->is_string()) << write_json(reply);
        const std::string& placed_mass = m->text();
        ASSERT_TRUE(placed_mass.ends_with(" kg")) << placed_mass;
        EXPECT_EQ(decimal(placed_mass.substr(0, placed_mass.size() - 3)), row.mass_u * 1.66053906892e-27);
        const std::string said = "m: " + placed_mass + ", " + row.said + " in the atomic mass unit of 1.66053906892e-27 kg";
        ASSERT_NE(reply.find("multiplied"), nullptr) << write_json(reply);
        EXPECT_EQ(write_json(*reply.find("multiplied")), "[\"" + said + "\"]");
        if (row.output == nullptr) continue;
        EXPECT_EQ(reply.find("outcome")->text(), "SOLVED") << reply.find("message")->text();
        EXPECT_NE(reply.find("message")->text().find("Worked out from the question: " + said + "."), std::string::npos);
        const Json* values = reply.find("answer") != nullptr ? reply.find("answer")->find("values") : nullptr;
        ASSERT_TRUE(values != nullptr && values->is_array()) << write_json(reply);
        double got = std::nan("");
        for (const Json& out : values->items())
            if (out.is_array() && out.items().size() >= 2 && out.items()[0].text() == row.output) got = decimal(out.items()[1].text());
        EXPECT_NEAR(got, row.answer, 1e-9 * row.answer) << row.output;
    }
    // The micro prefix, where the unit is no mass's or no input takes a mass.
    const struct {
        std::string_view question, input, value;
    } micro[] = {
        {"What is the energy of a photon of wavelength 2 um?", "lam", "2 um"},
        {"A muon lives 2.2 us at rest. How long does it live in the lab at 0.99c?", "t0", "2.2 us"},
        {"A proton precesses in a 3 uT field. What is its Larmor frequency after 5 us?", "B", "3 uT"},
    };
    for (const auto& row : micro) {
        const Json reply = ask_in_words(registry(), row.question);
        const Json* inputs = reply.find("request") != nullptr ? reply.find("request")->find("inputs") : nullptr;
        const Json* v = inputs != nullptr ? inputs->find(row.input) : nullptr;
        ASSERT_TRUE(v != nullptr && v->is_string()) << row.question << ": " << write_json(reply);
        EXPECT_EQ(v->text(), row.value) << row.question;
        EXPECT_EQ(reply.find("multiplied"), nullptr) << row.question;
    }
}

// A question asks by what it states and what it asks, in its own words: a level written as so much higher
// or lower than its reference in any comparative form, an occupation asked by the capability's name, an
// output asked by its symbol as people type it with what it is of after it. Each answer is checked against
// mpmath (k = 1.380649e-23 J/K over e = 1.602176634e-19 C; h = 6.62607015e-34 J s; x = 2.82143937212208,
// the root of 3(1 - e^-x) = x, for the peak frequency).
TEST(OwnWordings, ReadTheirCapabilityAndAnswerWhatIsAsked) {
    const struct {
        std::string_view question, key, output;
        std::vector<std::pair<std::string_view, std::string_view>> placed;
        double answer;
    } rows[] = {
        {"A state lies 0.1 eV higher than the chemical potential. What is the Bose-Einstein occupation at 300 K?",
         "bose_einstein_occupation", "n", {{"E", "0.1 eV"}, {"mu", "0 eV"}}, 0.021342502621476587},
        {"A mode sits 0.05 eV greater than mu. What is its Bose-Einstein occupation at 500 K?", "bose_einstein_occupation", "n",
         {{"E", "0.05 eV"}, {"mu", "0 eV"}}, 0.45633452392400132},
        {"A level 0.05 eV less than \u03bc at 300 K: what is its Fermi-Dirac occupation?", "fermi_dirac_occupation", "f",
         {{"E", "-0.05 eV"}, {"mu", "0 eV"}}, 0.87370102796200185},
        {"A level sits 0.1 eV over the Fermi level. Fermi-Dirac occupation at 1000 K?", "fermi_dirac_occupation", "f",
         {{"E", "0.1 eV"}, {"mu", "0 eV"}}, 0.23858519822728142},
        {"A level 0.2 eV lower than a Fermi energy of 5 eV at 800 K: what is the Fermi-Dirac occupation?",
         "fermi_dirac_occupation", "f", {{"E", "4.8 eV"}, {"mu", "5 eV"}}, 0.94790224540286224},
        {"At 400 K, what is the occupation probability of a level lying 0.15 eV beneath the Fermi level?",
         "fermi_dirac_occupation", "f", {{"E", "-0.15 eV"}, {"mu", "0 eV"}}, 0.98727894715709295},
        {"What is \u03bb_th of helium atoms of mass 6.6e-27 kg at 4 K?", "thermal_de_broglie_wavelength", "lambda_th_nm",
         {{"m", "6.6e-27 kg"}, {"T", "4 K"}}, 0.437847113001611878},
        {"Find E_F for a conduction-electron density of 8.5e28 m^-3.", "fermi_energy_free_electrons", "E_F",
         {{"n", "8.5e28 m^-3"}}, 1.12943163362496787e-18},
        {"A blackbody is at 3000 K. What is nu_max?", "wien_peak", "nu_max", {{"T", "3000 K"}}, 1.76367772729404748e14},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.question));
        const Json reply = ask_in_words(registry(), row.question);
        ASSERT_NE(reply.find("capability"), nullptr) << write_json(reply);
        EXPECT_EQ(reply.find("capability")->text(), row.key);
        EXPECT_EQ(reply.find("outcome")->text(), "SOLVED") << reply.find("message")->text();
        const Json* inputs = reply.find("request") != nullptr ? reply.find("request")->find("inputs") : nullptr;
        ASSERT_NE(inputs, nullptr) << write_json(reply);
        for (const auto& [input, value] : row.placed) {
            const Json* v = inputs->find(std::string(input));
            ASSERT_TRUE(v != nullptr && v->is_string()) << input << ": " << write_json(*inputs);
            EXPECT_EQ(v->text(), value) << input;
        }
        const Json* values = reply.find("answer") != nullptr ? reply.find("answer")->find("values") : nullptr;
        ASSERT_TRUE(values != nullptr && values->is_array()) << write_json(reply);
        // The answer is the asked output.
        ASSERT_NE(reply.find("target"), nullptr) << write_json(reply);
        EXPECT_EQ(reply.find("target")->text(), row.output);
        double got = std::nan("");
        for (const Json& out : values->items())
            if (out.is_array() && out.items().size() >= 2 && out.items()[0].text() == row.output) got = decimal(out.items()[1].text());
        EXPECT_NEAR(got, row.answer, 1e-9 * std::fabs(row.answer));
    }
}

// A ratio asked as an output's whole meaning reads the capability that gives it, whatever the other words
// name ("clock"); the word of a result's kind alone ("momentum") is not the momentum spread of a box.
TEST(OwnWordings, ARatioAskedReadsItsCapabilityAndAKindWordAsksNoSpread) {
    const Json ratio = ask_in_words(registry(), "A moving clock runs at 0.6c. What is v/c?");
    ASSERT_NE(ratio.find("capability"), nullptr) << write_json(ratio);
    EXPECT_EQ(ratio.find("capability")->text(), "lorentz_factor");
    EXPECT_EQ(ratio.find("outcome")->text(), "SOLVED") << write_json(ratio);
    ASSERT_NE(ratio.find("target"), nullptr);
    EXPECT_EQ(ratio.find("target")->text(), "beta");
    const Json* values = ratio.find("answer") != nullptr ? ratio.find("answer")->find("values") : nullptr;
    ASSERT_TRUE(values != nullptr && values->is_array()) << write_json(ratio);
    double beta = std::nan("");
    for (const Json& out : values->items())
        if (out.is_array() && out.items().size() >= 2 && out.items()[0].text() == "beta") beta = decimal(out.items()[1].text());
    EXPECT_NEAR(beta, 0.6, 1e-15);
    for (std::string_view question : {"A particle in a 2 nm box is in level 3. What is its momentum?",
                                      "An electron in a 0.4 nm box is in level 2. What is its momentum?"}) {
        SCOPED_TRACE(std::string(question));
        const Json reply = ask_in_words(registry(), question);
        ASSERT_NE(reply.find("outcome"), nullptr) << write_json(reply);
        const Json* target = reply.find("target");
        EXPECT_FALSE(reply.find("outcome")->text() == "SOLVED" && target != nullptr && target->text() == "dp") << write_json(reply);
    }
    // With the particle named, its mass taken: the box's levels, the momentum of the level asked.
    const Json levels = ask_in_words(registry(), "An electron in a 0.4 nm box is in level 2. What is its momentum?");
    EXPECT_EQ(levels.find("capability")->text(), "infinite_well_levels") << write_json(levels);
    ASSERT_NE(levels.find("target"), nullptr);
    EXPECT_EQ(levels.find("target")->text(), "p");
}

}  // namespace ask_particles_package_test
