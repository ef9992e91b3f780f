// The real window on an X server (the suite runs under a virtual one): the frames it draws read back
// from OpenGL and compared with committed screenshots, a click through the X server, and the built
// program's window as another X client sees it, closed as a window manager closes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <future>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app.h"

// Last: Xlib defines None, Success, Status and the like as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using zemrak::RgbaImage;
using zemrak::Window;

std::unique_ptr<Window> open_window(zemrak::LaunchOptions options) {
    auto window = Window::open(zemrak::window_options(), std::move(options));
    EXPECT_TRUE(window) << (window ? "" : window.error());
    return window ? std::move(*window) : nullptr;
}

// Frames until the toolkit has laid everything out, then the last one's pixels.
RgbaImage settled_frame(Window& window) {
    for (int i = 0; i < 6; ++i) window.frame();
    return window.capture_frame();
}

std::array<int, 3> pixel(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

// A point of the central panel's margin, left of the column, where only the page background shows.
constexpr std::uint32_t kBackgroundX = 338, kBackgroundY = 850;

// The share of pixels whose channels all lie within `tolerance` of the reference's.
double share_alike(const RgbaImage& image, const unsigned char* reference, int tolerance) {
    std::size_t alike = 0;
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    for (std::size_t i = 0; i < count; ++i) {
        bool same = true;
        for (int c = 0; c < 3; ++c) same = same && std::abs(image.pixels[i * 4 + c] - reference[i * 4 + c]) <= tolerance;
        alike += same;
    }
    return static_cast<double>(alike) / static_cast<double>(count);
}

// Compares with tests/data/screens/<name>.png; ZEMRAK_UPDATE_SCREENSHOTS=1 writes the reference
// instead. A mismatch leaves the frame beside the test's temporary files.
void expect_matches_reference(const RgbaImage& image, const std::string& name) {
    const std::string path = std::string(VORN_TEST_DATA) + "/screens/" + name + ".png";
    const int stride = static_cast<int>(image.width * 4);
    if (const char* update = std::getenv("ZEMRAK_UPDATE_SCREENSHOTS"); update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(stbi_write_png(path.c_str(), static_cast<int>(image.width), static_cast<int>(image.height), 4,
                                   image.pixels.data(), stride));
        return;
    }
    int width = 0, height = 0, channels = 0;
    unsigned char* reference = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(reference, nullptr) << "no reference " << path;
    EXPECT_EQ(static_cast<std::uint32_t>(width), image.width);
    EXPECT_EQ(static_cast<std::uint32_t>(height), image.height);
    if (static_cast<std::uint32_t>(width) == image.width && static_cast<std::uint32_t>(height) == image.height) {
        const double alike = share_alike(image, reference, 8);
        if (alike < 0.995) {
            const std::string actual = ::testing::TempDir() + name + ".actual.png";
            stbi_write_png(actual.c_str(), width, height, 4, image.pixels.data(), stride);
            ADD_FAILURE() << name << ": only " << alike * 100 << "% of pixels match the reference; this frame is " << actual;
        }
    }
    stbi_image_free(reference);
}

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

// ---- The built program as other X clients see it ------------------------------------------------------

class XClient {
public:
    XClient() : display_(XOpenDisplay(nullptr)) {}
    ~XClient() {
        if (display_) XCloseDisplay(display_);
    }
    Display* display() const { return display_; }

    // A mapped top-level window of the class, waiting for it up to `seconds`.
    ::Window find(const std::string& window_class, int seconds) {
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
            ::Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display_, root, &root, &parent, &children, &count)) continue;
            ::Window found = 0;
            for (unsigned i = 0; i < count && !found; ++i) {
                XClassHint hint{};
                XWindowAttributes attributes{};
                if (XGetClassHint(display_, children[i], &hint)) {
                    if (window_class == hint.res_class && XGetWindowAttributes(display_, children[i], &attributes) &&
                        attributes.map_state == IsViewable)
                        found = children[i];
                    XFree(hint.res_name);
                    XFree(hint.res_class);
                }
            }
            if (children) XFree(children);
            if (found) return found;
        }
        return 0;
    }

    std::vector<unsigned long> cardinals(::Window window, const char* property) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 1 << 20, False, XA_CARDINAL,
                               &type, &format, &count, &after, &data) == Success && data) {
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            values.assign(longs, longs + count);
            XFree(data);
        }
        return values;
    }

    // What a window manager sends when the user closes the window.
    void ask_to_close(::Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

private:
    Display* display_;
};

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

const zemrak::CapPage& page_of(Window& window) { return *zemrak::capability_page(window.state()); }

// Frames until the page's computation has come in, up to `seconds`; false when it did not.
bool wait_until_computed(Window& window, int seconds) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
        window.frame();
        const zemrak::CapPage* page = zemrak::capability_page(window.state());
        if (page && !page->busy) return true;
    }
    return false;
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string window_arg(::Window id) { return " --window " + std::to_string(id); }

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

    // A held Enter: the first press starts a computation, its repeats start none while it runs.
    {
        const std::uint64_t before = window->state().generation;
        ASSERT_TRUE(run("xdotool keydown" + window_arg(id) + " Return"));
        for (int i = 0; i < 20 && window->state().generation == before; ++i) {
            window->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(window->state().generation, before + 1);
        ASSERT_TRUE(run("xdotool keydown" + window_arg(id) + " Return keydown" + window_arg(id) + " Return"));
        const bool still_running = page_of(*window).busy;
        window->frame();
        window->frame();
        ASSERT_TRUE(run("xdotool keyup" + window_arg(id) + " Return"));
        if (still_running) {
            EXPECT_EQ(window->state().generation, before + 1) << "a repeat started a computation";
        }
        ASSERT_TRUE(wait_until_computed(*window, 300));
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
