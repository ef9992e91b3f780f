// The reading steps read and change only the parts of the reading they declare: every documented question
// of the model read against every capability, step by step, with the parts compared before and after each,
// and each step run again on the state with a part it does not declare emptied, which must change nothing
// else it does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

using Items = std::vector<std::string>;
constexpr std::size_t kParts = reading_parts.size();

// What each part of a reading holds, as its items (ReadingPartUse::items); those of no order sorted.
using Snapshot = std::array<Items, kParts>;

Snapshot snapshot(const ReadingState& s) {
    Snapshot out;
    for (std::size_t p = 0; p < kParts; ++p) {
        const ReadingPartUse& use = reading_parts[p];
        if (use.items == nullptr) continue;
        use.items(s, out[p]);
        if (!use.ordered) std::ranges::sort(out[p]);
    }
    return out;
}

// What a step did to one part: the items it added (those of an ordered part after the ones it held, else
// all those it did not hold) and the items it dropped or changed.
struct Effect {
    Items added, dropped;
    friend bool operator==(const Effect&, const Effect&) = default;
};

Effect effect_on(const ReadingPartUse& use, const Items& before, const Items& after) {
    Effect e;
    if (use.ordered) {
        if (after.size() >= before.size() && std::equal(before.begin(), before.end(), after.begin())) {
            e.added.assign(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end());
        } else {
            e.added = after;
            e.dropped = before;
        }
        return e;
    }
    std::ranges::set_difference(after, before, std::back_inserter(e.added));
    std::ranges::set_difference(before, after, std::back_inserter(e.dropped));
    return e;
}

std::size_t part_index(ReadingPart part) {
    return static_cast<std::size_t>(std::ranges::find(reading_parts, part, &ReadingPartUse::part) - reading_parts.begin());
}

// The symbol of an input item ("E='2 eV'": E).
std::string symbol_of(const std::string& item) { return item.substr(0, item.find('=')); }

// The parts the step added to and those it replaced. An input it replaced counts under the mark it held
// where the step replaces that mark (origins, unit values, cases taken apart) and no other.
struct Changed {
    ReadingParts added = 0, replaced = 0;
};

Changed changed(const ProcedureSpec& capability, const Snapshot& before, const Snapshot& after, ReadingParts replaces) {
    Changed c;
    for (std::size_t p = 0; p < kParts; ++p) {
        const ReadingPartUse& use = reading_parts[p];
        if (use.items == nullptr) continue;
        const Effect e = effect_on(use, before[p], after[p]);
        if (!e.added.empty()) c.added |= use.part;
        if (e.dropped.empty()) continue;
        if (use.part != part_inputs) {
            c.replaced |= use.part;
            continue;
        }
        for (const std::string& item : e.dropped) {
            const auto it = std::ranges::find(capability.inputs, symbol_of(item), &InputSpec::symbol);
            const std::string position = std::to_string(it - capability.inputs.begin());
            const auto marked = [&](ReadingPart mark, std::initializer_list<const char*> tags) {
                if (!(replaces & mark)) return false;
                const Items& held = before[part_index(mark)];
                return std::ranges::any_of(tags, [&](const char* tag) {
                    return std::ranges::binary_search(held, std::string(tag) + position);
                });
            };
            if (!marked(part_origins, {""}) && !marked(part_unit_values, {"unit ", "bare "}) &&
                !marked(part_cases_apart, {""}))
                c.replaced |= part_inputs;
        }
    }
    return c;
}

// Whether a step that does not read a part does the same to the other parts, and to the part itself all it
// did, where the part was emptied before it ran: what it added then it added with the part full, and what
// it held then beside it the part held before.
bool does_the_same(const ReadingPartUse& emptied, const Snapshot& before, const Snapshot& after,
                   const Snapshot& before_emptied, const Snapshot& after_emptied) {
    for (std::size_t p = 0; p < kParts; ++p) {
        const ReadingPartUse& use = reading_parts[p];
        if (use.items == nullptr) continue;
        if (use.part != emptied.part) {
            if (effect_on(use, before[p], after[p]) != effect_on(use, before_emptied[p], after_emptied[p])) return false;
            continue;
        }
        if (use.ordered) {
            const Effect full = effect_on(use, before[p], after[p]);
            if (full.dropped.empty() && effect_on(use, before_emptied[p], after_emptied[p]).added != full.added) return false;
            continue;
        }
        if (!std::ranges::includes(after[p], after_emptied[p])) return false;
        Items beside;
        std::ranges::set_difference(after[p], after_emptied[p], std::back_inserter(beside));
        if (!std::ranges::includes(before[p], beside)) return false;
    }
    return true;
}

