// Builtin functions: len, min/max, sum, zip, enumerate, reversed, dict, the number attributes,
// comb/factorial/atan2, the exact double sum behind fsum, and +=.
#include <algorithm>
#include <cmath>

#include "numeric/pympf.h"
#include "runtime/py_builtins.h"

namespace vorn {

namespace {

// Computes the builtins on PyValue arguments, with TRY handing a failed conversion or operation
// straight to the caller. Functions that walk an iterable first take its items as a ValueVec from
// value_iterate and then work on that local vector, which is why zip, enumerate and reversed give
// finished lists. Float addition has two routes: builtin_sum carries a running correction, while
// float_fsum keeps exact partials and turns to MPFR when those overflow. comb and factorial meet
// in product_range and refuse oversized requests before multiplying big numbers. Code that touches
// a mutable container's items directly holds a borrow on its flag meanwhile.
constexpr std::int64_t kMaxCombFactorialArg = 200000;

PyError no_attribute(std::string_view name) {
    return PyError{ErrKind::Type, "object has no attribute '" + std::string(name) + "'"};
}

// Shewchuk's exact partials over finite doubles. False when an intermediate sum overflowed.
bool add_partials(std::vector<double>& partials, const std::vector<double>& xs) {
    // Between items the partials are non-zero, rise in magnitude and add up exactly to the items
    // taken so far. Adding 1e-16, 1 and 1e16 leaves all three as partials, since none can absorb
    // its neighbour without loss.
    for (double x : xs) {
        std::size_t kept = 0;
        for (double y : partials) {
            // The error term below is exact only when x has the larger magnitude, hence the swap.
            if (std::fabs(x) < std::fabs(y)) std::swap(x, y);
            const double hi = x + y;
            // lo is what rounding dropped from hi. Floating-point options that allow reassociation
            // would fold it to zero and lose the exactness.
            const double lo = y - (hi - x);
            // Writing in place is sound because kept never passes the element being read, and y is
            // already a copy.
            if (lo != 0.0) partials[kept++] = lo;
            x = hi;
        }
        partials.resize(kept);
        // After an overflow the partials are meaningless, so the caller has to start again from
        // the untouched items.
        if (!std::isfinite(x)) return false;
        if (x != 0.0) partials.push_back(x);
    }
    return true;
}

// The correctly rounded value of the exact sum the partials hold, half-even across partials.
double round_partials(const std::vector<double>& p) {
    std::size_t n = p.size();
    if (n == 0) return 0.0;
    // Starts from the largest partial and adds downwards until something no longer fits; the
    // partials below that point can matter only in a tie.
    double hi = p[--n], lo = 0.0;
    while (n > 0) {
        const double x = hi, y = p[--n];
        hi = x + y;
        lo = y - (hi - x);
        if (lo != 0.0) break;
    }
    // Corrects a tie that was rounded to even although a smaller partial lies beyond it. For
    // 1e-16, 1, 1e16 the loop stops with hi = 1e16 and lo = 1, exactly half a step; the remaining
    // 1e-16 has the same sign, so the answer must be 1e16 + 2.
    if (n > 0 && ((lo < 0.0 && p[n - 1] < 0.0) || (lo > 0.0 && p[n - 1] > 0.0))) {
        const double y = lo * 2.0, x = hi + y;
        // The equality holds only if lo was exactly half a step; otherwise hi was already rounded
        // correctly.
        if (y == x - hi) hi = x;
    }
    return hi;
}

// The correctly rounded double of the exact sum, for the rare sums whose partials overflow although
// the items are finite (the true sum may still be a double: 1e308 + 1e308 - 1e308).
double exact_double_sum(const std::vector<double>& xs) {
    // The exponent range is MPFR state that outlives this call, so it is saved here and put back
    // at the end. An early return added in between would leave later MPFR work with the narrow
    // range.
    const mpfr_exp_t old_emin = mpfr_get_emin(), old_emax = mpfr_get_emax();
    mpfr_set_emin(-1073);  // the double's range, so subnormal results are rounded once
    mpfr_set_emax(1024);
    std::vector<BigFloat> items;
    std::vector<mpfr_ptr> ptrs;
    // The reserve is needed for correctness, not just speed: ptrs records addresses from the
    // elements, and a reallocation of items could leave them dangling.
    items.reserve(xs.size());
    ptrs.reserve(xs.size());
    for (double x : xs) {
        items.emplace_back(53);
        mpfr_set_d(items.back().get(), x, MPFR_RNDN);  // exact
        ptrs.push_back(items.back().get());
    }
    BigFloat sum(53);
    int t = mpfr_sum(sum.get(), ptrs.data(), static_cast<unsigned long>(ptrs.size()), MPFR_RNDN);
    // A subnormal result has fewer than 53 bits. The ternary value t tells which way mpfr_sum
    // rounded, so this second rounding lands where a single one would have.
    t = mpfr_subnormalize(sum.get(), t, MPFR_RNDN);
    const double d = mpfr_get_d(sum.get(), MPFR_RNDN);
    mpfr_set_emin(old_emin);
    mpfr_set_emax(old_emax);
    return d;
}

}  // namespace

Result<PyValue> value_len(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Str: return PyValue::integer(static_cast<std::int64_t>(v.payload<StrCell>().nchars));
    case Kind::Tuple: return PyValue::integer(static_cast<std::int64_t>(v.payload<TupleCell>().items.size()));
    case Kind::List: {
        auto& c = v.payload<ListCell>();
        // The borrow covers only the read of the size and ends on return; Tuple and Str above are
        // read without one.
        ReadBorrow g(c.flag);
        return PyValue::integer(static_cast<std::int64_t>(c.items.size()));
    }
    case Kind::Set: {
        auto& c = v.payload<SetCell>();
        ReadBorrow g(c.flag);
        return PyValue::integer(static_cast<std::int64_t>(c.items.size()));
    }
    case Kind::Dict: {
        auto& c = v.payload<DictCell>();
        ReadBorrow g(c.flag);
        return PyValue::integer(static_cast<std::int64_t>(c.items.size()));
    }
    default: return type_error("object has no len()");
    }
}

