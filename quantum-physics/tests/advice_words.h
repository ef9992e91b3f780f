// The advice a refusal for size ends with ("give a higher energy, a narrower barrier or a lighter particle"),
// read from its words as a user reads them: each input it names and the way its size must go. The tests
// follow the advice with it, so that a message that names the wrong input, or the wrong way, fails.
#pragma once

#include <cmath>
#include <cstdlib>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"

namespace model_test {

// One input the advice names, and the way its size must go: +1 larger, -1 smaller.
struct AdviceStep {
    std::string input;
    int way = 1;
    friend bool operator==(const AdviceStep&, const AdviceStep&) = default;
};

// The values a reading of "nearer" and "further" compares: a request's inputs in SI units.
using InputValues = std::map<std::string, double, std::less<>>;

namespace advice_words_detail {

// +1 for a comparative that makes a size larger, -1 for one that makes it smaller, 0 for any other word.
inline int comparative(std::string_view word) {
    for (const char* w : {"larger", "higher", "longer", "heavier", "stronger", "wider"})
        if (word == w) return 1;
    for (const char* w : {"smaller", "lower", "shorter", "lighter", "weaker", "narrower"})
        if (word == w) return -1;
    return 0;
}

// A noun of the advice and the inputs it stands for, in `key` (empty: in any capability that has them); an
// input written "-x1" goes the other way ("a wider interval": x2 larger, x1 smaller).
struct Noun {
    std::string_view key;
    std::string_view noun;
    std::string_view inputs;
};
inline constexpr Noun kNouns[] = {
    {{}, "temperature", "T"},
    {{}, "Einstein temperature", "theta_E"},
    {{}, "Debye temperature", "theta_D"},
    {{}, "emissivity", "emissivity"},
    {{}, "area", "A"},
    {{}, "radius", "R"},
    {{}, "radius parameter", "r0"},
    {{}, "field", "B F"},
    {{}, "speed", "v"},
    {{}, "voltage", "V"},
    {{}, "position uncertainty", "dx"},
    {{}, "particle", "m"},
    {{}, "mass", "m"},
    {{}, "molar mass", "M"},
    {{}, "mass density", "rho"},
    {{}, "density", "n"},
    {{}, "angular frequency", "omega"},
    {{}, "time", "t"},
    {{}, "half-life", "T_half"},
    {{}, "parent half-life", "T_half_P"},
    {{}, "proper time", "t0"},
    {{}, "proper length", "L0"},
    {"nuclear_reaction_threshold", "target", "m_X"},
    {"fixed_target_cm_energy", "target", "m2"},
    {{}, "parent", "M"},
    {{}, "products", "m1 m2"},
    {{}, "angle", "theta"},
    {{}, "wavelength", "lam"},
    {{}, "source frequency", "f"},
    {{}, "beam energy", "E1"},
    {{}, "kinetic energy", "K"},
    {{}, "momentum", "p"},
    {{}, "total momentum", "p1 p2"},
    {{}, "energies", "E1 E2"},
    {{}, "energy", "E"},
    {"barrier_transmission", "barrier height", "V0"},
    {"wkb_field_emission", "barrier height", "W"},
    {{}, "barrier width", "a"},
    {{}, "box", "L"},
    {{}, "interval", "x2 -x1"},
    {{}, "Rabi frequency", "Omega"},
    {{}, "detuning", "Delta"},
    {{}, "gap", "dE"},
    {{}, "quantum numbers", "J L S"},
};

// How a phrase without a leading comparative moves its input: its value toward another value or away from
// it, a decade at a time.
enum class Relation { Nearer, Further };
struct Phrase {
    std::string_view phrase;
    std::string_view input;
    Relation relation;
    // The value the input goes nearer or further from; NaN where the values lack what it needs.
    double (*target)(const InputValues& v);
};

inline double value_or_nan(const InputValues& v, std::string_view name) {
    const auto at = v.find(name);
    return at == v.end() ? NAN : at->second;
}

// Wien's displacement constant b, m K: the peak of the spectrum lies at b/T.
inline constexpr double kWienB = 2.897771955e-3;

inline constexpr Phrase kPhrases[] = {
    {"|alpha|^2 nearer n", "alpha", Relation::Nearer,
     [](const InputValues& v) { return std::copysign(std::sqrt(value_or_nan(v, "n")), value_or_nan(v, "alpha")); }},
    {"energy closer to the step height", "E", Relation::Nearer, [](const InputValues& v) { return value_or_nan(v, "V0"); }},
    {"energy closer to the chemical potential", "E", Relation::Nearer,
     [](const InputValues& v) { return value_or_nan(v, "mu"); }},
    {"energy closer to the chemical potential", "mu", Relation::Nearer,
     [](const InputValues& v) { return value_or_nan(v, "E"); }},
    {"energy further from the chemical potential", "E", Relation::Further,
     [](const InputValues& v) { return value_or_nan(v, "mu"); }},
    {"wavelength nearer the peak of the spectrum", "lam", Relation::Nearer,
     [](const InputValues& v) { return kWienB / value_or_nan(v, "T"); }},
    // The larger amplitude smaller and the smaller larger: each real part toward the other's size.
    {"amplitudes closer in size", "a_re", Relation::Nearer,
     [](const InputValues& v) {
         return std::copysign(std::hypot(value_or_nan(v, "b_re"), value_or_nan(v, "b_im")), value_or_nan(v, "a_re"));
     }},
    {"amplitudes closer in size", "b_re", Relation::Nearer,
     [](const InputValues& v) {
         return std::copysign(std::hypot(value_or_nan(v, "a_re"), value_or_nan(v, "a_im")), value_or_nan(v, "b_re"));
     }},
};

// Phrases that name their inputs and ways outright.
struct FixedPhrase {
    std::string_view phrase;
    std::string_view inputs;  // "-n" goes smaller, "n" larger
};
inline constexpr FixedPhrase kFixedPhrases[] = {
    {"levels closer together", "-n_upper"},
    {"levels further apart", "n_upper"},
    {"events further apart", "dt"},
};

inline std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator)) {
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    parts.push_back(text);
    return parts;
}

