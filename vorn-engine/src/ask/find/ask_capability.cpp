#include "ask/find/ask_capability.h"

#include <algorithm>
#include <ranges>
#include <span>

#include <unicode/uchar.h>

#include "ask/words/ask_clauses.h"
#include "ask/find/ask_index.h"
#include "ask/reading/ask_formula.h"
#include "ask/words/ask_words.h"
#include "engine/units.h"
#include "runtime/text_case.h"
#include "runtime/py.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// The words of a meaning that is two words or more and words alone, normalised, small ones included;
// none for a meaning that writes a symbol, a number or a sign ("|r|", "E(a, b)").
std::vector<std::string> whole_meaning_words(std::span<const QuestionToken> meaning) {
    std::vector<std::string> words;
    for (const QuestionToken& t : meaning) {
        if (t.kind != TokenKind::Word) return {};
        std::string word = normalize_word(without_apostrophes(t.text));
        // Asked words are compared in their family's form where they have one.
        if (std::string form = word_form(word); !form.empty()) word = std::move(form);
        words.push_back(std::move(word));
    }
    if (words.size() < 2) words.clear();
    return words;
}

// The token that closes the bracket opened at `open`, or the end of the tokens.
std::size_t bracket_end(std::span<const QuestionToken> tokens, std::size_t open) {
    std::size_t close = open;
    for (int depth = 0; close < tokens.size(); ++close) {
        depth += tokens[close].raw == "(" ? 1 : tokens[close].raw == ")" ? -1 : 0;
        if (depth == 0) break;
    }
    return close;
}

// OutputWords::written_meaning of a meaning's tokens.
std::vector<std::string> written_meaning_of(std::span<const QuestionToken> meaning) {
    std::vector<std::string> written;
    bool told = false;
    int depth = 0;
    for (std::size_t k = 0; k < meaning.size(); ++k) {
        const QuestionToken& t = meaning[k];
        depth += t.raw == "(" ? 1 : t.raw == ")" ? -1 : 0;
        if (is_mark(t, "=") || (depth == 0 && is_mark(t, ","))) break;
        if (t.kind == TokenKind::Symbol && t.raw == "(" && t.after_space && !written.empty()) {
            // An aside closes before a blank or the end; a bracket that goes on ("(x2 - x1)/L") is written.
            const std::size_t close = bracket_end(meaning, k);
            if (close + 1 >= meaning.size() || meaning[close + 1].after_space || is_mark(meaning[close + 1], ",")) {
                k = close;
                continue;
            }
        }
        told = told || t.kind != TokenKind::Word || is_stop_word(t.text) || greek_letter_named(t.text) != 0;
        written.push_back(t.text);
    }
    if (written.size() < 2 || !told) written.clear();
    return written;
}

void add_all(WordSet& set, const std::vector<std::string>& words) { set.insert(words.begin(), words.end()); }

// The forms the words' families share (word_form), in the words' order, to add beside the words:
// "ionize" is asked as "ionisation". Read once for the words of a meaning that go into several sets.
std::vector<std::string> word_forms(const std::vector<std::string>& words) {
    std::vector<std::string> forms;
    for (const std::string& w : words)
        if (std::string form = word_form(w); !form.empty()) forms.push_back(std::move(form));
    return forms;
}

std::vector<std::string> head_words_of(std::span<const QuestionToken> tokens) {
    return noun_phrase_words(tokens, 0, tokens.size()).head_words;
}

// The tokens of a meaning that name its quantity: those before a formula or a bracket written after its
// words ("momentum spread n pi hbar/L": momentum spread; "parent activity (Bq)": parent activity). A
// formula opens at a letter standing alone, at a function written against its bracket ("sqrt(s)") or
// at a sign after two words or more; a meaning that opens with one, or that names its quantity in one
// word before it ("wavelength h/sqrt(2 m e V)"), is kept whole. An aside in brackets that words go on
// from ("classical (uniform) probability") is passed over.
std::span<const QuestionToken> quantity_tokens(std::span<const QuestionToken> meaning) {
    if (meaning.empty() || meaning.front().kind != TokenKind::Word) return meaning;
    for (std::size_t k = 1; k < meaning.size(); ++k) {
        if (meaning[k].raw == "(" && meaning[k].after_space) {
            const std::size_t close = bracket_end(meaning, k);
            if (close + 1 < meaning.size() && meaning[close + 1].after_space && meaning[close + 1].kind == TokenKind::Word) {
                k = close;
                continue;
            }
        }
        if (k < 2) continue;
        const QuestionToken& t = meaning[k];
        if (t.kind == TokenKind::Number) continue;
        if (t.kind != TokenKind::Word || utf8_length(t.text) < 2) return meaning.first(k);
        if (k + 1 < meaning.size() && meaning[k + 1].raw == "(" && !meaning[k + 1].after_space) return meaning.first(k);
    }
    return meaning;
}

