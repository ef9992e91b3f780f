// The regular-expression module: Python pattern syntax compiled for the backtracking engine (PCRE2),
// the per-thread pattern cache, matching, Match and Pattern values with their methods, and the
// operations over successive matches (sub, split, findall).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/py.h"

namespace vorn {

// Python's flag values; only these four are accepted.
inline constexpr std::int64_t kReIgnoreCase = 2;
inline constexpr std::int64_t kReMultiline = 8;
inline constexpr std::int64_t kReDotAll = 16;
inline constexpr std::int64_t kReVerbose = 64;

// What the engine may spend before a search is refused: steps at one start position, steps of one call
// of search, match, fullmatch, findall, split or sub over all its start positions and matches (refused
// with the same error), and memory. A call may take the fixed limit and a modest number of steps for
// every byte of its text, so a long text is scanned in time linear in its length.
inline constexpr std::uint32_t kReMatchLimit = 10'000'000;        // backtracking steps per start position
inline constexpr std::uint64_t kReCallWorkLimit = 10'000'000;     // engine steps of one call, and
inline constexpr std::uint64_t kReCallStepsPerByte = 100;         // these per byte of its text
inline constexpr std::uint32_t kReHeapLimitKiB = 64 * 1024;       // memory of the backtracking frames

// Byte span of one group, (-1, -1) when the group took no part in the match.
using ReSpan = std::pair<std::int64_t, std::int64_t>;
inline constexpr ReSpan kReAbsent{-1, -1};

using ReGroupNames = std::vector<std::pair<std::string, std::size_t>>;

// One compiled engine program; its inside is the engine's and stays in the module's sources.
struct ReProgram;
struct ReProgramDeleter {
    void operator()(ReProgram* p) const noexcept;
};
using ReProgramPtr = std::unique_ptr<ReProgram, ReProgramDeleter>;

// The payload of a Pattern value. One program serves search, match and fullmatch: the anchoring of
// the two latter is asked for when matching, so the pattern text is never wrapped.
struct RePattern : Cell {
    ReProgramPtr program;
    std::string pattern;                              // the text exactly as passed in
    std::shared_ptr<const ReGroupNames> group_names;  // ascending group index
    std::int64_t flags = 0;
    std::uint64_t group_count = 0;                    // group 0 not counted
};

// The payload of a Match value. Spans are byte offsets into the whole subject, group 0 first; every
// position a method returns is a character index.
struct ReMatch : Cell {
    std::vector<ReSpan> spans;
    std::shared_ptr<const ReGroupNames> group_names;  // the pattern's list, shared
    PyValue subject;                                  // the Str that was searched, shared
};

// ---- Compilation and the per-thread cache ------------------------------------------------------------

// Compiles (or takes from this thread's cache) a pattern; the result is a Pattern value, the shared
// handle of its RePattern.
Result<PyValue> regex_compile(std::string_view pattern, std::int64_t flags);

// re.compile at the value level: a Pattern comes back unchanged, a Str is compiled, anything else is
// refused.
Result<PyValue> regex_pattern_argument(const PyValue& value, std::int64_t flags);

// The engine text of a pattern: the flag prefix followed by the translated body.
Result<std::string> regex_translate(std::string_view pattern, std::int64_t flags);

// Compiles one engine program from engine text; use_jit false keeps it to the engine's interpreter.
Result<ReProgramPtr> engine_compile(std::string_view program_text, bool use_jit = true);

// Every named group of a program, ascending group index.
ReGroupNames regex_group_names(const ReProgram& program);

// Stores a record under (pattern, flags) and hands back the one it replaces, if any.
std::optional<PyValue> regex_cache_insert(std::string_view pattern, std::int64_t flags, PyValue record);

// ---- Matching -------------------------------------------------------------------------------------------

enum class ReAnchor : std::uint8_t { None, Start, Both };

// One pass of the engine over one text: holds the engine's scratch space for a run of searches, so a
// loop over successive matches allocates nothing per match, and the work the call has done. Not
// copyable; lives within one call.
//
// The engine's own limit restarts at every start position, so the scan bounds the call's work itself.
// While the text is short it gives every start position a share of the call's limit, small enough
// that all positions a search may try stay within it, and runs the plain program. When a position
// needs more than its share, or the text is too long for shares worth having, it runs the program
// compiled with a callout before every item from then on, and counts the steps exactly. Either part
// stays within the call's limit.
class ReScan {
public:
    ReScan(const RePattern& pattern, std::string_view text);
    ~ReScan();
    ReScan(const ReScan&) = delete;
    ReScan& operator=(const ReScan&) = delete;

