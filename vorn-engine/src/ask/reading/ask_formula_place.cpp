/*
 * Turns the numbers of a question into the inputs of one formula. read_stated_values walks the
 * tokens once and makes a list of values, and values_written_for returns a list parallel to it,
 * joined through each value's token. place_formula_values takes both, scores each value against
 * each variable but the asked one, and has assign_values_to_slots pick the pairs. Only then do
 * implied phrases fill variables still free, so a stated value wins over an implied one.
 * WrittenFor::variable is a position in relation.symbols, so the symbol pairs must have been
 * matched against the same relation that is placed here.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "ask/reading/ask_formula.h"
#include "ask/words/ask_numbers.h"
#include "ask/reading/ask_assign.h"
#include "runtime/num.h"

namespace vorn {

namespace {

constexpr float kPlacementMargin = 1.25f;
// Lets a value whose surrounding words match nothing still score above 0 when its dimension alone
// decides the variable.
constexpr float kSingleKindBonus = 1.0f;
// The score of a value on the variable it is written for: above any score of words and kind.
constexpr float kWrittenForScore = 1.0e6f;

// The description's terms and the terms of every label phrase of the variable's kind and role; a
// "plain" label speaks only for a variable of no particular role.
WordSet given_variable_words(const SymbolSpec& variable, const ModelPackage& package) {
    WordSet words = to_word_set(text_terms(variable.desc));
    for (const auto& [phrase, label] : package.labels)
        if (label.kind == variable.kind && label.tag == variable.role)
            for (std::string& t : text_terms(phrase)) words.insert(std::move(t));
    return words;
}

}  // namespace

bool contains_phrase(std::span<const std::string> words, std::span<const std::string> phrase) {
    // Whole words are compared in order: "from rest" is found in "starts from rest" but not in
    // "rest from".
    return !phrase.empty() && !std::ranges::search(words, phrase).empty();
}

std::vector<StatedValue> read_stated_values(std::span<const QuestionToken> tokens) {
    std::vector<StatedValue> values;
    const bool atomic_states = speaks_of_atomic_states(tokens);
    for (std::size_t i = 0; i < tokens.size();) {
        const QuestionToken& t = tokens[i];
        // The 3 of "m^3" is an exponent and the 14 of "C-14" part of a name, not stated values.
        if (t.kind != TokenKind::Number || is_power_number(tokens, i) || is_name_number(tokens, i, atomic_states)) {
            ++i;
            continue;
        }
        const WrittenValue w = read_written_value(tokens, i, atomic_states);
        StatedValue v;
        // The formula's variables read a quantity's number as a decimal.
        v.text = w.fraction ? float_repr(w.fraction->value) : t.raw;
        if (w.unit) {
            v.text += " " + w.unit->text;
            v.dimension = w.unit->unit.dim;
        }
        // A value with a unit no reader reads is no value of the number alone.
        v.expression = w.expression || !w.unread_unit.empty();
        v.context = value_context_words(tokens, i, w.end - i, atomic_states);
        // values_written_for finds the value again by this token, so it must stay the position of
        // the number itself.
        v.token = i;
        values.push_back(std::move(v));
        // w.end is the value's last token, so the walk resumes after it: a number at token 4 with
        // a unit of one token ends at 5 and the next look is at 6. Stepping by one instead would
        // read a fraction's denominator or an expression's second operand as a value of its own.
        i = w.end + 1;
    }
    return values;
}

std::vector<WrittenFor> values_written_for(std::span<const StatedValue> values, const SymbolPairs& pairs) {
    std::vector<WrittenFor> written(values.size());
    const auto value_at = [&](std::size_t token) -> WrittenFor* {
        const auto found = std::ranges::find(values, token, &StatedValue::token);
        return found == values.end() ? nullptr : &written[static_cast<std::size_t>(found - values.begin())];
    };
    for (const SymbolPair& pair : pairs.pairs) {
        WrittenFor* w = value_at(pair.value);
        // A symbol may be paired with a number that read_stated_values passed over, such as an
        // exponent.
        if (w == nullptr) continue;
        if (pair.match.kind == SymbolMatch::Kind::input) {
            *w = {WrittenFor::Kind::variable, pair.match.index, pair.symbol->stop && pair.link != SymbolLink::equals};
        } else if (pair.match.kind != SymbolMatch::Kind::none || pair.symbol->shaped) {
            w->kind = WrittenFor::Kind::nowhere;
        }
    }
    // Runs after the pairs so that an unclear list overrides a variable found for the same value.
    for (std::size_t token : pairs.unclear_values)
        if (WrittenFor* w = value_at(token)) w->kind = WrittenFor::Kind::nowhere;
    return written;
}

std::optional<FormulaPlacement> place_formula_values(const SearchIndex& index, const ModelPackage& package,
                                                     std::span<const StatedValue> values, const WordSet& situations,
                                                     std::span<const std::string> question_words,
                                                     const RelationSpec& relation, std::string_view asked,
                                                     std::span<const WrittenFor> written_for) {
    std::vector<const SymbolSpec*> given;
    // The pointers go into relation.symbols itself, and the lookup of a written variable below
    // compares these addresses, so the symbols must not be copied here.
    for (const SymbolSpec& s : relation.symbols)
        if (s.name != asked) given.push_back(&s);
    std::vector<WordSet> given_words;
    std::vector<const KindSpec*> given_kinds;
    for (const SymbolSpec* g : given) {
        given_words.push_back(given_variable_words(*g, package));
        given_kinds.push_back(package.find_kind(g->kind));
    }

    const auto of_kind = [&](std::size_t g, const StatedValue& value) {
        // A variable whose kind the package lacks takes no value. A number without a unit has all
        // exponents 0 and so fits dimensionless kinds only.
        return given_kinds[g] != nullptr && dimensions_equal(given_kinds[g]->dim, value.dimension);
    };
    std::vector<std::vector<float>> scores(values.size(), std::vector<float>(given.size(), 0.0f));
    for (std::size_t v = 0; v < values.size(); ++v) {
        // The asked variable is not in `given`, so a value written for it gets g == given.size()
        // and fails the range test below. A `written_for` shorter than `values` leaves the
        // remaining values to their words and kind.
        if (v < written_for.size() && written_for[v].kind != WrittenFor::Kind::words) {
            // Written for a variable: that variable's value when it is given and of the value's kind, else
            // no variable's.
            const auto g = std::ranges::find(given, &relation.symbols[written_for[v].variable]) - given.begin();
            if (written_for[v].kind == WrittenFor::Kind::variable && !values[v].expression &&
                static_cast<std::size_t>(g) < given.size() && of_kind(g, values[v])) {
                scores[v][g] = kWrittenForScore;
                continue;
            }
            // One value firmly written for a variable it cannot fill, such as a time given for a
            // mass, ends the whole placement; a loose one goes on to be scored like any other.
            if (!written_for[v].loose) return std::nullopt;
        }
        std::size_t same_dimension = 0;
        for (std::size_t g = 0; g < given.size(); ++g) same_dimension += of_kind(g, values[v]);
        for (std::size_t g = 0; g < given.size(); ++g) {
            if (values[v].expression || !of_kind(g, values[v])) continue;
            float score = word_overlap_score(values[v].context, given_words[g], index.idf);
            // With one mass and one time given, "3 kg" scores at least 1 on the mass even if no
            // word matches. With two masses there is no bonus, and only the words can tell them
            // apart.
            if (same_dimension == 1) score += kSingleKindBonus;
            scores[v][g] = score;
        }
    }
    const SlotAssignment assignment = assign_values_to_slots(scores, kPlacementMargin);
    // No stated number is dropped silently: one value left open means the formula has no
    // placement.
    if (!assignment.open_values.empty()) return std::nullopt;

    TextMap<std::string> placed;
    for (const auto& [v, g] : assignment.pairs) placed.insert_or_assign(given[g]->name, values[v].text);

    if (const Json* implied = reading_terms_member(package, "implied", Json::Type::Array))
        for (const Json& e : implied->items()) {
            const std::vector<std::string> phrase = phrase_words(text_or_empty(e.find("phrase")));
            if (!contains_phrase(question_words, phrase)) continue;
            const Json* role = e.find("role");
            const std::string kind = text_or_empty(e.find("kind"));
            const std::string of_role = role != nullptr && role->is_string() ? role->text() : "plain";
            // The first free variable of the kind and role is taken, so two entries with the same
            // phrase can fill two such variables in turn.
            const auto g = std::ranges::find_if(given, [&](const SymbolSpec* s) {
                return s->kind == kind && s->role == of_role && !placed.contains(s->name);
            });
            if (g == given.end()) continue;
            const Json* value = e.find("value");
            const double number = value != nullptr && value->is_number()
                                      ? value->number_as_double().value_or(std::numeric_limits<double>::quiet_NaN())
                                      : std::numeric_limits<double>::quiet_NaN();
            placed.insert_or_assign((*g)->name, float_repr(number) + " " + text_or_empty(e.find("unit")));
        }

    FormulaPlacement placement;
    for (const SymbolSpec* g : given) {
        if (placed.contains(g->name)) continue;
        // A default stands unless the question states a situation it does not hold in.
        const auto ruled_out = [&](const std::string& tag) { return situations.contains(tag); };
        // A variable whose default stands appears neither in `needs` nor in `inputs`. A default
        // with "unless" holding a tag is lost as soon as `situations` contains that tag, and the
        // variable is then needed.
        if (!g->default_value || std::ranges::any_of(g->default_value->unless, ruled_out))
            placement.needs.push_back(g->name);
    }
    // Walking the relation's symbols rather than `placed` gives the inputs the formula's order,
    // however they were placed.
    for (const SymbolSpec& s : relation.symbols)
        if (const auto it = placed.find(s.name); it != placed.end())
            placement.inputs.push_back({s.name, InputValue::text(it->second)});
    return placement;
}

}  // namespace vorn
