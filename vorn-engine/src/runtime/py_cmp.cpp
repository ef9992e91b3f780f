// Equality, ordering, identity and membership. There is no hashing: lookups are linear scans.
#include <cmath>

#include "numeric/pympf.h"
#include "runtime/py.h"
#include "sym/pysym.h"

namespace vorn {

namespace {

// Containers nested (or holding themselves) deeper than this compare as unequal (==) or fail (<),
// instead of recursing until the stack runs out.
constexpr int kMaxCompareDepth = 1000;
// Equality and ordering count their nesting separately, per thread. Ordering calls value_eq on
// items, so a single comparison can have both counters above zero; each then has its own limit of
// 1000 levels.
thread_local constinit int tl_eq_depth = 0;
thread_local constinit int tl_order_depth = 0;
// Set once an equality test went past the depth limit. Everything that encloses such a test is then
// unequal too (equality needs every item matched, and the too-deep item can match nothing), so the
// Set and Dict scans stop at once instead of trying every other pairing, which on containers that
// hold themselves several times would take exponential time. Cleared when the outermost test ends.
thread_local constinit bool tl_eq_too_deep = false;

// Has to be a local that lives as long as the container comparison it guards. The constructor
// counts even when it refuses, so the destructor can decrement without a condition. The flag
// survives while inner guards unwind and is cleared only when the count returns to zero, so it
// cannot leak into the next comparison.
struct EqDepth {
    bool ok;
    EqDepth() : ok(++tl_eq_depth <= kMaxCompareDepth) {
        if (!ok) tl_eq_too_deep = true;
    }
    ~EqDepth() {
        if (--tl_eq_depth == 0) tl_eq_too_deep = false;
    }
};

// Needs no flag of its own: passing the limit makes value_compare return an error, and that ends
// the enclosing comparisons at once.
struct OrderDepth {
    bool ok;
    OrderDepth() : ok(++tl_order_depth <= kMaxCompareDepth) {}
    ~OrderDepth() { --tl_order_depth; }
};

bool is_num3(const PyValue& v) { return v.is_small_int() || v.is(Kind::Float); }

// Compares by position and takes no borrow itself, so for lists the caller must hold both read
// borrows throughout.
bool eq_items(const ValueVec& a, const ValueVec& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!value_eq(a[i], b[i])) return false;
    return true;
}

bool contains_eq(const ValueVec& items, const PyValue& x) {
    for (const auto& y : items) {
        if (value_eq(x, y)) return true;
        // Matters only inside an enclosing container comparison. Called from set_is_subset at the
        // top level, the flag has already been cleared when value_eq returns, so the scan simply
        // goes on to the next item.
        if (tl_eq_too_deep) return false;
    }
    return false;
}

// A BigInt/Fraction/Float side of an exact comparison: a rational, a NaN marker, or an error.
struct ExactSide {
    // Meaningful only when nan is false and inf is 0; otherwise it keeps its default and must not
    // be compared.
    mpq_class q;
    bool nan = false;
    int inf = 0;  // +1 / -1 for a Float infinity
};

Result<ExactSide> exact_side(const PyValue& v) {
    ExactSide s;
    if (v.is(Kind::Float)) {
        double d = v.as_float();
        if (std::isnan(d)) {
            s.nan = true;
        } else if (std::isinf(d)) {
            s.inf = d > 0 ? 1 : -1;
        } else {
            // The result is dereferenced without a check, so NaN and the infinities have to be
            // sorted out first. The conversion loses nothing: 0.5 becomes 1/2, and 0.1 becomes the
            // exact binary fraction it stores rather than 1/10.
            s.q = *float_as_integer_ratio(d);
        }
        return s;
    }
    // An operand with no rational value is an error here; value_eq turns that error into plain
    // inequality.
    auto r = value_to_rational(v);
    if (!r) return type_error("unsupported operand for <");
    s.q = std::move(*r);
    return s;
}

Ordering from_cmp(int c) { return c < 0 ? Ordering::Less : c > 0 ? Ordering::Greater : Ordering::Equal; }

// The order of a Fraction and a Fraction, Int or Bool whose parts fit 64 bits, by cross products in 128
// bits; none for other pairs.
std::optional<Ordering> small_rational_order(const PyValue& a, const PyValue& b) {
    // Without a Fraction on either side there is nothing for this shortcut to do, and the caller
    // goes on to its later rules.
    if (!a.is(Kind::Fraction) && !b.is(Kind::Fraction)) return std::nullopt;
    const auto x = small_rational(a);
    if (!x) return std::nullopt;
    const auto y = small_rational(b);
    if (!y) return std::nullopt;
    // Compares 1/3 and 2/5 as 1 * 5 against 2 * 3, giving Less. This relies on positive
    // denominators, and products of two 64-bit parts always fit 128 bits.
    const __int128 l = static_cast<__int128>(x->num) * y->den, r = static_cast<__int128>(y->num) * x->den;
    return l < r ? Ordering::Less : l > r ? Ordering::Greater : Ordering::Equal;
}

Result<Ordering> double_path(const PyValue& a, const PyValue& b) {
    double x = TRY(value_to_f64(a));
    double y = TRY(value_to_f64(b));
    // Ordering has no value for unordered operands, so a NaN must become an error before the
    // comparison below would report it as Equal.
    if (std::isnan(x) || std::isnan(y)) return unsupported("nan");
    return x < y ? Ordering::Less : x > y ? Ordering::Greater : Ordering::Equal;
}

}  // namespace

