// Values a question says in words rather than writes with their symbols, asked of the model's own
// package: a case a meaning gives as alternatives ("0 for a photon or neutrino") named by one of them,
// the way a source moves said with a verb of motion ("moves away"), and a value in an energy unit beside
// inputs named in that unit with and without a power of c. Each rule over every capability whose data
// has it, with the neighbours that must not read as it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/reading/ask_reading.h"
#include "ask/words/ask_words.h"
#include "lib.h"
#include "ask_replies.h"
#include "model_procedure.h"
#include "ask_stated_values.h"
#include "reading_checks.h"

namespace ask_values_said_in_words_package_test {

using namespace vorn;
using namespace ask_replies;
using namespace ask_stated_values;
using namespace ask_reading_checks;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

// The cases a meaning writes as alternatives, read here from its text on its own: the value, and the
// words of each alternative ("0 for a photon or neutrino": 0, {"a photon", "neutrino"}).
struct Alternatives {
    std::string value;
    std::vector<std::string> each;
};
std::vector<Alternatives> alternatives_of(const std::string& meaning) {
    static const std::regex clause(R"(([0-9][0-9.]*) for ([^,;)]*))");
    std::vector<Alternatives> out;
    for (auto m = std::sregex_iterator(meaning.begin(), meaning.end(), clause); m != std::sregex_iterator(); ++m) {
        const std::string said = (*m)[2];
        if (said.find(" or ") == std::string::npos) continue;
        Alternatives a{(*m)[1], {}};
        for (std::size_t from = 0;;) {
            const std::size_t cut = said.find(" or ", from);
            a.each.push_back(said.substr(from, cut - from));
            if (cut == std::string::npos) break;
            from = cut + 4;
        }
        out.push_back(std::move(a));
    }
    return out;
}

// The value as an input takes it in the question: with its kind's unit where it has a dimension.
std::string value_with_unit(const InputSpec& in, const std::string& number) {
    const KindSpec* kind = kind_of(in);
    return kind != nullptr && !kind->dim.is_dimensionless() ? number + " " + kind->unit : number;
}

}  // namespace

// Every case a meaning gives as alternatives: the worked question without that input, naming one
// alternative alone with its article, places the case's value; two of it, which no one product is, or
// none of them leave the input open, and one of them with a value written for the input places it as
// written.
TEST(ValuesSaidInWords, OneAlternativeOfACaseNamesItsValue) {
    std::size_t named = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const InputSpec& in : p.inputs) {
            for (const Alternatives& a : alternatives_of(in.meaning)) {
                const std::string prefix = p.name + ":" + others_written(*values, {in.symbol});
                for (const std::string& each : a.each) {
                    const std::string bare = std::regex_replace(each, std::regex("^(a|an|the) "), "");
                    const std::string article = std::string_view("aeiou").find(bare.front()) != std::string_view::npos ? "an " : "a ";
                    for (const std::string& said : {"with " + article + bare, "into " + article + bare}) {
                        const std::string q = prefix + " " + said;
                        SCOPED_TRACE(p.key + ": " + q);
                        ++named;
                        if (const auto why = misplaced(p, read_in_model(p, q), in.symbol, value_with_unit(in, a.value)))
                            ADD_FAILURE() << *why;
                    }
                    const std::string two = prefix + " with two " + bare + "s";
                    EXPECT_TRUE(is_open(read_in_model(p, two), in.symbol)) << two;
                    const std::string written = prefix + " " + in.symbol + " = 7; with " + each;
                    SCOPED_TRACE(p.key + ": " + written);
                    if (const auto why = misplaced(p, read_in_model(p, written), in.symbol, value_with_unit(in, "7")))
                        ADD_FAILURE() << *why;
                }
                const std::string none = prefix + " with something else";
                SCOPED_TRACE(p.key + ": " + none);
                EXPECT_TRUE(is_open(read_in_model(p, none), in.symbol));
            }
        }
    }
    EXPECT_GE(named, 4u) << "no meaning of the model gives a case as alternatives";
}

