// A state of an atom written as physicists name it ("2p", "3d", "1s"): its principal and orbital
// quantum numbers, read once per question and placed by a reading on a capability that takes both; and
// the atom with one electron a question names (hydrogen, "He+", "Li²⁺"), whose atomic number a reading
// gives the capability's atomic-number input.
#include <algorithm>

#include "ask/ask_numbers.h"
#include "ask/ask_reading.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// The orbital quantum number a letter names: s, p, d, f, g, h are 0 to 5.
std::optional<std::int64_t> orbital_letter(std::string_view raw) {
    static constexpr std::string_view kLetters = "spdfgh";
    if (raw.size() != 1) return std::nullopt;
    const std::size_t l = kLetters.find(raw[0]);
    if (l == std::string_view::npos) return std::nullopt;
    return static_cast<std::int64_t>(l);
}

}  // namespace

std::vector<WrittenOrbital> read_orbitals(std::span<const QuestionToken> tokens, const std::vector<bool>& name_numbers) {
    constexpr std::int64_t kHighestShell = 7;
    std::vector<WrittenOrbital> orbitals;
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
        const QuestionToken& number = tokens[k];
        const QuestionToken& letter = tokens[k + 1];
        if (number.kind != TokenKind::Number || letter.kind != TokenKind::Word || letter.after_space ||
            number.raw.size() != 1 || number.raw[0] < '1' || number.raw[0] > '7')
            continue;
        const auto l = orbital_letter(letter.raw);
        const std::int64_t n = number.raw[0] - '0';
        if (!l || *l >= n || n > kHighestShell) continue;
        // Only the digits of a name: "1s", "3d", "5g" and "4h" read as so many seconds, days, grams and
        // hours where the question speaks of no atom and writes no atom beside them.
        if (!name_numbers[k]) continue;
        // Not a word run on after the letter ("2p-state" is one), nor a number run on before it.
        if (k > 0 && !number.after_space && tokens[k - 1].kind != TokenKind::Symbol) continue;
        orbitals.push_back({k, n, *l});
    }
    return orbitals;
}

void read_orbital_values(ProcedureReading& r) {
    const std::vector<WrittenOrbital>& orbitals = r.question().orbitals;
    if (orbitals.empty()) return;
    // Several states written: which one the question is about is not clear.
    if (std::ranges::any_of(orbitals, [&](const WrittenOrbital& o) { return o.n != orbitals.front().n || o.l != orbitals.front().l; }))
        return;
    const CapabilityWords& words = r.words();
    if (!words.principal_number || !words.orbital_number) return;
    const std::string& principal = r.capability.inputs[*words.principal_number].symbol;
    const std::string& orbital = r.capability.inputs[*words.orbital_number].symbol;
    if (r.inputs_read.contains(principal) || r.inputs_read.contains(orbital)) return;
    r.inputs_read.insert_or_assign(principal, InputValue::integer(orbitals.front().n));
    r.inputs_read.insert_or_assign(orbital, InputValue::integer(orbitals.front().l));
    for (const WrittenOrbital& o : orbitals) r.used_tokens[o.number] = r.used_tokens[o.number + 1] = true;
}