Result<std::optional<Ordering>> exact_compare(const PyValue& a, const PyValue& b) {
    // An infinity has no rational form, so its sign alone settles the order before any fraction is
    // compared.
    if (b.is(Kind::Float) && std::isinf(b.as_float())) {
        return std::optional<Ordering>(b.as_float() > 0 ? Ordering::Less : Ordering::Greater);
    }
    ExactSide x = TRY(exact_side(a));
    if (x.inf != 0) return std::optional<Ordering>(x.inf > 0 ? Ordering::Greater : Ordering::Less);
    ExactSide y = TRY(exact_side(b));
    // The empty optional means unordered, which is different from an error: value_eq reads it as
    // unequal, value_compare as unsupported.
    if (x.nan || y.nan) return std::optional<Ordering>();
    return std::optional<Ordering>(from_cmp(cmp(x.q, y.q)));
}

std::optional<Ordering> mpf_partial_cmp(const PyValue& a, const PyValue& b) {
    const MpfView x(a), y(b);
    // NaN has to be caught first, because mpfr_cmp returns 0 for it and from_cmp would make that
    // Equal.
    if (!x || !y || mpfr_nan_p(x.get()) || mpfr_nan_p(y.get())) return std::nullopt;
    return from_cmp(mpfr_cmp(x.get(), y.get()));
}

