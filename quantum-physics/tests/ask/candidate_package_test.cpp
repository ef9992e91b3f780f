// The procedure candidate reader against the model's own capabilities: a question that writes every
// input of the Clebsch-Gordan coefficient out, and random questions read against every capability.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ask/reading/ask_reading.h"
#include "lib.h"
#include "model_procedure.h"

namespace ask_candidate_package_test {

using namespace vorn;

namespace {

// Runs the whole path for one capability: it finds the procedure by key, tokenizes the question
// and reads the tokens against that procedure alone. No search takes place, so a test sees what
// the reader makes of a question even when the capability is a poor match for it.
AskCandidate read_in_model(std::string_view key, std::string_view question) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    return read_procedure_candidate(*search_index_for_model(registry), registry, model_procedure(key),
                                    normalize_and_tokenize(question));
}

// Shared by the next two tests, once with the capability it names and once with another. The
// values are a coupling that exists: M = m1 + m2 = 0, and J = 2 lies between |j1 - j2| = 0 and j1
// + j2 = 2.
constexpr std::string_view kClebschGordan = "Clebsch-Gordan coefficient: j1 = 1, m1 = 0, j2 = 1, m2 = 0, J = 2, M = 0";

TEST(ProcedureCandidateOfTheModel, ClebschGordanWrittenOut) {
    const AskCandidate c = read_in_model("clebsch_gordan", kClebschGordan);
    // The comparison covers names, values and order. The question writes whole numbers, but the
    // reader must give floating values, so "j1 = 1" is expected as 1.0.
    const std::vector<ComputeInput> expected = {
        {"j1", InputValue::floating(1.0)}, {"m1", InputValue::floating(0.0)}, {"j2", InputValue::floating(1.0)},
        {"m2", InputValue::floating(0.0)}, {"J", InputValue::floating(2.0)},  {"M", InputValue::floating(0.0)},
    };
    EXPECT_EQ(c.key, "clebsch_gordan");
    EXPECT_EQ(c.inputs, expected);
    EXPECT_EQ(c.target, "cg");
    // 3.5 has an exact binary form, so plain equality is sound here; a change in how the reader
    // weighs its evidence shows up at this line.
    EXPECT_EQ(c.reading_score, 3.5f);
    EXPECT_TRUE(c.needs.empty());
    // The six written numbers are all used up by the six inputs, and the digits inside names such
    // as j1 and m2 do not count as values left over.
    EXPECT_EQ(c.unread, 0u);
    // Compared with an empty list rather than tested with empty(), so that a failure prints the
    // doubts.
    EXPECT_EQ(c.doubts, std::vector<std::string>{});
    EXPECT_TRUE(c.complete());
}

TEST(ProcedureCandidateOfTheModel, TheSameQuestionAgainstTheThreeJSymbol) {
    // With no result of this capability named, the target stays empty and the score is zero, the
    // same pairing check_candidate demands of random questions.
    const AskCandidate c = read_in_model("wigner_3j_symbol", kClebschGordan);
    EXPECT_EQ(c.target, std::nullopt);
    EXPECT_EQ(c.reading_score, 0.0f);
    ASSERT_FALSE(c.doubts.empty());
    // The whole list is searched, so other doubts may stand beside this one, but its text must
    // match in full, the names of both results included.
    EXPECT_NE(std::ranges::find(c.doubts, "the question does not name a result this capability gives: it gives w3j and "
                                          "w3j_squared"),
              c.doubts.end());
    EXPECT_FALSE(c.complete());
}

// A nuclide is chosen as its list writes it, number and all, and the number of its name is no value.
TEST(ProcedureCandidateOfTheModel, NuclidesChosenAsTheListWritesThem) {
    struct Row {
        const char* question;
        // Empty means that the reader must leave the nuclide input out altogether.
        std::optional<std::string> nuclide;
        const char* why;
    } rows[] = {
        {"How much U-235 is left after 1e9 yr?", "U-235", "the number tells U-235 from U-238"},
        {"How much U-238 is left after 1e9 yr?", "U-238", "and U-238 from U-235"},
        {"A source of Co-60 is stored for 10 yr. What fraction remains?", "Co-60", "a symbol with two letters"},
        {"What fraction of carbon-14 remains after 10000 yr?", "C-14", "an element by its name, as the list writes it"},
        {"How much carbon 14 is left after 1e4 yr?", "C-14", "the hyphen left out"},
        {"How much iodine -131 is left after 8 days?", "I-131", "the hyphen gone to the number as a sign"},
        {"How much ^{131}I is left after 8 days?", "I-131", "the mass number before the symbol, in TeX"},
        {"How much 90Sr is left after 28 yr?", "Sr-90", "and written against it"},
        {"How much potassium-40 is left after 1e9 yr?", "K-40", "potassium is K"},
        {"How much iron-55 is left after 3 yr?", "Fe-55", "iron is Fe"},
        {"Compare carbon-14 with cobalt-60 after 10 yr.", std::nullopt, "two choices written: none taken"},
        {"How much carbon is left after 10 yr?", std::nullopt, "an element without its mass number"},
        {"How much 14C is left after 10 yr?", "C-14", "the mass number written against the symbol, before it"},
        {"How much 40 K is left after 10 yr?", std::nullopt, "a number with a unit after it is no mass number"},
        {"Compare U-235 with U-238 after 1e9 yr.", std::nullopt, "two choices written: none taken"},
    };
    for (const auto& r : rows) {
        const AskCandidate c = read_in_model("nuclide_decay", r.question);
        std::optional<std::string> nuclide;
        // The variable stays empty when no input has this name, which is how the rows that expect
        // no choice pass.
        for (const ComputeInput& in : c.inputs)
            if (in.name == "nuclide") nuclide = input_value_text(in.value);
        // input_value_text puts a text value in single quotes, so the expected name is wrapped the
        // same way: U-235 is compared as 'U-235'.
        EXPECT_EQ(nuclide, r.nuclide ? std::optional<std::string>("'" + *r.nuclide + "'") : std::nullopt)
            << r.question << ": " << r.why;
    }
}

// Pieces of questions: numbers with and without units, lists, written assignments, percent signs,
// exponents, and words the model's inputs and choices use.
const char* const kPieces[] = {
    "2", "3.5", "-1", "0", "1e30", "-1e30", "1e400", "7", "40", "2000", "eV", "nm", "kg", "m/s", "m", "T", "K",
    "deg", "%", "^", "^2", "m^2", "=", ":", ",", "and", ".", "?", ";", "(0.6, 0.8)", "(1, 0)", "[1, 2, 3]",
    "[[1, 0], [0, 1]]", "[1, x]", "[]", "[[]]", "E", "n", "j1", "J", "M", "l", "Z", "lambda", "theta", "x", "what",
    "is", "the", "energy", "wavelength", "of", "a", "an", "electron", "proton", "photon", "find", "probability",
    "mass", "speed", "temperature", "spin", "state", "number", "percent", "receding",
};

// Joins 0 to 40 pieces, so the empty question can occur. A blank goes before a later piece three
// times in four; otherwise the two run together, as "2" and "eV" into "2eV" or "7" and "40" into
// "740", which gives the tokenizer joins that no list of pieces spells out.
std::string random_question(std::mt19937_64& rng) {
    // Both bounds of this distribution are inclusive, hence the last index and not the size.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> blank(0, 3);
    std::string q;
    for (int n = length(rng); n > 0; --n) {
        if (!q.empty() && blank(rng) != 0) q += ' ';
        q += kPieces[pick(rng)];
    }
    return q;
}

// The ceiling for a candidate's unread count. A group counts once, however many numbers it holds.
std::size_t value_tokens(std::span<const QuestionToken> tokens) {
    return static_cast<std::size_t>(std::ranges::count_if(
        tokens, [](const QuestionToken& t) { return t.kind == TokenKind::Number || t.kind == TokenKind::Group; }));
}

// What every reading holds whatever the question: the inputs a subsequence of the capability's in its
// order with values of their family, the needs exactly the required inputs left, the unread values
// no more than the values written, and a reading that does not depend on being shared or repeated.
void check_candidate(const ProcedureSpec& p, std::span<const QuestionToken> tokens, const AskCandidate& c) {
    // A failed ASSERT leaves only this function, so the caller has to look for a fatal failure
    // itself.
    ASSERT_EQ(c.key, p.key);
    ASSERT_EQ(c.score, 0.0f);
    // Index of the next candidate input to match while walking the capability's inputs. With
    // inputs a, b, c and a candidate holding a and c, it moves to 1 at a, stays at b and ends at
    // 2.
    std::size_t next = 0;
    std::vector<std::string> needs;
    for (const InputSpec& in : p.inputs) {
        if (next < c.inputs.size() && c.inputs[next].name == in.symbol) {
            const InputValue& v = c.inputs[next++].value;
            if (in.type == "choice" || in.type == "text") {
                ASSERT_TRUE(std::holds_alternative<InputValue::Text>(v.v)) << in.symbol;
            } else if (in.type == "vector" || in.type == "matrix" || in.type == "edges") {
                ASSERT_TRUE(std::holds_alternative<Json>(v.v) && std::get<Json>(v.v).is_array()) << in.symbol;
            } else {
                // The remaining types only rule out a JSON value. A float may be infinite but not
                // NaN.
                ASSERT_FALSE(std::holds_alternative<Json>(v.v)) << in.symbol;
                if (const auto* x = std::get_if<InputValue::Float>(&v.v)) {
                    ASSERT_FALSE(std::isnan(*x)) << in.symbol;
                }
            }
        } else if (in.required) {
            // An optional input that was not placed is passed over, so it must not appear among
            // the needs.
            needs.push_back(in.symbol);
        }
    }
    // An input that is repeated, unknown or out of order is never matched, so the index stops
    // short: c before a in the candidate ends at 1, not 2.
    ASSERT_EQ(next, c.inputs.size()) << "inputs out of the capability's order";
    ASSERT_EQ(c.needs, needs);
    ASSERT_LE(c.unread, value_tokens(tokens));
    ASSERT_TRUE(std::isfinite(c.reading_score));
    ASSERT_GE(c.reading_score, 0.0f);
    // Holds in one direction only: a candidate with a target may still score zero.
    if (!c.target) {
        ASSERT_EQ(c.reading_score, 0.0f);
    }
    for (const std::string& d : c.doubts) ASSERT_FALSE(d.empty());
}

TEST(ProcedureCandidateOfTheModel, RandomQuestionsAgainstEveryCapability) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    // Kept in a variable for the whole test because the shared words and every reading refer to
    // it.
    const auto index = search_index_for_model(registry);
    // The fixed seed repeats the same questions on each run with one standard library; another
    // library's distributions may draw different ones.
    std::mt19937_64 rng(0x38c4);
    // The questions must reach the value steps, not only read nothing.
    std::size_t placed = 0, unread = 0, doubts = 0;
    for (int round = 0; round < 150; ++round) {
        const std::string question = random_question(rng);
        SCOPED_TRACE(question);
        const auto tokens = normalize_and_tokenize(question);
        // Built once for each question and used for every capability, so a reading that altered it
        // would affect the readings after it.
        const QuestionWords shared(tokens, *index);
        for (const ProcedureSpec& p : registry.procedures) {
            SCOPED_TRACE(p.key);
            const AskCandidate c = read_procedure_candidate(*index, registry, p, shared);
            check_candidate(p, tokens, c);
            // Without this the loop would go on after a failed check and repeat failures for the
            // remaining capabilities and rounds.
            if (HasFatalFailure()) return;
            placed += c.inputs.size();
            unread += c.unread;
            doubts += c.doubts.size();
            // Every eighth round, 19 of the 150, reads the question again from its bare tokens.
            // The result must equal the one from the shared words in full, doubts and score
            // included.
            if (round % 8 == 0) {
                ASSERT_EQ(read_procedure_candidate(*index, registry, p, tokens), c);
            }
        }
    }
    EXPECT_GT(placed, 0u);
    EXPECT_GT(unread, 0u);
    EXPECT_GT(doubts, 0u);
}

}  // namespace

}  // namespace ask_candidate_package_test