// The head words that say which kind of the quantity it is, without a last participle that goes on to
// say what it is for ("energy needed to ionize from this level": energy).
// `phrase` is the noun phrase of the whole of `quantity` (noun_phrase_words).
std::vector<std::string> kind_head_words(std::span<const QuestionToken> quantity, NounPhrase phrase) {
    std::vector<std::string>& heads = phrase.head_words;
    const bool purpose = phrase.head_end < quantity.size() && quantity[phrase.head_end].text == "to";
    if (purpose && heads.size() > 1 && utf8_length(heads.back()) > 4 && heads.back().ends_with("ed")) heads.pop_back();
    return std::move(heads);
}

std::optional<std::string> last_normalized(const std::vector<std::string>& words) {
    if (words.empty()) return std::nullopt;
    return normalize_word(words.back());
}

std::vector<std::string> normalized_all(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    out.reserve(words.size());
    for (const std::string& w : words) out.push_back(normalize_word(w));
    return out;
}

// Whether the last of the head words is a word of the kind's name ("time" of "elapsed time"; the name's
// words are joined by "_": "angular_frequency").
bool head_names_kind(const std::vector<std::string>& heads, std::string_view kind) {
    return !heads.empty() && std::ranges::any_of(std::views::split(kind, '_'), [&](const auto word) {
        return std::string_view(word.begin(), word.end()) == heads.back();
    });
}

InputWords input_words(const InputSpec& in) {
    InputWords iw;
    iw.words = input_slot_words(in);
    iw.cases = case_values(in.meaning);
    for (const CaseValue& c : iw.cases) {
        // Cases of one value share their words: a number of that value fits by any of them.
        auto same = std::ranges::find(iw.case_words, c.value, &std::pair<double, WordSet>::first);
        if (same == iw.case_words.end()) same = iw.case_words.emplace(same, c.value, iw.words);
        add_all(same->second, c.terms);
    }
    const std::vector<QuestionToken> tokens = normalize_and_tokenize(in.meaning);
    iw.meaning_terms = token_terms(tokens);
    iw.heads = normalized_all(head_words_of(tokens));
    iw.range = declared_range(in);
    iw.plain = iw.meaning_terms == text_terms(with_blanks(in.kind));
    iw.names_kind = head_names_kind(iw.heads, in.kind);
    iw.says_nothing_specific = std::ranges::all_of(
        iw.meaning_terms, [](const std::string& t) { return is_generic_word(t) || utf8_length(t) < 2; });
    iw.in_percent = meaning_in_percent(in.meaning);
    for (const std::string& choice : in.choices) {
        iw.choice_words.push_back(choice_words(choice));
        const std::vector<std::string>& words = iw.choice_words.back();
        // A Greek letter's name ("Lambda") is a symbol, written as the letter as often: read as one.
        const SymbolKey key = folded_symbol_key(choice);
        const bool greek = key.subscript.empty() && utf8_length(key.base) == 1 && static_cast<unsigned char>(key.base[0]) >= 0x80;
        iw.choice_stems.push_back(words.size() == 1 && utf8_length(words.front()) >= 4 && !greek ? word_stem(words.front())
                                                                                             : std::string());
        iw.choice_symbols.push_back(choice_symbol_of(choice));
    }
    for (std::string_view word : in.words) {
        TextWord tw;
        std::string_view shape = word;
        if (const std::size_t equals = word.find('='); equals != std::string_view::npos) {
            tw.name = word.substr(0, equals);
            shape = word.substr(equals + 1);
        }
        tw.argument = shape.ends_with("()");
        if (tw.argument) shape.remove_suffix(2);
        tw.qubit = shape.ends_with('#');
        if (tw.qubit) shape.remove_suffix(1);
        tw.text = shape;
        if (tw.name.empty()) tw.name = shape;
        if (!tw.name.empty() && !tw.text.empty()) iw.text_words.push_back(std::move(tw));
    }
    return iw;
}

// The text without what it writes in brackets ("threshold (cut-off) wavelength" threshold wavelength).
std::string without_brackets(std::string_view text) {
    std::string out;
    int depth = 0;
    for (char c : text) {
        if (c == '(' || c == '[') ++depth;
        if (depth == 0) out += c;
        if ((c == ')' || c == ']') && depth > 0) --depth;
    }
    return out;
}

// The head words of the quantity a meaning names, normalised: bracketed text left out, and the letters
// of a formula written after the name ("rest energy m c^2", "barrier width W/(eF)").
std::vector<std::string> quantity_heads_of(std::string_view meaning) {
    std::vector<std::string> heads = normalized_all(head_words_of(normalize_and_tokenize(without_brackets(meaning))));
    while (!heads.empty() && utf8_length(heads.back()) < 2) heads.pop_back();
    return heads;
}

// Two outputs' quantities are one where their head nouns agree and the words one has beyond the other
// are words of the capability's name ("Bohr orbit radius" and "orbit radius in nm" of a Bohr model;
// not "energy of level n" and "zero-point energy").
bool one_quantity(const std::vector<std::string>& a, const std::vector<std::string>& b, const WordSet& name_words) {
    if (a.empty() || b.empty() || a.back() != b.back()) return false;
    const std::vector<std::string>& shorter = a.size() <= b.size() ? a : b;
    const std::vector<std::string>& longer = a.size() <= b.size() ? b : a;
    const auto in = [](const std::vector<std::string>& words, const std::string& w) {
        return std::ranges::find(words, w) != words.end();
    };
    return std::ranges::all_of(shorter, [&](const std::string& w) { return in(longer, w); }) &&
           std::ranges::all_of(longer, [&](const std::string& w) { return in(shorter, w) || name_words.contains(w); });
}

