#include "ask/ask_reading.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <unicode/uchar.h>

#include "ask/ask_numbers.h"
#include "runtime/py.h"
#include "runtime/utf8.h"

namespace vorn {

bool spin_dash_at(std::span<const QuestionToken> tokens, std::size_t k) {
    return k + 2 < tokens.size() && tokens[k].kind == TokenKind::Word && std::string_view(tokens[k].text) == "spin" &&
           tokens[k + 1].raw == "-" && !tokens[k + 1].after_space && !tokens[k + 2].after_space;
}

namespace {

constexpr std::size_t kDoubtsReserved = 4;

// Words that say what comes after them is the value of what comes before: "the shift is 0.0024 nm".
bool is_predicate(const QuestionToken& t) {
    static constexpr std::string_view kPredicates[] = {"=", ":", "is", "are", "was", "were", "be", "equals"};
    return std::ranges::find(kPredicates, t.text) != std::end(kPredicates);
}

// Whether the predicate at k may say what the value after it is of the phrase before it ("the shift is
// 0.0024 nm", "it is spin-up after 2 s"); "how many nuclei are there, are present, are left after 5 h"
// only say they exist.
bool states_the_value(std::span<const QuestionToken> tokens, std::size_t k, std::size_t end) {
    static constexpr std::string_view kBeing[] = {"there", "present", "left", "remaining", "still"};
    return is_predicate(tokens[k]) && !(k + 1 < end && std::ranges::find(kBeing, tokens[k + 1].text) != std::end(kBeing));
}

// QuestionWords::words_from: for each value, in token order, the end of the asked phrase where the value
// follows the phrase in its clause, something between them and nothing that makes the phrase the
// value's: the end of its head, or of its complement where the head names nothing of its own and the
// complement what it is of ("the number of daughters after 2 h": neither "number" nor "daughters" says
// what 2 h is).
std::vector<std::size_t> value_words_starts(std::span<const QuestionToken> tokens, std::span<const WrittenValue> values,
                                            const NounPhrase& asked) {
    std::vector<std::size_t> from(values.size(), 0);
    if (asked.head_words.empty()) return from;
    const std::size_t end = asked_quantity_clause(tokens).second;
    const bool generic_head = std::ranges::all_of(asked.head_words, [](const std::string& w) { return !is_specific_word(w); });
    bool predicate = false;
    std::size_t v = 0;
    for (std::size_t k = asked.head_end; k < end && !predicate; ++k) {
        predicate = states_the_value(tokens, k, end);
        if (tokens[k].kind != TokenKind::Number) continue;
        while (v < values.size() && values[v].number < k) ++v;
        // A value in brackets right after the head is the head's ("within one Bohr radius (0.0529 nm)").
        const bool bracketed = k == asked.head_end + 1 && tokens[asked.head_end].raw == "(";
        if (v < values.size() && values[v].number == k && k > asked.head_end && !bracketed)
            from[v] = generic_head && asked.complement_end < k ? asked.complement_end : asked.head_end;
    }
    return from;
}

// The words a value in brackets right after them gives ("one Bohr radius (0.0529 nm)"): the words right
// before the bracket, back to a word that breaks a phrase, normalised, nearest first; none where the
// value is not so written.
std::optional<std::vector<WeightedWord>> words_before_bracket(std::span<const QuestionToken> tokens, const WrittenValue& w) {
    constexpr std::size_t kMostWords = 4;
    const std::size_t start = w.first();
    if (start < 2 || tokens[start - 1].raw != "(" || tokens[start - 2].kind != TokenKind::Word) return std::nullopt;
    std::vector<WeightedWord> words;
    for (std::size_t k = start - 1, read = 0; k > 0 && read < kMostWords; --k, ++read) {
        const QuestionToken& t = tokens[k - 1];
        if (t.kind != TokenKind::Word || in_word_table(phrase_breaks, t.text)) break;
        for (std::string_view piece : hyphen_pieces(t.text)) {
            std::string word = normalize_word(without_apostrophes(piece));
            if (!is_stop_word(word)) words.push_back({std::move(word), 1.0f});
        }
    }
    return words;
}

// Whether the value is written right after "at" (its sign word aside: "at minus 20 degrees").
bool written_after_at(std::span<const QuestionToken> tokens, const WrittenValue& w) {
    const std::size_t start = w.first();
    return start > 0 && tokens[start - 1].kind == TokenKind::Word && tokens[start - 1].text == "at";
}

// The tokens after a value's number that its words skip: its unit, and where the value is written
// right after a word that names it and a few words after it run on to the next value with no mark
// between ("parent half-life 10 h daughter half-life 1 h"), those words too, which name the next value,
// not this one. `whole_words` as QuestionWords holds them.
std::size_t labelled_run_span(std::span<const WrittenValue> values, std::size_t i, const std::vector<std::string>& whole_words) {
    const WrittenValue& w = values[i];
    const std::size_t span = w.end - w.number;
    const std::size_t first = w.first();
    if (i + 1 >= values.size() || first == 0 || whole_words[first - 1].empty()) return span;
    // The next value's name: a few words, none of them a stop word ("daughter half-life", not "light
    // onto a metal with a work function of").
    constexpr std::size_t kMostNameWords = 3;
    const std::size_t next = values[i + 1].first();
    if (next <= w.after || next - w.after > kMostNameWords) return span;
    for (std::size_t k = w.after; k < next; ++k)
        if (whole_words[k].empty()) return span;
    return next - 1 - w.number;
}

// Where a value is followed by a bracket that opens a list of names ("1, -1, 0 (j1, j2, j3 over m1, m2,
// m3)"), the list names the values before it in order, not this one alone: its words are skipped up to
// the list's first comma, where the walk ends. Otherwise the value's own span.
std::size_t legend_span(std::span<const QuestionToken> tokens, const WrittenValue& w) {
    const std::size_t open = w.after;
    if (open + 2 >= tokens.size() || tokens[open].raw != "(" || tokens[open + 1].kind != TokenKind::Word ||
        tokens[open + 2].raw != ",")
        return w.end - w.number;
    return open + 1 - w.number;
}

// Two values written one after the other with "and" between, each with a unit of one dimension.
bool joined_by_and(std::span<const QuestionToken> tokens, const WrittenValue& first, const WrittenValue& second) {
    const std::size_t start = second.first();
    return first.unit && second.unit && !first.expression && !second.expression && start >= 1 &&
           first.after + 1 == start && tokens[first.after].text == "and" && first.unit->unit.dim == second.unit->unit.dim;
}

bool writes_spin_against_word(std::span<const QuestionToken> tokens) {
    for (std::size_t k = 0; k + 2 < tokens.size(); ++k)
        if (spin_dash_at(tokens, k)) return true;
    return false;
}

bool is_operator_sign(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && (t.raw == "/" || t.raw == "+" || t.raw == "*" || t.raw == "|");
}

// The tokens that spell a unit: those the unit after a number takes ("m/s" of "2e6 m/s"), and words
// written as a unit on their own ("in keV"). A unit names no quantity, so it is neither a mention nor a
// complement word. `values` are the written values of every Number token, in token order: the unit a
// value reads right after its number is that number's, read once.
std::vector<bool> unit_tokens_of(std::span<const QuestionToken> tokens, std::span<const WrittenValue> values) {
    std::vector<bool> unit(tokens.size(), false);
    for (const WrittenValue& w : values) {
        std::optional<UnitReading> after_fraction;
        const std::optional<UnitReading>* reading = &w.unit;
        if (w.last != w.number) {  // a fraction reads its unit after its denominator
            after_fraction = read_unit_after_number(tokens, w.number);
            reading = &after_fraction;
        }
        if (*reading)
            for (std::size_t k = 1; k <= (*reading)->token_count && w.number + k < tokens.size(); ++k) unit[w.number + k] = true;
    }
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        if (tokens[p].kind == TokenKind::Word && parse_unit(tokens[p].raw)) unit[p] = true;
        // A list's unit after its bracket ("[0, 0, 0] GeV/c") is a unit as a number's is, signs and all.
        if (tokens[p].kind != TokenKind::Group) continue;
        if (const auto after = unit_after_list(tokens, p))
            for (std::size_t k = 1; k <= after->tokens && p + k < tokens.size(); ++k) unit[p + k] = true;
    }
    return unit;
}

// The tokens of stated values that hold signs of their own: an expression a number is an operand of
// ("2 x 3 m/s") and a bracket notation ("⟨1 1; 1 -1|0 0⟩"). Their signs are the value's, not what the
// question asks about.
// Empty when no value holds a sign, as in most questions.
std::vector<bool> value_sign_tokens(std::size_t size, std::span<const WrittenValue> values,
                                    std::span<const WrittenNotation> notations) {
    std::vector<bool> inside;
    const auto mark = [&](std::size_t first, std::size_t last) {
        inside.resize(size, false);
        for (std::size_t k = first; k <= last && k < size; ++k) inside[k] = true;
    };
    for (const WrittenValue& w : values)
        if (w.expression && w.end >= w.number) mark(w.number, w.end);
    for (const WrittenNotation& n : notations) mark(n.first, n.last);
    return inside;
}

// The tokens of the symbols a question writes with their values ("ΔE = 3 eV", "θ_D is 428 K", the list
// "E 5 eV V0 3 eV"): givens, never what it asks about. Empty when it writes none, as most questions.
std::vector<bool> given_symbol_tokens(std::span<const QuestionToken> tokens, const QuestionSymbols& symbols) {
    std::vector<bool> given;
    for (const WrittenSymbol& s : symbols.symbols) {
        const bool listed = s.shaped && std::ranges::binary_search(symbols.values, s.end, {},
                                                                    &std::pair<std::size_t, std::size_t>::first);
        if (!listed && !value_written_with(tokens, s)) continue;
        given.resize(tokens.size(), false);
        for (std::size_t k = s.first; k < s.end; ++k) given[k] = true;
    }
    return given;
}

// The pieces of the asked clause's words that name something a document may lack: written in capitals,
// arithmetic, or rare in the index; and the operator signs. Pieces that are stop words, shorter than 2
// characters, or common words the index knows are never mentions and are left out, and so are units,
// the signs inside stated values and the symbols written with values.
// `context_words` gives each token's pieces normalised, stop words left out (QuestionWords::context_words).
std::vector<ClauseMention> clause_mentions_of(std::span<const QuestionToken> tokens, const TokenContextWords& context_words,
                                              const std::vector<bool>& units, const std::vector<bool>& value_signs,
                                              const std::vector<bool>& givens, const SearchIndex& index, float threshold,
                                              bool atomic_states) {
    std::vector<ClauseMention> mentions;
    const auto [start, end] = asked_quantity_clause(tokens);
    for (std::size_t p = start; p < end; ++p) {
        const QuestionToken& t = tokens[p];
        if (units[p] || (!givens.empty() && givens[p])) continue;
        if (const std::size_t ion = ion_tokens_at(tokens, p); ion > 0) {
            p += ion - 1;
            continue;
        }
        // The slash of a fraction ("j1 = 1/2") divides nothing the question asks about.
        const bool fraction_slash = t.raw == "/" && p > 0 && read_fraction(tokens, p - 1, atomic_states);
        const bool value_sign = !value_signs.empty() && value_signs[p];
        // The sign of an axis ("+x") names its side, no arithmetic.
        const bool axis_sign = p + 1 < tokens.size() && !tokens[p + 1].after_space && (t.raw == "+" || t.raw == "-") &&
                               (tokens[p + 1].text == "x" || tokens[p + 1].text == "y" || tokens[p + 1].text == "z");
        if (is_operator_sign(t) && !fraction_slash && !value_sign && !axis_sign) mentions.push_back({t.raw, true, p});
        // "at minus 100 degrees": a sign, not arithmetic the question asks for.
        if (t.kind != TokenKind::Word || sign_word_at(tokens, p) != 0) continue;
        const bool capitalised = is_capitalised_token(t);
        for (const std::string& w : context_words.at(p)) {
            if (utf8_length(w) < 2 || names_the_asking(w)) continue;
            const auto idf = index.idf.find(w);
            if (capitalised || in_word_table(operation_words, w) || (idf != index.idf.end() && idf->second >= threshold))
                mentions.push_back({w, false, p});
        }
    }
    return mentions;
}

}  // namespace

