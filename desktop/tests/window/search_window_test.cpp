// The side panel in the real window: keys typed through the X server (Ctrl+K, a word, the arrows,
// Enter) reach the search box, and the hit list is drawn as the committed screenshot shows it.
#include "window_support.h"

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

}  // namespace