Result<PyValue> builtin_min_max(std::span<const PyValue> args, bool is_max) {
    // Several arguments are compared where they stand; one is iterated into a list of its items.
    ValueVec items;
    if (args.size() == 1) items = TRY(value_iterate(args[0]));
    const std::span<const PyValue> candidates = args.size() == 1 ? std::span<const PyValue>(items) : args;
    if (candidates.empty()) return value_error("min() arg is an empty sequence");
    std::size_t best = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        // The test is strict in both directions, so among equal candidates the first one stays:
        // max(1, 1.0) gives 1. Each op_lt also takes a budget step.
        const bool better = is_max ? TRY(op_lt(candidates[best], candidates[i])) : TRY(op_lt(candidates[i], candidates[best]));
        if (better) best = i;
    }
    return candidates[best];
}

Result<PyValue> builtin_sum(const PyValue& iterable, const std::optional<PyValue>& start) {
    PyValue total = start ? *start : PyValue::integer(0);
    const ValueVec items = TRY(value_iterate(iterable));
    std::size_t i = 0;
    // Exact phase: integers stay exact.
    while (i < items.size() && is_exact_integer(total) && is_exact_integer(items[i])) total = TRY(op_add(total, items[i++]));
    if (i == items.size()) return total;

    // The total so far counts too: a start value outside the float kinds sends everything that is
    // left to op_add.
    bool all_numeric = is_float_path_kind(total);
    for (std::size_t j = i; all_numeric && j < items.size(); ++j) all_numeric = is_float_path_kind(items[j]);
    if (all_numeric) {
        // Neumaier's compensated sum, as CPython 3.12 adds floats.
        double s = TRY(value_to_f64(total)), c = 0.0;
        for (; i < items.size(); ++i) {
            const double x = TRY(value_to_f64(items[i]));
            const double t = s + x;
            if (std::fabs(s) >= std::fabs(x))
                c += (s - t) + x;
            else
                c += (x - t) + s;
            s = t;
        }
        // For 1e100, 1.0, -1e100 the plain sum s ends at 0.0, while c has kept the lost 1.0, so
        // the result is 1.0. A correction that became infinite or NaN is dropped, leaving s as
        // IEEE addition made it.
        return PyValue::floating(c != 0.0 && std::isfinite(c) ? s + c : s);
    }
    for (; i < items.size(); ++i) total = TRY(op_add(total, items[i]));
    return total;
}

Result<PyValue> builtin_zip(const PyValue& a, const PyValue& b) {
    const ValueVec xs = TRY(value_iterate(a));
    const ValueVec ys = TRY(value_iterate(b));
    // The shorter input sets the length, though both have been iterated to the end by now.
    const std::size_t n = std::min(xs.size(), ys.size());
    ValueVec out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(make_tuple({xs[i], ys[i]}));
    return make_list(std::move(out));
}

Result<PyValue> builtin_enumerate(const PyValue& v) {
    ValueVec items = TRY(value_iterate(v));
    ValueVec out;
    out.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        out.push_back(make_tuple({PyValue::integer(static_cast<std::int64_t>(i)), std::move(items[i])}));
    return make_list(std::move(out));
}

