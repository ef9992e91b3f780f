#include "ask/reading/ask_targets.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "ask/find/ask_capability.h"
#include "ask/words/ask_clauses.h"
#include "ask/words/ask_sentence_words.h"
#include "ask/words/ask_numbers.h"
#include "ask/words/ask_symbols.h"
#include "ask/words/ask_terms.h"
#include "ask/words/ask_words.h"
#include "runtime/py.h"
#include "runtime/text_case.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// Whether every output at these positions gives the quantity of the first.
bool one_quantity_all(const CapabilityWords& words, std::span<const std::size_t> positions) {
    return std::ranges::all_of(positions, [&](std::size_t k) {
        return is_twin_output(words.outputs[positions.front()], positions.front(), k);
    });
}

// How many of the words, with their hashes (each occurrence once), a set of words holds.
std::size_t words_held(std::span<const std::string> words, std::span<const std::size_t> hashes, const WordSet& set) {
    std::size_t held = 0;
    for (std::size_t k = 0; k < words.size(); ++k) held += set.contains(HashedText{words[k], hashes[k]});
    return held;
}

// The most asked terms whose outputs are looked up by the bits of CapabilityWords::output_words.
constexpr std::size_t kMostTermsByBits = 16;

// The outputs whose words hold a word, one bit each by position, for a capability of no more than 64.
std::uint64_t outputs_holding(const CapabilityWords& words, const HashedText& word) {
    if ((words.output_words_filter & quantity_filter_bit(word.hash)) == 0) return 0;
    const auto at = words.output_words.find(word);
    return at != words.output_words.end() ? at->second : 0;
}

// The outputs at `best` whose words hold the most qualifiers, in place.
void keep_best_qualified(const CapabilityWords& words, const AskedTerms& asked, std::vector<std::size_t>& best) {
    if (asked.qualifiers.empty()) return;
    const auto count = [&](std::size_t k) {
        return words_held(asked.qualifiers, asked.qualifier_hashes, words.outputs[k].words);
    };
    std::size_t most = 0;
    for (std::size_t k : best) most = std::max(most, count(k));
    if (most > 0) std::erase_if(best, [&](std::size_t k) { return count(k) < most; });
}

// Of the outputs at `best`, the one whose meaning the question asks whole, in place: "Larmor frequency"
// asks for the output of that meaning, not for the "Larmor angular frequency" beside it, which the same
// words name as well. A meaning is asked whole where it is two words or more and the asked words hold
// every one of them: a meaning with a small word the terms leave out ("probability of no photons") is
// never, so that no word it says goes unasked (meaning_written reads it). One that writes a symbol or a
// number is asked whole by the head words of its quantity. Where none or several are asked whole, all
// stay.
void keep_asked_whole(const CapabilityWords& words, const AskedTerms& asked, std::vector<std::size_t>& best) {
    const auto asked_whole = [&](std::size_t k) {
        // A meaning that writes a formula beside its words is asked whole by the words of its quantity
        // ("fidelity" of a fidelity written with its trace, beside the root fidelity).
        // Only where those are words ("C_V" of "C_V / 3R" is no word of a quantity).
        const OutputWords& out = words.outputs[k];
        const bool heads_are_words = std::ranges::all_of(out.quantity_heads, [](const std::string& w) {
            return utf8_length(w) >= 3 && std::ranges::all_of(w, [](char c) { return is_ascii_letter(c) || c == '-'; });
        });
        const std::vector<std::string>& meaning =
            out.whole_meaning.empty() && heads_are_words ? out.quantity_heads : out.whole_meaning;
        return !meaning.empty() && std::ranges::all_of(meaning, [&](const std::string& w) {
                   return std::ranges::find(asked.terms, w) != asked.terms.end() ||
                          std::ranges::find(asked.qualifiers, w) != asked.qualifiers.end();
               });
    };
    if (std::ranges::count_if(best, asked_whole) == 1) std::erase_if(best, [&](std::size_t k) { return !asked_whole(k); });
}

