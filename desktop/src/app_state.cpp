// The application state's creation, and the warm-up thread that loads the model meanwhile.
#include "app.h"

namespace zemrak {

CapPage* capability_page(AppState& state) {
    auto* page = std::get_if<std::unique_ptr<CapPage>>(&state.page);
    return page ? page->get() : nullptr;
}

const CapPage* capability_page(const AppState& state) {
    const auto* page = std::get_if<std::unique_ptr<CapPage>>(&state.page);
    return page ? page->get() : nullptr;
}

void warm_up() {
    (void)quantum_physics::model_registry();
    (void)engine_search("energy", 1);  // builds the search index; the hit is not needed
}

std::unique_ptr<AppState> create_app(GuiContext& gui, LaunchOptions options) {
    install_fonts(*ImGui::GetIO().Fonts, gui.pixel_scale);
    // Only the exact words choose; anything else keeps the toolkit's own theme.
    const bool dark = options.theme == "dark" ? true : options.theme == "light" ? false : style_is_dark();
    apply_theme(dark);

    auto [tx, rx] = make_result_channel();
    auto state = std::make_unique<AppState>(std::move(tx), std::move(rx));
    state->dark = dark;

    // Without the warm-up the first search or computation loads the model instead.
    (void)spawn_thread(kWorkerStackSize, &warm_up);

    if (options.ask) {
        state->ask_text = std::move(*options.ask);
        submit_question(*state, gui);
    } else if (options.open) {
        const std::string& open = *options.open;
        const std::size_t slash = open.find('/');
        const std::string_view model = std::string_view(open).substr(0, slash);
        const std::string_view capability =
            slash == std::string::npos ? std::string_view() : std::string_view(open).substr(slash + 1);
        if (model == kModelId) {
            if (capability.empty())
                state->page = ModelHomePage{kModelId};
            else
                open_capability(*state, gui, kModelId, capability, true);
        }
    }
    return state;
}

}  // namespace zemrak
