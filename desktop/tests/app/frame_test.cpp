// The frame in a windowless toolkit context: start-up options, shortcuts, the generation rule for worker
// results, the top bar's buttons and the About window.
#include <gtest/gtest.h>

#include <cmath>

#include "app_support.h"

#include <imgui_internal.h>

namespace app_frame_test {

namespace {

using app_test::Headless;
using app_test::keys_of;
using zemrak::AppState;
using zemrak::CapPage;
using zemrak::Computed;
using zemrak::FiguresRerendered;
using zemrak::LaunchOptions;

constexpr std::string_view kCap = "photon_energy";
constexpr std::string_view kOtherCap = "compton_scattering";

std::string page_name(const AppState& state) {
    if (std::holds_alternative<zemrak::HomePage>(state.page)) return "home";
    if (const auto* home = std::get_if<zemrak::ModelHomePage>(&state.page)) return "model home " + std::string(home->model_id);
    return "capability " + zemrak::capability_page(state)->cap_key;
}

// ---- Start-up --------------------------------------------------------------------------------------

struct StartCase {
    const char* why;
    LaunchOptions options;
    std::string page;
    std::uint64_t generation;
};

TEST(Startup, OptionsChooseTheFirstPage) {
    const StartCase cases[] = {
        {"no options", {}, "home", 0},
        {"the model alone", {"quantum_physics", std::nullopt, std::nullopt}, "model home quantum_physics", 0},
        {"the model and a slash", {"quantum_physics/", std::nullopt, std::nullopt}, "model home quantum_physics", 0},
        {"another model", {"other_model/x", std::nullopt, std::nullopt}, "home", 0},
        {"the model id is exact", {"Quantum_Physics/photon_energy", std::nullopt, std::nullopt}, "home", 0},
        {"a capability computes at once", {"quantum_physics/photon_energy", std::nullopt, std::nullopt}, "capability photon_energy", 1},
        {"only the first slash splits", {"quantum_physics/photon_energy/x", std::nullopt, std::nullopt}, "home", 0},
        {"an unknown capability", {"quantum_physics/no_such_thing", std::nullopt, std::nullopt}, "home", 0},
        {"a question wins over --open", {"quantum_physics/photon_energy", std::nullopt, "Bohr level: Z = 2, n = 3"},
         "capability bohr_energy_level", 1},
        {"even one read as nothing", {"quantum_physics/photon_energy", std::nullopt, "Who painted the Mona Lisa?"}, "home", 0},
    };
    for (const StartCase& c : cases) {
        Headless app(c.options);
        EXPECT_EQ(page_name(*app.state), c.page) << c.why;
        EXPECT_EQ(app.state->generation, c.generation) << c.why;
        EXPECT_EQ(app.state->ask_text, c.options.ask.value_or("")) << c.why;
        EXPECT_FALSE(app.state->focus_search || app.state->show_about) << c.why;
    }
}

TEST(Startup, OnlyTheExactThemeWordsChoose) {
    struct Case {
        std::optional<std::string> theme;
        bool toolkit_dark;
        bool dark;
    };
    const Case cases[] = {
        {"dark", false, true}, {"light", true, false},
        // Anything else follows the toolkit's style as it stands.
        {"Dark", false, false}, {"Dark", true, true}, {std::nullopt, true, true}, {"", false, false},
    };
    for (const Case& c : cases) {
        const app_test::OwnContext context;
        if (!c.toolkit_dark) ImGui::StyleColorsLight();
        zemrak::GuiContext gui;
        auto state = zemrak::create_app(gui, {std::nullopt, c.theme, std::nullopt});
        EXPECT_EQ(state->dark, c.dark) << c.theme.value_or("(none)") << (c.toolkit_dark ? " over dark" : " over light");
        EXPECT_EQ(zemrak::style_is_dark(), c.dark);
        state.reset();
    }
}

// ---- Worker results -----------------------------------------------------------------------------------

zemrak::FigureImage figure(std::string slug) {
    auto image = std::make_shared<zemrak::RgbaImage>();
    image->width = image->height = 1;
    image->pixels = {1, 2, 3, 255};
    return {std::move(slug), "t", "c", "<svg/>", image};
}

Computed computed(std::string_view key, std::uint64_t generation, std::string outcome, bool dark = false) {
    Computed m;
    m.cap_key = std::string(key);
    m.generation = generation;
    m.result.outcome = std::move(outcome);
    m.request_text = "{\"key\":\"" + std::string(key) + "\"}";
    m.figures = {figure("a"), figure("b")};
    m.dark = dark;
    return m;
}

FiguresRerendered rerendered(std::string_view key, std::uint64_t generation, bool dark) {
    return {std::string(key), {figure("redrawn")}, generation, dark};
}

TEST(Results, AcceptedOnlyOnTheirCapabilityPageWithTheCurrentGeneration) {
    Headless app({"quantum_physics/photon_energy", std::nullopt, std::nullopt});
    AppState& state = *app.state;
    CapPage* page = zemrak::capability_page(state);
    ASSERT_NE(page, nullptr);
    page->busy = true;
    const std::uint64_t now = state.generation;

    // An older generation, and the current one for another capability (a late result of a page that
    // was left for one opened without a computation), both stay out.
    state.results_tx.send(computed(kCap, now - 1, "OLD"));
    state.results_tx.send(computed(kOtherCap, now, "OTHER"));
    app.frame();
    EXPECT_FALSE(page->result);
    EXPECT_TRUE(page->busy);

    state.results_tx.send(computed(kCap, now, "FIRST", true));
    state.results_tx.send(computed(kCap, now, "SECOND", true));
    app.frame();
    ASSERT_TRUE(page->result);
    EXPECT_EQ(page->result->outcome, "SECOND") << "every accepted message applies, the last wins";
    EXPECT_FALSE(page->busy);
    EXPECT_EQ(page->request_text, "{\"key\":\"photon_energy\"}");
    ASSERT_EQ(page->figures.size(), 2u);
    EXPECT_EQ(page->figures[1].figure.slug, "b");
    EXPECT_TRUE(page->figures_dark);

    // Figures drawn again for a theme replace the figures only; a stale or foreign redraw is dropped.
    page->busy = true;
    state.results_tx.send(rerendered(kCap, now - 1, false));
    state.results_tx.send(rerendered(kOtherCap, now, false));
    app.frame();
    EXPECT_EQ(page->figures.size(), 2u);
    state.results_tx.send(rerendered(kCap, now, false));
    app.frame();
    ASSERT_EQ(page->figures.size(), 1u);
    EXPECT_EQ(page->figures[0].figure.slug, "redrawn");
    EXPECT_FALSE(page->figures_dark);
    EXPECT_EQ(page->result->outcome, "SECOND");
    EXPECT_TRUE(page->busy) << "only a computed result ends the busy state";
}

TEST(Results, DroppedAwayFromTheCapabilityPage) {
    Headless app({"quantum_physics/photon_energy", std::nullopt, std::nullopt});
    AppState& state = *app.state;
    const std::uint64_t now = state.generation;
    state.page = zemrak::HomePage{};
    state.results_tx.send(computed(kCap, now, "LATE"));
    app.frame();
    // Opening the page again (without computing) does not bring the dropped result back.
    zemrak::open_capability(state, app.gui, zemrak::kModelId, kCap, false);
    EXPECT_EQ(state.generation, now) << "opening a page leaves the generation";
    app.frame();
    EXPECT_FALSE(zemrak::capability_page(state)->result);
}

TEST(Results, ASendAfterTheWindowClosedIsRefused) {
    auto [tx, rx] = zemrak::make_result_channel();
    EXPECT_TRUE(tx.send(computed(kCap, 1, "SOLVED")));
    { auto gone = std::move(rx); }
    EXPECT_FALSE(tx.send(computed(kCap, 1, "SOLVED")));
}

// ---- Shortcuts ------------------------------------------------------------------------------------

struct EnterCase {
    const char* why;
    zemrak::FrameKeys keys;
    bool on_capability_page;
    bool busy;
    bool widget_focused;
    bool starts;
};

zemrak::FrameKeys ctrl_enter(bool repeat) {
    zemrak::FrameKeys keys;
    (repeat ? keys.ctrl_enter_repeat : keys.ctrl_enter) = true;
    return keys;
}

TEST(Shortcuts, EnterAndCtrlEnterStartAComputation) {
    const zemrak::KeyPress enter{GLFW_KEY_ENTER, 0, false};
    const zemrak::KeyPress held{GLFW_KEY_ENTER, 0, true};
    const zemrak::KeyPress keypad{GLFW_KEY_KP_ENTER, 0, false};
    const EnterCase cases[] = {
        {"Enter on the page", keys_of({enter}), true, false, false, true},
        {"keypad Enter", keys_of({keypad}), true, false, false, true},
        {"a fresh press while one runs", keys_of({enter}), true, true, false, true},
        {"a held Enter's repeats while one runs", keys_of({held, held}), true, true, false, false},
        {"a held Enter's repeat when nothing runs", keys_of({held}), true, false, false, true},
        {"a repeat, then a fresh press, while one runs", keys_of({held, enter}), true, true, false, true},
        {"Enter belongs to a focused widget", keys_of({enter}), true, false, true, false},
        {"Enter on the home page", keys_of({enter}), false, false, false, false},
        {"another key", keys_of({{GLFW_KEY_A, 0, false}}), true, false, false, false},
        {"Ctrl+Enter while one runs", ctrl_enter(false), true, true, false, true},
        {"Ctrl+Enter with a widget focused", ctrl_enter(false), true, false, true, true},
        {"Ctrl+Enter held while one runs", ctrl_enter(true), true, true, false, false},
        {"Ctrl+Enter on the home page", ctrl_enter(false), false, false, false, false},
    };
    for (const EnterCase& c : cases) {
        Headless app;
        app.settle();
        if (c.on_capability_page) {
            zemrak::open_capability(*app.state, app.gui, zemrak::kModelId, kCap, false);
            zemrak::capability_page(*app.state)->busy = c.busy;
        }
        if (c.widget_focused) {
            app.click("##ask");
            ASSERT_TRUE(ImGui::GetIO().WantTextInput) << c.why;
        }
        const std::uint64_t before = app.state->generation;
        app.frame(c.keys);
        EXPECT_EQ(app.state->generation, before + (c.starts ? 1 : 0)) << c.why;
    }
}

// Whether the text box that has the keyboard is the side panel's.
bool search_box_active() {
    const ImGuiWindow* window = ImGui::GetCurrentContext()->ActiveIdWindow;
    return ImGui::GetCurrentContext()->ActiveId != 0 && window && std::string_view(window->Name).find("##side_panel") != std::string_view::npos;
}

TEST(Shortcuts, CtrlKIsTakenBeforeAnyWidget) {
    Headless app;
    app.settle();
    app.click("##ask");  // a focused text box would take a K
    zemrak::KeyLatch latch;
    ImGuiIO& io = ImGui::GetIO();
    latch.key_event(io, GLFW_KEY_LEFT_CONTROL, GLFW_PRESS, GLFW_MOD_CONTROL);
    latch.key_event(io, GLFW_KEY_K, GLFW_PRESS, GLFW_MOD_CONTROL);
    latch.key_event(io, GLFW_KEY_K, GLFW_RELEASE, GLFW_MOD_CONTROL);
    zemrak::FrameKeys keys = latch.take_frame();
    EXPECT_TRUE(keys.ctrl_k);
    EXPECT_FALSE(io.KeysDown[GLFW_KEY_K]);
    ASSERT_EQ(keys.presses.size(), 1u);
    EXPECT_EQ(keys.presses[0].key, GLFW_KEY_LEFT_CONTROL);
    app.frame(std::move(keys));
    app.frame();
    // The side panel took the request: its search box has the keyboard.
    EXPECT_FALSE(app.state->focus_search);
    EXPECT_TRUE(search_box_active());
    EXPECT_EQ(app.state->ask_text, "");
    // On a capability page too.
    app.click("##ask");
    EXPECT_FALSE(search_box_active());
    zemrak::open_capability(*app.state, app.gui, zemrak::kModelId, kCap, false);
    zemrak::FrameKeys again;
    again.ctrl_k = true;
    app.frame(std::move(again));
    app.frame();
    EXPECT_TRUE(search_box_active());
}

TEST(Shortcuts, AKeyPressedAndReleasedBetweenFramesIsSeenForOneFrame) {
    Headless app;
    zemrak::KeyLatch latch;
    ImGuiIO& io = ImGui::GetIO();
    latch.key_event(io, GLFW_KEY_ENTER, GLFW_PRESS, 0);
    latch.key_event(io, GLFW_KEY_ENTER, GLFW_REPEAT, 0);
    latch.key_event(io, GLFW_KEY_ENTER, GLFW_RELEASE, 0);
    EXPECT_TRUE(io.KeysDown[GLFW_KEY_ENTER]);
    const zemrak::FrameKeys keys = latch.take_frame();
    EXPECT_TRUE(keys.fresh_enter());
    ASSERT_EQ(keys.presses.size(), 2u);
    EXPECT_TRUE(keys.presses[1].repeat);
    EXPECT_TRUE(latch.take_frame().presses.empty()) << "a frame's presses are handed on once";
    EXPECT_TRUE(latch.release_held(io));
    EXPECT_FALSE(io.KeysDown[GLFW_KEY_ENTER]);
    EXPECT_FALSE(latch.release_held(io));
    // Ctrl+Enter never reaches the widgets; its repeats are told apart.
    latch.key_event(io, GLFW_KEY_ENTER, GLFW_PRESS, GLFW_MOD_CONTROL);
    latch.key_event(io, GLFW_KEY_KP_ENTER, GLFW_REPEAT, GLFW_MOD_CONTROL);
    const zemrak::FrameKeys ctrl = latch.take_frame();
    EXPECT_TRUE(ctrl.ctrl_enter && ctrl.ctrl_enter_repeat);
    EXPECT_TRUE(ctrl.presses.empty());
    EXPECT_FALSE(io.KeysDown[GLFW_KEY_ENTER] || io.KeysDown[GLFW_KEY_KP_ENTER]);
}

// ---- Top bar and About -----------------------------------------------------------------------------

TEST(TopBar, TheThemeButtonSwitchesTheme) {
    Headless app({std::nullopt, "dark", std::nullopt});
    app.settle();
    ASSERT_TRUE(app.probe.contains("\u2600 Light"));
    EXPECT_FALSE(app.probe.contains("\u263E Dark"));
    app.click("\u2600 Light");
    EXPECT_FALSE(app.state->dark);
    EXPECT_FALSE(zemrak::style_is_dark());
    EXPECT_TRUE(app.probe.contains("\u263E Dark"));
    app.click("\u263E Dark");
    EXPECT_TRUE(app.state->dark);
    EXPECT_TRUE(app.probe.contains("\u2600 Light"));
}

TEST(TopBar, ButtonsStayInsideTheBar) {
    for (float width : {760.0f, 1320.0f, 2000.0f}) {
        Headless app({}, ImVec2(width, 600.0f));
        app.settle();
        for (std::string_view text : {"About", "\u2600 Light", "Ask", "##ask", "ZEMRAK"}) {
            const zemrak::ProbeItem* item = app.probe.find(text);
            ASSERT_NE(item, nullptr) << text;
            EXPECT_LE(item->max.x, width - 14.0f + 0.5f) << text << " at " << width;
            EXPECT_GE(item->min.y, 0.0f);
            EXPECT_LE(item->max.y, app.layout.top_height) << text;
        }
        const zemrak::ProbeItem* about = app.probe.find("About");
        const zemrak::ProbeItem* theme = app.probe.find("\u2600 Light");
        EXPECT_NEAR(theme->max.x, width - 14.0f, 1.0f) << "the theme button ends the bar";
        EXPECT_LT(about->max.x, theme->min.x);
    }
}

TEST(TopBar, TheSidePanelResizesWithinItsRange) {
    Headless app;
    app.settle();
    EXPECT_FLOAT_EQ(app.layout.side_width, 330.0f);
    ImGuiIO& io = ImGui::GetIO();
    const float y = app.layout.top_height + 200.0f;
    // Grab the panel's edge and drag it right, past the widest the panel may be, then far left.
    io.MousePos = ImVec2(332.0f, y);
    app.frame();
    io.MouseDown[0] = true;
    app.frame();
    // Past either end the edge stops, and back inside the range it is again where the pointer is.
    for (auto [x, want] : {std::pair{432.0f, 430.0f}, {900.0f, 560.0f}, {600.0f, 560.0f}, {402.0f, 400.0f},
                           {100.0f, 250.0f}, {272.0f, 270.0f}, {100.0f, 250.0f}}) {
        io.MousePos = ImVec2(x, y);
        app.frame();
        EXPECT_FLOAT_EQ(app.layout.side_width, want) << "dragged to " << x;
    }
    io.MouseDown[0] = false;
    app.frame();
    // The central column follows the panel.
    app.settle();
    const zemrak::ProbeItem* brand = app.probe.find(zemrak::find_index_model(zemrak::bundled_index(), zemrak::kModelId)->display);
    ASSERT_NE(brand, nullptr);
    EXPECT_LT(brand->min.x, 330.0f);
}

TEST(TopBar, APressAsThePointerReachesTheEdgeDoesNotMoveIt) {
    Headless app;
    app.settle();
    ImGuiIO& io = ImGui::GetIO();
    const float y = app.layout.top_height + 200.0f;
    io.MousePos = ImVec2(150.0f, y);
    app.frame();
    // The pointer arrives on the edge in the same frame as the press.
    io.MousePos = ImVec2(332.0f, y);
    io.MouseDown[0] = true;
    app.frame();
    app.frame();
    EXPECT_FLOAT_EQ(app.layout.side_width, 330.0f);
    io.MousePos = ImVec2(362.0f, y);
    app.frame();
    EXPECT_FLOAT_EQ(app.layout.side_width, 360.0f);
    io.MouseDown[0] = false;
    app.frame();
}

TEST(TopBar, TheBrandReturnsHomeAndClearsTheReading) {
    Headless app({"quantum_physics/photon_energy", std::nullopt, std::nullopt});
    app.state->ask_reading.emplace();
    app.state->search_fallback.emplace();
    app.settle();
    app.click("ZEMRAK");
    EXPECT_EQ(page_name(*app.state), "home");
    EXPECT_FALSE(app.state->ask_reading);
    EXPECT_TRUE(app.state->search_fallback) << "a fallback box stays on the home page";
}

TEST(TopBar, TheAskButtonIsForQuestionsOnly) {
    Headless app;
    const std::pair<const char*, bool> cases[] = {{"", false}, {"   ", false}, {"\u2003\t", false}, {" a ", true}};
    for (auto [text, enabled] : cases) {
        app.state->ask_text = text;
        app.frame();
        const zemrak::ProbeItem* ask = app.probe.find("Ask");
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->enabled, enabled) << "\"" << text << "\"";
    }
}

TEST(About, OpensWithTheCountsAndClosesWithItsButton) {
    Headless app;
    app.settle();
    app.click("About");
    ASSERT_TRUE(app.state->show_about);
    app.settle();
    const std::string title = "About ZEMRAK Quantum Physics";
    for (std::string_view text : {"ZEMRAK Quantum Physics", "Version 1.2.0",
                                  "Everything is computed on this computer. The app makes no network connection."}) {
        const zemrak::ProbeItem* item = app.probe.find(text);
        ASSERT_NE(item, nullptr) << text;
        EXPECT_EQ(item->window, title) << text;
    }
    const std::string counts = zemrak::about_counts(zemrak::bundled_index());
    const zemrak::ProbeItem* item = app.probe.find(counts);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->window, title);
    EXPECT_TRUE(counts.find("(model version 1.0.3). The app with every ZEMRAK model is at ") != std::string::npos) << counts;

