#include <bit>
#include <cstring>
#include <exception>

#include "ask/find/ask_index.h"

namespace vorn {

// ---- SipHash-1-3 -----------------------------------------------------------------------------------

namespace {

[[gnu::always_inline]] inline void sip_round(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3) {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
}

std::uint64_t load_le(const char* p) {
    std::uint64_t m = 0;
    std::memcpy(&m, p, sizeof m);
    if constexpr (std::endian::native == std::endian::big) m = __builtin_bswap64(m);
    return m;
}

}  // namespace

void SipHash13::compress(std::uint64_t m) {
    v3_ ^= m;
    sip_round(v0_, v1_, v2_, v3_);
    v0_ ^= m;
}

void SipHash13::update(std::string_view bytes) {
    // A fingerprint feeds many short texts: the bytes of a partly filled word are placed without a
    // division per byte, whole words go straight from the text.
    const std::size_t n = bytes.size();
    std::size_t fill = length_ % 8;
    std::size_t i = 0;
    length_ += n;
    if (fill != 0) {
        for (; i < n && fill < 8; ++i, ++fill)
            tail_ |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * fill);
        if (fill < 8) return;
        compress(tail_);
        tail_ = 0;
    }
    if (i + 8 <= n) {
        // The state in locals: the text's bytes may alias the members, which would be reloaded each word.
        std::uint64_t v0 = v0_, v1 = v1_, v2 = v2_, v3 = v3_;
        for (; i + 8 <= n; i += 8) {
            const std::uint64_t m = load_le(bytes.data() + i);
            v3 ^= m;
            sip_round(v0, v1, v2, v3);
            v0 ^= m;
        }
        v0_ = v0, v1_ = v1, v2_ = v2, v3_ = v3;
    }
    for (unsigned shift = 0; i < n; ++i, shift += 8)
        tail_ |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << shift;
}

void SipHash13::update_u64_le(std::uint64_t v) {
    // Eight bytes least significant first: they complete the partly filled word and start the next
    // with the same number of bytes.
    const unsigned fill = static_cast<unsigned>(length_ % 8);
    length_ += 8;
    if (fill == 0) {
        compress(v);
        return;
    }
    compress(tail_ | (v << (8 * fill)));
    tail_ = v >> (64 - 8 * fill);
}

std::uint64_t SipHash13::finish() const {
    SipHash13 h = *this;
    h.compress((length_ << 56) | tail_);
    h.v2_ ^= 0xFF;
    for (int k = 0; k < 3; ++k) sip_round(h.v0_, h.v1_, h.v2_, h.v3_);
    return h.v0_ ^ h.v1_ ^ h.v2_ ^ h.v3_;
}

std::uint64_t siphash13(std::string_view bytes) {
    SipHash13 h;
    h.update(bytes);
    return h.finish();
}

std::uint64_t model_fingerprint(const ModelPackage& package) {
    // Every text ends with 0xFF, a byte UTF-8 never holds, so moving a character from one text to
    // the next changes the stream.
    static constexpr std::string_view kEnd = "\xFF";
    SipHash13 h;
    h.update(package.model);
    h.update(kEnd);
    h.update(package.version);
    h.update(kEnd);
    h.update_u64_le(package.forms.size());
    for (const RelationSpec& r : package.relations) {
        h.update(r.key);
        h.update(kEnd);
    }
    for (const ProcedureSpec& p : package.procedures) {
        h.update(p.key);
        h.update(kEnd);
        h.update(p.name);
        h.update(kEnd);
        h.update_u64_le(p.templates.size());
        h.update_u64_le(p.inputs.size());
    }
    return h.finish();
}

// ---- The cache -------------------------------------------------------------------------------------

namespace {

// Marks the cache broken when its locked section is left by an exception, the way a poisoned lock
// would be: the entries may be half changed, so they are never read again.
class BreakOnUnwind {
public:
    explicit BreakOnUnwind(bool& broken) : broken_(broken), pending_(std::uncaught_exceptions()) {}
    ~BreakOnUnwind() {
        if (std::uncaught_exceptions() > pending_) broken_ = true;
    }
    BreakOnUnwind(const BreakOnUnwind&) = delete;
    BreakOnUnwind& operator=(const BreakOnUnwind&) = delete;

private:
    bool& broken_;
    int pending_;
};

}  // namespace

SearchIndexCache::SearchIndexCache() { entries_.reserve(kCapacity); }

std::shared_ptr<const SearchIndex> SearchIndexCache::index_for(const ModelRegistry& registry) {
    const std::uint64_t fingerprint = model_fingerprint(registry);
    {
        std::lock_guard lock(mutex_);
        BreakOnUnwind guard(broken_);
        if (!broken_) {
            for (const CachedIndex& e : entries_)
                if (e.registry == &registry && e.fingerprint == fingerprint) return e.index;
        }
    }
    // Built without the lock, so a caller that only needs a stored index never waits for a build.
    auto index = std::make_shared<const SearchIndex>(build_search_index(registry));
    std::shared_ptr<const SearchIndex> dropped;  // released after unlocking
    {
        std::lock_guard lock(mutex_);
        BreakOnUnwind guard(broken_);
        if (!broken_) {
            if (entries_.size() >= kCapacity) {
                dropped = std::move(entries_.front().index);
                entries_.erase(entries_.begin());
            }
            entries_.push_back(CachedIndex{&registry, fingerprint, index});
        }
    }
    return index;
}

void SearchIndexCache::mark_broken() {
    std::lock_guard lock(mutex_);
    broken_ = true;
}

bool SearchIndexCache::broken() const {
    std::lock_guard lock(mutex_);
    return broken_;
}

std::vector<std::shared_ptr<const SearchIndex>> SearchIndexCache::stored() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<const SearchIndex>> out;
    for (const CachedIndex& e : entries_) out.push_back(e.index);
    return out;
}

SearchIndexCache& search_index_cache() {
    static SearchIndexCache* const cache = new SearchIndexCache();
    return *cache;
}

std::shared_ptr<const SearchIndex> search_index_for_model(const ModelRegistry& registry) {
    return search_index_cache().index_for(registry);
}

}  // namespace vorn
