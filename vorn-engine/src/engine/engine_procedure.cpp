// The procedure road: given inputs bound to a capability's declared inputs (quantities read with their
// unit and converted to SI, plain numbers, other types coerced), missing inputs, whole-number kinds and
// conditions, then the runner's call or the capability's output expressions; and the reading of a value
// typed for a plain-number input, which the question reader shares.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "engine/coerce.h"
#include "engine/engine.h"
#include "engine/expr_eval.h"
#include "engine/units.h"
#include "runtime/num.h"
#include "runtime/pyfrac.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// ---- Number texts ----------------------------------------------------------------------------------

bool is_white_space(UChar32 c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Calls f(code point, byte offset, byte length) for each character; malformed bytes come as U+FFFD.
template <class F>
void for_each_char(std::string_view s, F&& f) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    const std::int32_t n = static_cast<std::int32_t>(s.size());
    std::int32_t i = 0;
    while (i < n) {
        const std::int32_t start = i;
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0) c = 0xFFFD;
        if (!f(c, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start))) return;
    }
}

std::string without_white_space(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for_each_char(s, [&](UChar32 c, std::size_t at, std::size_t len) {
        if (!is_white_space(c)) out.append(s.substr(at, len));
        return true;
    });
    return out;
}

std::string_view trim_spaces(std::string_view s) {
    std::size_t begin = s.size(), end = 0;
    for_each_char(s, [&](UChar32 c, std::size_t at, std::size_t len) {
        if (!is_white_space(c)) {
            begin = std::min(begin, at);
            end = at + len;
        }
        return true;
    });
    return begin >= end ? std::string_view() : s.substr(begin, end - begin);
}

// Length of the number at the start of s: digits with an optional point (".5" and "5." too), then an
// exponent only when digits follow it. Zero when no number starts there.
std::size_t scan_decimal(std::string_view s, std::size_t at) {
    std::size_t k = at;
    const std::size_t int_start = k;
    while (k < s.size() && is_ascii_digit(s[k])) ++k;
    const bool int_digits = k > int_start;
    if (k < s.size() && s[k] == '.') {
        const std::size_t frac_start = ++k;
        while (k < s.size() && is_ascii_digit(s[k])) ++k;
        if (!int_digits && k == frac_start) return 0;
    } else if (!int_digits) {
        return 0;
    }
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        std::size_t e = k + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        const std::size_t exp_start = e;
        while (e < s.size() && is_ascii_digit(s[e])) ++e;
        if (e > exp_start) k = e;
    }
    return k - at;
}

// A whole text that is a double: an optional sign, then a decimal number or inf, infinity, nan.
std::optional<double> read_double(std::string_view s) {
    std::size_t at = 0;
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
    const std::string_view body = s.substr(at);
    if (equals_ignoring_ascii_case(body, "inf") || equals_ignoring_ascii_case(body, "infinity") ||
        equals_ignoring_ascii_case(body, "nan")) {
        const double x = equals_ignoring_ascii_case(body, "nan") ? NAN : HUGE_VAL;
        return at > 0 && s[0] == '-' ? -x : x;
    }
    if (body.empty() || scan_decimal(s, at) != body.size()) return std::nullopt;
    return decimal_text_to_double(s);
}

bool has_letter(std::string_view s) {
    bool found = false;
    for_each_char(s, [&](UChar32 c, std::size_t, std::size_t) {
        if (c < 0x80) {
            found = ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && c != 'e' && c != 'E';
        } else {
            found = c >= 0xAA && u_hasBinaryProperty(c, UCHAR_ALPHABETIC);
        }
        return !found;
    });
    return found;
}

// The number text of a quantity text (its sign included) and the unit text after it, white space
// trimmed; none when no number starts the text.
struct QuantityTextParts {
    std::string_view number;
    std::string_view unit;
};
std::optional<QuantityTextParts> quantity_text_parts(std::string_view text) {
    // Leading white space only: the number starts at the first other character.
    std::size_t at = text.size();
    for_each_char(text, [&](UChar32 c, std::size_t pos, std::size_t) {
        if (is_white_space(c)) return true;
        at = pos;
        return false;
    });
    if (at >= text.size()) return std::nullopt;
    const std::size_t start = at;
    if (text[at] == '+' || text[at] == '-') ++at;
    const std::size_t len = scan_decimal(text, at);
    if (len == 0) return std::nullopt;
    const std::size_t end = at + len;
    return QuantityTextParts{text.substr(start, end - start), trim_spaces(text.substr(end))};
}

// ---- Speeds next to c ------------------------------------------------------------------------------

// A speed's double holds it to about 3e-8 m/s. Within c/1024 of c, where 1 - |v|/c is below 1e-3, that
// rounding starts to show in the twelve digits of an answer, and 1e-12 below c it takes the sixth.
constexpr double kNearLightShare = 1.0 / 1024;
// The number and the scale each round once and their product once more, so a text just below c can
// give a double a few units above it: the window reaches that far beyond c too.
constexpr double kAboveLightShare = 0x1p-46;

