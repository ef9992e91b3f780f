// The methods of list, tuple, dict and set. Membership is value_eq everywhere (no hashing). Every scan
// holds a reader borrow and every change a writer borrow, each only as long as it needs; where a
// method reads its argument and then writes, the argument is copied out first, so a container
// passed to its own method is never read while it is written.
#include <algorithm>

#include "runtime/py_methods.h"

namespace vorn {

namespace {

// Runs the methods of the four container kinds by name. Each entry point looks the name up in a
// constant table, gets an enumerator and switches on it; an unknown name becomes an error result.
// Items sit in plain vectors inside shared cells, so lookups are linear scans and stored order is
// kept. Code that finds a position first and changes the vector afterwards lets the reader borrow
// end before it takes the writer borrow. Sets work differently from the rest: they compute on a
// local copy of their members and touch the cell again only to store a result.
bool contains(const ValueVec& items, const PyValue& x) { return find_equal(items, x).has_value(); }

// count and index of lists and tuples, on a snapshot of the items.
enum class SeqQuery : std::uint8_t { Count, Index };

// Shared by lists and tuples. Since the scan runs on a copy, no borrow is held while values are
// compared. Count walks all items, so [1, 2, 1] gives 2 for 1, while Index stops at the first
// equal item and fails if there is none.
Result<PyValue> seq_query(const PyValue& receiver, SeqQuery q, Args args) {
    const PyValue x = TRY(method_arg(args, q == SeqQuery::Count ? "count" : "index", 0));
    const ValueVec items = TRY(value_iterate(receiver));
    if (q == SeqQuery::Count) {
        std::int64_t n = 0;
        for (const auto& it : items) n += value_eq(it, x) ? 1 : 0;
        return PyValue::integer(n);
    }
    if (auto at = find_equal(items, x)) return PyValue::integer(static_cast<std::int64_t>(*at));
    return value_error(value_repr(x) + " is not in list");
}

// ---- Lists --------------------------------------------------------------------------------------------

enum class ListMethod : std::uint8_t {
    Add, Append, Clear, Copy, Count, Discard, Extend, Index, Insert, Pop, Popleft, Remove, Reverse, Update,
};
// A new method needs an enumerator, an entry here and a case in list_method. Besides the usual
// list names, the table takes the set-like add, discard and update, and popleft.
constexpr detail::NameTable<ListMethod, 14> kListMethods{
    {"add", ListMethod::Add},         {"append", ListMethod::Append},   {"clear", ListMethod::Clear},
    {"copy", ListMethod::Copy},       {"count", ListMethod::Count},     {"discard", ListMethod::Discard},
    {"extend", ListMethod::Extend},   {"index", ListMethod::Index},     {"insert", ListMethod::Insert},
    {"pop", ListMethod::Pop},         {"popleft", ListMethod::Popleft}, {"remove", ListMethod::Remove},
    {"reverse", ListMethod::Reverse}, {"update", ListMethod::Update},
};

// The reader borrow ends on return, so callers can take the writer borrow next. The position they
// get is good only while the list stays unchanged.
std::optional<std::size_t> list_position(ListCell& c, const PyValue& x) {
    ReadBorrow g(c.flag);
    return find_equal(c.items, x);
}

// Removes one item and returns it, the last one by default. The position is worked out in an inner
// block so that the reader borrow is gone before the writer borrow starts.
Result<PyValue> list_pop(ListCell& c, Args args) {
    std::size_t at;
    {
        ReadBorrow g(c.flag);
        const auto n = static_cast<std::int64_t>(c.items.size());
        // An empty list fails before its argument is looked at.
        if (n == 0) return index_error();
        std::int64_t i = n - 1;
        if (!args.empty()) {
            i = TRY(value_to_i64(args[0]));
            // A negative index counts from the end: with 5 items, -2 becomes 3, while -6 becomes
            // -1 and fails the range check below.
            if (i < 0) i += n;
            if (i < 0 || i >= n) return index_error();
        }
        at = static_cast<std::size_t>(i);
    }
    WriteBorrow g(c.flag);
    // The item is moved out before erase, which shifts the later items down over its slot.
    PyValue item = std::move(c.items[at]);
    c.items.erase(c.items.begin() + static_cast<std::ptrdiff_t>(at));
    return item;
}

// An index out of range is clamped, never refused. With 3 items, -1 gives position 2, -9 gives 0
// and 10 gives 3, which is the end.
Result<PyValue> list_insert(ListCell& c, Args args) {
    const std::int64_t i = TRY(value_to_i64(TRY(method_arg(args, "insert", 0))));
    std::int64_t n;
    {
        ReadBorrow g(c.flag);
        n = static_cast<std::int64_t>(c.items.size());
    }
    std::int64_t p = i >= 0 ? i : std::max<std::int64_t>(0, n + i);
    p = std::min(p, n);
    // The value is fetched after the index has been converted, so a bad index is reported first,
    // and before the writer borrow, so a failure here leaves the list untouched.
    PyValue x = TRY(method_arg(args, "insert", 1));
    WriteBorrow g(c.flag);
    c.items.insert(c.items.begin() + p, std::move(x));
    return PyValue::none();
}

}  // namespace

Result<PyValue> list_method(const PyValue& list, std::string_view name, Args args) {
    const auto id = kListMethods.find(name);
    if (!id) return fail(unknown_method("method .", name));
    auto& c = list.payload<ListCell>();
    switch (*id) {
    case ListMethod::Append: {
        WriteBorrow g(c.flag);
        PyValue x = TRY(method_arg(args, name, 0));
        c.items.push_back(std::move(x));
        return PyValue::none();
    }
    case ListMethod::Extend: {
        // The items are taken before the list changes, so extending a list by itself doubles it.
        ValueVec items = TRY(value_iterate(TRY(method_arg(args, name, 0))));
        WriteBorrow g(c.flag);
        // The items can be moved because the vector is a private copy; the argument they came from
        // keeps its own.
        c.items.insert(c.items.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        return PyValue::none();
    }
    case ListMethod::Insert: return list_insert(c, args);
    case ListMethod::Pop: return list_pop(c, args);
    case ListMethod::Popleft: {
        WriteBorrow g(c.flag);
        // This check must come first, since front() and erase(begin()) are undefined on an empty
        // vector.
        if (c.items.empty()) return index_error();
        PyValue item = std::move(c.items.front());
        // Every remaining item moves down one place, so the cost grows with the length of the
        // list.
        c.items.erase(c.items.begin());
        return item;
    }
    case ListMethod::Remove: {
        const PyValue x = TRY(method_arg(args, name, 0));
        // Only the first equal item is removed. A missing value is an error here, whereas discard
        // lets it pass.
        const auto at = list_position(c, x);
        if (!at) return value_error("list.remove(x): x not in list");
        WriteBorrow g(c.flag);
        c.items.erase(c.items.begin() + static_cast<std::ptrdiff_t>(*at));
        return PyValue::none();
    }
    case ListMethod::Clear: {
        WriteBorrow g(c.flag);
        c.items.clear();
        return PyValue::none();
    }
    case ListMethod::Reverse: {
        WriteBorrow g(c.flag);
        std::reverse(c.items.begin(), c.items.end());
        return PyValue::none();
    }
    case ListMethod::Copy: return make_list(borrowed_items(c));
    case ListMethod::Count: return seq_query(list, SeqQuery::Count, args);
    case ListMethod::Index: return seq_query(list, SeqQuery::Index, args);
    case ListMethod::Add: {
        PyValue x = TRY(method_arg(args, name, 0));
        // Adding a value that is already present changes nothing and still succeeds, so the list
        // behaves like an ordered set here.
        if (list_position(c, x)) return PyValue::none();
        WriteBorrow g(c.flag);
        c.items.push_back(std::move(x));
        return PyValue::none();
    }
    case ListMethod::Discard: {
        const PyValue x = TRY(method_arg(args, name, 0));
        const auto at = list_position(c, x);
        if (!at) return PyValue::none();
        WriteBorrow g(c.flag);
        c.items.erase(c.items.begin() + static_cast<std::ptrdiff_t>(*at));
        return PyValue::none();
    }
    case ListMethod::Update: {
        // Each item is compared with what the list holds at that moment, so repeats are added once.
        ValueVec items = TRY(value_iterate(TRY(method_arg(args, name, 0))));
        // With [1] in the list, updating by [2, 2, 1] gives [1, 2]: the second 2 is found because
        // the first was already stored.
        for (auto& it : items) {
            if (list_position(c, it)) continue;
            // The borrow is taken anew for each item, because list_position needs a reader borrow
            // on the same flag in the next round.
            WriteBorrow g(c.flag);
            c.items.push_back(std::move(it));
        }
        return PyValue::none();
    }
    }
    // Each enumerator has a case that returns, so this only closes the function for a value
    // outside the enum.
    return fail(unknown_method("method .", name));
}

// ---- Tuples -------------------------------------------------------------------------------------------

namespace {
enum class TupleMethod : std::uint8_t { Count, Index };
constexpr detail::NameTable<TupleMethod, 2> kTupleMethods{{"count", TupleMethod::Count}, {"index", TupleMethod::Index}};
}  // namespace

Result<PyValue> tuple_method(const PyValue& tuple, std::string_view name, Args args) {
    const auto id = kTupleMethods.find(name);
    if (!id) return fail(unknown_method("method .", name));
    return seq_query(tuple, *id == TupleMethod::Count ? SeqQuery::Count : SeqQuery::Index, args);
}

// ---- Dictionaries -------------------------------------------------------------------------------------

namespace {

enum class DictMethod : std::uint8_t { Clear, Copy, Get, Items, Keys, Pop, Update, Values };
constexpr detail::NameTable<DictMethod, 8> kDictMethods{
    {"clear", DictMethod::Clear}, {"copy", DictMethod::Copy},     {"get", DictMethod::Get},
    {"items", DictMethod::Items}, {"keys", DictMethod::Keys},     {"pop", DictMethod::Pop},
    {"update", DictMethod::Update}, {"values", DictMethod::Values},
};

// The borrow covers just the search, which leaves pop free to take the writer borrow afterwards.
std::optional<std::size_t> key_position(DictCell& d, const PyValue& key) {
    ReadBorrow g(d.flag);
    return find_key(d.items, key);
}

}  // namespace

Result<PyValue> dict_method(const PyValue& dict, std::string_view name, Args args) {
    const auto id = kDictMethods.find(name);
    if (!id) return fail(unknown_method("method .", name));
    auto& d = dict.payload<DictCell>();
    switch (*id) {
    case DictMethod::Get: {
        const PyValue key = TRY(method_arg(args, name, 0));
        {
            ReadBorrow g(d.flag);
            // The value is copied into the result while the borrow is still held.
            if (const auto at = find_key(d.items, key)) return d.items[*at].second;
        }
        // A missing key is no error for get: the second argument is returned if given, otherwise
        // None.
        return args.size() > 1 ? args[1] : PyValue::none();
    }
    case DictMethod::Pop: {
        const PyValue key = TRY(method_arg(args, name, 0));
        const auto at = key_position(d, key);
        if (!at) {
            // With a default the missing key is not an error; without one the failure carries the
            // key's repr.
            if (args.size() > 1) return args[1];
            return fail(ErrKind::Key, value_repr(key));
        }
        // The pair lives outside the inner block, so the removed key is destroyed only after the
        // writer borrow has ended.
        ValuePair pair;
        {
            WriteBorrow g(d.flag);
            pair = std::move(d.items[*at]);
            d.items.erase(d.items.begin() + static_cast<std::ptrdiff_t>(*at));
        }
        // The explicit move is needed because a member of a local variable is not moved implicitly
        // on return.
        return std::move(pair.second);
    }
    case DictMethod::Keys: case DictMethod::Values: {
        // One borrow covers the whole copy, so the result shows the dict at a single moment, in
        // stored order.
        ReadBorrow g(d.flag);
        ValueVec out;
        out.reserve(d.items.size());
        for (const auto& kv : d.items) out.push_back(*id == DictMethod::Keys ? kv.first : kv.second);
        return make_list(std::move(out));
    }
    case DictMethod::Items: {
        ReadBorrow g(d.flag);
        ValueVec out;
        out.reserve(d.items.size());
        for (const auto& kv : d.items) out.push_back(make_tuple({kv.first, kv.second}));
        return make_list(std::move(out));
    }
    case DictMethod::Copy: return make_dict(borrowed_items(d));
    case DictMethod::Clear: {
        WriteBorrow g(d.flag);
        d.items.clear();
        return PyValue::none();
    }
    case DictMethod::Update: {
        const PyValue other = TRY(method_arg(args, name, 0));
        if (!other.is(Kind::Dict)) return unsupported("dict.update with a non-dict");
        // The argument's pairs are copied out first: d.update(d) then reads a snapshot while it
        // writes, which stores every pair unchanged.
        std::vector<ValuePair> pairs = borrowed_items(other.payload<DictCell>());
        // set_item takes its own writer borrow for each pair, so none may be held here. Updating
        // {a: 1} by {a: 2, b: 3} replaces the value of a in place and appends b.
        for (auto& [k, v] : pairs) TRY(set_item(dict, k, std::move(v)));
        return PyValue::none();
    }
    }
    return fail(unknown_method("method .", name));
}

// ---- Sets ---------------------------------------------------------------------------------------------

namespace {

enum class SetMethod : std::uint8_t {
    Add, Clear, Copy, Difference, DifferenceUpdate, Discard, Intersection, IntersectionUpdate, Isdisjoint,
    Issubset, Issuperset, Pop, Remove, SymmetricDifference, Union, Update,
};
constexpr detail::NameTable<SetMethod, 16> kSetMethods{
    {"add", SetMethod::Add},
    {"clear", SetMethod::Clear},
    {"copy", SetMethod::Copy},
    {"difference", SetMethod::Difference},
    {"difference_update", SetMethod::DifferenceUpdate},
    {"discard", SetMethod::Discard},
    {"intersection", SetMethod::Intersection},
    {"intersection_update", SetMethod::IntersectionUpdate},
    {"isdisjoint", SetMethod::Isdisjoint},
    {"issubset", SetMethod::Issubset},
    {"issuperset", SetMethod::Issuperset},
    {"pop", SetMethod::Pop},
    {"remove", SetMethod::Remove},
    {"symmetric_difference", SetMethod::SymmetricDifference},
    {"union", SetMethod::Union},
    {"update", SetMethod::Update},
};

// The in-place forms build the new members first and take the writer borrow only to store them.
Result<PyValue> set_store(SetCell& c, ValueVec members) {
    WriteBorrow g(c.flag);
    // The old members are replaced as a whole, so an empty vector is all that clear has to pass.
    c.items = std::move(members);
    return PyValue::none();
}

// add, remove and discard take one value, not an iterable, and skip the argument step.
Result<PyValue> set_single(SetCell& c, const ValueVec& S, SetMethod id, std::string_view name, Args args) {
    // S is the caller's copy of c.items. The position found in S is later used on c.items, so the
    // two must still match item for item when the erase runs.
    PyValue x = TRY(method_arg(args, name, 0));
    const auto at = find_equal(S, x);
    if (id == SetMethod::Add) {
        if (at) return PyValue::none();
        WriteBorrow g(c.flag);
        c.items.push_back(std::move(x));
        return PyValue::none();
    }
    if (!at) {
        // Only remove reports a missing value; discard treats it as already done.
        if (id == SetMethod::Remove) return fail(ErrKind::Key, value_repr(x));
        return PyValue::none();
    }
    WriteBorrow g(c.flag);
    c.items.erase(c.items.begin() + static_cast<std::ptrdiff_t>(*at));
    return PyValue::none();
}

// True when there are no other iterables, so intersection() without arguments keeps every member.
bool in_all(const std::vector<ValueVec>& others, const PyValue& x) {
    return std::all_of(others.begin(), others.end(), [&](const ValueVec& o) { return contains(o, x); });
}
// False when there are no other iterables, so difference() without arguments also keeps every
// member.
bool in_any(const std::vector<ValueVec>& others, const PyValue& x) {
    return std::any_of(others.begin(), others.end(), [&](const ValueVec& o) { return contains(o, x); });
}

}  // namespace

Result<PyValue> set_method(const PyValue& set, std::string_view name, Args args) {
    auto& c = set.payload<SetCell>();
    // The copy lets the cases below compare members without a borrow, even when the set is passed
    // to its own method.
    ValueVec S = borrowed_items(c);
    const auto id = kSetMethods.find(name);
    // An empty optional equals no enumerator, so an unknown name falls through to the argument
    // step.
    if (id == SetMethod::Add || id == SetMethod::Remove || id == SetMethod::Discard)
        return set_single(c, S, *id, name, args);

    // Every argument is iterated before the name is looked at further, so even an unknown name
    // reports a non-iterable argument first.
    std::vector<ValueVec> others;
    others.reserve(args.size());
    // This also covers methods that ignore their arguments: pop(5) fails because 5 is not
    // iterable, and the set keeps its members.
    for (const auto& a : args) others.push_back(TRY(value_iterate(a)));
    if (!id) return fail(unknown_method("method set.", name));

    switch (*id) {
    case SetMethod::Pop: {
        // The inner quotes belong to the message, as Python shows the text of a KeyError by its
        // repr.
        if (S.empty()) return fail(ErrKind::Key, "'pop from an empty set'");
        WriteBorrow g(c.flag);
        // The first stored member is taken, so the choice follows the stored order.
        PyValue first = std::move(c.items.front());
        c.items.erase(c.items.begin());
        return first;
    }
    case SetMethod::Clear: return set_store(c, {});
    case SetMethod::Copy: return make_set(std::move(S));
    case SetMethod::Union: case SetMethod::Update: {
        // Each candidate is checked against the growing result, so repeats within or across
        // arguments are added once: {1, 2} with [2, 3] and [3, 4] gives 1, 2, 3, 4.
        ValueVec r = std::move(S);
        for (auto& o : others)
            for (auto& x : o)
                if (!contains(r, x)) r.push_back(std::move(x));
        if (*id == SetMethod::Union) return make_set(std::move(r));
        return set_store(c, std::move(r));
    }
    case SetMethod::Intersection: case SetMethod::IntersectionUpdate:
    case SetMethod::Difference: case SetMethod::DifferenceUpdate: {
        // One loop serves four methods. For {1, 2, 3} with [2, 3] and [3, 4], the intersection
        // keeps 3, which is in both, and the difference keeps 1, which is in neither.
        const bool keep_common = *id == SetMethod::Intersection || *id == SetMethod::IntersectionUpdate;
        ValueVec r;
        r.reserve(S.size());
        for (auto& x : S)
            if (keep_common ? in_all(others, x) : !in_any(others, x)) r.push_back(std::move(x));
        // The plain forms return a new set and leave the receiver alone; the update forms store
        // into it and return None.
        if (*id == SetMethod::Intersection || *id == SetMethod::Difference) return make_set(std::move(r));
        return set_store(c, std::move(r));
    }
    case SetMethod::SymmetricDifference: {
        // The value is dropped, since the call is here for its check: others[0] below exists only
        // if at least one argument was given.
        TRY(method_arg(args, name, 0));
        // The argument may be a list with repeats, which would otherwise be pushed twice: {1, 2}
        // with [2, 3, 3] gives 1 and 3.
        const ValueVec o = unique_values(std::move(others[0]));
        ValueVec r;
        for (const auto& x : S)
            if (!contains(o, x)) r.push_back(x);
        for (const auto& x : o)
            if (!contains(S, x)) r.push_back(x);
        return make_set(std::move(r));
    }
    case SetMethod::Issubset: {
        TRY(method_arg(args, name, 0));
        // An empty set is a subset of anything, since all_of is true on an empty range.
        const bool sub = std::all_of(S.begin(), S.end(), [&](const PyValue& x) { return contains(others[0], x); });
        return PyValue::boolean(sub);
    }
    case SetMethod::Issuperset: {
        TRY(method_arg(args, name, 0));
        // The scan runs the other way round, over the argument. Repeats in it cost time but do not
        // change the answer.
        const bool sup = std::all_of(others[0].begin(), others[0].end(), [&](const PyValue& x) { return contains(S, x); });
        return PyValue::boolean(sup);
    }
    case SetMethod::Isdisjoint: {
        TRY(method_arg(args, name, 0));
        // True as soon as either side is empty, because no common member can then be found.
        const bool none = std::none_of(S.begin(), S.end(), [&](const PyValue& x) { return contains(others[0], x); });
        return PyValue::boolean(none);
    }
    // These three were handled by set_single before the switch and are listed so that it names
    // every enumerator.
    case SetMethod::Add: case SetMethod::Remove: case SetMethod::Discard: break;
    }
    return fail(unknown_method("method set.", name));
}

}  // namespace vorn
