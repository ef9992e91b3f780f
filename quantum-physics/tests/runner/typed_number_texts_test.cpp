// Number texts as people type them into a form: each is read as the number it writes, or refused with
// advice that names the text to type, and the advice, followed, computes the number meant. A capability's
// unit choice is taken from the units typed only where no number typed without a unit would be read
// otherwise by it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/coerce.h"
#include "engine/json.h"
#include "engine/lib.h"
#include "lib.h"
#include "procedures/nuclear.h"

namespace runner_typed_number_texts_test {

using namespace vorn;

namespace {

std::string compute(const std::string& request) { return compute_json(quantum_physics::model_registry(), request); }

std::string request(const std::string& key, const Json& inputs) {
    Json r = Json::object();
    r.push_member("key", Json::string(key));
    r.push_member("inputs", inputs);
    return write_json(r);
}

std::string message_of(const std::string& reply) {
    const auto parsed = parse_json(reply);
    const Json* m = parsed ? parsed->find("message") : nullptr;
    return m != nullptr && m->is_string() ? m->text() : std::string();
}

// The texts a refusal advises, in order: each one quoted after "(" ("write a decimal point ('1.5')") or
// after " as " ("write M as '139.57039 u'").
std::vector<std::string> advised_texts(const std::string& message) {
    std::vector<std::string> texts;
    for (std::size_t at = message.find('\''); at != std::string::npos;) {
        const std::size_t end = message.find('\'', at + 1);
        if (end == std::string::npos) break;
        const bool advised = (at >= 1 && message[at - 1] == '(') || (at >= 4 && message.compare(at - 4, 4, " as ") == 0);
        if (advised) texts.push_back(message.substr(at + 1, end - at - 1));
        at = message.find('\'', end + 1);
    }
    return texts;
}

struct Row {
    const char* key;
    const char* inputs;  // one of them typed as people type it
    const char* symbol;  // the input typed so
    const char* meant;   // the text that input computes as: read alike, or once the advice is followed
    const char* message;  // the refusal, or "" where the typed text is read
    const char* why;
};

// Refused with the text to type, the text typed computes as the one meant; read, it computes as that text.
void expect_rows(std::span<const Row> rows) {
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        const auto typed = parse_json(r.inputs);
        ASSERT_TRUE(typed && typed->is_object()) << r.inputs;
        Json meant = *typed;
        meant.set(r.symbol, Json::string(r.meant));
        const std::string want = compute(request(r.key, meant));
        const std::string got = compute(request(r.key, *typed));
        if (*r.message == '\0') {
            EXPECT_EQ(got, want) << r.inputs;
            continue;
        }
        EXPECT_EQ(message_of(got), r.message) << got;
        const std::vector<std::string> advised = advised_texts(r.message);
        if (advised.empty()) continue;
        // Followed, the advice gives the number meant, never one ten or a thousand times off.
        Json followed = *typed;
        followed.set(r.symbol, Json::string(advised.front()));
        EXPECT_EQ(compute(request(r.key, followed)), want) << "the advice followed: " << advised.front();
    }
}

// A decimal comma before an exponent, and in a whole number, is advised the number it writes.
TEST(TypedNumberTexts, DecimalCommasAreAdvisedTheNumberMeant) {
    const Row rows[] = {
        {"de_broglie_wavelength_mv", R"({"m":"9,109e-31 kg","v":"2.0e6 m/s"})", "m", "9.109e-31 kg",
         "m='9,109e-31 kg' is not a number: a comma only separates groups of three digits; write a decimal point "
         "('9.109e-31 kg').",
         "three digits and an exponent after a comma are no group: 9109e-31 kg is a thousand times the mass"},
        {"fixed_target_cm_energy", R"({"m1":"0.938272","E1":"1,000e5","m2":"0.938272"})", "E1", "1.000e5",
         "E1='1,000e5' is not a number: a comma only separates groups of three digits; write a decimal point "
         "('1.000e5').",
         "a plain number with an exponent"},
        {"fixed_target_cm_energy", R"({"m1":"0.938272","E1":"1,5e3","m2":"0.938272"})", "E1", "1.5e3",
         "E1='1,5e3' is not a number: a comma only separates groups of three digits; write a decimal point ('1.5e3').",
         "one digit after the comma"},
        {"fixed_target_cm_energy", R"({"m1":"0.938272","E1":"1,000.5e3","m2":"0.938272"})", "E1", "1000.5e3", "",
         "a point between the groups and the exponent keeps the groups"},
        {"bohr_energy_level", R"({"Z":1,"n":"1,0"})", "n", "1",
         "n: '1,0' is not a number: a comma only separates groups of three digits; write the whole number ('1').",
         "a whole number with a decimal comma: 1, never 10"},
        {"bohr_energy_level", R"({"Z":1,"n":"3,00"})", "n", "3",
         "n: '3,00' is not a number: a comma only separates groups of three digits; write the whole number ('3').",
         "two zeros after the comma: 3, never 300"},
        {"bohr_energy_level", R"({"Z":1,"n":"1,5"})", "n", "1",
         "n: '1,5' is not a number: a comma only separates groups of three digits.",
         "a fraction is no whole number to advise"},
        {"bohr_energy_level", R"({"Z":1,"n":"1,000"})", "n", "1000", "", "a digit group on a whole number"},
    };
    expect_rows(rows);
}

// Underscores, brackets and signs: what Python's float() and a question read is read, and a sign apart
// from its digits is refused on every number input with the text to type.
TEST(TypedNumberTexts, UnderscoresBracketsAndSignsReadAsTheNumberOrAreAdvisedIt) {
    const Row rows[] = {
        {"fixed_target_cm_energy", R"({"m1":"0.938272","E1":"1_000.25","m2":"0.938272"})", "E1", "1000.25", "",
         "an underscore between digits on a plain-number input"},
        {"fixed_target_cm_energy", R"({"m1":"0.938_272 GeV","E1":"7000","m2":"0.938272"})", "m1", "0.938272", "",
         "in the fraction, before the named unit"},
        {"radioactive_decay_law", R"({"T_half":"5730 yr","N0":"1_000_000_000_000","t":"11460 yr"})", "N0",
         "1000000000000", "", "a trillion in groups of three"},
        {"photon_energy", R"({"lam":"5_00 nm"})", "lam", "500 nm", "", "on a quantity input"},
        {"bohr_energy_level", R"({"Z":1,"n":"1_0"})", "n", "10", "", "on a whole-number input"},
        {"qubit_state_bloch", R"({"a_re":"0.6","a_im":"0","b_re":"0.8__0","b_im":"0"})", "b_re", "0.8",
         "b_re='0.8__0' is not a number.", "two underscores join no digits"},
        {"fixed_target_cm_energy", R"j({"m1":"0.938272","E1":"(7000)","m2":"0.938272"})j", "E1", "7000", "",
         "a number in round brackets"},
        {"fixed_target_cm_energy", R"({"m1":"0.938272","E1":"[7000]","m2":"0.938272"})", "E1", "7000", "",
         "and in square ones"},
        {"fixed_target_cm_energy", R"j({"m1":"0.938272","E1":" ( 7,000 ) GeV","m2":"0.938272"})j", "E1", "7000", "",
         "with groups inside and the named unit after"},
        {"photon_energy", R"j({"lam":"(500) nm"})j", "lam", "500 nm", "", "on a quantity input"},
        {"fixed_target_cm_energy", R"j({"m1":"0.938272","E1":"(7000 GeV)","m2":"0.938272"})j", "E1", "7000",
         "E1='(7000 GeV)' is not a number.", "only a number alone is read out of its brackets"},
        {"qubit_state_bloch", R"({"a_re":"0.6","a_im":"0","b_re":"- 0.8","b_im":"0"})", "b_re", "-0.8",
         "b_re='- 0.8' is not a number: write the sign against its digits ('-0.8').",
         "a sign apart from its digits on a plain-number input"},
        {"qubit_state_bloch", R"({"a_re":"0.6","a_im":"0","b_re":"\u2212 0.8","b_im":"0"})", "b_re", "-0.8",
         "b_re='\u2212 0.8' is not a number: write the sign against its digits ('\u22120.8').",
         "the minus sign U+2212 apart"},
        {"step_potential", R"({"E":"4 eV","V0":"- 3 eV"})", "V0", "-3 eV",
         "V0='- 3 eV' is not a number: write the sign against its digits ('-3 eV').",
         "and on a quantity input, the same rule"},
        {"bohr_energy_level", R"({"Z":"+ 2","n":2})", "Z", "+2",
         "Z: '+ 2' is not a number: write the sign against its digits ('+2').", "a plus sign on a whole number"},
        {"fixed_target_cm_energy", R"({"m1":"0.938272","E1":"- 1,5","m2":"0.938272"})", "E1", "-1.5",
         "E1='- 1,5' is not a number: a comma only separates groups of three digits; write a decimal point ('-1.5').",
         "a sign apart and a decimal comma: one text to type for both"},
    };
    expect_rows(rows);
}

// The bad texts of a form: each refused at once, long ones read in one pass.
TEST(TypedNumberTexts, BadTextsAreRefusedClearly) {
    std::string signs;
    for (int k = 0; k < 100000; ++k) signs += "\u2212";
    Json inputs = Json::object();
    inputs.push_member("lam", Json::string(signs + "5 nm"));
    const std::string reply = compute(request("photon_energy", inputs));
    EXPECT_NE(reply.find(R"("outcome":"INVALID_INPUT")"), std::string::npos) << reply.substr(0, 200);
    EXPECT_TRUE(message_of(reply).starts_with("cannot read lam='\u2212")) << reply.substr(0, 200);

    const auto mixed = parse_json(R"({"M":"139.57039 MeV/c^2","m1":"0.11 u","m2":"0 MeV/c^2"})");
    EXPECT_EQ(message_of(compute(request("two_body_decay", *mixed))),
              "M, m1 and m2 are numbers in one unit, MeV/c^2 or u, and they are written in more than one.")
        << "one mass in u and two in MeV/c^2";
}

// Two replies alike: the same outcome and message, and every number the same to `rel` of itself (a mass
// advised as the exact decimal of a product may read one rounding away from the product of two doubles).
void expect_same_answer(const std::string& got, const std::string& want, double rel, const std::string& what) {
    const auto g = parse_json(got);
    const auto w = parse_json(want);
    ASSERT_TRUE(g && w) << what;
    for (const char* text : {"outcome", "message", "unit"})
        EXPECT_EQ(write_json(*g->find(text)), write_json(*w->find(text))) << what << ": " << text << "\n" << got;
    const auto near = [&](const Json& a, const Json& b, const std::string& name) {
        if (!b.is_number()) {
            EXPECT_EQ(write_json(a), write_json(b)) << what << ": " << name;
            return;
        }
        ASSERT_TRUE(a.is_number()) << what << ": " << name << " " << write_json(a);
        const double x = *a.number_as_double(), y = *b.number_as_double();
        EXPECT_NEAR(x, y, rel * std::abs(y)) << what << ": " << name;
    };
    near(*g->find("value"), *w->find("value"), "value");
    const Json* gv = g->find("values");
    const Json* wv = w->find("values");
    ASSERT_EQ(gv == nullptr, wv == nullptr) << what;
    if (wv == nullptr) return;
    ASSERT_EQ(gv->items().size(), wv->items().size()) << what;
    for (std::size_t k = 0; k < wv->items().size(); ++k) {
        const Json& a = gv->items()[k];
        const Json& b = wv->items()[k];
        EXPECT_EQ(write_json(a.items()[0]), write_json(b.items()[0])) << what;
        EXPECT_EQ(write_json(a.items()[2]), write_json(b.items()[2])) << what;
        near(a.items()[1], b.items()[1], b.items()[0].text());
    }
}

// The request with each advised text typed for the input it names ("m1 as '105.6 MeV/c^2'"); every text
// the refusal quotes names one input the capability has.
Json advice_followed(const ProcedureSpec& procedure, const Json& typed, const std::string& message, const std::string& what) {
    Json followed = typed;
    const std::vector<std::string> texts = advised_texts(message);
    EXPECT_FALSE(texts.empty()) << what << ": " << message;
    std::size_t from = 0;
    for (const std::string& text : texts) {
        const std::size_t at = message.find(" as '" + text + "'", from);
        const std::size_t name_at = message.rfind(' ', at - 1) + 1;
        const std::string name = message.substr(name_at, at - name_at);
        EXPECT_NE(std::ranges::find(procedure.inputs, name, &InputSpec::symbol), procedure.inputs.end())
            << what << ": " << message;
        followed.set(name, Json::string(text));
        from = at + 1;
    }
    return followed;
}

// The two-body decay of a pion into a muon and a neutrino, M typed without a unit and meant in MeV/c^2 (the
// default), the muon's mass typed in u: read in u, M would be 139.57 u and the answer 64,899 MeV. Refused,
// with the muon's mass in MeV/c^2 exactly, the text that keeps every mass; typed so, K1 = p^2/(E1 + m1),
// p = (M^2 - m1^2)/2M.
TEST(UnitChoice, OneMassTypedInUTurnsNoPlainOneIntoU) {
    const auto typed = parse_json(R"({"M":"139.57039","m1":"0.113428925721 u","m2":"0"})");
    const std::string refusal = message_of(compute(request("two_body_decay", *typed)));
    EXPECT_EQ(refusal,
              "M, m1 and m2 are numbers in one unit, MeV/c^2 or u: m1 is written in u, and M='139.57039' without a unit "
              "reads as MeV/c^2; write m1 as '105.65837550040534978212 MeV/c^2', the same mass in MeV/c^2.");
    Json in_mev = *typed;
    in_mev.set("m1", Json::string("105.65837550040534978212 MeV/c^2"));
    const auto reply = parse_json(compute(request("two_body_decay", in_mev)));
    ASSERT_TRUE(reply);
    const double M = 139.57039, m1 = 105.65837550040534978212;
    const double p = (M * M - m1 * m1) / (2 * M);
    const double k1 = p * p / (std::sqrt(p * p + m1 * m1) + m1);
    const Json* value = reply->find("value");
    ASSERT_TRUE(value != nullptr && value->is_number()) << write_json(*reply);
    EXPECT_NEAR(*value->number_as_double(), k1, 1e-10 * k1) << "K1 = 4.11987359 MeV";
    EXPECT_NEAR(k1, 4.11987359, 1e-8);
}

// Over every capability with a unit choice, its worked example with each set of its masses typed in each
// unit of the choice and the others left plain, in turn: each mass is meant in the unit it is typed in,
// a plain one in the unit a plain number reads in alone, the default. Where the masses read so they compute
// as the example with that unit chosen; otherwise the request is refused, and every text the refusal
// advises, typed, computes what the masses meant compute: the masses in u as the model turns them into
// MeV/c^2, the plain ones as typed. The masses are the example's numbers, and those numbers as masses in u
// to twelve digits (the example's masses then, and a decay the products are lighter in).
TEST(UnitChoice, EveryMassTypedOrPlainInTurn) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    std::size_t capabilities = 0, refused = 0, read = 0;
    for (const ProcedureSpec& procedure : registry.procedures) {
        const auto choice = unit_choice_of(procedure);
        if (!choice) continue;
        const Json* example = nullptr;
        for (const Json& form : registry.forms)
            if (form.find("outcome")->text() == "SOLVED" && form.find("key")->text() == procedure.key) {
                example = form.find("inputs");
                break;
            }
        ASSERT_NE(example, nullptr) << procedure.key;
        ++capabilities;
        // The model's units: a plain mass reads in MeV/c^2, and u is what the model multiplies by its energy.
        ASSERT_EQ(choice->units, (std::vector<std::string>{"MeV/c^2", "u"})) << procedure.key;
        const double u_mev = quantum_physics::const_u_mev()->as_float();
        const InputSpec& choice_input = procedure.inputs[choice->input];
        std::vector<std::string> masses;
        for (const InputSpec& in : procedure.inputs)
            if (in.type == "number" && in.kind == "number" && in.unit.empty() && example->find(in.symbol) != nullptr)
                masses.push_back(in.symbol);
        ASSERT_GE(masses.size(), 2u) << procedure.key;
        for (const bool in_u : {false, true}) {
            // The numbers typed: the example's, or its masses in u.
            Json numbers = *example;
            for (const std::string& mass : masses) {
                char text[40];
                std::snprintf(text, sizeof text, "%.12g", *example->find(mass)->number_as_double() / u_mev);
                if (in_u) numbers.set(mass, Json::number(std::stod(text)));
            }
            for (std::size_t u = 0; u < choice->units.size(); ++u) {
                Json chosen = numbers;
                chosen.set(choice_input.symbol, Json::string(choice_input.choices[u]));
                const std::string all_in_unit = compute(request(procedure.key, chosen));
                for (unsigned set = 1; set < (1u << masses.size()); ++set) {
                    Json typed = numbers, meant = numbers;
                    std::vector<std::string> plain_nonzero;
                    for (std::size_t m = 0; m < masses.size(); ++m) {
                        const Json& value = *numbers.find(masses[m]);
                        if (set & (1u << m)) {
                            typed.set(masses[m], Json::string(value.text() + " " + choice->units[u]));
                            if (u == 1) meant.set(masses[m], Json::number(*value.number_as_double() * u_mev));
                        } else if (value.number_as_double().value_or(0.0) != 0.0) {
                            plain_nonzero.push_back(masses[m]);
                        }
                    }
                    const std::string got = compute(request(procedure.key, typed));
                    const std::string what = procedure.key + " " + write_json(typed);
                    if (u == 0 || plain_nonzero.empty()) {
                        EXPECT_EQ(got, all_in_unit) << what;
                        ++read;
                        continue;
                    }
                    ++refused;
                    EXPECT_NE(got.find(R"("outcome":"INVALID_INPUT")"), std::string::npos) << what << ": " << got;
                    const std::string message = message_of(got);
                    const std::string followed = compute(request(procedure.key, advice_followed(procedure, typed, message, what)));
                    expect_same_answer(followed, compute(request(procedure.key, meant)), 1e-12,
                                       what + ": the advice followed, " + message);
                }
            }
        }
    }
    // The model's one unit choice, the masses of the two-body decay.
    EXPECT_EQ(capabilities, 1u);
    EXPECT_GT(refused, 0u);
    EXPECT_GT(read, refused);
}

}  // namespace

}  // namespace runner_typed_number_texts_test