// Of the outputs at `best`, in place, none that another of them approximates (OutputSpec::approximates):
// an approximate output and its exact one are no rivals for the words that ask for their quantity. The
// approximation is read, and the reply answers with the exact one wherever their shown digits differ.
void keep_approximations(const CapabilityWords& words, std::vector<std::size_t>& best) {
    const std::vector<OutputSpec>& specs = words.capability->outputs;
    std::vector<std::string_view> exact;
    for (std::size_t k : best)
        if (!specs[k].approximates.empty()) exact.push_back(specs[k].approximates);
    if (exact.empty()) return;
    std::erase_if(best, [&](std::size_t k) { return std::ranges::find(exact, specs[k].symbol) != exact.end(); });
}

// The best-scored outputs above zero (none for no positive score), told apart by the qualifiers, and
// where they remain one quantity in several units, by the unit asked. `by_head`: the scores are of
// outputs whose head noun or symbol the key term is, which the asked words then name.
AskedOutput best_output(const CapabilityWords& words, const AskedTerms& asked, std::span<const std::size_t> scores,
                        bool by_head, bool told_by_words_after = false) {
    AskedOutput result;
    const auto top = std::ranges::max_element(scores);
    if (top == scores.end() || *top == 0) return result;
    // Most questions name one output best: it is read without more ado. Where the words after the asked
    // phrase left out others that hold the key term, they said which output it is, as the words beside
    // a head do, and no unit.
    if (std::ranges::count(scores, *top) == 1) {
        const auto position = static_cast<std::size_t>(top - scores.begin());
        result.symbol = words.outputs[output_in_asked_unit(words, asked, position, told_by_words_after)].symbol;
        result.by_qualifier = told_by_words_after;
        return result;
    }
    std::vector<std::size_t> best;
    for (std::size_t k = 0; k < scores.size(); ++k)
        if (scores[k] == *top) best.push_back(k);
    const std::size_t named = best.size();
    // A head written as one of them's symbol, in its case.
    const auto written = std::ranges::find_if(best, [&](std::size_t k) {
        return std::ranges::find(asked.written_heads, words.outputs[k].symbol) != asked.written_heads.end();
    });
    if (written != best.end()) best = {*written};
    if (best.size() > 1) keep_best_qualified(words, asked, best);
    result.by_qualifier = (best.size() < named || told_by_words_after) && one_quantity_all(words, best);
    if (best.size() > 1 && !one_quantity_all(words, best)) keep_approximations(words, best);
    if (best.size() > 1 && !one_quantity_all(words, best)) keep_asked_whole(words, asked, best);
    if (best.size() > 1 && !one_quantity_all(words, best)) {
        if (by_head) result.tied = std::move(best);
        return result;
    }
    // Where the head named several, the one left is a quantity, whichever of its units (the words beside
    // a head seldom say the unit: "the energy of the n = 2 level"), unless they told it from a twin
    // ("the square as an exact fraction").
    const OutputWords& chosen = words.outputs[best.front()];
    bool twin_told_apart = false;
    for (std::size_t k = 0; k < scores.size() && best.size() < named && !twin_told_apart; ++k)
        twin_told_apart = scores[k] == *top && is_twin_output(chosen, best.front(), k) && std::ranges::find(best, k) == best.end();
    result.symbol = words.outputs[output_in_asked_unit(words, asked, best.front(), !twin_told_apart)].symbol;
    if (by_head) result.tied = std::move(best);
    return result;
}

// An output the question may ask for: none whose opposite it names ("decayed" of an output that
// remains), whatever else its words share. Without a side named, every output (`Sided` false: the
// reading of most questions, which pays nothing for the sides).
template <bool Sided>
bool may_be_asked(const OutputWords& out, OppositeSides asked_sides) {
    return !Sided || asked_opposites(asked_sides, out.sides) == 0;
}