// Questions of our own: the product named in words takes the case's value whatever else it is said to
// be; a product of no case, or of the case in the plural, leaves the input open.
TEST(ValuesSaidInWords, AProductNamedInWordsTakesItsCaseValue) {
    struct Row {
        const char* question;
        const char* m2;  // nullptr: left open
    };
    const Row rows[] = {
        {"A kaon at rest (493.7 MeV/c^2) decays into a pion (139.57 MeV/c^2) and a photon. Momentum of the pion?", "0"},
        {"A particle of 500 MeV/c^2 at rest decays into one of 200 MeV/c^2 and a massless neutrino. Its momentum?", "0"},
        {"A particle of 500 MeV/c^2 at rest decays into one of 200 MeV/c^2 and neutrino. Its momentum?", "0"},
        // Neutrinos, more than one, are no one product.
        {"A particle of 500 MeV/c^2 at rest decays into one of 200 MeV/c^2 and neutrinos. Its momentum?", nullptr},
        {"A kaon at rest (493.7 MeV/c^2) decays into a pion (139.57 MeV/c^2) and a muon. Momentum of the pion?", nullptr},
    };
    const ProcedureSpec& p = model_procedure("two_body_decay");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.question);
        const AskCandidate c = read_in_model(p, row.question);
        if (row.m2 == nullptr) {
            EXPECT_TRUE(is_open(c, "m2")) << inputs_json(c.inputs);
        } else if (const auto why = misplaced(p, c, "m2", row.m2)) {
            ADD_FAILURE() << *why;
        }
    }
}

// Every choice input with a receding and an approaching choice: "away" right after a verb of motion, in
// its several forms, writes the receding one and "towards" the approaching one; "away" after a distance
// writes neither, and both directions written leave the choice open.
TEST(ValuesSaidInWords, ADirectionAfterAVerbOfMotionWritesTheWayItMoves) {
    const char* const verbs[] = {"moves", "is moving", "travelling", "heads", "flew", "drifting"};
    std::size_t choices = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const InputSpec& in : p.inputs) {
            const auto with_stem = [&](std::string_view verb) -> const std::string* {
                const auto found = std::ranges::find_if(
                    in.choices, [&](const std::string& c) { return word_stem(c) == word_stem(verb); });
                return found == in.choices.end() ? nullptr : &*found;
            };
            const std::string* receding = with_stem("recede");
            const std::string* approaching = with_stem("approach");
            if (!is_choice_input_type(in.type) || receding == nullptr || approaching == nullptr) continue;
            ++choices;
            const std::string prefix = p.name + ":" + others_written(*values, {in.symbol}) + " the source ";
            for (const char* verb : verbs) {
                for (const auto& [direction, choice] :
                     {std::pair{" away from us", receding}, std::pair{" towards us", approaching},
                      std::pair{" toward the observer", approaching}}) {
                    const std::string q = prefix + verb + direction;
                    SCOPED_TRACE(p.key + ": " + q);
                    if (const auto why = misplaced(p, read_in_model(p, q), in.symbol, *choice)) ADD_FAILURE() << *why;
                }
            }
            for (const std::string& q : {prefix + "is 100 light-years away", prefix + "lies far away",
                                         prefix + "moves away, approaching us"}) {
                SCOPED_TRACE(p.key + ": " + q);
                EXPECT_TRUE(is_open(read_in_model(p, q), in.symbol));
            }
        }
    }
    EXPECT_GE(choices, 1u) << "no choice input of the model says receding and approaching";
}

