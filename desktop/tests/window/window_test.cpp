// The real window on an X server (the suite runs under a virtual one): the frames it draws read back
// from OpenGL and compared with committed screenshots, a click through the X server, and the built
// program's window as another X client sees it, closed as a window manager closes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "figures/figures.h"
#include "window_support.h"

extern char** environ;

namespace window_test {

namespace {

using namespace window_test;
using zemrak::RgbaImage;
using zemrak::Window;

TEST(Window, HomeInBothThemes) {
    struct Case {
        const char* theme;
        std::array<int, 3> background;
    };
    for (const Case& c : {Case{"dark", {0x12, 0x11, 0x17}}, Case{"light", {0xf5, 0xf4, 0xf8}}}) {
        auto window = open_window({std::nullopt, c.theme, std::nullopt});
        ASSERT_NE(window, nullptr);
        const RgbaImage image = settled_frame(*window);
        ASSERT_EQ(image.width, 1320u);
        ASSERT_EQ(image.height, 860u);
        EXPECT_EQ(pixel(image, kBackgroundX, kBackgroundY), c.background) << c.theme;
        expect_matches_reference(image, std::string("home_") + c.theme);
    }
}

TEST(Window, ClickingTheThemeButtonTurnsItLight) {
    zemrak::UiProbe probe;
    auto window = open_window({});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->state().dark);
    probe.clear();
    EXPECT_EQ(pixel(settled_frame(*window), kBackgroundX, kBackgroundY), (std::array<int, 3>{0x12, 0x11, 0x17}));
    const zemrak::ProbeItem* button = probe.find("\u2600 Light");
    ASSERT_NE(button, nullptr);
    const int x = static_cast<int>((button->min.x + button->max.x) / 2), y = static_cast<int>((button->min.y + button->max.y) / 2);
    XClient client;
    const ::Window id = client.find("zemrak-quantum-physics", 10);
    ASSERT_NE(id, 0u);
    const std::string click = "xdotool mousemove --sync --window " + std::to_string(id) +
                              " " + std::to_string(x) + " " + std::to_string(y) + " click 1";
    ASSERT_EQ(std::system(click.c_str()), 0) << click;
    for (int i = 0; i < 100 && window->state().dark; ++i) {
        window->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(window->state().dark);
    EXPECT_EQ(pixel(settled_frame(*window), kBackgroundX, kBackgroundY), (std::array<int, 3>{0xf5, 0xf4, 0xf8}));
}

// The exit code of the process, waiting up to `seconds`; -1 when it did not end (it is killed then).
int wait_for_exit(pid_t pid, int seconds) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST(Program, ItsWindowAsTheDesktopSeesItAndClosing) {
    XClient x;
    ASSERT_NE(x.display(), nullptr);
    char program[] = ZEMRAK_EXE;
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, ZEMRAK_EXE, nullptr, nullptr, argv, environ), 0);
    const ::Window window = x.find("zemrak-quantum-physics", 60);
    ASSERT_NE(window, 0u) << "no window of class zemrak-quantum-physics";

    char* name = nullptr;
    ASSERT_TRUE(XFetchName(x.display(), window, &name));
    EXPECT_STREQ(name, "ZEMRAK Quantum Physics");
    XFree(name);
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(x.display(), window, &hint));
    EXPECT_STREQ(hint.res_name, "zemrak-quantum-physics");
    XFree(hint.res_name);
    XFree(hint.res_class);

    // The program sets its size limits and icon just after the window appears: wait for them.
    XSizeHints hints{};
    long supplied = 0;
    std::vector<unsigned long> icon;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
        const bool limits = XGetWMNormalHints(x.display(), window, &hints, &supplied) && (hints.flags & PMinSize);
        icon = x.cardinals(window, "_NET_WM_ICON");
        if (limits && !icon.empty()) break;
    }

    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(x.display(), window, &attributes));
    EXPECT_EQ(attributes.width, 1320);
    EXPECT_EQ(attributes.height, 860);
    ASSERT_TRUE(XGetWMNormalHints(x.display(), window, &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, 760);
    EXPECT_EQ(hints.min_height, 520);
    EXPECT_FALSE(hints.flags & PMaxSize);

    ASSERT_EQ(icon.size(), 2u + 256u * 256u);
    EXPECT_EQ(icon[0], 256u);
    EXPECT_EQ(icon[1], 256u);

    x.ask_to_close(window);
    EXPECT_EQ(wait_for_exit(pid, 30), 0);
}

