// PyValue, the dynamically typed value every procedure computes with, and the value core around it:
// makers, truth, conversions, equality and ordering, operators, the work budget, iteration,
// subscription and calls, and the str()/repr() texts of values.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "runtime/error.h"

namespace vorn {

enum class Kind : std::uint8_t {
    None, Bool, Int, BigInt, Float, Complex, Fraction, Str, List, Tuple, Dict, Set,
    Function, Pattern, Match, Expr, Poly, Mpf,
};
inline constexpr int kKindCount = 18;

// The name Python would print for the kind ("int", "float", "list", ...).
std::string_view kind_name(Kind k);

// A shared payload. The count is plain: values never leave the thread that made them.
struct Cell {
    std::uint64_t refs = 1;
    Cell() = default;
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;
    virtual ~Cell() = default;
};

class PyValue;

struct Complex {
    double re;
    double im;
};

class PyValue {
    // The 16 payload bytes as one unit. Every maker writes them with a single store and copies move
    // them as one unit, so a value read back right after it was made comes straight from the store
    // buffer; two 8-byte stores read back as one 16-byte load would stall on every operator result.
    typedef std::uint64_t Words __attribute__((vector_size(16), aligned(8)));
    typedef double Doubles __attribute__((vector_size(16), aligned(8)));

public:
    PyValue() noexcept : kind_(Kind::None) { u_.w = Words{0, 0}; }
    PyValue(const PyValue& o) noexcept : kind_(o.kind_), u_(o.u_) {
        if (is_shared()) retain(u_.cell);
    }
    PyValue(PyValue&& o) noexcept : kind_(o.kind_), u_(o.u_) { o.kind_ = Kind::None; }
    // Assignments move the payload as one unit and release the old value last: the old value may
    // be the container that holds o, so o is taken (and retained) first.
    PyValue& operator=(const PyValue& o) noexcept {
        if (o.is_shared()) retain(o.u_.cell);
        const bool old_shared = is_shared();
        Cell* const old_cell = u_.cell;
        kind_ = o.kind_;
        u_.w = o.u_.w;
        if (old_shared) release(old_cell);
        return *this;
    }
    PyValue& operator=(PyValue&& o) noexcept {
        if (this != &o) {
            const bool old_shared = is_shared();
            Cell* const old_cell = u_.cell;
            kind_ = o.kind_;
            u_.w = o.u_.w;
            o.kind_ = Kind::None;
            if (old_shared) release(old_cell);
        }
        return *this;
    }
    ~PyValue() {
        if (is_shared()) release(u_.cell);
    }
    void swap(PyValue& o) noexcept {
        std::swap(kind_, o.kind_);
        std::swap(u_, o.u_);
    }

    static PyValue none() noexcept { return PyValue(); }
    static PyValue boolean(bool b) noexcept { return PyValue(Kind::Bool, Words{b ? 1u : 0u, 0}); }
    static PyValue integer(std::int64_t i) noexcept {
        return PyValue(Kind::Int, Words{static_cast<std::uint64_t>(i), 0});
    }
    static PyValue floating(double f) noexcept { return PyValue(Kind::Float, Doubles{f, 0.0}); }
    static PyValue complex(double re, double im) noexcept { return PyValue(Kind::Complex, Doubles{re, im}); }
    // Wraps a freshly made cell (count 1) of a shared kind; the value takes that reference over.
    static PyValue from_cell(Kind k, Cell* c) noexcept {
        return PyValue(k, Words{reinterpret_cast<std::uintptr_t>(c), 0});
    }

    Kind kind() const noexcept { return kind_; }
    bool is(Kind k) const noexcept { return kind_ == k; }
    bool is_none() const noexcept { return kind_ == Kind::None; }
    bool is_shared() const noexcept { return (kSharedMask >> static_cast<unsigned>(kind_)) & 1u; }
    // Bool or Int: the kinds that take the 64-bit integer paths.
    bool is_small_int() const noexcept { return kind_ == Kind::Bool || kind_ == Kind::Int; }

