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

std::string window_arg(::Window id) { return " --window " + std::to_string(id); }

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

// Whether a pixel of the frame shows a colour of the palette, within the blending of an edge.
bool shows(const RgbaImage& image, float x, float y, zemrak::Rgba colour) {
    const std::array<int, 3> at = pixel(image, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    return std::abs(at[0] - colour.r) <= 24 && std::abs(at[1] - colour.g) <= 24 && std::abs(at[2] - colour.b) <= 24;
}

// Whether the frame shows the accent stroke that marks a value row: on the row's left edge, halfway down.
bool marked_on_screen(const RgbaImage& image, const zemrak::ProbeItem& row) {
    const float y = (row.min.y + row.max.y) / 2;
    return shows(image, row.min.x, y, zemrak::palette_for(true).accent) ||
           shows(image, row.min.x + 1, y, zemrak::palette_for(true).accent);
}

// Whether something is painted in the rectangle: not every pixel alike.
bool painted(const RgbaImage& image, const zemrak::ProbeItem& item) {
    const auto first = pixel(image, static_cast<std::uint32_t>(item.min.x), static_cast<std::uint32_t>(item.min.y));
    for (auto y = static_cast<std::uint32_t>(item.min.y); y < static_cast<std::uint32_t>(item.max.y); ++y)
        for (auto x = static_cast<std::uint32_t>(item.min.x); x < static_cast<std::uint32_t>(item.max.x); ++x)
            if (pixel(image, x, y) != first) return true;
    return false;
}

// The value rows wholly inside the page's area of the frame, top down.
std::vector<zemrak::ProbeItem> rows_on_screen(const zemrak::UiProbe& probe) {
    const zemrak::ProbeItem* central = probe.find("##central_scroll");
    std::vector<zemrak::ProbeItem> rows;
    if (!central) return rows;
    for (const zemrak::ProbeItem& item : probe.items)
        if (item.text.starts_with("row:") && item.min.y >= central->min.y && item.max.y <= central->max.y)
            rows.push_back(item);
    std::ranges::sort(rows, {}, [](const zemrak::ProbeItem& item) { return item.min.y; });
    return rows;
}

// The pointer rests low in the side panel, below the tree, so that nothing is hovered in a frame. It
// passes a point beside first: a synced move to where the pointer already is waits for a motion that
// never comes.
void rest_pointer() { ASSERT_EQ(std::system("xdotool mousemove --sync 148 843 mousemove --sync 150 845"), 0); }

// Questions in words in the real window: the first value the frame shows is the answer to the question,
// read back from the frame (its row topmost in the page, its frame in the accent colour, its value
// painted inside it). Values from h/(gamma m v), p = sqrt(K (K + 2 m c^2))/c, V = (h c/lambda - W)/e,
// E = -Ry Z^2/n^2 and K = m v^2/2.
TEST(AskWindow, TheFirstValueOnTheScreenIsTheAnswerAsked) {
    const struct {
        const char* question;
        const char* output;
        const char* value;
    } cases[] = {
        {"An electron moves at 0.5c. What is its de Broglie wavelength?", "lambda_rel_nm", "0.00420249"},
        {"Electrons are accelerated through a potential difference of 1 MV. What is their de Broglie wavelength?",
         "lambda_rel", "8.71919e-13"},
        {"What is the stopping potential for 200 nm light on a metal with work function 4.3 eV?", "V_stop", "1.89921"},
        {"An electron moves at 1000 m/s. What is its de Broglie wavelength?", "lam", "7.2739e-07"},
        {"What is the non-relativistic de Broglie wavelength of an electron moving at 0.5c?", "lambda_nm", "0.00485262"},
        {"A 3 kg object moves at 4 m/s. What is its kinetic energy?", "K_MeV", "1.49796e+14"},
        {"Bohr level: Z = 2, n = 3", "E_eV", "-6.04697"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        zemrak::UiProbe probe;
        rest_pointer();
        auto window = open_window({std::nullopt, "dark", c.question});
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(wait_until_computed(*window, 300)) << "no result in 300 s";
        probe.clear();
        const RgbaImage image = settled_frame(*window);
        const std::vector<zemrak::ProbeItem> rows = rows_on_screen(probe);
        ASSERT_FALSE(rows.empty()) << "no value on the screen";
        const zemrak::ProbeItem& first = rows.front();
        EXPECT_EQ(first.text, std::string("row:") + c.output);
        EXPECT_LE(first.max.y, 860.0f);
        EXPECT_TRUE(marked_on_screen(image, first)) << "the answer's frame is not drawn in the accent colour";
        const auto value = std::ranges::find_if(probe.items, [&](const zemrak::ProbeItem& item) {
            return item.text == c.value && item.min.y >= first.min.y && item.max.y <= first.max.y;
        });
        ASSERT_NE(value, probe.items.end()) << c.value << " is not drawn in the first row";
        EXPECT_TRUE(painted(image, *value)) << "nothing painted where " << c.value << " is drawn";
        window.reset();  // one window at a time
    }
}

// The page of the question whose answer is exact beside approximations that differ: the answer at the top
// (the committed screenshot), and the answer list, scrolled to, with the answer's row marked and each
// approximation saying what it is beside the exact value (the second committed screenshot).
TEST(AskWindow, TheAnswerListMarksTheAnswerAndLabelsTheApproximations) {
    zemrak::UiProbe probe;
    rest_pointer();
    auto window = open_window({std::nullopt, "dark", "An electron moves at 0.5c. What is its de Broglie wavelength?"});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(wait_until_computed(*window, 300)) << "no result in 300 s";
    probe.clear();
    const RgbaImage top = settled_frame(*window);
    const auto speed_dependent = [&] {
        std::vector<Area> areas;
        for (const zemrak::ProbeItem& item : probe.items)
            if (item.text.starts_with("Computed in ") || item.text.starts_with("figure:")) areas.push_back({item.min, item.max});
        return areas;
    };
    expect_matches_reference(masked(top, speed_dependent()), "ask_de_broglie_dark");

    // The wheel turns a notch at a time over the page until the list's row of the answer shows whole.
    XClient client;
    const ::Window id = client.find("zemrak-quantum-physics", 10);
    ASSERT_NE(id, 0u);
    // The list's first row; the only one of its name on the page.
    const auto first_in_list = [&] {
        const zemrak::ProbeItem* row = probe.find("row:p");
        return row ? row->min.y : 0.0f;
    };
    ASSERT_TRUE(run("xdotool mousemove --sync" + window_arg(id) + " 800 600"));
    for (int notch = 0; notch < 60; ++notch) {
        const std::vector<zemrak::ProbeItem> shown = rows_on_screen(probe);
        if (std::ranges::count(shown, std::string("row:lambda_rel_nm"), &zemrak::ProbeItem::text) == 1 &&
            shown.front().text == "row:p")
            break;
        const float before = first_in_list();
        ASSERT_TRUE(run("xdotool click --window " + std::to_string(id) + " 5"));
        for (int i = 0; i < 300 && first_in_list() == before; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            probe.clear();
            window->frame();
        }
    }
    ASSERT_TRUE(run("xdotool mousemove --sync" + window_arg(id) + " 150 845"));
    for (int i = 0; i < 6; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        window->frame();
    }
    probe.clear();
    const RgbaImage list = settled_frame(*window);
    const std::vector<zemrak::ProbeItem> shown = rows_on_screen(probe);
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(shown.front().text, "row:p") << "the list is not on the screen";
    for (const zemrak::ProbeItem& row : shown)
        EXPECT_EQ(marked_on_screen(list, row), row.text == "row:lambda_rel_nm") << row.text;
    const zemrak::CapPage& page = page_of(*window);
    for (const char* name : {"p", "lam", "lambda_nm"}) {
        const auto row = std::ranges::find(page.result->values, std::string(name), &zemrak::ValueRow::name);
        ASSERT_NE(row, page.result->values.end()) << name;
        EXPECT_TRUE(row->approximation.starts_with("non-relativistic approximation")) << name;
        const zemrak::ProbeItem* exact = probe.find(row->exact_text + " " + row->unit);
        ASSERT_NE(exact, nullptr) << name << ": no exact value beside it";
        EXPECT_TRUE(painted(list, *exact)) << name;
    }
    expect_matches_reference(masked(list, speed_dependent()), "ask_de_broglie_answers_dark");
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
