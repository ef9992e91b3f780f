/*
 * Turns the procedures of a package into the word sets, head nouns, role positions and symbols
 * that a question is matched against, and stores them in the search index. add_reading_words
 * drives the work: for one procedure after another it builds a CapabilityWords, ties it to the
 * index, sets its dimensions and then feeds the index-wide tables from it. The entries keep
 * pointers to the ProcedureSpec objects, so the package must outlive the index and its procedures
 * must not move. Documents and signature groups must already be in the index, because
 * place_in_index looks them up there.
 */
#include "ask/ask_capability.h"

#include <algorithm>
#include <span>

#include "ask/ask_clauses.h"
#include "ask/ask_index.h"
#include "ask/ask_words.h"
#include "engine/units.h"
#include "runtime/text_case.h"
#include "runtime/py.h"

namespace vorn {

namespace {

void add_all(WordSet& set, const std::vector<std::string>& words) { set.insert(words.begin(), words.end()); }

// Reads the whole token list as one noun phrase; the words come back as written, and callers
// normalise them where they need to.
std::vector<std::string> head_words_of(std::span<const QuestionToken> tokens) {
    return noun_phrase_words(tokens, 0, tokens.size()).head_words;
}

std::optional<std::string> last_normalized(const std::vector<std::string>& words) {
    if (words.empty()) return std::nullopt;
    return normalize_word(words.back());
}

// Order and duplicates are kept, so the last element is still the head noun that head_names_kind
// and same_quantity look at.
std::vector<std::string> normalized_all(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    out.reserve(words.size());
    for (const std::string& w : words) out.push_back(normalize_word(w));
    return out;
}

// Whether the last of the head words is a word of the kind's name ("time" of "elapsed time"; the name's
// words are joined by "_": "angular_frequency").
bool head_names_kind(const std::vector<std::string>& heads, std::string_view kind) {
    if (heads.empty()) return false;
    // Walks the pieces between underscores: "angular_frequency" gives 0..7 and 8..17, then start
    // is 18, past the size of 17, and the loop ends. The min turns a failed find into the end of
    // the name, so the last piece is compared too.
    for (std::size_t start = 0; start <= kind.size();) {
        const std::size_t end = std::min(kind.find('_', start), kind.size());
        if (kind.substr(start, end - start) == heads.back()) return true;
        start = end + 1;
    }
    return false;
}

// Every term generic or shorter than 2 characters: the meaning names nothing in particular.
bool names_nothing_specific(const std::vector<std::string>& terms) {
    // An empty list also passes, so a meaning that yields no terms counts as naming nothing in
    // particular.
    return std::ranges::all_of(terms, [](const std::string& t) { return is_generic_word(t) || utf8_length(t) < 2; });
}

InputWords input_words(const InputSpec& in) {
    InputWords iw;
    iw.words = input_slot_words(in);
    for (const CaseValue& c : case_values(in.meaning)) {
        // A case starts from a copy of the input's own words and adds the terms of its value, so
        // its set always contains that of the input.
        iw.case_words.emplace_back(c.value, iw.words);
        add_all(iw.case_words.back().second, c.terms);
    }
    const std::vector<QuestionToken> tokens = normalize_and_tokenize(in.meaning);
    iw.meaning_terms = token_terms(tokens);
    iw.heads = normalized_all(head_words_of(tokens));
    iw.range = declared_range(in);
    iw.role = in.role;
    std::string kind = in.kind;
    // Only the copy gets spaces, to be split into terms like the meaning; head_names_kind below
    // still needs the underscores of in.kind.
    std::ranges::replace(kind, '_', ' ');
    // True when the meaning says no more than the kind does, term for term and in the same order,
    // as "elapsed time" for the kind elapsed_time.
    iw.plain = iw.meaning_terms == text_terms(kind);
    iw.names_kind = head_names_kind(iw.heads, in.kind);
    iw.says_nothing_specific = names_nothing_specific(iw.meaning_terms);
    iw.in_percent = meaning_in_percent(in.meaning);
    return iw;
}

}  // namespace

// Gives a position only when exactly one input has the role: none has it, or a second one turns
// up, and the result is empty, so callers never get an arbitrary pick.
std::optional<std::size_t> input_of_role(const ProcedureSpec& capability, QuantityRole role) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < capability.inputs.size(); ++i) {
        if (capability.inputs[i].role != role) continue;
        if (found) return std::nullopt;
        found = i;
    }
    return found;
}