std::vector<std::string> proper_names_of(const ProcedureSpec& capability, std::span<const QuestionToken> name_tokens) {
    std::vector<std::string> names;
    bool first = true;
    for (const QuestionToken& t : name_tokens) {
        if (t.kind != TokenKind::Word) continue;
        const std::vector<std::string_view> pieces = hyphen_pieces(t.raw);
        // Names joined by a hyphen, each capitalised ("Bose-Einstein"), are proper names wherever they stand.
        const bool joined_names = pieces.size() >= 2 && std::ranges::all_of(pieces, [](std::string_view piece) {
            return !piece.empty() && piece[0] >= 'A' && piece[0] <= 'Z';
        });
        for (std::string_view piece : pieces) {
            const std::string bare = without_apostrophes(piece);
            // A letter alone is a symbol ("X-ray", "K-alpha").
            if (utf8_length(bare) < 2 || bare[0] < 'A' || bare[0] > 'Z') continue;
            const auto says = [&](const auto& spec) { return says_word(spec.meaning, bare); };
            if (!first || joined_names || std::ranges::any_of(capability.outputs, says) ||
                std::ranges::any_of(capability.inputs, says)) {
                std::string name = normalize_word(text_lower(bare));
                if (std::ranges::find(names, name) == names.end()) names.push_back(std::move(name));
            }
        }
        first = false;
    }
    return names;
}

// A charge sign as written ("+", "⁺", "-", "⁻", "−", and "⁰" of a neutral particle), or 0.
char charge_sign(std::string_view written) {
    if (written == "+" || written == "\u207A") return '+';
    if (written == "-" || written == "\u207B" || written == "\u2212") return '-';
    if (written == "\u2070") return '0';
    return 0;
}

}  // namespace

std::optional<ChoiceSymbol> choice_symbol_of(std::string_view letters, std::string_view signs) {
    ChoiceSymbol symbol;
    // A sign written against the letters ("pi+", "tau-", "π⁰"; not the subscript's digit of "K_S⁰"), or
    // after them.
    const bool subscripted = letters.find('_') != std::string_view::npos;
    for (std::string_view tail : {"+", "-", "\u207A", "\u207B", "\u2212", "\u2070"})
        if (signs.empty() && letters.size() > tail.size() && letters.ends_with(tail) && !(subscripted && tail == "\u2070")) {
            signs = letters.substr(letters.size() - tail.size());
            letters.remove_suffix(tail.size());
        }
    if (!signs.empty() && (symbol.sign = charge_sign(signs)) == 0) return std::nullopt;
    std::string plain;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < letters.size(); ++chars) {
        const char32_t c = utf8_next_char(letters, i);
        const int superscript = superscript_digit(c);
        const char32_t digit = superscript >= 0 ? U'0' + static_cast<char32_t>(superscript) : 0;
        const bool letter = u_isUAlphabetic(static_cast<UChar32>(c));
        if (chars == 0 && !letter) return std::nullopt;
        if (!letter && digit == 0 && !(c >= U'0' && c <= U'9') && c != U'_') return std::nullopt;
        append_utf8(plain, digit != 0 ? digit : c);
    }
    // One Latin letter alone is too often a quantity's symbol or a unit ("n", "u"); a Greek one ("Λ") names.
    if (chars == 0 || (chars == 1 && symbol.sign == 0 && static_cast<unsigned char>(plain[0]) < 0x80)) return std::nullopt;
    symbol.key = symbol_key_name(folded_symbol_key(plain));
    return symbol;
}

const InputSpec* input_of_role(const ProcedureSpec& capability, QuantityRole role) {
    const InputSpec* found = nullptr;
    for (const InputSpec& in : capability.inputs) {
        if (in.role != role) continue;
        if (found != nullptr) return nullptr;
        found = &in;
    }
    return found;
}

std::optional<std::array<const InputSpec*, 2>> range_inputs(const ProcedureSpec& capability) {
    const InputSpec* low = input_of_role(capability, QuantityRole::lower_end);
    const InputSpec* high = input_of_role(capability, QuantityRole::upper_end);
    if (low == nullptr || high == nullptr) return std::nullopt;
    return std::array{low, high};
}

