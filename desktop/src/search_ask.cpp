// A question's reply made into what the window acts on: a reading with the values read, split into the
// form's value and unit boxes, or a fallback with the closest capabilities. Every member of the reply
// is optional; a missing or mistyped one reads as empty.
#include <cstddef>

#include "ask/reply/ask_reply.h"
#include "data.h"
#include "runtime/text_pieces.h"
#include "runtime/utf8.h"
#include "search.h"

namespace zemrak {

using vorn::is_ascii_digit;

namespace {

using vorn::Json;

// Passed to make_search_hit for each row built here, so names and topics are looked up in the
// index under this id; same_capability then in effect compares keys.
constexpr std::string_view kAskModelId = "quantum_physics";
// How deep score_of looks: a capability the search ranks below this many hits gets score 0.
constexpr std::size_t kScoreHits = 20;

std::string text_or_empty(const Json& object, std::string_view name) {
    const std::string* text = member_text(object, name);
    return text ? *text : std::string();
}

// The pointer leads into `object`, so it is good only as long as that JSON value lives. A member
// of another type, an explicit null included, reads as missing.
const Json* member_of_type(const Json& object, std::string_view name, Json::Type type) {
    const Json* member = object.is_object() ? object.find(name) : nullptr;
    return member && member->type() == type ? member : nullptr;
}

// The length of the number that opens `text`, 0 when it opens with none.
std::size_t leading_number(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Where the part after the sign starts, so that a sign alone, or "e5" without anything before
    // the "e", does not open an exponent.
    const std::size_t run = i;
    bool digit = false;
    while (i < text.size() && (is_ascii_digit(text[i]) || text[i] == '.')) digit |= is_ascii_digit(text[i++]);
    // "-1.5e-3 V" reaches i = 4 before the "e", and the exponent's digits end at j = 7, so the
    // length is 7. In "1e m" no digit follows the "e" and the length stays 1.
    if (i > run && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t exponent = j;
        while (j < text.size() && is_ascii_digit(text[j])) ++j;
        if (j > exponent) {  // an "e" without digits after it belongs to what follows
            digit = true;
            i = j;
        }
    }
    return digit ? i : 0;
}

bool is_scalar(const Json& value) { return !value.is_array() && !value.is_object(); }

// Only a string value can fill the unit box, through split_value_unit; the other types leave the
// unit empty.
ReadInput read_input(const std::string& name, const Json& value) {
    switch (value.type()) {
    case Json::Type::Null: return {name, "", ""};
    case Json::Type::Bool: return {name, value.as_bool() ? "true" : "false", ""};
    case Json::Type::String: return split_value_unit(name, value.text());
    case Json::Type::Array: {
        bool flat = true;
        for (const Json& item : value.items()) flat = flat && is_scalar(item);
        // A nested array or object leaves the switch, and the whole value is written as JSON
        // below. A flat list becomes box text instead: ["up", "down"] gives "up, down" without
        // quotes, and an empty list gives an empty value.
        if (!flat) break;
        std::string joined;
        for (std::size_t k = 0; k < value.items().size(); ++k) {
            const Json& item = value.items()[k];
            if (k > 0) joined += ", ";
            joined += item.is_string() ? item.text() : vorn::write_json(item);
        }
        return {name, std::move(joined), ""};
    }
    case Json::Type::Number:
    case Json::Type::Object: break;
    }
    return {name, vorn::write_json(value), ""};
}

// The score the search gives the capability for the question, 0 when it is not among the first hits.
float score_of(const AskEngine& engine, std::string_view question, const std::string& capability) {
    // This runs a search of its own for each reading, since the reader's reply is not where the
    // score is taken from. A search reply that does not parse or is no array gives 0.
    const auto reply = vorn::parse_json(engine.search(question, kScoreHits));
    if (!reply || !reply->is_array()) return 0.0f;
    for (const Json& element : reply->items()) {
        const std::string* key = member_text(element, "key");
        if (key && *key == capability) return search_score(element);
    }
    return 0.0f;
}

// The row that answers the question: the asked output's, else the main output's (the answer's "target").
std::optional<ValueRow> answer_row(std::vector<ValueRow> rows, const Json& answer,
                                   const std::optional<std::string>& asked) {
    const std::string* main = member_text(answer, "target");
    // An asked output decides alone: when no row bears its name the result is none, not the main
    // output's row.
    const std::string* name = asked ? &*asked : main;
    if (!name) return std::nullopt;
    for (ValueRow& row : rows)
        if (row.name == *name) return std::move(row);
    return std::nullopt;
}

bool same_capability(const SearchHitRow& a, const SearchHitRow& b) { return a.model_id == b.model_id && a.key == b.key; }

AskReading reading_of(const AskEngine& engine, std::string_view question, const Json& reply,
                      const std::string& capability) {
    AskReading reading;
    // The hit comes first because the alternatives below are compared with it. The empty topic
    // means that only the index can supply one.
    reading.hit = make_search_hit(kAskModelId, capability, text_or_empty(reply, "name"),
                                  score_of(engine, question, capability), "");

    const Json* request = member_of_type(reply, "request", Json::Type::Object);
    const Json* inputs = request ? member_of_type(*request, "inputs", Json::Type::Object) : nullptr;
    // Inputs inside "request" win; those at the top level of the reply are read only when the
    // request is missing or holds no "inputs" object.
    if (!inputs) inputs = member_of_type(reply, "inputs", Json::Type::Object);
    if (inputs)
        for (const vorn::JsonMember& member : inputs->members()) reading.inputs.push_back(read_input(member.key, member.value));
    // This target belongs to the request. The "target" at the top level of the reply is a separate
    // member and goes to `asked` below.
    if (request)
        if (const std::string* target = member_text(*request, "target")) reading.target = *target;

    if (const Json* alternatives = member_of_type(reply, "alternatives", Json::Type::Array))
        for (const Json& alternative : alternatives->items()) {
            const std::string* key = member_text(alternative, "capability");
            if (!key) continue;
            SearchHitRow row = make_search_hit(kAskModelId, *key, text_or_empty(alternative, "name"), 0.0f, "");
            // An alternative that repeats the hit or a row already kept is dropped, and the first
            // one in the reply's order stays.
            if (same_capability(row, reading.hit)) continue;
            bool listed = false;
            for (const SearchHitRow& kept : reading.alternatives) listed = listed || same_capability(row, kept);
            if (!listed) reading.alternatives.push_back(std::move(row));
        }
    // Cut after the filtering, so dropped entries take no place: eight alternatives with the hit
    // and one repeat among them still leave six.
    if (reading.alternatives.size() > kMaxAlternatives) reading.alternatives.resize(kMaxAlternatives);

    reading.outcome = text_or_empty(reply, "outcome");
    // Looked up without a type, as an answer of any type but null counts.
    const Json* answer = reply.is_object() ? reply.find("answer") : nullptr;
    // An ambiguous outcome is never answered, even when the reply carries an answer; `answer` is
    // therefore not null wherever `answered` is true.
    reading.answered = reading.outcome != "AMBIGUOUS" && answer && !answer->is_null();
    if (const std::string* asked = member_text(reply, "target")) reading.asked = *asked;
    // An empty answer_rows function must not be called, as that would throw; the reading then has
    // no answer row.
    if (reading.answered && engine.answer_rows)
        reading.answer = answer_row(engine.answer_rows(capability, *answer), *answer, reading.asked);
    reading.message = text_or_empty(reply, "message");
    // Copies the strings of a list member in order and skips elements of other types; a missing
    // list leaves `into` as it was.
    const auto texts = [&](std::string_view name, std::vector<std::string>& into) {
        if (const Json* list = member_of_type(reply, name, Json::Type::Array))
            for (const Json& item : list->items())
                if (item.is_string()) into.push_back(item.text());
    };
    texts("needs", reading.needs);
    texts("implied", reading.implied);
    texts("multiplied", reading.multiplied);
    return reading;
}

SearchFallback fallback_of(const AskEngine& engine, std::string_view question, const Json& reply) {
    SearchFallback fallback;
    if (const Json* alternatives = member_of_type(reply, "alternatives", Json::Type::Array))
        for (const Json& alternative : alternatives->items())
            if (const std::string* key = member_text(alternative, "capability"))
                fallback.hits.push_back(make_search_hit(kAskModelId, *key, text_or_empty(alternative, "name"), 0.0f, ""));
    // The search is asked only when the reply names no usable alternative.
    if (fallback.hits.empty()) fallback.hits = engine.closest(question, kMaxAlternatives);
    if (fallback.hits.size() > kMaxAlternatives) fallback.hits.resize(kMaxAlternatives);
    const std::string message = text_or_empty(reply, "message");
    // The reply's own message is shown only for an ambiguous question; with any other outcome, or
    // an empty message, the fixed text stands in.
    fallback.message = text_or_empty(reply, "outcome") == "AMBIGUOUS" && !message.empty() ? message : std::string(kNotRead);
    return fallback;
}

}  // namespace

ReadInput split_value_unit(std::string name, std::string_view text) {
    const std::string_view trimmed = vorn::trim_white_space(text);
    const std::size_t number = leading_number(trimmed);
    if (number > 0 && number < trimmed.size()) {
        std::size_t after = number;
        // `after` moves past one whole UTF-8 character, which only has to be white space. Since
        // `trimmed` does not end in white space, text must follow it and the unit is never empty:
        // "300 K" gives "300" and "K".
        if (vorn::is_white_space(vorn::utf8_next_char(trimmed, after)))
            return {std::move(name), std::string(trimmed.substr(0, number)),
                    std::string(vorn::trim_white_space(trimmed.substr(number)))};
    }
    return {std::move(name), std::string(trimmed), ""};
}

namespace {

// One line of what a reading took beside the values written: the lead, the texts joined by "; " and a
// full stop; empty for none.
std::string said_line(std::string_view lead, const std::vector<std::string>& texts) {
    // Without this an empty list would still show the lead and a full stop.
    if (texts.empty()) return {};
    return std::string(lead) + vorn::join_texts(texts, "; ") + ".";
}

}  // namespace

std::string implied_text(const std::vector<std::string>& implied) { return said_line(vorn::kImpliedValuesLead, implied); }

std::string multiplied_text(const std::vector<std::string>& multiplied) {
    return said_line(vorn::kMultipliedValuesLead, multiplied);
}

AskResult ask_question(const AskEngine& engine, std::string_view question) {
    const std::string_view trimmed = vorn::trim_white_space(question);
    if (trimmed.empty()) return SearchFallback{std::string(kBlankQuestion), {}};
    const Json reply = engine.ask(trimmed);
    // The "capability" string alone decides between reading and fallback. It points into `reply`,
    // which must live until reading_of has copied what it needs.
    if (const std::string* capability = member_text(reply, "capability"))
        return reading_of(engine, trimmed, reply, *capability);
    return fallback_of(engine, trimmed, reply);
}

}  // namespace zemrak
