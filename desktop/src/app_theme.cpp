// The dark and light themes over one ten-colour palette, the six embedded faces baked into the font
// families, and the theme button.
#include <cmath>
#include <cstdio>

#include "app.h"
#include "math_gui.h"
#include "runtime/text_case.h"

namespace zemrak {

namespace {

constexpr Rgba hex(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb), 255};
}

constexpr Palette kDark{hex(0x121117), hex(0x17161d), hex(0x1d1c25), hex(0x302e3b), hex(0xe8e6ef),
                        hex(0xa09dac), hex(0xff5c93), hex(0x3dd69b), hex(0xff8a7a), hex(0x14131a)};
constexpr Palette kLight{hex(0xf5f4f8), hex(0xeeecf3), hex(0xffffff), hex(0xe0dee8), hex(0x1d1b26),
                         hex(0x6b6878), hex(0xe0306f), hex(0x128a5e), hex(0xb43a2a), hex(0xfaf9fc)};

// The fixed greys of the toolkit look that the palette does not replace, per theme.
struct WidgetGreys {
    Rgba inactive, hovered, active, open;
};
constexpr WidgetGreys kDarkGreys{hex(0x3c3c3c), hex(0x464646), hex(0x373737), hex(0x2d2d2d)};
constexpr WidgetGreys kLightGreys{hex(0xe6e6e6), hex(0xdcdcdc), hex(0xa5a5a5), hex(0xdcdcdc)};

constexpr Rgba kTransparent{0, 0, 0, 0};

// Headings and labels in bold are names and words: text without the symbol blocks, which keeps the
// six bold sizes from doubling the time the atlas takes to bake.
constexpr ImWchar kWordRanges[] = {
    0x0020, 0x00FF, 0x0100, 0x017F, 0x0370, 0x03FF, 0x2000, 0x206F, 0x2070, 0x209F, 0x2100, 0x214F, 0,
};

struct FamilyBake {
    std::string_view family;
    std::vector<FontSource> chain;
    std::vector<float> sizes;
    const ImWchar* ranges = nullptr;  // the program's characters when none
};

constexpr FontSource kToolkitFace = std::nullopt;

// The families after the proportional list (sans, then the toolkit's face) is put in front of them;
// the sizes are the text styles and the fixed sizes of the pages. The formula families are baked
// large and drawn scaled.
const std::vector<FamilyBake>& family_bakes() {
    using enum FontFace;
    static const auto* const bakes = new std::vector<FamilyBake>{
        {kProportional, {Sans, kToolkitFace}, {14.5f, 14.0f, 13.5f, 12.0f, 16.0f}},
        {kMonospace, {SansMono, kToolkitFace, Sans}, {14.0f, 17.0f}},
        {kBold, {SansBold, Sans, kToolkitFace}, {11.5f, 14.5f, 15.0f, 17.0f, 19.0f, 22.0f, 24.0f, 26.0f}, kWordRanges},
        {kMath, {Serif, Sans, kToolkitFace}, {32.0f}},
        {kMathItalic, {SerifItalic, Serif, Sans, kToolkitFace}, {32.0f}},
        {kMathBold, {SerifBold, Serif, Sans, kToolkitFace}, {32.0f}},
    };
    return *bakes;
}

// "bold@19": the family and the size in points, kept in the first face's configuration name.
std::string font_name(std::string_view family, float size) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*s@%g", static_cast<int>(family.size()), family.data(), size);
    return text;
}

void set(ImVec4* colours, ImGuiCol which, Rgba c) { colours[which] = to_vec4(c); }

}  // namespace

ImU32 to_u32(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }

ImVec4 to_vec4(Rgba c) { return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); }

Rgba with_alpha(Rgba c, float factor) {
    const float a = std::floor(255.0f * factor + 0.5f);
    c.a = static_cast<std::uint8_t>(a < 0.0f ? 0.0f : a > 255.0f ? 255.0f : a);
    return c;
}

const Palette& palette_for(bool dark) { return dark ? kDark : kLight; }

