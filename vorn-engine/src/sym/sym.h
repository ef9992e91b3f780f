// Symbolic expressions (SymExpr) in canonical form and univariate polynomials (Poly): the canonical
// constructors, order and display, polynomial arithmetic and square-free factorisation, the coefficient
// view of expressions, calculus, and evaluation in doubles. Values of these kinds live in pysym.
#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <expected>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "runtime/py.h"

namespace vorn {

// The function kinds; their numbers order Func nodes.
enum class FuncKind : std::uint8_t { Sin, Cos, Tan, Sec, Csc, Cot, Asin, Acos, Atan, Sinh, Cosh, Tanh, Exp, Log, Abs };
inline constexpr int kFuncKindCount = 15;
// The name the display writes ("sin", ..., "Abs").
std::string_view func_name(FuncKind k);

// The ten variants, in the order that ranks them first.
enum class SymTag : std::uint8_t { Num, Pi, E, Symbol, Add, Mul, Pow, Func, ComplexInfinity, NaN };

class SymExpr;
using SymList = std::vector<SymExpr>;

namespace sym_detail {
// Shared parts carry plain counts: an expression never leaves the thread that made it.
struct NameRep {
    std::uint64_t refs;
    std::string text;
};
struct ListRep;
struct BoxRep;
void destroy(ListRep* r) noexcept;
void destroy(BoxRep* r) noexcept;
}  // namespace sym_detail

// A symbol's name: shared, immutable UTF-8 text. Copies share the text.
class SymName {
public:
    explicit SymName(std::string_view text) : rep_(new sym_detail::NameRep{1, std::string(text)}) {}
    SymName(const SymName& o) noexcept : rep_(o.rep_) { ++rep_->refs; }
    SymName(SymName&& o) noexcept : rep_(std::exchange(o.rep_, nullptr)) {}
    SymName& operator=(SymName o) noexcept {
        std::swap(rep_, o.rep_);
        return *this;
    }
    ~SymName() {
        if (rep_ && --rep_->refs == 0) delete rep_;
    }
    const std::string& operator*() const noexcept { return rep_->text; }
    const std::string* operator->() const noexcept { return &rep_->text; }
    std::string_view view() const noexcept { return rep_->text; }
    // Whether both hold the one shared text (equal without reading it).
    bool shares_text(const SymName& o) const noexcept { return rep_ == o.rep_; }
    friend bool operator==(const SymName& a, const SymName& b) noexcept {
        return a.rep_ == b.rep_ || a.rep_->text == b.rep_->text;
    }

private:
    sym_detail::NameRep* rep_;
};

// An immutable expression. A Num holds its digits; every other child (a name, the list of an Add or
// a Mul, a base, an exponent, an argument) is shared by reference count, so a copy costs a few count
// increments (plus the digits of a Num). A moved-from expression is NaN.
class SymExpr {
public:
    SymExpr(const SymExpr& o);
    SymExpr(SymExpr&& o) noexcept;
    SymExpr& operator=(const SymExpr& o);
    SymExpr& operator=(SymExpr&& o) noexcept;
    ~SymExpr() { release(); }

    SymTag tag() const noexcept { return tag_; }
    bool is(SymTag t) const noexcept { return tag_ == t; }

    // Num: the exact value, in lowest terms with a positive denominator.
    const mpq_class& num() const noexcept { return u_.num; }
    // Num tests that are false for every other variant.
    bool is_num_zero() const noexcept { return tag_ == SymTag::Num && mpq_sgn(u_.num.get_mpq_t()) == 0; }
    bool is_num_one() const noexcept { return tag_ == SymTag::Num && mpq_cmp_ui(u_.num.get_mpq_t(), 1, 1) == 0; }
    bool is_integer() const noexcept { return tag_ == SymTag::Num && mpz_cmp_ui(u_.num.get_den_mpz_t(), 1) == 0; }
    bool is_num(long n) const noexcept { return tag_ == SymTag::Num && mpq_cmp_si(u_.num.get_mpq_t(), n, 1) == 0; }

