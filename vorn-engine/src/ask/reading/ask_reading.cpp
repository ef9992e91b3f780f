#include "ask/reading/ask_reading.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <ranges>

#include <unicode/uchar.h>

#include "ask/words/ask_numbers.h"
#include "ask/words/ask_sentence_words.h"
#include "engine/given.h"
#include "runtime/py.h"
#include "runtime/text_case.h"
#include "runtime/utf8.h"

namespace vorn {

bool spin_dash_at(std::span<const QuestionToken> tokens, std::size_t k) {
    return k + 2 < tokens.size() && tokens[k].kind == TokenKind::Word && std::string_view(tokens[k].text) == "spin" &&
           tokens[k + 1].raw == "-" && !tokens[k + 1].after_space && !tokens[k + 2].after_space;
}

namespace {

constexpr std::size_t kDoubtsReserved = 4;

// Whether the word at k says what the value after it is of the phrase before it ("=", "is": "the shift is
// 0.0024 nm", "it is spin-up after 2 s"); "how many nuclei are there, are present, are left after 5 h"
// only say they exist.
bool states_the_value(std::span<const QuestionToken> tokens, std::size_t k, std::size_t end) {
    static constexpr std::string_view kPredicates[] = {"=", ":", "is", "are", "was", "were", "be", "equals"};
    static constexpr std::string_view kBeing[] = {"there", "present", "left", "remaining", "still"};
    return std::ranges::find(kPredicates, tokens[k].text) != std::end(kPredicates) &&
           !(k + 1 < end && std::ranges::find(kBeing, tokens[k + 1].text) != std::end(kBeing));
}

// QuestionWords::words_from: the end of the asked phrase's head, or of its complement where the head
// names nothing of its own ("the number of daughters after 2 h": neither word says what 2 h is).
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

// QuestionWords::bounds.
std::vector<std::pair<std::size_t, std::size_t>> value_bounds(std::span<const QuestionToken> tokens,
                                                              std::span<const WrittenValue> values,
                                                              std::span<const WrittenRange> ranges) {
    std::vector<std::pair<std::size_t, std::size_t>> bounds;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A quantity's: a number alone after the words may be an end of a count ("the sum up to 7").
        if (!values[i].unit && values[i].percent == 0 && values[i].unread_unit.empty()) continue;
        const std::size_t first = values[i].first();
        for (std::size_t words = 1; words <= 2 && words <= first; ++words) {
            const std::size_t k = first - words;
            const auto bound = bound_at(tokens, k);
            if (!bound || bound->words != words) continue;
            // "over" and "under" name where as often ("a search over 4 qubits", "under 2 T"); "heated up to
            // 500 K" says what the value becomes.
            const std::string& word = tokens[k].text;
            const bool becomes =
                word == "up" && k > 0 && tokens[k - 1].kind == TokenKind::Word && tokens[k - 1].text.ends_with("ed");
            // The end of a range, or what the value before the words is compared with ("2 eV more than 1 eV").
            const bool in_range = std::ranges::any_of(ranges, [&](const WrittenRange& r) {
                return values[i].number == r.numbers[0] || values[i].number == r.numbers[1];
            });
            const bool compared = std::ranges::any_of(values.first(i), [&](const WrittenValue& v) { return v.after == k; });
            if (word != "over" && word != "under" && !becomes && !in_range && !compared)
                bounds.emplace_back(values[i].number, k);
            break;
        }
    }
    return bounds;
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

// The tokens that spell a unit: those the unit after a number takes ("m/s" of "2e6 m/s"), and words
// written as a unit on their own ("in keV"). A unit names no quantity, so it is neither a mention nor a
// complement word. `values` are the written values of every Number token, in token order: the unit a
// value reads right after its number is that number's, read once.
std::vector<bool> unit_tokens_of(std::span<const QuestionToken> tokens, std::span<const WrittenValue> values) {
    std::vector<bool> unit(tokens.size(), false);
    const auto count = [](const std::optional<UnitReading>& reading) { return reading ? reading->token_count : 0; };
    for (const WrittenValue& w : values) {
        // A fraction reads its unit after its denominator.
        const std::size_t taken = w.last != w.number ? count(read_unit_after_number(tokens, w.number)) : count(w.unit);
        for (std::size_t k = 1; k <= taken && w.number + k < tokens.size(); ++k) unit[w.number + k] = true;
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
// question asks about. Empty when no value holds a sign, as in most questions.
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
        const bool operator_sign =
            t.kind == TokenKind::Symbol && (t.raw == "/" || t.raw == "+" || t.raw == "*" || t.raw == "|");
        if (operator_sign && !fraction_slash && !value_sign && !axis_sign) mentions.push_back({t.raw, true, p});
        // "at minus 100 degrees": a sign, not arithmetic the question asks for.
        if (t.kind != TokenKind::Word || sign_word_at(tokens, p) != 0 || names_a_state(tokens, p)) continue;
        const bool capitalised = is_capitalised_token(t);
        for (const std::string& w : context_words.at(p)) {
            if (utf8_length(w) < 2 || names_the_asking(w)) continue;
            const auto idf = index.idf.find(w);
            // A word only an output's phrases bring into the index names that output, no other capability.
            const bool rare = idf != index.idf.end() && idf->second >= threshold && !index.phrase_terms.contains(w);
            if (capitalised || in_word_table(operation_words, w) || rare) mentions.push_back({w, false, p});
        }
    }
    return mentions;
}

// QuestionWords::asked_dims.
std::vector<Dimension> asked_dimensions(std::span<const QuestionToken> tokens, std::pair<std::size_t, std::size_t> clause,
                                        const NounPhrase& phrase, std::span<const std::string> heads,
                                        const SearchIndex& index, std::string& noun_read,
                                        const std::vector<std::string>*& phrase_read) {
    for (const SearchIndex::AskedPhrase& asked : index.asked_phrases) {
        const std::size_t n = asked.words.size();
        for (std::size_t k = clause.first; k + n <= clause.second; ++k) {
            std::size_t matched = 0;
            while (matched < n && is_word(tokens[k + matched], asked.words[matched])) ++matched;
            if (matched == n) {
                phrase_read = &asked.words;
                return asked.dims;
            }
        }
    }
    std::optional<std::size_t> noun = quantity_noun_position(heads);
    // The noun with the word before it where the model names a quantity so ("work function"), else alone;
    // a word after the quantity's noun that names none is passed over ("the wavelength associated").
    auto named = index.noun_dimensions.end();
    for (; noun && named == index.noun_dimensions.end(); noun = *noun > 0 ? quantity_noun_position(heads.first(*noun)) : std::nullopt) {
        if (*noun > 0) named = index.noun_dimensions.find(heads[*noun - 1] + " " + heads[*noun]);
        if (named == index.noun_dimensions.end()) named = index.noun_dimensions.find(heads[*noun]);
        if (named != index.noun_dimensions.end()) break;
    }
    if (!noun || named == index.noun_dimensions.end()) return {};
    noun_read = heads[*noun];
    std::vector<Dimension> dims = named->second;
    for (const std::string& w : phrase.complement_words) {
        const auto of = index.noun_dimensions.find(normalize_word(w));
        if (of == index.noun_dimensions.end()) continue;
        std::vector<Dimension> both;
        for (const Dimension& d : dims)
            if (std::ranges::find(of->second, d) != of->second.end()) both.push_back(d);
        if (!both.empty()) return both;
    }
    return dims;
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
        const bool ascii = static_cast<unsigned char>(token.raw[i]) < 0x80;
        const auto c =
            ascii ? static_cast<UChar32>(token.raw[i++]) : static_cast<UChar32>(utf8_next_char(token.raw, i));
        if (c >= '0' && c <= '9') continue;
        if (ascii ? (c < 'A' || c > 'Z') : (!u_isUUppercase(c) || !u_isUAlphabetic(c))) return false;
        letter = true;
    }
    return chars >= 2 && letter;
}

bool names_a_thing(std::span<const QuestionToken> tokens, const WrittenValue& w, std::span<const std::string> whole_words,
                   const SearchIndex& index) {
    const QuestionToken& number = tokens[w.number];
    if (w.unit || w.percent > 0 || !w.unread_unit.empty() || w.fraction || w.expression || w.negative || w.number == 0 ||
        !w.constant.empty() || number.raw.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    // The noun right before it, or an abbreviation and its point ("Fig. 3", "Eq. 5").
    std::size_t noun = w.number - 1;
    const bool abbreviated = tokens[noun].raw == "." && !tokens[noun].after_space && number.after_space && noun > 0;
    if (abbreviated) --noun;
    const QuestionToken& t = tokens[noun];
    const std::string& word = whole_words[noun];
    if (t.kind != TokenKind::Word || word.empty() || t.raw.size() < (abbreviated ? 2u : 3u) ||
        (abbreviated && t.raw.size() > 4))
        return false;
    // A verb's or an adverb's number is what it does or how much ("measuring 0", "exactly 3").
    if (word.ends_with("ing") || word.ends_with("ly") || word.ends_with("ed")) return false;
    if (index.quantity_words.contains(word) || is_symbol_shaped(t.raw) || starts_unit_in_words(t.text) ||
        element_symbol_of(t.text))
        return false;
    // The noun opens its phrase: at the start, after a mark or after a small word ("of product 2"); an
    // abbreviation with its point, or a noun with a capital, is a name wherever it stands ("see Fig. 3",
    // "see Figure 3").
    const bool capital = t.raw[0] >= 'A' && t.raw[0] <= 'Z';
    // A word that opens its clause and names nothing of the model's is a verb, whose object the noun
    // opens ("(see page 214)", "consult table 3"); a word of the model qualifies the noun ("quantum number 3").
    const auto opens_clause = [&](std::size_t k) { return k == 0 || tokens[k - 1].kind == TokenKind::Symbol; };
    const auto verb_before = [&] {
        const std::string& before = whole_words[noun - 1];
        return opens_clause(noun - 1) && !is_capitalised_token(tokens[noun - 1]) && !index.quantity_words.contains(before) &&
               !index.capabilities_knowing.contains(before) && !is_symbol_shaped(tokens[noun - 1].raw);
    };
    if (!abbreviated && !capital && noun > 0 &&
        (tokens[noun - 1].kind == TokenKind::Word ? !whole_words[noun - 1].empty() && !verb_before()
                                                  : tokens[noun - 1].kind != TokenKind::Symbol))
        return false;
    // "contains 3 electrons": the number counts the quantity's word after it.
    const std::size_t next = w.end + 1;
    return next >= tokens.size() || tokens[next].kind != TokenKind::Word || whole_words[next].empty() ||
           !index.quantity_words.contains(whole_words[next]);
}

QuestionWords::QuestionWords(std::span<const QuestionToken> tokens, const SearchIndex& index,
                             std::span<const MultipliedValue> multiplied)
    : tokens(tokens),
      atomic_states(speaks_of_atomic_states(tokens)),
      spin_written(std::ranges::any_of(std::views::iota(std::size_t{0}, tokens.size()),
                                       [&](std::size_t k) { return spin_dash_at(tokens, k); })),
      multiplied(multiplied),
      one_electron_atom(vorn::one_electron_atom(tokens)) {
    // The asked noun phrase: after the asked clause's verb, or the phrase a question without a verb opens
    // with past the values it states; empty when the question asks for nothing. Found once for the asked
    // terms and the asked phrase.
    const auto clause = asked_quantity_clause(tokens);
    const auto phrase_start = asked_phrase_start(tokens, clause);
    if (phrase_start) asked_phrase = noun_phrase_words(tokens, *phrase_start, clause.second);
    if (asked_phrase.head_words.empty()) asked_phrase = NounPhrase{};
    asked_terms = read_asked_terms(tokens, clause, phrase_start, asked_phrase);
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
        read_in_atomic_mass_unit(tokens, index.mass_unit, written_values.back());
        name_numbers[k] = is_name_number(tokens, k, atomic_states);
        power_numbers[k] = is_power_number(tokens, k);
    }
    context_words.starts.push_back(static_cast<std::uint32_t>(context_words.words.size()));
    for (const WrittenValue& w : written_values)
        if (!name_numbers[w.number] && names_a_thing(tokens, w, whole_words, index)) name_numbers[w.number] = true;
    if (const std::size_t end = asked_phrase.head_end; asked_phrase.head_words.size() == 1 && end + 1 < tokens.size() &&
                                                       tokens[end].raw == "/" && !tokens[end].after_space &&
                                                       tokens[end + 1].kind == TokenKind::Word && !tokens[end + 1].after_space)
        asked_ratio = difference_as_d(tokens[end - 1].text).value_or(tokens[end - 1].text) + "/" + tokens[end + 1].text;
    // "its speed as a fraction of c", "the speed in units of c": a letter, the end of the clause after it;
    // within the asked sentence.
    for (std::size_t k = asked_phrase.head_end; !asked_phrase.head_words.empty() && k + 2 < tokens.size(); ++k) {
        if (tokens[k].raw == "?" || tokens[k].raw == "." || tokens[k].raw == "!" || tokens[k].raw == ";") break;
        if (!((is_word(tokens[k], "fraction") || is_word(tokens[k], "units")) && is_word(tokens[k + 1], "of") &&
              tokens[k + 2].kind == TokenKind::Word && utf8_length(tokens[k + 2].text) == 1 &&
              (k + 3 == tokens.size() || tokens[k + 3].kind == TokenKind::Symbol)))
            continue;
        std::size_t first = k;
        if (first > 0 && (is_word(tokens[first - 1], "a") || is_word(tokens[first - 1], "in"))) --first;
        if (first > 0 && is_word(tokens[first - 1], "as")) --first;
        asked_fraction_of = tokens[k + 2].text;
        asked_fraction_tokens = {first, k + 3};
        break;
    }
    words_from = value_words_starts(tokens, written_values, asked_phrase);
    value_conditions.reserve(written_values.size());
    for (const WrittenValue& w : written_values) {
        // Its sign word aside: "at minus 20 degrees".
        const bool after_at = w.first() > 0 && is_word(tokens[w.first() - 1], "at");
        value_conditions.push_back({after_at, after_at ? std::nullopt : words_before_bracket(tokens, w)});
    }
    choice_writing = read_choice_writing(*this);
    nuclei_named = named_nuclei(tokens, &name_numbers);
    symbols = read_question_symbols(tokens, written_values, name_numbers);
    notations = read_notations(tokens, atomic_states);
    ranges = read_ranges(*this, index);
    bounds = value_bounds(tokens, written_values, ranges);
    orbitals = read_orbitals(tokens, name_numbers);
    levels = read_levels(*this);
    particles_named = read_particle_mentions(*this, index);
    std::vector<bool> names(tokens.size(), false);
    for (const ParticleMention& m : particles_named) names[m.last] = true;
    sentences = read_sentence_parts(tokens, written_values, whole_words, index.capabilities_knowing, names, clause, phrase_start);
    values_of_another_thing.assign(written_values.size(), false);
    // Only where the question writes an event with another party.
    const bool parties = std::ranges::any_of(sentences.phrases, [](const SentencePhrase& p) { return p.link == PhraseLink::party; });
    for (std::size_t v = 0; parties && v < written_values.size(); ++v) {
        const std::size_t thing = sentences.value_thing(v);
        if (thing == kNoPhrase) continue;
        values_of_another_thing[v] = sentences.standing(thing).kind == PhraseStanding::Kind::party;
        any_value_of_another_thing = any_value_of_another_thing || values_of_another_thing[v];
    }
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
            value_contexts[i] = value_contexts[j];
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
    for (std::size_t k = 0; k < asked_phrase.complement_words.size(); ++k) {
        const std::string& w = asked_phrase.complement_words[k];
        add_content_word(asked_set, w);
        // The words that say which state the result is of ("of a single-particle state") name no other thing.
        if (k < asked_phrase.state_words || unit_words.contains(w) || ion_words.contains(w)) continue;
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
            auto knowing = index.capabilities_knowing.find(named.word);
            // A verb no capability writes asks for what its noun names ("add" for an addition).
            if (knowing == index.capabilities_knowing.end() && !named.hyphened)
                any_noun_of_verb(named.word, [&](const std::string& noun) {
                    knowing = index.capabilities_knowing.find(noun);
                    if (knowing == index.capabilities_knowing.end()) return false;
                    named.word = noun;
                    named.verb = true;
                    return true;
                });
            if (knowing != index.capabilities_knowing.end()) named.knowing = &knowing->second;
            if (!named.hyphened) continue;
            for (std::string& piece : normalized_hyphen_pieces(asked_phrase.head_words[k]))
                if (!is_stop_word(piece)) named.pieces.emplace_back(std::move(piece), is_specific_word(piece));
        }
    }
    if (phrase_start && asked_phrase.head_words.size() == 1) {
        for (std::size_t k = *phrase_start; k < asked_phrase.head_end && !asked_symbol; ++k)
            if (auto symbol = symbol_written_at(tokens, k); symbol && symbol->end == asked_phrase.head_end)
                asked_symbol = std::move(symbol);
        // A symbol may go on past the word the phrase ends at, with its primes or as a root written as a
        // function ("λ'", "sqrt(s)"): the head is its first token.
        if (!asked_symbol)
            if (auto symbol = symbol_written_at(tokens, asked_phrase.head_end - 1); symbol && symbol->end > asked_phrase.head_end)
                asked_symbol = std::move(symbol);
    } else if (phrase_start && asked_phrase.head_words.empty()) {
        // A phrase that opens with a sign has no head word, but may write a symbol ("√s", "√(s)").
        std::size_t k = *phrase_start;
        while (k < clause.second && tokens[k].kind == TokenKind::Word && in_word_table(phrase_fillers, tokens[k].text)) ++k;
        if (k < clause.second) asked_symbol = symbol_written_at(tokens, k);
    }
    // The kind asked is read where a noun such as "state" opens no asked clause.
    const auto kind_clause = asked_kind_clause(tokens);
    if (kind_clause != clause) {
        kind_clause_apart = true;
        const auto from = asked_phrase_start(tokens, kind_clause);
        NounPhrase phrase = from ? noun_phrase_words(tokens, *from, kind_clause.second) : NounPhrase{};
        std::vector<std::string> heads;
        for (const std::string& w : phrase.head_words) heads.push_back(normalize_word(w));
        asked_dims = asked_dimensions(tokens, kind_clause, phrase, heads, index, asked_noun, asked_kind_phrase);
    } else {
        asked_dims = asked_dimensions(tokens, clause, asked_phrase, asked_heads, index, asked_noun, asked_kind_phrase);
    }
    asked_symbol_names_output = asked_symbol && index.output_symbols.contains(symbol_key_name(asked_symbol->folded));
    // An output's symbol of a few letters asked alone as a plain word ("What is lam?"), no noun of a
    // quantity, asks for the quantities the model writes it for, as their noun would; a single letter
    // stands for too many.
    if (asked_dims.empty() && !asked_symbol && asked_phrase.head_words.size() == 1 &&
        utf8_length(asked_phrase.head_words.front()) >= 3) {
        const std::string key = symbol_key_name(folded_symbol_key(asked_phrase.head_words.front()));
        if (const auto named = index.symbol_quantities.find(key); named != index.symbol_quantities.end() && index.output_symbols.contains(key))
            for (const SymbolQuantity& q : named->second)
                if (!q.dim.is_dimensionless() && std::ranges::find(asked_dims, q.dim) == asked_dims.end()) asked_dims.push_back(q.dim);
    }
    for (std::size_t k = kind_clause.first; k < kind_clause.second && asked_mean.empty(); ++k)
        if (std::string mean = mean_text(tokens, k); index.output_means.contains(mean)) asked_mean = std::move(mean);
    // A statement opens with the thing it is about ("A spin-1/2 particle is ..."); one that opens with a
    // verb ("Verify the average of 1/r") asks for what it names.
    const bool opens_with_a_thing = clause.first < tokens.size() && tokens[clause.first].kind == TokenKind::Word &&
                                    in_word_table(sentence_words::determiners, text_lower(tokens[clause.first].text));
    asks_nothing = !phrase_start && asked_phrase.head_words.empty() && !asked_symbol && asked_dims.empty() &&
                   asked_mean.empty() && opens_with_a_thing &&
                   std::ranges::none_of(tokens, [](const QuestionToken& t) { return t.raw == "?"; });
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

std::optional<std::size_t> QuestionWords::bound_of(std::size_t k) const {
    const auto found = std::ranges::lower_bound(bounds, k, {}, &std::pair<std::size_t, std::size_t>::first);
    return found != bounds.end() && found->first == k ? std::optional(found->second) : std::nullopt;
}

const MultipliedValue* QuestionWords::multiplied_at(std::size_t k) const {
    const auto found = std::ranges::find(multiplied, k, &MultipliedValue::number);
    return found != multiplied.end() ? &*found : nullptr;
}

ProcedureReading::ProcedureReading(const SearchIndex& index, const ModelPackage& package,
                                   const ProcedureSpec& capability, std::span<const QuestionToken> tokens)
    : index(index),
      package(package),
      capability(capability),
      tokens(tokens),
      threshold(mention_threshold(index.documents.size())),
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
      question_(&question) {
    start();
}

void ProcedureReading::start() {
    used_tokens = std::vector<bool>(tokens.size(), false);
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

namespace {

// A list entry written as what the step does: every step reads the question.
struct StepUse : ReadingStepUse {
    constexpr StepUse(ReadingStep step, std::string_view name) : ReadingStepUse{step, name, part_question} {}
    constexpr StepUse read(ReadingParts p) const { return StepUse(*this, reads | p, adds, replaces, yields, whole); }
    constexpr StepUse add(ReadingParts p) const { return StepUse(*this, reads, adds | p, replaces, yields, whole); }
    constexpr StepUse replace(ReadingParts p) const { return StepUse(*this, reads, adds, replaces | p, yields, whole); }
    constexpr StepUse yield(ReadingParts p) const { return StepUse(*this, reads, adds, replaces, yields | p, whole); }
    constexpr StepUse read_whole(ReadingParts p) const { return StepUse(*this, reads | p, adds, replaces, yields, whole | p); }
    constexpr StepUse(const StepUse& s, ReadingParts r, ReadingParts a, ReadingParts p, ReadingParts y, ReadingParts w)
        : ReadingStepUse{s.step, s.name, r, a, p, y, w} {}
};

constexpr ReadingParts kTakes = part_tokens | part_inputs;  // what a step that places written values reads and adds

}  // namespace

// Each step takes what the steps before it leave, the order saying which step a token or an input goes
// to first. A step added says what it reads and changes, and reading_order_faults names what it must
// follow or precede; beside a step, why it stands where it does where the parts alone do not say it.
const std::array<ReadingStepUse, 34> reading_steps = {
    StepUse(read_values_unit_choice, "read_values_unit_choice").add(part_unit_choice),
    // Kets and amplitudes, notations, levels, ranges, orbitals, scripts, a collision's masses and lettered
    // momenta: each takes its tokens before the symbols are read, which would take its numbers for values
    // of their own. A value written with its symbol replaces one of theirs, as given twice.
    StepUse(read_amplitude_values, "read_amplitude_values").read(kTakes).add(kTakes).yield(part_inputs),
    StepUse(read_notation_values, "read_notation_values").read(part_tokens | part_unit_choice)
        .add(kTakes | part_doubts | part_unread | part_notation),
    StepUse(read_numbered_level, "read_numbered_level").read(part_inputs).add(kTakes).yield(part_inputs),
    // Before the ranges of values, which would read "from the ground state to n = 3" by its one number.
    StepUse(read_level_values, "read_level_values").read(kTakes).add(kTakes | part_unread).yield(part_inputs),
    StepUse(read_range_values, "read_range_values").read(part_inputs | part_unit_choice)
        .add(kTakes | part_unread | part_doubts).yield(part_inputs),
    StepUse(read_orbital_values, "read_orbital_values").read(part_inputs).add(kTakes).yield(part_inputs),
    StepUse(read_script_values, "read_script_values").read(kTakes).add(kTakes).yield(part_inputs),
    StepUse(read_collision_masses, "read_collision_masses").read(kTakes | part_unit_choice).add(kTakes).yield(part_inputs),
    // A bracket's value and a lettered one that disagree are a value given twice.
    StepUse(read_lettered_angular_momenta, "read_lettered_angular_momenta").read(part_inputs)
        .add(kTakes | part_doubts | part_unread).yield(part_inputs),
    // Before every step that places by words: a symbol names its input more surely than any word.
    StepUse(read_written_assignments, "read_written_assignments").read(kTakes | part_unit_choice)
        .add(part_tokens | part_doubts | part_unread | part_waiting | part_origins | part_unit_values).replace(part_inputs),
    // Before the numbers, which would place such a value by the reference's words.
    StepUse(read_relative_levels, "read_relative_levels").read(kTakes).add(kTakes | part_implied),
    // "spin-1/2", a party's list, a text's words, lists, counts in words, cases named apart: each before the
    // numbers, which would place its numbers by the words around them.
    StepUse(read_spin_values, "read_spin_values").read(kTakes).add(kTakes),
    StepUse(read_setting_lists, "read_setting_lists").read(kTakes | part_unit_choice).add(kTakes),
    StepUse(read_text_words, "read_text_words").read(kTakes).add(kTakes),
    StepUse(read_list_values, "read_list_values").read(kTakes | part_unit_choice).add(kTakes | part_doubts | part_unread),
    // A count in digits taken later takes its number back from the unread.
    StepUse(read_word_counts, "read_word_counts").read(kTakes | part_unread).add(kTakes)
        .replace(part_unread).yield(part_unread),
    StepUse(read_cases_named_apart, "read_cases_named_apart").read(part_inputs | part_sentences)
        .add(part_inputs | part_cases_apart),
    StepUse(read_stated_numbers, "read_stated_numbers").read(kTakes | part_unit_choice | part_sentences)
        .add(kTakes | part_doubts | part_unread | part_waiting | part_origins),
    // After the numbers, whose words place a number more surely.
    StepUse(read_count_values, "read_count_values").read(kTakes | part_unread).add(kTakes)
        .replace(part_unread).yield(part_unread),
    StepUse(read_choice_inputs, "read_choice_inputs").read(part_inputs | part_unit_choice | part_unit_values | part_unread)
        .add(part_inputs | part_doubts | part_unread).replace(part_unit_values | part_unread).yield(part_unread),
    StepUse(read_companion_values, "read_companion_values").read(part_inputs | part_unit_choice | part_origins)
        .read_whole(part_waiting).add(kTakes | part_doubts | part_unread).replace(part_origins),
    StepUse(read_named_part_values, "read_named_part_values").read(kTakes | part_unread).add(kTakes).replace(part_unread),
    // The values the question names rather than writes: each only where no written value is left or gives it.
    StepUse(read_level_in_words, "read_level_in_words").read(part_inputs).read_whole(part_unread).add(kTakes),
    StepUse(read_named_atom_values, "read_named_atom_values").read(part_inputs).add(part_inputs),
    StepUse(read_named_nuclei, "read_named_nuclei").read(part_inputs).add(part_inputs | part_doubts),
    StepUse(read_named_particle_masses, "read_named_particle_masses").read(part_inputs | part_sentences)
        .add(kTakes | part_doubts | part_implied),
    StepUse(read_named_case_values, "read_named_case_values").read(part_inputs | part_cases_apart | part_sentences)
        .read_whole(part_unread).add(kTakes | part_doubts | part_implied).replace(part_cases_apart),
    StepUse(assemble_inputs, "assemble_inputs").read_whole(part_inputs).add(part_assembled | part_doubts).replace(part_inputs),
    // The asked output, then the wording, then the rivals: in that order their doubts follow each other.
    StepUse(read_asked_target, "read_asked_target").read(part_notation).add(part_asked | part_doubts | part_tokens),
    StepUse(check_foreign_wording, "check_foreign_wording").read(part_asked | part_sentences).read_whole(part_tokens)
        .add(part_doubts),
    StepUse(check_same_input_rivals, "check_same_input_rivals").read(part_asked | part_notation).add(part_doubts),
    StepUse(read_asked_words, "read_asked_words").read_whole(part_asked | part_tokens)
        .read(part_notation | part_sentences | part_assembled | part_doubts).add(part_score | part_doubts | part_asked),
    // Last: a result asked by the capability's name is of the kind asked, whatever its noun.
    StepUse(read_kind_fit, "read_kind_fit").read(part_assembled | part_asked)
        .read_whole(part_tokens | part_inputs | part_origins | part_unread).replace(part_kinds),
};

namespace {

using Items = std::vector<std::string>;

// The inputs (by their place) whose bit is set, as items.
void bit_items(std::uint64_t bits, std::string_view tag, Items& out) {
    for (std::size_t k = 0; k < 64; ++k)
        if ((bits >> k) & 1u) out.push_back(text_of({tag, std::to_string(k)}));
}

}  // namespace

const std::array<ReadingPartUse, 17> reading_parts = {{
    {part_question, "question"},
    {part_tokens, "tokens",
     [](const ReadingState& s, Items& out) {
         for (std::size_t k = 0; k < s.used_tokens.size(); ++k)
             if (s.used_tokens[k]) out.push_back(std::to_string(k));
     },
     false, [](ReadingState& s) { s.used_tokens.assign(s.used_tokens.size(), false); }},
    {part_inputs, "inputs",
     [](const ReadingState& s, Items& out) {
         for (const auto& [symbol, value] : s.inputs_read) out.push_back(text_of({symbol, "=", input_value_text(value)}));
         // The values placed from a multiplier go with the inputs they were placed on.
         for (const ReadingState::MultipliedInput& m : s.multiplied_inputs)
             out.push_back(text_of({"multiplied ", std::to_string(m.input), "=", input_value_text(m.value)}));
         for (const auto& [input, number] : s.placed_numbers)
             out.push_back(text_of({"placed ", std::to_string(input), " from ", std::to_string(number)}));
     },
     false,
     [](ReadingState& s) {
         s.inputs_read.clear();
         s.multiplied_inputs.clear();
         s.placed_numbers.clear();
     }},
    {part_origins, "origins", [](const ReadingState& s, Items& out) { bit_items(s.zero_origins, "", out); }, false,
     [](ReadingState& s) { s.zero_origins = 0; }},
    {part_unit_values, "unit_values",
     [](const ReadingState& s, Items& out) {
         bit_items(s.choice_unit_values, "unit ", out);
         bit_items(s.choice_bare_values, "bare ", out);
     },
     false, [](ReadingState& s) { s.choice_unit_values = s.choice_bare_values = 0; }},
    {part_unit_choice, "unit_choice",
     [](const ReadingState& s, Items& out) {
         if (s.values_unit_choice) out.push_back(std::to_string(*s.values_unit_choice));
         if (s.mixed_unit_choices) out.push_back("mixed");
     },
     false,
     [](ReadingState& s) {
         s.values_unit_choice.reset();
         s.mixed_unit_choices = false;
     }},
    {part_unread, "unread",
     [](const ReadingState& s, Items& out) {
         out.insert(out.end(), s.candidate.unread, "unread");
         for (std::size_t k : s.unread_numbers) out.push_back(text_of({"number ", std::to_string(k)}));
         for (const ReadingState::UnreadCompanion& c : s.companions_unread)
             out.push_back(text_of({"companion ", std::to_string(c.written->number), c.may_be_placed ? " of a kind" : ""}));
         for (std::size_t k : s.left_unplaced) out.push_back(text_of({"unplaced ", std::to_string(k)}));
     },
     false,
     [](ReadingState& s) {
         s.candidate.unread = 0;
         s.unread_numbers.clear();
         s.companions_unread.clear();
         s.left_unplaced.clear();
     }},
    {part_waiting, "waiting",
     [](const ReadingState& s, Items& out) {
         for (const SymbolPair& p : s.unsure_symbols) out.push_back(text_of({"symbol ", std::to_string(p.value)}));
         for (const ReadingState::LeftValue& v : s.left_values) out.push_back(std::to_string(v.written->number));
     },
     true,
     [](ReadingState& s) {
         s.unsure_symbols.clear();
         s.left_values.clear();
     }},
    {part_cases_apart, "cases_apart", [](const ReadingState& s, Items& out) { bit_items(s.cases_named_apart, "", out); },
     false, [](ReadingState& s) { s.cases_named_apart = 0; }},
    {part_doubts, "doubts",
     [](const ReadingState& s, Items& out) {
         out.insert(out.end(), s.candidate.doubts.begin(), s.candidate.doubts.end());
         for (const std::string& w : s.unread_units) out.push_back(text_of({"unit ", w}));
     },
     true,
     [](ReadingState& s) {
         s.candidate.doubts.clear();
         s.unread_units.clear();
     }},
    {part_implied, "implied",
     [](const ReadingState& s, Items& out) { out.insert(out.end(), s.candidate.implied.begin(), s.candidate.implied.end()); },
     true, [](ReadingState& s) { s.candidate.implied.clear(); }},
    {part_notation, "notation", [](const ReadingState& s, Items& out) { if (s.named_by_notation) out.push_back("named"); },
     false, [](ReadingState& s) { s.named_by_notation = false; }},
    {part_assembled, "assembled",
     [](const ReadingState& s, Items& out) {
         for (const ComputeInput& in : s.candidate.inputs) out.push_back(text_of({in.name, "=", input_value_text(in.value)}));
         for (const std::string& n : s.candidate.needs) out.push_back(text_of({"needs ", n}));
         for (const std::string& m : s.candidate.multiplied) out.push_back(text_of({"multiplied ", m}));
     },
     true,
     [](ReadingState& s) {
         s.candidate.inputs.clear();
         s.candidate.needs.clear();
         s.candidate.multiplied.clear();
     }},
    {part_asked, "asked",
     [](const ReadingState& s, Items& out) {
         if (s.candidate.target) out.push_back(text_of({"target ", *s.candidate.target}));
         if (s.opposite_of_asked) out.push_back(text_of({"opposite ", *s.opposite_of_asked}));
         if (s.candidate.target_written) out.push_back("written");
         if (s.candidate.approximation_asked) out.push_back("approximation");
         if (s.candidate.asked_words_doubted) out.push_back("words doubted");
         if (s.named_over_a_tie) out.push_back("tie");
         if (s.asked_in_phrase) out.push_back("phrase");
         if (s.asked_by != ReadingState::AskedBy::words)
             out.push_back(text_of({"by ", std::to_string(static_cast<int>(s.asked_by))}));
     },
     false,
     [](ReadingState& s) {
         s.candidate.target.reset();
         s.opposite_of_asked.reset();
         s.candidate.target_written = s.candidate.approximation_asked = s.candidate.asked_words_doubted = false;
         s.named_over_a_tie = s.asked_in_phrase = false;
         s.asked_by = ReadingState::AskedBy::words;
     }},
    {part_score, "score",
     [](const ReadingState& s, Items& out) {
         if (s.candidate.reading_score != 0.0f) out.push_back(std::to_string(s.candidate.reading_score));
     },
     false, [](ReadingState& s) { s.candidate.reading_score = 0.0f; }},
    {part_sentences, "sentences", nullptr, false, nullptr,
     [](QuestionWords& q) {
         q.sentences = SentenceParts{};
         q.values_of_another_thing.assign(q.values_of_another_thing.size(), false);
         q.any_value_of_another_thing = false;
     }},
    {part_kinds, "kinds",
     [](const ReadingState& s, Items& out) {
         const AskCandidate& c = s.candidate;
         out.push_back(text_of({"over ", std::to_string(c.unplaced_by_kind), " open ", std::to_string(c.open_by_kind),
                                " taken ", std::to_string(c.values_taken), " by words ", std::to_string(c.values_by_words), " asked ",
                                std::to_string(static_cast<int>(c.asked_kind)), c.named ? " named" : "",
                                c.names_another ? " names another" : ""}));
         for (const auto* tokens : {&c.unread_plain, &c.unplaced_numbers, &c.placed_numbers, &c.taken_numbers})
             for (std::size_t k : *tokens) out.push_back(std::to_string(k));
     },
     false,
     [](ReadingState& s) {
         AskCandidate& c = s.candidate;
         c.unplaced_by_kind = c.open_by_kind = c.values_taken = c.values_by_words = 0;
         c.asked_kind = AskCandidate::AskedKind::unknown;
         c.named = c.names_another = false;
         c.unread_plain.clear();
         c.unplaced_numbers.clear();
         c.placed_numbers.clear();
         c.taken_numbers.clear();
     }},
}};

std::vector<std::string> reading_order_faults(std::span<const ReadingStepUse> steps) {
    std::vector<std::string> faults;
    ReadingParts set = parts_from_the_question;
    for (std::size_t j = 0; j < steps.size(); ++j) {
        const ReadingStepUse& s = steps[j];
        const ReadingParts reads = s.reads | s.whole;
        for (std::size_t i = 0; i < j; ++i)
            if (steps[i].step == s.step) faults.push_back(text_of({s.name, " is listed twice"}));
        for (const ReadingPartUse& use : reading_parts) {
            const ReadingParts part = use.part;
            const std::string_view name = use.name;
            if ((reads & part) && !(set & part))
                faults.push_back(text_of({s.name, " reads ", name, ", which no step before it sets"}));
            for (std::size_t i = 0; i < j; ++i) {
                const ReadingStepUse& before = steps[i];
                if ((s.replaces & part) && ((before.reads | before.whole) & part) && !(before.yields & part) && !(s.whole & part))
                    faults.push_back(text_of({s.name, " replaces ", name, ", which ", before.name, " read before it"}));
                if (((s.adds | s.replaces) & part) && (before.whole & part))
                    faults.push_back(text_of({s.name, " changes ", name, ", which ", before.name, " read whole before it"}));
            }
        }
        set |= s.adds | s.replaces;
    }
    return faults;
}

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
    if (std::erase(r.unread_numbers, k) > 0) --r.candidate.unread;  // each number is counted unread once
}

AskCandidate read_procedure_candidate(const SearchIndex& index, const ModelPackage& package,
                                      const ProcedureSpec& capability, std::span<const QuestionToken> tokens) {
    return read_procedure_candidate(index, package, capability, QuestionWords(tokens, index));
}

AskCandidate read_procedure_candidate(const SearchIndex& index, const ModelPackage& package,
                                      const ProcedureSpec& capability, const QuestionWords& question) {
    ProcedureReading reading(index, package, capability, question);
    for (const ReadingStepUse& s : reading_steps) s.step(reading);
    return std::move(reading.candidate);
}

}  // namespace vorn
