// Formula capabilities: the given inputs bound to a relation's symbols, defaults filled in, the target
// chosen, the relation solved, and the value checked against the relation and for digits lost to
// cancellation before it is shown.
#include <cmath>

#include "engine/engine.h"
#include "engine/formula.h"
#include "engine/units.h"
#include "numeric/pymath.h"
#include "runtime/num.h"
#include "runtime/py.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// Matches the exact symbol name only. Other spellings have to pass through resolve_symbol_name
// first.
const SymbolSpec* find_symbol(const RelationSpec& rel, std::string_view name) {
    for (const auto& s : rel.symbols)
        if (s.name == name) return &s;
    return nullptr;
}

// The unit of a kind in the package's table; empty when the table has no such kind.
std::string_view kind_unit(const ModelRegistry& registry, std::string_view kind) {
    const KindSpec* k = registry.find_kind(kind);
    return k == nullptr ? std::string_view() : std::string_view(k->unit);
}

// "v (speed, m/s), d (length, m), T1 (temperature/hot, K)": the quantities a refusal lists.
std::string symbol_list_text(const ModelRegistry& registry, const RelationSpec& rel) {
    std::string out;
    for (std::size_t i = 0; i < rel.symbols.size(); ++i) {
        const SymbolSpec& s = rel.symbols[i];
        if (i > 0) out += ", ";
        out += s.name;
        out += " (";
        out += with_blanks(s.kind);
        if (s.role != "plain") {
            out += '/';
            out += s.role;
        }
        out += ", ";
        out += kind_unit(registry, s.kind);
        out += ')';
    }
    return out;
}

// "t (time, s)": a quantity the request still lacks.
std::string missing_quantity_text(const ModelRegistry& registry, const SymbolSpec& s) {
    std::string out = s.name + " (";
    out += s.desc.empty() ? s.kind : s.desc;
    out += ", ";
    out += kind_unit(registry, s.kind);
    out += ')';
    return out;
}

// "v='... m/s'": one argument of the example call.
std::string example_argument_text(const ModelRegistry& registry, const SymbolSpec& s) {
    std::string out = s.name + "='... ";
    out += kind_unit(registry, s.kind);
    out += '\'';
    return out;
}

// How the target is named in the answer: its description, or its kind in words.
std::string target_phrase(const SymbolSpec& s) { return s.desc.empty() ? with_blanks(s.kind) : s.desc; }

// One given input bound to its symbol: the SI value and the text the user's value is quoted with.
struct Bound {
    double si;
    std::string text;
};

// The text quotes the user's own number and unit, rounded to six significant digits, while si
// carries the converted value unrounded: 36 km/h gives si 10 and the text 36 km/h. A reading error
// is passed on as the finished answer.
std::expected<Bound, Answer> bind_input(const ModelRegistry& registry, const SymbolSpec& symbol,
                                        const ComputeInput& given) {
    const auto q = read_quantity_input(given, registry.find_kind(symbol.kind));
    if (!q) return std::unexpected(q.error());
    std::string text = format_significant(6, q->number);
    text += ' ';
    text += q->unit;
    // Without a unit the blank added above would be left at the end of the text.
    return Bound{q->si, std::string(trim_white_space(text))};
}

// The answer for a value whose error estimate leaves too few certain digits.
Answer cancellation_answer(const ModelRegistry& registry, const RelationSpec& rel, const SymbolSpec& target,
                           double x, double rel_error, std::vector<SiEntry> si) {
    // The count of certain digits is the whole part of -log10 of the relative error: 3e-4 gives
    // 3.52, so 3 digits.
    double digits = std::floor(-log10_f64(rel_error));
    // Written as a negation so that NaN ends up as 0 too, along with the negative counts that come
    // from a relative error above 1.
    if (!(digits >= 0.0)) digits = 0.0;
    // The bound keeps the conversion to int in range. compute_formula calls this only for errors
    // above 1e-5, which leaves about four digits at most.
    const int n = static_cast<int>(std::fmin(digits, 17.0));
    const std::string phrase = target_phrase(target);
    const std::string advice =
        ". Give the inputs with more significant digits, or check that they are not almost equal by mistake.";
    std::string message = rel.name;
    // With one certain digit or none, no number is quoted. From two on, the value is rounded to
    // the digits that hold: 0.0123456 with n = 3 is quoted as 0.0123.
    if (n <= 1) {
        message += ": with these inputs " + phrase + " (" + target.name +
                   ") cannot be computed reliably: nearly equal quantities cancel in the formula";
    } else {
        const std::string_view unit = kind_unit(registry, target.kind);
        message += ": with these inputs only about " + std::to_string(n) + " significant digits of " + phrase + " (" +
                   target.name + ") are certain (nearly equal quantities cancel in the formula): " + phrase + " ≈ " +
                   format_significant(static_cast<unsigned>(n), x);
        // The unit 1 marks a pure number and is not printed after it.
        if (!unit.empty() && unit != "1") {
            message += ' ';
            message += unit;
        }
    }
    message += advice;
    // The value field stays unset, so the rounded estimate appears only inside the message and the
    // reply's value is null.
    Answer a = new_answer(kOutOfScope, std::move(message));
    a.solved_for = target.name;
    a.si = std::move(si);
    return a;
}

}  // namespace