bool names_the_asking(std::string_view w) {
    if (w.size() < 6 || !w.ends_with("ing")) return false;
    const std::string_view stem = w.substr(0, w.size() - 3);
    return in_word_table(question_verbs, stem) || in_word_table(question_verbs, std::string(stem) + "e");
}

bool is_difference(const ProcedureReading& reading, const Comparison& comparison) {
    if (comparison.level || comparison.number) return true;
    if (comparison.head.empty() || comparison.reference) return false;
    const std::vector<InputSpec>& inputs = reading.capability.inputs;
    for (std::size_t k = 0; k < inputs.size(); ++k)
        if (equals_ignoring_ascii_case(inputs[k].symbol, comparison.head) ||
            reading.words().inputs[k].words.contains(comparison.head))
            return true;
    return false;
}

std::string text_of(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    std::string text;
    text.reserve(size);
    for (std::string_view piece : pieces) text.append(piece);
    return text;
}

std::string expression_doubt(std::string_view symbol) {
    return std::string(symbol) + " is written as an expression this reader does not read";
}

std::string fraction_doubt(std::string_view symbol) {
    return std::string(symbol) + " is a whole number, but a fraction is written for it";
}

std::string unread_unit_doubt(std::string_view word) {
    return std::string(word) + " is not a unit this program reads";
}

