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

std::vector<std::string> head_words_of(std::span<const QuestionToken> tokens) {
    return noun_phrase_words(tokens, 0, tokens.size()).head_words;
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
    if (heads.empty()) return false;
    for (std::size_t start = 0; start <= kind.size();) {
        const std::size_t end = std::min(kind.find('_', start), kind.size());
        if (kind.substr(start, end - start) == heads.back()) return true;
        start = end + 1;
    }
    return false;
}

bool low_word(std::string_view w) {
    return w == "lower" || w == "shorter" || w == "left" || w == "low" || w == "short";
}
bool high_word(std::string_view w) {
    return w == "upper" || w == "longer" || w == "right" || w == "high" || w == "long";
}

}  // namespace

std::optional<std::array<std::size_t, 2>> range_inputs(const CapabilityWords& words) {
    const ProcedureSpec& capability = *words.capability;
    std::optional<std::size_t> low, high;
    for (std::size_t i = 0; i < capability.inputs.size(); ++i) {
        const InputSpec& in = capability.inputs[i];
        const std::vector<std::string>& heads = words.slot_heads[i];
        if (!is_number_input_type(in.type) || heads.size() < 2) continue;
        // The end is a word before the head noun: "lower level", never "degeneracy of the lower level".
        const auto before_head = std::span(heads).first(heads.size() - 1);
        const bool l = std::ranges::any_of(before_head, low_word), h = std::ranges::any_of(before_head, high_word);
        if (l == h) continue;
        std::optional<std::size_t>& end = l ? low : high;
        if (end) return std::nullopt;  // two of one end: which pair is not clear
        end = i;
    }
    if (!low || !high || capability.inputs[*low].kind != capability.inputs[*high].kind ||
        words.slot_heads[*low].back() != words.slot_heads[*high].back())
        return std::nullopt;
    return std::array<std::size_t, 2>{*low, *high};
}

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
        for (std::size_t start = 0; start <= out.kind.size();) {
            const std::size_t end = std::min(out.kind.find('_', start), out.kind.size());
            const std::string word = out.kind.substr(start, end - start);
            if (!word.empty() && std::ranges::find(cw.output_kind_words, word) == cw.output_kind_words.end())
                cw.output_kind_words.push_back(word);
            start = end + 1;
        }
        for (const std::string& h : heads) ow.head_pieces.push_back(normalized_hyphen_pieces(h));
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
        ow.sides = static_cast<OppositeSides>(opposite_sides_of(phrase_words(out.meaning)) |
                                              opposite_sides_of(phrase_words(out.symbol)));
        cw.outputs.push_back(std::move(ow));
    }

    add_all(cw.result_words, name_terms);
    for (std::size_t k = 0; k < n; ++k) {
        add_all(cw.result_words, meaning_terms[k]);
        cw.result_words.insert(normalize_word(text_lower(capability.outputs[k].symbol)));
    }
    for (const InputSpec& in : capability.inputs) {
        WordSet slot = input_slot_words(in);
        std::vector<std::pair<double, WordSet>> cases;
        for (const CaseValue& c : case_values(in.meaning)) {
            cases.emplace_back(c.value, slot);
            add_all(cases.back().second, c.terms);
        }
        cw.slot_case_words.push_back(std::move(cases));
        const std::vector<QuestionToken> tokens = normalize_and_tokenize(in.meaning);
        const std::vector<std::string> terms = token_terms(tokens);
        add_all(cw.result_words, terms);
        cw.slot_words.push_back(std::move(slot));
        cw.slot_ranges.push_back(declared_range(in));
        cw.slot_remains.push_back(means_what_remains(in));
        cw.slot_counts.push_back(means_a_count(in));
        std::string kind = in.kind;
        std::ranges::replace(kind, '_', ' ');
        cw.slot_plain.push_back(terms == text_terms(kind));
        cw.slot_heads.push_back(normalized_all(head_words_of(tokens)));
        cw.slot_names_kind.push_back(head_names_kind(cw.slot_heads.back(), in.kind));
    }
    for (const auto& terms : keyword_terms) add_all(cw.result_words, terms);

    cw.unit_choice = unit_choice_of(capability);
    cw.range_pair = range_inputs(cw);
    cw.symbols = procedure_symbol_table(capability);
    if (!capability.notation.empty()) cw.notation = read_notation_shape(capability.notation);
    cw.name_terms = content_terms(capability.name);
    cw.sorted_name_terms = sorted_words(cw.name_terms);
    return cw;
}

