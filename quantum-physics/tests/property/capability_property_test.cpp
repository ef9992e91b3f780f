// Every capability of the registry, asked with generated requests, answers with a well-formed reply:
// it parses, it carries one of the outcome codes, it never shows a value that is not a finite number
// as solved, nor one below the smallest normal double that keeps only a digit or two, every other
// outcome says why, and it comes within a hang guard. It is never an internal failure: neither an
// answer the check withholds nor an engine defect, however absurd the magnitudes. The requests put each
// input at its bounds and just inside them, at 1e-300, 1e300 and 1e308 of its unit, at the smallest
// subnormal double, at huge integers of both signs and at zero, and at random values between; and each
// number of a capability's worked example scaled, one at a time, by powers of ten up to 1e300 and down to
// 1e-300, as a mistyped exponent would; there no output may show 0 unless it is one that may truly be 0.
// A capability that lands later is walked the same way without a test of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "../advice_words.h"
#include "../test_support.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/lib.h"
#include "engine/units.h"
#include "lib.h"
#include "numeric/pympf.h"
#include "runtime/num.h"
#include "runtime/py.h"

namespace property_capability_property_test {

using namespace vorn;

namespace {

// The generator's seed: fixed, so every run (and CI) sends the same requests; another one can be
// tried by setting VORN_PROPERTY_SEED.
constexpr std::uint64_t kDefaultSeed = 20240917;

// Requests with every input drawn at random, per capability, on top of one request per special value
// of each input: enough to mix the inputs, few enough that 75 capabilities stay well within a minute
// under the sanitizers.
constexpr int kMixedRequestsPerCapability = 24;

// A reply that takes longer than this is taken for a hang (a guard, not a timing).
constexpr auto kHangGuard = std::chrono::seconds(10);

std::uint64_t generator_seed() {
    if (const char* s = std::getenv("VORN_PROPERTY_SEED"); s != nullptr && *s != '\0')
        return std::strtoull(s, nullptr, 10);
    return kDefaultSeed;
}

// ---- The hang guard ------------------------------------------------------------------------------------

// Watches the request in flight from a thread of its own; past the guard it names the request and
// the seed and ends the process, since a computation cannot be stopped from outside.
class HangGuard {
public:
    explicit HangGuard(std::uint64_t seed) : seed_(seed), watcher_([this] { watch(); }) {}
    ~HangGuard() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        watcher_.join();
    }

    void start(const std::string& request) {
        std::lock_guard lock(mutex_);
        request_ = request;
        started_ = std::chrono::steady_clock::now();
        busy_ = true;
    }
    void stop() {
        std::lock_guard lock(mutex_);
        busy_ = false;
    }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        while (!done_) {
            wake_.wait_for(lock, std::chrono::milliseconds(200));
            if (busy_ && std::chrono::steady_clock::now() - started_ > kHangGuard) {
                std::fprintf(stderr, "no reply within %lld s (seed %" PRIu64 "): %s\n",
                             static_cast<long long>(kHangGuard.count()), seed_, request_.c_str());
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            }
        }
    }

    std::uint64_t seed_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string request_;
    std::chrono::steady_clock::time_point started_;
    bool busy_ = false;
    bool done_ = false;
    std::thread watcher_;
};

// ---- Values of one input ------------------------------------------------------------------------------

// A number written with the input's unit, as a user types it: "1e+300 m".
Json with_unit(double x, const std::string& unit) {
    std::string text = float_repr(x);
    if (!unit.empty()) text += " " + unit;
    return Json::string(std::move(text));
}

class ValueMaker {
public:
    ValueMaker(const ModelRegistry& registry, std::mt19937_64& rng) : registry_(registry), rng_(rng) {}

    // The values every request for this input tries once, each into an otherwise valid request.
    std::vector<Json> specials(const InputSpec& in) {
        std::vector<Json> out;
        const std::string& type = in.type;
        if (type.empty() || type == "number" || type == "integer") {
            const std::string unit = unit_of(in);
            for (double x : {1e-300, 1e300, -1e-300, -1e300, 1e308, -1e308, 5e-324, -5e-324})
                out.push_back(with_unit(x, unit));
            out.push_back(Json::number(std::int64_t{0}));
            out.push_back(Json::number(std::numeric_limits<std::int64_t>::max()));
            out.push_back(Json::number(std::numeric_limits<std::int64_t>::min()));
            out.push_back(Json::number(std::int64_t{(1LL << 53) + 1}));
            out.push_back(Json::number_text("18446744073709551617"));  // beyond 64 bits
            for (const auto& bound : {in.min, in.max}) {
                if (!bound) continue;
                out.push_back(Json::number(bound->value));
                out.push_back(Json::number(just_inside(in, bound->value)));
                out.push_back(Json::number(just_outside(in, bound->value)));
            }
        } else if (type == "choice") {
            for (const std::string& c : in.choices) out.push_back(Json::string(c));
            out.push_back(Json::string("none of these"));
        } else if (type == "boolean") {
            for (const char* b : {"true", "false", "maybe"}) out.push_back(Json::string(b));
            out.push_back(Json::boolean(true));
        } else if (type == "vector") {
            for (const char* v : {"0", "1e300, -1e-300", "1, 2, 3, 4, 5, 6, 7, 8", "1e308, 1e308", "1e-310, 0, 0",
                                  "5e-324, -5e-324, 0", "0, 0, 1e-400", "inf, 0, 0", "0, -inf, 0", "0, 0, nan"})
                out.push_back(Json::string(v));
        } else if (type == "matrix") {
            for (const char* v : {"0", "1, 0; 0, 1", "1e300, 0; 0, 1e-300", "1, 2; 3"}) out.push_back(Json::string(v));
        } else if (type == "edges") {
            for (const char* v : {"a-b", "a-a", "a-b 1e300, b-c -1e300", "a-b, b-c, c-a"}) out.push_back(Json::string(v));
        } else {
            for (const char* v : {"1e300", "x", "\xe2\x88\x92\xce\xa9"}) out.push_back(Json::string(v));
            out.push_back(Json::string(std::string(4096, 'a')));
        }
        out.push_back(Json::string(""));
        return out;
    }

    // A value drawn at random: mostly one of plausible size for the input, sometimes anything.
    Json random(const InputSpec& in) {
        const std::string& type = in.type;
        if (type.empty() || type == "number" || type == "integer") {
            switch (pick(4)) {
            case 0: {  // between the bounds, or over a modest range without them
                const double lo = in.min ? in.min->value : -50.0, hi = in.max ? in.max->value : 50.0;
                const double x = std::uniform_real_distribution<double>(lo, hi)(rng_);
                return type == "integer" ? Json::number(static_cast<std::int64_t>(std::llround(x)))
                                         : Json::number(x);
            }
            case 1:  // a whole or half-whole number, as quantum numbers are
                return Json::number(static_cast<double>(std::uniform_int_distribution<int>(-8, 120)(rng_)) / 2);
            case 2: {  // any magnitude of either sign, with the unit
                const double e = std::uniform_real_distribution<double>(-300, 300)(rng_);
                return with_unit((pick(2) ? -1 : 1) * std::pow(10.0, e), unit_of(in));
            }
            default: {
                const auto s = specials(in);
                return s[pick(s.size())];
            }
            }
        }
        const auto s = specials(in);
        return s[pick(s.size())];
    }

private:
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

    std::string unit_of(const InputSpec& in) const {
        const KindSpec* kind = registry_.find_kind(in.kind);
        return kind != nullptr ? kind->unit : std::string();
    }
    static double just_inside(const InputSpec& in, double bound) {
        const double toward = in.max && bound == in.max->value ? -HUGE_VAL : HUGE_VAL;
        return in.type == "integer" ? bound + (toward > 0 ? 1 : -1) : std::nextafter(bound, toward);
    }
    static double just_outside(const InputSpec& in, double bound) {
        const double away = in.max && bound == in.max->value ? HUGE_VAL : -HUGE_VAL;
        return in.type == "integer" ? bound + (away > 0 ? 1 : -1) : std::nextafter(bound, away);
    }

    const ModelRegistry& registry_;
    std::mt19937_64& rng_;
};

// ---- Requests -----------------------------------------------------------------------------------------

// The inputs of the capability's first solved example, or a plain value for each input.
Json baseline_inputs(const ModelRegistry& registry, const ProcedureSpec& p) {
    for (const Json& form : registry.forms) {
        const Json* key = form.find("key");
        const Json* outcome = form.find("outcome");
        const Json* inputs = form.find("inputs");
        if (key && key->is_string() && key->text() == p.key && outcome && outcome->is_string() &&
            outcome->text() == kSolved && inputs && inputs->is_object())
            return *inputs;
    }
    Json inputs = Json::object();
    for (const InputSpec& in : p.inputs) {
        if (!in.choices.empty()) inputs.push_member(in.symbol, Json::string(in.choices.front()));
        else if (in.min) inputs.push_member(in.symbol, Json::number(in.min->value));
        else inputs.push_member(in.symbol, Json::number(std::int64_t{1}));
    }
    return inputs;
}

Json with_input(Json inputs, const std::string& symbol, Json value) {
    for (JsonMember& m : inputs.members()) {
        if (m.key == symbol) {
            m.value = std::move(value);
            return inputs;
        }
    }
    inputs.push_member(symbol, std::move(value));
    return inputs;
}

std::string request_text(const std::string& key, Json inputs) {
    Json request = Json::object();
    request.push_member("key", Json::string(key));
    request.push_member("inputs", std::move(inputs));
    return write_json(request);
}

