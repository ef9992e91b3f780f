// A windowless toolkit context for the shell's frame logic: the application created as the window
// creates it, frames run with chosen keys, clicks on items found by their text, and the lines of text
// a frame drew, read back from its draw lists.
#pragma once

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app.h"
#include "runtime/utf8.h"

namespace app_test {

// A toolkit context of the test's own, current while it lives. The toolkit makes a new context current
// only when none is, so a context that an earlier test of the program left current would otherwise be
// the one drawn into (and destroyed).
class OwnContext {
public:
    OwnContext() : previous_(ImGui::GetCurrentContext()), context_(ImGui::CreateContext()) {
        ImGui::SetCurrentContext(context_);
    }
    ~OwnContext() {
        ImGui::DestroyContext(context_);
        ImGui::SetCurrentContext(previous_);
    }
    OwnContext(const OwnContext&) = delete;
    OwnContext& operator=(const OwnContext&) = delete;

private:
    ImGuiContext* previous_;
    ImGuiContext* context_;
};

class Headless {
public:
    explicit Headless(zemrak::LaunchOptions options = {}, ImVec2 display = ImVec2(1320.0f, 860.0f)) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = display;
        io.DeltaTime = 1.0f / 60.0f;
        zemrak::map_keys(io);
        gui.redraw = zemrak::RedrawHandle([this] { ++redraws; });
        // Workers wait until a test runs them, so that nothing arrives in an order the test did not choose.
        gui.hooks.spawn = [this](std::function<void()> body) {
            held_workers.push_back(std::move(body));
            return true;
        };
        state = zemrak::create_app(gui, std::move(options));
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    }
    ~Headless() { state.reset(); }
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    // One frame with these keys; the probe sees what it drew.
    void frame(zemrak::FrameKeys keys = {}) {
        probe.clear();
        ImGui::NewFrame();
        gui.keys = std::move(keys);
        zemrak::update(*state, gui, layout);
        ImGui::Render();
    }

    // Frames until the layout stops moving (the toolkit sizes some windows a frame late).
    void settle() {
        for (int i = 0; i < 4; ++i) frame();
    }

    // Presses and releases the left button on the centre of the last item drawn with `text`, then draws
    // one more frame.
    void click(std::string_view text) {
        const zemrak::ProbeItem* item = probe.find(text);
        ASSERT_NE(item, nullptr) << "nothing drawn as " << text;
        const ImVec2 at((item->min.x + item->max.x) * 0.5f, (item->min.y + item->max.y) * 0.5f);
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        frame();
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
        frame();  // what the click changed is drawn
    }

    // Runs the workers started so far, oldest first.
    void run_workers() {
        std::vector<std::function<void()>> bodies = std::move(held_workers);
        held_workers.clear();
        for (auto& body : bodies) body();
    }

    OwnContext context;  // first member: made before and destroyed after everything drawn in it
    std::vector<std::function<void()>> held_workers;
    zemrak::UiProbe probe;
    zemrak::GuiContext gui;
    zemrak::ShellLayout layout;
    std::unique_ptr<zemrak::AppState> state;
    int redraws = 0;
};

// One frame in which `draw` runs in a plain window 1320 points wide, instead of the window's panels.
template <class Draw>
void frame_with(Headless& app, Draw draw) {
    app.probe.clear();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(1320.0f, 4000.0f));
    ImGui::Begin("##test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    draw();
    ImGui::End();
    ImGui::Render();
}

// One line of text as drawn: its glyphs left to right (a blank draws none) and their extent.
struct DrawnLine {
    float baseline = 0;
    float left = 0, right = 0;
    std::u32string glyphs;
};

// The lines the last rendered frame drew in `fonts`, top to bottom. A glyph is a quad whose corners
// carry the texture coordinates of one glyph of those fonts; its baseline follows from the glyph's
// offsets at the size the quad was drawn at.
inline std::vector<DrawnLine> drawn_lines(std::initializer_list<const ImFont*> fonts) {
    std::map<std::pair<float, float>, std::pair<const ImFont*, const ImFontGlyph*>> atlas;
    for (const ImFont* font : fonts)
        for (const ImFontGlyph& g : font->Glyphs)
            if (g.Visible) atlas[{g.U0, g.V0}] = {font, &g};
    struct Glyph {
        float baseline, x0, x1;
        char32_t c;
    };
    std::vector<Glyph> drawn;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImVector<ImDrawVert>& v = data->CmdLists[l]->VtxBuffer;
        for (int i = 0; i + 3 < v.Size; ++i) {
            const auto it = atlas.find({v[i].uv.x, v[i].uv.y});
            if (it == atlas.end()) continue;
            const auto [font, g] = it->second;
            const bool quad = v[i + 1].uv.x == g->U1 && v[i + 1].uv.y == g->V0 && v[i + 2].uv.x == g->U1 &&
                              v[i + 2].uv.y == g->V1 && v[i + 3].uv.x == g->U0 && v[i + 3].uv.y == g->V1;
            if (!quad || g->Y1 <= g->Y0) continue;
            const float scale = (v[i + 2].pos.y - v[i].pos.y) / (g->Y1 - g->Y0);
            const float top = v[i].pos.y - g->Y0 * scale;
            drawn.push_back({top + font->Ascent * scale, v[i].pos.x, v[i + 1].pos.x, static_cast<char32_t>(g->Codepoint)});
            i += 3;
        }
    }
    std::sort(drawn.begin(), drawn.end(), [](const Glyph& a, const Glyph& b) { return a.baseline < b.baseline; });
    std::vector<DrawnLine> lines;
    for (const Glyph& g : drawn) {
        if (lines.empty() || g.baseline - lines.back().baseline > 3.0f) lines.push_back({g.baseline, g.x0, g.x1, {}});
        lines.back().left = std::min(lines.back().left, g.x0);
        lines.back().right = std::max(lines.back().right, g.x1);
    }
    for (DrawnLine& line : lines) {
        std::vector<const Glyph*> on;
        for (const Glyph& g : drawn)
            if (std::abs(g.baseline - line.baseline) <= 3.0f) on.push_back(&g);
        std::sort(on.begin(), on.end(), [](const Glyph* a, const Glyph* b) { return a->x0 < b->x0; });
        for (const Glyph* g : on) line.glyphs += g->c;
    }
    return lines;
}

// The characters of a text that draw a glyph: all but blanks.
inline std::u32string glyphs_of(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = vorn::utf8_next_char(text, i);
        if (c != U' ') out += c;
    }
    return out;
}

inline const zemrak::Palette& palette() { return zemrak::palette_for(true); }

// A figure texture as the window uploads one (1040 x 680 pixels, figures being drawn at scale 2), with
// nothing on a GPU behind it.
inline std::shared_ptr<const zemrak::GuiTexture> figure_texture() {
    auto texture = std::make_shared<zemrak::GuiTexture>();
    texture->id = reinterpret_cast<ImTextureID>(std::uintptr_t{1});
    texture->width = 1040;
    texture->height = 680;
    return texture;
}

// Key presses of one frame, as the latch hands them on.
inline zemrak::FrameKeys keys_of(std::initializer_list<zemrak::KeyPress> presses) {
    zemrak::FrameKeys keys;
    keys.presses = presses;
    return keys;
}

}  // namespace app_test