bool value_eq(const PyValue& a, const PyValue& b) {
    const Kind ka = a.kind(), kb = b.kind();
    // Bool, Int and Float pairs, what the procedures compare almost always, meet no rule before the
    // last numeric one: integers exactly, anything with a Float as doubles.
    if (is_num3(a) && is_num3(b)) {
        // Two integers must not go through doubles: 9007199254740993 and 9007199254740992 would
        // both become the latter and compare equal.
        if (a.is_small_int() && b.is_small_int()) return a.small_int() == b.small_int();
        const double x = a.is(Kind::Float) ? a.as_float() : static_cast<double>(a.small_int());
        const double y = b.is(Kind::Float) ? b.as_float() : static_cast<double>(b.small_int());
        return x == y;
    }

    if (ka == Kind::None) return kb == Kind::None;
    if (ka == Kind::Str && kb == Kind::Str) return a.as_str() == b.as_str();
    // Both sides must be the same kind of container, so a List and a Tuple with the same items do
    // not match here.
    if ((ka == Kind::List && kb == Kind::List) || (ka == Kind::Tuple && kb == Kind::Tuple) ||
        (ka == Kind::Set && kb == Kind::Set) || (ka == Kind::Dict && kb == Kind::Dict)) {
        EqDepth depth;
        if (!depth.ok) return false;
        if (ka == Kind::List) {
            auto& x = a.payload<ListCell>();
            auto& y = b.payload<ListCell>();
            // Both borrows stay open while items are compared. A list compared with itself, or one
            // that holds itself, borrows the same flag more than once, so read borrows have to be
            // able to overlap.
            ReadBorrow g1(x.flag), g2(y.flag);
            return eq_items(x.items, y.items);
        }
        if (ka == Kind::Tuple) return eq_items(a.payload<TupleCell>().items, b.payload<TupleCell>().items);
        if (ka == Kind::Set) {
            auto& x = a.payload<SetCell>();
            auto& y = b.payload<SetCell>();
            ReadBorrow g1(x.flag), g2(y.flag);
            // With equal sizes and no duplicates inside a set, finding each item of x in y is
            // enough; the reverse direction need not be checked. The cost grows with the product
            // of the sizes.
            if (x.items.size() != y.items.size()) return false;
            for (const auto& item : x.items)
                if (!contains_eq(y.items, item)) return false;
            return true;
        }
        auto& x = a.payload<DictCell>();
        auto& y = b.payload<DictCell>();
        ReadBorrow g1(x.flag), g2(y.flag);
        if (x.items.size() != y.items.size()) return false;
        for (const auto& [k, v] : x.items) {
            bool found = false;
            for (const auto& [j, w] : y.items) {
                // Key and value must match in the same entry, while the position of the entry does
                // not matter.
                if (value_eq(k, j) && value_eq(v, w)) {
                    found = true;
                    break;
                }
                if (tl_eq_too_deep) return false;
            }
            if (!found) return false;
        }
        return true;
    }
    if (ka == Kind::Poly && kb == Kind::Poly) {
        const Poly& p = a.payload<PolyCell>().p;
        const Poly& q = b.payload<PolyCell>().p;
        if (*p.gen != *q.gen || p.coeffs != q.coeffs) return false;
        // If only one side has symbolic coefficients the polynomials differ; if neither has, the
        // comparison of coeffs above has already decided.
        if (!p.sym_coeffs || !q.sym_coeffs) return !p.sym_coeffs && !q.sym_coeffs;
        // Shared storage means identical coefficients, which spares the term-by-term comparison.
        if (p.sym_coeffs.shares(q.sym_coeffs)) return true;
        if (p.sym_coeffs->size() != q.sym_coeffs->size()) return false;
        for (std::size_t i = 0; i < p.sym_coeffs->size(); ++i)
            if (!symexpr_eq((*p.sym_coeffs)[i], (*q.sym_coeffs)[i])) return false;
        return true;
    }
    // The order of these rules matters: a pair with an Mpf is settled here, before the Poly, Expr
    // and Complex rules can see it. An unordered result is an empty optional and so counts as
    // unequal.
    if (ka == Kind::Mpf || kb == Kind::Mpf) return mpf_partial_cmp(a, b) == Ordering::Equal;
    if (ka == Kind::Poly || kb == Kind::Poly) return false;
    if (ka == Kind::Expr || kb == Kind::Expr) {
        auto x = value_as_sym(a);
        auto y = value_as_sym(b);
        // A side with no symbolic form makes the pair unequal rather than raising an error.
        return x && y && symexpr_eq(*x, *y);
    }
    if (ka == Kind::Complex || kb == Kind::Complex) {
        auto x = value_to_complex(a);
        auto y = value_to_complex(b);
        if (x && y) return x->re == y->re && x->im == y->im;
    }
    if (const auto o = small_rational_order(a, b)) return *o == Ordering::Equal;
    if (ka == Kind::BigInt || kb == Kind::BigInt || ka == Kind::Fraction || kb == Kind::Fraction) {
        // A BigInt and a Float are compared exactly: 10**23 differs from 1e23, because the nearest
        // double is 99999999999999991611392. An error, an unordered pair and a different value all
        // end as false.
        auto r = exact_compare(a, b);
        return r && *r && **r == Ordering::Equal;
    }
    return false;
}