// A capability whose name ends in the key term gives its main output, or its only one.
template <bool Sided>
AskedOutput name_fallback(const CapabilityWords& words, const AskedTerms& asked, OppositeSides asked_sides) {
    if (words.outputs.empty() || words.name_head_noun != *asked.key) return {};
    const OutputWords* out = output_words_of(words, words.capability->primary);
    if (out == nullptr && words.outputs.size() == 1) out = &words.outputs.front();
    if (out == nullptr || !may_be_asked<Sided>(*out, asked_sides)) return {};
    const auto position = static_cast<std::size_t>(out - words.outputs.data());
    return {words.outputs[output_in_asked_unit(words, asked, position, false)].symbol, {}};
}

// The output whose very symbol the asked phrase writes and no more: a symbol asked is that output, not
// another whose meaning writes it in a formula ("A_daughter" beside "A_daughter/A_parent"). Its unit twin
// answers where a unit is asked. None where the phrase writes no output's symbol, or words beside it
// ("g_J as an exact fraction" is another output).
std::optional<std::size_t> output_written(const CapabilityWords& words, const AskedTerms& asked) {
    if (asked.written_symbol.empty()) {
        // A symbol shaped as a word ("What is lam?"): the one head written as an output's symbol, which its
        // meaning does not say as a word ("fraction" asks for the fraction by its name).
        if (asked.written_heads.size() != 1 || !asked.qualifiers.empty()) return std::nullopt;
        const std::string& head = asked.written_heads.front();
        for (std::size_t k = 0; k < words.outputs.size(); ++k)
            if (words.outputs[k].symbol == head && !words.outputs[k].meaning_terms.contains(normalize_word(head))) return k;
        return std::nullopt;
    }
    for (std::size_t k = 0; k < words.outputs.size(); ++k)
        if (words.outputs[k].symbol == asked.written_symbol) return k;
    return std::nullopt;
}

// The symbol the asked phrase writes alone, as the outputs' symbols write it; empty for none. A head
// reads as a symbol rather than a word with an underscore, a digit or a capital, or of one or two
// letters ("A_daughter", "f_obs", "T"). A spread or a change written with its sign or its name ("Δx",
// "δp", "delta x", "Delta E") is the symbol that writes it with a "d" ("dx", "dp", "dE").
std::string written_symbol(const AskedTerms& asked) {
    const std::vector<std::string>& heads = asked.written_heads;
    // Words beside it name another output ("g_J as an exact fraction"); those of a complement say what it
    // is of ("lambda_th for neon atoms").
    if (heads.empty() || heads.size() > 2 || asked.telling_end > 0) return {};
    const auto letters = [](std::string_view text) {
        return !text.empty() && text.size() <= 2 && std::ranges::all_of(text, [](char c) { return is_ascii_letter(c); });
    };
    if (heads.size() == 2)
        return (heads[0] == "delta" || heads[0] == "Delta") && letters(heads[1]) ? "d" + heads[1] : std::string();
    const std::string& head = heads.front();
    if (std::optional<std::string> d = difference_as_d(head)) return letters(std::string_view(*d).substr(1)) ? *d : std::string();
    if (utf8_length(head) <= 2 || std::ranges::any_of(head, [](char c) { return c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }))
        return head;
    return {};
}

// The outputs, one bit each by position, that lack a word of the asked phrase or of the words right
// after it (AskedTerms::telling_first) which another output's quantity words hold beside the key term,
// its unit twins aside: "momentum" tells the momentum spread from the position spread, so the position
// spread is never the answer to "the momentum spread", nor the level energy to "the ionisation energy"
// or to "how much energy is needed to ionise it". Words of a formula a meaning writes ("exp(-exponent)")
// tell nothing. None past the 64th output. Most asked words are of no output's quantity: the filter
// passes them by. `by_words_after` keeps apart the outputs told only by the words after the phrase.
struct ToldApart {
    std::uint64_t told = 0;
    std::uint64_t by_words_after = 0;
};