// Beside the documented questions, which write most values with their symbols, wordings of the kinds
// each step reads: kets, notations, levels, ranges, states, scripts, a collision, lettered momenta,
// spins, parties, gates, lists, counts, cases, parts of a box, nuclei and particles, a notation with
// lettered momenta after it that disagree with it, and a level written from the one it is measured from.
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
    "Evaluate <1 1; 1/2 -1/2|3/2 1/2> with l = 1, m_l = 0, s = 1/2, m_s = 1/2",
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
    "An electron at rest is struck by a neutron moving at 2200 m/s. What is the de Broglie wavelength of the electron?",
    "The non-relativistic de Broglie wavelength of an electron at 3e6 m/s?",
    "A perfect blackbody at 3000 K: power per area? And phonons at 10 K, t = 0?",
    "The plate is far from being a blackbody: area 1 m^2, 500 K. Radiated power?",
    "A blackbody at twice 300 K with an area of half of 4 m^2, below 5 K: power? (Fig. 3)",
    "A state 20 meV below the Fermi level of 5 eV at 300 K: its occupation probability?",
};

// A question's words as the ask entry makes them: values written with a multiplier worked out.
struct AskedWords {
    AskedWords(const std::string& question, const SearchIndex& index)
        : tokens(normalize_and_tokenize(question)),
          multiplied(with_multiplied_values(tokens)),
          words(multiplied ? std::span<const QuestionToken>(multiplied->tokens) : std::span<const QuestionToken>(tokens), index,
                multiplied ? std::span<const MultipliedValue>(multiplied->values) : std::span<const MultipliedValue>()) {}
    std::vector<QuestionToken> tokens;
    std::optional<MultipliedTokens> multiplied;
    QuestionWords words;
};

// Each documented question and each wording above, read against every capability.
template <typename Visit>
void read_each_question(Visit&& visit) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    const auto index = search_index_for_model(registry);
    std::vector<std::string> questions(std::begin(kWordings), std::end(kWordings));
    for (const Json& form : registry.forms) questions.push_back(form.find("q")->text());
    for (const std::string& q : questions) {
        const AskedWords asked(q, *index);
        for (const ProcedureSpec& capability : registry.procedures) visit(*index, registry, capability, asked.words);
    }
}

void add_fault(std::vector<std::string>& faults, std::string line) {
    if (std::ranges::find(faults, line) == faults.end()) faults.push_back(std::move(line));
}

// What the steps change beside what they declare, one line each, reading every question against every
// capability step by step; and the parts each step was seen to change. The steps run once; each list of
// declarations of them (the list as it stands and copies with a declaration left out) judges what they
// did, so that checking a copy costs no second reading.
struct Undeclared {
    std::vector<std::string> faults;
    std::vector<ReadingParts> seen;
};
std::vector<Undeclared> undeclared_changes(std::span<const std::span<const ReadingStepUse>> lists) {
    const std::span<const ReadingStepUse> steps = lists.front();
    std::vector<Undeclared> out(lists.size(), Undeclared{{}, std::vector<ReadingParts>(steps.size(), 0)});
    read_each_question([&](const SearchIndex& index, const ModelRegistry& registry, const ProcedureSpec& capability,
                           const QuestionWords& words) {
        ProcedureReading r(index, registry, capability, words);
        Snapshot before = snapshot(r);
        for (std::size_t s = 0; s < steps.size(); ++s) {
            steps[s].step(r);
            Snapshot after = snapshot(r);
            for (std::size_t l = 0; l < lists.size(); ++l) {
                const ReadingStepUse& use = lists[l][s];
                const Changed c = changed(capability, before, after, use.replaces);
                if (const ReadingParts extra = c.added & ~(use.adds | use.replaces))
                    add_fault(out[l].faults, std::string(use.name) + " adds to " + std::to_string(extra));
                if (const ReadingParts extra = c.replaced & ~use.replaces)
                    add_fault(out[l].faults, std::string(use.name) + " replaces " + std::to_string(extra));
                out[l].seen[s] |= c.added | c.replaced;
            }
            before = std::move(after);
        }
    });
    return out;
}

