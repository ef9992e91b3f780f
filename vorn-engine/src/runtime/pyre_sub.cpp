// The operations over successive matches: the iteration itself, sub (template or function), split and
// findall.
#include <algorithm>
#include <charconv>

#include "runtime/pyre_engine.h"
#include "runtime/utf8.h"

namespace vorn {

PyError regex_error(std::string_view message) {
    return PyError{ErrKind::Other, "re.error: " + std::string(message)};
}

// Successive matches keep the older rule for empty matches: an empty match right where the last
// reported match ended is skipped rather than reported (sub("a*", "-", "baa") gives "-b-"). Each
// search counts one step of the work budget, as the passes of other long loops do.
Result<bool> regex_next_captures(ReScan& scan) {
    const std::string_view text = scan.text();
    while (scan.next_offset <= text.size()) {
        TRY(budget_step());
        if (!TRY(scan.find(scan.next_offset, ReAnchor::None))) return false;
        const auto [s, e] = scan.span(0);
        if (e > s) {
            scan.next_offset = static_cast<std::size_t>(e);
            scan.last_end = e;
            return true;
        }
        scan.next_offset = static_cast<std::size_t>(e) + utf8_sequence_length(text, static_cast<std::size_t>(e));
        if (scan.last_end == e) continue;
        scan.last_end = e;
        return true;
    }
    return false;
}

Result<ReCaptureList> regex_all_captures(const RePattern& pattern, std::string_view text) {
    ReCaptureList list;
    list.width = static_cast<std::size_t>(pattern.group_count) + 1;
    ReScan scan(pattern, text);
    while (TRY(regex_next_captures(scan))) scan.append_spans(list.spans);
    return list;
}

Result<std::string_view> regex_group_text(std::uint64_t group_count, std::string_view text,
                                          std::span<const ReSpan> captures, std::uint64_t group) {
    if (group > group_count) return fail(regex_error("invalid group reference " + std::to_string(group)));
    const auto [s, e] = captures[group];
    if (s < 0) return std::string_view();
    return text.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s));
}

PyValue findall_group_str(std::string_view text, std::span<const ReSpan> captures, std::size_t group) {
    const auto [s, e] = captures[group];
    if (s < 0) return make_str(std::string_view());
    return make_str(text.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s)));
}

namespace {

// A replacement template read once into literal runs and group references; reading it fails the way
// expanding it at the first match would.
struct TemplatePiece {
    std::string literal;
    std::int64_t group = -1;  // >= 0: the text of that group instead of the literal
};

Result<std::vector<TemplatePiece>> parse_template(const RePattern& pattern, std::string_view t) {
    std::vector<TemplatePiece> pieces(1);
    auto add_group = [&](std::uint64_t g) -> Result<void> {
        if (g > pattern.group_count) return fail(regex_error("invalid group reference " + std::to_string(g)));
        pieces.push_back({{}, static_cast<std::int64_t>(g)});
        pieces.emplace_back();
        return {};
    };
    const std::size_t n = t.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = t[i];
        if (c != '\\') {
            pieces.back().literal += c;
            ++i;
            continue;
        }
        if (i + 1 == n) {
            pieces.back().literal += '\\';
            ++i;
            continue;
        }
        const char d = t[i + 1];
        switch (d) {
        case '\\': pieces.back().literal += '\\'; i += 2; continue;
        case 'a': pieces.back().literal += '\a'; i += 2; continue;
        case 'f': pieces.back().literal += '\f'; i += 2; continue;
        case 'n': pieces.back().literal += '\n'; i += 2; continue;
        case 'r': pieces.back().literal += '\r'; i += 2; continue;
        case 't': pieces.back().literal += '\t'; i += 2; continue;
        case 'v': pieces.back().literal += '\v'; i += 2; continue;
        default: break;
        }
        if (d >= '0' && d <= '9') {
            std::uint64_t g = static_cast<std::uint64_t>(d - '0');
            i += 2;
            if (i < n && t[i] >= '0' && t[i] <= '9') {
                g = g * 10 + static_cast<std::uint64_t>(t[i] - '0');
                ++i;
            }
            TRY(add_group(g));
            continue;
        }
        if (d == 'g') {
            // "\g", one character (the "<"), the reference, ">".
            const std::size_t ref_start = i + 2 < n ? i + 2 + utf8_sequence_length(t, i + 2) : n;
            const std::size_t close = ref_start < n ? t.find('>', ref_start) : std::string_view::npos;
            if (close == std::string_view::npos) return fail(regex_error("missing >"));
            const std::string_view ref = t.substr(ref_start, close - ref_start);
            const std::string_view digits = ref.starts_with('+') ? ref.substr(1) : ref;
            std::uint64_t g = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), g);
            if (!digits.empty() && ec == std::errc() && end == digits.data() + digits.size()) {
                TRY(add_group(g));
            } else {
                const auto& names = *pattern.group_names;
                const auto it = std::find_if(names.begin(), names.end(), [&](const auto& p) { return p.first == ref; });
                if (it == names.end()) return fail(regex_error("unknown group name '" + std::string(ref) + "'"));
                TRY(add_group(it->second));
            }
            i = close + 1;
            continue;
        }
        if ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z'))
            return fail(regex_error(std::string("bad escape \\") + d));
        pieces.back().literal += '\\';
        pieces.back().literal += d;
        i += 2;
    }
    return pieces;
}

}  // namespace

