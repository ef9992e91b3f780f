/*
 * Builds Answer records and writes them out as JSON text. The error builders go through
 * new_answer, which sets the outcome and message and leaves the other fields at their defaults, to
 * be filled in by whoever knows them. write_compute_reply appends the members to one string in a
 * fixed order: outcome, message, value and unit are present in every reply, the rest only when
 * they hold something. The first member is written together with the opening brace, so member_key
 * can put a comma before each later one.
 */
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "runtime/num.h"

namespace vorn {

Answer new_answer(std::string_view outcome, std::string message) {
    Answer a;
    a.outcome = std::string(outcome);
    a.message = std::move(message);
    return a;
}

Answer answer_invalid_input(const ComputeInput& given, std::string_view kind_name, std::string_view kind_unit) {
    std::string kind(kind_name);
    std::replace(kind.begin(), kind.end(), '_', ' ');
    // With the name v, the value text fast, the kind speed and the unit m/s this reads: cannot
    // read v=fast: give a number and a unit of speed (e.g. '3 m/s').
    std::string m = "cannot read ";
    m += given.name;
    m += '=';
    m += input_value_text(given.value);
    m += ": give a number and a unit of ";
    m += kind;
    m += " (e.g. '3 ";
    m += kind_unit;
    m += "').";
    return new_answer(kInvalidInput, std::move(m));
}

// The closing period is added here, so the message must come without one. The si entries are
// copied into the answer, so the reply still shows how the inputs were read although no value was
// found.
Answer answer_procedure_error(std::string_view capability_name, std::string_view primary_output,
                              const std::vector<SiEntry>& si, std::string_view message) {
    std::string m(capability_name);
    m += ": ";
    m += message;
    m += '.';
    Answer a = new_answer(kInvalidInput, std::move(m));
    a.solved_for = std::string(primary_output);
    a.si = si;
    return a;
}

Answer answer_internal_error() {
    return new_answer(kInternalError,
                      "Internal error: this is a defect in the engine, not a property of your question. "
                      "Please report it with the question.");
}

Answer clone_answer(const Answer& a) { return a; }  // every field is a value; Json copies deeply

namespace {

// The reply's member names are plain ASCII: none needs an escape.
void member_key(std::string& out, std::string_view key) {
    out += ",\"";
    out += key;
    out += "\":";
}

// A double as the JSON writer forms it: shortest round-trip text, null when not finite.
void write_double(std::string& out, double x) {
    // Adding 0.0 turns -0.0 into 0.0 and leaves every other finite value as it is, so a zero is
    // written without a sign.
    if (std::isfinite(x))
        append_float_repr(out, x + 0.0);
    else
        out += "null";
}

}  // namespace

std::string write_compute_reply(const Answer& a) {
    std::string out;
    out.reserve(1024);
    out += "{\"outcome\":";
    write_json_string(out, a.outcome);
    member_key(out, "message");
    write_json_string(out, a.message);
    member_key(out, "value");
    if (a.value) {
        write_double(out, *a.value);
    } else {
        out += "null";
    }
    member_key(out, "unit");
    if (a.unit) {
        write_json_string(out, *a.unit);
    } else {
        out += "null";
    }
    if (a.solved_for) {
        member_key(out, "solved_for");
        write_json_string(out, *a.solved_for);
    }
    if (!a.si.empty()) {
        member_key(out, "si");
        out += '[';
        // Each entry is a two-element array, as in [["v",2.5],["d",0.5]], which keeps the order of
        // the entries without relying on the order of object members.
        for (std::size_t i = 0; i < a.si.size(); ++i) {
            if (i > 0) out += ',';
            out += '[';
            write_json_string(out, a.si[i].first);
            out += ',';
            write_double(out, a.si[i].second);
            out += ']';
        }
        out += ']';
    }
    if (!a.values.empty()) {
        member_key(out, "values");
        out += '[';
        for (std::size_t i = 0; i < a.values.size(); ++i) {
            if (i > 0) out += ',';
            out += '[';
            write_json_string(out, a.values[i].name);
            out += ',';
            // The value is a Json tree of its own, so an output that is a list or an object nests
            // here in its full shape.
            write_json_to(out, a.values[i].value);
            out += ',';
            write_json_string(out, a.values[i].unit);
            out += ']';
        }
        out += ']';
    }
    if (a.target) {
        member_key(out, "target");
        write_json_string(out, *a.target);
    }
    if (!a.phrase.empty()) {
        member_key(out, "phrase");
        write_json_string(out, a.phrase);
    }
    if (!a.assumptions.empty()) {
        member_key(out, "assumptions");
        out += '[';
        for (std::size_t i = 0; i < a.assumptions.size(); ++i) {
            if (i > 0) out += ',';
            write_json_string(out, a.assumptions[i]);
        }
        out += ']';
    }
    if (!a.name.empty()) {
        member_key(out, "name");
        write_json_string(out, a.name);
    }
    if (!a.equation.empty()) {
        member_key(out, "equation");
        write_json_string(out, a.equation);
    }
    out += '}';
    return out;
}

// There is no Answer to write when the request could not be read, so this reply has two members
// only, without the null value and unit that write_compute_reply would put in.
std::string write_unrecognized_format_reply(std::string_view reader_error) {
    std::string out = "{\"outcome\":";
    write_json_string(out, kUnrecognizedFormat);
    member_key(out, "message");
    // The reader's text goes through the escaping writer because a quote or a control character in
    // it would break the reply.
    write_json_string(out, "not a JSON request: " + std::string(reader_error));
    out += '}';
    return out;
}

}  // namespace vorn
