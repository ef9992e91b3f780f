// A state of an atom written as physicists name it ("2p", "3d"): its principal and orbital quantum
// numbers; the atom with one electron a question names (hydrogen, "He+", "Li²⁺"): its atomic number; and
// the nuclei it names ("iron-56", "an alpha particle"): their atomic and mass numbers.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ask/words/ask_numbers.h"
#include "ask/reading/ask_reading.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

bool is_plus_sign(const QuestionToken& t) {
    using namespace std::string_view_literals;
    return t.kind == TokenKind::Symbol && (t.raw == "+"sv || t.raw == "\u207A"sv);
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
        const int digit = c >= U'0' && c <= U'9' ? static_cast<int>(c - U'0') : superscript_digit(c);
        if (digit < 0) break;
        value += digit * scale;
        scale *= 10;
        start = end = begin;
    }
    return {start, value};
}

// The count written in digits against the token before it at p ("2" of "Li^2+", "3" of "Be+3"), or none.
std::optional<std::int64_t> joined_count_at(std::span<const QuestionToken> tokens, std::size_t p) {
    if (p >= tokens.size() || tokens[p].kind != TokenKind::Number || tokens[p].after_space || !is_digits(tokens[p].raw))
        return std::nullopt;
    return static_cast<std::int64_t>(tokens[p].value);
}

// An ion written as its element's symbol and its charge, against each other: "He+", "He⁺", "Li2+",
// "Li²⁺", "Li++", "Be+3"; its atomic number and charge, and the tokens it takes; none for any other.
struct WrittenIon {
    std::int64_t z = 0;
    std::int64_t charge = 0;
    std::size_t end = 0;  // after its last token
};

// The charge of an ion written as a superscript in TeX's way after its symbol ("He^+", "Li^{2+}", "Li^2+"):
// the charge and the token after it, or none.
std::optional<std::pair<std::int64_t, std::size_t>> caret_charge(std::span<const QuestionToken> tokens, std::size_t k) {
    const auto joined = [&](std::size_t p, std::string_view raw) {
        return p < tokens.size() && !tokens[p].after_space && tokens[p].raw == raw;
    };
    if (!joined(k, "^")) return std::nullopt;
    std::size_t p = k + 1;
    const bool brace = joined(p, "{");
    if (brace) ++p;
    const std::optional<std::int64_t> count = joined_count_at(tokens, p);
    if (count) ++p;
    if (p >= tokens.size() || !is_plus_sign(tokens[p]) || tokens[p].after_space) return std::nullopt;
    ++p;
    if (brace) {
        if (!joined(p, "}")) return std::nullopt;
        ++p;
    }
    return std::pair{count.value_or(1), p};
}

std::optional<WrittenIon> ion_at(std::span<const QuestionToken> tokens, std::size_t k) {
    const QuestionToken& t = tokens[k];
    if (t.kind == TokenKind::Word && t.raw.find_first_of("0123456789") == std::string::npos) {
        if (const auto caret = caret_charge(tokens, k + 1)) {
            const auto z = atomic_number_of_symbol(t.raw);
            if (!z) return std::nullopt;
            return WrittenIon{*z, caret->first, caret->second};
        }
    }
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
    } else if (const auto count = signs == 1 ? joined_count_at(tokens, ion.end) : std::nullopt) {
        ion.charge = *count;
        ++ion.end;
    } else {
        ion.charge = static_cast<std::int64_t>(signs);
    }
    return ion;
}

// Whether token k is the first of a sentence: the first token, or one after ". ? ! :".
bool opens_sentence(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k == 0) return true;
    const std::string_view before = tokens[k - 1].raw;
    return tokens[k - 1].kind == TokenKind::Symbol && (before == "." || before == "?" || before == "!" || before == ":");
}

// The charge an ion is said to have in words ("singly ionized helium", "doubly-ionised lithium"): 1 to 3,
// or 0.
std::int64_t charge_in_words(std::string_view w) {
    constexpr std::string_view kTimes[] = {"singly", "doubly", "triply"};
    for (std::size_t i = 0; i < std::size(kTimes); ++i)
        if (w == kTimes[i]) return static_cast<std::int64_t>(i + 1);
    return 0;
}