    bool as_bool() const noexcept { return u_.b; }
    std::int64_t as_int() const noexcept { return u_.i; }
    // Bool or Int as a 64-bit integer.
    std::int64_t small_int() const noexcept { return kind_ == Kind::Bool ? (u_.b ? 1 : 0) : u_.i; }
    double as_float() const noexcept { return u_.f; }
    Complex as_complex() const noexcept { return u_.c; }
    Cell* cell() const noexcept { return u_.cell; }
    template <class T>
    T& payload() const noexcept {
        return *static_cast<T*>(u_.cell);
    }

    const mpz_class& as_bigint() const noexcept;
    const mpq_class& as_fraction() const noexcept;
    std::string_view as_str() const noexcept;

private:
    PyValue(Kind k, Words w) noexcept : kind_(k) { u_.w = w; }
    PyValue(Kind k, Doubles d) noexcept : kind_(k) { u_.d = d; }
    static constexpr std::uint32_t kSharedMask = ~((1u << 0) | (1u << 1) | (1u << 2) | (1u << 4) | (1u << 5));

    static void retain(Cell* c) noexcept {
        if (c->refs == UINT64_MAX) std::abort();
        ++c->refs;
    }
    static void release(Cell* c) noexcept {
        if (--c->refs == 0) delete c;
    }

    Kind kind_;
    union {
        bool b;
        std::int64_t i;
        double f;
        Complex c;
        Cell* cell;
        Words w;
        Doubles d;
    } u_;
};
static_assert(sizeof(PyValue) == 24, "a value is a kind byte and 16 payload bytes");

using Value = PyValue;
using ValueVec = std::vector<PyValue>;
using ValuePair = std::pair<PyValue, PyValue>;

// ---- Payload cells -------------------------------------------------------------------------------

struct BigIntCell : Cell {
    mpz_class v;
    explicit BigIntCell(mpz_class x) : v(std::move(x)) {}
};

// A Fraction, in lowest terms with a positive denominator. One whose parts fit 64 bits may be kept as
// two integers; its big-integer form is then made the first time it is asked for.
struct FractionCell : Cell {
    explicit FractionCell(mpq_class x) : big_(std::move(x)) {}
    FractionCell(std::int64_t num, std::int64_t den) noexcept : num_(num), den_(den), small_(true) {}