ToldApart outputs_told_apart(const CapabilityWords& words, const AskedTerms& asked, const HashedText& key) {
    const std::span<const OutputWords> outputs = words.outputs;
    if (outputs.size() > 64 || (words.quantity_filter & quantity_filter_bit(key.hash)) == 0) return {};
    const auto with_key = words.quantity_words.find(key);
    if (with_key == words.quantity_words.end()) return {};
    const std::uint64_t all = outputs.size() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << outputs.size()) - 1;
    std::uint64_t told = 0;
    const auto tell = [&](const std::string& word, std::size_t hash) {
        if ((words.quantity_filter & quantity_filter_bit(hash)) == 0 || word == key.text) return;
        const auto held = words.quantity_words.find(HashedText{word, hash});
        if (held == words.quantity_words.end()) return;
        const std::uint64_t lacking = all & ~held->second.holding;
        for (std::uint64_t tellers = held->second.quantity & with_key->second.quantity; tellers != 0; tellers &= tellers - 1) {
            const auto j = static_cast<std::size_t>(std::countr_zero(tellers));
            told |= lacking & ~(outputs[j].twin_bits | std::uint64_t{1} << j);
        }
    };
    for (std::size_t k = 0; k < asked.terms.size(); ++k) tell(asked.terms[k], asked.term_hashes[k]);
    const std::uint64_t by_terms = told;
    for (std::size_t k = asked.telling_first; k < asked.telling_end; ++k) tell(asked.qualifiers[k], asked.qualifier_hashes[k]);
    return {told, told & ~by_terms & with_key->second.holding};
}

}  // namespace

std::optional<std::size_t> meaning_written(const CapabilityWords& words, const AskedTerms& asked) {
    // Both read past the small words they open with ("is the", "the").
    const auto past_small_words = [](std::span<const std::string> texts) {
        std::size_t k = 0;
        while (k < texts.size() && is_stop_word(texts[k])) ++k;
        return texts.subspan(k);
    };
    const std::span<const std::string> phrase = past_small_words(asked.clause_texts);
    std::optional<std::size_t> found;
    std::size_t longest = 0;
    bool tie = false;
    for (std::size_t k = 0; k < words.outputs.size(); ++k) {
        const std::span<const std::string> meaning = past_small_words(words.outputs[k].written_meaning);
        if (meaning.empty() || meaning.size() < longest || meaning.size() > phrase.size()) continue;
        if (!std::ranges::equal(meaning, phrase.first(meaning.size()))) continue;
        // It ends there: a mark or a small word follows, not more of what it writes ("1" of "1 eV").
        if (meaning.size() < phrase.size()) {
            const std::string& next = phrase[meaning.size()];
            if (!is_stop_word(next) && !(next.size() == 1 && !is_ascii_letter(next[0]) && !is_ascii_digit(next[0]))) continue;
        }
        tie = meaning.size() == longest;
        longest = meaning.size();
        found = k;
    }
    return tie ? std::nullopt : found;
}

