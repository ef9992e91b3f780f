// The compute and re-render workers: the main thread only starts them and takes in their one message;
// the computation, the figures and their rasterising run on the worker. Textures are made here, on the
// main thread, when a message is accepted.
#include <limits>

#include "app.h"

namespace zemrak {

namespace {

// The program's own figures and rasteriser.
std::vector<FigureImage> program_figures(const BundledModel& model, std::string_view request, bool dark, float scale) {
    return figures_for_result(model.registry, request, dark, scale);
}

std::shared_ptr<const RgbaImage> program_rasterize(std::string_view svg, bool dark, float scale) {
    std::optional<FigureRaster> image = rasterize_figure(svg, dark, scale);
    return image ? std::make_shared<const RgbaImage>(std::move(*image)) : nullptr;
}

bool spawn_worker(const WorkerHooks& hooks, std::function<void()> body) {
    if (hooks.spawn) return hooks.spawn(std::move(body));
    return spawn_thread(kWorkerStackSize, std::move(body));
}

std::vector<FigureImage> result_figures(const WorkerHooks& hooks, const BundledModel& model, std::string_view request,
                                        bool dark) {
    if (hooks.figures) return hooks.figures(model, request, dark, kFigureScale);
    return program_figures(model, request, dark, kFigureScale);
}

std::shared_ptr<const RgbaImage> rasterize(const WorkerHooks& hooks, std::string_view svg, bool dark) {
    if (hooks.rasterize) return hooks.rasterize(svg, dark, kFigureScale);
    return program_rasterize(svg, dark, kFigureScale);
}

ComputeResult fault_result() {
    ComputeResult result;
    result.outcome = "INTERNAL_ERROR";
    result.message = std::string(kComputeFault);
    return result;
}

// Whether the pixels are what a texture of the image's size takes, and the renderer takes that size.
bool uploadable(const RgbaImage& image, std::uint32_t max_side) {
    if (image.width == 0 || image.height == 0 || image.width > max_side || image.height > max_side) return false;
    const std::uint64_t bytes = std::uint64_t{image.width} * image.height * 4;  // no overflow: both below 2^32
    return bytes == image.pixels.size();
}

}  // namespace

void start_compute(AppState& state, GuiContext& gui) {
    CapPage* page = capability_page(state);
    if (!page) return;
    const std::uint64_t generation = ++state.generation;
    page->busy = true;
    ComputeJob job{state.results_tx, page->form, page->model, gui.redraw, gui.hooks, generation, state.dark};
    // A thread that cannot start leaves the page busy until a later start's result comes in.
    (void)spawn_worker(gui.hooks, [job = std::move(job)]() mutable { compute_job(std::move(job)); });
}

void compute_job(ComputeJob job) {
    Computed message;
    message.cap_key = job.form.capability_key;
    message.generation = job.generation;
    message.dark = job.dark;
    try {
        ComputeOutput output = compute_request(*job.model, job.form);
        std::vector<FigureImage> figures;
        if (output.result.solved) figures = result_figures(job.hooks, *job.model, output.request_text, job.dark);
        message.result = std::move(output.result);
        message.request_text = std::move(output.request_text);
        message.figures = std::move(figures);
    } catch (...) {
        // Whatever was made is dropped, the solved result with it.
        message.result = fault_result();
        message.request_text.clear();
        message.figures.clear();
    }
    (void)job.results.send(std::move(message));  // refused once the window has closed
    job.redraw.request();
}

void rerender_figures_job(RerenderJob job) {
    try {
        for (FigureImage& figure : job.figures) figure.image = rasterize(job.hooks, figure.svg, job.dark);
    } catch (...) {
        return;  // no message: the page keeps the images it has
    }
    (void)job.results.send(FiguresRerendered{std::move(job.cap_key), std::move(job.figures), job.generation, job.dark});
    job.redraw.request();
}

bool start_figure_rerender(AppState& state, GuiContext& gui) {
    const CapPage* page = capability_page(state);
    if (!page || page->figures.empty()) return false;
    RerenderJob job{state.results_tx, page->cap_key, {}, gui.redraw, gui.hooks, state.generation, state.dark};
    job.figures.reserve(page->figures.size());
    for (const FigureView& view : page->figures) job.figures.push_back(view.figure);
    return spawn_worker(gui.hooks, [job = std::move(job)]() mutable { rerender_figures_job(std::move(job)); });
}

std::vector<FigureView> upload_figure_textures(GuiContext& gui, std::vector<FigureImage> images) {
    std::vector<FigureView> views;
    views.reserve(images.size());
    for (FigureImage& image : images) {
        FigureView view{std::move(image), nullptr};
        const RgbaImage* pixels = view.figure.image.get();
        if (pixels && gui.hooks.upload && uploadable(*pixels, gui.hooks.max_texture_size))
            view.texture = gui.hooks.upload("fig-" + view.figure.slug, *pixels);
        views.push_back(std::move(view));
    }
    return views;
}

}  // namespace zemrak
