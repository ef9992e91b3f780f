// Values and errors: cells, borrows, makers, truth, conversions, the integer normal form, the budget.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <unicode/uchar.h>

#include "numeric/pympf.h"
#include "runtime/num.h"
#include "runtime/py.h"
#include "runtime/text_pieces.h"
#include "runtime/utf8.h"
#include "sym/pysym.h"

namespace vorn {

std::string_view error_kind_name(ErrKind kind) {
    switch (kind) {
    case ErrKind::Value: return "Value";
    case ErrKind::ZeroDivision: return "ZeroDivision";
    case ErrKind::Overflow: return "Overflow";
    case ErrKind::Type: return "Type";
    case ErrKind::Key: return "Key";
    case ErrKind::Index: return "Index";
    case ErrKind::Unsupported: return "Unsupported";
    case ErrKind::Other: return "Other";
    }
    return "Other";
}

std::string error_text(const PyError& e) {
    std::string out(error_kind_name(e.kind));
    if (e.kind == ErrKind::ZeroDivision || e.kind == ErrKind::Overflow || e.kind == ErrKind::Index) return out;
    out += '(';
    append_debug_quoted(out, e.message);
    out += ')';
    return out;
}

bool error_matches(const PyError& e, ErrKind kind, std::string_view class_name) {
    return e.kind == kind || (e.kind == ErrKind::Other && e.message == class_name);
}

std::string_view kind_name(Kind k) {
    static constexpr std::string_view names[kKindCount] = {
        "NoneType", "bool", "int", "int", "float", "complex", "Fraction", "str", "list",
        "tuple", "dict", "set", "function", "re.Pattern", "re.Match", "Expr", "Poly", "mpf"};
    return names[static_cast<int>(k)];
}

// ---- Cells and borrows ---------------------------------------------------------------------------

std::size_t utf8_length(std::string_view s) noexcept {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

StrCell::StrCell(std::string text) : s(std::move(text)), nchars(utf8_length(s)) {}

ReadBorrow::ReadBorrow(BorrowFlag& f) : flag_(&f) {
    if (f.state < 0) throw InternalFault("a container was read while it was being changed");
    ++f.state;
}

WriteBorrow::WriteBorrow(BorrowFlag& f) : flag_(&f) {
    if (f.state != 0) throw InternalFault("a container was changed while it was in use");
    f.state = -1;
}

BorrowFlag* borrow_flag(const PyValue& v) noexcept {
    switch (v.kind()) {
    case Kind::List: return &v.payload<ListCell>().flag;
    case Kind::Dict: return &v.payload<DictCell>().flag;
    case Kind::Set: return &v.payload<SetCell>().flag;
    default: return nullptr;
    }
}

// ---- Makers ----------------------------------------------------------------------------------------

PyValue make_str(std::string_view text) { return PyValue::from_cell(Kind::Str, new StrCell(std::string(text))); }
PyValue make_str(std::string&& text) { return PyValue::from_cell(Kind::Str, new StrCell(std::move(text))); }
PyValue make_list(ValueVec items) { return PyValue::from_cell(Kind::List, new ListCell(std::move(items))); }
PyValue make_tuple(ValueVec items) { return PyValue::from_cell(Kind::Tuple, new TupleCell(std::move(items))); }
PyValue make_dict(std::vector<ValuePair> pairs) { return PyValue::from_cell(Kind::Dict, new DictCell(std::move(pairs))); }
PyValue make_set(ValueVec items) { return PyValue::from_cell(Kind::Set, new SetCell(std::move(items))); }

PyValue make_float_list(std::span<const double> xs) {
    ValueVec v;
    v.reserve(xs.size());
    for (double x : xs) v.push_back(PyValue::floating(x));
    return make_list(std::move(v));
}

PyValue make_function(NativeFn fn, std::shared_ptr<const SymFunctionInfo> sym) {
    return PyValue::from_cell(Kind::Function, new FunctionCell(std::move(fn), std::move(sym)));
}

PyValue make_fraction(mpq_class q) { return PyValue::from_cell(Kind::Fraction, new FractionCell(std::move(q))); }
PyValue make_bigint_raw(mpz_class n) { return PyValue::from_cell(Kind::BigInt, new BigIntCell(std::move(n))); }

std::optional<SmallRational> small_rational(const PyValue& v) noexcept {
    if (v.is_small_int()) return SmallRational{v.small_int(), 1};
    if (!v.is(Kind::Fraction)) return std::nullopt;
    const auto& cell = v.payload<FractionCell>();
    if (cell.small()) return SmallRational{cell.num(), cell.den()};
    const mpq_class& q = cell.value();
    if (!mpz_fits_slong_p(q.get_num_mpz_t()) || !mpz_fits_slong_p(q.get_den_mpz_t())) return std::nullopt;
    const SmallRational r{mpz_get_si(q.get_num_mpz_t()), mpz_get_si(q.get_den_mpz_t())};
    if (r.den <= 0) return std::nullopt;
    return r;
}

namespace {

using Wide = unsigned __int128;

int trailing_zeros(Wide x) {
    const auto low = static_cast<std::uint64_t>(x);
    return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<std::uint64_t>(x >> 64));
}

// Stein's binary gcd: shifts and subtractions, no 128-bit division.
Wide wide_gcd(Wide a, Wide b) {
    if (a == 0) return b;
    if (b == 0) return a;
    const int shift = trailing_zeros(a | b);
    a >>= trailing_zeros(a);
    do {
        b >>= trailing_zeros(b);
        if (a > b) std::swap(a, b);
        b -= a;
    } while (b != 0);
    return a << shift;
}

}  // namespace

std::optional<PyValue> make_small_fraction(__int128 n, __int128 d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const bool negative = n < 0;
    Wide num = negative ? -static_cast<Wide>(n) : static_cast<Wide>(n);
    Wide den = static_cast<Wide>(d);
    if (const Wide g = wide_gcd(num, den); g > 1) {
        num /= g;
        den /= g;
    }
    constexpr Wide kMax = static_cast<Wide>(INT64_MAX);
    if (num > kMax || den > kMax) return std::nullopt;
    const auto n64 = static_cast<std::int64_t>(num), d64 = static_cast<std::int64_t>(den);
    return PyValue::from_cell(Kind::Fraction, new FractionCell(negative ? -n64 : n64, d64));
}

// ---- Truth -------------------------------------------------------------------------------------------

bool value_truthy(const PyValue& v) {
    switch (v.kind()) {
    case Kind::None: return false;
    case Kind::Bool: return v.as_bool();
    case Kind::Int: return v.as_int() != 0;
    case Kind::BigInt: return true;
    case Kind::Float: return v.as_float() != 0.0;
    case Kind::Complex: return v.as_complex().re != 0.0 || v.as_complex().im != 0.0;
    case Kind::Fraction: {
        const auto& f = v.payload<FractionCell>();
        return f.small() ? f.num() != 0 : f.value() != 0;
    }
    case Kind::Str: return !v.as_str().empty();
    case Kind::Tuple: return !v.payload<TupleCell>().items.empty();
    case Kind::List: {
        auto& c = v.payload<ListCell>();
        ReadBorrow g(c.flag);
        return !c.items.empty();
    }
    case Kind::Dict: {
        auto& c = v.payload<DictCell>();
        ReadBorrow g(c.flag);
        return !c.items.empty();
    }
    case Kind::Set: {
        auto& c = v.payload<SetCell>();
        ReadBorrow g(c.flag);
        return !c.items.empty();
    }
    case Kind::Function: case Kind::Pattern: case Kind::Match: return true;
    case Kind::Expr: {
        return !v.payload<ExprCell>().e.is_num_zero();
    }
    case Kind::Poly: return !poly_is_zero(v.payload<PolyCell>().p);
    case Kind::Mpf: return !mpfr_zero_p(v.payload<MpfCell>().v.get());
    }
    return false;
}

// ---- Conversions ---------------------------------------------------------------------------------

Result<std::int64_t> value_to_i64(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Bool: case Kind::Int: return v.small_int();
    case Kind::BigInt: return beyond_64_bits();
    default: return type_error("an integer is required");
    }
}

