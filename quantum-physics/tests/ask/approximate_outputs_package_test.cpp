// Outputs that give a quantity by an approximate formula beside the exact one (OutputSpec::approximates),
// asked of the model's own package: at speeds from a thousandth of c to 0.99 c the reply answers with the
// exact output wherever the two show other digits, and with the approximate one where the question asks
// for it by its words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "ask/reply/ask_reply.h"
#include "engine/explain.h"
#include "engine/json.h"
#include "engine/units.h"
#include "lib.h"

namespace ask_approximate_outputs_package_test {

using namespace vorn;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

constexpr double kC = 299792458.0;
constexpr double kElectronRestEnergyEv = 510998.95069;  // m_e c^2 / e
constexpr double kProtonMassKg = 1.67262192595e-27;

const std::vector<double>& speeds() {
    static const std::vector<double> betas = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2,
                                              0.3,   0.5,   0.7,   0.8,  0.9,  0.95, 0.99};
    return betas;
}

std::string number_text(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", x);
    return text;
}

// The inputs that move the capability's particle at beta, for each capability that declares an
// approximate output: a mass and a speed, or an electron accelerated through the voltage that gives it
// that speed, (gamma - 1) m c^2 / e.
const std::map<std::string, std::function<std::vector<ComputeInput>(double)>>& movers() {
    static const std::map<std::string, std::function<std::vector<ComputeInput>(double)>> table = {
        {"de_broglie_wavelength_mv",
         [](double beta) {
             return std::vector<ComputeInput>{{"m", InputValue::text(number_text(kProtonMassKg) + " kg")},
                                              {"v", InputValue::text(number_text(beta * kC) + " m/s")}};
         }},
        {"de_broglie_accelerated",
         [](double beta) {
             const double gamma = 1.0 / std::sqrt(1.0 - beta * beta);
             return std::vector<ComputeInput>{{"V", InputValue::text(number_text((gamma - 1.0) * kElectronRestEnergyEv) + " V")},
                                              {"particle", InputValue::text("electron")}};
         }},
    };
    return table;
}

const Json* answer_value(const Answer& answer, std::string_view name, std::string* unit) {
    const auto it = std::ranges::find(answer.values, name, &AnswerValue::name);
    if (it == answer.values.end()) return nullptr;
    *unit = it->unit;
    return &it->value;
}

// Whether the two values, in one unit, show other digits as the program shows a value.
bool shown_apart(const Answer& answer, std::string_view approximate, std::string_view exact) {
    std::string approximate_unit, exact_unit;
    const Json* a = answer_value(answer, approximate, &approximate_unit);
    const Json* x = answer_value(answer, exact, &exact_unit);
    EXPECT_TRUE(a != nullptr && x != nullptr);
    if (a == nullptr || x == nullptr) return false;
    const auto scale = [](const std::string& unit) { return unit.empty() ? 1.0 : parse_unit(unit).value().scale; };
    const double in_exact_unit = *a->number_as_double() * scale(approximate_unit) / scale(exact_unit);
    return value_text(Json::number(in_exact_unit)) != value_text(*x);
}

}  // namespace

// Every declared approximate output, its capability computed at speeds from 0.001 c to 0.99 c: the exact
// output answers wherever the shown digits differ, as they do from 0.01 c (gamma - 1 is then 5e-5), and
// the approximate one wherever the question asks for the approximation.
TEST(ApproximateOutputs, TheExactOneAnswersWhereItsDigitsDiffer) {
    std::size_t declared = 0;
    for (const ProcedureSpec& p : registry().procedures)
        for (const OutputSpec& out : p.outputs) {
            if (out.approximates.empty()) continue;
            ++declared;
            ASSERT_TRUE(movers().contains(p.key)) << p.key << " declares " << out.symbol << " approximate, and no speeds test it";
            std::size_t same_digits = 0;
            for (const double beta : speeds()) {
                AskCandidate c;
                c.key = p.key;
                c.inputs = movers().at(p.key)(beta);
                c.target = out.symbol;
                const Answer answer = compute_capability(registry(), p.key, c.inputs, std::nullopt);
                ASSERT_EQ(answer.outcome, kSolved) << p.key << " at " << beta << " c: " << answer.message;
                const bool apart = shown_apart(answer, out.symbol, out.approximates);
                if (beta >= 0.01) {
                    EXPECT_TRUE(apart) << p.key << " " << out.symbol << " at " << beta << " c";
                }
                if (!apart) ++same_digits;
                EXPECT_EQ(exact_output_shown(registry(), c, answer), apart ? std::optional(out.approximates) : std::nullopt)
                    << p.key << " " << out.symbol << " at " << beta << " c";
                c.approximation_asked = true;
                EXPECT_EQ(exact_output_shown(registry(), c, answer), std::nullopt) << p.key << " " << out.symbol << " asked";
            }
            // At a thousandth of c the approximation is still shown as the exact value somewhere.
            EXPECT_GE(same_digits, 1u) << p.key << " " << out.symbol;
        }
    EXPECT_GE(declared, 4u);
}

