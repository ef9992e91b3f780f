/*
 * Builds the JSON replies to a question, either for one that gets no capability or for the
 * capability a candidate stands for. For a candidate, the key is looked up in the registry and the
 * values read are laid out as a request. The reply then either stops with what is still needed or
 * carries the computed answer. Both ways out give an outcome and a message, but only the second
 * runs the computation.
 */
#include "ask/ask_reply.h"

#include <utility>

#include "ask/ask_forms.h"
#include "runtime/text_pieces.h"

namespace vorn {

namespace {

Json request_inputs(std::span<const ComputeInput> inputs) {
    // A name read twice keeps its first place and its later value.
    Json object = Json::object();
    for (const ComputeInput& in : inputs) object.set(in.name, input_value_to_json(in.value));
    return object;
}

Json optional_text(const std::optional<std::string>& text) { return text ? Json::string(*text) : Json::null(); }

// "it needs: …", "{n} stated value(s) could not be placed", then each doubt.
std::string missing_parts(const AskCandidate& c) {
    // With the needs "mass" and "speed", one unread value and no doubts, the text is "it needs:
    // mass, speed; 1 stated value(s) could not be placed".
    std::vector<std::string> parts;
    if (!c.needs.empty()) parts.push_back("it needs: " + join_texts(c.needs, ", "));
    if (c.unread > 0) parts.push_back(std::to_string(c.unread) + " stated value(s) could not be placed");
    parts.insert(parts.end(), c.doubts.begin(), c.doubts.end());
    return join_texts(parts, "; ");
}

}  // namespace

// Relations are searched before procedures, so a key held by both is titled as a formula. A key in
// neither gives a default title rather than an error.
CapabilityTitle capability_title_kind(const ModelRegistry& registry, std::string_view key) {
    if (const RelationSpec* r = find_record_by_key(registry.relations, key)) return {r->name, "formula"};
    if (const ProcedureSpec* p = find_record_by_key(registry.procedures, key)) return {p->name, "procedure"};
    return {};
}

// These five members also occur in every answered reply, so a reader can look them up without
// first knowing which kind of reply it got.
AskReply no_answer_response(std::string_view outcome, std::string_view message) {
    Json reply = Json::object();
    reply.push_member("outcome", Json::string(std::string(outcome)));
    reply.push_member("capability", Json::null());
    reply.push_member("inputs", Json::object());
    reply.push_member("target", Json::null());
    reply.push_member("message", Json::string(std::string(message)));
    return reply;
}

// The list follows the order of the keys. Without keys it is an empty array, which
// answered_response leaves out of its reply.
Json alternatives_list(const ModelRegistry& registry, std::span<const std::string> keys) {
    Json list = Json::array();
    for (const std::string& key : keys) {
        Json item = Json::object();
        item.push_member("capability", Json::string(key));
        item.push_member("name", Json::string(capability_title_kind(registry, key).name));
        list.push(std::move(item));
    }
    return list;
}

AskReply answered_response(const ModelRegistry& registry, const AskCandidate& candidate, std::string_view reading,
                           Json alternatives) {
    const CapabilityTitle title = capability_title_kind(registry, candidate.key);
    const bool formula = title.kind == "formula";

    Json request = Json::object();
    request.push_member("key", Json::string(candidate.key));
    request.push_member("inputs", request_inputs(candidate.inputs));
    // A procedure computes all its outputs: only a formula is solved for the asked one.
    request.push_member("target", formula ? optional_text(candidate.target) : Json::null());

    Json reply = Json::object();
    reply.push_member("capability", Json::string(candidate.key));
    reply.push_member("name", Json::string(title.name));
    reply.push_member("kind", Json::string(title.kind));
    // Read from the request before the request is moved into the reply below; after that move it
    // must not be read.
    reply.push_member("inputs", *request.find("inputs"));
    // Unlike the request's target, this one is kept for a procedure too, so the reply still tells
    // which output was asked for.
    reply.push_member("target", optional_text(candidate.target));
    reply.push_member("request", std::move(request));
    reply.push_member("reading", Json::string(std::string(reading)));
    // What the question names rather than writes, said so that the user sees which mass was taken.
    if (!candidate.implied.empty()) {
        Json implied = Json::array();
        for (const std::string& text : candidate.implied) implied.push(Json::string(text));
        reply.push_member("implied", std::move(implied));
    }
    if (!alternatives.items().empty()) reply.push_member("alternatives", std::move(alternatives));

    // An incomplete candidate returns from this branch without computing, so its reply has no
    // "answer" member. The "needs" array is written even when it is empty.
    if (!candidate.complete()) {
        Json needs = Json::array();
        for (const std::string& n : candidate.needs) needs.push(Json::string(n));
        reply.push_member("outcome", Json::string(std::string(kNeedsInput)));
        reply.push_member("needs", std::move(needs));
        reply.push_member("message", Json::string("This looks like " + title.name +
                                                  ", but the question could not be read completely (" +
                                                  missing_parts(candidate) +
                                                  "). Check the inputs and solve it from the form."));
        return reply;
    }

    // Stays unset for a procedure and for a candidate without a target. When set, it is a view
    // into candidate.target, not a copy of the text.
    std::optional<std::string_view> target;
    if (formula && candidate.target) target = *candidate.target;
    const Answer answer = compute_capability(registry, candidate.key, candidate.inputs, target);
    reply.push_member("outcome", Json::string(answer.outcome));
    std::string message = answer.outcome == kSolved ? title.name + "." : answer.message;
    // The message tells the implied values only when solved; with other outcomes they appear just
    // in the "implied" member.
    if (answer.outcome == kSolved && !candidate.implied.empty())
        message += " " + std::string(kImpliedValuesLead) + join_texts(candidate.implied, "; ") + ".";
    reply.push_member("message", Json::string(std::move(message)));
    reply.push_member("answer", compute_reply_json(answer));
    return reply;
}

Json compute_reply_json(const Answer& answer) {
    // Going through the written text and back gives the nested answer the same members as
    // write_compute_reply, with no second list of them to keep in step.
    if (auto parsed = parse_json(write_compute_reply(answer))) return std::move(*parsed);
    // The writer only writes valid JSON; keep the outcome should that ever fail.
    Json reply = Json::object();
    reply.push_member("outcome", Json::string(answer.outcome));
    reply.push_member("message", Json::string(answer.message));
    return reply;
}

}  // namespace vorn
