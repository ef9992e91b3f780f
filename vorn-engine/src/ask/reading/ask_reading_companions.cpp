// The values left waiting once every named symbol and word is placed, each on the one input left to it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "ask/reading/ask_reading.h"

namespace vorn {

namespace {

// A value waiting for its input: written with a symbol, or with a unit and no symbol.
struct Companion : ValueWords {
    const SymbolPair* pair = nullptr;       // nullptr: no symbol
    const WrittenValue* written = nullptr;
    // The inputs it may be at all, in input order, whatever is open; and whether its symbol names the
    // quantity of each for sure (its letter is that input's alone, or some capability writes it for
    // that very quantity), so that no doubt need say it was taken.
    std::vector<std::size_t> allowed;
    std::vector<bool> named;
    // The inputs it may be among those left open, the input it goes to, and whether another value goes
    // there too.
    std::vector<std::size_t> open;
    std::optional<std::size_t> target;
    bool placed = false;
    // An input of its kind may take it, as far as its words say: none of them names a result, though
    // they may leave which input unclear.
    bool of_an_inputs_kind = false;
};

// An input without a value, or one whose zero gives way (origins_giving_way) and still holds it.
bool is_open_number_input(const ProcedureReading& r, std::size_t i, std::uint64_t giving_way) {
    const InputSpec& in = r.capability.inputs[i];
    if (!is_number_input_type(in.type)) return false;
    if (!r.inputs_read.contains(in.symbol)) return true;
    const std::uint64_t bit = i < 64 ? std::uint64_t{1} << i : 0;
    return (giving_way & r.zero_origins & bit) != 0;
}

const Dimension& value_dimension(const WrittenValue& w) { return w.unit->unit.dim; }

// The dimensions of the capability's inputs and outputs (none for a plain number), as its words keep them.
struct Dimensions {
    const CapabilityWords& words;

