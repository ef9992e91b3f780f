// One frame of the window: worker results taken in, the window's own shortcuts, and the frame of top
// bar, resizable side panel, central column and About window around the pages.
#include <algorithm>
#include <cmath>

#include "app.h"

namespace zemrak {

namespace {

// The side panel's width is clamped to this range both when it is drawn and while its edge is
// dragged, so a side_width of 700 shows as 560 and one of 100 as 250.
constexpr float kSideMin = 250.0f;
constexpr float kSideMax = 560.0f;
constexpr float kSplitterWidth = 6.0f;
constexpr float kColumnMax = 1180.0f;

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                         ImGuiWindowFlags_NoSavedSettings;

// A child region with a fill, a 1-point border and an inner margin, none of them rounded.
bool begin_panel(const char* id, ImVec2 size, Rgba fill, Rgba border, ImVec2 margin, ImGuiWindowFlags flags) {
    // BeginChild reads these five values as it opens and paints the child, so they are popped
    // straight after it and the contents keep the usual style. EndChild is the caller's to call,
    // whatever is returned.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, to_vec4(fill));
    ImGui::PushStyleColor(ImGuiCol_Border, to_vec4(border));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, margin);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 1.0f);
    const bool shown = ImGui::BeginChild(id, size, true, flags);
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
    return shown;
}

// A worker's answer counts only while the capability page it was asked for is still shown and the
// state's generation is still the message's; anything else is dropped.
template <class Message>
bool accepted(const AppState& state, const Message& message) {
    const CapPage* page = capability_page(state);
    return page && page->cap_key == message.cap_key && message.generation == state.generation;
}

}  // namespace

void drain_results(AppState& state, GuiContext& gui) {
    while (std::optional<ResultMessage> message = state.results_rx.try_receive()) {
        if (auto* computed = std::get_if<Computed>(&*message)) {
            if (!accepted(state, *computed)) continue;
            CapPage& page = *capability_page(state);
            // A refused answer never gets here and leaves busy as it is, since a newer computation
            // may still be running.
            page.busy = false;
            page.result = std::move(computed->result);
            page.request_text = std::move(computed->request_text);
            page.figures = upload_figure_textures(gui, std::move(computed->figures));
            page.figures_dark = computed->dark;
        } else {
            auto& redrawn = std::get<FiguresRerendered>(*message);
            if (!accepted(state, redrawn)) continue;
            CapPage& page = *capability_page(state);
            page.figures = upload_figure_textures(gui, std::move(redrawn.figures));
            page.figures_dark = redrawn.dark;
        }
    }
}

Column content_column(float available) {
    // The 14 points kept free split evenly as side margins, and past kColumnMax the rest joins
    // them: 1000 available gives width 986 and margin 7, 1400 gives 1180 and 110.
    const float width = std::min(available - 14.0f, kColumnMax);
    return {std::max((available - width) * 0.5f, 0.0f), width};
}

// While this holds, Window::step waits at most a thirtieth of a second between frames, so a busy
// page keeps moving without input.
bool wants_animation(const AppState& state) {
    const CapPage* page = capability_page(state);
    return page && page->busy;
}

void draw_page(AppState& state, GuiContext& gui, float width, const Palette& palette) {
    draw_fallback_box(state, gui, width, palette);
    if (std::holds_alternative<HomePage>(state.page))
        draw_model_home(state, gui, width, palette, kModelId);
    else if (const auto* home = std::get_if<ModelHomePage>(&state.page))
        draw_model_home(state, gui, width, palette, home->model_id);
    else
        draw_capability_page(state, gui, width, palette);
    ImGui::Dummy(ImVec2(0.0f, 24.0f));  // room below the last card
}

void centre_content_column(AppState& state, GuiContext& gui, const Palette& palette) {
    const Column column = content_column(ImGui::GetContentRegionAvail().x);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + column.margin);
    // The group makes each new line start at the column's left edge; moving the cursor alone would
    // shift only the first.
    ImGui::BeginGroup();
    // The wrap position is measured from the window's own left edge, whereas the RegionScope below
    // takes a screen coordinate; both mark the column's right edge.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + column.width);
    {
        // What the page lays out by the width left to it (the figure row) ends where the cards end.
        RegionScope region(ImGui::GetCursorScreenPos().x + column.width);
        draw_page(state, gui, column.width, palette);
    }
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
}