std::vector<std::string> requests_for(const ModelRegistry& registry, const ProcedureSpec& p, std::mt19937_64& rng) {
    ValueMaker values(registry, rng);
    // The special values go into the solved example, and into the example with every bounded input at
    // its upper bound, where the computations are largest.
    std::vector<Json> bases{baseline_inputs(registry, p)};
    Json upper = bases.front();
    for (const InputSpec& in : p.inputs)
        if (in.max) upper = with_input(std::move(upper), in.symbol, Json::number(in.max->value));
    if (write_json(upper) != write_json(bases.front())) bases.push_back(std::move(upper));
    std::vector<std::string> out;
    for (const Json& base : bases) {
        out.push_back(request_text(p.key, base));
        for (const InputSpec& in : p.inputs) {
            for (Json& v : values.specials(in))
                out.push_back(request_text(p.key, with_input(base, in.symbol, std::move(v))));
            for (int k = 0; k < 2; ++k) out.push_back(request_text(p.key, with_input(base, in.symbol, values.random(in))));
        }
    }
    for (int k = 0; k < kMixedRequestsPerCapability; ++k) {
        Json inputs = Json::object();
        for (const InputSpec& in : p.inputs) inputs.push_member(in.symbol, values.random(in));
        out.push_back(request_text(p.key, std::move(inputs)));
    }
    return out;
}

// ---- The decade sweep ----------------------------------------------------------------------------------

// The powers of ten each number of a worked example is scaled by, one input at a time: a mistyped
// exponent of either sign, out to the ends of the double range. From 1e150 on every tenth power, where
// the refusals at the ends of a capability's range meet the operations that would fail beyond them.
constexpr int kDecades[] = {15,  30,  60,  100, 150, 160, 170, 180, 190, 200,
                            210, 220, 230, 240, 250, 260, 270, 280, 290, 300};

// The inputs of the capability's worked example: its first documented question, answered; a capability
// whose first question is refused or asks for more takes its first answered one.
Json worked_example(const ModelRegistry& registry, const ProcedureSpec& p) {
    const Json* first_solved = nullptr;
    for (const Json& form : registry.forms) {
        const Json* key = form.find("key");
        const Json* outcome = form.find("outcome");
        const Json* inputs = form.find("inputs");
        if (!key || !key->is_string() || key->text() != p.key || !outcome || !outcome->is_string() ||
            outcome->text() != kSolved || !inputs || !inputs->is_object())
            continue;
        const Json* q = form.find("q");
        if (q && q->is_string() && !p.questions.empty() && q->text() == p.questions.front()) return *inputs;
        if (!first_solved) first_solved = inputs;
    }
    return first_solved ? *first_solved : baseline_inputs(registry, p);
}

// A value's text with each of its numbers written anew by `write` ("71 pm" keeps its unit, "1, 2, 3" its
// commas), and how many of them were not 0.
struct Rewritten {
    std::string text;
    int nonzero = 0;
};

template <typename Write>
Rewritten rewrite_numbers(const std::string& text, const Write& write) {
    Rewritten out;
    const auto starts_number = [&](std::size_t i) {
        return text[i] != ' ' &&
               (i == 0 || text[i - 1] == ' ' || text[i - 1] == ',' || text[i - 1] == ';' || text[i - 1] == '[');
    };
    for (std::size_t i = 0; i < text.size();) {
        char* end = nullptr;
        const double x = starts_number(i) ? std::strtod(text.c_str() + i, &end) : 0.0;
        if (end == nullptr || end == text.c_str() + i || !std::isfinite(x)) {
            out.text += text[i++];
            continue;
        }
        out.text += write(x);
        out.nonzero += x != 0.0;
        i = static_cast<std::size_t>(end - text.c_str());
        if (text.find(',') == std::string::npos && text.find(';') == std::string::npos) {
            out.text += text.substr(i);  // a quantity: one number, then its unit
            break;
        }
    }
    return out;
}

// A number of a worked example times 10^k, written as the example writes it: a JSON number stays one,
// a text keeps its unit ("5778 K" by 1e100 gives "5.778e+103 K"), and a vector's text has each of its
// numbers scaled ("1, 2, 3" by 10 gives "10.0, 20.0, 30.0"). Nothing for a value that holds no number,
// or only zeros, which every decade leaves as they are.
std::optional<Json> scaled_by_decade(const Json& value, int k) {
    // 10^k in two halves, so that a subnormal times 1e320 or 1e308 times 1e-320 stays a number.
    const double first = std::strtod(("1e" + std::to_string(k / 2)).c_str(), nullptr);
    const double second = std::strtod(("1e" + std::to_string(k - k / 2)).c_str(), nullptr);
    const auto times = [&](double x) { return x * first * second; };
    if (value.is_number()) {
        const double x = value.number_as_double().value_or(0.0);
        if (x == 0.0) return std::nullopt;
        return Json::number(times(x));
    }
    if (!value.is_string()) return std::nullopt;
    Rewritten out = rewrite_numbers(value.text(), [&](double x) { return float_repr(times(x)); });
    if (out.nonzero == 0) return std::nullopt;
    return Json::string(std::move(out.text));
}

// Whether an input takes numbers the decade sweep scales: a number, a whole number or a vector.
bool scalable(const InputSpec& in) {
    return in.type.empty() || in.type == "number" || in.type == "integer" || in.type == "vector";
}

// The worked example with one number, whole-number or vector input at a time scaled outward by each decade,
// up or down: for each input and way, the requests from the nearest decade to the farthest.
std::vector<std::vector<std::string>> decade_walks(const ModelRegistry& registry, const ProcedureSpec& p) {
    const Json example = worked_example(registry, p);
    std::vector<std::vector<std::string>> out;
    for (const InputSpec& in : p.inputs) {
        if (!scalable(in)) continue;
        const Json* value = example.find(in.symbol);
        if (!value) continue;
        for (int sign : {1, -1}) {
            std::vector<std::string> walk;
            for (int decade : kDecades)
                if (auto v = scaled_by_decade(*value, sign * decade))
                    walk.push_back(request_text(p.key, with_input(example, in.symbol, std::move(*v))));
            if (!walk.empty()) out.push_back(std::move(walk));
        }
    }
    return out;
}

// ---- Outputs that are 0 ----------------------------------------------------------------------------------

// The outputs that may show 0 where their true value is 0, or is 0 by the capability's own rule (a
// result snapped to 0 below 1e-12 of its scale), with why; any other output shown as exactly 0 stands for
// a value the doubles cannot hold, which the answer must name in a line of its own.
struct TrueZero {
    std::string_view key;
    std::string_view outputs;  // their names, separated by blanks
    const char* why;
};
constexpr TrueZero kTrueZeros[] = {
    {"barrier_transmission", "kappa_a", "at or above the top there is no decay constant"},
    {"step_potential", "T k2_over_k1", "at or below the step the wave is reflected totally, and none travels on"},
    {"clebsch_gordan", "cg cg_squared", "a coefficient the selection rules set to 0, exactly"},
    {"wigner_3j_symbol", "w3j w3j_squared", "a symbol the selection rules set to 0, exactly"},
    {"fermi_dirac_occupation", "x", "E = mu"},
    {"invariant_mass", "P beta_cm", "momenta that cancel exactly leave the pair at rest"},
    {"nuclear_reaction_threshold", "K_threshold_MeV", "an exothermic reaction has no threshold"},
    {"spacetime_interval", "s2 tau proper_length",
     "tau of a spacelike interval, the proper length of a timelike one, and the light cone"},
    {"coherent_state_photon_statistics", "P_n mean_n variance", "the vacuum has no photons"},
    {"compton_scattering", "shift_pm K_electron_keV", "straight on there is no shift and no recoil"},
    {"decay_chain_parent_daughter", "N_daughter A_daughter activity_ratio",
     "the daughter and the ratio snap to 0 below 1e-12 of their scales"},
    {"qubit_state_bloch", "p0 p1 x y z theta phi", "probabilities and components snap to 0 below 1e-12; phi is 0 at a pole"},
    {"rabi_oscillation", "P_excited", "snapped to 0 below 1e-12"},
    {"spin_half_measurement", "P_up P_down expectation", "probabilities and the expectation snap to 0 below 1e-12"},
    {"chsh_bell_test", "S abs_S E_ab E_ab2 E_a2b E_a2b2", "correlations snap to 0 below 1e-12"},
    {"lande_g_zeeman", "g_J dE dE_eV", "g is 0 for some terms, and the shift with it"},
    {"fixed_target_cm_energy", "available beta_cm", "a beam at rest makes nothing available and leaves the centre at rest"},
};

bool names_output(std::string_view names, std::string_view output) {
    for (std::size_t start = 0; start <= names.size();) {
        std::size_t end = names.find(' ', start);
        if (end == std::string_view::npos) end = names.size();
        if (names.substr(start, end - start) == output) return true;
        start = end + 1;
    }
    return false;
}

bool may_be_zero(std::string_view key, std::string_view output) {
    return std::any_of(std::begin(kTrueZeros), std::end(kTrueZeros),
                       [&](const TrueZero& z) { return z.key == key && names_output(z.outputs, output); });
}

// Whether a number under v is exactly 0.
bool holds_zero(const Json& v) {
    if (v.is_number()) return v.number_as_double().value_or(1.0) == 0.0;
    if (v.is_array())
        for (const Json& item : v.items())
            if (holds_zero(item)) return true;
    return false;
}

// The tail of the line an answer carries for an output it shows as 0 for its size.
constexpr std::string_view kShownAsZero = "below 2.2e-308, too small for these numbers, and is shown as 0";

// Whether the reply carries the line that names `output` as shown as 0 for its size.
bool has_zero_line(const Json& reply, const std::string& output) {
    const Json* lines = reply.find("assumptions");
    if (!lines || !lines->is_array()) return false;
    return std::any_of(lines->items().begin(), lines->items().end(), [&](const Json& line) {
        if (!line.is_string()) return false;
        const std::string& t = line.text();
        return t.starts_with(output + " is ") && t.ends_with(kShownAsZero);
    });
}

