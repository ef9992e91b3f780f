// The capability a question is about, read from the quantities it states and asks, asked of the model's
// own package: a question whose words share little with the capability it is about reads it where its
// values are of the kinds the capability takes and its asked quantity of a kind the capability gives;
// and a question no capability answers is told so, never answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <cstdlib>
#include <string>
#include <vector>

#include "ask/find/ask_capability.h"
#include "ask/reply/ask_entry.h"
#include "ask/words/ask_numbers.h"
#include "engine/json.h"
#include "lib.h"
#include "ask_replies.h"

namespace ask_quantities_package_test {

using namespace vorn;
using namespace ask_replies;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

TEST(QuantitiesOfTheModel, TheStatedAndAskedKindsNameTheCapability) {
    const struct Row {
        const char* question;
        const char* capability;
        const char* inputs;  // the reply's request inputs
        const char* target;  // the output read as asked
        const char* why;
    } rows[] = {
        {"The Sun's surface is at 5778 K. At what wavelength does it emit most?", "wien_peak", R"({"T":"5778 K"})",
         "lambda_max_nm", "a temperature alone, a wavelength asked, the peak said in the output's own phrase"},
        {"A filament glows at 2800 K. At which wavelength does it radiate most?", "wien_peak", R"({"T":"2800 K"})",
         "lambda_max_nm", "another verb of the same phrase"},
        {"What is the frequency of the 656.3 nm line?", "photon_energy", R"({"lam":"656.3 nm"})", "f",
         "a wavelength stated, a frequency asked"},
        {"What is the frequency of light of 500 nm?", "photon_energy", R"({"lam":"500 nm"})", "f", "the same, in other words"},
        {"A muon lives 2.2 \u00b5s at rest. How long does it live in the lab at 0.99c?", "time_dilation",
         "{\"t0\":\"2.2 \u00b5s\",\"v\":\"0.99 c\"}", "t", "a time and a speed; the time measured in the lab asked"},
        {"A pion lives 26 ns at rest. How long does it live in the lab at 0.9c?", "time_dilation",
         R"({"t0":"26 ns","v":"0.9 c"})", "t", "another particle, no mass taken for it"},
        {"A 2 kg ball is known to be within 1 mm. What is the smallest uncertainty in its speed?",
         "heisenberg_minimum_uncertainty", R"({"dx":"1 mm","m":"2 kg"})", "dv",
         "a mass and a length; the uncertainty in a speed is a speed"},
        {"A 0.1 kg puck is located within 2 mm. What is the least uncertainty in its velocity?",
         "heisenberg_minimum_uncertainty", R"({"dx":"2 mm","m":"0.1 kg"})", "dv", "velocity for speed"},
        {"Wien's law: what is \u03bb_max in nm for a filament at 3000 K?", "wien_peak", R"({"T":"3000 K"})", "lambda_max_nm",
         "the output asked by its symbol, in the unit asked beside it"},
        {"An electron moves at 2e8 m/s. What is lam?", "de_broglie_wavelength_mv",
         R"({"m":"9.1093837139e-31 kg","v":"2e8 m/s"})", nullptr,
         "an output's symbol asked as a plain word asks the quantities the model writes it for"},
        {"Find the energy of the electron in the n = 2 state of He+ (Z = 2).", "bohr_energy_level",
         R"({"Z":2.0,"n":2.0})", nullptr, "symbols written with values name the capability whose inputs they are"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.question) + ": " + r.why);
        const AskReply reply = ask_in_words(registry(), r.question);
        EXPECT_EQ(text_member(reply, "capability"), r.capability) << write_json(reply);
        const Json* request = reply.find("request");
        EXPECT_EQ(request != nullptr ? text_member(*request, "inputs") : "(missing)", r.inputs);
        if (r.target != nullptr) {
            EXPECT_EQ(text_member(reply, "target"), r.target);
        }
    }
}

