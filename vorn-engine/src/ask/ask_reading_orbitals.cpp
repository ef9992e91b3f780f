// A state of an atom written as physicists name it ("2p", "3d", "1s"): its principal and orbital
// quantum numbers, read once per question and placed by a reading on a capability that takes both.
#include <algorithm>

#include "ask/ask_numbers.h"
#include "ask/ask_reading.h"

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

bool speaks_of_hydrogen_alone(std::span<const QuestionToken> tokens) {
    // Most questions name no hydrogen: the elements are looked up only in those that do.
    if (std::ranges::none_of(tokens, [](const QuestionToken& t) { return t.kind == TokenKind::Word && t.text == "hydrogen"; }))
        return false;
    bool hydrogen = false;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const QuestionToken& t = tokens[k];
        if (t.kind != TokenKind::Word) continue;
        if (t.text == "hydrogen") {
            if (k + 1 < tokens.size() && tokens[k + 1].text == "like") return false;
            hydrogen = true;
            continue;
        }
        // Another element by its name, or by a symbol of two letters ("He+", "Li"): which atom is meant
        // is not clear. One letter is more often a symbol of a quantity ("B = 1 T") than an element.
        if (element_symbol_of(t.text) || (t.raw.size() == 2 && is_element_symbol(t.raw))) return false;
    }
    return hydrogen;
}

void read_named_atom_values(ProcedureReading& r) {
    if (!r.question().hydrogen_alone || !r.words().atomic_number) return;
    const std::string& atomic_number = r.capability.inputs[*r.words().atomic_number].symbol;
    if (!r.inputs_read.contains(atomic_number)) r.inputs_read.insert_or_assign(atomic_number, InputValue::integer(1));
}

}  // namespace vorn