bool is_ionized_word(std::string_view w) { return w == "ionized" || w == "ionised"; }

// An ion named by its charge in words and its element's name: its atomic number and charge, and the
// tokens it takes; none for any other words.
std::optional<WrittenIon> ion_in_words_at(std::span<const QuestionToken> tokens, std::size_t k) {
    std::string_view w = tokens[k].text;
    std::size_t element = k + 2;
    std::int64_t charge = 0;
    if (const std::size_t dash = w.find('-'); dash != std::string_view::npos) {
        if (!is_ionized_word(w.substr(dash + 1))) return std::nullopt;
        charge = charge_in_words(w.substr(0, dash));
        element = k + 1;
    } else if (k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Word && is_ionized_word(tokens[k + 1].text)) {
        charge = charge_in_words(w);
    }
    if (charge == 0 || element >= tokens.size() || tokens[element].kind != TokenKind::Word) return std::nullopt;
    const auto symbol = element_symbol_of(tokens[element].text);
    if (!symbol) return std::nullopt;
    const auto z = atomic_number_of_symbol(*symbol);
    if (!z) return std::nullopt;
    return WrittenIon{*z, charge, element + 1};
}

// The particles that are nuclei, by name (their plurals are these with an "s").
struct NucleusWord {
    std::string_view name;
    std::int64_t z, a;
    bool needs_particle;  // "alpha" names the nucleus only as "alpha particle" (a K-alpha line is none)
    bool atom;            // the name of an isotope's atom (deuterium), not of a bare nucleus
};
constexpr NucleusWord kNucleusWords[] = {
    {"alpha", 2, 4, true, false},   {"deuteron", 1, 2, false, false}, {"triton", 1, 3, false, false},
    {"proton", 1, 1, false, false}, {"helion", 2, 3, false, false},   {"deuterium", 1, 2, false, true},
    {"tritium", 1, 3, false, true},
};

// Words after a particle's name that make it a property of it ("the proton mass"), not the particle in play.
constexpr std::string_view kPropertyWords[] = {"mass", "masses", "number", "numbers", "charge", "radius", "spin",
                                               "magnetic", "rest", "energy"};

bool is_joined(std::span<const QuestionToken> tokens, std::size_t k) { return k < tokens.size() && !tokens[k].after_space; }

// The whole number a Number token writes, or none.
std::optional<std::int64_t> whole_number(const QuestionToken& t) {
    if (t.kind != TokenKind::Number || !(t.value >= 1.0 && t.value <= 400.0) || std::trunc(t.value) != t.value ||
        !is_digits(t.raw))
        return std::nullopt;
    return static_cast<std::int64_t>(t.value);
}

// The superscript digits, a token each, from token k ("²³⁸" of "²³⁸U"): their value (0 for more than
// three: no mass number) and the token after them; none without any.
std::optional<std::pair<std::int64_t, std::size_t>> superscripts_at(std::span<const QuestionToken> tokens, std::size_t k) {
    std::int64_t value = 0;
    std::size_t end = k;
    for (; end < tokens.size() && (end == k || !tokens[end].after_space); ++end) {
        const std::string& raw = tokens[end].raw;
        std::size_t at = 0;
        if (tokens[end].kind != TokenKind::Symbol || raw.empty()) break;
        const int digit = superscript_digit(utf8_next_char(raw, at));
        if (digit < 0 || at != raw.size()) break;
        if (end < k + 3) value = value * 10 + digit;
    }
    if (end == k) return std::nullopt;
    return std::pair{end - k <= 3 ? value : 0, end};
}

}  // namespace