// Questions whose every stated value is placed, and answered where nothing is missing: a term symbol
// as physicists type it gives its L, S and J; two speeds written as one pair go to the two speeds a
// velocity addition takes in either order; a result asked in its record's phrase ("on average") reads
// that result though an input stays open. The answers are held to their formulas in SI (exact c, h, k).
TEST(QuantitiesOfTheModel, EveryStatedValueIsPlaced) {
    constexpr double c = 299792458.0, h = 6.62607015e-34, k_B = 1.380649e-23, pi = 3.14159265358979323846;
    constexpr double hbar = h / (2.0 * pi);
    // Wien's x: the root of x = 5 (1 - e^-x), by its contracting iteration.
    double x = 5.0;
    for (int i = 0; i < 60; ++i) x = 5.0 * (1.0 - std::exp(-x));
    const auto add = [&](double u, double v) { return (u + v) / (1.0 + u * v / (c * c)); };
    // Occupations of a state so many eV from the chemical potential, E - mu, at T.
    constexpr double eV = 1.602176634e-19;
    const auto bosons = [&](double above_eV, double T) { return 1.0 / std::expm1(above_eV * eV / (k_B * T)); };
    const auto fermions = [&](double above_eV, double T) { return 1.0 / (std::exp(above_eV * eV / (k_B * T)) + 1.0); };
    const struct Row {
        const char* question;
        const char* capability;
        const char* inputs;
        const char* outcome;
        double value;  // the answer in the unit of the output read, where SOLVED
        const char* why;
    } rows[] = {
        {"Find g_J for the 3P_2 term.", "lande_g_zeeman", R"({"L":1.0,"S":1.0,"J":2.0})", "NEEDS_INPUT", 0.0,
         "a term symbol with its J after an underscore"},
        {"What is the Land\u00e9 g factor of a \u00b3D\u2081 level?", "lande_g_zeeman", R"({"L":2.0,"S":1.0,"J":1.0})",
         "NEEDS_INPUT", 0.0, "raised multiplicity, lowered J"},
        {"Land\u00e9 g factor for the 2D_{5/2} level", "lande_g_zeeman", R"({"L":2.0,"S":"1/2","J":"5/2"})", "NEEDS_INPUT",
         0.0, "J a fraction in braces"},
        {"Landé g of the 4F_3/2 term?", "lande_g_zeeman", R"({"L":3.0,"S":"3/2","J":"3/2"})", "NEEDS_INPUT", 0.0,
         "J a fraction without braces"},
        {"Landé g factor of the \u00b2P\u2083/\u2082 level, m_J = 1/2, B = 1 T.", "lande_g_zeeman",
         R"({"L":1.0,"S":"1/2","J":"3/2","mJ":"1/2","B":"1 T"})", "SOLVED", 4.0 / 3.0, "the noun after the term names no other thing"},
        {"Combine two velocities, 1.2e8 m/s and 2.1e8 m/s, relativistically.", "relativistic_velocity_addition",
         R"({"u_prime":"1.2e8 m/s","v":"2.1e8 m/s"})", "SOLVED", add(1.2e8, 2.1e8), "two speeds written as one pair"},
        {"Combine two speeds, 0.5c and 0.7c, relativistically.", "relativistic_velocity_addition", R"({"u_prime":"0.5 c","v":"0.7 c"})",
         "SOLVED", add(0.5 * c, 0.7 * c), "in units of c, counted as speeds"},
        {"An electron sits in the n = 3 level of hydrogen. How far is it from the nucleus on average?",
         "hydrogen_radial_expectations", R"({"n":3.0,"Z":1})", "NEEDS_INPUT", 0.0,
         "the mean asked in its phrase; l is not given"},
        {"The Sun's surface is at 5778 K. At what wavelength does it emit most?", "wien_peak", R"({"T":"5778 K"})", "SOLVED",
         h * c / (x * k_B * 5778.0) * 1e9, "the peak said in its phrase tells it from the other blackbody capability"},
        {"What is the frequency of the 656.3 nm line?", "photon_energy", R"({"lam":"656.3 nm"})", "SOLVED", c / 656.3e-9,
         "the line is what the wavelength is of"},
        {"A muon lives 2.2 \u00b5s at rest. How long does it live in the lab at 0.99c?", "time_dilation",
         "{\"t0\":\"2.2 \u00b5s\",\"v\":\"0.99 c\"}", "SOLVED", 2.2e-6 / std::sqrt(1.0 - 0.99 * 0.99),
         "'how long' asks a time, no quantity of its own"},
        {"A 2 kg ball is known to be within 1 mm. What is the smallest uncertainty in its speed?",
         "heisenberg_minimum_uncertainty", R"({"dx":"1 mm","m":"2 kg"})", "SOLVED", hbar / (2.0 * 2.0 * 1e-3),
         "the speed is a word of the phrase the output is asked in"},
        {"A state at 0.1 eV above the chemical potential: occupation for bosons at 300 K?", "bose_einstein_occupation",
         R"({"E":"0.1 eV","mu":"0 eV","T":"300 K"})", "SOLVED", bosons(0.1, 300.0),
         "a level written from the reference its result is a difference from, the reference at 0"},
        {"Fermions at 77 K fill a state lying 0.01 eV under the chemical potential. What is f?", "fermi_dirac_occupation",
         R"({"E":"-0.01 eV","mu":"0 eV","T":"77 K"})", "SOLVED", fermions(-0.01, 77.0), "below it: the difference negative"},
        {"Bose-Einstein: a mode 5 meV above mu, T = 50 K. Mean occupation?", "bose_einstein_occupation",
         R"({"E":"5 meV","mu":"0 meV","T":"50 K"})", "SOLVED", bosons(5e-3, 50.0), "the reference by its symbol, in its unit"},
        {"What is the probability that a level 0.2 eV below the Fermi energy of 7 eV is filled at 500 K?",
         "fermi_dirac_occupation", R"({"E":"6.8 eV","mu":"7 eV","T":"500 K"})", "SOLVED", fermions(-0.2, 500.0),
         "the reference's value written after its words: the level the difference from it"},
        {"A state 0.1 eV above the ground state holds bosons at 300 K. What is its occupation?", "bose_einstein_occupation",
         R"({"T":"300 K"})", "NEEDS_INPUT", 0.0, "no reference named: neither level is placed"},
        {"Add 0.5c and 0.5c relativistically. What is u/c?", "relativistic_velocity_addition",
         R"({"u_prime":"0.5 c","v":"0.5 c"})", "SOLVED", add(0.5 * c, 0.5 * c) / c,
         "a ratio written as an output's meaning names it, though its letter names another"},
        {"Two speeds, 0.6c and 0.7c, added relativistically: what is the resulting speed as a fraction of c?",
         "relativistic_velocity_addition", R"({"u_prime":"0.6 c","v":"0.7 c"})", "SOLVED", add(0.6 * c, 0.7 * c) / c,
         "a speed as a fraction of c is the output that is the speed over c"},
        {"An electron has kinetic energy 1 MeV. What is its speed as a fraction of c?", "relativistic_speed_from_kinetic_energy",
         R"({"m":"9.1093837139e-31 kg","K":"1 MeV"})", "SOLVED",
         std::sqrt(1.0 - 1.0 / ((1.0 + 1.0 / 0.51099895069) * (1.0 + 1.0 / 0.51099895069))), "the same of another speed"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.question) + ": " + r.why);
        const AskReply reply = ask_in_words(registry(), r.question);
        EXPECT_EQ(text_member(reply, "capability"), r.capability) << write_json(reply);
        EXPECT_EQ(text_member(reply, "outcome"), r.outcome) << write_json(reply);
        const Json* request = reply.find("request");
        EXPECT_EQ(request != nullptr ? text_member(*request, "inputs") : "(missing)", r.inputs);
        if (std::string_view(r.outcome) != "SOLVED") continue;
        // The value of the output read as asked, among the answer's rows of name, value and unit.
        const Json* answer = reply.find("answer");
        const Json* values = answer != nullptr ? answer->find("values") : nullptr;
        ASSERT_TRUE(values != nullptr && values->is_array()) << write_json(reply);
        const std::string target = text_member(reply, "target");
        double got = std::nan("");
        for (const Json& row : values->items())
            if (row.is_array() && row.items().size() >= 2 && row.items()[0].is_string() && row.items()[0].text() == target)
                got = number_or_nan(row.items()[1]);
        EXPECT_NEAR(got, r.value, 1e-9 * std::fabs(r.value)) << target;
    }
}

