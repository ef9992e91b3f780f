// The shell's frame without a window: one update of the home page (the frame the window draws while
// the user reads it), the same with the About window open, a capability page with its answer and
// four figures, installing and baking the fonts, and one compute worker's job.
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

// The barrier page with its answer and four 1040 x 680 figures (their textures stand in: the frame
// only places them).
void BM_ShellFrameCapabilityPageFourFigures(benchmark::State& bench) {
    Frames frames(ImVec2(1320.0f, 860.0f));
    frames.gui.hooks.spawn = [](std::function<void()>) { return true; };  // nothing runs
    open_capability(*frames.state, frames.gui, kModelId, "barrier_transmission", false);
    CapPage& page = *capability_page(*frames.state);
    page.result = compute_request(bundled_models()[0], page.form).result;
    auto texture = std::make_shared<GuiTexture>();
    texture->id = reinterpret_cast<ImTextureID>(std::uintptr_t{1});
    texture->width = 1040;
    texture->height = 680;
    for (const char* slug : {"f0", "f1", "f2", "f3"})
        page.figures.push_back({{slug, "A figure", "Its caption, a sentence long.", "<svg/>", nullptr}, texture});
    for (int i = 0; i < 4; ++i) frames.frame();
    for (auto _ : bench) frames.frame();
}
BENCHMARK(BM_ShellFrameCapabilityPageFourFigures)->Unit(benchmark::kMicrosecond);

// One compute worker's job for the worked example of barrier_transmission on this thread: the
// computation, its figures within their time window and their rasterising at scale 2, and the message.
void BM_ComputeJobBarrierTransmission(benchmark::State& bench) {
    auto [tx, rx] = make_result_channel();
    const CapForm form = *build_capability_form("barrier_transmission");
    std::size_t figures = 0;
    for (auto _ : bench) {
        compute_job(ComputeJob{tx, form, &bundled_models()[0], {}, {}, 1, true});
        std::optional<ResultMessage> message = rx.try_receive();
        figures = std::get<Computed>(*message).figures.size();
    }
    bench.counters["figures"] = static_cast<double>(figures);
}
BENCHMARK(BM_ComputeJobBarrierTransmission)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InstallFontsAndBake(benchmark::State& bench) {
    for (auto _ : bench) {
        ImGui::CreateContext();
        install_fonts(*ImGui::GetIO().Fonts, 1.0f);  // the shell's installer, at the unscaled size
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