void doubt_unread_unit(ProcedureReading& reading, std::string_view word) {
    if (reading.unread_units.emplace(word).second) reading.candidate.doubts.push_back(unread_unit_doubt(word));
}

float mention_threshold(std::size_t document_count) {
    // The same single-precision steps as a term's IDF, so a term of 15 documents meets it exactly.
    return std::log(static_cast<float>(document_count) / 15.0f + 1.0f);
}

bool is_dimensioned_kind(const ModelPackage& package, std::string_view kind) {
    const KindSpec* spec = package.find_kind(kind);
    return spec != nullptr && !spec->dim.is_dimensionless();
}

bool reads_fraction_text(const ModelPackage& package, const InputSpec& input) {
    return input.type != "integer" && (input.kind == "number" || package.find_kind(input.kind) == nullptr);
}

bool is_capitalised_token(const QuestionToken& token) {
    if (token.kind != TokenKind::Word) return false;
    std::size_t chars = 0;
    bool letter = false;
    for (std::size_t i = 0; i < token.raw.size(); ++chars) {
        // ASCII without the Unicode tables: most words fail at their first, lower-case letter.
        if (const auto b = static_cast<unsigned char>(token.raw[i]); b < 0x80) {
            ++i;
            if (b >= '0' && b <= '9') continue;
            if (b < 'A' || b > 'Z') return false;
            letter = true;
            continue;
        }
        const auto c = static_cast<UChar32>(utf8_next_char(token.raw, i));
        if (c >= '0' && c <= '9') continue;
        if (!u_isUUppercase(c) || !u_isUAlphabetic(c)) return false;
        letter = true;
    }
    return chars >= 2 && letter;
}

