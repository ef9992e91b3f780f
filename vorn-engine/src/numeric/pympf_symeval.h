// Expressions evaluated with their symbols bound to numbers: in big floats at the working precision,
// and in doubles, for the Function values made from expressions. Also the big-float steps the walk
// needs: big integers, the general power and the function kinds.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>

#include "numeric/pympf.h"
#include "sym/sym.h"

namespace vorn {

// e with each symbol bound to the value at the first position of its name (unbound past the end of
// values), in big floats: numbers at the captured precision pc, everything else at the working
// precision read at each node.
std::expected<BigFloat, EvalFailure> sym_eval_mpf(const SymExpr& e, std::span<const SymName> names,
                                                  std::span<const BigFloat> values, std::uint64_t pc);

// The same in doubles, with the domain guards of the double functions (a failure is never NotReal).
std::expected<double, EvalFailure> sym_eval_f64_bound(const SymExpr& e, std::span<const SymName> names,
                                                      std::span<const double> values);

// The double bound to a name, as sym_eval_f64_bound reads it; none when unbound.
std::optional<double> lookup_bound_f64(std::span<const SymName> names, std::span<const double> values,
                                       std::string_view name);

// A big integer as a big float: exact (at least 64 bits) within 64 bits, else from its decimal text at
// `bits`.
BigFloat bigint_to_mpf(const mpz_class& n, std::uint64_t bits);

// b ** x at `bits` by the big-float library's general power.
BigFloat mpf_pow_general(mpfr_srcptr b, mpfr_srcptr x, std::uint64_t bits);

// A function kind of a big float at `bits`; NotReal where the value would be complex, ZeroDivision for
// csc and cot where the sine is zero.
std::expected<BigFloat, EvalFailure> mpf_func_eval(FuncKind kind, mpfr_srcptr a, std::uint64_t bits);

}  // namespace vorn