// Every capability with an input named in an energy unit and one named in it with a power of c: a value
// written in the energy unit, or a prefix of it the unit table lacks, goes to the energy alone, the
// masses left open; one written with the power of c never goes to the energy, nor do two energies.
TEST(ValuesSaidInWords, ThePowerOfCAValueIsWrittenWithTellsEnergyFromMass) {
    std::size_t pairs = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        for (const InputSpec& energy : p.inputs) {
            if (energy.unit != "GeV") continue;
            const bool has_mass = std::ranges::any_of(p.inputs, [](const InputSpec& in) { return in.unit == "GeV/c^2"; });
            if (!has_mass) continue;
            ++pairs;
            struct Written {
                const char* value;
                const char* energy;  // nullptr: the energy stays open
            };
            const Written rows[] = {
                {"7000 GeV", "7000"}, {"7 TeV", "7000"}, {"250 MeV", "0.25"}, {"7000 GeV/c^2", nullptr},
                {"7000 GeV or 8 TeV", nullptr}};
            for (const Written& row : rows) {
                for (const std::string& q :
                     {p.name + ": a beam of " + row.value, p.name + " for a " + std::string(row.value) + " beam"}) {
                    SCOPED_TRACE(p.key + ": " + q);
                    const AskCandidate c = read_in_model(p, q);
                    if (row.energy == nullptr) {
                        EXPECT_TRUE(is_open(c, energy.symbol)) << inputs_json(c.inputs);
                        continue;
                    }
                    if (const auto why = misplaced(p, c, energy.symbol, row.energy)) ADD_FAILURE() << *why;
                    for (const InputSpec& in : p.inputs) {
                        if (in.unit == "GeV/c^2") {
                            EXPECT_TRUE(is_open(c, in.symbol)) << inputs_json(c.inputs);
                        }
                    }
                }
            }
        }
    }
    EXPECT_GE(pairs, 1u) << "no capability of the model names an energy and a mass in GeV";
}

// Questions of our own: the beam energy written before the particle, the target's mass written for it.
TEST(ValuesSaidInWords, ABeamEnergyBeforeItsParticleIsTheBeamEnergy) {
    const ProcedureSpec& p = model_procedure("fixed_target_cm_energy");
    const char* const questions[] = {
        "A 450 GeV muon beam strikes protons at rest (0.938 GeV/c^2). Centre-of-mass energy?",
        "A 0.45 TeV muon hits a stationary proton (proton mass 938.272 MeV/c^2). What energy is available?",
    };
    for (const char* q : questions) {
        SCOPED_TRACE(q);
        if (const auto why = misplaced(p, read_in_model(p, q), "E1", "450")) ADD_FAILURE() << *why;
    }
}

// Every output named by a qualifier and a head noun ("observed frequency") beside an input of its kind
// whose meaning opens with that noun and lacks the qualifier ("frequency in the source frame"): a value
// of that kind without a symbol is the input where the output is asked, but not where the bare noun is
// asked, which may be either.
TEST(ValuesSaidInWords, AValueIsNotTheAskedOutputThatItsInputSharesANounWith) {
    std::size_t pairs = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const OutputSpec& out : p.outputs) {
            const std::string named = out.meaning.substr(0, out.meaning.find(" ("));
            const std::size_t blank = named.find(' ');
            if (blank == std::string::npos || named.find(' ', blank + 1) != std::string::npos) continue;
            const std::string qualifier = named.substr(0, blank), noun = named.substr(blank + 1);
            for (const InputSpec& in : p.inputs) {
                const auto value = std::ranges::find(*values, in.symbol, &std::pair<std::string, std::string>::first);
                if (in.kind != out.kind || value == values->end() || !in.meaning.starts_with(noun + " ") ||
                    in.meaning.find(qualifier) != std::string::npos)
                    continue;
                const KindSpec* kind = kind_of(in);
                if (kind == nullptr || kind->dim.is_dimensionless()) continue;
                ++pairs;
                const std::string prefix = p.name + ":" + others_written(*values, {in.symbol}) + " given " + value->second;
                const std::string asked = prefix + ". What is the " + named + "?";
                SCOPED_TRACE(p.key + ": " + asked);
                if (const auto why = misplaced(p, read_in_model(p, asked), in.symbol, value->second)) ADD_FAILURE() << *why;
                const std::string bare = prefix + ". What is the " + noun + "?";
                SCOPED_TRACE(p.key + ": " + bare);
                EXPECT_TRUE(is_open(read_in_model(p, bare), in.symbol));
            }
        }
    }
    EXPECT_GE(pairs, 2u) << "too few outputs share a noun with an input of their kind";
}

