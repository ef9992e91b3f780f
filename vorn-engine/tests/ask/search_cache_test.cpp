// The index cache: SipHash-1-3 against CPython's bytes hash, the package fingerprint, one index shared
// by later calls, the oldest of 64 entries dropped, first callers racing, and the broken state.
#include <gtest/gtest.h>

#include <charconv>
#include <latch>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "search_fixture.h"

namespace ask_search_cache_test {

using namespace vorn;
using namespace search_fixture;

namespace {

std::uint64_t u64_of(const Json& text) {
    std::uint64_t v = 0;
    const std::string& s = text.text();
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    EXPECT_TRUE(ec == std::errc() && end == s.data() + s.size()) << s;
    return v;
}

std::string bytes_of_hex(std::string_view hex) {
    std::string out;
    for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(k, 2)), nullptr, 16));
    return out;
}

TEST(SipHash13, MatchesCPythonsBytesHashWholeAndInPieces) {
    const auto& rows = oracle().find("siphash13")->items();
    ASSERT_GT(rows.size(), 30u);
    for (const Json& row : rows) {
        const std::string bytes = bytes_of_hex(row.items()[0].text());
        const std::uint64_t want = u64_of(row.items()[1]);
        EXPECT_EQ(siphash13(bytes), want) << row.items()[0].text();
        // Fed in pieces of every split, the stream hashes alike.
        for (std::size_t cut = 1; cut < bytes.size(); cut += 3) {
            SipHash13 h;
            h.update(std::string_view(bytes).substr(0, cut));
            h.update(std::string_view(bytes).substr(cut));
            EXPECT_EQ(h.finish(), want) << row.items()[0].text() << " cut at " << cut;
        }
    }
}

// A count is eight bytes least significant first wherever the stream stands: after a text of every
// length modulo eight, and for counts that fill every byte.
TEST(SipHash13, CountsHashAsTheirEightBytesAtEveryOffset) {
    const std::string text = "0123456789abcdef0123";
    for (std::uint64_t v : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x0102030405060708}, ~std::uint64_t{0}})
        for (std::size_t lead = 0; lead <= 16; ++lead) {
            std::string bytes = text.substr(0, lead);
            for (int k = 0; k < 8; ++k) bytes += static_cast<char>((v >> (8 * k)) & 0xFF);
            bytes += text.substr(lead);
            SipHash13 h;
            h.update(std::string_view(text).substr(0, lead));
            h.update_u64_le(v);
            h.update(std::string_view(text).substr(lead));
            EXPECT_EQ(h.finish(), siphash13(bytes)) << "value " << v << " after " << lead << " bytes";
        }
}

TEST(ModelFingerprint, CoversKeysNamesAndCountsOnly) {
    const Json& prints = *oracle().find("fingerprints");
    const ModelPackage& base = search_package();
    EXPECT_EQ(model_fingerprint(base), u64_of(*prints.find("base")));

    ModelPackage changed = base;
    changed.procedures[0].inputs[0].meaning = "another meaning";
    changed.procedures[0].keywords.push_back("another keyword");
    changed.procedures[0].questions[0] = "Another question?";
    changed.procedures[0].topic = "another topic";
    changed.procedures[0].inputs[0].kind = "mass";
    EXPECT_EQ(model_fingerprint(changed), model_fingerprint(base)) << "meanings, keywords, questions, topics, kinds";

    ModelPackage moved = base;
    ProcedureSpec& p = moved.procedures[0];
    p.name = p.key.back() + p.name;
    p.key.pop_back();
    EXPECT_EQ(model_fingerprint(moved), u64_of(*prints.find("key_char_moved")));
    EXPECT_NE(model_fingerprint(moved), model_fingerprint(base)) << "the 0xFF after each text tells them apart";

    const struct {
        void (*change)(ModelPackage&);
        const char* why;
    } changes[] = {
        {[](ModelPackage& m) { m.version += "1"; }, "version"},
        {[](ModelPackage& m) { m.forms.pop_back(); }, "number of forms"},
        {[](ModelPackage& m) { m.relations[1].key = "fall"; }, "a formula's key"},
        {[](ModelPackage& m) { m.procedures[1].templates.emplace_back("Photon pair: E1 = 1 eV"); }, "number of templates"},
        {[](ModelPackage& m) { m.procedures[1].inputs.pop_back(); }, "number of inputs"},
    };
    for (const auto& c : changes) {
        ModelPackage m = base;
        c.change(m);
        EXPECT_NE(model_fingerprint(m), model_fingerprint(base)) << c.why;
    }
}

