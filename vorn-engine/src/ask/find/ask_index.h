// The search index: the read-only picture of a model's capabilities that search and the question
// reader work on (weighted term fields, inverse document frequencies, vocabulary, title words, the
// documented questions, input symbols and signature groups), and the cache that builds it once per
// registry and shares it between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/find/ask_capability.h"
#include "ask/find/ask_forms.h"
#include "ask/words/ask_terms.h"
#include "engine/engine.h"
#include "engine/pack.h"
#include "engine/text_hash.h"

namespace vorn {

struct IndexField {
    float weight = 0.0f;
    WordSet terms;  // the union of the terms of the field's texts
};

struct SearchDocument {
    std::string key;
    std::string name;
    // The topic (or a formula's family) with blanks for underscores; "other" or "formulas" when empty.
    std::string topic;
    // Seven fields of a procedure, six of a formula, in their fixed order, also when empty.
    std::vector<IndexField> fields;
    // Texts a search hit may show: a procedure's templates, questions and method; a formula's examples
    // and equation.
    std::vector<std::string> snippets;
    std::string default_snippet;
    std::string kind;  // "procedure" or "formula"

    // The terms of each snippet text, in the order of `snippets`.
    std::vector<std::vector<std::string>> snippet_terms;
    // Worked out once from the texts above, so a search only reads them: the key and the name
    // lower-cased, and each snippet and the default one as a hit shows them (cut at 160 characters,
    // "…" after a longer text).
    std::string lower_key;
    std::string lower_name;
    std::vector<std::string> shown_snippets;
    std::string shown_default_snippet;
};

// A particle a question may name, whose mass it then gives: the names it goes by, each as its normalised
// words ("alpha particle": alpha, particle), what its mass is called ("the electron mass"), and the mass
// as decimal texts in kg and in MeV/c^2, digits as the package writes them.
struct NamedParticle {
    std::vector<std::vector<std::string>> names;
    std::string mass_name;
    std::string kg, mev;
};

// The unit of atomic masses a question may write a mass in ("mass_unit" of the reading terms): the words
// it is written with ("u", "Da", "amu"), what the reply calls it and its mass in kg, as written and read.
struct NamedMassUnit {
    std::vector<std::string> names;
    std::string mass_name;
    std::string kg;
    double kg_value = 0.0;
};

// The distinct terms of a document's title, ascending by bytes, and the sum of their IDF.
struct NameWords {
    std::vector<std::string> words;
    float idf_sum = 0.0f;
};

// (input type, kind name) pairs sorted by type, then kind; a pair repeats for each input that has it.
using InputSignature = std::vector<std::pair<std::string, std::string>>;

// A document that holds a term, with the largest weight among its fields that hold it.
struct TermPosting {
    std::uint32_t document = 0;
    float weight = 0.0f;
};

// What fuzzy matching compares before it works out an edit distance: a term's number of characters,
// counted up to 40, and the set of its characters folded into 64 buckets.
struct TermShape {
    std::uint32_t chars = 0;
    std::uint64_t buckets = 0;
};

// A quantity a symbol names in some procedure: its dimension (none for a plain number), the head words
// of its meaning, normalised, and the unit a plain number written with the symbol is in ("c" for β
// written for a speed), empty for none.
struct SymbolQuantity {
    Dimension dim;
    std::vector<std::string> head;
    std::string unit;
    friend bool operator==(const SymbolQuantity&, const SymbolQuantity&) = default;
};

// Whether two quantities, each by the head words of its meaning, are one: the same head noun, and the
// words before it of one all among the other's ("energy" and "kinetic energy"; never "Einstein
// temperature" and "Debye temperature", nor "mean life" and "half-life").
bool same_quantity(std::span<const std::string> a, std::span<const std::string> b);

struct SearchIndex {
    // Formula capabilities first, in the package's relation order, then the procedures in theirs.
    std::vector<SearchDocument> documents;
    // Every distinct term, ascending by bytes.
    std::vector<std::string> vocabulary;
    std::vector<DocumentedQuestion> documented_questions;
    std::vector<NameWords> name_words;  // one per document
    TextMap<float> idf;                 // keys: exactly the vocabulary
    WordSet input_symbols;              // every input and variable symbol, lower-cased
    // Keys of the procedures under their required-input signature and under their all-input
    // signature, which ends with ("*", "all"); package order.
    std::map<InputSignature, std::vector<std::string>> signature_groups;