// What the steps read beside what they declare, one line each: each step run again on its state with each
// part it does not declare emptied (a part the question gives taken out of a copy of its words) does the
// same; and a step that takes tokens takes none a step before it took. Read over the wordings above
// against every capability and the documented questions against their own. As above, the steps run
// once and every list of declarations judges them; a part is emptied where any list leaves it undeclared.
std::vector<std::vector<std::string>> undeclared_reads(std::span<const std::span<const ReadingStepUse>> lists) {
    const std::span<const ReadingStepUse> steps = lists.front();
    std::vector<std::vector<std::string>> faults(lists.size());
    const ModelRegistry& registry = quantum_physics::model_registry();
    const auto index = search_index_for_model(registry);
    std::vector<std::pair<std::string, std::string>> reads;  // question, capability key ("" for all)
    for (std::string_view w : kWordings) reads.emplace_back(std::string(w), "");
    for (const Json& form : registry.forms)
        if (const Json* key = form.find("key"); key != nullptr && key->is_string())
            reads.emplace_back(form.find("q")->text(), key->text());
    std::vector<ReadingParts> declared(lists.size());
    for (const auto& [q, key] : reads) {
        const AskedWords asked(q, *index);
        const QuestionWords& words = asked.words;
        std::vector<std::pair<const ReadingPartUse*, QuestionWords>> stripped;
        for (const ReadingPartUse& use : reading_parts)
            if (use.strip != nullptr) {
                stripped.emplace_back(&use, words);
                use.strip(stripped.back().second);
            }
        for (const ProcedureSpec& capability : registry.procedures) {
            if (!key.empty() && capability.key != key) continue;
            ProcedureReading r(*index, registry, capability, words);
            for (std::size_t s = 0; s < steps.size(); ++s) {
                const ReadingState state = r;
                const Snapshot before = snapshot(r);
                steps[s].step(r);
                const Snapshot after = snapshot(r);
                for (std::size_t l = 0; l < lists.size(); ++l)
                    declared[l] = lists[l][s].reads | lists[l][s].whole | part_question;
                const auto undeclared_by_any = [&](ReadingPart part) {
                    return std::ranges::any_of(declared, [&](ReadingParts d) { return !(d & part); });
                };
                const auto rerun = [&](const ReadingPartUse& part, const QuestionWords& over) {
                    ProcedureReading again(*index, registry, capability, over);
                    static_cast<ReadingState&>(again) = state;
                    if (part.clear != nullptr) part.clear(again);
                    const Snapshot emptied = snapshot(again);
                    steps[s].step(again);
                    const Snapshot after_emptied = snapshot(again);
                    const bool same = !undeclared_by_any(part.part) || does_the_same(part, before, after, emptied, after_emptied);
                    // Tokens it takes that a step before it took: it must read them, and pass them over.
                    bool took_taken = false;
                    if (part.part == part_tokens) {
                        const Items& held = before[part_index(part_tokens)];
                        const Effect taken = effect_on(part, emptied[part_index(part_tokens)], after_emptied[part_index(part_tokens)]);
                        took_taken = std::ranges::any_of(taken.added, [&](const std::string& t) { return std::ranges::binary_search(held, t); });
                    }
                    for (std::size_t l = 0; l < lists.size(); ++l) {
                        const ReadingStepUse& use = lists[l][s];
                        if (!(declared[l] & part.part) && !same)
                            add_fault(faults[l], std::string(use.name) + " reads " + std::string(part.name));
                        if (took_taken && !(use.reads & part_tokens))
                            add_fault(faults[l], std::string(use.name) + " takes tokens a step before it took");
                    }
                };
                for (const ReadingPartUse& part : reading_parts) {
                    if (part.clear != nullptr && (undeclared_by_any(part.part) || part.part == part_tokens)) rerun(part, words);
                }
                for (const auto& [part, over] : stripped)
                    if (undeclared_by_any(part->part)) rerun(*part, over);
            }
        }
    }
    return faults;
}

using StepList = std::array<ReadingStepUse, reading_steps.size()>;

