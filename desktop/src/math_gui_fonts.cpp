// The program's fonts in Dear ImGui: named families as chains of merged faces, baked at a few sizes
// and found again by the name each family's first face carries in the atlas.
#include <algorithm>
#include <cfloat>
#include <cstring>
#include <initializer_list>

#include "math_gui.h"

namespace zemrak {

namespace {

struct FamilyBake {
    const char* name;
    std::initializer_list<FontFace> chain;
    std::initializer_list<float> sizes;
};

// Sizes in pixels: the user interface's text sizes, formulas at 21 and their scripts, conditions at
// 15.5, the text fallback at 20 and 13.2, and large operators up to 1.75 × 21. Text drawn between two
// baked sizes is scaled down from the larger one.
const FamilyBake kFamilies[] = {
    {"proportional", {FontFace::Sans}, {14.5f, 20.0f}},
    {"bold", {FontFace::SansBold, FontFace::Sans}, {11.5f, 22.0f}},
    {"mono", {FontFace::SansMono, FontFace::Sans}, {14.0f}},
    {"math", {FontFace::Serif, FontFace::Sans}, {16.0f, 22.0f, 40.0f}},
    {"math-it", {FontFace::SerifItalic, FontFace::Serif, FontFace::Sans}, {16.0f, 22.0f}},
    {"math-bf", {FontFace::SerifBold, FontFace::Serif, FontFace::Sans}, {16.0f, 22.0f}},
};

const char* family_name(TextFamily family) {
    switch (family) {
    case TextFamily::Math: return "math";
    case TextFamily::MathItalic: return "math-it";
    case TextFamily::MathBold: return "math-bf";
    case TextFamily::Prose: return "proportional";
    }
    return "";
}

bool has_name(const ImFont* font, std::string_view name) {
    return font->ConfigData != nullptr && std::string_view(font->ConfigData->Name) == name;
}

}  // namespace

const ImWchar* font_glyph_ranges() {
    static const ImWchar ranges[] = {
        0x0020, 0x00FF,  // Basic Latin, Latin-1
        0x0300, 0x036F,  // combining marks (the bar of n̄)
        0x0370, 0x03FF,  // Greek
        0x2000, 0x20FF,  // punctuation (′ ″ ‴ •), super- and subscripts, combining marks for symbols (r⃗)
        0x2100, 0x23FF,  // letterlike (ℏ ℓ), arrows, mathematical operators, technical (⌈ ⌋)
        0x2600, 0x2600,  // ☀ of the theme button
        0x263E, 0x263E,  // ☾ of the theme button
        0x27C0, 0x27EF,  // mathematical brackets (⟨ ⟩)
        0,
    };
    return ranges;
}

void install_fonts(ImFontAtlas& fonts) {
    for (const FamilyBake& family : kFamilies) {
        for (const float size : family.sizes) {
            bool first = true;
            for (const FontFace face : family.chain) {
                const auto bytes = embedded_font(face);
                ImFontConfig config;
                config.FontDataOwnedByAtlas = false;  // the bytes are the program's own, never freed
                config.MergeMode = !first;
                // Large sizes are detailed enough without sub-pixel copies.
                config.OversampleH = size >= 30 ? 1 : 2;
                std::strncpy(config.Name, family.name, sizeof config.Name - 1);
                fonts.AddFontFromMemoryTTF(const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                           size, &config, font_glyph_ranges());
                first = false;
            }
        }
    }
}

const ImFont* family_font(const ImFontAtlas& fonts, std::string_view family, float size) {
    const ImFont *above = nullptr, *largest = nullptr;
    for (const ImFont* font : fonts.Fonts) {
        if (!has_name(font, family)) continue;
        if (largest == nullptr || font->FontSize > largest->FontSize) largest = font;
        if (font->FontSize >= size && (above == nullptr || font->FontSize < above->FontSize)) above = font;
    }
    return above != nullptr ? above : largest;
}

AtlasMeasurer::AtlasMeasurer(const ImFontAtlas& fonts) {
    for (std::size_t f = 0; f < families_.size(); ++f) {
        Family& family = families_[f];
        const char* name = family_name(static_cast<TextFamily>(f));
        for (const ImFont* font : fonts.Fonts)
            if (has_name(font, name) && family.count < kMaxBakes) family.fonts[family.count++] = font;
        std::sort(family.fonts.begin(), family.fonts.begin() + family.count,
                  [](const ImFont* a, const ImFont* b) { return a->FontSize < b->FontSize; });
    }
}

const ImFont* AtlasMeasurer::font(TextFamily family, float size) const {
    const Family& f = families_[static_cast<std::size_t>(family)];
    if (f.count == 0) return nullptr;
    for (std::size_t i = 0; i < f.count; ++i)
        if (f.fonts[i]->FontSize >= size) return f.fonts[i];
    return f.fonts[f.count - 1];
}

TextMetrics AtlasMeasurer::measure(std::string_view text, TextFamily family, float size) const {
    const ImFont* f = font(family, size);
    // Without the family (fonts not installed) nothing has a width, and the layout still holds.
    if (f == nullptr) return {};
    const char* begin = text.data();
    const float width = f->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, begin + text.size()).x;
    std::optional<float> baseline;
    if (!text.empty()) baseline = f->Ascent * size / f->FontSize;
    return {width, baseline, f};
}

HeadlessGui::HeadlessGui(float width, float height) : previous_(ImGui::GetCurrentContext()) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    atlas_ = io.Fonts;
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = 1.0f / 60.0f;
    install_fonts(*io.Fonts);
    io.Fonts->Build();
    ImGui::NewFrame();
}

HeadlessGui::~HeadlessGui() {
    ImGui::SetCurrentContext(context_);
    ImGui::EndFrame();
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous_);
}

void HeadlessGui::next_frame() {
    ImGui::SetCurrentContext(context_);
    ImGui::EndFrame();
    ImGui::NewFrame();
}

const ImFontAtlas& HeadlessGui::fonts() const { return *atlas_; }

}  // namespace zemrak
