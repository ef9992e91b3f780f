// Units and dimensions: exact rational exponents over eight base dimensions (angle is one of them),
// the reader of one exponent text, and the unit parser with its fixed table of names and prefixes.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <gmpxx.h>

namespace vorn {

// One exponent p/q: always in lowest terms with q >= 1; zero is 0/1.
struct DimExponent {
    std::int64_t num = 0;
    std::int64_t den = 1;
    friend bool operator==(const DimExponent&, const DimExponent&) = default;
};

// Positions of the base dimensions inside a Dimension.
enum class BaseDim : std::uint8_t { Mass, Length, Time, Current, Temperature, Amount, Luminous, Angle };
inline constexpr std::size_t kBaseDimCount = 8;

struct Dimension {
    std::array<DimExponent, kBaseDimCount> exp{};

    DimExponent& operator[](BaseDim d) { return exp[static_cast<std::size_t>(d)]; }
    const DimExponent& operator[](BaseDim d) const { return exp[static_cast<std::size_t>(d)]; }
    bool is_dimensionless() const;
    // Exact equality of the rational exponents (both sides are reduced).
    friend bool operator==(const Dimension&, const Dimension&) = default;
};

// Whole-number exponents in base-dimension order.
Dimension dimension_of(const std::array<std::int8_t, kBaseDimCount>& exps);

// "2", "-3", "+2", "1/2", "2/-4", "0.5", ".5", "-1.25" ... as a reduced fraction; none for any text
// that is not such a number or does not fit in 64 bits.
std::optional<DimExponent> parse_dimension_exponent(std::string_view text);

// The arithmetic is exact in 128 bits; a result that does not fit back into 64 bits gives none, so a
// unit like m^9223372036854775807*m is refused instead of wrapping around.
std::optional<Dimension> dimension_product(const Dimension& a, const Dimension& b);
std::optional<Dimension> dimension_quotient(const Dimension& a, const Dimension& b);
std::optional<Dimension> scale_dimension(const Dimension& d, std::int64_t p, std::int64_t q);

// "L T^-1", "M L^2 T^-2", "L^1/2", "1" for the dimensionless: for messages and test output.
std::string dimension_text(const Dimension& d);

// A parsed unit: SI value = scale * value + offset. The offset is non-zero only for degrees Celsius.
struct Unit {
    Dimension dim;
    double scale = 1.0;
    double offset = 0.0;
};

// One row of the unit table.
struct BaseUnit {
    std::string_view name;
    std::array<std::int8_t, kBaseDimCount> exps;
    double scale;
    bool prefixable;
};

// The table row of exactly this name (case-sensitive), or nullptr.
const BaseUnit* unit_by_name(std::string_view name);

// Parses a unit text ("km/h", "m/s^2", "µm", "kWh", "degC", "kg*m^2/s^2"). The error is one of
// "empty or oversized unit", "not a unit: " + text, "unknown unit: " + name, "unbalanced parenthesis",
// "an offset unit cannot be combined with another unit", "an offset unit cannot be raised to a power".
std::expected<Unit, std::string> parse_unit(std::string_view text);

// The SI unit of a unit text's dimension, for messages that state a value in SI: the text itself where it
// has scale 1 and no offset ("kg", "1/m^3"), else the first unit of the table with that dimension and
// scale 1 ("J" for "eV", "m" for "nm"); empty where there is none.
std::string si_unit_text(std::string_view unit_text);

// The SI scale of a unit text that parse_unit reads, exactly where parse_unit forms it in doubles: the
// decimals of the table and of the prefixes composed as rationals, so km/h is 5/18 and mi/min 26.8224.
// The degree, the revolution and rpm bring pi, taken to 400 decimals where it does not cancel. None for
// a text parse_unit refuses for its form, an offset unit, a root that is no rational (km^(1/2)) and a
// power that takes the scale beyond 65536 bits; a scale whose double leaves the doubles is not tested.
std::optional<mpq_class> exact_unit_scale(std::string_view text);

// A number exactly as a rational times a whole power of pi: the scale of a unit of angle (deg is pi/180)
// with its pi kept apart, for a value that must be held to more digits than 400 decimals of pi give.
struct PiRational {
    mpq_class ratio{1};
    std::int64_t pi_power = 0;
};

// exact_unit_scale with its power of pi apart; none in the same cases. Both, like parse_unit, read each
// short text once per thread.
std::optional<PiRational> exact_unit_scale_over_pi(std::string_view text);

// An offset unit's offset exactly, as its decimal (degC: 273.15 K); nullptr for any other unit text.
const mpq_class* exact_unit_offset(std::string_view text);

// ---- The unit a plain number's meaning names ----------------------------------------------------------

// The unit a plain-number input's meaning says its number is in: "(u)", "(GeV)", "(GeV/c^2)", "in u",
// "in GeV/c" — a unit the parser reads with a dimension, or the atomic mass unit "u", which the unit
// table does not hold; empty for none ("mass of the parent", "atomic number (1 for hydrogen)").
std::string unit_named_in_meaning(std::string_view meaning);

// The unit text with a trailing power of c left out ("GeV/c^2" GeV, "GeV/c²" GeV, "GeV/c" GeV); the text
// itself where it has none. A number in such a unit is a mass or a momentum where the unit without it is
// an energy's.
std::string_view unit_without_power_of_c(std::string_view unit);

// Whether a unit text is the atomic mass unit: "u", "amu", "Da", "dalton(s)".
bool is_atomic_mass_unit(std::string_view text);

// How a number written with a unit stands to the unit its input names (unit_named_in_meaning).
enum class NamedUnitFit : std::uint8_t {
    same,        // the named unit however spelled ("GeV/c²"), or without its power of c ("GeV" for GeV/c^2, c = 1)
    scaled,      // a unit of that kind a whole power of ten away ("938 MeV" for GeV/c^2): shifted exactly
    other_unit,  // a unit of that kind another factor away ("kg" or "MeV/c^2" for u): not read in it
    other_kind,  // no unit of that kind
};
struct NumberInNamedUnit {
    NamedUnitFit fit = NamedUnitFit::other_kind;
    // same or scaled: the number in the named unit, its decimal shifted for a power of ten ("0.938").
    std::string number;
};
NumberInNamedUnit number_in_named_unit(std::string_view number, std::string_view written_unit, std::string_view named);

// A decimal number text ("938", "-1.5e3", "0.25") times 10^shift, as a decimal text with no digit
// lost ("0.938" for 938 and -3); none for a text that is no such decimal.
std::optional<std::string> shifted_decimal(std::string_view number, int shift);

// The exact value of a decimal number text ("1.5", "-2e-3"); none for a text that is no such decimal, or
// whose power of ten lies beyond 10^±400, where no question means one.
std::optional<mpq_class> decimal_fraction(std::string_view number);

// A decimal number text times an exact rational ("600" times 1/2 is "300"): every digit where the
// product's decimal ends, else its first 20 significant digits, rounded ("2" times 1/3 is
// "0.66666666666666666667"), far more than any answer shows. None for a text that is no decimal.
std::optional<std::string> decimal_times(std::string_view number, const mpq_class& factor);

// The atomic mass unit's energy, u c^2 in MeV, as the decimal the models compute with.
inline constexpr std::string_view kAtomicMassUnitMeV = "931.49410372";

// A number of one mass unit as the same mass in another, every digit kept: from u by the atomic mass
// unit's energy, between units of a kind a power of ten apart by shifting ("0.5 u" is "465.74705186
// MeV/c^2"). None into u from any other unit, a division no decimal holds exactly, nor for units of
// another kind.
std::optional<std::string> mass_in_unit(std::string_view number, std::string_view from, std::string_view to);

// The longest unit text accepted, counted in characters after normalisation.
inline constexpr std::size_t kMaxUnitChars = 60;
// The most bytes a text the parser accepts can hold: two characters ("**") at most for each character
// read, four bytes at most for each.
inline constexpr std::size_t kMaxUnitTextBytes = 8 * kMaxUnitChars;

// Whether a unit text that the parser refuses reads as a unit typed another way that number_in_named_unit
// takes: a prefix the parser lacks before a unit of its table ("TeV/c"), a prefix before the dalton
// ("kDa"), "c2" for "c^2" after "/" ("MeV/c2").
bool unit_read_as_typed(std::string_view text);

}  // namespace vorn
