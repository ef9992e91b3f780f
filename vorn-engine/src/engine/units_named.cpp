// The unit a plain number's meaning names, and a number written with another unit read in it.
#include <algorithm>
#include <array>

#include "engine/units.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

constexpr std::array<std::string_view, 5> kAtomicMassUnits = {"u", "amu", "Da", "dalton", "daltons"};

// A unit of the parser with a dimension: a unit a plain number may be said to be in.
bool is_named_unit(std::string_view text) {
    if (is_atomic_mass_unit(text)) return true;
    const auto unit = parse_unit(text);
    return unit && !unit->dim.is_dimensionless() && unit->offset == 0.0;
}

// The text from `at` up to a blank, a comma, a semicolon or a closing bracket.
std::string_view word_at(std::string_view text, std::size_t at) {
    const std::size_t end = text.find_first_of(" ,;)", at);
    return text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

// The unit text with a trailing power of c left out ("GeV/c^2" GeV, "GeV/c" GeV); the text itself
// where it has none.
std::string_view without_c(std::string_view unit) {
    for (std::string_view c : {"/c^2", "/c\u00B2", "/c"})
        if (unit.size() > c.size() && unit.ends_with(c)) return unit.substr(0, unit.size() - c.size());
    return unit;
}

// The dimension of a unit text, the atomic mass unit's being a mass's.
std::optional<Dimension> dimension_of_unit(std::string_view text) {
    if (is_atomic_mass_unit(text)) return dimension_of({1, 0, 0, 0, 0, 0, 0, 0});
    const auto unit = parse_unit(text);
    if (!unit || unit->offset != 0.0) return std::nullopt;
    return unit->dim;
}

// The whole power of ten the two units' scales stand in, exactly; none for another ratio.
std::optional<int> power_of_ten_between(std::string_view written, std::string_view named) {
    if (is_atomic_mass_unit(written) || is_atomic_mass_unit(named)) return std::nullopt;
    const auto w = exact_unit_scale(written);
    const auto n = exact_unit_scale(named);
    if (!w || !n || sgn(*n) == 0) return std::nullopt;
    mpq_class ratio = *w / *n;
    ratio.canonicalize();
    const bool up = ratio >= 1;
    mpz_class power = up ? mpz_class(ratio.get_num()) : mpz_class(ratio.get_den());
    if ((up ? ratio.get_den() : ratio.get_num()) != 1) return std::nullopt;
    int k = 0;
    while (power % 10 == 0 && k < 400) {
        power /= 10;
        ++k;
    }
    if (power != 1) return std::nullopt;
    return up ? k : -k;
}

}  // namespace

bool is_atomic_mass_unit(std::string_view text) { return std::ranges::find(kAtomicMassUnits, text) != kAtomicMassUnits.end(); }

std::string unit_named_in_meaning(std::string_view meaning) {
    // "(GeV)" whole, or "in GeV/c" anywhere, the brackets' "(px, py, pz in GeV/c)" too.
    for (std::size_t open = meaning.find('('); open != std::string_view::npos; open = meaning.find('(', open + 1)) {
        const std::size_t close = meaning.find(')', open);
        if (close == std::string_view::npos) break;
        const std::string_view inside = meaning.substr(open + 1, close - open - 1);
        if (is_named_unit(inside)) return std::string(inside);
    }
    for (std::size_t in = meaning.find("in "); in != std::string_view::npos; in = meaning.find("in ", in + 1)) {
        if (in > 0 && meaning[in - 1] != ' ' && meaning[in - 1] != '(') continue;
        const std::string_view word = word_at(meaning, in + 3);
        if (!word.empty() && is_named_unit(word)) return std::string(word);
    }
    return {};
}

NumberInNamedUnit number_in_named_unit(std::string_view number, std::string_view written_unit, std::string_view named) {
    NumberInNamedUnit out;
    const auto same = [&] {
        out.fit = NamedUnitFit::same;
        out.number = number;
        return out;
    };
    if (written_unit == named || (is_atomic_mass_unit(written_unit) && is_atomic_mass_unit(named))) return same();
    // Written without its power of c, as particle physics writes masses and momenta in GeV.
    const std::string_view named_without_c = without_c(named);
    const bool natural = without_c(written_unit) == written_unit && named_without_c != named;
    if (natural && written_unit == named_without_c) return same();
    const auto written_dim = dimension_of_unit(written_unit);
    const auto named_dim = dimension_of_unit(named);
    if (!written_dim || !named_dim) return out;
    std::string_view compared = named;
    if (*written_dim != *named_dim) {
        const auto bare = natural ? dimension_of_unit(named_without_c) : std::nullopt;
        if (!bare || *bare != *written_dim) return out;
        compared = named_without_c;
    }
    out.fit = NamedUnitFit::other_unit;
    if (const auto k = power_of_ten_between(written_unit, compared)) {
        if (auto shifted = shifted_decimal(number, *k)) {
            out.fit = NamedUnitFit::scaled;
            out.number = std::move(*shifted);
        }
    }
    return out;
}

std::optional<std::string> shifted_decimal(std::string_view number, int shift) {
    std::string_view s = number;
    const bool negative = s.starts_with('-');
    if (negative || s.starts_with('+')) s.remove_prefix(1);
    // Digits with the point's place, and the exponent.
    std::string digits;
    long point = -1;
    std::size_t k = 0;
    for (; k < s.size() && (is_ascii_digit(s[k]) || s[k] == '.'); ++k) {
        if (s[k] == '.') {
            if (point >= 0) return std::nullopt;
            point = static_cast<long>(digits.size());
        } else {
            digits += s[k];
        }
    }
    if (digits.empty()) return std::nullopt;
    if (point < 0) point = static_cast<long>(digits.size());
    long exponent = 0;
    if (k < s.size()) {
        if (s[k] != 'e' && s[k] != 'E') return std::nullopt;
        std::string_view e = s.substr(k + 1);
        const bool minus = e.starts_with('-');
        if (minus || e.starts_with('+')) e.remove_prefix(1);
        if (e.empty() || e.size() > 6 || !std::ranges::all_of(e, is_ascii_digit)) return std::nullopt;
        exponent = std::stol(std::string(e)) * (minus ? -1 : 1);
    }
    point += exponent + shift;
    // Leading zeros go, the point's place following them; trailing zeros after the point go too.
    const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
    digits.erase(0, first);
    point -= static_cast<long>(first);
    if (digits.empty()) return std::string(negative ? "-0" : "0");
    while (digits.size() > 1 && digits.back() == '0' && static_cast<long>(digits.size()) > point) digits.pop_back();
    const long n = static_cast<long>(digits.size());
    std::string out = negative ? "-" : "";
    if (point > 16 || point < -3) {
        // Far from 1, where Python's repr writes one: scientific, one digit before the point.
        out += digits[0];
        if (n > 1) out += "." + digits.substr(1);
        out += "e" + std::to_string(point - 1);
    } else if (point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= n) {
        out += digits + std::string(static_cast<std::size_t>(point - n), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

}  // namespace vorn
