#include "ask/ask_capability.h"

#include <algorithm>

#include "ask/ask_clauses.h"
#include "ask/ask_index.h"
#include "ask/ask_words.h"
#include "engine/units.h"
#include "runtime/text_case.h"

namespace vorn {

namespace {

void add_all(WordSet& set, const std::vector<std::string>& words) { set.insert(words.begin(), words.end()); }

std::vector<std::string> head_words_of(std::string_view text) {
    const auto tokens = normalize_and_tokenize(text);
    return noun_phrase_words(tokens, 0, tokens.size()).head_words;
}

std::optional<std::string> last_normalized(const std::vector<std::string>& words) {
    if (words.empty()) return std::nullopt;
    return normalize_word(words.back());
}

bool is_unit_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/^*").find(c) != std::string_view::npos || static_cast<unsigned char>(c) >= 0x80;
}

// The unit a choice stands for, as the meaning writes it after the choice's own letters ("MeV/c^2
// (default)" for "MeV"); the choice itself where the meaning writes no more of it.
std::string unit_of_choice(std::string_view meaning, std::string_view choice) {
    for (std::size_t at = meaning.find(choice); at != std::string_view::npos; at = meaning.find(choice, at + 1)) {
        if (at > 0 && is_unit_byte(meaning[at - 1])) continue;
        std::size_t end = at + choice.size();
        while (end < meaning.size() && is_unit_byte(meaning[end])) ++end;
        const std::string_view written = meaning.substr(at, end - at);
        if (written.size() > choice.size() && std::string_view("/^*").find(written[choice.size()]) != std::string_view::npos &&
            parse_unit(written))
            return std::string(written);
    }
    return std::string(choice);
}

bool names_a_unit(std::string_view text) {
    if (is_atomic_mass_unit(text)) return true;
    const auto unit = parse_unit(text);
    return unit && !unit->dim.is_dimensionless();
}

}  // namespace

std::optional<UnitChoice> unit_choice_of(const ProcedureSpec& capability) {
    for (std::size_t k = 0; k < capability.inputs.size(); ++k) {
        const InputSpec& in = capability.inputs[k];
        if (in.type != "choice" || in.choices.empty() || !std::ranges::all_of(in.choices, names_a_unit)) continue;
        UnitChoice choice{k, {}};
        for (const std::string& c : in.choices) choice.units.push_back(unit_of_choice(in.meaning, c));
        return choice;
    }
    return std::nullopt;
}

CapabilityWords capability_words(const ProcedureSpec& capability) {
    CapabilityWords cw;
    cw.capability = &capability;
    // Each text is read into terms once.
    const std::vector<std::string> name_terms = text_terms(capability.name);
    std::vector<std::vector<std::string>> meaning_terms;
    for (const OutputSpec& out : capability.outputs) meaning_terms.push_back(text_terms(out.meaning));
    std::vector<std::vector<std::string>> keyword_terms;
    for (const std::string& k : capability.keywords) keyword_terms.push_back(text_terms(k));

    cw.name_head_noun = last_normalized(head_words_of(capability.name));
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
        const std::vector<std::string> heads = head_words_of(out.meaning);
        ow.head_noun = last_normalized(heads);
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
        add_all(cw.result_words, text_terms(in.meaning));
        cw.slot_words.push_back(std::move(slot));
        cw.slot_ranges.push_back(declared_range(in));
        cw.slot_remains.push_back(means_what_remains(in));
        cw.slot_counts.push_back(means_a_count(in));
        std::string kind = in.kind;
        std::ranges::replace(kind, '_', ' ');
        cw.slot_plain.push_back(text_terms(in.meaning) == text_terms(kind));
    }
    for (const auto& terms : keyword_terms) add_all(cw.result_words, terms);

    cw.unit_choice = unit_choice_of(capability);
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

void add_symbol_dimensions(SearchIndex& index, const ModelPackage& package, const CapabilityWords& words) {
    const ProcedureSpec& p = *words.capability;
    for (const SymbolEntry& e : words.symbols.entries) {
        std::string_view kind;
        if (e.stands == SymbolStands::input && e.index < p.inputs.size()) {
            kind = p.inputs[e.index].kind;
        } else if (e.stands == SymbolStands::output && e.index < p.outputs.size()) {
            kind = p.outputs[e.index].kind;
        } else {
            continue;
        }
        std::vector<Dimension>& dims = index.symbol_dimensions[symbol_key_name(e.folded)];
        const Dimension dim = kind_dimension(package, kind);
        if (std::ranges::find(dims, dim) == dims.end()) dims.push_back(dim);
    }
}

}  // namespace

void add_reading_words(SearchIndex& index, const ModelPackage& package) {
    index.reading_words.clear();
    index.reading_words_by_key.clear();
    index.symbol_dimensions.clear();
    index.reading_words.reserve(package.procedures.size());
    for (const ProcedureSpec& p : package.procedures) {
        CapabilityWords cw = capability_words(p);
        place_in_index(cw, index);
        add_symbol_dimensions(index, package, cw);
        index.reading_words_by_key.try_emplace(p.key, index.reading_words.size());
        index.reading_words.push_back(std::move(cw));
    }
}

const CapabilityWords* indexed_capability_words(const SearchIndex& index, const ProcedureSpec& capability) {
    const auto it = index.reading_words_by_key.find(capability.key);
    if (it == index.reading_words_by_key.end()) return nullptr;
    const CapabilityWords& words = index.reading_words[it->second];
    return words.capability == &capability ? &words : nullptr;
}

const OutputWords* output_words_of(const CapabilityWords& words, std::string_view symbol) {
    for (const OutputWords& ow : words.outputs)
        if (ow.symbol == symbol) return &ow;
    return nullptr;
}

}  // namespace vorn
