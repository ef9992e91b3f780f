// The program's fonts in Dear ImGui: named families as chains of merged faces, baked at a few sizes
// and found again by the name each family's first face carries in the atlas.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <initializer_list>

#include "math_gui.h"

namespace zemrak {

namespace {

struct FamilyBake {
    const char* name;
    std::initializer_list<FontSource> chain;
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

// The family of a font and the size it is found by: "bold@19" is bold at 19, a bare name is its
// family at the font's own size.
struct FamilyKey {
    std::string_view family;
    float size = 0.0f;
};

std::optional<FamilyKey> family_key(const ImFont* font) {
    if (font->ConfigData == nullptr) return std::nullopt;
    const std::string_view name(font->ConfigData->Name);
    const std::size_t at = name.rfind('@');
    if (at == std::string_view::npos) return FamilyKey{name, font->FontSize};
    const std::string size(name.substr(at + 1));
    char* end = nullptr;
    const float points = std::strtof(size.c_str(), &end);
    if (end == size.c_str()) return std::nullopt;
    return FamilyKey{name.substr(0, at), points};
}

const char* family_name(TextFamily family) {
    switch (family) {
    case TextFamily::Math: return "math";
    case TextFamily::MathItalic: return "math-it";
    case TextFamily::MathBold: return "math-bf";
    case TextFamily::Prose: return "proportional";
    }
    return "";
}

}  // namespace

const ImWchar* font_glyph_ranges() {
    static const ImWchar ranges[] = {
        0x0020, 0x00FF,  // Basic Latin, Latin-1
        0x0100, 0x017F,  // Latin Extended-A (Ł of the licence line)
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

ImFont* add_font_family(ImFontAtlas& fonts, std::string_view name, std::span<const FontSource> chain, float pixels,
                        const ImWchar* ranges) {
    ImFont* font = nullptr;
    for (const FontSource& source : chain) {
        ImFontConfig config;
        config.MergeMode = font != nullptr;
        config.SizePixels = pixels;
        // Large sizes are detailed enough without sub-pixel copies, which only fill the atlas.
        config.OversampleH = pixels >= 18.0f ? 1 : 2;
        config.OversampleV = 1;
        config.FontDataOwnedByAtlas = false;  // the faces live in the program's read-only data
        if (!font) std::snprintf(config.Name, sizeof config.Name, "%.*s", static_cast<int>(name.size()), name.data());
        ImFont* added = nullptr;
        if (!source) {
            added = fonts.AddFontDefault(&config);
        } else {
            const auto bytes = embedded_font(*source);
            added = fonts.AddFontFromMemoryTTF(const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                               pixels, &config, ranges);
        }
        if (!font) font = added;
    }
    return font;
}

void install_fonts(ImFontAtlas& fonts) {
    for (const FamilyBake& family : kFamilies)
        for (const float size : family.sizes)
            add_font_family(fonts, family.name, std::span(family.chain.begin(), family.chain.size()), size,
                            font_glyph_ranges());
}

const ImFont* family_font(const ImFontAtlas& fonts, std::string_view family, float size) {
    const ImFont *above = nullptr, *largest = nullptr;
    float above_size = 0.0f, largest_size = 0.0f;
    for (const ImFont* font : fonts.Fonts) {
        const std::optional<FamilyKey> key = family_key(font);
        if (!key || key->family != family) continue;
        if (largest == nullptr || key->size > largest_size) largest = font, largest_size = key->size;
        if (key->size >= size && (above == nullptr || key->size < above_size)) above = font, above_size = key->size;
    }
    return above != nullptr ? above : largest;
}

AtlasMeasurer::AtlasMeasurer(const ImFontAtlas& fonts) {
    for (std::size_t f = 0; f < families_.size(); ++f) {
        Family& family = families_[f];
        const char* name = family_name(static_cast<TextFamily>(f));
        for (const ImFont* font : fonts.Fonts) {
            const std::optional<FamilyKey> key = family_key(font);
            if (key && key->family == name && family.count < kMaxBakes) {
                family.sizes[family.count] = key->size;
                family.fonts[family.count++] = font;
            }
        }
        // By size, smallest first (a handful of entries).
        for (std::size_t i = 1; i < family.count; ++i)
            for (std::size_t j = i; j > 0 && family.sizes[j] < family.sizes[j - 1]; --j) {
                std::swap(family.sizes[j], family.sizes[j - 1]);
                std::swap(family.fonts[j], family.fonts[j - 1]);
            }
    }
}

const ImFont* AtlasMeasurer::font(TextFamily family, float size) const {
    const Family& f = families_[static_cast<std::size_t>(family)];
    if (f.count == 0) return nullptr;
    for (std::size_t i = 0; i < f.count; ++i)
        if (f.sizes[i] >= size) return f.fonts[i];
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