namespace {

// The text of group g of the scan's last match, empty when it took no part.
std::string_view scan_group(const ReScan& scan, std::size_t g) {
    const auto [s, e] = scan.span(g);
    if (s < 0) return {};
    return scan.text().substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s));
}

PyValue scan_group_str(const ReScan& scan, std::size_t g) { return make_str(scan_group(scan, g)); }

// A template replacement: matches are replaced as they are found, since nothing outside this call
// can see the work before an engine error ends it.
Result<PyValue> sub_template(const RePattern& pattern, std::string_view repl, std::string_view text) {
    ReScan scan(pattern, text);
    if (!TRY(regex_next_captures(scan))) return make_str(text);
    auto parsed = parse_template(pattern, repl);
    if (!parsed) {
        // An engine error further on still comes first, as if all matches had been found before.
        while (TRY(regex_next_captures(scan))) {}
        return fail(std::move(parsed).error());
    }
    const std::vector<TemplatePiece>& pieces = *parsed;
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    do {
        const auto [s, e] = scan.span(0);
        out.append(text.substr(copied, static_cast<std::size_t>(s) - copied));
        for (const TemplatePiece& piece : pieces) {
            if (piece.group < 0) out += piece.literal;
            else out += scan_group(scan, static_cast<std::size_t>(piece.group));
        }
        copied = static_cast<std::size_t>(e);
    } while (TRY(regex_next_captures(scan)));
    out.append(text.substr(copied));
    return make_str(std::move(out));
}

}  // namespace

Result<PyValue> regex_sub(const RePattern& pattern, const PyValue& repl, const PyValue& subject) {
    const std::string_view text = subject.as_str();
    if (repl.is(Kind::Str)) return sub_template(pattern, repl.as_str(), text);

    // A function sees the matches only after all of them are found: an engine error comes before
    // any call.
    const ReCaptureList all = TRY(regex_all_captures(pattern, text));
    if (all.size() == 0) return make_str(text);
    if (!repl.is(Kind::Function)) return type_error("repl must be a str or a function");
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t k = 0; k < all.size(); ++k) {
        const std::span<const ReSpan> caps = all[k];
        const auto [s, e] = caps[0];
        out.append(text.substr(copied, static_cast<std::size_t>(s) - copied));
        const PyValue match = make_match(pattern, subject, {caps.begin(), caps.end()});
        const PyValue result = TRY(call_value(repl, std::span<const PyValue>(&match, 1)));
        out += value_str(result);
        copied = static_cast<std::size_t>(e);
    }
    out.append(text.substr(copied));
    return make_str(std::move(out));
}

Result<PyValue> regex_split(const RePattern& pattern, std::string_view text, std::int64_t maxsplit) {
    ValueVec items;
    std::size_t previous = 0;
    ReScan scan(pattern, text);
    for (std::uint64_t used = 0; maxsplit <= 0 || used < static_cast<std::uint64_t>(maxsplit); ++used) {
        if (!TRY(regex_next_captures(scan))) break;
        const auto [s, e] = scan.span(0);
        items.push_back(make_str(text.substr(previous, static_cast<std::size_t>(s) - previous)));
        for (std::size_t g = 1; g <= pattern.group_count; ++g)
            items.push_back(scan.span(g).first < 0 ? PyValue::none() : scan_group_str(scan, g));
        previous = static_cast<std::size_t>(e);
    }
    items.push_back(make_str(text.substr(previous)));
    return make_list(std::move(items));
}

Result<PyValue> regex_findall(const RePattern& pattern, std::string_view text, std::int64_t pos) {
    const auto [start, end] = char_range_to_bytes(text, pos);
    const std::size_t groups = static_cast<std::size_t>(pattern.group_count);
    ValueVec items;
    auto record = [&](const ReScan& scan) {
        if (groups <= 1) {
            items.push_back(scan_group_str(scan, groups));
            return;
        }
        ValueVec row;
        row.reserve(groups);
        for (std::size_t g = 1; g <= groups; ++g) row.push_back(scan_group_str(scan, g));
        items.push_back(make_tuple(std::move(row)));
    };
    ReScan scan(pattern, text);
    if (start == 0 && end == text.size()) {
        while (TRY(regex_next_captures(scan))) record(scan);
        return make_list(std::move(items));
    }
    // From a later position every match is recorded, an empty one right after a non-empty one too.
    std::size_t offset = start;
    for (;;) {
        TRY(budget_step());
        if (!TRY(scan.find(offset, ReAnchor::None))) break;
        record(scan);
        const auto [s, e] = scan.span(0);
        offset = e > s ? static_cast<std::size_t>(e)
                       : static_cast<std::size_t>(e) + utf8_sequence_length(text, static_cast<std::size_t>(e));
        if (offset > text.size()) break;
    }
    return make_list(std::move(items));
}

}  // namespace vorn