// The lower end comes first in the pair. A missing or doubled end gives no range at all, since
// input_of_role is then empty.
std::optional<std::array<std::size_t, 2>> range_inputs(const ProcedureSpec& capability) {
    const auto low = input_of_role(capability, QuantityRole::lower_end);
    const auto high = input_of_role(capability, QuantityRole::upper_end);
    if (!low || !high) return std::nullopt;
    return std::array<std::size_t, 2>{*low, *high};
}

// Builds what follows from the procedure alone. The document and signature keys are set later by
// place_in_index, the dimensions by place_dimensions. The inputs and outputs of the result stand
// in the order of the procedure's, so one index serves both.
CapabilityWords capability_words(const ProcedureSpec& capability) {
    CapabilityWords cw;
    cw.capability = &capability;
    // Each text is tokenised and read into terms once.
    const std::vector<QuestionToken> name_tokens = normalize_and_tokenize(capability.name);
    const std::vector<std::string> name_terms = token_terms(name_tokens);
    std::vector<std::vector<std::string>> meaning_terms;
    std::vector<std::vector<std::string>> meaning_heads;
    for (const OutputSpec& out : capability.outputs) {
        const std::vector<QuestionToken> tokens = normalize_and_tokenize(out.meaning);
        meaning_terms.push_back(token_terms(tokens));
        meaning_heads.push_back(head_words_of(tokens));
    }
    std::vector<std::vector<std::string>> keyword_terms;
    for (const std::string& k : capability.keywords) keyword_terms.push_back(text_terms(k));

    cw.name_head_noun = last_normalized(head_words_of(name_tokens));
    add_all(cw.base_words, name_terms);
    add_all(cw.base_words, text_terms(capability.topic));
    for (const auto& terms : keyword_terms) add_all(cw.base_words, terms);

    const std::size_t n = capability.outputs.size();
    for (std::size_t k = 0; k < n; ++k) {
        const OutputSpec& out = capability.outputs[k];
        OutputWords ow;
        ow.symbol = out.symbol;
        const std::string whole = normalize_word(text_lower(out.symbol));
        ow.symbol_pieces = symbol_pieces(out.symbol);
        add_all(ow.meaning_terms, meaning_terms[k]);
        // The copies depend on this order: value_words gets the meaning and the symbol's pieces
        // but not the whole symbol, plain_words the meaning and the whole symbol but not the
        // pieces, and words all three.
        ow.value_words = ow.meaning_terms;
        add_all(ow.value_words, ow.symbol_pieces);
        add_all(ow.plain_words, meaning_terms[k]);
        ow.plain_words.insert(whole);
        ow.words = ow.plain_words;
        add_all(ow.words, ow.symbol_pieces);
        const std::vector<std::string>& heads = meaning_heads[k];
        ow.head_noun = last_normalized(heads);
        ow.heads = normalized_all(heads);
        ow.names_kind = head_names_kind(ow.heads, out.kind);
        // Gathers the words of the kinds over all outputs, once each and in order of first sight:
        // the kinds "angular_frequency" and "frequency" together leave "angular" and "frequency".
        for (std::size_t start = 0; start <= out.kind.size();) {
            const std::size_t end = std::min(out.kind.find('_', start), out.kind.size());
            const std::string word = out.kind.substr(start, end - start);
            if (!word.empty() && std::ranges::find(cw.output_kind_words, word) == cw.output_kind_words.end())
                cw.output_kind_words.push_back(word);
            start = end + 1;
        }
        // Takes the head words as written, not ow.heads, and adds one entry per head, so
        // head_pieces and heads run in parallel.
        for (const std::string& h : heads) ow.head_pieces.push_back(normalized_hyphen_pieces(h));
        // Several outputs may share a symbol. target_words joins the meanings of all of them,
        // asked_words takes only the first one's: with symbols E, T, E the third output gets the
        // terms of outputs 0 and 2 as target but those of 0 as asked. The value n means none found
        // yet; j == k always matches, so first is a valid index after the loop.
        std::size_t first = n;
        for (std::size_t j = 0; j < n; ++j) {
            if (capability.outputs[j].symbol != out.symbol) continue;
            if (first == n) first = j;
            add_all(ow.target_words, meaning_terms[j]);
        }
        ow.target_words.insert(whole);
        add_all(ow.asked_words, meaning_terms[first]);
        add_all(ow.asked_words, ow.symbol_pieces);
        ow.asked_words.insert(whole);
        // A side counts whether the meaning or the symbol says it; the cast turns the combined
        // flags back into the enum type.
        ow.sides = static_cast<OppositeSides>(opposite_sides_of(phrase_words(out.meaning)) |
                                              opposite_sides_of(phrase_words(out.symbol)));
        cw.outputs.push_back(std::move(ow));
    }

    // Unlike base_words, this set takes in the terms of outputs and inputs and leaves out the
    // topic.
    add_all(cw.result_words, name_terms);
    for (std::size_t k = 0; k < n; ++k) {
        add_all(cw.result_words, meaning_terms[k]);
        cw.result_words.insert(normalize_word(text_lower(capability.outputs[k].symbol)));
    }
    for (const InputSpec& in : capability.inputs) {
        cw.inputs.push_back(input_words(in));
        add_all(cw.result_words, cw.inputs.back().meaning_terms);
    }
    for (const auto& terms : keyword_terms) add_all(cw.result_words, terms);

    cw.unit_choice = unit_choice_of(capability);
    cw.atomic_number = input_of_role(capability, QuantityRole::atomic_number);
    cw.principal_number = input_of_role(capability, QuantityRole::principal_number);
    cw.orbital_number = input_of_role(capability, QuantityRole::orbital_number);
    cw.range_pair = range_inputs(capability);
    cw.symbols = procedure_symbol_table(capability);
    if (!capability.notation.empty()) cw.notation = read_notation_shape(capability.notation);
    cw.name_terms = content_terms(capability.name);
    cw.sorted_name_terms = sorted_words(cw.name_terms);
    return cw;
}