namespace {

// read_procedure_targets over the outputs the question may ask for with these sides named.
template <bool Sided>
AskedOutput asked_output(const CapabilityWords& words, const AskedTerms& asked, OppositeSides asked_sides) {
    const std::span<const OutputWords> outputs = words.outputs;
    if (const auto written = output_written(words, asked); written && may_be_asked<Sided>(outputs[*written], asked_sides))
        return {words.outputs[output_in_asked_unit(words, asked, *written, false)].symbol, {}, false, true};
    if (const auto written = meaning_written(words, asked); written && may_be_asked<Sided>(outputs[*written], asked_sides))
        return {words.outputs[output_in_asked_unit(words, asked, *written, false)].symbol, {}, true, false};
    // Room for the scores on the stack for the usual handful, since a question is read against every
    // capability.
    std::array<std::size_t, 16> on_stack{};
    std::vector<std::size_t> on_heap(outputs.size() > on_stack.size() ? outputs.size() : 0);
    const std::span<std::size_t> scores =
        on_heap.empty() ? std::span<std::size_t>(on_stack).first(outputs.size()) : std::span<std::size_t>(on_heap);
    if (!asked.key) {
        for (std::size_t k = 0; k < outputs.size(); ++k)
            scores[k] = may_be_asked<Sided>(outputs[k], asked_sides) ? common_word_count(asked.clause_words, outputs[k].plain_words) : 0;
        return best_output(words, asked, scores, false);
    }
    const std::string& key = *asked.key;
    const HashedText hashed_key{key, asked.key_hash};

    // Outputs whose meaning is headed by the key term or whose symbol has it as a piece; else all.
    const auto headed = [&](const OutputWords& out) {
        return out.head_noun == key || std::ranges::find(out.symbol_pieces, key) != out.symbol_pieces.end();
    };
    const ToldApart told = asked.terms.size() > 1 || asked.telling_end > asked.telling_first
                               ? outputs_told_apart(words, asked, hashed_key)
                               : ToldApart{};
    const auto candidate = [&](std::size_t k) {
        return may_be_asked<Sided>(outputs[k], asked_sides) && (told.told >> (k & 63) & 1u) == 0;
    };
    bool by_head = false;
    for (std::size_t k = 0; k < outputs.size() && !by_head; ++k) by_head = candidate(k) && headed(outputs[k]);

    // Each asked term counts once per occurrence; an output without the key term is no reading. The
    // outputs that hold each term are looked up once for the capability where it has no more than 64.
    bool scored = false;
    if (!words.output_words.empty() && asked.terms.size() <= kMostTermsByBits) {
        const std::uint64_t with_key = outputs_holding(words, hashed_key);
        std::array<std::uint64_t, kMostTermsByBits> holding{};
        for (std::size_t t = 0; t < asked.terms.size() && with_key != 0; ++t)
            holding[t] = outputs_holding(words, HashedText{asked.terms[t], asked.term_hashes[t]});
        for (std::uint64_t rest = with_key; rest != 0; rest &= rest - 1) {
            const auto k = static_cast<std::size_t>(std::countr_zero(rest));
            if (!candidate(k) || (by_head && !headed(outputs[k]))) continue;
            scores[k] = 0;
            for (std::size_t t = 0; t < asked.terms.size(); ++t) scores[k] += holding[t] >> k & 1u;
            scored = true;
        }
    } else {
        for (std::size_t k = 0; k < outputs.size(); ++k) {
            if (!candidate(k) || (by_head && !headed(outputs[k]))) continue;
            const WordSet& set = outputs[k].words;
            if (!set.contains(hashed_key)) continue;
            scores[k] = words_held(asked.terms, asked.term_hashes, set);
            scored = true;
        }
    }
    if (scored) return best_output(words, asked, scores, by_head, told.by_words_after != 0);
    // A key that names an output's kind ("stopping voltage" of a stopping potential): of the outputs of
    // that kind, the one the other asked terms name most.
    const bool names_a_kind = std::ranges::find(words.output_kind_words, key) != words.output_kind_words.end();
    for (std::size_t k = 0; k < outputs.size() && names_a_kind; ++k) {
        if (!may_be_asked<Sided>(outputs[k], asked_sides) || !kind_has_word(words.capability->outputs[k].kind, key)) continue;
        scores[k] = 1 + words_held(asked.terms, asked.term_hashes, outputs[k].words);
        scored = true;
    }
    if (scored) return best_output(words, asked, scores, false);
    return name_fallback<Sided>(words, asked, asked_sides);
}

// Words that open a condition on what is asked rather than the asked quantity: a side named after one
// ("..., if it started along +x") is where it starts, not the side asked.
constexpr std::array<std::string_view, 10> kConditionOpeners = {
    "if", "given", "assuming", "provided", "when", "while", "initially", "originally", "started", "starting"};

std::size_t asked_sides_end(std::span<const QuestionToken> tokens, std::size_t from, std::size_t end) {
    for (std::size_t p = from; p < end; ++p)
        if (tokens[p].kind == TokenKind::Word && in_word_table(kConditionOpeners, tokens[p].text)) return p;
    return end;
}

// A specific word kept in its family's form where it has one, as the outputs' words hold it.
void keep_specific(std::string word, std::vector<std::string>& kept) {
    if (!is_specific_word(word)) return;
    std::string form = word_form(word);
    kept.push_back(form.empty() ? std::move(word) : std::move(form));
}

// The asked unit at an "in" or "per" (`at`) of the asked clause, and how many tokens it takes; none where
// no unit of a dimension follows it.
std::optional<std::pair<AskedUnit, std::size_t>> asked_unit_at(std::span<const QuestionToken> tokens, std::size_t at) {
    const QuestionToken& t = tokens[at];
    if (t.kind != TokenKind::Word || (t.text != "in" && t.text != "per") || at + 1 >= tokens.size() ||
        tokens[at + 1].kind != TokenKind::Word || is_stop_word(tokens[at + 1].text))
        return std::nullopt;
    const auto reading = read_unit_after_number(tokens, at);
    if (!reading || reading->unit.dim.is_dimensionless()) return std::nullopt;
    // "in T = 3 K" writes a value of a symbol; the unit is none.
    const std::size_t after = at + 1 + reading->token_count;
    if (after < tokens.size() && (tokens[after].raw == "=" || tokens[after].kind == TokenKind::Number)) return std::nullopt;
    AskedUnit unit{reading->unit, {}, t.text == "per", at + 1, reading->token_count};
    unit.words.push_back(normalize_word(text_lower(reading->text)));
    for (std::size_t k = at + 1; k < after && k < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Word) continue;
        std::string w = normalize_word(without_apostrophes(tokens[k].text));
        if (std::ranges::find(unit.words, w) == unit.words.end()) unit.words.push_back(std::move(w));
    }
    return std::pair{std::move(unit), reading->token_count};
}

