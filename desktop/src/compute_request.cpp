// The compute request of a form and the reading of the engine's reply.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include "compute.h"
#include "engine/explain.h"
#include "engine/lib.h"
#include "runtime/utf8.h"

namespace zemrak {

using vorn::is_ascii_digit;

namespace {

using vorn::Json;

// An empty text passes too, so explanation_value checks for emptiness before it calls this.
bool all_digits(std::string_view s) {
    for (char c : s)
        if (!is_ascii_digit(c)) return false;
    return true;
}

// A dimensionless kind takes no unit: the value alone goes to the engine and the explanation.
bool has_kind_unit(const InputField& field) { return !field.kind_unit.empty() && field.kind_unit != "1"; }

// The whole text as a finite double; a leading "+" is allowed, as the engine reads it.
std::optional<double> whole_finite_double(std::string_view text) {
    // std::from_chars does not accept a leading plus, so it is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over, as in "5x", is refused by the end check. "1e999" is refused as out of range,
    // and the words "inf" and "nan", which from_chars does read, by isfinite.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A reply row before it becomes a value row: the name, the value and the unit as the reply gave them.
struct ReplyRow {
    std::string name;
    Json value;
    // Kept raw, so a dimensionless "1" is still "1" here; value_row blanks it for display, while
    // the approximation check and the explanation get it unchanged.
    std::string unit;
};

// Null when the reply is not an object, the member is missing or it is not text. The pointer looks
// into `reply`, so it must not outlive it.
const std::string* string_member(const Json& reply, std::string_view name) {
    const Json* member = reply.is_object() ? reply.find(name) : nullptr;
    return member && member->is_string() ? &member->text() : nullptr;
}

// Reads both reply shapes into the same rows: a "values" array of [name, value, unit] entries, or
// a single top-level "value" with its "target" and "unit".
std::vector<ReplyRow> reply_rows(const Json& reply, const CapFormInit& form) {
    std::vector<ReplyRow> rows;
    if (!reply.is_object()) return rows;
    // An empty "values" array does not count and falls through to the single value.
    if (const Json* values = reply.find("values"); values && values->is_array() && !values->items().empty()) {
        for (const Json& element : values->items()) {
            ReplyRow row;
            // An element that is not an array, or is too short, still gives a row, with the parts
            // it lacks left at their defaults.
            if (element.is_array()) {
                const auto& items = element.items();
                if (!items.empty() && items[0].is_string()) row.name = items[0].text();
                if (items.size() > 1) row.value = items[1];
                if (items.size() > 2 && items[2].is_string()) row.unit = items[2].text();
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    const Json* value = reply.find("value");
    // A null single value gives no row at all, while a null inside "values" keeps its row and is
    // shown as "none".
    if (!value || value->is_null()) return rows;
    ReplyRow row;
    if (const std::string* target = string_member(reply, "target"))
        row.name = *target;
    else
        row.name = form.target.value_or("value");
    row.value = *value;
    if (const std::string* unit = string_member(reply, "unit")) row.unit = *unit;
    rows.push_back(std::move(row));
    return rows;
}

// The form's own inputs win over the capability's outputs when both carry the name; with no match
// the label stays empty. `cap` may be null.
std::string row_label(std::string_view name, const CapFormInit& form, const CapData* cap) {
    for (const InputField& field : form.inputs)
        if (field.name == name) return field.label;
    if (cap)
        for (const Output& output : cap->outputs)
            if (output.symbol == name) return output.meaning;
    return {};
}

ValueRow value_row(const ReplyRow& row, const CapFormInit& form, const CapData* cap) {
    ValueRow out;
    out.name = row.name;
    out.label = row_label(row.name, form, cap);
    if (row.value.is_null()) {
        out.value_text = "none";
    } else if (row.value.is_bool()) {
        out.value_text = row.value.as_bool() ? "true" : "false";
    } else {
        std::optional<std::string> shown = vorn::value_text(row.value);
        // A value that has no display text is shown as its JSON.
        out.value_text = shown ? std::move(*shown) : vorn::write_json(row.value);
    }
    // The full text takes a number or string as the reply wrote it; other kinds are written out as
    // JSON.
    if (row.value.is_number() || row.value.is_string())
        out.full_text = row.value.text();
    else
        out.full_text = vorn::write_json(row.value);
    out.unit = row.unit == "1" ? std::string() : row.unit;
    return out;
}

// The rows of the outputs that approximate another and show other digits than it, labelled as such with
// the exact value beside them.
void label_approximations(std::vector<ValueRow>& rows, const std::vector<ReplyRow>& reply,
                          const vorn::ProcedureSpec& procedure) {
    // rows[i] must come from reply[i]: the two lists are walked by one index, which value_rows
    // guarantees by pushing one row per reply row in order.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto spec = std::ranges::find(procedure.outputs, reply[i].name, &vorn::OutputSpec::symbol);
        if (spec == procedure.outputs.end() || spec->approximates.empty()) continue;
        const auto exact = std::ranges::find(reply, spec->approximates, &ReplyRow::name);
        // Without the exact output in the same reply there is nothing to compare with, so the row
        // stays unlabelled.
        if (exact == reply.end()) continue;
        // The comparison takes the reply's raw values and units, not the display texts already
        // stored in `rows`.
        if (auto shown = vorn::approximation_shown(*spec, reply[i].value, reply[i].unit, exact->value, exact->unit)) {
            rows[i].approximation = std::move(shown->label);
            rows[i].exact_text = std::move(shown->exact_text);
        }
    }
}

std::vector<ValueRow> value_rows(const std::vector<ReplyRow>& rows, const CapFormInit& form, const CapData* cap,
                                 const vorn::ProcedureSpec* procedure) {
    std::vector<ValueRow> out;
    out.reserve(rows.size());
    for (const ReplyRow& row : rows) out.push_back(value_row(row, form, cap));
    if (procedure) label_approximations(out, rows, *procedure);
    return out;
}

// A name "Area" with the equation "A = a*b" gives "Area: A = a*b"; a missing, empty or identical
// equation leaves the name alone.
std::string method_line(const Json& reply) {
    const std::string* name = string_member(reply, "name");
    const std::string* equation = string_member(reply, "equation");
    const std::string name_text = name ? *name : std::string();
    if (!equation || equation->empty() || *equation == name_text) return name_text;
    return name_text + ": " + *equation;
}

std::optional<std::string> explanation_of(const Explain& explain, const Json& explain_inputs,
                                          const std::vector<ReplyRow>& rows) {
    Json outputs = Json::object();
    for (const ReplyRow& row : rows) {
        Json entry = Json::object();
        entry.push_member("value", row.value);
        entry.push_member("unit", Json::string(row.unit));
        outputs.set(row.name, std::move(entry));  // a repeated name keeps its first place
    }
    Json response = Json::object();
    response.push_member("inputs", explain_inputs);
    response.push_member("outputs", std::move(outputs));
    // The standard template is tried first, and the short one when the standard is absent, empty
    // or cannot be filled from these inputs and outputs.
    for (const std::optional<std::string>* candidate : {&explain.standard, &explain.short_}) {
        if (!*candidate || (*candidate)->empty()) continue;
        if (std::optional<std::string> filled = vorn::fill_explanation_template(**candidate, response)) return filled;
    }
    return std::nullopt;
}

// The description of the model, when the model is one of the program's own.
const ModelDescription* description_of(const BundledModel& model) {
    const auto models = bundled_models();
    // The model is matched by address, not by content, and its place in the bundled list is also
    // the index of its description.
    for (std::size_t i = 0; i < models.size(); ++i)
        if (&models[i] == &model) return &model_description(i);
    return nullptr;
}

}  // namespace

// Turns a form value into the JSON the explanation is filled with: "+007" becomes the number 7,
// "2.5" a double, and "abc" stays text. The value must already be trimmed.
Json explanation_value(std::string_view type, std::string_view trimmed_value) {
    // A boolean field holding anything but true or false goes on to the number and text cases
    // below.
    if (type == "boolean") {
        if (vorn::equals_ignoring_ascii_case(trimmed_value, "true")) return Json::boolean(true);
        if (vorn::equals_ignoring_ascii_case(trimmed_value, "false")) return Json::boolean(false);
    }
    std::string_view s = trimmed_value;
    const bool negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    // Whole numbers stay digit text instead of passing through a double, so 12345678901234567890
    // keeps all its digits.
    if (!s.empty() && all_digits(s)) {
        // Leading zeros are dropped because JSON does not allow them; a text of zeros alone finds
        // no other digit and becomes "0".
        const std::size_t first = s.find_first_not_of('0');
        std::string digits = first == std::string_view::npos ? std::string("0") : std::string(s.substr(first));
        return Json::number_text(negative ? "-" + digits : digits);
    }
    // The sign is already off `s`, so a second sign, as in "+-5", fails the test on the first
    // character. The character set keeps out words such as "inf".
    const bool number_characters = !s.empty() && s.find_first_not_of("0123456789+-.eE") == std::string_view::npos &&
                                   (is_ascii_digit(s.front()) || s.front() == '.');
    // Passing the character test is not enough: "1-2" and "1e999" fail to read here and end up as
    // text.
    if (number_characters)
        if (const std::optional<double> value = whole_finite_double(trimmed_value)) return Json::number(*value);
    return Json::string(std::string(trimmed_value));
}

// Builds two views of the same fields in one pass: the request text for the engine, with value and
// unit joined, and the explanation inputs, with them apart.
FormRequest form_request(const CapFormInit& form) {
    Json inputs = Json::object();
    Json explain_inputs = Json::object();
    for (const InputField& field : form.inputs) {
        // The target is the quantity to be solved for, so whatever its field still holds is not
        // sent as an input.
        if (form.target && field.name == *form.target) continue;
        const std::string_view value = vorn::trim_white_space(field.value);
        // A blank field is left out of both objects rather than sent as an empty text.
        if (value.empty()) continue;
        const std::string_view unit = has_kind_unit(field) ? vorn::trim_white_space(field.unit) : std::string_view();
        // A value "5" with the unit "kV" is sent as the single text "5 kV".
        std::string sent(value);
        if (!unit.empty()) {
            sent += ' ';
            sent += unit;
        }
        inputs.push_member(field.name, Json::string(std::move(sent)));

        Json entry = Json::object();
        entry.push_member("value", explanation_value(field.kind, value));
        entry.push_member("unit", Json::string(std::string(unit)));
        explain_inputs.push_member(field.name, std::move(entry));
    }
    Json request = Json::object();
    request.push_member("key", Json::string(form.capability_key));
    request.push_member("inputs", std::move(inputs));
    request.push_member("target", form.target ? Json::string(*form.target) : Json::null());
    return {vorn::write_json(request), std::move(explain_inputs)};
}

std::vector<ValueRow> reply_value_rows(const Json& reply, const CapFormInit& form, const CapData* cap,
                                       const vorn::ProcedureSpec* procedure) {
    const std::string* outcome = string_member(reply, "outcome");
    // A reply with any other outcome, or none, gives no rows even if it carries values.
    if (!outcome || *outcome != "SOLVED") return {};
    return value_rows(reply_rows(reply, form), form, cap, procedure);
}

ComputeResult read_compute_reply(std::string_view reply_text, const CapFormInit& form, const Json& explain_inputs,
                                 const CapData* cap, const Explain* explain, double elapsed_ms,
                                 const vorn::ProcedureSpec* procedure) {
    // A reply that does not parse becomes null, in which string_member finds nothing, so the
    // outcome below ends as INTERNAL_ERROR.
    auto parsed = vorn::parse_json(reply_text);
    const Json reply = parsed ? std::move(*parsed) : Json::null();

    ComputeResult result;
    const std::string* outcome = string_member(reply, "outcome");
    result.outcome = outcome ? *outcome : "INTERNAL_ERROR";
    result.solved = result.outcome == "SOLVED";
    if (const std::string* message = string_member(reply, "message")) result.message = *message;
    result.elapsed_ms = elapsed_ms;
    // An unsolved result leaves here with its outcome, message and time alone.
    if (!result.solved) return result;

    // The raw rows are kept beside the display rows because the explanation is filled from the
    // reply's own values and units.
    const std::vector<ReplyRow> rows = reply_rows(reply, form);
    result.values = value_rows(rows, form, cap, procedure);
    result.method = method_line(reply);
    // Calling find directly is fine here: a solved outcome can only have come from a reply that is
    // an object.
    if (const Json* assumptions = reply.find("assumptions"); assumptions && assumptions->is_array())
        for (const Json& item : assumptions->items())
            if (item.is_string()) result.assumptions.push_back(item.text());
    if (explain) result.explanation = explanation_of(*explain, explain_inputs, rows);
    return result;
}

// Runs one form from start to finish: builds the request, times the engine, looks up the
// descriptive texts and reads the reply. The request text is handed back with the result.
ComputeOutput compute_request(const BundledModel& model, const CapFormInit& form) {
    const ModelRegistry& registry = model.registry();
    FormRequest request = form_request(form);

    // The clock surrounds the engine call alone, so building the request and reading the reply are
    // not counted.
    const auto start = std::chrono::steady_clock::now();
    const std::string reply = vorn::compute_json(registry, request.text);
    const auto end = std::chrono::steady_clock::now();
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
    // Dividing nanoseconds by 1e6 keeps the fraction: 2500000 ns gives 2.5 ms.
    const double elapsed_ms = nanoseconds > 0 ? static_cast<double>(nanoseconds) / 1e6 : 0.0;

    // Both stay null for a model outside the bundled list or a key without an entry; the result
    // then lacks output labels or the explanation, but still has its values.
    const CapData* cap = nullptr;
    const Explain* explain = nullptr;
    if (const ModelDescription* description = description_of(model)) {
        if (auto it = description->caps.find(form.capability_key); it != description->caps.end()) cap = &it->second;
        if (auto it = description->explain.find(form.capability_key); it != description->explain.end())
            explain = &it->second;
    }
    ComputeResult result = read_compute_reply(reply, form, request.explain_inputs, cap, explain, elapsed_ms,
                                              vorn::find_record_by_key(registry.procedures, form.capability_key));
    // The request text is moved out last, after the engine has read it.
    return {std::move(result), std::move(request.text)};
}

}  // namespace zemrak
