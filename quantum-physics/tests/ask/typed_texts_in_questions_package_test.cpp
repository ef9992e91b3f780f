// Every plain-number and list input of the model, typed into the form and written into a question as
// "<name> with ...; <symbol> = <text>. What is <output>?": for each text of a table of the ways values are
// typed (units a power of ten away, units of another factor or kind, units no reader reads, digit groups,
// decimal commas, underscores, signs, brackets, percentages, lists with their unit after them), the reader
// places what the form reads, or leaves the input open where the form refuses the text. So no question is
// answered with a value the user did not type, a unit dropped or a list read in the wrong unit.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/ask_entry.h"
#include "ask_replies.h"
#include "engine/coerce.h"
#include "engine/json.h"
#include "engine/lib.h"
#include "lib.h"

namespace ask_typed_texts_in_questions_package_test {

using namespace vorn;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

// The unit texts a power of ten from the unit an input's meaning names, and some that are not: each
// written with a number of its own, so that the value stays near the worked one where it is read.
struct UnitText {
    std::string_view number;
    std::string_view unit;
};
std::vector<UnitText> unit_texts(std::string_view named) {
    if (named == "GeV") return {{"7", "TeV"}, {"7000", "GeV"}, {"7e6", "MeV"}, {"0.007", "PeV"}, {"7", "TeVV"},
                                {"7", "J"}, {"1e400", "GeV"}, {"7000000", "keV"}};
    if (named == "GeV/c^2")
        return {{"938.272", "MeV/c^2"}, {"938.272", "MeV/c2"}, {"0.938272", "GeV"}, {"938272", "keV/c^2"},
                {"1.67e-27", "kg"}, {"938.272", "MeVV/c^2"}};
    if (named == "u")
        return {{"4.002603254", "u"}, {"4.002603254", "Da"}, {"0.004002603254", "kDa"}, {"4002603.254", "\u00B5u"},
                {"4002.603254", "mu"}, {"0.004002603254", "ku"}, {"4002603.254", "\u00B5\u00B5u"},
                {"3727.38", "MeV/c^2"}};
    if (named == "MeV/c^2")  // the unit choice of masses, MeV/c^2 or u
        return {{"139.57039", "MeV/c^2"}, {"0.13957039", "GeV/c^2"}, {"0.1498", "u"}, {"149.8", "mDa"},
                {"139.57039", "MeVV"}};
    return {{"2", "eV"}, {"2", "m"}, {"2", "kg"}, {"2", "TeVV"}, {"2", "\u00B5u"}};
}

// The list texts of a list input: its unit after the list, a power of ten away, or another kind, unread,
// twice, or a bracket left open; a list of pure numbers with and without a unit.
std::vector<std::string> list_texts(std::string_view named) {
    if (named.empty()) return {"[0, 0.6, 0.8]", "(0, 0.6, 0.8)", "0, 0.6, 0.8", "(0, 0.6, 0.8) m", "[0, 0.6, 0.8] TeVV"};
    return {"(30, 0, 40) GeV/c",    "(30000, 0, 40000) MeV/c", "[0.03, 0, 0.04] TeV/c",  "30000, 0, 40000 MeV/c",
            "[3e-18, 0, 4e-18] kg*m/s", "[30, 0, 40] MeVV/c",  "(30, 0, 40) MeV/c GeV/c", "(30, 0, 40 MeV/c",
            "[30, 0, 40]"};
}

// The texts typed for a plain-number input whose worked value is `worked`.
std::vector<std::string> number_texts(const InputSpec& in, std::string_view worked, std::string_view named) {
    const std::string w(worked);
    std::vector<std::string> texts = {w,         "(" + w + ")", "[" + w + "]", "[" + w + "] " + std::string(named),
                                      "-" + w,   "\u2212" + w,  "- " + w,      "1,429.06",
                                      "7,000",   "1,5",         "1_000.25",    "9,109e-31",
                                      "50 %",    "12.5%",       w + " TeVV"};
    if (in.type == "integer") texts.insert(texts.end(), {"2.5", "1e3", "1,000"});
    for (const UnitText& u : unit_texts(named)) texts.push_back(std::string(u.number) + " " + std::string(u.unit));
    return texts;
}

std::string request_text(std::string_view key, const std::vector<std::pair<std::string, std::string>>& values) {
    Json inputs = Json::object();
    for (const auto& [symbol, value] : values) inputs.push_member(symbol, Json::string(value));
    Json request = Json::object();
    request.push_member("key", Json::string(std::string(key)));
    request.push_member("inputs", std::move(inputs));
    return write_json(request);
}

// "<name> with a = 1; b = 2. What is <primary output's symbol>?"
std::string question_text(const ProcedureSpec& p, const std::vector<std::pair<std::string, std::string>>& values) {
    std::string q = p.name + " with ";
    for (std::size_t k = 0; k < values.size(); ++k) q += (k > 0 ? "; " : "") + values[k].first + " = " + values[k].second;
    return q + ". What is " + (p.primary.empty() ? p.outputs.front().symbol : p.primary) + "?";
}

// The value the reader places on `symbol`, or none.
const Json* placed_value(const Json& reply, std::string_view symbol) {
    const Json* inputs = reply.find("inputs");
    return inputs != nullptr && inputs->is_object() ? inputs->find(std::string(symbol)) : nullptr;
}

std::string value_text(const Json& v) { return v.is_string() ? v.text() : write_json(v); }

TEST(TypedTextsInQuestions, TheReaderPlacesWhatTheFormReadsOrLeavesTheInputOpen) {
    std::size_t inputs_tried = 0, placed = 0, left_open = 0, solved = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto worked = ask_replies::worked_values(registry().forms, p.key);
        if (!worked) continue;
        const auto choice = unit_choice_of(p);
        for (std::size_t i = 0; i < p.inputs.size(); ++i) {
            const InputSpec& in = p.inputs[i];
            const bool list = in.type == "vector";
            if (in.kind != "number" || !(in.type == "number" || in.type == "integer" || list)) continue;
            const auto typed = std::ranges::find(*worked, in.symbol, &std::pair<std::string, std::string>::first);
            if (typed == worked->end()) continue;
            // The masses of a unit choice are in its first unit unless typed otherwise.
            const bool in_choice = choice && in.unit.empty() && in.type == "number";
            const std::string named = in_choice ? choice->units.front() : in.unit;
            // Only the inputs the reader reads in this wording when typed as the worked question types them.
            auto values = *worked;
            const Json plain = ask_in_words(registry(), question_text(p, values));
            if (placed_value(plain, in.symbol) == nullptr) continue;
            ++inputs_tried;
            const std::vector<std::string> texts = list ? list_texts(named) : number_texts(in, typed->second, named);
            for (const std::string& text : texts) {
                values[static_cast<std::size_t>(typed - worked->begin())].second = text;
                const std::string question = question_text(p, values);
                const std::string form = compute_json(registry(), request_text(p.key, values));
                const Json reply = ask_in_words(registry(), question);
                const Json* value = placed_value(reply, in.symbol);
                const Json* outcome = reply.find("outcome");
                if (value == nullptr) {
                    // Left open: the form takes no more of the text than the reader does, or the reader says
                    // why it does not take what the form takes (a share or a fraction is no count of things).
                    const Json* message = reply.find("message");
                    const bool said = message != nullptr && message->is_string() &&
                                      message->text().find(in.symbol + " counts things") != std::string::npos;
                    EXPECT_TRUE(said || form.find(R"("outcome":"INVALID_INPUT")") != std::string::npos)
                        << question << "\nthe reader leaves " << in.symbol << " open, the form reads it: " << form;
                    ++left_open;
                    continue;
                }
                // Placed: the value the reader places computes as the text typed into the form, the other
                // inputs as typed and any unit choice the reader sets alike.
                auto as_read = values;
                as_read[static_cast<std::size_t>(typed - worked->begin())].second = value_text(*value);
                if (const Json* read = reply.find("inputs"); read != nullptr && read->is_object())
                    for (const JsonMember& m : read->members())
                        if (std::ranges::find(as_read, m.key, &std::pair<std::string, std::string>::first) == as_read.end())
                            as_read.emplace_back(m.key, value_text(m.value));
                const std::string computed = compute_json(registry(), request_text(p.key, as_read));
                if (form.find(R"("outcome":"INVALID_INPUT")") != std::string::npos) {
                    // Refused by the form: the value placed is refused as well, whatever the words of the two.
                    EXPECT_NE(computed.find(R"("outcome":"INVALID_INPUT")"), std::string::npos)
                        << question << "\nthe reader places " << in.symbol << " = " << write_json(*value)
                        << ", the form refuses it: " << form;
                } else {
                    EXPECT_EQ(computed, form) << question << "\nthe reader places " << in.symbol << " = " << write_json(*value);
                }
                ++placed;
                solved += outcome != nullptr && outcome->is_string() && outcome->text() == "SOLVED";
            }
        }
    }
    // Every kind of input is tried, and the table both reads and refuses.
    EXPECT_GE(inputs_tried, 20u);
    EXPECT_GT(placed, 0u);
    EXPECT_GT(left_open, 0u);
    EXPECT_GT(solved, 0u);
}

}  // namespace

}  // namespace ask_typed_texts_in_questions_package_test