// The asked output read by what its meaning says, where its words alone fit several outputs or
// capabilities alike: its signs and small words written as the meaning writes them; the words of its
// quantity beside a formula; an aside passed over; a capability of the same inputs that gives no such
// quantity no rival; two interchangeable values told apart by the words that only one input has. Each
// beside a neighbour that the same rule must not take.
TEST(QuantitiesOfTheModel, TheAskedOutputIsReadByWhatItsMeaningSays) {
    const struct Row {
        const char* question;
        const char* capability;
        const char* target;
        const char* outcome;  // checked where not null
        const char* why;
    } rows[] = {
        {"Alice measures at 0 deg and 90 deg, Bob at 45 deg and 135 deg. What is E(a', b)?", "chsh_bell_test", "E_a2b",
         nullptr, "the prime tells the four correlations apart"},
        {"Alice measures at 0 deg and 90 deg, Bob at 45 deg and 135 deg. What is |S|?", "chsh_bell_test", "abs_S", nullptr,
         "bars around a symbol"},
        {"For n = 3 and l = 2 in hydrogen (Z = 1), what is <r> in m?", "hydrogen_radial_expectations", "r_mean", nullptr,
         "the mean with its unit, not the one in units of a0"},
        {"A coherent state has |alpha| = 1.5 and n = 2. What is the probability of no photons?",
         "coherent_state_photon_statistics", "P_0", "SOLVED", "'no' is the output's own word, no negation"},
        {"An electron is held in a finite well 5 eV deep and 1 nm wide. What is the number of bound states?",
         "finite_square_well", "n_bound", "SOLVED", "a count asked by its whole meaning"},
        {"How many bound states does a well 1 nm wide and 5 eV deep hold for an electron?", "finite_square_well", "n_bound",
         "SOLVED", "the clause a helping verb opens speaks of the well, not of which states"},
        {"How many bound states can the well have for an electron, if it is 5 eV deep and 1 nm wide?", "finite_square_well",
         "n_bound", "SOLVED", "another helping verb, the values after the question"},
        {"What is the ground-state energy of an electron in a well 1 nm wide and 5 eV deep?", "finite_square_well", "E1_eV",
         "SOLVED", "the well's ground state asked by its own words"},
        {"A 3j symbol with j1 = 1, m1 = 1, j2 = 1, m2 = -1, J = 0, M = 0: what is the square of the 3j symbol?",
         "wigner_3j_symbol", "w3j_squared", nullptr, "a meaning written after the asked head is not what is asked"},
        {"A K_S0 has momentum 5 GeV/c. What is beta gamma?", "particle_decay_length", "beta_gamma", "SOLVED",
         "two Greek names written as the meaning writes them"},
        {"The spin points along theta = 60 deg, phi = 0 deg; the axis along theta_n = 0 deg, phi_n = 0 deg. What is the "
         "probability of -hbar/2 along n?",
         "spin_half_measurement", "P_down", nullptr, "the sign tells down from up"},
        {"Two qubits have Bloch vectors (0, 0, 1) and (1, 0, 0). What is the fidelity?", "qubit_fidelity", "F", nullptr,
         "the quantity's word beside its formula, not the root fidelity"},
        {"Two qubits have Bloch vectors (0, 0, 1) and (1, 0, 0). What is the root fidelity?", "qubit_fidelity", "sqrt_F",
         nullptr, "the neighbour: the root asked"},
        {"A particle in the n = 2 level of a 1 nm box: what is the classical probability between 0.2 nm and 0.4 nm?",
         "infinite_well_probability", "classical", "SOLVED", "the words after an aside are of the quantity"},
        {"A particle in the n = 2 level of a 1 nm box: what is the probability between 0.2 nm and 0.4 nm?",
         "infinite_well_probability", "P", "SOLVED", "the neighbour: the plain probability"},
        {"A level at E = 0.05 eV with mu = 0 eV at 300 K. What is the mean occupation?", "bose_einstein_occupation", "n",
         "SOLVED", "the occupation probability of the same inputs is no mean occupation"},
        {"A level at E = 0.05 eV with mu = 0 eV at 300 K. What is the occupation probability?", "fermi_dirac_occupation",
         "f", "SOLVED", "the neighbour: the probability asked"},
        {"A particle moves at 0.8 c. What is the Lorentz factor?", "lorentz_factor", "gamma", "SOLVED",
         "a speed alone: the speed's own capability"},
        {"The velocity of the object in the moving frame is 0.3 c and the velocity of the moving frame is 0.5 c. What is "
         "the velocity of the object in the rest frame?",
         "relativistic_velocity_addition", "u", "SOLVED", "the object's words place the first speed, the frame's the other"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.question) + ": " + r.why);
        const AskReply reply = ask_in_words(registry(), r.question);
        EXPECT_EQ(text_member(reply, "capability"), r.capability) << write_json(reply);
        EXPECT_EQ(text_member(reply, "target"), r.target) << write_json(reply);
        if (r.outcome != nullptr) {
            EXPECT_EQ(text_member(reply, "outcome"), r.outcome) << write_json(reply);
        }
    }
    // The two speeds where their words put them: the object's in the moving frame, the frame's.
    const AskReply speeds = ask_in_words(registry(), std::string(std::prev(std::end(rows))->question));
    const Json* request = speeds.find("request");
    EXPECT_EQ(request != nullptr ? text_member(*request, "inputs") : "(missing)", R"({"u_prime":"0.3 c","v":"0.5 c"})");
}

