// The side panel in the real window: keys typed through the X server (Ctrl+K, a word, the arrows,
// Enter) reach the search box, and the hit list is drawn as the committed screenshot shows it.
#include "window_support.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace window_search_window_test {

namespace {

using namespace window_test;

// Sends keys to the window through the X server, then draws frames until `done` holds (at most ~3 s).
template <class Done>
bool send_keys(zemrak::Window& window, ::Window id, const std::string& keys, Done done) {
    const std::string command = "xdotool windowfocus --sync " + std::to_string(id) + " " + keys;
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << command;
        return false;
    }
    for (int i = 0; i < 300; ++i) {
        window.frame();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(SearchWindow, CtrlKTypingArrowDownAndEnterOpenTheSecondHit) {
    auto window = open_window({std::nullopt, "dark", std::nullopt});
    ASSERT_NE(window, nullptr);
    (void)settled_frame(*window);
    XClient client;
    const ::Window id = client.find("zemrak-quantum-physics", 10);
    ASSERT_NE(id, 0u);
    zemrak::AppState& state = window->state();

    // Ctrl+K gives the box the keyboard; the letters then land in it.
    ASSERT_TRUE(send_keys(*window, id, "key ctrl+k", [&] { return ImGui::GetIO().WantTextInput; }));
    ASSERT_TRUE(send_keys(*window, id, "type --delay 20 photon", [&] { return state.search_text == "photon"; }))
        << state.search_text;
    ASSERT_TRUE(send_keys(*window, id, "key Down", [&] { return state.selected_hit == 1; }));
    expect_matches_reference(settled_frame(*window), "search_photon_second");

    const std::vector<zemrak::SearchHitRow> hits = zemrak::search_model("photon", zemrak::kSidePanelHits);
    ASSERT_GE(hits.size(), 2u);
    ASSERT_TRUE(send_keys(*window, id, "key Return", [&] { return zemrak::capability_page(state) != nullptr; }));
    EXPECT_EQ(zemrak::capability_page(state)->cap_key, hits[1].key);
    EXPECT_EQ(state.generation, 1u) << "computed once";

    // Escape in the box empties it and the topic tree comes back.
    ASSERT_TRUE(send_keys(*window, id, "key ctrl+k", [&] { return ImGui::GetIO().WantTextInput; }));
    ASSERT_TRUE(send_keys(*window, id, "key Escape", [&] { return state.search_text.empty(); }));
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Frames for the X server's events to come in.
void frames(zemrak::Window& window, int count) {
    for (int i = 0; i < count; ++i) {
        window.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The last item drawn with this text left of `right` (the page may show the same names).
const zemrak::ProbeItem* side_item(const zemrak::UiProbe& probe, std::string_view text, float right) {
    for (auto it = probe.items.rbegin(); it != probe.items.rend(); ++it)
        if (it->text == text && it->max.x <= right) return &*it;
    return nullptr;
}

// The side list at the narrowest and the widest panel the edge can be dragged to, in both themes: the
// entries of an open topic are drawn whole where they fit and otherwise end in whole words and an
// ellipsis; pointing at a shortened one shows its whole name (the frame with it is the committed
// screenshot).
TEST(SideList, DraggedNarrowLongNamesEndInAnEllipsisAndShowWholeOnHover) {
    const zemrak::IndexModel* model = zemrak::find_index_model(zemrak::bundled_index(), zemrak::kModelId);
    ASSERT_NE(model, nullptr);
    const zemrak::IndexTopic* wells = nullptr;
    for (const zemrak::IndexTopic& topic : model->topics)
        if (topic.name == "Quantum wells") wells = &topic;
    ASSERT_NE(wells, nullptr);
    const std::string longest = "Probability beyond the classical turning points (harmonic oscillator)";
    ASSERT_TRUE(std::ranges::any_of(wells->caps, [&](const zemrak::IndexCap& cap) { return cap.display == longest; }));

    for (const char* theme : {"dark", "light"}) {
        SCOPED_TRACE(theme);
        zemrak::UiProbe probe;
        ASSERT_TRUE(run("xdotool mousemove --sync 150 845"));
        auto window = open_window({std::nullopt, theme, std::nullopt});
        ASSERT_NE(window, nullptr);
        (void)settled_frame(*window);
        XClient client;
        const ::Window id = client.find("zemrak-quantum-physics", 10);
        ASSERT_NE(id, 0u);
        const std::string to = " --window " + std::to_string(id) + " ";

        // The topic opened with a click on its header.
        const zemrak::ProbeItem* header = side_item(probe, wells->name, 330.0f);
        ASSERT_NE(header, nullptr);
        const int header_y = static_cast<int>((header->min.y + header->max.y) / 2);
        ASSERT_TRUE(run("xdotool mousemove --sync" + to + "150 " + std::to_string(header_y) + " click 1"));
        frames(*window, 6);

        // The panel's edge (its first 6 points right of the panel) dragged to each end of its range.
        int edge = 333;
        for (const int width : {250, 560}) {
            SCOPED_TRACE(width);
            // The press comes a few frames after the pointer arrives, as a hand's would.
            ASSERT_TRUE(run("xdotool mousemove --sync" + to + std::to_string(edge) + " 400"));
            frames(*window, 4);
            ASSERT_TRUE(run("xdotool mousedown 1"));
            frames(*window, 4);
            ASSERT_TRUE(run("xdotool mousemove --sync" + to + std::to_string(width + 3) + " 400"));
            frames(*window, 4);
            ASSERT_TRUE(run("xdotool mouseup 1"));
            edge = width + 3;
            ASSERT_TRUE(run("xdotool mousemove --sync" + to + std::to_string(width + 200) + " 845"));
            probe.clear();
            frames(*window, 6);
            const zemrak::ProbeItem* box = side_item(probe, "##search", static_cast<float>(width));
            ASSERT_NE(box, nullptr);
            EXPECT_FLOAT_EQ(box->max.x, static_cast<float>(width) - 12.0f) << "the panel is not " << width << " wide";

            // Each entry drawn under its name, or whole words of it and the ellipsis.
            std::optional<zemrak::ProbeItem> shortened;
            for (const zemrak::IndexCap& cap : wells->caps) {
                const zemrak::ProbeItem* entry = nullptr;
                for (auto it = probe.items.rbegin(); it != probe.items.rend() && !entry; ++it) {
                    if (it->max.x > static_cast<float>(width)) continue;
                    if (it->text == cap.display) entry = &*it;
                    const std::string_view text = it->text;
                    if (text.ends_with("\u2026") && text.size() > 3) {
                        const std::string_view words = text.substr(0, text.size() - 3);
                        if (cap.display.starts_with(words) && cap.display[words.size()] == ' ') entry = &*it;
                    }
                }
                ASSERT_NE(entry, nullptr) << cap.display;
                EXPECT_LE(entry->max.x, static_cast<float>(width)) << entry->text;
                if (entry->text != cap.display && cap.display == longest) shortened = *entry;
            }
            if (width == 560) {
                EXPECT_FALSE(shortened) << "every name fits the widest panel";
                continue;
            }
            ASSERT_TRUE(shortened) << longest << " is drawn whole in a panel " << width << " wide";

            // Pointing at it shows the whole name.
            const int x = static_cast<int>((shortened->min.x + shortened->max.x) / 2);
            const int y = static_cast<int>((shortened->min.y + shortened->max.y) / 2);
            ASSERT_TRUE(run("xdotool mousemove --sync" + to + std::to_string(x) + " " + std::to_string(y)));
            probe.clear();
            frames(*window, 6);
            probe.clear();
            const RgbaImage image = settled_frame(*window);
            EXPECT_TRUE(std::ranges::any_of(probe.items, [&](const zemrak::ProbeItem& item) {
                return item.text == longest && item.window.starts_with("##Tooltip");
            })) << "no tooltip with the whole name";
            expect_matches_reference(image, std::string("side_list_narrow_") + theme);
        }
        window.reset();  // one window at a time
    }
}

const zemrak::InputField& input(const zemrak::CapPage& page, std::string_view name) {
    for (const zemrak::InputField& field : page.form.inputs)
        if (field.name == name) return field;
    throw std::runtime_error("no input " + std::string(name));
}

TEST(AskWindow, AQuestionOnTheCommandLineOpensWhatItReadAndComputesIt) {
    zemrak::UiProbe probe;
    // The pointer rests low in the side panel, below the tree, so nothing is hovered in the frame.
    ASSERT_EQ(std::system("xdotool mousemove --sync 150 845"), 0);
    auto window = open_window({std::nullopt, "dark", "Bohr level: Z = 2, n = 3"});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(wait_until_computed(*window, 300)) << "no result in 300 s";
    probe.clear();
    const RgbaImage image = settled_frame(*window);
    const zemrak::CapPage& page = page_of(*window);
    EXPECT_EQ(page.display_title, "Energy level of a hydrogen-like atom (Bohr model)");
    EXPECT_EQ(input(page, "Z").value, "2");
    EXPECT_EQ(input(page, "n").value, "3");
    ASSERT_TRUE(page.result);
    EXPECT_TRUE(page.result->solved) << page.result->outcome << ": " << page.result->message;
    for (const char* text : {"Read as:", "Your question: Bohr level: Z = 2, n = 3", "Read from the question: Z = 2, n = 3.",
                             "Answer"})
        EXPECT_TRUE(probe.contains(text)) << text;

    // The time line and the figures depend on the machine's speed.
    std::vector<Area> speed_dependent;
    for (const zemrak::ProbeItem& item : probe.items)
        if (item.text.starts_with("Computed in ") || item.text.starts_with("figure:"))
            speed_dependent.push_back({item.min, item.max});
    expect_matches_reference(masked(image, speed_dependent), "ask_bohr_dark");
}

TEST(AskWindow, AQuestionThatLacksAValuePointsAtItAndComputesNothing) {
    auto window = open_window({std::nullopt, "dark", "Bohr energy level for Z = 2"});
    ASSERT_NE(window, nullptr);
    (void)settled_frame(*window);
    const zemrak::CapPage& page = page_of(*window);
    EXPECT_EQ(page.cap_key, "bohr_energy_level");
    EXPECT_EQ(input(page, "Z").value, "2.0");
    EXPECT_EQ(input(page, "n").value, "");
    EXPECT_FALSE(page.result || page.busy);
    EXPECT_EQ(window->state().generation, 0u) << "nothing computed";
    EXPECT_FALSE(window->state().focus_input) << "the page took it";
    EXPECT_TRUE(ImGui::GetIO().WantTextInput) << "n's box has the keyboard";

    // A documented question the package leaves unanswered reads as no capability: the box of closest ones.
    window.reset();  // one window at a time
    zemrak::UiProbe probe;
    auto unread = open_window({std::nullopt, "dark", "Bohr level: Z = 1"});
    ASSERT_NE(unread, nullptr);
    (void)settled_frame(*unread);
    EXPECT_TRUE(probe.contains("Not read"));
    EXPECT_TRUE(probe.contains("Closest capabilities:"));
}

}  // namespace

}  // namespace window_search_window_test