// The SI value that a speed's text gives, exactly (its decimal number times the exact scale of its unit),
// when the double lies within c/1024 of c, on c itself or a few units of the last place above it, where a
// text just below c can round to, and does not hold that value; none otherwise.
std::optional<mpq_class> exact_speed_near_c(const InputValue& value, const KindSpec& kind, double si) {
    // Every number input of every run comes here: the range test, which turns away nearly all, goes
    // before the dimensions are compared.
    static const BaseUnit* const light = unit_by_name("c");
    if (light == nullptr) return std::nullopt;
    const double c = light->scale;
    const double magnitude = std::fabs(si);
    if (!(magnitude >= c - c * kNearLightShare && magnitude <= c + c * kAboveLightShare)) return std::nullopt;
    if (kind.dim != dimension_of(light->exps)) return std::nullopt;
    const auto* text = std::get_if<InputValue::Text>(&value.v);
    if (text == nullptr) return std::nullopt;  // a JSON number is its double
    const auto parts = quantity_text_parts(*text);
    if (!parts) return std::nullopt;
    auto number = parse_rational_text(parts->number);
    if (!number) return std::nullopt;
    // km/h is 5/18 m/s: the double 0.2777777777777778 would move a speed 1e-12 below c by 1e-17 of c.
    const auto scale = exact_unit_scale(parts->unit.empty() ? std::string_view(kind.unit) : parts->unit);
    if (!scale) return std::nullopt;
    mpq_class exact = *number * *scale;
    if (exact == mpq_class(si)) return std::nullopt;
    return exact;
}

// ---- Numbers at the ends of the doubles ----------------------------------------------------------------

// A number whose double may not be the value its text gives: 0 (from a text like 1e-400 too), below the
// smallest normal double or on it (where a value just below rounds up), or beyond the doubles.
bool at_the_ends_of_the_doubles(double x) {
    return !(std::fabs(x) > std::numeric_limits<double>::min() && std::fabs(x) <= std::numeric_limits<double>::max());
}

// An input's number exactly: the decimal its text writes, or the double or whole number it is; none for a
// JSON value, a non-finite double, or a text no rational reads (inf, an exponent beyond 100000).
std::optional<mpq_class> exact_number(const InputValue& value, std::string_view text) {
    if (const auto* i = std::get_if<InputValue::Int>(&value.v)) return mpq_class(mpz_class(static_cast<long>(*i)));
    if (const auto* x = std::get_if<InputValue::Float>(&value.v)) {
        if (!std::isfinite(*x)) return std::nullopt;
        return mpq_class(*x);
    }
    // A JSON number its double does not hold: the decimal it was written as.
    if (const auto* j = std::get_if<InputValue::JsonValue>(&value.v); j && j->is_number()) text = j->text();
    else if (!std::holds_alternative<InputValue::Text>(value.v)) return std::nullopt;
    auto q = parse_rational_text(text);
    if (!q) return std::nullopt;
    return std::move(*q);
}

// Where an SI value stands to the doubles.
enum class SiSize { Zero, TooSmall, Within, TooLarge };

// Where the exact SI value of a number stands, with the nearest double put into si where it is within the
// doubles, and the value's size (log10) into log10_size where it is beyond them. Without the exact value
// (a decimal exponent beyond 100000) the double's own state decides for a decimal text: 0 for a non-zero
// one is below the smallest double, an infinity beyond the largest (a size that is itself beyond the
// doubles); any other value without it (inf, nan) is left to the test of finite numbers.
SiSize exact_size(const std::optional<mpq_class>& exact, bool decimal, bool nonzero, double& si, double& log10_size) {
    if (!exact) {
        if (!decimal || std::isnan(si)) return SiSize::Within;
        if (std::isinf(si)) {
            log10_size = HUGE_VAL;
            return SiSize::TooLarge;
        }
        if (si == 0.0) {
            log10_size = -HUGE_VAL;
            return nonzero ? SiSize::TooSmall : SiSize::Zero;
        }
        log10_size = std::log10(std::fabs(si));
        return std::fabs(si) < std::numeric_limits<double>::min() ? SiSize::TooSmall : SiSize::Within;
    }
    if (sgn(*exact) == 0) return SiSize::Zero;
    static const mpq_class smallest(std::numeric_limits<double>::min());
    if (abs(*exact) < smallest) {
        log10_size = rational_log10(*exact);
        return SiSize::TooSmall;
    }
    const double nearest = rational_to_double(*exact);
    if (!std::isfinite(nearest)) {
        log10_size = rational_log10(*exact);
        return SiSize::TooLarge;
    }
    si = nearest;
    return SiSize::Within;
}

bool has_digit(std::string_view text) { return std::any_of(text.begin(), text.end(), is_ascii_digit); }