ReadingStepUse& step_named(StepList& steps, std::string_view name) {
    return *std::ranges::find(steps, name, &ReadingStepUse::name);
}

// The number step without its doubts and waiting values, the assembly without the inputs it takes away.
StepList with_changes_left_out() {
    StepList steps = reading_steps;
    step_named(steps, "read_stated_numbers").adds &= ~(part_doubts | part_waiting);
    step_named(steps, "assemble_inputs").replaces = 0;
    return steps;
}

// The number step without the tokens taken before it and the inputs placed, the named cases without the
// parts of the sentence, the assembly without the inputs it reads whole.
StepList with_reads_left_out() {
    StepList steps = reading_steps;
    step_named(steps, "read_stated_numbers").reads &= ~part_tokens;
    step_named(steps, "read_named_case_values").reads &= ~part_sentences;
    step_named(steps, "assemble_inputs").reads &= ~part_inputs;
    step_named(steps, "assemble_inputs").whole &= ~part_inputs;
    return steps;
}

// The readings are shared by the tests below, which run in one process (their own CTest entry): the
// list as it stands first, the copy with declarations left out second.
const std::vector<Undeclared>& changes_found() {
    static const std::vector<Undeclared> found = [] {
        const StepList left_out = with_changes_left_out();
        const std::array<std::span<const ReadingStepUse>, 2> lists{reading_steps, left_out};
        return undeclared_changes(lists);
    }();
    return found;
}

const std::vector<std::vector<std::string>>& reads_found() {
    static const std::vector<std::vector<std::string>> found = [] {
        const StepList left_out = with_reads_left_out();
        const std::array<std::span<const ReadingStepUse>, 2> lists{reading_steps, left_out};
        return undeclared_reads(lists);
    }();
    return found;
}

}  // namespace

// Each step adds to no part it does not say it changes and replaces none it does not say it replaces;
// and the questions reach far enough that each step's changes are seen, so that no declaration goes
// unchecked.
TEST(ReadingStepsOfTheModel, EachStepChangesOnlyWhatItDeclares) {
    const Undeclared& found = changes_found()[0];
    EXPECT_TRUE(found.faults.empty()) << testing::PrintToString(found.faults);
    for (std::size_t s = 0; s < reading_steps.size(); ++s)
        EXPECT_NE(found.seen[s], 0u) << reading_steps[s].name << " changed nothing in any question";
}

// Each step reads no part it does not declare, and takes no token a step before it took without reading
// the tokens.
TEST(ReadingStepsOfTheModel, EachStepReadsOnlyWhatItDeclares) {
    const std::vector<std::string>& faults = reads_found()[0];
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
}

// A declaration that leaves out what its step changes is caught: the number step without its doubts
// and waiting values, the assembly without the inputs it takes away.
TEST(ReadingStepsOfTheModel, AStepThatChangesMoreThanItSaysIsNamed) {
    const std::vector<std::string>& faults = changes_found()[1].faults;
    const auto named = [&](std::string_view step, const char* how) {
        return std::ranges::any_of(faults, [&](const std::string& f) { return f.starts_with(std::string(step) + " " + how); });
    };
    EXPECT_TRUE(named("read_stated_numbers", "adds to")) << faults.size();
    EXPECT_TRUE(named("assemble_inputs", "replaces")) << faults.size();
    EXPECT_FALSE(named("read_written_assignments", "")) << "an unchanged declaration stays true";
}

// A declaration that leaves out what its step reads is caught: the number step without the tokens taken
// before it and the inputs placed, the named cases without the parts of the sentence, the assembly
// without the inputs it reads whole.
TEST(ReadingStepsOfTheModel, AStepThatReadsMoreThanItSaysIsNamed) {
    const std::vector<std::string>& faults = reads_found()[1];
    for (const char* fault : {"read_stated_numbers reads tokens", "read_stated_numbers takes tokens a step before it took",
                              "read_named_case_values reads sentences", "assemble_inputs reads inputs"})
        EXPECT_TRUE(std::ranges::find(faults, fault) != faults.end()) << fault << " in " << testing::PrintToString(faults);
    EXPECT_TRUE(std::ranges::none_of(faults, [](const std::string& f) { return f.starts_with("read_written_assignments"); }))
        << "an unchanged declaration stays true";
}

}  // namespace ask_reading_steps_package_test