    // The close button sits at the right end of the title bar.
    ImGuiWindow* window = ImGui::FindWindowByName(title.c_str());
    ASSERT_NE(window, nullptr);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float button = ImGui::GetFontSize();
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(window->Pos.x + window->Size.x - style.FramePadding.x - button * 0.5f,
                         window->Pos.y + style.FramePadding.y + button * 0.5f);
    app.frame();
    io.MouseDown[0] = true;
    app.frame();
    io.MouseDown[0] = false;
    app.frame();
    EXPECT_FALSE(app.state->show_about);
    app.frame();
    EXPECT_FALSE(app.probe.contains("Version 1.2.0"));
}

TEST(About, CountsTheIndex) {
    auto model = [](std::string id, std::size_t topics, std::size_t caps_each) {
        zemrak::IndexModel m;
        m.id = std::move(id);
        m.version = "1.0.3";
        for (std::size_t t = 0; t < topics; ++t) m.topics.push_back({"t" + std::to_string(t), std::vector<zemrak::IndexCap>(caps_each)});
        return m;
    };
    std::vector<zemrak::IndexModel> one{model("quantum_physics", 11, 0)};
    for (std::size_t i = 0; i < 75; ++i) one[0].topics[i % 11].caps.emplace_back();
    EXPECT_EQ(zemrak::about_counts(one),
              "75 capabilities in 11 topics (model version 1.0.3). The app with every ZEMRAK model is at https://zemrak.app.");
    const std::vector<zemrak::IndexModel> many{model("a", 40, 50), model("b", 3, 1), model("c", 1, 0)};
    EXPECT_EQ(zemrak::about_counts(many), "3 models, 2,003 capabilities.");
}

}  // namespace

}  // namespace app_frame_test