// A quantity's SI value from its number and its unit's scale exactly (or the scale's double, where pi
// leaves no rational), the offset as its double.
SiSize exact_quantity_size(const InputValue& value, std::string_view unit_text, const Unit& unit, double offset,
                           double& si, double& log10_size) {
    std::string_view number;
    bool nonzero = true;
    if (const auto* t = std::get_if<InputValue::Text>(&value.v)) {
        if (const auto parts = quantity_text_parts(*t)) number = parts->number;
        nonzero = has_nonzero_digit(number);
    } else if (const auto* x = std::get_if<InputValue::Float>(&value.v)) {
        nonzero = *x != 0.0;
    } else if (const auto* i = std::get_if<InputValue::Int>(&value.v)) {
        nonzero = *i != 0;
    } else if (const auto* j = std::get_if<InputValue::JsonValue>(&value.v); j && j->is_number()) {
        nonzero = has_nonzero_digit(j->text());
    }
    if (!nonzero) return SiSize::Zero;  // 0 m, 0e5 km: the double's 0 (with its offset) is the value
    auto exact = exact_number(value, number);
    if (exact) {
        const auto scale = exact_unit_scale(unit_text);
        *exact *= scale ? *scale : mpq_class(unit.scale);
        if (offset != 0.0) {
            const mpq_class* decimal = exact_unit_offset(unit_text);
            *exact += decimal ? *decimal : mpq_class(offset);
        }
    }
    // A quantity's text is always a decimal; only a Float can be no finite number.
    const auto* x = std::get_if<InputValue::Float>(&value.v);
    return exact_size(exact, x == nullptr || std::isfinite(*x), nonzero, si, log10_size);
}

// Whether a plain number's text is a quotient one of whose sides stands at the ends of the doubles, where
// the quotient's double may be normal but not the value (1e-310/1e-10).
bool quotient_side_at_the_ends(const InputValue& value) {
    const auto* t = std::get_if<InputValue::Text>(&value.v);
    if (t == nullptr || t->find('/') == std::string::npos) return false;
    const std::string s = without_white_space(*t);
    const std::size_t slash = s.find('/');
    for (const std::string_view side : {std::string_view(s).substr(0, slash), std::string_view(s).substr(slash + 1)}) {
        const auto x = read_double(side);
        if (x && at_the_ends_of_the_doubles(*x)) return true;
    }
    return false;
}

// The exact number of a plain number's text: its one decimal or the quotient of two (a/b); none for a text
// no rational reads (an exponent beyond 100000).
std::optional<mpq_class> exact_plain_number(std::string_view text) {
    const std::string s = without_white_space(text);
    const std::size_t slash = s.find('/');
    auto number = parse_rational_text(std::string_view(s).substr(0, slash));
    if (!number) return std::nullopt;
    if (slash != std::string::npos) {
        const auto divisor = parse_rational_text(std::string_view(s).substr(slash + 1));
        if (!divisor || sgn(*divisor) == 0) return std::nullopt;
        *number /= *divisor;
    }
    return std::move(*number);
}

// A plain number's value: a text's one decimal or the quotient of two (a/b) exactly.
SiSize exact_plain_size(const InputValue& value, double& si, double& log10_size) {
    const auto* t = std::get_if<InputValue::Text>(&value.v);
    if (t == nullptr) return exact_size(exact_number(value, {}), true, si != 0.0, si, log10_size);
    const std::string s = without_white_space(*t);
    const std::string_view text(s);
    const std::size_t slash = text.find('/');
    const std::string_view numerator = text.substr(0, slash);
    if (si == 0.0 && !has_nonzero_digit(numerator)) return SiSize::Zero;
    const std::string_view denominator = slash == std::string_view::npos ? "1" : text.substr(slash + 1);
    return exact_size(exact_plain_number(text), has_digit(numerator) && has_digit(denominator),
                      has_nonzero_digit(numerator), si, log10_size);
}

// A quantity in an offset unit, exactly: its number as written times the unit's scale, plus the offset's
// decimal. The doubles' sum misses 0 K for -273.15 degC by 2e-14 K, and every digit of a temperature a
// hair above it.
std::optional<mpq_class> exact_offset_quantity(const InputValue& value, std::string_view number_text,
                                               std::string_view unit_text, const Unit& unit) {
    const mpq_class* offset = exact_unit_offset(unit_text);
    if (offset == nullptr) return std::nullopt;
    std::optional<mpq_class> number;
    if (const auto* x = std::get_if<InputValue::Float>(&value.v)) {
        number = shortest_decimal(*x);
    } else if (std::holds_alternative<InputValue::Text>(value.v)) {
        number = exact_number(value, number_text);
    } else {
        number = exact_number(value, {});
    }
    if (!number) return std::nullopt;
    // An offset unit stands alone, and its scale is a whole number.
    return *number * mpq_class(unit.scale) + *offset;
}

