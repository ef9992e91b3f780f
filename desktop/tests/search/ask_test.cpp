// A question's reply made into a reading or a fallback: the value-and-unit split, the members read
// from the reply (each optional), the alternatives kept, and the messages of a question read as nothing.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "search.h"

namespace search_ask_test {

namespace {

using zemrak::AskReading;
using zemrak::ReadInput;
using zemrak::SearchFallback;
using zemrak::SearchHitRow;

// The split needs a complete number followed by a blank. Failing that, the whole text becomes the
// value and the unit stays empty, so nothing the user typed is lost.
TEST(ValueAndUnit, SplitsALeadingNumberFromItsUnit) {
    struct Case {
        const char* text;
        const char* value;
        const char* unit;
    };
    // In "1e m" the number ends after 1 and the e follows at once, so no split is made, just as in
    // "3kg". Blanks around the text and between the two parts are dropped, while those inside the
    // unit stay, as in "m s^-1".
    const Case cases[] = {
        {"3 kg", "3", "kg"},
        {"3kg", "3kg", ""},
        {"-1.5e-3 m/s", "-1.5e-3", "m/s"},
        {"1e m", "1e m", ""},          // an "e" without digits is not an exponent
        {"+2.5E+07  eV ", "+2.5E+07", "eV"},
        {"  4  ", "4", ""},            // the number is the whole text
        {".5 nm", ".5", "nm"},
        {"5. nm", "5.", "nm"},
        {"- 3 kg", "- 3 kg", ""},      // a sign alone is no number
        {". kg", ". kg", ""},
        {"3e5x m", "3e5x m", ""},      // a letter follows the number at once
        {"2\u00a0kg", "2", "kg"},      // any Unicode blank separates
        {"7 \u2003 m s^-1 ", "7", "m s^-1"},
        {"H T H", "H T H", ""},
        {"", "", ""},
        {"1.2.3 m", "1.2.3", "m"},     // digits and points, as typed; the form reads them
    };
    // The name "x" must come back unchanged, since the whole `ReadInput` is compared and not just
    // its two texts.
    for (const Case& c : cases) EXPECT_EQ(zemrak::split_value_unit("x", c.text), (ReadInput{"x", c.value, c.unit})) << c.text;
}

// A reader that gives one reply, a search that gives one reply, and the closest rows of the cache.
struct FakeAsk {
    // The tests fill this struct by position, the reply first and the search reply second, so
    // these two members must keep their places. The reply is kept as text and parsed anew for each
    // question, which lets a test give text that is not JSON.
    std::string reply;
    // By default the search finds nothing, so a reading then has no hit to take a score from.
    std::string search_reply = "[]";
    // Questions in the form in which they reach the reader, which shows whether they were trimmed
    // before.
    std::vector<std::string> asked = {};
    // Each call is kept with its row limit, so a test can check the limit, or that no call was
    // made at all.
    std::vector<std::pair<std::string, std::size_t>> searched = {}, closest = {};
    // The rows of an answer: one per entry of its "values", named and valued as written.
    bool rows = false;