Result<double> value_to_f64(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Bool: return v.as_bool() ? 1.0 : 0.0;
    case Kind::Int: return static_cast<double>(v.as_int());
    case Kind::Float: return v.as_float();
    case Kind::BigInt: {
        double d = bigint_to_double(v.as_bigint());
        if (std::isinf(d)) return overflow_error();
        return d;
    }
    case Kind::Fraction: {
        // Both parts exact doubles: one division rounds the quotient correctly.
        constexpr std::int64_t kExact = std::int64_t{1} << 53;
        const auto& f = v.payload<FractionCell>();
        if (f.small() && f.num() <= kExact && f.num() >= -kExact && f.den() <= kExact)
            return static_cast<double>(f.num()) / static_cast<double>(f.den());
        return rational_to_double(f.value());
    }
    case Kind::Expr: {
        auto d = sym_eval_f64(v.payload<ExprCell>().e, [](std::string_view) { return std::optional<double>(); });
        if (!d) return type_error("Cannot convert expression to float");
        return *d;
    }
    case Kind::Mpf: return mpf_to_f64(v.payload<MpfCell>().v.get());
    default: return type_error("a number is required");
    }
}

std::optional<Complex> value_to_complex(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Complex: return v.as_complex();
    case Kind::Bool: case Kind::Int: case Kind::BigInt: case Kind::Float: case Kind::Fraction:
    case Kind::Mpf: case Kind::Expr: {
        auto d = value_to_f64(v);
        if (!d) return std::nullopt;
        return Complex{*d, 0.0};
    }
    default: return std::nullopt;
    }
}