    const mpq_class& value() const {
        if (!big_) {
            big_.emplace();
            mpz_set_si(big_->get_num_mpz_t(), num_);
            mpz_set_si(big_->get_den_mpz_t(), den_);
        }
        return *big_;
    }
    // The two integers, when the cell was made from them.
    bool small() const noexcept { return small_; }
    std::int64_t num() const noexcept { return num_; }
    std::int64_t den() const noexcept { return den_; }

private:
    mutable std::optional<mpq_class> big_;
    std::int64_t num_ = 0, den_ = 1;
    bool small_ = false;
};

struct StrCell : Cell {
    std::string s;
    std::size_t nchars;  // Unicode scalar values; equals s.size() for ASCII text
    explicit StrCell(std::string text);
    bool ascii() const noexcept { return nchars == s.size(); }
};

// Borrow flag of a mutable container: 0 free, n > 0 readers, -1 one writer.
struct BorrowFlag {
    std::int64_t state = 0;
};

struct ListCell : Cell {
    ValueVec items;
    BorrowFlag flag;
    explicit ListCell(ValueVec v) : items(std::move(v)) {}
};

struct TupleCell : Cell {
    ValueVec items;
    explicit TupleCell(ValueVec v) : items(std::move(v)) {}
};

struct DictCell : Cell {
    std::vector<ValuePair> items;
    BorrowFlag flag;
    explicit DictCell(std::vector<ValuePair> v) : items(std::move(v)) {}
};

struct SetCell : Cell {
    ValueVec items;
    BorrowFlag flag;
    explicit SetCell(ValueVec v) : items(std::move(v)) {}
};

using NativeFn = std::function<Result<PyValue>(std::span<const PyValue>)>;
struct SymFunctionInfo;  // what the symbolic algebra keeps with a Function made from an expression

struct FunctionCell : Cell {
    NativeFn fn;
    std::shared_ptr<const SymFunctionInfo> sym;
    explicit FunctionCell(NativeFn f, std::shared_ptr<const SymFunctionInfo> s = nullptr)
        : fn(std::move(f)), sym(std::move(s)) {}
};

inline const mpz_class& PyValue::as_bigint() const noexcept { return payload<BigIntCell>().v; }
inline const mpq_class& PyValue::as_fraction() const noexcept { return payload<FractionCell>().value(); }
inline std::string_view PyValue::as_str() const noexcept { return payload<StrCell>().s; }

// ---- Borrows ---------------------------------------------------------------------------------------

// A reader borrow for the length of a scope; finding a writer is an internal fault.
class ReadBorrow {
public:
    explicit ReadBorrow(BorrowFlag& f);
    ~ReadBorrow() { --flag_->state; }
    ReadBorrow(const ReadBorrow&) = delete;
    ReadBorrow& operator=(const ReadBorrow&) = delete;

private:
    BorrowFlag* flag_;
};

// A writer borrow; finding any other borrow is an internal fault.
class WriteBorrow {
public:
    explicit WriteBorrow(BorrowFlag& f);
    ~WriteBorrow() { flag_->state = 0; }
    WriteBorrow(const WriteBorrow&) = delete;
    WriteBorrow& operator=(const WriteBorrow&) = delete;

private:
    BorrowFlag* flag_;
};

// The borrow flag of a List, Dict or Set value (nullptr for other kinds).
BorrowFlag* borrow_flag(const PyValue& v) noexcept;

// A copy of a List's or Set's items (a Dict's pairs) taken under a reader borrow: what work that calls
// back into values, or changes the container, walks instead of the container itself.
template <class C>
auto borrowed_items(C& c) {
    ReadBorrow g(c.flag);
    return c.items;
}

// ---- Makers ------------------------------------------------------------------------------------------

// A copy that shares the payload cell (count + 1); List, Dict and Set copies are the same object.
inline PyValue value_clone(const PyValue& v) noexcept { return v; }

PyValue make_str(std::string_view text);
PyValue make_str(std::string&& text);
PyValue make_list(ValueVec items);
PyValue make_tuple(ValueVec items);
PyValue make_dict(std::vector<ValuePair> pairs);
PyValue make_set(ValueVec unique_items);  // the caller guarantees uniqueness (see unique_values)
PyValue make_float_list(std::span<const double> xs);
PyValue make_function(NativeFn fn, std::shared_ptr<const SymFunctionInfo> sym = nullptr);
PyValue make_fraction(mpq_class q);  // stays a Fraction even with denominator 1
PyValue make_bigint_raw(mpz_class n);  // no normal form: only for values known to be outside 64 bits

// An exact rational whose parts fit 64 bits, the denominator positive: almost every Fraction a procedure
// makes. Worked in 128-bit integers, such operands need no big-integer temporaries.
struct SmallRational {
    std::int64_t num;
    std::int64_t den;
};
// Bool, Int, or a Fraction in lowest terms whose parts fit 64 bits; none for anything else.
std::optional<SmallRational> small_rational(const PyValue& v) noexcept;
// The Fraction n/d in lowest terms (d != 0, either sign), or none when a part of it leaves 64 bits.
std::optional<PyValue> make_small_fraction(__int128 n, __int128 d);

// A dict, list or tuple built one item a call, left to right: DictItems(2).add(k, TRY(v)).add(...).dict().
// g++ 12 leaves the built elements of a braced list undestroyed when a TRY inside the list returns
// early, and the arguments of one call are evaluated in no set order; chained calls are both safe
// and in order. The count only reserves room.
class DictItems {
public:
    explicit DictItems(std::size_t count) { pairs_.reserve(count); }
    DictItems&& add(PyValue key, PyValue value) && {
        pairs_.emplace_back(std::move(key), std::move(value));
        return std::move(*this);
    }
    PyValue dict() && { return make_dict(std::move(pairs_)); }

private:
    std::vector<ValuePair> pairs_;
};

class ListItems {
public:
    explicit ListItems(std::size_t count) { items_.reserve(count); }
    ListItems&& add(PyValue item) && {
        items_.push_back(std::move(item));
        return std::move(*this);
    }
    PyValue list() && { return make_list(std::move(items_)); }
    PyValue tuple() && { return make_tuple(std::move(items_)); }

private:
    ValueVec items_;
};

// ---- Truth and conversions -------------------------------------------------------------------------

bool value_truthy(const PyValue& v);
Result<std::int64_t> value_to_i64(const PyValue& v);
Result<double> value_to_f64(const PyValue& v);
std::optional<Complex> value_to_complex(const PyValue& v);
std::optional<mpq_class> value_to_rational(const PyValue& v);
std::optional<mpz_class> value_to_bigint(const PyValue& v);
Result<mpq_class> float_as_integer_ratio(double x);
PyError nan_to_int_error();

// Number of Unicode scalar values in UTF-8 text.
std::size_t utf8_length(std::string_view s) noexcept;

// ---- Integer normal form and size cap ---------------------------------------------------------------

inline constexpr std::size_t kMaxIntegerBits = 4194304;  // 2^22

// The refusal of an integer that a 64-bit place cannot take or that is over the size cap.
inline std::unexpected<PyError> beyond_64_bits() { return unsupported("an integer beyond 64 bits"); }

PyValue bigint_normalize(mpz_class n);
Result<PyValue> bigint_result(mpz_class n);
// Bit length of |n|, 0 for zero.
std::size_t bigint_bit_length(const mpz_class& n) noexcept;
// Whether base**e would pass the integer cap, judged before computing: such a power has at least
// (bit length - 1) * e bits.
inline bool power_beyond_integer_cap(const mpz_class& base, std::uint64_t e) noexcept {
    const std::size_t bits = bigint_bit_length(base);
    return bits > 1 && static_cast<unsigned __int128>(bits - 1) * e > kMaxIntegerBits;
}

// ---- Work budget -----------------------------------------------------------------------------------------

struct WorkBudget {
    std::uint64_t limit;
    std::uint64_t counter;
    bool hit;
};

namespace detail {
// Constant-initialised, so the inline step below reads it without a thread-local init wrapper.
extern thread_local constinit WorkBudget tl_budget;
[[gnu::cold, gnu::noinline]] std::unexpected<PyError> budget_exhausted();
}  // namespace detail

WorkBudget& work_budget() noexcept;

// One counted operation: the counter grows first, and past the limit the operation fails before it
// looks at its operands. Inline because every + - * / < <= starts with it.
inline Result<void> budget_step() {
    WorkBudget& b = detail::tl_budget;
    if (++b.counter > b.limit) [[unlikely]]
        return detail::budget_exhausted();
    return {};
}
// n counted operations at once, for work done in bulk (long-number passes, products of a symbolic
// expansion), paid before the work: it ends as n single steps would, the counter growing by n within
// the limit and otherwise stopping one past it (or one past where it stood, already beyond it).
Result<void> budget_steps(std::uint64_t n);
std::uint64_t budget_counter() noexcept;
void set_budget_limit(std::uint64_t limit) noexcept;
bool budget_hit() noexcept;
void clear_budget_hit() noexcept;

// ---- Equality, ordering, identity, membership --------------------------------------------------------

enum class Ordering : std::int8_t { Less = -1, Equal = 0, Greater = 1 };

bool value_eq(const PyValue& a, const PyValue& b);
Result<Ordering> value_compare(const PyValue& a, const PyValue& b);
Result<bool> op_lt(const PyValue& a, const PyValue& b);
Result<bool> op_le(const PyValue& a, const PyValue& b);
bool op_is(const PyValue& a, const PyValue& b);
// The position of the first item equal to x (value_eq(item, x)), or of the first pair whose key equals
// key: the linear scans behind membership, dictionary look-ups and the container methods.
std::optional<std::size_t> find_equal(std::span<const PyValue> items, const PyValue& x);
std::optional<std::size_t> find_key(std::span<const ValuePair> pairs, const PyValue& key);
Result<bool> value_contains(const PyValue& container, const PyValue& x);
bool set_is_subset(const PyValue& a, const PyValue& b);
ValueVec unique_values(ValueVec items);
Result<std::optional<Ordering>> exact_compare(const PyValue& a, const PyValue& b);
std::optional<Ordering> mpf_partial_cmp(const PyValue& a, const PyValue& b);

// ---- Arithmetic operators ---------------------------------------------------------------------------

Result<PyValue> op_add(const PyValue& a, const PyValue& b);
Result<PyValue> op_sub(const PyValue& a, const PyValue& b);
Result<PyValue> op_mul(const PyValue& a, const PyValue& b);
Result<PyValue> op_div(const PyValue& a, const PyValue& b);
Result<PyValue> op_mod(const PyValue& a, const PyValue& b);
Result<PyValue> op_neg(const PyValue& v);
Result<PyValue> op_and(const PyValue& a, const PyValue& b);
Result<PyValue> op_xor(const PyValue& a, const PyValue& b);
Result<PyValue> op_rshift(const PyValue& a, const PyValue& b);
std::optional<PyValue> set_operation(const PyValue& a, const PyValue& b, char op);
std::optional<std::pair<mpq_class, mpq_class>> rational_pair(const PyValue& a, const PyValue& b);
std::optional<std::pair<PyValue, PyValue>> fraction_float_pair(const PyValue& a, const PyValue& b);
std::optional<std::pair<Complex, Complex>> complex_pair(const PyValue& a, const PyValue& b);
// a / b as CPython divides complex numbers (Smith's method); ZeroDivision for a zero divisor.
Result<Complex> complex_div(Complex a, Complex b);
// Sums, differences and the modulus of the numeric kernels' complex doubles, each part its own IEEE
// operation.
inline Complex complex_add(Complex a, Complex b) noexcept { return {a.re + b.re, a.im + b.im}; }
inline Complex complex_sub(Complex a, Complex b) noexcept { return {a.re - b.re, a.im - b.im}; }
inline double complex_modulus(Complex z) noexcept { return std::hypot(z.re, z.im); }
// Bool, Int or BigInt: the kinds of exact integer arithmetic.
inline bool is_exact_integer(const PyValue& v) { return v.is_small_int() || v.is(Kind::BigInt); }
// Bool, Int, BigInt, Float or Mpf: the kinds an operator falls back to doubles for when no exact,
// complex or symbolic rule took the pair.
inline bool is_float_path_kind(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Bool: case Kind::Int: case Kind::BigInt: case Kind::Float: case Kind::Mpf: return true;
    default: return false;
    }
}

