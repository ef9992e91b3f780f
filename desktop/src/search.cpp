// Search rows: the engine's reply read leniently (a malformed element is dropped, a malformed score is
// 0), named from the embedded index, sorted, and kept in a one-entry cache.
#include "search.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "ask/find/ask_search.h"
#include "data.h"
#include "runtime/utf8.h"

namespace zemrak {

namespace {

constexpr std::string_view kSearchModelId = "quantum_physics";

// A double narrowed to single precision; beyond its range an infinity of the same sign.
float narrow_score(double d) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    if (std::fabs(d) > static_cast<double>(FLT_MAX)) return d > 0.0 ? inf : -inf;
    return static_cast<float>(d);
}

// Higher score first, then model id and key byte by byte.
bool ranks_before(const SearchHitRow& a, const SearchHitRow& b) {
    if (a.score > b.score) return true;
    if (a.score < b.score) return false;
    if (a.model_id != b.model_id) return a.model_id < b.model_id;
    return a.key < b.key;
}

std::vector<SearchHitRow> hit_rows_of_reply(std::string_view reply, std::size_t limit) {
    std::vector<SearchHitRow> rows;
    const auto parsed = vorn::parse_json(reply);
    if (!parsed || !parsed->is_array()) return rows;
    for (const vorn::Json& element : parsed->items()) {
        if (!element.is_object()) continue;
        const std::string* key = member_text(element, "key");
        if (!key) continue;
        const std::string* name = member_text(element, "name");
        const std::string* topic = member_text(element, "topic");
        rows.push_back(make_search_hit(kSearchModelId, *key, name ? *name : "", search_score(element), topic ? *topic : ""));
    }
    std::stable_sort(rows.begin(), rows.end(), ranks_before);
    if (rows.size() > limit) rows.resize(limit);
    return rows;
}

}  // namespace

const std::string* member_text(const vorn::Json& object, std::string_view name) {
    const vorn::Json* member = object.is_object() ? object.find(name) : nullptr;
    return member && member->is_string() ? &member->text() : nullptr;
}

float search_score(const vorn::Json& element) {
    const vorn::Json* score = element.is_object() ? element.find("score") : nullptr;
    if (!score || !score->is_number()) return 0.0f;
    const std::optional<double> value = score->number_as_double();
    if (!value || !std::isfinite(*value)) return 0.0f;
    return narrow_score(*value);
}

SearchHitRow make_search_hit(std::string_view model_id, std::string_view key, std::string_view name, float score,
                             std::string_view topic) {
    SearchHitRow row;
    row.key = std::string(key);
    row.model_id = std::string(model_id);
    row.score = score;
    const IndexModel* model = find_index_model(bundled_index(), model_id);
    row.model_display = model ? model->display : std::string(model_id);
    if (model)
        for (const IndexTopic& index_topic : model->topics)
            for (const IndexCap& cap : index_topic.caps)
                if (cap.key == key) {
                    row.name = cap.display;
                    row.topic = index_topic.name;
                    return row;
                }
    row.name = std::string(name.empty() ? key : name);
    row.topic = std::string(topic);
    return row;
}

const std::vector<SearchHitRow>& HitList::no_rows() {
    static const std::vector<SearchHitRow> none;
    return none;
}

HitList HitSearch::rows(std::string_view query, std::size_t limit) {
    const std::string_view trimmed = vorn::trim_white_space(query);
    if (trimmed.empty()) return {};
    // A trailing blank tells the engine the last word is complete, so only leading blanks go.
    const std::string_view text = query.substr(static_cast<std::size_t>(trimmed.data() - query.data()));
    {
        std::lock_guard lock(mutex_);
        if (cache_ && cache_->limit == limit && cache_->text == text) return cache_->rows;
    }
    HitList rows(hit_rows_of_reply(engine_(text, limit), limit));
    std::lock_guard lock(mutex_);
    cache_ = Entry{std::string(text), limit, rows};
    return rows;
}

std::string engine_search(std::string_view query, std::size_t limit) {
    return vorn::search_capabilities(quantum_physics::model_registry(), query, limit);
}

HitList search_model(std::string_view query, std::size_t limit) {
    static HitSearch* const search = new HitSearch(&engine_search);  // kept past exit: workers may still search
    return search->rows(query, limit);
}

}  // namespace zemrak