    // Builds the callables `ask_question` works with: the reader, the search, the closest rows and
    // the reader of answer rows. They capture `this`, so the engine must not outlive the fake, and
    // what they record lands in its members.
    zemrak::AskEngine engine() {
        std::function<std::vector<zemrak::ValueRow>(std::string_view, const vorn::Json&)> answer_rows;
        // `rows` is looked at here, when the engine is built, so a test must set it before calling
        // `ask`. Left false, the function stays empty and stands for an engine that cannot read
        // rows.
        if (rows)
            answer_rows = [](std::string_view, const vorn::Json& answer) {
                std::vector<zemrak::ValueRow> out;
                // An answer that is no object, or has no "values", gives no rows. Each entry needs
                // at least two items, because the first two are indexed unchecked: ["lam",2.5,"m"]
                // gives a row named lam with the value text 2.5, and the unit is not carried over.
                if (const vorn::Json* values = answer.is_object() ? answer.find("values") : nullptr)
                    for (const vorn::Json& value : values->items())
                        out.push_back({value.items()[0].text(), "", vorn::write_json(value.items()[1]), "", ""});
                return out;
            };
        return {[this](std::string_view q) {
                    asked.emplace_back(q);
                    return vorn::parse_json(reply).value_or(vorn::Json());  // text that is no JSON: null
                },
                [this](std::string_view q, std::size_t limit) {
                    searched.emplace_back(std::string(q), limit);
                    return search_reply;
                },
                [this](std::string_view q, std::size_t limit) {
                    closest.emplace_back(std::string(q), limit);
                    // The same two rows come back whatever the question and limit. Photon energy
                    // stands first here, while the first fallback case lists its alternatives the
                    // other way round, so the order of the keys tells which source was used.
                    return std::vector<SearchHitRow>{zemrak::make_search_hit("quantum_physics", "photon_energy", "", 1.5f, ""),
                                                     zemrak::make_search_hit("quantum_physics", "compton_scattering", "", 1.0f, "")};
                },
                answer_rows};
    }
    // The engine is a temporary that lives until the call returns, so its pointers to this fake
    // stay valid throughout.
    zemrak::AskResult ask(std::string_view question) { return zemrak::ask_question(engine(), question); }
};

// Keeps order and repeats, since the tests check both.
std::vector<std::string> keys_of(const std::vector<SearchHitRow>& rows) {
    std::vector<std::string> keys;
    for (const SearchHitRow& row : rows) keys.push_back(row.key);
    return keys;
}

// The reply names a capability and would give a reading if the reader were asked, so getting a
// fallback already shows that the question was turned away first. The last blank holds an
// ideographic space, so trimming has to know more than ASCII.
TEST(AskFallback, ABlankQuestionAsksNobody) {
    for (const char* blank : {"", "  ", "\n\t\u3000"}) {
        FakeAsk fake{R"({"capability":"photon_energy"})"};
        const auto result = fake.ask(blank);
        ASSERT_TRUE(std::holds_alternative<SearchFallback>(result)) << blank;
        EXPECT_EQ(std::get<SearchFallback>(result).message, "Type a question, e.g. one of the worked examples.");
        EXPECT_TRUE(std::get<SearchFallback>(result).hits.empty());
        // None of the recorded callables may run for a blank question, not even the one that
        // supplies closest rows.
        EXPECT_TRUE(fake.asked.empty() && fake.searched.empty() && fake.closest.empty());
    }
}

// Two choices are made apart from each other. The reply's message is shown only if the outcome is
// AMBIGUOUS and the message is not empty, else the fixed text is. The rows are the reply's
// alternatives if at least one has a text capability, else the closest rows.
TEST(AskFallback, MessageAndRowsOfAQuestionReadAsNothing) {
    constexpr const char* kNotRead =
        "No model reads this question. Try other words, use a worked example's wording, or search on the left.";
    // `keys` are the rows expected in order, and `searched` says which of the two sources must
    // have given them.
    struct Case {
        const char* why;
        const char* reply;
        const char* message;
        std::vector<std::string> keys;
        bool searched;  // the closest rows came from the search
    };
    // In the row with seven alternatives the repeated a counts towards the six, so a, a, b, c, d,
    // e are kept and f is dropped. A reading treats its alternatives differently and removes
    // repeats. Where every alternative is unusable, as with a bare string or a number as
    // capability, the closest rows step in while the reply's message stays.
    const Case cases[] = {
        {"ambiguous with two alternatives",
         R"({"capability":null,"outcome":"AMBIGUOUS","message":"This could be A or B: choose one.",
             "alternatives":[{"capability":"compton_scattering","name":"A"},{"capability":"photon_energy"}]})",
         "This could be A or B: choose one.", {"compton_scattering", "photon_energy"}, false},
        {"ambiguous without alternatives", R"({"outcome":"AMBIGUOUS","message":"Choose one."})", "Choose one.",
         {"photon_energy", "compton_scattering"}, true},
        {"ambiguous with an empty message", R"({"outcome":"AMBIGUOUS","message":""})", kNotRead,
         {"photon_energy", "compton_scattering"}, true},
        {"out of scope: the reader's own message is not shown",
         R"({"capability":null,"outcome":"OUT_OF_SCOPE","message":"Nothing here computes that."})", kNotRead,
         {"photon_energy", "compton_scattering"}, true},
        {"alternatives without a text capability are skipped",
         R"({"outcome":"AMBIGUOUS","message":"M","alternatives":[{"name":"x"},{"capability":3},"photon_energy"]})", "M",
         {"photon_energy", "compton_scattering"}, true},
        {"at most six, repeats kept as the reply gives them",
         R"({"outcome":"AMBIGUOUS","message":"M","alternatives":[{"capability":"a"},{"capability":"a"},{"capability":"b"},
             {"capability":"c"},{"capability":"d"},{"capability":"e"},{"capability":"f"}]})",
         "M", {"a", "a", "b", "c", "d", "e"}, false},
        {"a capability that is not text", R"({"capability":5,"outcome":"SOLVED"})", kNotRead,
         {"photon_energy", "compton_scattering"}, true},
        {"a reply that is not an object", R"(["photon_energy"])", kNotRead, {"photon_energy", "compton_scattering"}, true},
        {"a reply that is not JSON", "photon_energy", kNotRead, {"photon_energy", "compton_scattering"}, true},
    };
    for (const Case& c : cases) {
        FakeAsk fake{c.reply};
        const auto result = fake.ask("  what is it? ");
        // `std::get` throws on the wrong alternative, so this has to be an ASSERT. It leaves the
        // whole test, so later cases do not run after a failure.
        ASSERT_TRUE(std::holds_alternative<SearchFallback>(result)) << c.why;
        const SearchFallback& fallback = std::get<SearchFallback>(result);
        EXPECT_EQ(fallback.message, c.message) << c.why;
        EXPECT_EQ(keys_of(fallback.hits), c.keys) << c.why;
        // The blanks around the question are gone before the reader sees it, and it is asked
        // exactly once.
        EXPECT_EQ(fake.asked, std::vector<std::string>{"what is it?"}) << c.why;
        // The closest rows are requested once, with the trimmed question and a limit of six, and
        // not at all when the alternatives already gave rows.
        if (c.searched)
            EXPECT_EQ(fake.closest, (std::vector<std::pair<std::string, std::size_t>>{{"what is it?", 6}})) << c.why;
        else
            EXPECT_TRUE(fake.closest.empty()) << c.why;
    }
}