    // Symbol: the name.
    const SymName& name() const noexcept { return u_.name; }
    // Add: the terms; Mul: the factors.
    std::span<const SymExpr> items() const noexcept;
    // Pow: the base and the exponent.
    const SymExpr& base() const noexcept;
    const SymExpr& exponent() const noexcept;
    // Func: the kind and the argument.
    FuncKind func() const noexcept { return func_; }
    const SymExpr& arg() const noexcept;

    // The nodes as given: no rule is applied. Leaves are always canonical; an Add, Mul, Pow or Func
    // made here is canonical only when the caller already holds the canonical shape.
    friend SymExpr sym_number(mpq_class q);
    friend SymExpr sym_constant(SymTag t);
    friend SymExpr sym_symbol(SymName name);
    friend SymExpr sym_add_node(SymList terms);
    friend SymExpr sym_mul_node(SymList factors);
    friend SymExpr sym_pow_node(SymExpr base, SymExpr exponent);
    friend SymExpr sym_func_node(FuncKind kind, SymExpr arg);

    friend std::strong_ordering symexpr_cmp(const SymExpr& a, const SymExpr& b);
    friend bool symexpr_eq(const SymExpr& a, const SymExpr& b);

private:
    explicit SymExpr(SymTag t) noexcept : tag_(t) {}
    void release() noexcept;
    void take(SymExpr&& o) noexcept;
    void copy_from(const SymExpr& o);

