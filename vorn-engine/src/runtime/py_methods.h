// Methods of values by name: the dispatch from a receiver's kind and a method name to the operation,
// the methods of numbers and symbolic values, of strings, and of lists, tuples, dictionaries and sets.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/py.h"

namespace vorn {

using Args = std::span<const PyValue>;

// v.name(args...): the one entry of every method call. No keyword arguments exist.
Result<PyValue> call_method(const PyValue& receiver, std::string_view name, Args args);

// Unsupported prefix + name + suffix ("method .foo", "str.foo"): a name the receiver's kind lacks.
PyError unknown_method(std::string_view prefix, std::string_view name, std::string_view suffix = {});

// A copy of argument i, or Type "<name>() missing an argument" when it was not given.
Result<PyValue> method_arg(Args args, std::string_view name, std::size_t i);

// ---- Strings --------------------------------------------------------------------------------------

// A method of a Str receiver; an unknown name fails with Unsupported "str." and the name.
Result<PyValue> str_method(const PyValue& text, std::string_view name, Args args);

// Full Unicode case mappings of a UTF-8 text in the root locale, without any language's special rules:
// "ß" upper-cases to "SS", "İ" lower-cases to "i" and a combining dot.
std::string text_upper(std::string_view s);
std::string text_lower(std::string_view s);

// The text of argument i: Type "missing argument" when absent, "a str is required" when not a Str.
Result<std::string_view> text_arg(Args args, std::size_t i);

// The part of a text that a start position (argument 1) selects, in characters.
struct StartSlice {
    std::string_view part;  // the text from character `start` to its end
    std::int64_t start;     // in characters
};
// Without argument 1 (or with None) the whole text from 0; no value when the start lies beyond the end.
Result<std::optional<StartSlice>> start_slice(std::string_view text, std::size_t nchars, Args args);

// Widths of center/ljust/rjust/zfill above this are refused: a padded text of that size is never
// meant, and it would exhaust memory long before it was useful.
inline constexpr std::int64_t kMaxPadWidth = 1048576;
// Texts built by replace, join and translate are refused above this many characters, the same limit
// as a repeated str.
inline constexpr std::size_t kMaxBuiltChars = std::size_t{1} << 26;

// ---- Containers -----------------------------------------------------------------------------------

// Unknown names fail with Unsupported "method ." and the name ("method set." for a Set).
Result<PyValue> list_method(const PyValue& list, std::string_view name, Args args);
Result<PyValue> tuple_method(const PyValue& tuple, std::string_view name, Args args);
Result<PyValue> dict_method(const PyValue& dict, std::string_view name, Args args);
Result<PyValue> set_method(const PyValue& set, std::string_view name, Args args);

// ---- Name tables ----------------------------------------------------------------------------------

namespace detail {

// A fixed table of method names, bucketed by length at compile time: a lookup tests the name's
// length first and then compares bytes within that bucket only. No hashing, no allocation.
template <class Id, std::size_t N>
class NameTable {
public:
    static constexpr std::size_t kMaxLen = 24;
    struct Entry {
        std::string_view name;
        Id id;
    };

    consteval NameTable(std::initializer_list<Entry> entries) : entries_{}, start_{} {
        if (entries.size() != N) throw "the table's size does not match its entries";
        std::copy(entries.begin(), entries.end(), entries_.begin());
        std::sort(entries_.begin(), entries_.end(),
                  [](const Entry& a, const Entry& b) { return a.name.size() < b.name.size(); });
        for (const auto& e : entries_)
            if (e.name.size() > kMaxLen) throw "method name too long for the table";
        std::size_t k = 0;
        for (std::size_t len = 0; len <= kMaxLen + 1; ++len) {
            while (k < N && entries_[k].name.size() < len) ++k;
            start_[len] = static_cast<std::uint8_t>(k);
        }
    }

    std::optional<Id> find(std::string_view name) const noexcept {
        const std::size_t len = name.size();
        if (len > kMaxLen) return std::nullopt;
        for (std::size_t i = start_[len]; i < start_[len + 1]; ++i)
            if (std::memcmp(entries_[i].name.data(), name.data(), len) == 0) return entries_[i].id;
        return std::nullopt;
    }

private:
    std::array<Entry, N> entries_;
    std::array<std::uint8_t, kMaxLen + 2> start_;
};

}  // namespace detail

}  // namespace vorn
