// The unit a plain number's meaning names, a number written with another unit read in it, and the exact
// shift of a decimal by a power of ten.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include <gmpxx.h>

#include "engine/units.h"

namespace engine_units_named_test {

using namespace vorn;

namespace {

TEST(UnitNamedInMeaning, TheUnitInBracketsOrAfterIn) {
    const struct {
        const char* meaning;
        const char* unit;
        const char* why;
    } rows[] = {
        {"projectile mass (u)", "u", "the atomic mass unit, which the unit table lacks"},
        {"beam particle total energy (GeV)", "GeV", "a unit of the table in brackets"},
        {"target mass (GeV/c^2)", "GeV/c^2", "a unit with a power of c"},
        {"mass of the nucleus in u (1.007276 for the proton, 2.013553 for the deuteron)", "u",
         "after 'in', the brackets holding examples"},
        {"momentum in GeV/c", "GeV/c", "after 'in' at the end"},
        {"momentum of particle 1 (px, py, pz in GeV/c)", "GeV/c", "after 'in' inside brackets"},
        {"radiating area (kg)", "kg", "any unit of the table with a dimension"},
        // No unit named.
        {"mass of the parent", "", "no unit at all"},
        {"atomic number (nuclear charge; 1 for hydrogen, 2 for He+ ...)", "", "brackets that hold no unit"},
        {"fraction of the original nuclei remaining, 0 < f <= 1 (or a percentage)", "", "a percentage is no unit of a kind"},
        {"Alice's first setting (angle in the x-z plane)", "", "'in' before a word that is no unit"},
        {"absorbed light in percent", "", "per cent has no dimension"},
        {"temperature (degC)", "", "an offset unit is no unit a plain number is in"},
        {"a mass within kg", "", "'in' inside a word"},
        {"mass (uu)", "", "a unit's letter typed twice"},
        {"mass (u", "", "a bracket left open"},
        {"", "", "no meaning"},
    };
    for (const auto& r : rows) EXPECT_EQ(unit_named_in_meaning(r.meaning), r.unit) << r.meaning << ": " << r.why;
}

TEST(NumberInNamedUnit, TheNamedUnitItsPowersOfTenAndOtherUnits) {
    using Fit = NamedUnitFit;
    const struct {
        const char* number;
        const char* written;
        const char* named;
        Fit fit;
        const char* read;  // the number in the named unit, for same and scaled
        const char* why;
    } rows[] = {
        {"0.938", "GeV/c^2", "GeV/c^2", Fit::same, "0.938", "the unit named"},
        {"0.938", "GeV", "GeV/c^2", Fit::same, "0.938", "the named unit less its power of c: c is 1"},
        {"10", "GeV", "GeV/c", Fit::same, "10", "a momentum in GeV"},
        {"0.938272", "GeV/c\u00B2", "GeV/c^2", Fit::same, "0.938272", "the named unit with a superscript two"},
        {"0.938272", "GeV/(c^2)", "GeV/c^2", Fit::same, "0.938272", "and with brackets: the same unit spelled apart"},
        {"0.938272", "GeV*c^-2", "GeV/c^2", Fit::same, "0.938272", "or as a product with a negative power"},
        {"938.272", "MeV/c\u00B2", "GeV/c^2", Fit::scaled, "0.938272", "a power of ten away, however spelled"},
        {"4.002603", "u", "u", Fit::same, "4.002603", "the atomic mass unit"},
        {"4.002603", "amu", "u", Fit::same, "4.002603", "the atomic mass unit by another name"},
        {"14.003074", "Da", "u", Fit::same, "14.003074", "and by its other symbol"},
        {"938", "MeV/c^2", "GeV/c^2", Fit::scaled, "0.938", "a thousandth"},
        {"938", "MeV", "GeV/c^2", Fit::scaled, "0.938", "a thousandth, c being 1"},
        {"10000", "MeV/c", "GeV/c", Fit::scaled, "10", "a momentum in MeV/c"},
        {"0.1", "TeV", "GeV", Fit::scaled, "100", "a prefix the unit table lacks, read as typed"},
        {"7", "TeV/c^2", "GeV/c^2", Fit::scaled, "7000", "in a unit of several parts"},
        {"2", "PeV", "GeV/c^2", Fit::scaled, "2000000", "and without the power of c"},
        {"938.272", "MeV/c2", "GeV/c^2", Fit::scaled, "0.938272", "c2 written for c^2"},
        {"0.938272", "GeV/c2", "GeV/c^2", Fit::same, "0.938272", "c2 in the named unit itself"},
        {"14", "kDa", "u", Fit::scaled, "14000", "kilodaltons"},
        {"1", "hPa", "Pa", Fit::scaled, "100", "hecto"},
        {"1", "daeV", "eV", Fit::scaled, "10", "deca, two letters"},
        {"5", "GeV/Tm", "GeV/m", Fit::scaled, "5e-12", "a prefix the table lacks below the line"},
        {"7", "TeVV", "GeV", Fit::other_kind, "", "a unit typed wrong reads as none"},
        {"7", "tev", "GeV", Fit::other_kind, "", "nor in the wrong case"},
        {"7", "TeV^2", "GeV^2", Fit::other_kind, "", "a power would raise the prefix too: not read"},
        {"7e3", "keV", "MeV", Fit::scaled, "7", "an exponent shifted"},
        {"1.67e-27", "kg", "GeV/c^2", Fit::other_unit, "", "a mass, but no power of ten from GeV/c^2"},
        {"3727", "MeV/c^2", "u", Fit::other_unit, "", "a mass for the atomic mass unit"},
        {"1.6e-27", "kg", "u", Fit::other_unit, "", "kilograms for the atomic mass unit"},
        {"3727", "MeV", "u", Fit::other_kind, "", "an energy, where the named unit has no power of c"},
        {"0.938", "GeV/c", "GeV/c^2", Fit::other_kind, "", "a momentum for a mass"},
        {"100", "GeV/c^2", "GeV", Fit::other_kind, "", "a mass for an energy"},
        {"5", "m", "GeV", Fit::other_kind, "", "a length"},
        {"5", "uu", "u", Fit::other_kind, "", "no unit at all"},
    };
    for (const auto& r : rows) {
        const NumberInNamedUnit read = number_in_named_unit(r.number, r.written, r.named);
        EXPECT_EQ(read.fit, r.fit) << r.number << " " << r.written << " for " << r.named << ": " << r.why;
        if (r.fit == Fit::same || r.fit == Fit::scaled) {
            EXPECT_EQ(read.number, r.read) << r.why;
        }
    }
}

// The exact value of a decimal text, or none.
std::optional<mpq_class> exact_decimal(const std::string& text) {
    std::string digits;
    long point = -1, exponent = 0;
    std::size_t k = text[0] == '-' ? 1 : 0;
    for (; k < text.size() && text[k] != 'e'; ++k) {
        if (text[k] == '.') {
            point = static_cast<long>(digits.size());
        } else {
            digits += text[k];
        }
    }
    if (k < text.size()) exponent = std::stol(text.substr(k + 1));
    if (point < 0) point = static_cast<long>(digits.size());
    exponent -= static_cast<long>(digits.size()) - point;
    mpq_class value{mpz_class(digits, 10)};
    mpz_class ten;
    mpz_ui_pow_ui(ten.get_mpz_t(), 10, static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
    if (exponent < 0) {
        value /= ten;
    } else {
        value *= ten;
    }
    if (text[0] == '-') value = -value;
    value.canonicalize();
    return value;
}

// The property: the shifted text is exactly the number times the power of ten, over generated decimals
// with and without points, exponents and signs, and shifts far either way; it keeps no zero the value
// does not need, and writes a moderate number without an exponent.
// A decimal as people type one: a sign now and then, up to five digits either side of a point, an exponent.
std::string random_decimal(std::mt19937_64& random) {
    std::string text = random() % 4 == 0 ? "-" : "";
    const int whole = static_cast<int>(random() % 6), fraction = static_cast<int>(random() % 6);
    for (int k = 0; k < whole; ++k) text += static_cast<char>('0' + random() % 10);
    if (whole == 0) text += "0";
    if (fraction > 0) {
        text += ".";
        for (int k = 0; k < fraction; ++k) text += static_cast<char>('0' + random() % 10);
    }
    if (random() % 3 == 0) (text += 'e') += std::to_string(static_cast<int>(random() % 61) - 30);
    return text;
}

TEST(ShiftedDecimal, ExactlyThePowerOfTenTimesTheNumber) {
    std::mt19937_64 random(20240611);
    std::size_t checked = 0;
    for (int n = 0; n < 3000; ++n) {
        const std::string text = random_decimal(random);
        const int shift = static_cast<int>(random() % 81) - 40;
        SCOPED_TRACE(text + " shifted by " + std::to_string(shift));
        const auto shifted = shifted_decimal(text, shift);
        ASSERT_TRUE(shifted);
        mpz_class ten;
        mpz_ui_pow_ui(ten.get_mpz_t(), 10, static_cast<unsigned long>(shift < 0 ? -shift : shift));
        mpq_class want = *exact_decimal(text);
        if (shift < 0) {
            want /= ten;
        } else {
            want *= ten;
        }
        want.canonicalize();
        EXPECT_EQ(*exact_decimal(*shifted), want) << *shifted;
        if (shifted->find('.') != std::string::npos && shifted->find('e') == std::string::npos) {
            EXPECT_NE(shifted->back(), '0') << "a zero after the point that the value does not need";
        }
        if (sgn(want) != 0 && abs(want) >= mpq_class(1, 1000) && abs(want) < mpq_class(1000000)) {
            EXPECT_EQ(shifted->find('e'), std::string::npos) << "a moderate number without an exponent";
        }
        ++checked;
    }
    EXPECT_EQ(checked, 3000u);
}

TEST(ShiftedDecimal, WrittenAsPeopleWriteNumbers) {
    const struct {
        const char* number;
        int shift;
        const char* shifted;  // nullptr: none
    } rows[] = {
        {"938", -3, "0.938"}, {"0.938", 3, "938"},   {"1.5e3", -3, "1.5"}, {"-2.50", 1, "-25"},
        {"0", 5, "0"},        {"1", 30, "1e30"},      {"1", -7, "1e-7"},    {"12.5", -8, "1.25e-7"},
        {"+7", 0, "7"},       {"12.3.4", 1, nullptr}, {"abc", 1, nullptr}, {"1e", 1, nullptr},
        {"", 1, nullptr},     {"1e1234567", 1, nullptr}, {"-", 1, nullptr},
    };
    for (const auto& r : rows) {
        const auto got = shifted_decimal(r.number, r.shift);
        if (r.shifted == nullptr) {
            EXPECT_FALSE(got) << r.number;
        } else {
            EXPECT_EQ(got.value_or("(none)"), r.shifted) << r.number << " by " << r.shift;
        }
    }
}

// A decimal times a rational: the exact product where its decimal ends, else the product within half a
// unit of its 20th significant digit, written with no more digits than that; and a decimal's exact value.
TEST(DecimalTimes, TheExactProductOrItsFirstTwentyDigits) {
    std::mt19937_64 random(20250310);
    std::size_t ending = 0, rounded = 0;
    for (int n = 0; n < 3000; ++n) {
        const std::string text = random_decimal(random);
        mpq_class factor(static_cast<long>(random() % 2001) - 1000, static_cast<unsigned long>(random() % 999) + 1);
        factor.canonicalize();
        SCOPED_TRACE(text + " times " + factor.get_str());
        ASSERT_EQ(decimal_fraction(text), exact_decimal(text));
        const auto product = decimal_times(text, factor);
        ASSERT_TRUE(product);
        mpq_class want = *exact_decimal(text) * factor;
        want.canonicalize();
        const mpq_class got = *exact_decimal(*product);
        mpz_class rest = want.get_den();
        mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(2).get_mpz_t());
        mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(5).get_mpz_t());
        if (rest == 1) {
            ++ending;
            EXPECT_EQ(got, want) << *product;
            continue;
        }
        ++rounded;
        EXPECT_LE(abs(got - want), abs(want) * mpq_class(1, 2) / mpq_class(mpz_class("10000000000000000000"))) << *product;
        std::string digits;
        for (const char c : product->substr(0, product->find('e')))
            if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
        EXPECT_LE(digits.size(), 20u) << *product;
    }
    EXPECT_GE(ending, 100u);
    EXPECT_GE(rounded, 1000u);
}

TEST(DecimalTimes, WrittenAsPeopleWriteNumbers) {
    const struct {
        const char* number;
        long num, den;
        const char* product;  // nullptr: none
    } rows[] = {
        {"600", 1, 2, "300"},
        {"2", 1, 3, "0.66666666666666666667"},
        {"-1", 1, 4, "-0.25"},
        {"1.2", 3, 1, "3.6"},
        {"50", 1, 10, "5"},
        {"1e-30", 2, 3, "6.6666666666666666667e-31"},
        {"9.99999999999999999999", 1, 1, "9.99999999999999999999"},
        {"1e400", 1, 2, "5e399"},
        {"0", 1, 3, "0"},
        {"-0", 5, 1, "0"},
        {"abc", 1, 2, nullptr},
        {"1e1234567", 1, 2, nullptr},
    };
    for (const auto& r : rows) {
        mpq_class factor(r.num, r.den);
        factor.canonicalize();
        const auto got = decimal_times(r.number, factor);
        if (r.product == nullptr) {
            EXPECT_FALSE(got) << r.number;
        } else {
            EXPECT_EQ(got.value_or("(none)"), r.product) << r.number << " times " << r.num << "/" << r.den;
        }
    }
    EXPECT_FALSE(decimal_fraction("1e401")) << "a power of ten no question means";
    EXPECT_EQ(decimal_fraction("-2.5e-3"), mpq_class(-1, 400));
}

// A mass in u is the same mass in a unit of energy over c^2 exactly, every digit of the product with the
// atomic mass unit's energy kept and shifted for the prefix; between units of energy it is shifted alone.
// Into u no decimal holds it, nor into a unit of another kind than an energy's.
TEST(MassInUnit, ExactlyTheAtomicMassUnitsEnergyTimesTheNumber) {
    std::mt19937_64 random(20261216);
    const mpq_class u_mev = *exact_decimal(std::string(kAtomicMassUnitMeV));
    const struct {
        const char* from;
        const char* to;
        mpq_class factor;  // none: 0
    } pairs[] = {
        {"u", "MeV/c^2", u_mev},          {"Da", "GeV/c^2", u_mev / 1000},  {"amu", "keV/c^2", u_mev * 1000},
        {"u", "u", 1},                    {"MeV/c^2", "GeV/c^2", mpq_class(1, 1000)},
        {"MeV/c^2", "u", 0},              {"GeV/c^2", "Da", 0},             {"u", "kg", 0},
    };
    for (const auto& p : pairs)
        for (int n = 0; n < 300; ++n) {
            const std::string text = random_decimal(random);
            SCOPED_TRACE(text + " " + p.from + " in " + p.to);
            const auto got = mass_in_unit(text, p.from, p.to);
            if (sgn(p.factor) == 0) {
                EXPECT_FALSE(got);
                continue;
            }
            ASSERT_TRUE(got);
            mpq_class want = *exact_decimal(text) * p.factor;
            want.canonicalize();
            EXPECT_EQ(*exact_decimal(*got), want) << *got;
        }
    EXPECT_EQ(mass_in_unit("0.113428925721", "u", "MeV/c^2").value_or("(none)"), "105.65837550040534978212");
}

}  // namespace

}  // namespace engine_units_named_test
