// The steps of a procedure reading that read what the question asks for and the wording that points
// to another capability, each run alone on a fresh reading of a small package.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/reading/ask_reading.h"
#include "runtime/text_case.h"
#include "search_fixture.h"

namespace ask_reading_test {

using namespace vorn;

namespace {

// A whole number written in superscript digits ("²³⁸").
std::string superscripts(std::int64_t n) {
    // Superscript one, two and three sit apart from the other superscript digits in Unicode, so no
    // offset from '0' reaches all ten and a table is needed. Each entry is several bytes long in
    // UTF-8, which is why the entries are strings and not characters.
    static const char* const kDigits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                          "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    std::string out;
    // The digit's value picks the entry: 238 is walked as '2', '3', '8' and gives "²³⁸". A minus
    // sign would index outside the table, so n must be zero or more; the loops below pass charges
    // from 1 and mass numbers from 0.
    for (const char c : std::to_string(n)) out += kDigits[c - '0'];
    return out;
}

using Texts = std::vector<std::string>;

// Loaded from the data file on the first call and kept until the program ends, so references to
// its procedures stay valid across tests. The tests share this one object, and a test that needs a
// changed record copies it first.
const ModelPackage& reading_package() {
    static const ModelPackage package =
        search_fixture::value_or_failure(load_model_package(search_fixture::read_data_file("reading_package.json")));
    return package;
}

// Built from the very object that reading_package() returns, not from a second load: the index
// serves its kept words for those records, and KeptAndMadeWordsReadAlike depends on that. It is
// const and shared, so tests that change an IDF work on a copy.
const SearchIndex& reading_index() {
    static const SearchIndex index = build_search_index(reading_package());
    return index;
}

// Returns a reference into the given package, so the package must outlive it. An unknown key
// throws instead of returning null, which makes a mistyped key in a table fail its test with the
// key in the message.
const ProcedureSpec& procedure(const ModelPackage& package, std::string_view key) {
    const ProcedureSpec* p = find_record_by_key(package.procedures, key);
    if (p == nullptr) throw std::logic_error("no procedure " + std::string(key));
    return *p;
}

// The tokens of a question and a fresh reading of it; the reading looks at the tokens it holds.
struct Reading {
    // The defaults serve the tables that run on the shared package. A test with its own package
    // has to pass both arguments, index and package, built from one another, and keep them in
    // variables that live as long as the reading.
    Reading(std::string_view key, std::string_view question, const SearchIndex& index = reading_index(),
            const ModelPackage& package = reading_package())
        : tokens(normalize_and_tokenize(question)), state(index, package, procedure(package, key), tokens) {}