void place_in_index(CapabilityWords& words, const SearchIndex& index) {
    const ProcedureSpec& p = *words.capability;
    const auto doc = std::ranges::find(index.documents, p.key, &SearchDocument::key);
    words.document.reset();
    if (doc != index.documents.end()) words.document = static_cast<std::size_t>(doc - index.documents.begin());
    words.signature_keys.clear();
    InputSignature all = input_signature(p.inputs, false);
    all.emplace_back("*", "all");
    for (const InputSignature& signature : {input_signature(p.inputs, true), all}) {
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

void add_symbol_quantities(SearchIndex& index, const ModelPackage& package, const CapabilityWords& words) {
    const ProcedureSpec& p = *words.capability;
    for (const SymbolEntry& e : words.symbols.entries) {
        std::string_view kind;
        const std::vector<std::string>* head = nullptr;
        if (e.stands == SymbolStands::input && e.index < p.inputs.size()) {
            kind = p.inputs[e.index].kind;
            head = &words.slot_heads[e.index];
        } else if (e.stands == SymbolStands::output && e.index < p.outputs.size()) {
            kind = p.outputs[e.index].kind;
            head = &words.outputs[e.index].heads;
        } else {
            continue;
        }
        std::vector<SymbolQuantity>& named = index.symbol_quantities[symbol_key_name(e.folded)];
        SymbolQuantity q{kind_dimension(package, kind), *head, e.unit};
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
    auto found = std::ranges::find(index.quantity_nouns, dim, &std::pair<Dimension, WordSet>::first);
    if (found == index.quantity_nouns.end()) {
        index.quantity_nouns.emplace_back(dim, WordSet{});
        found = index.quantity_nouns.end() - 1;
    }
    found->second.insert(heads.back());
}

void add_quantity_nouns(SearchIndex& index, const ModelPackage& package, const CapabilityWords& words) {
    const ProcedureSpec& p = *words.capability;
    for (std::size_t k = 0; k < p.inputs.size(); ++k)
        add_quantity_noun(index, kind_dimension(package, p.inputs[k].kind), words.slot_heads[k], p.inputs[k].kind);
    for (std::size_t k = 0; k < p.outputs.size(); ++k)
        add_quantity_noun(index, kind_dimension(package, p.outputs[k].kind), words.outputs[k].heads, p.outputs[k].kind);
}

}  // namespace

void place_dimensions(CapabilityWords& words, const ModelPackage& package) {
    const auto of = [&](std::string_view kind) -> std::optional<Dimension> {
        const KindSpec* spec = package.find_kind(kind);
        if (spec == nullptr || spec->dim.is_dimensionless()) return std::nullopt;
        return spec->dim;
    };
    words.input_dims.clear();
    words.output_dims.clear();
    for (const InputSpec& in : words.capability->inputs) words.input_dims.push_back(of(in.kind));
    for (const OutputSpec& out : words.capability->outputs) words.output_dims.push_back(of(out.kind));
}

void add_reading_words(SearchIndex& index, const ModelPackage& package) {
    index.reading_words.clear();
    index.reading_words_by_key.clear();
    index.capabilities_knowing.clear();
    index.symbol_quantities.clear();
    index.quantity_nouns.clear();
    index.reading_words.reserve(package.procedures.size());
    for (const ProcedureSpec& p : package.procedures) {
        CapabilityWords cw = capability_words(p);
        place_in_index(cw, index);
        place_dimensions(cw, package);
        add_symbol_quantities(index, package, cw);
        add_quantity_nouns(index, package, cw);
        index.reading_words_by_key.try_emplace(p.key, index.reading_words.size());
        index.reading_words.push_back(std::move(cw));
    }
    const std::size_t blocks = (index.reading_words.size() + 63) / 64;
    for (std::size_t k = 0; k < index.reading_words.size(); ++k) {
        const auto mark = [&](const std::string& word) {
            auto [it, added] = index.capabilities_knowing.try_emplace(word);
            if (added) it->second.assign(blocks, 0);
            it->second[k / 64] |= std::uint64_t{1} << (k % 64);
        };
        const CapabilityWords& cw = index.reading_words[k];
        for (const std::string& w : cw.base_words) mark(w);
        for (const OutputWords& out : cw.outputs)
            for (const std::string& h : out.heads) mark(h);
    }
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

const OutputWords* output_words_of(const CapabilityWords& words, std::string_view symbol) {
    for (const OutputWords& ow : words.outputs)
        if (ow.symbol == symbol) return &ow;
    return nullptr;
}

}  // namespace vorn