// The outputs of a solved reply to a request for `key` that show 0 where no true 0 is known and no line
// says why, or nothing.
std::string unknown_zeros(std::string_view key, const std::string& reply_text) {
    const auto reply = parse_json(reply_text);
    if (!reply || !reply->is_object()) return {};
    const Json* outcome = reply->find("outcome");
    const Json* values = reply->find("values");
    if (!outcome || !outcome->is_string() || outcome->text() != kSolved || !values || !values->is_array()) return {};
    std::string out;
    for (const Json& v : values->items()) {
        if (!v.is_array() || v.items().size() < 2 || !v.items()[0].is_string()) continue;
        const std::string& name = v.items()[0].text();
        if (holds_zero(v.items()[1]) && !may_be_zero(key, name) && !has_zero_line(*reply, name))
            out += (out.empty() ? "" : ", ") + name;
    }
    return out;
}

// ---- Sizes a reply names ----------------------------------------------------------------------------------

// The size (log10) a text names after "about " ("1e-317", "10^(-1.08e+06)"), -inf where it names none
// (" is below"), NaN where what follows "about " is no size.
double named_size(std::string_view text) {
    const std::size_t at = text.find("about ");
    if (at == std::string_view::npos) return -HUGE_VAL;
    const std::string rest(text.substr(at + 6));
    if (rest.starts_with("1e")) return std::strtod(rest.c_str() + 2, nullptr);
    if (rest.starts_with("10^(")) return std::strtod(rest.c_str() + 4, nullptr);
    return NAN;
}

// Whether a text says a value is too small for the doubles: a refusal for size, or an output's line.
bool names_a_small_size(std::string_view text) {
    return text.find("below 2.2e-308") != std::string_view::npos || text.ends_with(kShownAsZero);
}

// Nothing when every size the reply names for a value too small for the doubles lies below them (P at most
// -308 in "about 1eP"); else the text that names another.
std::string false_size(const Json& reply) {
    std::vector<std::string> texts;
    if (const Json* m = reply.find("message"); m && m->is_string()) texts.push_back(m->text());
    if (const Json* lines = reply.find("assumptions"); lines && lines->is_array())
        for (const Json& line : lines->items())
            if (line.is_string()) texts.push_back(line.text());
    for (const std::string& t : texts) {
        if (!names_a_small_size(t)) continue;
        const double p = named_size(t);
        if (!(p < -307)) return t;
    }
    return {};
}

// ---- The properties of one reply ----------------------------------------------------------------------

// Whether every number under v is one (a non-finite output is written as null).
bool all_numbers_present(const Json& v) {
    if (v.is_null()) return false;
    if (v.is_array())
        for (const Json& item : v.items())
            if (!all_numbers_present(item)) return false;
    if (v.is_object())
        for (const JsonMember& m : v.members())
            if (!all_numbers_present(m.value)) return false;
    return true;
}

// Whether a number under v is subnormal: not zero, but below the smallest normal double.
bool holds_subnormal(const Json& v) {
    if (v.is_number()) {
        const double x = v.number_as_double().value_or(0.0);
        return x != 0.0 && std::fabs(x) < std::numeric_limits<double>::min();
    }
    if (v.is_array())
        for (const Json& item : v.items())
            if (holds_subnormal(item)) return true;
    if (v.is_object())
        for (const JsonMember& m : v.members())
            if (holds_subnormal(m.value)) return true;
    return false;
}

// The texts the runtime's own arithmetic fails with: a refusal that says only one of them states no
// condition the request breaks.
constexpr std::string_view kBareRuntimeTexts[] = {
    "math domain error", "math range error", "float division by zero", "division by zero",
    "integer division or modulo by zero", "overflow", "cannot convert float infinity to integer",
    "cannot convert float NaN to integer", "int too large to convert to float", "expected a finite number",
};

// Whether a refusal's message ("<capability>: <text>.") is only a runtime error's text.
bool bare_runtime_error(std::string_view message) {
    const std::size_t colon = message.find(": ");
    std::string_view own = colon == std::string_view::npos ? message : message.substr(colon + 2);
    if (own.ends_with('.')) own.remove_suffix(1);
    return std::find(std::begin(kBareRuntimeTexts), std::end(kBareRuntimeTexts), own) != std::end(kBareRuntimeTexts);
}

// The SI values of the request's number inputs as the reply gives them back, by symbol.
std::map<std::string, double, std::less<>> si_inputs(const Json& reply) {
    std::map<std::string, double, std::less<>> out;
    if (const Json* si = reply.find("si"); si && si->is_array())
        for (const Json& pair : si->items())
            if (pair.is_array() && pair.items().size() == 2 && pair.items()[0].is_string() && pair.items()[1].is_number())
                out[pair.items()[0].text()] = pair.items()[1].number_as_double().value_or(NAN);
    return out;
}

// Nothing when the condition a refusal names is broken by the request's own inputs; else the refusal. A
// refusal that asks only for positive inputs (and a non-negative time) needs an input that is not; the
// Bose-Einstein occupation's E > mu needs E at most mu; the CHSH settings' bound needs a setting beyond it.
std::string false_condition(const Json& reply) {
    const Json* message = reply.find("message");
    if (!message || !message->is_string()) return {};
    const std::string& text = message->text();
    const std::size_t colon = text.find(": ");
    std::string_view own = colon == std::string::npos ? std::string_view(text) : std::string_view(text).substr(colon + 2);
    if (own.ends_with('.')) own.remove_suffix(1);
    const auto si = si_inputs(reply);
    if (si.empty()) return {};
    const bool only_signs = (own.ends_with("must be positive") || own.ends_with("must be positive and the time non-negative") ||
                             own.ends_with("must be non-negative")) &&
                            own.find("at least") == std::string_view::npos && own.find("at most") == std::string_view::npos &&
                            own.find("between") == std::string_view::npos && own.find("lie in") == std::string_view::npos &&
                            own.find("(") == std::string_view::npos;
    if (only_signs && std::all_of(si.begin(), si.end(), [](const auto& kv) { return kv.second > 0 && std::isfinite(kv.second); }))
        return text;
    if (own == "a Bose-Einstein occupation needs E > mu" && si.contains("E") && si.contains("mu") && si.at("E") > si.at("mu"))
        return text;
    if (own.starts_with("the settings are too large for these numbers") &&
        std::all_of(si.begin(), si.end(), [](const auto& kv) { return std::fabs(kv.second) <= 1745.3292519943295; }))
        return text;
    return {};
}

// Nothing when the reply holds; else what is wrong with it.
std::string reply_fault(const std::string& text) {
    const auto reply = parse_json(text);
    if (!reply || !reply->is_object()) return "the reply is no JSON object";
    const Json* outcome = reply->find("outcome");
    if (!outcome || !outcome->is_string()) return "the reply has no outcome";
    const std::string& code = outcome->text();
    const std::string_view codes[] = {kSolved,       kInvalidInput, kNeedsInput, kInternalError,
                                      kUnrecognizedFormat, kOutOfScope, kAmbiguous};
    if (std::find(std::begin(codes), std::end(codes), code) == std::end(codes)) return "unknown outcome " + code;
    const Json* message = reply->find("message");
    if (code == kInternalError) {
        // The check's withheld answer is for a second run that disagrees, never for a magnitude.
        if (message && message->is_string() && message->text() == model_test::kWithheld)
            return "an answer the check withholds";
        return "an engine defect";
    }
    if (code != kSolved) {
        if (!message || !message->is_string() || message->text().empty()) return "a refusal without a message";
        if (bare_runtime_error(message->text())) return "a refusal that is only a runtime error: " + message->text();
        if (const std::string t = false_condition(*reply); !t.empty()) return "a refusal whose inputs meet it: " + t;
        if (const std::string t = false_size(*reply); !t.empty()) return "a size that is not below the normal doubles: " + t;
        return {};
    }
    if (const std::string t = false_size(*reply); !t.empty()) return "a size that is not below the normal doubles: " + t;
    const Json* values = reply->find("values");
    if (!values || !values->is_array() || values->items().empty()) return "solved without values";
    for (const Json& v : values->items()) {
        if (!v.is_array() || v.items().size() != 3) return "a malformed value";
        if (!all_numbers_present(v.items()[1])) return "solved with a value that is not a finite number";
        if (holds_subnormal(v.items()[1])) return "solved with a value below the smallest normal double";
    }
    return {};
}

// ---- Running the requests ------------------------------------------------------------------------------

// Sends requests for one capability after another under one hang guard, and reports every reply that
// does not hold (the first 20 in full).
// The parts of a reply the runs below look at.
struct Reply {
    std::string text;
    std::string outcome;
    std::string message;
};

Reply parse_reply(std::string text) {
    Reply r{std::move(text), {}, {}};
    if (const auto j = parse_json(r.text); j && j->is_object()) {
        if (const Json* o = j->find("outcome"); o && o->is_string()) r.outcome = o->text();
        if (const Json* m = j->find("message"); m && m->is_string()) r.message = m->text();
    }
    return r;
}

// A refusal of a value too small for the doubles, in the procedure's own words ("<what> is about 1e<p>,
// below 2.2e-308, too small for these numbers: <advice>"): what it names, or nothing for any other reply.
std::optional<std::string> refused_value(const Reply& r) {
    if (r.outcome != kInvalidInput) return std::nullopt;
    const std::size_t bound = r.message.find("below 2.2e-308, too small for these numbers");
    if (bound == std::string::npos) return std::nullopt;
    std::size_t is = r.message.rfind(" is about ", bound);
    if (is == std::string::npos) is = r.message.rfind(" is below", bound);
    if (is == std::string::npos) return std::nullopt;
    return r.message.substr(0, is);
}