// One full reply is followed into every part of a reading. The inputs inside "request" win over
// those beside it, so the member "ignored" must not turn up.
TEST(AskReading, ReadsTheCapabilityItsInputsAndItsScore) {
    // The second text is the search reply, written so that a hit for another key, a score that is
    // text and a later numeric score for the right key all compete.
    FakeAsk fake{R"({"capability":"bohr_energy_level","name":"Bohr","outcome":"SOLVED","message":"",
        "request":{"key":"bohr_energy_level","inputs":{"Z":"2","n":3,"m":"3 kg","v":"-1.5e-3 m/s","w":"3kg",
                   "list":["1",2,true,null],"none":null,"flag":false,"object":{"re":1},"nested":[[1],2]},"target":"E_eV"},
        "inputs":{"ignored":"1"},
        "answer":{"outcome":"SOLVED"}})",
                 R"([{"key":"photon_energy","score":9},{"key":"bohr_energy_level","score":"7"},{"key":"bohr_energy_level","score":3.25}])"};
    const auto result = fake.ask(" Bohr level: Z = 2, n = 3 ");
    ASSERT_TRUE(std::holds_alternative<AskReading>(result));
    const AskReading& reading = std::get<AskReading>(result);
    // The first hit of that key gives the score, and "7" is no number.
    EXPECT_EQ(reading.hit, (SearchHitRow{"bohr_energy_level", "Energy level of a hydrogen-like atom (Bohr model)",
                                         "Hydrogen atom", "Quantum Physics", "quantum_physics", 0.0f}));
    // The score is looked up by a search with the trimmed question and a limit of 20, unlike the
    // six of the closest rows.
    EXPECT_EQ(fake.searched, (std::vector<std::pair<std::string, std::size_t>>{{"Bohr level: Z = 2, n = 3", 20}}));
    // Inputs keep the reply's order. Only a text is split into value and unit; a number is written
    // as it is and null becomes an empty value. A flat list is joined with commas, its texts
    // without quotes, while an object or a list of lists is written as JSON.
    EXPECT_EQ(reading.inputs, (std::vector<ReadInput>{{"Z", "2", ""},
                                                      {"n", "3", ""},
                                                      {"m", "3", "kg"},
                                                      {"v", "-1.5e-3", "m/s"},
                                                      {"w", "3kg", ""},
                                                      {"list", "1, 2, true, null", ""},
                                                      {"none", "", ""},
                                                      {"flag", "false", ""},
                                                      {"object", R"({"re":1})", ""},
                                                      {"nested", "[[1],2]", ""}}));
    EXPECT_EQ(reading.target, "E_eV");
    EXPECT_EQ(reading.outcome, "SOLVED");
    EXPECT_TRUE(reading.answered);
    EXPECT_TRUE(reading.alternatives.empty() && reading.needs.empty() && reading.message.empty());
    // Closest rows belong to the fallback, so a reading must not ask for them.
    EXPECT_TRUE(fake.closest.empty());
}