void apply_theme(bool dark) {
    ImGuiStyle& style = ImGui::GetStyle();
    const Palette& p = palette_for(dark);
    const WidgetGreys& g = dark ? kDarkGreys : kLightGreys;
    if (dark)
        ImGui::StyleColorsDark(&style);
    else
        ImGui::StyleColorsLight(&style);

    ImVec4* c = style.Colors;
    set(c, ImGuiCol_Text, p.text);
    set(c, ImGuiCol_TextDisabled, p.weak_text);
    set(c, ImGuiCol_WindowBg, p.card_bg);
    set(c, ImGuiCol_ChildBg, kTransparent);
    set(c, ImGuiCol_PopupBg, p.card_bg);
    set(c, ImGuiCol_Border, p.border);
    set(c, ImGuiCol_BorderShadow, kTransparent);
    set(c, ImGuiCol_FrameBg, p.input_bg);
    set(c, ImGuiCol_FrameBgHovered, p.input_bg);
    set(c, ImGuiCol_FrameBgActive, p.input_bg);
    set(c, ImGuiCol_TitleBg, p.faint_bg);
    set(c, ImGuiCol_TitleBgActive, p.faint_bg);
    set(c, ImGuiCol_TitleBgCollapsed, p.faint_bg);
    set(c, ImGuiCol_MenuBarBg, p.faint_bg);
    set(c, ImGuiCol_ScrollbarBg, kTransparent);
    set(c, ImGuiCol_ScrollbarGrab, g.inactive);
    set(c, ImGuiCol_ScrollbarGrabHovered, g.hovered);
    set(c, ImGuiCol_ScrollbarGrabActive, g.active);
    set(c, ImGuiCol_CheckMark, p.accent);
    set(c, ImGuiCol_SliderGrab, p.accent);
    set(c, ImGuiCol_SliderGrabActive, p.accent);
    set(c, ImGuiCol_Button, g.inactive);
    set(c, ImGuiCol_ButtonHovered, g.hovered);
    set(c, ImGuiCol_ButtonActive, g.active);
    set(c, ImGuiCol_Header, g.open);
    set(c, ImGuiCol_HeaderHovered, g.hovered);
    set(c, ImGuiCol_HeaderActive, g.active);
    set(c, ImGuiCol_Separator, p.border);
    set(c, ImGuiCol_SeparatorHovered, p.accent);
    set(c, ImGuiCol_SeparatorActive, p.accent);
    set(c, ImGuiCol_ResizeGrip, kTransparent);
    set(c, ImGuiCol_ResizeGripHovered, with_alpha(p.accent, 0.45f));
    set(c, ImGuiCol_ResizeGripActive, p.accent);
    set(c, ImGuiCol_TextSelectedBg, with_alpha(p.accent, dark ? 0.45f : 0.25f));
    set(c, ImGuiCol_NavHighlight, p.accent);
    set(c, ImGuiCol_DragDropTarget, p.accent);

    style.WindowRounding = 10.0f;
    style.WindowBorderSize = 1.0f;
    style.ChildRounding = 0.0f;
    style.ChildBorderSize = 1.0f;
    style.PopupRounding = 6.0f;
    style.PopupBorderSize = 1.0f;
    style.FrameRounding = 6.0f;
    style.FrameBorderSize = 1.0f;
    style.GrabRounding = 6.0f;
    style.ItemSpacing = ImVec2(8.0f, 7.0f);
    style.FramePadding = ImVec2(10.0f, 5.0f);
    style.WindowTitleAlign = ImVec2(0.0f, 0.5f);
}

bool style_is_dark() {
    const ImVec4 bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    return 0.2126f * bg.x + 0.7152f * bg.y + 0.0722f * bg.z < 0.5f;
}

void install_fonts(ImFontAtlas& atlas, float pixel_scale) {
    ImFont* body = nullptr;
    for (const FamilyBake& family : family_bakes())
        for (float size : family.sizes) {
            ImFont* font = add_font_family(atlas, font_name(family.family, size), family.chain, size * pixel_scale,
                                           family.ranges ? family.ranges : font_glyph_ranges());
            if (family.family == kProportional && size == 14.5f) body = font;
        }
    ImGui::GetIO().FontDefault = body;
    // Fonts are baked in screen pixels and laid out in points.
    ImGui::GetIO().FontGlobalScale = 1.0f / pixel_scale;
}

ImFont* family_font(std::string_view family, float size) {
    // The atlas is the toolkit's; only the lookup is const.
    return const_cast<ImFont*>(family_font(*ImGui::GetIO().Fonts, family, size));
}

ImFont* style_font(TextStyle style) {
    switch (style) {
    case TextStyle::Heading: return family_font(kBold, 22.0f);
    case TextStyle::Body: return family_font(kProportional, 14.5f);
    case TextStyle::Button: return family_font(kProportional, 14.0f);
    case TextStyle::Small: return family_font(kProportional, 12.0f);
    case TextStyle::Monospace: return family_font(kMonospace, 14.0f);
    }
    return nullptr;
}

std::string_view theme_button_label(bool dark) { return dark ? "\u2600 Light" : "\u263E Dark"; }

void draw_about_and_theme_buttons(AppState& state, GuiContext& gui) {
    if (button("About")) state.show_about = true;
    ImGui::SameLine();
    const bool clicked = button(theme_button_label(state.dark));
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Switch theme");
    if (!clicked) return;
    state.dark = !state.dark;
    apply_theme(state.dark);
    const CapPage* page = capability_page(state);
    if (page && !page->figures.empty() && page->figures_dark != state.dark) (void)start_figure_rerender(state, gui);
}

void section_heading(Rgba colour, std::string_view text) { label(vorn::text_upper(text), kBold, 11.5f, colour); }

}  // namespace zemrak
