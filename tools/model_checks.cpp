#include "model_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "engine/pack.h"
#include "runtime/utf8.h"
#include "runtime/num.h"
#include "runtime/utf8.h"

namespace model_tools {

using vorn::Json;
using vorn::is_ascii_digit;
using vorn::is_ascii_letter;

namespace {

struct NumberToken {
    std::size_t begin, end;  // byte range of the number in the question, sign included
    double value;
    bool after_caret;  // an exponent such as the 2 of m^2 is never a slot
};

// The length of a decimal number at s[i] (sign, digits, fraction, exponent), 0 when none starts.
std::size_t number_length(const std::string& s, std::size_t i, bool allow_sign) {
    std::size_t k = i;
    if (allow_sign && k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    const std::size_t digits_start = k;
    while (k < s.size() && is_ascii_digit(s[k])) ++k;
    if (k + 1 < s.size() && s[k] == '.' && is_ascii_digit(s[k + 1])) {
        k += 2;
        while (k < s.size() && is_ascii_digit(s[k])) ++k;
    }
    if (k == digits_start) return 0;
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        std::size_t e = k + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        const std::size_t d = e;
        while (e < s.size() && is_ascii_digit(s[e])) ++e;
        if (e > d && !(e < s.size() && is_ascii_letter(s[e]))) k = e;
    }
    return k - i;
}

// The numbers of a question as the question reader sees them: a sign belongs to a number only at the
// start or after a blank or an opening or relation character; words that contain digits and bracketed
// lists hold no numbers of their own.
std::vector<NumberToken> question_numbers(const std::string& q) {
    std::vector<NumberToken> out;
    std::size_t i = 0;
    char prev_symbol = 0;
    while (i < q.size()) {
        const char c = q[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        if (c == '[') {
            int depth = 0;
            std::size_t k = i;
            for (; k < q.size(); ++k) {
                if (q[k] == '[') ++depth;
                if (q[k] == ']' && --depth == 0) break;
            }
            if (k < q.size()) {
                i = k + 1;
                prev_symbol = 0;
                continue;
            }
        }
        const bool sign_allowed = (c == '+' || c == '-') &&
                                  (i == 0 || std::string_view(" \t(,:;<=>[{").find(q[i - 1]) != std::string_view::npos);
        const bool starts_number = is_ascii_digit(c) || (c == '.' && i + 1 < q.size() && is_ascii_digit(q[i + 1])) ||
                                   (sign_allowed && number_length(q, i, true) > 0);
        if (starts_number) {
            const std::size_t len = number_length(q, i, sign_allowed);
            out.push_back({i, i + len, vorn::decimal_text_to_double(q.substr(i, len)), prev_symbol == '^'});
            i += len;
            prev_symbol = 0;
            continue;
        }
        if (is_ascii_letter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
            while (i < q.size() && (is_ascii_letter(q[i]) || is_ascii_digit(q[i]) || q[i] == '_' ||
                                    static_cast<unsigned char>(q[i]) >= 0x80))
                ++i;
            prev_symbol = 0;
            continue;
        }
        prev_symbol = c;
        ++i;
    }
    return out;
}

bool agree(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b)); }

// A stated value of an input: its number and, for a text such as "1 eV", the unit after it.
struct StatedNumber {
    std::string number;
    std::string unit;
    double value;
};

std::optional<StatedNumber> stated_number(const Json& v) {
    if (v.is_number()) {
        const auto x = v.number_as_double();
        if (!x || !std::isfinite(*x)) return std::nullopt;
        return StatedNumber{v.text(), "", *x};
    }
    if (!v.is_string()) return std::nullopt;
    std::string s = v.text();
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const std::size_t len = number_length(s, first, true);
    if (len == 0) return std::nullopt;
    std::string unit = s.substr(first + len);
    unit.erase(0, unit.find_first_not_of(" \t") == std::string::npos ? unit.size() : unit.find_first_not_of(" \t"));
    while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\t')) unit.pop_back();
    if (unit.empty()) return std::nullopt;  // a bare number in a text is never a slot
    // A unit starts with a letter, "%" or "°" (non-ASCII); "1/2" is a fraction, not 1 in units of /2.
    const unsigned char lead = static_cast<unsigned char>(unit[0]);
    if (!is_ascii_letter(unit[0]) && unit[0] != '_' && unit[0] != '%' && lead < 0x80) return std::nullopt;
    const std::string number = s.substr(first, len);
    return StatedNumber{number, unit, vorn::decimal_text_to_double(number)};
}

// A different number text for a check: small whole numbers count up, others are doubled, tripled,
// ... (a zero becomes 1, 2, ...); a text the question already holds is skipped so the check changes
// exactly one place. The new value always differs from the old by far more than the reader's
// tolerance, which would take 22468879468420442 for 22468879468420441.
std::string changed_number(const std::string& text, const std::set<std::string>& taken) {
    const double value = vorn::decimal_text_to_double(text);
    const bool count_up = text.find_first_of(".eE") == std::string::npos && std::fabs(value) < 1e5;
    for (long long k = 1;; ++k) {
        std::string candidate;
        if (count_up) {
            candidate = std::to_string(std::stoll(text) + k);
        } else {
            candidate = vorn::float_repr(value == 0.0 ? static_cast<double>(k) : value * static_cast<double>(k + 1));
        }
        if (candidate != text && !taken.contains(candidate)) return candidate;
    }
}

// A number written before "%" (blanks allowed between) states a hundredth of itself.
bool before_percent(const std::string& q, const NumberToken& n) {
    std::size_t k = n.end;
    while (k < q.size() && (q[k] == ' ' || q[k] == '\t')) ++k;
    return k < q.size() && q[k] == '%';
}

// Whether a number of the question states the value: as written or, for a plain number, as a
// percentage.
bool states_value(const std::string& q, const NumberToken& n, const StatedNumber& stated) {
    return agree(n.value, stated.value) || (stated.unit.empty() && before_percent(q, n) && agree(n.value / 100.0, stated.value));
}

Json replaced_value(const Json& original, const StatedNumber& stated, const std::string& number, bool percent) {
    if (original.is_number() && percent)
        return Json::number_text(vorn::float_repr(vorn::decimal_text_to_double(number) / 100.0));
    if (original.is_number()) return Json::number_text(number);
    std::string s = original.text();
    s.replace(s.find(stated.number), stated.number.size(), number);
    return Json::string(s);
}

}  // namespace

