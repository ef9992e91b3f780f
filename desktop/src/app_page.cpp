// The capability page: the title card with the typeset formula and its conditions, the input form
// with its buttons, then the outcome, the explanation and the figures.
#include <algorithm>
#include <cmath>

#include "app.h"
#include "math_gui.h"
#include "runtime/text_case.h"
#include "runtime/utf8.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>  // after imgui.h, which it needs

namespace zemrak {

namespace {

constexpr float kInputColumn = 330.0f;
constexpr float kUnitBox = 84.0f;
constexpr float kUnitBoxSpace = 96.0f;
constexpr Rgba kComputeFill{0xe0, 0x30, 0x6f, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr std::string_view kNoValueRequired = "\u2014 choose \u2014";
constexpr std::string_view kDefaultChoice = "\u2014 default \u2014";

// What one drawing of the page asks for once it is drawn.
struct PageRequests {
    std::optional<std::string> focus;  // the input that takes the keyboard focus in this frame
    bool compute = false;
    bool reset = false;
};

// Text boxes and choice boxes take the inputs' inner margin.
struct InputPadding {
    InputPadding() { ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6.0f, 4.0f)); }
    ~InputPadding() { ImGui::PopStyleVar(); }
};

// Losing the focus with Enter asks for a computation.
bool left_with_enter(const GuiContext& gui) { return ImGui::IsItemDeactivated() && gui.keys.enter(); }

std::string model_display(std::string_view model_id) {
    if (const IndexModel* model = find_index_model(bundled_index(), model_id)) return model->display;
    return std::string(model_id);
}

void draw_title_card(const CapPage& page, float width, const Palette& palette) {
    Card card(palette, width);
    label(vorn::text_upper(model_display(page.form.model_id) + " \u00b7 " + page.topic_name), kBold, 11.5f,
          palette.weak_text);
    label(page.display_title, kBold, 24.0f, palette.text);
    const CapData* cap = page.cap_data;
    if (!cap) return;
    if (!cap->eq.empty() || cap->math) {
        add_space(4.0f);
        Frame box({palette.input_bg, palette.border, ImVec2(14.0f, 10.0f), 8.0f}, ImGui::GetContentRegionAvail().x);
        paint_formula(*cap, palette.text);
    }
    if (!cap->purpose.empty()) {
        add_space(4.0f);
        label(cap->purpose, TextStyle::Body, palette.text);
    }
    if (!cap->conditions.empty()) {
        add_space(4.0f);
        section_heading(palette.weak_text, "Holds when");
        for (std::size_t i = 0; i < cap->conditions.size(); ++i) {
            std::optional<FormulaTree> tree;
            if (i < cap->cond_math.size() && cap->cond_math[i] && !check_formula_tree(*cap->cond_math[i]))
                tree = *cap->cond_math[i];
            ImGui::PushID(static_cast<int>(i));
            paint_condition(palette.text, palette.accent, tree ? &*tree : nullptr, cap->conditions[i]);
            ImGui::PopID();
        }
    }
}

// The Find row: which input is the quantity to find.
void draw_find_row(CapForm& form) {
    label("Find", kBold, 14.5f, palette_for(style_is_dark()).text);
    ImGui::SameLine();
    auto entry = [](const InputField& field) { return field.name + " \u2014 " + field.label; };
    std::string shown;
    if (form.target) {
        shown = *form.target;
        for (const InputField& field : form.inputs)
            if (field.name == *form.target) {
                shown = entry(field);
                break;
            }
    }
    ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x - 8.0f, 460.0f));
    if (ImGui::BeginCombo("##find", shown.c_str())) {
        for (const InputField& field : form.inputs) {
            const bool selected = form.target == field.name;
            if (ImGui::Selectable(entry(field).c_str(), selected) && !selected) form.target = field.name;
        }
        ImGui::EndCombo();
    }
    probe_item(shown);
}

