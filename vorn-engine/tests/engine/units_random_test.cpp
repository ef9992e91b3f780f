/*
 * Feeds seeded random texts to parse_unit and checks the form of each answer, not its meaning: an
 * accepted text must yield reduced exponents, a positive finite scale and one of two offsets, a
 * refused one a message from a fixed set. One test strings unit fragments together or grows texts
 * from a small grammar, the other sends raw bytes. Both hand each text to
 * expect_well_formed_answer, which for the first test also recounts the characters through
 * normalized_length and holds the parser to its length limit.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "engine/units.h"

namespace engine_units_random_test {

using namespace vorn;

namespace {

// Characters counted the way a user would: after the superscripts and dots are spelled out and the
// white space at both ends is dropped. Written apart from the parser so the two can disagree.
std::size_t normalized_length(const std::string& text) {
    std::vector<UChar32> cps;
    // U8_NEXT moves i past the character it reads, so the loop header has no increment. ICU takes
    // signed 32-bit indices, hence the cast of the size.
    for (std::int32_t i = 0, n = static_cast<std::int32_t>(text.size()); i < n;) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, n, c);
        if (c == 0xB2 || c == 0xB3) {
            cps.push_back('^');
            cps.push_back(c == 0xB2 ? '2' : '3');
        } else if (c == 0xB7 || c == 0x22C5) {
            cps.push_back('*');
        } else if (c == 0x2212) {
            cps.push_back('-');
        } else {
            cps.push_back(c);
        }
    }
    // Pairs are joined after the dots became '*', so a middle dot next to a '*' counts as one
    // power sign too. "m**2" goes from 4 characters to 3.
    std::vector<UChar32> joined;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == '*' && i + 1 < cps.size() && cps[i + 1] == '*') {
            joined.push_back('^');
            ++i;
        } else {
            joined.push_back(cps[i]);
        }
    }
    // The bounds close in from both ends and stop when they meet, so a text of white space alone
    // counts as 0.
    std::size_t a = 0, b = joined.size();
    while (a < b && u_isUWhiteSpace(joined[a])) ++a;
    while (b > a && u_isUWhiteSpace(joined[b - 1])) --b;
    return b - a;
}

// Lowest terms with the sign in the numerator. Zero has the single form 0/1, so 0/5 does not pass.
bool reduced(const DimExponent& e) {
    if (e.den < 1) return false;
    // The magnitude is taken in unsigned arithmetic because negating INT64_MIN does not fit a
    // signed 64-bit value; here it comes out as 2^63.
    const std::uint64_t mag = e.num < 0 ? 0 - static_cast<std::uint64_t>(e.num) : static_cast<std::uint64_t>(e.num);
    return e.num == 0 ? e.den == 1 : std::gcd(mag, static_cast<std::uint64_t>(e.den)) == 1;
}

// Pieces that make the parser's branches likely: names, prefixes, operators, powers, white space,
// normalised characters, huge exponents and characters that start no token.
const char* const kPieces[] = {
    "m", "s", "kg", "k", "M", "\u00B5", "\u03BC", "\u03A9", "\u00B0", "C", "deg", "degC", "\u00B0C", "rev", "eV",
    "mmHg", "h", "1", "(", ")", "*", "/", "^", "-", "2", "0.5", "(1/2)", "^(", "^-", ".", " ", "\t", "\u3000",
    "\u00B2", "\u00B3", "\u00B7", "\u22C5", "\u2212", "**", "%", "x", "_", "9223372036854775807",
    "-9223372036854775808", "e", "\u00C5", "\u2126", "/0", "1/", "0", "\u00A0", "rpm", "ohm", "Hz",
};

// Returns whether the text was accepted.
bool expect_well_formed_answer(const std::string& text, bool check_length) {
    const auto u = parse_unit(text);
    // When the caller wants no count, a length of 1 lets the limit check on accepted texts pass.
    const std::size_t len = check_length ? normalized_length(text) : 1;
    if (u) {
        EXPECT_TRUE(len >= 1 && len <= kMaxUnitChars) << "accepted beyond the limit: [" << text << "]";
        for (const auto& e : u->dim.exp) EXPECT_TRUE(reduced(e)) << "[" << text << "] " << e.num << "/" << e.den;
        EXPECT_TRUE(std::isfinite(u->scale) && u->scale > 0.0) << "[" << text << "]";
        EXPECT_TRUE(u->offset == 0.0 || u->offset == 273.15) << "[" << text << "]";
        return true;
    }
    const std::string& m = u.error();
    if (check_length) {
        // Tested in both directions: a text of 0 or more than kMaxUnitChars characters must get
        // this message, and a text within the limit must not.
        const bool oversized = len == 0 || len > kMaxUnitChars;
        EXPECT_EQ(m == "empty or oversized unit", oversized) << "[" << text << "] length " << len << ": " << m;
    }
    // The words "unknown unit: " are 14 characters long, so a size above 14 demands that a name
    // follows. The "not a unit" message must repeat the caller's text byte for byte.
    const bool known = m == "empty or oversized unit" || m == "not a unit: " + text ||
                       (m.starts_with("unknown unit: ") && m.size() > 14) || m == "unbalanced parenthesis" ||
                       m == "an offset unit cannot be combined with another unit" ||
                       m == "an offset unit cannot be raised to a power";
    EXPECT_TRUE(known) << "[" << text << "]: " << m;
    return false;
}

const char* const kAtoms[] = {"m", "kg", "s", "km", "\u00B5m", "k\u03A9", "eV", "MeV", "h", "min", "deg", "\u00B0",
                              "rev", "rpm", "mmHg", "1", "%", "degC", "K", "Hz", "cal", "\u03BCs"};
// The extreme powers can push exponent sums and common denominators out of the 64-bit range in
// texts that are otherwise grammatical.
const char* const kPowers[] = {"^2", "^-1", "^0.5", "^(1/2)", "^( -3 / 4 )", "\u00B2", "\u00B3", "**3",
                               "^9223372036854775807", "^-9223372036854775808", "^(1/9223372036854775807)"};
const char* const kOps[] = {"*", "/", " / ", "\u00B7", "\u22C5", " * "};

// A text of the unit grammar (atoms, operators, powers, parentheses), as pieces.
void grammar_text(std::mt19937_64& rng, std::vector<std::string>& out, int depth) {
    auto pick = [&](const auto& table) { return std::string(table[std::uniform_int_distribution<std::size_t>(0, std::size(table) - 1)(rng)]); };
    std::uniform_int_distribution<int> dice(0, 9);
    // One to four atoms. Of the ten dice values, three each give one and two atoms, two each give
    // three and four.
    const int atoms = 1 + dice(rng) % 4;
    for (int i = 0; i < atoms; ++i) {
        if (i > 0) out.push_back(pick(kOps));
        // A group opens one time in ten until depth reaches 3, which bounds the recursion at three
        // nested parentheses.
        if (depth < 3 && dice(rng) == 0) {
            out.push_back("(");
            grammar_text(rng, out, depth + 1);
            out.push_back(")");
        } else {
            out.push_back(pick(kAtoms));
        }
        if (dice(rng) < 3) out.push_back(pick(kPowers));
    }
}

TEST(ParseUnitRandom, EveryTextGetsAUnitOrOneOfTheMessages) {
    std::mt19937_64 rng(20240611);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> count(0, 36), dice(0, 9);
    int accepted = 0;
    // The loop ends at the first text that fails, so the log is not flooded with later ones.
    for (int round = 0; round < 60000 && !HasFailure(); ++round) {
        std::vector<std::string> pieces;
        if (round % 2 == 0) {
            for (int n = count(rng); n > 0; --n) pieces.push_back(kPieces[piece(rng)]);
        } else {
            // Grammatical texts, some with one piece inserted or removed, many near the length limit.
            grammar_text(rng, pieces, 0);
            if (dice(rng) < 3) {
                // The position may equal size(): an insertion there appends, while an erase needs
                // an existing piece, so that case goes to the insertion.
                const std::size_t at = std::uniform_int_distribution<std::size_t>(0, pieces.size())(rng);
                if (dice(rng) < 5 && at < pieces.size()) {
                    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(at));
                } else {
                    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(at), kPieces[piece(rng)]);
                }
            }
        }
        std::string text;
        for (const auto& p : pieces) text += p;
        accepted += expect_well_formed_answer(text, true);
    }
    // The grammatical half makes sure that the accepting paths are walked as well.
    EXPECT_GT(accepted, 5000);
}

TEST(ParseUnitRandom, ArbitraryBytesNeverCrash) {
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> byte(0, 255), count(0, 80);
    for (int round = 0; round < 30000 && !HasFailure(); ++round) {
        std::string text;
        for (int n = count(rng); n > 0; --n) text += static_cast<char>(byte(rng));
        // Random bytes need not be valid UTF-8, so the character count is left out and just the
        // form of the answer is tested.
        expect_well_formed_answer(text, false);
    }
}

}  // namespace

}  // namespace engine_units_random_test
