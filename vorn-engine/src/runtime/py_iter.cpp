// Iteration (snapshots and the live list iterator), subscription, slicing and calls.
#include "runtime/pyre.h"
#include "runtime/py.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// Splits UTF-8 text into one-character strings.
ValueVec str_chars(std::string_view s) {
    ValueVec out;
    // The byte count is an upper bound for the number of characters, so the vector never grows in
    // the loop.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        // Each step covers one whole character: "aé" takes 3 bytes and gives two strings, from
        // bytes 0 to 1 and 1 to 3.
        const std::size_t j = utf8_char_end(s, i);
        out.push_back(make_str(s.substr(i, j - i)));
        i = j;
    }
    return out;
}

// Byte offset of character index k (k <= number of characters).
std::size_t char_offset(const StrCell& c, std::size_t k) { return c.ascii() ? k : utf8_offset(c.s, k); }

Result<std::size_t> resolve_index(const PyValue& i, std::size_t len) {
    std::int64_t k = TRY(value_to_i64(i));
    if (k < 0) k += static_cast<std::int64_t>(len);
    // The cast turns an index that is still negative into a huge number, so one comparison checks
    // both ends. With length 5, -2 becomes 3, and -6 becomes -1 and fails. With length 0 every
    // index fails.
    if (static_cast<std::uint64_t>(k) >= len) return index_error();
    return static_cast<std::size_t>(k);
}

}  // namespace

// The result is a separate vector and no borrow outlives the call, so callers may change the
// container while they walk it. A dict yields its keys.
Result<ValueVec> value_iterate(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Str: return str_chars(v.as_str());
    case Kind::List: return borrowed_items(v.payload<ListCell>());
    case Kind::Set: return borrowed_items(v.payload<SetCell>());
    case Kind::Tuple: return v.payload<TupleCell>().items;
    case Kind::Dict: {
        auto& c = v.payload<DictCell>();
        ReadBorrow g(c.flag);
        ValueVec keys;
        keys.reserve(c.items.size());
        for (const auto& kv : c.items) keys.push_back(kv.first);
        return keys;
    }
    default: return type_error("object is not iterable");
    }
}

Result<ValueIter> value_iter(const PyValue& v) {
    // Only lists are read live, so a loop sees changes made to the list while it runs.
    if (v.is(Kind::List)) return ValueIter::live(v);
    return ValueIter::snapshot(TRY(value_iterate(v)));
}

std::optional<PyValue> ValueIter::next() {
    if (!is_live_) {
        if (pos_ >= items_.size()) return std::nullopt;
        // Items are moved out as they are handed over, so a snapshot can be walked only once.
        return std::move(items_[pos_++]);
    }
    auto& c = list_.payload<ListCell>();
    // The borrow lasts for this call alone, which lets the loop body write to the list between
    // steps.
    ReadBorrow g(c.flag);
    const std::uint64_t at = pos_++;
    // The position is checked against the current size, so appended items are reached. If 1 is
    // removed from [1, 2, 3] after it was returned, the next call gives 3, because 2 has moved
    // into the slot already passed.
    if (at < c.items.size()) return c.items[at];
    return std::nullopt;
}

Result<PyValue> get_item(const PyValue& c, const PyValue& i) {
    switch (c.kind()) {
    case Kind::Str: {
        const auto& s = c.payload<StrCell>();
        // The index counts characters, not bytes, and is turned into a byte offset only after the
        // range check.
        const std::size_t k = TRY(resolve_index(i, s.nchars));
        const std::size_t at = char_offset(s, k);
        return make_str(std::string_view(s.s).substr(at, utf8_char_end(s.s, at) - at));
    }
    case Kind::List: {
        auto& l = c.payload<ListCell>();
        ReadBorrow g(l.flag);
        const std::size_t k = TRY(resolve_index(i, l.items.size()));
        return l.items[k];
    }
    case Kind::Tuple: {
        const auto& t = c.payload<TupleCell>();
        const std::size_t k = TRY(resolve_index(i, t.items.size()));
        return t.items[k];
    }
    case Kind::Dict: {
        auto& d = c.payload<DictCell>();
        ReadBorrow g(d.flag);
        if (const auto at = find_key(d.items, i)) return d.items[*at].second;
        return fail(ErrKind::Key, value_repr(i));
    }
    case Kind::Match: return match_group_value(c, i);
    default: return type_error("object is not subscriptable");
    }
}

