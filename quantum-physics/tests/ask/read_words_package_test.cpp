// The words the reading steps read, asked of the model's own package: a word a step has read (a particle
// whose mass was taken, a series line's letter, the ordinal of a level) is what the capability was read
// by, and the doubt that names a word the capability does not mention never names it. Generated over
// every named particle and every capability with one particle's mass, every series and line letter the
// reader knows, and every ordinal it reads whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ask/find/ask_index.h"
#include "ask/words/ask_numbers.h"
#include "ask/reading/ask_reading.h"
#include "ask/words/ask_terms.h"
#include "ask/words/ask_tokens.h"
#include "lib.h"
#include "model_procedure.h"
#include "runtime/utf8.h"

namespace ask_read_words_package_test {

using namespace vorn;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }
const SearchIndex& index() { return *search_index_for_model(registry()); }

// A question read against one capability step by step, keeping what the steps read.
struct StepReading {
    std::vector<QuestionToken> tokens;
    std::unique_ptr<QuestionWords> words;
    std::vector<bool> read;
    AskCandidate candidate;
};

StepReading read_by_steps(const ProcedureSpec& p, const std::string& question) {
    StepReading out;
    out.tokens = normalize_and_tokenize(question);
    out.words = std::make_unique<QuestionWords>(out.tokens, index());
    ProcedureReading reading(index(), registry(), p, *out.words);
    for (const ReadingStepUse& step : reading_steps) step.step(reading);
    out.read = reading.used_tokens;
    out.candidate = std::move(reading.candidate);
    return out;
}

// The doubts that say the question asks about a word the capability does not mention, by that word.
std::vector<std::string> unmentioned_words(const AskCandidate& c) {
    constexpr std::string_view lead = "the question asks about '";
    std::vector<std::string> words;
    for (const std::string& d : c.doubts)
        if (d.starts_with(lead)) words.push_back(d.substr(lead.size(), d.find('\'', lead.size()) - lead.size()));
    return words;
}

// The property: no such doubt names a word of a token a step read.
void expect_no_doubt_on_read_words(const StepReading& r, const std::string& question) {
    const std::vector<std::string> doubted = unmentioned_words(r.candidate);
    for (std::size_t k = 0; k < r.tokens.size(); ++k) {
        if (!r.read[k] || r.tokens[k].kind != TokenKind::Word) continue;
        std::vector<std::string> pieces(r.words->context_words.at(k).begin(), r.words->context_words.at(k).end());
        pieces.push_back(normalize_word(r.tokens[k].text));
        for (const std::string& w : doubted)
            EXPECT_EQ(std::ranges::find(pieces, w), pieces.end()) << question << ": '" << w << "' was read";
    }
}

bool any_read(const StepReading& r, std::size_t first, std::size_t last) {
    for (std::size_t k = first; k <= last && k < r.read.size(); ++k)
        if (r.read[k]) return true;
    return false;
}

std::string name_of(const NamedParticle& p) {
    std::string name;
    for (const std::string& w : p.names.front()) name += (name.empty() ? "" : " ") + w;
    return name;
}

std::string with_article(std::string_view name) {
    const bool vowel = std::string_view("aeiou").find(name.front()) != std::string_view::npos;
    return std::string(vowel ? "an " : "a ") + std::string(name);
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

std::int64_t placed_integer(const AskCandidate& c, std::string_view symbol) {
    const auto it = std::ranges::find(c.inputs, symbol, &ComputeInput::name);
    if (it == c.inputs.end()) return -1;
    if (const auto* n = std::get_if<InputValue::Int>(&it->value.v)) return *n;
    if (const auto* x = std::get_if<InputValue::Float>(&it->value.v)) return static_cast<std::int64_t>(*x);
    return -1;
}

}  // namespace

// Every particle the package names, asked of every capability of one particle's mass in the asked
// clause itself: where its mass is taken, its name was read, and no doubt says the capability does not
// mention it.
TEST(ReadWords, AParticleWhoseMassIsTakenIsNoWordTheCapabilityFailsToMention) {
    std::size_t taken = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        if (std::ranges::none_of(p.inputs, [](const InputSpec& in) { return in.role == QuantityRole::particle_mass; }))
            continue;
        for (const NamedParticle& particle : index().particles) {
            for (const std::string& question :
                 {"Work out the " + lower(p.name) + " for " + with_article(name_of(particle)) + ".",
                  "Tell me the " + lower(p.name) + " of " + name_of(particle) + "s, please?"}) {
                const StepReading r = read_by_steps(p, question);
                expect_no_doubt_on_read_words(r, question);
                if (r.candidate.implied.empty()) continue;
                ++taken;
                const auto named = std::ranges::find_if(r.words->particles_named, [&](const ParticleMention& m) {
                    return &index().particles[m.particle] == &particle;
                });
                ASSERT_NE(named, r.words->particles_named.end()) << question;
                EXPECT_TRUE(any_read(r, named->first, named->last)) << question;
            }
        }
    }
    EXPECT_GE(taken, 100u);
}

