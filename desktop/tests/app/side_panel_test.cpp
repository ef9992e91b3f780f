// The side panel in a windowless toolkit context: typing, the arrow keys, Escape and Enter in the
// search box, clicks on hits, the topic tree and how it shows the page opened last.
#include <gtest/gtest.h>

#include "app_support.h"

#include <cctype>

#include <imgui_internal.h>

namespace app_side_panel_test {

namespace {

using app_test::Headless;
using zemrak::SearchHitRow;

constexpr std::string_view kOverview = "Overview \u00b7 75 capabilities";

// The last item drawn with this text in the side panel (the page may show the same names).
const zemrak::ProbeItem* side_panel_item(const Headless& app, std::string_view text) {
    for (auto it = app.probe.items.rbegin(); it != app.probe.items.rend(); ++it)
        if (it->text == text && it->max.x <= app.layout.side_width) return &*it;
    return nullptr;
}

// The panel driven as the window drives it: keys through the window's latch, so the box sees them too.
struct Panel : Headless {
    zemrak::KeyLatch latch;

    explicit Panel(zemrak::LaunchOptions options = {}) : Headless(std::move(options)) { settle(); }

    void press(int key) {
        ImGuiIO& io = ImGui::GetIO();
        latch.key_event(io, key, GLFW_PRESS, 0);
        frame(latch.take_frame());
        latch.key_event(io, key, GLFW_RELEASE, 0);
        latch.release_held(io);
        frame(latch.take_frame());
    }
    void focus() {
        state->focus_search = true;
        frame();
        frame();
    }
    void type(std::string_view text) {
        for (char c : text) {
            ImGui::GetIO().AddInputCharacter(static_cast<unsigned char>(c));
            frame();
        }
    }
    const zemrak::ProbeItem* side_item(std::string_view text) const { return side_panel_item(*this, text); }
    void click_side(std::string_view text) {
        const zemrak::ProbeItem* item = side_item(text);
        ASSERT_NE(item, nullptr) << "nothing drawn as " << text << " in the side panel";
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2((item->min.x + item->max.x) * 0.5f, (item->min.y + item->max.y) * 0.5f);
        frame();
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
        frame();
    }
    std::string page_key() const {
        const zemrak::CapPage* page = zemrak::capability_page(*state);
        return page ? page->cap_key : "";
    }
};

TEST(SidePanel, AnEmptyBoxShowsTheTopicTree) {
    Panel panel;
    EXPECT_TRUE(panel.probe.contains(kOverview));
    EXPECT_TRUE(panel.probe.contains("Photons and matter waves"));
    for (const char* blank : {"   ", "\t"}) {
        panel.state->search_text = blank;
        panel.frame();
        EXPECT_TRUE(panel.probe.contains(kOverview)) << "blank text";
    }
    panel.state->search_text = "qqqqxzzzv";
    panel.frame();
    EXPECT_FALSE(panel.probe.contains(kOverview));
    EXPECT_TRUE(panel.probe.contains("Nothing matches. Try fewer or shorter words."));

    // The overview link opens the model's home at its top.
    panel.state->search_text.clear();
    panel.frame();
    panel.click_side(kOverview);
    EXPECT_TRUE(std::holds_alternative<zemrak::ModelHomePage>(panel.state->page));
}

TEST(SidePanel, ArrowsMoveTheSelectionWithinTheHitsAndTypingResetsIt) {
    Panel panel;
    panel.focus();
    panel.type("photon");
    EXPECT_EQ(panel.state->search_text, "photon");
    const std::size_t hits = zemrak::search_model("photon", zemrak::kSidePanelHits).size();
    ASSERT_GE(hits, 3u);
    EXPECT_EQ(panel.state->selected_hit, 0u);

    panel.press(GLFW_KEY_UP);
    EXPECT_EQ(panel.state->selected_hit, 0u) << "nothing above the first";
    panel.press(GLFW_KEY_DOWN);
    panel.press(GLFW_KEY_DOWN);
    EXPECT_EQ(panel.state->selected_hit, 2u);
    panel.state->selected_hit = hits - 1;
    panel.press(GLFW_KEY_DOWN);
    EXPECT_EQ(panel.state->selected_hit, hits - 1) << "nothing below the last";
    panel.press(GLFW_KEY_UP);
    EXPECT_EQ(panel.state->selected_hit, hits - 2);

    panel.type(" ");
    EXPECT_EQ(panel.state->selected_hit, 0u) << "a change of the text starts again at the top";
}

TEST(SidePanel, ThreeHitsKeepTheSelectionOnTheLast) {
    // A word of the capabilities' names that finds exactly three of them: the selection stays on the third.
    Panel panel;
    std::string query;
    for (const zemrak::IndexModel& model : zemrak::bundled_index())
        for (const zemrak::IndexTopic& topic : model.topics)
            for (const zemrak::IndexCap& cap : topic.caps) {
                std::string word;
                for (char c : cap.display + " ") {
                    if (std::isalpha(static_cast<unsigned char>(c))) {
                        word += c;
                        continue;
                    }
                    if (query.empty() && word.size() > 3 && zemrak::search_model(word + " ", zemrak::kSidePanelHits).size() == 3)
                        query = word + " ";
                    word.clear();
                }
            }
    ASSERT_FALSE(query.empty()) << "no word of the names finds exactly three capabilities";
    panel.focus();
    panel.type(query);
    panel.state->selected_hit = 2;
    panel.press(GLFW_KEY_DOWN);
    EXPECT_EQ(panel.state->selected_hit, 2u);
    panel.press(GLFW_KEY_UP);
    EXPECT_EQ(panel.state->selected_hit, 1u);
}

TEST(SidePanel, EscapeEmptiesTheBoxAndTheTreeReturns) {
    Panel panel;
    panel.focus();
    panel.type("energy");
    EXPECT_FALSE(panel.probe.contains(kOverview));
    panel.press(GLFW_KEY_ESCAPE);
    EXPECT_EQ(panel.state->search_text, "");
    panel.frame();
    EXPECT_EQ(panel.state->search_text, "") << "the box must not write its old text back";
    EXPECT_TRUE(panel.probe.contains(kOverview));
}

TEST(SidePanel, EnterOpensTheSelectedHitAndComputes) {
    Panel panel;
    panel.focus();
    panel.type("photon");
    panel.press(GLFW_KEY_DOWN);
    const std::vector<SearchHitRow> hits = zemrak::search_model("photon", zemrak::kSidePanelHits);
    panel.press(GLFW_KEY_ENTER);
    EXPECT_EQ(panel.page_key(), hits[1].key);
    EXPECT_EQ(panel.state->generation, 1u) << "opened and computed once";

    // Enter does nothing when the selection is past the end.
    panel.focus();
    panel.state->selected_hit = hits.size();
    panel.frame();
    panel.press(GLFW_KEY_ENTER);
    EXPECT_EQ(panel.page_key(), hits[1].key);
    EXPECT_EQ(panel.state->generation, 1u);
}

TEST(SidePanel, AClickOnAHitOpensItAndComputes) {
    Panel panel;
    panel.state->search_text = "compton";
    panel.frame();
    const std::vector<SearchHitRow> hits = zemrak::search_model("compton", zemrak::kSidePanelHits);
    ASSERT_FALSE(hits.empty());
    panel.click_side(hits[0].name);
    EXPECT_EQ(panel.page_key(), hits[0].key);
    EXPECT_EQ(panel.state->generation, 1u);
    // Each row says its model and topic.
    panel.frame();
    EXPECT_TRUE(panel.probe.contains(hits[0].model_display + " \u00b7 " + hits[0].topic));
}

// Vertices of this colour drawn between two heights (a fill's vertices lie on its outline).
std::size_t vertices_between(float top, float bottom, ImU32 colour) {
    std::size_t count = 0;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int n = 0; n < data->CmdListsCount; ++n)
        for (const ImDrawVert& vertex : data->CmdLists[n]->VtxBuffer)
            if (vertex.col == colour && vertex.pos.y >= top && vertex.pos.y <= bottom) ++count;
    return count;
}

// The fill of the selected row is drawn in the side panel; the others have none.
TEST(SidePanel, TheSelectedRowIsFilledWithTheTranslucentAccent) {
    for (bool dark : {true, false}) {
        Headless app({std::nullopt, dark ? "dark" : "light", std::nullopt});
        const zemrak::Palette& palette = zemrak::palette_for(dark);
        const zemrak::Rgba fill = zemrak::selected_hit_fill(palette, dark);
        EXPECT_EQ(fill.a, dark ? 56 : 26);
        EXPECT_EQ(std::tie(fill.r, fill.g, fill.b), std::tie(palette.accent.r, palette.accent.g, palette.accent.b));

        app.state->search_text = "photon";
        app.state->selected_hit = 1;
        app.settle();
        const ImU32 colour = zemrak::to_u32(fill);
        const std::vector<SearchHitRow> hits = zemrak::search_model("photon", zemrak::kSidePanelHits);
        ASSERT_GE(hits.size(), 3u);
        // Each row's name is 5 points below its top; the fill spans the second row only.
        const float second = side_panel_item(app, hits[1].name)->min.y - 5.0f;
        const float third = side_panel_item(app, hits[2].name)->min.y - 5.0f;
        EXPECT_EQ(vertices_between(0.0f, second - 1.0f, colour), 0u) << (dark ? "dark" : "light");
        EXPECT_GT(vertices_between(second - 1.0f, third, colour), 0u) << (dark ? "dark" : "light");
        EXPECT_EQ(vertices_between(third + 1.0f, 1e6f, colour), 0u) << (dark ? "dark" : "light");

        // With the selection past the end no row is filled.
        app.state->selected_hit = 60;
        app.frame();
        EXPECT_EQ(vertices_between(-1e6f, 1e6f, colour), 0u) << (dark ? "dark" : "light");
    }
}

TEST(TopicTree, ShowsThePageOpenedFromAHitInItsOpenTopic) {
    Panel panel;
    // A capability near the end of the tree, so that it has to be scrolled to.
    const std::string key = "two_level_thermodynamics";
    const zemrak::IndexModel* model = zemrak::find_index_model(zemrak::bundled_index(), zemrak::kModelId);
    ASSERT_NE(model, nullptr);
    const zemrak::IndexTopic* topic = zemrak::index_topic_of(*model, key);
    ASSERT_NE(topic, nullptr);
    std::string display;
    for (const zemrak::IndexCap& cap : topic->caps)
        if (cap.key == key) display = cap.display;

    EXPECT_EQ(panel.side_item(display), nullptr) << "topics start closed";
    panel.state->search_text = "two level";
    panel.frame();
    const std::vector<SearchHitRow> hits = zemrak::search_model("two level", zemrak::kSidePanelHits);
    ASSERT_FALSE(hits.empty());
    ASSERT_EQ(hits[0].key, key);
    panel.click_side(hits[0].name);
    ASSERT_EQ(panel.page_key(), key);

    panel.state->search_text.clear();
    panel.frame();
    panel.frame();  // the scroll asked for lands in the next frame
    const zemrak::ProbeItem* entry = panel.side_item(display);
    ASSERT_NE(entry, nullptr) << "its topic is open";
    EXPECT_FALSE(panel.state->opened_capability) << "the request is used up";
    EXPECT_GT(entry->min.y, panel.layout.top_height) << "in view";
    EXPECT_LT(entry->max.y, ImGui::GetIO().DisplaySize.y) << "in view";
    EXPECT_GT(vertices_between(entry->min.y - 6.0f, entry->max.y + 6.0f, ImGui::GetColorU32(ImGuiCol_Header)), 0u)
        << "selected";

    // Clicking another entry opens it where it stands: the tree does not move.
    const zemrak::IndexCap& other = topic->caps.front().key == key ? topic->caps.back() : topic->caps.front();
    ASSERT_NE(panel.side_item(other.display), nullptr);
    const zemrak::ProbeItem before = *panel.side_item(other.display);
    panel.click_side(other.display);
    EXPECT_EQ(panel.page_key(), other.key);
    const zemrak::ProbeItem* after = panel.side_item(other.display);
    ASSERT_NE(after, nullptr);
    EXPECT_FLOAT_EQ(after->min.y, before.min.y);
    EXPECT_EQ(panel.state->generation, 2u);
}

// The side list's entry of a capability: drawn under its whole name, or under whole words of it and
// an ellipsis.
const zemrak::ProbeItem* entry_item(const Headless& app, std::string_view name) {
    constexpr std::string_view kEllipsis = "\u2026";
    for (auto it = app.probe.items.rbegin(); it != app.probe.items.rend(); ++it) {
        if (it->max.x > app.layout.side_width) continue;
        if (it->text == name) return &*it;
        if (!it->text.ends_with(kEllipsis)) continue;
        const std::string_view words = std::string_view(it->text).substr(0, it->text.size() - kEllipsis.size());
        if (!words.empty() && name.starts_with(words) && name.size() > words.size() &&
            std::string_view(" ,;:").find(name[words.size()]) != std::string_view::npos)
            return &*it;
    }
    return nullptr;
}

// Every topic opened in turn, at the narrowest, the first and the widest panel and between, in both
// themes: each entry is drawn as its probe says, within the panel, a long name in whole words with an
// ellipsis; pointing at a shortened entry shows the whole name beside it, and at a whole one nothing.
TEST(TopicTree, LongNamesEndInWholeWordsAndAnEllipsisAndShowWholeOnHover) {
    struct Case {
        const char* theme;
        float side_width;
        bool some_shortened;
    };
    const Case cases[] = {{"dark", 250.0f, true}, {"light", 250.0f, true}, {"dark", 330.0f, true},
                          {"light", 420.0f, false}, {"dark", 560.0f, false}, {"light", 560.0f, false}};
    const zemrak::IndexModel* model = zemrak::find_index_model(zemrak::bundled_index(), zemrak::kModelId);
    ASSERT_NE(model, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.theme) + " at " + std::to_string(c.side_width));
        Panel panel({std::nullopt, c.theme, std::nullopt});
        ASSERT_EQ(panel.state->dark, std::string_view(c.theme) == "dark");
        panel.layout.side_width = c.side_width;
        panel.settle();
        const ImFont* tree_font = zemrak::family_font(zemrak::kProportional, 13.5f);
        ASSERT_NE(tree_font, nullptr);
        ASSERT_NE(tree_font->FindGlyphNoFallback(0x2026), nullptr) << "the list's face has no ellipsis";
        std::size_t shortened = 0;
        for (const zemrak::IndexTopic& topic : model->topics) {
            panel.click_side(topic.name);
            panel.frame();
            const zemrak::ProbeItem* box = panel.side_item("##search");
            ASSERT_NE(box, nullptr);
            const float right = box->max.x;  // the panel's inner edge, where the list is cut off
            std::vector<app_test::DrawnLine> lines = app_test::drawn_lines({tree_font});
            std::erase_if(lines, [&](const app_test::DrawnLine& line) { return line.left > c.side_width; });
            for (const zemrak::IndexCap& cap : topic.caps) {
                const zemrak::ProbeItem* entry = entry_item(panel, cap.display);
                ASSERT_NE(entry, nullptr) << cap.display << " is not in the list of " << topic.name;
                const auto drawn = std::find_if(lines.begin(), lines.end(), [&](const app_test::DrawnLine& line) {
                    return line.baseline > entry->min.y && line.baseline < entry->max.y;
                });
                ASSERT_NE(drawn, lines.end()) << entry->text << " is not drawn";
                EXPECT_EQ(drawn->glyphs, app_test::glyphs_of(entry->text)) << entry->text;
                EXPECT_LE(drawn->right, right + 0.5f) << entry->text << " runs past the panel";
                shortened += entry->text != cap.display;
            }
            // Pointing at an entry: a shortened one shows its whole name in a tooltip, a whole one none.
            for (const zemrak::IndexCap& cap : topic.caps) {
                const zemrak::ProbeItem entry = *entry_item(panel, cap.display);
                ImGui::GetIO().MousePos = ImVec2((entry.min.x + entry.max.x) * 0.5f, (entry.min.y + entry.max.y) * 0.5f);
                panel.frame();
                panel.frame();
                const bool in_tooltip = std::ranges::any_of(panel.probe.items, [&](const zemrak::ProbeItem& item) {
                    return item.text == cap.display && item.window.starts_with("##Tooltip");
                });
                EXPECT_EQ(in_tooltip, entry.text != cap.display) << entry.text;
            }
            ImGui::GetIO().MousePos = ImVec2(-1.0f, -1.0f);
            panel.click_side(topic.name);  // closed again, so that the next topic's entries are in view
        }
        EXPECT_EQ(shortened > 0, c.some_shortened) << shortened << " entries shortened";
    }
}

}  // namespace

}  // namespace app_side_panel_test
