#include <algorithm>
#include <cctype>
#include <variant>
#include <cstdio>

#include "ask/words/ask_clauses.h"
#include "ask/reply/ask_entry.h"
#include "ask/reading/ask_reading.h"
#include "ask/words/ask_terms.h"
#include "runtime/text_pieces.h"
#include "runtime/py.h"

namespace vorn {

namespace {

constexpr float kRivalFactor = 1.2f;
constexpr float kSameQuantityRivalFactor = 2.0f;
constexpr float kDominanceFactor = 1.5f;
constexpr std::size_t kIncompleteAlternatives = 4;
constexpr std::size_t kDebugLines = 8;
constexpr std::size_t kDebugKeyWidth = 40;

bool ask_same_quantity(const ModelPackage& package, const AskCandidate& a, const AskCandidate& b) {
    if (a.target && b.target && *a.target == *b.target) return true;
    const auto words_a = target_phrase_words(package, a);
    return words_a && words_a == target_phrase_words(package, b);
}

void append_quoted_list(std::string& out, std::span<const std::string> texts) {
    out += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += ", ";
        append_debug_quoted(out, texts[i]);
    }
    out += ']';
}

// The values a reading places from what the question writes, and the inputs it needs or fills only from
// what the question names: a particle named fills a mass in any capability that takes one, so it tells
// no capability from another ("a muon lives 2.2 us" is no de Broglie wavelength for the muon's mass).
std::size_t written_count(const AskCandidate& c) { return c.inputs.size() - std::min(c.implied.size(), c.inputs.size()); }
std::size_t unwritten_count(const AskCandidate& c) { return c.needs.size() + c.implied.size(); }

// Whether the reading's input took its value from what the question names (AskCandidate::implied, each
// said as "symbol: ...").
bool is_implied(const AskCandidate& c, const std::string& name) {
    return std::ranges::any_of(c.implied, [&](const std::string& text) {
        return text.size() > name.size() && text.starts_with(name) && text[name.size()] == ':';
    });
}

// Whether an input's value is a number the question writes, with its unit or without ("1000 MeV/c", 3).
bool is_written_number(const InputValue& value) {
    if (!std::holds_alternative<InputValue::Text>(value.v)) return !std::holds_alternative<InputValue::JsonValue>(value.v);
    const std::string& text = std::get<InputValue::Text>(value.v);
    return !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) != 0 || text[0] == '-' || text[0] == '+' || text[0] == '.');
}

// Whether `better` places every value `top` places from what the question writes: the same numbers,
// whatever unit either writes them in ("1000 MeV/c" or 1.0 in GeV/c), and the same other values.
bool places_every_value_of(const AskCandidate& better, const AskCandidate& top) {
    if (!std::ranges::includes(better.placed_numbers, top.placed_numbers)) return false;
    return std::ranges::all_of(top.inputs, [&](const ComputeInput& placed) {
        return is_implied(top, placed.name) || (is_written_number(placed.value) && !top.placed_numbers.empty()) ||
               std::ranges::any_of(better.inputs, [&](const ComputeInput& in) { return in.value == placed.value; });
    });
}

// Whether `better` places every value `top` places, and all the values `top` leaves, needing no more;
// where `top` needs nothing, doubting no more as well (a mass and a speed on the de Broglie wavelength
// do not read "what is its rest energy?" better than the mass alone on the rest energy). A top reading
// that places none of the values is bettered only by one that places them all, needs nothing more and
// is not doubted for words that name the top one ("π⁺ → μ⁺ ν: M = ..., m₁ = ..., m₂ = 0" is a two-body
// decay, not a decay length; a "Clebsch-Gordan coefficient for the 3j symbol (...)" is no 3j symbol asked).
bool places_more(const ModelPackage& package, const AskCandidate& better, const AskCandidate& top) {
    if (written_count(top) == 0) {
        if (unwritten_count(better) > 0) return false;
        const ProcedureSpec* named = find_record_by_key(package.procedures, top.key);
        const std::string names = named != nullptr ? "names " + named->name + "," : std::string();
        const auto names_top = [&](const std::string& d) { return d.find(names) != std::string::npos; };
        if (!names.empty() && std::ranges::any_of(better.doubts, names_top)) return false;
    }
    if (top.unread == 0 || better.unread > 0 || written_count(better) <= written_count(top) ||
        unwritten_count(better) > unwritten_count(top) ||
        (unwritten_count(top) == 0 && better.doubts.size() > top.doubts.size()))
        return false;
    return places_every_value_of(better, top);
}