Result<Ordering> value_compare(const PyValue& a, const PyValue& b) {
    const Kind ka = a.kind(), kb = b.kind();
    // Subtracting the two values could overflow, so the sign is built from two comparisons.
    if (a.is_small_int() && b.is_small_int()) return from_cmp((a.small_int() > b.small_int()) - (a.small_int() < b.small_int()));
    if (ka == Kind::Mpf || kb == Kind::Mpf) {
        auto o = mpf_partial_cmp(a, b);
        if (!o) return unsupported("nan or not a number");
        return *o;
    }
    // Symbolic values are ordered by their double values, so two expressions that round to the
    // same double count as Equal here even if value_eq tells them apart.
    if (ka == Kind::Expr || kb == Kind::Expr) return double_path(a, b);
    if (const auto o = small_rational_order(a, b)) return *o;
    if (ka == Kind::BigInt || kb == Kind::BigInt || ka == Kind::Fraction || kb == Kind::Fraction) {
        auto o = TRY(exact_compare(a, b));
        if (!o) return unsupported("nan");
        return *o;
    }
    if (is_num3(a) && is_num3(b)) return double_path(a, b);
    if (ka == Kind::Str && kb == Kind::Str) {
        int c = a.as_str().compare(b.as_str());
        return from_cmp(c);
    }
    if ((ka == Kind::List && kb == Kind::List) || (ka == Kind::Tuple && kb == Kind::Tuple)) {
        OrderDepth depth;
        // Equality can answer false when nesting is too deep, but no Ordering would be a truthful
        // answer, so this is an error.
        if (!depth.ok) return unsupported("a comparison of containers nested deeper than 1000 levels");
        // Works on item vectors rather than under borrows. The first unequal pair decides: [1, 2,
        // 3] is less than [1, 3] because 2 < 3. If one is a prefix of the other, the shorter is
        // less.
        ValueVec x = TRY(value_iterate(a));
        ValueVec y = TRY(value_iterate(b));
        const std::size_t n = std::min(x.size(), y.size());
        for (std::size_t i = 0; i < n; ++i)
            if (!value_eq(x[i], y[i])) return value_compare(x[i], y[i]);
        return from_cmp((x.size() > y.size()) - (x.size() < y.size()));
    }
    return type_error("'<' not supported");
}

namespace {

// The cases in which < and <= defer to value_compare rather than to a double comparison.
bool exact_integer_route(const PyValue& a, const PyValue& b, bool mpf_counts_as_float) {
    const Kind ka = a.kind(), kb = b.kind();
    if (ka == Kind::BigInt) return true;
    // Together with the tests around it, this sends integer pairs, and a Float against a BigInt in
    // either order, to the exact comparison. A Float against a small integer or another Float is
    // left to doubles.
    if (a.is_small_int() && (b.is_small_int() || kb == Kind::BigInt)) return true;
    if ((ka == Kind::Float || (mpf_counts_as_float && ka == Kind::Mpf)) && kb == Kind::BigInt) return true;
    return false;
}

bool numeric_for_lt(const PyValue& v) { return is_num3(v) || v.is(Kind::BigInt); }

}  // namespace

Result<bool> op_lt(const PyValue& a, const PyValue& b) {
    // The step is taken before any shortcut, so even the cheapest comparison counts against the
    // budget.
    TRY(budget_step());
    // Gives false for a NaN, where value_compare would return an error.
    if (a.is(Kind::Float) && b.is(Kind::Float)) return a.as_float() < b.as_float();
    const bool sa = a.is(Kind::Set), sb = b.is(Kind::Set);
    // A proper subset: {1} < {1, 2} holds, but {1} < {1} does not, since the reverse test succeeds
    // too.
    if (sa && sb) return set_is_subset(a, b) && !set_is_subset(b, a);
    if (sa || sb) return type_error("unsupported operand for <");
    if (a.is(Kind::Mpf) || b.is(Kind::Mpf)) return mpf_partial_cmp(a, b) == Ordering::Less;
    if (numeric_for_lt(a) && numeric_for_lt(b)) {
        if (exact_integer_route(a, b, false)) return TRY(value_compare(a, b)) == Ordering::Less;
        double x = TRY(value_to_f64(a));
        double y = TRY(value_to_f64(b));
        return x < y;
    }
    return TRY(value_compare(a, b)) == Ordering::Less;
}

