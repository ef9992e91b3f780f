// A value the question does not write is taken only where its words assert what gives it: over every case
// value of every input of the model and every particle over every capability of a particle's mass, the
// constructions that assert the case or the particle take the value and say it; every construction of
// nearness, likeness, degree, denial, count or another kind leaves the input open with a doubt that names
// its words. Questions of our own wording, made from the model's data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "ask/find/ask_index.h"
#include "ask/reading/ask_reading.h"
#include "ask/words/ask_words.h"
#include "engine/json.h"
#include "lib.h"
#include "ask_replies.h"

namespace ask_asserted_names_package_test {

using namespace vorn;
using namespace ask_replies;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

std::string with_article(std::string_view words) {
    const bool vowel = std::string_view("aeiou").find(words.front()) != std::string_view::npos;
    return std::string(vowel ? "an " : "a ") + std::string(words);
}

// Every worked value but the given input's, written with its symbol.
std::string others_written(const WorkedValues& values, std::string_view given) {
    std::string out;
    for (const auto& [symbol, value] : values) {
        if (symbol == given) continue;
        out += (out.empty() ? "" : ", ") + symbol + " = " + value;
    }
    return out;
}

// The case's words as a question writes them: a hyphened word whole, without its pieces after it.
std::string case_words(const CaseValue& c) {
    std::string words;
    std::string last;
    for (const std::string& t : c.terms) {
        if (last.find('-') != std::string::npos && (last.starts_with(t + "-") || last.ends_with("-" + t))) continue;
        words += (words.empty() ? "" : " ") + t;
        last = t;
    }
    return words;
}

const ComputeInput* placed(const AskCandidate& c, std::string_view symbol) {
    const auto it = std::ranges::find(c.inputs, symbol, &ComputeInput::name);
    return it == c.inputs.end() ? nullptr : &*it;
}

double placed_number(const ComputeInput& in) {
    const Json value = input_value_to_json(in.value);
    return value.is_string() ? std::strtod(value.text().c_str(), nullptr) : number_or_nan(value);
}

bool doubt_naming(const AskCandidate& c, std::string_view words, std::string_view says) {
    return std::ranges::any_of(c.doubts, [&](const std::string& d) {
        return d.find(words) != std::string::npos && d.find(says) != std::string::npos;
    });
}

// The inputs of the model that take a case's value: a number input, not an atomic number (the named atom
// gives that).
struct CaseOfInput {
    const ProcedureSpec* capability;
    const InputSpec* input;
    CaseValue c;
    std::string others;
};
std::vector<CaseOfInput> cases_of_the_model() {
    std::vector<CaseOfInput> found;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const InputSpec& input : p.inputs) {
            if (input.role == QuantityRole::atomic_number || !is_number_input_type(input.type)) continue;
            for (const CaseValue& c : case_values(input.meaning))
                if (!c.terms.empty()) found.push_back({&p, &input, c, others_written(*values, input.symbol)});
        }
    }
    return found;
}

// The case as each form of it is asserted, in sentences of our own around the other values.
std::vector<std::string> asserting_questions(const CaseOfInput& k) {
    const std::string x = case_words(k.c), o = k.others, head = k.capability->name + ". ";
    switch (k.c.form) {
        case CaseForm::state:
            return {head + "The drive sits on " + x + ", " + o + ".", head + o + "; the field is tuned at " + x + ".",
                    head + "Operated exactly on " + x + " with " + o + "."};
        case CaseForm::one:
            return {head + "Take the sample as " + with_article(x) + ", " + o + ".",
                    head + "The object is " + with_article("perfect " + x) + ": " + o + ".",
                    head + "For " + with_article(x) + " with " + o + ", what follows?"};
        case CaseForm::any_number:
            return {head + "The mode holds " + x + "s; " + o + ".", head + x + "s only, " + o + ".",
                    head + "For " + with_article(x) + ", " + o + "."};
        case CaseForm::quality:
            return {head + "Both levels are " + x + "; " + o + ".", head + "Take " + x + " levels, " + o + ".",
                    head + "(" + x + ") " + o + "."};
    }
    return {};
}

// The case as the form names it in a phrase ("resonance", "a blackbody", "photons").
std::string case_phrase(const CaseOfInput& k) {
    const std::string x = case_words(k.c);
    switch (k.c.form) {
        case CaseForm::one: return with_article(x);
        case CaseForm::any_number: return x + "s";
        case CaseForm::state:
        case CaseForm::quality: break;
    }
    return x;
}

// Words of nearness, likeness, degree and denial the reader knows of, each before the case's phrase.
constexpr std::string_view kNotAsserting[] = {
    "close to", "near", "far from", "away from", "detuned from", "above", "below", "out of", "off",
    "like",     "unlike", "almost", "nearly", "roughly", "hardly", "not", "no", "neither", "nor", "without",
    "never",    "just short of", "compared with", "heavier than", "lighter than", "similar to"};