// Only the capability is needed for a reading. Any other member that is missing or of the wrong
// type is read as absent, and does not turn the reply into a fallback.
TEST(AskReading, MembersAreOptional) {
    struct Case {
        const char* why;
        const char* reply;
        std::vector<ReadInput> inputs;
        // Empty when the reply names no text target; the 7 in the second case counts as none.
        std::optional<std::string> target;
        const char* outcome;
        bool answered;
        std::vector<std::string> needs;
        const char* message;
    };
    // Top-level inputs are used when there is no request or the request has none. An answer counts
    // unless it is missing, null or comes with the outcome AMBIGUOUS, so even 0 without an outcome
    // is answered. From the mixed list of needs only the texts lam and E are kept.
    const Case cases[] = {
        {"the reply's own inputs without a request", R"({"capability":"photon_energy","inputs":{"lam":"500 nm"}})",
         {{"lam", "500", "nm"}}, std::nullopt, "", false, {}, ""},
        {"a request without inputs", R"({"capability":"photon_energy","request":{"target":7},"inputs":{"lam":4}})",
         {{"lam", "4", ""}}, std::nullopt, "", false, {}, ""},
        {"a null answer is not answered",
         R"({"capability":"photon_energy","outcome":"NEEDS_INPUT","answer":null,"needs":["lam",3,"E"],"message":"Give lam."})",
         {}, std::nullopt, "NEEDS_INPUT", false, {"lam", "E"}, "Give lam."},
        {"an ambiguous answer is not answered", R"({"capability":"photon_energy","outcome":"AMBIGUOUS","answer":{}})", {},
         std::nullopt, "AMBIGUOUS", false, {}, ""},
        {"an answer without an outcome", R"({"capability":"photon_energy","answer":0})", {}, std::nullopt, "", true, {}, ""},
        {"mistyped members", R"({"capability":"photon_energy","outcome":1,"message":[],"needs":"lam","request":[],"inputs":[1]})",
         {}, std::nullopt, "", false, {}, ""},
    };
    for (const Case& c : cases) {
        FakeAsk fake{c.reply};
        const auto result = fake.ask("q");
        ASSERT_TRUE(std::holds_alternative<AskReading>(result)) << c.why;
        const AskReading& reading = std::get<AskReading>(result);
        EXPECT_EQ(reading.hit.key, "photon_energy") << c.why;
        EXPECT_EQ(reading.inputs, c.inputs) << c.why;
        EXPECT_EQ(reading.target, c.target) << c.why;
        EXPECT_EQ(reading.outcome, c.outcome) << c.why;
        EXPECT_EQ(reading.answered, c.answered) << c.why;
        EXPECT_EQ(reading.needs, c.needs) << c.why;
        EXPECT_EQ(reading.message, c.message) << c.why;
    }
}

