// Expressions seen as polynomials in one variable: the coefficient list, its products, the polynomial
// with exact coefficients made from it; and the substitution of expressions for symbols.
#include "sym/sym.h"

namespace vorn {

namespace {

// A power is multiplied out into coefficients only up to this exponent.
constexpr long kMaxCoeffPower = 512;

bool all_numbers(std::span<const SymExpr> list) {
    for (const SymExpr& c : list)
        if (!c.is(SymTag::Num)) return false;
    return true;
}

}  // namespace

bool sym_contains_symbol(const SymExpr& e, std::string_view name) {
    switch (e.tag()) {
    case SymTag::Symbol: return e.name().view() == name;
    case SymTag::Add: case SymTag::Mul:
        for (const SymExpr& x : e.items())
            if (sym_contains_symbol(x, name)) return true;
        return false;
    case SymTag::Pow: return sym_contains_symbol(e.base(), name) || sym_contains_symbol(e.exponent(), name);
    case SymTag::Func: return sym_contains_symbol(e.arg(), name);
    case SymTag::Num: case SymTag::Pi: case SymTag::E: case SymTag::ComplexInfinity: case SymTag::NaN: break;
    }
    return false;
}

// Each slot of the result is one canonical sum of its products; lists of numbers are convolved as exact
// rationals.
SymList coeffs_mul(std::span<const SymExpr> a, std::span<const SymExpr> b) {
    const std::size_t n = a.size() + b.size() - 1;
    if (all_numbers(a) && all_numbers(b)) {
        std::vector<mpq_class> acc(n);
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].is_num_zero()) continue;
            for (std::size_t j = 0; j < b.size(); ++j) acc[i + j] += a[i].num() * b[j].num();
        }
        SymList out;
        out.reserve(n);
        for (auto& q : acc) out.push_back(sym_number(std::move(q)));
        return out;
    }
    std::vector<SymList> slots(n);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) slots[i + j].push_back(sym_mul2(a[i], b[j]));
    SymList out;
    out.reserve(n);
    for (auto& s : slots) out.push_back(sym_add(std::move(s)));
    return out;
}

namespace {

// The coefficient view, paying the work budget by the size of its products and sums when counted (as
// integration, Poly() and the polynomial operators read it; the plain view pays nothing). A product of
// two coefficient lists pays a step for every product of a term of one with a term of the other: two
// coefficients that are sums make a product that does not collect, whose cost grows with both sums and
// whose expansion later forms all those products (a power of a sum with sums for coefficients grows its
// coefficients every round).
Result<std::optional<SymList>> coeffs_of(const SymExpr& e, std::string_view name, bool counted) {
    auto product = [counted](std::span<const SymExpr> a, std::span<const SymExpr> b) -> Result<SymList> {
        if (counted) TRY(budget_steps(sym_term_total(a) * sym_term_total(b)));
        return coeffs_mul(a, b);
    };
    if (!sym_contains_symbol(e, name)) return SymList{e};
    switch (e.tag()) {
    case SymTag::Symbol: return SymList{sym_integer(0), sym_integer(1)};
    case SymTag::Add: {
        // Each slot gathers its entries and is summed once: adding them one by one would rebuild a
        // growing sum for every term, quadratic in the terms of an expanded power.
        std::vector<SymList> slots(1);
        for (const SymExpr& t : e.items()) {
            auto c = TRY(coeffs_of(t, name, counted));
            if (!c) return std::nullopt;
            if (c->size() > slots.size()) slots.resize(c->size());
            for (std::size_t k = 0; k < c->size(); ++k) slots[k].push_back(std::move((*c)[k]));
        }
        if (counted) {
            // Each canonical sum pays one step per term it gathers.
            std::uint64_t gathered = 0;
            for (const SymList& s : slots) gathered += sym_term_total(s);
            TRY(budget_steps(gathered));
        }
        SymList acc;
        acc.reserve(slots.size());
        for (SymList& s : slots) acc.push_back(sym_add(std::move(s)));
        return acc;
    }
    case SymTag::Mul: {
        SymList acc{sym_integer(1)};
        for (const SymExpr& f : e.items()) {
            auto c = TRY(coeffs_of(f, name, counted));
            if (!c) return std::nullopt;
            acc = TRY(product(acc, *c));
        }
        return acc;
    }
    case SymTag::Pow: {
        const SymExpr& x = e.exponent();
        if (!x.is_integer() || sgn(x.num()) < 0 || x.num() > kMaxCoeffPower) return std::nullopt;
        auto b = TRY(coeffs_of(e.base(), name, counted));
        if (!b) return std::nullopt;
        SymList acc{sym_integer(1)};
        for (long k = x.num().get_num().get_si(); k > 0; --k) acc = TRY(product(acc, *b));
        return acc;
    }
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<SymList> sym_poly_coeffs(const SymExpr& e, std::string_view name) {
    return *coeffs_of(e, name, false);  // nothing to pay, so nothing fails
}

Result<std::optional<SymList>> sym_poly_coeffs_counted(const SymExpr& e, std::string_view name) {
    return coeffs_of(e, name, true);
}

std::expected<Poly, PolyFailure> sym_to_poly(const SymExpr& e, const SymName& gen) {
    const auto list = sym_poly_coeffs(e, gen.view());
    if (!list) return std::unexpected(PolyFailure::NotAPolynomial);
    return poly_from_coeff_list(*list, gen);
}

std::expected<Poly, PolyFailure> poly_from_coeff_list(std::span<const SymExpr> list, const SymName& gen) {
    std::vector<mpq_class> coeffs;
    coeffs.reserve(list.size());
    for (const SymExpr& c : list) {
        if (!c.is(SymTag::Num)) return std::unexpected(PolyFailure::InexactCoefficient);
        coeffs.push_back(c.num());
    }
    return poly_new(gen, std::move(coeffs));
}

SymExpr sym_subs(const SymExpr& e, std::span<const SubsBinding> bindings) {
    auto each = [&](std::span<const SymExpr> items) {
        SymList out;
        out.reserve(items.size());
        for (const SymExpr& x : items) out.push_back(sym_subs(x, bindings));
        return out;
    };
    switch (e.tag()) {
    case SymTag::Symbol:
        for (const SubsBinding& b : bindings)
            if (b.name == e.name()) return b.value;
        return e;
    case SymTag::Add: return sym_add(each(e.items()));
    case SymTag::Mul: return sym_mul(each(e.items()));
    case SymTag::Pow: return sym_pow(sym_subs(e.base(), bindings), sym_subs(e.exponent(), bindings));
    case SymTag::Func: return sym_func(e.func(), sym_subs(e.arg(), bindings));
    case SymTag::Num: case SymTag::Pi: case SymTag::E: case SymTag::ComplexInfinity: case SymTag::NaN: break;
    }
    return e;
}

}  // namespace vorn
