// The expression type itself: how its variants own and share their parts, the leaves and raw nodes,
// the total order, structural equality, the term split, and the small utilities built on the canonical
// product and power (free symbols, negation, quotient, square root).
#include "sym/sym.h"

#include <algorithm>
#include <cstring>

namespace vorn {

namespace sym_detail {
// Drops one reference and frees the node when none is left. Deleting it also destroys the
// expressions it holds, so the nested parts are given up in turn.
void destroy(ListRep* r) noexcept {
    if (--r->refs == 0) delete r;
}
void destroy(BoxRep* r) noexcept {
    if (--r->refs == 0) delete r;
}
}  // namespace sym_detail

namespace {
// The count starts at 1, and that reference belongs to the node that stores the pointer, so
// callers must not add another.
sym_detail::BoxRep* box(SymExpr e) { return new sym_detail::BoxRep{1, std::move(e)}; }
}  // namespace

// Ends whatever the tag says is held: a number or name is destroyed in place, a shared part loses
// one reference. It finishes as NaN, which owns nothing, so a repeated call does nothing and take
// can fill the object again.
void SymExpr::release() noexcept {
    switch (tag_) {
    case SymTag::Num: u_.num.~mpq_class(); break;
    case SymTag::Symbol: u_.name.~SymName(); break;
    case SymTag::Add: case SymTag::Mul: sym_detail::destroy(u_.list); break;
    case SymTag::Pow:
        sym_detail::destroy(u_.pow.base);
        sym_detail::destroy(u_.pow.exponent);
        break;
    case SymTag::Func: sym_detail::destroy(u_.arg); break;
    case SymTag::Pi: case SymTag::E: case SymTag::ComplexInfinity: case SymTag::NaN: break;
    }
    tag_ = SymTag::NaN;
}

// Moves o's parts here (this holds nothing) and leaves o as NaN.
void SymExpr::take(SymExpr&& o) noexcept {
    tag_ = o.tag_;
    func_ = o.func_;
    switch (o.tag_) {
    case SymTag::Num:
        // A GMP number holds no pointer into itself, so its handle moves by its bytes: no new limbs
        // for the emptied source (an mpq_class move would allocate two), and o, left NaN, frees none.
        std::memcpy(static_cast<void*>(&u_.num), static_cast<const void*>(&o.u_.num), sizeof(mpq_class));
        break;
    case SymTag::Symbol:
        // The name goes through its own move constructor, unlike the number. The emptied source is
        // destroyed here because o ends as NaN, and release does nothing for that tag.
        new (&u_.name) SymName(std::move(o.u_.name));
        o.u_.name.~SymName();
        break;
    // The pointer changes hands with its reference, so the count stays as it is. This is right
    // only because o becomes NaN below and never gives that reference back.
    case SymTag::Add: case SymTag::Mul: u_.list = o.u_.list; break;
    case SymTag::Pow: u_.pow = o.u_.pow; break;
    case SymTag::Func: u_.arg = o.u_.arg; break;
    case SymTag::Pi: case SymTag::E: case SymTag::ComplexInfinity: case SymTag::NaN: break;
    }
    o.tag_ = SymTag::NaN;
}

// Copies o's parts here (this holds nothing): digits are copied, shared parts gain a reference.
void SymExpr::copy_from(const SymExpr& o) {
    switch (o.tag_) {
    case SymTag::Num: new (&u_.num) mpq_class(o.u_.num); break;
    case SymTag::Symbol: new (&u_.name) SymName(o.u_.name); break;
    case SymTag::Add: case SymTag::Mul:
        u_.list = o.u_.list;
        // Copying a sum or product costs one increment however long it is. The shared pointer also
        // lets symexpr_cmp and symexpr_eq answer without walking the list.
        ++u_.list->refs;
        break;
    case SymTag::Pow:
        u_.pow = o.u_.pow;
        ++u_.pow.base->refs;
        ++u_.pow.exponent->refs;
        break;
    case SymTag::Func:
        u_.arg = o.u_.arg;
        ++u_.arg->refs;
        break;
    case SymTag::Pi: case SymTag::E: case SymTag::ComplexInfinity: case SymTag::NaN: break;
    }
    // The tag is set only once the parts are in place, so an exception on the way leaves this as a
    // NaN that owns nothing.
    tag_ = o.tag_;
    func_ = o.func_;
}

SymExpr::SymExpr(const SymExpr& o) : tag_(SymTag::NaN) { copy_from(o); }
SymExpr::SymExpr(SymExpr&& o) noexcept : tag_(SymTag::NaN) { take(std::move(o)); }

SymExpr& SymExpr::operator=(const SymExpr& o) {
    if (this != &o) {
        SymExpr copy(o);  // o may be a part of this expression
        // In e = e.base(), this call may free the box that holds o. The copy made above has its
        // own references or digits, so it outlives that.
        release();
        take(std::move(copy));
    }
    return *this;
}

// o cannot be a part of this expression: parts are reachable only as constants.
SymExpr& SymExpr::operator=(SymExpr&& o) noexcept {
    // Without this test a self-move would release the value and then take the NaN left behind.
    if (this != &o) {
        release();
        take(std::move(o));
    }
    return *this;
}

// ---- Leaves and nodes --------------------------------------------------------------------------------

std::string_view func_name(FuncKind k) {
    // Indexed by the enumerator's value, so the names must stay in the order of FuncKind. A kind
    // added without a name here would read as an empty string.
    static constexpr std::string_view names[kFuncKindCount] = {"sin",  "cos",  "tan",  "sec",  "csc",
                                                               "cot",  "asin", "acos", "atan", "sinh",
                                                               "cosh", "tanh", "exp",  "log",  "Abs"};
    return names[static_cast<int>(k)];
}

// Stores q as it is. Comparison and equality expect lowest terms with a positive denominator, so a
// caller holding something like 2/4 must canonicalize it first.
SymExpr sym_number(mpq_class q) {
    SymExpr e(SymTag::Num);
    new (&e.u_.num) mpq_class(std::move(q));
    return e;
}

SymExpr sym_integer(long n) { return sym_number(mpq_class(n)); }

SymExpr sym_constant(SymTag t) {
    switch (t) {
    case SymTag::Pi: case SymTag::E: case SymTag::ComplexInfinity: return SymExpr(t);
    // A tag that needs parts, such as Num or Add, cannot be built from the tag alone and gives
    // NaN.
    default: return SymExpr(SymTag::NaN);
    }
}

SymExpr sym_symbol(SymName name) {
    SymExpr e(SymTag::Symbol);
    new (&e.u_.name) SymName(std::move(name));
    return e;
}

// Wraps the terms untouched: nothing is flattened, sorted or merged, and an empty list is
// accepted. A caller that needs those steps does them first, for instance with sym_flatten and
// sym_sort.
SymExpr sym_add_node(SymList terms) {
    SymExpr e(SymTag::Add);
    e.u_.list = new sym_detail::ListRep{1, std::move(terms)};
    return e;
}

SymExpr sym_mul_node(SymList factors) {
    SymExpr e(SymTag::Mul);
    e.u_.list = new sym_detail::ListRep{1, std::move(factors)};
    return e;
}

// Builds the power without folding anything, so x to the 1 stays a Pow node here.
SymExpr sym_pow_node(SymExpr base, SymExpr exponent) {
    sym_detail::BoxRep* b = box(std::move(base));
    sym_detail::BoxRep* x = box(std::move(exponent));
    SymExpr e(SymTag::Pow);
    e.u_.pow.base = b;
    e.u_.pow.exponent = x;
    return e;
}

SymExpr sym_func_node(FuncKind kind, SymExpr arg) {
    sym_detail::BoxRep* a = box(std::move(arg));
    SymExpr e(SymTag::Func);
    e.func_ = kind;
    e.u_.arg = a;
    return e;
}

// ---- Order and equality --------------------------------------------------------------------------------

namespace {

std::strong_ordering num_cmp(const mpq_class& a, const mpq_class& b) {
    // Integers, the usual coefficients and exponents, compare without cross-multiplying.
    if (mpz_cmp_ui(a.get_den_mpz_t(), 1) == 0 && mpz_cmp_ui(b.get_den_mpz_t(), 1) == 0)
        return mpz_cmp(a.get_num_mpz_t(), b.get_num_mpz_t()) <=> 0;
    return mpq_cmp(a.get_mpq_t(), b.get_mpq_t()) <=> 0;
}

std::strong_ordering bytes_cmp(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    // An empty view may carry a null pointer, which memcmp must not receive even for a length of
    // 0.
    if (n != 0) {
        const int c = std::memcmp(a.data(), b.data(), n);  // unsigned bytes
        if (c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return a.size() <=> b.size();
}

}  // namespace

// Lexicographic: the first differing item decides, and length counts only when one list is a
// prefix of the other, so {x, y} comes before {x, y, z}.
std::strong_ordering symexpr_list_cmp(std::span<const SymExpr> a, std::span<const SymExpr> b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (const auto c = symexpr_cmp(a[i], b[i]); c != 0) return c;
    return a.size() <=> b.size();
}

// Different tags are ordered by their position in SymTag, so reordering that enum changes how
// sym_sort arranges terms. Past this test both tags agree, which is what allows reading the same
// union member from a and b.
std::strong_ordering symexpr_cmp(const SymExpr& a, const SymExpr& b) {
    if (a.tag_ != b.tag_) return a.tag_ <=> b.tag_;
    switch (a.tag_) {
    case SymTag::Num: return num_cmp(a.u_.num, b.u_.num);
    case SymTag::Symbol:
        if (a.u_.name.shares_text(b.u_.name)) return std::strong_ordering::equal;
        return bytes_cmp(a.u_.name.view(), b.u_.name.view());
    case SymTag::Add: case SymTag::Mul:
        if (a.u_.list == b.u_.list) return std::strong_ordering::equal;
        return symexpr_list_cmp(a.items(), b.items());
    case SymTag::Pow: {
        // The base decides before the exponent: x**3 sorts ahead of y**2 because x precedes y.
        // Equal pointers only skip a walk and never change the answer.
        if (a.u_.pow.base != b.u_.pow.base)
            if (const auto c = symexpr_cmp(a.base(), b.base()); c != 0) return c;
        if (a.u_.pow.exponent == b.u_.pow.exponent) return std::strong_ordering::equal;
        return symexpr_cmp(a.exponent(), b.exponent());
    }
    case SymTag::Func:
        if (a.func_ != b.func_) return a.func_ <=> b.func_;
        if (a.u_.arg == b.u_.arg) return std::strong_ordering::equal;
        return symexpr_cmp(a.arg(), b.arg());
    case SymTag::Pi: case SymTag::E: case SymTag::ComplexInfinity: case SymTag::NaN: break;
    }
    // A constant equals itself, and so does NaN, unlike a floating-point NaN. Sorting needs this,
    // since every item must be equivalent to itself.
    return std::strong_ordering::equal;
}

// Structural, not mathematical: x + y and y + x are equal only if both lists are stored in the
// same order.
bool symexpr_eq(const SymExpr& a, const SymExpr& b) {
    if (a.tag_ != b.tag_) return false;
    switch (a.tag_) {
    // Compares numerators and denominators separately, so it is correct only for numbers in lowest
    // terms.
    case SymTag::Num: return mpq_equal(a.u_.num.get_mpq_t(), b.u_.num.get_mpq_t()) != 0;
    case SymTag::Symbol: return a.u_.name == b.u_.name;
    case SymTag::Add: case SymTag::Mul: {
        if (a.u_.list == b.u_.list) return true;
        const auto x = a.items(), y = b.items();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!symexpr_eq(x[i], y[i])) return false;
        return true;
    }
    case SymTag::Pow:
        return (a.u_.pow.base == b.u_.pow.base || symexpr_eq(a.base(), b.base())) &&
               (a.u_.pow.exponent == b.u_.pow.exponent || symexpr_eq(a.exponent(), b.exponent()));
    case SymTag::Func: return a.func_ == b.func_ && (a.u_.arg == b.u_.arg || symexpr_eq(a.arg(), b.arg()));
    case SymTag::Pi: case SymTag::E: case SymTag::ComplexInfinity: case SymTag::NaN: break;
    }
    return true;
}

// Splices nested nodes of the given tag into the list, one level deep: a sum inside a sum inside
// an item stays nested. With nothing to splice the list comes back unchanged.
SymList sym_flatten(SymList items, SymTag tag) {
    if (std::ranges::none_of(items, [&](const SymExpr& t) { return t.is(tag); })) return items;
    SymList flat;
    flat.reserve(items.size());
    for (SymExpr& t : items) {
        if (t.is(tag)) {
            // These are copied, not moved, because the nested list may be shared with other
            // expressions.
            for (const SymExpr& u : t.items()) flat.push_back(u);
        } else {
            flat.push_back(std::move(t));
        }
    }
    return flat;
}

void sym_sort(SymList& items) {
    auto less = [](const SymExpr& a, const SymExpr& b) { return symexpr_cmp(a, b) < 0; };
    // A list already in order is left alone after one pass of comparisons.
    if (!std::is_sorted(items.begin(), items.end(), less)) sym_detail::stable_sort_short(items.begin(), items.end(), less);
}

// Splits a term into coefficient and rest so that like terms get equal rests: 3*x*y gives 3 and
// x*y, x gives 1 and x, and 5 gives 5 and 1. Only the first factor is looked at for a coefficient.
TermSplit sym_split_term(const SymExpr& t) {
    if (t.is(SymTag::Num)) return {t.num(), sym_integer(1)};
    if (t.is(SymTag::Mul)) {
        const auto f = t.items();
        if (!f.empty() && f[0].is(SymTag::Num)) {
            // A single remaining factor is returned bare. Wrapped in a Mul, the rest of 3*x would
            // not equal the x that a plain x gives.
            if (f.size() == 2) return {f[0].num(), f[1]};
            return {f[0].num(), sym_mul_node(SymList(f.begin() + 1, f.end()))};
        }
    }
    return {mpq_class(1), t};
}

// ---- Utilities ----------------------------------------------------------------------------------------

void sym_free_symbols(const SymExpr& e, std::vector<SymName>& names) {
    switch (e.tag()) {
    case SymTag::Symbol:
        for (const SymName& n : names)
            if (n == e.name()) return;
        names.push_back(e.name());
        return;
    case SymTag::Add: case SymTag::Mul:
        for (const SymExpr& x : e.items()) sym_free_symbols(x, names);
        return;
    case SymTag::Pow:
        sym_free_symbols(e.base(), names);
        sym_free_symbols(e.exponent(), names);
        return;
    case SymTag::Func: sym_free_symbols(e.arg(), names); return;
    case SymTag::Num: case SymTag::Pi: case SymTag::E: case SymTag::ComplexInfinity: case SymTag::NaN: return;
    }
}

// Constant means free of symbols, not finite: zoo and nan qualify too.
bool sym_is_constant(const SymExpr& e) {
    std::vector<SymName> names;
    sym_free_symbols(e, names);
    return names.empty();
}

Result<void> sym_budget_nodes(const SymExpr& e) {
    const WorkBudget& b = work_budget();
    // A spent budget gives 0 rather than wrapping around. The size count then stops at left + 1,
    // which is enough to exceed what remains without walking a huge tree.
    const std::uint64_t left = b.counter < b.limit ? b.limit - b.counter : 0;
    return budget_steps(sym_tree_size(e, left));
}

// Counts a shared part each time it is reached and stops at limit + 1. For x + y + z + w with
// limit 3, the root, x, y and z make 4, and w is not visited.
std::uint64_t sym_tree_size(const SymExpr& e, std::uint64_t limit) {
    std::uint64_t n = 1;
    auto add = [&](const SymExpr& part) {
        if (n <= limit) n += sym_tree_size(part, limit - n);
    };
    switch (e.tag()) {
    case SymTag::Add: case SymTag::Mul:
        for (const SymExpr& x : e.items()) add(x);
        break;
    case SymTag::Pow:
        add(e.base());
        add(e.exponent());
        break;
    case SymTag::Func: add(e.arg()); break;
    case SymTag::Num: case SymTag::Pi: case SymTag::E: case SymTag::Symbol: case SymTag::ComplexInfinity:
    case SymTag::NaN:
        break;
    }
    return n;
}

SymExpr sym_neg(SymExpr x) { return sym_mul2(sym_integer(-1), std::move(x)); }

SymExpr sym_div(SymExpr a, SymExpr b) { return sym_mul2(std::move(a), sym_pow(std::move(b), sym_integer(-1))); }

SymExpr sym_sqrt(SymExpr x) { return sym_pow(std::move(x), sym_number(mpq_class(1, 2))); }

mpq_class rational_from_ints(std::int64_t a, std::uint64_t b) {
    mpq_class q;
    mpz_set_si(q.get_num_mpz_t(), a);
    mpz_set_ui(q.get_den_mpz_t(), b);
    // Reduces to lowest terms, so -6 and 4 give -3/2. b must not be 0, since GMP treats a zero
    // denominator here as a division by zero.
    q.canonicalize();
    return q;
}

}  // namespace vorn
