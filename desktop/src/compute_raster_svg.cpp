// The text side of drawing a figure: coordinate and size attributes clamped, straight-line paths that
// reach far outside the figure clipped to a box around it, and the dark theme's greys. A figure keeps
// its coordinates near the origin, so an ordinary document passes through unchanged; the clamps keep the
// rasteriser from working on coordinates in the millions.
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "compute_raster.h"
#include "figures/figures.h"
#include "runtime/utf8.h"

namespace zemrak {

using vorn::is_ascii_digit;
using vorn::is_ascii_letter;

namespace {

// A path whose numbers all stay within this distance of the origin is copied as it is.
constexpr double kCopyLimit = 3000;
// Attribute numbers beyond this magnitude are clamped to it.
constexpr double kAttributeLimit = 100000;
// The clip box: the 520 x 340 figure with a margin of 4000 on every side.
constexpr double kClipMinX = -4000, kClipMaxX = 4520, kClipMinY = -4000, kClipMaxY = 4340;

// A whole decimal number, read in the C locale whatever the process's locale; nothing when any of the
// text is left over or the text does not start like a number ("+5" reads, "1e999" reads as infinite).
std::optional<double> read_decimal(const std::string& text) {
    static const locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    if (text.empty()) return std::nullopt;
    const char first = text.front();
    if (!(first >= '0' && first <= '9') && first != '.' && first != '+' && first != '-') return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, c_locale);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

bool is_name_char(char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '_'; }

bool is_clamped_attribute(std::string_view name) {
    static constexpr std::string_view kNames[] = {"d",  "x",  "y",  "r",  "cx",    "cy",     "x1",    "y1",
                                                  "x2", "y2", "rx", "ry", "width", "height", "points"};
    for (std::string_view n : kNames)
        if (n == name) return true;
    return false;
}

struct PathSegment {
    char command;
    std::vector<double> numbers;
};

struct ReadPath {
    std::vector<PathSegment> segments;
    bool unreadable = false;  // a number that does not read, or one before any command
};

ReadPath read_path(std::string_view path) {
    ReadPath read;
    std::string pending;
    auto end_number = [&] {
        if (pending.empty()) return;
        const std::optional<double> value = read_decimal(pending);
        // A non-finite coordinate cannot be clipped into a number, so the path is not taken as simple.
        if (!value || !std::isfinite(*value) || read.segments.empty())
            read.unreadable = true;
        else
            read.segments.back().numbers.push_back(*value);
        pending.clear();
    };
    for (char c : path) {
        if (is_ascii_letter(c) && c != 'e' && c != 'E') {
            end_number();
            read.segments.push_back({c, {}});
        } else if (c == 'e' || c == 'E') {
            pending += c;
        } else if (c == ' ' || c == ',') {
            end_number();
        } else if (c == '-') {
            if (pending.empty() || pending.back() == 'e' || pending.back() == 'E') {
                pending += c;
            } else {
                end_number();
                pending += c;
            }
        } else {
            pending += c;
        }
    }
    end_number();
    return read;
}

bool is_simple(const ReadPath& path) {
    if (path.unreadable) return false;
    for (const PathSegment& s : path.segments)
        if ((s.command != 'M' && s.command != 'L') || s.numbers.size() % 2 != 0) return false;
    return true;
}

struct SvgPoint {
    double x, y;
};

bool inside_box(SvgPoint p) { return p.x >= kClipMinX && p.x <= kClipMaxX && p.y >= kClipMinY && p.y <= kClipMaxY; }

void write_point(std::string& out, char command, SvgPoint p) {
    out += command;
    out += format_coordinate(p.x);
    out += ',';
    out += format_coordinate(p.y);
    out += ' ';
}

// The part of the line from p to q inside the clip box, as parameters along it (Liang-Barsky).
std::optional<std::pair<double, double>> clip_line(SvgPoint p, SvgPoint q) {
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double ps[4] = {-dx, dx, -dy, dy};
    const double qs[4] = {p.x - kClipMinX, kClipMaxX - p.x, p.y - kClipMinY, kClipMaxY - p.y};
    double t0 = 0, t1 = 1;
    for (int edge = 0; edge < 4; ++edge) {
        const double pe = ps[edge], qe = qs[edge];
        if (pe == 0) {
            if (qe < 0) return std::nullopt;
        } else if (pe < 0) {
            const double r = qe / pe;
            if (r > t1) return std::nullopt;
            if (r > t0) t0 = r;
        } else {
            const double r = qe / pe;
            if (r < t0) return std::nullopt;
            if (r < t1) t1 = r;
        }
    }
    return std::pair{t0, t1};
}

std::string clip_segments(const std::vector<PathSegment>& segments) {
    std::string out;
    std::optional<SvgPoint> previous;
    std::optional<SvgPoint> last_written;
    bool pen_down = false;
    for (const PathSegment& segment : segments) {
        for (std::size_t i = 0; i + 1 < segment.numbers.size(); i += 2) {
            const SvgPoint point{segment.numbers[i], segment.numbers[i + 1]};
            const bool move = (segment.command == 'M' && i == 0) || !previous;
            if (move) {
                pen_down = inside_box(point);
                if (pen_down) {
                    write_point(out, 'M', point);
                    last_written = point;
                }
            } else if (auto span = clip_line(*previous, point)) {
                const double dx = point.x - previous->x, dy = point.y - previous->y;
                const SvgPoint entry{previous->x + span->first * dx, previous->y + span->first * dy};
                const SvgPoint exit{previous->x + span->second * dx, previous->y + span->second * dy};
                if (!(pen_down && last_written && entry.x == last_written->x && entry.y == last_written->y))
                    write_point(out, 'M', entry);
                write_point(out, 'L', exit);
                pen_down = true;
                last_written = exit;
            }
            // The next line starts where this pair was given, not where it was clipped.
            previous = point;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out.empty() ? std::string("M0,0") : out;
}

std::string sanitize_path(std::string_view value) {
    if (value.empty()) return {};
    const ReadPath path = read_path(value);
    if (!is_simple(path)) return clamp_attribute_numbers(value);
    bool near = true;
    for (const PathSegment& s : path.segments)
        for (double n : s.numbers) near = near && std::fabs(n) <= kCopyLimit;
    return near ? std::string(value) : clip_segments(path.segments);
}

}  // namespace

std::string format_coordinate(double x) {
    // Never a text that is not a number: a non-finite value is written as 0.
    if (!std::isfinite(x)) return "0";
    char buffer[400];
    // glibc rounds the exact binary value, ties to even: 12.345 gives 12.35, 0.125 gives 0.12.
    std::snprintf(buffer, sizeof buffer, "%.2f", x);
    std::string text(buffer);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text.empty() || text == "-") return "0";
    return text;
}

void end_number_token(std::string& pending, std::string& out) {
    if (pending.empty()) return;
    const std::optional<double> value = read_decimal(pending);
    if (!value || std::fabs(*value) <= kAttributeLimit)
        out += pending;
    else if (std::isinf(*value))
        out += '0';
    else
        out += format_coordinate(std::clamp(*value, -kAttributeLimit, kAttributeLimit));
    pending.clear();
}

std::string clamp_attribute_numbers(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    std::string pending;
    for (char c : value) {
        if (is_ascii_digit(c) || c == '.') {
            pending += c;
        } else if (c == '+' || c == '-') {
            if (pending.empty() || pending.back() == 'e' || pending.back() == 'E') {
                pending += c;
            } else {
                end_number_token(pending, out);
                out += c;
            }
        } else if (c == 'e' || c == 'E') {
            if (pending.empty())
                out += c;
            else
                pending += c;
        } else {
            end_number_token(pending, out);
            out += c;
        }
    }
    end_number_token(pending, out);
    return out;
}

std::string clip_path_data(std::string_view path) { return clip_segments(read_path(path).segments); }

std::string sanitize_figure_svg(std::string_view svg) {
    std::string out;
    out.reserve(svg.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t equals = svg.find("=\"", pos);
        if (equals == std::string_view::npos) break;
        std::size_t name_start = equals;
        while (name_start > 0 && is_name_char(svg[name_start - 1])) --name_start;
        const std::size_t value_start = equals + 2;
        const std::size_t close = svg.find('"', value_start);
        if (close == std::string_view::npos) break;
        out.append(svg.substr(pos, value_start - pos));
        const std::string_view name = svg.substr(name_start, equals - name_start);
        const std::string_view value = svg.substr(value_start, close - value_start);
        // Only an attribute after a blank counts: a name after a tab, a line break or a quote is left.
        if (is_clamped_attribute(name) && name_start > 0 && svg[name_start - 1] == ' ')
            out += name == "d" ? sanitize_path(value) : clamp_attribute_numbers(value);
        else
            out += value;
        out += '"';
        pos = close + 1;
    }
    out.append(svg.substr(pos));
    return out;
}

std::string dark_figure_colours(std::string_view svg) {
    std::string text = vorn::replace_all(svg, "#85828f", "#b4b1bf");
    text = vorn::replace_all(text, "#7f7c8a", "#b9b6c4");
    text = vorn::replace_all(text, "#8a8794", "#a19eac");
    // The ground of legend swatches: the dark theme's card.
    return vorn::replace_all(text, vorn::kFigureBackground, "#1d1c25");
}

}  // namespace zemrak