void draw_central_panel(AppState& state, GuiContext& gui, const Palette& palette, ImVec2 size) {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    const bool shown = ImGui::BeginChild("##central_scroll", size, false, ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    if (shown) {
        if (state.scroll_to_top) {
            ImGui::SetScrollY(0.0f);
            state.scroll_to_top = false;
        }
        centre_content_column(state, gui, palette);
    }
    ImGui::EndChild();
    probe_item("##central_scroll");  // the area the page shows through
}

void update(AppState& state, GuiContext& gui, ShellLayout& layout) {
    // Comes first, so that the busy flag tested for the keys below and the page drawn further on
    // already reflect answers that have arrived.
    drain_results(state, gui);
    const Palette palette = palette_for(state.dark);

    if (gui.keys.ctrl_k) state.focus_search = true;
    // Whether a widget holds the keyboard, as the last frame left it.
    const bool widget_focused = ImGui::GetIO().WantTextInput;
    const CapPage* page = capability_page(state);
    const bool busy = page && page->busy;
    // A held Enter repeats; its repeats start nothing while a computation runs, a fresh press does.
    if (gui.keys.ctrl_enter || (gui.keys.ctrl_enter_repeat && !busy)) {
        start_compute(state, gui);
    } else if (page && !widget_focused && gui.keys.enter() && (gui.keys.fresh_enter() || !busy)) {
        start_compute(state, gui);
    }

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, to_vec4(palette.page_bg));
    ImGui::Begin("##zemrak", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);

    const ImVec2 window = viewport->Size;
    if (begin_panel("##top_bar", ImVec2(window.x, layout.top_height), palette.faint_bg, palette.border,
                    ImVec2(14.0f, 9.0f), kPanelFlags)) {
        ImGui::BeginGroup();
        draw_top_bar(palette.accent, state, gui);
        ImGui::EndGroup();
        // The bar's height is known only after its contents are drawn: 26 points of content with 9
        // above and below ask for 44. The panels below use the new height at once, the bar itself
        // on the next frame, which the cleared settled flag makes Window::draw ask for.
        const float wanted = std::ceil(ImGui::GetItemRectSize().y + 2.0f * 9.0f);
        if (wanted != layout.top_height) {
            layout.top_height = wanted;
            layout.settled = false;
        }
    }
    ImGui::EndChild();

    const float top = layout.top_height;
    const float body = std::max(window.y - top, 1.0f);
    const float side = std::clamp(layout.side_width, kSideMin, kSideMax);
    ImGui::SetCursorPos(ImVec2(0.0f, top));
    if (begin_panel("##side_panel", ImVec2(side, body), palette.faint_bg, palette.border, ImVec2(12.0f, 12.0f),
                    ImGuiWindowFlags_NoSavedSettings))
        draw_side_panel(state, gui, palette);
    ImGui::EndChild();

    // The side panel's edge: dragging it resizes the panel within its range.
    ImGui::SetCursorPos(ImVec2(side, top));
    ImGui::InvisibleButton("##side_edge", ImVec2(kSplitterWidth, body));
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    // The edge follows the pointer from where it was grabbed: a frame's own movement would also count
    // the way the pointer came before the press, and a drag past either end would lose its place.
    if (ImGui::IsItemActivated()) layout.drag_start_width = side;
    if (ImGui::IsItemActive()) {
        // Measured from the width at the grab: from 300, a pull of 400 stops at 560, and coming
        // back to a pull of 200 gives 500. The threshold of 0 lets even the smallest movement
        // count.
        const float width =
            std::clamp(layout.drag_start_width + ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, 0.0f).x, kSideMin, kSideMax);
        if (width != layout.side_width) {
            layout.side_width = width;
            layout.settled = false;
        }
    }

    // 20 points stay free left and right and 14 above and below: a 1280 by 800 window with a
    // 300-point side panel and a 44-point bar leaves 940 by 728.
    ImGui::SetCursorPos(ImVec2(side + 20.0f, top + 14.0f));
    draw_central_panel(state, gui, palette,
                       ImVec2(std::max(window.x - side - 40.0f, 1.0f), std::max(body - 28.0f, 1.0f)));
    ImGui::End();

    // A local copy, because Begin sets it to false through the pointer when the close button is
    // pressed; it goes back into the state once the window is ended.
    bool about_open = state.show_about;
    if (about_open) {
        const std::string title = "About " + window_title();
        ImGui::SetNextWindowSize(ImVec2(420.0f, 0.0f), ImGuiCond_Always);
        ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + window.x * 0.5f, viewport->Pos.y + window.y * 0.5f),
                                ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
        if (ImGui::Begin(title.c_str(), &about_open,
                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoResize)) {
            ImGui::PushTextWrapPos(0.0f);
            draw_about_text(palette.weak_text, palette.accent);
            ImGui::PopTextWrapPos();
        }
        ImGui::End();
    }
    state.show_about = about_open;
}

}  // namespace zemrak