// Needs words.capability to be set. Both results are cleared first, so it can be run again on the
// same words against a changed index.
void place_in_index(CapabilityWords& words, const SearchIndex& index) {
    const ProcedureSpec& p = *words.capability;
    const auto doc = std::ranges::find(index.documents, p.key, &SearchDocument::key);
    words.document.reset();
    if (doc != index.documents.end()) words.document = static_cast<std::size_t>(doc - index.documents.begin());
    words.signature_keys.clear();
    InputSignature all = input_signature(p.inputs, false);
    // The closing mark keeps this signature apart from the one made with true, even where both
    // list the same inputs. The keys of signature_groups must carry the same mark in the same
    // place, or the lookup finds no group.
    all.emplace_back("*", "all");
    for (const InputSignature& signature : {input_signature(p.inputs, true), all}) {
        const auto group = index.signature_groups.find(signature);
        if (group == index.signature_groups.end()) continue;
        // A key in both groups is kept once, at its place in the group of the first signature.
        for (const std::string& key : group->second)
            if (std::ranges::find(words.signature_keys, key) == words.signature_keys.end()) words.signature_keys.push_back(key);
    }
}

namespace {

// The dimension of a quantity of this kind: none for a plain number.
Dimension kind_dimension(const ModelPackage& package, std::string_view kind) {
    // A kind the package does not know gives the same empty Dimension as a plain number, so
    // callers cannot tell the two apart.
    const KindSpec* spec = package.find_kind(kind);
    return spec != nullptr ? spec->dim : Dimension{};
}

// Collects under one symbol name the different quantities it stands for across procedures. Entries
// that are neither an input nor an output, or whose index is out of range, are passed over.
void add_symbol_quantities(SearchIndex& index, const ModelPackage& package, const CapabilityWords& words) {
    const ProcedureSpec& p = *words.capability;
    for (const SymbolEntry& e : words.symbols.entries) {
        std::string_view kind;
        const std::vector<std::string>* head = nullptr;
        if (e.stands == SymbolStands::input && e.index < p.inputs.size()) {
            kind = p.inputs[e.index].kind;
            head = &words.inputs[e.index].heads;
        } else if (e.stands == SymbolStands::output && e.index < p.outputs.size()) {
            kind = p.outputs[e.index].kind;
            head = &words.outputs[e.index].heads;
        } else {
            continue;
        }
        std::vector<SymbolQuantity>& named = index.symbol_quantities[symbol_key_name(e.folded)];
        SymbolQuantity q{kind_dimension(package, kind), *head, e.unit};
        // Dimension, head words and unit must all agree for a quantity to count as known; the same
        // symbol with another unit is a further entry.
        const bool known = std::ranges::any_of(named, [&](const SymbolQuantity& o) {
            return o.dim == q.dim && o.head == q.head && o.unit == q.unit;
        });
        if (!known) named.push_back(std::move(q));
    }
}

// A head noun that names its quantity more than its kind does ("radius" of a length; not "length").
void add_quantity_noun(SearchIndex& index, const Dimension& dim, const std::vector<std::string>& heads, std::string_view kind) {
    if (dim.is_dimensionless() || heads.empty() || !is_specific_word(heads.back()) || utf8_length(heads.back()) < 3 ||
        head_names_kind(heads, kind))
        return;
    // The nouns are kept as a list of pairs searched by equality of dimension. After emplace_back
    // the iterator is taken anew, because growing the vector may invalidate the old one.
    auto found = std::ranges::find(index.quantity_nouns, dim, &std::pair<Dimension, WordSet>::first);
    if (found == index.quantity_nouns.end()) {
        index.quantity_nouns.emplace_back(dim, WordSet{});
        found = index.quantity_nouns.end() - 1;
    }
    found->second.insert(heads.back());
}

// Whether the input is a level: a principal quantum number, or an end of a range of whole numbers.
bool is_level_input(const CapabilityWords& words, std::size_t input) {
    // An empty principal_number equals no index, so a procedure without one falls through to the
    // range test.
    if (words.principal_number == input) return true;
    return words.range_pair && ((*words.range_pair)[0] == input || (*words.range_pair)[1] == input) &&
           words.capability->inputs[input].type == "integer";
}

// Only the base of the folded symbol is entered, so symbols that differ in the rest of it share
// one entry.
void add_level_letters(SearchIndex& index, const CapabilityWords& words) {
    for (const SymbolEntry& e : words.symbols.entries)
        if (e.stands == SymbolStands::input && e.index < words.inputs.size() && is_level_input(words, e.index))
            index.level_letters.insert(e.folded.base);
}

void add_peak_words(SearchIndex& index, const CapabilityWords& words) {
    for (std::size_t k = 0; k < words.outputs.size(); ++k) {
        if (words.capability->outputs[k].role != QuantityRole::peak) continue;
        const std::vector<std::string>& heads = words.outputs[k].heads;
        // Takes the words before the head noun: of three heads the first two. Writing h + 1 < size
        // rather than h < size - 1 keeps an empty list from wrapping round.
        for (std::size_t h = 0; h + 1 < heads.size(); ++h)
            if (std::ranges::find(index.peak_words, heads[h]) == index.peak_words.end()) index.peak_words.push_back(heads[h]);
    }
}

void add_quantity_nouns(SearchIndex& index, const ModelPackage& package, const CapabilityWords& words) {
    const ProcedureSpec& p = *words.capability;
    for (std::size_t k = 0; k < p.inputs.size(); ++k)
        add_quantity_noun(index, kind_dimension(package, p.inputs[k].kind), words.inputs[k].heads, p.inputs[k].kind);
    for (std::size_t k = 0; k < p.outputs.size(); ++k)
        add_quantity_noun(index, kind_dimension(package, p.outputs[k].kind), words.outputs[k].heads, p.outputs[k].kind);
}

}  // namespace

