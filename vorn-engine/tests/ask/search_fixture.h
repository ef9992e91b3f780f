// What the search tests share: the fixture package (two formulas, eight procedures), the table of
// expected hashes and IDF values written by tools/gen_search_oracle.py, and small indexes built by
// hand, whose IDF values a test chooses.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <expected>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/find/ask_index.h"
#include "ask/find/ask_search.h"
#include "engine/json.h"

namespace search_fixture {

inline std::string read_data_file(const std::string& name) {
    std::ifstream in(std::string(VORN_TEST_DATA) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value read, or an empty one and a test failure that says why not.
template <class T>
T value_or_failure(std::expected<T, std::string> read) {
    if (read) return std::move(*read);
    ADD_FAILURE() << read.error();
    return T{};
}

// Loaded once; its address stays the same for the whole run, as the cache expects of a registry.
inline const vorn::ModelPackage& search_package() {
    static const vorn::ModelPackage package =
        value_or_failure(vorn::load_model_package(read_data_file("search_package.json")));
    return package;
}

inline const vorn::SearchIndex& search_index() {
    static const vorn::SearchIndex index = vorn::build_search_index(search_package());
    return index;
}

// Another package of the test data with its index, each read and built once by the test that holds it;
// a key it lacks is a fault of the test.
struct PackageFixture {
    explicit PackageFixture(const std::string& file)
        : package(value_or_failure(vorn::load_model_package(read_data_file(file)))),
          index(vorn::build_search_index(package)) {}
    const vorn::ProcedureSpec& procedure(std::string_view key) const {
        const vorn::ProcedureSpec* p = vorn::find_record_by_key(package.procedures, key);
        if (p == nullptr) throw std::logic_error("no procedure " + std::string(key));
        return *p;
    }
    vorn::ModelPackage package;
    vorn::SearchIndex index;
};

inline const vorn::Json& oracle() {
    static const vorn::Json table = value_or_failure(vorn::parse_json(read_data_file("search_oracle.json")));
    return table;
}

// One document of a hand-built index: its key, its fields (weight and terms), its title words with
// their IDF sum, its snippets and its default snippet.
struct HandDocument {
    std::string key;
    std::vector<std::pair<float, std::vector<std::string>>> fields;
    std::vector<std::string> name_words;
    float idf_sum = 0.0f;
    std::vector<std::string> snippets = {};
    std::string default_snippet = {};  // "default of <key>" when empty
};

// An index of the given documents whose IDF map is exactly `idf`; the vocabulary is its keys.
inline vorn::SearchIndex hand_index(std::vector<HandDocument> docs,
                                    std::initializer_list<std::pair<const char*, float>> idf) {
    vorn::SearchIndex index;
    for (auto& hd : docs) {
        vorn::SearchDocument d;
        d.key = hd.key;
        d.name = hd.key;
        d.kind = "procedure";
        d.topic = "other";
        for (auto& [weight, terms] : hd.fields) {
            vorn::IndexField f;
            f.weight = weight;
            f.terms.insert(terms.begin(), terms.end());
            d.fields.push_back(std::move(f));
        }
        d.snippets = hd.snippets;
        for (const std::string& text : d.snippets) d.snippet_terms.push_back(vorn::text_terms(text));
        d.default_snippet = hd.default_snippet.empty() ? "default of " + hd.key : hd.default_snippet;
        index.documents.push_back(std::move(d));
        index.name_words.push_back({hd.name_words, hd.idf_sum});
    }
    for (const auto& [term, value] : idf) {
        index.idf[term] = value;
        index.vocabulary.emplace_back(term);
    }
    std::ranges::sort(index.vocabulary);
    vorn::add_search_lookups(index);
    return index;
}

// The hits of a reply as (key, score) pairs, in order.
inline std::vector<std::pair<std::string, double>> hit_scores(const std::string& reply) {
    std::vector<std::pair<std::string, double>> out;
    auto parsed = vorn::parse_json(reply);
    if (!parsed || !parsed->is_array()) {
        ADD_FAILURE() << "not a JSON array: " << reply;
        return out;
    }
    for (const vorn::Json& hit : parsed->items())
        out.emplace_back(hit.find("key")->text(), *hit.find("score")->number_as_double());
    return out;
}

inline std::vector<std::string> hit_keys(const std::string& reply) {
    std::vector<std::string> keys;
    for (auto& [key, score] : hit_scores(reply)) keys.push_back(key);
    return keys;
}

}  // namespace search_fixture