// Whether `better` reads the question whole where `top` needs inputs the question does not give: it
// places every value `top` places and more, needs nothing, leaves none unread and doubts no more
// ("Ionization energy of Be3+ from its n = 1 level" gives the Bohr level its Z, where a box needs a mass
// and a width).
bool needs_nothing_more(const ModelPackage&, const AskCandidate& better, const AskCandidate& top) {
    if (unwritten_count(top) == 0 || unwritten_count(better) > 0 || better.unread > 0 ||
        better.doubts.size() > top.doubts.size() || written_count(better) <= written_count(top))
        return false;
    return places_every_value_of(better, top);
}

// Whether `better` reads the question better than `top` in what it asks and what it states: it names an
// output of its capability as asked, `top` names none, and it places more of the stated values and
// leaves fewer unplaced ("electrons of 2 eV meet a barrier 5 eV high and 0.3 nm wide: what fraction is
// reflected?" is the barrier's reflection, not a field emission that names no result and places no
// value).
// The same where `better` reads the output whose symbol the question writes as asked ("A particle in a 1
// nm box in its ground state: what is Δx?"), needs nothing and places as many values; and where the
// question names `better` or its result as its record does ("on average" of a mean radius) and it places
// as many values, though it needs one the question does not give.
bool reads_the_asked_result(const ModelPackage&, const AskCandidate& better, const AskCandidate& top) {
    if (!better.target || top.target) return false;
    if (((better.target_written && better.complete()) || better.named) && better.unread <= top.unread &&
        written_count(better) >= written_count(top))
        return true;
    return better.unread < top.unread && written_count(better) > written_count(top);
}

// Whether the doubts of `top` say the question names `other` by its proper name, which `top` never
// mentions ("Einstein solid" of the Einstein model rather than the Debye heat capacity), and `other`
// places as many values, leaves no more unplaced, needs no more and has fewer doubts (none of its own
// beyond those of `top` but the one that names it).
bool is_named_instead(const ModelPackage& package, const AskCandidate& other, const AskCandidate& top) {
    const ProcedureSpec* named = find_record_by_key(package.procedures, other.key);
    if (named == nullptr) return false;
    const std::string names = proper_name_doubt("", named->name).substr(std::string("the question says ''").size());
    const auto says = [&](std::string_view d) { return d.starts_with("the question says '") && d.ends_with(names); };
    return std::ranges::any_of(top.doubts, says) && written_count(other) >= written_count(top) &&
           other.unread <= top.unread && unwritten_count(other) <= unwritten_count(top) &&
           other.doubts.size() < top.doubts.size();
}

// The position in `complete` of the first reading at or after `from` that rivals `best`: best scores
// at most 1.2 times its score, or at most twice when both ask the same quantity. None when no rival is
// left. A reading of the capability the question names by its name has no rival in one it does not name
// that gives the same quantity ("a muon at 0.6 c: its Lorentz factor" is no question of its momentum and
// energy, which give the factor too).
std::optional<std::size_t> find_rival_reading(const ModelPackage& package, const AskCandidate& best,
                                              std::span<const AskCandidate* const> complete, std::size_t from) {
    for (std::size_t i = from; i < complete.size(); ++i) {
        const AskCandidate& r = *complete[i];
        if (best.named && !r.named && ask_same_quantity(package, r, best)) continue;
        if (best.score <= kRivalFactor * r.score) return i;
        if (best.score <= kSameQuantityRivalFactor * r.score && ask_same_quantity(package, r, best)) return i;
    }
    return std::nullopt;
}

}  // namespace

