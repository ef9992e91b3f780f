/*
 * Turns the model's formulas and procedures into one search index. Each becomes a SearchDocument
 * with weighted fields of terms and the snippets a hit may show, and build_search_index derives
 * the term weights, vocabulary, name words and signature groups from them. The order of its steps
 * matters: output phrases join the documents before terms are counted, and add_search_lookups runs
 * once fields and vocabulary are final. Several lists run parallel to one another and are matched
 * by index.
 */
#include "ask/find/ask_index.h"

#include <algorithm>
#include <cmath>

#include "ask/find/ask_search.h"
#include "runtime/text_case.h"

namespace vorn {

namespace {

std::vector<std::string> one_text(std::string text) { return {std::move(text)}; }

// The terms of each text. The examples and the method are both a field and the snippets a hit may
// show, so their terms are worked out once for both.
std::vector<std::vector<std::string>> terms_of_each(std::span<const std::string> texts) {
    std::vector<std::vector<std::string>> out;
    out.reserve(texts.size());
    for (const std::string& text : texts) out.push_back(text_terms(text));
    return out;
}

// Appends exactly one field, even when there are no terms, so a field's position depends only on
// the order of the calls.
void add_field_of_terms(std::vector<IndexField>& fields, std::span<const std::vector<std::string>> terms,
                        float weight) {
    IndexField field;
    field.weight = weight;
    for (const std::vector<std::string>& list : terms) field.terms.insert(list.begin(), list.end());
    fields.push_back(std::move(field));
}

SearchDocument formula_document(const RelationSpec& r) {
    SearchDocument d;
    d.key = r.key;
    d.name = r.name;
    // The fallback is for d.topic alone. The topic field below is built from the family itself, so
    // "formulas" is not added there as a term.
    d.topic = r.family.empty() ? "formulas" : with_blanks(r.family);
    d.kind = "formula";
    std::vector<std::string> variables;
    for (const SymbolSpec& s : r.symbols) variables.push_back(s.desc + " " + with_blanks(s.kind));
    add_index_field(d.fields, one_text(r.name), kNameWeight);
    add_index_field(d.fields, one_text(with_blanks(r.key)), kKeyWeight);
    add_index_field(d.fields, one_text(with_blanks(r.family)), kTopicWeight);
    add_index_field(d.fields, variables, kMeaningsWeight);
    std::vector<std::vector<std::string>> example_terms = terms_of_each(r.examples);
    add_field_of_terms(d.fields, example_terms, kQuestionsWeight);
    add_index_field(d.fields, r.assumptions, kMethodWeight);
    // snippets and snippet_terms must stay in step: the examples, then the equation. The
    // equation's terms go to the snippets only, not into a weighted field.
    d.snippets = r.examples;
    d.snippets.push_back(r.equation);
    d.snippet_terms = std::move(example_terms);
    d.snippet_terms.push_back(text_terms(r.equation));
    d.default_snippet = r.equation;
    return d;
}

SearchDocument procedure_document(const ProcedureSpec& p) {
    SearchDocument d;
    d.key = p.key;
    d.name = p.name;
    d.topic = p.topic.empty() ? "other" : with_blanks(p.topic);
    d.kind = "procedure";
    std::vector<std::string> meanings;
    for (const InputSpec& in : p.inputs) meanings.push_back(in.meaning);
    for (const OutputSpec& out : p.outputs) meanings.push_back(out.meaning);
    // Templates come before questions here, and the snippets keep that order.
    std::vector<std::string> examples = p.templates;
    examples.insert(examples.end(), p.questions.begin(), p.questions.end());
    add_index_field(d.fields, one_text(p.name), kNameWeight);
    add_index_field(d.fields, one_text(with_blanks(p.key)), kKeyWeight);
    add_index_field(d.fields, p.keywords, kKeywordsWeight);
    add_index_field(d.fields, one_text(with_blanks(p.topic)), kTopicWeight);
    // build_search_index finds this field again through kMeaningsField. It is the fifth here but
    // the fourth in a formula, which has no keywords field, so moving a call above it would send
    // the output phrases into another field.
    add_index_field(d.fields, meanings, kMeaningsWeight);
    std::vector<std::vector<std::string>> snippet_terms = terms_of_each(examples);
    // Done before the method's terms are appended, or they would take the questions' weight as
    // well.
    add_field_of_terms(d.fields, snippet_terms, kQuestionsWeight);
    snippet_terms.push_back(text_terms(p.method));
    // A view of the last entry, the method's terms, so it has to be used before snippet_terms is
    // moved away below.
    add_field_of_terms(d.fields, std::span(snippet_terms).last(1), kMethodWeight);
    d.snippets = std::move(examples);
    d.snippets.push_back(p.method);
    d.snippet_terms = std::move(snippet_terms);
    d.default_snippet = p.method;
    return d;
}

}  // namespace

void add_index_field(std::vector<IndexField>& fields, std::span<const std::string> texts, float weight) {
    add_field_of_terms(fields, terms_of_each(texts), weight);
}

// Sorted, so procedures that take the same types and kinds in another order share a signature. An
// empty type counts as "number".
InputSignature input_signature(std::span<const InputSpec> inputs, bool required_only) {
    InputSignature signature;
    for (const InputSpec& in : inputs) {
        if (required_only && !in.required) continue;
        signature.emplace_back(in.type.empty() ? "number" : in.type, in.kind);
    }
    std::ranges::sort(signature);
    // Added after the sort so that it stays last. It keeps the two signatures of a procedure
    // without optional inputs apart, which would otherwise be equal.
    if (!required_only) signature.emplace_back("*", "all");
    return signature;
}

SearchIndex build_search_index(const ModelRegistry& registry) {
    const ModelPackage& package = registry;
    SearchIndex index;
    index.documents.reserve(package.relations.size() + package.procedures.size());
    // Formulas first, then procedures: procedure k is document relations.size() + k, which the
    // phrase loop below relies on.
    for (const RelationSpec& r : package.relations) index.documents.push_back(formula_document(r));
    for (const ProcedureSpec& p : package.procedures) index.documents.push_back(procedure_document(p));
    // The phrases a question says an output in are words of the capability's as its meaning is, in its
    // meanings' field; those no other text of the model writes are kept apart (SearchIndex::phrase_terms).
    WordSet written;
    // Collected in full before any phrase is added, and not extended afterwards. A term found only
    // in the phrases of two procedures is thus still a phrase term.
    for (const SearchDocument& d : index.documents)
        for (const IndexField& f : d.fields) written.insert(f.terms.begin(), f.terms.end());
    for (std::size_t k = 0; k < package.procedures.size(); ++k) {
        IndexField& meanings = index.documents[package.relations.size() + k].fields[kMeaningsField];
        for (const OutputSpec& out : package.procedures[k].outputs)
            for (const std::string& phrase : out.phrases)
                for (std::string& term : text_terms(phrase)) {
                    // Tested and copied before the next line moves the term out.
                    if (!written.contains(term)) index.phrase_terms.insert(term);
                    meanings.terms.insert(std::move(term));
                }
    }

    // A term counts once per document, however many of its fields hold it.
    TextMap<std::uint32_t> df;
    for (const SearchDocument& d : index.documents) {
        WordSet distinct;
        for (const IndexField& f : d.fields) distinct.insert(f.terms.begin(), f.terms.end());
        for (const std::string& term : distinct) ++df[term];
    }
    // The 1 for an empty index only fills in, as there are then no terms to weigh.
    const float n = index.documents.empty() ? 1.0f : static_cast<float>(index.documents.size());
    index.idf.reserve(df.size());
    // The added 1 keeps the weight above zero for a term that every document holds. With 100
    // documents, a term in one of them gets ln(101), about 4.6, and a term in all of them ln(2),
    // about 0.69.
    for (const auto& [term, count] : df) index.idf.emplace(term, std::log(n / static_cast<float>(count) + 1.0f));

    index.vocabulary.reserve(index.idf.size());
    for (const auto& entry : index.idf) index.vocabulary.push_back(entry.first);
    // The order of the map's entries is not to be relied on; sorting fixes it. add_search_lookups
    // builds vocabulary_shapes in this order, so the vocabulary must not be rearranged later.
    std::ranges::sort(index.vocabulary);

    // A form that yields no documented questions is left out without an error.
    for (const Json& form : package.forms)
        if (auto dq = build_documented_questions(form, package)) index.documented_questions.push_back(std::move(*dq));

    // Stored in lower case, so a symbol has to be lower-cased before it is looked up here.
    for (const RelationSpec& r : package.relations)
        for (const SymbolSpec& s : r.symbols) index.input_symbols.insert(text_lower(s.name));
    for (const ProcedureSpec& p : package.procedures)
        for (const InputSpec& in : p.inputs) index.input_symbols.insert(text_lower(in.symbol));

    index.name_words.reserve(index.documents.size());
    for (const SearchDocument& d : index.documents) {
        NameWords nw;
        // The words come from a set, so one repeated in the name adds its idf to the sum once.
        nw.words = sorted_words(to_word_set(text_terms(d.name)));
        for (const std::string& w : nw.words)
            if (auto it = index.idf.find(w); it != index.idf.end()) nw.idf_sum += it->second;
        index.name_words.push_back(std::move(nw));
    }

    // Each procedure is filed twice, by its required inputs and by all its inputs. Within a group
    // the keys keep the package's order.
    for (const ProcedureSpec& p : package.procedures) {
        index.signature_groups[input_signature(p.inputs, true)].push_back(p.key);
        index.signature_groups[input_signature(p.inputs, false)].push_back(p.key);
    }

    add_search_lookups(index);
    add_reading_words(index, package);
    index.particles = read_named_particles(package);
    index.mass_unit = read_named_mass_unit(package);
    return index;
}

// Needs the final vocabulary and fields. It appends to the shapes, postings and shown snippets, so
// a second call on the same index would double them.
void add_search_lookups(SearchIndex& index) {
    for (const std::string& term : index.vocabulary) index.vocabulary_shapes.push_back(term_shape(term));
    for (std::size_t k = 0; k < index.documents.size(); ++k) {
        SearchDocument& d = index.documents[k];
        // A field's weight is the same for every alternative of a query word, and f32 products are
        // monotone, so the best field for a term is the heaviest one that holds it.
        TextMap<float> heaviest;
        for (const IndexField& f : d.fields) {
            for (const std::string& term : f.terms) {
                // A term in two fields of weights 3 and 1 is kept at 3, whichever field comes
                // first.
                auto [it, fresh] = heaviest.try_emplace(term, f.weight);
                if (!fresh) it->second = std::max(it->second, f.weight);
            }
        }
        // Documents are visited in rising order and heaviest holds a term once, so each posting
        // list is sorted by document with one entry per document.
        for (const auto& [term, weight] : heaviest)
            index.postings[term].push_back(TermPosting{static_cast<std::uint32_t>(k), weight});
        d.lower_key = text_lower(d.key);
        d.lower_name = text_lower(d.name);
        // shown_snippets[i] is the display form of snippets[i].
        for (const std::string& s : d.snippets) d.shown_snippets.push_back(shown_snippet(s));
        d.shown_default_snippet = shown_snippet(d.default_snippet);
    }
}

}  // namespace vorn