// A number text's decimal into `typed`, as digits times a power of ten where it is one (an optional sign,
// digits with an optional point, an optional exponent, blanks around it) whose significant digits fit 19,
// or as the quotient of two such decimals ("3/2", "1.5 / 4e2"); otherwise as its exact number (more
// digits), or nothing where no rational reads it.
void read_typed_decimal(std::string_view text, TypedInput::Typed& typed) {
    using Form = TypedInput::Typed::Form;
    constexpr std::int64_t kMostTypedExponent = 100000;  // no exact value is read beyond it either
    constexpr int kMostDigits = 19;                       // below 2^64
    const auto exactly = [&] {
        typed = TypedInput::Typed{};
        typed.exact = exact_plain_number(text);
        if (typed.exact) typed.form = Form::Exact;
    };
    std::size_t i = 0, end = text.size();
    const auto skip_blanks = [&] {
        while (i < end && text[i] == ' ') ++i;
    };
    skip_blanks();
    while (end > i && text[end - 1] == ' ') --end;
    if (i < end && (text[i] == '+' || text[i] == '-')) typed.negative = text[i++] == '-';
    // One decimal from i: the digits before the point, then those after it (zeros before the first other
    // digit hold none; past the 19th a zero only scales the number, any other digit needs the exact
    // form), then the exponent.
    const auto read_decimal = [&](std::uint64_t& digits, std::int32_t& scale) {
        int held = 0;
        bool any = false;
        std::int64_t exponent = 0;
        const auto read_digits = [&](bool fraction) {
            for (; i < end && is_ascii_digit(text[i]); ++i) {
                any = true;
                const auto d = static_cast<std::uint64_t>(text[i] - '0');
                if (held == 0 && d == 0) {
                    exponent -= fraction;
                } else if (held < kMostDigits) {
                    digits = digits * 10 + d;
                    ++held;
                    exponent -= fraction;
                } else if (d != 0) {
                    return false;
                } else {
                    exponent += !fraction;
                }
            }
            return true;
        };
        if (!read_digits(false)) return false;
        if (i < end && text[i] == '.') {
            ++i;
            if (!read_digits(true)) return false;
        }
        if (!any) return false;
        if (i < end && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            bool negative = false;
            if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
            if (i == end || !is_ascii_digit(text[i])) return false;
            std::int64_t e = 0;
            for (; i < end && is_ascii_digit(text[i]); ++i)
                if ((e = e * 10 + (text[i] - '0')) > kMostTypedExponent) return false;
            exponent += negative ? -e : e;
        }
        if (exponent > kMostTypedExponent || exponent < -kMostTypedExponent) return false;
        scale = static_cast<std::int32_t>(exponent);
        return true;
    };
    if (!read_decimal(typed.digits, typed.exponent)) return exactly();
    if (i == end) {
        typed.form = Form::Decimal;
        return;
    }
    skip_blanks();
    if (i == end || text[i] != '/') return exactly();
    ++i;
    skip_blanks();
    if (!read_decimal(typed.divisor_digits, typed.divisor_exponent) || i != end || typed.divisor_digits == 0)
        return exactly();
    typed.form = Form::Quotient;
}

// The refusal of a number whose SI value no normal double holds, in SI units (si_unit, empty for a plain
// number or a dimension without a unit of scale 1), with its size, its sign and advice; none for one within
// the doubles or 0.
std::optional<Answer> refuse_beyond_the_doubles(const ComputeInput& given, SiSize size, double log10_size,
                                                std::string_view si_unit, bool negative) {
    if (size == SiSize::Zero || size == SiSize::Within) return std::nullopt;
    // Below the bound the double keeps a digit or two of the value, or none; beyond the other, nothing.
    const bool small = size == SiSize::TooSmall;
    std::string what = given.name + ": " + input_value_text(given.value);
    const double named_size =
        small ? std::min(log10_size, kLog10SmallestNormal) : std::max(log10_size, kLog10LargestDouble);
    // The advice moves the size of the value: for a negative one "a larger E" would point the wrong way.
    const std::string advice =
        (small ? "give a larger " : "give a smaller ") + (negative ? "|" + given.name + "|" : given.name);
    return new_answer(kInvalidInput,
                      beyond_the_doubles_text(what, named_size, si_unit, negative) + ": " + advice + ".");
}

// ---- Binding ---------------------------------------------------------------------------------------

const InputSpec* find_input(const ProcedureSpec& procedure, std::string_view symbol) {
    for (const auto& in : procedure.inputs)
        if (in.symbol == symbol) return &in;
    return nullptr;
}

Answer unknown_input(const ProcedureSpec& procedure, const ComputeInput& given) {
    std::string m = "'" + given.name + "' is not an input of " + procedure.key + ". It takes: ";
    for (std::size_t k = 0; k < procedure.inputs.size(); ++k) {
        if (k > 0) m += ", ";
        m += procedure.inputs[k].symbol + " (" + procedure.inputs[k].meaning + ")";
    }
    m += ".";
    return new_answer(kInvalidInput, std::move(m));
}

Answer missing_inputs(const ProcedureSpec& procedure, const std::vector<const InputSpec*>& missing) {
    std::string symbols, meanings;
    for (std::size_t k = 0; k < missing.size(); ++k) {
        if (k > 0) {
            symbols += ", ";
            meanings += "; ";
        }
        symbols += missing[k]->symbol;
        meanings += missing[k]->meaning;
    }
    return new_answer(kNeedsInput, procedure.key + " needs " + symbols + " (" + meanings + "). Example: " +
                                       procedure.structured_example + ".");
}

// The unit choice of the capability being bound, read when a plain number typed with a unit first needs
// it: most computations never do.
struct UnitChoiceContext {
    const ProcedureSpec& procedure;
    std::span<const ComputeInput> inputs;
    std::optional<ChosenUnit> chosen;
    bool read = false;