QuestionWords::QuestionWords(std::span<const QuestionToken> tokens, const SearchIndex& index)
    : tokens(tokens),
      atomic_states(speaks_of_atomic_states(tokens)),
      spin_written(writes_spin_against_word(tokens)),
      one_electron_atom(vorn::one_electron_atom(tokens)) {
    {
        // The asked noun phrase: after the asked clause's verb, or the phrase a question without a verb
        // opens with past the values it states; empty when the question asks for nothing. Found once for
        // the asked terms and the asked phrase.
        const auto clause = asked_quantity_clause(tokens);
        const auto from = asked_phrase_start(tokens, clause);
        NounPhrase phrase = from ? noun_phrase_words(tokens, *from, clause.second) : NounPhrase{};
        if (phrase.head_words.empty()) phrase = NounPhrase{};
        asked_terms = read_asked_terms(tokens, clause, from, phrase);
        asked_phrase = std::move(phrase);
    }
    name_numbers.assign(tokens.size(), false);
    power_numbers.assign(tokens.size(), false);
    whole_words.resize(tokens.size());
    context_words.starts.reserve(tokens.size() + 1);
    context_words.words.reserve(tokens.size());
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        // Each word read once, as the question writes it (question_words) and normalised, for the set of
        // the question's words and for the words around values: the pieces of a hyphened word one by one.
        context_words.starts.push_back(static_cast<std::uint32_t>(context_words.words.size()));
        const std::string& text = tokens[k].text;
        for (std::string_view rest = text; tokens[k].kind == TokenKind::Word;) {
            const std::size_t dash = rest.find('-');
            const std::string_view piece = rest.substr(0, dash);
            std::string written = without_apostrophes(piece);
            std::string word = normalize_word(written);
            if (!piece.empty()) {
                set.insert(word);
                words.push_back(std::move(written));
            }
            const bool stop = is_stop_word(word);
            // A word without a hyphen is its one piece, whole.
            if (dash == std::string_view::npos && rest.size() == text.size() && !(word == text ? stop : is_stop_word(text)))
                whole_words[k] = word;
            if (!stop) context_words.words.push_back(std::move(word));
            if (dash == std::string_view::npos) {
                if (rest.size() != text.size() && !is_stop_word(text)) whole_words[k] = normalize_word(without_apostrophes(text));
                break;
            }
            rest.remove_prefix(dash + 1);
        }
        if (auto comparison = read_comparison(tokens, k)) comparisons.emplace_back(k, std::move(*comparison));
        if (tokens[k].kind == TokenKind::Group) group_lists.emplace_back(k, read_list_value(tokens[k].raw));
        if (tokens[k].kind != TokenKind::Number) continue;
        written_values.push_back(read_written_value(tokens, k, atomic_states));
        name_numbers[k] = is_name_number(tokens, k, atomic_states);
        power_numbers[k] = is_power_number(tokens, k);
    }
    context_words.starts.push_back(static_cast<std::uint32_t>(context_words.words.size()));
    if (const std::size_t end = asked_phrase.head_end; asked_phrase.head_words.size() == 1 && end + 1 < tokens.size() &&
                                                       tokens[end].raw == "/" && !tokens[end].after_space &&
                                                       tokens[end + 1].kind == TokenKind::Word && !tokens[end + 1].after_space)
        asked_ratio = with_difference_as_d(tokens[end - 1].text) + "/" + tokens[end + 1].text;
    words_from = value_words_starts(tokens, written_values, asked_phrase);
    value_conditions.reserve(written_values.size());
    for (const WrittenValue& w : written_values) {
        const bool after_at = written_after_at(tokens, w);
        value_conditions.push_back({after_at, after_at ? std::nullopt : words_before_bracket(tokens, w)});
    }
    choice_writing = read_choice_writing(*this);
    nuclei_named = named_nuclei(tokens, &name_numbers);
    symbols = read_question_symbols(tokens, written_values, name_numbers);
    notations = read_notations(tokens, atomic_states);
    ranges = read_ranges(*this, index);
    orbitals = read_orbitals(tokens, name_numbers);
    levels = read_levels(*this);
    particles_named = read_particle_mentions(*this, index);
    counts = read_counts_in_words(tokens);
    for (const WrittenValue& w : written_values) {
        if (!w.unit || w.expression || w.number < 2 || w.end + 1 >= tokens.size() || tokens[w.number - 1].raw != "(" ||
            tokens[w.end + 1].raw != ")")
            continue;
        const bool restates = std::ranges::any_of(written_values, [&](const WrittenValue& first) {
            return first.end + 2 == w.number && first.unit && !first.expression && first.percent == 0 &&
                   first.unit->unit.dim == w.unit->unit.dim;
        });
        if (restates) restatements.emplace_back(w.number - 1, w.end + 1);
    }
    // The words around each number a reading may place by them: no name's digits, no restatement.
    value_contexts.resize(written_values.size());
    for (std::size_t i = 0; i < written_values.size(); ++i) {
        const WrittenValue& w = written_values[i];
        if (w.expression || !w.constant.empty() || power_numbers[w.number] || name_numbers[w.number] ||
            std::ranges::any_of(restatements, [&](const auto& r) { return w.number >= r.first && w.number <= r.second; }))
            continue;
        const std::size_t span = std::max(labelled_run_span(written_values, i, whole_words), legend_span(tokens, w));
        const auto context_from = [&](std::size_t first) {
            return std::make_shared<const std::vector<WeightedWord>>(
                value_context_words(tokens, w.number, span, atomic_states, first, &context_words));
        };
        value_contexts[i].whole_context = context_from(0);
        value_contexts[i].context = words_from[i] == 0 ? value_contexts[i].whole_context : context_from(words_from[i]);
        // The second of two values of one unit joined by "and" ("at 0.2c and 0.7c") is named by the words
        // of the first as much: the words tell neither from the other.
        // (The digits of a unit's power between them are no value: "1e20 m^-3 and 2e20 m^-3".)
        for (std::size_t j = i; j-- > 0 && written_values[j].after + 1 >= w.first();) {
            if (!joined_by_and(tokens, written_values[j], w) || !value_contexts[j].context) continue;
            value_contexts[i].whole_context = value_contexts[j].whole_context;
            value_contexts[i].context = value_contexts[j].context;
            break;
        }
    }
    std::vector<bool> units = unit_tokens_of(tokens, written_values);
    // The unit the result is asked in ("in eV/c") is a unit too.
    if (const std::optional<AskedUnit>& asked_unit = asked_terms.unit)
        for (std::size_t k = asked_unit->first; k < asked_unit->first + asked_unit->count && k < units.size(); ++k)
            units[k] = true;
    clause_mentions = clause_mentions_of(tokens, context_words, units, value_sign_tokens(tokens.size(), written_values, notations),
                                         given_symbol_tokens(tokens, symbols), index,
                                         mention_threshold(index.documents.size()), atomic_states);
    for (std::size_t p = 0; p < tokens.size(); ++p)
        if (units[p] && tokens[p].kind == TokenKind::Word) unit_words.insert(without_apostrophes(tokens[p].text));
    for (std::size_t p = 0; p < tokens.size(); ++p)
        if (const std::size_t ion = ion_tokens_at(tokens, p); ion > 0) {
            for (std::size_t k = p; k < p + ion; ++k)
                if (tokens[k].kind == TokenKind::Word) ion_words.insert(without_apostrophes(tokens[k].text));
            p += ion - 1;
        }
    for (const std::string& w : asked_phrase.head_words) {
        add_content_word(asked_set, w);
        asked_heads.push_back(normalize_word(w));
        asked_heads_specific.push_back(is_specific_word(asked_heads.back()));
    }
    for (const std::string& w : asked_phrase.complement_words) {
        add_content_word(asked_set, w);
        if (unit_words.contains(w) || ion_words.contains(w)) continue;
        for (std::string& piece : normalized_hyphen_pieces(w))
            if (is_specific_word(piece) && !names_the_asking(piece)) asked_complement_pieces.push_back(std::move(piece));
    }
    if (!asked_heads.empty() && !is_stop_word(asked_heads.front())) {
        for (std::size_t k = 0; k < asked_heads.size(); ++k) {
            if (is_stop_word(asked_heads[k])) continue;
            NameWord& named = asked_name_words.emplace_back();
            named.word = asked_heads[k];
            named.specific = is_specific_word(named.word);
            named.hyphened = asked_phrase.head_words[k].find('-') != std::string::npos;
            if (const auto knowing = index.capabilities_knowing.find(named.word); knowing != index.capabilities_knowing.end())
                named.knowing = &knowing->second;
            if (!named.hyphened) continue;
            for (std::string& piece : normalized_hyphen_pieces(asked_phrase.head_words[k])) {
                if (is_stop_word(piece)) continue;
                const bool specific = is_specific_word(piece);
                named.pieces.emplace_back(std::move(piece), specific);
            }
        }
    }
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        if (!is_capitalised_token(tokens[p])) continue;
        std::string w = normalize_word(tokens[p].text);
        if (!index.idf.contains(w)) continue;
        capitalised_terms.push_back(std::move(w));
        capitalised_tokens.push_back(p);
    }
}

