// Drawing figures into pixels: the pixmap's size, the alpha conversion, the three faces the figures
// resolve to whatever family they name, the same bytes on every thread, nothing (and no crash) for a
// document that does not read, agreement with librsvg's own command-line renderer, and figures whose
// texts hold characters XML forbids.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "compute_raster.h"
#include "figures/figures.h"
#include "lib.h"

namespace raster_test {

namespace {

using zemrak::FigureRaster;
using zemrak::rasterize_figure;

// The body goes in verbatim, so a test can pass broken markup or raw control characters. The root
// has a width and height but no viewBox, so at scale 1 one user unit is one pixel and the
// coordinates in a test can be read straight off the pixmap.
std::string document(std::string_view body, int width = 520, int height = 340) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\">" + std::string(body) + "</svg>";
}

// A figure that is not drawn is recorded as a non-fatal failure and an empty raster is returned,
// so the calling test carries on. Tests that expect no raster call rasterize_figure directly
// instead.
FigureRaster draw(const std::string& svg, bool dark = false, float scale = 1.0f) {
    std::optional<FigureRaster> raster = rasterize_figure(svg, dark, scale);
    if (!raster) ADD_FAILURE() << "not drawn: " << svg;
    return raster ? std::move(*raster) : FigureRaster{};
}

// True when the whole image is one colour, which includes a blank one; tests use the negation to
// show that something was drawn. An empty raster and a single pixel also count as uniform.
bool uniform(const FigureRaster& raster) {
    // Byte i belongs to channel i % 4, so each byte is held against the same channel of the first
    // pixel: byte 9 against byte 1, for example. The first pixel itself needs no check, hence the
    // start at 4.
    for (std::size_t i = 4; i < raster.pixels.size(); ++i)
        if (raster.pixels[i] != raster.pixels[i % 4]) return false;
    return true;
}

TEST(FigureRaster, PixmapSize) {
    const std::string svg = document(R"(<rect x="10" y="10" width="100" height="50" fill="#e0306f"/>)");
    // Each side is scaled on its own and held between 1 and 4096. At scale 100 both 52000 and
    // 34000 stop at 4096, so the picture's proportions are not kept; at 0.001 the products 0.52
    // and 0.34 become 1, as do zero and negative scales.
    const struct {
        float scale;
        std::uint32_t width, height;
    } cases[] = {{2.0f, 1040, 680}, {1.0f, 520, 340}, {100.0f, 4096, 4096}, {0.001f, 1, 1}, {0.0f, 1, 1},
                 {-3.0f, 1, 1},     {0.5f, 260, 170}};
    for (const auto& c : cases) {
        const FigureRaster raster = draw(svg, false, c.scale);
        EXPECT_EQ(raster.width, c.width) << c.scale;
        EXPECT_EQ(raster.height, c.height) << c.scale;
        // Four bytes per pixel with no padding between rows. The other tests rely on this when
        // they index with (y * width + x) * 4.
        EXPECT_EQ(raster.pixels.size(), std::size_t{c.width} * c.height * 4) << c.scale;
    }
    // A scale that is not a number still has to give a usable side, the lower limit of 1.
    EXPECT_EQ(zemrak::raster_side(520, std::numeric_limits<float>::quiet_NaN()), 1u);
    // The product, about 3.4e32, does not fit a 32-bit integer, so the upper limit has to be
    // applied while the value is still floating point.
    EXPECT_EQ(zemrak::raster_side(340, 1e30f), 4096u);
    // 520 * 1.001 is 520.52; rounding to the nearest would also give 521, but cutting the fraction
    // off would lose the last partly covered column.
    EXPECT_EQ(zemrak::raster_side(520, 1.001f), 521u) << "the ceiling of the product";
}

TEST(FigureRaster, ScaledFromTheTopLeftWithoutFitting) {
    // A 10 x 10 square at (20, 20): at scale 3 it covers 60..90 of the pixmap.
    const std::string svg = document(R"(<rect x="20" y="20" width="10" height="10" fill="#18a874"/>)", 40, 40);
    const FigureRaster raster = draw(svg, false, 3.0f);
    ASSERT_EQ(raster.width, 120u);
    // Reads one pixel as four ints, so that a failed comparison prints numbers and not characters.
    auto at = [&](std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = &raster.pixels[(std::size_t{y} * raster.width + x) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // The sample points lie well away from the square's edges at 60 and 90, so edge smoothing
    // cannot touch them and exact values can be expected. The square is opaque, so its colour
    // comes back unchanged.
    EXPECT_EQ(at(75, 75), (std::array<int, 4>{0x18, 0xa8, 0x74, 255}));
    EXPECT_EQ(at(55, 75), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(at(95, 75), (std::array<int, 4>{0, 0, 0, 0}));

    // At scale 100 only the top left 4096 pixels show: a mark at (45, 45) lands at 4500, out of view.
    const std::string far = document(R"(<rect x="45" y="45" width="5" height="5" fill="#e0306f"/>)", 50, 50);
    // The full drawing would be 5000 pixels wide. Had it been shrunk to fit 4096, the mark would
    // start near 3686 and be visible; a uniform image shows that it is cropped instead.
    EXPECT_TRUE(uniform(draw(far, false, 100.0f)));
    const std::string near = document(R"(<rect x="5" y="5" width="5" height="5" fill="#e0306f"/>)", 50, 50);
    // The counterpart: this mark covers 500 to 1000 and has to show, so the blank result above
    // cannot come from a scale at which nothing is drawn.
    EXPECT_FALSE(uniform(draw(near, false, 100.0f)));
}

TEST(FigureRaster, StraightAlpha) {
    // A straight channel is the premultiplied one times 255 over alpha: 128 at alpha 128 gives
    // 255. Opaque pixels stay as they are, and at alpha 0, where there is nothing to divide by,
    // the colour is cleared even if it held 50, 60, 70.
    const struct {
        std::array<std::uint8_t, 4> premultiplied, straight;
    } cases[] = {
        {{128, 0, 0, 128}, {255, 0, 0, 128}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{10, 20, 30, 255}, {10, 20, 30, 255}},
        {{50, 60, 70, 0}, {0, 0, 0, 0}},
        {{1, 2, 100, 100}, {3, 5, 255, 100}},  // 2.55 + 0.5 and 5.1 + 0.5 truncate; 255 is the cap
        {{200, 0, 0, 100}, {255, 0, 0, 100}},  // more than the alpha allows is held at 255
    };
    for (const auto& c : cases) {
        std::array<std::uint8_t, 4> pixel = c.premultiplied;
        // The conversion works in place, so it gets a copy and the table entry stays available for
        // the failure message.
        zemrak::unpremultiply_pixels(pixel);
        EXPECT_EQ(pixel, c.straight) << int(c.premultiplied[0]) << "," << int(c.premultiplied[3]);
    }
    // Drawn: a half-transparent red square comes out as full red at alpha 128.
    const FigureRaster raster = draw(document(R"(<rect width="520" height="340" fill="#ff000080"/>)"));
    // Alpha 0x80 is 128, so the premultiplied red is 128 as in the first row of the table. A value
    // of 128 here would mean that the conversion had been left out of the drawing path.
    EXPECT_EQ(raster.pixels[0], 255);
    EXPECT_EQ(raster.pixels[1], 0);
    EXPECT_EQ(raster.pixels[3], 128);
}

// The weight is text so that both keywords and numbers such as 600 can be tried. The family sits
// inside a double-quoted attribute and must not contain a double quote itself. The sample mixes
// Latin letters, digits and two characters beyond ASCII.
std::string text_svg(std::string_view family, std::string_view weight) {
    return document("<text x=\"6\" y=\"40\" font-size=\"30\" font-family=\"" + std::string(family) +
                        "\" font-weight=\"" + std::string(weight) + "\">Wave 0.125 ħω</text>",
                    320, 60);
}

TEST(FigureRaster, OnlyTheEmbeddedFaces) {
    const std::vector<std::uint8_t> sans = draw(text_svg("DejaVu Sans", "normal")).pixels;
    const std::vector<std::uint8_t> bold = draw(text_svg("DejaVu Sans", "bold")).pixels;
    const std::vector<std::uint8_t> mono = draw(text_svg("DejaVu Sans Mono", "normal")).pixels;
    // The three reference images must differ from one another in this way first; if two faces drew
    // alike, the comparisons below could pass with the wrong face chosen.
    ASSERT_NE(sans, bold);
    ASSERT_NE(sans, mono);
    // Each family list has to give exactly the bytes of one reference image. Unknown and serif
    // families fall back to the sans face, weight 600 resolves to the bold one, and a list ending
    // in monospace reaches the mono face.
    const struct {
        const char* family;
        const char* weight;
        const std::vector<std::uint8_t>* face;
    } cases[] = {
        {"system-ui, sans-serif", "normal", &sans},
        {"system-ui", "normal", &sans},
        {"system-ui, sans-serif", "600", &bold},
        {"serif", "normal", &sans},  // the system's serif face is never loaded
        {"Liberation Serif", "normal", &sans},
        {"ui-monospace,Menlo,Consolas,monospace", "normal", &mono},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(draw(text_svg(c.family, c.weight)).pixels == *c.face) << c.family << " " << c.weight;
}

TEST(FigureRaster, SameBytesOnEveryThread) {
    const std::string svg = text_svg("system-ui", "600");
    const FigureRaster here = draw(svg, true, 2.0f);
    // Each thread writes only its own element, so no lock is needed; the elements are read only
    // after both joins.
    std::array<FigureRaster, 2> there;
    // Both threads are new and have drawn nothing before, unlike the main thread, and they may run
    // at the same time. Any dependence on per-thread setup or on shared state could show up as
    // differing bytes.
    std::thread a([&] { there[0] = draw(svg, true, 2.0f); });
    std::thread b([&] { there[1] = draw(svg, true, 2.0f); });
    a.join();
    b.join();
    for (const FigureRaster& other : there) {
        EXPECT_EQ(other.width, here.width);
        EXPECT_TRUE(other.pixels == here.pixels);
    }
}

TEST(FigureRaster, DarkThemeChangesOnlyTheGreys) {
    const std::string svg =
        document(R"(<rect width="100" height="100" fill="#8a8794"/><rect x="200" width="100" height="100" fill="#e0306f"/>)");
    const FigureRaster light = draw(svg, false), dark = draw(svg, true);
    // The first pixel lies in the grey square, which the dark theme lightens from 8a8794 to
    // a19eac.
    EXPECT_EQ(std::vector<std::uint8_t>(light.pixels.begin(), light.pixels.begin() + 4),
              (std::vector<std::uint8_t>{0x8a, 0x87, 0x94, 255}));
    EXPECT_EQ(std::vector<std::uint8_t>(dark.pixels.begin(), dark.pixels.begin() + 4),
              (std::vector<std::uint8_t>{0xa1, 0x9e, 0xac, 255}));
    // The byte offset of pixel (250, 50), the middle of the second square: (50 * 520 + 250) * 4 =
    // 105000. The 520 is the raster's width at scale 1.
    const std::size_t red = (50 * 520 + 250) * 4;
    EXPECT_EQ(light.pixels[red], 0xe0);
    EXPECT_EQ(dark.pixels[red], 0xe0);
}

// Documents that must give nothing, without a crash.
TEST(FigureRaster, BadDocumentsGiveNothing) {
    // These cover empty input, cut-off and mismatched tags, plain text, a root of another kind and
    // an undefined entity. The entry with an explicit length of 7 keeps its NUL byte inside the
    // string, where a plain literal would end at it.
    const std::string refused[] = {
        "",
        "<svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="520")",
        R"(<svg xmlns="http://www.w3.org/2000/svg"><rect></svg>)",
        "not a document",
        "<html><body/></html>",
        R"(<svg xmlns="http://www.w3.org/2000/svg"><text>&undefined;</text></svg>)",
        std::string("<svg\0/>", 7),
        "\xff\xfe<\x00s\x00v\x00g\x00",
    };
    // Calls rasterize_figure directly, because draw would report the expected absence as a
    // failure.
    for (const std::string& text : refused) EXPECT_FALSE(rasterize_figure(text, false, 1.0f)) << text;

    // Readable but odd: these draw something, still without a crash or a huge pixmap.
    const std::string odd[] = {
        document(R"(<path d="M0,0 L1e308,1e308 L-1e308,5"/>)"),
        document(R"(<path d="M0,0 L1e999,1e999"/><circle r="1e999" cx="-1e999"/>)"),
        document(R"(<rect x="nan" width="-5" height="1e400"/>)"),
        document(R"(<image href="/etc/passwd" width="10" height="10"/><image href="file:///etc/hostname"/>)"),
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="1e30" height="-4"/>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 20"/>)",
    };
    for (const std::string& text : odd) {
        std::optional<FigureRaster> raster = rasterize_figure(text, true, 2.0f);
        // An absent raster is accepted for these inputs; what is tested is that the call returns
        // and that whatever it gives stays within the size limit, even for a declared width of
        // 1e30.
        if (!raster) continue;
        EXPECT_LE(raster->width, 4096u);
        EXPECT_LE(raster->height, 4096u);
        EXPECT_EQ(raster->pixels.size(), std::size_t{raster->width} * raster->height * 4);
    }
}

// ---- Against rsvg-convert --------------------------------------------------------------------------

// A private fontconfig configuration for the command-line renderer: the same three faces and families.
std::filesystem::path reference_fonts(const std::filesystem::path& dir) {
    // The fonts are copied into a directory of their own so that the configuration can name that
    // directory alone, and the fonts installed on the machine stay out of the comparison.
    std::filesystem::create_directories(dir / "fonts");
    for (const char* face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"})
        std::filesystem::copy_file(std::filesystem::path(ZEMRAK_FONT_DIR) / face, dir / "fonts" / face,
                                   std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path conf = dir / "fonts.conf";
    // The cache also lives under dir, so it goes when the directory is removed. The last rule
    // appends DejaVu Sans to every request, which gives unknown families the same fallback as in
    // the program. The temporary stream closes at the end of the statement, so the file is
    // complete before anyone reads it.
    std::ofstream(conf) << "<?xml version=\"1.0\"?><fontconfig><dir>" << (dir / "fonts").string()
                        << "</dir><cachedir>" << (dir / "cache").string() << "</cachedir>"
                        << R"(<alias binding="same"><family>serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
<alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
<alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
<match target="pattern"><edit name="family" mode="append_last"><string>DejaVu Sans</string></edit></match>
</fontconfig>)";
    return conf;
}

// A decoded PNG, four bytes per pixel with rows packed like those of FigureRaster. It stays 0 by 0
// when the conversion or the decoding fails.
struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

// Runs the command-line renderer and reads its PNG back. The variable in front of the command
// applies to that one process, so the test's own environment is untouched. The paths stand in
// single quotes and must not contain one. The PNG's name does not depend on the scale, so a later
// call for the same figure overwrites it; the pixels are already in memory by then.
Decoded rsvg_convert(const std::filesystem::path& conf, const std::filesystem::path& svg, float scale) {
    const std::filesystem::path png = svg.string() + ".png";
    const std::string command = "FONTCONFIG_FILE='" + conf.string() + "' rsvg-convert -z " + std::to_string(scale) +
                                " -o '" + png.string() + "' '" + svg.string() + "'";
    // A non-zero status also covers a renderer that is not installed, since the shell then returns
    // an error of its own.
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << command;
        return {};
    }
    Decoded decoded;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels only receives the file's own
    // count. PNG stores straight alpha, so these bytes can be compared directly with the
    // rasteriser's converted ones.
    unsigned char* data = stbi_load(png.c_str(), &decoded.width, &decoded.height, &channels, 4);
    if (!data) {
        ADD_FAILURE() << "unreadable " << png;
        return {};
    }
    // The decoder owns its buffer, so the pixels are copied before it is freed. The cast makes the
    // size product a size_t and not an int.
    decoded.pixels.assign(data, data + std::size_t(decoded.width) * decoded.height * 4);
    stbi_image_free(data);
    return decoded;
}

// The figures of two worked examples, as the figure entry writes them with no time limit: the same on any
// machine, however busy.
std::vector<std::string> model_figures() {
    const char* requests[] = {
        R"({"key":"barrier_transmission","inputs":{"E":"1 eV","V0":"2 eV","a":"0.5 nm","m":"9.109e-31 kg"},"target":null})",
        R"({"key":"photon_energy","inputs":{"lam":"5e-07 m"},"target":null})",
    };
    std::vector<std::string> svgs;
    for (const char* request : requests) {
        auto list = vorn::parse_json(
            vorn::figure_list_json(quantum_physics::model_registry(), request, vorn::still_sweep_clock()));
        // A request that gives no list is passed over here; the caller notices through its check
        // on the number of figures.
        if (!list || !list->is_array()) continue;
        for (const vorn::Json& figure : list->items())
            if (const vorn::Json* svg = figure.find("svg"); svg && svg->is_string()) svgs.push_back(svg->text());
    }
    return svgs;
}

TEST(FigureRaster, AgreesWithRsvgConvert) {
    const std::vector<std::string> figures = model_figures();
    // The loop below indexes the first three figures, so it must not start with fewer.
    ASSERT_GE(figures.size(), 3u);
    // The process id keeps runs at the same time from sharing a directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zemrak-raster-" + std::to_string(::getpid()));
    const std::filesystem::path conf = reference_fonts(dir);
    for (std::size_t f = 0; f < 3; ++f) {
        for (bool dark : {false, true}) {
            // The reference reads the same prepared text as the program's renderer does.
            std::string text = zemrak::sanitize_figure_svg(figures[f]);
            // The command-line renderer knows nothing of the program's dark theme, so the
            // recoloured text is what it gets, while draw receives the untouched figure and the
            // dark flag.
            if (dark) text = zemrak::dark_figure_colours(text);
            const std::filesystem::path svg = dir / ("figure" + std::to_string(f) + (dark ? "-dark" : "") + ".svg");
            std::ofstream(svg) << text;
            for (float scale : {1.0f, 2.0f}) {
                const FigureRaster ours = draw(figures[f], dark, scale);
                const Decoded reference = rsvg_convert(conf, svg, scale);
                // Equal sizes have to be settled before the pixel loop, which uses one index for
                // both buffers.
                ASSERT_EQ(ours.width, std::uint32_t(reference.width)) << svg;
                ASSERT_EQ(ours.height, std::uint32_t(reference.height)) << svg;
                // Two blank images would agree perfectly, so the figure must be shown to hold
                // something.
                EXPECT_FALSE(uniform(ours));
                std::size_t alike = 0;
                const std::size_t count = ours.pixels.size() / 4;
                // A pixel counts as alike when all four of its channels are within 3 of the
                // reference. At 520 by 340 there are 176800 pixels, so the 0.995 limit lets at
                // most 884 differ.
                for (std::size_t i = 0; i < count; ++i) {
                    bool close = true;
                    for (std::size_t k = 0; k < 4; ++k)
                        close = close && std::abs(int(ours.pixels[i * 4 + k]) - int(reference.pixels[i * 4 + k])) <= 3;
                    alike += close;
                }
                EXPECT_GE(double(alike) / double(count), 0.995) << svg << " at scale " << scale;
            }
        }
    }
    // Reached only when no ASSERT above has failed; otherwise the SVG and PNG files remain for
    // inspection.
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(FigureImages, FromTheFigureList) {
    const std::string svg = document(R"(<rect width="10" height="10" fill="#7a5cf0"/>)");
    // Three kinds of element go into one list: a complete one, one with a numeric caption and
    // neither title nor svg, and one that is not an object at all.
    vorn::Json good = vorn::Json::object();
    for (const char* name : {"slug", "title", "caption"}) good.push_member(name, vorn::Json::string(std::string(name) + "1"));
    good.push_member("svg", vorn::Json::string(svg));
    vorn::Json no_svg = vorn::Json::object();
    no_svg.push_member("slug", vorn::Json::string("s2"));
    no_svg.push_member("caption", vorn::Json::number(std::int64_t{3}));
    // White space after the array is accepted, unlike the stray letter among the refused lists
    // further down.
    const std::string list =
        vorn::write_json(vorn::Json::array({good, no_svg, vorn::Json::string("not an object")})) + " \t\r\n";

    const std::vector<zemrak::FigureImage> images = zemrak::figure_images_from_list(list, false, 1.0f);
    ASSERT_EQ(images.size(), 3u) << "every element keeps its place";
    EXPECT_EQ(images[0].slug, "slug1");
    EXPECT_EQ(images[0].title, "title1");
    EXPECT_EQ(images[0].caption, "caption1");
    EXPECT_EQ(images[0].svg, svg);
    ASSERT_TRUE(images[0].image);
    EXPECT_EQ(images[0].image->width, 520u);
    EXPECT_EQ(images[1].slug, "s2");
    EXPECT_EQ(images[1].caption, "") << "a member that is not text reads as empty";
    EXPECT_EQ(images[1].svg, "");
    EXPECT_FALSE(images[1].image) << "a missing svg gives an absent image";
    EXPECT_EQ(images[2].slug, "");
    EXPECT_FALSE(images[2].image);

    // Valid JSON that is not an array gives the same empty result as text that does not parse.
    for (const char* bad : {"", "{}", "[", "[] x", "null", "{\"slug\":1}"})
        EXPECT_TRUE(zemrak::figure_images_from_list(bad, false, 1.0f).empty()) << bad;
}

TEST(FigureImages, OfAComputedResult) {
    const char* request = R"({"key":"photon_energy","inputs":{"lam":"5e-07 m"},"target":null})";
    // The registry function itself is passed, not its result. Scale 0.5 turns the figures' width
    // of 520 into the 260 expected below.
    const std::vector<zemrak::FigureImage> images =
        zemrak::figures_for_result(&quantum_physics::model_registry, request, true, 0.5f, vorn::still_sweep_clock());
    ASSERT_FALSE(images.empty()) << "the figure entry computes the answer itself on a fresh thread";
    for (const zemrak::FigureImage& image : images) {
        EXPECT_TRUE(image.slug.starts_with("photon-energy")) << image.slug;
        ASSERT_TRUE(image.image) << image.slug;
        EXPECT_EQ(image.image->width, 260u);
        EXPECT_FALSE(uniform(*image.image));
    }
    // A request that cannot be parsed gives no images and throws nothing out of the call.
    EXPECT_TRUE(zemrak::figures_for_result(&quantum_physics::model_registry, "{not json", false, 1.0f).empty());
}

}  // namespace

// ---- Texts of any characters -----------------------------------------------------------------------

namespace {

// Whether libxml2's reader, through xmllint (scripts/setup installs it), takes the text as a
// well-formed document.
bool well_formed(const std::string& text) {
    // An array and not a pointer to a literal, because mkstemp writes the chosen name over the six
    // X characters.
    char path[] = "/tmp/zemrak-xml-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) {
        ADD_FAILURE() << "no temporary file";
        return false;
    }
    ::close(fd);
    // Binary mode keeps every byte as given, including the control characters under test. The
    // temporary stream is flushed and closed before xmllint opens the file.
    std::ofstream(path, std::ios::binary) << text;
    const int status = std::system(("xmllint --noout '" + std::string(path) + "' 2>/dev/null").c_str());
    std::filesystem::remove(path);
    // Any failure to run xmllint also reads as not well formed, so the checks that expect true
    // fail when it is missing.
    return status == 0;
}

// Makes a test text printable for failure messages: each byte outside printable ASCII becomes its
// hexadecimal escape, so U+FFFE shows as its three bytes ef, bf and be. Reading the bytes as
// unsigned keeps those above 0x7f from turning negative.
std::string visible(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        char hex[8];
        if (c < 0x20 || c >= 0x7f) std::snprintf(hex, sizeof hex, "\\x%02x", c);
        else std::snprintf(hex, sizeof hex, "%c", c);
        out += hex;
    }
    return out;
}

// Every control character but tab, line feed and carriage return, U+FFFE and U+FFFF, alone and among
// markup, in every kind of placed text: title, caption, axis titles, headline and legend.
TEST(FigureTexts, CharactersXmlForbidsStillGiveADrawnFigure) {
    const std::string raw = document("<text x=\"10\" y=\"20\">0.8\fc</text>");
    // The baseline for the loop below: unless raw control characters are refused, its passing
    // would say nothing about their being replaced.
    ASSERT_FALSE(well_formed(raw)) << "the reader refuses a raw form feed";
    ASSERT_FALSE(rasterize_figure(raw, false, 1.0f)) << "and so does the rasteriser";

    std::vector<std::string> pieces;
    // The count-and-character constructor makes a one-character string even for NUL, which a C
    // string could not carry. Of the 32 values three are left out, so 29 are tried.
    for (char c = 0; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r') pieces.emplace_back(1, c);
    // The longer pieces mix forbidden characters with an ampersand, angle brackets, a quote and
    // the end mark of a CDATA section, so that escaping and replacement are tested together.
    for (const char* piece : {"\uFFFE", "\uFFFF", "<\x01&\uFFFF\">]]>", "\f\t\v\n\x1b[0m"}) pieces.emplace_back(piece);
    for (const std::string& piece : pieces) {
        const std::string text = "v = 0.8" + piece + "c";
        std::string body;
        // The same text goes into every slot that takes one. The drawing calls append to body,
        // which then goes into the figure together with the texts passed beside it, so one
        // forbidden character left on any of these paths spoils the whole document.
        vorn::draw_axes(body, vorn::AxisSpec{0, 1, 96, 504, false}, vorn::AxisSpec{0, 1, 278, 44, false}, text, text, text);
        const vorn::LegendEntry legend[] = {{text, "vornp-c"}};
        vorn::draw_legend(body, legend);
        std::vector<vorn::Figure> list;
        vorn::push_figure_svg(" Your inputs: " + text + ".", "lorentz-factor", list, vorn::FigurePart{text, body, text});
        const std::string& svg = list.at(0).svg;
        EXPECT_TRUE(well_formed(svg)) << visible(piece);
        const std::optional<FigureRaster> raster = rasterize_figure(svg, true, 1.0f);
        // An ASSERT, since the next line reads through the optional.
        ASSERT_TRUE(raster) << visible(piece);
        EXPECT_FALSE(uniform(*raster)) << visible(piece);
    }
}

// Requests whose input texts hold white space that XML forbids: the number and gate readers take it,
// the captions echo it, and every figure still reads and draws.
TEST(FigureTexts, InputTextsOfASolvedRequest) {
    // The escapes stand in raw strings, so it is the JSON reader that turns them into control
    // characters. Each forbidden one comes out as one U+FFFD, also at the start and end of the
    // value: the second case has three and shows three. The tab is allowed in XML and stays a tab.
    const struct {
        const char* request;
        const char* echo;  // the input as the figures' descriptions show it
    } cases[] = {
        {R"({"key":"lorentz_factor","inputs":{"v":"0.8\u000cc"},"target":null})", "v = 0.8\uFFFDc"},
        {R"({"key":"lorentz_factor","inputs":{"v":"\u000b0.8\u000bc\u000c"},"target":null})", "v = \uFFFD0.8\uFFFDc\uFFFD"},
        {R"({"key":"lorentz_factor","inputs":{"v":"0.8\tc"},"target":null})", "v = 0.8\tc"},
        {R"({"key":"single_qubit_circuit","inputs":{"start":"0","gates":"H\u000cT\u000bX"},"target":null})",
         "gates = H\uFFFDT\uFFFDX"},
    };
    for (const auto& c : cases) {
        const std::vector<zemrak::FigureImage> images =
            zemrak::figures_for_result(&quantum_physics::model_registry, c.request, false, 1.0f, vorn::still_sweep_clock());
        ASSERT_FALSE(images.empty()) << c.request;
        for (const zemrak::FigureImage& image : images) {
            // Every figure of the result has to carry the echoed input, not just the first.
            EXPECT_NE(image.svg.find(c.echo), std::string::npos) << c.request << " " << image.slug;
            EXPECT_TRUE(well_formed(image.svg)) << c.request << " " << image.slug;
            ASSERT_TRUE(image.image) << c.request << " " << image.slug;
            EXPECT_FALSE(uniform(*image.image)) << image.slug;
        }
    }
}

}  // namespace

}  // namespace raster_test
