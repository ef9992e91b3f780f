// The reader's snapshot (tests/data/ask_snapshot.json, written by tools/gen_ask_snapshot.py): every
// documented question, each answered one with every input written with each of its symbols in each
// typed form, the first answered one asked as a textbook and as a homework page ask it, the regression
// set and the textbook set, each with the capability that answers it, the values it states (and, where
// it says, the output it asks for) and what the reader made of it: the capability, the outcome, the
// asked output, the values placed right and wrong, and the message with its doubts. A reading that
// differs from the one recorded fails. Recording it with VORN_ASK_SNAPSHOT_UPDATE set updates the
// snapshot where it is no worse; a worse one is recorded only where the reading before placed a value
// the question does not state and the new one places fewer such values, losing no other, or where the
// row says the question asks for no output of its capability and the reading before answered one: then
// the question may no longer be solved, as it was only by that value or that answer, and a doubt may
// say why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "engine/given.h"
#include "engine/json.h"
#include "lib.h"
#include "ask_stated_values.h"

namespace ask_snapshot_package_test {

using namespace vorn;
using namespace ask_stated_values;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

std::string snapshot_path() { return std::string(VORN_TEST_DATA) + "/ask_snapshot.json"; }

// The rows the snapshot holds: a regeneration that adds or drops rows changes this count with it, so
// that no row is lost unseen.
constexpr std::size_t kSnapshotRows = 2968;

// What the reader made of a question: the capability it reads, the outcome, the asked output, of the
// inputs of the row's own capability those placed with the row's value and those placed with another
// (or with a value the question does not state), each in the reply's order, and the message, which
// names what is missing and every doubt.
struct Reading {
    std::string key;
    std::string outcome;
    std::string target;
    std::vector<std::string> right;
    std::vector<std::string> wrong;
    std::string message;
    friend bool operator==(const Reading&, const Reading&) = default;
};

struct Row {
    Json source;  // the row as the file holds it
    std::string q;
    std::string key;
    std::string asks;  // the output the question asks for, where the row says
    std::optional<Reading> read;
    // The row says the question asks for no output of its capability (the other side of one it gives).
    bool asks_nothing = false;
};

std::string text_of(const Json* j) { return j != nullptr && j->is_string() ? j->text() : std::string(); }

std::vector<std::string> texts_of(const Json* j) {
    std::vector<std::string> out;
    if (j != nullptr && j->is_array())
        for (const Json& item : j->items()) out.push_back(text_of(&item));
    return out;
}

Json texts_json(const std::vector<std::string>& texts) {
    Json out = Json::array();
    for (const std::string& t : texts) out.push(Json::string(t));
    return out;
}

Json reading_json(const Reading& r) {
    Json out = Json::object();
    out.push_member("key", Json::string(r.key));
    out.push_member("outcome", Json::string(r.outcome));
    out.push_member("target", Json::string(r.target));
    out.push_member("right", texts_json(r.right));
    out.push_member("wrong", texts_json(r.wrong));
    out.push_member("message", Json::string(r.message));
    return out;
}

std::vector<Row> load_rows() {
    std::ifstream in(snapshot_path());
    std::stringstream text;
    text << in.rdbuf();
    const auto parsed = parse_json(text.str());
    std::vector<Row> rows;
    if (!parsed || !parsed->is_array()) return rows;
    for (const Json& item : parsed->items()) {
        const Json* asks = item.find("asks");
        Row row{item, text_of(item.find("q")), text_of(item.find("key")), text_of(asks), std::nullopt,
                asks != nullptr && asks->is_string() && asks->text().empty()};
        if (const Json* read = item.find("read"); read != nullptr && read->is_object())
            row.read = Reading{text_of(read->find("key")),     text_of(read->find("outcome")),
                               text_of(read->find("target")),  texts_of(read->find("right")),
                               texts_of(read->find("wrong")), text_of(read->find("message"))};
        rows.push_back(std::move(row));
    }
    return rows;
}

const std::vector<Row>& snapshot() {
    static const std::vector<Row> rows = load_rows();
    return rows;
}

// A row's value of an input as text: a list as its items joined by commas, a number as written.
std::string recorded_text(const Json& v) {
    if (v.is_array()) {
        std::string out;
        for (const Json& item : v.items()) out += (out.empty() ? "" : ", ") + item.text();
        return out;
    }
    return v.text();
}

Reading reading_of(const Row& row, const Json& reply) {
    Reading r{text_of(reply.find("capability")), text_of(reply.find("outcome")), text_of(reply.find("target")), {}, {},
              text_of(reply.find("message"))};
    const Json* stated = row.source.find("inputs");
    const Json* placed = reply.find("inputs");
    const ProcedureSpec* procedure = find_record_by_key(registry().procedures, row.key);
    if (r.key != row.key || stated == nullptr || stated->members().empty() || placed == nullptr || procedure == nullptr)
        return r;
    for (const JsonMember& m : placed->members()) {
        const auto spec = std::ranges::find(procedure->inputs, m.key, &InputSpec::symbol);
        const Json* want = stated->find(m.key);
        const bool right = spec != procedure->inputs.end() && want != nullptr &&
                           !differs_from(*spec, input_value_from_json(m.value), recorded_text(*want));
        (right ? r.right : r.wrong).push_back(m.key);
    }
    return r;
}

bool holds(const std::vector<std::string>& texts, const std::string& t) { return std::ranges::find(texts, t) != texts.end(); }

bool holds_all(const std::vector<std::string>& texts, const std::vector<std::string>& of) {
    return std::ranges::all_of(of, [&](const std::string& t) { return holds(texts, t); });
}

// The doubts a reply's message names: the parts in the brackets of a reading that could not be read
// completely, but for what it needs and the count of values it could not place. The message of a
// reading that was computed, or ambiguous, names none.
std::vector<std::string> doubts_of(std::string_view message) {
    static constexpr std::string_view open = ", but the question could not be read completely (";
    static constexpr std::string_view close = "). Check the inputs and solve it from the form.";
    const std::size_t from = message.find(open);
    if (from == std::string_view::npos || !message.ends_with(close)) return {};
    std::string_view parts = message.substr(from + open.size(), message.size() - close.size() - from - open.size());
    std::vector<std::string> out;
    while (!parts.empty()) {
        const std::size_t end = parts.find("; ");
        const std::string_view part = parts.substr(0, end);
        parts = end == std::string_view::npos ? std::string_view() : parts.substr(end + 2);
        const bool unread = part.ends_with(" stated value(s) could not be placed") &&
                            std::isdigit(static_cast<unsigned char>(part.front()));
        if (!part.starts_with("it needs: ") && !unread) out.emplace_back(part);
    }
    return out;
}

// How a reading is worse than the one recorded: its own capability lost, a solved question no longer
// solved, the asked output lost or changed, a value placed right no longer so, a value placed wrong that
// was not, a doubt that was not there. The exact output in place of the one that approximates it
// (OutputSpec::approximates), or the asked output restated in another unit, is the same quantity
// answered; the doubts of a reading of another capability than the row's and the one before are its own. Where the row says which output the question asks, only that one
// is held: another one taken back or given up is no loss, and any other newly named is worse; where it
// says the question asks for none, every newly named output is worse; where it says nothing, an output
// lost or changed is worse, and one named where there was none is not.
std::vector<std::string> worse(const Row& row, const Reading& before, const Reading& now) {
    std::vector<std::string> out;
    // The exact output in place of the one that approximates it answers the same quantity.
    const auto exact_of = [&](const std::string& approximate) {
        const ProcedureSpec* p = find_record_by_key(registry().procedures, now.key);
        if (p == nullptr || now.key != before.key || now.target.empty()) return false;
        const auto spec = std::ranges::find(p->outputs, approximate, &OutputSpec::symbol);
        return spec != p->outputs.end() && spec->approximates == now.target;
    };
    // The asked output restated in another unit ("kinetic energy in MeV" of "kinetic energy") answers it.
    const auto restated = [&](const std::string& asked) {
        const ProcedureSpec* p = find_record_by_key(registry().procedures, now.key);
        if (p == nullptr || now.key != row.key) return false;
        const auto a = std::ranges::find(p->outputs, asked, &OutputSpec::symbol);
        const auto b = std::ranges::find(p->outputs, now.target, &OutputSpec::symbol);
        return a != p->outputs.end() && b != p->outputs.end() && b->meaning.starts_with(a->meaning + " in ");
    };
    if (before.key == row.key && now.key != row.key) out.push_back("read as " + now.key + ", no longer as " + row.key);
    if (before.outcome == "SOLVED" && now.outcome != "SOLVED") out.push_back("no longer solved: " + now.outcome);
    const std::string now_asks = now.target.empty() ? std::string("nothing") : now.target;
    if (!row.asks.empty()) {
        if (before.target == row.asks && now.target != row.asks && !exact_of(row.asks))
            out.push_back("asks " + now_asks + ", no longer " + row.asks);
        else if (!now.target.empty() && now.target != row.asks && now.target != before.target && !exact_of(row.asks) &&
                 !restated(row.asks))
            out.push_back("asks " + now.target + ", which the question does not ask");
    } else if (row.asks_nothing) {
        if (!now.target.empty() && now.target != before.target && !exact_of(before.target))
            out.push_back("answers " + now.target + ", which the question does not ask");
    } else if (!before.target.empty() && now.target != before.target && now.key == before.key && !exact_of(before.target)) {
        // (An output of another capability is no output of this one to lose.)
        out.push_back("asks " + now_asks + ", no longer " + before.target);
    }
    for (const std::string& in : before.right)
        if (!holds(now.right, in)) out.push_back(in + " is no longer placed right");
    for (const std::string& in : now.wrong)
        if (!holds(before.wrong, in)) out.push_back(in + " is placed wrong");
    // A reading that now reads the output it did not (where the row names it, the one it names), or
    // takes back one the row says the question does not ask, reads that output's doubts in place of
    // the ones before ("the question does not name a result" gives way to "the result is the 'vacuum'
    // one"): they are no new doubts of the question. Nor are the doubts of the row's own capability
    // read where another was read before.
    const bool target_gained = before.target.empty() && !now.target.empty() && (row.asks.empty() || now.target == row.asks);
    const bool target_mended = !row.asks.empty() && before.target != row.asks && (now.target == row.asks || now.target.empty());
    const bool capability_gained = before.key != row.key && now.key == row.key;
    // Nor are the doubts of another capability than the one before, neither of them the row's: each
    // reading's doubts are of its own capability, and say nothing new of the question.
    const bool another_wrong_one = before.key != row.key && now.key != row.key && before.key != now.key;
    if (target_gained || target_mended || capability_gained || another_wrong_one) return out;
    // A doubt that says more of one before ("...: it gives E and E_MeV") is no new doubt; nor is the
    // wording doubt, which names only the first word of its kind, naming another word in place of the one
    // it named (which a step now reads); nor is the doubt that lists the capability's outputs ("it gives
    // p, lam and beta") listing them as the capability now gives them.
    const auto without_outputs = [](std::string doubt) {
        const std::string gives = "this capability gives: it gives ";
        if (const std::size_t at = doubt.find(gives); at != std::string::npos) {
            const std::size_t list = at + gives.size();
            doubt.erase(list, std::min(doubt.find(": ", list), doubt.size()) - list);
        }
        return doubt;
    };
    std::vector<std::string> doubts_before = doubts_of(before.message);
    for (std::string& b : doubts_before) b = without_outputs(std::move(b));
    const auto is_wording_doubt = [](std::string_view d) {
        return d.starts_with("the question asks about '") && d.ends_with("', which this capability does not mention");
    };
    for (const std::string& now_doubt : doubts_of(now.message)) {
        const std::string d = without_outputs(now_doubt);
        if (std::ranges::any_of(doubts_before, [&](const std::string& b) { return d == b || d.starts_with(b + ": "); }))
            continue;
        if (is_wording_doubt(d) && std::ranges::any_of(doubts_before, is_wording_doubt)) continue;
        out.push_back("a new doubt: " + now_doubt);
    }
    return out;
}

// Whether every way a reading is worse is the outcome lost or a new doubt: what taking back a wrong
// value or answer costs, as the question is then no longer solved by it and the doubt says why.
bool loses_only_the_outcome(const Row& row, const Reading& before, const Reading& now) {
    return std::ranges::all_of(worse(row, before, now), [](const std::string& w) {
        return w.starts_with("no longer solved") || w.starts_with("a new doubt: ");
    });
}

// Whether a worse reading only undoes a value placed wrong: the reading before placed a value the
// question does not state, the new one places fewer of them and no new one, and the only loss is the
// outcome that value made, with the doubt that leaves it open.
bool undoes_a_wrong_value(const Row& row, const Reading& before, const Reading& now) {
    if (before.wrong.empty() || now.wrong.size() >= before.wrong.size() || !holds_all(before.wrong, now.wrong))
        return false;
    return loses_only_the_outcome(row, before, now);
}

// Whether a worse reading only takes back an answer the question does not ask for: the row says it asks
// for no output of its capability, the reading before answered one, the new one names none, and the
// only loss is the outcome that answer made, with the doubt that says why.
bool undoes_a_wrong_answer(const Row& row, const Reading& before, const Reading& now) {
    if (!row.asks_nothing || before.target.empty() || !now.target.empty()) return false;
    return loses_only_the_outcome(row, before, now);
}

// Whether a reading may be recorded over the one before: no worse, or only undoing a value placed wrong
// or an answer to what the question does not ask.
bool may_record(const Row& row, const Reading& before, const Reading& now) {
    return worse(row, before, now).empty() || undoes_a_wrong_value(row, before, now) || undoes_a_wrong_answer(row, before, now);
}

std::string describe(const Reading& r) { return write_json(reading_json(r)); }

// The readings of this run, by row, for VORN_ASK_SNAPSHOT_UPDATE.
struct Recorded {
    std::mutex mutex;
    std::map<std::size_t, Reading> readings;
};
Recorded& recorded() {
    static Recorded r;
    return r;
}

// The capabilities the snapshot's rows name, in the package's order.
std::vector<std::string> snapshot_keys() {
    std::vector<std::string> keys;
    for (const ProcedureSpec& p : registry().procedures) keys.push_back(p.key);
    return keys;
}

class AskSnapshotReadings : public testing::TestWithParam<std::string> {
public:
    // Records the readings of this run where they may be recorded over the ones before.
    static void TearDownTestSuite() {
        if (std::getenv("VORN_ASK_SNAPSHOT_UPDATE") == nullptr) return;
        const std::vector<Row>& rows = snapshot();
        std::string out = "[\n";
        for (std::size_t k = 0; k < rows.size(); ++k) {
            Json row = rows[k].source;
            const auto now = recorded().readings.find(k);
            if (now != recorded().readings.end() &&
                (!rows[k].read || may_record(rows[k], *rows[k].read, now->second)))
                row.set("read", reading_json(now->second));
            out += write_json(row);
            out += k + 1 < rows.size() ? ",\n" : "\n";
        }
        out += "]\n";
        std::ofstream(snapshot_path(), std::ios::binary) << out;
        std::printf("[ report   ] ask snapshot: %zu readings recorded in %s\n", recorded().readings.size(),
                    snapshot_path().c_str());
    }
};

TEST_P(AskSnapshotReadings, EveryReadingAsRecordedAndNoneWorse) {
    const std::vector<Row>& rows = snapshot();
    std::size_t checked = 0, better = 0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Row& row = rows[k];
        if (row.key != GetParam()) continue;
        ++checked;
        const Reading now = reading_of(row, ask_in_words(registry(), row.q));
        {
            const std::lock_guard lock(recorded().mutex);
            recorded().readings.insert_or_assign(k, now);
        }
        if (!row.read) {
            ADD_FAILURE() << "row " << k << " \"" << row.q << "\" has no reading recorded; it reads " << describe(now);
            continue;
        }
        if (now == *row.read) continue;
        if (!may_record(row, *row.read, now)) {
            std::string what;
            for (const std::string& l : worse(row, *row.read, now)) what += "; " + l;
            ADD_FAILURE() << "row " << k << " \"" << row.q << "\" reads worse" << what << "\n  recorded "
                          << describe(*row.read) << "\n  now      " << describe(now);
        } else {
            ++better;
            ADD_FAILURE() << "row " << k << " \"" << row.q << "\" reads otherwise than recorded, no worse; record it with "
                          << "VORN_ASK_SNAPSHOT_UPDATE set\n  recorded " << describe(*row.read) << "\n  now      "
                          << describe(now);
        }
    }
    // The snapshot holds every capability's questions.
    EXPECT_GE(checked, 2u) << "the snapshot holds too few questions of " << GetParam();
    if (better > 0) std::printf("[ report   ] %s: %zu readings differ from the snapshot, none worse\n", GetParam().c_str(), better);
}

