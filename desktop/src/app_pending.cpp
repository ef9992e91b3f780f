// The calls the shell makes into the search and question modules, kept to what the frame needs until
// those modules replace them: each does the part the shell itself relies on and no more.
#include "app.h"
#include "runtime/utf8.h"

namespace zemrak {

void submit_question(AppState& state, GuiContext&) {
    if (vorn::trim_white_space(state.ask_text).empty()) return;
}

std::optional<SearchHitRow> draw_reading_card(const AppState&, float, const Palette&) { return std::nullopt; }

void select_capability(AppState&, GuiContext&, const SearchHitRow&) {}

void draw_side_panel(AppState&, GuiContext&, const Palette&) {}

void warm_search_index() {}

}  // namespace zemrak