// ---- A capability page in the window ----------------------------------------------------------------

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string window_arg(::Window id) { return " --window " + std::to_string(id); }

// A left click at the centre of the last item drawn with `text`, then frames until the click is seen.
void click_item(Window& window, const zemrak::UiProbe& probe, ::Window id, std::string_view text) {
    const zemrak::ProbeItem* item = probe.find(text);
    ASSERT_NE(item, nullptr) << "nothing drawn as " << text;
    const int x = static_cast<int>((item->min.x + item->max.x) / 2), y = static_cast<int>((item->min.y + item->max.y) / 2);
    ASSERT_TRUE(run("xdotool mousemove --sync" + window_arg(id) + " " + std::to_string(x) + " " + std::to_string(y) +
                    " click 1"));
    for (int i = 0; i < 6; ++i) {
        window.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Whether the change from `before` to `after` is a grey one: the dark theme's greys swapped for the
// light theme's shift every channel of a pixel they cover by the same amount, whatever lies under
// them. The tolerance grows as the pixel fades: un-premultiplying magnifies its rounding.
bool grey_change(const std::uint8_t* before, const std::uint8_t* after) {
    const int alpha = std::min(before[3], after[3]);
    if (alpha < 16) return true;
    int hi = -255, lo = 255;
    for (int c = 0; c < 3; ++c) {
        const int d = after[c] - before[c];
        hi = std::max(hi, d);
        lo = std::min(lo, d);
    }
    return hi - lo <= 4 + 2 * (255 + alpha - 1) / alpha;
}

// The grounds painted in the card's colour under legend swatches (rectangles of the style sheet's
// background class), in pixels of an image `scale` pixels a unit, a pixel wider on each side.
std::vector<Area> swatch_grounds(const std::string& svg, float scale) {
    std::vector<Area> out;
    const std::string fill = std::string("<rect class=\"") + std::string(vorn::kBackgroundClass) + "\"";
    for (std::size_t at = svg.find(fill); at != std::string::npos; at = svg.find(fill, at + 1)) {
        float x = 0, y = 0, w = 0, h = 0;
        if (std::sscanf(svg.c_str() + at + fill.size(), " x=\"%f\" y=\"%f\" width=\"%f\" height=\"%f\"", &x, &y, &w, &h) != 4) continue;
        out.push_back({ImVec2(x * scale - 1, y * scale - 1), ImVec2((x + w) * scale + 1, (y + h) * scale + 1)});
    }
    return out;
}

bool uniform(const RgbaImage& image) {
    for (std::size_t i = 4; i < image.pixels.size(); ++i)
        if (image.pixels[i] != image.pixels[i % 4]) return false;
    return true;
}

TEST(Window, BarrierTransmissionShowsItsAnswerAndFiguresAndRedrawsThemForTheLightTheme) {
    zemrak::UiProbe probe;
    // The pointer rests over the empty side panel, so no hover text comes into the frame.
    ASSERT_TRUE(run("xdotool mousemove --sync 150 600"));
    auto window = open_window({"quantum_physics/barrier_transmission", "dark", std::nullopt});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(wait_until_computed(*window, 300)) << "no result in 300 s";
    probe.clear();
    const RgbaImage image = settled_frame(*window);
    const zemrak::CapPage& page = page_of(*window);
    ASSERT_TRUE(page.result);
    ASSERT_TRUE(page.result->solved) << page.result->outcome << ": " << page.result->message;
    for (const char* text : {"Answer", "T", "R", "kappa_a", "regime"}) EXPECT_TRUE(probe.contains(text)) << text;

    // What depends on the machine's speed is masked: the time line, and the figures (their sweeps take as
    // many points as the time allows). Every figure image has something drawn in it.
    std::vector<Area> speed_dependent;
    bool time_line = false;
    for (const zemrak::ProbeItem& item : probe.items) {
        if (item.text.starts_with("Computed in ")) time_line = true;
        if (item.text.starts_with("Computed in ") || item.text.starts_with("figure:"))
            speed_dependent.push_back({item.min, item.max});
    }
    EXPECT_TRUE(time_line);
    ASSERT_FALSE(page.figures.empty());
    for (const zemrak::FigureView& view : page.figures) {
        ASSERT_TRUE(view.figure.image) << view.figure.slug;
        EXPECT_FALSE(uniform(*view.figure.image)) << view.figure.slug;
        ASSERT_TRUE(view.texture) << view.figure.slug;
        EXPECT_EQ(view.texture->name, "fig-" + view.figure.slug);
    }
    expect_matches_reference(masked(image, speed_dependent), "barrier_transmission_dark");

    XClient client;
    const ::Window id = client.find("zemrak-quantum-physics", 10);
    ASSERT_NE(id, 0u);

    // The foot of the page: the figure cards lie within the cards' column, clear of the scrollbar, and
    // their captions keep every number whole. How many figures the sweeps had time for, and the points
    // their captions count, would move the foot: three figures with fixed titles and captions (long
    // numbers) stand in for the computed ones, on the first one's image, which is masked.
    std::vector<zemrak::FigureView>& figures = zemrak::capability_page(window->state())->figures;
    const std::vector<zemrak::FigureView> computed = figures;
    figures.assign(3, computed.front());
    const char* titles[] = {"Transmission probability as barrier height varies",
                            "Tunnelling (E < V0) or over the barrier over V0 and a",
                            "Transmission probability as barrier width varies"};
    for (std::size_t i = 0; i < figures.size(); ++i) {
        figures[i].figure.slug = "stand-in-" + std::to_string(i);
        figures[i].figure.title = titles[i];
        figures[i].figure.caption = "The dot marks your inputs. Your inputs: E = 1.602176634e-19 J, "
                                    "V0 = 3.204353268e-19 J, a = 5e-10 m, m = 9.1093837139e-31 kg.";
    }
    // The wheel turns over the page: frames take its clicks in, however late they arrive, until the page
    // rests at its foot; then the pointer leaves for the side panel. Clicks that come with the pointer's
    // move can be lost: a page that rests short of its foot has the wheel turned again, as a user would.
    const std::string last_slug = "figure:" + page.figures.back().figure.slug;
    float bottom = std::numeric_limits<float>::infinity();
    for (int turn = 0; turn < 3 && bottom > 860.0f; ++turn) {
        ASSERT_TRUE(run("xdotool mousemove --sync" + window_arg(id) + " 800 600 click --repeat 40 --delay 5 5"));
        float previous = 0.0f;
        for (int i = 0, resting = 0; i < 500 && resting < 50 && (bottom > 860.0f || bottom != previous); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            previous = bottom;
            probe.clear();
            window->frame();
            const zemrak::ProbeItem* last = probe.find(last_slug);
            bottom = last ? last->max.y : std::numeric_limits<float>::infinity();
            resting = bottom == previous ? resting + 1 : 0;
        }
    }
    ASSERT_TRUE(run("xdotool mousemove --sync" + window_arg(id) + " 150 600"));
    for (int i = 0; i < 6; ++i) {
        window->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    probe.clear();
    const RgbaImage foot = window->capture_frame();
    const zemrak::ProbeItem* last_figure = probe.find(last_slug);
    ASSERT_NE(last_figure, nullptr);
    ASSERT_LE(last_figure->max.y, 860.0f) << "the page did not scroll to its foot";
    // Masks end where the page's scroll area does (beyond the 2 points masked() adds), or they would
    // paint over the top bar what is scrolled out under it.
    const zemrak::ProbeItem* central = probe.find("##central_scroll");
    ASSERT_NE(central, nullptr);
    std::vector<Area> foot_masks;
    std::vector<zemrak::ProbeItem> cards;
    for (const zemrak::ProbeItem& item : probe.items) {
        if (item.text == "card") cards.push_back(item);
        if (!item.text.starts_with("figure:") && !item.text.starts_with("Computed in ")) continue;
        const Area shown{ImVec2(item.min.x, std::max(item.min.y, central->min.y + 2.0f)),
                         ImVec2(item.max.x, std::min(item.max.y, central->max.y - 2.0f))};
        if (shown.min.y < shown.max.y) foot_masks.push_back(shown);
    }
    ASSERT_GT(cards.size(), page.figures.size());
    const float column_right = cards.front().max.x;
    for (std::size_t i = cards.size() - page.figures.size(); i < cards.size(); ++i)
        EXPECT_LE(cards[i].max.x, column_right + 0.5f) << "figure card " << i;
    expect_matches_reference(masked(foot, foot_masks), "barrier_transmission_figures_dark");
    figures = computed;

    // The light theme draws the figures again; only their greys change, and the grounds of legend
    // swatches standing on bands, painted in the card's colour, with the swatches over them.
    std::vector<std::shared_ptr<const RgbaImage>> dark_images;
    for (const zemrak::FigureView& view : page.figures) dark_images.push_back(view.figure.image);
    click_item(*window, probe, id, "\u2600 Light");
    for (int i = 0; i < 3000 && page_of(*window).figures_dark; ++i) {
        window->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(page_of(*window).figures_dark) << "the figures were not drawn again";
    ASSERT_EQ(page_of(*window).figures.size(), dark_images.size());
    for (std::size_t f = 0; f < dark_images.size(); ++f) {
        const RgbaImage& before = *dark_images[f];
        ASSERT_TRUE(page_of(*window).figures[f].figure.image);
        const RgbaImage& after = *page_of(*window).figures[f].figure.image;
        ASSERT_EQ(after.width, before.width);
        ASSERT_EQ(after.height, before.height);
        const std::vector<Area> grounds = swatch_grounds(page_of(*window).figures[f].figure.svg, after.width / 520.0f);
        std::size_t changed = 0, coloured = 0;
        for (std::size_t i = 0; i < before.pixels.size(); i += 4) {
            if (std::equal(&before.pixels[i], &before.pixels[i] + 4, &after.pixels[i])) continue;
            ++changed;
            const ImVec2 at(static_cast<float>(i / 4 % after.width), static_cast<float>(i / 4 / after.width));
            const bool on_ground = std::ranges::any_of(grounds, [&](const Area& a) {
                return at.x >= a.min.x && at.x <= a.max.x && at.y >= a.min.y && at.y <= a.max.y;
            });
            coloured += !on_ground && !grey_change(&before.pixels[i], &after.pixels[i]);
        }
        EXPECT_GT(changed, 0u) << "figure " << f;
        EXPECT_EQ(coloured, 0u) << "figure " << f << ": coloured pixels changed";
    }

}

TEST(Window, EnterAndCtrlEnterRecomputeAHeldEnterStartsOneAndCopyFillsTheClipboard) {
    zemrak::UiProbe probe;
    auto window = open_window({"quantum_physics/barrier_transmission", "dark", std::nullopt});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(wait_until_computed(*window, 300)) << "no result in 300 s";
    XClient client;
    const ::Window id = client.find("zemrak-quantum-physics", 10);
    ASSERT_NE(id, 0u);

    // Enter with no box focused, and Ctrl+Enter, compute again.
    for (const char* keys : {"Return", "ctrl+Return"}) {
        const std::uint64_t before = window->state().generation;
        ASSERT_TRUE(run(std::string("xdotool key") + window_arg(id) + " " + keys));
        ASSERT_TRUE(wait_until_computed(*window, 300));
        EXPECT_EQ(window->state().generation, before + 1) << keys;
    }

    // A held Enter: the first press starts a computation, and the further presses of the held key start
    // none while it runs (the frame test holds the repeat rule itself on latched key events; the X
    // server may merge a held key's presses). The computation waits at a gate until those presses have
    // been read, so it is surely still running then.
    {
        const zemrak::WorkerHooks hooks = window->gui().hooks;
        // Opened on every way out of this block, so a failed check leaves no computation waiting.
        struct Gate {
            std::promise<void> promise;
            bool open = false;
            void release() {
                if (!open) promise.set_value();
                open = true;
            }
            ~Gate() { release(); }
        } gate;
        std::shared_future<void> opened = gate.promise.get_future().share();
        window->gui().hooks.spawn = [opened](std::function<void()> body) {
            return zemrak::spawn_thread(zemrak::kWorkerStackSize, [opened, body = std::move(body)] {
                opened.wait_for(std::chrono::seconds(120));
                body();
            });
        };
        const std::uint64_t before = window->state().generation;
        ASSERT_TRUE(run("xdotool keydown" + window_arg(id) + " Return"));
        for (int i = 0; i < 200 && window->state().generation == before; ++i) {
            window->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(window->state().generation, before + 1);
        ASSERT_TRUE(page_of(*window).busy);
        // Two more presses of the held key.
        for (int r = 0; r < 2; ++r) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ASSERT_TRUE(run("xdotool keydown" + window_arg(id) + " Return"));
            for (int i = 0; i < 3; ++i) window->frame();
        }
        ASSERT_TRUE(run("xdotool keyup" + window_arg(id) + " Return"));
        window->frame();
        EXPECT_EQ(window->state().generation, before + 1) << "a repeat started a computation";
        EXPECT_TRUE(page_of(*window).busy);
        gate.release();
        ASSERT_TRUE(wait_until_computed(*window, 300));
        window->gui().hooks = hooks;
    }

    // Copy puts the transmission's digits on the clipboard; the rows may first have to be scrolled to.
    const auto copy_of_t = [&]() -> const zemrak::ProbeItem* {
        for (const zemrak::ProbeItem& item : probe.items)
            if (item.text == "Copy") return &item;  // the first row's
        return nullptr;
    };
    probe.clear();
    window->frame();
    for (int i = 0; i < 40 && copy_of_t() && copy_of_t()->max.y > 840.0f; ++i) {
        ASSERT_TRUE(run("xdotool mousemove --sync" + window_arg(id) + " 800 500 click 5"));
        probe.clear();
        for (int f = 0; f < 3; ++f) window->frame();
    }
    const zemrak::ProbeItem* copy = copy_of_t();
    ASSERT_NE(copy, nullptr);
    const int x = static_cast<int>((copy->min.x + copy->max.x) / 2), y = static_cast<int>((copy->min.y + copy->max.y) / 2);
    ASSERT_TRUE(run("xdotool mousemove --sync" + window_arg(id) + " " + std::to_string(x) + " " + std::to_string(y) +
                    " click 1"));
    for (int i = 0; i < 6; ++i) window->frame();
    // The window owns the clipboard and answers the request while it draws frames.
    auto pasted = std::async(std::launch::async, [] {
        std::string text;
        if (FILE* pipe = popen("xclip -o -selection clipboard", "r")) {
            char buffer[256];
            while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
            pclose(pipe);
        }
        return text;
    });
    while (pasted.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) window->frame();
    const zemrak::ValueRow& t = page_of(*window).result->values.at(0);
    EXPECT_EQ(t.name, "T");
    EXPECT_EQ(pasted.get(), t.full_text) << "a dimensionless value copies its digits alone";
}

}  // namespace

}  // namespace window_test