const Comparison* QuestionWords::comparison_at(std::size_t k) const {
    const auto found = std::ranges::lower_bound(comparisons, k, {}, &std::pair<std::size_t, Comparison>::first);
    return found != comparisons.end() && found->first == k ? &found->second : nullptr;
}

const std::optional<Json>& QuestionWords::group_list(std::size_t k) const {
    const auto found = std::ranges::lower_bound(group_lists, k, {}, &std::pair<std::size_t, std::optional<Json>>::first);
    assert(found != group_lists.end() && found->first == k);
    return found->second;
}

std::size_t QuestionWords::written_index(std::size_t k) const {
    const auto found = std::ranges::lower_bound(written_values, k, {}, &WrittenValue::number);
    assert(found != written_values.end() && found->number == k);
    return static_cast<std::size_t>(found - written_values.begin());
}

const WrittenValue& QuestionWords::written_value(std::size_t k) const { return written_values[written_index(k)]; }

std::size_t QuestionWords::value_words_from(std::size_t k) const { return words_from[written_index(k)]; }

ProcedureReading::ProcedureReading(const SearchIndex& index, const ModelPackage& package,
                                   const ProcedureSpec& capability, std::span<const QuestionToken> tokens)
    : index(index),
      package(package),
      capability(capability),
      tokens(tokens),
      threshold(mention_threshold(index.documents.size())),
      used_tokens(tokens.size(), false),
      own_question_(std::in_place, tokens, index),
      question_(&*own_question_) {
    start();
}

