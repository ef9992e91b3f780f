// The few widgets the pages share over the toolkit's own: labels in a family and size, buttons of one
// height, links, and cards whose background is drawn once their contents are measured.
#include <algorithm>
#include <cmath>

#include "app.h"
#include "math_gui.h"
#include "runtime/utf8.h"

#include <imgui_internal.h>

namespace zemrak {

namespace {

UiProbe* g_probe = nullptr;

constexpr float kButtonHeight = 26.0f;
constexpr float kCardMargin = 16.0f;
constexpr float kCardRadius = 10.0f;

}  // namespace

UiProbe::UiProbe() { g_probe = this; }
UiProbe::~UiProbe() { g_probe = nullptr; }

const ProbeItem* UiProbe::find(std::string_view text) const {
    // Searched from the newest, so of several items with the same text the one drawn last is
    // found.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->text == text) return &*it;
    return nullptr;
}

bool UiProbe::contains(std::string_view text) const { return find(text) != nullptr; }

void probe_item(std::string_view text, bool enabled) {
    if (!g_probe) return;
    ImGuiWindow* window = ImGui::GetCurrentWindowRead();
    // The rectangle is that of the toolkit's last item, so probe_item must follow directly on the
    // widget it records.
    g_probe->items.push_back({std::string(text), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                              window && window->RootWindow ? window->RootWindow->Name : "", enabled});
}

namespace {

// Text in `font` (the current one when none) and `colour`.
void text_in(ImFont* font, std::string_view text, Rgba colour) {
    if (font) ImGui::PushFont(font);
    ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(colour));
    wrapped_text(text);
    ImGui::PopStyleColor();
    if (font) ImGui::PopFont();
    probe_item(text);
}

}  // namespace

void label(std::string_view text, std::string_view family, float size, Rgba colour) {
    text_in(family_font(family, size), text, colour);
}

void label(std::string_view text, TextStyle style, Rgba colour) { text_in(style_font(style), text, colour); }

bool button(std::string_view text, bool enabled) {
    ImFont* font = style_font(TextStyle::Button);
    if (font) ImGui::PushFont(font);
    ImGui::BeginDisabled(!enabled);
    // Button wants a terminated string, which a string_view need not be. The text is also the
    // button's ID, so equal texts under one ID scope would clash.
    const std::string id(text);
    const bool clicked = ImGui::Button(id.c_str(), ImVec2(0.0f, kButtonHeight));
    ImGui::EndDisabled();
    if (font) ImGui::PopFont();
    probe_item(text, enabled);
    return clicked && enabled;
}

bool link(std::string_view text, Rgba colour) {
    const TextRun run{text, nullptr, 0.0f, to_u32(colour)};
    const std::span<const TextRun> runs(&run, 1);
    const Paragraph paragraph = layout_paragraph(runs, current_wrap_width());
    const ImVec2 extent = paragraph.size;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Every link's button is called ##link; the text on the ID stack tells them apart.
    ImGui::PushID(text.data(), text.data() + text.size());
    // InvisibleButton does not accept a zero size: an empty text still gets 1 point by one line of
    // the font.
    const bool clicked =
        ImGui::InvisibleButton("##link", ImVec2(ImMax(extent.x, 1.0f), ImMax(extent.y, ImGui::GetFontSize())));
    ImGui::PopID();
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* list = ImGui::GetWindowDrawList();
    paint_paragraph(*list, runs, paragraph, at);
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        list->AddLine(ImVec2(at.x, at.y + extent.y), ImVec2(at.x + extent.x, at.y + extent.y), to_u32(colour));
    }
    probe_item(text);
    return clicked;
}

std::string fit_to_width(std::string_view text, const ImFont& font, float size, float width) {
    const auto measure = [&](std::size_t begin, std::size_t end) {
        return font.CalcTextSizeA(size, FLT_MAX, 0.0f, text.data() + begin, text.data() + end).x;
    };
    if (measure(0, text.size()) <= width) return std::string(text);
    constexpr std::string_view kEllipsis = "\u2026";
    // What is left for the text once the ellipsis is beside it; a width too small for the ellipsis
    // alone gives an empty string.
    const float room = width - font.CalcTextSizeA(size, FLT_MAX, 0.0f, kEllipsis.data(), kEllipsis.data() + kEllipsis.size()).x;
    if (room < 0.0f) return {};
    // The first line the text would wrap to in the room left beside the ellipsis: whole words, or the
    // first word cut between characters when it is wider than the room by itself.
    const std::vector<TextLine> lines = wrap_text(text, room, measure);
    std::size_t end = lines.empty() ? 0 : lines.front().end;
    // A line keeps at least one character, even one wider than the room.
    while (end > 0 && measure(0, end) > room) {
        // Steps back over a whole character: the inner loop goes on while the cut would fall
        // before a continuation byte, so a two-byte character ending at 5 moves end to 3.
        do --end;
        while (end > 0 && vorn::utf8_is_continuation(text[end]));
    }
    // A blank, a comma or a colon before the ellipsis reads as a name that goes on with nothing.
    while (end > 0 && std::string_view(" ,;:").find(text[end - 1]) != std::string_view::npos) --end;
    // A name cut to "Mass," comes out as "Mass…"; when nothing is left, the ellipsis stands alone.
    std::string fitted(text.substr(0, end));
    fitted += kEllipsis;
    return fitted;
}