Json generated_checks(const std::string& q, const Json& inputs) {
    const auto numbers = question_numbers(q);
    std::set<std::string> taken;
    for (const auto& n : numbers) taken.insert(q.substr(n.begin, n.end - n.begin));

    Json checks = Json::array();
    for (const auto& m : inputs.members()) {
        const auto stated = stated_number(m.value);
        if (!stated) continue;
        // The one number of the question that states this value, not an exponent, written once, and
        // stated by no other input.
        const NumberToken* slot = nullptr;
        int matches = 0;
        for (const auto& n : numbers) {
            if (n.after_caret || !states_value(q, n, *stated)) continue;
            ++matches;
            slot = &n;
        }
        if (matches != 1) continue;
        const std::string raw = q.substr(slot->begin, slot->end - slot->begin);
        int same_text = 0;
        for (const auto& n : numbers)
            if (!n.after_caret && q.compare(n.begin, n.end - n.begin, raw) == 0) ++same_text;
        if (same_text != 1) continue;
        bool shared = false;
        for (const auto& other : inputs.members()) {
            if (&other == &m) continue;
            const auto o = stated_number(other.value);
            if (o && states_value(q, *slot, *o)) shared = true;
        }
        if (shared) continue;
        if (!stated->unit.empty()) {
            std::size_t k = slot->end;
            while (k < q.size() && q[k] == ' ') ++k;
            if (q.compare(k, stated->unit.size(), stated->unit) != 0) continue;
        }

        const bool percent = !agree(slot->value, stated->value);
        const std::string number = changed_number(raw, taken);
        std::string changed_q = q;
        changed_q.replace(slot->begin, raw.size(), number);
        Json changed_inputs = Json::object();
        for (const auto& other : inputs.members())
            changed_inputs.push_member(other.key, &other == &m ? replaced_value(other.value, *stated, number, percent) : other.value);
        Json check = Json::object();
        check.push_member("q", Json::string(changed_q));
        check.push_member("inputs", std::move(changed_inputs));
        checks.push(std::move(check));
    }
    return checks;
}