// The values taken from what a question names come with the reading, texts only, and make the one line
// the reading shows of them.
TEST(AskReading, ValuesTakenFromWhatTheQuestionNamesAreShownAsOneLine) {
    // The line is a fixed opening, the entries joined by semicolons, and a full stop. With no
    // entries it is empty, without the opening. The number 2 between two texts is skipped, and a
    // member that is a text and not a list gives no entries.
    const struct {
        const char* reply;
        std::vector<std::string> implied;
        std::string line;
    } cases[] = {
        {R"({"capability":"rest_energy","implied":["m: the proton mass, 1.67262192595e-27 kg"]})",
         {"m: the proton mass, 1.67262192595e-27 kg"}, "Taken from what the question names: m: the proton mass, 1.67262192595e-27 kg."},
        {R"({"capability":"fixed_target_cm_energy","implied":["m1: the muon mass, 0.1056583755 GeV/c^2",2,"m2: the proton mass, 0.93827208943 GeV/c^2"]})",
         {"m1: the muon mass, 0.1056583755 GeV/c^2", "m2: the proton mass, 0.93827208943 GeV/c^2"},
         "Taken from what the question names: m1: the muon mass, 0.1056583755 GeV/c^2; m2: the proton mass, 0.93827208943 GeV/c^2."},
        {R"({"capability":"rest_energy","implied":"m"})", {}, ""},
        {R"({"capability":"rest_energy"})", {}, ""},
    };
    for (const auto& c : cases) {
        FakeAsk fake{c.reply};
        // A fallback here makes `std::get` throw, which fails the test. The reading is moved out
        // of the temporary result into its own object, so it can be used after this statement.
        const AskReading reading = std::get<AskReading>(fake.ask("q"));
        EXPECT_EQ(reading.implied, c.implied) << c.reply;
        EXPECT_EQ(zemrak::implied_text(reading.implied), c.line) << c.reply;
    }
}

// Works like the implied values but with its own member and opening words. The last case gives
// only "implied" and expects nothing here, so the two lists must stay apart.
TEST(AskReading, ValuesWorkedOutFromAMultiplierAreShownAsOneLine) {
    const struct {
        const char* reply;
        std::vector<std::string> multiplied;
        std::string line;
    } cases[] = {
        {R"({"capability":"wien_peak","multiplied":["T: 300 K, half of 600 K"]})", {"T: 300 K, half of 600 K"},
         "Worked out from the question: T: 300 K, half of 600 K."},
        {R"({"capability":"step_potential","multiplied":["E: 5 eV, 10 % of 50 eV",7,"V0: 3 eV, twice 1.5 eV"]})",
         {"E: 5 eV, 10 % of 50 eV", "V0: 3 eV, twice 1.5 eV"},
         "Worked out from the question: E: 5 eV, 10 % of 50 eV; V0: 3 eV, twice 1.5 eV."},
        {R"({"capability":"wien_peak","multiplied":"T"})", {}, ""},
        {R"({"capability":"wien_peak","implied":["m: the electron mass, 9.1093837139e-31 kg"]})", {}, ""},
    };
    for (const auto& c : cases) {
        FakeAsk fake{c.reply};
        const AskReading reading = std::get<AskReading>(fake.ask("q"));
        EXPECT_EQ(reading.multiplied, c.multiplied) << c.reply;
        EXPECT_EQ(zemrak::multiplied_text(reading.multiplied), c.line) << c.reply;
    }
}