    // The unit the choice sets (nullptr for a capability without one), or the refusal of numbers typed in
    // two of its units.
    std::expected<const std::string*, Answer> unit() {
        if (!read) {
            read = true;
            if (auto choice = unit_choice_of(procedure)) {
                auto reading = read_chosen_unit(procedure, std::move(*choice), inputs);
                if (!reading) return std::unexpected(std::move(reading).error());
                chosen = std::move(*reading);
            }
        }
        return chosen ? &chosen->choice.units[chosen->chosen] : nullptr;
    }
};

// Whether a plain number's text may write a unit or a per cent sign after it: a letter other than an
// exponent's, "%", or a character beyond ASCII. Most plain numbers typed have none.
bool may_write_unit(std::string_view text) {
    return std::ranges::any_of(text, [](char c) {
        return (is_ascii_letter(c) && c != 'e' && c != 'E') || c == '%' || static_cast<unsigned char>(c) >= 0x80;
    });
}

// A plain-number input given as a number with a unit or a per cent sign: the number it takes, as a text
// the plain reader reads exactly (the number in the input's unit, "7000" for "7 TeV" in GeV; a percentage
// as its fraction, "50/100"); a refusal for a unit the input does not read, or for a number that no normal
// double holds in the input's unit; none for a value that writes neither. The input's unit is the one its
// meaning names, or the one its capability's unit choice sets.
std::optional<std::expected<ComputeInput, Answer>> given_in_unit(const InputSpec& spec, const ComputeInput& given,
                                                                  UnitChoiceContext& unit_choice) {
    using Read = std::expected<ComputeInput, Answer>;
    const auto* text = std::get_if<InputValue::Text>(&given.value.v);
    if (text == nullptr || (spec.unit.empty() && !may_write_unit(*text)) || read_plain_number(given.value))
        return std::nullopt;
    const auto q = read_quantity(given.value, "");
    if (!q || q->unit.empty()) return std::nullopt;
    std::span<const std::string> units;
    if (!spec.unit.empty()) {
        units = {&spec.unit, 1};
    } else {
        auto chosen = unit_choice.unit();
        if (!chosen) return Read(std::unexpect, std::move(chosen).error());
        if (*chosen != nullptr) {
            units = {*chosen, 1};
        } else if (q->unit == std::string_view("%")) {
            // A number of no unit: a percentage is its hundredth, or itself where the meaning is in percent.
            const std::string number(q->number_text);
            return ComputeInput{given.name, InputValue::text(meaning_in_percent(spec.meaning) ? number : number + "/100")};
        } else {
            return std::nullopt;
        }
    }
    const auto number = number_in_units(q->number_text, q->unit, units);
    if (!number) return Read(std::unexpect, new_answer(kInvalidInput, not_in_units_text(given.name, given.value, units)));
    // A number that no normal double holds in the input's unit: its size there, named as typed.
    if (has_nonzero_digit(*number)) {
        double si = decimal_text_to_double(*number), log10_size = 0.0;
        auto exact = parse_rational_text(*number);
        const SiSize size = exact_size(exact ? std::optional<mpq_class>(std::move(*exact)) : std::nullopt, true, true,
                                       si, log10_size);
        if (auto refusal = refuse_beyond_the_doubles(given, size, log10_size, units.front(), number->starts_with('-')))
            return Read(std::unexpect, std::move(*refusal));
    }
    return ComputeInput{given.name, InputValue::text(*number)};
}

// The message of a refusal of the value `read` stands for, naming the value as it was typed.
Answer named_as_typed(Answer answer, const InputValue& read, const InputValue& typed) {
    const std::string shown = input_value_text(read);
    if (const std::size_t at = answer.message.find(shown); at != std::string::npos)
        answer.message.replace(at, shown.size(), input_value_text(typed));
    return answer;
}

// A number input bound: its SI value, with the exact value of a speed next to c; or the refusal.
std::expected<TypedInput, Answer> read_typed_number_input(const ModelRegistry& registry, const InputSpec& spec,
                                                          const ComputeInput& given_as_typed, UnitChoiceContext& unit_choice) {
    const KindSpec* kind = spec.kind == "number" ? nullptr : registry.find_kind(spec.kind);
    const auto number_alone = kind == nullptr ? given_in_unit(spec, given_as_typed, unit_choice) : std::nullopt;
    if (number_alone && !*number_alone) return std::unexpected(number_alone->error());
    const ComputeInput& given = number_alone ? **number_alone : given_as_typed;
    auto q = read_quantity_input(given, kind);
    if (!q) {
        if (number_alone) return std::unexpected(named_as_typed(std::move(q.error()), given.value, given_as_typed.value));
        return std::unexpected(std::move(q.error()));
    }
    TypedInput input{q->si};
    // As typed: a text's decimal, a whole number's digits; nothing for a double.
    TypedInput::Typed& typed = input.typed;
    if (std::holds_alternative<InputValue::Text>(given.value.v)) {
        read_typed_decimal(q->number_text, typed);
    } else if (const auto* n = std::get_if<InputValue::Int>(&given.value.v)) {
        typed.form = TypedInput::Typed::Form::Decimal;
        typed.negative = *n < 0;
        typed.digits = *n < 0 ? 0 - static_cast<std::uint64_t>(*n) : static_cast<std::uint64_t>(*n);
    }
    typed.unit = std::move(q->unit);
    // A speed next to c is held as its exact SI value, formed once here for the runs that read it.
    if (kind != nullptr)
        if (auto exact = exact_speed_near_c(given.value, *kind, q->si))
            typed = TypedInput::Typed{
                .form = TypedInput::Typed::Form::Exact, .exact = std::move(*exact), .exact_speed = true};
    return input;
}