CapabilityWords capability_words(const ProcedureSpec& capability) {
    CapabilityWords cw;
    cw.capability = &capability;
    // Each text is tokenised and read into terms once.
    const std::vector<QuestionToken> name_tokens = normalize_and_tokenize(capability.name);
    const std::vector<std::string> name_terms = token_terms(name_tokens);
    // The terms of every output's meaning: an output's words take those of the others of its symbol.
    std::vector<std::vector<QuestionToken>> meaning_tokens;
    std::vector<std::vector<std::string>> meaning_terms;
    std::vector<std::vector<std::string>> meaning_forms;
    for (const OutputSpec& out : capability.outputs) {
        meaning_tokens.push_back(normalize_and_tokenize(out.meaning));
        meaning_terms.push_back(token_terms(meaning_tokens.back()));
        meaning_forms.push_back(word_forms(meaning_terms.back()));
    }
    std::vector<std::vector<std::string>> keyword_terms;
    for (const std::string& k : capability.keywords) keyword_terms.push_back(text_terms(k));

    cw.name_head_noun = last_normalized(head_words_of(name_tokens));
    add_all(cw.base_words, name_terms);
    add_all(cw.base_words, text_terms(capability.topic));
    for (const auto& terms : keyword_terms) add_all(cw.base_words, terms);
    add_all(cw.result_words, name_terms);

    const std::size_t n = capability.outputs.size();
    for (std::size_t k = 0; k < n; ++k) {
        const OutputSpec& out = capability.outputs[k];
        const std::vector<QuestionToken>& tokens = meaning_tokens[k];
        OutputWords ow;
        ow.symbol = out.symbol;
        const std::string whole = normalize_word(text_lower(out.symbol));
        ow.symbol_pieces = symbol_pieces(out.symbol);
        add_all(ow.meaning_terms, meaning_terms[k]);
        ow.value_words = ow.meaning_terms;
        add_all(ow.value_words, ow.symbol_pieces);
        add_all(ow.plain_words, meaning_terms[k]);
        ow.plain_words.insert(whole);
        ow.words = ow.plain_words;
        add_all(ow.words, meaning_forms[k]);
        add_all(ow.words, ow.symbol_pieces);
        // The numbers a meaning writes name its output too ("probability of measuring 0").
        for (const QuestionToken& t : tokens)
            if (t.kind == TokenKind::Number) ow.words.insert(t.raw);
        // The quantity is the whole meaning or a part it opens with: the whole one's words are read once.
        const std::span<const QuestionToken> quantity = quantity_tokens(tokens);
        const bool whole_quantity = quantity.size() == tokens.size();
        NounPhrase quantity_phrase = noun_phrase_words(quantity, 0, quantity.size());
        ow.heads = normalized_all(whole_quantity ? quantity_phrase.head_words : head_words_of(tokens));
        ow.head_noun = last_normalized(quantity_phrase.head_words);
        ow.names_kind = head_names_kind(ow.heads, out.kind);
        for (const auto piece : std::views::split(out.kind, '_')) {
            std::string word(piece.begin(), piece.end());
            if (!word.empty() && !std::ranges::count(cw.output_kind_words, word)) cw.output_kind_words.push_back(word);
        }
        for (const std::string& h : kind_head_words(quantity, std::move(quantity_phrase)))
            ow.head_pieces.push_back(normalized_hyphen_pieces(h));
        std::size_t first = n;
        for (std::size_t j = 0; j < n; ++j) {
            if (capability.outputs[j].symbol != out.symbol) continue;
            if (first == n) first = j;
            add_all(ow.target_words, meaning_terms[j]);
        }
        ow.target_words.insert(whole);
        add_all(ow.asked_words, meaning_terms[first]);
        add_all(ow.asked_words, meaning_forms[first]);
        add_all(ow.asked_words, ow.symbol_pieces);
        ow.asked_words.insert(whole);
        ow.sides = static_cast<OppositeSides>(opposite_sides_of(phrase_words(out.meaning)) |
                                              opposite_sides_of(phrase_words(out.symbol)));
        ow.quantity_heads = quantity_heads_of(out.meaning);
        const std::vector<std::string> quantity_terms = whole_quantity ? meaning_terms[k] : token_terms(quantity);
        add_all(ow.quantity_words, quantity_terms);
        add_all(ow.quantity_words, whole_quantity ? meaning_forms[k] : word_forms(quantity_terms));
        ow.whole_meaning = whole_meaning_words(tokens);
        ow.written_meaning = written_meaning_of(tokens);
        for (const std::string& phrase : out.phrases) {
            std::vector<std::string> words;
            for (const QuestionToken& t : normalize_and_tokenize(phrase)) {
                if (t.kind != TokenKind::Word) continue;
                std::string w = normalize_word(without_apostrophes(t.text));
                if (!is_stop_word(w)) words.push_back(std::move(w));
            }
            if (!words.empty()) ow.phrases.push_back(std::move(words));
        }
        add_all(cw.result_words, meaning_terms[k]);
        add_all(cw.result_words, meaning_forms[k]);
        cw.result_words.insert(whole);
        for (const std::string& w : ow.quantity_words)
            cw.quantity_words[w].quantity |= k < 64 ? std::uint64_t{1} << k : 0;
        if (n <= 64)
            for (const std::string& w : ow.words) cw.output_words[w] |= std::uint64_t{1} << k;
        cw.outputs.push_back(std::move(ow));
    }
    for (const auto& [w, held] : cw.output_words) cw.output_words_filter |= quantity_filter_bit(TextHash{}(w));
    // The outputs holding each quantity word, from the outputs' words just gathered: read only where
    // there are 64 outputs or fewer (outputs_told_apart).
    for (auto& [w, held] : cw.quantity_words) {
        if (const auto holding = cw.output_words.find(w); holding != cw.output_words.end()) held.holding = holding->second;
        cw.quantity_filter |= quantity_filter_bit(TextHash{}(w));
    }

    for (const InputSpec& in : capability.inputs) {
        cw.inputs.push_back(input_words(in));
        add_all(cw.result_words, cw.inputs.back().meaning_terms);
    }
    for (const auto& terms : keyword_terms) add_all(cw.result_words, terms);

    cw.unit_choice = unit_choice_of(capability);
    cw.symbols = procedure_symbol_table(capability);
    if (!capability.notation.empty()) cw.notation = read_notation_shape(capability.notation);
    cw.name_terms = content_terms(capability.name);
    cw.name_before_bracket = text_terms(std::string_view(capability.name).substr(0, capability.name.find('(')));
    for (const auto piece : std::views::split(capability.key, '_')) cw.key_words.emplace_back(piece.begin(), piece.end());
    cw.sorted_name_terms = sorted_words(cw.name_terms);
    cw.proper_names = proper_names_of(capability, name_tokens);
    std::vector<std::string> symbols;
    for (const OutputSpec& out : capability.outputs)
        if (std::ranges::find(symbols, out.symbol) == symbols.end()) symbols.push_back(out.symbol);
    for (std::size_t k = 0; k < symbols.size(); ++k)
        cw.results_given.append(k == 0 ? ": it gives " : k + 1 == symbols.size() ? " and " : ", ").append(symbols[k]);
    return cw;
}