void draw_choice_box(std::size_t index, InputField& field, const std::vector<std::string>& choices, float width) {
    const std::string id = "##choice" + std::to_string(index) + field.name;
    const std::string shown =
        !field.value.empty() ? field.value : std::string(field.required ? kNoValueRequired : kDefaultChoice);
    ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo(id.c_str(), shown.c_str())) {
        if (!field.required) {
            if (ImGui::Selectable(std::string(kDefaultChoice).c_str(), field.value.empty())) field.value.clear();
            probe_item(kDefaultChoice);
        }
        for (const std::string& choice : choices) {
            ImGui::PushID(choice.c_str());
            if (ImGui::Selectable(choice.c_str(), choice == field.value)) field.value = choice;
            ImGui::PopID();
            probe_item(choice);
        }
        ImGui::EndCombo();
    }
    probe_item(shown);
}

// One input's widgets in a column `available` points wide.
void draw_input_widget(std::size_t index, InputField& field, float available, const GuiContext& gui,
                       PageRequests& requests) {
    const bool unit_box = !field.kind_unit.empty() && field.kind_unit != "1";
    const float width = std::max(available - (unit_box ? kUnitBoxSpace : 0.0f) - 8.0f, 60.0f);
    InputPadding padding;
    ImGui::PushID(static_cast<int>(index));
    if (field.kind == "boolean") {
        draw_choice_box(index, field, {"true", "false"}, width);
    } else if (field.kind == "choice") {
        draw_choice_box(index, field, field.choices, width);
    } else {
        const char* hint = field.kind == "vector"   ? "e.g. 1, 2, 3"
                           : field.kind == "matrix" ? "e.g. [[1, 2], [3, 4]]"
                           : field.required         ? ""
                                                    : "leave empty for the default";
        if (requests.focus == field.name) ImGui::SetKeyboardFocusHere();
        ImGui::SetNextItemWidth(width);
        ImGui::InputTextWithHint("##value", hint, &field.value);
        probe_item("value:" + field.name);
        if (left_with_enter(gui)) requests.compute = true;
    }
    if (unit_box) {
        ImGui::SameLine();
        ImGui::SetNextItemWidth(kUnitBox);
        ImGui::InputText("##unit", &field.unit);
        probe_item("unit:" + field.name);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("Unit (any unit of the same kind, e.g. %s)", field.kind_unit.c_str());
        if (left_with_enter(gui)) requests.compute = true;
    }
    ImGui::PopID();
}

void draw_input_rows(CapForm& form, const GuiContext& gui, const Palette& palette, PageRequests& requests) {
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < form.inputs.size(); ++i)
        if (!form.target || form.inputs[i].name != *form.target) shown.push_back(i);
    const float available = ImGui::GetContentRegionAvail().x;
    grid_rows(shown.size(), input_columns(available), available, 4.0f, [&](std::size_t i, float column_width) {
        InputField& field = form.inputs[shown[i]];
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + column_width);
        label(field.name, TextStyle::Monospace, palette.accent);
        ImGui::SameLine();
        label(field.required ? field.label : field.label + " (optional)", TextStyle::Body, palette.weak_text);
        draw_input_widget(shown[i], field, column_width, gui, requests);
        ImGui::PopTextWrapPos();
    });
}

// The toolkit's spinner: an arc turning with the clock, as high as a button.
void spinner(Rgba colour) {
    const float size = ImGui::GetFrameHeight();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(size, size));
    probe_item("spinner");
    const float radius = size * 0.35f;
    const ImVec2 centre(at.x + size * 0.5f, at.y + size * 0.5f);
    const float start = static_cast<float>(ImGui::GetTime()) * 6.0f;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PathArcTo(centre, radius, start, start + 4.4f, 24);
    list->PathStroke(to_u32(colour), 0, 2.5f);
}

