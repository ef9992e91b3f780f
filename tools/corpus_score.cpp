/*
 * Judges a reader's reply to a corpus question against the labels the question carries, and
 * compares such judgements between runs. parse_question turns one JSON text into a CorpusQuestion,
 * and score_reply sorts the inputs of a reply to it into right, open, wrong and unstated lists and
 * sets the verdict flags. write_record and read_record carry the resulting Scored values to JSON
 * and back, so an earlier run can be loaded without its questions. worse_reasons and reads_better
 * then compare an earlier and a later Scored for one question, while Tally::add sums them and
 * describe prints one.
 */
#include "corpus_score.h"

#include <algorithm>
#include <utility>

#include "ask_stated_values.h"
#include "engine/coerce.h"
#include "engine/given.h"

namespace ask_corpus {

using vorn::Json;
using vorn::JsonMember;

namespace {

bool holds(const std::vector<std::string>& texts, std::string_view t) { return std::ranges::find(texts, t) != texts.end(); }

// A missing member, a JSON null and a value of another type all come back as the empty string, so
// callers test for empty to learn that nothing was given.
std::string text_or_empty(const Json* j) { return j != nullptr && j->is_string() ? j->text() : std::string(); }

Json texts_json(const std::vector<std::string>& texts) {
    Json out = Json::array();
    for (const std::string& t : texts) out.push(Json::string(t));
    return out;
}

// An absent list reads as an empty one, which is what lets record_json leave empty lists out. A
// list that is present must hold texts only, and `what` opens the error message.
std::expected<std::vector<std::string>, std::string> texts_of(const Json* j, std::string_view what) {
    std::vector<std::string> out;
    if (j == nullptr) return out;
    if (!j->is_array()) return std::unexpected(std::string(what) + " is not a list");
    for (const Json& item : j->items()) {
        if (!item.is_string()) return std::unexpected(std::string(what) + " holds something other than a text");
        out.push_back(item.text());
    }
    return out;
}

// A stated value as text the engine reads, with the tolerance it is held to: a number as written, a
// list as its items joined by commas, a text without the mark of an implied value.
std::pair<std::string, double> stated_text(const Json& v) {
    // A list of 1, 2 and 3 becomes "1, 2, 3". The separator is put before an item only once `out`
    // has content.
    if (v.is_array()) {
        std::string out;
        for (const Json& item : v.items()) out += (out.empty() ? "" : ", ") + item.text();
        return {out, kWrittenTolerance};
    }
    // The mark is the last character, so "300 K~" is compared as "300 K" under kImpliedTolerance.
    if (v.is_string() && v.text().ends_with('~')) return {v.text().substr(0, v.text().size() - 1), kImpliedTolerance};
    return {v.text(), kWrittenTolerance};
}

// Such a value is skipped by the scoring loop, yet stated_value still finds its key, so a reply
// that places the input is not charged with an unstated value.
bool is_unscored(const Json& v) { return v.is_string() && v.text() == "?"; }

// The pointer refers into `q.stated` and lasts only as long as the question does. A null result
// means that the question does not mention the input at all.
const Json* stated_value(const CorpusQuestion& q, std::string_view input) {
    for (const JsonMember& m : q.stated)
        if (m.key == input) return &m.value;
    return nullptr;
}

// Joins both kinds of misplacement, so that an input that moves from one list to the other between
// runs counts neither as a new mistake nor as a mended one.
std::vector<std::string> wrong_of(const Scored& s) {
    std::vector<std::string> out = s.wrong_value;
    out.insert(out.end(), s.unstated.begin(), s.unstated.end());
    return out;
}

std::string placed_text(const Scored& s, std::string_view input) {
    const Json* v = s.inputs.find(input);
    return v != nullptr ? vorn::write_json(*v) : std::string("nothing");
}

}  // namespace

// Stops at the first fault. The id is checked before the other members so that later messages can
// name the question.
std::expected<CorpusQuestion, std::string> parse_question(std::string_view line) {
    const auto parsed = vorn::parse_json(line);
    if (!parsed) return std::unexpected(parsed.error());
    if (!parsed->is_object()) return std::unexpected("a question is not an object");
    CorpusQuestion q;
    const Json* id = parsed->find("id");
    const Json* text = parsed->find("q");
    const Json* capability = parsed->find("capability");
    const Json* stated = parsed->find("stated");
    if (id == nullptr || !id->is_string() || id->text().empty()) return std::unexpected("a question has no id");
    q.id = id->text();
    if (text == nullptr || !text->is_string()) return std::unexpected(q.id + " has no question text");
    q.q = text->text();
    // An explicit null leaves `q.capability` unset, meaning that no capability answers the
    // question. A missing member is an error instead, so a forgotten label cannot pass for that
    // case.
    if (capability != nullptr && capability->is_string())
        q.capability = capability->text();
    else if (capability == nullptr || !capability->is_null())
        return std::unexpected(q.id + " names no capability and not null");
    if (stated == nullptr || !stated->is_object()) return std::unexpected(q.id + " has no stated values");
    q.stated = stated->members();
    // Leaving `want` out and giving an empty list differ: without it score_reply judges a solution
    // by its inputs, while an empty list accepts no target.
    if (const Json* want = parsed->find("want")) {
        auto texts = texts_of(want, q.id + "'s want");
        if (!texts) return std::unexpected(texts.error());
        q.want = std::move(*texts);
    }
    return q;
}

// The capability is settled first, because inputs are compared only under the labelled one. The
// target and the flags come last, as they depend on the finished lists.
Scored score_reply(const vorn::ModelRegistry& registry, const CorpusQuestion& question, const Json& reply) {
    Scored s;
    s.id = question.id;
    s.capability = text_or_empty(reply.find("capability"));
    s.outcome = text_or_empty(reply.find("outcome"));
    s.target = text_or_empty(reply.find("target"));
    if (const Json* in = reply.find("inputs"); in != nullptr && in->is_object()) s.inputs = *in;
    s.no_capability = !question.capability;
    s.right_capability = question.capability && s.capability == *question.capability;
    s.solved = s.outcome == "SOLVED";

    // Stays null for any other capability, and also when the registry lacks the labelled one.
    // Every scored value then lands in `open`, and nothing is called wrong or unstated.
    const vorn::ProcedureSpec* procedure =
        s.right_capability ? vorn::find_record_by_key(registry.procedures, s.capability) : nullptr;
    // The unit the reading chose for the capability's plain numbers ("unit": "u"), where it has such a
    // choice: a plain number placed for a value written in that unit ("209.98 u") is that value.
    const std::optional<vorn::UnitChoiceInput> choice = procedure != nullptr ? vorn::unit_choice_of(*procedure) : std::nullopt;
    std::string chosen_unit;
    if (choice) {
        const vorn::InputSpec& in = procedure->inputs[choice->input];
        // The position of the chosen text in `choices` picks the entry of `units`. A choice that
        // is absent or not recognised leaves `chosen_unit` empty, which turns off the second
        // comparison below.
        if (const Json* c = s.inputs.find(in.symbol); c != nullptr && c->is_string())
            if (const auto at = std::ranges::find(in.choices, c->text()); at != in.choices.end())
                chosen_unit = choice->units[static_cast<std::size_t>(at - in.choices.begin())];
    }
    // Becomes true only when some value matched through the chosen unit and not without it. That
    // match is what later excuses the unit input itself from `unstated`.
    bool read_in_chosen_unit = false;
    for (const JsonMember& m : question.stated) {
        if (is_unscored(m.value)) continue;
        // Noted before the placement is looked at, so an implied value that stays open can be told
        // from a written one in Tally::add.
        if (m.value.is_string() && m.value.text().ends_with('~')) s.implied.push_back(m.key);
        const Json* placed = procedure != nullptr ? s.inputs.find(m.key) : nullptr;
        if (placed == nullptr) {
            s.open.push_back(m.key);
            continue;
        }
        // A stated key that the procedure does not have gives the end iterator. If the reply
        // placed it all the same, it counts as wrong.
        const auto spec = std::ranges::find(procedure->inputs, m.key, &vorn::InputSpec::symbol);
        const auto [want, tolerance] = stated_text(m.value);
        bool right = spec != procedure->inputs.end() &&
                     !ask_stated_values::differs_from(*spec, vorn::input_value_from_json(*placed), want, tolerance);
        // A second try for inputs that name no unit of their own. With "u" set on a copy of the
        // spec, the stated "209.98 u" reads as the number 209.98 and agrees with a placed 209.98.
        // Without a unit in the spec, it would be compared as a mass in SI and differ.
        if (!right && spec != procedure->inputs.end() && !chosen_unit.empty() && spec->unit.empty()) {
            vorn::InputSpec in_chosen = *spec;
            in_chosen.unit = chosen_unit;
            right = !ask_stated_values::differs_from(in_chosen, vorn::input_value_from_json(*placed), want, tolerance);
            read_in_chosen_unit = read_in_chosen_unit || right;
        }
        (right ? s.right : s.wrong_value).push_back(m.key);
    }
    if (procedure != nullptr)
        for (const JsonMember& m : s.inputs.members()) {
            // The unit chosen for the values the question writes in it is stated by them.
            const bool chosen = read_in_chosen_unit && procedure->inputs[choice->input].symbol == m.key;
            // `choice` is dereferenced only once `read_in_chosen_unit` is true, which needs a
            // non-empty `chosen_unit` and therefore a choice.
            if (stated_value(question, m.key) == nullptr && !chosen) s.unstated.push_back(m.key);
        }

    // The exact output of a wanted output that approximates it (OutputSpec::approximates) answers the
    // same quantity: the reader gives it in place of the approximation wherever their digits differ.
    const auto answers_wanted = [&](const std::vector<std::string>& want) {
        if (holds(want, s.target)) return true;
        // If "T0" is wanted and its `approximates` is "T", a target of "T" is accepted. The
        // reverse is not: wanting "T" and getting "T0" fails. An empty target is ruled out first,
        // so that it cannot match an output whose `approximates` is empty.
        return procedure != nullptr && !s.target.empty() && std::ranges::any_of(procedure->outputs, [&](const vorn::OutputSpec& o) {
                   return o.approximates == s.target && holds(want, o.symbol);
               });
    };
    const bool asked = s.right_capability && question.want && answers_wanted(*question.want);
    // With a `want` list the target decides and the input lists are not consulted. Without one,
    // each scored value must be placed right and nothing may be added.
    s.right_solved = s.solved && s.right_capability &&
                     (question.want ? asked : s.open.empty() && s.wrong_value.empty() && s.unstated.empty());
    // A solution under the wrong capability counts here when the question has a `want` list, since
    // `asked` is then false. Without that list it is only missing from `right_solved`.
    s.wrong_target = s.solved && (s.no_capability || (question.want && !asked));
    return s;
}

// The id is not part of the object, because write_record uses it as the key. `solved` is not
// written either: scored_from_record derives it again from the outcome.
Json record_json(const Scored& s) {
    Json out = Json::object();
    out.push_member("capability", s.capability.empty() ? Json::null() : Json::string(s.capability));
    out.push_member("outcome", Json::string(s.outcome));
    out.push_member("target", s.target.empty() ? Json::null() : Json::string(s.target));
    out.push_member("inputs", s.inputs);
    // Empty lists and false flags are left out, to keep the file small.
    const std::pair<const char*, const std::vector<std::string>*> lists[] = {
        {"right", &s.right},       {"open", &s.open},         {"wrong_value", &s.wrong_value},
        {"unstated", &s.unstated}, {"implied", &s.implied}};
    for (const auto& [name, texts] : lists)
        if (!texts->empty()) out.push_member(name, texts_json(*texts));
    const std::pair<const char*, bool> flags[] = {{"no_capability", s.no_capability},
                                                  {"right_capability", s.right_capability},
                                                  {"right_solved", s.right_solved},
                                                  {"wrong_target", s.wrong_target}};
    for (const auto& [name, flag] : flags)
        if (flag) out.push_member(name, Json::boolean(true));
    return out;
}

// Takes the lists and flags as recorded and does not score again, since no question is at hand.
// Only the outcome is required; a missing capability or target reads as empty.
std::expected<Scored, std::string> scored_from_record(std::string id, const Json& record) {
    if (!record.is_object()) return std::unexpected(id + ": the reading is not an object");
    Scored s;
    s.id = std::move(id);
    s.capability = text_or_empty(record.find("capability"));
    s.outcome = text_or_empty(record.find("outcome"));
    s.target = text_or_empty(record.find("target"));
    // From here on messages use `s.id`, because `id` has been moved from.
    if (s.outcome.empty()) return std::unexpected(s.id + ": the reading has no outcome");
    s.solved = s.outcome == "SOLVED";
    if (const Json* in = record.find("inputs")) {
        if (!in->is_object()) return std::unexpected(s.id + ": the inputs are not an object");
        s.inputs = *in;
    }
    const std::pair<const char*, std::vector<std::string>*> lists[] = {
        {"right", &s.right},       {"open", &s.open},         {"wrong_value", &s.wrong_value},
        {"unstated", &s.unstated}, {"implied", &s.implied}};
    for (const auto& [name, texts] : lists) {
        auto read = texts_of(record.find(name), s.id + "'s " + name);
        if (!read) return std::unexpected(read.error());
        *texts = std::move(*read);
    }
    const std::pair<const char*, bool*> flags[] = {{"no_capability", &s.no_capability},
                                                   {"right_capability", &s.right_capability},
                                                   {"right_solved", &s.right_solved},
                                                   {"wrong_target", &s.wrong_target}};
    for (const auto& [name, flag] : flags) {
        // record_json writes only true flags, so an absent one is false. A member of another type
        // is an error and is not taken as false.
        const Json* f = record.find(name);
        if (f != nullptr && !f->is_bool()) return std::unexpected(s.id + "'s " + name + " is not true or false");
        *flag = f != nullptr && f->as_bool();
    }
    return s;
}

// Puts each reading on its own line, so a changed reading shows as a changed line in a text diff.
// No readings give an object with no members.
std::string write_record(std::span<const Scored> readings) {
    std::string out = "{\n";
    for (std::size_t k = 0; k < readings.size(); ++k) {
        vorn::write_json_string(out, readings[k].id);
        out += ": ";
        vorn::write_json_to(out, record_json(readings[k]));
        // JSON allows no comma after the last member, so that one gets only the line break.
        out += k + 1 < readings.size() ? ",\n" : "\n";
    }
    out += "}\n";
    return out;
}

// One bad reading fails the whole record, and the readings before it are dropped.
std::expected<std::vector<Scored>, std::string> read_record(std::string_view text) {
    const auto parsed = vorn::parse_json(text);
    if (!parsed) return std::unexpected(parsed.error());
    if (!parsed->is_object()) return std::unexpected("the recorded readings are not an object");
    std::vector<Scored> out;
    for (const JsonMember& m : parsed->members()) {
        auto s = scored_from_record(m.key, m.value);
        if (!s) return std::unexpected(s.error());
        out.push_back(std::move(*s));
    }
    return out;
}

// Both readings must belong to the same question, which is not checked here. An empty result means
// nothing got worse; an input that goes from wrong to open gives no reason.
std::vector<std::string> worse_reasons(const Scored& before, const Scored& now) {
    std::vector<std::string> out;
    if (before.right_capability && !now.right_capability)
        out.push_back("the labelled capability lost: read as " + (now.capability.empty() ? "nothing" : now.capability));
    // An input that was right and is now wrong is reported twice, here as lost and below as placed
    // wrong.
    for (const std::string& in : before.right)
        if (!holds(now.right, in))
            out.push_back(in + " is no longer placed right: " +
                          (holds(now.wrong_value, in) ? "placed as " + placed_text(now, in) : std::string("left open")));
    const std::vector<std::string> wrong_before = wrong_of(before);
    for (const std::string& in : now.wrong_value)
        if (!holds(wrong_before, in)) out.push_back(in + " is placed wrong: " + placed_text(now, in));
    for (const std::string& in : now.unstated)
        if (!holds(wrong_before, in)) out.push_back(in + " is placed, which the question does not state: " + placed_text(now, in));
    if (before.right_solved && !now.right_solved)
        out.push_back("no longer solved as asked: " + now.outcome + (now.target.empty() ? "" : " with " + now.target));
    // `no_capability` is tested first because such a question has no target that would be the
    // right one to name.
    if (now.wrong_target && !before.wrong_target)
        out.push_back(now.no_capability ? "solved, though no capability answers the question"
                                        : "answers " + (now.target.empty() ? std::string("no output") : now.target) +
                                              ", which the question does not ask");
    return out;
}

// Not the opposite of worse_reasons: a reading that gains one input and loses another is both
// better and worse. A wrong value that is now left open counts as better.
bool reads_better(const Scored& before, const Scored& now) {
    const std::vector<std::string> wrong_before = wrong_of(before), wrong_now = wrong_of(now);
    return std::ranges::any_of(now.right, [&](const std::string& in) { return !holds(before.right, in); }) ||
           std::ranges::any_of(wrong_before, [&](const std::string& in) { return !holds(wrong_now, in); }) ||
           (!before.right_capability && now.right_capability) || (!before.right_solved && now.right_solved) ||
           (before.wrong_target && !now.wrong_target);
}

// The flags are added as 0 or 1.
void Tally::add(const Scored& s) {
    ++questions;
    labelled += !s.no_capability;
    right_capability += s.right_capability;
    right += s.right.size();
    open += s.open.size();
    wrong_value += s.wrong_value.size();
    unstated += s.unstated.size();
    // Under another capability score_reply leaves every scored value open, so these two counters
    // take only readings where an open input says something about placement. `open_written` also
    // leaves out the implied values.
    if (s.right_capability) {
        open_on_capability += s.open.size();
        open_written += std::ranges::count_if(s.open, [&](const std::string& in) { return !holds(s.implied, in); });
    }
    solved += s.solved;
    // Splits the wrong targets in two: this counts those on questions that have a capability, the
    // next line those on questions that have none, so no reading is in both.
    solved_unasked += s.wrong_target && !s.no_capability;
    no_capability_solved += s.solved && s.no_capability;
}

// "optics#12" gives "optics". An id without '#' comes back whole, since `find` then returns npos
// and `substr` takes everything.
std::string file_of_id(std::string_view id) { return std::string(id.substr(0, id.find('#'))); }

// `question` may be null, as for a reading loaded from a record. The label's name is then unknown,
// and only the recorded flag can say whether it was met.
std::string describe(const Scored& s, const CorpusQuestion* question) {
    std::string out = s.id + "  read " + (s.capability.empty() ? "nothing" : s.capability);
    if (question != nullptr)
        out += " (labelled " + (question->capability ? *question->capability : std::string("none")) + ")";
    else
        out += s.right_capability ? " (the labelled one)" : " (not the labelled one)";
    out += "  " + s.outcome + "  target " + (s.target.empty() ? "none" : s.target);
    if (s.wrong_target) out += " (not asked)";
    for (const std::string& in : s.right) out += "  " + in + " right " + placed_text(s, in);
    for (const std::string& in : s.open) out += "  " + in + " open";
    for (const std::string& in : s.wrong_value) out += "  " + in + " wrong " + placed_text(s, in);
    for (const std::string& in : s.unstated) out += "  " + in + " unstated " + placed_text(s, in);
    return out;
}

}  // namespace ask_corpus