void place_in_index(CapabilityWords& words, const SearchIndex& index) {
    const ProcedureSpec& p = *words.capability;
    const auto doc = std::ranges::find(index.documents, p.key, &SearchDocument::key);
    if (doc != index.documents.end()) words.document = static_cast<std::size_t>(doc - index.documents.begin());
    for (const InputSignature& signature : {input_signature(p.inputs, true), input_signature(p.inputs, false)}) {
        const auto group = index.signature_groups.find(signature);
        if (group == index.signature_groups.end()) continue;
        for (const std::string& key : group->second)
            if (std::ranges::find(words.signature_keys, key) == words.signature_keys.end()) words.signature_keys.push_back(key);
    }
}

namespace {

// The dimension of a quantity of this kind: none for a plain number.
Dimension kind_dimension(const ModelPackage& package, std::string_view kind) {
    const KindSpec* spec = package.find_kind(kind);
    return spec != nullptr ? spec->dim : Dimension{};
}

// A head noun that names its quantity more than its kind does ("radius" of a length; not "length").
void add_quantity_noun(SearchIndex& index, const Dimension& dim, const std::vector<std::string>& heads, std::string_view kind) {
    if (dim.is_dimensionless() || heads.empty() || !is_specific_word(heads.back()) || utf8_length(heads.back()) < 3 ||
        head_names_kind(heads, kind))
        return;
    const auto found = std::ranges::find(index.quantity_nouns, dim, &std::pair<Dimension, WordSet>::first);
    (found != index.quantity_nouns.end() ? found->second : index.quantity_nouns.emplace_back(dim, WordSet{}).second)
        .insert(heads.back());
}

// Each noun with the dimensions of the quantities it names and how many quantities name each.
using NounCounts = TextMap<std::vector<std::pair<Dimension, std::size_t>>>;

void add_noun_dimension(NounCounts& nouns, const std::string& noun, const Dimension& dim) {
    std::vector<std::pair<Dimension, std::size_t>>& dims = nouns[noun];
    const auto found = std::ranges::find(dims, dim, &std::pair<Dimension, std::size_t>::first);
    if (found == dims.end()) {
        dims.emplace_back(dim, 1);
    } else {
        ++found->second;
    }
}

// SearchIndex::noun_dimensions: a dimension that few of a noun's quantities have beside one most have is
// a stray ("energy" of a yes-or-no result), left out.
void keep_noun_dimensions(SearchIndex& index, const NounCounts& nouns) {
    constexpr std::size_t kStrayShare = 4;
    for (const auto& [noun, counts] : nouns) {
        std::size_t most = 0;
        for (const auto& [dim, count] : counts) most = std::max(most, count);
        std::vector<Dimension>& dims = index.noun_dimensions[noun];
        for (const auto& [dim, count] : counts)
            if (count * kStrayShare >= most) dims.push_back(dim);
    }
}

// Words that join the factors of a product or a quotient ("p times c"): with a factor after them the
// words name no one quantity, and one of them names none.
constexpr std::string_view kFactorJoiners[] = {"times", "over", "divided", "multiplied", "plus", "minus"};

// A quantity's head noun with the dimension of its kind, alone and with the word before it ("work
// function" an energy beside "partition function" a pure number).
void add_noun_dimensions(NounCounts& nouns, std::span<const std::string> heads, const Dimension& dim) {
    const std::optional<std::size_t> noun = quantity_noun_position(heads);
    if (!noun || in_word_table(kFactorJoiners, heads[*noun])) return;
    add_noun_dimension(nouns, heads[*noun], dim);
    if (*noun > 0) add_noun_dimension(nouns, heads[*noun - 1] + " " + heads[*noun], dim);
}

// The phrases of the package's reading terms that ask for a quantity of given kinds ("asked": {"how far":
// ["length"]}); a phrase naming a kind the package lacks is left out.
std::vector<SearchIndex::AskedPhrase> read_asked_phrases(const ModelPackage& package) {
    std::vector<SearchIndex::AskedPhrase> phrases;
    const Json* asked = reading_terms_member(package, "asked", Json::Type::Object);
    if (asked == nullptr) return phrases;
    for (const JsonMember& m : asked->members()) {
        SearchIndex::AskedPhrase phrase;
        for (const QuestionToken& t : normalize_and_tokenize(m.key))
            if (t.kind == TokenKind::Word) phrase.words.push_back(t.text);
        if (phrase.words.empty() || !m.value.is_array()) continue;
        for (const Json& kind : m.value.items()) {
            const KindSpec* spec = kind.is_string() ? package.find_kind(kind.text()) : nullptr;
            if (spec == nullptr) {
                phrase.dims.clear();
                break;
            }
            if (std::ranges::find(phrase.dims, spec->dim) == phrase.dims.end()) phrase.dims.push_back(spec->dim);
        }
        if (!phrase.dims.empty()) phrases.push_back(std::move(phrase));
    }
    return phrases;
}

// Whether the input is a level: a principal quantum number, or an end of a range of whole numbers.
bool is_level_input(const ProcedureSpec& capability, const InputSpec& input) {
    if (input_of_role(capability, QuantityRole::principal_number) == &input) return true;
    const auto ends = range_inputs(capability);
    return ends && ((*ends)[0] == &input || (*ends)[1] == &input) && input.type == "integer";
}

// What the index keeps across the procedures from one's words: the quantities its symbols name, the
// letters of its levels, the nouns that name its quantities and the words that name its peaks.
void add_shared_words(SearchIndex& index, NounCounts& nouns, const ModelPackage& package, const CapabilityWords& words) {
    const ProcedureSpec& p = *words.capability;
    for (const SymbolEntry& e : words.symbols.entries) {
        if (e.stands == SymbolStands::output) index.output_symbols.insert(symbol_key_name(e.folded));
        const bool input = e.stands == SymbolStands::input && e.index < p.inputs.size();
        if (!input && !(e.stands == SymbolStands::output && e.index < p.outputs.size())) continue;
        SymbolQuantity q{kind_dimension(package, input ? p.inputs[e.index].kind : p.outputs[e.index].kind),
                         input ? words.inputs[e.index].heads : words.outputs[e.index].heads, e.unit};
        std::vector<SymbolQuantity>& named = index.symbol_quantities[symbol_key_name(e.folded)];
        if (std::ranges::find(named, q) == named.end()) named.push_back(std::move(q));
        if (input && is_level_input(p, p.inputs[e.index])) index.level_letters.insert(e.folded.base);
    }
    for (std::size_t k = 0; k < p.inputs.size(); ++k) {
        add_quantity_noun(index, kind_dimension(package, p.inputs[k].kind), words.inputs[k].heads, p.inputs[k].kind);
        // A choice, a text or a list names no quantity by its kind ("the particle"), nor does a pure number
        // given in a unit of its quantity ("mass of the nucleus in u").
        if (is_number_input_type(p.inputs[k].type) && !words.inputs[k].value_dim.is_dimensionless())
            add_noun_dimensions(nouns, words.inputs[k].heads, words.inputs[k].value_dim);
    }
    for (std::size_t k = 0; k < p.outputs.size(); ++k) {
        const OutputWords& out = words.outputs[k];
        // A pure number that gives a quantity in a unit or in units of another ("half-life in Julian
        // years", "mean photon energy in units of kT") is that quantity, whose noun its other outputs name.
        if (p.outputs[k].role != QuantityRole::restates && !out.in_units && out.head_noun) {
            // The quantity's head noun, and the word before it among the meaning's head words.
            const auto at = std::ranges::find(out.heads, *out.head_noun);
            const std::size_t end = at == out.heads.end() ? 0 : static_cast<std::size_t>(at - out.heads.begin()) + 1;
            add_noun_dimensions(nouns, std::span(out.heads).first(end), out.value_dim);
        }
    }
    for (std::size_t k = 0; k < p.outputs.size(); ++k) {
        if (std::string mean = meaning_mean(p.outputs[k].meaning); !mean.empty()) index.output_means.insert(std::move(mean));
        add_quantity_noun(index, kind_dimension(package, p.outputs[k].kind), words.outputs[k].heads, p.outputs[k].kind);
        if (p.outputs[k].role != QuantityRole::peak) continue;
        const std::vector<std::string>& heads = words.outputs[k].heads;
        for (std::size_t h = 0; h + 1 < heads.size(); ++h)
            if (std::ranges::find(index.peak_words, heads[h]) == index.peak_words.end()) index.peak_words.push_back(heads[h]);
    }
}

}  // namespace