    // Per term, the documents holding it: scoring goes through these instead of testing every field
    // of every document for every alternative of every query word.
    TextMap<std::vector<TermPosting>> postings;
    // One per vocabulary term, in its order.
    std::vector<TermShape> vocabulary_shapes;

    // The words the question readers compare a question with, one per procedure in package order,
    // and the position of each key's first one.
    std::vector<CapabilityWords> reading_words;
    TextMap<std::size_t> reading_words_by_key;
    // Per word of a capability's name, topic or keywords or a head word of one of its outputs, the
    // capabilities that have it, one bit per position in reading_words: whether a question's words may
    // name a capability is looked up once per question, not in every capability's words.
    TextMap<std::vector<std::uint64_t>> capabilities_knowing;
    // Every symbol a procedure writes for one of its inputs or outputs, by symbol_key_name of its folded
    // key, with each quantity it names there: a symbol one capability lacks may mean another's quantity
    // ("τ" a mean life, never a half-life), and a plain number written with it may be in a unit ("β" a
    // speed in c).
    TextMap<std::vector<SymbolQuantity>> symbol_quantities;
    // The head nouns of the meanings of every input and output of a kind with a dimension, by that
    // dimension ("radius" of a length): a value the question names by one of them is that quantity.
    std::vector<std::pair<Dimension, WordSet>> quantity_nouns;
    // The letters, their case folded, that capabilities write a level of an atom or a well with: the
    // symbols of their principal quantum numbers and of the ends of a range of whole numbers ("n",
    // "n_upper", "n_2"). A range whose end is written with one of them is a pair of levels.
    WordSet level_letters;
    // The words that name the peak of a curve in the meanings of the outputs that are one ("peak" of
    // "peak wavelength"): the words before their head nouns, normalised, sorted.
    std::vector<std::string> peak_words;
    // The particles the package knows the mass of ("particles" of its reading terms), in its order.
    std::vector<NamedParticle> particles;
    // The unit of atomic masses; no names where the package declares none.
    NamedMassUnit mass_unit;
    // The dimensions of the quantities a noun names across the procedures, by the noun normalised: the
    // head noun of every input's and output's meaning, and the name of every kind of one word
    // ("wavelength" a length; "frequency" a frequency and an angular frequency; "probability" a pure
    // number). What a question asks for by such a noun is a quantity of one of them.
    TextMap<std::vector<Dimension>> noun_dimensions;
    // The phrases that ask for a quantity without naming it ("how far": a length), from the package's
    // reading terms ("asked"): each phrase's words in order and the dimensions of the kinds it asks.
    struct AskedPhrase {
        std::vector<std::string> words;
        std::vector<Dimension> dims;
    };
    std::vector<AskedPhrase> asked_phrases;
    // The symbols the procedures write for their outputs, as they write them or their formulas and
    // textbooks do, by symbol_key_name of the folded key ("λ|max", "√s"): a question that asks for such
    // a symbol asks for an output of a capability that writes it.
    WordSet output_symbols;
    // The means in angle brackets that output meanings open with ("<r>" of "<r> in m"), as mean_text
    // writes them.
    WordSet output_means;
    // The terms that only the phrases of outputs bring into the documents (OutputSpec::phrases): they
    // name the outputs they are declared for, and no word of another capability's.
    WordSet phrase_terms;
    // The terms of the meanings of every procedure's inputs and the head words of its outputs' meanings,
    // but the nouns a meaning labels with a number ("product" of "mass of product 2"): a number right after
    // any other noun names a thing ("Problem 2.7", "body 2"), not a value of its quantity.
    WordSet quantity_words;
};

// A mean written in angle brackets from token k ("⟨r⟩", "<r²>", "<1/r>"), as output meanings write one:
// "<", the tokens as written with a square as "^2", ">"; empty where none opens at k or it holds a bar
// (a bra-ket) or a blank.
std::string mean_text(std::span<const QuestionToken> tokens, std::size_t k);
// Whether the token closes such a mean (">", "⟩").
bool closes_mean(const QuestionToken& t);
// The same at the start of an output's meaning.
std::string meaning_mean(std::string_view meaning);

// The particles of the package's reading terms: each entry with at least one name and both masses written
// as decimals; any other entry is left out.
std::vector<NamedParticle> read_named_particles(const ModelPackage& package);
// The unit of atomic masses of the package's reading terms; empty where it lacks names or a mass in kg
// written as a positive decimal.
NamedMassUnit read_named_mass_unit(const ModelPackage& package);

// Field weights. 0.7 is the single-precision number nearest to it.
inline constexpr float kNameWeight = 4.0f;
inline constexpr float kKeyWeight = 3.5f;
inline constexpr float kKeywordsWeight = 3.0f;
inline constexpr float kTopicWeight = 2.0f;
inline constexpr float kMeaningsWeight = 1.5f;
inline constexpr float kQuestionsWeight = 1.0f;
inline constexpr float kMethodWeight = 0.7f;
// The position of a procedure's meanings' field among its fields.
inline constexpr std::size_t kMeaningsField = 4;

// The index of the registry's package. Never fails: empty texts give fields without terms, and a
// "forms" entry the documented questions reject is left out.
SearchIndex build_search_index(const ModelRegistry& registry);

// Appends one field holding the terms of all the texts.
void add_index_field(std::vector<IndexField>& fields, std::span<const std::string> texts, float weight);

// The signature of the required inputs, or of all with ("*", "all") after it; an empty type is "number".
InputSignature input_signature(std::span<const InputSpec> inputs, bool required_only);

// Fills, once, what the index derives for its searches (postings, the shapes of the vocabulary's terms, each
// document's lower-cased key and name and its snippets as shown) from the documents, fields,
// vocabulary and IDF already in it.
void add_search_lookups(SearchIndex& index);

// ---- The cache ---------------------------------------------------------------------------------------

// SipHash-1-3 with both keys zero, fed piece by piece: one compression round per 8-byte word, three
// finalisation rounds.
class SipHash13 {
public:
    void update(std::string_view bytes);
    void update_u64_le(std::uint64_t v);
    std::uint64_t finish() const;

private:
    void compress(std::uint64_t m);

