// Questions in words in the window: the reader's thread, a reading opening its capability with what
// was read, the alternatives, and the two blocks on the page.
#include <gtest/gtest.h>

#include <algorithm>

#include <pthread.h>

#include "app_support.h"

namespace app_ask_flow_test {

namespace {

using app_test::Headless;
using zemrak::AskReading;
using zemrak::ReadInput;
using zemrak::SearchFallback;

AskReading reading_of(std::string_view key, std::vector<ReadInput> inputs, bool answered) {
    AskReading reading;
    reading.hit = zemrak::make_search_hit("quantum_physics", key, "", 1.0f, "");
    reading.inputs = std::move(inputs);
    reading.answered = answered;
    reading.outcome = answered ? "SOLVED" : "NEEDS_INPUT";
    return reading;
}

const zemrak::InputField& field(const zemrak::AppState& state, std::string_view name) {
    const zemrak::CapPage* page = zemrak::capability_page(state);
    if (!page) throw std::runtime_error("no capability page");
    for (const zemrak::InputField& input : page->form.inputs)
        if (input.name == name) return input;
    throw std::runtime_error("no input " + std::string(name));
}

std::string page_key(const zemrak::AppState& state) {
    const zemrak::CapPage* page = zemrak::capability_page(state);
    return page ? page->cap_key : "";
}

TEST(AskThread, TheReaderRunsOnAJoinedThreadWithTheWorkersStack) {
    const pthread_t caller = pthread_self();
    std::size_t stack = 0;
    bool other_thread = false;
    const zemrak::AskResult result = zemrak::ask_on_worker([&] {
        other_thread = !pthread_equal(pthread_self(), caller);
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            pthread_attr_getstacksize(&attributes, &stack);
            pthread_attr_destroy(&attributes);
        }
        return zemrak::ask_question("Bohr level: Z = 2, n = 3");
    });
    // Joined: what the thread wrote is there as soon as the call returns.
    EXPECT_TRUE(other_thread);
    EXPECT_GE(stack, std::size_t{64} << 20);
    ASSERT_TRUE(std::holds_alternative<AskReading>(result));
    EXPECT_EQ(std::get<AskReading>(result).hit.key, "bohr_energy_level");
    EXPECT_TRUE(std::get<AskReading>(result).answered);