// One mass written where both sides of a collision are particles of that one mass is both sides' mass;
// where the sides' masses differ, or the value is written for one input by its symbol, it is not.
TEST(ValuesSaidInWords, OneMassWrittenForParticlesOfOneMassIsBothSides) {
    struct Row {
        const char* question;
        const char* m1;  // nullptr: left open by this rule (another may still place it)
        const char* m2;
    };
    const Row rows[] = {
        {"A 120 GeV proton beam hits a proton target at rest; take the proton mass as 0.938 GeV/c^2. Centre-of-mass "
         "energy?",
         "0.938", "0.938"},
        {"Protons of 120 GeV strike protons at rest, with m_p = 938.3 MeV/c^2. Centre-of-mass energy?", "0.9383", "0.9383"},
        {"A 30 GeV positron beam strikes an electron at rest, both of mass 0.511 MeV/c^2. What is the centre-of-mass "
         "energy?",
         "0.000511", "0.000511"},
        {"A 120 GeV muon beam hits a proton target at rest; take the proton mass as 0.938 GeV/c^2. Centre-of-mass "
         "energy?",
         nullptr, nullptr},
        {"A 120 GeV proton beam hits a proton target at rest, m1 = 0.938 GeV/c^2. Centre-of-mass energy?", "0.938",
         nullptr},
    };
    const ProcedureSpec& p = model_procedure("fixed_target_cm_energy");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.question);
        const AskCandidate c = read_in_model(p, row.question);
        for (const auto& [symbol, value] : {std::pair{"m1", row.m1}, std::pair{"m2", row.m2}}) {
            if (value == nullptr) {
                EXPECT_TRUE(is_open(c, symbol)) << inputs_json(c.inputs);
            } else if (const auto why = misplaced(p, c, symbol, value)) {
                ADD_FAILURE() << *why;
            }
        }
    }
}

// A nucleus's mass written right after a hydrogen atom or particle named, in every wording that joins the
// two ("of nuclear mass", in brackets, "whose nucleus has mass", "with a nucleus of mass"), and wherever
// the phrase stands (in the asked phrase, before the levels, after them): the nucleus's mass as written.
// A mass written apart from the name is placed by its own words.
TEST(ValuesSaidInWords, AMassWrittenBesideANamedAtomIsItsNucleusMass) {
    struct Named {
        const char* name;
        const char* mass;
    };
    const Named named[] = {{"deuterium", "2.013553"}, {"tritium", "3.01550"}, {"hydrogen", "1.007276"}, {"deuteron", "2.013553"}};
    const char* joins[] = {" of nuclear mass {} u", " ({} u)", ", whose nucleus has mass {} u,", " with a nucleus of mass {} u"};
    const char* shapes[] = {"What is the reduced-mass ratio for {}, n_upper = 4, n_lower = 2?",
                            "For {} find mu/m_e of the transition from n = 4 to n = 2.",
                            "From n = 4 to n = 2 in {}: what is the reduced mass over the electron mass?"};
    const ProcedureSpec& p = model_procedure("hydrogen_transition_reduced_mass");
    for (const Named& n : named) {
        for (const char* join : joins) {
            std::string phrase = std::string(n.name) + join;
            phrase.replace(phrase.find("{}"), 2, n.mass);
            for (const char* shape : shapes) {
                std::string question = shape;
                question.replace(question.find("{}"), 2, phrase);
                SCOPED_TRACE(question);
                const AskCandidate c = read_in_model(p, question);
                if (const auto why = misplaced(p, c, "M_u", n.mass)) ADD_FAILURE() << *why;
            }
        }
    }
}

}  // namespace ask_values_said_in_words_package_test
