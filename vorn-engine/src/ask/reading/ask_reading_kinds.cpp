// The step of a procedure reading that holds the quantities a question states and asks to the
// capability's inputs and outputs by their kinds alone.
#include <algorithm>
#include <variant>

#include "ask/reading/ask_formula.h"
#include "ask/reading/ask_reading.h"
#include "runtime/py.h"
#include "runtime/text_case.h"

namespace vorn {

namespace {

// Whether an input left open takes a value of this dimension by its kind: a number input of it (a plain
// number input a pure number), or a plain
// number input in the unit the capability's unit choice sets, in a unit of one of its choices.
bool takes_by_kind(const ProcedureReading& r, const InputSpec& input, const Dimension& dim) {
    if (!input.type.empty() && input.type != "number") return false;
    if (r.words().inputs[input_position(r.capability, input)].value_dim == dim) return true;
    if (!takes_unit_choice(r, input)) return false;
    return std::ranges::any_of(r.words().unit_choice->units, [&](const std::string& unit) {
        const auto read = parse_unit(unit);
        const std::optional<Dimension> of = read ? std::optional(read->dim) : unread_unit_dimension(unit);
        return of == dim;
    });
}

// Whether the number at k is the whole of a ket ("|01⟩") that the reading took as the value of a choice:
// the number step counts its digits unread, but the reading has placed them.
bool ket_taken_as_choice(const ProcedureReading& r, std::size_t k) {
    const std::span<const QuestionToken> t = r.tokens;
    if (k == 0 || k + 1 >= t.size() || t[k - 1].raw != "|" || t[k].after_space || t[k + 1].after_space) return false;
    if (t[k + 1].raw != ">" && t[k + 1].raw != "\u27E9" && t[k + 1].raw != "\u3009") return false;
    return std::ranges::any_of(r.candidate.inputs, [&](const ComputeInput& in) {
        const auto spec = std::ranges::find(r.capability.inputs, in.name, &InputSpec::symbol);
        const auto* text = std::get_if<InputValue::Text>(&in.value.v);
        return spec != r.capability.inputs.end() && is_choice_input_type(spec->type) && text != nullptr && *text == t[k].raw;
    });
}

// Whether two dimensions are of one kind of quantity, the angle aside: a frequency in 1/s is the angular
// frequency's as often as rad/s.
bool one_kind(Dimension a, Dimension b) {
    a[BaseDim::Angle] = b[BaseDim::Angle] = {};
    return a == b;
}

// Whether the value at the Number token k, of this dimension, states a result of the capability: its
// words name an output of its kind ("the ground state energy is 13.6 eV" beside the level's energy). A
// question may state one result to ask another; such a value is no value left over.
bool states_a_result(const ProcedureReading& r, std::size_t k, const Dimension& dim) {
    const auto& context = r.question().value_contexts[r.question().written_index(k)].context;
    if (!context) return false;
    const auto said = [&](const std::string& w) {
        return is_stop_word(w) || std::ranges::find(*context, w, &WeightedWord::word) != context->end();
    };
    return std::ranges::any_of(r.words().outputs, [&](const OutputWords& out) {
        return !out.quantity_heads.empty() && one_kind(out.value_dim, dim) && std::ranges::all_of(out.quantity_heads, said);
    });
}

// Whether the value is a plain number written against a letter ("0.5a", "0.75L") that the question writes
// alone as well: a multiple of a quantity it names by that symbol, a value it states as surely as one
// with a unit.
bool multiple_of_symbol(const ProcedureReading& r, const WrittenValue& w) {
    const std::size_t next = w.last + 1;
    if (w.unit || !w.unread_unit.empty() || w.percent > 0 || w.expression || next >= r.tokens.size()) return false;
    const QuestionToken& t = r.tokens[next];
    if (t.kind != TokenKind::Word || t.after_space || utf8_length(t.raw) > 2) return false;
    // A shell and subshell ("2p") is a state, read as one.
    if (std::ranges::any_of(r.question().orbitals, [&](const WrittenOrbital& o) { return o.number == w.number; })) return false;
    // The letter names a quantity of the question's where it stands alone too ("a well of width a"); a
    // constant's ("3R", "2π") is written against its multiple alone.
    for (std::size_t k = 0; k < r.tokens.size(); ++k)
        if (k != next && r.tokens[k].raw == t.raw && (k == 0 || r.tokens[k - 1].kind != TokenKind::Number || r.tokens[k].after_space))
            return true;
    return false;
}

// Whether the value at the Number token k went to the input at `position` by its words: it is written in
// the unit the input's meaning names ("0.8c" of a speed "written as a fraction of c"), or its sentence
// says a head word of the meaning ("a temperature of 300 K", "the wavelength of the light is 500 nm") or a
// symbol the capability writes for it ("T = 300 K"). Words the meaning says of its owner ("the light",
// "the box") name no quantity: the Sun's distance is no wavelength of light.
bool sentence_names_input(const ProcedureReading& r, std::size_t position, std::size_t k) {
    if (const std::string_view unit = written_unit_text(r.question().written_value(k));
        !unit.empty() && says_word(text_lower(r.capability.inputs[position].meaning), text_lower(unit), false))
        return true;
    const auto [first, last] = sentence_around(r.tokens, k);
    const std::vector<std::string>& heads = r.words().inputs[position].heads;
    for (std::size_t j = first; j <= last; ++j) {
        const std::string& w = r.question().whole_words[j];
        if (!w.empty() && !r.question().unit_words.contains(r.tokens[j].text) && std::ranges::find(heads, w) != heads.end())
            return true;
    }
    return std::ranges::any_of(r.question().symbols.symbols, [&](const WrittenSymbol& s) {
        if (s.first < first || s.first > last) return false;
        // A unit written right after a number ("3 m", "10 V") is no symbol, but one that a value follows
        // ("79 A = 197").
        if (s.first > 0 && r.tokens[s.first - 1].kind == TokenKind::Number &&
            !(s.end < r.tokens.size() && (r.tokens[s.end].raw == "=" || r.tokens[s.end].raw == ":")))
            return false;
        const SymbolMatch m = look_up_symbol(r.words().symbols, s);
        return (m.kind == SymbolMatch::Kind::input && m.index == position) ||
               (m.kind == SymbolMatch::Kind::ambiguous && std::ranges::find(m.inputs, position) != m.inputs.end());
    });
}

}  // namespace

// A plain number tells no capability from another by its kind (a level, a count, a digit of a ket or of
// the asked "probability of measuring 1" alike): one left unread is neither a value left over nor one
// an input left open takes. A value with a unit left unread only because it may be one of several
// inputs is taken by an input of its kind left open; every other value left unread is left over (one
// whose words name a result or another quantity, one in a unit no reader reads, a difference).
void read_kind_fit(ProcedureReading& r) {
    AskCandidate& c = r.candidate;
    const std::vector<Dimension>& asked = r.question().asked_dims;
    // A result the reading reads as asked, by its words, its symbol or the capability's name, is of the
    // kind asked ("the classical amplitude" of a turning point, "the momentum" as p c in MeV); where a
    // noun such as "state" opened the phrase it is read from, only where its kind is one asked or it gives
    // its quantity in units of another ("heat capacity in units of k"). Else a pure number asked (a
    // probability, a factor) is given only by an output whose words hold its noun: most capabilities give
    // some pure number.
    const bool by_symbol = r.question().asked_symbol_names_output || !r.question().asked_mean.empty();
    const OutputWords* target = c.target ? output_words_of(r.words(), *c.target) : nullptr;
    const auto of_kind_asked = [&](const OutputWords& out) {
        if (std::ranges::find(asked, out.value_dim) == asked.end()) return false;
        if (!out.value_dim.is_dimensionless() || in_word_table(share_nouns, r.question().asked_noun)) return true;
        return std::ranges::find(out.heads, r.question().asked_noun) != out.heads.end();
    };
    // A result read from the asked phrase whose words hold the asked noun is the one asked, whatever
    // its kind ("the momentum" of p c in MeV).
    const auto names_asked_noun = [&](const OutputWords& out) {
        return r.question().asked_noun.empty() || std::ranges::find(out.heads, r.question().asked_noun) != out.heads.end();
    };
    if (r.asked_by == ProcedureReading::AskedBy::name ||
        (c.target && (by_symbol || asked.empty() || target == nullptr || (!r.question().kind_clause_apart && names_asked_noun(*target)) ||
                      target->in_units || std::ranges::find(asked, target->value_dim) != asked.end()))) {
        c.asked_kind = AskCandidate::AskedKind::given;
    } else if (by_symbol) {
        // A symbol asked that some capability writes for a result: this one gives it only where it writes it.
        c.asked_kind = AskCandidate::AskedKind::not_given;
    } else if (!asked.empty()) {
        // An input left open that the asked words name, of the kind asked, is the quantity asked ("the
        // energy of an electron whose transmission is 0.0017", "how fast"): the capability relates it to
        // the others, though it gives it not.
        const auto open_input_asked = [&](const std::string& symbol) {
            const auto in = std::ranges::find(r.capability.inputs, symbol, &InputSpec::symbol);
            if (in == r.capability.inputs.end()) return false;
            const InputWords& words = r.words().inputs[input_position(r.capability, *in)];
            return !words.value_dim.is_dimensionless() && std::ranges::find(asked, words.value_dim) != asked.end() &&
                   (r.question().asked_noun.empty() || std::ranges::find(words.heads, r.question().asked_noun) != words.heads.end());
        };
        c.asked_kind = std::ranges::any_of(r.words().outputs, of_kind_asked) ? AskCandidate::AskedKind::given
                       : std::ranges::any_of(c.needs, open_input_asked)       ? AskCandidate::AskedKind::input_asked
                                                                              : AskCandidate::AskedKind::not_given;
    }
    const std::vector<std::string>& name = r.words().name_before_bracket;
    const std::vector<std::string>& heads = r.question().asked_heads;
    // A name's hyphenated word is there whole and in its pieces ("Bose-Einstein", "Bose", "Einstein").
    const auto in_heads = [&](const std::string& w) {
        return std::ranges::any_of(heads, [&](const std::string& head) {
            if (head == w) return true;
            if (head.find('-') == std::string::npos) return false;
            const std::vector<std::string> pieces = normalized_hyphen_pieces(head);
            return std::ranges::find(pieces, w) != pieces.end();
        });
    };
    c.named = r.asked_in_phrase || (!name.empty() && std::ranges::all_of(name, in_heads)) ||
              (r.words().key_words.size() >= 2 && contains_phrase(r.question().words, r.words().key_words));
    // A proper name the question says that this capability's texts never write names another ("de
    // Broglie" beside a Bohr level), where it is the other's name itself, not a model in its brackets
    // ("(Bohr model)"), whose names are those of constants as well ("one Bohr radius").
    if (r.words().document)
        c.names_another = std::ranges::any_of(r.index.reading_words, [&](const CapabilityWords& cw) {
            return std::ranges::any_of(cw.proper_names, [&](const std::string& w) {
                return r.question().set.contains(w) && std::ranges::find(cw.name_before_bracket, w) != cw.name_before_bracket.end() &&
                       !document_has_term(r.index.documents, *r.words().document, w);
            });
        });
    std::vector<const InputSpec*> open;
    for (const std::string& symbol : c.needs)
        if (const auto in = std::ranges::find(r.capability.inputs, symbol, &InputSpec::symbol); in != r.capability.inputs.end())
            open.push_back(&*in);
    std::uint64_t plain = 0, taken = 0, taken_orbitals = 0, unplaced_orbitals = 0;
    // Takes the value at the Number token k, of this dimension, by an open input of its kind: counted taken.
    const auto take = [&](std::size_t k, const Dimension& dim) {
        const auto fits = std::ranges::find_if(open, [&](const InputSpec* in) { return in != nullptr && takes_by_kind(r, *in, dim); });
        if (fits == open.end()) return false;
        *fits = nullptr;
        ++taken;
        c.taken_numbers.push_back(k);
        return true;
    };
    // A value that states a result of the capability is no value left over: counted once.
    std::vector<std::size_t> results;
    const auto result_stated = [&](std::size_t k, const Dimension& dim) {
        if (std::ranges::find(results, k) != results.end()) return true;
        if (!states_a_result(r, k, dim)) return false;
        results.push_back(k);
        return true;
    };
    // A value in a unit no reader reads is still of its unit's kind ("5 Å"), and so is one in the atomic
    // mass unit, which the reader reads itself ("209.98 u").
    const auto take_in_unread_unit = [&](std::size_t k) {
        const WrittenValue& w = r.question().written_value(k);
        const std::optional<Dimension> dim = w.expression                                ? std::nullopt
                                             : written_in_atomic_mass_unit(r.index, w) ? std::optional(w.unit->unit.dim)
                                             : w.unread_unit.empty()                   ? std::nullopt
                                                                                       : unread_unit_dimension(w.unread_unit);
        return dim && (take(k, *dim) || result_stated(k, *dim));
    };
    for (const std::size_t k : r.unread_numbers) {
        const WrittenValue& w = r.question().written_value(k);
        // A share ("25 %") is a pure number an open plain number input takes, as a fraction remaining does.
        if (w.percent > 0 && !w.expression && take(k, Dimension{})) continue;
        // A multiple of a symbol is left over wherever it is left unread, placed by another reading or not.
        if (multiple_of_symbol(r, w)) continue;
        if (w.plain() && w.unread_unit.empty() && !w.expression) {
            ++plain;
            // A ket's digits the reading took as a choice are a value placed.
            (ket_taken_as_choice(r, k) ? c.placed_numbers : c.unread_plain).push_back(k);
        } else if (w.unit && !w.expression && !w.unit->unit.dim.is_dimensionless() && !written_in_atomic_mass_unit(r.index, w)
                       ? !result_stated(k, w.unit->unit.dim)
                       : !take_in_unread_unit(k)) {
            c.unplaced_numbers.push_back(k);
        }
    }
    for (const ProcedureReading::UnreadCompanion& left : r.companions_unread) {
        const std::size_t k = left.written->number;
        const Dimension& dim = left.written->unit->unit.dim;
        if (std::ranges::find(results, k) != results.end()) continue;
        if ((!left.may_be_placed || !take(k, dim)) && !result_stated(k, dim)) c.unplaced_numbers.push_back(k);
    }
    // A value written with a symbol and left unplaced for its unit (one no reader reads, or another than
    // the one its input's meaning names) is taken by an open input of its kind all the same.
    for (const std::size_t k : r.left_unplaced) {
        const WrittenValue& w = r.question().written_value(k);
        const bool taken_so = w.unit && !w.unit->unit.dim.is_dimensionless() && !w.expression
                                  ? take(k, w.unit->unit.dim) || result_stated(k, w.unit->unit.dim)
                                  : take_in_unread_unit(k);
        if (!taken_so) c.unplaced_numbers.push_back(k);
    }
    // A multiple of a symbol that no step read nor left unread (a step read the words around it) is left
    // over all the same.
    std::uint64_t multiples = 0;
    for (const WrittenValue& w : r.question().written_values) {
        if (r.used_tokens[w.number] || !multiple_of_symbol(r, w) || std::ranges::find(r.unread_numbers, w.number) != r.unread_numbers.end())
            continue;
        ++multiples;
    }
    // A state written as its shell and subshell ("2s") is a value stated: placed where the reading took
    // it, taken by an open principal quantum number of a capability that takes the subshell too (as the
    // state is read), else left over.
    for (const WrittenOrbital& o : r.question().orbitals) {
        if (r.used_tokens[o.number]) {
            c.placed_numbers.push_back(o.number);
            continue;
        }
        std::erase(c.unread_plain, o.number);
        const InputSpec* principal = input_of_role(r.capability, QuantityRole::orbital_number) == nullptr
                                         ? nullptr
                                         : input_of_role(r.capability, QuantityRole::principal_number);
        const auto open_principal = principal == nullptr ? open.end() : std::ranges::find(open, principal);
        if (open_principal != open.end()) {
            *open_principal = nullptr;
            ++taken_orbitals;
            c.taken_numbers.push_back(o.number);
        } else {
            ++unplaced_orbitals;
            c.unplaced_numbers.push_back(o.number);
        }
    }
    // A zero written without a unit on an input of a dimension is where its quantity is counted from ("at
    // t = 0"), no value the question states of it. A value placed in a unit of another kind than its
    // input's (an energy in eV on a mass in GeV/c^2, as c = 1 reads it) is not of the input's kind.
    std::uint64_t misplaced = 0;
    for (const auto& [position, k] : r.placed_numbers) {
        if (position < 64 && (r.zero_origins >> position & 1u) != 0) continue;
        const WrittenValue& w = r.question().written_value(k);
        const Dimension& of_input = r.words().inputs[position].value_dim;
        if (w.unit && !w.unit->unit.dim.is_dimensionless() && !of_input.is_dimensionless() && !one_kind(w.unit->unit.dim, of_input)) {
            ++misplaced;
            c.unplaced_numbers.push_back(k);
            continue;
        }
        c.placed_numbers.push_back(k);
        if (sentence_names_input(r, position, k)) ++c.values_by_words;
    }
    std::ranges::sort(c.taken_numbers);
    std::ranges::sort(c.unread_plain);
    std::ranges::sort(c.unplaced_numbers);
    std::ranges::sort(c.placed_numbers);
    c.values_taken = c.inputs.size();
    // A choice or a text is placed by the words that write it ("receding", "carbon-14", "H then T").
    for (const ComputeInput& in : c.inputs)
        if (const auto spec = std::ranges::find(r.capability.inputs, in.name, &InputSpec::symbol);
            spec != r.capability.inputs.end() && !is_number_input_type(spec->type))
            ++c.values_by_words;
    for (std::size_t k = 0; k < r.capability.inputs.size() && k < 64; ++k)
        if ((r.zero_origins >> k & 1u) != 0 &&
            std::ranges::find(c.inputs, r.capability.inputs[k].symbol, &ComputeInput::name) != c.inputs.end())
            --c.values_taken;
    c.unplaced_by_kind = c.unread - std::min<std::uint64_t>(plain + taken + results.size(), c.unread) + unplaced_orbitals + misplaced + multiples;
    c.open_by_kind = c.needs.size() - std::min<std::uint64_t>(taken + taken_orbitals, c.needs.size());
}

}  // namespace vorn
