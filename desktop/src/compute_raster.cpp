// Drawing a figure: librsvg over cairo, with text laid out by pango on a private fontconfig
// configuration that holds only the program's own three faces (no system font is ever loaded), and the
// figures of a solved request drawn one after the other.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "compute_raster.h"
#include "data.h"
#include "figures/figures.h"
#include "runtime/error.h"

namespace zemrak {

struct FigureRenderOptions {
    FcConfig* config = nullptr;
};

namespace {

// Generic families onto the embedded faces, and DejaVu Sans at the end of every pattern, so that a
// family the configuration does not hold (system-ui) falls back to it.
constexpr std::string_view kFontAliases = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern"><edit name="family" mode="append_last"><string>DejaVu Sans</string></edit></match>
</fontconfig>
)";

// fontconfig (and cairo after it, when it opens the face again) reads fonts by path: each face goes
// into an anonymous memory file whose descriptor stays open for the life of the process.
void add_embedded_face(FcConfig* config, FontFace face, const char* name) {
    const std::span<const unsigned char> bytes = embedded_font(face);
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) throw vorn::InternalFault(std::string("a figure font file is made: ") + std::strerror(errno));
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw vorn::InternalFault(std::string("a figure font file is written: ") + std::strerror(errno));
        written += static_cast<std::size_t>(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())))
        throw vorn::InternalFault("the embedded figure fonts load");
}

FigureRenderOptions make_render_options() {
    FigureRenderOptions options;
    options.config = FcConfigCreate();
    if (!options.config) throw vorn::InternalFault("a figure font configuration is made");
    const std::string aliases(kFontAliases);
    if (!FcConfigParseAndLoadFromMemory(options.config, reinterpret_cast<const FcChar8*>(aliases.c_str()), FcTrue))
        throw vorn::InternalFault("the figure font aliases load");
    add_embedded_face(options.config, FontFace::Sans, "DejaVuSans.ttf");
    add_embedded_face(options.config, FontFace::SansBold, "DejaVuSans-Bold.ttf");
    add_embedded_face(options.config, FontFace::SansMono, "DejaVuSansMono.ttf");
    FcConfigBuildFonts(options.config);
    return options;
}

// librsvg lays text out with the calling thread's default pango font map: on each thread that draws,
// once, that map becomes one on the private configuration (else the system's fonts would load).
void use_figure_fonts_on_this_thread(const FigureRenderOptions& options) {
    thread_local bool installed = false;
    if (installed) return;
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!map) throw vorn::InternalFault("a figure font map is made");
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), options.config);
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
    g_object_unref(map);
    installed = true;
}

// The document's width and height in user units; the view box's size when they are relative or
// missing, else 100 x 100.
std::pair<double, double> document_size(RsvgHandle* handle) {
    double width = 0, height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) return {width, height};
    gboolean has_width = FALSE, has_height = FALSE, has_viewbox = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle viewbox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &w, &has_height, &h, &has_viewbox, &viewbox);
    if (has_viewbox) return {viewbox.width, viewbox.height};
    return {100.0, 100.0};
}