    SymTag tag_;
    FuncKind func_ = FuncKind::Sin;
    union U {
        U() noexcept {}
        ~U() {}
        mpq_class num;
        SymName name;
        sym_detail::ListRep* list;
        struct {
            sym_detail::BoxRep* base;
            sym_detail::BoxRep* exponent;
        } pow;
        sym_detail::BoxRep* arg;
    } u_;
};

namespace sym_detail {
struct ListRep {
    std::uint64_t refs;
    SymList items;
};
struct BoxRep {
    std::uint64_t refs;
    SymExpr e;
};
}  // namespace sym_detail

inline std::span<const SymExpr> SymExpr::items() const noexcept { return u_.list->items; }
inline const SymExpr& SymExpr::base() const noexcept { return u_.pow.base->e; }
inline const SymExpr& SymExpr::exponent() const noexcept { return u_.pow.exponent->e; }
inline const SymExpr& SymExpr::arg() const noexcept { return u_.arg->e; }

// ---- Leaves and nodes --------------------------------------------------------------------------------

// A number; q is in lowest terms (every mpq_class result is, and a hand-made one must be canonicalised).
SymExpr sym_number(mpq_class q);
SymExpr sym_integer(long n);
// Pi, E, ComplexInfinity or NaN (any other tag gives NaN).
SymExpr sym_constant(SymTag t);
inline SymExpr sym_pi() { return sym_constant(SymTag::Pi); }
inline SymExpr sym_e() { return sym_constant(SymTag::E); }
inline SymExpr sym_zoo() { return sym_constant(SymTag::ComplexInfinity); }
inline SymExpr sym_nan() { return sym_constant(SymTag::NaN); }
SymExpr sym_symbol(SymName name);
inline SymExpr sym_symbol(std::string_view name) { return sym_symbol(SymName(name)); }
SymExpr sym_add_node(SymList terms);
SymExpr sym_mul_node(SymList factors);
SymExpr sym_pow_node(SymExpr base, SymExpr exponent);
SymExpr sym_func_node(FuncKind kind, SymExpr arg);

// ---- Order, equality, terms -------------------------------------------------------------------------

inline SymExpr sym_clone(const SymExpr& e) { return e; }
// The total order of every canonical list: the variant first, then the variant's own contents.
std::strong_ordering symexpr_cmp(const SymExpr& a, const SymExpr& b);
bool symexpr_eq(const SymExpr& a, const SymExpr& b);
// Two lists of terms or factors in that order: element by element, a prefix first.
std::strong_ordering symexpr_list_cmp(std::span<const SymExpr> a, std::span<const SymExpr> b);

// The items with every Add (tag Add) or every Mul (tag Mul) among them replaced by its own items, in
// order: one level, as the items of a canonical sum or product are never of its own variant.
SymList sym_flatten(SymList items, SymTag tag);
// Sorts a list of terms or factors into the total order, keeping equal items in their order.
void sym_sort(SymList& items);

namespace sym_detail {
// A stable sort for the short lists of sums and products: insertion sort up to 16 items, which needs
// no buffer (std::stable_sort allocates one on every call), std::stable_sort beyond.
template <class It, class Less>
void stable_sort_short(It first, It last, Less less) {
    if (last - first > 16) {
        std::stable_sort(first, last, less);
        return;
    }
    for (It i = first + (first != last); i < last; ++i) {
        auto x = std::move(*i);
        It j = i;
        for (; j != first && less(x, *(j - 1)); --j) *j = std::move(*(j - 1));
        *j = std::move(x);
    }
}
}  // namespace sym_detail

// A term as an exact coefficient times a monomial without one.
struct TermSplit {
    mpq_class coeff;
    SymExpr monomial;
};
TermSplit sym_split_term(const SymExpr& t);

// ---- Canonical constructors ------------------------------------------------------------------------------

SymExpr sym_add(SymList terms);
// coeff times a monomial as sym_split_term gives one, as a single term (a sum when the monomial is one).
SymExpr sym_scale_term(mpq_class coeff, SymExpr monomial);
SymExpr sym_mul(SymList factors);
SymExpr sym_mul2(SymExpr a, SymExpr b);
SymExpr sym_pow(SymExpr base, SymExpr exponent);
// The exact value of a numeric power, or none when the rules of sym_pow go on (the exponent is neither
// 0 nor 1 and the base is not 1).
std::optional<SymExpr> rational_pow(const mpq_class& base, const mpq_class& exponent);
// x = outside**k * inside, outside as large as trial division and an exact root find it (x >= 1,
// 2 <= k < 2**32).
std::pair<mpz_class, mpz_class> split_perfect_power(const mpz_class& x, std::uint64_t k);
SymExpr sym_func(FuncKind kind, SymExpr arg);
// sin(k*pi) for k a multiple of 1/6 or 1/4.
std::optional<SymExpr> sin_pi_multiple(const mpq_class& k);
bool has_minus_sign(const SymExpr& x);
std::optional<SymExpr> extract_minus_sign(const SymExpr& x);

// ---- Utilities ----------------------------------------------------------------------------------------

// Appends each symbol name of e that names does not hold yet, in order of first appearance.
void sym_free_symbols(const SymExpr& e, std::vector<SymName>& names);
bool sym_is_constant(const SymExpr& e);
// The number of nodes of e as a tree, a shared part counted at each place it occurs; a tree larger than
// limit counts as limit + 1, so a huge tree costs no more than the limit to measure.
std::uint64_t sym_tree_size(const SymExpr& e, std::uint64_t limit = UINT64_MAX);
// One step for each node of e as a tree, paid before a walk over all of it; the tree is measured only as
// far as the steps left allow, so an expression that shares its parts many times over costs no more
// than the limit to refuse.
Result<void> sym_budget_nodes(const SymExpr& e);
// The number of terms of e as a canonical sum gathers them: a sum's own, or e alone.
inline std::uint64_t sym_term_count(const SymExpr& e) { return e.is(SymTag::Add) ? e.items().size() : 1; }
// The terms of all the expressions of a list together.
inline std::uint64_t sym_term_total(std::span<const SymExpr> list) {
    std::uint64_t n = 0;
    for (const SymExpr& e : list) n += sym_term_count(e);
    return n;
}
SymExpr sym_neg(SymExpr x);
SymExpr sym_div(SymExpr a, SymExpr b);
SymExpr sym_sqrt(SymExpr x);
mpq_class rational_from_ints(std::int64_t a, std::uint64_t b);

// The text of str() and repr() of an expression value.
std::string symexpr_display(const SymExpr& e);

// ---- Polynomials ----------------------------------------------------------------------------------------

// A shared, immutable list of expressions with a plain count, as the lists of sums and products are;
// empty (false) when absent.
class SharedSymList {
public:
    SharedSymList() noexcept = default;
    explicit SharedSymList(SymList items) : rep_(new sym_detail::ListRep{1, std::move(items)}) {}
    SharedSymList(const SharedSymList& o) noexcept : rep_(o.rep_) {
        if (rep_) ++rep_->refs;
    }
    SharedSymList(SharedSymList&& o) noexcept : rep_(std::exchange(o.rep_, nullptr)) {}
    SharedSymList& operator=(SharedSymList o) noexcept {
        std::swap(rep_, o.rep_);
        return *this;
    }
    ~SharedSymList() {
        if (rep_) sym_detail::destroy(rep_);
    }
    explicit operator bool() const noexcept { return rep_ != nullptr; }
    const SymList& operator*() const noexcept { return rep_->items; }
    const SymList* operator->() const noexcept { return &rep_->items; }
    bool shares(const SharedSymList& o) const noexcept { return rep_ == o.rep_; }

private:
    sym_detail::ListRep* rep_ = nullptr;
};

// A polynomial in one named variable. Operations that compute coefficients trim zeros from the high
// end and set no symbolic coefficients.
struct Poly {
    std::vector<mpq_class> coeffs;  // index = degree, no trailing zero; empty for zero
    SymName gen;
    // Present only when some coefficient is not a rational number: then these are the coefficients
    // (index = degree) and coeffs is empty.
    SharedSymList sym_coeffs;
};

using SqfFactors = std::vector<std::pair<Poly, std::uint32_t>>;  // (factor, multiplicity)

Poly poly_new(SymName gen, std::vector<mpq_class> coeffs);
// The zero polynomial; one with symbolic coefficients never is.
inline bool poly_is_zero(const Poly& p) noexcept { return p.coeffs.empty() && !p.sym_coeffs; }
Poly poly_add(const Poly& a, std::span<const mpq_class> b);
// Negates the symbolic coefficients too, so -p keeps p's kind.
Poly poly_neg(const Poly& p);
Poly poly_mul(const Poly& a, std::span<const mpq_class> b);
Poly poly_pow(const Poly& p, std::uint32_t n);
// (quotient, remainder) of a by a nonzero b; a itself is the remainder when its degree is lower.
std::pair<Poly, Poly> poly_divmod(const Poly& a, std::span<const mpq_class> b);
Poly poly_gcd(const Poly& a, const Poly& b);
Poly poly_monic(const Poly& p);
Poly poly_derivative(const Poly& p);
Poly poly_integral(const Poly& p);
// Yun's square-free factorisation: p = content * product of f**m, the f monic and coprime, by m.
std::pair<mpq_class, SqfFactors> poly_sqf_list(const Poly& p);
Poly poly_sqf_part(const Poly& p);
mpq_class poly_eval_rational(std::span<const mpq_class> coeffs, const mpq_class& x);
// The sum of c_k * gen**k, over the symbolic coefficients when there are any.
SymExpr poly_to_expr(const Poly& p);

// ---- Expressions as polynomials and substitution ----------------------------------------------------------

SymExpr sym_add2(SymExpr a, SymExpr b);
SymExpr sym_sub(SymExpr a, SymExpr b);
bool sym_contains_symbol(const SymExpr& e, std::string_view name);
// The coefficients of e in the named variable, lowest degree first (never empty), each free of it; none
// when e is no polynomial in it (or has a power above the 512th of something that mentions it).
std::optional<SymList> sym_poly_coeffs(const SymExpr& e, std::string_view name);
// The same view paying the work budget for its products and sums by their size: each product of two
// coefficients one step per product of their terms, each coefficient summed one step per term it
// gathers; the budget's error past its limit.
Result<std::optional<SymList>> sym_poly_coeffs_counted(const SymExpr& e, std::string_view name);
SymList coeffs_mul(std::span<const SymExpr> a, std::span<const SymExpr> b);

enum class PolyFailure : std::uint8_t { NotAPolynomial, InexactCoefficient };
std::expected<Poly, PolyFailure> sym_to_poly(const SymExpr& e, const SymName& gen);
// The polynomial of a coefficient list already read; InexactCoefficient when an entry is no number.
std::expected<Poly, PolyFailure> poly_from_coeff_list(std::span<const SymExpr> list, const SymName& gen);

struct SubsBinding {
    SymName name;
    SymExpr value;
};
// Every binding at once (a replacement is not substituted again), rebuilt through the canonical
// constructors.
SymExpr sym_subs(const SymExpr& e, std::span<const SubsBinding> bindings);

// ---- Calculus ------------------------------------------------------------------------------------------------

// The derivative of e with respect to the named symbol, in canonical form.
SymExpr sym_diff(const SymExpr& e, std::string_view name);
// Products and integer powers (1 to 64) of sums multiplied out. Refused with Unsupported when a step
// would make more than kMaxExpandTerms terms by its estimate; each product of two terms is a step of
// the work budget, whose own error ends the expansion past its limit.
inline constexpr std::uint64_t kMaxExpandTerms = 100000;
Result<SymExpr> sym_expand(const SymExpr& e);
Result<SymExpr> expand_mul2(const SymExpr& a, const SymExpr& b);
// An antiderivative in the variable: polynomial terms, and single factors sin, cos and exp of a linear
// argument; Unsupported "integrate of a non-polynomial" for anything else.
Result<SymExpr> poly_antiderivative(const SymExpr& e, const SymName& var);
SymExpr integrate_coeffs(std::span<const SymExpr> coeffs, const SymName& var);

// ---- Numeric evaluation -----------------------------------------------------------------------------------

// A name-to-double binding for numeric evaluation.
using SymBinding = std::function<std::optional<double>(std::string_view)>;
// e in doubles: none for an unbound symbol, zoo or nan, a domain failure, or a value that is not finite
// at any node but an integer power.
std::optional<double> sym_eval_f64(const SymExpr& e, const SymBinding& binding);
// b**n by squaring over the bits of |n| from the lowest; the reciprocal for n < 0.
double f64_integer_power(double b, std::int64_t n);
// An integer exponent within the signed 32-bit range; beyond it the nearest end of the same parity, so
// (-1)**n keeps its sign however large n is.
std::int64_t clamp_exponent_i32(const mpz_class& n);
// Whether e is the number 1/2, the exponent that evaluators take as a square root.
bool is_num_half(const SymExpr& e);

// ---- Taylor jets and derivatives at a point ------------------------------------------------------------

// The class of a failed numeric evaluation of an expression.
enum class EvalFailure : std::uint8_t { ZeroDivisionError, OverflowError, ValueError, NotReal };
// A failed evaluation as the evaluators return it.
inline std::unexpected<EvalFailure> eval_failed(EvalFailure f) { return std::unexpected(f); }

// The runtime error of a failed jet or derivative evaluation: the ZeroDivision error, or a Value error
// "the expression is not defined there (OverflowError)" / "(ValueError)" / "the expression is not real
// there".
PyError eval_failure_error(EvalFailure failure);
// The name of a failure class as the error texts give it ("ZeroDivisionError", ...).
std::string_view eval_failure_name(EvalFailure failure);

// The expression and the variable names (in order) a Function value was made from.
struct ExprFunctionParts {
    SymExpr expr;
    std::vector<SymName> names;
};

// A truncated Taylor series in one parameter t: coefficient k is the k-th derivative at t = 0 over k!.
using Jet = std::vector<double>;

// A symbol's value and slope along the jet's parameter; none for a symbol without a seed.
using JetSeed = std::function<std::optional<std::pair<double, double>>(std::string_view)>;

// Integer powers of jets above this exponent are refused (OverflowError): each factor costs a product.
inline constexpr std::uint64_t kMaxJetIntegerPower = 65536;

// The Taylor coefficients of degrees 0 to n of e along the seeds (Taylor-mode differentiation in doubles).
std::expected<Jet, EvalFailure> sym_eval_jet(const SymExpr& e, const JetSeed& seed, std::uint64_t n);
// The seed of a function of the one variable `name` expanded at x: (x, 1) for it, none for any other.
JetSeed taylor_seed(SymName name, double x);

// Mixed partials need a grid of 2 * 5**(g - 1) directions; beyond these they are refused.
inline constexpr std::size_t kMaxActiveVariables = 6;
inline constexpr std::uint64_t kMaxMixedOrder = 6;

// The partial derivative of the given orders at the point (one coordinate and one order per name), by
// jets along straight lines through the point: one jet along an axis for a pure derivative, a least-
// squares fit over a grid of directions for a mixed one.
Result<double> sym_derivatives_at(const SymExpr& e, std::span<const SymName> names, std::span<const double> point,
                                  std::span<const std::uint64_t> orders);

}  // namespace vorn