// Binds the inputs, resolves a requested target, fills in defaults, makes sure that one unknown is
// left, solves for it and tests the result in the relation. A stage that fails returns its own
// answer at once. The target is resolved before the defaults so that a symbol that has a default
// can still be asked for.
Answer compute_formula(const ModelRegistry& registry, const RelationSpec& relation,
                       std::span<const ComputeInput> inputs, std::optional<std::string_view> requested) {
    const std::string& key = relation.key;
    const std::string quantities = symbol_list_text(registry, relation);

    // Both maps are keyed by the symbol's resolved name: known holds the SI values for the solver,
    // value_texts the wording for refusals. given_order remembers the sequence in which the
    // symbols came.
    ExprBindings known;
    ValueTexts value_texts;
    std::vector<std::string> given_order;
    for (const ComputeInput& given : inputs) {
        const auto name = resolve_symbol_name(relation.symbols, registry.labels, given.name);
        if (!name)
            return new_answer(kInvalidInput, "'" + given.name + "' is not an input of " + key + ". It takes: " + quantities + ".");
        // The dereference relies on resolve_symbol_name returning the name of a symbol of this
        // relation.
        auto bound = bind_input(registry, *find_symbol(relation, *name), given);
        if (!bound) return std::move(bound).error();
        // A quantity given twice, perhaps under two spellings, keeps its first place in
        // given_order and takes the later value and text. Without the test on fresh it would be
        // listed twice in si.
        const auto [at, fresh] = known.insert_or_assign(*name, bound->si);
        if (fresh) given_order.push_back(*name);
        value_texts.insert_or_assign(*name, std::move(bound->text));
    }

    std::optional<std::string> target;
    if (requested) {
        target = resolve_symbol_name(relation.symbols, registry.labels, *requested);
        if (!target)
            return new_answer(kInvalidInput, "target '" + std::string(*requested) + "' is not a quantity of " + key +
                                                 ". It has: " + quantities + ".");
        // At this point known holds only what the request gave, so a default cannot trigger this
        // refusal.
        if (known.contains(*target))
            return new_answer(kInvalidInput, *target + " is given as an input and asked for as the target.");
    }

    std::vector<std::string> assumptions = relation.assumptions;
    for (const SymbolSpec& s : relation.symbols) {
        // A given value wins over the default, and the requested target gets none, since otherwise
        // nothing would be left to compute.
        if (known.contains(s.name) || (target && s.name == *target) || !s.default_value) continue;
        const SymbolDefault& d = *s.default_value;
        const auto unit = parse_unit(d.unit);
        // The symbol then stays unknown and is treated like any other quantity that was not given.
        if (!unit) continue;
        // The same conversion to SI as for a unit with a shifted zero: 20 degrees Celsius, with
        // scale 1 and offset 273.15, becomes 293.15 K.
        known.insert_or_assign(s.name, unit->offset + unit->scale * d.value);
        given_order.push_back(s.name);
        value_texts.insert_or_assign(s.name, "default: " + d.assumption.value_or(""));
        assumptions.push_back(d.assumption ? *d.assumption : "default " + s.name);
    }

    std::vector<const SymbolSpec*> unknowns;
    for (const SymbolSpec& s : relation.symbols)
        if (!known.contains(s.name)) unknowns.push_back(&s);
    // A single unknown is the target. With several, the relation's left-hand symbol is taken if it
    // is among them: for v = d / t with only d given, v becomes the target and the reply below
    // asks for t.
    if (!target) {
        if (unknowns.size() == 1) {
            target = unknowns.front()->name;
        } else {
            for (const SymbolSpec* s : unknowns)
                if (s->name == relation.lhs) target = s->name;
        }
    }
    // A requested target is never in known, so this is reached only when none was requested.
    // Values filled in from defaults count as given here.
    if (unknowns.empty())
        return new_answer(kInvalidInput,
                          "every quantity of " + key + " is given; leave out the one to compute (or pass target=).");

    std::vector<const SymbolSpec*> others;
    // Everything unknown besides the target has to come from the user. Without a target all
    // unknowns land here.
    for (const SymbolSpec* s : unknowns)
        if (!target || s->name != *target) others.push_back(s);
    if (!target || !others.empty()) {
        std::string message = key + " needs ";
        for (std::size_t i = 0; i < others.size(); ++i) {
            if (i > 0) message += ", ";
            message += missing_quantity_text(registry, *others[i]);
        }
        message += ". Example: solve(" + string_repr(key);
        // The example call leaves out only the quantity to compute and lists all others, including
        // those already given, so that it shows a complete request.
        const std::string_view left_out = target ? std::string_view(*target) : std::string_view(relation.lhs);
        for (const SymbolSpec& s : relation.symbols) {
            if (s.name == left_out) continue;
            message += ", ";
            message += example_argument_text(registry, s);
        }
        message += ").";
        return new_answer(kNeedsInput, std::move(message));
    }

    std::vector<SiEntry> si;
    si.reserve(given_order.size());
    // Inputs come first in the order given, then defaults in the relation's order. Every name in
    // given_order was put into known beforehand, so the lookup finds it.
    for (const std::string& name : given_order) si.emplace_back(name, known.find(name)->second);

    const SymbolSpec& t = *find_symbol(relation, *target);
    const auto solved = solve_relation(relation, t.name, known);
    if (!solved) return answer_no_solution(relation, registry.kinds, solved.error(), value_texts, t.name, std::move(si));
    const double x = solved->value, e = solved->error;

    // The result is put back beside the inputs so that the relation can be tested as a whole.
    // known itself keeps only the inputs and defaults.
    ExprBindings with_target = known;
    with_target.insert_or_assign(t.name, x);
    const auto residual = relation_residual(relation, with_target);
    // A relation that cannot be evaluated at the value found is reported in the same way as one
    // without a real solution.
    if (!residual)
        return answer_no_solution(relation, registry.kinds, NoRealSolution{t.name}, value_texts, t.name, std::move(si));
    // Either bound is enough: 3e-9 against an allowance of 1e-9 passes the first, 5e-10 against
    // 1e-12 passes the second. A NaN residual fails both.
    const bool ok = residual->first <= 4.0 * residual->second || residual->first <= 1e-9;
    // The solver's error is absolute and is made relative here. A result of exactly zero has no
    // relative error, and 0.0 avoids the division.
    const double rel_error = x != 0.0 ? e / std::fabs(x) : 0.0;

    // For x = 2.0 and e = 1e-3 the relative error is 5e-4, so the answer is a refusal that speaks
    // of about 3 digits. A value that failed the residual test does not come here but is withheld
    // below.
    if (ok && rel_error > 1e-5 && relation.dimensions_consistent)
        return cancellation_answer(registry, relation, t, x, rel_error, std::move(si));

    // When the value is withheld the outcome is an internal error and value stays unset, while the
    // unit, the inputs and the equation are still filled in.
    const bool shown = ok && relation.dimensions_consistent;
    Answer a = new_answer(shown ? kSolved : kInternalError, "");
    if (shown) a.value = x;
    a.unit = std::string(kind_unit(registry, t.kind));
    a.solved_for = t.name;
    a.si = std::move(si);
    a.target = t.name;
    a.phrase = target_phrase(t);
    a.assumptions = std::move(assumptions);
    if (!relation.requires_.empty()) {
        // All conditions go into a single line, placed after the relation's own assumptions and
        // those of the defaults.
        std::string situation = "the situation is: ";
        for (std::size_t i = 0; i < relation.requires_.size(); ++i) {
            if (i > 0) situation += ", ";
            situation += with_blanks(relation.requires_[i]);
        }
        a.assumptions.push_back(std::move(situation));
    }
    a.name = relation.name;
    a.equation = relation.equation;
    return a;
}

}  // namespace vorn