    std::uint64_t v0_ = 0x736f6d6570736575ULL, v1_ = 0x646f72616e646f6dULL;
    std::uint64_t v2_ = 0x6c7967656e657261ULL, v3_ = 0x7465646279746573ULL;
    std::uint64_t tail_ = 0;  // bytes not yet compressed, least significant first
    std::uint64_t length_ = 0;
};

std::uint64_t siphash13(std::string_view bytes);

// What identifies a package's index in the cache: its model, version and number of documented
// questions, the keys of its formulas, and each procedure's key, name and counts of templates and
// inputs. Meanings, keywords, questions, topics and kinds do not enter.
std::uint64_t model_fingerprint(const ModelPackage& package);

// Indexes by registry identity and package fingerprint, oldest first, at most 64. The lock is held
// only to look an index up or to store one: fingerprints and builds run outside it, so two first
// callers may both build; both are stored and later look-ups find the one stored first.
class SearchIndexCache {
public:
    static constexpr std::size_t kCapacity = 64;

    SearchIndexCache();
    SearchIndexCache(const SearchIndexCache&) = delete;
    SearchIndexCache& operator=(const SearchIndexCache&) = delete;

    std::shared_ptr<const SearchIndex> index_for(const ModelRegistry& registry);

    // A fault while the lock is held leaves the cache broken: from then on every call builds its own
    // index and nothing is looked up or stored. Tests break it directly.
    void mark_broken();
    bool broken() const;
    // The stored indexes, oldest first.
    std::vector<std::shared_ptr<const SearchIndex>> stored() const;

private:
    struct CachedIndex {
        const ModelRegistry* registry;
        std::uint64_t fingerprint;
        std::shared_ptr<const SearchIndex> index;
    };

    mutable std::mutex mutex_;
    std::vector<CachedIndex> entries_;  // capacity reserved up front: storing never allocates
    bool broken_ = false;
};

// The process's one cache, created on first use and never destroyed.
SearchIndexCache& search_index_cache();

// The index of the registry (which the caller has created) from the process's cache.
std::shared_ptr<const SearchIndex> search_index_for_model(const ModelRegistry& registry);

}  // namespace vorn
