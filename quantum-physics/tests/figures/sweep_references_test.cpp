// The sweeps of the requests whose figures drew what their function does not do, held against the closed
// forms of the functions (big floats of 256 bits, not the model's procedures), which are first checked
// against the mpmath rows of tools/gen_figure_sweep_references.py: at 40 random places along every curve
// and at the user's value the function lies within 2 units of the curve, and inside every break of the
// pen it lies off the plot or within a unit of where the pen lifted. Larmor precession far finer than its
// range is narrowed or left out, never drawn as a slow alias; the Rabi probability's dip towards 0 on a
// logarithmic axis, the Lorentz factor's rise near c and the step's transmission falling to 0 are drawn
// through; and the same capabilities with an input a billion times larger or smaller, or a speed 1e-15
// below c, draw a true figure, a narrowed one or none, within the budget of computations.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "request_figures.h"
#include "sweep_truth.h"

namespace figures_sweep_references_test {

using namespace vorn;
using namespace vorn::test;

namespace {

// A number of 256 bits, from a decimal text or a double, exactly as far as either goes.
class Big {
public:
    Big() { mpfr_init2(v_, 256); }
    explicit Big(const std::string& decimal) : Big() { mpfr_set_str(v_, decimal.c_str(), 10, MPFR_RNDN); }
    explicit Big(double x) : Big() { mpfr_set_d(v_, x, MPFR_RNDN); }
    Big(const Big& other) : Big() { mpfr_set(v_, other.v_, MPFR_RNDN); }
    Big& operator=(const Big& other) {
        mpfr_set(v_, other.v_, MPFR_RNDN);
        return *this;
    }
    ~Big() { mpfr_clear(v_); }
    mpfr_ptr get() { return v_; }
    mpfr_srcptr get() const { return v_; }
    double to_double() const { return mpfr_get_d(v_, MPFR_RNDN); }
    friend Big operator*(const Big& a, const Big& b) { return binary(a, b, mpfr_mul); }
    friend Big operator/(const Big& a, const Big& b) { return binary(a, b, mpfr_div); }
    friend Big operator+(const Big& a, const Big& b) { return binary(a, b, mpfr_add); }
    friend Big operator-(const Big& a, const Big& b) { return binary(a, b, mpfr_sub); }
    Big apply(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) const {
        Big r;
        f(r.v_, v_, MPFR_RNDN);
        return r;
    }

private:
    static Big binary(const Big& a, const Big& b, int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t)) {
        Big r;
        f(r.v_, a.v_, b.v_, MPFR_RNDN);
        return r;
    }
    mpfr_t v_;
};

// The closed forms, inputs in SI units (a speed as beta).
double larmor_p(const Big& B, const Big& t) {
    const Big c = (Big(std::string("267522187.08")) * B * t / Big(2.0)).apply(mpfr_cos);
    return (c * c).to_double();
}
double rabi_p(const Big& omega, const Big& delta, const Big& t) {
    const Big w2 = omega * omega + delta * delta;
    const Big s = (w2.apply(mpfr_sqrt) * t / Big(2.0)).apply(mpfr_sin);
    return (omega * omega / w2 * s * s).to_double();
}
double lorentz_gamma(const Big& beta) {
    const Big one(1.0);
    return (one / ((one - beta) * (one + beta)).apply(mpfr_sqrt)).to_double();
}
double step_t(const Big& E, const Big& V0) {
    if (mpfr_cmp(E.get(), V0.get()) <= 0) return 0;
    const Big k1 = E.apply(mpfr_sqrt), k2 = (E - V0).apply(mpfr_sqrt), sum = k1 + k2;
    return (Big(4.0) * k1 * k2 / (sum * sum)).to_double();
}

TEST(SweepReferences, TheClosedFormsMatchTheMpmathRows) {
    const auto rows = model_test::read_tsv("figure_sweep_references.tsv");
    ASSERT_GT(rows.size(), 40u);
    for (const auto& r : rows) {
        std::vector<Big> args;
        for (std::size_t i = 1; i + 1 < r.size(); ++i) args.emplace_back(r[i]);
        double got = NAN;
        if (r[0] == "larmor_P") got = larmor_p(args.at(0), args.at(1));
        else if (r[0] == "rabi_P") got = rabi_p(args.at(0), args.at(1), args.at(2));
        else if (r[0] == "lorentz_gamma") got = lorentz_gamma(args.at(0));
        else if (r[0] == "step_T") got = step_t(args.at(0), args.at(1));
        const double want = std::stod(r.back());
        EXPECT_NEAR(got, want, 1e-13 * std::max(1.0, std::fabs(want))) << ::testing::PrintToString(r);
    }
}

// The SI scale of each unit the requests below write, and of each a time axis may be shown in, as a
// decimal text: a speed in c is beta.
const std::map<std::string, std::string> kScales = {
    {"T", "1"},       {"s", "1"},      {"us", "1e-6"}, {"rad/s", "1"}, {"c", "1"},     {"eV", "1"},       {"fs", "1e-15"},
    {"ps", "1e-12"}, {"ns", "1e-9"}, {"ms", "1e-3"}, {"min", "60"},  {"h", "3600"}, {"day", "86400"}, {"yr", "31557600"},
};

Big in_si(double number, const std::string& unit) {
    const auto it = kScales.find(unit);
    EXPECT_NE(it, kScales.end()) << "a unit the references do not scale: " << unit;
    return Big(number) * Big(it == kScales.end() ? std::string("1") : it->second);
}

// The series the figures of a capability plot, and its closed form of the inputs by name.
struct Reference {
    const char* series;
    double (*f)(const std::map<std::string, Big>&);
};
const std::map<std::string, Reference> kReferences = {
    {"larmor_precession", {"P_plus_x", [](const std::map<std::string, Big>& in) { return larmor_p(in.at("B"), in.at("t")); }}},
    {"rabi_oscillation",
     {"P_excited", [](const std::map<std::string, Big>& in) { return rabi_p(in.at("Omega"), in.at("Delta"), in.at("t")); }}},
    {"lorentz_factor", {"gamma", [](const std::map<std::string, Big>& in) { return lorentz_gamma(in.at("v")); }}},
    {"step_potential", {"T", [](const std::map<std::string, Big>& in) { return step_t(in.at("E"), in.at("V0")); }}},
};

// What the sweeps of one request drew, and whether each named sweep was drawn and unbroken.
struct Checked {
    std::vector<std::string> swept;     // the inputs of the continuous sweeps among the figures
    std::vector<std::string> unbroken;  // those whose curve the pen never leaves
    std::uint64_t calls = 0;
};

// The figures of a request with every sweep recorded; each continuous sweep among them held against the
// closed form with the swept input at each place, the other inputs as the request gives them.
Checked check_against_reference(const std::string& request, TruthReport& report) {
    ModelRegistry registry = quantum_physics::model_registry();
    registry.runner = &counting_runner;
    Checked out;
    SweepRecorder recorder;
    const std::uint64_t before = runner_calls();
    const auto figures = figures_if_solved(registry, request.c_str());
    out.calls = runner_calls() - before;
    if (!figures) return out;
    const auto parsed = parse_json(request);
    const std::string key = model_test::text_of(*parsed, "key");
    const Reference& reference = kReferences.at(key);
    std::map<std::string, Big> inputs;
    for (const auto& m : parsed->find("inputs")->members())
        if (const auto number = leading_number(m.value)) {
            std::string unit = number->second;
            unit.erase(0, unit.find_first_not_of(' '));
            inputs[m.key] = in_si(number->first, unit);
        }
    std::mt19937_64 rng(truth_seed(request, 20240917));
    for (const DrawnSweep& sweep : recorder.drawn) {
        const bool shown = std::ranges::any_of(*figures, [&](const Figure& f) { return f.title == sweep.title; });
        if (!shown || sweep.discrete) continue;
        for (std::size_t k = 0; k < sweep.curves.size(); ++k) {
            if (sweep.series[k].name != reference.series) continue;
            const std::size_t before_faults = report.faults.size();
            check_curve_truth(sweep, k, [&](double x) -> std::optional<double> {
                std::map<std::string, Big> at = inputs;
                at[sweep.axis.input_name] = in_si(x, sweep.axis.typed_unit);
                const double v = reference.f(at);
                if (!std::isfinite(v)) return std::nullopt;
                return v;
            }, rng, report);
            for (std::size_t f = before_faults; f < report.faults.size(); ++f) report.faults[f] += "\n  of " + request;
            out.swept.push_back(sweep.axis.input_name);
            if (std::ranges::all_of(sweep.curves[k].points, [](const SeriesPoint& p) { return p.present; }))
                out.unbroken.push_back(sweep.axis.input_name);
        }
    }
    return out;
}

bool holds(const std::vector<std::string>& names, const std::string& name) {
    return std::ranges::find(names, name) != names.end();
}

TEST(SweepReferences, TheRequestsOfTheFaultsDrawTheirFunction) {
    const struct {
        const char* request;
        std::vector<std::string> drawn_unbroken;  // inputs whose sweep must be drawn, the pen never lifting
        const char* why;
    } cases[] = {
        {R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"0.1 T","t":"1 s"},"target":null})", {},
         "about 850 periods once drawn as two straight segments: narrowed or left out"},
        {R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"0.0031867 T","t":"0 s"},"target":null})", {},
         "a period of 7.37 us once drawn as a smooth decay over 0.3 s"},
        {R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"675.286 T","t":"0.966074 s"},"target":null})", {},
         "1e8 periods once drawn as one clean cosine, the marker off the curve"},
        {R"({"key":"rabi_oscillation","inputs":{"Omega":"1e6 rad/s","Delta":"0 rad/s","t":"1570.8 us"},"target":null})",
         {"Omega", "t"}, "P = 3.37e-6 at the user's value, a dip towards 0 on a logarithmic axis"},
        {R"({"key":"lorentz_factor","inputs":{"v":"0.999999 c"},"target":null})", {"v"}, "gamma once ended at 80, the marker at 707.1"},
        {R"({"key":"lorentz_factor","inputs":{"v":"0.9999 c"},"target":null})", {"v"}, "the curve once ended at 45, the marker at 70.71"},
        {R"({"key":"step_potential","inputs":{"E":"1 eV","V0":"3 eV"},"target":null})", {"V0"},
         "T once stopped at 0.07 in the V0 sweep, though it falls to 0 continuously"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TruthReport report;
        const Checked checked = check_against_reference(c.request, report);
        std::cout << report.curves << " curves at " << report.points << " places, " << report.breaks << " breaks: " << c.request << "\n";
        for (const std::string& fault : report.faults) ADD_FAILURE() << fault;
        for (const std::string& input : c.drawn_unbroken) {
            EXPECT_TRUE(holds(checked.swept, input)) << "the sweep over " << input << " is drawn: " << c.request;
            EXPECT_TRUE(holds(checked.unbroken, input)) << "the pen never lifts over " << input << ": " << c.request;
        }
    }
}