namespace {

bool is_plus_sign(const QuestionToken& t) {
    using namespace std::string_view_literals;
    return t.kind == TokenKind::Symbol && (t.raw == "+"sv || t.raw == "\u207A"sv);
}

// The digit a superscript character writes ("²" 2), or none.
std::optional<std::int64_t> superscript_digit(char32_t c) {
    switch (c) {
    case U'\u2070': return 0;
    case U'\u00B9': return 1;
    case U'\u00B2': return 2;
    case U'\u00B3': return 3;
    default: break;
    }
    if (c >= U'\u2074' && c <= U'\u2079') return static_cast<std::int64_t>(c - U'\u2074') + 4;
    return std::nullopt;
}

// The digits written at the end of a word, plain or as superscripts ("Li2", "Li²"), and where they start;
// no digits: the word's length and 0.
std::pair<std::size_t, std::int64_t> trailing_digits(std::string_view raw) {
    std::size_t start = raw.size();
    std::int64_t value = 0, scale = 1;
    for (std::size_t end = raw.size(); end > 0 && scale < 1000;) {
        std::size_t begin = end - 1;
        while (begin > 0 && (static_cast<unsigned char>(raw[begin]) & 0xC0) == 0x80) --begin;
        std::size_t at = begin;
        const char32_t c = utf8_next_char(raw, at);
        const std::optional<std::int64_t> digit = c >= U'0' && c <= U'9' ? std::optional<std::int64_t>(c - U'0') : superscript_digit(c);
        if (!digit) break;
        value += *digit * scale;
        scale *= 10;
        start = end = begin;
    }
    return {start, value};
}

// An ion written as its element's symbol and its charge, against each other: "He+", "He⁺", "Li2+",
// "Li²⁺", "Li++", "Be+3"; its atomic number and charge, and the tokens it takes; none for any other.
struct WrittenIon {
    std::int64_t z = 0;
    std::int64_t charge = 0;
    std::size_t end = 0;  // after its last token
};

std::optional<WrittenIon> ion_at(std::span<const QuestionToken> tokens, std::size_t k) {
    const QuestionToken& t = tokens[k];
    if (t.kind != TokenKind::Word || k + 1 >= tokens.size() || !is_plus_sign(tokens[k + 1]) || tokens[k + 1].after_space)
        return std::nullopt;
    const auto [digits_start, digits] = trailing_digits(t.raw);
    const auto z = atomic_number_of_symbol(std::string_view(t.raw).substr(0, digits_start));
    if (!z) return std::nullopt;
    WrittenIon ion{*z, 0, k + 1};
    std::size_t signs = 0;
    while (ion.end < tokens.size() && is_plus_sign(tokens[ion.end]) && !tokens[ion.end].after_space) {
        ++signs;
        ++ion.end;
    }
    if (digits_start < t.raw.size()) {
        if (signs != 1) return std::nullopt;
        ion.charge = digits;
    } else if (signs == 1 && ion.end < tokens.size() && tokens[ion.end].kind == TokenKind::Number &&
               !tokens[ion.end].after_space && tokens[ion.end].raw.find_first_not_of("0123456789") == std::string::npos) {
        ion.charge = static_cast<std::int64_t>(tokens[ion.end].value);
        ++ion.end;
    } else {
        ion.charge = static_cast<std::int64_t>(signs);
    }
    return ion;
}

}  // namespace

std::size_t ion_tokens_at(std::span<const QuestionToken> tokens, std::size_t k) {
    // An ion is a word with a plus sign against it: most tokens are passed over by the next one.
    if (k + 1 >= tokens.size() || tokens[k].kind != TokenKind::Word || !is_plus_sign(tokens[k + 1])) return 0;
    const auto ion = ion_at(tokens, k);
    return ion ? ion->end - k : 0;
}

std::optional<std::int64_t> one_electron_atom(std::span<const QuestionToken> tokens) {
    // Most questions name no atom at all: hydrogen and the signs of an ion are looked for first.
    if (std::ranges::none_of(tokens, [](const QuestionToken& t) {
            return (t.kind == TokenKind::Word && t.text == "hydrogen") || is_plus_sign(t);
        }))
        return std::nullopt;
    std::optional<std::int64_t> named;
    bool one_electron = false;
    const auto name = [&](std::int64_t z) {
        if (named && *named != z) return false;
        named = z;
        return true;
    };
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const QuestionToken& t = tokens[k];
        if (t.kind != TokenKind::Word) continue;
        if (const auto ion = ion_at(tokens, k)) {
            // An ion with more than one electron, or none, is no atom of this model; a particle written
            // so ("K+", "B+") is no ion of its letter's element either.
            if (ion->charge == ion->z - 1 && ion->z > 1) {
                if (!name(ion->z)) return std::nullopt;
                one_electron = true;
            } else if (t.raw.size() == 2 && is_element_symbol(t.raw)) {
                return std::nullopt;
            }
            k = ion->end - 1;
            continue;
        }
        if (t.text == "hydrogen") {
            // "hydrogen like" is no hydrogen.
            if (k + 1 < tokens.size() && tokens[k + 1].text == "like") continue;
            if (!name(1)) return std::nullopt;
            one_electron = true;
            continue;
        }
        // Another element by its name, or by a symbol of two letters ("Li"): the same atom as the one
        // named ("helium, He+"), else which one is meant is not clear. One letter is more often a symbol
        // of a quantity ("B = 1 T") than an element.
        std::optional<std::int64_t> z;
        if (const auto symbol = element_symbol_of(t.text)) {
            z = atomic_number_of_symbol(*symbol);
        } else if (t.raw.size() == 2 && is_element_symbol(t.raw)) {
            z = atomic_number_of_symbol(t.raw);
        }
        if (z && !name(*z)) return std::nullopt;
    }
    if (!one_electron) return std::nullopt;
    return named;
}

void read_named_atom_values(ProcedureReading& r) {
    const std::optional<std::int64_t> z = r.question().one_electron_atom;
    if (!z || !r.words().atomic_number) return;
    const std::string& atomic_number = r.capability.inputs[*r.words().atomic_number].symbol;
    if (!r.inputs_read.contains(atomic_number)) r.inputs_read.insert_or_assign(atomic_number, InputValue::integer(*z));
}

}  // namespace vorn
