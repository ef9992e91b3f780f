// The real window on an X server (the suite runs under a virtual one): the frames it draws read back
// from OpenGL and compared with committed screenshots, a click through the X server, and the built
// program's window as another X client sees it, closed as a window manager closes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "window_support.h"

extern char** environ;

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

}  // namespace
