// The shell's frame without a window: one update of the home page (the frame the window draws while
// the user reads it), the same with the About window open, and installing and baking the fonts.
#include <benchmark/benchmark.h>

#include "app.h"

namespace {

using namespace zemrak;

// A windowless toolkit context with the application created as the window creates it.
struct Frames {
    explicit Frames(ImVec2 display) {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = display;
        io.DeltaTime = 1.0f / 60.0f;
        map_keys(io);
        state = create_app(gui, {std::nullopt, "dark", std::nullopt});
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
        for (int i = 0; i < 4; ++i) frame();
    }
    ~Frames() {
        state.reset();
        ImGui::DestroyContext();
    }
    void frame() {
        ImGui::NewFrame();
        update(*state, gui, layout);
        ImGui::Render();
    }
    GuiContext gui;
    ShellLayout layout;
    std::unique_ptr<AppState> state;
};

void BM_ShellFrameHome(benchmark::State& bench) {
    Frames frames(ImVec2(static_cast<float>(bench.range(0)), 860.0f));
    for (auto _ : bench) frames.frame();
}
BENCHMARK(BM_ShellFrameHome)->Arg(1320)->Arg(2560)->Unit(benchmark::kMicrosecond);

void BM_ShellFrameAbout(benchmark::State& bench) {
    Frames frames(ImVec2(1320.0f, 860.0f));
    frames.state->show_about = true;
    for (auto _ : bench) frames.frame();
}
BENCHMARK(BM_ShellFrameAbout)->Unit(benchmark::kMicrosecond);

void BM_InstallFontsAndBake(benchmark::State& bench) {
    for (auto _ : bench) {
        ImGui::CreateContext();
        install_fonts(*ImGui::GetIO().Fonts);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        bench.counters["atlas_width"] = w;
        bench.counters["atlas_height"] = h;
        ImGui::DestroyContext();
    }
}
BENCHMARK(BM_InstallFontsAndBake)->Unit(benchmark::kMillisecond);

}  // namespace
