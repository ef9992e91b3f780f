// The side panel: the search box with its keys, the hit list under it with one row highlighted, and
// the model's topic tree while the box is empty.
#include <GLFW/glfw3.h>

#include "app.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>  // after imgui.h, which it needs
#include "runtime/utf8.h"

namespace zemrak {

namespace {

constexpr float kTreeTextSize = 13.5f;
const ImVec2 kRowMargin(8.0f, 5.0f);
constexpr float kRowRadius = 6.0f;

// One hit as a frame with its name and, under it, the model and topic; true when it was clicked.
bool hit_row(const SearchHitRow& row, bool selected, bool scroll_into_view, const Palette& palette, bool dark) {
    const Rgba fill = selected ? selected_hit_fill(palette, dark) : Rgba{0, 0, 0, 0};
    const float width = ImMax(ImGui::GetContentRegionAvail().x, 1.0f);
    {
        Frame frame(FrameStyle{fill, std::nullopt, kRowMargin, kRowRadius}, width);
        label(row.name, TextStyle::Body, palette.text);
        label(row.model_display + " \u00b7 " + row.topic, TextStyle::Small, palette.weak_text);
    }
    // The whole frame answers a click.
    const ImVec2 start = ImGui::GetItemRectMin();
    const ImVec2 size = ImGui::GetItemRectSize();
    ImGui::SetCursorScreenPos(start);
    const bool clicked = ImGui::InvisibleButton("##hit", size);
    if (scroll_into_view) ImGui::ScrollToItem(ImGuiScrollFlags_KeepVisibleEdgeY);
    return clicked;
}

// The topics of one model, each a collapsing header over its capabilities; the capability clicked.
std::optional<std::string> draw_topic_list(const IndexModel& model, const std::optional<CapabilityRef>& reveal,
                                           std::string_view shown_key, const Palette& palette) {
    std::optional<std::string> chosen;
    ImFont* font = family_font(kProportional, kTreeTextSize);
    if (font) ImGui::PushFont(font);
    for (const IndexTopic& topic : model.topics) {
        const bool revealing = reveal && reveal->first == model.id && index_topic_of(model, reveal->second) == &topic;
        if (revealing) ImGui::SetNextItemOpen(true);
        const std::string id = topic.name + "##" + model.id + "/" + topic.name;
        ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(palette.weak_text));
        const bool open = ImGui::CollapsingHeader(id.c_str());
        ImGui::PopStyleColor();
        probe_item(topic.name);
        if (!open) continue;
        for (const IndexCap& cap : topic.caps) {
            const bool selected = cap.key == shown_key;
            // A name wider than the panel ends in whole words and an ellipsis, and shows whole on hover.
            const std::string shown = fit_to_width(cap.display, *ImGui::GetFont(), ImGui::GetFontSize(),
                                                   ImGui::GetContentRegionAvail().x);
            ImGui::PushID(cap.key.c_str());
            if (ImGui::Selectable((shown + "###entry").c_str(), selected)) chosen = cap.key;
            ImGui::PopID();
            probe_item(shown);
            if (shown.size() != cap.display.size() && ImGui::IsItemHovered()) {
                ImGui::BeginTooltip();
                label(cap.display, kProportional, kTreeTextSize, palette.text);
                ImGui::EndTooltip();
            }
            if (selected && reveal) ImGui::ScrollToItem(ImGuiScrollFlags_AlwaysCenterY);
        }
    }
    if (font) ImGui::PopFont();
    return chosen;
}

}  // namespace

Rgba selected_hit_fill(const Palette& palette, bool dark) { return with_alpha(palette.accent, dark ? 0.22f : 0.10f); }

void draw_side_panel(AppState& state, GuiContext& gui, const Palette& palette) {
    if (state.focus_search) {
        ImGui::SetKeyboardFocusHere();
        state.focus_search = false;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 5.0f));
    ImGui::SetNextItemWidth(-FLT_MIN);
    const bool changed = ImGui::InputTextWithHint("##search", "Search this model  (Ctrl+K)", &state.search_text);
    ImGui::PopStyleVar();
    probe_item("##search");
    // The box lets go of the keyboard on Enter and Escape within its own frame, so a box that did so
    // still had it for this frame's keys.
    const bool lost_focus = ImGui::IsItemDeactivated();
    const bool focused = ImGui::IsItemActive() || lost_focus;
    if (changed) state.selected_hit = 0;

    const HitList hits = search_model(state.search_text, kSidePanelHits);
    if (focused) {
        if (gui.keys.pressed(GLFW_KEY_DOWN) && state.selected_hit + 1 < hits.size()) ++state.selected_hit;
        if (gui.keys.pressed(GLFW_KEY_UP) && state.selected_hit > 0) --state.selected_hit;
        if (gui.keys.pressed(GLFW_KEY_ESCAPE)) {
            // The box keeps its own copy of the text while it is edited: let it go, or it writes the
            // old text back.
            if (ImGui::IsItemActive()) ImGui::ClearActiveID();
            state.search_text.clear();
        }
    }
    if (lost_focus && gui.keys.enter() && state.selected_hit < hits.size()) {
        const SearchHitRow& hit = hits[state.selected_hit];
        open_capability(state, gui, hit.model_id, hit.key, true);
    }

    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 6.0f);
    if (ImGui::BeginChild("##search_results", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::PushTextWrapPos(0.0f);
        draw_search_results(state, gui, palette, hits);
        ImGui::PopTextWrapPos();
    }
    ImGui::EndChild();
}

void draw_search_results(AppState& state, GuiContext& gui, const Palette& palette,
                         const std::vector<SearchHitRow>& hits) {
    if (vorn::trim_white_space(state.search_text).empty()) {
        draw_model_tree(state, gui, palette);
        return;
    }
    if (hits.empty()) {
        label("Nothing matches. Try fewer or shorter words.", TextStyle::Body, palette.weak_text);
        return;
    }
    std::optional<std::size_t> clicked;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const bool selected = i == state.selected_hit;
        ImGui::PushID(static_cast<int>(i));
        if (hit_row(hits[i], selected, selected && hits.size() > 1, palette, state.dark)) clicked = i;
        ImGui::PopID();
    }
    if (clicked) open_capability(state, gui, hits[*clicked].model_id, hits[*clicked].key, true);
}

void draw_model_tree(AppState& state, GuiContext& gui, const Palette& palette) {
    // The page opened last asks once for its entry to be shown; the request is used up here.
    const std::optional<CapabilityRef> reveal = std::exchange(state.opened_capability, std::nullopt);
    const CapPage* page = capability_page(state);
    const std::string shown_key = page ? page->cap_key : std::string();

    std::optional<CapabilityRef> chosen;
    std::optional<std::string_view> home;
    for (const IndexModel& model : bundled_index()) {
        if (model.id != kModelId) continue;
        std::size_t count = 0;
        for (const IndexTopic& topic : model.topics) count += topic.caps.size();
        if (link("Overview \u00b7 " + std::to_string(count) + " capabilities", palette.accent)) home = kModelId;
        if (auto key = draw_topic_list(model, reveal, shown_key, palette)) chosen = CapabilityRef(model.id, *key);
    }
    if (chosen) {
        open_capability(state, gui, chosen->first, chosen->second, true);
        // The entry was clicked where it stands: the tree should not jump to it.
        state.opened_capability.reset();
    }
    if (home) {
        state.page = ModelHomePage{*home};
        state.scroll_to_top = true;
    }
}

}  // namespace zemrak