// Sends requests for one capability after another under one hang guard, and reports every reply that
// does not hold (the first 20 in full).
class RequestRun {
public:
    RequestRun(const ModelRegistry& registry, std::uint64_t seed) : registry_(registry), seed_(seed), guard_(seed) {}

    // A value the doubles rounded to 0 counts as a fault unless its output may be a true 0 (kTrueZeros) or
    // the answer names it in a line of its own.
    void check_zeros() { zeros_checked_ = true; }
    // Every refusal for size has its advice followed (follow_advice).
    void follow_advice() { advice_followed_ = true; }

    Reply send(const std::string& request) {
        guard_.start(request);
        Reply reply = parse_reply(compute_json(registry_, request));
        guard_.stop();
        ++sent_;
        std::string fault = reply_fault(reply.text);
        if (fault.empty() && zeros_checked_) {
            const auto parsed = parse_json(request);
            const Json* key = parsed ? parsed->find("key") : nullptr;
            if (key && key->is_string())
                if (const std::string zeros = unknown_zeros(key->text(), reply.text); !zeros.empty())
                    fault = "solved with 0 for " + zeros + ", not known to be a true 0 and not named as too small";
        }
        if (fault.empty() && advice_followed_ && refused_value(reply)) fault = advice_fault(request, reply);
        report(fault, request, reply.text);
        model_test::reset_budget();
        return reply;
    }

    void report(const std::string& fault, const std::string& request, const std::string& reply) {
        if (!fault.empty() && ++failures_ <= 20)
            ADD_FAILURE() << fault << " (seed " << seed_ << ")\n  request: " << request << "\n  reply:   " << reply;
    }

    std::size_t sent() const { return sent_; }

    void finish(const char* what) const {
        EXPECT_EQ(failures_, 0) << what << ", seed " << seed_;
        std::printf("%s: %zu requests over %zu capabilities, seed %" PRIu64 "\n", what, sent_,
                    registry_.procedures.size(), seed_);
    }

private:
    // The advice of a refusal for size, read from its words and followed: each input it names moved the way
    // it names, a decade at a time, never makes the refused value smaller at its first step while that value
    // is refused, and one of them, or all of them moved together, brings an answer (or grows the value until
    // a decade passes its peak, where it grows as one input nears another, or until the input itself passes
    // the largest double, where the answer lies beyond the doubles' range of inputs). A value so far beyond
    // the doubles that it has no size on any of those ways before another bound ends it is spared the last:
    // no decade of its inputs brings it back. Nothing when that holds; else what does not.
    std::string advice_fault(const std::string& request, const Reply& refused) {
        const auto parsed = parse_json(request);
        const Json* key = parsed ? parsed->find("key") : nullptr;
        const Json* inputs = parsed ? parsed->find("inputs") : nullptr;
        const ProcedureSpec* p = key && key->is_string() ? find_record_by_key(registry_.procedures, key->text()) : nullptr;
        if (!p || !inputs) return {};
        const std::string prefix = p->name + ": ";
        if (!refused.message.starts_with(prefix) || !refused.message.ends_with(".")) return {};
        const std::optional<std::string> advice = model_test::size_advice_of(refused.message);
        if (!advice) return "a refusal for size without advice";
        std::vector<std::string> symbols;
        for (const InputSpec& in : p->inputs) symbols.push_back(in.symbol);
        const auto reply = parse_json(refused.text);
        const auto read = model_test::read_advice(p->key, symbols, *advice,
                                                  model_test::request_values(*inputs, reply ? *reply : Json::null()));
        if (!read) return "an advice that cannot be followed (\"" + *advice + "\"): " + read.error();
        std::vector<model_test::AdviceStep> changes;
        for (const model_test::AdviceStep& change : *read) {
            if (!inputs->find(change.input)) return "the advice names " + change.input + ", which the request does not give";
            changes.push_back(change);
        }
        if (changes.empty()) return "a refusal for size whose advice names no input";
        bool sized = std::isfinite(named_size(refused.message));
        for (const model_test::AdviceStep& change : changes) {
            const Walk w = walk(*p, *inputs, {&change, 1}, refused);
            if (!w.fault.empty()) return w.fault;
            if (w.answered) return {};
            sized = sized || w.sized;
        }
        const Walk together = walk(*p, *inputs, changes, refused);
        if (!together.fault.empty() || together.answered) return together.fault;
        if (!sized && !together.sized) return {};
        return "no input the advice names, nor all of them together, brings an answer within " +
               std::to_string(kAdviceDecades) + " decades";
    }

    struct Walk {
        bool answered = false;
        std::string fault;
        bool sized = false;  // the refused value had a size somewhere on the way
    };

    // The inputs `changes` names moved together the ways it names, a decade at a time from the request.
    Walk walk(const ProcedureSpec& p, const Json& inputs, std::span<const model_test::AdviceStep> changes,
              const Reply& refused) {
        const std::string what = *refused_value(refused);
        double size = named_size(refused.message);
        bool sized = false, grew = false;
        for (int k = 1; k <= kAdviceDecades; ++k) {
            Json moved_inputs = inputs;
            for (const model_test::AdviceStep& change : changes) {
                const std::string& name = change.input;
                const auto moved = scaled_by_decade(*inputs.find(name), change.way * k);
                if (!moved) return {false, {}, sized};  // 0, which no decade moves: this way ends
                // Past the largest double, the value grown on the way: followed to the end of the inputs.
                if (moved->is_string() && moved->text().find("inf") != std::string::npos) return {grew, {}, sized};
                moved_inputs = with_input(std::move(moved_inputs), name, *moved);
            }
            const std::string next = request_text(p.key, std::move(moved_inputs));
            guard_.start(next);
            const Reply r = parse_reply(compute_json(registry_, next));
            guard_.stop();
            ++sent_;
            model_test::reset_budget();
            if (r.outcome == kSolved) return {true, {}, true};
            if (refused_value(r) != what) {
                // The input in SI units beyond the largest double, the value grown on the way: followed to the end.
                if (grew && r.message.find("is not a finite number") != std::string::npos) return {true, {}, true};
                return {false, {}, sized};  // another bound: this way ends here
            }
            const double now = named_size(r.message);
            grew = grew || now > size;
            sized = sized || std::isfinite(now);
            if (now < size && k == 1)
                return {false,
                        "following the advice to " + changes.front().input + " made " + what +
                            " smaller: " + r.message,
                        sized};
            if (now < size) return {true, {}, true};  // it grew, and a decade passed its peak
            size = now;
        }
        return {false, {}, sized};
    }

    // From the smallest subnormal to the largest double.
    static constexpr int kAdviceDecades = 632;

    const ModelRegistry& registry_;
    std::uint64_t seed_;
    HangGuard guard_;
    std::size_t sent_ = 0;
    int failures_ = 0;
    bool zeros_checked_ = false;
    bool advice_followed_ = false;
};

class CapabilityProperty : public model_test::FreshBudget {};

TEST_F(CapabilityProperty, EveryCapabilityAnswersEveryGeneratedRequest) {
    const std::uint64_t seed = generator_seed();
    const ModelRegistry& registry = quantum_physics::model_registry();
    ASSERT_FALSE(registry.procedures.empty());
    std::mt19937_64 rng(seed);
    RequestRun run(registry, seed);
    run.follow_advice();
    for (const ProcedureSpec& p : registry.procedures)
        for (const std::string& request : requests_for(registry, p, rng)) run.send(request);
    run.finish("generated requests");
}

// Each number of each worked example scaled by each power of ten: an exponent mistyped by up to 300
// either way is answered or refused, never failed; walking an input outward, once a value too small for
// the doubles refuses the answer it stays refused further out, and every refusal's advice leads back.
TEST_F(CapabilityProperty, EveryNumberOfAWorkedExampleScaledByPowersOfTen) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    RequestRun run(registry, generator_seed());
    run.check_zeros();
    run.follow_advice();
    for (const ProcedureSpec& p : registry.procedures) {
        for (const std::vector<std::string>& walk : decade_walks(registry, p)) {
            std::optional<std::string> refused_before;
            for (const std::string& request : walk) {
                const Reply reply = run.send(request);
                if (refused_before && reply.outcome == kSolved)
                    run.report("answered further out than a refusal for size: " + *refused_before, request, reply.text);
                if (!refused_before && refused_value(reply)) refused_before = reply.message;
            }
        }
    }
    // Sixteen scalings of at least one number per capability on average: the sweep reached the examples.
    EXPECT_GT(run.sent(), 16 * registry.procedures.size());
    run.finish("decade sweep");
}

// ---- The edges of the doubles --------------------------------------------------------------------------

// The edges every number of a worked example is set to, one input at a time: a subnormal, the largest
// doubles, and 1.7e308 just inside the largest, each of either sign.
constexpr const char* kEdgeNumbers[] = {"1e-310", "-1e-310", "1e+308", "-1e+308", "1.7e+308", "-1.7e+308"};

// A decimal of 16 to 20 digits a hair from x (which is not 0): the 16-digit decimal of the next double up,
// 18 digits a unit of the 18th above x and below the double under it, and 20 digits just above x. None of
// them is the shortest decimal of its double.
std::string near_decimal(double x, int which) {
    char text[64];
    const double toward_zero = std::nextafter(x, 0.0);
    switch (which) {
    case 0: std::snprintf(text, sizeof text, "%.15e", std::nextafter(x, HUGE_VAL)); return text;
    case 1: std::snprintf(text, sizeof text, "%.16e", x); break;
    case 2: std::snprintf(text, sizeof text, "%.16e", toward_zero); break;
    default: std::snprintf(text, sizeof text, "%.16e", x); break;
    }
    std::string out = text;
    const std::size_t e = out.find('e');
    return out.insert(e, which == 1 ? "1" : which == 2 ? "9" : "001");
}

constexpr int kNearDecimals = 4;