// The outputs' units, and which outputs give one quantity: an output the record declares a restatement
// gives the quantity of the one just before it ("the same in nm", "the shift in eV"), and two outputs of
// one quantity (one_quantity) whose kinds differ, one of them with a dimension, give it in two units
// ("photon energy in J" and "photon energy in eV"; "half-life" and "half-life in Julian years").
// Outputs of one kind are two quantities however they are named (the binding energy and the binding
// energy per nucleon).
void place_dimensions(CapabilityWords& words, const ModelPackage& package) {
    for (std::size_t k = 0; k < words.inputs.size(); ++k) {
        InputWords& in = words.inputs[k];
        const InputSpec& spec = words.capability->inputs[k];
        in.kind = package.find_kind(spec.kind);
        if (in.kind != nullptr && !in.kind->dim.is_dimensionless()) in.dim = in.kind->dim;
        if (in.dim) {
            in.value_dim = *in.dim;
        } else if (!spec.unit.empty()) {
            // A unit the unit table lacks ("u") is of a kind all the same.
            const auto unit = parse_unit(spec.unit);
            if (const auto dim = unit ? std::optional(unit->dim) : unread_unit_dimension(spec.unit)) in.value_dim = *dim;
        }
    }
    const std::vector<OutputSpec>& specs = words.capability->outputs;
    const std::size_t n = words.outputs.size();
    for (std::size_t k = 0; k < n; ++k) {
        OutputWords& out = words.outputs[k];
        const KindSpec* kind = package.find_kind(specs[k].kind);
        if (kind != nullptr && !kind->dim.is_dimensionless()) out.dim = kind->dim;
        out.unit = out.dim ? kind->unit : unit_named_in_meaning(specs[k].meaning);
        if (!out.unit.empty())
            if (auto unit = parse_unit(out.unit)) out.unit_read = *unit;
        out.si = out.dim && out.unit_read && out.unit_read->scale == 1.0 && out.unit_read->offset == 0.0;
        out.value_dim = out.dim ? *out.dim : out.unit_read ? out.unit_read->dim : Dimension{};
    }
    // Each output's group, as the first output of it.
    std::vector<std::size_t> group(n);
    for (std::size_t k = 0; k < n; ++k) group[k] = k;
    const auto root = [&](std::size_t k) {
        while (group[k] != k) k = group[k];
        return k;
    };
    const auto join = [&](std::size_t a, std::size_t b) {
        const std::size_t ra = root(a), rb = root(b);
        group[std::max(ra, rb)] = std::min(ra, rb);
    };
    for (std::size_t k = 0; k < n; ++k) {
        const OutputWords& out = words.outputs[k];
        if (specs[k].role == QuantityRole::restates && k > 0) join(k - 1, k);
        for (std::size_t j = 0; j < k; ++j)
            if (specs[j].kind != specs[k].kind && (words.outputs[j].dim || out.dim) &&
                one_quantity(words.outputs[j].quantity_heads, out.quantity_heads, words.name_terms))
                join(j, k);
    }
    // An output asked is named by its twins' words as well ("Zeeman energy shift in eV" of "the shift in
    // eV"): the words of their meanings are its own.
    for (std::size_t k = 0; k < n; ++k) {
        OutputWords& out = words.outputs[k];
        out.in_units = out.value_dim.is_dimensionless() &&
                       (specs[k].meaning.find("units of") != std::string::npos ||
                        std::ranges::any_of(std::views::iota(std::size_t{0}, n), [&](std::size_t j) {
                            return j != k && root(j) == root(k) && !words.outputs[j].value_dim.is_dimensionless();
                        }));
        for (std::size_t j = 0; j < n; ++j) {
            if (j == k || root(j) != root(k)) continue;
            out.twins.push_back(j);
            if (j < 64) out.twin_bits |= std::uint64_t{1} << j;
            const WordSet& twin_terms = words.outputs[j].meaning_terms;
            out.target_words.insert(twin_terms.begin(), twin_terms.end());
            out.asked_words.insert(twin_terms.begin(), twin_terms.end());
        }
    }
}