ProcedureReading::ProcedureReading(const SearchIndex& index, const ModelPackage& package,
                                   const ProcedureSpec& capability, const QuestionWords& question)
    : index(index),
      package(package),
      capability(capability),
      tokens(question.tokens),
      threshold(mention_threshold(index.documents.size())),
      used_tokens(question.tokens.size(), false),
      question_(&question) {
    start();
}

void ProcedureReading::start() {
    candidate.key = capability.key;
    // Room for the few doubts most readings end with, made once rather than grown doubt by doubt.
    candidate.doubts.reserve(kDoubtsReserved);
    for (const auto& [first, last] : question().restatements)
        for (std::size_t k = first; k <= last; ++k) used_tokens[k] = true;
    indexed_words_ = indexed_capability_words(index, capability);
    if (indexed_words_ == nullptr) {
        made_words_ = capability_words(capability);
        place_in_index(*made_words_, index);
        place_dimensions(*made_words_, package);
    }
}

const KindSpec* ProcedureReading::input_kind(const InputSpec& input) const {
    const std::size_t position = input_position(capability, input);
    if (position >= capability.inputs.size()) return package.find_kind(input.kind);  // not one of its inputs
    return words().inputs[position].kind;
}

// The steps of a reading in their order, each run once: each step reads the state the steps before it
// leave, and takes the tokens and inputs it places from the steps after it, so the order decides which
// value a later step may still take and the order of the doubts. Of each: what it reads, what it may
// place, and why it stands where it does.
const std::array<ReadingStep, 32> reading_steps = {
    // The values written in the units of the capability's unit choice ("M = 209.98 u"): the choice they
    // are in, or that they are in two. First: every step that places a value asks it.
    read_values_unit_choice,
    // A state written as a sum of kets ("0.6|0> + 0.8i|1>") or each amplitude after its name: the real and
    // imaginary parts. Before every other value step, which would read a ket's digits and coefficients as
    // values of their own.
    read_amplitude_values,
    // Bracket notations ("<1 1; 1 -1|0 0>", the rows of a 3j symbol): the inputs they write, or their
    // numbers taken with a doubt. Early: no number inside a notation is a value of its own.
    read_notation_values,
    // A level with its number written ("level 5"): the level input. Before the numbers, which would place
    // its number by the words around it.
    read_numbered_level,
    // Ranges of levels in words and a transition's ends written with subscripts ("from the fourth to the
    // second level", "n_i = 7 and n_f = 2"): the lower and upper level. Before the ranges of values, which
    // would read "from the ground state to n = 3" by its one number.
    read_level_values,
    // Ranges of values ("from 400 nm to 700 nm", "n = 3 -> 2"): the lower and upper end, or both taken with
    // a doubt where they span one quantity. Before the written assignments, which would read each end
    // written with its symbol ("from n = 4 to n = 2") as a value of its own.
    read_range_values,
    // States named by shell and subshell ("2p"): the principal and orbital quantum numbers. Before the
    // numbers: the digit of "2p" states no value.
    read_orbital_values,
    // A result written in script notation with numbers ("d^1_{1,0}"): the inputs it writes. Before the
    // written assignments: its numbers are indices, no symbol's values.
    read_script_values,
    // Masses written right after a particle of a collision ("an electron beam (m = 0.511 MeV/c^2)"): the
    // projectile's or the target's mass, as the particle's side says. Before the written assignments, which
    // would place "m" by its letter alone: the particle names the input, the symbol does not.
    read_collision_masses,
    // Angular momenta written with letters the capability lacks, each with its projection ("l = 1, m_l =
    // 0 and s = 1/2, m_s = 1/2"): its first and second. Before the symbols are read, which would take
    // those letters for other quantities.
    read_lettered_angular_momenta,
    // Values written after their symbols ("E = 2 eV", "n: 3"): the inputs the symbols name; the values of
    // symbols that name no one input wait for the companions. Before every step that places by words: a
    // symbol names its input more surely than any word.
    read_written_assignments,
    // A spin written against its word ("spin-1/2"): the spin or angular-momentum quantum number. After the
    // assignments ("j = 1" wins), before the numbers, which would read the 1/2 alone.
    read_spin_values,
    // A list written after a party's name ("Alice's settings at 0 and 90 degrees"): its first and second
    // setting. After the assignments, before the numbers, which would place each by the words around it.
    read_setting_lists,
    // A run of the words a text input is written with ("the gates H, S then T"): that input. Before the
    // lists and numbers: the digits of its words ("on qubit 0", "Rz(pi/2)") state no value.
    read_text_words,
    // Bracket groups and runs of numbers ("[1, 0, 0]", "1, 2 and 3"): the list inputs. Before the numbers:
    // a run's numbers are its list's.
    read_list_values,
    // Counts in words ("three photons"): the inputs of plain counts their words point to. Before the
    // numbers: the words that name what they count name an input better than the words around a number.
    read_word_counts,
    // A case named of an input the question speaks of by no words of its own ("photons": the chemical
    // potential 0). Before the numbers, which then have one input fewer of that kind to choose from.
    read_cases_named_apart,
    // The numbers left, with their units: the number inputs, by the words around them; the numbers left
    // open are counted unread or wait for the companions. After every step that reads a number as part of
    // something else.
    read_stated_numbers,
    // Counts in digits before what they count ("4 qubits"): the count inputs the numbers left open, taking
    // back the unread count. After the numbers, whose words place a number more surely.
    read_count_values,
    // The unit choice from the units the values are written in, and the choices written as words, kets or
    // symbols. After the values: its doubts follow theirs, and a choice takes no number.
    read_choice_inputs,
    // The values left waiting (symbols that name no one input, values no words placed): the one open input
    // of their kind. After every other step that places a written value: it takes what they leave.
    read_companion_values,
    // A part of the whole named in words ("the left third of a 6 nm well"): the ends of a range. After the
    // values, which give the whole.
    read_named_part_values,
    // A level in words only ("the ground state"): the level input. After every stated value is placed, as
    // it reads only where none is left unread.
    read_level_in_words,
    // Hydrogen or a one-electron ion ("He+"): the atomic number. After the values: a Z written out wins.
    read_named_atom_values,
    // Nuclei named ("iron-56", "an alpha particle"): the atomic and mass numbers, with a doubt where a
    // written one differs. After the values, which it holds to the nucleus named.
    read_named_nuclei,
    // Particles named ("an electron", "protons at rest"): their masses on the particle's, the projectile's
    // and the target's mass left open, or a doubt on a written mass far off the one particle's. After the
    // values: a mass written wins.
    read_named_particle_masses,
    // The value a meaning gives for a case the question names ("1 for a blackbody"): that input. Last of the
    // values: only where every stated value is placed; else a case taken before the numbers is taken back.
    read_named_case_values,
    // The inputs in order, the required ones missing, and mentions of optional ones left open. After every
    // value step.
    assemble_inputs,
    // The asked output and its doubts. After the values: its doubts follow theirs.
    read_asked_target,
    // Capitalised, arithmetic or rare words of the asked clause the capability's document lacks: a doubt.
    // After the asked output, whose doubts come first.
    check_foreign_wording,
    // Capabilities with the same inputs whose name the question says instead: a doubt. After the wording.
    check_same_input_rivals,
    // The asked words against the asked output: the reading score and its doubts. Last: it scores the
    // output the steps before read.
    read_asked_words,
};