INSTANTIATE_TEST_SUITE_P(AskSnapshot, AskSnapshotReadings, testing::ValuesIn(snapshot_keys()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The snapshot file itself: as many rows as it is known to hold, of known capabilities, inputs and
// outputs, no question twice, and a value placed right only where the row states one.
TEST(AskSnapshotFile, RowsNameTheModelsCapabilitiesAndInputs) {
    const std::vector<Row>& rows = snapshot();
    ASSERT_EQ(rows.size(), kSnapshotRows) << "the snapshot " << snapshot_path() << " holds another number of questions";
    std::set<std::pair<std::string, std::string>> seen;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Row& row = rows[k];
        SCOPED_TRACE("row " + std::to_string(k) + " \"" + row.q + "\"");
        EXPECT_FALSE(row.q.empty());
        EXPECT_TRUE(seen.emplace(row.q, row.key).second) << "the question is in the snapshot twice";
        const ProcedureSpec* procedure = find_record_by_key(registry().procedures, row.key);
        ASSERT_NE(procedure, nullptr) << row.key << " is no capability";
        const Json* inputs = row.source.find("inputs");
        ASSERT_TRUE(inputs != nullptr && inputs->is_object());
        for (const JsonMember& m : inputs->members())
            EXPECT_NE(std::ranges::find(procedure->inputs, m.key, &InputSpec::symbol), procedure->inputs.end())
                << m.key << " is no input of " << row.key;
        if (!row.asks.empty()) {
            EXPECT_NE(std::ranges::find(procedure->outputs, row.asks, &OutputSpec::symbol), procedure->outputs.end())
                << row.asks << " is no output of " << row.key;
        }
        EXPECT_EQ(row.source.find("why"), nullptr) << "a row records no reason to accept a worse reading";
        if (row.read) {
            for (const std::string& in : row.read->right) EXPECT_NE(inputs->find(in), nullptr) << in << " is placed right, but the row states no value";
        }
    }
}

// The comparison itself, on readings made by hand.
TEST(AskSnapshotFile, WorseReadingsAreNamed) {
    const Row row{Json::object(), "q", "step_potential", "R", std::nullopt, false};
    const Reading solved{"step_potential", "SOLVED", "R", {"E", "V0"}, {}, "Reflection and transmission at a potential step."};
    const auto with = [&](auto change) {
        Reading r = solved;
        change(r);
        return r;
    };
    const auto incomplete = [](const std::string& parts) {
        return "This looks like Reflection and transmission at a potential step, but the question could not be read "
               "completely (" + parts + "). Check the inputs and solve it from the form.";
    };
    struct Case {
        Reading now;
        std::vector<std::string> worse;
        const char* why;
    } cases[] = {
        {solved, {}, "the same reading"},
        {with([](Reading& r) { r.message = "another message"; }), {}, "another message is no worse, only other"},
        {{"step_potential", "NEEDS_INPUT", "R", {"E"}, {}, ""}, {"no longer solved: NEEDS_INPUT", "V0 is no longer placed right"},
         "a value left open"},
        {{"barrier_transmission", "NEEDS_INPUT", "", {}, {}, ""},
         {"read as barrier_transmission, no longer as step_potential", "no longer solved: NEEDS_INPUT",
          "asks nothing, no longer R", "E is no longer placed right", "V0 is no longer placed right"},
         "another capability"},
        {{"step_potential", "SOLVED", "R", {"E"}, {"V0"}, ""}, {"V0 is no longer placed right", "V0 is placed wrong"},
         "a value placed wrong"},
        {with([](Reading& r) { r.target = "T"; }), {"asks T, no longer R"}, "another output than the one asked"},
        {{"step_potential", "NEEDS_INPUT", "R", {"E", "V0"}, {},
          incomplete("it needs: m; 1 stated value(s) could not be placed; the asked 'flux' is not a word of this capability")},
         {"no longer solved: NEEDS_INPUT", "a new doubt: the asked 'flux' is not a word of this capability"},
         "a doubt beside what the reading needs and could not place, which are no doubts"},
        {{"step_potential", "NEEDS_INPUT", "R", {"E", "V0"}, {}, incomplete("2 stated value(s) could not be placed")},
         {"no longer solved: NEEDS_INPUT"}, "values not placed, and no doubt"},
    };
    for (const Case& c : cases) EXPECT_EQ(worse(row, solved, c.now), c.worse) << c.why;
    const Reading open{"step_potential", "NEEDS_INPUT", "R", {}, {}, ""};
    EXPECT_TRUE(worse(row, open, solved).empty()) << "a better reading is no worse";

    // Doubts: one that stays, one that goes and one that comes.
    const Reading doubted{"step_potential", "NEEDS_INPUT", "R", {"E", "V0"}, {},
                          incomplete("the question does not say 'step'; the asked 'flux' is not a word of this capability")};
    const auto doubts = [&](const std::string& parts) {
        Reading r = doubted;
        r.message = incomplete(parts);
        return r;
    };
    struct Doubt {
        Reading now;
        std::vector<std::string> worse;
        const char* why;
    } doubt_cases[] = {
        {doubts("the asked 'flux' is not a word of this capability"), {}, "a doubt gone"},
        {doubts("it needs: m; the question does not say 'step'; the asked 'flux' is not a word of this capability"), {},
         "the same doubts, and a need"},
        {doubts("the question does not say 'step'; the asked 'flux' is not a word of this capability; "
                "the question does not say 'wall'"),
         {"a new doubt: the question does not say 'wall'"}, "a doubt added"},
        {doubts("the question does not say 'steps'"), {"a new doubt: the question does not say 'steps'"},
         "a doubt of another word"},
        {solved, {}, "every doubt gone"},
    };
    for (const Doubt& d : doubt_cases) EXPECT_EQ(worse(row, doubted, d.now), d.worse) << d.why;

    // The wording doubt names one word: naming the next one where a step now reads the first is no new
    // doubt; naming one where there was none is.
    const Reading worded = doubts("the question asks about 'beta', which this capability does not mention");
    const Doubt wording_cases[] = {
        {doubts("the question asks about 'bohr', which this capability does not mention"), {}, "the next word named"},
        {doubts("the question asks about 'bohr', which this capability does not mention; the question does not say 'wall'"),
         {"a new doubt: the question does not say 'wall'"}, "the next word named, and another doubt"},
    };
    for (const Doubt& d : wording_cases) EXPECT_EQ(worse(row, worded, d.now), d.worse) << d.why;
    EXPECT_EQ(worse(row, doubted, doubts("the question asks about 'bohr', which this capability does not mention")),
              std::vector<std::string>{"a new doubt: the question asks about 'bohr', which this capability does not mention"})
        << "a wording doubt where there was none";

    // The doubt that lists the capability's outputs lists a new output as well: no new doubt; what it says
    // after the list still counts.
    const Reading listed = doubts("the question does not name a result this capability gives: it gives p and lam");
    const Doubt listing_cases[] = {
        {doubts("the question does not name a result this capability gives: it gives p, p_rel and lam"), {}, "an output more"},
        {doubts("the question does not name a result this capability gives: it gives p, p_rel and lam: the asked words fit p "
                "and lam alike: say which"),
         {}, "an output more, and more said of it"},
        {doubts("the question does not name a result this capability gives: it gives p and lam; the question does not say 'wall'"),
         {"a new doubt: the question does not say 'wall'"}, "another doubt beside it"},
    };
    for (const Doubt& d : listing_cases) EXPECT_EQ(worse(row, listed, d.now), d.worse) << d.why;

    // The asked output, by what the row says of it.
    const Row unsaid{Json::object(), "q", "step_potential", "", std::nullopt, false};
    const Row asks_none{Json::object(), "q", "step_potential", "", std::nullopt, true};
    const Reading no_target = with([](Reading& r) { r.target.clear(); });
    const Reading other = with([](Reading& r) { r.target = "T"; });
    struct Target {
        const Row& row;
        Reading before, now;
        std::vector<std::string> worse;
        const char* why;
    } targets[] = {
        {unsaid, solved, other, {"asks T, no longer R"}, "unsaid: the output changed"},
        {unsaid, solved, no_target, {"asks nothing, no longer R"}, "unsaid: the output lost"},
        {unsaid, no_target, other, {}, "unsaid: an output where there was none"},
        {row, no_target, other, {"asks T, which the question does not ask"}, "asked: another output where there was none"},
        {row, no_target, solved, {}, "asked: the asked output where there was none"},
        {row, other, no_target, {}, "asked: an output not asked given up"},
        {row, other, with([](Reading& r) { r.target = "kappa"; }), {"asks kappa, which the question does not ask"},
         "asked: an output not asked for another"},
        {asks_none, other, no_target, {}, "none asked: an output given up"},
        {asks_none, other, with([](Reading& r) { r.target = "kappa"; }), {"answers kappa, which the question does not ask"},
         "none asked: an output for another"},
        {asks_none, no_target, other, {"answers T, which the question does not ask"}, "none asked: an output where there was none"},
    };
    for (const Target& t : targets) EXPECT_EQ(worse(t.row, t.before, t.now), t.worse) << t.why;

    // The exact output in place of the one that approximates it answers the quantity asked; another
    // output, or the approximation in place of the exact one, does not.
    const Row asks_lam{Json::object(), "q", "de_broglie_wavelength_mv", "lam", std::nullopt, false};
    const Row unsaid_lam{Json::object(), "q", "de_broglie_wavelength_mv", "", std::nullopt, false};
    const auto broglie = [](const char* target) {
        return Reading{"de_broglie_wavelength_mv", "SOLVED", target, {"m", "v"}, {}, ""};
    };
    const Target exact_cases[] = {
        {asks_lam, broglie("lam"), broglie("lambda_rel_nm"), {}, "asked: the exact output for the approximation"},
        {unsaid_lam, broglie("lam"), broglie("lambda_rel_nm"), {}, "unsaid: the exact output for the approximation"},
        {unsaid_lam, broglie("lambda_nm"), broglie("lambda_rel_nm"), {}, "unsaid: the exact output for the one in nm"},
        {unsaid_lam, broglie("lam"), broglie("p"), {"asks p, no longer lam"}, "unsaid: another output"},
        {unsaid_lam, broglie("lambda_rel_nm"), broglie("lam"), {"asks lam, no longer lambda_rel_nm"},
         "unsaid: the approximation for the exact output"},
    };
    for (const Target& t : exact_cases) EXPECT_EQ(worse(t.row, t.before, t.now), t.worse) << t.why;

    // The asked output restated in another unit answers it; another output of that unit does not.
    const Row asks_k{Json::object(), "q", "relativistic_momentum_energy", "K", std::nullopt, false};
    const auto momentum = [](const char* key, const char* target) { return Reading{key, "SOLVED", target, {"m", "v"}, {}, ""}; };
    const Target unit_cases[] = {
        {asks_k, momentum("de_broglie_wavelength_mv", ""), momentum("relativistic_momentum_energy", "K_MeV"), {},
         "asked: the output in MeV, read where another capability was"},
        {asks_k, momentum("relativistic_momentum_energy", ""), momentum("relativistic_momentum_energy", "E_MeV"),
         {"asks E_MeV, which the question does not ask"}, "asked: another output in MeV"},
    };
    for (const Target& t : unit_cases) EXPECT_EQ(worse(t.row, t.before, t.now), t.worse) << t.why;

    // A reading of another capability than the row's, in place of another one not the row's either: its
    // doubts are its own, but the values it loses are still lost.
    const auto elsewhere = [&](const char* key, std::vector<std::string> right, const std::string& parts) {
        return Reading{key, "NEEDS_INPUT", "", std::move(right), {}, incomplete(parts)};
    };
    EXPECT_TRUE(worse(unsaid, elsewhere("barrier_transmission", {"E"}, "the question does not say 'barrier'"),
                      elsewhere("finite_square_well", {"E"}, "the question does not say 'well'"))
                    .empty())
        << "another wrong capability, with its own doubt";
    EXPECT_EQ(worse(unsaid, elsewhere("barrier_transmission", {"E"}, "the question does not say 'barrier'"),
                    elsewhere("finite_square_well", {}, "the question does not say 'well'")),
              std::vector<std::string>{"E is no longer placed right"})
        << "another wrong capability that loses a value";
    EXPECT_EQ(worse(unsaid, elsewhere("barrier_transmission", {"E"}, "the question does not say 'barrier'"),
                    elsewhere("barrier_transmission", {"E"}, "the question does not say 'barrier'; the question does not say 'wall'")),
              std::vector<std::string>{"a new doubt: the question does not say 'wall'"})
        << "the same wrong capability: its new doubt counts";
}

// Which worse readings may be recorded: only one that takes back a value the question does not state,
// and loses nothing but the outcome that value made, a doubt aside that says why.
TEST(AskSnapshotFile, AWorseReadingIsRecordedOnlyWhereAWrongValueGoes) {
    const Row row{Json::object(), "q", "infinite_well_probability", "P", std::nullopt, false};
    const Reading wrong{"infinite_well_probability", "SOLVED", "P", {"n"}, {"L"}, ""};
    const std::string with_doubt =
        "This looks like the well, but the question could not be read completely (it needs: L; the question does not "
        "say which input 2 is). Check the inputs and solve it from the form.";
    struct Case {
        Reading before;
        Reading now;
        bool recorded;
        const char* why;
    } cases[] = {
        {wrong, {"infinite_well_probability", "NEEDS_INPUT", "P", {"n"}, {}, ""}, true,
         "the wrong value left open, and with it the answer it made"},
        {wrong, {"infinite_well_probability", "NEEDS_INPUT", "P", {}, {}, ""}, false, "a value placed right lost as well"},
        {wrong, {"infinite_well_probability", "NEEDS_INPUT", "P", {"n"}, {"L"}, ""}, false, "the wrong value still there"},
        {wrong, {"infinite_well_probability", "NEEDS_INPUT", "P", {"n"}, {"x1"}, ""}, false, "another value placed wrong"},
        {wrong, {"infinite_well_probability", "NEEDS_INPUT", "", {"n"}, {}, ""}, false, "the asked output lost"},
        {wrong, {"barrier_transmission", "NEEDS_INPUT", "", {}, {}, ""}, false, "the capability lost"},
        {{"infinite_well_probability", "SOLVED", "P", {"n", "L"}, {}, ""},
         {"infinite_well_probability", "NEEDS_INPUT", "P", {"n", "L"}, {}, ""}, false,
         "a right reading no longer solved: nothing wrong was taken back"},
        {wrong, {"infinite_well_probability", "SOLVED", "P", {"n", "L"}, {}, ""}, true, "better in every way"},
        {wrong, {"infinite_well_probability", "NEEDS_INPUT", "P", {"n"}, {}, with_doubt}, true,
         "the wrong value left open with a doubt that says why"},
        {{"infinite_well_probability", "SOLVED", "P", {"n", "L"}, {}, ""},
         {"infinite_well_probability", "NEEDS_INPUT", "P", {"n", "L"}, {}, with_doubt}, false,
         "a new doubt where no wrong value was taken back"},
    };
    for (const Case& c : cases) EXPECT_EQ(may_record(row, c.before, c.now), c.recorded) << c.why;

    // A question that asks for the other side of every output ("Fraction emitted outside the band?"):
    // an answer of one of them is taken back, and nothing else.
    const Row other_side{Json::object(), "q", "blackbody_band_fraction", "", std::nullopt, true};
    const Reading answered{"blackbody_band_fraction", "SOLVED", "F_band", {"lam1", "lam2", "T"}, {}, ""};
    struct Answer {
        Reading now;
        bool recorded;
        const char* why;
    } answers[] = {
        {{"blackbody_band_fraction", "NEEDS_INPUT", "", {"lam1", "lam2", "T"}, {}, ""}, true, "the answer taken back"},
        {{"blackbody_band_fraction", "NEEDS_INPUT", "", {"lam1", "lam2"}, {}, ""}, false, "and a value lost"},
        {{"blackbody_band_fraction", "NEEDS_INPUT", "F_below_lam1", {"lam1", "lam2", "T"}, {}, ""}, false,
         "another output answered instead"},
        {{"blackbody_band_fraction", "NEEDS_INPUT", "", {"lam1", "lam2", "T"}, {}, with_doubt}, true,
         "the answer taken back with a doubt that says why"},
    };
    for (const Answer& a : answers) EXPECT_EQ(may_record(other_side, answered, a.now), a.recorded) << a.why;
    EXPECT_FALSE(may_record(row, answered, answers[0].now)) << "a row that says nothing of what is asked holds the answer";
}

// The doubts of an output read where none was, or of the one the row names read in place of another,
// are that output's, not new doubts of the question; any other new doubt is.
TEST(AskSnapshotFile, TheDoubtsOfAnOutputGainedAreNoNewDoubts) {
    const auto message = [](const char* doubts) {
        return std::string("This looks like the well, but the question could not be read completely (") + doubts +
               "). Check the inputs and solve it from the form.";
    };
    const std::string none = message("the question does not name a result this capability gives");
    const std::string variant = message("the result is the 'vacuum' one, which the question does not say");
    const Row plain{Json::object(), "q", "hydrogen_transition", "", std::nullopt, false};
    const Row asks_lam{Json::object(), "q", "hydrogen_transition", "lam", std::nullopt, false};
    struct Case {
        const Row& row;
        Reading before;
        Reading now;
        bool recorded;
        const char* why;
    } cases[] = {
        {plain, {"hydrogen_transition", "NEEDS_INPUT", "", {"Z"}, {}, none},
         {"hydrogen_transition", "NEEDS_INPUT", "lambda_nm", {"Z"}, {}, variant}, true, "an output gained, with its doubt"},
        {asks_lam, {"hydrogen_transition", "NEEDS_INPUT", "", {"Z"}, {}, none},
         {"hydrogen_transition", "NEEDS_INPUT", "lambda_nm", {"Z"}, {}, variant}, false,
         "an output gained that the row says is not asked"},
        {asks_lam, {"hydrogen_transition", "NEEDS_INPUT", "f", {"Z"}, {}, none},
         {"hydrogen_transition", "NEEDS_INPUT", "lam", {"Z"}, {}, variant}, true, "the output asked read in place of another"},
        {asks_lam, {"hydrogen_transition", "NEEDS_INPUT", "f", {"Z"}, {}, ""},
         {"hydrogen_transition", "NEEDS_INPUT", "", {"Z"}, {}, none}, true,
         "an output not asked taken back, with the doubt that says so"},
        {plain, {"hydrogen_transition", "NEEDS_INPUT", "lambda_nm", {"Z"}, {}, none},
         {"hydrogen_transition", "NEEDS_INPUT", "lambda_nm", {"Z"}, {}, variant}, false, "the same output, a new doubt"},
        {plain, {"hydrogen_transition", "NEEDS_INPUT", "", {"Z"}, {}, none},
         {"hydrogen_transition", "NEEDS_INPUT", "lambda_nm", {}, {}, variant}, false, "an output gained, a value lost"},
        {plain, {"bohr_energy_level", "NEEDS_INPUT", "E_eV", {}, {}, none},
         {"hydrogen_transition", "NEEDS_INPUT", "lambda_nm", {"Z"}, {}, variant}, true,
         "the row's capability read where another was: its doubts are its own"},
        {plain, {"hydrogen_transition", "NEEDS_INPUT", "", {"Z"}, {}, none},
         {"hydrogen_transition", "NEEDS_INPUT", "", {"Z"}, {}, message("the question does not name a result this "
                                                                        "capability gives: it gives lam and lambda_nm")},
         true, "a doubt that says more of one before"},
    };
    for (const Case& c : cases) EXPECT_EQ(may_record(c.row, c.before, c.now), c.recorded) << c.why;
}

}  // namespace

}  // namespace ask_snapshot_package_test
