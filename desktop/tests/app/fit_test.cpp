// Names fitted to a width as the fonts measure them: whole when they fit, else whole words and an
// ellipsis within the width, as many words as fit; a first word too wide by itself is cut between
// characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_support.h"

namespace app_fit_test {

namespace {

using app_test::Headless;

constexpr std::string_view kEllipsis = "\u2026";

float width_of(const ImFont& font, float size, std::string_view text) {
    return font.CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

std::size_t next_char(std::string_view text, std::size_t i) { return vorn::utf8_char_end(text, i); }

// Every capability's name, and names that try the edges: one word far wider than any panel, accents
// and Greek (several bytes a character), a comma and a colon before a blank.
std::vector<std::string> names() {
    std::vector<std::string> out = {
        "Pneumonoultramicroscopicsilicovolcanoconiosis",
        "\u00C9nergie d\u2019un \u00E9lectron li\u00E9, \u00E9tat fondamental: r\u00E9sum\u00E9",
        "\u03A8\u03C8\u03A9\u03C9\u03A8\u03C8\u03A9\u03C9\u03A8\u03C8\u03A9\u03C9 amplitude",
        "Two-qubit circuit: probabilities, entanglement; purity",
    };
    for (const zemrak::IndexModel& model : zemrak::bundled_index())
        for (const zemrak::IndexTopic& topic : model.topics)
            for (const zemrak::IndexCap& cap : topic.caps) out.push_back(cap.display);
    return out;
}

// Over every name, in the side list's face and the body face, at widths from nothing to past the
// whole name in steps smaller than a letter.
TEST(FitToWidth, WholeWordsAndAnEllipsisWithinTheWidth) {
    Headless app;
    struct Face {
        const ImFont* font;
        float size;
    };
    const Face faces[] = {{zemrak::family_font(zemrak::kProportional, 13.5f), 13.5f},
                          {zemrak::style_font(zemrak::TextStyle::Body), 14.5f}};
    const std::vector<std::string> all = names();
    ASSERT_GT(all.size(), 70u);
    for (const Face& face : faces) {
        ASSERT_NE(face.font, nullptr);
        const ImFont& font = *face.font;
        const float ellipsis = width_of(font, face.size, kEllipsis);
        ASSERT_GT(ellipsis, 0.0f) << "the face has no ellipsis";
        for (const std::string& name : all) {
            const float whole = width_of(font, face.size, name);
            const std::size_t first_blank = std::min(name.find(' '), name.size());
            for (float width = 0.0f; width <= whole + 8.0f; width += 1.7f) {
                SCOPED_TRACE(name + " in " + std::to_string(width) + " points at " + std::to_string(face.size));
                const std::string fitted = zemrak::fit_to_width(name, font, face.size, width);
                EXPECT_LE(width_of(font, face.size, fitted), width) << fitted;
                if (whole <= width) {
                    EXPECT_EQ(fitted, name) << "it fits whole";
                    continue;
                }
                if (width < ellipsis) {
                    EXPECT_EQ(fitted, "") << "not even the ellipsis fits";
                    continue;
                }
                ASSERT_TRUE(fitted.ends_with(kEllipsis)) << fitted;
                const std::string shown = fitted.substr(0, fitted.size() - kEllipsis.size());
                ASSERT_TRUE(name.starts_with(shown)) << fitted;
                ASSERT_LT(shown.size(), name.size());
                if (!shown.empty()) {
                    EXPECT_EQ(std::string_view(" ,;:").find(shown.back()), std::string_view::npos) << fitted;
                }
                // After what is shown, the name goes on with a blank (a comma, semicolon or colon first
                // is left out), or else the first word is cut.
                std::size_t rest = shown.size();
                while (rest < name.size() && std::string_view(",;:").find(name[rest]) != std::string_view::npos) ++rest;
                const bool at_word = !shown.empty() && rest < name.size() && name[rest] == ' ';
                if (at_word) {
                    // As many words as fit: one more word would not.
                    const std::size_t next_blank = std::min(name.find(' ', rest + 1), name.size());
                    EXPECT_GT(width_of(font, face.size, name.substr(0, next_blank) + std::string(kEllipsis)), width)
                        << fitted << ": another word fits";
                } else {
                    // A first word too wide beside the ellipsis, cut after as many characters as fit.
                    ASSERT_LE(shown.size(), first_blank) << fitted << " cuts a word that is not the first";
                    EXPECT_GT(width_of(font, face.size, name.substr(0, first_blank) + std::string(kEllipsis)), width)
                        << fitted << ": the first word fits whole";
                    const std::string longer = name.substr(0, next_char(name, shown.size())) + std::string(kEllipsis);
                    EXPECT_GT(width_of(font, face.size, longer), width) << fitted << ": another character fits";
                }
            }
        }
    }
}

}  // namespace

}  // namespace app_fit_test