// Here an unknown kind and a dimensionless one both leave dim empty, where kind_dimension would
// give an empty Dimension instead.
void place_dimensions(CapabilityWords& words, const ModelPackage& package) {
    const auto of = [&](std::string_view kind) -> std::optional<Dimension> {
        const KindSpec* spec = package.find_kind(kind);
        if (spec == nullptr || spec->dim.is_dimensionless()) return std::nullopt;
        return spec->dim;
    };
    for (std::size_t k = 0; k < words.inputs.size(); ++k) words.inputs[k].dim = of(words.capability->inputs[k].kind);
    for (std::size_t k = 0; k < words.outputs.size(); ++k) words.outputs[k].dim = of(words.capability->outputs[k].kind);
}

// Rebuilds all the reading tables from nothing, so a second call does not pile up entries. It also
// ends the life of pointers handed out earlier by indexed_capability_words.
void add_reading_words(SearchIndex& index, const ModelPackage& package) {
    index.reading_words.clear();
    index.reading_words_by_key.clear();
    index.capabilities_knowing.clear();
    index.symbol_quantities.clear();
    index.quantity_nouns.clear();
    index.level_letters.clear();
    index.peak_words.clear();
    index.reading_words.reserve(package.procedures.size());
    // Must be a reference: capability_words stores the address of p, and a copy would leave that
    // pointer dangling after the pass.
    for (const ProcedureSpec& p : package.procedures) {
        CapabilityWords cw = capability_words(p);
        place_in_index(cw, index);
        place_dimensions(cw, package);
        add_symbol_quantities(index, package, cw);
        add_quantity_nouns(index, package, cw);
        add_level_letters(index, cw);
        add_peak_words(index, cw);
        // The size before push_back is the position the new entry will take. With a repeated key,
        // try_emplace keeps the first procedure's position.
        index.reading_words_by_key.try_emplace(p.key, index.reading_words.size());
        index.reading_words.push_back(std::move(cw));
    }
    std::ranges::sort(index.peak_words);
    // Rounds up to whole 64-bit blocks: 64 procedures need 1, 130 need 3. The marking waits for a
    // second loop because the number of blocks depends on the final count.
    const std::size_t blocks = (index.reading_words.size() + 63) / 64;
    for (std::size_t k = 0; k < index.reading_words.size(); ++k) {
        const auto mark = [&](const std::string& word) {
            auto [it, added] = index.capabilities_knowing.try_emplace(word);
            if (added) it->second.assign(blocks, 0);
            // Bit k stands for the procedure at position k of reading_words: number 70 sets bit 6
            // of block 1. The 1 must be 64 bits wide, as shifting a plain int that far is
            // undefined.
            it->second[k / 64] |= std::uint64_t{1} << (k % 64);
        };
        const CapabilityWords& cw = index.reading_words[k];
        // Only the base words and the output heads are marked; words found solely in inputs or in
        // the rest of an output's meaning are not.
        for (const std::string& w : cw.base_words) mark(w);
        for (const OutputWords& out : cw.outputs)
            for (const std::string& h : out.heads) mark(h);
    }
}