// The constructions that do not assert the case: each word above in two shapes, the case inside another
// word, a denial after an asserting construction, counts and adjectives the case does not take.
std::vector<std::string> unasserting_questions(const CaseOfInput& k) {
    const std::string x = case_words(k.c), y = case_phrase(k), o = k.others, head = k.capability->name + ". ";
    std::vector<std::string> out;
    for (std::string_view w : kNotAsserting) {
        out.push_back(head + "The system is " + std::string(w) + " " + y + ", " + o + ".");
        out.push_back(head + o + ", " + std::string(w) + " " + y + ".");
    }
    // An asserting construction in a clause that denies, or answered by a denial after it is asked.
    std::string first = asserting_questions(k).front().substr(head.size());
    first = first.substr(0, first.find_first_of(",;:"));
    out.push_back(head + first + "? No, " + o + ".");
    first[0] = static_cast<char>(first[0] - 'A' + 'a');
    out.push_back(head + "Nobody claims " + first + ", " + o + ".");
    if (k.c.form != CaseForm::quality) {
        out.push_back(head + "The system is " + x + "-like, " + o + ".");
        out.push_back(head + "The system is non-" + x + ", " + o + ".");
    }
    if (k.c.form == CaseForm::one) {
        for (std::string_view count : {"two", "three", "several", "a pair of"})
            out.push_back(head + "The products include " + std::string(count) + " " + x + "s, " + o + ".");
        for (std::string_view adjective : {"massive", "heavy", "imaginary", "greyish"})
            out.push_back(head + "The system is " + with_article(std::string(adjective) + " " + x) + ", " + o + ".");
    }
    return out;
}

}  // namespace

// Every case of every input of the model, in each asserting shape of its form: the value is taken and
// said as the input's symbol, the value and the question's words; in every other construction it is not
// taken, and a doubt names the words and the value they do not give.
TEST(AssertedCases, EveryCaseIsTakenOnlyWhereItsWordsAssertIt) {
    const std::vector<CaseOfInput> cases = cases_of_the_model();
    ASSERT_GE(cases.size(), 8u) << "too few cases in the model's meanings";
    for (const CaseOfInput& k : cases) {
        const std::string x = case_words(k.c);
        for (const std::string& question : asserting_questions(k)) {
            SCOPED_TRACE(k.capability->key + ": " + question);
            const AskCandidate read = read_in_model(*k.capability, question);
            const ComputeInput* in = placed(read, k.input->symbol);
            ASSERT_NE(in, nullptr) << testing::PrintToString(read.doubts);
            EXPECT_EQ(placed_number(*in), k.c.value);
            // Said: "Delta: 0 rad/s, on resonance".
            const std::string said = k.input->symbol + ": ";
            EXPECT_TRUE(std::ranges::any_of(read.implied, [&](const std::string& t) {
                return t.starts_with(said) && t.find(x) != std::string::npos;
            })) << testing::PrintToString(read.implied);
        }
        for (const std::string& question : unasserting_questions(k)) {
            SCOPED_TRACE(k.capability->key + ": " + question);
            const AskCandidate read = read_in_model(*k.capability, question);
            EXPECT_EQ(placed(read, k.input->symbol), nullptr);
            EXPECT_TRUE(std::ranges::none_of(read.implied, [&](const std::string& t) { return t.starts_with(k.input->symbol + ":"); }));
            EXPECT_TRUE(doubt_naming(read, x, "does not say the ")) << testing::PrintToString(read.doubts);
        }
    }
}

// What a count counts is what is asked: no case named, and no doubt of one.
TEST(AssertedCases, ACountedCaseIsAskedNotNamed) {
    for (const CaseOfInput& k : cases_of_the_model()) {
        if (k.c.form != CaseForm::any_number) continue;
        const std::string x = case_words(k.c);
        for (const std::string& question : {"How many " + x + "s are there on average, " + k.others + "?",
                                            "Find the mean number of " + x + "s at " + k.others + "."}) {
            const AskCandidate read = read_in_model(*k.capability, question);
            EXPECT_EQ(placed(read, k.input->symbol), nullptr) << question;
            EXPECT_FALSE(doubt_naming(read, x, "does not say")) << question;
        }
    }
}