// The qualifiers and the unit of the asked phrase that starts at `from` in the clause that ends at
// `end`: the specific words among the fillers before its head ("total"), and the words after its head to
// the end of the clause, numbers written without a unit among them, the values written there (numbers
// with their units, symbols written with a value) and the asked unit left out.
void read_qualifiers(std::span<const QuestionToken> tokens, std::size_t from, const NounPhrase& phrase, std::size_t end,
                     AskedTerms& asked) {
    const auto add = [&](std::string_view word) {
        for (std::string& piece : normalized_hyphen_pieces(without_apostrophes(word)))
            keep_specific(std::move(piece), asked.qualifiers);
    };
    const std::size_t head_start = phrase.head_end - phrase.head_words.size();
    // "how many bound states" asks for their number, as a meaning writes it ("number of bound states").
    if (from > 0 && from < tokens.size() && tokens[from - 1].text == "how" && tokens[from].text == "many")
        asked.qualifiers.emplace_back("number");
    for (std::size_t p = from; p < head_start && p < tokens.size(); ++p)
        if (tokens[p].kind == TokenKind::Word) add(tokens[p].text);
    asked.telling_first = asked.qualifiers.size();
    bool telling = true;
    for (std::size_t p = phrase.head_end; p < end && p < tokens.size(); ++p) {
        const QuestionToken& t = tokens[p];
        // The words read before this token tell, up to the first mark or connector.
        if (telling) asked.telling_end = asked.qualifiers.size();
        // A helping verb opens the clause of the thing asked about ("how many bound states does a well
        // hold"): what follows it says no more of the quantity.
        telling = telling && t.raw != "," && t.text != "and" && t.text != "or" && !in_word_table(complement_connectors, t.text) &&
                  !in_word_table(sentence_words::helping_verbs, t.text);
        if (t.kind == TokenKind::Number) {
            // A number written with a unit is a value; one without names what the output is of, as its
            // meaning writes it ("the probability of measuring 0").
            if (const auto unit = read_unit_after_number(tokens, p)) {
                p += unit->token_count;
            } else if (!value_written_with(tokens, p) && (p == 0 || (tokens[p - 1].raw != "=" && tokens[p - 1].raw != ":"))) {
                asked.qualifiers.push_back(t.raw);
            }
            continue;
        }
        if (auto unit = asked.unit ? std::nullopt : asked_unit_at(tokens, p)) {
            asked.unit = std::move(unit->first);
            p += unit->second;
            continue;
        }
        if (t.kind != TokenKind::Word || is_stop_word(t.text) || value_written_with(tokens, p)) continue;
        add(t.text);
    }
    if (telling) asked.telling_end = asked.qualifiers.size();
}

}  // namespace