// A declaration names another output of its own capability, one a computation gives.
TEST(ApproximateOutputs, EachNamesAnotherOutputOfItsCapability) {
    for (const ProcedureSpec& p : registry().procedures)
        for (const OutputSpec& out : p.outputs) {
            if (out.approximates.empty()) continue;
            EXPECT_NE(out.approximates, out.symbol) << p.key;
            EXPECT_TRUE(std::ranges::any_of(p.outputs, [&](const OutputSpec& o) { return o.symbol == out.approximates; }))
                << p.key << " " << out.symbol;
        }
}

// Questions in words at each speed: one that asks for the wavelength without saying how is answered with
// the exact wavelength wherever the approximate one shows other digits; one that asks for the
// approximation by a word of it or by its formula is answered with the approximation.
TEST(ApproximateOutputs, AQuestionGetsTheExactWavelengthUnlessItAsksForTheApproximation) {
    const ProcedureSpec* p = find_record_by_key(registry().procedures, "de_broglie_wavelength_mv");
    ASSERT_NE(p, nullptr);
    const auto output = [&](std::string_view symbol) {
        return *std::ranges::find(p->outputs, symbol, &OutputSpec::symbol);
    };
    std::size_t exact = 0;
    for (const double beta : speeds()) {
        const std::string moving = "A particle of mass 4.1e-27 kg moves at " + number_text(beta) + "c. ";
        for (const std::string& ask : {std::string("What is its de Broglie wavelength?"),
                                       std::string("What is its matter wavelength in nm?")}) {
            const Json reply = ask_in_words(registry(), moving + ask);
            const Json* target = reply.find("target");
            ASSERT_TRUE(target != nullptr && target->is_string()) << moving + ask;
            if (reply.find("outcome")->text() != kSolved) continue;
            const OutputSpec& got = output(target->text());
            if (got.approximates.empty()) {
                ++exact;
                continue;
            }
            // The approximation stays only where it shows the exact value's digits.
            EXPECT_LT(beta, 0.01) << moving + ask << " answers " << got.symbol;
        }
        for (const std::string& ask : {std::string("Give its non-relativistic de Broglie wavelength."),
                                       std::string("What is its classical de Broglie wavelength in nm?"),
                                       std::string("Use λ = h/(mv) to find its de Broglie wavelength.")}) {
            const Json reply = ask_in_words(registry(), moving + ask);
            const Json* target = reply.find("target");
            ASSERT_TRUE(target != nullptr && target->is_string()) << moving + ask;
            EXPECT_EQ(reply.find("outcome")->text(), kSolved) << moving + ask;
            EXPECT_FALSE(output(target->text()).approximates.empty()) << moving + ask << " answers " << target->text();
        }
    }
    EXPECT_GE(exact, 10u);
}

// The value the reply's answer gives an output, as it is shown; none where it gives none.
std::optional<std::string> shown_value(const Json& reply, std::string_view name) {
    const Json* answer = reply.find("answer");
    const Json* values = answer != nullptr ? answer->find("values") : nullptr;
    if (values == nullptr || !values->is_array()) return std::nullopt;
    for (const Json& row : values->items())
        if (row.is_array() && row.items().size() >= 2 && row.items()[0].is_string() && row.items()[0].text() == name)
            if (auto text = value_text(row.items()[1])) return std::string(*text);
    return std::nullopt;
}