    // Must stay declared before 'state': members are initialised in the order of declaration, and
    // 'state' is constructed from these tokens. With the two swapped, the reading would be built
    // on a vector that does not exist yet.
    std::vector<QuestionToken> tokens;
    ProcedureReading state;
};

// One step run alone on a fresh reading of the question against the capability: the doubts it adds.
struct DoubtRow {
    const char* key;
    const char* question;
    // Compared as a whole, so a row fixes the text, the number and the order of the doubts; an
    // empty list says that the step must add none.
    Texts doubts;
    const char* why;
};

// The step is handed over as a plain function, so one loop serves each check that only adds
// doubts. Every row gets a new Reading, so no doubt carries over from the row before, and EXPECT
// lets the later rows run after a failure.
void expect_doubts(std::span<const DoubtRow> rows, void (*step)(ProcedureReading&)) {
    for (const auto& r : rows) {
        Reading reading(r.key, r.question);
        step(reading.state);
        EXPECT_EQ(reading.state.candidate.doubts, r.doubts) << r.key << ": " << r.question << ": " << r.why;
    }
}

// A package of one procedure per name, each taking one energy; keys p0, p1, ...
ModelPackage package_of_names(const std::vector<std::string>& names) {
    // All procedures made here take the same symbol, kind and type of input. That makes each one a
    // same-input rival of the others, which the test of the rival limit needs; the threshold test
    // uses only the words of the names.
    ModelPackage package;
    package.kinds.emplace("energy", KindSpec{"energy", "J", Dimension{}, false});
    for (std::size_t k = 0; k < names.size(); ++k) {
        ProcedureSpec p;
        // The number is the position in 'names', so key order and package order agree: the first
        // name is p0, the next p1.
        p.key = 'p';  // then k appended: g++ 12 at -O3 warns falsely on "p" + a temporary string
        p.key += std::to_string(k);
        p.name = names[k];
        InputSpec in;
        in.symbol = "E";
        in.kind = "energy";
        in.type = "number";
        p.inputs.push_back(in);
        package.procedures.push_back(std::move(p));
    }
    return package;
}

// Starts from a reading that is complete and then spoils one field at a time, so each failing line
// points to a single condition of complete(): a doubt, a missing input or an unread value is
// enough on its own to make it incomplete.
TEST(AskCandidate, CompleteWithoutNeedsDoubtsOrUnreadValues) {
    AskCandidate read;
    read.key = "photon_energy";
    read.inputs.push_back({"lam", InputValue::text("500 nm")});
    read.target = "E_eV";
    EXPECT_TRUE(read.complete());

    // Four independent copies of the complete reading. Changing 'read' itself would pile the
    // conditions up, and a later check could pass because of an earlier change.
    AskCandidate doubt = read, need = read, unread = read, no_target = read;
    doubt.doubts.emplace_back("the question does not say which quantity it asks for");
    need.needs.emplace_back("lam");
    unread.unread = 1;
    no_target.target.reset();
    EXPECT_FALSE(doubt.complete());
    EXPECT_FALSE(need.complete());
    EXPECT_FALSE(unread.complete());
    EXPECT_TRUE(no_target.complete()) << "the target plays no part";
}

TEST(ProcedureReadingState, AFreshReadingHoldsTheKeyAndNothingRead) {
    Reading r("tunnel_barrier", "What is the X-ray's transmission through 2 barriers?");
    AskCandidate fresh;
    fresh.key = "tunnel_barrier";
    // Compares the whole candidate with a default one that has just the key, so a field that the
    // constructor filled from the question would show up here even if no line names it.
    EXPECT_EQ(r.state.candidate, fresh);
    EXPECT_EQ(r.state.used_tokens, std::vector<bool>(r.tokens.size(), false));
    EXPECT_TRUE(r.state.inputs_read.empty());
    // The word set is normalised: "barriers" becomes "barrier", "X-ray's" gives "x" and "ray"
    // without the possessive, and the number 2 is left out. The words are sorted for the
    // comparison, so the expected list must be kept in alphabetical order.
    EXPECT_EQ(sorted_words(r.state.question().set),
              (Texts{"barrier", "is", "ray", "the", "through", "transmission", "what", "x"}));
    EXPECT_EQ(r.state.threshold, mention_threshold(reading_index().documents.size()));
}

TEST(ProcedureReadingState, OnlyAKnownKindWithADimensionIsDimensioned) {
    const ModelPackage& package = reading_package();
    // An angle counts as dimensioned in this package, next to energy. The false cases below cover
    // two different reasons, a known kind without a dimension and a kind that is not found, and
    // the lookup has to accept an unknown or empty name without failing.
    EXPECT_TRUE(is_dimensioned_kind(package, "energy"));
    EXPECT_TRUE(is_dimensioned_kind(package, "angle"));
    EXPECT_FALSE(is_dimensioned_kind(package, "fraction")) << "a known dimensionless kind";
    EXPECT_FALSE(is_dimensioned_kind(package, "number")) << "a kind the package does not know";
    EXPECT_FALSE(is_dimensioned_kind(package, ""));
}

// With 75 documents the threshold is ln 6, the IDF of a term that 15 documents hold.
TEST(ProcedureReadingState, MentionThresholdIsTheIdfOfATermOfFifteenDocuments) {
    std::vector<std::string> names;
    // Names 0 to 14 hold both words, name 15 holds "sixteen" alone and the other 59 hold neither.
    // So "fifteen" occurs in 15 documents and "sixteen" in 16, one on each side of the limit.
    for (std::size_t k = 0; k < 75; ++k) names.push_back(k < 15 ? "fifteen sixteen" : k == 15 ? "sixteen" : "other");
    const ModelPackage package = package_of_names(names);
    const SearchIndex index = build_search_index(package);
    // The expected logarithm holds for exactly 75 documents, one per procedure. If the index added
    // or dropped a document, the comparisons below would fail for a reason that has nothing to do
    // with the threshold.
    ASSERT_EQ(index.documents.size(), 75u);
    const float threshold = mention_threshold(75);
    // Exact float equality is meant: the logarithm is taken in double and then narrowed, and the
    // threshold has to round to the same float. The number fits ln(1 + 75/15) = ln 6.
    EXPECT_EQ(threshold, static_cast<float>(std::log(6.0)));
    // Equality matters here because the rare-word check counts a word at the threshold as rare. A
    // term of 15 documents therefore still counts, and the next line shows that one of 16 falls
    // below.
    EXPECT_EQ(index.idf.at("fifteen"), threshold);
    EXPECT_LT(index.idf.at("sixteen"), threshold);
    // An empty index gives a finite zero, not an infinity or a NaN from a division or logarithm of
    // nothing.
    EXPECT_EQ(mention_threshold(0), 0.0f);
}

// The rows together ask for more than one character, nothing but capitals and digits, and at least
// one letter. "K40" passes and "42" lacks the letter; "E" is too short, so a single-letter symbol
// is not taken for an acronym; "MeV" fails on its small letter. Greek capitals count like Latin
// ones.
TEST(CapitalisedToken, CapitalsAndDigitsWithALetter) {
    struct Row {
        const char* text;
        bool capitalised;
    } rows[] = {
        {"CHSH", true}, {"BCS", true}, {"K40", true}, {"\u03A3\u0394", true}, {"Bose", false},
        {"E", false},   {"MeV", false}, {"42", false}, {"x", false},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        // The function judges one token, so the text must not be split. The assertion also guards
        // the access to tokens[0] on the next line.
        ASSERT_EQ(tokens.size(), 1u) << r.text;
        EXPECT_EQ(is_capitalised_token(tokens[0]), r.capitalised) << r.text;
    }
}

TEST(AskedTarget, TheAskedOutputAndTheVariantTheQuestionLeavesOut) {
    struct Row {
        const char* key;
        const char* question;
        // Empty when the step finds no output that fits. A target and a doubt can also come
        // together: "Find the energy" still takes K, and the doubt records that the question never
        // said "kinetic".
        std::optional<std::string> target;
        Texts doubts;
    } rows[] = {
        {"tunnel_barrier", "What is the transmission probability?", "T", {}},
        {"photo_emission", "Find the energy", "K", {"the result is the 'kinetic' one, which the question does not say"}},
        {"photo_emission", "Find the kinetic energy", "K", {}},
        {"tunnel_barrier", "What is the zorblax?", std::nullopt,
         {"the question does not name a result this capability gives: it gives T and R"}},
        // A question for one side of an opposite pair takes the output of that side, or says what there is.
        {"tunnel_barrier", "What is the probability that it is reflected?", "R", {}},
        {"tunnel_barrier", "What is the probability that it tunnels through?", "T", {}},
        {"tunnel_barrier", "How large is the reflection probability?", "R", {}},
        {"tunnel_barrier", "What fraction of the beam is transmitted?", "T", {}},
        {"photo_emission", "Find the kinetic energy of the absorbed electron", std::nullopt,
         {"the question asks for the 'absorbed' one, and this capability gives K, the kinetic energy of the emitted "
          "electron"}},
        {"photo_emission", "Find the kinetic energy of the emitted electron, not of the absorbed one", "K", {}},
    };
    for (const auto& r : rows) {
        Reading reading(r.key, r.question);
        // Only this step runs, so the doubts listed are its own. In a row without a target the
        // doubt says what the capability does give, either its outputs or the opposite side of the
        // pair.
        read_asked_target(reading.state);
        EXPECT_EQ(reading.state.candidate.target, r.target) << r.question;
        EXPECT_EQ(reading.state.candidate.doubts, r.doubts) << r.question;
    }
}

// The asked target is set by hand, so each row runs this step alone.
TEST(AskedWords, ReadingScoreAndTheDoubtsOfTheAskedNounPhrase) {
    struct Row {
        const char* key;
        const char* question;
        std::optional<std::string> target;
        // The rows fit one point for each asked word that the target shares, plus 1.5 when the
        // target is the main output. "Transmission probability" for T gives 2 + 1.5 = 3.5,
        // "reflection probability" for R gives 2.0 as R is not the main one, and "de Broglie
        // wavelength" gives 3 + 1.5 = 4.5. Without a target the score stays 0.
        float reading_score;
        Texts doubts;
        const char* why;
    } rows[] = {
        {"tunnel_barrier", "What is the transmission probability?", "T", 3.5f, {}, "two shared words and the main output"},
        {"tunnel_barrier", "What is the reflection probability?", "R", 2.0f, {}, "not the main output"},
        {"tunnel_barrier", "What is the transmission for the barrier width?", "T", 2.5f,
         {"the asked quantity is the input a"}, "an input shares more asked words than the output"},
        {"tunnel_barrier", "What is the transmission of the barrier height width?", "T", 2.5f,
         {"the asked quantity is the input V0"}, "two inputs share more: the first is named"},
        {"photo_emission", "What is v?", std::nullopt, 0.0f, {"the asked quantity is written as the symbol 'v'"},
         "a symbol"},
        {"photo_emission", "What is v zorblax?", std::nullopt, 0.0f, {"the asked quantity is written as the symbol 'v'"},
         "the first foreign asked word ends the step"},
        {"broglie_wavelength", "Find the de Broglie wavelength.", "lam", 4.5f, {},
         "a short word of the capability's name is a word, not a symbol"},
        {"broglie_wavelength", "What is v?", std::nullopt, 0.0f, {"the asked quantity is written as the symbol 'v'"},
         "a short word the capability does not name stays a symbol"},
        {"photo_emission", "What is the de Broglie wavelength?", std::nullopt, 0.0f,
         {"the asked quantity is written as the symbol 'de'"}, "'de' is a symbol where the name lacks it"},
        {"photo_emission", "What is K?", "K", 2.5f, {}, "the asked output's own symbol, written in its case, names it"},
        {"photo_emission", "What is k?", "K", 2.5f, {"the asked quantity is written as the symbol 'k'"},
         "in another case it is another symbol"},
        {"photo_emission", "What is K zorblax?", "K", 2.5f, {"the asked 'zorblax' is not a word of this capability"},
         "a symbol named leaves the words after it to be read"},
        {"tunnel_barrier", "Is the photon energy 2 eV?", std::nullopt, 0.0f,
         {"the question does not say which quantity it asks for"}, "a statement asks nothing"},
        {"tunnel_barrier", "What is the energy of the ground state?", std::nullopt, 0.0f,
         {"the asked 'energy' is not a word of this capability"},
         "'state' after its adjective is a noun: the energy of it is asked, and the words of the state are of no other "
         "result"},
        {"tunnel_barrier", "What is the energy of the ground zorblax?", std::nullopt, 0.0f,
         {"the asked 'energy' is not a word of this capability",
          "the question asks about a result of 'ground', which this capability does not name"},
         "without the noun 'state' the words are a foreign complement"},
        {"tunnel_barrier", "What is the zorblax?", std::nullopt, 0.0f,
         {"the asked 'zorblax' is not a word of this capability"}, "an unknown word"},
        {"tunnel_barrier", "What is the probability?", std::nullopt, 0.0f, {},
         "without a target, a word an output says is still the capability's (the result left unnamed is doubted "
         "where the target is read)"},
        {"tunnel_barrier", "What is the zorblax probability?", std::nullopt, 0.0f,
         {"the asked 'zorblax' is not a word of this capability"}, "a word no output says is not"},
        {"tunnel_barrier", "What is the probability?", "T", 2.5f, {}, "the target's meaning counts"},
        {"photon_wavelength", "What is the x-ray wavelength?", "lam", 2.5f, {},
         "'x-ray' passes by its piece 'ray', which a keyword holds"},
        {"tunnel_barrier", "What is the x-ray transmission?", "T", 2.5f,
         {"the asked 'x-ray' is not a word of this capability"}, "no piece of 'x-ray' is known"},
        {"tunnel_barrier", "What is the transmission probability of the photon?", "T", 3.5f,
         {"the question asks about a result of 'photon', which this capability does not name"}, "a foreign complement"},
        {"tunnel_barrier", "What is the transmission probability of the incident particle?", "T", 3.5f, {},
         "an input's meaning names the complement"},
        {"tunnel_barrier", "What is the transmission probability in keV?", "T", 3.5f, {}, "a unit is no complement word"},
        {"tunnel_barrier", "What is the transmission probability in zorblax?", "T", 3.5f,
         {"the question asks about a result of 'zorblax', which this capability does not name"},
         "a word that is no unit still is"},
        {"tunnel_barrier", "What is the x-ray transmission of the barrier width of photons?", "T", 2.5f,
         {"the asked quantity is the input a", "the asked 'x-ray' is not a word of this capability",
          "the question asks about a result of 'photon', which this capability does not name"},
         "the doubts keep the order of the steps"},
    };
    for (const auto& r : rows) {
        Reading reading(r.key, r.question);
        // Has to be set before the step runs, since the step scores the asked words against the
        // target and does not look for one itself. In run_asked_steps it is read_asked_target that
        // fills it.
        reading.state.candidate.target = r.target;
        read_asked_words(reading.state);
        // The scores are sums of whole and half points, which a float holds exactly, so plain
        // equality is enough and no tolerance is needed.
        EXPECT_EQ(reading.state.candidate.reading_score, r.reading_score) << r.question << ": " << r.why;
        EXPECT_EQ(reading.state.candidate.doubts, r.doubts) << r.question << ": " << r.why;
    }
}

TEST(OperationWords, ThirtyDistinctLowerCaseWords) {
    // The set drops repeats, so replacing one of the words by a second copy of another would bring
    // the count down to 29 and fail.
    std::set<std::string_view> distinct(operation_words.begin(), operation_words.end());
    EXPECT_EQ(distinct.size(), 30u);
    for (std::string_view w : operation_words) {
        EXPECT_FALSE(w.empty());
        EXPECT_EQ(w, text_lower(w));
    }
    // Pins both ends of the list, so a word put before the first or after the last has to be
    // entered here too.
    EXPECT_EQ(operation_words.front(), "divided");
    EXPECT_EQ(operation_words.back(), "combined");
}

TEST(ForeignWording, WordsTheDocumentLacks) {
    // The doubt quotes the token in its normalised lower-case form, although it was the capitals
    // in the question that made it count.
    const std::string chsh = "the question asks about 'chsh', which this capability does not mention";
    // No row gets more than one doubt: the step reports the first foreign word it meets and looks
    // at capitalised words before operators. For "E1 + E2" the tunnel barrier gets 'e1', while
    // photon_pair, whose document holds e1 and e2, gets '+'. Capitals count in the whole question,
    // but "The ratio is 2." raises nothing because ratio stands outside the asked clause.
    const DoubtRow rows[] = {
        {"tunnel_barrier", "Compute the CHSH value for two qubits", {chsh}, "a capitalised index term"},
        {"chsh_test", "Compute the CHSH value for two qubits", {}, "the document holds it"},
        {"tunnel_barrier", "For CHSH, what is the transmission?", {chsh}, "capitals count anywhere in the question"},
        {"tunnel_barrier", "What is the ratio of the two energies?",
         {"the question asks about 'ratio', which this capability does not mention"}, "an arithmetic word"},
        {"tunnel_barrier", "What is a + b?",
         {"the question asks about '+', which this capability does not mention"}, "an operator sign"},
        {"tunnel_barrier", "What is E1 + E2?",
         {"the question asks about 'e1', which this capability does not mention"}, "the capitals come first"},
        {"photon_pair", "What is E1 + E2?",
         {"the question asks about '+', which this capability does not mention"}, "the document holds e1 and e2"},
        {"tunnel_barrier", "What is the wavelength?",
         {"the question asks about 'wavelength', which this capability does not mention"}, "a rare index term"},
        {"tunnel_barrier", "What is the zorblax?", {}, "a word the index does not know"},
        {"tunnel_barrier", "What is the transmission probability?", {}, "the document's own words"},
        {"tunnel_barrier", "The ratio is 2. What is the transmission?", {}, "only the asked clause is read"},
        {"tunnel_barrier", "What is the transmission at 2 m/s?", {}, "the slash of a unit after a number is no operator"},
        {"tunnel_barrier", "What is the transmission at 2 kg*m/s?", {}, "nor is the star of one"},
        {"tunnel_barrier", "What is the transmission at 2 m / s?",
         {"the question asks about '/', which this capability does not mention"},
         "a slash after a blank is outside the unit"},
    };
    expect_doubts(rows, check_foreign_wording);
}

TEST(ForeignWording, ARareWordMeetsTheThresholdInclusively) {
    // A copy, because the IDF is about to be overwritten and the shared index serves the other
    // tests.
    SearchIndex index = reading_index();
    const float threshold = mention_threshold(index.documents.size());
    const std::string question = "What is the wavelength?";

    // The tunnel barrier's document lacks "wavelength", so the IDF alone decides whether the word
    // is reported. Set to exactly the threshold, it must still be reported.
    index.idf["wavelength"] = threshold;
    Reading at("tunnel_barrier", question, index);
    check_foreign_wording(at.state);
    EXPECT_EQ(at.state.candidate.doubts, Texts{"the question asks about 'wavelength', which this capability does not mention"});

    // The next float below the threshold, the smallest step down there is. Together with the case
    // above it fixes the comparison as "at least", with no gap in which a changed comparison could
    // go unnoticed.
    index.idf["wavelength"] = std::nextafter(threshold, 0.0f);
    Reading below("tunnel_barrier", question, index);
    check_foreign_wording(below.state);
    EXPECT_TRUE(below.state.candidate.doubts.empty());
}

// A unit written on its own names no quantity, however rare its word in the index.
TEST(ForeignWording, AUnitIsNoMention) {
    SearchIndex index = reading_index();
    // Both words get the same IDF, well above the threshold, so rarity cannot explain why one is
    // reported and the other is not. The difference left is that keV is a unit.
    const float rare = 2.0f * mention_threshold(index.documents.size());
    // The key is in lower case because index terms and question tokens are compared in normalised
    // form; an entry "keV" would not be met by the question's token.
    index.idf["kev"] = rare;
    index.idf["zorblax"] = rare;
    Reading unit("chsh_test", "What is the CHSH correlation in keV?", index);
    check_foreign_wording(unit.state);
    // The message calls front() on the list of doubts, which would be undefined on an empty one.
    // It is evaluated only when the expectation fails, and then the list has at least one element.
    EXPECT_TRUE(unit.state.candidate.doubts.empty()) << unit.state.candidate.doubts.front();
    // Unlike in the table above, "zorblax" is now a term of the index, so it can be foreign to the
    // capability. A word without an IDF is passed over.
    Reading word("chsh_test", "What is the CHSH correlation in zorblax?", index);
    check_foreign_wording(word.state);
    EXPECT_EQ(word.state.candidate.doubts,
              Texts{"the question asks about 'zorblax', which this capability does not mention"})
        << "a word that is no unit still is";
}

TEST(ForeignWording, ACapabilityOutsideTheIndexIsNotChecked) {
    // A record like an indexed one in all but its key. A copy that keeps its key is checked as
    // usual, as KeptAndMadeWordsReadAlike shows, so the changed key is what takes it out of the
    // check.
    ProcedureSpec missing = procedure(reading_package(), "tunnel_barrier");
    missing.key = "not_indexed";
    // For the real tunnel barrier this question would raise a doubt about 'chsh', so an empty list
    // shows that the check was skipped and not that the question was harmless.
    const auto tokens = normalize_and_tokenize("What is the CHSH ratio?");
    // Built directly and not through Reading, whose constructor looks the key up in the package
    // and would throw for "not_indexed".
    ProcedureReading state(reading_index(), reading_package(), missing, tokens);
    check_foreign_wording(state);
    EXPECT_TRUE(state.candidate.doubts.empty());
}

// The target comes first because read_asked_words scores against it. Doubts are appended as the
// steps run, so both readings that are compared must go through the same order, or equal doubts
// would come out as different lists.
void run_asked_steps(ProcedureReading& r) {
    read_asked_target(r);
    check_foreign_wording(r);
    check_same_input_rivals(r);
    read_asked_words(r);
}

// The index keeps every capability's words and a question's words serve every capability; a record
// the index was not built from, or a question read alone, makes its words on the spot, with the same
// reading.
TEST(ProcedureReadingState, KeptAndMadeWordsReadAlike) {
    const char* questions[] = {
        "What is the transmission probability of the photon?", "Find the energy", "What is E1 + E2?",
        "What wavelength has a 2 eV particle?", "Is the shift 2 pm?", "Compute the CHSH ratio / 2",
        "What is the x-ray wavelength?",
    };
    for (const char* q : questions) {
        const auto tokens = normalize_and_tokenize(q);
        // Made once for each question and passed to every capability in the inner loop, which is
        // the sharing that the test compares with words made from the bare tokens.
        const QuestionWords shared(tokens, reading_index());
        for (const ProcedureSpec& p : reading_package().procedures) {
            // Equal in content but at another address, so the index does not recognise it as one
            // of its own records and the reading has to make the words itself.
            const ProcedureSpec copy = p;
            ProcedureReading kept(reading_index(), reading_package(), p, shared);
            ProcedureReading made(reading_index(), reading_package(), copy, tokens);
            // Shows that the two readings really hold different word objects. If both took the
            // kept words, the comparison below would compare a thing with itself and pass whatever
            // the other path did.
            ASSERT_NE(&kept.words(), &made.words());
            run_asked_steps(kept);
            run_asked_steps(made);
            // The whole candidate is compared, so the target, the score and each doubt must agree,
            // not just the outcome of one step.
            EXPECT_EQ(made.candidate, kept.candidate) << p.key << ": " << q;
        }
    }
}

// A package of capabilities of six number inputs each, written in the notations the data gives them.
ModelPackage package_of_notations() {
    // Two capabilities with different notations and one without. bracket_pair and plain_six have
    // the same input symbols on purpose: when values land in the first and not in the second, the
    // notation must be the cause, not the names of the inputs.
    const struct {
        const char* key;
        const char* notation;
        std::array<const char*, 6> inputs;
    } records[] = {
        {"bracket_pair", "\u27E8a b; c d|e f\u27E9", {"a", "b", "c", "d", "e", "f"}},
        {"round_six", "(p q r; s t u)", {"p", "q", "r", "s", "t", "u"}},
        {"plain_six", "", {"a", "b", "c", "d", "e", "f"}},
    };
    ModelPackage package;
    for (const auto& record : records) {
        ProcedureSpec p;
        p.key = record.key;
        p.name = p.key;
        // The symbols inside the notation are the input symbols below, and this is what ties a
        // position to an input. In the bracket form the third number stands where c is written, so
        // it becomes c.
        p.notation = record.notation;
        for (const char* symbol : record.inputs) {
            InputSpec in;
            in.symbol = symbol;
            in.kind = "number";
            in.type = "number";
            p.inputs.push_back(std::move(in));
        }
        // The same output for all three records, so nothing on the result side tells them apart.
        p.outputs.push_back(OutputSpec{"y", "number", "the coupling", std::nullopt});
        p.primary = "y";
        package.procedures.push_back(std::move(p));
    }
    return package;
}

// Which capability a notation names, and where its values go, come from the model's data alone.
TEST(Notations, TheModelSaysWhichCapabilityANotationNames) {
    const ModelPackage package = package_of_notations();
    // These records are in no data file, so they need an index of their own, and each row passes
    // both this index and this package to its reading.
    const SearchIndex index = build_search_index(package);
    struct Row {
        const char* key;
        const char* question;
        const char* inputs;  // the values placed, "symbol=raw" in input order
        // Counts a notation whose numbers were not placed as one unread value, not as one per
        // number: six numbers in another capability's brackets give 1. A notation written with
        // symbols gives 0, as it holds no value to lose.
        std::uint64_t unread;
        // True also when the notation holds symbols and no numbers, since its shape is enough to
        // name the capability. For the conjugate ⟨5 6|1 2; 3 4⟩ the pair before the bar goes to e
        // and f and the four after it to a to d, the same values as in the direct order.
        bool named;
        Texts doubts;
        const char* why;
    } rows[] = {
        {"bracket_pair", "\u27E81 2; 3 4|5 6\u27E9", "a=1.0 b=2.0 c=3.0 d=4.0 e=5.0 f=6.0", 0, true, {}, "the bra-ket in its order"},
        {"bracket_pair", "\u27E85 6|1 2; 3 4\u27E9", "a=1.0 b=2.0 c=3.0 d=4.0 e=5.0 f=6.0", 0, true, {}, "its conjugate"},
        {"round_six", "(1 2 3; 4 5 6)", "p=1.0 q=2.0 r=3.0 s=4.0 t=5.0 u=6.0", 0, true, {}, "the rows, as the data writes them"},
        {"bracket_pair", "(1 2 3; 4 5 6)", "", 1, false, {}, "another capability's notation places nothing"},
        {"plain_six", "\u27E81 2; 3 4|5 6\u27E9", "", 1, false, {}, "nor does one of a capability without one"},
        {"bracket_pair", "Find \u27E8x y; z w|v u\u27E9 for x = 1", "", 0, true, {}, "written with symbols, it names it"},
        {"round_six", "Find \u27E8x y; z w|v u\u27E9 for x = 1", "", 0, false,
         {"\u27E8x y; z w|v u\u27E9 is another capability's notation; this one's is (p q r; s t u)"},
         "and it is another's for the capability written in another"},
        {"plain_six", "Find \u27E8x y; z w|v u\u27E9 for x = 1", "", 0, false, {}, "a capability without one"},
        {"round_six", "\u27E81 2; 3", "", 1, false,
         {"\u27E81 2; 3 is not read: write all its numbers, as \u27E8a b; c d|e f\u27E9"},
         "a broken one is written as the capability of its kind writes it"},
    };
    for (const Row& r : rows) {
        Reading reading(r.key, r.question, index, package);
        read_notation_values(reading.state);
        std::string inputs;
        // Walks the procedure's inputs and not the map of values, so the text follows the order of
        // the package whatever order the map has. Inputs without a value are skipped, so an empty
        // string means that nothing was placed.
        for (const InputSpec& in : procedure(package, r.key).inputs) {
            const auto found = reading.state.inputs_read.find(in.symbol);
            if (found == reading.state.inputs_read.end()) continue;
            if (!inputs.empty()) inputs += ' ';
            // Values are written through their JSON form, which is why the table expects "1.0" for
            // a question that says 1.
            inputs += in.symbol + "=" + input_value_to_json(found->second).text();
        }
        EXPECT_EQ(inputs, r.inputs) << r.question << ": " << r.why;
        EXPECT_EQ(reading.state.candidate.unread, r.unread) << r.question << ": " << r.why;
        EXPECT_EQ(reading.state.named_by_notation, r.named) << r.question << ": " << r.why;
        EXPECT_EQ(reading.state.candidate.doubts, r.doubts) << r.question << ": " << r.why;
    }
}

TEST(SameInputRivals, ANameWordTheQuestionDoesNotSay) {
    // The step goes through the other capabilities with the same inputs in package order and looks
    // for a word of its own name that the rival's name lacks and the question does not say.
    // Against "Photon wavelength from energy", the de Broglie capability has 'broglie'; once the
    // question says it, the doubt is gone. A name whose words all occur in its rivals' names has
    // nothing to miss, so it gets no doubt.
    const DoubtRow rows[] = {
        {"broglie_wavelength", "What wavelength has a 2 eV particle?",
         {"the question does not say 'broglie', which tells this capability from Photon wavelength from energy"},
         "the first rival in package order"},
        {"broglie_wavelength", "What de Broglie wavelength has a 2 eV particle?", {}, "the question says it"},
        {"photon_wavelength", "What wavelength has a 2 eV particle?",
         {"the question does not say 'photon', which tells this capability from de Broglie wavelength from energy"},
         "its own key is passed over"},
        {"wavelength_from_energy", "What wavelength has a 2 eV particle?", {},
         "every rival's name holds all of this name's words"},
        {"broglie_wavelength", "What is it?",
         {"the question does not say 'broglie', which tells this capability from Photon wavelength from energy"},
         "a question of stop words tells nothing apart"},
        {"chsh_test", "What is the CHSH value?", {}, "no other capability takes the same inputs"},
        {"tunnel_barrier", "What is it?", {}, "alone under its signatures"},
    };
    expect_doubts(rows, check_same_input_rivals);
}

TEST(SameInputRivals, AtMostSixtyFourRivalsAreExamined) {
    // p0 is read; rivals p1 ... share all its words, and only the last one tells it apart.
    for (std::size_t rivals : {64u, 65u}) {
        // p0, the capability that is read. Its word "target" is missing from the name "Other" and
        // present in every copy, so a doubt can come from the last rival alone.
        std::vector<std::string> names = {"Target zeta"};
        // Starts at 1 and so adds one copy fewer than 'rivals', leaving the last place to "Other".
        // With 64 the copies are p1 to p63 and "Other" is p64, the last one examined; with 65 it
        // is p65, one past the limit.
        for (std::size_t k = 1; k < rivals; ++k) names.emplace_back("Target zeta copy");
        names.emplace_back("Other");
        const ModelPackage package = package_of_names(names);
        const SearchIndex index = build_search_index(package);
        Reading reading("p0", "What is it?", index, package);
        check_same_input_rivals(reading.state);
        if (rivals == 64)
            EXPECT_EQ(reading.state.candidate.doubts,
                      Texts{"the question does not say 'target', which tells this capability from Other"});
        else
            EXPECT_TRUE(reading.state.candidate.doubts.empty()) << "the 65th rival is never examined";
    }
}

// An ion written with the charge that leaves it one electron names its atomic number; any other charge
// names none. Over elements of one and two letters, every charge from none to one past the atomic
// number, each written with digits, with superscripts, and, where small, as repeated signs.
TEST(OneElectronAtom, TheChargeThatLeavesOneElectron) {
    struct Element {
        const char* symbol;
        std::int64_t z;
    };
    // One-letter and two-letter symbols, with atomic numbers from 2 to 92, so the charge that
    // leaves one electron runs from one digit ("He+") to two ("U91+").
    const Element elements[] = {{"He", 2}, {"Li", 3}, {"Be", 4}, {"B", 5}, {"C", 6}, {"Ne", 10}, {"Fe", 26}, {"U", 92}};
    std::size_t read = 0;
    for (const Element& e : elements) {
        for (std::int64_t charge = 0; charge <= e.z + 1; ++charge) {
            std::vector<std::string> ions;
            // The bare sign, plain and superscript, stands for a charge of one only. This assigns
            // the list, so it has to come before the lines that append to it.
            if (charge == 1) ions = {std::string(e.symbol) + "+", std::string(e.symbol) + "\u207a"};
            if (charge >= 1) {
                // The three writings with a number: digits before the sign, superscript digits
                // with a superscript sign, and the sign before the digits. For lithium with charge
                // 2 these are "Li2+", "Li²⁺" and "Li+2"; the next block adds "Li++".
                ions.push_back(e.symbol + std::to_string(charge) + "+");
                ions.push_back(e.symbol + superscripts(charge) + "\u207a");
                ions.push_back(std::string(e.symbol) + "+" + std::to_string(charge));
            }
            if (charge >= 2 && charge <= 3) ions.push_back(e.symbol + std::string(static_cast<std::size_t>(charge), '+'));
            for (const std::string& ion : ions) {
                // The sentence has a number of its own, n = 1, which must not be taken for the
                // charge, and the question mark follows the ion directly, so it must not spoil the
                // symbol either.
                const std::string question = "Energy of the n = 1 level of " + ion + "?";
                const auto z = one_electron_atom(normalize_and_tokenize(question));
                ++read;
                // An ion has z minus charge electrons, so one is left when the charge is z - 1:
                // He+ gives 2, Li2+ gives 3, U91+ gives 92. One charge less, one more, or the bare
                // nucleus must give no value.
                if (charge == e.z - 1) {
                    EXPECT_EQ(z, e.z) << question;
                } else {
                    EXPECT_FALSE(z.has_value()) << question << ": " << charge << " electrons short of none";
                }
            }
        }
    }
    // Guards against loops that test little or nothing. Each element gives three writings for each
    // of its z + 1 charges, two more for charge 1 and one more for each of charges 2 and 3: 3(z +
    // 1) + 4, or 13 for helium and 283 for uranium. The eight elements add up to exactly 500, so
    // dropping an element or a writing fails here.
    EXPECT_GE(read, 500u);
}

TEST(OneElectronAtom, TheOneAtomTheQuestionNames) {
    struct Row {
        const char* question;
        // Empty both when the question names no one-electron atom and when it names atoms that
        // disagree. "Helium" alone has two electrons and gives nothing, but beside He+ it names
        // the same element and does no harm; "He+ compared with hydrogen" names two atoms, so
        // neither is chosen.
        std::optional<std::int64_t> z;
        const char* why;
    } rows[] = {
        {"the ground state of hydrogen", 1, "hydrogen"},
        {"a hydrogen-like ion", std::nullopt, "hydrogen-like is no hydrogen"},
        {"a hydrogen like ion", std::nullopt, "written apart"},
        {"hydrogen-like He+ in its ground state", 2, "the ion beside the word"},
        {"helium ion He+", 2, "its element's name beside it"},
        {"He+ compared with hydrogen", std::nullopt, "two atoms"},
        {"Li2+ and He+", std::nullopt, "two ions"},
        {"the ground state of helium", std::nullopt, "a neutral atom of two electrons"},
        {"He2+ is a bare nucleus", std::nullopt, "no electron left"},
        {"Na+ and hydrogen", std::nullopt, "another element's ion"},
        {"a K+ beam hits hydrogen", 1, "a one-letter particle is no element's ion"},
        {"He + Li", std::nullopt, "a sign apart from the symbol is no charge"},
        {"E+V", std::nullopt, "no element"},
        {"n = 3", std::nullopt, "no atom at all"},
    };
    for (const Row& r : rows) EXPECT_EQ(one_electron_atom(normalize_and_tokenize(r.question)), r.z) << r.question << ": " << r.why;
}

// Long runs of signs and digits take linear work and name nothing.
TEST(OneElectronAtom, BadInput) {
    // A charge of 1500 written as signs is far beyond helium's two protons, so the run must not be
    // cut down to the single sign that would give He+.
    std::string signs = "He";
    for (int i = 0; i < 1500; ++i) signs += "+";
    EXPECT_FALSE(one_electron_atom(normalize_and_tokenize(signs)).has_value());
    std::string digits = "Li";
    // A number of 1500 digits fits no integer type. It must be refused, not wrapped round or
    // shortened to a charge that lithium could have.
    for (int i = 0; i < 1500; ++i) digits += "9";
    EXPECT_FALSE(one_electron_atom(normalize_and_tokenize(digits + "+")).has_value());
    std::string many;
    // Repeating the same ion is no conflict, unlike "Li2+ and He+" above, so the answer stays 2
    // however often it is written.
    for (int i = 0; i < 300; ++i) many += "He+ ";
    EXPECT_EQ(one_electron_atom(normalize_and_tokenize(many)), 2) << "one ion, written many times";
}

// Every element's nuclide, written by name or symbol with its mass number in each way questions write
// it, is that nucleus; a mass number fewer than its protons is none.
TEST(NamedNuclei, EveryElementInEachWriting) {
    struct Element {
        const char* name;
        const char* symbol;
        std::int64_t z;
    };
    const Element elements[] = {{"hydrogen", "H", 1}, {"helium", "He", 2}, {"carbon", "C", 6},    {"nitrogen", "N", 7},
                                {"iron", "Fe", 26},    {"gold", "Au", 79},   {"lead", "Pb", 82},   {"uranium", "U", 92},
                                {"polonium", "Po", 84}, {"iodine", "I", 53}};
    for (const Element& e : elements) {
        // Three mass numbers for each element: as many nucleons as protons, the smallest allowed;
        // an ordinary larger one; and one too few. Carbon gets 6, 14 and 5. Hydrogen has no
        // positive number below its single proton, so its third is 0, which the loop below passes
        // over.
        for (const std::int64_t a : {e.z, 2 * e.z + 2, e.z > 1 ? e.z - 1 : 0}) {
            const std::string digits = std::to_string(a);
            // For carbon and 14 these are "carbon-14", "carbon 14", "C-14", "14C", "^14C",
            // "^{14}C" and the form with superscript digits.
            const std::vector<std::string> writings = {
                std::string(e.name) + "-" + digits, std::string(e.name) + " " + digits, std::string(e.symbol) + "-" + digits,
                digits + e.symbol, "^" + digits + e.symbol, "^{" + digits + "}" + e.symbol, superscripts(a) + e.symbol};
            for (const std::string& writing : writings) {
                // Digits against a one-letter symbol may write a unit ("4H", 4 henry), and are read so.
                if (a == 0 || (writing == digits + e.symbol && std::string_view(e.symbol).size() == 1)) continue;
                const std::string question = "Binding energy of " + writing + " by the liquid drop model?";
                const auto nuclei = named_nuclei(normalize_and_tokenize(question));
                if (a < e.z) {
                    EXPECT_TRUE(nuclei.empty()) << question << ": fewer nucleons than protons";
                    continue;
                }
                // An assertion and not an expectation, because the lines below read nuclei[0],
                // which does not exist when nothing was found.
                ASSERT_EQ(nuclei.size(), 1u) << question;
                EXPECT_EQ(nuclei[0].z, e.z) << question;
                EXPECT_EQ(nuclei[0].a, a) << question;
                // Tells a nuclide written as an element with its mass number from a particle such
                // as alpha, which has a z and an a as well.
                EXPECT_FALSE(nuclei[0].particle) << question;
                EXPECT_EQ(nuclei[0].copies, 1u) << question;
            }
        }
    }
}

TEST(NamedNuclei, ParticlesAndCountsAndProperties) {
    struct Row {
        const char* question;
        // Equal nuclei share one entry with a count: "two deuterons" is {1, 2, 2}, not two
        // entries. Different nuclei stand in the order of the question, so the alpha particle
        // comes before lead-208. An empty list is the expected answer where a word or letter only
        // looks like a nucleus, as in "40 K" or "proton mass".
        std::vector<std::array<std::int64_t, 3>> nuclei;  // z, a, copies
        const char* why;
    } rows[] = {
        {"an alpha particle hits a lead-208 nucleus", {{2, 4, 1}, {82, 208, 1}}, "a particle, then a nuclide"},
        {"alpha particles on 197Au", {{2, 4, 1}, {79, 197, 1}}, "the plural, then a symbol"},
        {"the K-alpha line of copper", {}, "an alpha that is no particle; an element without its mass number"},
        {"the barrier between two deuterons", {{1, 2, 2}}, "two of one particle"},
        {"two oxygen-16 nuclei fuse", {{8, 16, 2}}, "two of one nuclide"},
        {"a triton and a proton", {{1, 3, 1}, {1, 1, 1}}, "two particles"},
        {"a nucleus of 26 protons and 30 neutrons", {}, "protons counted by a number"},
        {"the number of protons in it", {}, "protons as what is counted"},
        {"take the proton mass as 938 MeV", {}, "a property of the particle"},
        {"a deuterium atom", {{1, 2, 1}}, "an isotope by its own name"},
        {"cooled to 40 K", {}, "a temperature is no potassium"},
        {"a 5 C charge", {}, "a charge is no carbon"},
        {"N-2 and B-3", {}, "too few nucleons for the element"},
        {"U-900", {}, "far too many"},
        {"iron 5 kg", {}, "a mass of iron"},
    };
    for (const Row& r : rows) {
        const auto nuclei = named_nuclei(normalize_and_tokenize(r.question));
        std::vector<std::array<std::int64_t, 3>> got;
        // The fields are copied into plain arrays so that the lists can be compared with == and
        // printed when they differ. The count is cast because braces do not allow an implicit
        // narrowing conversion.
        for (const NamedNucleus& n : nuclei) got.push_back({n.z, n.a, static_cast<std::int64_t>(n.copies)});
        EXPECT_EQ(got, r.nuclei) << r.question << ": " << r.why;
    }
}

// A reading hands the nuclei its question's name numbers, read once; they name the same nuclei as those
// read on the spot, in questions that speak of atomic states ("1s") and that do not.
TEST(NamedNuclei, GivenNameNumbersNameTheSameNuclei) {
    // Counts the questions that name at least one nucleus; the check at the end uses it.
    std::size_t naming = 0;
    for (const char* question :
         {"an alpha particle hits a lead-208 nucleus", "alpha particles on 197Au, ^{14}C and 90Sr",
          "iron 56 and 56Fe at 3 eV", "uranium 238 decays to thorium-234", "the 1s electron of carbon-12 and 2p of He",
          "cooled to 40 K, a 5 C charge", "N-2 and B-3, U-900, iodine -131", "two oxygen-16 nuclei fuse"}) {
        const auto tokens = normalize_and_tokenize(question);
        // One flag for each token, at the same index, worked out with the same token list that is
        // then passed to named_nuclei. Flags from another tokenisation would mark the wrong words.
        std::vector<bool> name_numbers(tokens.size());
        for (std::size_t k = 0; k < tokens.size(); ++k) name_numbers[k] = is_name_number(tokens, k);
        // Takes in the two markers, particle and isotope name, besides the numbers, so the
        // readings must also agree on what sort of name was found.
        const auto fields = [](const std::vector<NamedNucleus>& nuclei) {
            std::vector<std::array<std::int64_t, 5>> out;
            for (const NamedNucleus& n : nuclei)
                out.push_back({n.z, n.a, n.particle, n.isotope_name, static_cast<std::int64_t>(n.copies)});
            return out;
        };
        // Without the second argument the function works out the name numbers itself, and this
        // result is the reference for the call that is given them.
        const auto read_on_the_spot = fields(named_nuclei(tokens));
        EXPECT_EQ(fields(named_nuclei(tokens, &name_numbers)), read_on_the_spot) << question;
        naming += !read_on_the_spot.empty();
    }
    // Two empty lists are equal as well, so agreement alone would prove nothing. At least six of
    // the eight questions must name a nucleus, which leaves room for those about temperatures,
    // charges and impossible mass numbers.
    EXPECT_GE(naming, 6u) << "the questions name nuclei, so that the two readings have something to agree on";
}

// Long runs take linear work and give an open reading, never a crash.
TEST(NamedNuclei, BadInput) {
    // One hyphen joins a symbol to its mass number, as in "U-238"; a run of 1500 must not be read
    // as that one hyphen.
    std::string hyphens = "U";
    for (int i = 0; i < 1500; ++i) hyphens += "-";
    EXPECT_TRUE(named_nuclei(normalize_and_tokenize(hyphens + "238")).empty());
    std::string supers;
    // The superscript counterpart of the long digit run above: 600 digits before a valid symbol
    // are no mass number and must not be shortened into one.
    for (int i = 0; i < 600; ++i) supers += "\u00b2";
    EXPECT_TRUE(named_nuclei(normalize_and_tokenize(supers + "U")).empty());
    std::string many;
    for (int i = 0; i < 300; ++i) many += "alpha particle ";
    const auto nuclei = named_nuclei(normalize_and_tokenize(many));
    // The input is cut off or merged somewhere, so the exact count is left open. The test asks for
    // at least one nucleus, no more than the stated bound, and that each entry found is a whole
    // alpha particle, so a cut in the middle of the text must not leave a wrong nucleus behind.
    EXPECT_FALSE(nuclei.empty());
    EXPECT_LE(nuclei.size(), 200u) << "no more than the tokens read";
    EXPECT_TRUE(std::ranges::all_of(nuclei, [](const NamedNucleus& n) { return n.z == 2 && n.a == 4 && n.particle; }));
}

}  // namespace

}  // namespace ask_reading_test

