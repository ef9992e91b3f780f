// The desktop's side of search and of questions in words: the engine's ranked reply made into sorted
// hit rows behind a one-entry cache, and a question's reply made into a reading or a fallback. Nothing
// here needs a window, and every entry may be called from any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "compute.h"
#include "engine/json.h"

namespace zemrak {

// One capability of a search reply or of a reading, as the side list and the reading show it.
struct SearchHitRow {
    std::string key;
    std::string name;           // the index's display name, else the engine's, else the key
    std::string topic;          // the index's topic, else the engine's
    std::string model_display;  // the index's model name, else the model id
    std::string model_id;
    float score = 0.0f;
    friend bool operator==(const SearchHitRow&, const SearchHitRow&) = default;
};

// A row for a capability, named from the embedded index when it lists the key.
SearchHitRow make_search_hit(std::string_view model_id, std::string_view key, std::string_view name, float score,
                             std::string_view topic);

// The "score" of a reply element: a finite number narrowed to single precision, else 0.
float search_score(const vorn::Json& element);

// The text of a reply member; nullptr when the reply is no object or the member is missing or no string.
const std::string* member_text(const vorn::Json& object, std::string_view name);

// The engine's search as the desktop calls it: (query, limit) -> the reply's JSON text.
using SearchEngine = std::function<std::string(std::string_view query, std::size_t limit)>;

// A list of hit rows that never changes once made: the cache hands the same list to every caller that
// asks for the same text, so a frame with an unchanged text copies nothing.
class HitList {
public:
    HitList() = default;
    explicit HitList(std::vector<SearchHitRow> rows)
        : rows_(std::make_shared<const std::vector<SearchHitRow>>(std::move(rows))) {}

    const std::vector<SearchHitRow>& rows() const { return rows_ ? *rows_ : no_rows(); }
    operator const std::vector<SearchHitRow>&() const { return rows(); }
    std::size_t size() const { return rows().size(); }
    bool empty() const { return rows().empty(); }
    const SearchHitRow& operator[](std::size_t i) const { return rows()[i]; }
    auto begin() const { return rows().begin(); }
    auto end() const { return rows().end(); }
    friend bool operator==(const HitList& a, const std::vector<SearchHitRow>& b) { return a.rows() == b; }

private:
    static const std::vector<SearchHitRow>& no_rows();
    std::shared_ptr<const std::vector<SearchHitRow>> rows_;
};

// Search rows behind a one-entry cache of (query without its leading blanks, limit). The panel asks on
// every frame, so an unchanged text costs one comparison and a copy; the lock is never held across the
// engine's search, so two callers that miss together both ask and the later one stays cached.
class HitSearch {
public:
    explicit HitSearch(SearchEngine engine) : engine_(std::move(engine)) {}
    // The hits, best first, at most `limit`; a blank query gives none without asking the engine.
    HitList rows(std::string_view query, std::size_t limit);

private:
    struct Entry {
        std::string text;
        std::size_t limit = 0;
        HitList rows;
    };
    SearchEngine engine_;
    std::mutex mutex_;
    std::optional<Entry> cache_;
};

// The engine's search over the embedded model, uncached.
std::string engine_search(std::string_view query, std::size_t limit);

// The process's cached search of the embedded model.
HitList search_model(std::string_view query, std::size_t limit);

// ---- Questions in words ---------------------------------------------------------------------------

// One value read from a question, as the form's value and unit boxes take it.
struct ReadInput {
    std::string name;
    std::string value;
    std::string unit;
    friend bool operator==(const ReadInput&, const ReadInput&) = default;
};

// What a question in words was read as.
struct AskReading {
    SearchHitRow hit;
    std::vector<ReadInput> inputs;
    std::vector<SearchHitRow> alternatives;  // at most 6, never `hit`, none twice
    std::string outcome;
    std::string message;
    std::vector<std::string> needs;
    // The values taken from what the question names, as the reply says them ("m: the electron mass,
    // 9.1093837139e-31 kg").
    std::vector<std::string> implied;
    // The values worked out from a multiplier the question writes before them, as the reply says them
    // ("T: 300 K, half of 600 K").
    std::vector<std::string> multiplied;
    std::optional<std::string> target;
    bool answered = false;
    // The output the question asks for, as the reply names it; none where it asks for none.
    std::optional<std::string> asked;
    // The answer to the question, where the reader computed it: the row of the asked output, or of the
    // capability's main output where the question asks for none.
    std::optional<ValueRow> answer;
};

// What a question without a reading leaves: a message and the closest capabilities.
struct SearchFallback {
    std::string message;
    std::vector<SearchHitRow> hits;  // at most 6
};

using AskResult = std::variant<AskReading, SearchFallback>;

inline constexpr std::size_t kMaxAlternatives = 6;
inline constexpr std::string_view kBlankQuestion = "Type a question, e.g. one of the worked examples.";
inline constexpr std::string_view kNotRead =
    "No model reads this question. Try other words, use a worked example's wording, or search on the left.";

// A value text split into the number that leads it and its unit: "3 kg" is "3" and "kg"; a text
// without a number followed by blanks and more ("3kg", "1e m", "H T") stays whole with no unit.
ReadInput split_value_unit(std::string name, std::string_view text);

// The line a reading shows of the values taken from what the question names: "Taken from what the
// question names: m: the electron mass, 9.1093837139e-31 kg." (several joined by "; "); empty for none.
std::string implied_text(const std::vector<std::string>& implied);
// The same of the values worked out from a multiplier: "Worked out from the question: T: 300 K, half of
// 600 K."; empty for none.
std::string multiplied_text(const std::vector<std::string>& multiplied);

// The engine's entries a question goes through; tests give their own replies.
struct AskEngine {
    std::function<vorn::Json(std::string_view question)> ask;  // the reader's reply, a JSON object
    SearchEngine search;  // the uncached search, for the score
    // The closest capabilities of a question read as nothing (the cached search).
    std::function<std::vector<SearchHitRow>(std::string_view query, std::size_t limit)> closest;
    // The value rows of a computed answer (the reply's "answer") of a capability, as its page shows them
    // but each read on its own; none given: a reading carries no answer row.
    std::function<std::vector<ValueRow>(std::string_view capability, const vorn::Json& answer)> answer_rows;
};

// The question read through `engine`.
AskResult ask_question(const AskEngine& engine, std::string_view question);

// The question read by the embedded model's reader, on the calling thread.
AskResult ask_question(std::string_view question);

}  // namespace zemrak