// The momentum m v of a moving particle beside its exact gamma m v, asked in words at each speed: asked
// plainly, "momentum" names both alike, and the declaration decides between them: the reply answers with
// gamma m v wherever m v shows other digits, and with m v only where the two show one value; asked by a
// word of the approximation or by its formula, with m v at every speed.
TEST(ApproximateOutputs, AQuestionGetsTheExactMomentumUnlessItAsksForTheApproximation) {
    const ProcedureSpec* p = find_record_by_key(registry().procedures, "de_broglie_wavelength_mv");
    ASSERT_NE(p, nullptr);
    const auto approximate = std::ranges::find(p->outputs, "p", &OutputSpec::symbol);
    ASSERT_NE(approximate, p->outputs.end());
    const std::string exact = approximate->approximates;
    ASSERT_FALSE(exact.empty());
    std::size_t answered_exactly = 0, answered_alike = 0;
    // And at a millionth of c, where gamma - 1 (5e-13) leaves the shown digits alike, written in m/s.
    std::vector<double> betas = speeds();
    betas.push_back(1e-6);
    for (const double beta : betas) {
        const std::string speed = beta < 1e-3 ? number_text(beta * kC) + " m/s" : number_text(beta) + "c";
        const std::string moving = "A particle of mass 7.3e-27 kg travels at " + speed + ". ";
        for (const std::string& ask : {std::string("What is its momentum?"), std::string("Find its momentum in kg m/s.")}) {
            const Json reply = ask_in_words(registry(), moving + ask);
            ASSERT_EQ(reply.find("outcome")->text(), kSolved) << moving + ask << ": " << reply.find("message")->text();
            const std::string target = reply.find("target")->text();
            const auto approximate_shown = shown_value(reply, "p"), exact_shown = shown_value(reply, exact);
            ASSERT_TRUE(approximate_shown && exact_shown) << moving + ask;
            if (target == exact) {
                ++answered_exactly;
                EXPECT_NE(approximate_shown, exact_shown) << moving + ask;
            } else {
                ++answered_alike;
                EXPECT_EQ(target, "p") << moving + ask;
                EXPECT_EQ(approximate_shown, exact_shown) << moving + ask << " answers m v where it is off";
            }
            if (beta >= 0.01) {
                EXPECT_EQ(target, exact) << moving + ask;
            }
        }
        for (const std::string& ask : {std::string("What is its nonrelativistic momentum?"), std::string("Give its classical momentum."),
                                       std::string("Find its Newtonian momentum in kg m/s."), std::string("What is its momentum p = m v?")}) {
            const Json reply = ask_in_words(registry(), moving + ask);
            EXPECT_EQ(reply.find("outcome")->text(), kSolved) << moving + ask;
            EXPECT_EQ(reply.find("target")->text(), "p") << moving + ask;
        }
    }
    EXPECT_GE(answered_exactly, 20u);
    EXPECT_GE(answered_alike, 1u);
}

// Every declared approximation asked in words at each speed: by a word of the approximation with the
// words of its quantity, it is the answer; by its own symbol, it is the answer; its quantity asked plainly
// is answered with the exact output wherever the two show other digits. Each row: the capability, the
// approximate output, how a question says its quantity, and the question's start at a speed.
TEST(ApproximateOutputs, EachApproximationAskedByItsWordsOrItsSymbolIsTheAnswer) {
    struct Row {
        const char* key;
        const char* symbol;
        const char* quantity;
        std::function<std::string(double)> moving;
    };
    const auto accelerated = [](double beta) {
        const double gamma = 1.0 / std::sqrt(1.0 - beta * beta);
        return "An electron is accelerated through " + number_text((gamma - 1.0) * kElectronRestEnergyEv) + " V. ";
    };
    const auto mass_and_speed = [](double beta) {
        return "de Broglie wavelength of a moving particle: m = " + number_text(kProtonMassKg) + " kg, v = " +
               number_text(beta * kC) + " m/s. ";
    };
    const Row rows[] = {
        {"de_broglie_accelerated", "lambda_nonrel", "de Broglie wavelength in m", accelerated},
        {"de_broglie_accelerated", "lambda_nonrel_nm", "de Broglie wavelength in nm", accelerated},
        {"de_broglie_wavelength_mv", "p", "momentum", mass_and_speed},
        {"de_broglie_wavelength_mv", "lam", "de Broglie wavelength in m", mass_and_speed},
        {"de_broglie_wavelength_mv", "lambda_nm", "de Broglie wavelength in nm", mass_and_speed},
    };
    for (const ProcedureSpec& p : registry().procedures)
        for (const OutputSpec& out : p.outputs) {
            if (out.approximates.empty()) continue;
            EXPECT_TRUE(std::ranges::any_of(rows, [&](const Row& r) { return r.key == p.key && r.symbol == out.symbol; }))
                << p.key << " declares " << out.symbol << " approximate, and no row asks for it";
        }
    for (const Row& r : rows) {
        const ProcedureSpec* p = find_record_by_key(registry().procedures, r.key);
        ASSERT_NE(p, nullptr);
        const std::string exact = std::ranges::find(p->outputs, std::string_view(r.symbol), &OutputSpec::symbol)->approximates;
        for (const double beta : speeds()) {
            const std::string moving = r.moving(beta);
            const auto expect_answer = [&](const std::string& question, const std::string& symbol) {
                SCOPED_TRACE(question);
                const Json reply = ask_in_words(registry(), question);
                EXPECT_EQ(reply.find("capability")->text(), r.key) << write_json(reply);
                EXPECT_EQ(reply.find("outcome")->text(), kSolved) << write_json(reply);
                const Json* target = reply.find("target");
                EXPECT_TRUE(target != nullptr && target->is_string() && target->text() == symbol) << write_json(reply);
            };
            for (const char* word : {"non-relativistic", "nonrelativistic", "classical", "Newtonian"})
                expect_answer(moving + "What is its " + word + " " + r.quantity + "?", r.symbol);
            expect_answer(moving + "What is " + r.symbol + "?", r.symbol);
            // Asked plainly: the exact output where the digits differ.
            const std::string plain = moving + "What is its " + r.quantity + "?";
            const Json reply = ask_in_words(registry(), plain);
            ASSERT_EQ(reply.find("outcome")->text(), kSolved) << plain;
            const std::string target = reply.find("target")->text();
            if (beta >= 0.01) {
                EXPECT_EQ(target, exact) << plain;
            } else {
                EXPECT_TRUE(target == exact || target == r.symbol) << plain << " answers " << target;
            }
        }
    }
}

