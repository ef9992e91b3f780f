// Figures of a computed answer as images: a figure's SVG text made safe for the rasteriser (coordinates
// clamped, far-reaching straight lines clipped), its greys lightened for the dark theme, and drawn with
// the program's own three faces into straight-alpha RGBA pixels; and every figure of a solved request.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "figures/figures.h"

namespace zemrak {

// Straight (not premultiplied) 8-bit RGBA pixels, rows from the top: width x height x 4 bytes.
struct FigureRaster {
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// One figure of a result with its texts; no image when it could not be drawn.
struct FigureImage {
    std::string slug;
    std::string title;
    std::string caption;
    std::string svg;
    std::shared_ptr<const FigureRaster> image;
};

// The largest side of a figure image in pixels.
inline constexpr std::uint32_t kMaxRasterSide = 4096;

// The figure drawn at `scale` pixels per user unit (its top left part when a side would pass 4096),
// in the dark theme's greys when `dark` is set. Nothing for an empty text, a text that is not
// well-formed XML, or a document the SVG reader refuses. Callable from any thread.
std::optional<FigureRaster> rasterize_figure(std::string_view svg, bool dark, float scale);

// The process-wide render settings, made on the first call: a private font configuration holding only
// the embedded DejaVu Sans, Sans Bold and Sans Mono, with serif and sans-serif -> DejaVu Sans,
// monospace -> DejaVu Sans Mono, and DejaVu Sans as the family of last resort.
struct FigureRenderOptions;
const FigureRenderOptions& figure_render_options();

// The steps of rasterize_figure, each usable on its own.
// Coordinate and size attributes (after a blank) clamped; paths of M and L reaching far out clipped.
std::string sanitize_figure_svg(std::string_view svg);
// The three figure greys swapped for their lighter dark-theme tones, and the light card's white that
// the style sheet paints swatch grounds with for the dark card's colour, case-sensitively.
std::string dark_figure_colours(std::string_view svg);
// Every number of an attribute value limited to -100000..100000 (an infinite one becomes 0).
std::string clamp_attribute_numbers(std::string_view value);
// Ends one pending number of clamp_attribute_numbers into `out` and empties it.
void end_number_token(std::string& pending, std::string& out);
// Path data of M and L commands clipped to the figure with a margin of 4000 on every side.
std::string clip_path_data(std::string_view path);
// Two decimals rounded from the exact value, ties to even, trailing zeros and point dropped: 12.35, -0.
std::string format_coordinate(double x);
// Premultiplied RGBA to straight alpha, in place.
void unpremultiply_pixels(std::span<std::uint8_t> rgba);
// Pixel count of one side: ceil(side x scale), saturated, at most 4096, at least 1.
std::uint32_t raster_side(double side, float scale);

// Every figure of a solved request, drawn: the figure list of the request text (the answer this thread
// has just computed for it is reused), each figure rasterised in order. A figure that could not be drawn
// keeps its place without an image; a request or list that does not read gives no figures.
// The figures of a figure list text (a JSON array of {"slug", "title", "svg", "caption"} objects), each
// drawn; a missing or non-text member reads as empty. A text that is not such an array gives none.
std::vector<FigureImage> figure_images_from_list(std::string_view list_text, bool dark, float scale);
std::vector<FigureImage> figures_for_result(const vorn::ModelRegistry& (*registry)(), std::string_view request_text,
                                            bool dark, float scale, vorn::SweepClock clock = {});

}  // namespace zemrak