bool is_twin_output(const OutputWords& output, std::size_t position, std::size_t other) {
    return position == other || std::ranges::find(output.twins, other) != output.twins.end();
}

namespace {

// The nouns a meaning labels with a number after "of" ("of product 2", "of nucleus 1"; not the verb of
// "of measuring 0"), normalised, into `labels`.
void add_labelled_nouns(std::string_view meaning, WordSet& labels) {
    const std::vector<QuestionToken> tokens = normalize_and_tokenize(meaning);
    for (std::size_t k = 0; k + 2 < tokens.size(); ++k)
        if (is_word(tokens[k], "of") && tokens[k + 1].kind == TokenKind::Word && tokens[k + 2].kind == TokenKind::Number &&
            !tokens[k + 1].text.ends_with("ing"))
            labels.insert(normalize_word(tokens[k + 1].text));
}

}  // namespace

void add_reading_words(SearchIndex& index, const ModelPackage& package) {
    index.reading_words.reserve(package.procedures.size());
    NounCounts nouns;
    const std::size_t blocks = (package.procedures.size() + 63) / 64;
    WordSet labelled;
    for (const ProcedureSpec& p : package.procedures) {
        CapabilityWords cw = capability_words(p);
        place_in_index(cw, index);
        place_dimensions(cw, package);
        add_shared_words(index, nouns, package, cw);
        for (std::size_t k = 0; k < p.inputs.size(); ++k) {
            index.quantity_words.insert(cw.inputs[k].meaning_terms.begin(), cw.inputs[k].meaning_terms.end());
            add_labelled_nouns(p.inputs[k].meaning, labelled);
        }
        for (std::size_t k = 0; k < p.outputs.size(); ++k) {
            // Of a result, only the words of its quantity: its remarks name things ("heavy bodies").
            index.quantity_words.insert(cw.outputs[k].heads.begin(), cw.outputs[k].heads.end());
            add_labelled_nouns(p.outputs[k].meaning, labelled);
        }
        const std::size_t k = index.reading_words.size();
        const auto mark = [&](const std::string& word) {
            std::vector<std::uint64_t>& knowing = index.capabilities_knowing.try_emplace(word, blocks, 0).first->second;
            knowing[k / 64] |= std::uint64_t{1} << (k % 64);
        };
        for (const std::string& w : cw.base_words) mark(w);
        for (const OutputWords& out : cw.outputs)
            for (const std::string& h : out.heads) mark(h);
        index.reading_words_by_key.try_emplace(p.key, k);
        index.reading_words.push_back(std::move(cw));
    }
    std::ranges::sort(index.peak_words);
    // A kind named in one word names its quantity as a meaning's head noun does ("temperature").
    for (const auto& [name, kind] : package.kinds)
        if (name.find('_') == std::string::npos) add_noun_dimensions(nouns, std::span(&name, 1), kind.dim);
    keep_noun_dimensions(index, nouns);
    index.asked_phrases = read_asked_phrases(package);
    for (const std::string& w : labelled) index.quantity_words.erase(w);
}