// A worked example's value with each of its numbers written as `write` gives it; a JSON number becomes the
// text. Nothing for a value that holds no number.
template <typename Write>
std::optional<Json> rewritten(const Json& value, const Write& write) {
    if (value.is_number()) return Json::string(write(value.number_as_double().value_or(0.0)));
    if (!value.is_string()) return std::nullopt;
    Rewritten out = rewrite_numbers(value.text(), write);
    if (out.text == value.text()) return std::nullopt;
    return Json::string(std::move(out.text));
}

// Every number of a worked example set, one input at a time, to each edge of the doubles and to decimals of
// 16 to 20 digits a hair from its own value: an answer or a true refusal, never an internal failure, a
// value that is not a finite number, or a 0 the answer does not explain. A near decimal changes no answer
// of a real-valued input beyond its digits: each is answered where the example is.
TEST_F(CapabilityProperty, EveryNumberOfAWorkedExampleAtTheEdgesOfTheDoubles) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    RequestRun run(registry, generator_seed());
    run.check_zeros();
    std::size_t edge_requests = 0, edge_solved = 0, near_requests = 0, near_solved = 0, capabilities = 0;
    for (const ProcedureSpec& p : registry.procedures) {
        const Json example = worked_example(registry, p);
        // The example itself is walked elsewhere, with the zeros its capability may show.
        const bool example_solved = model_test::text_of(model_test::reply_to(request_text(p.key, example)), "outcome") == kSolved;
        model_test::reset_budget();
        bool walked = false;
        for (const InputSpec& in : p.inputs) {
            if (!scalable(in)) continue;
            const Json* value = example.find(in.symbol);
            if (!value) continue;
            for (const char* edge : kEdgeNumbers)
                if (auto v = rewritten(*value, [&](double) { return std::string(edge); })) {
                    walked = true;
                    ++edge_requests;
                    edge_solved += run.send(request_text(p.key, with_input(example, in.symbol, std::move(*v)))).outcome == kSolved;
                }
            for (int which = 0; which < kNearDecimals; ++which) {
                const auto v = rewritten(*value, [&](double x) { return x == 0.0 ? float_repr(x) : near_decimal(x, which); });
                if (!v) continue;
                const std::string request = request_text(p.key, with_input(example, in.symbol, *v));
                const Reply reply = run.send(request);
                ++near_requests;
                near_solved += reply.outcome == kSolved;
                // A whole number's input may refuse a decimal that is no whole number.
                if (example_solved && in.kind != "integer" && in.type != "integer" && reply.outcome != kSolved)
                    run.report("a decimal a hair from the worked example's answered number is refused", request, reply.text);
            }
        }
        capabilities += walked;
    }
    // Every capability with a number in its worked example was walked, each number at all six edges; the
    // edges are answered for some (a large energy, a tiny width), the near decimals nearly always.
    EXPECT_GT(capabilities, registry.procedures.size() * 9 / 10);
    EXPECT_EQ(edge_requests % std::size(kEdgeNumbers), 0u);
    EXPECT_EQ(near_requests, edge_requests / std::size(kEdgeNumbers) * kNearDecimals);
    EXPECT_GT(edge_solved, edge_requests / 10);
    EXPECT_GT(near_solved, near_requests * 9 / 10);
    std::printf("edges of the doubles: %zu edge requests, %zu answered; %zu near decimals, %zu answered\n",
                edge_requests, edge_solved, near_requests, near_solved);
    run.finish("edges of the doubles");
}

// A number input of a worked example set to x in the example's own unit ("71 pm" at 1e-170 gives
// "1e-170 pm"); a vector's every component set to x. Nothing for a value that holds no number.
std::optional<Json> set_to(const Json& value, double x) {
    if (value.is_number()) return Json::number(x);
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.text();
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return std::nullopt;
    if (text.find(',') != std::string::npos) {
        const std::size_t n = static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1;
        std::string out;
        for (std::size_t k = 0; k < n; ++k) out += (k ? ", " : "") + float_repr(x);
        return Json::string(std::move(out));
    }
    return Json::string(float_repr(x) + std::string(end));
}

// More inputs than any capability has: the tool run's triples take them all.
constexpr std::size_t kMaxProcedureInputs = 16;

// The grid's values of one input: powers of ten from 1e-300 to 1e300 in `steps` decades, with 0.
std::vector<double> grid_values(int steps) {
    std::vector<double> out{0.0};
    for (int e = -300; e <= 300; e += steps) out.push_back(std::strtod(("1e" + std::to_string(e)).c_str(), nullptr));
    return out;
}

// Every pair of a worked example's number inputs set to every point of a grid of magnitudes: a right
// answer or a clear refusal, never a defect of the engine nor an answer the check withholds. The grid's
// spacing is 100 decades; a tool run sets a finer one with VORN_GRID_STEPS, and then walks every triple
// of inputs as well.
TEST_F(CapabilityProperty, EveryPairOfInputsOverAGridOfMagnitudes) {
    const char* env = std::getenv("VORN_GRID_STEPS");
    const int steps = env && *env ? std::max(1, std::atoi(env)) : 100;
    const std::size_t triple_inputs = env && *env ? kMaxProcedureInputs : 0;
    const ModelRegistry& registry = quantum_physics::model_registry();
    RequestRun run(registry, generator_seed());
    const std::vector<double> grid = grid_values(steps);
    for (const ProcedureSpec& p : registry.procedures) {
        const Json example = worked_example(registry, p);
        std::vector<std::pair<std::string, const Json*>> numbers;
        for (const InputSpec& in : p.inputs)
            if (scalable(in))
                if (const Json* v = example.find(in.symbol)) numbers.emplace_back(in.symbol, v);
        for (std::size_t i = 0; i < numbers.size(); ++i)
            for (std::size_t j = i + 1; j < numbers.size(); ++j)
                for (double a : grid)
                    for (double b : grid) {
                        Json inputs = example;
                        if (auto v = set_to(*numbers[i].second, a)) inputs = with_input(inputs, numbers[i].first, *v);
                        if (auto v = set_to(*numbers[j].second, b)) inputs = with_input(inputs, numbers[j].first, *v);
                        run.send(request_text(p.key, inputs));
                        for (std::size_t k = j + 1; k < std::min(numbers.size(), triple_inputs); ++k)
                            for (double c : grid)
                                if (auto v = set_to(*numbers[k].second, c))
                                    run.send(request_text(p.key, with_input(inputs, numbers[k].first, *v)));
                    }
    }
    run.finish("grid of magnitudes");
}

// ---- Outputs pushed beyond the doubles, and the bounds refusals print ------------------------------------

// Each number input of a worked example scaled by 10^(way k), k = 5, 10, ... 300: finer than the decade
// sweep, so that each output's size moves in small steps on its way beyond the doubles.
constexpr int kFineStep = 5;

struct FineStep {
    int k;  // signed: the power of ten the input is scaled by
    std::string request;
};

std::vector<std::vector<FineStep>> fine_walks(const ModelRegistry& registry, const ProcedureSpec& p) {
    const Json example = worked_example(registry, p);
    std::vector<std::vector<FineStep>> out;
    for (const InputSpec& in : p.inputs) {
        if (!scalable(in)) continue;
        const Json* value = example.find(in.symbol);
        if (!value) continue;
        for (int sign : {1, -1}) {
            std::vector<FineStep> walk;
            for (int k = kFineStep; k <= 300; k += kFineStep)
                if (auto v = scaled_by_decade(*value, sign * k))
                    walk.push_back({sign * k, request_text(p.key, with_input(example, in.symbol, std::move(*v)))});
            if (!walk.empty()) out.push_back(std::move(walk));
        }
    }
    return out;
}

// The texts one to a line.
std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += (out.empty() ? "" : "\n  ") + t;
    return out;
}

// Whether a refusal is about the range of the doubles rather than the physics of its inputs: it says "for
// these numbers", or prints a number with an exponent of three digits (1e-308, 2.9e274).
bool refuses_for_range(std::string_view message) {
    if (message.find("for these numbers") != std::string_view::npos) return true;
    for (std::size_t i = 1; i + 3 < message.size(); ++i) {
        if ((message[i] != 'e' && message[i] != 'E') || !std::isdigit(static_cast<unsigned char>(message[i - 1])))
            continue;
        std::size_t j = i + 1;
        if (message[j] == '-' || message[j] == '+') ++j;
        std::size_t digits = 0;
        while (j < message.size() && std::isdigit(static_cast<unsigned char>(message[j]))) ++j, ++digits;
        if (digits >= 3) return true;
    }
    return false;
}

// A refusal of the asked output for its own size, which names that size beyond the doubles and what to
// give: "<what> is about 1e-317, below 2.2e-308, too small for these numbers: give ...".
bool refuses_for_its_own_size(std::string_view message) {
    return message.find(", too small for these numbers: give ") != std::string_view::npos ||
           message.find(", too large for these numbers: give ") != std::string_view::npos;
}

// The Larmor precession of a field whose gamma B passes the largest double still has an ordinary P_plus_x,
// but its angle is formed from the inputs' typed decimals, which is reworked on its own: not walked here.
constexpr std::string_view kPhaseOfAFieldBeyondTheDoubles = "larmor_precession";

