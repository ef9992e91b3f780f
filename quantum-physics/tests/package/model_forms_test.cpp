/*
 * These tests hold the physics package to its own documentation, running the questions stored in
 * the registry's forms through the JSON compute entry and comparing the replies. The first sends
 * the inputs stored with the solved forms, the second sends hand-written requests and takes the
 * expected outcome from the matching form. The third computes nothing: it expands the dispatcher's
 * capability list into maps and crosses them off against the registry's procedures, so a
 * difference on either side shows. The tests share no mutable state of their own and can run in
 * any order. The registry is the common source, so a change to a documented question, an input
 * order or a refusal text has to be made here or in the dispatcher list too.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/lib.h"
#include "lib.h"

namespace package_model_forms_test {

using namespace vorn;

namespace {

// Every answered documented question is answered: its inputs, sent to the compute entry of the model's
// own registry, come back SOLVED.
TEST(DocumentedForms, EverySolvedFormComputesSolved) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    // Counts the forms that were really sent, so that the check after the loop can tell a full
    // pass from a loop that skipped everything.
    int solved = 0;
    for (const Json& form : registry.forms) {
        // The result of find is dereferenced without a check, so a form must carry an outcome to
        // be listed at all. A solved one also needs its key, inputs and question text.
        if (form.find("outcome")->text() != "SOLVED") continue;
        // The request has the same two-member shape as the hand-written ones in the next test: the
        // capability's key and an object of inputs by symbol. The stored inputs go in unchanged,
        // so units written as text reach the engine as the documentation has them.
        Json request = Json::object();
        request.push_member("key", *form.find("key"));
        request.push_member("inputs", *form.find("inputs"));
        const std::string reply = compute_json(registry, write_json(request));
        // This is a plain text comparison of the start of the reply, so it relies on outcome being
        // the first member and on there being no spaces in the JSON. The closing quote is part of
        // the prefix, which keeps a longer outcome name that merely begins with SOLVED from
        // matching. Whatever follows is not compared: the test proves that an answer came back,
        // not that its numbers are right.
        EXPECT_TRUE(reply.starts_with(R"({"outcome":"SOLVED")")) << form.find("q")->text() << "\n" << reply;
        ++solved;
    }
    // Without this the test would pass on an empty form list, or on one where the outcome had been
    // renamed and the filter let nothing through.
    EXPECT_GT(solved, 0);
}

// The documented questions that are not answered, sent as the inputs they state: each gives its
// outcome, and a refusal names the capability and says why.
TEST(DocumentedForms, UnansweredFormsGiveTheirOutcome) {
    // The rows come in pairs for one capability. The first has a value that is refused and the
    // message expected for it; the second leaves out at least one input. The refused values are
    // chosen to break one stated rule: a two-body decay with M = 10 and products 6 + 5 = 11 is too
    // light, and a momentum of (3, 0, 4) has length 5, more than the energy 1. For the electron
    // gas at n = 1e28 m^-3 the Fermi temperature is about 19,600 K, so 0.02 T_F is near 390 K and
    // T = 1 K lies far below it.
    struct Case {
        // The question text is the lookup key into the registry's forms and must equal the form's
        // q character for character, down to the colon in a question that states no values.
        // Rewording a documented question therefore means rewording its row.
        const char* q;
        // Inputs are named by the capability's symbols, which can differ from the wording of the
        // question: Planck's law is asked with lambda but sent as lam. Quantities with a unit are
        // sent as strings, plain numbers as JSON numbers and momentum vectors as arrays of three.
        const char* request;
        // The full reply text is expected, not a fragment. Two forms occur: a refusal by the
        // engine starts with the input's symbol, as in "z: must be at least 1, got 0.", while one
        // from the procedure starts with the capability's title. The row does not state its
        // outcome; that is read from the form, and for other outcomes this field is not looked at.
        const char* message;  // for INVALID_INPUT
    } cases[] = {
        {"Centre-of-mass energy: m1 = 2, E1 = 1, m2 = 1",
         R"({"key":"fixed_target_cm_energy","inputs":{"m1":2,"E1":1,"m2":1}})",
         "Centre-of-mass energy of a fixed-target collision: masses must be non-negative (target positive) and the "
         "beam energy at least the beam mass."},
        {"Centre-of-mass energy: m1 = 1, E1 = 7", R"({"key":"fixed_target_cm_energy","inputs":{"m1":1,"E1":7}})", ""},
        {"Coulomb barrier: Z1 = 5, A1 = 4, Z2 = 79, A2 = 197, r0 = 1.2 fm",
         R"({"key":"coulomb_barrier","inputs":{"Z1":5,"A1":4,"Z2":79,"A2":197,"r0":"1.2 fm"}})",
         "Coulomb barrier between two nuclei: Z cannot exceed A."},
        {"Coulomb barrier: Z1 = 2, A1 = 4, Z2 = 79, A2 = 197",
         R"({"key":"coulomb_barrier","inputs":{"Z1":2,"A1":4,"Z2":79,"A2":197}})", ""},
        {"Decay chain: T_half_P = 2 s, T_half_D = -1 s, N0 = 1, t = 2 s",
         R"({"key":"decay_chain_parent_daughter","inputs":{"T_half_P":"2 s","T_half_D":"-1 s","N0":1,"t":"2 s"}})",
         "Parent-daughter decay chain (Bateman): half-lives and N0 must be positive and the time non-negative."},
        {"Decay chain: T_half_P = 2 s, T_half_D = 1 s, N0 = 1",
         R"({"key":"decay_chain_parent_daughter","inputs":{"T_half_P":"2 s","T_half_D":"1 s","N0":1}})", ""},
        {"Lorentz factor: v = 1.2 c", R"({"key":"lorentz_factor","inputs":{"v":"1.2 c"}})",
         "Lorentz factor: the speed must be smaller than the speed of light (|v| < c)."},
        // A speed without a unit is not read from the question, so nothing is stated.
        {"Lorentz factor: v = 0.5", R"({"key":"lorentz_factor","inputs":{}})", ""},
        {"Time dilation: t0 = 1 s, v = 3e8 m/s", R"({"key":"time_dilation","inputs":{"t0":"1 s","v":"3e8 m/s"}})",
         "Time dilation: the speed must be smaller than the speed of light (|v| < c)."},
        {"Time dilation: v = 0.6 c", R"({"key":"time_dilation","inputs":{"v":"0.6 c"}})", ""},
        {"Length contraction: L0 = -5 m, v = 0.8 c",
         R"({"key":"length_contraction","inputs":{"L0":"-5 m","v":"0.8 c"}})",
         "Length contraction: the proper length must be positive."},
        {"Length contraction: L0 = 5 m", R"({"key":"length_contraction","inputs":{"L0":"5 m"}})", ""},
        {"Spacetime interval: dt = 0 s, dx = 0 m", R"({"key":"spacetime_interval","inputs":{"dt":"0 s","dx":"0 m"}})",
         "Spacetime interval between two events: the two events must be distinct."},
        {"Spacetime interval: dt = 5 s", R"({"key":"spacetime_interval","inputs":{"dt":"5 s"}})", ""},
        {"Rest energy: m = 0 kg", R"({"key":"rest_energy","inputs":{"m":"0 kg"}})",
         "Rest energy (mass-energy equivalence): the mass must be positive."},
        {"Rest energy:", R"({"key":"rest_energy","inputs":{}})", ""},
        {"Relativistic momentum and energy: m = 1 kg, v = 1.5 c",
         R"({"key":"relativistic_momentum_energy","inputs":{"m":"1 kg","v":"1.5 c"}})",
         "Relativistic momentum and energy: the speed must be smaller than the speed of light (|v| < c)."},
        {"Relativistic momentum and energy: v = 0.5 c",
         R"({"key":"relativistic_momentum_energy","inputs":{"v":"0.5 c"}})", ""},
        {"Relativistic energy from momentum: m = 0 kg, p = 1 kg*m/s",
         R"({"key":"relativistic_energy_from_momentum","inputs":{"m":"0 kg","p":"1 kg*m/s"}})",
         "Relativistic energy from momentum: the mass must be positive."},
        {"Relativistic energy from momentum: m = 1 kg",
         R"({"key":"relativistic_energy_from_momentum","inputs":{"m":"1 kg"}})", ""},
        {"Speed from kinetic energy: m = 1 kg, K = -5 J",
         R"({"key":"relativistic_speed_from_kinetic_energy","inputs":{"m":"1 kg","K":"-5 J"}})",
         "Speed from relativistic kinetic energy: the mass must be positive and the kinetic energy non-negative."},
        {"Speed from kinetic energy: K = 1 MeV",
         R"({"key":"relativistic_speed_from_kinetic_energy","inputs":{"K":"1 MeV"}})", ""},
        {"Velocity addition: u_prime = 0.5 c, v = 1.0 c",
         R"({"key":"relativistic_velocity_addition","inputs":{"u_prime":"0.5 c","v":"1.0 c"}})",
         "Relativistic velocity addition: the speed must be smaller than the speed of light (|v| < c)."},
        {"Velocity addition: v = 0.5 c", R"({"key":"relativistic_velocity_addition","inputs":{"v":"0.5 c"}})", ""},
        // A choice that is none of the declared ones is the engine's refusal, before the procedure.
        {"Relativistic Doppler shift: f = 1e14 Hz, v = 0.6 c, motion = sideways",
         R"({"key":"relativistic_doppler","inputs":{"f":"1e14 Hz","v":"0.6 c","motion":"sideways"}})",
         "motion: one of approaching, receding; got 'sideways'."},
        {"Relativistic Doppler shift: f = 1e14 Hz, v = 0.6 c",
         R"({"key":"relativistic_doppler","inputs":{"f":"1e14 Hz","v":"0.6 c"}})", ""},
        {"Aberration of light: theta = 200 deg, v = 0.6 c",
         R"({"key":"relativistic_aberration","inputs":{"theta":"200 deg","v":"0.6 c"}})",
         "Relativistic aberration of light: the angle must lie between 0 and 180 degrees."},
        {"Aberration of light: theta = 90 deg", R"({"key":"relativistic_aberration","inputs":{"theta":"90 deg"}})", ""},
        {"Decay length: particle = quark, p = 10",
         R"({"key":"particle_decay_length","inputs":{"particle":"quark","p":10}})",
         "particle: one of pi+, K+, K_S0, K_L0, mu-, tau-, n, Lambda, Sigma+, Xi-, Omega-, D+, D0, B+, B0; got "
         "'quark'."},
        {"Decay length: particle = K_S0", R"({"key":"particle_decay_length","inputs":{"particle":"K_S0"}})", ""},
        {"Two-body decay: M = 10, m1 = 6, m2 = 5", R"({"key":"two_body_decay","inputs":{"M":10,"m1":6,"m2":5}})",
         "Kinematics of a two-body decay: the decay is forbidden: the parent is not heavier than the products."},
        {"Two-body decay: M = 10, m1 = 6", R"({"key":"two_body_decay","inputs":{"M":10,"m1":6}})", ""},
        {"Invariant mass: E1 = 1; p1 = 3, 0, 4; E2 = 50; p2 = 0, 0, 0",
         R"({"key":"invariant_mass","inputs":{"E1":1,"p1":[3,0,4],"E2":50,"p2":[0,0,0]}})",
         "Invariant mass of two particles: particle 1 needs E >= |p| (a real, non-negative mass)."},
        {"Invariant mass: E1 = 50; p1 = 30, 0, 40",
         R"({"key":"invariant_mass","inputs":{"E1":50,"p1":[30,0,40]}})", ""},
        {"Decay law: T_half = 0 s, N0 = 1e20, t = 5 s",
         R"({"key":"radioactive_decay_law","inputs":{"T_half":"0 s","N0":1e20,"t":"5 s"}})",
         "Radioactive decay law: the half-life and N0 must be positive and the time non-negative."},
        {"Decay law: T_half = 5730 yr, N0 = 1e20",
         R"({"key":"radioactive_decay_law","inputs":{"T_half":"5730 yr","N0":1e20}})", ""},
        {"Radioactive dating: fraction = 1.5, T_half = 5730 yr",
         R"({"key":"radioactive_dating_age","inputs":{"fraction":1.5,"T_half":"5730 yr"}})",
         "Age from the remaining fraction (radioactive dating): the remaining fraction must lie in (0, 1] and the "
         "half-life must be positive."},
        {"Radioactive dating: fraction = 0.25", R"({"key":"radioactive_dating_age","inputs":{"fraction":0.25}})", ""},
        {"Nuclide decay: nuclide = Xx-999, t = 1 s",
         R"({"key":"nuclide_decay","inputs":{"nuclide":"Xx-999","t":"1 s"}})",
         "nuclide: one of C-14, H-3, Co-60, Cs-137, Sr-90, I-131, Rn-222, Ra-226, U-238, U-235, Pu-239, K-40, Am-241, "
         "Tc-99m, F-18, P-32, Po-210, Th-232, Na-22, Ir-192, Kr-85, Xe-133, Tl-201, Ga-67, In-111, Pb-210, Be-7, "
         "Ni-63, Fe-55, Cl-36; got 'Xx-999'."},
        {"Nuclide decay: nuclide = C-14", R"({"key":"nuclide_decay","inputs":{"nuclide":"C-14"}})", ""},
        {"Reaction threshold: m_a = 4, m_X = 0, m_Y = 3, m_b = 1",
         R"({"key":"nuclear_reaction_threshold","inputs":{"m_a":4,"m_X":0,"m_Y":3,"m_b":1}})",
         "Q value and threshold energy of a nuclear reaction: masses must be non-negative and the target mass "
         "positive."},
        {"Reaction threshold: m_a = 4, m_X = 14",
         R"({"key":"nuclear_reaction_threshold","inputs":{"m_a":4,"m_X":14}})", ""},
        {"Semi-empirical mass formula: Z = 30, A = 20",
         R"({"key":"semi_empirical_mass_formula","inputs":{"Z":30,"A":20}})",
         "Semi-empirical mass formula (liquid-drop binding energy): give 1 <= Z <= A and A >= 2."},
        {"Semi-empirical mass formula: Z = 26", R"({"key":"semi_empirical_mass_formula","inputs":{"Z":26}})", ""},
        {"Wien's displacement law: T = -5 K", R"({"key":"wien_peak","inputs":{"T":"-5 K"}})",
         "Peak of blackbody radiation (Wien's displacement law): the temperature must be positive."},
        {"Wien's displacement law:", R"({"key":"wien_peak","inputs":{}})", ""},
        {"Planck's law: lambda = 500 nm, T = 0 K",
         R"({"key":"planck_spectral_radiance","inputs":{"lam":"500 nm","T":"0 K"}})",
         "Spectral radiance of a blackbody (Planck's law): the wavelength and the temperature must be positive."},
        {"Planck's law: lambda = 500 nm", R"({"key":"planck_spectral_radiance","inputs":{"lam":"500 nm"}})", ""},
        {"Stefan-Boltzmann: T = 1000 K, emissivity = 1.5, A = 1 m^2",
         R"({"key":"stefan_boltzmann","inputs":{"T":"1000 K","emissivity":1.5,"A":"1 m^2"}})",
         "Radiated power (Stefan-Boltzmann law): T and A must be positive and the emissivity between 0 and 1."},
        {"Stefan-Boltzmann: T = 1000 K, emissivity = 1",
         R"({"key":"stefan_boltzmann","inputs":{"T":"1000 K","emissivity":1}})", ""},
        {"Photon gas: T = 0 K", R"({"key":"photon_gas","inputs":{"T":"0 K"}})",
         "Energy and photon density of blackbody radiation: the temperature must be positive."},
        {"Photon gas:", R"({"key":"photon_gas","inputs":{}})", ""},
        {"Band fraction: lam1 = 700 nm, lam2 = 400 nm, T = 5778 K",
         R"({"key":"blackbody_band_fraction","inputs":{"lam1":"700 nm","lam2":"400 nm","T":"5778 K"}})",
         "Fraction of blackbody radiation in a wavelength band: need 0 < lambda1 < lambda2 and T > 0."},
        {"Band fraction: lam1 = 400 nm, lam2 = 700 nm",
         R"({"key":"blackbody_band_fraction","inputs":{"lam1":"400 nm","lam2":"700 nm"}})", ""},
        {"Fermi gas chemical potential: n = 1e28 m^-3, T = 1 K, m = 9.1093837139e-31 kg",
         R"({"key":"fermi_gas_chemical_potential","inputs":{"n":"1e28 m^-3","T":"1 K","m":"9.1093837139e-31 kg"}})",
         "Chemical potential of an ideal Fermi gas: T is below 0.02 T_F: the gas is fully degenerate (mu = E_F to "
         "within the Sommerfeld correction); give a higher temperature."},
        {"Fermi gas chemical potential: n = 1e28 m^-3, T = 50000 K",
         R"({"key":"fermi_gas_chemical_potential","inputs":{"n":"1e28 m^-3","T":"50000 K"}})", ""},
        {"Fermi energy: n = -1 m^-3", R"({"key":"fermi_energy_free_electrons","inputs":{"n":"-1 m^-3"}})",
         "Fermi energy of a free-electron gas: the electron density must be positive."},
        {"Fermi energy:", R"({"key":"fermi_energy_free_electrons","inputs":{}})", ""},
        // A valence below 1 is outside the input's bounds: the engine refuses it before the procedure.
        {"Fermi energy of a metal: rho = 8960 kg/m^3, M = 63.546 g/mol, z = 0",
         R"({"key":"fermi_energy_metal","inputs":{"rho":"8960 kg/m^3","M":"63.546 g/mol","z":0}})",
         "z: must be at least 1, got 0."},
        {"Fermi energy of a metal: rho = 8960 kg/m^3, M = 63.546 g/mol",
         R"({"key":"fermi_energy_metal","inputs":{"rho":"8960 kg/m^3","M":"63.546 g/mol"}})", ""},
        {"Fermi-Dirac occupation: E = 5 eV, mu = 5 eV, T = 0 K",
         R"({"key":"fermi_dirac_occupation","inputs":{"E":"5 eV","mu":"5 eV","T":"0 K"}})",
         "Fermi-Dirac occupation of a state: the temperature must be positive."},
        {"Fermi-Dirac occupation: E = 5 eV, mu = 5 eV",
         R"({"key":"fermi_dirac_occupation","inputs":{"E":"5 eV","mu":"5 eV"}})", ""},
        {"Thermal de Broglie wavelength: m = 1e-26 kg, T = -3 K",
         R"({"key":"thermal_de_broglie_wavelength","inputs":{"m":"1e-26 kg","T":"-3 K"}})",
         "Thermal de Broglie wavelength: the mass and the temperature must be positive."},
        {"Thermal de Broglie wavelength: T = 300 K",
         R"({"key":"thermal_de_broglie_wavelength","inputs":{"T":"300 K"}})", ""},
        {"Condensation temperature: n = 0 m^-3, m = 1.443e-25 kg",
         R"({"key":"bec_critical_temperature","inputs":{"n":"0 m^-3","m":"1.443e-25 kg"}})",
         "Bose-Einstein condensation temperature: the density and the mass must be positive."},
        {"Condensation temperature: n = 1e20 m^-3", R"({"key":"bec_critical_temperature","inputs":{"n":"1e20 m^-3"}})",
         ""},
        {"Bose-Einstein occupation: E = 0.01 eV, mu = 0.02 eV, T = 300 K",
         R"({"key":"bose_einstein_occupation","inputs":{"E":"0.01 eV","mu":"0.02 eV","T":"300 K"}})",
         "Bose-Einstein occupation of a mode: a Bose-Einstein occupation needs E > mu."},
        {"Bose-Einstein occupation: E = 0.01 eV, T = 300 K",
         R"({"key":"bose_einstein_occupation","inputs":{"E":"0.01 eV","T":"300 K"}})", ""},
        {"Einstein solid: theta_E = 300 K, T = -300 K",
         R"({"key":"einstein_oscillator","inputs":{"theta_E":"300 K","T":"-300 K"}})",
         "Quantum oscillator thermodynamics (Einstein model): the Einstein temperature and the temperature must be "
         "positive."},
        {"Einstein solid: theta_E = 300 K", R"({"key":"einstein_oscillator","inputs":{"theta_E":"300 K"}})", ""},
        {"Debye heat capacity: T = 300 K, theta_D = 0 K",
         R"({"key":"debye_heat_capacity","inputs":{"T":"300 K","theta_D":"0 K"}})",
         "Debye heat capacity of a solid: the temperature and the Debye temperature must be positive."},
        {"Debye heat capacity: T = 300 K", R"({"key":"debye_heat_capacity","inputs":{"T":"300 K"}})", ""},
        // A degeneracy below the package's minimum is the engine's refusal, before the procedure.
        {"Two-level system: dE = 0.025 eV, T = 300 K, g0 = 0, g1 = 1",
         R"({"key":"two_level_thermodynamics","inputs":{"dE":"0.025 eV","T":"300 K","g0":0,"g1":1}})",
         "g0: must be at least 1, got 0."},
        {"Two-level system: dE = 0.025 eV, T = 300 K",
         R"({"key":"two_level_thermodynamics","inputs":{"dE":"0.025 eV","T":"300 K"}})", ""},
    };
    const ModelRegistry& registry = quantum_physics::model_registry();
    // The walk goes from the table to the registry, so row order is free, and a newly documented
    // unanswered question is checked here once it has a row.
    for (const auto& c : cases) {
        // Adds the question to any failure reported in this pass, since the comparisons below
        // print just the two differing values.
        SCOPED_TRACE(c.q);
        // Reset for each row, so that a question that is not found cannot inherit the form of the
        // row before.
        const Json* form = nullptr;
        // The search does not stop at the first hit: if two forms had the same question text, the
        // later one would supply the expected outcome.
        for (const Json& candidate : registry.forms)
            if (candidate.find("q")->text() == c.q) form = &candidate;
        // This has to be the fatal kind of check because the form is dereferenced below. It leaves
        // the whole test, so the rows after an unknown question are not run.
        ASSERT_NE(form, nullptr) << "no such documented question";
        // The parse result is dereferenced at once, so a refusal, too, has to come back as
        // well-formed JSON.
        const Json reply = *parse_json(compute_json(registry, c.request));
        // The expectation comes from the documentation and the result from the engine, so changing
        // the outcome recorded in a form changes what this test demands.
        const std::string outcome = form->find("outcome")->text();
        EXPECT_EQ(reply.find("outcome")->text(), outcome);
        // The documented outcome decides whether the text is compared, not the one in the reply.
        // If the engine answers such a question with another outcome, both checks report it,
        // provided the reply has a message member.
        if (outcome == "INVALID_INPUT") {
            EXPECT_EQ(reply.find("message")->text(), c.message);
        }
    }
}

// The dispatcher hands a procedure its inputs in the order of its parameter list; that order must be
// the order of the capability's inputs in the package, and every capability of the package must have
// its procedure. A procedure reads an input as typed only through a parameter marked so (its build
// stops otherwise): each of those is a declared number input of its capability, whose text the engine
// keeps.
TEST(DocumentedForms, DispatcherInputsAreThePackageInputs) {
    using quantum_physics::ProcedureParam;
    using quantum_physics::required;
    using quantum_physics::typed;
    using quantum_physics::optional_text;
    using quantum_physics::always_false;
    // Maps a capability key to its input symbols in parameter order. An entry appears when the
    // first symbol is pushed, and a key listed twice would have both lists joined in one vector,
    // which then fails the order comparison.
    std::map<std::string, std::vector<std::string>> dispatched;
    // Holds the subset of parameters marked as typed, under the same keys. Keys without such a
    // parameter are absent until the loop below looks them up.
    std::map<std::string, std::vector<std::string>> read_as_typed;
// Gives the shared list a meaning local to this test: each entry becomes a block that builds its
// parameter array and files the symbols under the key's spelling. The using declarations above let
// the entries write their parameter kinds unqualified, as the list is included inside this
// function. A parameter whose source is AlwaysFalse is left out, because it does not stand for an
// input of the package. So three parameters, one of them AlwaysFalse and another marked as typed,
// give two symbols in the first map and one in the second. The macro is undefined afterwards so
// that it does not leak further.
#define CAPABILITY(key, ...)                                                  \
    {                                                                         \
        const ProcedureParam params[] = {__VA_ARGS__};                        \
        for (const ProcedureParam& p : params) {                              \
            if (p.source != quantum_physics::ParamSource::AlwaysFalse)         \
                dispatched[#key].emplace_back(p.symbol);                       \
            if (p.as_typed) read_as_typed[#key].emplace_back(p.symbol);        \
        }                                                                     \
    }
#include "procedures/capabilities.def"
#undef CAPABILITY
    const ModelRegistry& registry = quantum_physics::model_registry();
    // Counted over the registry's procedures and pinned at the end, so marking or unmarking a
    // parameter as typed has to be accompanied by a deliberate change of that number.
    std::size_t typed_inputs = 0;
    // Each procedure of the registry is matched and then struck from both maps, so that whatever
    // is left after the loop exists on the dispatcher's side alone.
    for (const ProcedureSpec& p : registry.procedures) {
        std::vector<std::string> inputs;
        for (const auto& in : p.inputs) inputs.push_back(in.symbol);
        // Checked before the indexing below, which would otherwise insert an empty list for an
        // unknown key. As matched keys are erased, a key that occurred twice in the registry would
        // also stop here.
        ASSERT_TRUE(dispatched.contains(p.key)) << p.key << " has no procedure";
        // Vectors compare element by element, so the same symbols in another order fail: m1, E1,
        // m2 is not E1, m1, m2. That matters because arguments are handed over by position, and
        // two swapped numbers could still compute.
        EXPECT_EQ(dispatched[p.key], inputs) << p.key;
        dispatched.erase(p.key);
        // Indexing inserts an empty list when the capability reads nothing as typed, so the loop
        // simply does not run for it.
        for (const std::string& symbol : read_as_typed[p.key]) {
            // Searches the declared inputs by their symbol through the projection, giving the
            // whole input specification and not just its name.
            const auto in = std::ranges::find(p.inputs, symbol, &InputSpec::symbol);
            // Fatal, because the iterator is dereferenced on the next line and must not be the
            // end.
            ASSERT_NE(in, p.inputs.end()) << p.key << " reads " << symbol << " as typed, which it does not declare";
            // An input that declares no type counts as a number here, so both spellings are
            // accepted.
            EXPECT_TRUE(in->type.empty() || in->type == "number") << p.key << ": " << symbol << " is a " << in->type;
            ++typed_inputs;
        }
        // Needed even for capabilities without typed parameters: the lookup above has just created
        // an empty entry for them, and the emptiness check after the loop would trip over it. It
        // must stay behind the inner loop, which is still walking this very list.
        read_as_typed.erase(p.key);
    }
    // Reports the leftovers one by one without ending the test, so several surplus keys show up in
    // a single run.
    for (const auto& [key, params] : dispatched) ADD_FAILURE() << key << " is dispatched but not in the package";
    // Entries still present were put there by the dispatcher list under a key that no procedure in
    // the registry has.
    EXPECT_TRUE(read_as_typed.empty()) << "typed inputs of capabilities the package does not have";
    // Barrier, CHSH, coherent state, Larmor and Rabi: their phases and cancellations live in typed digits.
    EXPECT_EQ(typed_inputs, 14u);
}

}  // namespace

}  // namespace package_model_forms_test