// A number input's text as the readers take it where read_number_spelling mends it (none where it needs
// no mending), or the refusal of a comma that groups no digits, with the decimal point to write, or of a
// sign apart from its digits, with the text to type.
[[gnu::noinline]] std::expected<std::optional<ComputeInput>, Answer> mended_number_input(const ComputeInput& given,
                                                                                         std::string_view text) {
    NumberSpelling spelling = read_number_spelling(text);
    switch (spelling.kind) {
    case NumberSpelling::Kind::as_typed:
        break;
    case NumberSpelling::Kind::misplaced_comma:
        return std::unexpected(new_answer(kInvalidInput, given.name + "=" + input_value_text(given.value) +
                                                             " is not a number" + misplaced_comma_advice(spelling) + "."));
    case NumberSpelling::Kind::sign_apart:
        return std::unexpected(new_answer(kInvalidInput, given.name + "=" + input_value_text(given.value) +
                                                             " is not a number" + sign_apart_advice(spelling) + "."));
    case NumberSpelling::Kind::mended:
        return ComputeInput{given.name, InputValue::text(std::move(spelling.text))};
    }
    return std::nullopt;
}

// A number input read as typed, or as read_number_spelling mends it and refused as typed.
std::expected<TypedInput, Answer> read_number_input(const ModelRegistry& registry, const InputSpec& spec,
                                                    const ComputeInput& given, UnitChoiceContext& unit_choice) {
    const auto* text = std::get_if<InputValue::Text>(&given.value.v);
    if (text == nullptr || !may_need_spelling(*text)) return read_typed_number_input(registry, spec, given, unit_choice);
    auto mended = mended_number_input(given, *text);
    if (!mended) return std::unexpected(std::move(mended).error());
    if (!*mended) return read_typed_number_input(registry, spec, given, unit_choice);
    auto read = read_typed_number_input(registry, spec, **mended, unit_choice);
    if (!read) return std::unexpected(named_as_typed(std::move(read).error(), (*mended)->value, given.value));
    return read;
}

// A complex value as a real number when its imaginary part is negligible, else NaN.
double real_part(std::complex<double> z) {
    return std::fabs(z.imag()) <= std::max(std::fabs(z.real()), 1.0) * 1e-12 ? z.real() : NAN;
}

bool condition_holds(std::string_view op, double v) {
    if (std::isnan(v)) return false;
    if (op == ">") return v > 0;
    if (op == "<") return v < 0;
    if (op == ">=") return v >= 0;
    if (op == "<=") return v <= 0;
    if (op == "!=") return std::fabs(v) > 1e-12;
    return false;
}

// A capability whose outputs are expressions of its inputs, checked by its equations.
Answer evaluate_outputs(const ModelRegistry& registry, const ProcedureSpec& procedure, const ExprBindings& si_values,
                        std::vector<SiEntry> si) {
    std::vector<AnswerValue> values;
    for (const auto& out : procedure.outputs) {
        if (!out.expr) return answer_internal_error();
        const auto z = eval_complex(*out.expr, si_values);
        if (!z || !std::isfinite(z->real()) || !std::isfinite(z->imag())) return answer_internal_error();
        const double re = z->real(), im = z->imag();
        if (std::fabs(im) > std::max(std::fabs(re), 1.0) * 1e-12)
            return answer_procedure_error(procedure, si, out.symbol + " has no real value for these inputs");
        if (re == 0.0 || std::fpclassify(re) == FP_SUBNORMAL) {
            const auto m = magnitude_estimate(*out.expr, si_values);
            if (m && std::isfinite(*m) && *m < -307) {
                const auto exponent = static_cast<long long>(std::floor(*m));
                // No full stop here: the refusal adds the sentence's one full stop.
                return answer_procedure_error(procedure, si,
                                              "with these inputs, " + out.symbol + " comes out at about 1e" +
                                                  std::to_string(exponent) +
                                                  ", smaller than the smallest number this program can represent "
                                                  "(about 1e-308): it is effectively zero");
            }
        }
        values.push_back(AnswerValue{out.symbol, Json::number(re + 0.0), kind_unit_text(registry, out.kind)});
    }
    ExprBindings bindings = si_values;
    for (const auto& v : values) {
        const auto x = v.value.is_number() ? v.value.number_as_double() : std::nullopt;
        bindings[v.name] = x && std::isfinite(*x) ? *x : NAN;
    }
    double residual = 0.0;
    for (const auto& eq : procedure.equations) {
        const auto l = eval_complex(eq.lhs, bindings);
        const auto r = eval_complex(eq.rhs, bindings);
        const double d = l && r ? std::abs(*l - *r) / std::max(std::abs(*l) + std::abs(*r), 1.0) : HUGE_VAL;
        if (d > residual) residual = d;  // a NaN deviation leaves the residual as it is
    }
    return finish_answer(procedure, std::move(values), std::move(si), residual, registry);
}

}  // namespace