    explicit Dimensions(const ProcedureReading& r) : words(r.words()) {}
    bool output_of(std::size_t output, const Dimension& dim) const { return words.outputs[output].dim == dim; }
    // Whether the input may take a value of this dimension at all: a number input of its kind, or a plain
    // number whose meaning names a unit.
    bool input_takes(std::size_t i, const Dimension& dim) const {
        const InputSpec& in = words.capability->inputs[i];
        return is_number_input_type(in.type) && (words.inputs[i].dim ? *words.inputs[i].dim == dim : !in.unit.empty());
    }
};

// The inputs and outputs the capability writes with a letter: as written, or with its case set aside.
struct LetterUse {
    std::vector<std::size_t> inputs;
    bool output_of_kind = false;  // an output of the value's dimension
};

LetterUse letter_use(const ProcedureReading& r, const Dimensions& dims, const WrittenSymbol& s, const Dimension& dim,
                     bool folded) {
    LetterUse use;
    for (const SymbolEntry& e : r.words().symbols.entries) {
        if (folded ? e.folded.base != s.folded.base : e.key.base != s.key.base) continue;
        if (e.stands == SymbolStands::input && std::ranges::find(use.inputs, e.index) == use.inputs.end()) {
            use.inputs.push_back(e.index);
        } else if (e.stands == SymbolStands::output && dims.output_of(e.index, dim)) {
            use.output_of_kind = true;
        }
    }
    std::ranges::sort(use.inputs);
    return use;
}

// The inputs a value written with a symbol the capability lacks may be, and which of them the symbol
// names for sure. Where some capability writes the symbol for quantities of the value's kind, it is one
// of those ("T_E" the Einstein temperature, never the Debye one; "ε" an energy of a state, so the
// kinetic energy E, never a height): only an input of that very quantity. Then the letter: the inputs
// the capability writes with it (m_p, m_x for m; with its case set aside only where the question does
// not write the letter in the capability's case too, "t_p" for a half-life T beside a result t), or,
// where it writes none, any input; never where it writes the letter for a result of the value's kind.
void allow_for_unknown_symbol(const ProcedureReading& r, const Dimensions& dims, Companion& c) {
    const WrittenSymbol& s = *c.pair->symbol;
    const Dimension& dim = value_dimension(*c.written);
    const LetterUse exact = letter_use(r, dims, s, dim, false);
    const LetterUse folded = letter_use(r, dims, s, dim, true);
    if (exact.output_of_kind) return;
    const bool letter_names_one = exact.inputs.size() == 1;
    std::vector<std::size_t> inputs = exact.inputs;
    if (inputs.empty() && !folded.inputs.empty()) {
        if (folded.output_of_kind || tells_letter_case_apart(r, s, folded.inputs)) return;
        inputs = folded.inputs;
    } else if (inputs.empty()) {
        for (std::size_t i = 0; i < r.capability.inputs.size(); ++i) inputs.push_back(i);
    }
    const auto quantities = r.index.symbol_quantities.find(symbol_key_name(s.folded));
    for (std::size_t i : inputs) {
        if (!dims.input_takes(i, dim)) continue;
        bool of_kind = false, same = false;
        if (quantities != r.index.symbol_quantities.end())
            for (const SymbolQuantity& q : quantities->second) {
                if (q.dim != dim) continue;
                of_kind = true;
                same = same || same_quantity(q.head, r.words().inputs[i].heads);
            }
        if (of_kind && !same) continue;
        c.allowed.push_back(i);
        c.named.push_back(letter_names_one || same);
    }
}

// Whether a word beside the value is one of the set, the words of the capability's name aside, which
// name no one input or result ("Rabi oscillation with detuning 2e6 rad/s").
bool beside_words_hold(const ProcedureReading& r, std::span<const WeightedWord> words, const WordSet& set) {
    return std::ranges::any_of(words, [&](const WeightedWord& w) {
        return !r.words().base_words.contains(w.word) && set.contains(w.word);
    });
}

// Whether the words beside the value name a result of its kind ("measured on Earth" of a dilated time).
bool words_name_a_result(const ProcedureReading& r, const Dimensions& dims, const Companion& c, const Dimension& dim) {
    const std::vector<OutputWords>& outputs = r.words().outputs;
    for (std::size_t k = 0; k < outputs.size(); ++k)
        if (dims.output_of(k, dim) && beside_words_hold(r, c.result_context(), outputs[k].meaning_terms)) return true;
    return false;
}

// The inputs the words that name the value name, taken or open ("the Fermi energy is 5 eV" names the
// chemical potential as well as the energy), one flag per input.
std::vector<bool> inputs_named_by(const ProcedureReading& r, std::span<const std::string_view> name) {
    std::vector<bool> named(r.capability.inputs.size(), false);
    for (std::size_t j = 0; j < named.size(); ++j) {
        if (!is_number_input_type(r.capability.inputs[j].type)) continue;
        const WordSet& slot = r.words().inputs[j].words;
        named[j] = std::ranges::any_of(name, [&](std::string_view w) { return slot.contains(w); });
    }
    return named;
}

// Whether the word right before the value heads the meaning of a quantity of its kind somewhere in the
// model ("radius 7e8 m"): then it names the value as that quantity.
bool named_as_a_quantity(const ProcedureReading& r, std::span<const std::string_view> name, const Dimension& dim) {
    if (name.empty()) return false;
    const auto nouns = std::ranges::find(r.index.quantity_nouns, dim, &std::pair<Dimension, WordSet>::first);
    return nouns != r.index.quantity_nouns.end() && nouns->second.contains(name.front());
}

// The words that name the value where it is written: the words right before it, past "of", "is", a sign
// or an article, up to a stop word ("radius 7e8 m", "a radius of 7e8 m", "the Fermi energy is 5 eV"),
// normalised (QuestionWords::whole_words), nearest first; none for "for a 5 eV electron", nor for a
// value written after an article before the noun it describes ("the heat capacity of a 300 K crystal":
// the words before the article name the crystal's quantity, not the value).
struct ValueName {
    std::array<std::string_view, 3> words;
    std::size_t size = 0;
    std::span<const std::string_view> all() const { return std::span(words).first(size); }
};
ValueName naming_words(const QuestionWords& q, const WrittenValue& value) {
    static constexpr std::string_view kLinks[] = {"of", "is", "was", "=", ":", "a", "an", "the", "its", "equals"};
    const std::span<const QuestionToken> tokens = q.tokens;
    const std::size_t number = value.first();
    ValueName name;
    if (number > 0 && (tokens[number - 1].text == "a" || tokens[number - 1].text == "an") && value.after < tokens.size() &&
        tokens[value.after].kind == TokenKind::Word && !is_stop_word(tokens[value.after].text))
        return name;
    std::size_t k = number;
    while (k > 0 && std::ranges::find(kLinks, tokens[k - 1].text) != std::end(kLinks)) --k;
    for (; k > 0 && name.size < name.words.size() && !q.whole_words[k - 1].empty(); --k) name.words[name.size++] = q.whole_words[k - 1];
    return name;
}

// Whether a word of the sentence the value is written in, but its own name, its units and stop words, is
// one of the set: where one names an input, the sentence says the value is that input's ("radiation of
// wavelength 2.6e-7 m is used to determine the position ... to within the wavelength": the position is
// that wavelength).
bool sentence_names(const ProcedureReading& r, std::size_t number, std::span<const std::string_view> name, const WordSet& set) {
    const auto [first, last] = sentence_around(r.tokens, number);
    const QuestionWords& q = r.question();
    for (std::size_t k = first; k <= last; ++k) {
        const std::string& w = q.whole_words[k];
        if (!w.empty() && !q.unit_words.contains(r.tokens[k].text) && std::ranges::find(name, w) == name.end() &&
            set.contains(w))
            return true;
    }
    return false;
}

// A number written after a point that ends a number ("0. 5 nm"): a decimal broken by a blank, no value
// of its own.
bool after_broken_decimal(std::span<const QuestionToken> tokens, std::size_t number) {
    return number >= 2 && tokens[number - 1].raw == "." && !tokens[number - 1].after_space &&
           tokens[number - 2].kind == TokenKind::Number;
}

// Whether the asked quantity is an output of the value's kind that the input is not, though they share
// a head noun: a word the asked heads qualify it with stands among the output's heads, not among the
// input's ("the observed frequency" asked, beside the frequency in the source frame).
bool asks_another_output_of_kind(const ProcedureReading& r, const Dimensions& dims, std::size_t input,
                                 const Dimension& dim) {
    const std::vector<std::string>& asked = r.question().asked_heads;
    if (asked.size() < 2) return false;
    const std::vector<std::string>& own = r.words().inputs[input].heads;
    const auto within = [&](const std::vector<std::string>& heads) {
        return std::ranges::all_of(asked, [&](const std::string& w) { return std::ranges::find(heads, w) != heads.end(); });
    };
    if (within(own)) return false;
    for (std::size_t k = 0; k < r.capability.outputs.size(); ++k)
        if (dims.output_of(k, dim) && within(r.words().outputs[k].heads)) return true;
    return false;
}

// The inputs a value without a symbol may be: any of its kind, but none where its words name a result
// of its kind, none it is named as another input or quantity than, and none that is a particular
// quantity where a result of the capability is its kind's plain quantity (a time left over in a dating
// question may be the age it gives, never the half-life).
void allow_for_unnamed_value(const ProcedureReading& r, const Dimensions& dims, Companion& c) {
    const Dimension& dim = value_dimension(*c.written);
    // The inputs of its kind first: most values left over fit none, and nothing more is asked of them.
    bool plain_result = false;
    for (std::size_t k = 0; k < r.capability.outputs.size(); ++k)
        plain_result = plain_result || (dims.output_of(k, dim) && r.words().outputs[k].names_kind);
    std::vector<std::size_t> inputs;
    for (std::size_t i = 0; i < r.capability.inputs.size(); ++i)
        if (dims.input_takes(i, dim) && !(plain_result && !r.words().inputs[i].names_kind) &&
            (!same_quantity(r.question().asked_heads, r.words().inputs[i].heads) ||
             asks_another_output_of_kind(r, dims, i, dim)))
            inputs.push_back(i);
    if (inputs.empty() || after_broken_decimal(r.tokens, c.written->number) || words_name_a_result(r, dims, c, dim)) return;
    c.of_an_inputs_kind = true;
    const ValueName value_name = naming_words(r.question(), *c.written);
    const std::span<const std::string_view> name = value_name.all();
    const std::vector<bool> named = inputs_named_by(r, name);
    const bool a_quantity = named_as_a_quantity(r, name, dim);
    for (std::size_t i : inputs) {
        // Named as another input: not as this one, or as this one and another still open ("half-life"
        // names both half-lives, and goes to the one the question leaves open); or as a quantity this one
        // is not unless its sentence names it.
        bool other = false;
        for (std::size_t j = 0; j < named.size() && !other; ++j)
            other = j != i && named[j] && (!named[i] || is_open_number_input(r, j, 0));
        if (other) continue;
        const WordSet& slot = r.words().inputs[i].words;
        if (a_quantity && !slot.contains(name.front()) && !sentence_names(r, c.written->number, name, slot)) continue;
        c.allowed.push_back(i);
        c.named.push_back(false);
    }
}

// Where every open input is a plain number in a unit its meaning names, the one whose unit writes a
// power of c as the value's does: "7000 GeV" is the energy in GeV, not a mass in GeV/c^2, which the
// unit readers take it for as well (c = 1), and "0.938 GeV/c^2" is no energy.
std::optional<std::size_t> chosen_by_power_of_c(const ProcedureReading& r, const Companion& c) {
    const std::string_view written = written_unit_text(*c.written);
    if (written.empty()) return std::nullopt;
    std::optional<std::size_t> chosen;
    for (std::size_t i : c.open) {
        const std::string& named = r.capability.inputs[i].unit;
        if (named.empty()) return std::nullopt;
        if (unit_writes_power_of_c(named) != unit_writes_power_of_c(written)) continue;
        if (chosen) return std::nullopt;
        chosen = i;
    }
    return chosen && alone_in_its_power_of_c(r, *c.written) ? chosen : std::nullopt;
}

// The one input among those open that the value goes to, if any: the only one; else, for a value
// without a symbol, the only one that is no more than its kind ("temperature" beside "Debye
// temperature"); else the only one the words beside it name, those of the capability's name aside, or
// the word that qualifies its symbol.
std::optional<std::size_t> chosen_input_of_any(const ProcedureReading& r, const Companion& c) {
    if (c.open.size() == 1) return c.open.front();
    if (c.open.empty()) return std::nullopt;
    if (const auto by_c = chosen_by_power_of_c(r, c)) return by_c;
    const auto plain = [&](std::size_t i) { return r.words().inputs[i].plain; };
    if (c.pair == nullptr && std::ranges::count_if(c.open, plain) == 1) return *std::ranges::find_if(c.open, plain);
    // Words every open input holds name no one of them ("half" of "T_half" beside both half-lives), nor
    // do the words of the capability's name ("potential step" beside a height), but for the word that
    // qualifies a symbol written right after it ("parent T_half = 10 h" of a chain named after its
    // parent and daughter).
    const auto tells_apart = [&](std::string_view word, std::size_t i) {
        return r.words().inputs[i].words.contains(word) &&
               !std::ranges::all_of(c.open, [&](std::size_t j) { return r.words().inputs[j].words.contains(word); });
    };
    const auto by_words = [&](std::size_t i) {
        return std::ranges::any_of(c.context(), [&](const WeightedWord& w) {
            return !r.words().base_words.contains(w.word) && tells_apart(w.word, i);
        });
    };
    if (const auto named = std::ranges::count_if(c.open, by_words); named != 0)
        return named == 1 ? std::optional(*std::ranges::find_if(c.open, by_words)) : std::nullopt;
    if (c.pair == nullptr || c.pair->symbol->first == 0) return std::nullopt;
    const std::string& qualifier = r.question().whole_words[c.pair->symbol->first - 1];
    const auto by_qualifier = [&](std::size_t i) { return tells_apart(qualifier, i); };
    if (qualifier.empty() || std::ranges::count_if(c.open, by_qualifier) != 1) return std::nullopt;
    return *std::ranges::find_if(c.open, by_qualifier);
}

std::optional<std::size_t> chosen_input(const ProcedureReading& r, const Companion& c) {
    const std::optional<std::size_t> chosen = chosen_input_of_any(r, c);
    // A value without a symbol leaves an optional input at its default.
    return c.pair != nullptr || (chosen && r.capability.inputs[*chosen].required) ? chosen : std::nullopt;
}

std::vector<std::string> input_names(const ProcedureReading& r, std::span<const std::size_t> inputs) {
    std::vector<std::string> names;
    for (std::size_t i : inputs) names.push_back(r.capability.inputs[i].symbol);
    return names;
}

std::string value_name(const ProcedureReading& r, const Companion& c) {
    return c.pair != nullptr ? c.pair->symbol->text : written_value_text(r.tokens, *c.written);
}

void place(ProcedureReading& r, Companion& c) {
    const std::size_t i = *c.target;
    const InputSpec& input = r.capability.inputs[i];
    const Placement how = c.pair != nullptr ? Placement::written_out : Placement::by_words;
    // Over an origin ("t = 0"), the value of its kind with a unit.
    replace_input_value(r, input, input_value_of(r, *c.written, input, how), c.written);
    c.placed = true;
    if (c.pair == nullptr) {
        for (std::size_t k = c.written->number; k <= c.written->end && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
        // Words beside it that fit a result better than the input it went to put it in doubt; the unit of
        // another value ("3.2 eV lit by 280 nm") is no word of this one.
        const auto beside = [&](std::span<const WeightedWord> words) {
            std::vector<WeightedWord> kept;
            for (const WeightedWord& w : words)
                if (!r.question().unit_words.contains(w.word)) kept.push_back(w);
            return kept;
        };
        const float input_score = word_overlap_score(beside(c.context()), r.words().inputs[i].words, r.index.idf);
        const std::vector<WeightedWord> of_result = beside(c.result_context());
        if (std::ranges::any_of(r.words().outputs, [&](const OutputWords& out) {
                return input_score < word_overlap_score(of_result, out.value_words, r.index.idf);
            }))
            r.candidate.doubts.push_back("the words before " + r.tokens[c.written->number].raw + " describe a result, not " +
                                         input.symbol);
        return;
    }
    // A symbol the formula writes for this input among others names it, and so does one of its letter
    // alone or one that names its very quantity elsewhere; any other is named in a doubt.
    const auto at = std::ranges::find(c.allowed, i);
    const bool named = at != c.allowed.end() && c.named[static_cast<std::size_t>(at - c.allowed.begin())];
    if (c.pair->match.kind == SymbolMatch::Kind::none && !named)
        add_doubt_once(r, c.pair->symbol->text + " is not a symbol of this capability; its value is taken for " + input.symbol);
}

// The doubt of a value left open: which inputs it may be, or that it is no input's. A value that goes
// to one input together with another is named with it, where both are written without a symbol.
void doubt_left_open(ProcedureReading& r, const Companion& c, bool rival) {
    const bool several = c.open.size() >= 2 && !rival;
    if (c.pair == nullptr) {
        if (several) add_doubt_once(r, value_name(r, c) + " may be " + joined_names(input_names(r, c.open), "or"));
    } else if (c.pair->match.kind == SymbolMatch::Kind::none && several) {
        add_doubt_once(r, value_name(r, c) + " is not a symbol of this capability, and its value may be " +
                              joined_names(input_names(r, c.open), "or"));
    } else {
        add_doubt_once(r, unplaced_symbol_doubt(r, *c.pair));
    }
}

// A zero written without a unit is where its quantity is counted from ("at t = 0"): a value of its kind
// written with a unit that may be no other input left open is the one asked of that input ("after 1
// ns", beside half-lives already given), and the zero gives way to it: the input is open to the values
// waiting, and keeps its zero unless one of them goes there. Where another open input may take the
// value ("detuning 0" beside a Rabi frequency in rad/s), the zero stays. One bit an input, by its
// position.
std::uint64_t origins_giving_way(const ProcedureReading& r, std::span<const Companion> waiting) {
    std::uint64_t giving_way = 0;
    for (std::size_t i = 0; i < r.capability.inputs.size() && i < 64; ++i) {
        if ((r.zero_origins >> i & 1) == 0) continue;
        const InputSpec& input = r.capability.inputs[i];
        const auto takes = [&](const Companion& c) {
            return c.written->unit && std::ranges::find(c.allowed, i) != c.allowed.end() &&
                   std::ranges::all_of(c.allowed, [&](std::size_t j) { return j == i || !is_open_number_input(r, j, 0); }) &&
                   value_misfit(r, *c.written, input) == ValueMisfit::none;
        };
        if (std::ranges::count_if(waiting, takes) == 1) giving_way |= std::uint64_t{1} << i;
    }
    return giving_way;
}

}  // namespace

std::pair<std::size_t, std::size_t> sentence_around(std::span<const QuestionToken> tokens, std::size_t k) {
    const auto ends = [&](std::size_t j) {
        const QuestionToken& t = tokens[j];
        return t.kind == TokenKind::Symbol && (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";" || t.raw == ":");
    };
    std::size_t first = k, last = k;
    while (first > 0 && !ends(first - 1)) --first;
    while (last + 1 < tokens.size() && !ends(last + 1)) ++last;
    return {first, last};
}

bool tells_letter_case_apart(const ProcedureReading& r, const WrittenSymbol& s, std::span<const std::size_t> inputs) {
    for (const WrittenSymbol& other : r.question().symbols.symbols) {
        if (&other == &s || other.key.base == s.key.base) continue;
        // Only a symbol writes a letter: "m₁", or "m" as the capability writes it; a word that begins
        // with the letter ("mass M = 2e-26 kg") writes none.
        for (const SymbolEntry& e : r.words().symbols.entries)
            if (e.stands == SymbolStands::input && e.key.base == other.key.base && (other.shaped || other.key == e.key) &&
                std::ranges::find(inputs, e.index) != inputs.end())
                return true;
    }
    return false;
}

void read_companion_values(ProcedureReading& r) {
    if (r.unsure_symbols.empty() && r.left_values.empty()) return;
    const Dimensions dims(r);
    std::vector<Companion> waiting;
    waiting.reserve(r.unsure_symbols.size() + r.left_values.size());
    for (const SymbolPair& pair : r.unsure_symbols) {
        Companion c;
        c.pair = &pair;
        c.written = &r.question().written_value(pair.value);
        if (pair.match.kind == SymbolMatch::Kind::ambiguous) {
            c.allowed = pair.match.inputs;
            c.named.assign(c.allowed.size(), true);
        } else {
            allow_for_unknown_symbol(r, dims, c);
        }
        // Its words are asked only to choose between inputs; those of the asked phrase before it name the
        // result asked, not the value.
        if (c.allowed.size() >= 2) {
            const NounPhrase& asked = r.question().asked_phrase;
            std::size_t first = r.question().value_words_from(pair.value);
            if (!asked.head_words.empty() && asked.head_end <= pair.symbol->first) first = std::max(first, asked.head_end);
            c.context_words = std::make_shared<const std::vector<WeightedWord>>(value_context_words(
                r.tokens, pair.value, c.written->end - pair.value, r.question().atomic_states, first,
                &r.question().context_words));
        }
        waiting.push_back(std::move(c));
    }
    for (ProcedureReading::LeftValue& left : r.left_values) {
        // A value of a kind no input takes waits for nothing.
        bool takes = false;
        for (std::size_t i = 0; i < r.capability.inputs.size() && !takes; ++i)
            takes = dims.input_takes(i, value_dimension(*left.written));
        if (!takes) {
            ++r.candidate.unread;
            r.companions_unread.push_back({left.written, false});
            continue;
        }
        Companion c;
        c.written = left.written;
        static_cast<ValueWords&>(c) = std::move(left);
        allow_for_unnamed_value(r, dims, c);
        waiting.push_back(std::move(c));
    }

    const std::uint64_t giving_way = r.zero_origins != 0 ? origins_giving_way(r, waiting) : 0;

    // Round by round: each value whose one input is left to it alone goes there, which may leave one
    // input to a value that had two; values that go to one input together stay open.
    std::vector<std::size_t> claims(r.capability.inputs.size(), 0);
    for (bool placed_any = true; placed_any;) {
        placed_any = false;
        std::ranges::fill(claims, 0);
        for (Companion& c : waiting) {
            if (c.placed || c.allowed.empty()) continue;
            c.open.clear();
            for (std::size_t i : c.allowed)
                if (is_open_number_input(r, i, giving_way) && value_misfit(r, *c.written, r.capability.inputs[i]) == ValueMisfit::none)
                    c.open.push_back(i);
            c.target = chosen_input(r, c);
            if (c.target) ++claims[*c.target];
        }
        for (Companion& c : waiting) {
            if (c.placed || !c.target || claims[*c.target] != 1) continue;
            place(r, c);
            placed_any = true;
        }
    }

    // What is left open is counted, each with why; two values for one input are named together.
    std::vector<std::vector<std::string>> rivals(r.capability.inputs.size());
    for (const Companion& c : waiting)
        if (!c.placed && c.target && claims[*c.target] > 1 && c.pair == nullptr)
            rivals[*c.target].push_back(value_name(r, c));
    for (std::size_t i = 0; i < rivals.size(); ++i)
        if (rivals[i].size() >= 2)
            add_doubt_once(r, "which of " + joined_names(rivals[i], "and") + " is " + r.capability.inputs[i].symbol +
                                  " is not clear");
    for (const Companion& c : waiting) {
        if (c.placed) continue;
        ++r.candidate.unread;
        r.companions_unread.push_back({c.written, !c.allowed.empty() || c.of_an_inputs_kind});
        doubt_left_open(r, c, c.target && claims[*c.target] > 1);
    }
}

bool unit_writes_power_of_c(std::string_view unit) { return unit_without_power_of_c(unit).size() != unit.size(); }

std::string_view written_unit_text(const WrittenValue& w) {
    return w.unit ? std::string_view(w.unit->text) : std::string_view(w.unread_unit);
}

bool alone_in_its_power_of_c(const ProcedureReading& r, const WrittenValue& w) {
    const std::string_view unit = written_unit_text(w);
    if (unit.empty()) return false;
    const bool with_c = unit_writes_power_of_c(unit);
    const auto count = std::ranges::count_if(r.question().written_values, [&](const WrittenValue& v) {
        const std::string_view other = written_unit_text(v);
        return !other.empty() && unit_writes_power_of_c(other) == with_c && names_an_inputs_unit(r, v);
    });
    return count == 1;
}

}  // namespace vorn