// An acceleration is a kind of the model's (no capability gives one): the reply says none reads the
// question, offers the capabilities nearest by words, and answers nothing.
TEST(QuantitiesOfTheModel, NoCapabilityGivingTheAskedKindIsSaidSo) {
    for (const char* question : {"What acceleration does a 3 kg box get from a 12 N push?",
                                 "A 1200 kg car brakes from 20 m/s over 40 m. What is its acceleration?"}) {
        SCOPED_TRACE(question);
        const AskReply reply = ask_in_words(registry(), question);
        EXPECT_EQ(text_member(reply, "outcome"), "OUT_OF_SCOPE") << write_json(reply);
        EXPECT_NE(text_member(reply, "message").find("no capability gives the quantity it asks for"), std::string::npos);
        const Json* alternatives = reply.find("alternatives");
        ASSERT_NE(alternatives, nullptr);
        EXPECT_TRUE(alternatives->is_array() && !alternatives->items().empty());
        EXPECT_EQ(reply.find("answer"), nullptr);
    }
}

// A meaning as a person says it in words: what it names, left of " = "; without its asides (in brackets
// after a blank, or after a comma: "peak wavelength (of B_lambda)", "Bloch vector (rx, ry, rz), length at
// most 1") and without a formula it writes beside the noun it names ("mean occupation 1/(e^x - 1)",
// "radiant exitance e sigma T^4"). A formula that follows a preposition is what the words are of ("the
// probability of +hbar/2 along n") and stays. A meaning that is a formula alone ("u/c", "E(a, b')",
// "(E - mu)/kT") is written as it is, without "the": `words` says whether any word of its own is left.
struct PlainMeaning {
    std::string text;
    bool words = false;
};