void sort_candidates(std::vector<AskCandidate>& candidates) {
    std::ranges::stable_sort(candidates, [](const AskCandidate& a, const AskCandidate& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.key < b.key;
    });
}

int quantity_rank(const AskCandidate& c) {
    const bool asked_kind_missed = c.asked_kind == AskCandidate::AskedKind::not_given;
    const bool takes_none = c.values_taken == 0 && c.unplaced_by_kind > 0;
    const int flaws = (c.fits_by_kind() ? 0 : takes_none ? 2 : 1) + (asked_kind_missed ? 1 : 0) + (c.names_another ? 1 : 0);
    // The capability's own name in the question outweighs one flaw of its quantities.
    return c.named && flaws > 0 ? flaws - 1 : flaws;
}

void rank_by_quantities(const ModelPackage& package, std::vector<AskCandidate>& candidates) {
    // A plain number one reading leaves unread and another places is a value the first leaves over; a
    // value with a unit that no reading places is one none reads, over in none.
    for (AskCandidate& c : candidates) {
        const auto placed_by_one = [&](std::size_t k) {
            return std::ranges::any_of(candidates, [&](const AskCandidate& other) {
                return std::ranges::binary_search(other.placed_numbers, k) || std::ranges::binary_search(other.taken_numbers, k);
            });
        };
        for (const std::size_t k : c.unread_plain)
            if (placed_by_one(k)) ++c.unplaced_by_kind;
        for (const std::size_t k : c.unplaced_numbers)
            if (c.unplaced_by_kind > 0 && !placed_by_one(k)) --c.unplaced_by_kind;
    }
    for (AskCandidate& c : candidates) {
        if (c.named) continue;
        const ProcedureSpec* p = find_record_by_key(package.procedures, c.key);
        if (p == nullptr) continue;
        // The end of proper_name_doubt with this capability's name.
        const std::string names = ", the name of " + p->name + ", which this capability does not mention";
        c.named = std::ranges::any_of(candidates, [&](const AskCandidate& other) {
            return std::ranges::any_of(other.doubts, [&](const std::string& d) {
                return d.starts_with("the question says '") && d.ends_with(names);
            });
        });
    }
    // By rank, then by score, and of two alike, first the one that leaves fewer values over.
    std::ranges::stable_sort(candidates, [](const AskCandidate& a, const AskCandidate& b) {
        const int ra = quantity_rank(a), rb = quantity_rank(b);
        if (ra != rb) return ra < rb;
        if (a.score != b.score) return a.score > b.score;
        return a.unplaced_by_kind < b.unplaced_by_kind;
    });
}

void keep_formula_candidates(std::vector<AskCandidate>& candidates, std::span<const RelationSpec> relations) {
    std::erase_if(candidates, [&](const AskCandidate& c) {
        return std::ranges::none_of(relations, [&](const RelationSpec& r) { return r.key == c.key; });
    });
}

std::optional<std::vector<std::string>> target_phrase_words(const ModelPackage& package, const AskCandidate& candidate) {
    const ProcedureSpec* procedure = find_record_by_key(package.procedures, candidate.key);
    if (procedure == nullptr || !candidate.target) return std::nullopt;
    const auto output = std::ranges::find(procedure->outputs, *candidate.target, &OutputSpec::symbol);
    if (output == procedure->outputs.end()) return std::nullopt;
    const auto tokens = normalize_and_tokenize(output->meaning);
    std::vector<std::string> words = noun_phrase_words(tokens, 0, tokens.size()).head_words;
    if (words.empty()) return std::nullopt;
    for (std::string& w : words) w = normalize_word(w);
    return words;
}

