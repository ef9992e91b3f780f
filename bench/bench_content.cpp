// The desktop's content: reading a model description of the full model's size (about 150 KB), building
// a capability's form, checking every formula tree of a description, building the font atlas, and
// typesetting: the widest embedded formula laid out and painted with line breaks, and every formula
// and condition through the typesetting check. The large description repeats the embedded Bohr-level
// record and explanation under new keys, so its records and trees have the shape of the real ones.
// Figures: a typical sweep plot (the first figure of the barrier-transmission worked example) drawn at
// scale 2, and its text made safe and dark plus the alpha conversion of the 1040 x 680 pixels alone.
// The whole self-test once, with its five slowest capabilities (form, computation and figures).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "compute_raster.h"
#include "data.h"
#include "figures/figures.h"
#include "math_layout.h"
#include "math_gui.h"
#include "selftest.h"

namespace {

using namespace zemrak;
using vorn::Json;

// The embedded description with the Bohr level's record and explanation copied under new keys until
// the text reaches `bytes`.
std::string description_of_size(std::size_t bytes) {
    Json doc = *vorn::parse_json(embedded_description_text());
    Json *caps = nullptr, *explain = nullptr;
    for (auto& m : doc.members()) {
        if (m.key == "caps") caps = &m.value;
        if (m.key == "explain") explain = &m.value;
    }
    const Json record = *caps->find("bohr_energy_level");
    const Json text = *explain->find("bohr_energy_level");
    const std::size_t per_copy = vorn::write_json(record).size() + vorn::write_json(text).size();
    const std::size_t copies = (bytes - std::min(bytes, vorn::write_json(doc).size())) / per_copy + 1;
    for (std::size_t i = 0; i < copies; ++i) {
        caps->push_member("bohr_energy_level_" + std::to_string(i), record);
        explain->push_member("bohr_energy_level_" + std::to_string(i), text);
    }
    return vorn::write_json(doc);
}

const std::string& large_description() {
    static const std::string text = description_of_size(150'000);
    return text;
}

void BM_ParseDescription(benchmark::State& state) {
    const std::string& text = large_description();
    if (!parse_model_description(text)) state.SkipWithError("the large description does not parse");
    for (auto _ : state) {
        auto d = parse_model_description(text);
        benchmark::DoNotOptimize(d);
        state.PauseTiming();  // the program never frees its description: dropping it is not timed
        d = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_ParseDescription)->Unit(benchmark::kMillisecond);

// The JSON reader's share of the above: the same text read into a JSON value only.
void BM_ParseDescriptionJsonOnly(benchmark::State& state) {
    const std::string& text = large_description();
    for (auto _ : state) {
        auto doc = vorn::parse_json(text);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_ParseDescriptionJsonOnly)->Unit(benchmark::kMillisecond);

void BM_BuildCapabilityForm(benchmark::State& state, const char* key) {
    if (!build_capability_form(key)) state.SkipWithError("no such capability");  // also loads both sources
    for (auto _ : state) {
        auto form = build_capability_form(key);
        benchmark::DoNotOptimize(form);
    }
}
BENCHMARK_CAPTURE(BM_BuildCapabilityForm, bohr_energy_level, "bohr_energy_level")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildCapabilityForm, clebsch_gordan, "clebsch_gordan")->Unit(benchmark::kMicrosecond);

// Every tree of a description: each record's formula and each condition tree that is not null.
std::size_t check_every_tree(const ModelDescription& d) {
    std::size_t faults = 0;
    for (const auto& [key, cap] : d.caps) {
        if (cap.math && check_formula_tree(*cap.math)) ++faults;
        for (const auto& tree : cap.cond_math)
            if (tree && check_formula_tree(*tree)) ++faults;
    }
    return faults;
}

void BM_CheckEveryTree(benchmark::State& state, bool large) {
    static const ModelDescription large_parsed = *parse_model_description(large_description());
    const ModelDescription& d = large ? large_parsed : model_description(0);
    std::size_t trees = 0;
    for (const auto& [key, cap] : d.caps) trees += (cap.math ? 1 : 0) + std::size_t(std::count_if(
        cap.cond_math.begin(), cap.cond_math.end(), [](const auto& t) { return t.has_value(); }));
    if (check_every_tree(d) != 0) state.SkipWithError("a tree does not check");
    for (auto _ : state) benchmark::DoNotOptimize(check_every_tree(d));
    state.counters["trees"] = double(trees);
}
BENCHMARK_CAPTURE(BM_CheckEveryTree, embedded, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CheckEveryTree, large, true)->Unit(benchmark::kMicrosecond);

// ---- Typesetting ---------------------------------------------------------------------------------------

// The program's fonts: the six faces installed as families and the atlas built, as at start-up.
void BM_BuildFontAtlas(benchmark::State& state) {
    for (auto _ : state) {
        ImFontAtlas atlas;
        // The typesetter's installer (the shell's, seen through the self-test's header, takes a scale).
        static_cast<void (*)(ImFontAtlas&)>(&install_fonts)(atlas);
        atlas.Build();
        benchmark::DoNotOptimize(atlas.TexPixelsAlpha8);
        state.counters["texture_px"] = double(atlas.TexWidth) * atlas.TexHeight;
    }
}
BENCHMARK(BM_BuildFontAtlas)->Unit(benchmark::kMillisecond)->Iterations(5);

HeadlessGui& bench_gui() {
    static HeadlessGui gui;
    return gui;
}

// The embedded formula that is widest at 21 points.
const CapData* widest_formula(float& width) {
    const CapData* widest = nullptr;
    width = 0;
    for (const auto& [key, cap] : model_description(0).caps) {
        if (!cap.math) continue;
        const auto extent = formula_typesets(bench_gui().fonts(), *cap.math, kFormulaSize);
        if (extent && extent->width > width) width = extent->width, widest = &cap;
    }
    return widest;
}

// One frame's work for a formula in an area narrower than it: layout of the whole, the segments and the
// lines, and painting into the window's draw list.
void paint_formula_frames(benchmark::State& state, const CapData& cap, float area) {
    std::size_t n = 0;
    for (auto _ : state) {
        if (++n % 256 == 0) {  // a new frame now and then keeps the draw list from growing without end
            state.PauseTiming();
            bench_gui().next_frame();
            state.ResumeTiming();
        }
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(area + 16, 600));
        ImGui::Begin("formula", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        paint_formula(cap, Rgba{232, 230, 239, 255});
        ImGui::End();
    }
    bench_gui().next_frame();
}

// The widest embedded formula in half its width: broken at its wide spaces where it has them, else
// shrunk and clipped.
void BM_PaintWidestFormula(benchmark::State& state) {
    float width = 0;
    const CapData* cap = widest_formula(width);
    if (cap == nullptr) {
        state.SkipWithError("no embedded formula");
        return;
    }
    const float area = std::max(width / 2, 120.0f);
    paint_formula_frames(state, *cap, area);
    state.counters["width_pt"] = width;
    state.counters["area_pt"] = area;
}
BENCHMARK(BM_PaintWidestFormula)->Unit(benchmark::kMicrosecond);

// A long formula of three parts, each the widest embedded formula, between 1-em spaces, in an area of
// 400 points: three lines.
void BM_PaintLongFormula(benchmark::State& state) {
    float width = 0;
    const CapData* widest = widest_formula(width);
    if (widest == nullptr || !widest->math->is_array() || widest->math->items().size() < 2) {
        state.SkipWithError("no embedded formula");
        return;
    }
    std::vector<Json> items;
    for (int part = 0; part < 3; ++part) {
        if (part > 0) items.push_back(Json::array({Json::string("s"), Json::number(std::int64_t{1})}));
        items.push_back(*widest->math);
    }
    CapData cap;
    cap.math = make_row_node(std::move(items));
    paint_formula_frames(state, cap, 400);
    const AtlasMeasurer fonts(bench_gui().fonts());
    state.counters["lines"] = double(layout_formula_lines(fonts, Rgba{}, *cap.math, 400).size());
}
BENCHMARK(BM_PaintLongFormula)->Unit(benchmark::kMicrosecond);

// Every formula at 21 points and every condition formula at 15.5 through the typesetting check, as the
// self-test runs them: the embedded description, and one of the full model's size.
std::size_t typeset_every_formula(const ImFontAtlas& fonts, const ModelDescription& d) {
    std::size_t typeset = 0;
    for (const auto& [key, cap] : d.caps) {
        if (cap.math && formula_typesets(fonts, *cap.math, kFormulaSize)) ++typeset;
        for (const auto& tree : cap.cond_math)
            if (tree && formula_typesets(fonts, *tree, kConditionSize)) ++typeset;
    }
    return typeset;
}

void BM_TypesetEveryFormula(benchmark::State& state, bool large) {
    static const ModelDescription large_parsed = *parse_model_description(large_description());
    const ModelDescription& d = large ? large_parsed : model_description(0);
    const ImFontAtlas& fonts = bench_gui().fonts();
    for (auto _ : state) benchmark::DoNotOptimize(typeset_every_formula(fonts, d));
    state.counters["formulas"] = double(typeset_every_formula(fonts, d));
}
BENCHMARK_CAPTURE(BM_TypesetEveryFormula, embedded, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TypesetEveryFormula, large, true)->Unit(benchmark::kMicrosecond);

// ---- Figures ---------------------------------------------------------------------------------------------

const std::string& sweep_figure() {
    static const std::string svg = [] {
        const char* request =
            R"({"key":"barrier_transmission","inputs":{"E":"1 eV","V0":"2 eV","a":"0.5 nm","m":"9.109e-31 kg"},"target":null})";
        auto list = vorn::parse_json(vorn::figure_list_json(quantum_physics::model_registry(), request));
        if (!list || !list->is_array() || list->items().empty()) return std::string();
        const Json* text = list->items().front().find("svg");
        return text && text->is_string() ? text->text() : std::string();
    }();
    return svg;
}

void BM_RasterizeSweepFigure(benchmark::State& state) {
    const std::string& svg = sweep_figure();
    if (svg.empty() || !rasterize_figure(svg, false, 2.0f)) state.SkipWithError("no sweep figure to draw");
    for (auto _ : state) {
        auto raster = rasterize_figure(svg, false, 2.0f);
        benchmark::DoNotOptimize(raster);
    }
}
BENCHMARK(BM_RasterizeSweepFigure)->Unit(benchmark::kMillisecond);

// librsvg alone on the same text and pixmap, for what the steps around it add.
void BM_RsvgAloneSweepFigure(benchmark::State& state) {
    const std::string& svg = sweep_figure();
    (void)rasterize_figure(svg, false, 2.0f);  // this thread's fonts are the program's, as above
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1040, 680);
    for (auto _ : state) {
        GError* error = nullptr;
        RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
        if (!handle) {
            state.SkipWithError("the figure does not parse");
            break;
        }
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 2.0, 2.0);
        const RsvgRectangle viewport{0, 0, 520, 340};
        const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
        cairo_destroy(cr);
        g_object_unref(handle);
        if (!ok) {
            state.SkipWithError("the figure does not render");
            break;
        }
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_RsvgAloneSweepFigure)->Unit(benchmark::kMillisecond);

void BM_SanitiseAndAlpha(benchmark::State& state) {
    const std::string& svg = sweep_figure();
    auto raster = rasterize_figure(svg, true, 2.0f);
    if (!raster) {
        state.SkipWithError("no sweep figure to draw");
        return;
    }
    // The same pixels every round: the cost depends only on how many are partly transparent.
    std::vector<std::uint8_t> pixels = raster->pixels;
    for (auto _ : state) {
        std::string text = dark_figure_colours(sanitize_figure_svg(svg));
        unpremultiply_pixels(pixels);
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_SanitiseAndAlpha)->Unit(benchmark::kMicrosecond);

void BM_Selftest(benchmark::State& state) {
    SelftestCalls calls = real_selftest_calls();
    // Each capability's time from its form to its last figure, by key.
    std::mutex mutex;
    std::map<std::string, double> ms;
    static thread_local std::string key;
    static thread_local std::chrono::steady_clock::time_point start;
    auto build_form = calls.build_form;
    calls.build_form = [build_form](std::string_view k) {
        key = k;
        start = std::chrono::steady_clock::now();
        return build_form(k);
    };
    auto note = [&] {
        std::lock_guard lock(mutex);
        ms[key] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    auto compute = calls.compute;
    calls.compute = [compute, note](std::size_t position, const CapFormInit& form) {
        auto result = compute(position, form);
        note();
        return result;
    };
    auto figures = calls.figures;
    calls.figures = [figures, note](std::string_view request) {
        auto drawn = figures(request);
        note();
        return drawn;
    };
    int code = -1;
    for (auto _ : state) {
        std::ostringstream out, err;
        code = run_selftest(calls, out, err);
    }
    if (code != 0) state.SkipWithError("the self-test did not pass");
    std::vector<std::pair<double, std::string>> slowest;
    for (const auto& [k, t] : ms) slowest.emplace_back(t, k);
    std::sort(slowest.rbegin(), slowest.rend());
    for (std::size_t i = 0; i < 5 && i < slowest.size(); ++i)
        std::fprintf(stderr, "slowest %zu: %s %.1f ms\n", i + 1, slowest[i].second.c_str(), slowest[i].first);
}
BENCHMARK(BM_Selftest)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
