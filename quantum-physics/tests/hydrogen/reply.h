// Running a compute request through the JSON entry with the model's own registry, and reading the
// parts of the reply the tests compare.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/json.h"
#include "engine/lib.h"
#include "lib.h"

namespace hydrogen_test {

// The parsed reply to a request text.
inline vorn::Json reply_to(const std::string& request) {
    const std::string text = vorn::compute_json(quantum_physics::model_registry(), request);
    auto reply = vorn::parse_json(text);
    if (!reply) ADD_FAILURE() << "reply is no JSON: " << text;
    return reply ? std::move(*reply) : vorn::Json::null();
}

inline std::string text_of(const vorn::Json& reply, const char* member) {
    const vorn::Json* m = reply.find(member);
    return m != nullptr && m->is_string() ? m->text() : std::string();
}

// The value of the output `name` in the reply's values list; null when it is not there.
inline vorn::Json output(const vorn::Json& reply, const std::string& name) {
    const vorn::Json* values = reply.find("values");
    if (values == nullptr || !values->is_array()) return vorn::Json::null();
    for (const vorn::Json& v : values->items())
        if (v.is_array() && v.items().size() >= 2 && v.items()[0].text() == name) return v.items()[1];
    return vorn::Json::null();
}

inline double number(const vorn::Json& v) { return v.is_number() ? v.number_as_double().value_or(NAN) : NAN; }

}  // namespace hydrogen_test