const CapabilityWords* indexed_capability_words(const SearchIndex& index, const ProcedureSpec& capability) {
    const auto it = index.reading_words_by_key.find(capability.key);
    if (it == index.reading_words_by_key.end()) return nullptr;
    const CapabilityWords& words = index.reading_words[it->second];
    // Compares addresses, not contents: a copy of the procedure, or another one with the same key,
    // gets null, so the words returned always belong to the very object asked about.
    return words.capability == &capability ? &words : nullptr;
}

// The head nouns must be equal, and the words before the head of one side must all occur in the
// other, in any order. "energy" matches "kinetic energy", having no further words to look for;
// "kinetic energy" and "potential energy" do not match. An empty side matches nothing.
bool same_quantity(std::span<const std::string> a, std::span<const std::string> b) {
    if (a.empty() || b.empty() || a.back() != b.back()) return false;
    const auto among = [](std::span<const std::string> few, std::span<const std::string> many) {
        return std::ranges::all_of(few.first(few.size() - 1), [&](const std::string& w) {
            return std::ranges::find(many, w) != many.end();
        });
    };
    return among(a, b) || among(b, a);
}

// Compares the symbol exactly as written. Where outputs share it, the first is returned; null
// means that no output has it.
const OutputWords* output_words_of(const CapabilityWords& words, std::string_view symbol) {
    for (const OutputWords& ow : words.outputs)
        if (ow.symbol == symbol) return &ow;
    return nullptr;
}

}  // namespace vorn