    // A fault inside ends the thread, not the program: the question reads as nothing.
    const zemrak::AskResult fault = zemrak::ask_on_worker([]() -> zemrak::AskResult { throw std::runtime_error("fault"); });
    ASSERT_TRUE(std::holds_alternative<SearchFallback>(fault));
    EXPECT_EQ(std::get<SearchFallback>(fault).message,
              "No model reads this question. Try other words, use a worked example's wording, or search on the left.");
}

TEST(SubmitQuestion, ABlankQuestionDoesNothing) {
    Headless app;
    app.state->ask_text = " \t ";
    zemrak::submit_question(*app.state, app.gui);
    EXPECT_FALSE(app.state->ask_reading || app.state->search_fallback);
    EXPECT_TRUE(std::holds_alternative<zemrak::HomePage>(app.state->page));
}

// select_capability after a reading: which inputs are filled, whether it computes, what gets focus.
TEST(SelectCapability, FillsWhatWasReadAndComputesWhenNothingIsMissing) {
    struct Case {
        const char* why;
        AskReading reading;
        const char* key;  // the capability chosen
        std::vector<std::pair<std::string, std::string>> values;  // input -> value text after
        bool computes;
        std::optional<std::string> focus;
    };
    AskReading needs = reading_of("bohr_energy_level", {{"Z", "1", ""}}, false);
    needs.needs = {"n"};
    AskReading needs_other = reading_of("bohr_energy_level", {{"Z", "1", ""}}, false);
    needs_other.needs = {"Z"};
    const Case cases[] = {
        {"an answered reading", reading_of("bohr_energy_level", {{"Z", "2", ""}, {"n", "3", ""}}, true), "bohr_energy_level",
         {{"Z", "2"}, {"n", "3"}}, true, std::nullopt},
        {"its own capability, answered or not, is filled but not computed",
         reading_of("bohr_energy_level", {{"Z", "2", ""}, {"n", "3", ""}}, false), "bohr_energy_level",
         {{"Z", "2"}, {"n", "3"}}, false, std::nullopt},
        {"a missing input gets the focus", needs, "bohr_energy_level", {{"Z", "1"}, {"n", ""}}, false, "n"},
        {"the reader's needs point first", needs_other, "bohr_energy_level", {{"Z", "1"}, {"n", ""}}, false, "Z"},
        {"an own reading without inputs empties the form",
         reading_of("bohr_energy_level", {}, false), "bohr_energy_level", {{"Z", ""}, {"n", ""}}, false, "Z"},
        {"an alternative sharing no input computes its worked example",
         reading_of("photon_energy", {{"lam", "500", "nm"}}, true), "bohr_energy_level", {{"Z", "1"}, {"n", "1"}}, true,
         std::nullopt},
        {"an alternative sharing an input carries it over and waits for the rest",
         reading_of("photon_energy", {{"lam", "500", "nm"}}, true), "compton_scattering", {{"lam", "500"}, {"theta", ""}},
         false, "theta"},
        {"an alternative filled completely computes",
         reading_of("hydrogen_transition_reduced_mass", {{"n_upper", "3", ""}, {"n_lower", "2", ""}, {"Z", "2", ""}, {"M_u", "4", ""}},
                    false),
         "hydrogen_transition", {{"Z", "2"}, {"n_upper", "3"}, {"n_lower", "2"}}, true, std::nullopt},
        {"values read for other inputs are not carried",
         reading_of("hydrogen_transition", {{"n_upper", "3", ""}, {"n_lower", "2", ""}, {"Z", "1", ""}}, true),
         "hydrogen_transition_reduced_mass", {{"Z", "1"}, {"n_upper", "3"}, {"n_lower", "2"}, {"M_u", ""}}, false, "M_u"},
    };
    for (const Case& c : cases) {
        Headless app;
        app.state->ask_reading = c.reading;
        zemrak::select_capability(*app.state, app.gui, "quantum_physics", c.key);
        ASSERT_EQ(page_key(*app.state), c.key) << c.why;
        for (const auto& [name, value] : c.values) EXPECT_EQ(field(*app.state, name).value, value) << c.why << ": " << name;
        EXPECT_EQ(app.state->reading_capability, zemrak::CapabilityRef("quantum_physics", c.key)) << c.why;
        EXPECT_EQ(app.state->focus_input, c.focus) << c.why;
        EXPECT_EQ(app.state->generation, c.computes ? 1u : 0u) << c.why;
    }
}

TEST(SelectCapability, UnitsGoOnlyIntoInputsWithAUnit) {
    Headless app;
    app.state->ask_reading = reading_of("photon_energy", {{"lam", "500", "nm"}}, true);
    zemrak::select_capability(*app.state, app.gui, "quantum_physics", "photon_energy");
    EXPECT_EQ(field(*app.state, "lam").unit, "nm");
    EXPECT_EQ(app.state->generation, 1u);

    // A pure number keeps its (empty) unit text whatever was read with it.
    app.state->ask_reading = reading_of("bohr_energy_level", {{"Z", "2", "protons"}, {"n", "3", ""}}, true);
    zemrak::select_capability(*app.state, app.gui, "quantum_physics", "bohr_energy_level");
    EXPECT_EQ(field(*app.state, "Z").value, "2");
    EXPECT_EQ(field(*app.state, "Z").unit, "");
}

TEST(SelectCapability, WithoutAReadingOrWithAnUnknownKey) {
    Headless app;
    zemrak::select_capability(*app.state, app.gui, "quantum_physics", "photon_energy");
    EXPECT_EQ(page_key(*app.state), "photon_energy");
    EXPECT_EQ(app.state->generation, 1u);
    EXPECT_FALSE(app.state->reading_capability);

    app.state->ask_reading = reading_of("photon_energy", {{"lam", "1", "nm"}}, true);
    zemrak::select_capability(*app.state, app.gui, "quantum_physics", "no_such_capability");
    EXPECT_EQ(page_key(*app.state), "photon_energy") << "the page stays";
    EXPECT_EQ(field(*app.state, "lam").value, "5e-07") << "and so does its form";
    EXPECT_EQ(app.state->generation, 1u);
    // The same key under another model is not this page.
    zemrak::select_capability(*app.state, app.gui, "other_model", "photon_energy");
    EXPECT_EQ(field(*app.state, "lam").value, "5e-07");
    EXPECT_EQ(app.state->generation, 1u);
}

TEST(ReadingBlock, ShowsTheReadingOnItsPageAndTheChoiceOnAnAlternative) {
    Headless app;
    AskReading reading = reading_of("photon_energy", {{"lam", "500", "nm"}, {"note", "x", ""}}, false);
    reading.message = "Give the wavelength.";
    reading.alternatives = {zemrak::make_search_hit("quantum_physics", "bohr_energy_level", "", 0, ""),
                            zemrak::make_search_hit("quantum_physics", "compton_scattering", "", 0, "")};
    app.state->ask_text = "  light of 500 nm ";
    app.state->ask_reading = reading;
    zemrak::select_capability(*app.state, app.gui, "quantum_physics", "photon_energy");
    app.settle();
    const std::string title = zemrak::capability_page(*app.state)->display_title;
    for (const std::string& text : {std::string("Read as:"), title, std::string("Your question: light of 500 nm"),
                                    std::string("Give the wavelength."),
                                    std::string("Read from the question: lam = 500 nm, note = x."), std::string("Or read as:"),
                                    reading.alternatives[0].name, reading.alternatives[1].name})
        EXPECT_TRUE(app.probe.contains(text)) << text;
    EXPECT_FALSE(app.probe.contains("(your choice)"));

    // Choosing an alternative that shares no input: its worked example, computed, as the user's choice.
    app.click(reading.alternatives[0].name);
    EXPECT_EQ(page_key(*app.state), "bohr_energy_level");
    EXPECT_EQ(app.state->generation, 1u);
    app.frame();
    EXPECT_TRUE(app.probe.contains("(your choice)"));
    EXPECT_TRUE(app.probe.contains("Read as:"));
    EXPECT_FALSE(app.probe.contains("Read from the question: lam = 500 nm, note = x."));
    EXPECT_FALSE(app.probe.contains("Give the wavelength."));
    EXPECT_TRUE(app.probe.contains(reading.hit.name)) << "the reading's own capability is an alternative here";

    // Another page opened without the reading shows no block.
    zemrak::open_capability(*app.state, app.gui, "quantum_physics", "photon_energy", false);
    app.frame();
    EXPECT_FALSE(app.probe.contains("Read as:"));
}

TEST(FallbackBox, ShowsTheMessageAndOpensAClosestCapability) {
    Headless app;
    app.state->ask_text = "what is love ";
    app.state->search_fallback =
        SearchFallback{"No model reads this question. Try other words, use a worked example's wording, or search on the left.",
                       {zemrak::make_search_hit("quantum_physics", "photon_energy", "", 0, ""),
                        zemrak::make_search_hit("other", "x_y", "X y", 0, "")}};
    app.settle();
    for (const std::string& text :
         {std::string("Not read"), std::string("Your question: what is love"), app.state->search_fallback->message,
          std::string("Closest capabilities:"), app.state->search_fallback->hits[0].name + " (Quantum Physics)",
          std::string("X y (other)")})
        EXPECT_TRUE(app.probe.contains(text)) << text;
    app.click(app.state->search_fallback->hits[0].name + " (Quantum Physics)");
    EXPECT_FALSE(app.state->search_fallback);
    EXPECT_EQ(page_key(*app.state), "photon_energy");
    EXPECT_EQ(app.state->generation, 1u);
    EXPECT_FALSE(app.probe.contains("Not read"));
}

TEST(SubmitQuestion, AQuestionReadAsNothingLeavesTheFallbackAndThePage) {
    Headless app;
    zemrak::open_capability(*app.state, app.gui, "quantum_physics", "photon_energy", false);
    app.state->ask_reading = reading_of("photon_energy", {}, false);
    app.state->ask_text = "Who painted the Mona Lisa?";
    zemrak::submit_question(*app.state, app.gui);
    ASSERT_TRUE(app.state->search_fallback);
    EXPECT_FALSE(app.state->ask_reading);
    EXPECT_EQ(app.state->search_fallback->message,
              "No model reads this question. Try other words, use a worked example's wording, or search on the left.");
    EXPECT_LE(app.state->search_fallback->hits.size(), 6u);
    EXPECT_EQ(page_key(*app.state), "photon_energy");
}

// The embedded reader end to end: a complete question opens its page filled in and computes it; one
// that lacks a value opens the page with that input empty and pointed at, and computes nothing; a
// question in textbook prose opens the capability it matches best with the value it placed, lists
// others, and leaves computing to the user.
TEST(SubmitQuestion, TheReaderOpensWhatItRead) {
    struct Case {
        const char* question;
        const char* key;
        const char* title;
        std::vector<std::pair<std::string, std::string>> values;
        bool computes;
        std::optional<std::string> focus;
    };
    constexpr const char* kBohr = "Energy level of a hydrogen-like atom (Bohr model)";
    const Case cases[] = {
        {"Bohr level: Z = 2, n = 3", "bohr_energy_level", kBohr, {{"Z", "2"}, {"n", "3"}}, true, std::nullopt},
        {"Bohr energy level for Z = 2", "bohr_energy_level", kBohr, {{"Z", "2.0"}, {"n", ""}}, false, "n"},
        {"An electron is accelerated through 100 V. What is its wavelength?", "de_broglie_accelerated",
         "de Broglie wavelength of an accelerated particle", {{"V", "100"}, {"particle", "electron"}}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        Headless app;
        app.state->ask_text = c.question;
        zemrak::submit_question(*app.state, app.gui);
        ASSERT_TRUE(app.state->ask_reading) << c.question;
        EXPECT_FALSE(app.state->search_fallback) << c.question;
        ASSERT_EQ(page_key(*app.state), c.key) << c.question;
        EXPECT_EQ(zemrak::capability_page(*app.state)->display_title, c.title);
        for (const auto& [name, value] : c.values) EXPECT_EQ(field(*app.state, name).value, value) << c.question << ": " << name;
        EXPECT_EQ(app.state->generation, c.computes ? 1u : 0u) << c.question;
        EXPECT_EQ(app.state->ask_reading->answered, c.computes) << c.question;
        EXPECT_EQ(app.state->focus_input, c.focus) << c.question;
        app.settle();
        EXPECT_TRUE(app.probe.contains("Read as:")) << c.question;
        EXPECT_TRUE(app.probe.contains(std::string("Your question: ") + c.question)) << c.question;
        // What was not read whole names other capabilities it may be.
        EXPECT_EQ(app.probe.contains("Or read as:"), !c.computes) << c.question;
    }
}

// A value the question does not write but asserts is shown on the reading's card as taken, with the
// words that gave it; a case the words only distance leaves its field empty and the card says nothing
// was taken.
TEST(ReadingBlock, ShowsTheCaseValueTakenFromTheQuestion) {
    const struct {
        const char* question;
        const char* emissivity;  // the form's field
        const char* taken;       // the card's line, or empty for none
    } cases[] = {
        {"What power does a perfect blackbody with A = 0.25 m^2 radiate at T = 1200 K?", "1.0",
         "Taken from what the question names: emissivity: 1, a perfect blackbody."},
        {"What power does a plate far from a blackbody with A = 0.25 m^2 radiate at T = 1200 K?", "", ""},
    };
    for (const auto& c : cases) {
        Headless app;
        app.state->ask_text = c.question;
        zemrak::submit_question(*app.state, app.gui);
        ASSERT_TRUE(app.state->ask_reading) << c.question;
        ASSERT_EQ(page_key(*app.state), "stefan_boltzmann") << c.question;
        EXPECT_EQ(field(*app.state, "emissivity").value, c.emissivity) << c.question;
        app.settle();
        const std::string taken = c.taken;
        const bool any_taken = std::ranges::any_of(app.probe.items, [](const zemrak::ProbeItem& item) {
            return item.text.starts_with("Taken from what the question names:");
        });
        EXPECT_EQ(any_taken, !taken.empty()) << c.question;
        if (!taken.empty()) {
            EXPECT_TRUE(app.probe.contains(taken)) << c.question;
        }
    }
}

// A question read and computed: the first value on the page is the answer to it, at the top of the
// reading card, and the answer list marks that row; an approximation whose digits differ from the exact
// value's says so with the exact value beside it, one that agrees says nothing.
TEST(ReadingBlock, TheAnswerComesFirstAndItsRowIsMarkedInTheList) {
    const struct {
        const char* question;
        const char* output;
        std::vector<const char*> approximations;  // rows labelled as approximations
    } cases[] = {
        {"An electron moves at 0.5c. What is its de Broglie wavelength?", "lambda_rel_nm", {"p", "lam", "lambda_nm"}},
        {"Electrons are accelerated through a potential difference of 1 MV. What is their de Broglie wavelength?",
         "lambda_rel", {"lambda_nonrel", "lambda_nonrel_nm"}},
        {"What is the stopping potential for 200 nm light on a metal with work function 4.3 eV?", "V_stop", {}},
        {"An electron moves at 1000 m/s. What is its de Broglie wavelength?", "lam", {}},
    };
    for (const auto& c : cases) {
        Headless app;
        app.state->ask_text = c.question;
        zemrak::submit_question(*app.state, app.gui);
        ASSERT_EQ(app.state->generation, 1u) << c.question;
        app.run_workers();
        app.settle();
        const zemrak::CapPage* page = zemrak::capability_page(*app.state);
        ASSERT_TRUE(page && page->result && page->result->solved) << c.question;

        // The value rows top down: the answer's, then the list in the capability's order.
        std::vector<const zemrak::ProbeItem*> rows;
        for (const zemrak::ProbeItem& item : app.probe.items)
            if (item.text.starts_with("row:")) rows.push_back(&item);
        std::ranges::sort(rows, {}, [](const zemrak::ProbeItem* item) { return item->min.y; });
        ASSERT_EQ(rows.size(), page->result->values.size() + 1) << c.question;
        EXPECT_EQ(rows.front()->text, std::string("row:") + c.output) << c.question;
        const zemrak::ProbeItem* read_as = app.probe.find("Read as:");
        ASSERT_NE(read_as, nullptr);
        EXPECT_LT(rows.front()->max.y, read_as->min.y) << c.question << ": the answer before anything else";
        for (std::size_t i = 1; i < rows.size(); ++i)
            EXPECT_EQ(rows[i]->text, "row:" + page->result->values[i - 1].name) << c.question << ": the outputs' order";

        // The answer and its row in the list say that they answer the question; no other row does.
        const auto marked = std::ranges::count_if(app.probe.items, [](const zemrak::ProbeItem& item) {
            return item.text.ends_with(zemrak::kAnswerMark);
        });
        EXPECT_EQ(marked, 2) << c.question;
        const auto row = std::ranges::find(page->result->values, std::string(c.output), &zemrak::ValueRow::name);
        ASSERT_NE(row, page->result->values.end());
        EXPECT_TRUE(app.probe.contains(row->label + " \u00b7 " + std::string(zemrak::kAnswerMark))) << c.question;

        for (const zemrak::ValueRow& value : page->result->values) {
            const bool labelled = std::ranges::find(c.approximations, value.name) != c.approximations.end();
            EXPECT_EQ(!value.approximation.empty(), labelled) << c.question << ": " << value.name;
            if (!labelled) continue;
            EXPECT_TRUE(app.probe.contains("  \u2014 " + value.approximation + "; exact ")) << value.name;
            EXPECT_TRUE(app.probe.contains(value.exact_text + " " + value.unit)) << value.name;
        }
        const bool any_labelled = std::ranges::any_of(app.probe.items, [](const zemrak::ProbeItem& item) {
            return item.text.find("approximation, ") != std::string::npos;
        });
        EXPECT_EQ(any_labelled, !c.approximations.empty()) << c.question;
    }
}

// A documented question that the package does not answer reads as no capability: the box with the
// closest capabilities, and the page stays.
TEST(SubmitQuestion, ADocumentedQuestionWithoutAnAnswerFallsBack) {
    Headless app;
    app.state->ask_text = "Bohr level: Z = 1";
    zemrak::submit_question(*app.state, app.gui);
    ASSERT_TRUE(app.state->search_fallback);
    EXPECT_EQ(app.state->search_fallback->message,
              "No model reads this question. Try other words, use a worked example's wording, or search on the left.");
    EXPECT_FALSE(app.state->search_fallback->hits.empty());
    EXPECT_TRUE(std::holds_alternative<zemrak::HomePage>(app.state->page));
}

}  // namespace

}  // namespace app_ask_flow_test
