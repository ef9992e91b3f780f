// Why a relation gives no value: the outcome code and the sentence for each failure of the solver.
#include <cmath>

#include "engine/formula.h"
#include "runtime/num.h"

namespace vorn {

namespace {

// Takes its own copy and changes it in place, so the kind name in the relation keeps its
// underscores: "electric_charge" reads "electric charge" in a sentence.
std::string blanks_for_underscores(std::string s) {
    for (char& c : s)
        if (c == '_') c = ' ';
    return s;
}

// The pieces of a sentence about one symbol of the relation.
struct SymbolWords {
    std::string described;  // the description, or the kind in words
    std::string unit;       // the kind's unit; empty for none and for "1"
    std::string required;   // what its sign demands

    // The blank belongs to the suffix, so a caller can append it straight after a number; without
    // a unit nothing is added and no stray blank stands before the punctuation.
    std::string unit_suffix() const { return unit.empty() ? std::string() : " " + unit; }
};

// Looks the symbol up by its exact name. A name the relation does not hold is no error: the
// description and unit stay empty and the demand stays "valid".
SymbolWords words_for(const RelationSpec& relation, const TextMap<KindSpec>& kinds, std::string_view name) {
    SymbolWords w;
    w.required = "valid";
    for (const auto& s : relation.symbols) {
        if (s.name != name) continue;
        w.described = s.desc.empty() ? blanks_for_underscores(s.kind) : s.desc;
        // A kind missing from the table leaves the unit empty, and so does "1", since a pure
        // number would otherwise read "0.5 1".
        if (const auto k = kinds.find(s.kind); k != kinds.end() && k->second.unit != "1") w.unit = k->second.unit;
        // Any other sign text keeps "valid", so "must be " + required still forms a sentence for a
        // symbol without a sign rule.
        if (s.sign == "positive") {
            w.required = "greater than zero";
        } else if (s.sign == "nonnegative") {
            w.required = "zero or more";
        }
        break;
    }
    return w;
}

// A decimal exponent as written after "1e": rounded down, a whole number without a point.
std::string exponent_text(double m) { return plain_decimal_text(std::floor(m)); }

// Shared by the sentences where the inputs together lead to an impossible result. A single input
// of the wrong sign is named by itself instead.
constexpr std::string_view kCannotAllHold = "These inputs cannot all hold at once: check each value and its unit.";

}  // namespace

// Drops only an empty unit. A "1" passed here would be printed; words_for removes it for the
// sentences below.
std::string format_value_with_unit(double x, std::string_view unit) {
    std::string out = format_significant(4, x);
    if (!unit.empty()) {
        out += ' ';
        out += unit;
    }
    return out;
}

// Limits of the computation (a result beyond the doubles, or digits lost to cancellation) are out
// of scope, several solutions are ambiguous, and the rest is put down to the inputs. The visitor
// has no catch-all, so an alternative added to SolveFailure does not compile until it is handled
// here and in explain_no_solution.
std::string_view no_solution_outcome(const SolveFailure& failure) {
    struct Visitor {
        std::string_view operator()(const SeveralSolutions&) const { return kAmbiguous; }
        std::string_view operator()(const OutOfRange&) const { return kOutOfScope; }
        std::string_view operator()(const Unreliable&) const { return kOutOfScope; }
        std::string_view operator()(const InputSignViolation&) const { return kInvalidInput; }
        std::string_view operator()(const SignViolation&) const { return kInvalidInput; }
        std::string_view operator()(const NoRealSolution&) const { return kInvalidInput; }
        std::string_view operator()(const ImpossibleSign&) const { return kInvalidInput; }
    };
    return std::visit(Visitor{}, failure);
}

// The text starts in mid-sentence because answer_no_solution puts the relation's name and a colon
// before it.
std::string explain_no_solution(const RelationSpec& relation, const TextMap<KindSpec>& kinds,
                                const SolveFailure& failure, const ValueTexts& value_texts) {
    struct Visitor {
        const RelationSpec& rel;
        const TextMap<KindSpec>& kinds;
        const ValueTexts& texts;

        SymbolWords words(std::string_view name) const { return words_for(rel, kinds, name); }
        // "length (x)"
        static std::string quantity(const SymbolWords& w, std::string_view name) {
            std::string out = w.described;
            out += " (";
            out += name;
            out += ')';
            return out;
        }

        std::string operator()(const InputSignViolation& f) const {
            const auto w = words(f.symbol);
            // This is the value's text from the caller, not a formatted double, so users can
            // recognise what they gave.
            const auto given = texts.find(f.symbol);
            std::string out = quantity(w, f.symbol);
            out += " must be " + w.required + ", but it was given as ";
            if (given != texts.end()) out += given->second;
            out += ". Check this input.";
            return out;
        }
        std::string operator()(const SignViolation& f) const {
            const auto w = words(f.symbol);
            std::string out = "with these inputs, " + quantity(w, f.symbol) + " would come out as ";
            // The first value stands for all of them. The test for an empty list is needed because
            // front() on an empty vector is undefined; 0 is shown then.
            out += format_value_with_unit(f.values.empty() ? 0.0 : f.values.front(), w.unit);
            out += ", which is impossible: it must be " + w.required + ". ";
            out += kCannotAllHold;
            return out;
        }
        std::string operator()(const NoRealSolution& f) const {
            std::string out = "with these inputs, no real value of " + quantity(words(f.symbol), f.symbol);
            out += " satisfies the formula (it would need, for example, the square root or logarithm of a negative "
                   "number, or a division by zero). ";
            out += kCannotAllHold;
            return out;
        }
        std::string operator()(const SeveralSolutions& f) const {
            const auto w = words(f.symbol);
            std::string out = "these inputs allow " + std::to_string(f.values.size()) + " values of " +
                              quantity(w, f.symbol) + ": ";
            for (std::size_t i = 0; i < f.values.size(); ++i) {
                if (i > 0) out += ", ";
                out += format_value_with_unit(f.values[i], w.unit);
            }
            out += ". The formula alone cannot choose between them; use a capability or a condition that tells them "
                   "apart.";
            return out;
        }
        std::string operator()(const OutOfRange& f) const {
            const auto w = words(f.symbol);
            // The value itself fits no double, so the failure carries its decimal logarithm.
            // Rounding down gives the exponent of scientific notation: -320.4 is about 4e-321 and
            // reads "1e-321", where cutting off the fraction would give 1e-320.
            std::string out = "with these inputs, " + quantity(w, f.symbol) + " comes out at about 1e" +
                              exponent_text(f.exponent) + w.unit_suffix();
            // The exponent's sign alone tells too small from too large.
            if (f.exponent < 0.0) {
                out += ", smaller than the smallest number this program can represent (about 1e-308): it is "
                       "effectively zero.";
            } else {
                out += ", larger than the largest number this program can represent (about 1e308).";
            }
            return out;
        }
        // Quotes no number, since none of its digits would mean anything.
        std::string operator()(const Unreliable& f) const {
            return "with these inputs " + quantity(words(f.symbol), f.symbol) +
                   " cannot be computed reliably: nearly equal quantities cancel in the formula and no digit of the "
                   "result survives in double precision. Check each value and its unit.";
        }
        std::string operator()(const ImpossibleSign& f) const {
            const auto w = words(f.symbol);
            std::string out = "with these inputs, " + quantity(w, f.symbol) + " would come out at about ";
            // A logarithm holds only the size, so the sign comes separately: sign -1 with exponent
            // 310.7 reads "-1e310".
            if (f.sign < 0.0) out += '-';
            out += "1e" + exponent_text(f.exponent) + w.unit_suffix();
            out += ", which is impossible: it must be " + w.required + ". ";
            out += kCannotAllHold;
            return out;
        }
    };
    // The members are filled in the order they are declared. They are references, which is enough
    // because the visitor ends with this call and the result is a string of its own.
    return std::visit(Visitor{relation, kinds, value_texts}, failure);
}

// Outcome code and sentence come from the same failure, so they cannot disagree. The SI values go
// into the answer even though nothing was solved, and the target is copied because it arrives as a
// view.
Answer answer_no_solution(const RelationSpec& relation, const TextMap<KindSpec>& kinds, const SolveFailure& failure,
                          const ValueTexts& value_texts, std::string_view target, std::vector<SiEntry> si) {
    std::string message = relation.name;
    message += ": ";
    message += explain_no_solution(relation, kinds, failure, value_texts);
    Answer a = new_answer(no_solution_outcome(failure), std::move(message));
    a.solved_for = std::string(target);
    a.si = std::move(si);
    return a;
}

}  // namespace vorn
