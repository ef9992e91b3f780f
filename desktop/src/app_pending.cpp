// The calls the shell makes into the compute workers, the search and question modules and the
// self-test, kept to what the frame needs until those modules replace them: each does the part the
// shell itself relies on and no more.
#include <cstdio>

#include "app.h"

namespace zemrak {

void start_compute(AppState& state, GuiContext&) {
    // A new generation drops every result still on its way; the worker comes with the compute module.
    if (capability_page(state)) ++state.generation;
}

void draw_capability_page(AppState& state, GuiContext& gui, float width, const Palette& palette) {
    const CapPage* page = capability_page(state);
    if (!page) return;
    const std::optional<CapabilityRef> alternative = draw_reading_card(state, *page, width, palette);
    label(page->display_title, TextStyle::Heading, palette.text);
    if (alternative) select_capability(state, gui, alternative->first, alternative->second);
}

std::vector<FigureView> upload_figure_textures(GuiContext&, std::vector<FigureImage> images) {
    std::vector<FigureView> views;
    views.reserve(images.size());
    for (FigureImage& image : images) views.push_back({std::move(image), nullptr});
    return views;
}

bool start_figure_rerender(AppState&, GuiContext&) { return false; }

int run_selftest() {
    std::fputs("zemrak: this build has no self-test\n", stderr);
    return 1;
}

}  // namespace zemrak