// Called before each item with its width: the item is first put beside the last one, then sent to
// a new line if the room there is too small. The first item stays where it is, however wide.
void WrapRow::next(float width) {
    if (!first_) {
        ImGui::SameLine();
        if (ImGui::GetContentRegionAvail().x < width) ImGui::NewLine();
    }
    first_ = false;
}

void WrapRow::next_text(std::string_view text, ImFont* font) {
    if (!font) font = ImGui::GetFont();
    next(font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x);
}

void add_space(float points) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + points); }

void grid_rows(std::size_t count, int columns, float width, float gap,
               const std::function<void(std::size_t, float)>& draw) {
    const std::size_t n = static_cast<std::size_t>(std::max(columns, 1));
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // The spacing between columns comes off first: 620 points in three columns with a spacing of
    // 10 leave 200 each.
    const float column_width = (width - spacing * static_cast<float>(n - 1)) / static_cast<float>(n);
    for (std::size_t first = 0; first < count; first += n) {
        const ImVec2 row = ImGui::GetCursorScreenPos();
        float bottom = row.y;
        for (std::size_t c = 0; c < n && first + c < count; ++c) {
            ImGui::SetCursorScreenPos(ImVec2(row.x + static_cast<float>(c) * (column_width + spacing), row.y));
            ImGui::PushID(static_cast<int>(first + c));
            ImGui::BeginGroup();
            draw(first + c, column_width);
            ImGui::EndGroup();
            ImGui::PopID();
            bottom = std::max(bottom, ImGui::GetItemRectMax().y);
        }
        // The next row starts under the tallest cell of this one. The empty Dummy makes the
        // position count as laid out and adds the style's item spacing to gap, which follows the
        // last row too.
        ImGui::SetCursorScreenPos(ImVec2(row.x, bottom));
        ImGui::Dummy(ImVec2(0.0f, 0.0f));
        add_space(gap);
    }
}

// Moves the current window's right edge to a screen coordinate until the destructor puts both
// saved values back; it must therefore end in the window it began in, and nested scopes end in
// reverse order.
RegionScope::RegionScope(float right) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    content_right_ = window->ContentRegionRect.Max.x;
    work_right_ = window->WorkRect.Max.x;
    window->ContentRegionRect.Max.x = right;
    window->WorkRect.Max.x = right;
}

RegionScope::~RegionScope() {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    window->ContentRegionRect.Max.x = content_right_;
    window->WorkRect.Max.x = work_right_;
}

// The contents go to channel 1 while channel 0 waits for the background, whose height only the
// destructor knows. With width 400 and margin 16 the text wraps after 368 points and the region
// ends 384 from the left edge.
Frame::Frame(const FrameStyle& style, float width, std::string_view probe_name)
    : list_(ImGui::GetWindowDrawList()), start_(ImGui::GetCursorScreenPos()), width_(width), style_(style),
      probe_name_(probe_name) {
    splitter_.Split(list_, 2);
    splitter_.SetCurrentChannel(list_, 1);
    ImGui::SetCursorScreenPos(ImVec2(start_.x + style.margin.x, start_.y + style.margin.y));
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + ImMax(width - 2.0f * style.margin.x, 1.0f));
    region_.emplace(start_.x + ImMax(width - style.margin.x, style.margin.x + 1.0f));
}

Frame::~Frame() {
    region_.reset();
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    const ImVec2 end(start_.x + width_, ImGui::GetItemRectMax().y + style_.margin.y);
    splitter_.SetCurrentChannel(list_, 0);
    list_->AddRectFilled(start_, end, to_u32(style_.fill), style_.radius);
    if (style_.stroke) list_->AddRect(start_, end, to_u32(*style_.stroke), style_.radius, 0, style_.stroke_width);
    splitter_.Merge(list_);
    // Back to the start, so that one Dummy of the full size stands for the frame in the layout and
    // is the item probe_item records.
    ImGui::SetCursorScreenPos(start_);
    ImGui::Dummy(ImVec2(width_, end.y - start_.y));
    if (!probe_name_.empty()) probe_item(probe_name_);
}

Card::Card(const Palette& palette, float width)
    : Frame({palette.card_bg, palette.border, ImVec2(kCardMargin, kCardMargin), kCardRadius}, width, "card") {}

}  // namespace zemrak