// Read in order, photon_energy is dropped as the reading itself, compton_scattering is taken once
// and the entry without a capability is skipped. Then a, b and c are taken, the second a is a
// repeat, and d and e bring the count to six, so f is left out. The limit thus applies after the
// removals.
TEST(AskReading, AlternativesAreUniqueNeverTheReadingAndAtMostSix) {
    FakeAsk fake{R"({"capability":"photon_energy","alternatives":[
        {"capability":"photon_energy"},{"capability":"compton_scattering","name":"C"},{"capability":"compton_scattering"},
        {"name":"no capability"},{"capability":"a"},{"capability":"b","name":"Bee"},{"capability":"c"},{"capability":"a"},
        {"capability":"d"},{"capability":"e"},{"capability":"f"}]})"};
    const AskReading reading = std::get<AskReading>(fake.ask("q"));
    EXPECT_EQ(keys_of(reading.alternatives), (std::vector<std::string>{"compton_scattering", "a", "b", "c", "d", "e"}));
    // Alternatives come from the reply and not from a search, so they carry no score.
    for (const SearchHitRow& row : reading.alternatives) EXPECT_EQ(row.score, 0.0f);
    EXPECT_EQ(reading.alternatives[0].name, "Compton scattering");  // the index's name wins
    // The name given by the reply is used for b, unlike the C given for compton_scattering.
    EXPECT_EQ(reading.alternatives[2].name, "Bee");
}

// A reading computed by the reader carries the answer to its question: the row of the output the reply
// names as asked, else of the answer's main output; none where nothing was computed.
TEST(AskReading, TheAnswerIsTheAskedOutputsRowElseTheMainOnes) {
    // A piece of an object, not a whole one: the replies below end in a comma, add it and close
    // the brace. Its own "target" marks lam as the main output, apart from the "target" of the
    // reply, which is the output asked for.
    const char* answer = R"("answer":{"outcome":"SOLVED","target":"lam","values":[["p",1.5,"kg*m/s"],["lam",2.5,"m"],["lam_rel",2.25,"m"]]})";
    // `asked` and `row` are checked apart because the asked name is kept even where no row can be
    // found for it.
    struct Case {
        std::string reply;
        bool rows;
        std::optional<std::string> asked;
        std::optional<std::string> row;  // the answer row's name
        const char* why;
    };
    // An asked output that the answer lacks gives no row at all; the main output steps in only
    // when none was asked. So "gone" gives nothing, while null and 7 both lead to lam.
    const Case cases[] = {
        {R"({"capability":"k","target":"lam_rel","outcome":"SOLVED",)" + std::string(answer) + "}", true, "lam_rel",
         "lam_rel", "the asked output, though another is the main one"},
        {R"({"capability":"k","target":null,"outcome":"SOLVED",)" + std::string(answer) + "}", true, std::nullopt, "lam",
         "no output asked: the main one"},
        {R"({"capability":"k","target":"gone","outcome":"SOLVED",)" + std::string(answer) + "}", true, "gone",
         std::nullopt, "an asked output the answer lacks"},
        {R"({"capability":"k","target":"lam_rel","outcome":"AMBIGUOUS",)" + std::string(answer) + "}", true, "lam_rel",
         std::nullopt, "an ambiguous reading answers nothing"},
        {R"({"capability":"k","target":"lam_rel","outcome":"NEEDS_INPUT","answer":null})", true, "lam_rel",
         std::nullopt, "nothing computed"},
        {R"({"capability":"k","target":7,"outcome":"SOLVED",)" + std::string(answer) + "}", true, std::nullopt, "lam",
         "an asked output that is no text is none"},
        {R"({"capability":"k","target":"lam_rel","outcome":"SOLVED",)" + std::string(answer) + "}", false, "lam_rel",
         std::nullopt, "an engine that reads no rows"},
    };
    for (const Case& c : cases) {
        FakeAsk fake{c.reply};
        // Has to come before `ask`, because the engine is built inside that call and looks at the
        // flag then.
        fake.rows = c.rows;
        const AskReading reading = std::get<AskReading>(fake.ask("q"));
        EXPECT_EQ(reading.asked, c.asked) << c.why;
        // Must stop the test on a mismatch: once both agree, a row expected below means
        // `reading.answer` can be dereferenced.
        ASSERT_EQ(reading.answer.has_value(), c.row.has_value()) << c.why;
        if (c.row) {
            EXPECT_EQ(reading.answer->name, *c.row) << c.why;
        }
    }
}