inline bool declared(std::span<const std::string> symbols, std::string_view s) {
    for (const std::string& symbol : symbols)
        if (symbol == s) return true;
    return false;
}

// The decade (+1 ten times, -1 a tenth) that moves the value of x toward t, or away from it: ten times
// moves it away from 0, a tenth toward 0.
inline int decade_toward(double x, double t, Relation relation) {
    const bool rise = (t > x) == (relation == Relation::Nearer);
    return rise == (x > 0) ? 1 : -1;
}

}  // namespace advice_words_detail

// The advice a refusal for size ends with: what follows "too small for these numbers: " (or "too large ...")
// up to the message's full stop; nothing for any other message.
inline std::optional<std::string> size_advice_of(const std::string& message) {
    for (const char* bound : {"too small for these numbers: ", "too large for these numbers: "}) {
        const std::size_t at = message.rfind(bound);
        if (at == std::string::npos) continue;
        std::string advice = message.substr(at + std::string_view(bound).size());
        if (advice.ends_with(".")) advice.pop_back();
        return advice;
    }
    return std::nullopt;
}

// The steps the advice of a refusal for size says, for the capability `key` with the declared input symbols
// `symbols`: each item of "give <item>, <item> or <item>" is a comparative and a noun ("a lighter particle";
// "a larger |alpha|", "a smaller m" for an input by its symbol), a noun that shares the comparative before it
// ("a lower temperature or emissivity") or a comparative that shares the noun after it ("a higher or wider
// barrier"), or a phrase that says the way by what it nears ("|alpha|^2 nearer n"), which `values` decides.
// Only inputs the capability declares are named. A word it does not know is a reason instead: an advice the
// reader cannot follow is no advice.
inline std::expected<std::vector<AdviceStep>, std::string> read_advice(std::string_view key,
                                                                        std::span<const std::string> symbols,
                                                                        std::string_view advice,
                                                                        const InputValues& values) {
    using namespace advice_words_detail;
    if (!advice.starts_with("give ")) return std::unexpected("an advice that does not begin with \"give\"");
    std::vector<std::string_view> items;
    for (std::string_view part : split(advice.substr(5), ", "))
        for (std::string_view item : split(part, " or ")) items.push_back(item);

    std::vector<AdviceStep> steps;
    const auto add = [&](std::string_view input, int way) {
        if (!declared(symbols, input)) return false;
        steps.push_back(AdviceStep{std::string(input), way});
        return true;
    };
    int shared = 0;  // the comparative a noun without its own takes from the item before
    for (std::size_t k = 0; k < items.size(); ++k) {
        std::string_view item = items[k];
        if (item.starts_with("a ")) item.remove_prefix(2);
        if (item.starts_with("an ")) item.remove_prefix(3);
        const std::size_t blank = item.find(' ');
        int way = comparative(item.substr(0, blank));
        std::string_view noun = way != 0 && blank != std::string_view::npos ? item.substr(blank + 1) : std::string_view();
        if (way != 0 && noun.empty()) {
            // "a higher or wider barrier": the noun of the next item.
            if (k + 1 == items.size()) return std::unexpected("a comparative without a noun: " + std::string(item));
            const std::string_view next = items[k + 1];
            noun = next.substr(next.find(' ') + 1);
        }
        if (way == 0) {
            bool known = false;
            for (const FixedPhrase& p : kFixedPhrases) {
                if (p.phrase != item) continue;
                for (std::string_view input : split(p.inputs, " "))
                    known = add(input.starts_with('-') ? input.substr(1) : input, input.starts_with('-') ? -1 : 1) || known;
            }
            for (const Phrase& p : kPhrases) {
                if (p.phrase != item) continue;
                const double x = value_or_nan(values, p.input), t = p.target(values);
                if (std::isnan(x) || std::isnan(t))
                    return std::unexpected("no value to read \"" + std::string(item) + "\" by");
                known = add(p.input, decade_toward(x, t, p.relation)) || known;
            }
            if (known) continue;
            if (shared == 0) return std::unexpected("a phrase the reader does not know: " + std::string(item));
            way = shared;
            noun = item;
        }
        shared = way;
        const std::string_view comparative_word = item.substr(0, item.find(' '));
        // A barrier is higher or lower by its height, wider or narrower by its width.
        std::string noun_text(noun);
        if (noun == "barrier")
            noun_text = comparative_word == "wider" || comparative_word == "narrower" ? "barrier width" : "barrier height";
        // An input by its symbol, its size written |x| or not.
        std::string_view symbol = noun;
        if (symbol.size() > 2 && symbol.front() == '|' && symbol.back() == '|') symbol = symbol.substr(1, symbol.size() - 2);
        if (add(symbol, way)) continue;
        bool known = false;
        for (const Noun& n : kNouns) {
            if (n.noun != noun_text || (!n.key.empty() && n.key != key)) continue;
            for (std::string_view input : split(n.inputs, " "))
                known = add(input.starts_with('-') ? input.substr(1) : input, input.starts_with('-') ? -way : way) || known;
        }
        if (!known) return std::unexpected("a noun the reader does not know here: " + noun_text);
    }
    return steps;
}

// The values of a request that a reading of its advice compares: the si list of its reply (the number inputs
// in SI units), and the plain numbers it gives, which no si list holds (whole numbers such as n).
inline InputValues request_values(const vorn::Json& inputs, const vorn::Json& reply) {
    InputValues values;
    if (inputs.is_object())
        for (const vorn::JsonMember& m : inputs.members()) {
            if (m.value.is_number()) {
                values[m.key] = m.value.number_as_double().value_or(NAN);
            } else if (m.value.is_string() && !m.value.text().empty()) {
                char* end = nullptr;
                const double x = std::strtod(m.value.text().c_str(), &end);
                if (*end == '\0') values[m.key] = x;
            }
        }
    if (const vorn::Json* si = reply.find("si"); si && si->is_array())
        for (const vorn::Json& entry : si->items())
            if (entry.is_array() && entry.items().size() == 2 && entry.items()[0].is_string())
                values[entry.items()[0].text()] = entry.items()[1].number_as_double().value_or(NAN);
    return values;
}

}  // namespace model_test