std::string with_blanks(std::string_view kind_name) {
    std::string s(kind_name);
    std::replace(s.begin(), s.end(), '_', ' ');
    return s;
}

std::expected<QuantityInput, Answer> read_quantity_input(const ComputeInput& given, const KindSpec* kind) {
    QuantityInput out{0.0, {}, 0.0};
    if (!kind) {
        const auto x = read_plain_number(given.value);
        if (!x) return std::unexpected(new_answer(kInvalidInput, given.name + "=" + input_value_text(given.value) + " is not a number."));
        out.number = out.si = *x;
        if (const auto* t = std::get_if<InputValue::Text>(&given.value.v)) out.number_text = *t;
        if (at_the_ends_of_the_doubles(out.si) || quotient_side_at_the_ends(given.value)) {
            double log10_size = 0.0;
            const SiSize size = exact_plain_size(given.value, out.si, log10_size);
            if (auto refusal = refuse_beyond_the_doubles(given, size, log10_size, {}, std::signbit(out.si)))
                return std::unexpected(std::move(*refusal));
            out.number = out.si;
        }
    } else {
        auto q = read_quantity(given.value, kind->unit);
        if (!q) return std::unexpected(answer_invalid_input(given, *kind));
        const auto unit = parse_unit(q->unit);
        if (!unit) return std::unexpected(answer_invalid_input(given, *kind));
        if (unit->dim != kind->dim)
            return std::unexpected(new_answer(kInvalidInput, given.name + " is a " + with_blanks(kind->name) +
                                                                 ": its unit must be like " + kind->unit + ", not '" +
                                                                 q->unit + "'."));
        out.number = q->number;
        const double offset = kind->difference ? 0.0 : unit->offset;
        out.si = q->number * unit->scale + offset;
        if (offset != 0.0)
            if (const auto exact = exact_offset_quantity(given.value, q->number_text, q->unit, *unit))
                out.si = rational_to_double(*exact);
        if (at_the_ends_of_the_doubles(out.si) || at_the_ends_of_the_doubles(out.number)) {
            // The text's digits decide, not its double: 1e-310 km is 1e-307 m, 1e-300 eV below the doubles.
            double log10_size = 0.0;
            const SiSize size = exact_quantity_size(given.value, q->unit, *unit, offset, out.si, log10_size);
            if (auto refusal = refuse_beyond_the_doubles(given, size, log10_size, si_unit_text(kind->unit),
                                                      std::signbit(out.si)))
                return std::unexpected(std::move(*refusal));
        }
        out.unit = std::move(q->unit);
        out.number_text = q->number_text;
    }
    // An infinite or NaN input can only produce a meaningless answer, or one that only looks right.
    if (!std::isfinite(out.si))
        return std::unexpected(new_answer(kInvalidInput, given.name + ": " + input_value_text(given.value) + " is not a finite number."));
    return out;
}

std::optional<PiRational> typed_si_value(const TypedInput& input) {
    using Form = TypedInput::Typed::Form;
    const TypedInput::Typed& typed = input.typed;
    if (typed.form == Form::None || !std::holds_alternative<TypedInput::Number>(input.v)) return std::nullopt;
    // digits * 10^exponent exactly.
    const auto decimal = [](std::uint64_t digits, std::int32_t exponent) {
        mpz_class d, power;
        mpz_set_ui(d.get_mpz_t(), static_cast<unsigned long>(digits));
        mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(exponent)));
        mpq_class q = exponent < 0 ? mpq_class(d, power) : mpq_class(d * power);
        q.canonicalize();
        return q;
    };
    mpq_class number;
    if (typed.form == Form::Exact) {
        number = *typed.exact;
    } else {
        number = decimal(typed.digits, typed.exponent);
        if (typed.form == Form::Quotient) number /= decimal(typed.divisor_digits, typed.divisor_exponent);
        if (typed.negative) number = -number;
    }
    auto value =
        typed.unit.empty() ? std::optional<PiRational>(PiRational{}) : exact_unit_scale_over_pi(typed.unit);
    if (!value) return std::nullopt;
    value->ratio *= number;
    return value;
}

std::optional<double> read_plain_number(const InputValue& value) {
    struct Visit {
        std::optional<double> operator()(const InputValue::Text& t) const {
            const std::string s = without_white_space(t);
            if (const auto slash = s.find('/'); slash != std::string::npos) {
                const auto num = read_double(std::string_view(s).substr(0, slash));
                const auto den = read_double(std::string_view(s).substr(slash + 1));
                if (!num || !den || *den == 0.0) return std::nullopt;
                return *num / *den;
            }
            if (s.empty() || has_letter(s)) return std::nullopt;
            return read_double(s);
        }
        std::optional<double> operator()(InputValue::Int i) const { return static_cast<double>(i); }
        std::optional<double> operator()(InputValue::Float x) const { return x; }
        std::optional<double> operator()(const InputValue::JsonValue& j) const {
            if (j.is_bool()) return j.as_bool() ? 1.0 : 0.0;
            // A number its double does not hold: its exact value decides where it stands.
            if (j.is_number()) return j.number_as_double();
            return std::nullopt;
        }
    };
    return std::visit(Visit{}, value.v);
}

