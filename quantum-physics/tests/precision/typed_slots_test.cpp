// Every capability that reads inputs as typed, with each of those inputs typed to 17 to 20 significant
// digits whose exact value is not its double's, against mpmath from the typed texts
// (tools/gen_typed_slots_table.py). The answers lie in those digits: an input read from another input's
// place, or as its double, gives an answer the table holds apart from the right one.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../test_support.h"
#include "runtime/pyfrac.h"

namespace precision_typed_slots_test {

using namespace vorn;
using namespace model_test;

namespace {

constexpr const char* kTable = "typed_slots.tsv";

// How far the answer must lie from the answer with one input read as its double, and how near the
// program's answer must lie to the right one.
constexpr double kApart = 1e-9;
constexpr double kAgree = 1e-11;

// The inputs each capability reads as typed, from its line of capabilities.def.
std::map<std::string, std::vector<std::string>> inputs_read_as_typed() {
    using quantum_physics::always_false;
    using quantum_physics::optional_text;
    using quantum_physics::ProcedureParam;
    using quantum_physics::required;
    using quantum_physics::typed;
    std::map<std::string, std::vector<std::string>> out;
#define CAPABILITY(key, ...)                                                \
    {                                                                       \
        const ProcedureParam params[] = {__VA_ARGS__};                      \
        for (const ProcedureParam& p : params)                              \
            if (p.as_typed) out[#key].emplace_back(p.symbol);               \
    }
#include "procedures/capabilities.def"
#undef CAPABILITY
    return out;
}

// The significant digits a number text writes before its exponent, leading zeros not counted.
int significant_digits(std::string_view number) {
    int digits = 0;
    bool leading = true;
    for (char ch : number.substr(0, number.find_first_of("eE"))) {
        if (ch < '0' || ch > '9') continue;
        if (ch != '0') leading = false;
        if (!leading) ++digits;
    }
    return digits;
}

// Whether two answers' outputs differ by more than `apart` of some output.
bool answers_differ(const Json& a, const Json& b, double apart) {
    for (std::size_t k = 0; k < a.items().size() && k < b.items().size(); ++k) {
        const Json &x = a.items()[k].items()[1], &y = b.items()[k].items()[1];
        if (!x.is_number() || !y.is_number()) {
            if (!(x == y)) return true;
            continue;
        }
        const double p = number(x), q = number(y);
        if (std::fabs(p - q) > apart * std::max(std::fabs(p), std::fabs(q))) return true;
    }
    return false;
}

// Each capability that reads inputs as typed has rows, and each row types every one of them to 17 to 20
// digits whose exact value its double does not hold, in a unit in which the program binds the text's own
// double.
TEST(TypedSlots, EveryInputReadAsTypedIsTypedPastItsDouble) {
    const auto typed = inputs_read_as_typed();
    ASSERT_FALSE(typed.empty());
    std::map<std::string, int> rows_of;
    for (const auto& row : read_tsv_rows(kTable, "slots")) {
        SCOPED_TRACE(row.at(2));
        const auto request = parse_json(row.at(2));
        ASSERT_TRUE(request && request->is_object());
        const std::string key = text_of(*request, "key");
        ASSERT_TRUE(typed.contains(key)) << key << " reads no input as typed";
        ++rows_of[key];
        const Json reply = reply_to(row.at(2));
        std::map<std::string, double> si;
        if (const Json* bound = reply.find("si"))
            for (const Json& entry : bound->items()) si[entry.items()[0].text()] = number(entry.items()[1]);
        for (const std::string& symbol : typed.at(key)) {
            const Json* given = request->find("inputs")->find(symbol);
            ASSERT_TRUE(given && given->is_string()) << symbol;
            const std::string number = given->text().substr(0, given->text().find(' '));
            const int digits = significant_digits(number);
            EXPECT_TRUE(digits >= 17 && digits <= 20) << symbol << ": " << number;
            const auto exact = parse_rational_text(number);
            ASSERT_TRUE(exact) << number;
            const double its_double = std::strtod(number.c_str(), nullptr);
            EXPECT_NE(*exact, mpq_class(its_double)) << symbol << " is its double";
            EXPECT_EQ(si[symbol], its_double) << symbol << " is bound as the double of its text";
        }
    }
    for (const auto& [key, symbols] : typed) EXPECT_GE(rows_of[key], 5) << key;
}

// Each row's answer, to eleven digits; beside it the answer with each input read as its double lies further
// than that, so a run that reads an input from another's place, or its double alone, fails here.
TEST(TypedSlots, EachInputReadAsTypedDecidesTheAnswer) {
    const auto typed = inputs_read_as_typed();
    const auto rows = read_tsv_rows(kTable, "slots");
    ASSERT_GE(rows.size(), 5 * typed.size());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.at(1) + "\n" + row.at(2));
        const auto want = parse_json(row.at(5));
        const auto misread = parse_json(row.at(6));
        ASSERT_TRUE(want && misread);
        const std::string key = text_of(*parse_json(row.at(2)), "key");
        for (const std::string& symbol : typed.at(key)) {
            const Json* as_double = misread->find(symbol);
            ASSERT_NE(as_double, nullptr) << symbol;
            EXPECT_TRUE(answers_differ(*want, *as_double, kApart)) << symbol << " read as its double changes nothing";
        }
        expect_answer(row.at(2), row.at(3), row.at(4), row.at(5), kAgree);
    }
}

}  // namespace

}  // namespace precision_typed_slots_test