    // The first match at or after byte offset `from` (which lies on a character boundary), with
    // the whole text visible to look-behind and word boundaries. False when there is none.
    Result<bool> find(std::size_t from, ReAnchor anchor);
    // Spans of the last match found, group_count + 1 of them.
    ReSpan span(std::size_t group) const noexcept;
    void append_spans(std::vector<ReSpan>& out) const;

    const RePattern& pattern() const noexcept { return *pattern_; }
    std::string_view text() const noexcept { return text_; }

    // State of the successive-match iteration (regex_next_captures).
    std::size_t next_offset = 0;
    std::int64_t last_end = -1;

private:
    Result<bool> found(int rc);

    const RePattern* pattern_;
    std::string_view text_;
    void* match_data_;     // the engine's match data: one of this thread's spares, or a new one
    bool utf_checked_ = false;
    int found_pairs_ = 0;  // group spans the last match set
    std::uint64_t limit_;        // the engine steps this call may take
    std::uint64_t shares_left_;  // what the positions' shares may still add up to
    std::uint64_t counted_ = 0;  // steps counted since counting began
    bool counting_ = false;
};

// Character range (start, optional end) as byte offsets: negative positions count as 0, positions
// beyond the text as its length.
std::pair<std::size_t, std::size_t> char_range_to_bytes(std::string_view text, std::int64_t pos,
                                                        std::optional<std::int64_t> endpos = std::nullopt);

// re's match, search and fullmatch from a character position: a Match value, None, or an error.
Result<PyValue> regex_match_at(const RePattern& pattern, std::string_view mode, const PyValue& subject,
                               std::int64_t pos);

// A Match value from one set of captures (group_count + 1 byte spans).
PyValue make_match(const RePattern& pattern, const PyValue& subject, std::vector<ReSpan> captures);

// The methods of Match values: group, groups, groupdict, start, end, span.
Result<PyValue> match_method(const ReMatch& match, std::string_view name, std::span<const PyValue> args);
Result<PyValue> match_method(const PyValue& match, std::string_view name, std::span<const PyValue> args);

// The text of one group (by number or name), or None when it took no part; also serves m[g].
Result<PyValue> match_group_value(const ReMatch& match, const PyValue& group);
Result<PyValue> match_group_value(const PyValue& match, const PyValue& group);

// A Tuple of the group values in argument order, or the first error.
Result<PyValue> match_groups_tuple(const ReMatch& match, std::span<const PyValue> groups);

// The methods of Pattern values: sub, search, match, split, findall, fullmatch.
Result<PyValue> regex_pattern_method(const RePattern& pattern, std::string_view name,
                                     std::span<const PyValue> args);
Result<PyValue> regex_pattern_method(const PyValue& pattern, std::string_view name,
                                     std::span<const PyValue> args);

// ---- Successive matches, sub, split, findall -----------------------------------------------------------

// All reported matches of one text, flat: `width` spans (group_count + 1) per match, in text order.
struct ReCaptureList {
    std::size_t width = 1;
    std::vector<ReSpan> spans;
    std::size_t size() const noexcept { return spans.size() / width; }
    std::span<const ReSpan> operator[](std::size_t i) const noexcept {
        return std::span<const ReSpan>(spans).subspan(i * width, width);
    }
};

// Advances `scan` to the next reported match of the successive-match iteration (an empty match
// that ends where the last reported match ended is skipped); false at the end.
Result<bool> regex_next_captures(ReScan& scan);

// Every reported match of the pattern in the text.
Result<ReCaptureList> regex_all_captures(const RePattern& pattern, std::string_view text);

// Pattern.sub with a template Str or a Function; every match is replaced.
Result<PyValue> regex_sub(const RePattern& pattern, const PyValue& repl, const PyValue& text);

// The text of a group by number within one set of captures; a number beyond the group count fails.
Result<std::string_view> regex_group_text(std::uint64_t group_count, std::string_view text,
                                          std::span<const ReSpan> captures, std::uint64_t group);

// Other "re.error: " + message.
PyError regex_error(std::string_view message);

// Pattern.split: maxsplit 0 or negative means no limit.
Result<PyValue> regex_split(const RePattern& pattern, std::string_view text, std::int64_t maxsplit);

// Pattern.findall from a character position.
Result<PyValue> regex_findall(const RePattern& pattern, std::string_view text, std::int64_t pos);

// A group's text as a Str, the empty Str when it took no part.
PyValue findall_group_str(std::string_view text, std::span<const ReSpan> captures, std::size_t group);

}  // namespace vorn
