// The result check: every procedure result is compared with a second run from the same inputs before
// the engine may show it, and the check's diagnostics go to standard error under VORN_DEBUG.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/engine_boundary.h"
#include "lib.h"
#include "numeric/pympf.h"
#include "runtime/py_builtins.h"
#include "runtime/py_methods.h"

namespace quantum_physics {

using namespace vorn;

namespace {

constexpr double kMaxResidual = 1e-9;

// Looked up on every print: the variable counts as set whenever it exists, even empty.
bool debug_enabled() { return std::getenv("VORN_DEBUG") != nullptr; }

void debug_line(std::string line) {
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);  // one write, so concurrent lines stay whole
}

// Plain decimal with the shortest digits that read back, never an exponent: 0.000001, 1e300 in full.
std::string residual_text(double r) {
    if (std::isnan(r)) return "NaN";
    if (std::isinf(r)) return r > 0 ? "inf" : "-inf";
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed);
    return std::string(buf, end);
}

PyValue infinity() { return PyValue::floating(HUGE_VAL); }

// An infinite or NaN number anywhere in an output, also inside Lists and Tuples.
bool holds_non_finite(const PyValue& v, int depth = 0) {
    switch (v.kind()) {
    case Kind::Float: return !std::isfinite(v.as_float());
    case Kind::Complex: return !std::isfinite(v.as_complex().re) || !std::isfinite(v.as_complex().im);
    case Kind::Mpf: return !mpfr_number_p(v.payload<MpfCell>().v.get());
    case Kind::Tuple:
        if (depth >= kMaxOutputNesting) return false;
        for (const auto& item : v.payload<TupleCell>().items)
            if (holds_non_finite(item, depth + 1)) return true;
        return false;
    case Kind::List: {
        if (depth >= kMaxOutputNesting) return false;
        auto& l = v.payload<ListCell>();
        ReadBorrow g(l.flag);
        for (const auto& item : l.items)
            if (holds_non_finite(item, depth + 1)) return true;
        return false;
    }
    default: return false;
    }
}

// max(a, b): b replaces a only when a < b, so a NaN already in front stays and a later one never enters.
Result<PyValue> max2(const PyValue& a, const PyValue& b) {
    if (TRY(op_lt(a, b))) return b;
    return a;
}

bool is_sequence(const PyValue& v) { return v.is(Kind::List) || v.is(Kind::Tuple); }

// complex(v) for the kinds the deviation compares as numbers; none for the kinds complex() refuses.
std::optional<Result<Complex>> as_complex(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Complex: return Result<Complex>(v.as_complex());
    case Kind::Bool:
    case Kind::Int:
    case Kind::BigInt:
    case Kind::Float:
    case Kind::Fraction:
    case Kind::Mpf: {
        auto x = value_to_f64(v);  // an integer beyond the double range is an Overflow, not a refusal
        if (!x) return Result<Complex>(std::unexpected(x.error()));
        return Result<Complex>(Complex{*x, 0.0});
    }
    default: return std::nullopt;
    }
}

// The deviation of two Floats, the pair almost every output is: the general road's steps in doubles,
// each counted where its operator would count it. abs() of a real complex number is its magnitude.
Result<PyValue> float_deviation(double x, double y) {
    TRY(budget_step());  // the subtraction
    const double d = std::fabs(x - y);
    if (d == 0.0) return PyValue::floating(0.0);
    TRY(budget_step());  // max() of the two magnitudes: the second only when the first is smaller
    const double s = std::fabs(x) < std::fabs(y) ? std::fabs(y) : std::fabs(x);
    TRY(budget_step());  // 0 < s
    if (!(0.0 < s)) return infinity();
    TRY(budget_step());  // the division
    return PyValue::floating(d / s);
}

Result<PyValue> deviation(const PyValue& a, const PyValue& b, int depth) {
    if (a.is(Kind::Float) && b.is(Kind::Float)) return float_deviation(a.as_float(), b.as_float());
    if (a.is(Kind::Str) || b.is(Kind::Str) || a.is(Kind::Bool) || b.is(Kind::Bool))
        return value_eq(a, b) ? PyValue::floating(0.0) : infinity();
    if (is_sequence(a) || is_sequence(b)) {
        if (!is_sequence(a) || !is_sequence(b)) return infinity();
        if (depth >= kMaxOutputNesting) return fail(ErrKind::Other, "RecursionError");
        const ValueVec x = TRY(value_iterate(a));
        const ValueVec y = TRY(value_iterate(b));
        if (x.size() != y.size()) return infinity();
        if (x.empty()) return PyValue::floating(0.0);
        PyValue worst = TRY(deviation(x[0], y[0], depth + 1));
        for (std::size_t k = 1; k < x.size(); ++k) worst = TRY(max2(worst, TRY(deviation(x[k], y[k], depth + 1))));
        return worst;
    }
    auto ca = as_complex(a);
    auto cb = as_complex(b);
    if (!ca || !cb) return infinity();
    const Complex za = TRY(std::move(*ca));
    const Complex zb = TRY(std::move(*cb));
    const PyValue va = PyValue::complex(za.re, za.im), vb = PyValue::complex(zb.re, zb.im);
    const PyValue d = TRY(builtin_abs(TRY(op_sub(va, vb))));
    if (d.as_float() == 0.0) return PyValue::floating(0.0);
    const PyValue s = TRY(max2(TRY(builtin_abs(va)), TRY(builtin_abs(vb))));
    if (TRY(op_lt(PyValue::integer(0), s))) return op_div(d, s);
    return infinity();
}

