// What the real-window tests share: opening the window in the test's process, settled frames and
// their pixels, comparison with committed screenshots, and a second X client that finds the window.
#pragma once

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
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

namespace window_test {

using zemrak::RgbaImage;
using zemrak::Window;

inline std::unique_ptr<Window> open_window(zemrak::LaunchOptions options) {
    auto window = Window::open(zemrak::window_options(), std::move(options));
    EXPECT_TRUE(window) << (window ? "" : window.error());
    return window ? std::move(*window) : nullptr;
}

// Frames until the toolkit has laid everything out, then the last one's pixels.
inline RgbaImage settled_frame(Window& window) {
    for (int i = 0; i < 6; ++i) window.frame();
    return window.capture_frame();
}

inline std::array<int, 3> pixel(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

// A point of the central panel's margin, left of the column, where only the page background shows.
constexpr std::uint32_t kBackgroundX = 338, kBackgroundY = 850;

// The share of pixels whose channels all lie within `tolerance` of the reference's.
inline double share_alike(const RgbaImage& image, const unsigned char* reference, int tolerance) {
    std::size_t alike = 0;
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    for (std::size_t i = 0; i < count; ++i) {
        bool same = true;
        for (int c = 0; c < 3; ++c) same = same && std::abs(image.pixels[i * 4 + c] - reference[i * 4 + c]) <= tolerance;
        alike += same;
    }
    return static_cast<double>(alike) / static_cast<double>(count);
}

// A rectangle of the frame, in pixels.
struct Area {
    ImVec2 min, max;
};

// The frame with the areas painted black, so that what changes with the machine's speed (the time a
// computation took, the points a figure's sweep had time for) is left out of a comparison.
inline RgbaImage masked(RgbaImage image, const std::vector<Area>& areas) {
    for (const Area& area : areas)
        for (int y = std::max(0, static_cast<int>(area.min.y) - 2);
             y < std::min(static_cast<int>(image.height), static_cast<int>(area.max.y) + 2); ++y)
            for (int x = std::max(0, static_cast<int>(area.min.x) - 2);
                 x < std::min(static_cast<int>(image.width), static_cast<int>(area.max.x) + 2); ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4;
                image.pixels[at] = image.pixels[at + 1] = image.pixels[at + 2] = 0;
            }
    return image;
}

// Compares with tests/data/screens/<name>.png; ZEMRAK_UPDATE_SCREENSHOTS=1 writes the reference
// instead. A mismatch leaves the frame beside the test's temporary files.
inline void expect_matches_reference(const RgbaImage& image, const std::string& name) {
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

inline const zemrak::CapPage& page_of(Window& window) { return *zemrak::capability_page(window.state()); }

// Frames until the page's computation has come in, up to `seconds`; false when it did not.
inline bool wait_until_computed(Window& window, int seconds) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
        window.frame();
        const zemrak::CapPage* page = zemrak::capability_page(window.state());
        if (page && !page->busy) return true;
    }
    return false;
}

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

}  // namespace window_test