// An approximation asked by the symbol another capability gives it ("lam", the h/(m v) of a moving
// particle, asked of an electron accelerated through a voltage): every capability's output of the same
// approximation and kind answers, in the unit asked, at every speed; its own symbols still name its own
// outputs ("p", the exact momentum of the accelerated electron).
TEST(ApproximateOutputs, AnApproximationAskedByAnotherCapabilitysSymbolIsTheOneOfItsKind) {
    const std::map<std::string, std::function<std::string(double)>> starts = {
        {"de_broglie_accelerated",
         [](double beta) {
             const double gamma = 1.0 / std::sqrt(1.0 - beta * beta);
             return "An electron is accelerated through " + number_text((gamma - 1.0) * kElectronRestEnergyEv) + " V. ";
         }},
        {"de_broglie_wavelength_mv",
         [](double beta) {
             return "de Broglie wavelength of a moving particle: m = " + number_text(kProtonMassKg) + " kg, v = " +
                    number_text(beta * kC) + " m/s. ";
         }},
    };
    const auto approximation_name = [](const std::string& label) { return label.substr(0, label.find(',')); };
    std::size_t asked = 0;
    for (const ProcedureSpec& p : registry().procedures)
        for (const OutputSpec& out : p.outputs) {
            if (out.approximation.empty()) continue;
            ASSERT_TRUE(starts.contains(p.key)) << p.key << " declares an approximation, and no question starts for it";
            for (const ProcedureSpec& other : registry().procedures)
                for (const OutputSpec& named : other.outputs) {
                    if (other.key == p.key || named.approximation.empty() || named.kind != out.kind ||
                        approximation_name(named.approximation) != approximation_name(out.approximation) ||
                        std::ranges::find(p.outputs, named.symbol, &OutputSpec::symbol) != p.outputs.end())
                        continue;
                    for (const double beta : speeds()) {
                        const std::string question = starts.at(p.key)(beta) + "What is " + named.symbol + "?";
                        SCOPED_TRACE(question);
                        ++asked;
                        const Json reply = ask_in_words(registry(), question);
                        EXPECT_EQ(reply.find("capability")->text(), p.key) << write_json(reply);
                        EXPECT_EQ(reply.find("outcome")->text(), kSolved) << write_json(reply);
                        EXPECT_EQ(reply.find("target")->text(), out.symbol) << write_json(reply);
                    }
                }
        }
    EXPECT_GE(asked, 4u * speeds().size());
    const std::string accelerated = starts.at("de_broglie_accelerated")(0.9);
    const std::pair<std::string, std::string> rows[] = {
        {accelerated + "What is lam in nm?", "lambda_nonrel_nm"},
        {accelerated + "What is p?", "p"},
        {accelerated + "What is lambda_rel?", "lambda_rel"},
    };
    for (const auto& [question, symbol] : rows) {
        SCOPED_TRACE(question);
        const Json reply = ask_in_words(registry(), question);
        EXPECT_EQ(reply.find("outcome")->text(), kSolved) << write_json(reply);
        EXPECT_EQ(reply.find("target")->text(), symbol) << write_json(reply);
    }
}

// The letter a formula writes an approximation with ("λ" of h/(m v)) is the quantity's, not the
// approximation's: asked by it at a speed where the two differ, the exact value answers.
TEST(ApproximateOutputs, TheLetterOfAnApproximationAsksForTheQuantity) {
    const Json reply = ask_in_words(registry(), "An electron moves at 2e8 m/s. What is λ?");
    ASSERT_EQ(reply.find("outcome")->text(), kSolved) << write_json(reply);
    EXPECT_EQ(reply.find("target")->text(), "lambda_rel_nm") << write_json(reply);
}

}  // namespace ask_approximate_outputs_package_test