// The embedded reader: the answer to a question read and computed is the output it asks for, valued and
// labelled as the page shows it. Expected values from h/(gamma m v), p = sqrt(K (K + 2 m c^2))/c,
// V = (h c/lambda - W)/e and E = -Ry Z^2/n^2.
TEST(AskQuestion, TheAnswerOfAQuestionReadAndComputedIsTheOutputItAsks) {
    // These questions go through `ask_question` without an engine, so reading and computing are
    // both real and the texts must match to the last digit.
    struct Case {
        const char* question;
        const char* output;
        const char* value;
        const char* unit;
        const char* approximation;  // empty: an exact value, or one that agrees with the exact one
        const char* exact_text;
    };
    // At 0.5c the relativistic and the plain formula differ, 0.00420249 against 0.00485262 nm, so
    // the question that asks for the plain one must carry the approximation note and the exact
    // value. At 1000 m/s they agree in the digits shown and both stay empty. For the Bohr level,
    // 4/9 of 13.6057 eV gives -6.04697. The order matters, since one entry is used again by index
    // below.
    const Case cases[] = {
        {"An electron moves at 0.5c. What is its de Broglie wavelength?", "lambda_rel_nm", "0.00420249", "nm", "", ""},
        {"Electrons are accelerated through a potential difference of 1 MV. What is their de Broglie wavelength?",
         "lambda_rel", "8.71919e-13", "m", "", ""},
        {"What is the stopping potential for 200 nm light on a metal with work function 4.3 eV?", "V_stop", "1.89921", "V",
         "", ""},
        {"An electron moves at 1000 m/s. What is its de Broglie wavelength?", "lam", "7.2739e-07", "m", "", ""},
        {"What is the non-relativistic de Broglie wavelength of an electron moving at 0.5c?", "lambda_nm", "0.00485262",
         "nm", "non-relativistic approximation, h/(mv)", "0.00420249"},
        {"Bohr level: Z = 2, n = 3", "E_eV", "-6.04697", "eV", "", ""},
    };
    for (const Case& c : cases) {
        const zemrak::AskResult result = zemrak::ask_question(c.question);
        ASSERT_TRUE(std::holds_alternative<AskReading>(result)) << c.question;
        const AskReading& reading = std::get<AskReading>(result);
        // The checks below go through `reading.answer`, so a missing row has to end the test here.
        ASSERT_TRUE(reading.answer) << c.question;
        EXPECT_EQ(reading.answer->name, c.output) << c.question;
        EXPECT_EQ(reading.answer->value_text, c.value) << c.question;
        EXPECT_EQ(reading.answer->unit, c.unit) << c.question;
        EXPECT_FALSE(reading.answer->label.empty()) << c.question << ": the output's meaning";
        EXPECT_EQ(reading.answer->approximation, c.approximation) << c.question;
        EXPECT_EQ(reading.answer->exact_text, c.exact_text) << c.question;
    }
    // A restatement says what it restates, since the answer stands without the rows before it.
    const AskReading nm = std::get<AskReading>(zemrak::ask_question(cases[4].question));
    // The question comes from `cases[4]`, the non-relativistic one; moving rows in the table would
    // put another label here.
    EXPECT_EQ(nm.answer->label, "de Broglie wavelength h/(m v), the same in nm");
}

// Either outcome is accepted, since the point is that very long input is handled and the result
// stays within its limits.
TEST(AskQuestion, VeryLongQuestionsAreRead) {
    // The three texts are one huge word, a short question behind 50000 blanks, and 30000 bytes
    // that each open a three-byte UTF-8 character without finishing it, so the last is not valid
    // UTF-8.
    for (const std::string& question : {std::string(100000, 'a'), std::string(50000, ' ') + "energy?", std::string(30000, '\xe2')}) {
        const auto result = zemrak::ask_question(question);
        // `get_if` gives null when the result is a reading, which makes the `std::get` in the
        // other branch certain to succeed.
        if (const auto* fallback = std::get_if<SearchFallback>(&result)) {
            // Six is the limit for the fallback's rows and for a reading's alternatives alike, and
            // a fallback must always have something to say.
            EXPECT_LE(fallback->hits.size(), 6u);
            EXPECT_FALSE(fallback->message.empty());
        } else {
            EXPECT_LE(std::get<AskReading>(result).alternatives.size(), 6u);
        }
    }
}

}  // namespace

}  // namespace search_ask_test
