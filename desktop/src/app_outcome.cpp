// The lower half of a capability page: the outcome card with its value rows, method, assumptions and
// time, the explanation card, and the figure cards.
#include <algorithm>
#include <cstdio>

#include "app.h"
#include "math_gui.h"
#include "runtime/utf8.h"

namespace zemrak {

namespace {

constexpr std::size_t kShownCharacters = 1500;
constexpr float kFigureColumnsFrom = 900.0f;

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
    std::string out;
    for (const std::string& text : texts) {
        if (!out.empty()) out += separator;
        out += text;
    }
    return out;
}

// A run of a value row: text in a family's font at a size, in a colour.
TextRun run(std::string_view text, std::string_view family, float size, Rgba colour) {
    const ImFont* font = family_font(family, size);
    return {text, font, font ? font->FontSize : 0.0f, ImGui::GetColorU32(to_vec4(colour))};
}

}  // namespace

std::string elapsed_text(double ms) {
    char text[64];
    const int decimals = ms < 1.0 ? 2 : ms < 100.0 ? 1 : 0;
    std::snprintf(text, sizeof text, "%.*f ms", decimals, ms);
    return text;
}

std::string shown_value_text(std::string_view text) {
    const std::size_t cut = vorn::utf8_offset(text, kShownCharacters);
    if (cut == text.size()) return std::string(text);
    std::string shown(text.substr(0, cut));
    shown += " \u2026";
    return shown;
}

std::string copied_value_text(const ValueRow& row) {
    return row.unit.empty() ? row.full_text : row.full_text + " " + row.unit;
}

std::string_view outcome_title(std::string_view outcome) {
    if (outcome == "SOLVED") return "Answer";
    if (outcome == "NO_SOLUTION") return "No admissible answer";
    if (outcome == "UNRECOGNIZED_FORMAT") return "Not understood";
    if (outcome == "AMBIGUOUS") return "More than one reading";
    if (outcome == "OUT_OF_SCOPE") return "Outside this model";
    if (outcome == "MISSING_INPUT") return "A value is missing";
    if (outcome == "INVALID_INPUT") return "An input cannot be used";
    return "Not computed";
}

int figure_columns(float width) { return width < kFigureColumnsFrom ? 1 : 2; }

void draw_value_row(const ValueRow& row, const Palette& palette, bool answer) {
    const float available = ImGui::GetContentRegionAvail().x;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(available - 60.0f, 1.0f));
    // One paragraph, so that the value never parts from its unit, nor an approximation from what it is
    // and the exact value beside it.
    const std::string value = shown_value_text(row.value_text);
    const std::string unit = row.unit.empty() ? std::string() : " " + row.unit;
    const bool approximate = !row.approximation.empty();
    const std::string approximation = approximate ? "  \u2014 " + row.approximation + "; exact " : std::string();
    const std::string exact = approximate ? row.exact_text + unit : std::string();
    const TextRun runs[] = {
        run(row.name, kMonospace, 17.0f, palette.accent),
        run(" = ", kMonospace, 17.0f, palette.weak_text),
        run(value, kBold, 19.0f, palette.text),
        run(unit, kProportional, 16.0f, palette.text),
        run(approximation, kProportional, 16.0f, palette.weak_text),
        run(exact, kBold, 16.0f, palette.text),
    };
    wrapped_text(runs);
    for (const TextRun& r : runs)
        if (!r.text.empty()) probe_item(r.text);
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", row.full_text.c_str());
    // The Copy button follows the value, at the right end of the row.
    const float copy_width = 52.0f;
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(std::max(start.x + available - copy_width, ImGui::GetCursorScreenPos().x), start.y));
    ImGui::PushID(&row);
    if (button("Copy")) ImGui::SetClipboardText(copied_value_text(row).c_str());
    ImGui::PopID();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Copy every digit");
    if (answer) {
        label(row.label.empty() ? std::string(kAnswerMark) : row.label + " \u00b7 " + std::string(kAnswerMark),
              TextStyle::Body, palette.weak_text);
    } else if (!row.label.empty()) {
        label(row.label, TextStyle::Body, palette.weak_text);
    }
}

void draw_value_row_frame(const ValueRow& row, const Palette& palette, bool answer) {
    const std::string probe = "row:" + row.name;
    const FrameStyle style{palette.input_bg, answer ? std::optional(palette.accent) : std::nullopt, ImVec2(12.0f, 8.0f),
                           8.0f, 2.0f};
    Frame frame(style, ImGui::GetContentRegionAvail().x, probe);
    draw_value_row(row, palette, answer);
}

void draw_outcome_panel(const ComputeResult& result, const Palette& palette, std::optional<std::string_view> answer) {
    label(outcome_title(result.outcome), kBold, 17.0f, result.solved ? palette.good : palette.bad);
    if (!result.solved) {
        label(result.message, TextStyle::Body, palette.text);
        return;
    }
    for (const ValueRow& row : result.values) {
        draw_value_row_frame(row, palette, answer == row.name);
        add_space(2.0f);
    }
    if (!result.method.empty()) label(result.method, TextStyle::Body, palette.weak_text);
    if (!result.assumptions.empty())
        label("Assumes: " + joined(result.assumptions, "; "), TextStyle::Body, palette.weak_text);
    label("Computed in " + elapsed_text(result.elapsed_ms) + " on this computer.", TextStyle::Body, palette.weak_text);
}

void draw_explanation(std::string_view explanation) {
    const Palette& palette = palette_for(style_is_dark());
    label("What this means", kBold, 17.0f, palette.text);
    label(explanation, TextStyle::Body, palette.text);
}

void draw_figure_view(const FigureView& view, const Palette& palette) {
    label(view.figure.title, kBold, 15.0f, palette.text);
    if (!view.texture) {
        label("This figure could not be drawn.", TextStyle::Body, palette.bad);
    } else {
        const float w = static_cast<float>(view.texture->width);
        const float h = static_cast<float>(view.texture->height);
        const float d = std::min(ImGui::GetContentRegionAvail().x, 0.5f * w * 1.6f);
        ImGui::Image(view.texture->id, ImVec2(d, d * h / w));
        probe_item("figure:" + view.figure.slug);
    }
    if (!view.figure.caption.empty()) label(view.figure.caption, TextStyle::Body, palette.weak_text);
}

void draw_figures(const CapPage& page, const Palette& palette) {
    if (page.figures.empty()) {
        if (page.result && page.result->solved && !page.busy)
            label("No figure is drawn for these inputs.", TextStyle::Body, palette.weak_text);
        return;
    }
    section_heading(palette.weak_text, "Figures for these inputs");
    const float available = ImGui::GetContentRegionAvail().x;
    grid_rows(page.figures.size(), figure_columns(available), available, 8.0f, [&](std::size_t i, float column_width) {
        Card card(palette, column_width);
        draw_figure_view(page.figures[i], palette);
    });
}

}  // namespace zemrak