std::optional<mpq_class> value_to_rational(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Bool: case Kind::Int: return mpq_class(mpz_class(static_cast<long>(v.small_int())));
    case Kind::BigInt: return mpq_class(v.as_bigint());
    case Kind::Fraction: return v.as_fraction();
    default: return std::nullopt;
    }
}

std::optional<mpz_class> value_to_bigint(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Bool: case Kind::Int: return mpz_class(static_cast<long>(v.small_int()));
    case Kind::BigInt: return v.as_bigint();
    default: return std::nullopt;
    }
}

Result<mpq_class> float_as_integer_ratio(double x) {
    if (std::isnan(x)) return value_error("cannot convert NaN to integer ratio");
    if (std::isinf(x)) return overflow_error();
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const bool neg = bits >> 63;
    std::int64_t e = static_cast<std::int64_t>((bits >> 52) & 0x7FF);
    std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
    std::uint64_t mant;
    if (e == 0) {
        mant = frac * 2;
    } else {
        mant = frac | (std::uint64_t{1} << 52);
    }
    mpz_class m(static_cast<unsigned long>(mant));
    mpq_class q;
    if (e >= 1075) {
        mpz_mul_2exp(m.get_mpz_t(), m.get_mpz_t(), static_cast<mp_bitcnt_t>(e - 1075));
        q = mpq_class(m);
    } else {
        mpz_class d;
        mpz_setbit(d.get_mpz_t(), static_cast<mp_bitcnt_t>(1075 - e));
        q = mpq_class(m, d);
        q.canonicalize();
    }
    if (neg) q = -q;
    return q;
}

PyError nan_to_int_error() { return PyError{ErrKind::Value, "cannot convert float NaN to integer"}; }

// ---- Integer normal form ---------------------------------------------------------------------------

std::size_t bigint_bit_length(const mpz_class& n) noexcept {
    return mpz_sgn(n.get_mpz_t()) == 0 ? 0 : mpz_sizeinbase(n.get_mpz_t(), 2);
}

PyValue bigint_normalize(mpz_class n) {
    if (mpz_fits_slong_p(n.get_mpz_t())) return PyValue::integer(n.get_si());
    return make_bigint_raw(std::move(n));
}

Result<PyValue> bigint_result(mpz_class n) {
    if (bigint_bit_length(n) > kMaxIntegerBits) return beyond_64_bits();
    return bigint_normalize(std::move(n));
}

// ---- Work budget ---------------------------------------------------------------------------------------

namespace detail {
thread_local constinit WorkBudget tl_budget{UINT64_MAX, 0, false};

std::unexpected<PyError> budget_exhausted() {
    tl_budget.hit = true;
    return unsupported("work limit");
}
}  // namespace detail

using detail::tl_budget;

WorkBudget& work_budget() noexcept { return tl_budget; }

Result<void> budget_steps(std::uint64_t n) {
    if (n == 0) return {};
    if (tl_budget.counter < tl_budget.limit && n <= tl_budget.limit - tl_budget.counter) {
        tl_budget.counter += n;
        return {};
    }
    tl_budget.counter = std::max(tl_budget.counter, tl_budget.limit);
    return budget_step();
}

std::uint64_t budget_counter() noexcept { return tl_budget.counter; }
void set_budget_limit(std::uint64_t limit) noexcept { tl_budget.limit = limit; }
bool budget_hit() noexcept { return tl_budget.hit; }
void clear_budget_hit() noexcept { tl_budget.hit = false; }

}  // namespace vorn