const CapabilityWords* indexed_capability_words(const SearchIndex& index, const ProcedureSpec& capability) {
    const auto it = index.reading_words_by_key.find(capability.key);
    if (it == index.reading_words_by_key.end()) return nullptr;
    const CapabilityWords& words = index.reading_words[it->second];
    return words.capability == &capability ? &words : nullptr;
}

bool same_quantity(std::span<const std::string> a, std::span<const std::string> b) {
    if (a.empty() || b.empty() || a.back() != b.back()) return false;
    const auto among = [](std::span<const std::string> few, std::span<const std::string> many) {
        return std::ranges::all_of(few.first(few.size() - 1), [&](const std::string& w) {
            return std::ranges::find(many, w) != many.end();
        });
    };
    return among(a, b) || among(b, a);
}

bool closes_mean(const QuestionToken& t) { return t.raw == ">" || t.raw == "\u27E9"; }

std::string mean_text(std::span<const QuestionToken> tokens, std::size_t k) {
    constexpr std::size_t kMostTokens = 6;
    if (k >= tokens.size() || (tokens[k].raw != "<" && tokens[k].raw != "\u27E8")) return {};
    std::string text = "<";
    for (std::size_t j = k + 1; j < tokens.size() && j <= k + kMostTokens; ++j) {
        const QuestionToken& t = tokens[j];
        if (t.after_space || t.raw == "|") return {};
        if (closes_mean(t)) return text.size() > 1 ? text + ">" : std::string();
        for (std::size_t i = 0; i < t.raw.size();) {
            const std::size_t start = i;
            const char32_t c = utf8_next_char(t.raw, i);
            if (c == U'\u00B2') {
                text += "^2";
            } else {
                text.append(t.raw, start, i - start);
            }
        }
    }
    return {};
}

std::string meaning_mean(std::string_view meaning) {
    const std::vector<QuestionToken> tokens = normalize_and_tokenize(meaning.substr(0, meaning.find(' ')));
    return mean_text(tokens, 0);
}

std::optional<std::size_t> quantity_noun_position(std::span<const std::string> heads) {
    for (std::size_t k = heads.size(); k-- > 0;) {
        const std::string& w = heads[k];
        if (utf8_length(w) < 3 ||
            !std::ranges::all_of(w, [](char c) { return c == '-' || static_cast<unsigned char>(c) >= 0x80 || is_ascii_letter(c); }))
            continue;
        if (k + 1 < heads.size() && in_word_table(kFactorJoiners, w)) return std::nullopt;
        if (!is_specific_word(w)) return std::nullopt;
        return k;
    }
    return std::nullopt;
}

const OutputWords* output_words_of(const CapabilityWords& words, std::string_view symbol) {
    for (const OutputWords& ow : words.outputs)
        if (ow.symbol == symbol) return &ow;
    return nullptr;
}

}  // namespace vorn