// Each output of each capability pushed beyond the doubles at both ends by its inputs, five decades at a
// time: wherever the asked output is an ordinary number the request is answered. The asked
// output's size there is read off the answers on the way (log10 of it, linear in the power of ten for the
// power laws these are), and a refusal for the doubles' range that names no size of its own (the refusal
// of the asked output itself does) while that size lies within the doubles, two decades from their ends, is
// an answer withheld for an output not asked for.
TEST_F(CapabilityProperty, AnAskedOutputThatIsAnOrdinaryNumberIsAnswered) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    int failures = 0;
    std::vector<std::string> faulty;
    std::size_t sent = 0;
    for (const ProcedureSpec& p : registry.procedures) {
        for (const std::vector<FineStep>& walk : fine_walks(registry, p)) {
            std::vector<std::pair<int, double>> answered;  // (k, log10 of the asked output)
            for (const FineStep& step : walk) {
                const Answer a = model_test::answer_to(step.request);
                model_test::reset_budget();
                ++sent;
                if (a.outcome == kSolved && a.value && std::isfinite(*a.value) && *a.value != 0.0) {
                    answered.emplace_back(step.k, std::log10(std::fabs(*a.value)));
                    continue;
                }
                // The engine's own refusals of an input (a whole number no double holds exactly) are not the
                // capability's, and a refusal that names its size is the asked output's own.
                if (a.outcome != kInvalidInput || !a.message.starts_with(p.name + ": ") ||
                    refuses_for_its_own_size(a.message) ||
                    !refuses_for_range(a.message) || answered.size() < 2 || p.key == kPhaseOfAFieldBeyondTheDoubles)
                    continue;
                const auto [k1, y1] = answered[answered.size() - 2];
                const auto [k2, y2] = answered.back();
                const double y = y2 + (step.k - k2) * (y2 - y1) / (k2 - k1);
                if (!(y > kLog10SmallestNormal + 2 && y < kLog10LargestDouble - 2)) continue;
                if (++failures <= 20)
                    ADD_FAILURE() << "refused where " << p.primary << " would be about 1e" << std::lround(y)
                                  << "\n  request: " << step.request << "\n  reply:   " << a.message;
                if (std::find(faulty.begin(), faulty.end(), a.message) == faulty.end()) faulty.push_back(a.message);
            }
        }
    }
    EXPECT_EQ(failures, 0) << "refusals that withhold an ordinary asked output:\n  " << joined(faulty);
    std::printf("outputs beyond the doubles: %zu requests over %zu capabilities\n", sent, registry.procedures.size());
}

// A bound a refusal prints: "at least 1e-280 u", "at most 9.5e297 m", "between 6e-286 K and 3e297 K",
// "<= 1e77 K"; the number, its unit text (up to the end of the clause) and whether it is a lower bound.
struct PrintedBound {
    double value;
    std::string unit;
    bool lower;
};

std::vector<PrintedBound> printed_bounds(const std::string& message) {
    std::vector<PrintedBound> out;
    const auto read_at = [&](std::size_t at, bool lower, bool stop_at_and) {
        char* end = nullptr;
        const double x = std::strtod(message.c_str() + at, &end);
        if (end == message.c_str() + at) return std::size_t{0};
        std::size_t u = static_cast<std::size_t>(end - message.c_str());
        while (u < message.size() && message[u] == ' ') ++u;
        std::size_t v = u;
        while (v < message.size() && message[v] != ',' && message[v] != ';' && message[v] != '(' &&
               !(message[v] == '.' && (v + 1 == message.size() || message[v + 1] == ' ')) &&
               !(stop_at_and && message.compare(v, 5, " and ") == 0))
            ++v;
        std::string unit = message.substr(u, v - u);
        while (!unit.empty() && unit.back() == ' ') unit.pop_back();
        out.push_back({x, unit, lower});
        return v;
    };
    for (const auto& [phrase, lower] : {std::pair<const char*, bool>{"at least ", true}, {"at most ", false}, {"<= ", false}})
        for (std::size_t at = message.find(phrase); at != std::string::npos; at = message.find(phrase, at + 1))
            read_at(at + std::strlen(phrase), lower, false);
    for (std::size_t at = message.find("between "); at != std::string::npos; at = message.find("between ", at + 1)) {
        const std::size_t v = read_at(at + 8, true, true);
        if (v != 0 && message.compare(v, 5, " and ") == 0) read_at(v + 5, false, false);
    }
    return out;
}

// Every input of every capability walked to each bound its refusals print, and just inside it: the input at
// the bound is accepted. A bound belongs to the inputs of its unit's dimension (a plain number to the plain
// inputs); at least one of them, set to the bound in the request the refusal answered, must pass the
// refusal, at the bound and a hair inside. A bound of a quantity formed from several inputs (m v, lam T) has
// no input of its own, and none is walked.
TEST_F(CapabilityProperty, EveryInputAtABoundItsRefusalPrintsIsAccepted) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    int failures = 0, walked = 0;
    std::vector<std::string> faulty;
    std::mt19937_64 rng(generator_seed());
    for (const ProcedureSpec& p : registry.procedures) {
        std::vector<std::string> seen;
        // The fine walks of every input, and the generated requests, which set each input at the ends of the
        // doubles and at the package's own bounds.
        std::vector<std::string> requests = requests_for(registry, p, rng);
        for (const auto& walk : fine_walks(registry, p))
            for (const FineStep& step : walk) requests.push_back(step.request);
        for (const std::string& request : requests) {
            const Json reply = model_test::reply_to(request);
            model_test::reset_budget();
            const std::string message = model_test::text_of(reply, "message");
            if (model_test::text_of(reply, "outcome") != kInvalidInput || !message.starts_with(p.name + ": ")) continue;
            if (std::find(seen.begin(), seen.end(), message) != seen.end()) continue;
            seen.push_back(message);
            const Json sent = *parse_json(request);
            const Json& inputs = *sent.find("inputs");
            // What the refusal bounds: a quantity formed from several inputs (a product, a sum, a ratio,
            // a power) bounds none of them alone.
            const std::size_t must = message.find(" must ");
            const std::string subject = message.substr(p.name.size() + 2, must == std::string::npos ? 0 : must - p.name.size() - 2);
            if (subject.find_first_of("(/*^+") != std::string::npos || subject.find(" times ") != std::string::npos)
                continue;
            for (const PrintedBound& bound : printed_bounds(message)) {
                if (bound.value == 0) continue;  // a sign ("positive"), not a size
                const auto unit = parse_unit(bound.unit);
                bool any = false, passed = false;
                for (const InputSpec& in : p.inputs) {
                    if (!in.type.empty() && in.type != "number") continue;
                    const KindSpec* kind = in.kind == "number" ? nullptr : registry.find_kind(in.kind);
                    const bool fits = kind ? bound.unit.empty() ? false : unit && unit->dim == kind->dim : true;
                    if (!fits) continue;
                    any = true;
                    const double inside = bound.value * (1 + (bound.lower == (bound.value > 0) ? 1e-9 : -1e-9));
                    bool both = true;
                    for (const double x : {bound.value, inside}) {
                        const Json value = kind ? with_unit(x, bound.unit) : Json::number(x);
                        const Json r = model_test::reply_to(request_text(p.key, with_input(inputs, in.symbol, value)));
                        model_test::reset_budget();
                        both = both && !(model_test::text_of(r, "outcome") == kInvalidInput &&
                                         model_test::text_of(r, "message") == message);
                    }
                    passed = passed || both;
                }
                if (!any) continue;
                ++walked;
                if (passed) continue;
                if (++failures <= 20)
                    ADD_FAILURE() << "no input at the bound " << float_repr(bound.value) << " " << bound.unit
                                  << " passes it\n  request: " << request << "\n  refusal: " << message;
                faulty.push_back(message);
            }
        }
    }
    EXPECT_EQ(failures, 0) << "refusals whose printed bound is refused:\n  " << joined(faulty);
    EXPECT_GT(walked, 10) << "the walks reach the bounds the refusals print";
    std::printf("bounds printed by refusals: %d walked\n", walked);
}

// Requests that were once answered as withheld by the check, for an output beyond the doubles, or as
// engine defects, and now are answered or refused as input.
TEST_F(CapabilityProperty, RequestsOnceWithheldAreAnsweredOrRefused) {
    struct Case {
        const char* request;
        std::string_view outcome;
        const char* message;  // the refusal, the defect, or empty for a solved answer
        const char* why;
    } cases[] = {
        {R"({"key":"relativistic_speed_from_kinetic_energy","inputs":{"m":"1 kg","K":"1e200 J"}})", kSolved, "",
         "pc from sqrt(K) sqrt(K + 2 mc^2): K (K + 2 mc^2) is not formed"},
        {R"({"key":"relativistic_speed_from_kinetic_energy","inputs":{"m":"1 kg","K":"1e296 J"}})", kSolved, "",
         "pc in MeV beyond the doubles, not asked for: left out, the speed answered"},
        {R"({"key":"rest_energy","inputs":{"m":"3e291 kg"}})", kInvalidInput,
         "Rest energy (mass-energy equivalence): the mass must be at most 3.2e278 kg.", "E in MeV beyond the doubles"},
        {R"({"key":"wien_peak","inputs":{"T":"1e-303 K"}})", kInvalidInput,
         "Peak of blackbody radiation (Wien's displacement law): the peak wavelength b/T in nm is about 1e309, above "
         "1.8e308, too large for these numbers: give a larger T.",
         "the peak wavelength in nm, asked for, beyond the doubles"},
        {R"({"key":"infinite_well_uncertainty","inputs":{"n":1,"L":"1e200 m"}})", kSolved, "",
         "dx as L times a root where L^2 is no double"},
        {R"({"key":"infinite_well_levels","inputs":{"n":1,"L":"1e-300 m","m":"1 kg"}})", kInvalidInput,
         "Energy levels of a particle in a box: the level is too high for these numbers: (n pi hbar/L)^2/(2 m) must "
         "stay below 2.88e289 J.",
         "(pi hbar/L)^2 is beyond the doubles: the level is refused as too high, not failed"},
        {R"({"key":"rest_energy","inputs":{"m":"1 kg"}})", kSolved, "", "an ordinary answer"},
    };
    for (const Case& c : cases) {
        const Json reply = model_test::reply_to(c.request);
        EXPECT_EQ(model_test::text_of(reply, "outcome"), c.outcome) << c.why << ": " << write_json(reply);
        EXPECT_EQ(model_test::text_of(reply, "message"), c.message) << c.why;
    }
}