TEST(SearchIndexCache, LaterCallsShareTheFirstIndex) {
    SearchIndexCache cache;
    const auto first = cache.index_for(search_package());
    const auto second = cache.index_for(search_package());
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(cache.stored().size(), 1u) << "the second call built nothing";
    EXPECT_EQ(first->documents.size(), 10u);

    // The process's own cache behaves alike, and the search entry goes through it.
    const auto a = search_index_for_model(search_package());
    EXPECT_EQ(a.get(), search_index_for_model(search_package()).get());
    EXPECT_EQ(search_capabilities(search_package(), "barrier", 5), search_in_index(*a, "barrier", 5));
}

TEST(SearchIndexCache, AChangedKeyIsANewEntryAndAChangedMeaningIsNot) {
    SearchIndexCache cache;
    ModelPackage package = search_package();
    const auto first = cache.index_for(package);
    package.procedures[0].inputs[0].meaning = "incident energy";
    EXPECT_EQ(cache.index_for(package).get(), first.get()) << "same registry, same fingerprint";
    package.procedures[0].key = "barrier_transmission_2";
    const auto rebuilt = cache.index_for(package);
    EXPECT_NE(rebuilt.get(), first.get());
    EXPECT_EQ(rebuilt->documents[2].key, "barrier_transmission_2");
    EXPECT_EQ(cache.stored().size(), 2u);
}

TEST(SearchIndexCache, TheSixtyFifthStoreDropsTheOldest) {
    SearchIndexCache cache;
    ModelPackage small;
    small.model = "small";
    small.procedures.push_back(search_package().procedures[1]);
    // 65 registries at 65 addresses.
    std::vector<ModelPackage> registries(SearchIndexCache::kCapacity + 1, small);
    std::vector<const SearchIndex*> built;
    const auto held = cache.index_for(registries[0]);
    built.push_back(held.get());
    for (std::size_t k = 1; k < SearchIndexCache::kCapacity; ++k) built.push_back(cache.index_for(registries[k]).get());
    ASSERT_EQ(cache.stored().size(), SearchIndexCache::kCapacity);
    EXPECT_EQ(cache.stored().front().get(), built[0]);

    cache.index_for(registries[SearchIndexCache::kCapacity]);
    const auto stored = cache.stored();
    ASSERT_EQ(stored.size(), SearchIndexCache::kCapacity);
    EXPECT_EQ(stored.front().get(), built[1]) << "the oldest entry is gone";
    EXPECT_EQ(held->documents.at(0).key, "photon_pair") << "an index still held stays valid";
    EXPECT_EQ(held.use_count(), 1);

    EXPECT_EQ(cache.index_for(registries[5]).get(), built[5]) << "the others are still found";
    EXPECT_NE(cache.index_for(registries[0]).get(), held.get()) << "the dropped one is built again";
}

TEST(SearchIndexCache, OnceBrokenEveryCallBuildsAndNothingIsStored) {
    SearchIndexCache cache;
    const auto stored = cache.index_for(search_package());
    EXPECT_FALSE(cache.broken());
    cache.mark_broken();
    EXPECT_TRUE(cache.broken());
    const auto a = cache.index_for(search_package());
    const auto b = cache.index_for(search_package());
    EXPECT_NE(a.get(), stored.get()) << "the stored entry is not looked up";
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->documents.size(), 10u) << "a fresh index still serves";
    ASSERT_EQ(cache.stored().size(), 1u) << "nothing more is stored";
    EXPECT_EQ(search_in_index(*a, "barrier", 60), search_in_index(*stored, "barrier", 60));
}

// Eight first callers at once on a fresh cache: each gets a whole index; every caller that missed
// stored its own, and from then on every call gets the one stored first.
TEST(SearchIndexCache, EightFirstCallersAtOnce) {
    constexpr int kThreads = 8;
    const ModelPackage& package = search_package();
    const std::string want = search_in_index(search_index(), "barrier transm", 60);
    SearchIndexCache cache;
    std::latch start(kThreads);
    std::vector<std::shared_ptr<const SearchIndex>> got(kThreads);
    std::vector<std::string> replies(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                got[t] = cache.index_for(package);
                replies[t] = search_in_index(*got[t], "barrier transm", 60);
            });
        }
    }
    std::set<const SearchIndex*> distinct;
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_NE(got[t], nullptr);
        EXPECT_EQ(got[t]->documents.size(), 10u);
        EXPECT_EQ(replies[t], want);
        distinct.insert(got[t].get());
    }
    const auto stored = cache.stored();
    EXPECT_EQ(stored.size(), distinct.size()) << "each build was stored once";
    for (int k = 0; k < 3; ++k) EXPECT_EQ(cache.index_for(package).get(), stored.front().get());
    EXPECT_EQ(cache.stored().size(), stored.size());
}

}  // namespace

}  // namespace ask_search_cache_test