std::vector<WrittenOrbital> read_orbitals(std::span<const QuestionToken> tokens, const std::vector<bool>& name_numbers) {
    std::vector<WrittenOrbital> orbitals;
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
        const QuestionToken& number = tokens[k];
        const QuestionToken& letter = tokens[k + 1];
        // The shells 1 to 7, and the orbital quantum number a letter names: s, p, d, f, g, h are 0 to 5.
        if (number.kind != TokenKind::Number || letter.kind != TokenKind::Word || letter.after_space ||
            number.raw.size() != 1 || number.raw[0] < '1' || number.raw[0] > '7' || letter.raw.size() != 1)
            continue;
        const std::size_t l = std::string_view("spdfgh").find(letter.raw[0]);
        const std::int64_t n = number.raw[0] - '0';
        if (l == std::string_view::npos || static_cast<std::int64_t>(l) >= n) continue;
        // Only the digits of a name: "1s", "3d", "5g" and "4h" read as so many seconds, days, grams and
        // hours where the question speaks of no atom and writes no atom beside them.
        if (!name_numbers[k]) continue;
        // Not a word run on after the letter ("2p-state" is one), nor a number run on before it.
        if (k > 0 && !number.after_space && tokens[k - 1].kind != TokenKind::Symbol) continue;
        orbitals.push_back({k, n, static_cast<std::int64_t>(l)});
    }
    return orbitals;
}

void read_orbital_values(ProcedureReading& r) {
    const std::vector<WrittenOrbital>& orbitals = r.question().orbitals;
    if (orbitals.empty()) return;
    // Several states written: which one the question is about is not clear.
    if (std::ranges::any_of(orbitals, [&](const WrittenOrbital& o) { return o.n != orbitals.front().n || o.l != orbitals.front().l; }))
        return;
    const InputSpec* principal_input = input_of_role(r.capability, QuantityRole::principal_number);
    const InputSpec* orbital_input = input_of_role(r.capability, QuantityRole::orbital_number);
    if (principal_input == nullptr || orbital_input == nullptr) return;
    if (r.inputs_read.contains(principal_input->symbol) || r.inputs_read.contains(orbital_input->symbol)) return;
    r.inputs_read.insert_or_assign(principal_input->symbol, InputValue::integer(orbitals.front().n));
    r.inputs_read.insert_or_assign(orbital_input->symbol, InputValue::integer(orbitals.front().l));
    for (const WrittenOrbital& o : orbitals) r.used_tokens[o.number] = r.used_tokens[o.number + 1] = true;
}

std::size_t ion_tokens_at(std::span<const QuestionToken> tokens, std::size_t k) {
    // An ion is a word with a plus sign or a caret against it: most tokens are passed over by the next one.
    if (k + 1 >= tokens.size() || tokens[k].kind != TokenKind::Word ||
        !(is_plus_sign(tokens[k + 1]) || tokens[k + 1].raw == "^"))
        return 0;
    const auto ion = ion_at(tokens, k);
    return ion ? ion->end - k : 0;
}

bool names_hydrogen(std::string_view w) {
    return w == "hydrogen" || w == "hydrogen's" || w == "deuterium" || w == "deuterium's" || w == "tritium" ||
           w == "tritium's";
}