std::optional<std::string> difference_as_d(std::string_view written) {
    for (std::string_view sign : {std::string_view("\u0394"), std::string_view("\u03B4")})
        if (written.size() > sign.size() && written.starts_with(sign) && is_ascii_letter(written[sign.size()])) {
            // Appended rather than prefixed: g++ 12 sees a false overlap in inserting before a moved string.
            std::string d = "d";
            d += written.substr(sign.size());
            return d;
        }
    return std::nullopt;
}

bool kind_has_word(std::string_view kind, std::string_view word) {
    for (std::size_t start = 0; start <= kind.size();) {
        const std::size_t end = std::min(kind.find('_', start), kind.size());
        if (kind.substr(start, end - start) == word) return true;
        start = end + 1;
    }
    return false;
}

AskedTerms read_asked_terms(std::span<const QuestionToken> tokens) {
    const auto clause = asked_quantity_clause(tokens);
    const auto from = asked_phrase_start(tokens, clause);
    return read_asked_terms(tokens, clause, from, from ? noun_phrase_words(tokens, *from, clause.second) : NounPhrase{});
}

AskedTerms read_asked_terms(std::span<const QuestionToken> tokens, std::pair<std::size_t, std::size_t> clause,
                            std::optional<std::size_t> from, const NounPhrase& phrase) {
    AskedTerms asked;
    const auto [start, end] = clause;
    // "half-life" gives half-life, half, life.
    for (const std::string& word : phrase.head_words) {
        keep_specific(normalize_word(word), asked.terms);
        if (word.find('-') == std::string::npos) continue;
        for (std::string_view piece : hyphen_pieces(word))
            if (!piece.empty()) keep_specific(normalize_word(piece), asked.terms);
    }
    if (!phrase.head_words.empty()) {
        read_qualifiers(tokens, *from, phrase, end, asked);
        // A head an expression goes on from ("t - t0", "v/c") is no symbol asked alone.
        const bool expression = phrase.head_end < tokens.size() && tokens[phrase.head_end].kind == TokenKind::Symbol &&
                                std::string_view("/-+*^").find(tokens[phrase.head_end].raw) != std::string_view::npos;
        for (std::size_t p = phrase.head_end - phrase.head_words.size(); p < phrase.head_end && !expression; ++p)
            asked.written_heads.push_back(tokens[p].raw);
    }
    asked.sides = opposite_sides_of(tokens.subspan(start, asked_sides_end(tokens, from.value_or(start), end) - start));
    // The last term of two characters or more, or the only one.
    if (asked.terms.size() == 1) asked.key = asked.terms.front();
    for (auto it = asked.terms.rbegin(); !asked.key && it != asked.terms.rend(); ++it)
        if (utf8_length(*it) >= 2) asked.key = *it;
    asked.written_symbol = written_symbol(asked);
    for (std::size_t p = from.value_or(end); p < end; ++p) asked.clause_texts.push_back(tokens[p].text);
    for (const std::string& t : asked.terms) asked.term_hashes.push_back(TextHash{}(t));
    for (const std::string& q : asked.qualifiers) asked.qualifier_hashes.push_back(TextHash{}(q));
    if (asked.key) {
        asked.key_hash = TextHash{}(*asked.key);
        return asked;
    }

    // Without one, the clause's words decide: the verb included, hyphenated words whole.
    for (std::size_t p = start; p < end; ++p) {
        if (tokens[p].kind != TokenKind::Word) continue;
        std::string w = normalize_word(without_apostrophes(tokens[p].text));
        if (is_specific_word(w)) asked.clause_words.insert(std::move(w));
    }
    return asked;
}

std::optional<std::string> read_procedure_targets(const ProcedureSpec& capability, std::span<const QuestionToken> tokens) {
    return read_procedure_targets(capability_words(capability), read_asked_terms(tokens));
}

std::optional<std::string> read_procedure_targets(const CapabilityWords& words, const AskedTerms& asked) {
    return read_asked_output(words, asked).symbol;
}

