// Figure texts as the program's rasteriser draws them: a measured width never falls short of the ink
// it covers, the widths were measured from the very fonts the program embeds, and the figures of four
// worked examples, drawn on a canvas wider than the picture, put no text pixel outside it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "compute.h"
#include "compute_raster.h"
#include "data.h"
#include "figures/figures.h"
#include "figures/figures_font_widths.h"
#include "lib.h"

namespace figure_text_raster_test {

namespace {

using zemrak::FigureRaster;

std::optional<FigureRaster> draw(const std::string& svg, float scale) {
    std::optional<FigureRaster> raster = zemrak::rasterize_figure(svg, false, scale);
    if (!raster) ADD_FAILURE() << "not drawn: " << svg;
    return raster;
}

// The columns from the first to the last that hold ink (any alpha), or nothing for a blank image.
std::optional<std::pair<std::uint32_t, std::uint32_t>> inked_columns(const FigureRaster& raster) {
    std::optional<std::pair<std::uint32_t, std::uint32_t>> out;
    for (std::uint32_t y = 0; y < raster.height; ++y)
        for (std::uint32_t x = 0; x < raster.width; ++x)
            if (raster.pixels[(std::size_t{y} * raster.width + x) * 4 + 3] != 0) {
                if (!out) out = std::pair{x, x};
                out->first = std::min(out->first, x);
                out->second = std::max(out->second, x);
            }
    return out;
}

// One text of a style-sheet class at x 10, drawn at scale 4: its ink ends before 10 plus the measured
// width, and not far before it.
TEST(FigureTextRaster, MeasuredWidthsCoverTheInk) {
    const struct {
        const char* cls;
        const char* text;
    } cases[] = {
        {"vornp-mt", "lambda_max_nm = 501.5 nm;  lambda_max = 5.015e-07 m"},
        {"vornp-t", "2.5e-25"},
        {"vornp-t", "-1.235e+300"},
        {"vornp-l", "Speed (may be written as a fraction of c, e.g. 0.8c) (m/s)"},
        {"vornp-l", "WAVE VAWA"},
        {"vornp-lt", "K_max_eV"},
        {"vornp-lt", "partial transmission (E > V0)"},
        {"vornp-bt", "0.7071"},
        {"vornp-vt", "\u03bb = 5 \u00b5m, \u0127\u03c9 \u2264 1"},
        {"vornp-lt", "Avo-Odo \u03bb\u03c8\u2113"},
    };
    constexpr float kScale = 4;
    constexpr double kLeft = 10;
    for (const auto& c : cases) {
        const std::string body =
            "<text class=\"" + std::string(c.cls) + "\" x=\"10\" y=\"60\">" + vorn::xml_escape(c.text) + "</text>";
        std::vector<vorn::Figure> list;
        vorn::push_figure_svg("", "measure", list, vorn::FigurePart{"", body, ""});
        std::string svg = list.at(0).svg;
        // A canvas far wider than any of these texts.
        svg = std::regex_replace(svg, std::regex(R"(viewBox="0 0 520 340")"), R"(viewBox="0 0 1000 100")");
        svg = std::regex_replace(svg, std::regex(R"(width="520" height="340")"), R"(width="1000" height="100")");
        const std::optional<FigureRaster> raster = draw(svg, kScale);
        ASSERT_TRUE(raster) << c.text;
        const auto ink = inked_columns(*raster);
        ASSERT_TRUE(ink) << c.text;
        const vorn::TextFont font = vorn::class_font(c.cls);
        const double width = vorn::text_advance(font, c.text);
        const double ink_end = (ink->second + 1) / kScale;
        EXPECT_LE(ink_end, kLeft + width + 0.25) << c.cls << " " << c.text;
        // Kerning draws some pairs closer, and the last glyph keeps a side bearing.
        EXPECT_GE(ink_end - kLeft, 0.95 * width - 0.3 * font.size) << c.cls << " " << c.text;
        EXPECT_GE(ink->first / kScale, kLeft - 0.25 * font.size) << c.cls << " " << c.text;
    }
}

// The SHA-256 digest of some bytes, in hexadecimal (FIPS 180-4).
std::string sha256_hex(std::span<const unsigned char> data) {
    static constexpr std::array<std::uint32_t, 64> k = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98,
        0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786,
        0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8,
        0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13,
        0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819,
        0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a,
        0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
        0xc67178f2};
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    std::vector<unsigned char> m(data.begin(), data.end());
    const std::uint64_t bits = std::uint64_t{data.size()} * 8;
    m.push_back(0x80);
    while (m.size() % 64 != 56) m.push_back(0);
    for (int i = 7; i >= 0; --i) m.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    for (std::size_t block = 0; block < m.size(); block += 64) {
        std::array<std::uint32_t, 64> w{};
        for (std::size_t i = 0; i < 16; ++i)
            w[i] = std::uint32_t{m[block + 4 * i]} << 24 | std::uint32_t{m[block + 4 * i + 1]} << 16 |
                   std::uint32_t{m[block + 4 * i + 2]} << 8 | m[block + 4 * i + 3];
        for (std::size_t i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        auto v = h;
        for (std::size_t i = 0; i < 64; ++i) {
            const std::uint32_t t1 = v[7] + (rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25)) +
                                     ((v[4] & v[5]) ^ (~v[4] & v[6])) + k[i] + w[i];
            const std::uint32_t t2 = (rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22)) +
                                     ((v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]));
            v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        for (std::size_t i = 0; i < 8; ++i) h[i] += v[i];
    }
    std::string out;
    for (const std::uint32_t word : h)
        for (int shift = 28; shift >= 0; shift -= 4) out += "0123456789abcdef"[(word >> shift) & 0xF];
    return out;
}