Result<bool> op_le(const PyValue& a, const PyValue& b) {
    TRY(budget_step());
    if (a.is(Kind::Float) && b.is(Kind::Float)) return a.as_float() <= b.as_float();
    const bool sa = a.is(Kind::Set), sb = b.is(Kind::Set);
    if (sa && sb) return set_is_subset(a, b);
    if (sa || sb) return type_error("unsupported operand for <=");
    // Unlike in op_lt, an Mpf joins the numeric kinds here, and the true passed below sends an Mpf
    // against a BigInt to value_compare.
    auto numeric = [](const PyValue& v) { return numeric_for_lt(v) || v.is(Kind::Mpf); };
    if (numeric(a) && numeric(b)) {
        if (exact_integer_route(a, b, true)) return TRY(value_compare(a, b)) != Ordering::Greater;
        // An Mpf is rounded to a double here, unlike in <.
        double x = TRY(value_to_f64(a));
        double y = TRY(value_to_f64(b));
        return x <= y;
    }
    return TRY(value_compare(a, b)) != Ordering::Greater;
}

bool op_is(const PyValue& a, const PyValue& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case Kind::None: return true;
    case Kind::Bool: return a.as_bool() == b.as_bool();
    // Follows CPython's cache of small integers: 256 is 256 holds, 257 is 257 does not.
    case Kind::Int: return a.as_int() == b.as_int() && a.as_int() >= -5 && a.as_int() <= 256;
    case Kind::Str: case Kind::List: case Kind::Tuple: case Kind::Dict: case Kind::Set:
        return a.cell() == b.cell();
    // The remaining kinds are never identical here, not even a value tested against itself.
    default: return false;
    }
}

std::optional<std::size_t> find_equal(std::span<const PyValue> items, const PyValue& x) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (value_eq(items[i], x)) return i;
    return std::nullopt;
}

std::optional<std::size_t> find_key(std::span<const ValuePair> pairs, const PyValue& key) {
    if (key.is(Kind::Str)) {
        // The usual key: a Str equals only a Str of the same text, and often is the very same Str.
        const std::string_view text = key.as_str();
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const PyValue& k = pairs[i].first;
            // The conditional applies to the whole test: for a Str key either the same cell or the
            // same text will do, with the cheap cell check first, and any other key goes through
            // value_eq.
            if (k.is(Kind::Str) ? k.cell() == key.cell() || k.as_str() == text : value_eq(k, key)) return i;
        }
        return std::nullopt;
    }
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (value_eq(pairs[i].first, key)) return i;
    return std::nullopt;
}

Result<bool> value_contains(const PyValue& c, const PyValue& x) {
    if (c.is(Kind::Str)) {
        if (!x.is(Kind::Str)) return type_error("a str is required");
        return c.as_str().find(x.as_str()) != std::string_view::npos;
    }
    if (c.is(Kind::Dict)) {
        auto& d = c.payload<DictCell>();
        ReadBorrow g(d.flag);
        // Only keys are searched. The borrow must outlast find_key, which works on a view of the
        // dict's own items.
        return find_key(d.items, x).has_value();
    }
    // The temporary vector lives until the end of this statement, long enough for the search; only
    // whether an index was found is kept, not the index.
    return find_equal(TRY(value_iterate(c)), x).has_value();
}

// Both arguments must already be Sets, as the payloads are taken unchecked. An empty a is a subset
// of any b.
bool set_is_subset(const PyValue& a, const PyValue& b) {
    auto& x = a.payload<SetCell>();
    auto& y = b.payload<SetCell>();
    ReadBorrow g1(x.flag), g2(y.flag);
    for (const auto& item : x.items)
        if (!contains_eq(y.items, item)) return false;
    return true;
}

// Keeps the first of equal values and the original order: 1, True, 2 becomes 1, 2. Each item is
// checked against those already kept, so the time can grow with the square of the length.
ValueVec unique_values(ValueVec items) {
    ValueVec out;
    out.reserve(items.size());
    for (auto& item : items)
        if (!find_equal(out, item)) out.push_back(std::move(item));
    return out;
}

}  // namespace vorn