std::optional<Quantity> read_quantity(const InputValue& value, std::string_view kind_unit) {
    if (const auto* i = std::get_if<InputValue::Int>(&value.v)) return Quantity{static_cast<double>(*i), std::string(kind_unit)};
    if (const auto* x = std::get_if<InputValue::Float>(&value.v)) return Quantity{*x, std::string(kind_unit)};
    if (const auto* j = std::get_if<InputValue::JsonValue>(&value.v); j && j->is_number())
        return Quantity{j->number_as_double().value_or(NAN), std::string(kind_unit)};
    const auto* t = std::get_if<InputValue::Text>(&value.v);
    if (!t) return std::nullopt;
    const auto parts = quantity_text_parts(*t);
    if (!parts) return std::nullopt;
    const double number = decimal_text_to_double(parts->number);
    return Quantity{number, parts->unit.empty() ? std::string(kind_unit) : std::string(parts->unit),
                    parts->number};
}

Answer compute_procedure(const ModelRegistry& registry, std::string_view key, std::span<const ComputeInput> inputs,
                         std::optional<std::string_view>) {
    const ProcedureSpec* procedure = find_record_by_key(registry.procedures, key);
    if (!procedure) return new_answer(kInvalidInput, "unknown capability '" + std::string(key) + "'");

    ExprBindings si_values;
    std::vector<std::string_view> number_order;
    ProcedureInputs typed_inputs;
    // The unit a unit choice sets, read only when a plain number is typed with a unit after it.
    UnitChoiceContext unit_choice{*procedure, inputs, std::nullopt};
    for (const ComputeInput& given : inputs) {
        const InputSpec* spec = find_input(*procedure, given.name);
        if (!spec) return unknown_input(*procedure, given);
        if (spec->type.empty() || spec->type == "number") {
            auto value = read_number_input(registry, *spec, given, unit_choice);
            if (!value) return std::move(value).error();
            const auto [it, fresh] = si_values.insert_or_assign(spec->symbol, std::get<TypedInput::Number>(value->v));
            if (fresh) number_order.push_back(spec->symbol);
            typed_inputs.insert_or_assign(spec->symbol, std::move(*value));
        } else if (spec->type == "choice" || procedure->native) {
            auto typed = coerce_input(*spec, given.value);
            if (!typed) return new_answer(kInvalidInput, coerce_refusal_text(*spec, given.value, typed.error()));
            typed_inputs.insert_or_assign(spec->symbol, std::move(*typed));
        } else {
            return new_answer(kInvalidInput, given.name + ": a " + spec->type + " input is not supported by this build.");
        }
    }

    // A unit choice not given takes the unit the numbers are typed in.
    if (const auto& chosen = unit_choice.chosen; chosen && chosen->inferred) {
        const InputSpec& choice_input = procedure->inputs[chosen->choice.input];
        typed_inputs.insert_or_assign(choice_input.symbol, TypedInput{choice_input.choices[chosen->chosen]});
    }

    std::vector<const InputSpec*> missing;
    for (const auto& in : procedure->inputs)
        if (in.required && !typed_inputs.contains(in.symbol)) missing.push_back(&in);
    if (!missing.empty()) return missing_inputs(*procedure, missing);

    std::vector<SiEntry> si;
    si.reserve(number_order.size());
    for (std::string_view symbol : number_order) si.emplace_back(std::string(symbol), si_values.find(symbol)->second);

    for (const auto& in : procedure->inputs) {
        if (in.kind != "integer") continue;
        const auto it = si_values.find(in.symbol);
        if (it == si_values.end()) continue;
        if (it->second != std::trunc(it->second))  // NaN too
            return answer_procedure_error(*procedure, si, in.symbol + " must be a whole number");
    }

    for (const auto& c : procedure->conditions) {
        const auto z = eval_complex(c.diff, si_values);
        const double v = z ? real_part(*z) : NAN;
        if (!condition_holds(c.op, v))
            return answer_procedure_error(*procedure, si, "the condition " + c.text + " does not hold for these inputs");
    }

    if (!procedure->native) return evaluate_outputs(registry, *procedure, si_values, std::move(si));
    if (!registry.runner) return answer_internal_error();
    ProcedureOutcome outcome = registry.runner(key, typed_inputs);
    if (auto* solved = std::get_if<ProcedureOutcome::Solved>(&outcome.v)) {
        auto values = build_answer_values(std::move(solved->outputs), *procedure, registry);
        return finish_answer(*procedure, std::move(values), std::move(si), solved->residual, registry,
                             solved->beyond);
    }
    if (auto* invalid = std::get_if<ProcedureOutcome::Invalid>(&outcome.v))
        return answer_procedure_error(*procedure, si, invalid->message);
    return answer_internal_error();
}

}  // namespace vorn