// Bad input: denials stacked or answered after the question, the case word over and over, and one case
// word in a question as long as the reader takes. Each leaves the value open, or takes it where a long
// question asserts it once.
TEST(AssertedCases, BadInputLeavesTheValueOpen) {
    const ProcedureSpec& rabi = *std::ranges::find(registry().procedures, std::string("rabi_oscillation"), &ProcedureSpec::key);
    const ProcedureSpec& hot = *std::ranges::find(registry().procedures, std::string("stefan_boltzmann"), &ProcedureSpec::key);
    for (const std::string question : {
             "Omega = 3e6 rad/s, t = 0.2 us, and the atom is not not on resonance.",
             "Omega = 3e6 rad/s and t = 0.2 us: on resonance? No, a long way off it.",
             "Is the drive on resonance? Not at all; Omega = 3e6 rad/s, t = 0.2 us.",
         }) {
        const AskCandidate read = read_in_model(rabi, question);
        EXPECT_EQ(placed(read, "Delta"), nullptr) << question;
        EXPECT_FALSE(read.doubts.empty()) << question;
    }
    std::string repeated = "A = 2 m^2, T = 700 K:";
    for (int k = 0; k < 500; ++k) repeated += " blackbody";
    EXPECT_EQ(placed(read_in_model(hot, repeated), "emissivity"), nullptr);
    // The whole question through the entry: refused as too long, or read with the value open.
    const Json reply = ask_in_words(registry(), repeated);
    ASSERT_NE(reply.find("outcome"), nullptr);
    EXPECT_NE(reply.find("outcome")->text(), "SOLVED");

    // The case asserted once, then named again and again with nothing that asserts it: open, in doubt.
    std::string again = "A = 2 m^2, T = 700 K: a blackbody";
    while (again.size() + 12 < kMaxQuestionChars) again += " a blackbody";
    const AskCandidate named_again = read_in_model(hot, again);
    EXPECT_EQ(placed(named_again, "emissivity"), nullptr);
    EXPECT_TRUE(doubt_naming(named_again, "blackbody", "does not say the emissivity is 1"));

    std::string filler;
    while (filler.size() < 1900) filler += "The plate hangs in a quiet laboratory and nobody touches it for hours. ";
    const std::string asserted = filler + "It glows as a perfect blackbody, A = 2 m^2, T = 700 K.";
    const std::string distanced = filler + "It glows far from a blackbody, A = 2 m^2, T = 700 K.";
    ASSERT_LE(asserted.size(), kMaxQuestionChars);
    const AskCandidate taken = read_in_model(hot, asserted);
    ASSERT_NE(placed(taken, "emissivity"), nullptr);
    EXPECT_EQ(taken.implied, std::vector<std::string>{"emissivity: 1, a perfect blackbody"});
    const AskCandidate open = read_in_model(hot, distanced);
    EXPECT_EQ(placed(open, "emissivity"), nullptr);
    EXPECT_TRUE(doubt_naming(open, "'far from a blackbody'", "does not say the emissivity is 1")) << testing::PrintToString(open.doubts);
}

// A case's value taken is said in the reply's "implied" member and in the message of its answer.
TEST(AssertedCases, TheReplyAndItsMessageSayTheCase) {
    const struct {
        std::string_view question, key, implied;
    } rows[] = {
        {"A two-level atom driven on resonance by Omega = 4e6 rad/s for t = 0.3 us: what is the upper-state "
         "probability?",
         "rabi_oscillation", "Delta: 0 rad/s, on resonance"},
        {"What power does a perfect blackbody with area A = 0.5 m^2 radiate at T = 900 K?", "stefan_boltzmann",
         "emissivity: 1, a perfect blackbody"},
        // A value between the article and the case, its unit's power written with a caret or a superscript:
        // the power's digit is the unit's, no count of blackbodies; the words that assert it are quoted.
        {"A 0.5 m^2 blackbody sits at T = 900 K. What power leaves it?", "stefan_boltzmann",
         "emissivity: 1, A 0.5 m^2 blackbody"},
        {"A 0.5 m\u00b2 blackbody sits at T = 900 K. What power leaves it?", "stefan_boltzmann",
         "emissivity: 1, A 0.5 m\u00b2 blackbody"},
        {"A 40 cm^2 blackbody sits at T = 900 K. What power leaves it?", "stefan_boltzmann",
         "emissivity: 1, A 40 cm^2 blackbody"},
    };
    for (const auto& row : rows) {
        const Json reply = ask_in_words(registry(), row.question);
        ASSERT_NE(reply.find("capability"), nullptr) << row.question;
        EXPECT_EQ(reply.find("capability")->text(), row.key) << row.question;
        ASSERT_NE(reply.find("implied"), nullptr) << row.question << ": " << write_json(reply);
        EXPECT_EQ(write_json(*reply.find("implied")), "[\"" + std::string(row.implied) + "\"]") << row.question;
        if (reply.find("outcome")->text() == "SOLVED") {
            EXPECT_NE(reply.find("message")->text().find(std::string(row.implied)), std::string::npos) << row.question;
        }
    }
}