Result<void> set_item(const PyValue& c, const PyValue& i, PyValue x) {
    if (c.is(Kind::Dict)) {
        auto& d = c.payload<DictCell>();
        WriteBorrow g(d.flag);
        // An equal key keeps its place and only its value changes; a new key goes to the end, so
        // the dict stays in insertion order.
        if (const auto at = find_key(d.items, i))
            d.items[*at].second = std::move(x);
        else
            d.items.emplace_back(i, std::move(x));
        return {};
    }
    if (c.is(Kind::List)) {
        auto& l = c.payload<ListCell>();
        std::size_t k;
        {
            ReadBorrow g(l.flag);
            // Assignment replaces an existing item and never lengthens the list. The inner block
            // ends the reader borrow before the writer borrow is taken.
            k = TRY(resolve_index(i, l.items.size()));
        }
        WriteBorrow g(l.flag);
        l.items[k] = std::move(x);
        return {};
    }
    return type_error("object does not support item assignment");
}

// Bounds are clamped instead of failing. With 5 items, start -2 and no end gives items 3 and 4,
// while start -7 becomes -2 and then 0.
Result<PyValue> get_slice(const PyValue& v, std::int64_t start, std::optional<std::int64_t> end) {
    // A Str is cut at character offsets; other kinds through a snapshot of their items.
    const bool is_str = v.is(Kind::Str);
    ValueVec items;
    if (!is_str) items = TRY(value_iterate(v));
    const std::int64_t n = static_cast<std::int64_t>(is_str ? v.payload<StrCell>().nchars : items.size());
    std::int64_t s = start < 0 ? start + n : start;
    if (s < 0) s = 0;
    // A start beyond the end is capped here so that offsets and iterators stay in range.
    const std::int64_t first = std::min(s, n);
    std::int64_t e = n;
    if (end) {
        e = *end < 0 ? *end + n : *end;
        e = std::clamp<std::int64_t>(e, 0, n);
    }
    if (is_str) {
        if (s >= e) return make_str(std::string_view());
        const auto& c = v.payload<StrCell>();
        const std::size_t from = char_offset(c, static_cast<std::size_t>(first));
        return make_str(std::string_view(c.s).substr(from, char_offset(c, static_cast<std::size_t>(e)) - from));
    }
    ValueVec out;
    // The items are moved out of the local snapshot, and a start at or after the end leaves the
    // result empty. Only a tuple gives a tuple back; the other kinds give a list.
    if (s < e) out.assign(std::make_move_iterator(items.begin() + first), std::make_move_iterator(items.begin() + e));
    if (v.is(Kind::Tuple)) return make_tuple(std::move(out));
    return make_list(std::move(out));
}

Result<PyValue> call_value(const PyValue& f, std::span<const PyValue> args) {
    if (!f.is(Kind::Function)) return type_error("object is not callable");
    return f.payload<FunctionCell>().fn(args);
}

Result<void> call_with_kwargs(std::vector<ValuePair>& kw, const PyValue& m) {
    if (!m.is(Kind::Dict)) return type_error("argument after ** must be a mapping");
    auto& d = m.payload<DictCell>();
    ReadBorrow g(d.flag);
    // Pairs go after those already collected, in the dict's order, and equal keys are not merged
    // here.
    kw.insert(kw.end(), d.items.begin(), d.items.end());
    return {};
}

}  // namespace vorn
