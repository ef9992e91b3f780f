// Figure documents as an answer's figures are drawn: a four-series sweep plot, a 40-bar chart and a
// 6 x 6 heat map, each wrapped into its document; and the plot rendered the way the desktop rasterises
// figures (librsvg into a cairo image at scale 2).
#include <benchmark/benchmark.h>

#include <cmath>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "figures/figures.h"

using namespace vorn;

namespace {

// Times the making of figure documents from fixed synthetic data, so that runs are comparable.
// Three builders fill in points, bars or a matrix, hand them to the drawing code, and pass the
// resulting body through one shared wrapper, which returns the finished SVG text. Three benchmarks
// repeat builder, drawing and wrapping together; the fourth builds its plot once and times only
// parsing and painting it.
std::string document(std::string body) {
    std::vector<Figure> list;
    push_figure_svg(" Your inputs: E = 1 eV, V0 = 2 eV, a = 0.5 nm.", "barrier-transmission", list,
                    FigurePart{"Transmission probability as energy varies", std::move(body),
                               "Transmission probability as E runs from 0.1 to 4 eV (41 solutions)."});
    return std::move(list.front().svg);
}

std::string four_series_plot() {
    std::vector<PlotSeries> series;
    const char* names[] = {"T", "R", "T[2]", "R[2]"};
    for (int k = 0; k < 4; ++k) {
        PlotSeries s{names[k], {}};
        for (int i = 0; i < 41; ++i) {
            // The 41 samples span the axis given to the figure exactly: i = 0 gives 0.1 and i = 40
            // gives 0.1 + 3.9 = 4.0.
            const double x = 0.1 + 0.0975 * i;
            // Sample 17 (x = 1.7575) carries a false flag in all four series; the sine keeps y
            // between 0.1 and 0.9.
            s.points.push_back({i != 17, x, 0.5 + 0.4 * std::sin(x * (k + 1))});
        }
        series.push_back(std::move(s));
    }
    std::vector<BandPoint> bands;
    // Uses the same x grid as the series. The label changes between i = 19 (1.9525) and i = 20
    // (2.05), which straddles V0 = 2.
    for (int i = 0; i < 41; ++i) bands.push_back({0.1 + 0.0975 * i, i < 20 ? "tunnelling (E < V0)" : "above the barrier"});
    // The marker sits on the first series at x = 1: 0.5 + 0.4 sin(1) = 0.8366, the T in the
    // captions, and R is 1 - T = 0.1634. Changing the curve means changing these texts too.
    return document(series_plot_figure(series, bands, "Energy E (eV)", 0.1, 4.0, "Transmission probability",
                                       {true, 1.0, 0.5 + 0.4 * std::sin(1.0)}, "T = 0.8366 at E = 1",
                                       "T = 0.8366;  R = 0.1634", false, false));
}

std::string forty_bars() {
    std::vector<std::string> categories;
    BarSeries s{"energies_eV", {}};
    for (int k = 1; k <= 40; ++k) {
        categories.push_back(std::to_string(k));
        // Quadratic growth gives bars of very unequal height, from 0.376 at k = 1 to 0.376 * 1600
        // = 601.6 at k = 40.
        s.values.push_back(0.376 * k * k);
    }
    return document(draw_bars(categories, std::span(&s, 1), {}, "Entry", "Energy levels (eV)", "E1 = 0.376 eV"));
}

std::string six_by_six_heatmap() {
    Matrix m(6, std::vector<double>(6));
    std::vector<std::string> labels;
    for (int r = 0; r < 6; ++r) {
        labels.push_back("prefix" + std::to_string(r));
        // The factor r + 1 bounds row r, so magnitudes can reach 6 in the last row, and the cosine
        // mixes signs: m[0][0] = 1, m[0][2] is about -0.86.
        for (int c = 0; c < 6; ++c) m[r][c] = std::cos(r * 0.7 + c * 1.3) * (r + 1);
    }
    return document(matrix_heatmap_figure(m, labels, labels, "Fidelity for the prefixes of the gates"));
}

void BM_FigurePlotDocument(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(four_series_plot());
}
BENCHMARK(BM_FigurePlotDocument)->Unit(benchmark::kMicrosecond);

void BM_FigureBarsDocument(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(forty_bars());
}
BENCHMARK(BM_FigureBarsDocument)->Unit(benchmark::kMicrosecond);

void BM_FigureHeatmapDocument(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(six_by_six_heatmap());
}
BENCHMARK(BM_FigureHeatmapDocument)->Unit(benchmark::kMicrosecond);

// One rasterisation as the desktop makes it: parse the text, draw at scale 2 into 1040 x 680 pixels.
void BM_FigurePlotRenderScale2(benchmark::State& state) {
    // Built before the loop, so drawing the plot is not part of the rendering time.
    const std::string svg = four_series_plot();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1040, 680);
    for (auto _ : state) {
        GError* error = nullptr;
        RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
        if (!handle) {
            state.SkipWithError("the plot does not parse");
            break;
        }
        cairo_t* cr = cairo_create(surface);
        // The surface is reused, so the previous round's pixels are wiped first; OVER is then put
        // back, because CLEAR would erase instead of draw.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        const RsvgRectangle viewport{0, 0, 1040, 680};
        const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
        // Context and handle are released before the result is checked, so the failure path needs
        // no cleanup of its own.
        cairo_destroy(cr);
        g_object_unref(handle);
        if (!ok) {
            state.SkipWithError("the plot does not render");
            break;
        }
        // Cairo requires a flush before the pixel memory is read directly.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_FigurePlotRenderScale2)->Unit(benchmark::kMillisecond);

}  // namespace
