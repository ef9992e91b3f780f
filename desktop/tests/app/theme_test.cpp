// The palette's translucent tints and the font families: which face draws a character, and that the
// program's own characters have glyphs.
#include <gtest/gtest.h>
#include <stb_truetype.h>

#include "app_support.h"

namespace app_theme_test {

namespace {

using app_test::Headless;
using zemrak::Rgba;

TEST(Theme, TintsKeepTheColourAndRoundTheAlpha) {
    struct Case {
        bool dark;
        float factor;
        Rgba want;
    };
    const Case cases[] = {
        {true, 0.45f, {255, 92, 147, 115}},  // text selection, dark
        {false, 0.25f, {224, 48, 111, 64}},  // text selection, light
        {true, 0.22f, {255, 92, 147, 56}},   // selected hit row, dark
        {false, 0.10f, {224, 48, 111, 26}},  // selected hit row, light
        {true, 2.0f, {255, 92, 147, 255}},   // kept within the byte
    };
    for (const Case& c : cases) EXPECT_EQ(zemrak::with_alpha(zemrak::palette_for(c.dark).accent, c.factor), c.want);
}

TEST(Fonts, FamiliesAreFoundBySize) {
    Headless app;
    auto name = [](ImFont* font) { return font ? std::string(font->ConfigData->Name) : std::string("none"); };
    EXPECT_EQ(name(zemrak::family_font(zemrak::kBold, 19.0f)), "bold@19");
    EXPECT_EQ(name(zemrak::family_font(zemrak::kBold, 20.0f)), "bold@22") << "the next larger size";
    EXPECT_EQ(name(zemrak::family_font(zemrak::kBold, 90.0f)), "bold@26") << "else the largest";
    EXPECT_EQ(name(zemrak::family_font("serif", 14.0f)), "none");
    EXPECT_EQ(ImGui::GetIO().FontDefault, zemrak::style_font(zemrak::TextStyle::Body));
    EXPECT_EQ(name(zemrak::style_font(zemrak::TextStyle::Heading)), "bold@22");
    EXPECT_EQ(name(zemrak::style_font(zemrak::TextStyle::Small)), "proportional@12");
    EXPECT_EQ(name(zemrak::style_font(zemrak::TextStyle::Monospace)), "monospace@14");
}

TEST(Fonts, TheProgramsCharactersHaveGlyphs) {
    Headless app;
    // Letters, separators and signs of names and sentences; then the theme button, the keyboard line
    // and the symbols of physics, which body text and formulas need and bold headings do not.
    const std::u32string words = U"\u00B7\u2026\u2014\u210F\u03C8\u03A9\u00E9\u0141\u2070\u2082";
    const std::u32string symbols = U"\u2600\u263E\u2191\u2193\u2264\u221A\u27E8\u2202\u2300";
    struct Case {
        ImFont* font;
        std::u32string characters;
    };
    const Case cases[] = {
        {zemrak::style_font(zemrak::TextStyle::Body), words + symbols},
        {zemrak::style_font(zemrak::TextStyle::Button), words + symbols},
        {zemrak::family_font(zemrak::kProportional, 13.5f), words + symbols},  // the side list's entries
        {zemrak::style_font(zemrak::TextStyle::Monospace), words + symbols},
        {zemrak::family_font(zemrak::kMathItalic, 32.0f), words + symbols},
        {zemrak::family_font(zemrak::kBold, 19.0f), words},
        {zemrak::family_font(zemrak::kBold, 11.5f), words},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.font, nullptr);
        for (char32_t ch : c.characters)
            EXPECT_NE(c.font->FindGlyphNoFallback(static_cast<ImWchar>(ch)), nullptr)
                << c.font->ConfigData->Name << " U+" << std::hex << static_cast<unsigned>(ch);
    }
}

// One face read with stb_truetype: whether it has a character, and its advance at a pixel height.
class Face {
public:
    explicit Face(zemrak::FontFace face) {
        const auto bytes = zemrak::embedded_font(face);
        ok_ = stbtt_InitFont(&info_, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)) != 0;
    }
    bool has(char32_t c) const { return ok_ && stbtt_FindGlyphIndex(&info_, static_cast<int>(c)) != 0; }
    float advance(char32_t c, float pixels) const {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info_, static_cast<int>(c), &advance, &bearing);
        return static_cast<float>(advance) * stbtt_ScaleForPixelHeight(&info_, pixels);
    }

private:
    stbtt_fontinfo info_{};
    bool ok_ = false;
};

TEST(Fonts, MathItalicFallsBackThroughSerifToSans) {
    Headless app;
    const Face italic(zemrak::FontFace::SerifItalic), serif(zemrak::FontFace::Serif), sans(zemrak::FontFace::Sans);
    ImFont* font = zemrak::family_font(zemrak::kMathItalic, 32.0f);
    ASSERT_NE(font, nullptr);
    // For each link of the chain, a character that the earlier faces lack and whose advance tells the
    // faces apart.
    struct Link {
        const char* face;
        const Face* owner;
        std::vector<const Face*> lacking;
    };
    const Link links[] = {{"serif italic", &italic, {}}, {"serif", &serif, {&italic}}, {"sans", &sans, {&italic, &serif}}};
    for (const Link& link : links) {
        char32_t found = 0;
        for (char32_t c = 0x21; c < 0x27F0 && !found; ++c) {
            if (!link.owner->has(c)) continue;
            bool lacking = true;
            for (const Face* earlier : link.lacking) lacking = lacking && !earlier->has(c);
            if (!lacking) continue;
            bool distinct = true;
            for (const Face* other : {&italic, &serif, &sans})
                if (other != link.owner && other->has(c) && std::abs(other->advance(c, 32.0f) - link.owner->advance(c, 32.0f)) < 0.5f)
                    distinct = false;
            const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
            if (distinct && glyph) found = c;
        }
        ASSERT_NE(found, 0u) << "no character to tell " << link.face << " apart";
        EXPECT_NEAR(font->FindGlyphNoFallback(static_cast<ImWchar>(found))->AdvanceX, link.owner->advance(found, 32.0f), 0.01f)
            << link.face << " draws U+" << std::hex << static_cast<unsigned>(found);
    }
}

}  // namespace

}  // namespace app_theme_test