namespace {

const std::vector<NamedParticle>& particles() { return search_index_for_model(registry())->particles; }

std::string name_of(const NamedParticle& p) {
    std::string name;
    for (const std::string& w : p.names.front()) name += (name.empty() ? "" : " ") + w;
    return name;
}

}  // namespace

// Every particle over every capability of one particle's mass: named as what the question is about, its
// mass is taken and said; named only to compare, deny or distance it, as the object of another verb, or
// as a word of another noun, its mass is not taken and a doubt names the words.
TEST(AssertedParticles, AParticleGivesItsMassOnlyWhereTheQuestionIsAboutIt) {
    const std::vector<MassCapability> found = particle_mass_capabilities();
    EXPECT_GE(found.size(), 10u);
    for (const auto& [capability, mass, o] : found) {
        const ProcedureSpec& p = *capability;
        const std::string head = p.name + ". ";
        for (const NamedParticle& particle : particles()) {
            const std::string n = name_of(particle), a = with_article(n);
            for (const std::string& question : {head + a + " with " + o + ".", head + "Take " + a + ": " + o + ".",
                                                head + n + "s, " + o + "."}) {
                SCOPED_TRACE(p.key + ": " + question);
                const AskCandidate read = read_in_model(p, question);
                ASSERT_NE(placed(read, mass->symbol), nullptr) << testing::PrintToString(read.doubts);
                EXPECT_TRUE(std::ranges::any_of(read.implied, [&](const std::string& t) {
                    return t.starts_with(mass->symbol + ": " + particle.mass_name);
                })) << testing::PrintToString(read.implied);
            }
            std::vector<std::string> others;
            for (std::string_view w : kNotAsserting) others.push_back(head + "A body " + std::string(w) + " " + a + ", " + o + ".");
            for (const std::string& shape : {"A body that strikes " + a, "A body ten times heavier than " + a,
                                             "A body produced by " + a, "A body with the charge of " + a,
                                             "A beam made of " + n + "s", "Take " + a + " neutrino",
                                             "Take " + a + " detector", "A body, not " + a})
                others.push_back(head + shape + ", " + o + ".");
            for (const std::string& question : others) {
                SCOPED_TRACE(p.key + ": " + question);
                const AskCandidate read = read_in_model(p, question);
                EXPECT_EQ(placed(read, mass->symbol), nullptr);
                EXPECT_TRUE(read.implied.empty()) << testing::PrintToString(read.implied);
                EXPECT_TRUE(doubt_naming(read, n, "does not say " + mass->symbol + " is " + particle.mass_name))
                    << testing::PrintToString(read.doubts);
            }
        }
    }
}

// Every particle over every capability of a collision: a beam of it on a target of it gives both masses
// and says them; a body only compared with it gives the projectile none, with a doubt that quotes the
// words, while the target it strikes keeps its own.
TEST(AssertedParticles, ACollisionTakesTheMassesOfWhatItsWordsPutOnEachSide) {
    std::size_t capabilities = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto projectile = std::ranges::find(p.inputs, QuantityRole::projectile_mass, &InputSpec::role);
        const auto target = std::ranges::find(p.inputs, QuantityRole::target_mass, &InputSpec::role);
        // A mass in u is an atom's: a bare particle gives none there.
        if (projectile == p.inputs.end() || target == p.inputs.end() || projectile->unit == "u") continue;
        ++capabilities;
        for (const NamedParticle& particle : particles()) {
            const std::string a = with_article(name_of(particle));
            std::string both = p.name + ". " + a + " beam strikes " + a + " target at rest.";
            both[p.name.size() + 2] = 'A';
            const AskCandidate read = read_in_model(p, both);
            for (const std::string& symbol : {projectile->symbol, target->symbol}) {
                EXPECT_NE(placed(read, symbol), nullptr) << both << " [" << symbol << "]";
                EXPECT_TRUE(std::ranges::any_of(read.implied, [&](const std::string& t) {
                    return t.starts_with(symbol + ": " + particle.mass_name);
                })) << both << " " << testing::PrintToString(read.implied);
            }
            const std::string compared = p.name + ". A body heavier than " + a + " strikes " + a + " target at rest.";
            const AskCandidate open = read_in_model(p, compared);
            EXPECT_EQ(placed(open, projectile->symbol), nullptr) << compared;
            EXPECT_NE(placed(open, target->symbol), nullptr) << compared;
            EXPECT_TRUE(doubt_naming(open, "'heavier than " + a + "'", "does not say " + projectile->symbol))
                << compared << " " << testing::PrintToString(open.doubts);
        }
    }
    EXPECT_GE(capabilities, 1u);
}

}  // namespace ask_asserted_names_package_test