struct HandleRelease {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextRelease {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Straight colour of a premultiplied channel c at alpha a: [a][c].
using UnpremultiplyTable = std::array<std::array<std::uint8_t, 256>, 256>;

const UnpremultiplyTable& unpremultiply_table() {
    static const UnpremultiplyTable table = [] {
        UnpremultiplyTable t{};
        for (int a = 1; a < 256; ++a)
            for (int c = 0; c < 256; ++c) {
                const double straight = static_cast<double>(c) / (static_cast<double>(a) / 255.0) + 0.5;
                t[a][c] = static_cast<std::uint8_t>(std::min(255.0, std::max(0.0, straight)));
            }
        return t;
    }();
    return table;
}

}  // namespace

const FigureRenderOptions& figure_render_options() {
    static const FigureRenderOptions options = make_render_options();
    return options;
}

std::uint32_t raster_side(double side, float scale) {
    const double product = std::ceil(side * static_cast<double>(scale));
    std::uint32_t pixels = 0;
    if (product >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        pixels = std::numeric_limits<std::uint32_t>::max();
    else if (product > 0)  // negative and not-a-number stay 0
        pixels = static_cast<std::uint32_t>(product);
    return std::max<std::uint32_t>(1, std::min(pixels, kMaxRasterSide));
}

namespace {

// Straight R, G, B, A bytes (as one native word) of a pixel whose bytes, read as one native word, hold
// premultiplied colour channels at `shift_r`, 8 and `shift_b` bits with alpha at 24.
template <int ShiftR, int ShiftB>
std::uint32_t straight_word(std::uint32_t word, const UnpremultiplyTable& table) {
    const std::uint32_t a = word >> 24;
    if (a == 0) return 0;
    std::uint32_t r = (word >> ShiftR) & 0xff, g = (word >> 8) & 0xff, b = (word >> ShiftB) & 0xff;
    if (a != 255) {
        r = table[a][r];
        g = table[a][g];
        b = table[a][b];
    }
    return r | (g << 8) | (b << 16) | (a << 24);
}

// Converts every pixel in place. Figures are mostly runs of one colour (the transparent ground, a
// band, a line's inside): a pixel like the one before takes its result without the table.
template <int ShiftR, int ShiftB>
void convert_pixels(std::span<std::uint8_t> pixels) {
    static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");
    const UnpremultiplyTable& table = unpremultiply_table();
    std::uint32_t last_in = 0, last_out = 0;  // transparent black is its own straight form
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        std::uint32_t word;
        std::memcpy(&word, pixels.data() + i, 4);
        if (word != last_in) {
            last_in = word;
            last_out = straight_word<ShiftR, ShiftB>(word, table);
        }
        std::memcpy(pixels.data() + i, &last_out, 4);
    }
}

}  // namespace

void unpremultiply_pixels(std::span<std::uint8_t> rgba) { convert_pixels<0, 16>(rgba); }

std::optional<FigureRaster> rasterize_figure(std::string_view svg, bool dark, float scale) {
    if (svg.empty()) return std::nullopt;
    std::string text = sanitize_figure_svg(svg);
    if (dark) text = dark_figure_colours(text);

    const FigureRenderOptions& options = figure_render_options();
    use_figure_fonts_on_this_thread(options);

    // From memory and without a base file, so the document can load nothing from outside.
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, HandleRelease> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error));
    if (!handle) {
        if (error) g_error_free(error);
        return std::nullopt;
    }
    const auto [doc_width, doc_height] = document_size(handle.get());
    const std::uint32_t width = raster_side(doc_width, scale);
    const std::uint32_t height = raster_side(doc_height, scale);

    // Cairo draws straight into the result, in its premultiplied native-endian ARGB words, which become
    // straight R, G, B, A bytes in place afterwards.
    FigureRaster raster;
    raster.width = width;
    raster.height = height;
    raster.pixels.resize(std::size_t{width} * height * 4);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, static_cast<int>(width));
    if (stride != static_cast<int>(width) * 4) throw vorn::InternalFault("figure rows are packed");
    std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(cairo_image_surface_create_for_data(
        raster.pixels.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height), stride));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw vorn::InternalFault("memory for a figure");
    // A scale of 0, below 0 or not finite draws nothing: the pixmap stays transparent.
    if (std::isfinite(scale) && scale > 0) {
        std::unique_ptr<cairo_t, ContextRelease> cr(cairo_create(surface.get()));
        // Scaled about the top left corner; the view box is not fitted to the pixmap, so a figure too large
        // for 4096 pixels shows its top left part.
        cairo_scale(cr.get(), scale, scale);
        const RsvgRectangle viewport{0, 0, doc_width, doc_height};
        if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
            if (error) g_error_free(error);
            return std::nullopt;
        }
    }
    cairo_surface_finish(surface.get());
    convert_pixels<16, 0>(raster.pixels);
    return raster;
}

std::vector<FigureImage> figure_images_from_list(std::string_view list_text, bool dark, float scale) {
    std::vector<FigureImage> images;
    auto list = vorn::parse_json(list_text);
    if (!list || !list->is_array()) return images;
    images.reserve(list->items().size());
    for (const vorn::Json& element : list->items()) {
        auto member = [&](std::string_view name) {
            const vorn::Json* m = element.is_object() ? element.find(name) : nullptr;
            return m && m->is_string() ? m->text() : std::string();
        };
        FigureImage image{member("slug"), member("title"), member("caption"), member("svg"), nullptr};
        if (std::optional<FigureRaster> raster = rasterize_figure(image.svg, dark, scale))
            image.image = std::make_shared<const FigureRaster>(std::move(*raster));
        images.push_back(std::move(image));
    }
    return images;
}

std::vector<FigureImage> figures_for_result(const vorn::ModelRegistry& (*registry)(), std::string_view request_text,
                                            bool dark, float scale, vorn::SweepClock clock) {
    const vorn::ModelRegistry& model = registry();
    return figure_images_from_list(vorn::figure_list_json(model, request_text, std::move(clock)), dark, scale);
}

}  // namespace zemrak

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps the insides of its patterns and character sets as offsets rather than pointers, so
// the leak checker cannot follow them from the configuration that lives until the process ends, nor
// from the font caches of pango's threads.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