// A refusal of a value beyond the doubles without the size it names ("is about 1e-504, below 2.2e-308" and
// "is below 2.2e-308" alike, and so above 1.8e308): the same refusal further out names another size.
std::string without_size(std::string message) {
    const std::string about = " is about ";
    const std::size_t i = message.find(about);
    if (i == std::string::npos) return message;
    for (const std::string side : {", below 2.2e-308", ", above 1.8e308"}) {
        const std::size_t j = message.find(side, i);
        if (j != std::string::npos) return message.substr(0, i) + " is" + side.substr(1) + message.substr(j + side.size());
    }
    return message;
}

// Past a bound a refusal holds however far the input goes, and an answer that is a double is given:
// each request far out, where an operation of the capability once failed before the test of its bound
// was reached, or where a value once rounded to 0, is answered as a request nearer the bound, with the
// same outcome and text (but for the size a refusal of a value too small names).
TEST_F(CapabilityProperty, ARefusalCoversItsWholeRange) {
    struct Output {
        const char* name;
        double value;
    };
    struct Case {
        const char* request;
        const char* nearer;           // the same capability with the input nearer its bound
        std::vector<Output> outputs;  // of an answer: its exact values
        const char* why;
    } cases[] = {
        {R"({"key":"photon_gas","inputs":{"T":"1e100 K"}})", R"({"key":"photon_gas","inputs":{"T":"1e90 K"}})", {},
         "(k_B T)^4 would overflow"},
        {R"({"key":"photon_gas","inputs":{"T":"1e-120 K"}})", R"({"key":"photon_gas","inputs":{"T":"1e-106 K"}})", {},
         "n, asked for, below the normal doubles; further down it would underflow to 0 and u/n divide by it"},
        {R"({"key":"wkb_field_emission","inputs":{"W":"1e300 eV","F":"5e9 V/m"}})",
         R"({"key":"wkb_field_emission","inputs":{"W":"1e210 eV","F":"5e9 V/m"}})", {},
         "W^1.5 would overflow; the exponent, a double at 1e200 eV, is beyond the doubles from about 2.6e205 eV"},
        {R"({"key":"wkb_field_emission","inputs":{"W":"4.5 eV","F":"2.2250738585072014e-308 V/m"}})",
         R"({"key":"wkb_field_emission","inputs":{"W":"4.5 eV","F":"1e-299 V/m"}})", {},
         "(3 e hbar) F would underflow to 0"},
        {R"({"key":"fermi_gas_chemical_potential","inputs":{"n":"1e28 m^-3","T":"1 K","m":"1e-305 kg"}})",
         R"({"key":"fermi_gas_chemical_potential","inputs":{"n":"1e28 m^-3","T":"1 K","m":"1e-250 kg"}})", {},
         "2 pi m k_B T would underflow to 0 and h be divided by its root"},
        {R"({"key":"blackbody_band_fraction","inputs":{"lam1":"400 nm","lam2":"700 nm","T":"1e-100 K"}})",
         R"({"key":"blackbody_band_fraction","inputs":{"lam1":"400 nm","lam2":"700 nm","T":"1e-10 K"}})", {},
         "x^3 would overflow; for x above 745 the tail is below e^-745, 0 in doubles: the band is refused"},
        {R"({"key":"blackbody_band_fraction","inputs":{"lam1":"400 nm","lam2":"700 nm","T":"1e-300 K"}})",
         R"({"key":"blackbody_band_fraction","inputs":{"lam1":"400 nm","lam2":"700 nm","T":"1e-10 K"}})", {},
         "lam k_B T would underflow to 0 and hc be divided by it"},
        {R"({"key":"blackbody_band_fraction","inputs":{"lam1":"400 nm","lam2":"700 nm","T":"26 K"}})",
         R"({"key":"blackbody_band_fraction","inputs":{"lam1":"400 nm","lam2":"700 nm","T":"28 K"}})", {},
         "colder than about 28.2 K the band has left the normal doubles, refused all the way down"},
        {R"({"key":"blackbody_band_fraction","inputs":{"lam1":"1e-250 m","lam2":"1e-240 m","T":"1e100 K"}})",
         R"({"key":"blackbody_band_fraction","inputs":{"lam1":"400 nm","lam2":"700 nm","T":"1.1e77 K"}})", {},
         "x^3 would overflow before T is compared with 1e77 K"},
        {R"({"key":"barrier_transmission","inputs":{"E":"5 eV","V0":"10 eV","a":"50 nm","m":"9.1093837015e-31 kg"}})",
         R"({"key":"barrier_transmission","inputs":{"E":"5 eV","V0":"10 eV","a":"32.5 nm","m":"9.1093837015e-31 kg"}})",
         {}, "T would round to 0 where nearer the bound it would be a subnormal double"},
        {R"({"key":"stefan_boltzmann","inputs":{"T":"1e300 K","emissivity":1,"A":"1 m^2"}})",
         R"({"key":"stefan_boltzmann","inputs":{"T":"1e100 K","emissivity":1,"A":"1 m^2"}})", {},
         "T^4 would overflow before the exitance is compared with the largest double"},
        {R"({"key":"thermal_de_broglie_wavelength","inputs":{"m":"1e-307 kg","T":"1e-300 K"}})",
         R"({"key":"thermal_de_broglie_wavelength","inputs":{"m":"1e-260 kg","T":"1 K"}})", {{"n_Q", 0.0}},
         "2 pi m k_B T would underflow to 0: 1/lambda^3, not asked for, is shown as 0 however far"},
        {R"({"key":"thermal_de_broglie_wavelength","inputs":{"m":"1e300 kg","T":"1e300 K"}})",
         R"({"key":"thermal_de_broglie_wavelength","inputs":{"m":"1e295 kg","T":"1e296 K"}})", {},
         "2 pi m would overflow: the wavelength in nm, asked for, is refused from m T of about 1e590 kg K on"},
        {R"({"key":"harmonic_oscillator_levels","inputs":{"m":"1.67e-27 kg","omega":"2.2250738585072014e-308 rad/s",)"
         R"("n":0}})",
         R"({"key":"harmonic_oscillator_levels","inputs":{"m":"1.67e-27 kg","omega":"1e-295 rad/s","n":0}})", {},
         "m omega would underflow to 0 and hbar be divided by it: the level in eV, asked for, is refused from about "
         "6.8e-293 rad/s down"},
        {R"({"key":"planck_spectral_radiance","inputs":{"lam":"1e-300 m","T":"1e20 K"}})",
         R"({"key":"planck_spectral_radiance","inputs":{"lam":"1e-66 m","T":"300 K"}})", {},
         "lam^5 would underflow to 0 and 2 h c^2 be divided by it"},
        {R"({"key":"de_broglie_wavelength_mv","inputs":{"m":"1e-300 kg","v":"1e-300 m/s"}})",
         R"({"key":"de_broglie_wavelength_mv","inputs":{"m":"1e-200 kg","v":"1e-200 m/s"}})", {},
         "m v would underflow to 0: the wavelength in nm, asked for, is refused as too large, h not divided by 0"},
        // Values that are never 0 but leave the normal doubles and then round to 0: each refused from where
        // it would be a subnormal double on, however far out.
        {R"({"key":"fermi_dirac_occupation","inputs":{"E":"5.1 eV","mu":"5.0 eV","T":"0.001 K"}})",
         R"({"key":"fermi_dirac_occupation","inputs":{"E":"5.1 eV","mu":"5.0 eV","T":"1.6 K"}})", {},
         "f about 1e-503978 would round to 0; at 1.6 K, about 1e-315, a subnormal double"},
        {R"({"key":"fermi_dirac_occupation","inputs":{"E":"5.0 eV","mu":"5.1 eV","T":"1e-100 K"}})",
         R"({"key":"fermi_dirac_occupation","inputs":{"E":"5.0 eV","mu":"5.1 eV","T":"1.6 K"}})",
         {{"f", 1.0}, {"one_minus_f", 0.0}}, "the vacancy 1 - f, not asked for, is shown as 0 however cold"},
        {R"({"key":"bose_einstein_occupation","inputs":{"E":"1 eV","mu":"0 eV","T":"1e-100 K"}})",
         R"({"key":"bose_einstein_occupation","inputs":{"E":"1 eV","mu":"0 eV","T":"10 K"}})", {},
         "n = 1/(e^x - 1) would round to 0"},
        {R"({"key":"wkb_field_emission","inputs":{"W":"4.5 eV","F":"1e-300 V/m"}})",
         R"({"key":"wkb_field_emission","inputs":{"W":"4.5 eV","F":"1e-299 V/m"}})", {},
         "the exponent beyond the doubles, T = e^-X long shown as 0"},
        {R"({"key":"wkb_field_emission","inputs":{"W":"4.5 eV","F":"1e-100 V/m"}})",
         R"({"key":"wkb_field_emission","inputs":{"W":"4.5 eV","F":"8e7 V/m"}})", {{"T", 0.0}},
         "T = e^-X shown as 0 wherever the exponent asked for is a double"},
        {R"({"key":"barrier_transmission","inputs":{"E":"1e300 eV","V0":"2 eV","a":"0.5 nm","m":"9.1093837139e-31 kg"}})",
         R"({"key":"barrier_transmission","inputs":{"E":"1e160 eV","V0":"2 eV","a":"0.5 nm","m":"9.1093837139e-31 kg"}})",
         {{"T", 1.0}, {"R", 0.0}}, "R far above the barrier, not asked for, is shown as 0"},
        {R"({"key":"step_potential","inputs":{"E":"1e300 J","V0":"1e-300 J"}})",
         R"({"key":"step_potential","inputs":{"E":"1 J","V0":"5.9e-154 J"}})", {{"R", 0.0}, {"T", 1.0}},
         "R far above the step alike"},
        {R"({"key":"infinite_well_probability","inputs":{"n":1,"L":"1 m","x1":"0 m","x2":"1e-200 m"}})",
         R"({"key":"infinite_well_probability","inputs":{"n":1,"L":"1 m","x1":"0 m","x2":"1e-103 m"}})", {},
         "P beside the wall would round to 0"},
        {R"({"key":"einstein_oscillator","inputs":{"theta_E":"1000 K","T":"1e-100 K"}})",
         R"({"key":"einstein_oscillator","inputs":{"theta_E":"1000 K","T":"1 K"}})", {},
         "the occupation e^-x would round to 0"},
        {R"({"key":"two_level_thermodynamics","inputs":{"dE":"0.025 eV","T":"1e-100 K","g0":1,"g1":1}})",
         R"({"key":"two_level_thermodynamics","inputs":{"dE":"0.025 eV","T":"0.3 K","g0":1,"g1":1}})", {},
         "the upper level's population would round to 0"},
        {R"({"key":"hydrogen_radial_probability","inputs":{"n":1,"l":0,"Z":1,"R":"1e50 m"}})",
         R"({"key":"hydrogen_radial_probability","inputs":{"n":1,"l":0,"Z":1,"R":"1.92e-8 m"}})",
         {{"P_inside", 1.0}, {"P_outside", 0.0}}, "the probability beyond R, not asked for, is shown as 0"},
        {R"({"key":"hydrogen_radial_probability","inputs":{"n":1,"l":0,"Z":1,"R":"1e-300 m"}})",
         R"({"key":"hydrogen_radial_probability","inputs":{"n":1,"l":0,"Z":1,"R":"1.3e-113 m"}})", {},
         "the probability within R alike"},
        {R"({"key":"radioactive_decay_law","inputs":{"T_half":"1 s","N0":1,"t":"1e300 s"}})",
         R"({"key":"radioactive_decay_law","inputs":{"T_half":"1 s","N0":1,"t":"1023 s"}})", {},
         "the fraction 2^(-t/T) would round to 0"},
        {R"({"key":"nuclide_decay","inputs":{"nuclide":"I-131","t":"1e300 s"}})",
         R"({"key":"nuclide_decay","inputs":{"nuclide":"I-131","t":"7.1e8 s"}})", {}, "the fraction alike"},
        {R"({"key":"decay_chain_parent_daughter","inputs":{"T_half_P":"1 s","T_half_D":"1e10 s","N0":1,"t":"1e5 s"}})",
         R"({"key":"decay_chain_parent_daughter","inputs":{"T_half_P":"1 s","T_half_D":"1e10 s","N0":1,"t":"2e3 s"}})",
         {{"N_parent", 0.0}, {"A_parent", 0.0}},
         "the daughter outlives the parent: the activity ratio, not asked for, passes the doubles and is left out"},
        {R"({"key":"decay_chain_parent_daughter","inputs":{"T_half_P":"1 s","T_half_D":"2 s","N0":1,"t":"1e300 s"}})",
         R"({"key":"decay_chain_parent_daughter","inputs":{"T_half_P":"1 s","T_half_D":"2 s","N0":1,"t":"2e4 s"}})", {},
         "the daughter's count, asked for, follows its decaying parent below the doubles: never snapped to 0"},
        {R"({"key":"coherent_state_photon_statistics","inputs":{"alpha":0.5,"n":100000}})",
         R"({"key":"coherent_state_photon_statistics","inputs":{"alpha":0.5,"n":134}})", {},
         "P_n far in the tail would round to 0"},
        {R"({"key":"compton_scattering","inputs":{"lam":"71 pm","theta":"1e-300 rad"}})",
         R"({"key":"compton_scattering","inputs":{"lam":"71 pm","theta":"2e-154 rad"}})", {{"K_electron_keV", 0.0}},
         "the recoil at a grazing angle, not asked for, is shown as 0"},
        {R"({"key":"planck_spectral_radiance","inputs":{"lam":"1e-7 m","T":"1e-100 K"}})",
         R"({"key":"planck_spectral_radiance","inputs":{"lam":"1e-7 m","T":"100 K"}})", {},
         "the occupation e^-x far out would round to 0"},
        {R"({"key":"stefan_boltzmann","inputs":{"T":"1e-300 K","emissivity":1,"A":"1 m^2"}})",
         R"({"key":"stefan_boltzmann","inputs":{"T":"5e-76 K","emissivity":1,"A":"1 m^2"}})", {},
         "sigma T^4 would round to 0"},
        {R"({"key":"lorentz_factor","inputs":{"v":"1e-300 m/s"}})",
         R"({"key":"lorentz_factor","inputs":{"v":"1e-150 m/s"}})", {{"gamma", 1.0}, {"gamma_minus_1", 0.0}},
         "gamma - 1 at a crawl, not asked for, is shown as 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Json reply = model_test::reply_to(c.request), nearer = model_test::reply_to(c.nearer);
        EXPECT_NE(model_test::text_of(reply, "outcome"), kInternalError) << write_json(reply);
        // A case without outputs is a refusal on both sides.
        if (c.outputs.empty()) {
            EXPECT_EQ(model_test::text_of(nearer, "outcome"), kInvalidInput) << write_json(nearer);
        }
        EXPECT_EQ(model_test::text_of(reply, "outcome"), model_test::text_of(nearer, "outcome")) << write_json(nearer);
        EXPECT_EQ(without_size(model_test::text_of(reply, "message")), without_size(model_test::text_of(nearer, "message")));
        for (const Output& o : c.outputs) {
            EXPECT_EQ(model_test::number(model_test::output(reply, o.name)), o.value) << o.name;
            EXPECT_EQ(model_test::number(model_test::output(nearer, o.name)), o.value) << o.name;
        }
    }
}

// Requests inside every declared bound that were once answered as engine defects, and their neighbours
// at the edge of the range that works.
TEST_F(CapabilityProperty, RequestsOnceAnsweredAsDefects) {
    constexpr double kU = 1.66053906892e-27, kMe = 9.1093837139e-31;
    struct Output {
        const char* name;
        double value;
    };
    struct Case {
        const char* request;
        const char* message;          // the refusal, or empty for a solved answer
        std::vector<Output> outputs;  // some outputs of a solved answer, to twelve digits
        const char* why;
    } cases[] = {
        {R"({"key":"hydrogen_radial_probability","inputs":{"n":24,"l":0,"Z":50,"R":"1e50 m"}})", "",
         {{"P_inside", 1.0}, {"P_outside", 0.0}},
         "the upper incomplete gamma far out ends in a few terms, and the state beyond R is shown as 0"},
        {R"({"key":"hydrogen_radial_probability","inputs":{"n":1,"l":0,"Z":1,"R":"1e298 m"}})",
         "Probability of finding the electron within a radius: the radius must be at most 9.5e297 m.", {},
         "R/a0 would be beyond the largest double"},
        {R"({"key":"hydrogen_radial_probability","inputs":{"n":1,"l":0,"Z":1,"R":"9.5e297 m"}})", "",
         {{"P_inside", 1.0}, {"P_outside", 0.0}}, "the largest radius taken: the probability beyond it is shown as 0"},
        {R"({"key":"hydrogen_transition_reduced_mass","inputs":{"Z":1,"n_upper":3,"n_lower":2,"M_u":1e-300}})", "",
         {{"mu_ratio", 1e-300 * (kU / kMe)}},
         "the mass in kilograms would underflow to 0: mu/m_e is formed from M_u (u/m_e)"},
        {R"({"key":"hydrogen_transition_reduced_mass","inputs":{"Z":1,"n_upper":3,"n_lower":2,"M_u":1e-280}})", "",
         {{"mu_ratio", 1e-280 * kU / kMe}}, "M is so far below m_e that mu/m_e = M/m_e"},
        {R"({"key":"clebsch_gordan","inputs":{"j1":71422,"m1":0,"j2":71422,"m2":0,"J":0,"M":0}})",
         "Clebsch-Gordan coefficient: j1 + j2 + J is too large for exact arithmetic (up to 134000 always works).", {},
         "(j1!)^4 is beyond the exact integers"},
        {R"({"key":"wigner_3j_symbol","inputs":{"j1":71422,"m1":0,"j2":71422,"m2":0,"J":0,"M":0}})",
         "Wigner 3j symbol: j1 + j2 + J is too large for exact arithmetic (up to 134000 always works).", {},
         "the 3j symbol through the same coupling"},
        {R"({"key":"clebsch_gordan","inputs":{"j1":67000,"m1":67000,"j2":0,"m2":0,"J":67000,"M":67000}})", "",
         {{"cg", 1.0}}, "at 134000 the largest product, (134000!)^2, still fits"},
    };
    for (const Case& c : cases) {
        const std::string text = compute_json(quantum_physics::model_registry(), c.request);
        EXPECT_EQ(reply_fault(text), "") << c.why << ": " << text;
        const auto reply = parse_json(text);
        ASSERT_TRUE(reply) << text;
        const std::string outcome = reply->find("outcome")->text();
        if (*c.message != '\0') {
            EXPECT_EQ(outcome, kInvalidInput) << c.why << ": " << text;
            EXPECT_EQ(reply->find("message")->text(), c.message) << c.why;
            continue;
        }
        ASSERT_EQ(outcome, kSolved) << c.why << ": " << text;
        for (const Output& o : c.outputs) {
            std::optional<double> got;
            for (const Json& v : reply->find("values")->items())
                if (v.items()[0].text() == o.name) got = v.items()[1].number_as_double();
            ASSERT_TRUE(got) << c.why << ": no " << o.name << " in " << text;
            EXPECT_TRUE(model_test::twelve_digits(*got, o.value)) << c.why << ": " << o.name;
        }
    }
}

}  // namespace

}  // namespace property_capability_property_test