Result<PyValue> builtin_reversed(const PyValue& v) {
    ValueVec items = TRY(value_iterate(v));
    std::reverse(items.begin(), items.end());
    return make_list(std::move(items));
}

Result<PyValue> builtin_dict(const PyValue& source, std::vector<ValuePair> kw) {
    PyValue out = make_dict({});
    if (source.is(Kind::Dict)) {
        auto& c = source.payload<DictCell>();
        // The read borrow on source can stay open during set_item because out is a separate, fresh
        // dict.
        ReadBorrow g(c.flag);
        for (const auto& [k, x] : c.items) TRY(set_item(out, k, x));
    } else {
        const ValueVec items = TRY(value_iterate(source));
        for (const PyValue& item : items) {
            ValueVec pair = TRY(value_iterate(item));
            if (pair.size() != 2) return value_error("dictionary update sequence element has the wrong length");
            TRY(set_item(out, pair[0], std::move(pair[1])));
        }
    }
    // Keywords are stored after everything from source, so they come last for a repeated key.
    for (auto& [k, x] : kw) TRY(set_item(out, k, std::move(x)));
    return out;
}

Result<PyValue> attr_numerator(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Bool: return PyValue::integer(v.as_bool() ? 1 : 0);
    case Kind::Int: case Kind::BigInt: return v;
    case Kind::Fraction: {
        const auto& f = v.payload<FractionCell>();
        // A small fraction holds its parts as machine integers; otherwise they come from the big
        // rational and bigint_normalize picks the kind of integer.
        if (f.small()) return PyValue::integer(f.num());
        return bigint_normalize(f.value().get_num());
    }
    default: return fail(no_attribute("numerator"));
    }
}

Result<PyValue> attr_denominator(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Bool: case Kind::Int: case Kind::BigInt: return PyValue::integer(1);
    case Kind::Fraction: {
        const auto& f = v.payload<FractionCell>();
        if (f.small()) return PyValue::integer(f.den());
        return bigint_normalize(f.value().get_den());
    }
    default: return fail(no_attribute("denominator"));
    }
}

Result<PyValue> attr_real(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Bool: return PyValue::integer(v.as_bool() ? 1 : 0);
    case Kind::Int: case Kind::BigInt: case Kind::Float: return v;
    case Kind::Complex: return PyValue::floating(v.as_complex().re);
    default: return fail(no_attribute("real"));
    }
}

Result<PyValue> attr_imag(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Bool: case Kind::Int: case Kind::BigInt: return PyValue::integer(0);
    case Kind::Float: return PyValue::floating(0.0);
    case Kind::Complex: return PyValue::floating(v.as_complex().im);
    default: return fail(no_attribute("imag"));
    }
}

namespace {

// lo * ... * hi for 1 <= lo <= hi: the factors packed into machine words while their product fits one,
// each full word multiplied in; below a few thousand bits that beats halving, which multiplies big
// numbers where this multiplies a big number by a word.
mpz_class packed_product(std::uint64_t lo, std::uint64_t hi) {
    mpz_class r = 1;
    std::uint64_t word = 1;
    for (std::uint64_t i = lo;; ++i) {
        std::uint64_t next;
        // On overflow the full word goes into r and the current factor starts the next word. For 1
        // to 21, word reaches 20!, 21 no longer fits, and the last multiplication after the loop
        // brings it in.
        if (__builtin_mul_overflow(word, i, &next)) {
            mpz_mul_ui(r.get_mpz_t(), r.get_mpz_t(), word);
            next = i;
        }
        word = next;
        if (i == hi) break;
    }
    mpz_mul_ui(r.get_mpz_t(), r.get_mpz_t(), word);
    return r;
}

}  // namespace

mpz_class product_range(std::int64_t lo, std::int64_t hi) {
    if (hi < lo) return 1;
    // This is one less than the number of factors, taken in 128 bits because hi - lo can exceed 64
    // bits for distant ends.
    const auto count = static_cast<unsigned __int128>(static_cast<__int128>(hi) - lo);
    // With hi below 2^32, two factors always fit one word, so packing at least halves the big
    // multiplications.
    if (lo >= 1 && count < 256 && hi < (std::int64_t{1} << 32))
        return packed_product(static_cast<std::uint64_t>(lo), static_cast<std::uint64_t>(hi));
    if (count > 15) {
        // Splitting in the middle keeps both operands of similar size. For 2 to 1000 the halves
        // are 2 to 501 and 502 to 1000, and each splits once more before packing takes over.
        const std::int64_t mid = static_cast<std::int64_t>(lo + (static_cast<__int128>(hi) - lo) / 2);
        return product_range(lo, mid) * product_range(mid + 1, hi);
    }
    mpz_class r(static_cast<long>(lo));
    for (std::int64_t i = lo; i < hi;) r *= static_cast<long>(++i);  // never steps past hi
    return r;
}