AskDecision decide_reading(const ModelPackage& package, std::span<const AskCandidate> ranked) {
    AskDecision d;
    if (ranked.empty()) return d;
    // The readings of the best quantity rank decide; the others are offered beside them.
    const int best_rank = quantity_rank(ranked.front());
    const auto rank_end = std::ranges::find_if(ranked, [&](const AskCandidate& c) { return quantity_rank(c) != best_rank; });
    const std::span<const AskCandidate> sorted = ranked.first(static_cast<std::size_t>(rank_end - ranked.begin()));

    std::vector<const AskCandidate*> complete;
    for (const AskCandidate& c : sorted)
        if (c.complete()) complete.push_back(&c);
    if (complete.empty()) {
        d.kind = AskDecision::Kind::Incomplete;
        // The top reading places some stated values and leaves others: one not far below it that places
        // the same values and the others too, and needs no more, reads the question better ("a 0.4 nm
        // thick barrier whose height is 4 eV" is no field emission of work function 4 eV beside two
        // values it cannot take).
        // Else one near it that needs nothing where the top one needs inputs; else one that the top one's
        // doubts say the question names, reading as much; else one that reads the result asked, where the
        // top one reads none.
        using ReadsBetter = bool (*)(const ModelPackage&, const AskCandidate&, const AskCandidate&);
        for (const ReadsBetter reads : {places_more, needs_nothing_more, is_named_instead, reads_the_asked_result})
            for (std::size_t i = 1;
                 d.reading == 0 && i < sorted.size() && sorted[0].score < kDominanceFactor * sorted[i].score; ++i)
                if (reads(package, sorted[i], sorted[0])) d.reading = i;
        const std::string& shown = sorted[d.reading].key;
        for (std::size_t i = 0; i < ranked.size() && d.alternatives.size() < kIncompleteAlternatives; ++i)
            if (ranked[i].key != shown) d.alternatives.push_back(ranked[i].key);
        return d;
    }

    const AskCandidate& best = *complete.front();
    d.reading = static_cast<std::size_t>(complete.front() - sorted.data());
    for (auto r = find_rival_reading(package, best, complete, 1); r; r = find_rival_reading(package, best, complete, *r + 1))
        d.alternatives.push_back(complete[*r]->key);
    if (!d.alternatives.empty()) {
        d.kind = AskDecision::Kind::Rivals;
        d.keys.push_back(best.key);
        d.keys.insert(d.keys.end(), d.alternatives.begin(), d.alternatives.end());
        return d;
    }

    // An incomplete top reading well above the best complete one makes the question ambiguous, unless the
    // complete one reads the result asked and the values stated where the top one reads neither ("A 3 kg
    // body moves at 2e8 m/s. What is its total energy?" is no two-body decay).
    const AskCandidate& top = sorted.front();
    if (top.key == best.key || top.score < kDominanceFactor * best.score ||
        reads_the_asked_result(package, best, top)) {
        d.kind = AskDecision::Kind::Answer;
        return d;
    }
    d.kind = AskDecision::Kind::CouldBe;
    d.other = d.reading;
    d.reading = 0;
    d.alternatives.push_back(best.key);
    return d;
}

std::string ask_debug_lines(std::span<const AskCandidate> candidates) {
    std::string out;
    for (const AskCandidate& c : candidates.first(std::min(candidates.size(), kDebugLines))) {
        out += c.key;
        for (std::size_t n = utf8_length(c.key); n < kDebugKeyWidth; ++n) out += ' ';
        char score[64];
        std::snprintf(score, sizeof score, " score %7.3f complete ", static_cast<double>(c.score));
        out += score;
        out += c.complete() ? "true needs " : "false needs ";
        append_quoted_list(out, c.needs);
        out += " unread " + std::to_string(c.unread) + " doubt ";
        append_quoted_list(out, c.doubts);
        out += c.target ? " target Some(" : " target None";
        if (c.target) {
            append_debug_quoted(out, *c.target);
            out += ')';
        }
        // How its quantities fit: the rank, the values left over and the inputs left open by kind, and
        // whether it gives the kind asked.
        static constexpr const char* kAsked[] = {"unknown", "given", "not given", "an input"};
        out += " rank " + std::to_string(quantity_rank(c)) + " over " + std::to_string(c.unplaced_by_kind) + " open " +
               std::to_string(c.open_by_kind) + " asked " + kAsked[static_cast<int>(c.asked_kind)] + (c.named ? " named" : "");
        out += '\n';
    }
    return out;
}

}  // namespace vorn