bool greek_or_constant(std::string lower) {
    static constexpr std::string_view names[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta",
                                                 "iota", "kappa", "lambda", "mu", "nu", "xi", "pi", "rho", "sigma",
                                                 "tau", "phi", "chi", "psi", "omega", "hbar"};
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::ranges::find(names, std::string_view(lower)) != std::end(names);
}

// A piece written as a symbol or formula rather than a word: an operator, a bracket, a digit, "_", a
// prime, a Greek letter's name, a single letter, or two letters with a capital ("kT", "Tr").
bool symbolic(const std::string& token) {
    if (token.find_first_of("/^=<>|+*()[]_0123456789") != std::string::npos || token == "-" || token.back() == '\'')
        return true;
    if (greek_or_constant(token) || token.size() == 1) return true;
    return token.size() == 2 && std::ranges::any_of(token, [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
}
bool operator_piece(const std::string& token) { return token.find_first_of("/^=<>|+*([") != std::string::npos || token == "-"; }
bool preposition(const std::string& token) {
    return token == "of" || token == "in" || token == "at" || token == "to" || token == "by" || token == "along" ||
           token == "between" || token == "below" || token == "above" || token == "that";
}

PlainMeaning plain_meaning(const std::string& meaning) {
    // Asides out: a bracket opened after a blank (or first) and closed before a blank, a comma or the end.
    std::string named = meaning.substr(0, meaning.find(" = "));
    for (std::size_t open = 0; (open = named.find_first_of("([", open)) != std::string::npos;) {
        std::size_t close = open;
        for (int depth = 0; close < named.size(); ++close) {
            depth += named[close] == '(' || named[close] == '[' ? 1 : named[close] == ')' || named[close] == ']' ? -1 : 0;
            if (depth == 0) break;
        }
        const bool opens = open == 0 || named[open - 1] == ' ';
        const bool closes = close + 1 >= named.size() || named[close + 1] == ' ' || named[close + 1] == ',';
        if (opens && closes) {
            named.erase(open, close + 1 - open);
        } else {
            open = close;
        }
    }
    // Pieces split at blanks outside brackets, up to a comma outside them.
    std::vector<std::string> pieces;
    std::string piece;
    int depth = 0;
    for (const char c : named) {
        if (depth == 0 && c == ',') break;
        depth += c == '(' || c == '[' ? 1 : c == ')' || c == ']' ? -1 : 0;
        if (c == ' ' && depth == 0) {
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    const bool any_word = std::ranges::any_of(pieces, [](const std::string& t) { return !symbolic(t) && t.size() >= 3; });
    // Cut each run of symbols that holds an operator and stands right after a word that is no preposition.
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < pieces.size();) {
        std::size_t end = i;
        while (end < pieces.size() && symbolic(pieces[end])) ++end;
        if (end == i) {
            kept.push_back(pieces[i++]);
            continue;
        }
        const bool formula = std::any_of(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                                         pieces.begin() + static_cast<std::ptrdiff_t>(end), operator_piece);
        const bool after_noun = !kept.empty() && !preposition(kept.back());
        if (!(any_word && formula && after_noun))
            kept.insert(kept.end(), pieces.begin() + static_cast<std::ptrdiff_t>(i), pieces.begin() + static_cast<std::ptrdiff_t>(end));
        i = end;
    }
    while (!kept.empty() && preposition(kept.back())) kept.pop_back();
    if (!kept.empty() && kept.front() == "the") kept.erase(kept.begin());
    PlainMeaning out;
    out.words = any_word;
    for (const std::string& t : kept) out.text += (out.text.empty() ? "" : " ") + t;
    return out;
}

// An input stated as a person states it: "a temperature of 300 K", "its projection of 1", "Alice's first
// setting of 0 deg".
std::string stated_input(const std::string& meaning, const std::string& value, bool first) {
    const std::string plain = plain_meaning(meaning).text;
    const std::string head(plain.begin(), std::ranges::find(plain, ' '));
    const bool own_article = head == "its" || head == "the" || head.ends_with("'s");
    const bool vowel = !plain.empty() && std::ranges::find(std::string_view("aeiouAEIOU"), plain[0]) != std::string_view("aeiouAEIOU").end();
    std::string out = (own_article ? "" : vowel ? "an " : "a ") + plain + " of " + value;
    if (first) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

// The output read is the asked one's quantity in another capability whose inputs are all among the
// asked one's ("(E - mu)/kT" of bosons and of fermions; "the Lorentz factor" of a rest mass and a speed,
// which the speed alone gives): the question, stating those inputs and asking that meaning, cannot tell
// the two apart, and either answers it alike.
bool same_quantity_elsewhere(const ProcedureSpec& asked, const OutputSpec& out, const std::string& key,
                             const std::string& target) {
    const auto other = std::ranges::find(registry().procedures, key, &ProcedureSpec::key);
    if (other == registry().procedures.end()) return false;
    for (const InputSpec& in : other->inputs)
        if (std::ranges::none_of(asked.inputs, [&](const InputSpec& a) { return a.symbol == in.symbol && a.kind == in.kind; }))
            return false;
    const auto read = std::ranges::find(other->outputs, target, &OutputSpec::symbol);
    return read != other->outputs.end() && read->meaning == out.meaning && read->kind == out.kind;
}

// An output asked as a person asks it: by its meaning in words ("What is the mean occupation?"), by its
// formula where it has no words ("What is u/c?") or where the formula is what tells it from the exact
// output it approximates ("the de Broglie wavelength h/(m v)"), and what "its" refers to said ("its
// square": the square of the output before it).
std::string asked_output(const std::vector<OutputSpec>& outputs, std::size_t k) {
    if (!outputs[k].approximates.empty()) return "What is the " + outputs[k].meaning + "?";
    PlainMeaning plain = plain_meaning(outputs[k].meaning);
    if (plain.text.starts_with("its ") && k > 0) {
        std::size_t before = k - 1;
        while (before > 0 && outputs[before].role == QuantityRole::restates) --before;
        plain.text = plain.text.substr(4) + " of the " + plain_meaning(outputs[before].meaning).text;
    }
    return "What is " + (plain.words ? "the " + plain.text : plain.text) + "?";
}

// Every capability and every output it gives of its own (no restatement): the question that states
// each input of its worked example by its meaning in plain words, with the value and unit the example
// writes, and asks for the output by its meaning reads that capability, and that output or one of its
// twins in another unit. A row read otherwise fails, naming the capability, the output, the question and
// what was read; VORN_ASK_REPORT names each pair read by another capability or output. None is told that no
// capability gives the quantity it names.
TEST(QuantitiesOfTheModel, APlainQuestionOfEveryOutputReadsItsCapabilityAndOutput) {
    const SearchIndex& index = *search_index_for_model(registry());
    const bool verbose = std::getenv("VORN_ASK_REPORT") != nullptr;
    std::size_t asked = 0, right_capability = 0, right_output = 0, elsewhere = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        const CapabilityWords* words = indexed_capability_words(index, p);
        if (!values || words == nullptr) continue;
        std::string given;
        for (const auto& [symbol, value] : *values) {
            const auto in = std::ranges::find(p.inputs, symbol, &InputSpec::symbol);
            if (in == p.inputs.end()) continue;
            given += (given.empty() ? "" : ", ") + stated_input(in->meaning, value, given.empty());
        }
        for (std::size_t k = 0; k < p.outputs.size(); ++k) {
            const OutputSpec& out = p.outputs[k];
            if (out.role == QuantityRole::restates) continue;
            const std::string question = given + ". " + asked_output(p.outputs, k);
            const AskReply reply = ask_in_words(registry(), question);
            ++asked;
            const std::string read = text_member(reply, "capability"), target = text_member(reply, "target");
            const auto twin = std::ranges::find(p.outputs, target, &OutputSpec::symbol);
            const bool output_read =
                target == out.symbol ||
                (twin != p.outputs.end() && is_twin_output(words->outputs[k], k, static_cast<std::size_t>(twin - p.outputs.begin())));
            const bool right = read == p.key ? output_read : same_quantity_elsewhere(p, out, read, target);
            // A question asking an output by its own meaning names a quantity the model has: never told that
            // no capability gives the quantity it names.
            EXPECT_EQ(text_member(reply, "message").find("no capability gives the quantity it names"), std::string::npos)
                << question;
            right_capability += read == p.key ? 1 : 0;
            right_output += right ? 1 : 0;
            elsewhere += right && read != p.key ? 1 : 0;
            EXPECT_TRUE(right) << p.key << " " << out.symbol << ": read " << read << " " << target << ": " << question;
            if (verbose && !(read == p.key && output_read))
                std::printf("[ report   ] %s %s: read %s %s: %s\n", p.key.c_str(), out.symbol.c_str(), read.c_str(),
                            target.c_str(), question.c_str());
        }
    }
    std::printf("[ report   ] plain questions of every output: %zu asked, capability read %zu, output read %zu (%zu of "
                "them as the same quantity of another capability that takes some of those inputs)\n",
                asked, right_capability, right_output, elsewhere);
    EXPECT_GT(asked, 200u);
}

}  // namespace

}  // namespace ask_quantities_package_test