// ---- Iteration, subscription, slicing, calls ----------------------------------------------------------

// The iterator of a for loop: a List is walked live (appends are seen), anything else as a snapshot.
class ValueIter {
public:
    static ValueIter live(PyValue list) { return ValueIter(std::move(list)); }
    static ValueIter snapshot(ValueVec items) { return ValueIter(std::move(items)); }
    std::optional<PyValue> next();

private:
    explicit ValueIter(PyValue list) : list_(std::move(list)), is_live_(true) {}
    explicit ValueIter(ValueVec items) : items_(std::move(items)), is_live_(false) {}
    PyValue list_;
    ValueVec items_;
    std::uint64_t pos_ = 0;
    bool is_live_;
};

Result<ValueVec> value_iterate(const PyValue& v);
Result<ValueIter> value_iter(const PyValue& v);
inline std::optional<PyValue> sequence_iter_next(ValueIter& it) { return it.next(); }
Result<PyValue> get_item(const PyValue& c, const PyValue& i);
Result<void> set_item(const PyValue& c, const PyValue& i, PyValue x);
Result<PyValue> get_slice(const PyValue& v, std::int64_t start, std::optional<std::int64_t> end);
Result<PyValue> call_value(const PyValue& f, std::span<const PyValue> args);
Result<void> call_with_kwargs(std::vector<ValuePair>& kw, const PyValue& mapping);

// ---- str() and repr() ----------------------------------------------------------------------------------

std::string value_str(const PyValue& v);
std::string value_repr(const PyValue& v);
std::vector<std::string> repr_items(std::span<const PyValue> items);
std::string complex_repr(double re, double im);
std::string string_repr(std::string_view s);
Result<std::string> bigint_to_decimal(const mpz_class& n);
PyError int_digit_limit_error();

}  // namespace vorn
