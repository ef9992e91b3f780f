// Helpers the model's test folders share: short value makers, the committed tables read as rows of
// fields, the twelve-digit comparison, a result as one line of text, and a fresh work budget.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/error.h"
#include "runtime/py.h"

namespace model_test {

inline vorn::PyValue i(std::int64_t n) { return vorn::PyValue::integer(n); }
inline vorn::PyValue f(double x) { return vorn::PyValue::floating(x); }

// The lines of a committed table under tests/data, each split at its tabs. A table that cannot be
// read fails the test.
inline std::vector<std::vector<std::string>> read_tsv(const std::string& file) {
    const std::string path = std::string(VORN_TEST_DATA) + "/" + file;
    std::ifstream in(path);
    if (!in) ADD_FAILURE() << "cannot read the table " << path;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        rows.push_back(std::move(fields));
    }
    return rows;
}

// Within one unit of the twelfth significant digit of want; exactly 0 when want is 0.
inline ::testing::AssertionResult twelve_digits(double got, double want) {
    if (want == 0 ? got == 0 : std::abs(got - want) <= std::pow(10.0, std::floor(std::log10(std::abs(want))) - 11))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " vs " << want;
}

// A result as one line: the repr of the value, or "<kind>: <message>" of the error.
inline std::string outcome_text(const vorn::Result<vorn::PyValue>& r) {
    if (r) return vorn::value_repr(*r);
    return std::string(vorn::error_kind_name(r.error().kind)) + ": " + r.error().message;
}

// No operation limit, and no limit hit: the state a test that sets a limit leaves behind it.
inline void reset_budget() {
    vorn::set_budget_limit(UINT64_MAX);
    vorn::clear_budget_hit();
}

// Every test starts and ends with reset_budget().
class FreshBudget : public ::testing::Test {
protected:
    void SetUp() override { reset_budget(); }
    void TearDown() override { reset_budget(); }
};

}  // namespace model_test