// The worked examples of Larmor precession and the Rabi drive with one input a billion times larger or
// smaller, and a speed 1e-15 below c: a true figure, a narrowed one or none, within the budget.
TEST(SweepReferences, InputsABillionTimesOffDrawTrueFiguresOrNone) {
    std::vector<std::string> requests;
    const auto scaled = [](const char* key, std::map<std::string, std::string> inputs, const std::string& name,
                           double factor) {
        const auto number = leading_number(Json::string(inputs.at(name)));
        char text[64];
        std::snprintf(text, sizeof text, "%.15g%s", number->first * factor, number->second.c_str());
        inputs[name] = text;
        Json members = Json::object();
        for (const auto& [k, v] : inputs) members.push_member(k, Json::string(v));
        return request_text(Json::string(key), members);
    };
    const std::map<std::string, std::string> larmor{{"particle", "proton"}, {"B", "1 T"}, {"t", "1 us"}};
    const std::map<std::string, std::string> rabi{{"Omega", "1e6 rad/s"}, {"Delta", "0 rad/s"}, {"t", "1.5708 us"}};
    for (const double factor : {1e-9, 1e9}) {
        for (const char* name : {"B", "t"}) requests.push_back(scaled("larmor_precession", larmor, name, factor));
        for (const char* name : {"Omega", "t"}) requests.push_back(scaled("rabi_oscillation", rabi, name, factor));
    }
    requests.push_back(R"({"key":"lorentz_factor","inputs":{"v":"0.999999999999999 c"},"target":null})");
    TruthReport report;
    std::size_t solved = 0;
    for (const std::string& request : requests) {
        const Checked checked = check_against_reference(request, report);
        if (checked.calls > 0) ++solved;
        EXPECT_LE(checked.calls, 1 + kSweepCap) << request;
    }
    std::cout << requests.size() << " requests, " << report.curves << " curves at " << report.points << " places, "
              << report.breaks << " breaks\n";
    for (const std::string& fault : report.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(solved, requests.size()) << "every request is solved";
}

}  // namespace

}  // namespace figures_sweep_references_test
