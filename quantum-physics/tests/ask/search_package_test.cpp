// Capability search over the model's own package: what a user types finds the capability meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ask/find/ask_search.h"
#include "engine/json.h"
#include "lib.h"

namespace ask_search_package_test {

using namespace vorn;

namespace {

// Gives the key of the top row among at most 60 results. An empty array gives "none", while a
// reply that is no JSON array records a failure and gives "", so a query without matches reads
// differently from a broken reply.
std::string first_hit(std::string_view query) {
    const auto reply = parse_json(search_capabilities(quantum_physics::model_registry(), query, 60));
    if (!reply || !reply->is_array()) {
        ADD_FAILURE() << "no JSON array for " << query;
        return "";
    }
    return reply->items().empty() ? "none" : reply->items()[0].find("key")->text();
}

TEST(SearchPackage, TypedQueriesFindTheirCapabilityFirst) {
    const struct {
        const char* query;
        const char* key;
        const char* why;
    } rows[] = {
        {"clebsch", "clebsch_gordan", "a word of the title, still being typed"},
        {"clebsh gordan", "clebsch_gordan", "a misspelling one letter short"},
        {"reduced mass", "hydrogen_transition_reduced_mass", "a phrase of the title"},
        {"Hydrogen transition", "hydrogen_transition", "the key written as words"},
        {"zeeman", "lande_g_zeeman", "a name in the title"},
    };
    // EXPECT_EQ lets the remaining queries run after one fails, and the message carries the reason
    // that row is there.
    for (const auto& r : rows) EXPECT_EQ(first_hit(r.query), r.key) << r.query << ": " << r.why;
}

TEST(SearchPackage, EveryCapabilityIsFirstForItsKeyInWords) {
    for (const ProcedureSpec& p : quantum_physics::model_registry().procedures) {
        std::string words = p.key;
        // Only the copy changes, so "hydrogen_transition" is searched as "hydrogen transition" and
        // still compared with the untouched key.
        std::ranges::replace(words, '_', ' ');
        EXPECT_EQ(first_hit(words), p.key) << words;
    }
}

TEST(SearchPackage, OneSharedIndexOfEveryCapability) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    const auto index = search_index_for_model(registry);
    // Compares addresses, not contents: a second call must hand back the same index object, so an
    // equal but rebuilt one fails.
    EXPECT_EQ(index.get(), search_index_for_model(registry).get());
    // Must stop the test on a mismatch, because the loop below indexes documents by procedure
    // position.
    ASSERT_EQ(index->documents.size(), registry.procedures.size());
    for (std::size_t k = 0; k < registry.procedures.size(); ++k) {
        // Document k must describe procedure k, so the index keeps the registry's order.
        EXPECT_EQ(index->documents[k].key, registry.procedures[k].key);
        EXPECT_EQ(index->documents[k].fields.size(), 7u);
    }
    EXPECT_FALSE(index->documented_questions.empty());
    const auto warm = parse_json(search_capabilities(registry, "energy", 1));
    ASSERT_TRUE(warm && warm->items().size() == 1) << "the warm-up query gives one row";
}

}  // namespace

}  // namespace ask_search_package_test