// The glyph-width table names the font files it was measured from with their digests: the fonts the
// program embeds must be those, or the table has to be generated again.
TEST(FigureTextRaster, WidthsWereMeasuredFromTheEmbeddedFonts) {
    const std::string empty = sha256_hex({});
    EXPECT_EQ(empty, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855") << "the digest itself";
    const struct {
        zemrak::FontFace face;
        std::string_view file;
    } faces[] = {
        {zemrak::FontFace::Sans, "DejaVuSans.ttf"},
        {zemrak::FontFace::SansBold, "DejaVuSans-Bold.ttf"},
        {zemrak::FontFace::SansMono, "DejaVuSansMono.ttf"},
    };
    ASSERT_EQ(vorn::font_widths::kSources.size(), std::size(faces));
    for (std::size_t i = 0; i < std::size(faces); ++i) {
        const auto& source = vorn::font_widths::kSources[i];
        EXPECT_EQ(source.file, faces[i].file);
        EXPECT_EQ(sha256_hex(zemrak::embedded_font(faces[i].face)), source.sha256)
            << faces[i].file << " differs from the font the widths were measured from: run tools/gen_figure_font_widths.py";
    }
}

// The figures of a worked example as the desktop gets them: its form computed, then the figures of that
// request on the same thread, with no time limit (as many as on a quiet machine).
std::vector<std::string> worked_example_figures(std::string_view key) {
    const std::optional<zemrak::CapFormInit> form = zemrak::build_capability_form(key);
    if (!form) {
        ADD_FAILURE() << "no form for " << key;
        return {};
    }
    const zemrak::ComputeOutput output = zemrak::compute_request(zemrak::bundled_models()[0], *form);
    const auto list = vorn::parse_json(
        vorn::figure_list_json(quantum_physics::model_registry(), output.request_text, vorn::still_sweep_clock()));
    std::vector<std::string> svgs;
    if (list && list->is_array())
        for (const vorn::Json& figure : list->items())
            if (const vorn::Json* svg = figure.find("svg"); svg && svg->is_string()) svgs.push_back(svg->text());
    return svgs;
}

// The same figure on a canvas 100 units wider on every side, with or without its texts.
std::string on_a_wider_canvas(const std::string& svg, bool texts) {
    std::string out = std::regex_replace(svg, std::regex(R"(viewBox="0 0 520 340")"), R"(viewBox="-100 -100 720 540")");
    out = std::regex_replace(out, std::regex(R"(width="520" height="340")"), R"(width="720" height="540")");
    if (!texts) out = std::regex_replace(out, std::regex("<text[^>]*>[^<]*</text>"), "");
    return out;
}

TEST(FigureTextRaster, WorkedExamplesPutNoTextPixelOutsideThePicture) {
    constexpr float kScale = 2;
    constexpr std::uint32_t kMargin = 100 * 2, kWidth = 520 * 2, kHeight = 340 * 2;
    for (const char* key : {"wien_peak", "bec_critical_temperature", "lorentz_factor", "photoelectric_effect"}) {
        const std::vector<std::string> figures = worked_example_figures(key);
        ASSERT_FALSE(figures.empty()) << key;
        for (std::size_t f = 0; f < figures.size(); ++f) {
            const auto with = draw(on_a_wider_canvas(figures[f], true), kScale);
            const auto without = draw(on_a_wider_canvas(figures[f], false), kScale);
            ASSERT_TRUE(with && without) << key;
            ASSERT_EQ(with->width, 720u * 2);
            std::size_t inside = 0, outside = 0;
            for (std::uint32_t y = 0; y < with->height; ++y)
                for (std::uint32_t x = 0; x < with->width; ++x) {
                    const std::size_t at = (std::size_t{y} * with->width + x) * 4;
                    bool text = false;
                    for (std::size_t k = 0; k < 4; ++k) text = text || with->pixels[at + k] != without->pixels[at + k];
                    if (!text) continue;
                    const bool in = x >= kMargin && x < kMargin + kWidth && y >= kMargin && y < kMargin + kHeight;
                    (in ? inside : outside) += 1;
                }
            EXPECT_GT(inside, 0u) << key << " figure " << f + 1 << " draws its texts";
            EXPECT_EQ(outside, 0u) << key << " figure " << f + 1 << ": text pixels outside the picture";
        }
    }
}

}  // namespace

}  // namespace figure_text_raster_test
