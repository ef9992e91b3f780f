// Canonical products: nested products opened, numbers gathered into one coefficient, powers of one base
// merged by adding their exponents, the factors in the total order behind the coefficient, and a
// coefficient times a lone sum multiplied out.
#include <algorithm>
#include <optional>

#include "sym/sym.h"

namespace vorn {

namespace {

// A factor read as a base raised to an exponent, in place: exp(a) has the base E, and a factor that is
// no power is its own base (no base here) with the exponent 1 (no exponent here).
struct Power {
    SymExpr factor;
    const SymExpr* base;
    const SymExpr* exponent;

    const SymExpr& base_expr() const { return base ? *base : factor; }
    SymExpr exponent_expr() const { return exponent ? *exponent : sym_integer(1); }
};

const SymExpr& constant_e() {
    static const SymExpr e = sym_e();  // a constant has no shared parts: safe in every thread
    return e;
}

Power power_of(SymExpr f) {
    Power p{std::move(f), nullptr, nullptr};
    if (p.factor.is(SymTag::Pow)) {
        p.base = &p.factor.base();
        p.exponent = &p.factor.exponent();
    } else if (p.factor.is(SymTag::Func) && p.factor.func() == FuncKind::Exp) {
        p.base = &constant_e();
        p.exponent = &p.factor.arg();
    }
    return p;
}

// Whether a factor alone with its base is its own canonical power: a symbol (its power 1), or a symbol
// to a number other than 0 and 1, which the power rules leave as it is.
bool own_power(const Power& p) {
    if (!p.exponent) return p.factor.is(SymTag::Symbol);
    return p.base->is(SymTag::Symbol) && p.exponent->is(SymTag::Num) && !p.exponent->is_num_zero() &&
           !p.exponent->is_num_one();
}

// The product of the numbers met so far. Most products hold one number or none, so the first is only
// borrowed from the factor list and a rational is made only for a second one: an mpq_class costs two
// allocations.
class Coefficient {
public:
    // q must outlive the coefficient.
    void times_borrowed(const mpq_class& q) {
        if (!borrowed_ && !owned_) {
            borrowed_ = &q;
            return;
        }
        times(q);
    }
    void times(const mpq_class& q) {
        if (!owned_) owned_.emplace(borrowed_ ? *borrowed_ : mpq_class(1));
        *owned_ *= q;
    }
    const mpq_class* value() const { return owned_ ? &*owned_ : borrowed_; }
    bool is_zero() const { return value() && sgn(*value()) == 0; }
    bool is_one() const { return !value() || *value() == 1; }
    mpq_class take() {
        if (owned_) return std::move(*owned_);
        return borrowed_ ? *borrowed_ : mpq_class(1);
    }

private:
    const mpq_class* borrowed_ = nullptr;
    std::optional<mpq_class> owned_;
};

}  // namespace

SymExpr sym_mul(SymList factors) {
    SymList flat = sym_flatten(std::move(factors), SymTag::Mul);

    bool zero = false, infinity = false;
    for (const SymExpr& f : flat) {
        if (f.is(SymTag::NaN)) return sym_nan();
        if (f.is_num_zero()) zero = true;
        if (f.is(SymTag::ComplexInfinity)) infinity = true;
    }
    if (zero && infinity) return sym_nan();
    if (infinity) return sym_zoo();
    if (zero) return sym_integer(0);

    // Equal bases end up side by side; the stable sort keeps each base's exponents in the order met.
    Coefficient coeff;
    std::vector<Power> powers;
    powers.reserve(flat.size());
    for (SymExpr& f : flat) {
        if (f.is(SymTag::Num)) {
            coeff.times_borrowed(f.num());
        } else {
            powers.push_back(power_of(std::move(f)));
        }
    }
    std::vector<std::uint32_t> order(powers.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    sym_detail::stable_sort_short(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return symexpr_cmp(powers[a].base_expr(), powers[b].base_expr()) < 0;
    });

    SymList out;
    out.reserve(powers.size());
    for (std::size_t i = 0; i < order.size();) {
        Power& head = powers[order[i]];
        std::size_t j = i + 1;
        while (j < order.size() && symexpr_eq(powers[order[j]].base_expr(), head.base_expr())) ++j;
        if (j == i + 1 && own_power(head)) {
            out.push_back(std::move(head.factor));
            i = j;
            continue;
        }
        auto exponent_sum = [&] {
            if (j == i + 1) return head.exponent_expr();  // the sum of one canonical term is that term
            SymList exponents;
            exponents.reserve(j - i);
            for (std::size_t k = i; k < j; ++k) exponents.push_back(powers[order[k]].exponent_expr());
            return sym_add(std::move(exponents));
        };
        SymExpr p = sym_pow(head.base_expr(), exponent_sum());
        switch (p.tag()) {
        case SymTag::Num: coeff.times(p.num()); break;
        case SymTag::Mul:
            for (const SymExpr& g : p.items()) {
                if (g.is(SymTag::Num)) {
                    coeff.times(g.num());
                } else {
                    out.push_back(g);
                }
            }
            break;
        case SymTag::ComplexInfinity: return sym_zoo();
        default: out.push_back(std::move(p)); break;
        }
        i = j;
    }

    if (coeff.is_zero()) return sym_integer(0);
    sym_sort(out);
    if (out.empty()) return sym_number(coeff.take());
    if (out.size() == 1 && coeff.is_one()) return std::move(out[0]);
    // A coefficient times a lone sum: multiplied out, term by term.
    if (out.size() == 1 && out[0].is(SymTag::Add)) return sym_scale_term(coeff.take(), std::move(out[0]));
    if (coeff.is_one()) return sym_mul_node(std::move(out));
    out.insert(out.begin(), sym_number(coeff.take()));
    return sym_mul_node(std::move(out));
}

SymExpr sym_mul2(SymExpr a, SymExpr b) {
    SymList factors;
    factors.reserve(2);
    factors.push_back(std::move(a));
    factors.push_back(std::move(b));
    return sym_mul(std::move(factors));
}

}  // namespace vorn
