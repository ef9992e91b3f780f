/*
 * Turns one reading of a question into the ordered JSON reply. The reading's key is looked up for
 * a title and a kind, and the kind decides whether the engine is asked to solve for a target. A
 * complete reading is computed before the target member is written, because the computed values
 * can replace that target with the exact output it approximates. An incomplete reading skips the
 * computation and returns early with what it lacks. Members keep the order in which they are
 * pushed, so moving a push changes the reply's layout.
 */
#include "ask/reply/ask_reply.h"

#include <algorithm>
#include <utility>

#include "ask/find/ask_forms.h"
#include "engine/explain.h"
#include "runtime/text_pieces.h"

namespace vorn {

namespace {

// An absent text becomes JSON null rather than a left-out member, so readers of the reply find the
// member either way.
Json optional_text(const std::optional<std::string>& text) { return text ? Json::string(*text) : Json::null(); }

Json text_array(std::span<const std::string> texts) {
    Json array = Json::array();
    for (const std::string& text : texts) array.push(Json::string(text));
    return array;
}

// Joins what kept a reading from being complete: needs {"m", "T"} and two unread values give "it
// needs: m, T; 2 stated value(s) could not be placed", followed by the doubts as they are worded.
std::string missing_parts(const AskCandidate& c) {
    std::vector<std::string> parts;
    if (!c.needs.empty()) parts.push_back("it needs: " + join_texts(c.needs, ", "));
    if (c.unread > 0) parts.push_back(std::to_string(c.unread) + " stated value(s) could not be placed");
    parts.insert(parts.end(), c.doubts.begin(), c.doubts.end());
    return join_texts(parts, "; ");
}

// The engine's reply to a computation as a JSON value, member for member and number texts as written.
Json compute_reply_json(const Answer& answer) {
    if (auto parsed = parse_json(write_compute_reply(answer))) return std::move(*parsed);
    // The writer only writes valid JSON; keep the outcome should that ever fail.
    Json reply = Json::object();
    reply.push_member("outcome", Json::string(answer.outcome));
    reply.push_member("message", Json::string(answer.message));
    return reply;
}

}  // namespace

std::optional<std::string> exact_output_shown(const ModelRegistry& registry, const AskCandidate& candidate,
                                              const Answer& answer) {
    if (!candidate.target || candidate.approximation_asked || candidate.target_written || answer.outcome != kSolved)
        return std::nullopt;
    // Only procedures are searched, so a key held by no procedure keeps its asked target.
    const ProcedureSpec* procedure = find_record_by_key(registry.procedures, candidate.key);
    if (procedure == nullptr) return std::nullopt;
    const auto spec = std::ranges::find(procedure->outputs, *candidate.target, &OutputSpec::symbol);
    // An output with no approximates entry stands for itself and has nothing to be replaced by.
    if (spec == procedure->outputs.end() || spec->approximates.empty()) return std::nullopt;
    // Both values come from the same answer, matched by output symbol; if either is absent there
    // is nothing to compare and the target stays.
    const auto approximate = std::ranges::find(answer.values, spec->symbol, &AnswerValue::name);
    const auto exact = std::ranges::find(answer.values, spec->approximates, &AnswerValue::name);
    if (approximate == answer.values.end() || exact == answer.values.end()) return std::nullopt;
    if (!approximation_shown(*spec, approximate->value, approximate->unit, exact->value, exact->unit)) return std::nullopt;
    return spec->approximates;
}

CapabilityTitle capability_title_kind(const ModelRegistry& registry, std::string_view key) {
    // The kind text is also compared in answered_response to choose how the request is built, so
    // "formula" must stay the same in both places.
    if (const RelationSpec* r = find_record_by_key(registry.relations, key)) return {r->name, "formula"};
    if (const ProcedureSpec* p = find_record_by_key(registry.procedures, key)) return {p->name, "procedure"};
    return {};
}

AskReply no_answer_response(std::string_view outcome, std::string_view message) {
    Json reply = Json::object();
    reply.push_member("outcome", Json::string(std::string(outcome)));
    reply.push_member("capability", Json::null());
    reply.push_member("inputs", Json::object());
    reply.push_member("target", Json::null());
    reply.push_member("message", Json::string(std::string(message)));
    return reply;
}

Json alternatives_list(const ModelRegistry& registry, std::span<const std::string> keys) {
    Json list = Json::array();
    for (const std::string& key : keys) {
        Json item = Json::object();
        item.push_member("capability", Json::string(key));
        // A key found in neither table is still listed, with an empty name.
        item.push_member("name", Json::string(capability_title_kind(registry, key).name));
        list.push(std::move(item));
    }
    return list;
}

AskReply answered_response(const ModelRegistry& registry, const AskCandidate& candidate, std::string_view reading,
                           Json alternatives) {
    const CapabilityTitle title = capability_title_kind(registry, candidate.key);
    const bool formula = title.kind == "formula";

    // A name read twice keeps its first place and its later value.
    Json inputs = Json::object();
    for (const ComputeInput& in : candidate.inputs) inputs.set(in.name, input_value_to_json(in.value));
    Json request = Json::object();
    request.push_member("key", Json::string(candidate.key));
    // Copied here, not moved, because the same inputs are moved into the reply further down.
    request.push_member("inputs", inputs);
    // A procedure computes all its outputs: only a formula is solved for the asked one.
    request.push_member("target", formula ? optional_text(candidate.target) : Json::null());

    Json reply = Json::object();
    reply.push_member("capability", Json::string(candidate.key));
    reply.push_member("name", Json::string(title.name));
    reply.push_member("kind", Json::string(title.kind));
    reply.push_member("inputs", std::move(inputs));
    // A complete reading is computed first: where its target is an approximation whose value shows other
    // digits than the exact one's, the exact one is the answer.
    std::optional<Answer> answer;
    // Only the reply's own target can change; the request built above keeps what was asked, or
    // null for a procedure.
    std::optional<std::string> target = candidate.target;
    if (candidate.complete()) {
        // Left empty for a procedure, whose outputs are all computed, which is how an
        // approximation and its exact counterpart can both be in one answer.
        std::optional<std::string_view> solved_for;
        if (formula && candidate.target) solved_for = *candidate.target;
        answer = compute_capability(registry, candidate.key, candidate.inputs, solved_for);
        if (auto exact = exact_output_shown(registry, candidate, *answer)) target = std::move(exact);
    }
    reply.push_member("target", optional_text(target));
    reply.push_member("request", std::move(request));
    reply.push_member("reading", Json::string(std::string(reading)));
    // What the question names rather than writes, said so that the user sees which mass was taken.
    if (!candidate.implied.empty()) reply.push_member("implied", text_array(candidate.implied));
    if (!candidate.multiplied.empty()) reply.push_member("multiplied", text_array(candidate.multiplied));
    if (!alternatives.items().empty()) reply.push_member("alternatives", std::move(alternatives));

    // This branch must return: the answer is filled only for a complete reading, and everything
    // below dereferences it.
    if (!candidate.complete()) {
        reply.push_member("outcome", Json::string(std::string(kNeedsInput)));
        reply.push_member("needs", text_array(candidate.needs));
        reply.push_member("message", Json::string("This looks like " + title.name +
                                                  ", but the question could not be read completely (" +
                                                  missing_parts(candidate) +
                                                  "). Check the inputs and solve it from the form."));
        return reply;
    }

    reply.push_member("outcome", Json::string(answer->outcome));
    // A solved reading opens with its title and then says what was taken: title "Photon energy"
    // with the implied text "m = 1 kg" gives "Photon energy. Taken from what the question names: m
    // = 1 kg." Any other outcome carries the engine's message alone, though the implied and
    // multiplied members are still in the reply.
    std::string message = answer->outcome == kSolved ? title.name + "." : answer->message;
    if (answer->outcome == kSolved && !candidate.implied.empty())
        message += " " + std::string(kImpliedValuesLead) + join_texts(candidate.implied, "; ") + ".";
    if (answer->outcome == kSolved && !candidate.multiplied.empty())
        message += " " + std::string(kMultipliedValuesLead) + join_texts(candidate.multiplied, "; ") + ".";
    reply.push_member("message", Json::string(std::move(message)));
    // The engine's reply is nested whole, so its outcome appears both here and at the top level.
    reply.push_member("answer", compute_reply_json(*answer));
    return reply;
}

}  // namespace vorn