Result<PyValue> builtin_comb(const PyValue& nv, const PyValue& kv) {
    const std::int64_t n = TRY(value_to_i64(nv));
    const std::int64_t k = TRY(value_to_i64(kv));
    if (n < 0) return value_error("n must be a non-negative integer");
    if (k < 0) return value_error("k must be a non-negative integer");
    if (n < k) return PyValue::integer(0);
    // C(n, k) equals C(n, n - k), so the shorter side is enough: comb(100, 98) takes two steps.
    const std::int64_t m = std::min(k, n - k);

    // Small path: stays in machine integers while every partial product is safely below 2^63.
    const __int128 bound = static_cast<__int128>(INT64_MAX / (static_cast<__int128>(n) + 1));
    __int128 c = 1;
    bool small = true;
    for (std::int64_t j = 1; j <= m; ++j) {
        // The division leaves no remainder, because after step j the value c is C(n, j). For
        // comb(5, 2) it goes 5, then 5 * 4 / 2 = 10.
        c = c * (n - j + 1) / j;
        // The bound is checked on the last step too, so comb(62, 31) takes the big path although
        // its value is below 2^63.
        if (c > bound) {
            small = false;
            break;
        }
    }
    if (small) return PyValue::integer(static_cast<std::int64_t>(c));

    if (m > kMaxCombFactorialArg) return beyond_64_bits();
    // A cheap size estimate refuses huge results before any big multiplication.
    double bits = -0.0;
    for (std::int64_t i = 0; i < m; ++i) bits += std::log2(static_cast<double>(n - i));
    // The estimate covers the numerator alone, before the division by m!, so it errs on the high
    // side.
    if (bits > static_cast<double>(kMaxIntegerBits)) return beyond_64_bits();
    mpz_class num = product_range(n - m + 1, n);
    const mpz_class den = product_range(2, m);
    // mpz_divexact requires a division without remainder; m consecutive integers always have a
    // product divisible by m!.
    mpz_divexact(num.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
    return bigint_result(std::move(num));
}

Result<PyValue> builtin_factorial(const PyValue& nv) {
    if (!nv.is(Kind::Int)) return type_error("factorial() only accepts integral values");
    const std::int64_t n = nv.as_int();
    if (n < 0) return value_error("factorial() not defined for negative values");
    if (n > kMaxCombFactorialArg) return beyond_64_bits();
    // For 0 and 1 the range is empty and the product is 1.
    return bigint_result(product_range(2, n));
}

Result<PyValue> math_atan2(const PyValue& y, const PyValue& x) {
    const double yd = TRY(value_to_f64(y));
    const double xd = TRY(value_to_f64(x));
    return PyValue::floating(std::atan2(yd, xd));
}

Result<PyValue> float_fsum(const PyValue& v) {
    const ValueVec items = TRY(value_iterate(v));
    std::vector<double> xs;
    xs.reserve(items.size());
    // Non-finite items decide the result alone, by IEEE addition: inf stays inf, opposite
    // infinities or a NaN give NaN.
    double special = 0.0;
    bool any_special = false;
    for (const PyValue& item : items) {
        const double x = TRY(value_to_f64(item));
        if (std::isfinite(x)) {
            xs.push_back(x);
        } else {
            // The loop goes on after a non-finite item, so a later opposite infinity still counts
            // and a later item that cannot be converted still fails the call.
            special = any_special ? special + x : x;
            any_special = true;
        }
    }
    if (any_special) return PyValue::floating(special);

    std::vector<double> partials;
    if (add_partials(partials, xs)) return PyValue::floating(round_partials(partials));
    return PyValue::floating(exact_double_sum(xs));
}

Result<PyValue> op_iadd(const PyValue& a, const PyValue& b) {
    if (a.is(Kind::List) && (b.is(Kind::List) || b.is(Kind::Tuple))) {
        ValueVec tail = TRY(value_iterate(b));  // a snapshot first, so a += a doubles a
        auto& c = a.payload<ListCell>();
        // Taken only after the snapshot is complete, so reading b does not run into the write
        // borrow when both are the same list.
        WriteBorrow g(c.flag);
        c.items.insert(c.items.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
        // Returns the same list that was changed, whereas the path below returns whatever op_add
        // yields.
        return a;
    }
    return op_add(a, b);
}

}  // namespace vorn
