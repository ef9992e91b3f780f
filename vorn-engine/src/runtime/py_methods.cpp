// Method dispatch: the receiver's kind picks the method group, the name picks the method. Numbers and
// symbolic values are answered here; strings, containers, patterns and matches by their own modules.
#include "runtime/py_methods.h"

#include <limits>

#include "runtime/num.h"
#include "runtime/pyre.h"
#include "sym/pysym.h"

namespace vorn {

PyError unknown_method(std::string_view prefix, std::string_view name, std::string_view suffix) {
    std::string m;
    m.reserve(prefix.size() + name.size() + suffix.size());
    m.append(prefix).append(name).append(suffix);
    return PyError{ErrKind::Unsupported, std::move(m)};
}

namespace {

// ---- Numbers ----------------------------------------------------------------------------------------

enum class NumberMethod : std::uint8_t { Conjugate };
constexpr detail::NameTable<NumberMethod, 1> kNumberMethods{{"conjugate", NumberMethod::Conjugate}};

Result<PyValue> number_method(const PyValue& v, std::string_view name) {
    if (!kNumberMethods.find(name)) return fail(unknown_method("method .", name));
    switch (v.kind()) {
    case Kind::Bool: return PyValue::integer(v.as_bool() ? 1 : 0);
    case Kind::Complex: {
        // The sign flips also for a zero or NaN imaginary part: conj(1+0j) is 1-0j.
        const Complex c = v.as_complex();
        return PyValue::complex(c.re, -c.im);
    }
    default: return v;
    }
}

// ---- Expressions ------------------------------------------------------------------------------------

enum class ExprMethod : std::uint8_t { AsExpr, Diff, Evalf, Expand, Has, Integrate, Subs };
constexpr detail::NameTable<ExprMethod, 7> kExprMethods{
    {"as_expr", ExprMethod::AsExpr},
    {"diff", ExprMethod::Diff},
    {"evalf", ExprMethod::Evalf},
    {"expand", ExprMethod::Expand},
    {"has", ExprMethod::Has},
    {"integrate", ExprMethod::Integrate},
    {"subs", ExprMethod::Subs},
};

Result<std::vector<SubsBinding>> subs_bindings(Args args) {
    if (args.empty()) return type_error(".subs() missing an argument");
    if (args.size() == 1) {
        if (!args[0].is(Kind::Dict)) return type_error("subs() arguments");
        auto& d = args[0].payload<DictCell>();
        ReadBorrow g(d.flag);
        return collect_subs_pairs(d.items);
    }
    SymName var = TRY(value_to_variable(args[0]));
    SymExpr replacement = TRY(value_to_sym(args[1]));
    std::vector<SubsBinding> out;
    out.push_back({std::move(var), std::move(replacement)});
    return out;
}

Result<PyValue> expr_method(const PyValue& v, std::string_view name, Args args) {
    const auto id = kExprMethods.find(name);
    if (!id) return fail(unknown_method("expression method .", name));
    const SymExpr& e = v.payload<ExprCell>().e;
    switch (*id) {
    case ExprMethod::Has:
        // Only expression arguments can occur in an expression; a number argument never matches.
        for (const auto& a : args)
            if (a.is(Kind::Expr) && sym_has(e, a.payload<ExprCell>().e)) return PyValue::boolean(true);
        return PyValue::boolean(false);
    case ExprMethod::Subs: {
        auto bindings = TRY(subs_bindings(args));
        return sym_value(sym_subs(e, bindings));
    }
    case ExprMethod::Diff: {
        ValueVec call;
        call.reserve(args.size() + 1);
        call.push_back(v);
        call.insert(call.end(), args.begin(), args.end());
        return call_sym_function("diff", call);
    }
    case ExprMethod::Evalf: return call_sym_function("N", std::span<const PyValue>(&v, 1));
    case ExprMethod::Expand: return sym_value(TRY(sym_expand(e)));
    case ExprMethod::AsExpr: return sym_value(e);
    case ExprMethod::Integrate: return sym_integrate(e, args);
    }
    return fail(unknown_method("expression method .", name));
}

// ---- Polynomials ------------------------------------------------------------------------------------

enum class PolyMethod : std::uint8_t { AsExpr, Degree, Diff, Eval, Integrate, Monic, SqfList, SqfPart };
constexpr detail::NameTable<PolyMethod, 8> kPolyMethods{
    {"as_expr", PolyMethod::AsExpr},
    {"degree", PolyMethod::Degree},
    {"diff", PolyMethod::Diff},
    {"eval", PolyMethod::Eval},
    {"integrate", PolyMethod::Integrate},
    {"monic", PolyMethod::Monic},
    {"sqf_list", PolyMethod::SqfList},
    {"sqf_part", PolyMethod::SqfPart},
};

// A polynomial whose coefficients are expressions knows only its degree and its expression.
Result<PyValue> symbolic_poly_method(const Poly& p, std::string_view name) {
    const auto id = kPolyMethods.find(name);
    const auto& cs = *p.sym_coeffs;
    if (id == PolyMethod::Degree) return PyValue::integer(static_cast<std::int64_t>(cs.size()) - 1);
    if (id == PolyMethod::AsExpr) return sym_value(poly_to_expr(p));
    return fail(unknown_method("method .", name, " of a polynomial with irrational coefficients"));
}

// Horner's rule in doubles from the highest coefficient down.
double poly_eval_f64(const std::vector<mpq_class>& coeffs, double x) {
    double acc = 0.0;
    for (auto it = coeffs.rbegin(); it != coeffs.rend(); ++it) acc = acc * x + rational_to_double(*it);
    return acc;
}

Result<PyValue> poly_method(const PyValue& v, std::string_view name, Args args) {
    const Poly& p = v.payload<PolyCell>().p;
    if (p.sym_coeffs) return symbolic_poly_method(p, name);
    const auto id = kPolyMethods.find(name);
    if (!id) return fail(unknown_method("polynomial method .", name));
    switch (*id) {
    case PolyMethod::Degree:
        if (p.coeffs.empty()) return PyValue::floating(-std::numeric_limits<double>::infinity());
        return PyValue::integer(static_cast<std::int64_t>(p.coeffs.size()) - 1);
    case PolyMethod::AsExpr: return sym_value(poly_to_expr(p));
    case PolyMethod::Diff: return poly_value(poly_derivative(p));
    case PolyMethod::Integrate: return poly_value(poly_integral(p));
    case PolyMethod::Monic: return poly_value(poly_monic(p));
    case PolyMethod::SqfPart: return poly_value(poly_sqf_part(p));
    case PolyMethod::SqfList: {
        auto [content, factors] = poly_sqf_list(p);
        ValueVec pair;
        pair.reserve(2);
        pair.push_back(sym_value(sym_number(std::move(content))));
        pair.push_back(make_list(sqf_list_value(factors)));
        return make_tuple(std::move(pair));
    }
    case PolyMethod::Eval: {
        if (args.empty()) return fail(eval_point_error());
        const PyValue& x = args[0];
        // An exact point gives an exact value; a Float point (or anything only convertible to a
        // double) evaluates in doubles.
        if (!x.is(Kind::Float)) {
            auto s = value_as_sym(x);
            if (s && s->is(SymTag::Num)) return sym_value(sym_number(poly_eval_rational(p.coeffs, s->num())));
        }
        const double xd = TRY(value_to_f64(x));
        return PyValue::floating(poly_eval_f64(p.coeffs, xd));
    }
    }
    return fail(unknown_method("polynomial method .", name));
}

}  // namespace

Result<PyValue> method_arg(Args args, std::string_view name, std::size_t i) {
    if (i < args.size()) return args[i];
    std::string m(name);
    m += "() missing an argument";
    return type_error(std::move(m));
}

Result<PyValue> call_method(const PyValue& receiver, std::string_view name, Args args) {
    switch (receiver.kind()) {
    case Kind::Bool: case Kind::Int: case Kind::BigInt: case Kind::Float: case Kind::Complex:
    case Kind::Fraction:
        return number_method(receiver, name);
    case Kind::Str: return str_method(receiver, name, args);
    case Kind::List: return list_method(receiver, name, args);
    case Kind::Tuple: return tuple_method(receiver, name, args);
    case Kind::Dict: return dict_method(receiver, name, args);
    case Kind::Set: return set_method(receiver, name, args);
    case Kind::Pattern: return regex_pattern_method(receiver.payload<RePattern>(), name, args);
    case Kind::Match: return match_method(receiver.payload<ReMatch>(), name, args);
    case Kind::Expr: return expr_method(receiver, name, args);
    case Kind::Poly: return poly_method(receiver, name, args);
    case Kind::None: case Kind::Function: case Kind::Mpf: break;
    }
    return fail(unknown_method("method .", name));
}

}  // namespace vorn