// Every series of hydrogen's lines with every letter the reader reads as a line of it: the line gives the
// two levels, and its words are no words the capability fails to mention.
TEST(ReadWords, ASeriesLineReadAsLevelsIsNoWordTheCapabilityFailsToMention) {
    const ProcedureSpec& p = model_procedure("hydrogen_transition");
    const InputSpec* low = nullptr;
    const InputSpec* high = nullptr;
    for (const InputSpec& in : p.inputs) {
        if (in.role == QuantityRole::lower_end) low = &in;
        if (in.role == QuantityRole::upper_end) high = &in;
    }
    ASSERT_TRUE(low != nullptr && high != nullptr);
    std::vector<std::string> letters = {"gamma", "epsilon", "zeta", "eta", "\u03B3", "\u03B5"};
    // The letters the terms spell out, by name and as written.
    for (const GreekLetter& g : greek_letters) {
        for (const auto& [term, letter] : {std::pair{g.small_term, g.small}, std::pair{g.capital_term, g.capital}}) {
            if (!term) continue;
            letters.emplace_back(g.name);
            append_utf8(letters.emplace_back(), letter);
        }
    }
    std::size_t lines = 0;
    for (std::string_view series : {"Lyman", "Balmer", "Paschen", "Brackett", "Pfund", "Humphreys"})
        for (const std::string& letter : letters)
            for (const std::string& line : {std::string(series) + " " + letter, std::string(series) + "-" + letter}) {
                const std::string question = "Give the wavelength of hydrogen's " + line + " line in nm.";
                const StepReading r = read_by_steps(p, question);
                const auto& written = r.words->levels.series_line;
                if (!written) continue;
                ++lines;
                EXPECT_EQ(placed_integer(r.candidate, low->symbol), written->lower) << question;
                EXPECT_EQ(placed_integer(r.candidate, high->symbol), written->upper) << question;
                EXPECT_TRUE(any_read(r, written->first, written->last)) << question;
                expect_no_doubt_on_read_words(r, question);
                EXPECT_TRUE(unmentioned_words(r.candidate).empty()) << question;
            }
    EXPECT_GE(lines, 6u * 4u * 2u);
}

// Every ordinal the reader reads whole, as the level of an atom and of a box: the level is placed, its
// words were read, and no doubt says the capability does not mention them ("second" of
// "twenty-second").
TEST(ReadWords, AnOrdinalReadAsALevelIsNoWordTheCapabilityFailsToMention) {
    const std::array<std::string_view, 9> units = {"first", "second", "third", "fourth", "fifth",
                                                   "sixth", "seventh", "eighth", "ninth"};
    const std::array<std::string_view, 8> tens = {"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
    std::vector<std::string> ordinals(units.begin(), units.end());
    for (std::string_view t : {"tenth", "eleventh", "twelfth", "thirteenth", "fourteenth", "fifteenth", "sixteenth",
                               "seventeenth", "eighteenth", "nineteenth"})
        ordinals.emplace_back(t);
    for (std::string_view ten : tens)
        for (std::string_view unit : units) ordinals.push_back(std::string(ten) + "-" + std::string(unit));
    struct Shape {
        const char* key;
        const char* before;
        const char* after;
        std::int64_t from;  // the level the ordinal counts from, less one
    };
    const Shape shapes[] = {
        {"bohr_energy_level", "Find the energy of the ", " excited state of a hydrogen atom in eV.", 1},
        {"infinite_well_levels", "An electron sits in a 1 nm wide infinite well; give the energy of its ", " level.", 0},
    };
    std::size_t read = 0;
    for (const Shape& shape : shapes) {
        const ProcedureSpec& p = model_procedure(shape.key);
        const auto level = std::ranges::find_if(p.inputs, [](const InputSpec& in) {
            return in.role == QuantityRole::principal_number || in.role == QuantityRole::level_number;
        });
        ASSERT_NE(level, p.inputs.end()) << shape.key;
        for (const std::string& ordinal : ordinals) {
            const std::string question = shape.before + ordinal + shape.after;
            const std::vector<QuestionToken> tokens = normalize_and_tokenize(question);
            auto at = std::ranges::find(tokens, ordinal, &QuestionToken::text);
            if (at == tokens.end())
                at = std::ranges::find(tokens, std::string_view(ordinal).substr(0, ordinal.find('-')), &QuestionToken::text);
            if (at == tokens.end()) continue;
            const auto first = static_cast<std::size_t>(at - tokens.begin());
            const auto whole = ordinal_in_words_at(tokens, first);
            if (!whole) continue;
            const StepReading r = read_by_steps(p, question);
            if (placed_integer(r.candidate, level->symbol) != whole->number + shape.from) continue;
            ++read;
            EXPECT_TRUE(any_read(r, first, first + whole->tokens - 1)) << question;
            expect_no_doubt_on_read_words(r, question);
        }
    }
    EXPECT_GE(read, 2u * 9u);
}

}  // namespace ask_read_words_package_test