namespace {

using vorn::QuantityRole;

std::string text_member(const Json& record, const char* name) {
    const Json* member = record.find(name);
    return member != nullptr && member->is_string() ? member->text() : std::string();
}

bool is_output_role(QuantityRole role) { return role == QuantityRole::peak || role == QuantityRole::restates; }

bool is_number_type(std::string_view type) { return type.empty() || type == "number" || type == "integer"; }

// A record's input or output with the role it declares.
struct Declared {
    std::string symbol, kind, type, meaning;
    QuantityRole role = QuantityRole::none;
    std::string of;
};

// The declared roles of one side ("inputs" or "outputs"), or the problem of one.
std::optional<std::string> read_roles(const Json& record, const char* side, std::vector<Declared>& out) {
    const Json* items = record.find(side);
    if (items == nullptr || !items->is_array()) return std::nullopt;
    const bool inputs = std::string_view(side) == "inputs";
    for (const Json& item : items->items()) {
        if (!item.is_object()) continue;
        Declared d{text_member(item, "symbol"), text_member(item, "kind"), text_member(item, "type"),
                   text_member(item, "meaning"), QuantityRole::none, text_member(item, "of")};
        const std::string what = std::string(inputs ? "input " : "output ") + d.symbol;
        if (const Json* role = item.find("role")) {
            if (!role->is_string()) return what + ": its role is no text";
            const auto named = vorn::quantity_role_named(role->text());
            if (!named) return what + ": '" + role->text() + "' names no role";
            if (is_output_role(*named) == inputs)
                return what + ": " + role->text() + " is a role of an " + (inputs ? "output" : "input");
            d.role = *named;
        }
        // An approximate output names the output that gives its quantity exactly: another of the record's.
        if (const Json* exact = item.find("approximates")) {
            if (inputs) return what + ": only an output approximates another";
            if (!exact->is_string()) return what + ": what it approximates is no text";
            const auto names = [&](const Json& other) { return text_member(other, "symbol") == exact->text(); };
            if (exact->text() == d.symbol || std::ranges::none_of(items->items(), names))
                return what + " approximates '" + exact->text() + "', which is no other output of the record";
        }
        // What the approximation is, as its value is labelled: a text, on an output that approximates another.
        if (const Json* label = item.find("approximation")) {
            if (!label->is_string() || vorn::trim_white_space(label->text()).empty())
                return what + ": its approximation is no text";
            if (item.find("approximates") == nullptr) return what + ": an approximation of no output";
        }
        out.push_back(std::move(d));
    }
    return std::nullopt;
}

// The words a meaning writes that say the part its quantity plays: a record whose meaning says them
// declares one of the roles beside them, so that the reader, which reads roles alone, is never left to
// guess one from the words of a new capability.
struct RoleWording {
    std::string_view says;  // words written one after another, lower case
    bool opens;             // only where the meaning opens with them
    std::string_view with;  // a word the meaning writes as well ("mass" of a decay's parent), or none
    std::array<QuantityRole, 3> roles;  // none past the last
};

const RoleWording kInputWordings[] = {
    {"atomic number", false, {}, {QuantityRole::atomic_number}},
    {"charge number", false, {}, {QuantityRole::atomic_number}},
    {"number of protons", false, {}, {QuantityRole::atomic_number}},
    {"mass number", false, {}, {QuantityRole::mass_number}},
    {"principal quantum number", false, {}, {QuantityRole::principal_number}},
    {"orbital quantum number", false, {}, {QuantityRole::orbital_number}},
    {"quantum number", true, {}, {QuantityRole::level_number}},
    {"angular momentum quantum number", true, {}, {QuantityRole::spin_number}},
    {"spin quantum number", true, {}, {QuantityRole::spin_number}},
    {"lower level", true, {}, {QuantityRole::lower_end}},
    {"upper level", true, {}, {QuantityRole::upper_end}},
    {"shorter", true, {}, {QuantityRole::lower_end}},
    {"longer", true, {}, {QuantityRole::upper_end}},
    {"left end", true, {}, {QuantityRole::lower_end}},
    {"right end", true, {}, {QuantityRole::upper_end}},
    {"remaining", false, {}, {QuantityRole::remaining}},
    {"number of", false, {}, {QuantityRole::count, QuantityRole::atomic_number, QuantityRole::mass_number}},
    {"real part of", true, {}, {QuantityRole::real_part}},
    {"imaginary part of", true, {}, {QuantityRole::imaginary_part}},
    {"first setting", false, {}, {QuantityRole::first_setting}},
    {"second setting", false, {}, {QuantityRole::second_setting}},
    {"first", true, {}, {QuantityRole::pair_first}},
    {"second", true, {}, {QuantityRole::pair_second}},
    {"its projection", true, {}, {QuantityRole::projection}},
    {"orbital angular momentum", true, {}, {QuantityRole::orbital_momentum}},
    {"total angular momentum", true, {}, {QuantityRole::total_momentum}},
    {"parent", false, "mass", {QuantityRole::parent}},
    {"heavy product", false, "mass", {QuantityRole::heavy_product}},
    {"light product", false, "mass", {QuantityRole::light_product}},
    {"product", false, "mass", {QuantityRole::product, QuantityRole::heavy_product, QuantityRole::light_product}},
    {"particle mass", false, {}, {QuantityRole::particle_mass, QuantityRole::projectile_mass}},
    {"mass of the particle", false, {}, {QuantityRole::particle_mass}},
    {"rest mass", true, {}, {QuantityRole::particle_mass}},
    {"projectile", false, "mass", {QuantityRole::projectile_mass}},
    {"beam", false, "mass", {QuantityRole::projectile_mass}},
    {"target", false, "mass", {QuantityRole::target_mass}},
};

const RoleWording kOutputWordings[] = {
    {"peak", true, {}, {QuantityRole::peak}},
    {"the same", true, {}, {QuantityRole::restates}},
};

// Where the meaning writes the words as whole words (at its start only, where `opens`).
bool meaning_writes(std::string_view meaning, std::string_view words, bool opens) {
    std::string lower(meaning);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (std::size_t at = lower.find(words); at != std::string::npos && (at == 0 || !opens); at = lower.find(words, at + 1)) {
        const std::size_t end = at + words.size();
        if ((at == 0 || !is_ascii_letter(lower[at - 1])) && (end == lower.size() || !is_ascii_letter(lower[end])))
            return true;
        if (opens) break;
    }
    return false;
}

// The first wording the declaration answers none of, as a problem.
std::optional<std::string> missing_role(const Declared& d, std::span<const RoleWording> wordings, const char* side) {
    for (const RoleWording& w : wordings) {
        if (!meaning_writes(d.meaning, w.says, w.opens) || (!w.with.empty() && !meaning_writes(d.meaning, w.with, false)))
            continue;
        if (d.role != QuantityRole::none && std::ranges::find(w.roles, d.role) != w.roles.end()) continue;
        std::string roles;
        for (const QuantityRole role : w.roles)
            if (role != QuantityRole::none) roles += (roles.empty() ? "" : " or ") + std::string(vorn::quantity_role_name(role));
        return std::string(side) + " " + d.symbol + ": its meaning says '" + std::string(w.says) + "', but it declares no role " +
               roles;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> role_problem(const Json& record) {
    std::vector<Declared> inputs, outputs;
    if (auto problem = read_roles(record, "inputs", inputs)) return problem;
    if (auto problem = read_roles(record, "outputs", outputs)) return problem;
    const auto holding = [&](QuantityRole role) {
        std::vector<const Declared*> found;
        for (const Declared& d : inputs)
            if (d.role == role) found.push_back(&d);
        return found;
    };
    for (const Declared& d : inputs) {
        const std::string what = "input " + d.symbol + " (" + std::string(vorn::quantity_role_name(d.role)) + ")";
        const bool plain = d.kind == "number";
        switch (d.role) {
        case QuantityRole::atomic_number:
        case QuantityRole::mass_number:
        case QuantityRole::principal_number:
        case QuantityRole::orbital_number:
        case QuantityRole::level_number:
            if (!plain || d.type != "integer") return what + " must be a plain whole number (kind number, type integer)";
            break;
        case QuantityRole::remaining:
        case QuantityRole::count:
        case QuantityRole::spin_number:
        case QuantityRole::real_part:
        case QuantityRole::imaginary_part:
        case QuantityRole::parent:
        case QuantityRole::product:
        case QuantityRole::heavy_product:
        case QuantityRole::light_product:
        case QuantityRole::pair_first:
        case QuantityRole::pair_second:
        case QuantityRole::projection:
        case QuantityRole::orbital_momentum:
        case QuantityRole::total_momentum:
            if (!plain || !is_number_type(d.type)) return what + " must be a plain number (kind number)";
            break;
        case QuantityRole::lower_end:
        case QuantityRole::upper_end:
        case QuantityRole::first_setting:
        case QuantityRole::second_setting:
        case QuantityRole::interchangeable:
        case QuantityRole::relative_level:
        case QuantityRole::reference_level:
            if (!is_number_type(d.type)) return what + " must be a number";
            break;
        case QuantityRole::particle_mass:
        case QuantityRole::projectile_mass:
        case QuantityRole::target_mass:
            // A mass with its unit, or a plain number in the mass unit its meaning names ("(GeV/c^2)").
            if (!is_number_type(d.type) || (d.kind != "mass" && !plain))
                return what + " must be a number of kind mass, or a plain number";
            break;
        case QuantityRole::none:
        case QuantityRole::peak:
        case QuantityRole::restates:
            break;
        }
        // Two nuclei (a projectile and its target) take an atomic and a mass number each, in the order
        // the record declares them; each of several amplitudes has its two parts, each of several parties
        // its two settings; a decay has products.
        const bool nucleus = d.role == QuantityRole::atomic_number || d.role == QuantityRole::mass_number;
        const bool owned = d.role == QuantityRole::real_part || d.role == QuantityRole::imaginary_part ||
                           d.role == QuantityRole::first_setting || d.role == QuantityRole::second_setting;
        const bool several = owned || d.role == QuantityRole::none || d.role == QuantityRole::count ||
                             d.role == QuantityRole::product || d.role == QuantityRole::projection ||
                             d.role == QuantityRole::interchangeable;
        if (!several && holding(d.role).size() > (nucleus ? 2 : 1))
            return what + (nucleus ? ": more than two inputs have this role" : ": another input has this role too");
        // The reader knows an amplitude's parts and a party's settings by the name they are of, as a
        // question writes it ("alpha", "Alice"), and nothing else by one.
        if (owned && d.of.empty()) return what + " names nothing it is of (\"of\")";
        if (!owned && !d.of.empty()) return what + " is of '" + d.of + "', but only a part or a setting is of something";
        // A projection is of the angular momentum right before it.
        if (d.role == QuantityRole::projection && (&d == inputs.data() || ((&d - 1)->role != QuantityRole::pair_first &&
                                                                             (&d - 1)->role != QuantityRole::pair_second)))
            return what + " is a projection without the first or second of a pair right before it";
        if (auto problem = missing_role(d, kInputWordings, "input")) return problem;
    }
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        const Declared& d = outputs[k];
        if (d.role == QuantityRole::restates && k == 0)
            return "output " + d.symbol + " restates the output before it, but it is the first";
        if (auto problem = missing_role(d, kOutputWordings, "output")) return problem;
    }
    const auto mass_numbers = holding(QuantityRole::mass_number);
    if (!mass_numbers.empty() && holding(QuantityRole::atomic_number).size() != mass_numbers.size())
        return "input " + mass_numbers.front()->symbol + " is a mass number of a nucleus without its atomic number";
    // Roles that come in pairs, each side without the other named.
    const struct {
        QuantityRole a, b;
        const char* a_without_b;
        const char* b_without_a;
    } pairs[] = {
        {QuantityRole::lower_end, QuantityRole::upper_end, " is a lower end without an upper end", " is an upper end without a lower end"},
        {QuantityRole::real_part, QuantityRole::imaginary_part, " is a real part without its imaginary part",
         " is an imaginary part without its real part"},
        {QuantityRole::first_setting, QuantityRole::second_setting, " is a first setting without a second one",
         " is a second setting without a first one"},
        {QuantityRole::pair_first, QuantityRole::pair_second, " is the first of a pair without its second",
         " is the second of a pair without its first"},
        {QuantityRole::heavy_product, QuantityRole::light_product, " is a heavy product without a light one",
         " is a light product without a heavy one"},
        {QuantityRole::projectile_mass, QuantityRole::target_mass, " is a projectile's mass without its target's",
         " is a target's mass without its projectile's"},
        {QuantityRole::relative_level, QuantityRole::reference_level, " is a relative level without the level it is measured from",
         " is a reference level without a level measured from it"},
    };
    for (const auto& pair : pairs) {
        const auto a = holding(pair.a), b = holding(pair.b);
        if (a.size() > b.size()) return "input " + a[b.size()]->symbol + pair.a_without_b;
        if (b.size() > a.size()) return "input " + b[a.size()]->symbol + pair.b_without_a;
    }
    // Values taken in either order: two of them, of one kind and type.
    if (const auto either = holding(QuantityRole::interchangeable); !either.empty()) {
        if (either.size() != 2) return "input " + either.front()->symbol + " is interchangeable, but not with exactly one other input";
        if (either[0]->kind != either[1]->kind || either[0]->type != either[1]->type)
            return "inputs " + either[0]->symbol + " and " + either[1]->symbol + " are interchangeable but differ in kind or type";
    }
    // A level measured from another is of its kind: the result takes their difference.
    if (const auto level = holding(QuantityRole::relative_level), from = holding(QuantityRole::reference_level);
        !level.empty() && (level.front()->kind != from.front()->kind || level.front()->type != from.front()->type))
        return "inputs " + level.front()->symbol + " and " + from.front()->symbol +
               " are a level and the level it is measured from but differ in kind or type";
    const auto low = holding(QuantityRole::lower_end), high = holding(QuantityRole::upper_end);
    if (!low.empty() && (low.front()->kind != high.front()->kind || low.front()->type != high.front()->type))
        return "inputs " + low.front()->symbol + " and " + high.front()->symbol +
               " are the ends of one range but differ in kind or type";
    if (!holding(QuantityRole::orbital_number).empty() && holding(QuantityRole::principal_number).empty())
        return "input " + holding(QuantityRole::orbital_number).front()->symbol +
               " is an orbital quantum number without a principal one";
    if (!holding(QuantityRole::level_number).empty() && !holding(QuantityRole::principal_number).empty())
        return "input " + holding(QuantityRole::level_number).front()->symbol +
               " is a level number beside a principal quantum number, which is the level";
    if (!holding(QuantityRole::parent).empty() && holding(QuantityRole::product).empty())
        return "input " + holding(QuantityRole::parent).front()->symbol + " is a parent without products";
    return std::nullopt;
}

std::optional<std::string> words_problem(const Json& record) {
    const Json* inputs = record.find("inputs");
    if (inputs == nullptr || !inputs->is_array()) return std::nullopt;
    for (const Json& in : inputs->items()) {
        if (!in.is_object()) continue;
        const Json* words = in.find("words");
        if (words == nullptr) continue;
        const std::string what = "input " + text_member(in, "symbol");
        if (text_member(in, "type") != "text") return what + ": words are read only for a text input";
        if (!words->is_array()) return what + ": its words are no list";
        for (const Json& w : words->items()) {
            if (!w.is_string() || w.text().empty()) return what + ": a word is no text";
            const std::size_t equals = w.text().find('=');
            if (equals == 0 || equals + 1 == w.text().size()) return what + ": '" + w.text() + "' names nothing";
        }
    }
    return std::nullopt;
}

std::optional<std::string> phrases_problem(const Json& record) {
    for (const char* side : {"inputs", "outputs"}) {
        const Json* items = record.find(side);
        if (items == nullptr || !items->is_array()) continue;
        const bool inputs = std::string_view(side) == "inputs";
        for (const Json& item : items->items()) {
            if (!item.is_object()) continue;
            const Json* phrases = item.find("phrases");
            if (phrases == nullptr) continue;
            const std::string what = std::string(inputs ? "input " : "output ") + text_member(item, "symbol");
            if (inputs) return what + ": only an output is said in phrases";
            if (!phrases->is_array()) return what + ": its phrases are no list";
            for (const Json& p : phrases->items()) {
                const bool worded = p.is_string() && std::ranges::any_of(p.text(), [](char c) {
                    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                });
                if (!worded) return what + ": a phrase has no word";
            }
        }
    }
    return std::nullopt;
}

}  // namespace model_tools