AskedOutput read_asked_output(const CapabilityWords& words, const AskedTerms& asked) {
    if (asked.sides == 0) return asked_output<false>(words, asked, 0);
    AskedOutput target = asked_output<true>(words, asked, asked.sides);
    if (!target.symbol) target.symbol = output_of_asked_side(words, asked);
    return target;
}

namespace {

// The one output whose words hold the asked key and whose unit is the unit asked, where the output at
// `position` is of another dimension ("its momentum, as pc in MeV": the momentum times c in MeV, not the
// momentum in SI units); none where none, or several, are.
std::optional<std::size_t> output_of_key_in_asked_unit(const CapabilityWords& words, const AskedTerms& asked,
                                                       std::size_t position) {
    const AskedUnit& unit = *asked.unit;
    const std::optional<Unit>& own = words.outputs[position].unit_read;
    if (unit.per || !asked.key || (own && own->dim == unit.unit.dim)) return std::nullopt;
    std::optional<std::size_t> found;
    for (std::size_t k = 0; k < words.outputs.size(); ++k) {
        const std::optional<Unit>& u = words.outputs[k].unit_read;
        if (!u || u->dim != unit.unit.dim || u->offset != unit.unit.offset ||
            std::abs(u->scale - unit.unit.scale) > 1e-9 * std::max(std::abs(u->scale), std::abs(unit.unit.scale)) ||
            !words.outputs[k].words.contains(HashedText{*asked.key, asked.key_hash}))
            continue;
        if (found) return std::nullopt;
        found = k;
    }
    return found;
}

}  // namespace

std::size_t output_in_asked_unit(const CapabilityWords& words, const AskedTerms& asked, std::size_t position, bool tied) {
    const OutputWords& chosen = words.outputs[position];
    if (asked.unit)
        if (const auto in_unit = output_of_key_in_asked_unit(words, asked, position)) return *in_unit;
    if (chosen.twins.empty()) return position;
    std::vector<std::size_t> group{position};
    group.insert(group.end(), chosen.twins.begin(), chosen.twins.end());
    const auto si = std::ranges::find_if(group, [&](std::size_t k) { return words.outputs[k].si; });
    if (!asked.unit) {
        if (!tied) return position;
        for (std::size_t k : group)
            if (words.outputs[k].symbol == words.capability->primary) return k;
        return si != group.end() ? *si : std::ranges::min(group);
    }
    const AskedUnit& unit = *asked.unit;
    // In that very unit, however it is written ("joules" J), where the output's unit is known.
    if (!unit.per) {
        for (std::size_t k : group) {
            const std::optional<Unit>& u = words.outputs[k].unit_read;
            if (u && u->dim == unit.unit.dim && u->offset == unit.unit.offset &&
                std::abs(u->scale - unit.unit.scale) <= 1e-9 * std::max(std::abs(u->scale), std::abs(unit.unit.scale)))
                return k;
        }
    }
    // Else named by the unit's words ("in degrees", "per nm" of a radiance "in W/(m^2 sr nm)").
    for (std::size_t k : group) {
        const OutputWords& out = words.outputs[k];
        if ((unit.per || !out.unit_read) &&
            std::ranges::any_of(unit.words, [&](const std::string& w) { return out.words.contains(w); }))
            return k;
    }
    return si != group.end() ? *si : position;
}

std::optional<std::string> output_of_asked_side(const CapabilityWords& words, const AskedTerms& asked) {
    const OutputWords* sided = nullptr;
    for (const OutputWords& out : words.outputs) {
        if ((out.sides & asked.sides) == 0 || (out.sides & opposite_of(asked.sides)) != 0) continue;
        if (sided != nullptr) return std::nullopt;
        sided = &out;
    }
    return sided != nullptr ? std::optional<std::string>(sided->symbol) : std::nullopt;
}

const OutputWords* output_asked_regardless_of_sides(const CapabilityWords& words, const AskedTerms& asked) {
    const auto symbol = asked_output<false>(words, asked, 0).symbol;
    return output_words_of(words, symbol ? *symbol : words.capability->primary);
}

}  // namespace vorn