// Whether `key` names an output the run left out for its size.
bool left_out_output(const PyValue& key, std::span<const OutputBeyondDoubles> beyond) {
    if (!key.is(Kind::Str)) return false;
    const std::string name = value_str(key);
    return std::ranges::any_of(beyond, [&](const OutputBeyondDoubles& b) { return b.above() && b.output == name; });
}

// The largest deviation over the second run's outputs, compared with the first run's; the outputs both
// left out for their size are not compared.
Result<PyValue> compare_runs(const PyValue& first, const PyValue& second, std::span<const OutputBeyondDoubles> beyond) {
    PyValue worst = PyValue::floating(0.0);
    auto& outputs = first.payload<DictCell>();  // check_result has seen that it is a Dict
    for (const auto& [key, value] : TRY(item_pairs(second))) {
        if (!beyond.empty() && left_out_output(key, beyond)) continue;
        std::optional<PyValue> was;
        {
            ReadBorrow g(outputs.flag);
            if (const auto at = find_key(outputs.items, key)) was = outputs.items[*at].second;
        }
        if (!was) return infinity();  // an output the first run did not have
        worst = TRY(max2(worst, TRY(output_deviation(*was, value))));
    }
    return worst;
}

// The residual of the second run, or the error that stopped the comparison. The second run must also show
// the same outputs as 0, and leave out the same, for their size, with the same sizes, as the first (beyond).
Result<double> rerun_residual(const PyValue& first, std::span<const OutputBeyondDoubles> beyond,
                              const ProcedureInputs& inputs, const Capability& capability) {
    RunContext run;
    auto rerun = run_once(capability, inputs, RunOf::Check, run);
    if (!rerun) return HUGE_VAL;  // a required input missing: the dictionary's KeyError
    auto& second = *rerun;
    if (!std::ranges::equal(beyond, run.beyond)) return HUGE_VAL;
    if (!second) {
        // The work limit is not the procedure's fault: it is reported, not counted as a deviation.
        if (second.error().kind == ErrKind::Unsupported) return std::unexpected(std::move(second).error());
        return HUGE_VAL;
    }
    const PyValue worst = TRY(compare_runs(first, *second, beyond));
    return value_to_f64(worst);
}

}  // namespace

Result<PyValue> output_deviation(const PyValue& a, const PyValue& b) { return deviation(a, b, 0); }

std::string fmt_py_error_debug(const PyError& error) { return error_text(error); }

ProcedureOutcome check_result(Result<PyValue> first, RunContext run, const ProcedureInputs& inputs,
                              const Capability& capability) {
    if (!first) {
        if (first.error().kind == ErrKind::Value)
            return ProcedureOutcome{ProcedureOutcome::Invalid{std::move(first).error().message}};
        if (debug_enabled()) debug_line("internal error: " + fmt_py_error_debug(first.error()));
        return ProcedureOutcome{ProcedureOutcome::Unhandled{}};
    }
    const PyValue& result = *first;
    if (!result.is(Kind::Dict)) return ProcedureOutcome{ProcedureOutcome::Unhandled{}};

    ProcedureOutcome::Solved solved;
    solved.beyond = std::move(run.beyond);
    bool non_finite = false;
    {
        auto& d = result.payload<DictCell>();
        ReadBorrow g(d.flag);
        solved.outputs.reserve(d.items.size());
        for (const auto& [key, value] : d.items) {
            if (!solved.beyond.empty() && left_out_output(key, solved.beyond)) continue;
            solved.outputs.emplace_back(value_str(key), value_to_json(value));
            non_finite = non_finite || holds_non_finite(value);
        }
    }

    if (non_finite) {
        // An infinite or NaN output is never an answer, however well the two runs agree on it.
        solved.residual = HUGE_VAL;
    } else {
        auto residual = rerun_residual(result, solved.beyond, inputs, capability);
        if (residual) {
            solved.residual = *residual;
        } else {
            if (debug_enabled()) debug_line("check error: " + fmt_py_error_debug(residual.error()));
            solved.residual = NAN;
        }
    }
    if (!(solved.residual <= kMaxResidual) && debug_enabled())
        debug_line("check failed: residual " + residual_text(solved.residual));
    return ProcedureOutcome{std::move(solved)};
}

}  // namespace quantum_physics