std::optional<std::int64_t> one_electron_atom(std::span<const QuestionToken> tokens) {
    // Most questions name no atom at all: hydrogen, the signs of an ion and the word that says an atom is
    // ionized are looked for first.
    if (std::ranges::none_of(tokens, [](const QuestionToken& t) {
            return (t.kind == TokenKind::Word && (names_hydrogen(t.text) || t.text.find("ionis") != std::string::npos ||
                                                  t.text.find("ioniz") != std::string::npos)) ||
                   is_plus_sign(t);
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
        if (const auto ion = ion_at(tokens, k).or_else([&] { return ion_in_words_at(tokens, k); })) {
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
        if (names_hydrogen(t.text)) {
            // "hydrogen like" is no hydrogen.
            if (k + 1 < tokens.size() && tokens[k + 1].text == "like") continue;
            if (!name(1)) return std::nullopt;
            one_electron = true;
            continue;
        }
        // Another element by its name, or by a symbol of two letters ("Li"; "B = 1 T" is a quantity's):
        // the same atom as the one named ("helium, He+"), else which one is meant is not clear.
        std::optional<std::int64_t> z;
        if (const auto symbol = element_symbol_of(t.text)) {
            z = atomic_number_of_symbol(*symbol);
        } else if (t.raw.size() == 2 && !(opens_sentence(tokens, k) && is_stop_word(t.text))) {
            // "In the Bohr model", "As the electron falls": a sentence's first word, not indium or arsenic.
            z = atomic_number_of_symbol(t.raw);
        }
        if (z && !name(*z)) return std::nullopt;
    }
    if (!one_electron) return std::nullopt;
    return named;
}

void read_named_atom_values(ProcedureReading& r) {
    const std::optional<std::int64_t> z = r.question().one_electron_atom;
    const InputSpec* atomic_number = input_of_role(r.capability, QuantityRole::atomic_number);
    if (z && atomic_number != nullptr) r.inputs_read.try_emplace(atomic_number->symbol, InputValue::integer(*z));
}

std::vector<NamedNucleus> named_nuclei(std::span<const QuestionToken> tokens, const std::vector<bool>* name_numbers) {
    const auto name_number = [&](std::size_t k) {
        return name_numbers != nullptr && k < name_numbers->size() ? bool((*name_numbers)[k]) : is_name_number(tokens, k);
    };
    std::vector<NamedNucleus> found;
    // A mass number of no fewer nucleons than protons, nor many more than the heaviest isotopes hold; two
    // nuclei where the word before the name counts two ("two", "2", "both").
    const auto add = [&](std::size_t first, std::int64_t z, std::int64_t a, bool particle) {
        if (a < z || a > 3 * z + 10) return;
        // "the alpha particle" after "an alpha particle" names the same one again.
        if (first > 0 && tokens[first - 1].text == "the" &&
            std::ranges::any_of(found, [&](const NamedNucleus& n) { return n.z == z && n.a == a; }))
            return;
        found.push_back({z, a, particle, false, first > 0 && counts_two(tokens[first - 1]) ? 2u : 1u});
    };
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const QuestionToken& t = tokens[k];
        // "²³⁸U": the superscript mass number against the symbol.
        if (const auto sup = superscripts_at(tokens, k)) {
            const std::size_t s = sup->second;
            if (is_joined(tokens, s) && tokens[s].kind == TokenKind::Word)
                if (const auto z = atomic_number_of_symbol(tokens[s].raw)) add(k, *z, sup->first, false);
            k = s - 1;
            continue;
        }
        if (t.kind == TokenKind::Number) {
            // "14C", "^14C", "^{14}C": the mass number before the symbol. A symbol of one letter may be a
            // unit's ("40 K" written "40K"): the digits must be a name's.
            const auto a = whole_number(t);
            if (!a) continue;
            std::size_t s = k + 1;
            if (s < tokens.size() && tokens[s].raw == "}" && !tokens[s].after_space) ++s;
            const bool name = is_power_number(tokens, k) || name_number(k) ||
                              (s == k + 1 && s < tokens.size() && tokens[s].raw.size() == 2);
            if (name && is_joined(tokens, s) && tokens[s].kind == TokenKind::Word)
                if (const auto z = atomic_number_of_symbol(tokens[s].raw)) {
                    add(k > 0 && (tokens[k - 1].raw == "^" || tokens[k - 1].raw == "{") ? k - 1 : k, *z, *a, false);
                    k = s;
                }
            continue;
        }
        if (t.kind != TokenKind::Word) continue;
        // "iron-56", "iron 56", "U-238": the element by its name or symbol, then its mass number. Most words
        // have no number after them, and no element is looked up for them.
        std::size_t n = k + 1;
        if (is_joined(tokens, n) && tokens[n].raw == "-") ++n;
        if (n < tokens.size() && (n > k + 1 ? is_joined(tokens, n) : name_number(n))) {
            const std::optional<std::string_view> symbol = element_symbol_of(t.text);
            const bool named = symbol.has_value();
            const auto z = atomic_number_of_symbol(named ? *symbol : std::string_view(t.raw));
            if (const auto a = whole_number(tokens[n]); z && a && (n > k + 1 || named)) {
                add(k, *z, *a, false);
                k = n;
                continue;
            }
        }
        // A particle that is a nucleus.
        const std::string_view text = t.text;
        const std::string_view one = text.size() > 1 && text.back() == 's' ? text.substr(0, text.size() - 1) : text;
        for (const NucleusWord& w : kNucleusWords) {
            // A name spelled out or, a Greek letter's, written as its letter ("α particle").
            const bool letter = one.size() == 2 && (static_cast<unsigned char>(one[0]) & 0xFE) == 0xCE &&
                                utf8_decode(one, 0, 2) == greek_letter_named(w.name);
            if (one != w.name && !letter) continue;
            std::size_t after = k + 1;
            if (w.needs_particle) {
                if (after >= tokens.size() || (tokens[after].text != "particle" && tokens[after].text != "particles"))
                    break;
                ++after;
            }
            if (after < tokens.size() && in_word_table(kPropertyWords, tokens[after].text)) break;
            if (k > 0 && (tokens[k - 1].kind == TokenKind::Number || tokens[k - 1].text == "of")) break;
            add(k, w.z, w.a, !w.atom);
            if (w.atom && !found.empty() && found.back().z == w.z) found.back().isotope_name = true;
            k = after - 1;
            break;
        }
    }
    return found;
}

void read_named_nuclei(ProcedureReading& r) {
    std::vector<std::size_t> atomic, mass;
    for (std::size_t i = 0; i < r.capability.inputs.size(); ++i) {
        if (r.capability.inputs[i].role == QuantityRole::atomic_number) atomic.push_back(i);
        if (r.capability.inputs[i].role == QuantityRole::mass_number) mass.push_back(i);
    }
    if (atomic.empty() || atomic.size() > 2 || (!mass.empty() && mass.size() != atomic.size())) return;
    std::vector<NamedNucleus> named = r.question().nuclei_named;
    // An atomic number without a mass number is an atom's, named as one ("strontium-90" speaks of a
    // nucleus). A bare particle is one of two nuclei that meet: of one nucleus, a proton named is the
    // particle in play ("the binding energy of iron-56" is of an isotope).
    if (mass.empty()) std::erase_if(named, [](const NamedNucleus& n) { return !n.isotope_name; });
    if (atomic.size() == 1) std::erase_if(named, [](const NamedNucleus& n) { return n.particle; });
    if (named.empty()) return;
    std::vector<NamedNucleus> nuclei;
    if (atomic.size() == 1) {
        // One nucleus: every one named is it (an atomic number alone: of one element).
        for (const NamedNucleus& n : named)
            if (n.z != named.front().z || (!mass.empty() && n.a != named.front().a)) return;
        nuclei.push_back(named.front());
    } else {
        for (const NamedNucleus& n : named)
            for (std::size_t c = 0; c < n.copies && nuclei.size() <= atomic.size(); ++c) nuclei.push_back(n);
        if (nuclei.size() != atomic.size()) return;
    }
    const auto give = [&](std::size_t input, std::int64_t value) {
        const std::string& symbol = r.capability.inputs[input].symbol;
        const auto read = r.inputs_read.find(symbol);
        if (read == r.inputs_read.end()) {
            r.inputs_read.insert_or_assign(symbol, InputValue::integer(value));
        } else if (read->second != InputValue::integer(value) && read->second != InputValue::floating(double(value))) {
            r.candidate.doubts.push_back(symbol + " is written as " + value_as_text(read->second) +
                                         ", but the nucleus named has " + std::to_string(value));
        }
    };
    for (std::size_t n = 0; n < nuclei.size(); ++n) {
        give(atomic[n], nuclei[n].z);
        if (!mass.empty()) give(mass[n], nuclei[n].a);
    }
}

}  // namespace vorn
