// The reading steps change only the parts of the reading they declare: every documented question of the
// model read against every capability, step by step, with the parts compared before and after each.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ask/reading/ask_reading.h"
#include "lib.h"

namespace ask_reading_steps_package_test {

using namespace vorn;

namespace {

// What a reading holds, part by part, as the steps leave it.
struct Parts {
    std::vector<bool> tokens;
    std::vector<std::pair<std::string, InputValue>> inputs;  // by symbol
    std::uint64_t origins = 0, unit_values = 0, cases_apart = 0;
    std::optional<std::size_t> unit_choice;
    bool mixed_unit_choices = false;
    std::uint64_t unread = 0;
    std::vector<std::size_t> unread_numbers, waiting;
    std::vector<std::string> doubts, implied;
    std::size_t unread_units = 0;
    bool notation = false;
    std::vector<ComputeInput> assembled;
    std::vector<std::string> needs, multiplied;
    std::vector<std::pair<std::size_t, InputValue>> multiplied_inputs;
    std::optional<std::string> target, opposite;
    bool target_written = false, approximation_asked = false, tie = false;
    ProcedureReading::AskedBy asked_by = ProcedureReading::AskedBy::words;
    float score = 0.0f;
};

Parts parts_of(const ProcedureReading& r) {
    Parts p;
    p.tokens = r.used_tokens;
    for (const auto& [symbol, value] : r.inputs_read) p.inputs.emplace_back(symbol, value);
    std::ranges::sort(p.inputs, {}, &std::pair<std::string, InputValue>::first);
    p.origins = r.zero_origins;
    p.unit_values = r.choice_unit_values | r.choice_bare_values;
    p.cases_apart = r.cases_named_apart;
    p.unit_choice = r.values_unit_choice;
    p.mixed_unit_choices = r.mixed_unit_choices;
    p.unread = r.candidate.unread;
    p.unread_numbers = r.unread_numbers;
    for (const SymbolPair& s : r.unsure_symbols) p.waiting.push_back(s.value);
    for (const ProcedureReading::LeftValue& v : r.left_values) p.waiting.push_back(v.written->number);
    p.doubts = r.candidate.doubts;
    p.implied = r.candidate.implied;
    p.unread_units = r.unread_units.size();
    p.notation = r.named_by_notation;
    p.assembled = r.candidate.inputs;
    p.needs = r.candidate.needs;
    p.multiplied = r.candidate.multiplied;
    for (const ProcedureReading::MultipliedInput& m : r.multiplied_inputs) p.multiplied_inputs.emplace_back(m.input, m.value);
    p.target = r.candidate.target;
    p.opposite = r.opposite_of_asked;
    p.target_written = r.candidate.target_written;
    p.approximation_asked = r.candidate.approximation_asked;
    p.tie = r.named_over_a_tie;
    p.asked_by = r.asked_by;
    p.score = r.candidate.reading_score;
    return p;
}

// Whether `after` holds `before` and more after it (a list gathered), or no less (a count gathered).
template <typename T>
bool extends(const std::vector<T>& before, const std::vector<T>& after) {
    return after.size() >= before.size() && std::equal(before.begin(), before.end(), after.begin());
}

std::uint64_t bit_of(const ProcedureSpec& capability, std::string_view symbol) {
    const auto it = std::ranges::find(capability.inputs, symbol, &InputSpec::symbol);
    const auto k = static_cast<std::size_t>(it - capability.inputs.begin());
    return k < 64 ? std::uint64_t{1} << k : 0;
}

// The parts a step added to and those it replaced, as ReadingStepUse says them; an input it replaced
// counts under the mark it held where the step replaces only the inputs of that mark.
struct Changed {
    ReadingParts added = 0, replaced = 0;
    bool inputs_outside_marks = false;  // an input replaced that no mark the step replaces held
};

Changed changed(const ProcedureSpec& capability, const Parts& a, const Parts& b, ReadingParts replaces) {
    Changed c;
    const auto note = [&](ReadingParts part, bool same, bool gathered) {
        if (!same) (gathered ? c.added : c.replaced) |= part;
    };
    bool tokens_gathered = a.tokens.size() == b.tokens.size();
    for (std::size_t k = 0; k < a.tokens.size() && tokens_gathered; ++k) tokens_gathered = !a.tokens[k] || b.tokens[k];
    note(part_tokens, a.tokens == b.tokens, tokens_gathered);
    // Inputs: one placed where none was is added; one changed, taken back or marked anew is replaced.
    for (const auto& [symbol, value] : a.inputs) {
        const auto now = std::ranges::find(b.inputs, symbol, &std::pair<std::string, InputValue>::first);
        const std::uint64_t bit = bit_of(capability, symbol);
        const bool same = now != b.inputs.end() && now->second == value && (a.origins & bit) == (b.origins & bit) &&
                          (a.unit_values & bit) == (b.unit_values & bit);
        if (same) continue;
        const bool marked = ((replaces & part_origins) && (a.origins & bit)) ||
                            ((replaces & part_unit_values) && (a.unit_values & bit)) ||
                            ((replaces & part_cases_apart) && (a.cases_apart & bit));
        if (marked) continue;
        c.replaced |= part_inputs;
        c.inputs_outside_marks = true;
    }
    // The values placed from a multiplier go with the inputs they were placed on.
    if (a.multiplied_inputs != b.multiplied_inputs) (extends(a.multiplied_inputs, b.multiplied_inputs) ? c.added : c.replaced) |= part_inputs;
    if (b.inputs.size() > a.inputs.size() || std::ranges::any_of(b.inputs, [&](const auto& in) {
            return std::ranges::find(a.inputs, in.first, &std::pair<std::string, InputValue>::first) == a.inputs.end();
        }))
        c.added |= part_inputs;
    note(part_cases_apart, a.cases_apart == b.cases_apart, (a.cases_apart & b.cases_apart) == a.cases_apart);
    note(part_unit_choice, a.unit_choice == b.unit_choice && a.mixed_unit_choices == b.mixed_unit_choices,
         !a.unit_choice && !a.mixed_unit_choices);
    note(part_unread, a.unread == b.unread && a.unread_numbers == b.unread_numbers,
         b.unread >= a.unread && extends(a.unread_numbers, b.unread_numbers));
    note(part_waiting, a.waiting == b.waiting, extends(a.waiting, b.waiting));
    note(part_doubts, a.doubts == b.doubts && a.unread_units == b.unread_units,
         extends(a.doubts, b.doubts) && b.unread_units >= a.unread_units);
    note(part_implied, a.implied == b.implied, extends(a.implied, b.implied));
    note(part_notation, a.notation == b.notation, !a.notation);
    note(part_assembled, a.assembled == b.assembled && a.needs == b.needs && a.multiplied == b.multiplied,
         extends(a.assembled, b.assembled) && extends(a.needs, b.needs) && extends(a.multiplied, b.multiplied));
    note(part_asked,
         a.target == b.target && a.opposite == b.opposite && a.target_written == b.target_written && a.tie == b.tie &&
             a.asked_by == b.asked_by && a.approximation_asked == b.approximation_asked,
         !a.target && !a.opposite);
    note(part_score, a.score == b.score, a.score == 0.0f);
    return c;
}

// Beside the documented questions, which write most values with their symbols, wordings of the kinds
// each step reads: kets, notations, levels, ranges, states, scripts, a collision, lettered momenta,
// spins, parties, gates, lists, counts, cases, parts of a box, nuclei and particles.
constexpr std::string_view kWordings[] = {
    "A qubit is in 0.8|0> + 0.6i|1>. Where is it on the Bloch sphere?",
    "Evaluate <1 0; 1 0|2 0> for two coupled momenta.",
    "An electron sits in level 3 of a 2 nm box; its energy?",
    "Photon emitted going from the fourth to the first level of hydrogen?",
    "Light with wavelengths from 420 nm to 580 nm: what fraction is emitted?",
    "For the 4d state of hydrogen, where is the electron most likely?",
    "What is d^1_{1,0} at 60 degrees?",
    "A muon beam (m = 105.7 MeV/c^2) strikes protons at rest (938.3 MeV/c^2); threshold energy?",
    "With l = 1, m_l = 1 and s = 1/2, m_s = -1/2, what is the coupling coefficient for j = 3/2?",
    "Two spin-1 particles couple to J = 2, M = 0: the coefficient for m1 = 1?",
    "An atom in a state of spin-3/2, L = 1, J = 5/2 sits in a 2 T field: its g factor?",
    "Alice's settings at 0 and 45 degrees, Bob's at 20 and 70 degrees: the CHSH value?",
    "Apply the gates H then X then Z to qubit 0.",
    "Momenta (3, 0, 4) GeV/c and [1, 1, 1] GeV/c: invariant mass?",
    "Three photons of 2 eV each: their total energy?",
    "Grover's search in a register (9 qubits) with 3 marked items: success after 2 rounds?",
    "A register (10 qubits) with 3 marked items after 5 iterations of Grover's search",
    "M = 139.6 MeV/c^2 and m1 = 105.7 MeV/c^2, m2 = 0: the muon's momentum?",
    "The chance of finding it in the left fifth of a 10 nm well, ground state?",
    "The ionisation energy of He+ from its ground state.",
    "Binding energy per nucleon of nickel-62 and of an alpha particle.",
    "What is the de Broglie wavelength of a neutron moving at 2000 m/s?",
    "The non-relativistic de Broglie wavelength of an electron at 3e6 m/s?",
    "A perfect blackbody at 3000 K: power per area? And phonons at 10 K, t = 0?",
    "A blackbody at twice 300 K with an area of half of 4 m^2, below 5 K: power? (Fig. 3)",
};

// What the steps change beside what they declare, one line each, reading every documented question
// and every wording above against every capability step by step; and the parts each step was seen to
// change.
struct Undeclared {
    std::vector<std::string> faults;
    std::vector<ReadingParts> seen;
};
Undeclared undeclared_changes(std::span<const ReadingStepUse> steps) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    const auto index = search_index_for_model(registry);
    Undeclared out{{}, std::vector<ReadingParts>(steps.size(), 0)};
    std::vector<std::string> questions(std::begin(kWordings), std::end(kWordings));
    for (const Json& form : registry.forms) questions.push_back(form.find("q")->text());
    for (const std::string& q : questions) {
        const auto tokens = normalize_and_tokenize(q);
        // Values written with a multiplier are worked out as the ask entry works them out.
        const auto multiplied = with_multiplied_values(tokens);
        const QuestionWords words(multiplied ? std::span<const QuestionToken>(multiplied->tokens) : std::span(tokens), *index,
                                  multiplied ? std::span<const MultipliedValue>(multiplied->values) : std::span<const MultipliedValue>());
        for (const ProcedureSpec& capability : registry.procedures) {
            ProcedureReading r(*index, registry, capability, words);
            Parts before = parts_of(r);
            for (std::size_t s = 0; s < steps.size(); ++s) {
                const ReadingStepUse& use = steps[s];
                use.step(r);
                Parts after = parts_of(r);
                const Changed c = changed(capability, before, after, use.replaces);
                const auto fault = [&](const char* how, ReadingParts parts) {
                    const std::string line = std::string(use.name) + " " + how + " " + std::to_string(parts);
                    if (std::ranges::find(out.faults, line) == out.faults.end()) out.faults.push_back(line);
                };
                if (const ReadingParts extra = c.added & ~(use.adds | use.replaces)) fault("adds to", extra);
                if (const ReadingParts extra = c.replaced & ~use.replaces) fault("replaces", extra);
                out.seen[s] |= c.added | c.replaced;
                before = std::move(after);
            }
        }
    }
    return out;
}

// Each step adds to no part it does not say it changes and replaces none it does not say it replaces;
// and the questions reach far enough that each step's changes are seen, so that no declaration goes
// unchecked.
TEST(ReadingStepsOfTheModel, EachStepChangesOnlyWhatItDeclares) {
    const Undeclared found = undeclared_changes(reading_steps);
    EXPECT_TRUE(found.faults.empty()) << found.faults.front();
    for (std::size_t s = 0; s < reading_steps.size(); ++s)
        EXPECT_NE(found.seen[s], 0u) << reading_steps[s].name << " changed nothing in any question";
}

// A declaration that leaves out what its step changes is caught: the number step without its doubts
// and waiting values, the assembly without the inputs it takes away.
TEST(ReadingStepsOfTheModel, AStepThatChangesMoreThanItSaysIsNamed) {
    auto steps = reading_steps;
    const auto at = [&](std::string_view name) -> ReadingStepUse& {
        return *std::ranges::find(steps, name, &ReadingStepUse::name);
    };
    at("read_stated_numbers").adds &= ~(part_doubts | part_waiting);
    at("assemble_inputs").replaces = 0;
    const std::vector<std::string> faults = undeclared_changes(steps).faults;
    const auto named = [&](std::string_view step, const char* how) {
        return std::ranges::any_of(faults, [&](const std::string& f) { return f.starts_with(std::string(step) + " " + how); });
    };
    EXPECT_TRUE(named("read_stated_numbers", "adds to")) << faults.size();
    EXPECT_TRUE(named("assemble_inputs", "replaces")) << faults.size();
    EXPECT_FALSE(named("read_written_assignments", "")) << "an unchanged declaration stays true";
}

}  // namespace

}  // namespace ask_reading_steps_package_test