void read_values_unit_choice(ProcedureReading& r) {
    if (!r.words().unit_choice) return;
    for (const WrittenValue& w : r.question().written_values) {
        const auto read = written_in_unit_choice(r, w);
        if (!read) continue;
        if (r.values_unit_choice && *r.values_unit_choice != read->choice) r.mixed_unit_choices = true;
        r.values_unit_choice = read->choice;
    }
    if (r.mixed_unit_choices) r.values_unit_choice.reset();
}

void read_unread_number(ProcedureReading& r, std::size_t k) {
    if (const auto it = std::ranges::find(r.unread_numbers, k); it != r.unread_numbers.end()) {
        r.unread_numbers.erase(it);
        --r.candidate.unread;
    }
}

AskCandidate read_procedure_candidate(const SearchIndex& index, const ModelPackage& package,
                                      const ProcedureSpec& capability, std::span<const QuestionToken> tokens) {
    return read_procedure_candidate(index, package, capability, QuestionWords(tokens, index));
}

AskCandidate read_procedure_candidate(const SearchIndex& index, const ModelPackage& package,
                                      const ProcedureSpec& capability, const QuestionWords& question) {
    ProcedureReading reading(index, package, capability, question);
    for (const ReadingStep step : reading_steps) step(reading);
    return std::move(reading.candidate);
}

}  // namespace vorn
