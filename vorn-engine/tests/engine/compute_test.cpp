/*
 * Tests how a compute request becomes an answer: reading numbers and units, binding inputs in SI,
 * calling the procedure runner and finishing its outputs. The fixture loads a small package
 * written as JSON and installs a scripted runner, so the tests can choose what a procedure answers
 * and inspect what it received. Most tests go through compute, some call the readers or
 * finish_answer directly, and the last ones enter with request JSON. The script and the slot of
 * the last solved answer live outside the fixture: the script is reset before each test, while the
 * slot is checked in the order of the calls that fill and empty it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/engine_boundary.h"
#include "engine/lib.h"
#include "engine/json.h"
#include "runtime/py.h"

namespace engine_compute_test {

using namespace vorn;

namespace {

// Kinds: an energy in J and in eV, a temperature and a temperature difference (offset dropped), a
// dimensionless "integer" kind for the whole-number test, a speed.
const char* const kPackage = R"pkg({
  "kinds": {
    "speed": {"unit": "m/s", "dim": ["0", "1", "-1"]},
    "energy": {"unit": "J", "dim": ["1", "2", "-2"]},
    "energy_ev": {"unit": "eV", "dim": ["1", "2", "-2"]},
    "temperature": {"unit": "K", "dim": ["0", "0", "0", "0", "1"]},
    "temperature_difference": {"unit": "K", "dim": ["0", "0", "0", "0", "1"], "difference": true},
    "integer": {"unit": "1", "dim": []}
  },
  "relations": [],
  "procedures": [
    {"key": "probe", "name": "Probe capability", "method": "y = f(E, x)", "primary": "E_out", "native": true,
     "assumptions": ["a", "b"], "structured_example": "solve('probe', E=1, x=2)",
     "inputs": [
       {"symbol": "E", "kind": "energy", "meaning": "energy", "type": "number"},
       {"symbol": "x", "kind": "number", "meaning": "a plain number", "type": "number"},
       {"symbol": "T", "kind": "temperature", "meaning": "temperature", "type": "number", "required": false},
       {"symbol": "dT", "kind": "temperature_difference", "meaning": "a difference", "type": "number", "required": false},
       {"symbol": "k", "kind": "integer", "meaning": "a count", "type": "number", "required": false},
       {"symbol": "Z", "kind": "number", "meaning": "atomic number", "type": "integer", "min": 1, "max": 137, "required": false},
       {"symbol": "v", "kind": "number", "meaning": "a vector", "type": "vector", "required": false}
     ],
     "outputs": [
       {"symbol": "y", "kind": "energy", "meaning": "first meaning"},
       {"symbol": "E_out", "kind": "energy_ev", "meaning": "primary meaning"},
       {"symbol": "n", "kind": "number", "meaning": "a count"}
     ]},
    {"key": "bare", "name": "Bare", "primary": "q", "native": true, "outputs": [{"symbol": "q", "kind": "number"}]},
    {"key": "moving", "name": "Moving", "primary": "q", "native": true,
     "inputs": [{"symbol": "u", "kind": "speed", "meaning": "a speed", "type": "number"},
                {"symbol": "E", "kind": "energy", "meaning": "energy", "type": "number", "required": false}],
     "outputs": [{"symbol": "q", "kind": "number"}]},
    {"key": "guarded", "name": "Guarded", "primary": "q", "native": true,
     "inputs": [{"symbol": "a", "kind": "number", "meaning": "a", "type": "number"}],
     "conditions": [{"text": "b > 0", "diff": {"s": "b"}, "op": ">"}],
     "outputs": [{"symbol": "q", "kind": "number"}]},
    {"key": "formula_outputs", "name": "Formula outputs", "primary": "q", "native": false,
     "inputs": [{"symbol": "a", "kind": "number", "meaning": "a", "type": "number"},
                {"symbol": "w", "kind": "number", "meaning": "w", "type": "vector", "required": false}],
     "outputs": [{"symbol": "q", "kind": "number", "expr": {"s": "unbound"}}]},
    {"key": "no_expr", "name": "No expression", "primary": "q", "native": false,
     "inputs": [{"symbol": "a", "kind": "number", "meaning": "a", "type": "number"}],
     "outputs": [{"symbol": "q", "kind": "number"}]},
    {"key": "probe", "name": "A second record of the same key, never reached", "primary": "z", "native": true}
  ]
})pkg";

// What the scripted runner saw and what it answers.
struct Script {
    // The default answer is a solved one: E_out = 1.5 with residual 0. It suits probe, whose
    // primary output is E_out, so a test about inputs need not set an outcome at all. Tests about
    // the answer overwrite this member before they call compute.
    ProcedureOutcome outcome{ProcedureOutcome::Solved{{{"E_out", Json::number(1.5)}}, 0.0}};
    int calls = 0;
    std::string key;
    ProcedureInputs inputs;
};
// The runner receives just a key and the bound inputs, so a test reaches it through this variable,
// both to set the outcome and to read back what arrived. It outlives a single test, and SetUp must
// therefore reset it.
thread_local Script script;

// Stands in for the native procedures. It does no arithmetic: it counts the call, copies what it
// was given and returns the outcome the test has set. A count of 0 afterwards shows that a request
// was turned away before this point.
ProcedureOutcome scripted_runner(std::string_view key, const ProcedureInputs& inputs) {
    ++script.calls;
    script.key = std::string(key);
    // A copy, so a test can look at the inputs after compute has returned. The next call that
    // reaches the runner replaces it; a refused call leaves the earlier inputs standing, so check
    // the outcome before reading them.
    script.inputs = inputs;
    return script.outcome;
}

// Gives each test a freshly loaded registry and a reset script. Tests may change registry_ freely,
// for instance by taking the runner away, because the next test loads its own.
class Compute : public ::testing::Test {
protected:
    // The steps run in order: the package must load before its registry can be moved out, and the
    // runner is set on the moved registry, since the package JSON cannot name one. A failed ASSERT
    // here ends the set-up, and GoogleTest then skips the test body, so no test runs on an empty
    // registry.
    void SetUp() override {
        auto loaded = load_model_package(kPackage);
        ASSERT_TRUE(loaded) << loaded.error();
        registry_ = std::move(*loaded);
        registry_.runner = &scripted_runner;
        // Clears the call count, key and inputs of the previous test and restores the solved
        // outcome. Without it a test that expects zero calls would depend on which tests ran
        // before it.
        script = Script{};
    }

    // Shortens the call for the tests with typed inputs. The last argument stays empty here;
    // requests that name a target are tested through compute_json further down.
    Answer compute(std::string_view key, std::vector<ComputeInput> inputs) {
        return compute_capability(registry_, key, inputs, std::nullopt);
    }

    // Its procedures stand in the order of the package, so index 0 is the first probe record and
    // index 1 is bare. Tests that use these indices depend on that order; insert new records after
    // them.
    ModelRegistry registry_;
};

// Builds one given input. Inputs travel as a vector of such pairs, not as a map, because their
// order and repetitions are part of what is tested.
ComputeInput in(std::string name, InputValue v) { return ComputeInput{std::move(name), std::move(v)}; }
InputValue text(const char* s) { return InputValue::text(s); }
InputValue integer(std::int64_t i) { return InputValue::integer(i); }
InputValue floating(double x) { return InputValue::floating(x); }
// Takes the parsed value without a check, so the argument must be valid JSON. It keeps a JSON
// value apart from a text: json("true") is a boolean, text("true") would be four letters.
InputValue json(const char* s) { return InputValue::json(*parse_json(s)); }

// Compared character for character with the engine's message, so a change of wording there must be
// made here too. It is expected for an unhandled procedure, a package without a runner and an
// output expression that cannot be evaluated.
const char* const kDefect =
    "Internal error: this is a defect in the engine, not a property of your question. Please report it with the question.";
// Expected where the residual of a result fails the check. It is a separate text from the defect
// message, although both come with the outcome kInternalError.
const char* const kWithheld = "I computed a value but it did not pass the checks, so I am not showing it.";

// ---- Number readers ----------------------------------------------------------------------------------

TEST(ReadPlainNumber, TextsAndValues) {
    // One row per spelling. An empty want means the reader gives no number; infinity is a number
    // to this reader.
    struct Case {
        InputValue value;
        std::optional<double> want;
        const char* why;
    };
    // The reader tells unreadable from too large. 1/0 gives nothing, while 1e999 and inf/2 give
    // infinity. Infinity is turned away one step later, in binding, where x='1e999' gets a message
    // about its size and x='1/0' one that it is not a number. Were the reader to drop infinity
    // itself, that first message could not be formed.
    const Case cases[] = {
        {text("1/4"), 0.25, "a ratio"},
        {text("1 000"), 1000.0, "blanks anywhere are removed"},
        {text("\u00a02.5\u3000"), 2.5, "so are Unicode spaces"},
        {text("1/0"), std::nullopt, "a zero divisor"},
        {text("3 m"), std::nullopt, "a unit is a letter"},
        {text("1e999"), HUGE_VAL, "beyond the double range reads as infinity"},
        {text("inf"), std::nullopt, "the letters of inf are refused without a slash"},
        {text("inf/2"), HUGE_VAL, "but read on the sides of a slash"},
        {text(".5"), 0.5, "no digit before the point"},
        {text("5."), 5.0, "no digit after the point"},
        {text("-2E-3"), -0.002, "sign and capital exponent"},
        {text("1e"), std::nullopt, "an exponent without digits"},
        {text(""), std::nullopt, "empty"},
        {text("1/2/3"), std::nullopt, "the right side of the first slash must be a number"},
        {text("\u00b5"), std::nullopt, "an alphabetic character beyond ASCII"},
        {text("\u00b2"), std::nullopt, "a superscript digit is no ASCII digit"},
        {integer(-7), -7.0, "an Int"},
        {floating(2.5), 2.5, "a Float"},
        {json("true"), 1.0, "true is one"},
        {json("false"), 0.0, "false is zero"},
        {json("null"), std::nullopt, "null"},
        {json("[1]"), std::nullopt, "a list"},
    };
    // Compares optionals, so an absent number differs from 0 and infinity matches infinity. A NaN
    // could not be expected in this table, since it equals nothing, itself included.
    for (const auto& c : cases) EXPECT_EQ(read_plain_number(c.value), c.want) << c.why;
}

// The reader takes the longest number at the front and leaves the rest, trimmed, as the unit. So
// -2.5e3eV splits into -2500 and eV, but 7e into 7 and e, because an exponent needs digits. The
// unit is not judged here: e comes back as it stands, and whether it is a unit of energy is
// decided in binding.
TEST(ReadQuantity, NumberThenUnit) {
    struct Case {
        InputValue value;
        std::optional<double> number;
        const char* unit;
        const char* why;
    };
    // The J of the rows without a unit is the second argument of read_quantity, not a default of
    // the reader. Rows without a number carry an empty unit that is not compared.
    const Case cases[] = {
        {text("3 km"), 3.0, "km", "number and unit"},
        {text("-2.5e3eV"), -2500.0, "eV", "an exponent, then a unit without a blank"},
        {text("4"), 4.0, "J", "no unit: the kind's"},
        {text(".5 m"), 0.5, "m", "a leading point"},
        {text("7e"), 7.0, "e", "e without digits belongs to the unit"},
        {text("  +1 m/s  "), 1.0, "m/s", "white space around, a plus sign"},
        {text("km"), std::nullopt, "", "no number"},
        {text("   "), std::nullopt, "", "only white space"},
        {text("-"), std::nullopt, "", "a sign alone"},
        {integer(2), 2.0, "J", "an Int in the kind's unit"},
        {floating(0.5), 0.5, "J", "a Float in the kind's unit"},
        {json("true"), std::nullopt, "", "a JSON value is no quantity"},
    };
    for (const auto& c : cases) {
        const auto q = read_quantity(c.value, "J");
        // Must stop the test on a mismatch: the lines below read both optionals, and reading an
        // empty one is undefined. Once the two agree, a row that expects nothing has been fully
        // checked and is skipped.
        ASSERT_EQ(q.has_value(), c.number.has_value()) << c.why;
        if (!q) continue;
        EXPECT_EQ(q->number, *c.number) << c.why;
        EXPECT_EQ(q->unit, c.unit) << c.why;
    }
}

// ---- Binding -----------------------------------------------------------------------------------------

TEST_F(Compute, RefusalsOfGivenInputs) {
    // The inputs are a list because their order decides the message where two of them are bad: q
    // before E reports q, E before q reports E.
    struct Case {
        std::vector<ComputeInput> inputs;
        const char* message;
        const char* why;
    };
    // The ending shared by the messages about an unknown name: symbols with their meanings in
    // declared order, optional ones included. A new input of probe in the package has to be added
    // here as well.
    const std::string takes =
        "It takes: E (energy), x (a plain number), T (temperature), dT (a difference), k (a count), "
        "Z (atomic number), v (a vector).";
    // The rows follow an input through its stages: is the name declared, can the value be read,
    // does the unit fit, is the number finite and in range, and last the test that needs the whole
    // set of inputs. Most rows leave out the required x or E and still get the message about the
    // bad value, so a bad value is reported ahead of a missing one. The k row must give both E and
    // x, or it would be told what is missing instead.
    const Case cases[] = {
        {{in("q", integer(1))}, "'q' is not an input of probe. ", "an undeclared name, with the list of inputs"},
        {{in("e", integer(1))}, "'e' is not an input of probe. ", "symbols are case-sensitive"},
        {{in("q", integer(1)), in("E", text("two eV"))}, "'q' is not an input of probe. ", "the first bad input decides"},
        {{in("E", text("two eV")), in("q", integer(1))},
         "cannot read E='two eV': give a number and a unit of energy (e.g. '3 J').", "either way round"},
        {{in("E", text("2 m"))}, "E is a energy: its unit must be like J, not 'm'.", "a unit of the wrong dimension"},
        {{in("E", text("2 furlongs"))}, "cannot read E='2 furlongs': give a number and a unit of energy (e.g. '3 J').",
         "a unit that does not parse"},
        {{in("E", json("true"))}, "cannot read E=True: give a number and a unit of energy (e.g. '3 J').",
         "a JSON true for a quantity"},
        {{in("x", text("3 m"))}, "x='3 m' is not a number.", "a plain number with a unit"},
        {{in("x", text("1/0"))}, "x='1/0' is not a number.", "a zero divisor"},
        {{in("x", text("inf"))}, "x='inf' is not a number.", "inf alone"},
        {{in("x", json("null"))}, "x=None is not a number.", "null"},
        {{in("x", text("1e999"))}, "x: '1e999' is about 1e999, above 1.8e308, too large for these numbers: give a smaller x.",
         "a plain number beyond the doubles is refused"},
        {{in("x", text("inf/2"))}, "x: 'inf/2' is not a finite number.", "so is one made by division"},
        {{in("x", text("nan/1"))}, "x: 'nan/1' is not a finite number.", "and NaN"},
        {{in("x", floating(NAN))}, "x: nan is not a finite number.", "a NaN Float"},
        {{in("E", json("1e400"))}, "E: 1e400 is about 1e400 J, above 1.8e308 J, too large for these numbers: give a "
                                   "smaller E.",
         "a JSON number beyond the range is named as written, in the kind's unit"},
        {{in("T", text("1e999 K"))}, "T: '1e999 K' is about 1e999 K, above 1.8e308 K, too large for these numbers: give "
                                     "a smaller T.", "a quantity beyond the doubles"},
        {{in("E", text("1e308 GJ"))}, "E: '1e308 GJ' is about 1e317 J, above 1.8e308 J, too large for these numbers: "
                                      "give a smaller E.", "within the doubles, but beyond them in SI"},
        {{in("E", text("inf J"))}, "cannot read E='inf J': give a number and a unit of energy (e.g. '3 J').",
         "a quantity's number is a decimal"},
        {{in("E", floating(-INFINITY))}, "E: -inf is not a finite number.", "an infinite Float"},
        {{in("Z", integer(0))}, "Z: must be at least 1, got 0.", "coercion's message and the engine's full stop"},
        {{in("Z", json("true"))}, "Z: expected a whole number, got True.", "a boolean for a whole number"},
        {{in("E", integer(1)), in("x", integer(1)), in("k", text("2.5"))}, "Probe capability: k must be a whole number.",
         "a whole-number kind, tested after the missing inputs"},
    };
    for (const auto& c : cases) {
        const Answer a = compute("probe", c.inputs);
        EXPECT_EQ(a.outcome, kInvalidInput) << c.why;
        std::string want = c.message;
        // A row whose message ends in "probe. " is about an unknown name and gets the list of
        // inputs appended. The blank after the full stop is what marks it, so keep it in such
        // rows.
        if (want.ends_with("probe. ")) want += takes;
        EXPECT_EQ(a.message, want) << c.why;
        // The count is not reset in this loop. It stays at 0 because no row reaches the runner; a
        // solving row added here would make the rows after it fail as well.
        EXPECT_EQ(script.calls, 0) << c.why << ": the runner is not called";
    }
}

// Two kinds of refusal differ in what they carry. A value that cannot be bound, such as x='3 m',
// yields just the code and the message, with value and unit null. A refusal made once the inputs
// are bound, such as k = 1.5 for a whole-number kind, also names the primary output and the SI
// values, here 1, 1 and 1.5.
TEST_F(Compute, ARefusalBeforeTheRunnerCarriesOnlyCodeAndMessage) {
    const Answer a = compute("probe", {in("x", text("3 m"))});
    EXPECT_EQ(write_compute_reply(a), R"({"outcome":"INVALID_INPUT","message":"x='3 m' is not a number.","value":null,"unit":null})");
    const Answer whole = compute("probe", {in("E", integer(1)), in("x", integer(1)), in("k", floating(1.5))});
    EXPECT_EQ(whole.solved_for, "E_out") << "a refusal of the capability names its primary output";
    EXPECT_EQ(whole.si, (std::vector<SiEntry>{{"E", 1.0}, {"x", 1.0}, {"k", 1.5}}));
}

// The package gives bare no inputs, so the list in the message is empty and its colon is followed
// directly by the full stop.
TEST_F(Compute, ACapabilityWithoutInputsTakesNothing) {
    const Answer a = compute("bare", {in("x", integer(1))});
    EXPECT_EQ(a.message, "'x' is not an input of bare. It takes: .");
}

// Only the required inputs are asked for: T, dT, k, Z and v are marked as not required and do not
// appear. Symbols are joined by commas and meanings by semicolons, and the example is the record's
// own structured_example. With E given, x alone remains.
TEST_F(Compute, MissingInputsAreListedInDeclaredOrder) {
    const Answer none = compute("probe", {});
    EXPECT_EQ(none.outcome, kNeedsInput);
    EXPECT_EQ(none.message,
              "probe needs E, x (energy; a plain number). Example: solve('probe', E=1, x=2).");
    const Answer one = compute("probe", {in("E", integer(1))});
    EXPECT_EQ(one.message, "probe needs x (a plain number). Example: solve('probe', E=1, x=2).");
    EXPECT_EQ(script.calls, 0);
}

// Follows values from their text to what the runner receives. T and dT get the same text, 25 degC,
// and must come out as 298.15 and 25: the first kind is a temperature, the second is marked as a
// difference, for which the offset does not count.
TEST_F(Compute, NumbersAreBoundInSi) {
    ASSERT_EQ(compute("probe", {in("E", text("2 eV")), in("x", text("1/4")), in("T", text("25 degC")),
                                in("dT", text("25 degC")), in("Z", integer(3))})
                  .outcome,
              kSolved);
    EXPECT_EQ(script.key, "probe");
    // Both steps throw on a surprise: at if the input is not bound, std::get if it is bound as
    // something other than a double. A wrong type thus fails the test and cannot be read as a
    // number.
    const auto number = [](const ProcedureInputs& m, const char* s) { return std::get<double>(m.at(s).v); };
    // An exact comparison: the bound double must be the one that this product gives, with no
    // tolerance.
    EXPECT_EQ(number(script.inputs, "E"), 2 * 1.602176634e-19) << "eV by its scale";
    EXPECT_EQ(number(script.inputs, "x"), 0.25);
    EXPECT_EQ(number(script.inputs, "T"), 298.15) << "a temperature keeps the offset";
    EXPECT_EQ(number(script.inputs, "dT"), 25.0) << "a difference drops it";
    EXPECT_EQ(std::get<std::int64_t>(script.inputs.at("Z").v), 3) << "an integer input is coerced";
    // Five inputs were given and five are bound. The optional k and v are simply absent, so a
    // procedure has to look for them before it uses them.
    EXPECT_EQ(script.inputs.size(), 5u);

    struct Case {
        InputValue value;
        double si;
        const char* why;
    };
    // Unlike the plain number x, E has a kind with a unit, and a value without one is taken in
    // that unit: 2 means 2 J. A prefix scales, so 3 kJ is 3000.
    const Case energies[] = {
        {integer(2), 2.0, "a bare Int is in the kind's unit"},
        {text("2"), 2.0, "so is a text without unit"},
        {floating(2.5), 2.5, "and a Float"},
        {text("3 kJ"), 3000.0, "a prefix"},
    };
    for (const auto& c : energies) {
        // The required x is given as JSON true, which a plain number accepts as 1. The same value
        // for E is refused in the table of refusals, since a quantity needs a number.
        ASSERT_EQ(compute("probe", {in("E", c.value), in("x", json("true"))}).outcome, kSolved) << c.why;
        EXPECT_EQ(number(script.inputs, "E"), c.si) << c.why;
        EXPECT_EQ(number(script.inputs, "x"), 1.0) << "true is 1 for a plain number";
    }
}

// Within c/1024 of c a speed's distance from c lies in digits its double drops: the runner gets the
// value its text gives, exactly, beside the double. Elsewhere, for a JSON number, and where the double
// holds the value, the double alone.
TEST_F(Compute, ASpeedNextToCKeepsItsDigitsBesideItsDouble) {
    // The field si is the double the input must hold in either case. The field exact is the
    // fraction expected beside it, or null where the double has to stand alone.
    struct Case {
        InputValue value;
        double si;
        const char* exact;  // p/q, or none
        const char* why;
    };
    // Worked for the first row: c is 299792458 m/s, so 0.999999999999 c lies 0.000299792458 below
    // it, at 299792457.999700207542, which is the fraction given. The double keeps
    // 299792457.9997002. The edge of the range is c/1024, about 292766 m/s: 0.9995 c is 149896 m/s
    // away and keeps its digits, 0.999 c is 299792 m/s away and does not.
    const Case cases[] = {
        {text("0.999999999999 c"), 299792457.9997002, "149896228999850103771/500000000000", "1e-12 below c"},
        {text("-0.999999999999 c"), -299792457.9997002, "-149896228999850103771/500000000000", "backwards"},
        {text("299792457.9997 m/s"), 299792457.9997, "2997924579997/10000", "in m/s"},
        {text("  299792.4579999997 km/s "), 299792457.9999997, "2997924579999997/10000000", "in km/s, with blanks"},
        {text("29979245799.97 cm/s"), 299792457.9997, "2997924579997/10000", "in cm/s: the scale 0.01 as written"},
        {text("0.99999999999999999999 c"), 299792458.0, "14989622899999999999850103771/50000000000000000000",
         "below c, although its double is c"},
        {text("1.00000000000000000001 c"), 299792458.0, "14989622900000000000149896229/50000000000000000000",
         "above c, although its double is c"},
        {text("1079252848.79892 km/h"), 299792457.9997, "2997924579997/10000",
         "in km/h: the scale 5/18, not its double"},
        {text("670616629.3837 mph"), 299792457.9996892, "9368514312490289/31250000", "in mph: 0.44704 as written"},
        {text("11176943.8230620752 mi/min"), 299792457.99970025, "29276607226533223227/97656250000",
         "in mi/min: 1609.344/60, whose double is not 26.8224"},
        {text("299792.4579997 mm/us"), 299792457.9997, "2997924579997/10000",
         "in mm/us: 1e-3/1e-6, whose double is above 1000"},
        {text("299792457.9997 m*deg/(s*deg)"), 299792457.9997, "2997924579997/10000", "pi cancels"},
        {text("1079252848.799999 km/h"), 299792457.99999976, "1079252848799999/3600000",
         "a text below c whose double, in km/h, is only a few units below"},
        {text("0.9995 c"), 299642561.771, "299642561771/1000", "just within c/1024 of c"},
        {text("0.999 c"), 299492665.542, nullptr, "just outside it"},
        {text("0.6 c"), 179875474.79999998, nullptr, "far from c"},
        {text("1.0000001 c"), 299792487.97924584, nullptr, "above c, and so is its double"},
        {text("299792457.5 m/s"), 299792457.5, nullptr, "a double holds it"},
        {floating(299792457.9997), 299792457.9997, nullptr, "a JSON number is its double"},
        {integer(299792457), 299792457.0, nullptr, "and so is a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // E is given beside u as a control, with a text as close to 1 as the first speed is to c.
        // It is bound in the same call and must not be marked as a speed.
        ASSERT_EQ(compute("moving", {in("u", c.value), in("E", text("0.999999999999 J"))}).outcome, kSolved);
        const TypedInput& u = script.inputs.at("u");
        // The double is checked whether or not there is an exact value, since the digits are kept
        // beside it and do not replace it. For 0.99999999999999999999 c it is c itself, and just
        // the fraction shows that the speed is lower.
        EXPECT_EQ(std::get<double>(u.v), c.si);
        if (c.exact == nullptr) {
            EXPECT_FALSE(u.typed.exact_speed);
        } else {
            ASSERT_TRUE(u.typed.exact_speed);
            mpq_class want(c.exact);
            // GMP compares fractions correctly only in lowest terms, and building one from a p/q
            // text does not reduce it. Keep this step even where a row's fraction happens to be
            // reduced already.
            want.canonicalize();
            const auto exact = typed_si_value(u);
            // Stops before the value is read if none could be formed. The flag on the input and
            // the value formed from its texts are separate results, so both are tested.
            ASSERT_TRUE(exact);
            // Factors of pi are counted apart from the ratio. In the row with deg above and below
            // the line they cancel, so the power is 0 there too.
            EXPECT_EQ(exact->pi_power, 0);
            EXPECT_EQ(exact->ratio, want);
            // What the procedure receives is that value as a Fraction, not the double.
            EXPECT_EQ(value_repr(typed_input_to_value(u)), "Fraction(" + want.get_num().get_str() + ", " + want.get_den().get_str() + ")");
        }
        EXPECT_FALSE(script.inputs.at("E").typed.exact_speed) << "only a speed";
    }
}

// An offset unit's value is formed from the decimals: -273.15 degC is 0 K, where the doubles' sum is
// 2.3e-14 K below it, and a temperature a hair above 0 K keeps its digits. A difference has no offset.
TEST_F(Compute, AnOffsetUnitsValueComesFromItsDecimals) {
    // The symbol chooses between T, which takes the offset, and dT, which does not; both accept
    // the same unit texts.
    struct Case {
        const char* symbol;
        InputValue value;
        double si;
        const char* why;
    };
    // Adding doubles would lose what these rows test. The row -273.15000000000000001 degC is 1e-17
    // below absolute zero, far finer than a double near 273 can hold, yet -1e-17 must come out. So
    // the sum with 273.15 has to be taken on the decimals and rounded once, at the end. Negative
    // results are not refused at this stage.
    const Case cases[] = {
        {"T", text("-273.15 degC"), 0.0, "absolute zero"},
        {"T", text("-273.15 \u00B0C"), 0.0, "with the degree sign"},
        {"T", text("-273.15 (degC)"), 0.0, "in parentheses"},
        {"T", text("-273.149999999 degC"), 1e-9, "a nanokelvin"},
        {"T", text("-273.15000000000000001 degC"), -1e-17, "just below, of its own sign"},
        {"T", text("-2.7315e2 degC"), 0.0, "with an exponent"},
        {"T", text("25 degC"), 298.15, "the nearest double to 298.15"},
        {"T", text("0.1 degC"), 273.25, "to 273.25"},
        {"T", text("1e-320 degC"), 273.15, "a subnormal number that the offset takes in"},
        {"dT", text("-273.15 degC"), -273.15, "a difference keeps the number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_EQ(compute("probe", {in("E", integer(1)), in("x", integer(1)), in(c.symbol, c.value)}).outcome, kSolved);
        const double si = std::get<double>(script.inputs.at(c.symbol).v);
        EXPECT_EQ(si, c.si);
        // Zero and minus zero compare equal, so the line above cannot tell them apart. This one
        // demands a plain 0 for -273.15 degC, and the minus sign for the value just below it.
        EXPECT_EQ(std::signbit(si), std::signbit(c.si));
    }
}

// Beside its double an input keeps the texts it was typed in, and typed_si_value forms from them the value
// they give exactly: the decimal times the unit's exact scale, pi apart. A value given as a double has
// none, nor has a unit whose scale is no exact number.
TEST_F(Compute, AnInputKeepsTheDecimalItWasTypedIn) {
    // The exact value is written as a fraction that need not be reduced, because the test reduces
    // it before comparing. This lets a row show the decimal shift directly.
    struct Case {
        const char* symbol;
        InputValue value;
        const char* exact;  // p/q, or nullptr for none
        const char* why;
    };
    // Worked for the first row: 2.3 times 1.602176634e-19 is 3.6850062582e-19, that is 36850062582
    // over 10 to the 29th. For a quotient both sides are read as decimals: 1.5 / 4e2 is 1.5/400,
    // or 3/800. Several rows have more digits than a double holds, so a value formed from the
    // double would not match.
    const Case cases[] = {
        {"E", text("2.3 eV"), "36850062582/100000000000000000000000000000", "eV as written"},
        {"E", text("3.000000000000001e9 J"), "3000000000000001/1000000", "sixteen digits"},
        {"E", text("2520.0000000000004 J"), "6300000000000001/2500000000000", "seventeen digits its double drops"},
        {"E", text("2.3 uJ"), "23/10000000", "a unit whose double rounds"},
        {"E", text(" -1.5e-3 kJ "), "-3/2", "a sign, an exponent and blanks"},
        {"E", integer(7), "7", "a whole number in the kind's unit"},
        {"E", floating(2.5), nullptr, "a JSON number is its double"},
        {"x", text("1/3"), "1/3", "a plain quotient"},
        {"x", text("1.5 / 4e2"), "3/800", "of decimals"},
        {"x", text("-3/2"), "-3/2", "a negative quotient"},
        {"x", text("1/12345678901234567891"), "1/12345678901234567891", "a divisor of twenty digits"},
        {"x", text("0.1"), "1/10", "a plain decimal"},
        {"x", text(" 000.000000000000000000000123 "), "123/1000000000000000000000000", "leading zeros and blanks"},
        {"x", text("1234567890123456789000000"), "1234567890123456789000000", "zeros past the 19th digit"},
        {"x", text("1.00000000000000000001"), "100000000000000000001/100000000000000000000", "twenty-one digits"},
        {"x", text("-9223372036854775808e-18"), "-9223372036854775808/1000000000000000000", "nineteen digits"},
        {"E", integer(INT64_MIN), "-9223372036854775808", "the most negative whole number"},
        {"T", text("25 degC"), nullptr, "an offset unit"},
        {"u", text("0.5 c"), "149896229", "a speed in c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Symbol u is declared by the capability moving, the other symbols in the table by probe,
        // so this chooses the capability to call. The std::string makes the comparison one of
        // characters, not of pointers.
        const bool speed = c.symbol == std::string("u");
        // E and x are given as 1 to satisfy probe, and the row's value follows. Where the row is
        // about E or x the symbol is then given twice, and the last value counts, so the row's
        // value is the one bound.
        const Answer a = speed ? compute("moving", {in("u", c.value)})
                               : compute("probe", {in("E", integer(1)), in("x", integer(1)), in(c.symbol, c.value)});
        ASSERT_EQ(a.outcome, kSolved) << a.message;
        const auto got = typed_si_value(script.inputs.at(c.symbol));
        // No exact value is a valid result, expected for a Float and for an offset unit. The input
        // is bound and solved all the same; a procedure that wants the exact value must be ready
        // to use the double.
        if (c.exact == nullptr) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        mpq_class want(c.exact);
        want.canonicalize();
        EXPECT_EQ(got->ratio, want) << got->ratio.get_str();
        EXPECT_EQ(got->pi_power, 0);
    }
    // A decimal whose digits fit 64 bits is held as they are, and a quotient of two such; more digits as
    // its number.
    using Form = TypedInput::Typed::Form;
    // The form depends on the digits, not on the size of the number: 9.1093837139e-31 has eleven
    // digits and stays a Decimal. A number of nineteen digits, 1234567890123456789, still fits;
    // 12345678901234567891 is above 9223372036854775807, the largest signed 64-bit value, and is
    // held as Exact. One such number in a quotient makes the whole quotient Exact.
    const std::pair<const char*, Form> forms[] = {
        {"9.1093837139e-31", Form::Decimal}, {"-1234567890123456789", Form::Decimal}, {"1/3", Form::Quotient},
        {"12345678901234567891", Form::Exact}, {"2 / 3", Form::Quotient}, {"1/12345678901234567891", Form::Exact},
        {"-1.5e-3/4e2", Form::Quotient}};
    for (const auto& [number, form] : forms) {
        ASSERT_EQ(compute("probe", {in("E", integer(1)), in("x", text(number))}).outcome, kSolved) << number;
        EXPECT_EQ(script.inputs.at("x").typed.form, form) << number;
    }
    // Coerced inputs and numbers made by hand carry no texts.
    EXPECT_FALSE(typed_si_value(TypedInput{2.5}));
    EXPECT_FALSE(typed_si_value(TypedInput{std::int64_t{3}}));
}

// A number whose SI value is not 0 but below the smallest normal double is refused before the runner
// runs: its double would keep a digit or two of it, or none. The text's digits decide, not its double:
// a unit can take a normal text below the bound (1e-300 eV) or a subnormal text above it (1e-310 km),
// and a text the double reads as 0 (1e-400) is no zero. Beyond the largest double likewise. The refusal
// states the value's size in SI units and the bound as every message writes them, and what to change.
TEST_F(Compute, NumbersBeyondTheNormalDoublesAreRefusedByTheirValue) {
    // A row either has a refusal and a size, or neither and an si value. The zero si in the
    // refused rows is a filler that is not compared.
    struct Case {
        const char* symbol;
        InputValue value;
        const char* refusal;  // the display the message starts with after "symbol: ", or none when bound
        const char* size;     // the size and the bound, in SI units, as the message states them
        double si;            // the bound value otherwise
        const char* why;
    };
    // Sizes in the messages are powers of ten, the nearest by logarithm: 1e-300 eV is about
    // 1.6e-319 J and is called 1e-319, and 5e-324 is called 1e-323. The bound is shortened to
    // 2.2e-308 unless the value lies between that and the true bound. For 2.2e-308 J the short
    // form would say that a number is below itself, so the bound appears in full,
    // 2.2250738585072014e-308.
    const Case cases[] = {
        {"E", text("1e-320 J"), "'1e-320 J'", "about 1e-320 J, below 2.2e-308 J", 0, "a subnormal value"},
        {"E", text("5e-324 J"), "'5e-324 J'", "about 1e-323 J, below 2.2e-308 J", 0, "the smallest subnormal"},
        {"E", text("2.2e-308 J"), "'2.2e-308 J'", "about 1e-308 J, below 2.2250738585072014e-308 J", 0,
         "just below the smallest normal double, which is then written in full"},
        {"E", text("-2.2e-308 J"), "'-2.2e-308 J'", "about -1e-308 J, above -2.2250738585072014e-308 J", 0,
         "either sign: a negative one above the negative bound, and its size to raise"},
        {"E", text("2.1e-308 J"), "'2.1e-308 J'", "about 1e-308 J, below 2.2e-308 J", 0, "below 2.2e-308 itself"},
        {"E", text("2.2250738585072011e-308 J"), "'2.2250738585072011e-308 J'",
         "about 1e-308 J, below 2.2250738585072014e-308 J", 0,
         "below the bound, although its double is the bound itself"},
        {"E", text("2.2250738585072014e-308 J"), nullptr, nullptr, 2.2250738585072014e-308,
         "the smallest normal double's text is above it"},
        {"E", text("1e-400 J"), "'1e-400 J'", "about 1e-400 J, below 2.2e-308 J", 0, "no zero, though its double is 0"},
        {"E", text("1e-100001 J"), "'1e-100001 J'", "below 2.2e-308 J", 0, "an exponent no rational reads: no size"},
        {"E", text("1e-300 eV"), "'1e-300 eV'", "about 1e-319 J, below 2.2e-308 J", 0,
         "a normal text whose unit takes it below the bound, its size in SI"},
        {"E", text("1e-310 kJ"), nullptr, nullptr, 1e-307, "a subnormal text whose unit takes it above: its digits"},
        {"E", text("2.2e-308 MJ"), nullptr, nullptr, 2.2e-302, "all of them"},
        {"E", text("1e-330 GJ"), "'1e-330 GJ'", "about 1e-321 J, below 2.2e-308 J", 0,
         "a text whose double is 0, still below the bound"},
        {"E", text("0 J"), nullptr, nullptr, 0.0, "0 is 0"},
        {"E", text("0.000e-400 J"), nullptr, nullptr, 0.0, "and so is a zero written with an exponent"},
        {"E", integer(0), nullptr, nullptr, 0.0, "and a whole 0"},
        {"E", floating(1e-320), "1e-320", "about 1e-320 J, below 2.2e-308 J", 0, "a subnormal Float"},
        {"E", floating(-5e-324), "-5e-324", "about -1e-323 J, above -2.2e-308 J", 0, "the smallest"},
        {"E", json("1e-400"), "1e-400", "about 1e-400 J, below 2.2e-308 J", 0, "a JSON number, named as written"},
        {"E", text("1e308 GJ"), "'1e308 GJ'", "about 1e317 J, above 1.8e308 J", 0, "beyond the largest double in SI"},
        {"E", text("-1e308 kJ"), "'-1e308 kJ'", "about -1e311 J, below -1.8e308 J", 0, "either sign: its size to lower"},
        {"E", text("1e310 nJ"), nullptr, nullptr, 1e301, "a text beyond the doubles that its unit brings back"},
        {"E", text("1.7976931348623157e308 J"), nullptr, nullptr, 1.7976931348623157e308, "the largest double"},
        {"E", text("1e100001 J"), "'1e100001 J'", "above 1.8e308 J", 0, "an exponent no rational reads"},
        {"E", json("-1e400"), "-1e400", "about -1e400 J, below -1.8e308 J", 0, "a JSON number, named as written"},
        {"x", text("1e-320"), "'1e-320'", "about 1e-320, below 2.2e-308", 0, "a plain number"},
        {"x", text("1e-400"), "'1e-400'", "about 1e-400, below 2.2e-308", 0, "whose double is 0"},
        {"x", text("1e-200/1e200"), "'1e-200/1e200'", "about 1e-400, below 2.2e-308", 0, "a quotient whose double is 0"},
        {"x", text("1e-300/1e10"), "'1e-300/1e10'", "about 1e-310, below 2.2e-308", 0, "or subnormal"},
        {"x", text("0/5"), nullptr, nullptr, 0.0, "0 over anything is 0"},
        {"x", text("1e300/1e-10"), "'1e300/1e-10'", "about 1e310, above 1.8e308", 0, "a quotient beyond the doubles"},
        {"x", json("1e400"), "1e400", "about 1e400, above 1.8e308", 0, "a JSON number beyond the doubles"},
        {"x", text("1e-310/1e-10"), nullptr, nullptr, 1e-300, "a quotient within them, of a subnormal"},
        {"T", text("1e-320 degC"), nullptr, nullptr, 273.15, "a temperature: the offset takes it in"},
        {"dT", text("1e-320 degC"), "'1e-320 degC'", "about 1e-320 K, below 2.2e-308 K", 0, "a difference has no offset"},
        {"dT", text("-1e-320 K"), "'-1e-320 K'", "about -1e-320 K, above -2.2e-308 K", 0, "nor a kelvin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The two required inputs come first so that the request is complete when the row is about
        // T or dT. When it is about E or x, the value pushed after them takes the place of the 1.
        std::vector<ComputeInput> inputs = {in("E", integer(1)), in("x", integer(1))};
        inputs.push_back(in(c.symbol, c.value));
        const Answer a = compute("probe", inputs);
        if (c.refusal != nullptr) {
            EXPECT_EQ(a.outcome, kInvalidInput);
            // Below the smallest normal size, or beyond the largest; a negative value's size is named |x|.
            const bool small = std::string_view(c.size).find("e-308") != std::string_view::npos;
            // A blank before the minus sign marks a negative size or bound, as in "about -1e-320".
            // The minus of an exponent follows the letter e and does not match. For a negative
            // value the advice is about |E|, because a larger E would mean one nearer to zero or
            // above it.
            const bool negative = std::string_view(c.size).find(" -") != std::string_view::npos;
            const std::string advice = (small ? "give a larger " : "give a smaller ") +
                                       (negative ? "|" + std::string(c.symbol) + "|" : std::string(c.symbol));
            // Puts the whole message together from the row. The first one reads: E: '1e-320 J' is
            // about 1e-320 J, below 2.2e-308 J, too small for these numbers: give a larger E. A
            // text is shown in quotes, a JSON number without them.
            EXPECT_EQ(a.message, c.symbol + std::string(": ") + c.refusal + " is " + c.size + ", too " +
                                     (small ? "small" : "large") + " for these numbers: " + advice + ".");
            EXPECT_EQ(script.calls, 0) << "the runner is not called";
        } else {
            ASSERT_EQ(a.outcome, kSolved) << a.message;
            EXPECT_EQ(std::get<double>(script.inputs.at(c.symbol).v), c.si);
        }
        // Rows that solve and rows that are refused are mixed in this table. Without the reset, a
        // refused row after a solved one would find the earlier call in the count and fail.
        script.calls = 0;
    }
}

// Order and value are settled separately: E stays ahead of x in the listed SI values, where it was
// first given, but holds 3, the value given last. Other tests here rely on this to override a
// default E or x.
TEST_F(Compute, ASymbolGivenTwiceKeepsItsFirstPlaceAndLastValue) {
    const Answer a = compute("probe", {in("E", integer(1)), in("x", integer(2)), in("E", integer(3))});
    ASSERT_EQ(a.outcome, kSolved);
    EXPECT_EQ(a.si, (std::vector<SiEntry>{{"E", 3.0}, {"x", 2.0}}));
    EXPECT_EQ(std::get<double>(script.inputs.at("E").v), 3.0);
}

// Goes through what can come back instead of a solution. A procedure's own refusal is put behind
// the capability's name and ended with a full stop; an unhandled call and a missing runner both
// become the defect message, which tells the user nothing about the inputs.
TEST_F(Compute, TheRunnersOutcome) {
    const std::vector<ComputeInput> given = {in("E", integer(1)), in("x", integer(2))};
    script.outcome = ProcedureOutcome{ProcedureOutcome::Invalid{"the energy must be positive"}};
    Answer a = compute("probe", given);
    EXPECT_EQ(a.outcome, kInvalidInput);
    EXPECT_EQ(a.message, "Probe capability: the energy must be positive.");
    EXPECT_EQ(a.solved_for, "E_out");
    // No target is set on a refused answer, although solved_for is. The bound SI values stay too,
    // so the reply can still show what the procedure was given.
    EXPECT_FALSE(a.target);
    EXPECT_EQ(a.si.size(), 2u);

    script.outcome = ProcedureOutcome{ProcedureOutcome::Unhandled{}};
    a = compute("probe", given);
    EXPECT_EQ(write_compute_reply(a),
              std::string(R"({"outcome":"INTERNAL_ERROR","message":")") + kDefect + R"(","value":null,"unit":null})");

    registry_.runner = nullptr;
    a = compute("probe", given);
    EXPECT_EQ(a.outcome, kInternalError) << "a package without a runner";
    EXPECT_EQ(a.message, kDefect);
}

TEST_F(Compute, OtherInputTypesAreCoerced) {
    const std::vector<ComputeInput> given = {in("E", integer(1)), in("x", integer(1))};
    // Copies the two required inputs before adding the extra one, so each call starts from the
    // same complete request and an earlier extra does not leak into the next.
    auto with = [&](ComputeInput extra) {
        auto all = given;
        all.push_back(std::move(extra));
        return all;
    };
    ASSERT_EQ(compute("probe", with(in("v", text("1, 2, 3")))).outcome, kSolved);
    // A text with commas is enough for a vector input, and what is bound is the vector of doubles
    // itself, not the text.
    EXPECT_EQ(std::get<TypedInput::Vector>(script.inputs.at("v").v), (std::vector<double>{1.0, 2.0, 3.0}));
    // For a type other than number the engine reports in two ways: a value of the wrong kind gets
    // a message that names the expected type and the value given, while a value of the right kind
    // but out of range gets the message of the coercion, as for Z = 138 with its maximum of 137.
    EXPECT_EQ(compute("probe", with(in("v", integer(3)))).message, "v: expected a vector, got 3.")
        << "a value of the wrong kind for the type";
    EXPECT_EQ(compute("probe", with(in("Z", text("138")))).message, "Z: must be at most 137, got 138.")
        << "coercion's message with the engine's full stop";
}

// The record has native set to false and declares w as a vector. The value itself, 1 2, is not
// what is refused: the message is about the type of the input.
TEST_F(Compute, ACapabilityThatIsNotNativeTakesOnlyNumbersAndChoices) {
    const Answer a = compute("formula_outputs", {in("a", integer(1)), in("w", text("1 2"))});
    EXPECT_EQ(a.outcome, kInvalidInput);
    EXPECT_EQ(a.message, "w: a vector input is not supported by this build.");
}

// The condition tests b, but guarded declares just the input a, so b has no value. A condition
// that cannot be worked out counts as broken and stops the request before the runner, so that a
// procedure is not run on inputs its condition has not admitted.
TEST_F(Compute, AConditionThatCannotBeEvaluatedDoesNotHold) {
    const Answer a = compute("guarded", {in("a", integer(1))});
    EXPECT_EQ(a.message, "Guarded: the condition b > 0 does not hold for these inputs.");
    EXPECT_EQ(script.calls, 0);
}

// Two ways to have no value: the output of formula_outputs refers to a symbol that nothing binds,
// and that of no_expr has no expression. Both lie in the package and not in the user's inputs,
// hence the defect message and not a refusal.
TEST_F(Compute, OutputExpressionsThatCannotBeEvaluatedAreDefects) {
    EXPECT_EQ(compute("formula_outputs", {in("a", integer(1))}).message, kDefect);
    EXPECT_EQ(compute("no_expr", {in("a", integer(1))}).message, kDefect);
    EXPECT_EQ(script.calls, 0) << "a capability that is not native never reaches the runner";
}

// A different capital, a trailing blank and an empty text are all unknown keys. The key is neither
// trimmed nor folded, and it is repeated in the message as given.
TEST_F(Compute, KeysAreExact) {
    for (const char* key : {"Probe", "probe ", "", "bohr_level"}) {
        const Answer a = compute(key, {});
        EXPECT_EQ(a.outcome, kInvalidInput);
        EXPECT_EQ(a.message, "unknown capability '" + std::string(key) + "'") << "no full stop";
    }
}

// ---- Finishing -----------------------------------------------------------------------------------------

TEST_F(Compute, FinishingBySolvedResidual) {
    // Calls finish_answer directly, so the residual can be chosen freely. The package holds two
    // records with the key probe; index 0 is the first, the one that a request for this key
    // reaches.
    const ProcedureSpec& probe = registry_.procedures[0];
    struct Case {
        double residual;
        bool solved;
    };
    // The limit of 1e-9 is included: the next row is barely above it and is withheld. NaN is the
    // case to watch when the comparison is rewritten. It fails every ordering test, so the check
    // has to ask whether the residual is within the limit; asking whether it is above would let
    // NaN pass.
    for (const Case c : {Case{0.0, true}, Case{1e-9, true}, Case{1.0000000000000002e-9, false}, Case{HUGE_VAL, false},
                         Case{NAN, false}}) {
        const Answer a = finish_answer(probe, {{"E_out", Json::number(-13.6), "eV"}}, {{"E", 1.0}}, c.residual, registry_);
        EXPECT_EQ(a.outcome, c.solved ? kSolved : kInternalError) << c.residual;
        EXPECT_EQ(a.message, c.solved ? "" : kWithheld);
        EXPECT_EQ(a.value, c.solved ? std::optional(-13.6) : std::nullopt);
        // A withheld result must not leak by another way: the single value is empty and the list
        // of values is too. The unit, names, assumptions and SI inputs stay, so the rest of the
        // answer can still be shown.
        EXPECT_EQ(a.values.size(), c.solved ? 1u : 0u) << "values are dropped when withheld";
        EXPECT_EQ(a.unit, "eV") << "unit of the primary output";
        EXPECT_EQ(a.solved_for, "E_out");
        EXPECT_EQ(a.target, "E_out");
        // The phrase and the unit come from different outputs. The package declares y first and
        // E_out as the primary, so the unit is eV, from E_out, while the phrase is the meaning of
        // y.
        EXPECT_EQ(a.phrase, "first meaning") << "the phrase is the first output's";
        EXPECT_EQ(a.assumptions, (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(a.name, "Probe capability");
        EXPECT_EQ(a.equation, "y = f(E, x)");
        EXPECT_EQ(a.si.size(), 1u);
    }
}

// A list, text, boolean, complex number, null or number beyond the doubles still solves the
// request and stays in the list of values. Just the single value is left empty, so a caller must
// not take an empty value as a sign of failure.
TEST_F(Compute, PrimaryValueOnlyForAFiniteNumber) {
    const ProcedureSpec& probe = registry_.procedures[0];
    for (const char* v : {"[1,2]", R"("text")", "true", R"({"re":1.0,"im":2.0})", "null", "1e400"}) {
        const Answer a = finish_answer(probe, {{"E_out", *parse_json(v), "eV"}}, {}, 0.0, registry_);
        EXPECT_EQ(a.outcome, kSolved) << v;
        EXPECT_FALSE(a.value) << v;
        EXPECT_EQ(a.values.size(), 1u) << v;
    }
}

// A value below the smallest normal double keeps one or two of its digits. Where it is the output asked
// for (the primary) the answer is refused in the capability's name, naming the output, its size, the
// bound and the inputs to change; any other output in that state is shown as 0 and the answer carries
// one line naming it and its size. Zero, the smallest normal double itself and anything that is no
// number are shown as they are, without a line.
TEST_F(Compute, AValueTooSmallToHoldItsDigitsIsRefusedOnlyWhereAskedFor) {
    const ProcedureSpec& probe = registry_.procedures[0];
    // The inputs named are those of type number or integer in declared order, whether given or
    // not: the calls below bind E alone, and x, T, dT, k and Z are still listed. The vector v is
    // not.
    const std::string tail = ", too small for these numbers: change E, x, T, dT, k or Z to make it larger.";
    const std::vector<std::string> assumed{"a", "b"};
    // Lines about outputs shown as 0 follow the capability's own assumptions in the same list, so
    // a and b come first in every expected list.
    const auto with_lines = [&](std::initializer_list<const char*> lines) {
        std::vector<std::string> out = assumed;
        out.insert(out.end(), lines.begin(), lines.end());
        return out;
    };
    // An empty message marks a solved row. Then lines and shown are compared; in a refused row
    // they are left empty and not looked at.
    struct Case {
        std::vector<AnswerValue> values;
        std::string message;             // empty: solved
        std::vector<std::string> lines;  // of a solved answer: its assumptions
        const char* shown;               // of a solved answer: its values as JSON
        const char* why;
    };
    // The search for small values goes into lists and complex numbers: in [1.0, [2.0,
    // 2.225073858507201e-308]] just the innermost number becomes 0 and its neighbours stay. Sizes
    // are again the nearest power of ten, so 3e-310 is called 1e-310, and an output's size is
    // written without its sign: -1.6e-320 is about 1e-320. Texts are left alone even where they
    // spell such a number.
    const Case cases[] = {
        {{{"E_out", Json::number(1.5), "eV"}, {"y", Json::number(4.9406564584124654e-324), "J"}}, "",
         with_lines({"y is about 1e-323, below 2.2e-308, too small for these numbers, and is shown as 0"}),
         "[1.5,0.0]", "the smallest subnormal, in a declared output that is not asked for"},
        {{{"E_out", Json::number(-1.6e-320), "eV"}},
         "Probe capability: with these inputs, E_out (primary meaning) is about 1e-320 eV, below 2.2e-308 eV" +
             tail,
         {}, "", "a negative output asked for"},
        {{{"E_out", Json::number(1.0), "eV"}, {"n", *parse_json("[1.0, [2.0, 2.225073858507201e-308]]"), ""}}, "",
         with_lines({"n is about 1e-308, below 2.2250738585072014e-308, too small for these numbers, and is shown as 0"}),
         "[1.0,[1.0,[2.0,0.0]]]", "inside a nested list, the largest subnormal, above 2.2e-308: the bound in full"},
        {{{"E_out", Json::number(1.0), "eV"}, {"extra", *parse_json(R"({"re": 1.0, "im": 3e-310})"), ""}}, "",
         with_lines({"extra is about 1e-310, below 2.2e-308, too small for these numbers, and is shown as 0"}),
         R"([1.0,{"re":1.0,"im":0.0}])", "the part of a complex number, in an output the capability does not declare"},
        {{{"y", Json::number(5e-324), "J"}, {"E_out", Json::number(5e-324), "eV"}},
         "Probe capability: with these inputs, E_out (primary meaning) is about 1e-323 eV, below 2.2e-308 eV" +
             tail,
         {}, "", "the output asked for refuses, wherever it stands"},
        {{{"E_out", Json::number(2.2250738585072014e-308), "eV"}}, "", assumed, "[2.2250738585072014e-308]",
         "the smallest normal double holds its digits"},
        {{{"E_out", Json::number(0.0), "eV"}, {"y", Json::number(-0.0), "J"}}, "", assumed, "[0.0,0.0]",
         "a zero is shown, without a line"},
        {{{"E_out", Json::number(1e-300), "eV"}, {"n", *parse_json(R"(["3e-310", true, null])"), ""}}, "", assumed,
         R"([1e-300,["3e-310",true,null]])", "a text that reads as a subnormal is a text"},
    };
    // Writes the values as one JSON list, so that a row can give nested results as a short text
    // and the comparison covers numbers, lists and objects alike.
    const auto shown = [](const Answer& a) {
        Json items = Json::array();
        for (const AnswerValue& v : a.values) items.items().push_back(v.value);
        return write_json(items);
    };
    for (const Case& c : cases) {
        // The residual is 0, so the check on the result passes and what is seen here comes from
        // the size of the values alone.
        const Answer a = finish_answer(probe, c.values, {{"E", 1.0}}, 0.0, registry_);
        EXPECT_EQ(a.outcome, c.message.empty() ? kSolved : kInvalidInput) << c.why;
        EXPECT_EQ(a.message, c.message) << c.why;
        EXPECT_EQ(a.solved_for, "E_out") << c.why;
        EXPECT_EQ(a.si, (std::vector<SiEntry>{{"E", 1.0}})) << c.why;
        if (c.message.empty()) {
            EXPECT_EQ(a.assumptions, c.lines) << c.why;
            EXPECT_EQ(shown(a), c.shown) << c.why;
            continue;
        }
        // A refused answer carries no values, not even those of other outputs that could be held
        // in full.
        EXPECT_TRUE(a.values.empty()) << c.why;
        EXPECT_FALSE(a.value) << c.why;
    }
    // A result the check withholds stays withheld: the refusal is for answers that passed it.
    const Answer withheld = finish_answer(probe, {{"E_out", Json::number(5e-324), "eV"}}, {}, HUGE_VAL, registry_);
    // The same tiny value as in a refused row, but with an infinite residual. The residual decides
    // first: a result that failed its check must not come back with advice on how to change the
    // inputs.
    EXPECT_EQ(withheld.message, kWithheld);
    // Through the runner: the refusal reaches the reply like the procedure's own.
    script.outcome = ProcedureOutcome{ProcedureOutcome::Solved{{{"E_out", Json::number(1e-315)}}, 0.0, {}}};
    // Repeats the refusal from the outside. The runner reports a plain solution, and the answer
    // still becomes invalid input, with the unit eV taken from the declared kind of E_out.
    const Answer through = compute("probe", {in("E", integer(1)), in("x", integer(2))});
    EXPECT_EQ(through.outcome, kInvalidInput);
    EXPECT_EQ(through.message,
              "Probe capability: with these inputs, E_out (primary meaning) is about 1e-315 eV, below 2.2e-308 eV" +
                  tail);
}

// Outputs the runner names as beyond the doubles, each with its refusal and its size: the one asked for
// refuses the answer with the runner's own refusal; the others are shown as 0 (below) with one line each, in
// the order of the outputs, or left out (above) with one line each after those, the size beyond the doubles
// as no size at all.
TEST_F(Compute, OutputsTheRunnerNamesBeyondTheDoubles) {
    // Takes the size before the message so that the rows read well, and puts the two in the order
    // of the struct. The size is a base-ten logarithm: -317.2 stands for about 1e-317 and 400.2
    // for about 1e400, and an infinite one means that no size can be stated.
    const auto beyond = [](const char* output, double size, const char* message) {
        return OutputBeyondDoubles{output, message, size};
    };
    struct Case {
        std::vector<OutputBeyondDoubles> beyond;
        std::string message;             // empty: solved
        std::vector<std::string> lines;  // of a solved answer: the lines after the assumptions
        const char* values;              // of a solved answer: the names of its values
        const char* why;
    };
    // The sign of the size chooses the treatment: below zero the output is shown as 0, above zero
    // it is left out. The runner's own message is used just for E_out, the output asked for; for y
    // and n the engine writes its line, so "y is tiny" does not appear. Rows that name n before y
    // show that the lines do not follow the order of the runner's list. The output w has no value
    // at all and still gets its line.
    const Case cases[] = {
        {{beyond("y", -317.2, "y is about 1e-317, below 2.2e-308, too small for these numbers: give more")}, "",
         {"y is about 1e-317, below 2.2e-308, too small for these numbers, and is shown as 0"}, "E_out y n",
         "another output"},
        {{beyond("n", -4e9, "n is tiny"), beyond("y", -HUGE_VAL, "y is tiny")}, "",
         {"y is below 2.2e-308, too small for these numbers, and is shown as 0",
          "n is about 10^(-4e+09), below 2.2e-308, too small for these numbers, and is shown as 0"},
         "E_out y n", "two outputs, in the order of the outputs; a size of more than nine digits; no size"},
        {{beyond("n", 400.2, "n is huge"), beyond("y", -317.2, "y is tiny")}, "",
         {"y is about 1e-317, below 2.2e-308, too small for these numbers, and is shown as 0",
          "n is about 1e400, above 1.8e308, too large for these numbers, and is left out"},
         "E_out y", "an output above the doubles is left out, its line after those shown as 0"},
        {{beyond("w", HUGE_VAL, "w is huge")}, "", {"w is above 1.8e308, too large for these numbers, and is left out"},
         "E_out y n", "one the runner gave none for, its size beyond the doubles"},
        {{beyond("y", -400, "y is tiny"), beyond("E_out", -309.5, "the energy is about 1e-310, below 2.2e-308: give more")},
         "Probe capability: the energy is about 1e-310, below 2.2e-308: give more.", {}, "", "the output asked for"},
        {{beyond("E_out", 309.5, "the energy is about 1e310, above 1.8e308: give more")},
         "Probe capability: the energy is about 1e310, above 1.8e308: give more.", {}, "", "asked for, and too large"},
    };
    for (const Case& c : cases) {
        // The values are the same in each row, with y and n at 0, and just the list of outputs
        // beyond the doubles changes. Any difference between the answers therefore comes from that
        // list.
        script.outcome = ProcedureOutcome{ProcedureOutcome::Solved{
            {{"E_out", Json::number(2.5)}, {"y", Json::number(0.0)}, {"n", Json::number(0.0)}}, 0.0, c.beyond}};
        const Answer a = compute("probe", {in("E", integer(1)), in("x", integer(2))});
        EXPECT_EQ(a.outcome, c.message.empty() ? kSolved : kInvalidInput) << c.why;
        EXPECT_EQ(a.message, c.message) << c.why;
        if (!c.message.empty()) continue;
        // Guards the next line, which steps over the two assumptions of probe. With fewer than two
        // entries that step would run past the end of the list.
        ASSERT_GE(a.assumptions.size(), 2u) << c.why;
        EXPECT_EQ(std::vector<std::string>(a.assumptions.begin() + 2, a.assumptions.end()), c.lines) << c.why;
        std::string names;
        // Joins the names in order, which shows both that an output was left out and that the
        // remaining ones kept their places.
        for (const AnswerValue& v : a.values) names += (names.empty() ? "" : " ") + v.name;
        EXPECT_EQ(names, c.values) << c.why;
        // The value asked for is untouched by notes on other outputs.
        EXPECT_EQ(a.value, 2.5) << c.why;
    }
}

// The unit comes from the kind, not from the name of the output. The kind number, an unknown kind
// and an empty one all give an empty text and no error.
TEST_F(Compute, UnitsOfOutputs) {
    EXPECT_EQ(kind_unit_text(registry_, "energy"), "J");
    EXPECT_EQ(kind_unit_text(registry_, "energy_ev"), "eV");
    EXPECT_EQ(kind_unit_text(registry_, "number"), "");
    EXPECT_EQ(kind_unit_text(registry_, "no_such_kind"), "");
    EXPECT_EQ(kind_unit_text(registry_, ""), "");
    // The output extra is not declared by probe. It is kept, in its place and without a unit, so a
    // runner may return more than the package lists.
    const auto values = build_answer_values({{"y", Json::number(1.0)}, {"extra", Json::number(2.0)}, {"n", Json::number(3.0)}},
                                            registry_.procedures[0], registry_);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].unit, "J");
    EXPECT_EQ(values[1].unit, "") << "an output the capability does not declare";
    EXPECT_EQ(values[2].unit, "") << "kind number";
    // Index 1 is the record bare. Its unit has to be an empty text and not absent: the reply then
    // says "unit":"", whereas a refusal says null.
    const Answer bare = finish_answer(registry_.procedures[1], {}, {}, 0.0, registry_);
    EXPECT_EQ(bare.unit, "") << "a primary output of kind number: present and empty";
    EXPECT_EQ(write_compute_reply(bare).find(R"("unit":"")") != std::string::npos, true);
}

// ---- JSON entry ---------------------------------------------------------------------------------------

TEST_F(Compute, JsonEntry) {
    // Just the start of the reply is compared, up to solved_for, so fields after it may change
    // without breaking this test.
    const std::string solved = compute_json(registry_, R"({"key":"probe","inputs":{"E":"2 eV","x":1}})");
    EXPECT_EQ(solved.rfind(R"({"outcome":"SOLVED","message":"","value":1.5,"unit":"eV","solved_for":"E_out",)", 0), 0u) << solved;
    // The slot is looked up by a text made of key, inputs and target, with null for the target
    // that the request left out. The inputs stand as in the request, "2 eV" and not its SI value.
    const std::string key_text = R"(["probe",{"E":"2 eV","x":1},null])";
    ASSERT_TRUE(last_solved_answer(key_text));

    // Text that cannot be parsed is turned away before any computation and leaves the stored
    // answer alone. The order of these calls matters: the slot must still be filled here, so that
    // the unknown key below is what empties it.
    const std::string words = compute_json(registry_, "compute the energy please");
    EXPECT_EQ(words.rfind(R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )", 0), 0u) << words;
    EXPECT_TRUE(last_solved_answer(key_text)) << "a text that is not JSON leaves the slot as it was";

    // A well-formed request that fails does replace the state of the slot. Otherwise a later
    // lookup could find an answer that no longer belongs to the latest computation.
    EXPECT_EQ(compute_json(registry_, R"({"key":"bohr_level","inputs":{}})"),
              R"({"outcome":"INVALID_INPUT","message":"unknown capability 'bohr_level'","value":null,"unit":null})");
    EXPECT_FALSE(last_solved_answer(key_text)) << "any other outcome empties the slot";

    // Valid JSON of the wrong shape is not a format error. Where there is no key, or one that is
    // not a string, the key counts as empty and the reply is the one for an unknown capability.
    for (const char* request : {"[1,2]", "3", R"({"inputs":{}})", R"({"key":5})"})
        EXPECT_EQ(compute_json(registry_, request),
                  R"({"outcome":"INVALID_INPUT","message":"unknown capability ''","value":null,"unit":null})")
            << request;
}

TEST_F(Compute, JsonEntryReadsBothFormsOfInputs) {
    const std::string as_object = compute_json(registry_, R"({"key":"probe","inputs":{"E":1,"x":2}})");
    // Copied before the second request, because that one overwrites the inputs in the script.
    const ProcedureInputs seen = script.inputs;
    const std::string as_pairs = compute_json(registry_, R"({"key":"probe","inputs":[["E",1],["x",2]]})");
    // The whole replies are equal, and the next line compares the bound inputs as well, so the two
    // forms may not differ in anything a procedure could notice.
    EXPECT_EQ(as_object, as_pairs);
    EXPECT_EQ(script.inputs, seen);

    struct Case {
        const char* inputs;
        const char* message;
        const char* why;
    };
    // Malformed inputs are not rejected as such; they are read as far as they go and then meet the
    // ordinary rules. An element without a name gets an empty one, which no capability declares,
    // and a pair without a value gives null, which E cannot read.
    const Case cases[] = {
        {R"([[5, 1]])", "'' is not an input of probe.", "a name that is no string is empty"},
        {R"("E")", "probe needs E, x", "a string is no inputs at all"},
        {R"(["E"])", "'' is not an input of probe.", "an element that is no pair: empty name"},
        {R"([["E"]])", "cannot read E=None", "a pair without a value gives null"},
        {R"([["E", 1, 2], ["x", 3, 4]])", "", "items after the second are ignored"},
        {R"([])", "probe needs E, x", "an empty array"},
        {R"(null)", "probe needs E, x", "null"},
        {R"({"E": 1, "x": 5, "E": 2})", "", "a repeated member: first position, last value"},
    };
    for (const auto& c : cases) {
        const std::string reply = compute_json(registry_, std::string(R"({"key":"probe","inputs":)") + c.inputs + "}");
        const Json parsed = *parse_json(reply);
        // Compares the beginning of the message, so the rows can leave out the list of inputs and
        // the example that follow.
        EXPECT_EQ(parsed.find("message")->text().rfind(c.message, 0), 0u) << c.why << ": " << reply;
    }
    // Refers to the last row of the table, the latest to reach the runner. Keep that row last, or
    // move this check along with it.
    EXPECT_EQ(std::get<double>(script.inputs.at("E").v), 2.0) << "the last value of a repeated member";
}

TEST_F(Compute, JsonEntryKeepsTheCostOfTheComputation) {
    // Replaces the scripted runner with one that spends a known amount: seven steps of the budget.
    // Nothing is written to the script, so this test reads its results from the slot.
    registry_.runner = [](std::string_view, const ProcedureInputs&) {
        for (int k = 0; k < 7; ++k) (void)budget_step();
        return ProcedureOutcome{ProcedureOutcome::Solved{{{"E_out", Json::number(1.0)}}, 0.0}};
    };
    compute_json(registry_, R"({"key":"probe","inputs":{"E":1,"x":2},"target":"E_out"})");
    // The slot holds a pair: the answer first, then the steps that the computation took. With a
    // target in the request the third part of the key is that name and not null.
    const auto slot = last_solved_answer(R"(["probe",{"E":1,"x":2},"E_out"])");
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->second, 7u);
    EXPECT_EQ(slot->first.outcome, kSolved);
    // The key is compared as text, so the same inputs in another order are a different key. A miss
    // of this kind means that the answer is not found, not that a wrong one is returned.
    EXPECT_FALSE(last_solved_answer(R"(["probe",{"x":2,"E":1},"E_out"])")) << "member order counts";
}

// The key is built from the request's own text: 2.50 and 1e3 are not normalised, so 2.5 in place
// of 2.50 gives another key. It holds key, inputs and target in that order whatever the order in
// the request, and leaves out other members. The function takes any JSON value; one that is not an
// object gives three nulls.
TEST(FigureCacheKey, MembersAsGiven) {
    struct Case {
        const char* request;
        const char* key;
        const char* why;
    };
    const Case cases[] = {
        {R"({"target":"t","inputs":{"b":2.50,"a":1e3},"key":"k","other":1})", R"(["k",{"b":2.50,"a":1e3},"t"])",
         "fixed order, number texts kept, other members dropped"},
        {R"({"key":"k"})", R"(["k",null,null])", "missing members are null"},
        {R"({"key":"k","target":null,"inputs":[["a",1]]})", R"(["k",[["a",1]],null])", "a null target"},
        {R"([1])", R"([null,null,null])", "not an object"},
        {R"({"key":"k","key":"j","inputs":{"a":1,"a":2}})", R"(["j",{"a":2},null])", "repeated members collapse"},
    };
    for (const auto& c : cases) EXPECT_EQ(figure_cache_key(*parse_json(c.request)), c.key) << c.why;
}

}  // namespace

}  // namespace engine_compute_test
