#include "engine/explain.h"

#include <cmath>
#include <vector>

#include "engine/units.h"
#include "runtime/num.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

bool valid_symbol_name(std::string_view s) {
    if (s.empty() || !(is_ascii_letter(s[0]) || s[0] == '_')) return false;
    for (char c : s)
        if (!(is_ascii_letter(c) || is_ascii_digit(c) || c == '_')) return false;
    return true;
}

// A number's text read as a double; NaN for a text that is not a number literal.
double number_value(const Json& j) {
    if (!is_json_number_text(j.text())) return NAN;
    return decimal_text_to_double(j.text());
}

std::string number_text(const Json& j) {
    const std::string& t = j.text();
    if (t.find_first_of(".eE") != std::string::npos) return format_significant(6, number_value(j));
    if (t == "-0") return "0";
    return t;
}

// The two numbers of {"re": a, "im": b}: nothing when the object is not exactly that pair.
struct ComplexParts {
    const Json* re;
    const Json* im;
};
std::optional<ComplexParts> complex_members(const Json& obj) {
    const auto& ms = obj.members();
    if (ms.size() != 2) return std::nullopt;
    if (ms[0].key == "re" && ms[1].key == "im") return ComplexParts{&ms[0].value, &ms[1].value};
    if (ms[0].key == "im" && ms[1].key == "re") return ComplexParts{&ms[1].value, &ms[0].value};
    return std::nullopt;
}

std::optional<std::string> complex_text(const ComplexParts& c) {
    if (!c.re->is_number() || !c.im->is_number()) return std::nullopt;
    const double re = number_value(*c.re), im = number_value(*c.im);
    const bool negative = im < 0 || (im == 0 && std::signbit(im));
    return format_significant(6, re) + (negative ? " - " : " + ") + format_significant(6, std::fabs(im)) + "i";
}

}  // namespace

std::optional<std::string> value_text(const Json& root) {
    std::string out;
    auto leaf = [](std::string& o, const Json& j) {
        switch (j.type()) {
        case Json::Type::Null: return JsonLeaf::Abandon;
        case Json::Type::Bool: o += j.as_bool() ? "yes" : "no"; return JsonLeaf::Written;
        case Json::Type::Number: o += number_text(j); return JsonLeaf::Written;
        case Json::Type::String: o += j.text(); return JsonLeaf::Written;
        case Json::Type::Array: return JsonLeaf::Descend;
        case Json::Type::Object: break;
        }
        auto c = complex_members(j);
        if (!c) return JsonLeaf::Descend;
        auto t = complex_text(*c);
        if (!t) return JsonLeaf::Abandon;
        o += *t;
        return JsonLeaf::Written;
    };
    auto key = [](std::string& o, const std::string& name) { o += name; };
    if (!display_json_nested(out, root, leaf, key)) return std::nullopt;
    return out;
}

std::optional<double> value_in_unit(const Json& value, std::string_view unit, std::string_view to) {
    const auto scale = [](std::string_view u) -> std::optional<double> {
        if (u.empty() || u == "1") return 1.0;
        const auto exact = exact_unit_scale(u);
        return exact ? std::optional<double>(exact->get_d()) : std::nullopt;
    };
    const std::optional<double> number = value.number_as_double(), from = scale(unit), into = scale(to);
    if (!number || !from || !into) return std::nullopt;
    return *number * (*from / *into);
}

std::optional<std::string> value_text_in_unit(const Json& value, std::string_view unit, std::string_view to) {
    const std::optional<double> number = value_in_unit(value, unit, to);
    if (!number) return std::nullopt;
    return value_text(Json::number(*number));
}

std::optional<ApproximationShown> approximation_shown(const OutputSpec& spec, const Json& value, std::string_view unit,
                                                      const Json& exact_value, std::string_view exact_unit) {
    if (spec.approximates.empty() || !exact_value.is_number()) return std::nullopt;
    const std::optional<std::string> approximate = value_text_in_unit(value, unit, exact_unit);
    if (!approximate || approximate == value_text(exact_value)) return std::nullopt;
    std::optional<std::string> exact_text = value_text_in_unit(exact_value, exact_unit, unit);
    if (!exact_text) return std::nullopt;
    return ApproximationShown{spec.approximation.empty() ? "approximation" : spec.approximation, spec.approximates,
                              std::move(*exact_text)};
}

std::optional<TemplatePlaceholder> parse_template_placeholder(std::string_view s) {
    const std::size_t colon = s.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view p = s.substr(0, colon);
    PlaceholderPrefix prefix;
    if (p == "in") {
        prefix = PlaceholderPrefix::In;
    } else if (p == "out") {
        prefix = PlaceholderPrefix::Out;
    } else if (p == "val") {
        prefix = PlaceholderPrefix::Val;
    } else if (p == "unit") {
        prefix = PlaceholderPrefix::Unit;
    } else {
        return std::nullopt;
    }
    const std::size_t close = s.find('}', colon + 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view name = s.substr(colon + 1, close - colon - 1);
    if (!valid_symbol_name(name)) return std::nullopt;
    return TemplatePlaceholder{prefix, name, close + 1};
}

std::optional<std::string> fill_explanation_template(std::string_view tmpl, const Json& response) {
    static const Json empty = Json::object();
    const Json* inputs = member(response, "inputs");
    const Json* outputs = member(response, "outputs");
    if (!inputs || !inputs->is_object()) inputs = &empty;
    if (!outputs || !outputs->is_object()) outputs = &empty;

    std::string out;
    out.reserve(tmpl.size() + 32);
    std::size_t pos = 0;
    while (true) {
        const std::size_t brace = tmpl.find('{', pos);
        if (brace == std::string_view::npos) {
            out.append(tmpl.substr(pos));
            return out;
        }
        out.append(tmpl.substr(pos, brace - pos));
        const auto ph = parse_template_placeholder(tmpl.substr(brace + 1));
        if (!ph) {
            out += '{';  // a brace that begins no placeholder is ordinary text
            pos = brace + 1;
            continue;
        }
        pos = brace + 1 + ph->length;

        const Json* entry = nullptr;
        switch (ph->prefix) {
        case PlaceholderPrefix::In: entry = inputs->find_last(ph->name); break;
        case PlaceholderPrefix::Out: entry = outputs->find_last(ph->name); break;
        case PlaceholderPrefix::Val:
        case PlaceholderPrefix::Unit:
            entry = outputs->find_last(ph->name);
            if (!entry) entry = inputs->find_last(ph->name);
            break;
        }
        if (!entry || !entry->is_object()) return std::nullopt;

        std::string unit;
        if (const Json* u = entry->find_last("unit"); u && !u->is_null()) unit = u->is_string() ? u->text() : write_json(*u);
        if (unit == "1") unit.clear();  // a dimensionless unit is not written

        if (ph->prefix == PlaceholderPrefix::Unit) {
            if (unit.empty()) return std::nullopt;
            out += unit;
            continue;
        }
        const Json* value = entry->find_last("value");
        if (!value) return std::nullopt;
        auto text = value_text(*value);
        if (!text) return std::nullopt;
        out += *text;
        if (!unit.empty()) {
            out += ' ';
            out += unit;
        }
    }
}

}  // namespace vorn