// A button at least `min` large.
bool sized_button(std::string_view text, ImFont* font, ImVec2 min, bool enabled) {
    if (font) ImGui::PushFont(font);
    const std::string id(text);
    const ImVec2 natural = ImGui::CalcTextSize(id.c_str());
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const ImVec2 size(std::max(min.x, natural.x + 2.0f * padding.x), std::max(min.y, natural.y + 2.0f * padding.y));
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(id.c_str(), size);
    ImGui::EndDisabled();
    if (font) ImGui::PopFont();
    probe_item(text, enabled);
    return clicked && enabled;
}

void draw_compute_buttons(const CapPage& page, const Palette& palette, PageRequests& requests) {
    ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(kWhite));
    for (ImGuiCol c : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive})
        ImGui::PushStyleColor(c, to_vec4(kComputeFill));
    if (sized_button("Compute", family_font(kBold, 14.5f), ImVec2(110.0f, 30.0f), !page.busy)) requests.compute = true;
    ImGui::PopStyleColor(4);
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("Enter");
    ImGui::SameLine();
    if (sized_button("Reset", style_font(TextStyle::Body), ImVec2(80.0f, 30.0f), true)) requests.reset = true;
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Back to the worked example");
    ImGui::SameLine();
    if (page.busy) {
        spinner(palette.accent);
        ImGui::SameLine();
    }
    const float text_height = ImGui::GetTextLineHeight();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (30.0f - text_height) * 0.5f);
    label("Runs on this computer, offline.", TextStyle::Body, palette.weak_text);
}

void draw_form_card(CapPage& page, const GuiContext& gui, float width, const Palette& palette, PageRequests& requests) {
    Card card(palette, width);
    label("Compute", kBold, 17.0f, palette.text);
    label(page.form.target_choice
              ? "Choose the quantity to find, fill in the others (any unit of the right kind), then press Compute."
              : "Fill in the inputs (prefilled with a worked example), then press Compute.",
          TextStyle::Body, palette.weak_text);
    add_space(6.0f);
    if (page.form.target_choice) {
        draw_find_row(page.form);
        add_space(4.0f);
    }
    draw_input_rows(page.form, gui, palette, requests);
    add_space(6.0f);
    draw_compute_buttons(page, palette, requests);
}

void reset_form(CapForm& form) {
    for (InputField& field : form.inputs) {
        field.value = field.example_value;
        field.unit = field.example_unit;
    }
    form.target = form.example_target;
}

}  // namespace

int input_columns(float width) {
    const float n = std::floor(width / kInputColumn);
    return n >= 3.0f ? 3 : n >= 2.0f ? 2 : 1;
}

void draw_capability_page(AppState& state, GuiContext& gui, float width, const Palette& palette) {
    CapPage* page = capability_page(state);
    if (!page) return;
    PageRequests requests;
    requests.focus = std::move(state.focus_input);
    state.focus_input.reset();

    const std::optional<SearchHitRow> alternative = draw_reading_card(state, width, palette);

    draw_title_card(*page, width, palette);
    add_space(10.0f);
    draw_form_card(*page, gui, width, palette, requests);
    add_space(10.0f);
    if (page->result) {
        {
            // The row that answers the question the page was opened with is marked.
            const AskReading* reading = own_reading(state);
            std::optional<std::string_view> answer;
            if (reading && reading->answer) answer = reading->answer->name;
            Card card(palette, width);
            draw_outcome_panel(*page->result, palette, answer);
        }
        add_space(10.0f);
        if (page->result->solved && page->result->explanation) {
            {
                Card card(palette, width);
                draw_explanation(*page->result->explanation);
            }
            add_space(10.0f);
        }
    }
    draw_figures(*page, palette);

    if (requests.reset) reset_form(page->form);
    if (requests.compute || requests.reset) start_compute(state, gui);
    if (alternative) select_capability(state, gui, alternative->model_id, alternative->key);
}

}  // namespace zemrak
