#include "ask/words/ask_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ask/words/ask_terms.h"
#include "runtime/text_case.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// Arrays a list value may nest, counting the outer one; the loose reader reads one level more so
// that a fourth level is refused by the same acceptance test as in JSON.
constexpr int kListDepth = 3;
constexpr int kLooseListDepth = 4;
constexpr std::size_t kMaxListItems = 2000;

bool is_unit_symbol(std::string_view raw, bool first) {
    if (first) return raw == "%" || raw == "\u00B0";
    static constexpr std::string_view kTaken[] = {"/", "^", "*", "(", ")", "\u00B0", "%", "-"};
    return in_word_table(kTaken, raw);
}

// A unit text that ends in one of these waits for its next token before it is parsed.
bool is_incomplete_unit(std::string_view text) {
    return !text.empty() && std::string_view("(*-/^").find(text.back()) != std::string_view::npos;
}

// Units written as words, each with its unit table name: the readers' own small table, so that
// "0.1 tesla" and "3,000 years" read as "0.1 T" and "3000 yr" while the unit parser keeps its fixed
// vocabulary. A name also reads with a final "s" and, where the table takes a prefix, after a prefix
// word ("nanometres" nm, "kiloelectronvolt" keV).
struct WordUnit {
    std::string_view name;
    std::string_view symbol;
    bool prefixable;
};
constexpr WordUnit kWordUnits[] = {
    {"second", "s", true},    {"minute", "min", false},   {"hour", "h", false},
    {"day", "day", false},    {"year", "yr", false},      {"metre", "m", true},
    {"meter", "m", true},     {"gram", "g", true},        {"gramme", "g", true},
    {"kelvin", "K", true},    {"joule", "J", true},       {"electronvolt", "eV", true},
    {"electron-volt", "eV", true}, {"tesla", "T", true},  {"hertz", "Hz", true},
    {"watt", "W", true},      {"volt", "V", true},        {"newton", "N", true},
    {"pascal", "Pa", true},   {"coulomb", "C", true},     {"ampere", "A", true},
    {"degree", "deg", false}, {"radian", "rad", true},
    {"sec", "s", false},      {"min", "min", false},      {"hr", "h", false},
    {"yr", "yr", false},      {"percent", "%", false},
    // Units of the table outside SI, by their names; "feet" is the plural of "foot".
    {"foot", "ft", false},    {"feet", "ft", false},      {"mile", "mi", false},
    {"yard", "yd", false},    {"calorie", "cal", true},   {"litre", "L", true},
    {"liter", "L", true},     {"atmosphere", "atm", false}, {"horsepower", "hp", false},
    // The old name of the micrometre, still the common one for wavelengths ("0.5 microns").
    {"micron", "\u00B5m", false},
};
struct WordPrefix {
    std::string_view name;
    std::string_view symbol;
};
constexpr WordPrefix kWordPrefixes[] = {
    {"giga", "G"}, {"mega", "M"}, {"kilo", "k"}, {"centi", "c"}, {"milli", "m"},
    {"micro", "\u00B5"}, {"nano", "n"}, {"pico", "p"}, {"femto", "f"},
};

const WordUnit* word_unit_named(std::string_view word, bool prefixed) {
    for (const WordUnit& u : kWordUnits) {
        if (prefixed && !u.prefixable) continue;
        if (word == u.name || (word.size() == u.name.size() + 1 && word.starts_with(u.name) && word.back() == 's'))
            return &u;
    }
    return nullptr;
}

std::optional<std::string> word_unit_symbol(std::string_view word) {
    if (const WordUnit* u = word_unit_named(word, false)) return std::string(u->symbol);
    for (const WordPrefix& p : kWordPrefixes) {
        if (!word.starts_with(p.name)) continue;
        if (const WordUnit* u = word_unit_named(word.substr(p.name.size()), true))
            return std::string(p.symbol) + std::string(u->symbol);
    }
    return std::nullopt;
}

// Every SI prefix symbol, those the unit table lacks too; and the names of the prefixes.
constexpr std::string_view kPrefixSymbols[] = {"Q", "R", "Y", "Z", "E", "P", "T", "G", "M", "k", "h", "da", "d",
                                               "c", "m", "\u00B5", "\u03BC", "u", "n", "p", "f", "a", "z", "y",
                                               "r", "q"};
constexpr std::string_view kPrefixNames[] = {"quetta", "ronna", "yotta", "zetta", "exa",   "peta",  "tera",
                                             "giga",   "mega",  "kilo",  "hecto", "deca",  "deka",  "deci",
                                             "centi",  "milli", "micro", "nano",  "pico",  "femto", "atto",
                                             "zepto",  "yocto", "ronto", "quecto"};
// Units people write that the unit table does not hold, lower-cased; a final "s" is allowed too.
constexpr std::string_view kForeignUnits[] = {
    "\u00E5", "\u00E5ngstr\u00F6m", "\u00E5ngstrom", "angstr\u00F6m", "angstrom", "erg",       "gauss",
    "barn",    "parsec",           "lightyear",     "light-year",    "fermi",    "inch",      "inches",
    "pound",   "ounce",            "torr",          "hectare",       "gallon",   "week",      "fortnight",
    "month",   "decade",           "century",       "centuries",     "millennium", "millennia", "amu",
    "dalton"};
// The SI unit of the quantity of each unit the table does not hold, by its name or symbol.
constexpr std::pair<std::string_view, std::string_view> kForeignUnitQuantities[] = {
    {"\u00E5", "m"},        {"\u00E5ngstr\u00F6m", "m"}, {"\u00E5ngstrom", "m"}, {"angstr\u00F6m", "m"},
    {"angstrom", "m"},      {"erg", "J"},                {"gauss", "T"},           {"barn", "m^2"},
    {"parsec", "m"},        {"lightyear", "m"},          {"light-year", "m"},      {"light year", "m"},
    {"fermi", "m"},         {"inch", "m"},               {"inches", "m"},          {"pound", "kg"},
    {"ounce", "kg"},        {"torr", "Pa"},              {"hectare", "m^2"},       {"gallon", "m^3"},
    {"week", "s"},          {"fortnight", "s"},          {"month", "s"},           {"decade", "s"},
    {"century", "s"},       {"centuries", "s"},          {"millennium", "s"},      {"millennia", "s"},
    {"amu", "kg"},          {"dalton", "kg"},            {"AU", "m"},              {"au", "m"},
    {"ly", "m"},            {"pc", "m"},                 {"u", "kg"},              {"Da", "kg"},
    {"wk", "s"},            {"\\AA", "m"}};

// Symbols of units the table does not hold, as written: the astronomical unit, the light year, the
// parsec, which also takes a prefix ("kpc", "Mpc"), the atomic mass unit and the week.
constexpr std::string_view kForeignSymbols[] = {"AU", "au", "ly", "pc", "u", "Da", "wk"};
// Units of the table with a capital in them: run on with more letters ("TeVV", "GeVs") they are still
// a unit's letters, where an ordinary word would not hold them.
constexpr std::string_view kCapitalUnits[] = {"eV", "Hz", "Pa", "Wb", "Wh"};

bool is_ascii_letters(std::string_view s) { return !s.empty() && std::ranges::all_of(s, is_ascii_letter); }

bool is_foreign_unit(std::string_view text) {
    return in_word_table(kForeignUnits, text) ||
           (text.size() > 1 && text.back() == 's' && in_word_table(kForeignUnits, text.substr(0, text.size() - 1)));
}

// A unit of the table, or the dalton, after a prefix symbol, where the whole does not parse: "TeV" (no
// tera), "Gyr" (a year takes no prefix), "kDa". After a small-letter prefix only a unit with a capital, or
// one of two letters or more after a common prefix, counts: ordinary words have the other shapes ("am").
bool is_prefixed_table_unit(std::string_view raw) {
    static constexpr std::string_view kCommonSmallPrefixes = "kmcunpfd";
    for (std::string_view prefix : kPrefixSymbols) {
        if (!raw.starts_with(prefix) || raw.size() == prefix.size()) continue;
        const std::string_view unit = raw.substr(prefix.size());
        if (!is_ascii_letters(unit)) continue;
        const bool capital_prefix = prefix.size() == 1 && prefix[0] >= 'A' && prefix[0] <= 'Z';
        const bool capital_unit = std::ranges::any_of(unit, [](char c) { return c >= 'A' && c <= 'Z'; });
        const bool common_prefix = prefix.size() == 1 && kCommonSmallPrefixes.find(prefix[0]) != std::string_view::npos;
        if (!capital_prefix && !capital_unit && !(common_prefix && unit.size() >= 2)) continue;
        // The dalton is no unit of the table, but takes prefixes as one ("kDa").
        if (unit_by_name(unit) != nullptr || unit == "Da") return true;
    }
    return false;
}

// A unit in words after a prefix name that the words' own reader does not take: "teraelectronvolts",
// "gigayears", "kiloparsecs", "millibarns".
bool is_prefixed_unit_name(std::string_view text) {
    return std::ranges::any_of(kPrefixNames, [&](std::string_view prefix) {
        if (text.size() <= prefix.size() || !text.starts_with(prefix)) return false;
        const std::string_view unit = text.substr(prefix.size());
        return word_unit_named(unit, false) != nullptr || is_foreign_unit(unit);
    });
}

bool is_foreign_symbol(std::string_view raw) {
    if (in_word_table(kForeignSymbols, raw)) return true;
    return raw.ends_with("pc") && std::ranges::any_of(kPrefixSymbols, [&](std::string_view prefix) {
               return raw.size() == prefix.size() + 2 && raw.starts_with(prefix);
           });
}

// A prefix name joined to "electron" ("megaelectron" of "megaelectron volts"): the prefix, or none.
std::optional<std::string_view> electron_prefix(std::string_view text) {
    static constexpr std::string_view kElectron = "electron";
    if (!text.ends_with(kElectron) || text.size() == kElectron.size()) return std::nullopt;
    const std::string_view prefix = text.substr(0, text.size() - kElectron.size());
    return in_word_table(kPrefixNames, prefix) ? std::optional(prefix) : std::nullopt;
}

// A unit of the table with a capital in its name, alone or after a prefix, written in another letter
// case ("tev", "GEV", "khz", "ev"): the table reads a unit only as it writes it. Units written in small
// letters are left alone, since words have their letters ("aft", "grad").
bool is_unit_in_other_case(std::string_view raw) {
    if (raw.size() < 2 || raw.size() > 6 || !is_ascii_letters(raw)) return false;
    std::string lower(raw);
    for (char& c : lower) c = static_cast<char>(c | 0x20);
    const auto upper = [](char c) { return static_cast<char>(c & ~0x20); };
    const auto names_unit = [&](std::string_view rest) {
        if (rest.size() < 2) return false;
        std::string casing(rest);
        casing[0] = upper(casing[0]);
        if (unit_by_name(casing)) return true;  // "Hz", "Pa"
        for (char& c : casing) c = upper(c);
        if (unit_by_name(casing)) return true;  // "VA"
        casing = rest;
        casing.back() = upper(casing.back());
        return unit_by_name(casing) != nullptr;  // "eV"
    };
    if (names_unit(lower)) return true;
    for (std::string_view prefix : kPrefixSymbols) {
        const bool same = prefix.size() <= lower.size() &&
                          std::equal(prefix.begin(), prefix.end(), lower.begin(), [](char p, char c) { return (p | 0x20) == c; });
        if (same && prefix[0] >= 'A' && prefix[0] <= 'z' && names_unit(std::string_view(lower).substr(prefix.size())))
            return true;
    }
    return false;
}

bool is_mixed_case_unit(std::string_view raw) {
    if (!is_ascii_letters(raw)) return false;
    const bool lower = std::ranges::any_of(raw, [](char c) { return c >= 'a' && c <= 'z'; });
    const bool inner_capital = std::any_of(raw.begin() + 1, raw.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    return lower && inner_capital && std::ranges::any_of(kCapitalUnits, [&](std::string_view unit) {
               return raw.find(unit) != std::string_view::npos;
           });
}

// The atomic mass unit's symbol after prefix symbols ("ku", "mu", "µu", "µµu"): no unit the engine reads,
// as it reads the dalton's prefixes only ("kDa"), and never a mass in u with its prefix dropped.
bool is_prefixed_mass_unit(std::string_view raw) {
    static constexpr std::string_view kMassPrefixes[] = {"k", "m", "\u00B5", "\u03BC"};
    if (raw.size() < 2 || raw.back() != 'u') return false;
    for (std::string_view rest = raw.substr(0, raw.size() - 1); !rest.empty();) {
        const auto prefix = std::ranges::find_if(kMassPrefixes, [&](std::string_view p) { return rest.starts_with(p); });
        if (prefix == std::end(kMassPrefixes)) return false;
        rest.remove_prefix(prefix->size());
    }
    return true;
}

// A one-letter unit's symbol typed again ("uu", "VV", "ss"), never a word.
bool is_repeated_unit_letter(std::string_view raw) {
    if (raw.size() < 2 || !is_ascii_letter(raw[0]) || raw.find_first_not_of(raw[0]) != std::string_view::npos) return false;
    const std::string_view letter = raw.substr(0, 1);
    return unit_by_name(letter) != nullptr || is_foreign_symbol(letter);
}

// Units written in several words: "0.6 times the speed of light" is the speed as a fraction of c, as "0.6c"
// writes it, and "half the speed of light" the same in numbers in words.
constexpr std::pair<std::string_view, std::string_view> kPhraseUnits[] = {
    {"electron volt", "eV"}, {"electron volts", "eV"}, {"times the speed of light", "c"},
    {"the speed of light", "c"}, {"per cent", "%"}};

// One unit in words from token k: its table name and the tokens it takes ("electron volts" two,
// "second squared" two); none when the words name no unit.
std::optional<std::pair<std::string, std::size_t>> word_unit_at(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word) return std::nullopt;
    std::string symbol;
    std::size_t taken = 1;
    const auto phrase =
        std::ranges::find_if(kPhraseUnits, [&](const auto& u) { return phrase_starts_at(tokens, u.first, k); });
    if (phrase != std::end(kPhraseUnits)) {
        symbol = phrase->second;
        taken = static_cast<std::size_t>(std::ranges::count(phrase->first, ' ')) + 1;
    } else if (const auto prefix = electron_prefix(tokens[k].text);
               prefix && (is_word(tokens, k + 1, "volt") || is_word(tokens, k + 1, "volts"))) {
        // "megaelectron volts" as "megaelectronvolts"; a prefix the words' reader lacks reads no unit.
        const auto named = std::ranges::find(kWordPrefixes, *prefix, &WordPrefix::name);
        if (named == std::end(kWordPrefixes)) return std::nullopt;
        symbol = std::string(named->symbol) + "eV";
        taken = 2;
    } else if ((tokens[k].text == "square" || tokens[k].text == "cubic") && k + 1 < tokens.size() &&
               tokens[k + 1].kind == TokenKind::Word) {
        // "one square metre", "2 cubic centimetres": the power of the unit in words after it.
        auto named = word_unit_symbol(tokens[k + 1].text);
        if (!named) return std::nullopt;
        symbol = *named + (tokens[k].text == "square" ? "^2" : "^3");
        taken = 2;
    } else if (tokens[k].raw == "d" && tokens[k].after_space) {
        // The day's own symbol ("half-life = 8.1 d"); written against the number it names an orbital ("3d").
        symbol = "day";
    } else if (auto named = word_unit_symbol(tokens[k].text)) {
        symbol = std::move(*named);
    } else {
        return std::nullopt;
    }
    if (const bool squared = is_word(tokens, k + taken, "squared"); squared || is_word(tokens, k + taken, "cubed")) {
        symbol += squared ? "^2" : "^3";
        ++taken;
    }
    return std::pair{std::move(symbol), taken};
}

// The digit a token of one superscript digit writes ("³" 3), or -1.
int raised_digit(std::string_view raw) {
    if (raw.empty()) return -1;
    std::size_t at = 0;
    const int digit = superscript_digit(utf8_next_char(raw, at));
    return at == raw.size() ? digit : -1;
}

// A power written in superscripts ("m⁻³", "s⁻¹") or in TeX's braces ("m^{-3}") after the first token of
// a unit: appended to the unit text as the unit parser writes it ("m^-3", "m^(-3)"); false for any other
// symbol. `raised` tells whether the text ends in a superscript already.
bool append_raised(std::string& text, std::string_view raw, bool& raised) {
    if (raw == "\u207B" || raw == "\u207A") {
        if (!text.ends_with('^')) text += '^';
        text += raw == "\u207B" ? "-" : "";
        raised = true;
        return true;
    }
    if (const int digit = raised_digit(raw); digit >= 0) {
        if (!raised && !text.ends_with('^')) text += '^';
        text += static_cast<char>('0' + digit);
        raised = true;
        return true;
    }
    raised = false;
    if (raw == "{" && text.ends_with('^')) {
        text += '(';
        return true;
    }
    if (raw == "}" && text.find('(') != std::string::npos) {
        text += ')';
        return true;
    }
    return false;
}

// A unit written without blanks after the number at `number`, as the unit table writes units.
std::optional<UnitReading> read_symbol_unit(std::span<const QuestionToken> tokens, std::size_t number) {
    std::optional<UnitReading> best;
    std::string text;
    bool raised = false;
    for (std::size_t i = 1; i <= 7 && number < tokens.size() && i < tokens.size() - number; ++i) {
        const QuestionToken& t = tokens[number + i];
        const bool first = i == 1;
        if ((!first && t.after_space) || t.kind == TokenKind::Group || (t.kind == TokenKind::Number && first)) break;
        if (t.kind == TokenKind::Symbol && !is_unit_symbol(t.raw, first)) {
            if (first || !append_raised(text, t.raw, raised)) break;
        } else {
            text += t.raw;
            raised = false;
        }
        if (is_incomplete_unit(text)) continue;
        // A text that fails now may still be completed by a later token ("N-" of "N-m").
        if (auto unit = parse_unit(text)) best = UnitReading{text, i, *unit};
    }
    return best;
}

// A unit written in words after the number at `number`: one unit, a quotient "metres per second"
// ("m/s"), or degrees of a temperature scale. Words that start a unit but do not finish one
// ("metres per mole", "degrees Fahrenheit") give none, so that no value is read with a unit that is
// only a part of the one written.
std::optional<UnitReading> read_named_unit(std::span<const QuestionToken> tokens, std::size_t number) {
    std::size_t first = number + 1;
    // "after 12. days": a point written against the number marks its significant figures; a capital
    // after it would start a sentence instead.
    const bool point = first + 1 < tokens.size() && tokens[first].raw == "." && !tokens[first].after_space &&
                       tokens[first + 1].kind == TokenKind::Word && tokens[first + 1].after_space &&
                       tokens[first + 1].raw == tokens[first + 1].text;
    if (point) ++first;
    auto unit = word_unit_at(tokens, first);
    if (!unit) return std::nullopt;
    auto [text, taken] = std::move(*unit);
    const std::size_t next = first + taken;
    if (point) ++taken;
    if (text == "deg" && next < tokens.size() && tokens[next].kind == TokenKind::Word) {
        const QuestionToken& scale = tokens[next];
        if (scale.text == "celsius" || scale.text == "centigrade" || scale.raw == "C") {
            return UnitReading{"\u00B0C", taken + 1, *parse_unit("\u00B0C")};
        }
        if (scale.text == "fahrenheit" || scale.raw == "F" || scale.text == "kelvin") return std::nullopt;
    }
    if (is_word(tokens, next, "per") || (next < tokens.size() && tokens[next].raw == "/")) {
        auto denominator = word_unit_at(tokens, next + 1);
        if (!denominator) return std::nullopt;
        text += "/" + denominator->first;
        taken += 1 + denominator->second;
    }
    auto parsed = parse_unit(text);
    if (!parsed) return std::nullopt;
    return UnitReading{std::move(text), taken, *parsed};
}

// Things counted in a number density: "1e11 atoms per cm^3" is 1e11 per cubic centimetre.
constexpr std::string_view kCountedThings[] = {"atoms", "electrons", "particles", "photons", "nuclei",
                                               "molecules", "ions", "neutrons", "protons"};

// Words that may describe a counted thing between its number and its name ("conduction electrons").
constexpr std::size_t kCountedThingWords = 2;

// The "per" of a count per a unit after the number at `number`: right after it ("3e19 per cubic metre"),
// or after the things counted and the words that describe them ("atoms per cm^3"); none where no such
// "per" follows. "per cent" is no count per a unit.
std::optional<std::size_t> count_per_at(std::span<const QuestionToken> tokens, std::size_t number) {
    if (is_word(tokens, number + 1, "per")) return is_word(tokens, number + 2, "cent") ? std::nullopt : std::optional(number + 1);
    for (std::size_t k = number + 1; k < tokens.size() && k <= number + 1 + kCountedThingWords; ++k) {
        const QuestionToken& t = tokens[k];
        if (t.kind != TokenKind::Word) return std::nullopt;
        if (in_word_table(kCountedThings, t.text))
            return is_word(tokens, k + 1, "per") ? std::optional(k + 1) : std::nullopt;
        // A describing word is no unit, and no word that ends the phrase ("and", "of").
        if (is_stop_word(t.text) || starts_unit_in_words(t.text) || parse_unit(t.raw)) return std::nullopt;
    }
    return std::nullopt;
}

// "atoms per cm^3", "electrons per metre", "per cubic metre": a count per a unit, read as the unit's
// reciprocal.
std::optional<UnitReading> read_count_per_unit(std::span<const QuestionToken> tokens, std::size_t number) {
    const auto per = count_per_at(tokens, number);
    if (!per) return std::nullopt;
    // The unit after "per" is read as if "per" were its number.
    auto unit = read_symbol_unit(tokens, *per);
    if (!unit) unit = read_named_unit(tokens, *per);
    if (!unit) return std::nullopt;
    std::string text = "1/(" + unit->text + ")";
    auto parsed = parse_unit(text);
    if (!parsed) return std::nullopt;
    // Without the things counted, only a count in a length, an area or a volume: "8 per second" may be
    // a rate of anything, or a share.
    if (*per == number + 1) {
        static const Dimension per_size[] = {parse_unit("1/m")->dim, parse_unit("1/m^2")->dim, parse_unit("1/m^3")->dim};
        if (std::ranges::find(per_size, parsed->dim) == std::end(per_size)) return std::nullopt;
    }
    return UnitReading{std::move(text), unit->token_count + (*per - number), *parsed};
}

// Further factors of a unit written with a blank or a product sign between them ("J \u00B7 s": the tokens
// write the dot as "*"). A symbol that a sign names ("2 kg m = 3") or a number after it ends the unit, and
// so does a product that is no unit.
constexpr int kMaxUnitFactors = 3;
// The units a further factor starts with. Looked at first, so that the words after nearly every unit
// cost no parse ("5 kg and", "2 s the").
constexpr std::string_view kFactorUnits[] = {"s",  "m",  "kg", "g",  "J",  "N",   "eV",  "K",   "mol", "A",
                                             "V",  "C",  "T",  "W",  "Hz", "h",   "sr",  "rad", "Pa",  "cm",
                                             "mm", "km", "nm", "ms", "us", "ns",  "keV", "MeV", "GeV", "kJ"};

UnitReading with_unit_factors(std::span<const QuestionToken> tokens, std::size_t number, UnitReading unit) {
    for (int factor = 0; factor < kMaxUnitFactors; ++factor) {
        std::size_t at = number + unit.token_count;  // the unit's last token
        if (at + 1 >= tokens.size() || !tokens[at + 1].after_space) break;
        const bool sign = tokens[at + 1].raw == "*";
        if (sign) ++at;
        if (at + 1 >= tokens.size() || !in_word_table(kFactorUnits, tokens[at + 1].raw)) break;
        const auto more = read_symbol_unit(tokens, at);
        if (!more) break;
        const std::size_t after = at + more->token_count + 1;
        if (after < tokens.size() &&
            (tokens[after].raw == "=" || tokens[after].raw == ":" || tokens[after].kind == TokenKind::Number))
            break;
        std::string text = unit.text + "*" + more->text;
        auto parsed = parse_unit(text);
        if (!parsed) break;
        unit = UnitReading{std::move(text), unit.token_count + more->token_count + (sign ? 1 : 0), *parsed};
    }
    return unit;
}

// A unit after the number as written: in symbols, as a count per a unit, or in words.
std::optional<UnitReading> read_plain_unit(std::span<const QuestionToken> tokens, std::size_t number) {
    if (auto unit = read_symbol_unit(tokens, number)) return with_unit_factors(tokens, number, std::move(*unit));
    if (auto density = read_count_per_unit(tokens, number)) return density;
    return read_named_unit(tokens, number);
}

// The loose list reader: JSON arrays with numbers written as a reader of decimals takes them ("+1",
// ".5", "5.") and a comma allowed before "]". It must read the whole text.
class LooseList {
public:
    explicit LooseList(std::string_view s) : s_(s) {}

    std::optional<Json> read() {
        auto v = array(1);
        if (!v || pos_ != s_.size()) return std::nullopt;
        return v;
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;

    void skip_space() {
        while (pos_ < s_.size()) {
            std::size_t next = pos_;
            if (!is_white_space(utf8_next_char_mended(s_, next))) return;
            pos_ = next;
        }
    }

    bool at(char c) const { return pos_ < s_.size() && s_[pos_] == c; }

    std::optional<Json> array(int depth) {
        if (depth > kLooseListDepth || !at('[')) return std::nullopt;
        ++pos_;
        std::vector<Json> items;
        skip_space();
        // Each item, then a comma, which may stand before the "]" too.
        while (!at(']')) {
            if (items.size() == kMaxListItems) return std::nullopt;
            auto item = at('[') ? array(depth + 1) : number();
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
            skip_space();
            if (!at(',')) break;
            ++pos_;
            skip_space();
        }
        if (!at(']')) return std::nullopt;
        ++pos_;
        return Json::array(std::move(items));
    }

    std::optional<Json> number() {
        const std::size_t start = pos_;
        while (pos_ < s_.size() && std::string_view("0123456789+-.eE").find(s_[pos_]) != std::string_view::npos)
            ++pos_;
        const auto v = read_decimal_text(s_.substr(start, pos_ - start));
        if (!v || !std::isfinite(*v)) return std::nullopt;
        return Json::number(*v);
    }
};

bool is_list_value(const Json& v, int depth) {
    if (!v.is_array() || depth > kListDepth || v.items().size() > kMaxListItems) return false;
    return std::ranges::all_of(v.items(), [&](const Json& item) {
        return item.is_number() || (item.is_array() && is_list_value(item, depth + 1));
    });
}

// Words that name an energy level a value may be stated against (Comparison::level).
constexpr std::string_view kLevelWords[] = {"level", "fermi",   "ef",     "chemical",  "mu",     "barrier",
                                            "top",   "bottom",  "height", "state",     "band",   "edge",
                                            "gap",   "threshold", "vacuum", "minimum", "maximum"};
// Words that name where an angle or a potential is measured from (Comparison::reference).
constexpr std::string_view kReferenceWords[] = {"direction", "axis", "horizontal", "vertical", "normal", "ground"};
constexpr std::size_t kComparedWords = 4;

// Every whole number below 2^53 is a double as written, and a longer one reads as 2^53 or more, so a
// fraction of two such reads exactly as typed.
constexpr double kMaxFractionPart = 9007199254740992.0;

// A number joined by a hyphen to the word before it or after it; a unit after it ("1.0-kg") makes it a
// quantity instead.
bool is_hyphened_to_word(std::span<const QuestionToken> tokens, std::size_t p) {
    const QuestionToken& t = tokens[p];
    if (!t.after_space && p >= 2 && is_joined_sign(tokens, p - 1, "-") && tokens[p - 2].kind == TokenKind::Word)
        return true;
    return is_joined_sign(tokens, p + 1, "-") && p + 2 < tokens.size() && tokens[p + 2].kind == TokenKind::Word &&
           !tokens[p + 2].after_space && !read_unit_after_number(tokens, p);
}

// Whether a word, or a piece of it between hyphens, is one of the words, also with a plural "s" or a
// possessive ("orbitals", "sub-shell", "electron's").
bool is_one_of_words(const QuestionToken& t, std::span<const std::string_view> words) {
    if (t.kind != TokenKind::Word) return false;
    // Walked piece by piece without a list of them: every word of the question may be looked at.
    std::string_view text = t.text;
    while (true) {
        const std::size_t dash = text.find('-');
        const std::string_view piece = text.substr(0, dash);
        for (std::string_view w : words) {
            if (!piece.starts_with(w)) continue;
            const std::string_view rest = piece.substr(w.size());
            if (rest.empty() || rest == "s" || rest == "'s" || rest == "s'") return true;
        }
        if (dash == std::string_view::npos) return false;
        text.remove_prefix(dash + 1);
    }
}

constexpr std::string_view kShellWords[] = {"orbital", "shell", "subshell", "configuration"};
constexpr std::string_view kStateWords[] = {"state"};
constexpr std::string_view kAtomWords[] = {"atom", "atomic", "hydrogen", "hydrogenic", "helium", "ion"};
constexpr std::string_view kElectronWords[] = {"electron"};
constexpr std::string_view kSpinWords[] = {"spin"};
// Words that an orbital's name stands before ("the 1s state", "a 2s electron", "the 1s wavefunction").
constexpr std::string_view kOrbitalHeads[] = {"state", "level", "electron", "orbital", "wavefunction", "wave"};

// The first letters of the words of some tables, a set of the letters a to z, and their shortest length.
struct TableWordsFilter {
    std::uint32_t letters = 0;
    std::size_t shortest = std::numeric_limits<std::size_t>::max();
    // Whether a word can be one of the words, also with a plural "s" or a possessive.
    constexpr bool may_hold(std::string_view word) const {
        const char c = word.empty() ? '\0' : word[0];
        return word.size() >= shortest && c >= 'a' && c <= 'z' && ((letters >> (c - 'a')) & 1u) != 0;
    }
};

// Worked out from the tables themselves, so that a word added to a table is looked for too; a word that
// starts with no small letter fails the build.
template <std::size_t... N>
constexpr TableWordsFilter filter_of(const std::string_view (&... tables)[N]) {
    TableWordsFilter filter;
    const auto add = [&filter](std::span<const std::string_view> table) {
        for (std::string_view w : table) {
            if (w.empty() || w[0] < 'a' || w[0] > 'z') throw std::logic_error("table word");
            filter.letters |= 1u << (w[0] - 'a');
            filter.shortest = std::min(filter.shortest, w.size());
        }
    };
    (add(tables), ...);
    return filter;
}

constexpr TableWordsFilter kAtomicWordsFilter =
    filter_of(kShellWords, kStateWords, kAtomWords, kElectronWords, kSpinWords);

// An atom or an element: "hydrogen", "helium", "atom", "ion", an element's name, or an element's symbol
// with its charge ("He+", "Li2+").
bool names_atom(std::span<const QuestionToken> tokens, std::size_t k) {
    const QuestionToken& t = tokens[k];
    if (t.kind != TokenKind::Word) return false;
    if (is_one_of_words(t, kAtomWords) || element_symbol_of(t.text)) return true;
    if (!is_joined_sign(tokens, k + 1, "+") && !is_joined_sign(tokens, k + 1, "-")) return false;
    std::string_view symbol = t.raw;
    while (!symbol.empty() && symbol.back() >= '0' && symbol.back() <= '9') symbol.remove_suffix(1);
    return is_element_symbol(symbol);
}

// An atom named right beside the orbital's name at p (its digit; "s" at p + 1): just before it, past a
// charge sign ("hydrogen 2s", "He+ 1s"), or just after it ("a 1s hydrogen electron"). An atom further
// off names no orbital: in "1000 atoms ... after 5s" the 5s is a time.
bool atom_beside(std::span<const QuestionToken> tokens, std::size_t p) {
    std::size_t before = p;
    while (before > 0 && tokens[before - 1].kind == TokenKind::Symbol &&
           (tokens[before - 1].raw == "+" || tokens[before - 1].raw == "-"))
        --before;
    if (before > 0 && names_atom(tokens, before - 1)) return true;
    return p + 2 < tokens.size() && names_atom(tokens, p + 2);
}

// Words of time a duration is written after ("after 5s", "within 2s"); "in" also writes where an electron
// is ("a configuration that ends in 4s").
constexpr std::string_view kTimeWords[] = {"after", "for", "within", "during", "every"};

bool follows_time_word(std::span<const QuestionToken> tokens, std::size_t p) {
    if (p == 0 || tokens[p - 1].kind != TokenKind::Word) return false;
    const std::string& word = tokens[p - 1].text;
    if (in_word_table(kTimeWords, word)) return true;
    return word == "in" &&
           std::ranges::none_of(tokens, [](const QuestionToken& t) { return is_one_of_words(t, kShellWords); });
}

// "1s" to "7s" name an s orbital before its state ("the 1s state"), beside an atom or in a question that
// speaks of atomic states; elsewhere, and after a word of time anywhere, they are seconds ("decays after 2s").
bool names_s_orbital(std::span<const QuestionToken> tokens, std::size_t p, std::optional<bool> atomic_states) {
    const std::string& digit = tokens[p].raw;
    if (digit.size() != 1 || digit[0] < '1' || digit[0] > '7') return false;
    if (p + 2 < tokens.size() && is_one_of_words(tokens[p + 2], kOrbitalHeads)) return true;
    if (follows_time_word(tokens, p)) return false;
    if (atom_beside(tokens, p)) return true;
    return atomic_states ? *atomic_states : speaks_of_atomic_states(tokens);
}

// A number written against the letters after it that name something other than a unit: "2p", "235U",
// and the two the unit table would misread, carbon ("14C", a coulomb) and an s orbital ("1s", a second,
// where the question speaks of atoms).
bool is_written_against_name(std::span<const QuestionToken> tokens, std::size_t p, std::optional<bool> atomic_states) {
    if (p + 1 >= tokens.size() || tokens[p + 1].kind != TokenKind::Word || tokens[p + 1].after_space) return false;
    const auto unit = read_unit_after_number(tokens, p);
    if (!unit) return !is_unread_unit_word(tokens[p + 1]);
    return unit->token_count == 1 &&
           (unit->text == "C" || (unit->text == "s" && names_s_orbital(tokens, p, atomic_states)));
}

// The mass number of a nuclide written after its element's name with a blank where the hyphen belongs:
// "carbon 14", "iodine -131", "carbon- 14". A unit after the number makes it a quantity ("iron 5 kg").
bool follows_element_name(std::span<const QuestionToken> tokens, std::size_t p) {
    const QuestionToken& t = tokens[p];
    if (!t.after_space || p == 0 || t.raw.starts_with('+') || !(std::abs(t.value) >= 1.0) ||
        std::trunc(t.value) != t.value || read_unit_after_number(tokens, p))
        return false;
    std::size_t name = p - 1;
    // "carbon- 14": the hyphen stays with the name; "iodine -131" went with the number as its sign.
    if (!t.raw.starts_with('-') && is_joined_sign(tokens, name, "-")) {
        if (name == 0) return false;
        --name;
    }
    return tokens[name].kind == TokenKind::Word && element_symbol_of(tokens[name].text).has_value();
}

}  // namespace

bool starts_unit_in_words(std::string_view word) {
    return word == "electron" || electron_prefix(word).has_value() || word_unit_symbol(word).has_value();
}

std::optional<UnitReading> read_unit_after_number(std::span<const QuestionToken> tokens, std::size_t number) {
    if (number >= tokens.size()) return std::nullopt;
    std::size_t from = number;
    if (number + 2 < tokens.size() && tokens[number + 1].raw == "\u00B1" && tokens[number + 2].kind == TokenKind::Number) {
        // "19.6 ± 0.1 mi/h": the unit after the uncertainty is the value's too, and takes the uncertainty.
        from = number + 2;
    } else if (number + 2 < tokens.size() && tokens[number + 1].raw == "-" && !tokens[number + 1].after_space &&
               tokens[number + 2].kind == TokenKind::Word && !tokens[number + 2].after_space) {
        // "a 1.0-kg mass", "a 10-eV electron": a unit joined to its number by a hyphen, as a quantity is
        // written before a noun. "14-C" is carbon, not coulombs, as "14C" is.
        from = number + 1;
    }
    auto unit = read_plain_unit(tokens, from);
    if (!unit || (from == number + 1 && unit->text == "C")) return std::nullopt;
    unit->token_count += from - number;
    return unit;
}

std::optional<NumberInNamedUnit> written_in_named_unit(std::span<const QuestionToken> tokens, const WrittenValue& w,
                                                       std::string_view named) {
    const std::string number = w.number_text(tokens);
    if (w.unit) return number_in_named_unit(number, w.unit->text, named);
    if (w.unread_unit.empty()) return std::nullopt;
    // "7 TeV" for GeV: the engine reads a prefix its unit table lacks as the form does.
    return number_in_named_unit(number, w.unread_unit, named);
}

bool is_unread_unit_word(const QuestionToken& token) {
    if (token.kind != TokenKind::Word) return false;
    if (is_foreign_unit(token.text) || is_foreign_symbol(token.raw)) return true;
    // The shapes first, as most words after a number have none of them; then what a unit reader reads.
    const bool shaped = is_prefixed_table_unit(token.raw) || is_prefixed_unit_name(token.text) ||
                        is_mixed_case_unit(token.raw) || is_unit_in_other_case(token.raw) ||
                        is_repeated_unit_letter(token.raw) || is_prefixed_mass_unit(token.raw);
    return shaped && !is_element_symbol(token.raw) && !parse_unit(token.raw) && !word_unit_symbol(token.text);
}

std::optional<Dimension> unread_unit_dimension(std::string_view unread_unit) {
    const auto quantity_of = [](std::string_view name) -> std::optional<Dimension> {
        for (const auto& [unit, si] : kForeignUnitQuantities)
            if (unit == name || (name.size() > 1 && name.back() == 's' && unit == name.substr(0, name.size() - 1)))
                if (const auto read = parse_unit(si)) return read->dim;
        return std::nullopt;
    };
    if (const auto named = quantity_of(unread_unit)) return named;
    const std::string lower = text_lower(unread_unit);
    if (const auto named = quantity_of(lower)) return named;
    // A prefix before a unit of the table, or before one it does not hold ("TeV", "kpc", "Gyr").
    for (std::string_view prefix : kPrefixSymbols) {
        if (!unread_unit.starts_with(prefix) || unread_unit.size() == prefix.size()) continue;
        const std::string_view unit = unread_unit.substr(prefix.size());
        if (const auto read = parse_unit(unit)) return read->dim;
        if (const auto named = quantity_of(unit)) return named;
    }
    for (std::string_view prefix : kPrefixNames) {
        if (!lower.starts_with(prefix) || lower.size() == prefix.size()) continue;
        const std::string unit = lower.substr(prefix.size());
        if (const WordUnit* u = word_unit_named(unit, false))
            if (const auto read = parse_unit(u->symbol)) return read->dim;
        if (const auto named = quantity_of(unit)) return named;
        // "teraelectron volts"
        if (unit.starts_with("electron")) return parse_unit("eV")->dim;
    }
    return std::nullopt;
}

std::size_t unread_unit_words(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size()) return 0;
    // A word a value is written for is a symbol, not a unit: "v 0.5 u 0.3", "0.5, u' = 0.3".
    if (is_unread_unit_word(tokens[k])) {
        const bool symbol = k + 1 < tokens.size() && (tokens[k + 1].kind == TokenKind::Number || tokens[k + 1].raw == "=" ||
                                                      tokens[k + 1].raw == ":" || tokens[k + 1].raw == "'");
        return symbol ? 0 : 1;
    }
    if (k + 1 >= tokens.size()) return 0;
    // TeX's ångström, "\AA".
    if (tokens[k].raw == "\\" && tokens[k + 1].raw == "AA" && !tokens[k + 1].after_space) return 2;
    if (tokens[k].kind != TokenKind::Word) return 0;
    // "teraelectron volts" (a prefix the words' reader lacks), "light years".
    const std::string& text = tokens[k].text;
    if (electron_prefix(text) && (is_word(tokens, k + 1, "volt") || is_word(tokens, k + 1, "volts")) &&
        !word_unit_at(tokens, k))
        return 2;
    return text == "light" && (is_word(tokens, k + 1, "year") || is_word(tokens, k + 1, "years")) ? 2 : 0;
}

std::optional<std::string> unit_text_for(const UnitReading& unit, const Dimension& dim) {
    if (dimensions_equal(unit.unit.dim, dim)) return unit.text;
    static const Unit celsius = *parse_unit("\u00B0C");
    if (unit.text == "C" && dimensions_equal(celsius.dim, dim)) return "\u00B0C";
    return std::nullopt;
}

std::size_t percent_tokens(std::span<const QuestionToken> tokens, std::size_t number) {
    if (number + 1 >= tokens.size()) return 0;
    if (tokens[number + 1].raw == "%") return 1;
    if (tokens[number + 1].kind != TokenKind::Word) return 0;
    const auto unit = read_named_unit(tokens, number);
    return unit && unit->text == "%" ? unit->token_count : 0;
}

std::optional<Comparison> read_comparison(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word) return std::nullopt;
    const std::string& word = tokens[k].text;
    std::size_t from = k + 1;
    if (word != "above" && word != "below") {
        static constexpr std::string_view kComparatives[] = {"more", "less", "greater", "higher", "lower"};
        if (!in_word_table(kComparatives, word) || !is_word(tokens, k + 1, "than")) return std::nullopt;
        from = k + 2;
    }
    // The phrase is the run of words after the articles, up to the next stop word or anything that is
    // no word: "the top of a 3 eV barrier" is the top, "mu at T = 300 K" is mu.
    Comparison c;
    std::size_t p = from;
    while (p < tokens.size() && tokens[p].kind == TokenKind::Word && is_stop_word(tokens[p].text)) ++p;
    c.number = p < tokens.size() && tokens[p].kind == TokenKind::Number;
    std::size_t read = 0;
    for (; p < tokens.size() && tokens[p].kind == TokenKind::Word && read < kComparedWords; ++p) {
        bool ended = false;
        for (std::string_view piece : hyphen_pieces(tokens[p].text)) {
            std::string w = normalize_word(without_apostrophes(piece));
            if (w.empty()) continue;
            if (is_stop_word(w)) {
                ended = !c.head.empty();
                if (ended) break;
                continue;
            }
            c.level = c.level || in_word_table(kLevelWords, w);
            c.head = std::move(w);
            ++read;
        }
        if (ended) break;
    }
    c.reference = in_word_table(kReferenceWords, c.head);
    return c;
}

std::optional<ValueBound> bound_at(std::span<const QuestionToken> tokens, std::size_t k) {
    const QuestionToken& t = tokens[k];
    // Every bound word is 2 to 9 letters long and starts with one of few letters: most words are passed
    // over by those alone.
    if (t.kind != TokenKind::Word || t.text.size() < 2 || t.text.size() > 9) return std::nullopt;
    const std::string_view w = t.text;
    const auto then = [&](std::string_view next) { return is_word(tokens, k + 1, next); };
    switch (w[0]) {
    case 'a':
        if (w == "above") return ValueBound{false, 1};
        if (w == "at" && (then("least") || then("most"))) return ValueBound{tokens[k + 1].text == "most", 2};
        return std::nullopt;
    case 'b':
        return w == "below" ? std::optional(ValueBound{true, 1}) : std::nullopt;
    case 'u':
        if (w == "under") return ValueBound{true, 1};
        return w == "up" && then("to") ? std::optional(ValueBound{true, 2}) : std::nullopt;
    case 'o':
        return w == "over" ? std::optional(ValueBound{false, 1}) : std::nullopt;
    case 'e':
        return w == "exceeding" || w == "exceeds" ? std::optional(ValueBound{false, 1}) : std::nullopt;
    case 's': case 'l': case 'f': case 'm': case 'g': case 'h': {
        static constexpr std::string_view kBelow[] = {"shorter", "less", "lower", "smaller", "fewer"};
        static constexpr std::string_view kAbove[] = {"longer", "more", "greater", "larger", "higher"};
        if (!then("than")) return std::nullopt;
        if (in_word_table(kBelow, w)) return ValueBound{true, 2};
        if (in_word_table(kAbove, w)) return ValueBound{false, 2};
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool is_digits(std::string_view s) {
    return !s.empty() && std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
}

bool speaks_of_atomic_states(std::span<const QuestionToken> tokens) {
    bool state = false, atom = false, electron = false, spin = false;
    for (const QuestionToken& t : tokens) {
        // Most words of a question are shorter than the words of the tables or start with another letter; a
        // hyphenated word may hold one as a later piece.
        if (t.kind != TokenKind::Word || (!kAtomicWordsFilter.may_hold(t.text) && t.text.find('-') == std::string::npos))
            continue;
        if (is_one_of_words(t, kShellWords)) return true;
        state = state || is_one_of_words(t, kStateWords);
        atom = atom || is_one_of_words(t, kAtomWords);
        electron = electron || is_one_of_words(t, kElectronWords);
        spin = spin || is_one_of_words(t, kSpinWords);
        if (state && atom) return true;
    }
    // A state of an electron is a spin state where the question speaks of spin and of no atom.
    return state && electron && !spin;
}

std::optional<WrittenFraction> read_fraction(std::span<const QuestionToken> tokens, std::size_t number,
                                             std::optional<bool> atomic_states) {
    const std::size_t denominator = number + kFractionTokens;
    if (denominator >= tokens.size() || tokens[number].kind != TokenKind::Number ||
        !is_joined_sign(tokens, number + 1, "/") || tokens[denominator].kind != TokenKind::Number ||
        tokens[denominator].after_space)
        return std::nullopt;
    const QuestionToken& p = tokens[number];
    const QuestionToken& q = tokens[denominator];
    std::string_view digits = p.raw;
    if (digits.starts_with('-') || digits.starts_with('+')) digits.remove_prefix(1);
    if (!is_digits(digits) || !is_digits(q.raw) || !(std::fabs(p.value) < kMaxFractionPart) || !(q.value > 0.0) ||
        !(q.value < kMaxFractionPart))
        return std::nullopt;
    // "1/2/3", and the "1/2" inside "2/1/2", are no one fraction.
    if (is_joined_sign(tokens, denominator + 1, "/") || (number >= 1 && !p.after_space && tokens[number - 1].raw == "/"))
        return std::nullopt;
    if (is_power_number(tokens, number) || is_name_number(tokens, number, atomic_states) ||
        is_name_number(tokens, denominator, atomic_states))
        return std::nullopt;
    return WrittenFraction{p.value / q.value, p.raw + "/" + q.raw};
}

bool is_name_number(std::span<const QuestionToken> tokens, std::size_t number, std::optional<bool> atomic_states) {
    if (number >= tokens.size() || tokens[number].kind != TokenKind::Number) return false;
    if (is_hyphened_to_word(tokens, number) || is_written_against_name(tokens, number, atomic_states) ||
        follows_element_name(tokens, number))
        return true;
    // The 2 of "spin-1/2" belongs to the name its 1 belongs to.
    return !tokens[number].after_space && number >= 2 && is_joined_sign(tokens, number - 1, "/") &&
           tokens[number - 2].kind == TokenKind::Number && is_hyphened_to_word(tokens, number - 2);
}

bool is_power_number(std::span<const QuestionToken> tokens, std::size_t number) {
    if (number == 0 || number >= tokens.size() || tokens[number].kind != TokenKind::Number) return false;
    const std::string& before = tokens[number - 1].raw;
    if (before == "{") return number >= 2 && tokens[number - 2].raw == "^";  // TeX: "m^{3}", "^{14}C"
    return before == "^" || (before == ")" && !tokens[number].after_space);
}

std::optional<Json> read_list_value(std::string_view text) {
    std::string s(trim_white_space(text));
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        s.front() = '[';
        s.back() = ']';
    }
    // The JSON reader's depth limit keeps a text of a thousand brackets off the native stack.
    auto parsed = parse_json(s);
    std::optional<Json> v = parsed ? std::optional<Json>(std::move(*parsed)) : LooseList(s).read();
    if (!v || !is_list_value(*v, 1)) return std::nullopt;
    return v;
}

std::size_t list_depth(const Json& value) {
    std::size_t depth = 0;
    for (const Json* v = &value; v->is_array(); v = &v->items().front()) {
        ++depth;
        if (v->items().empty()) break;
    }
    return depth;
}

std::int64_t int64_toward_zero(double x) noexcept {
    if (std::isnan(x)) return 0;
    constexpr double kTwo63 = 9223372036854775808.0;
    const double t = std::trunc(x);
    if (t >= kTwo63) return std::numeric_limits<std::int64_t>::max();
    if (t < -kTwo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t);
}

double number_or_nan(const Json& j) { return j.number_as_double().value_or(std::nan("")); }

bool values_agree(double a, double b, double tolerance) {
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    return std::fabs(a - b) <= tolerance * std::max({std::fabs(a), std::fabs(b), 1e-300});
}

bool values_equal(const Json& a, const Json& b) {
    // Walked with an explicit stack: a value built in code may nest deeper than any parsed one.
    std::vector<std::pair<const Json*, const Json*>> pending{{&a, &b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (x->is_number() && y->is_number()) {
            if (!values_agree(number_or_nan(*x), number_or_nan(*y))) return false;
        } else if (x->is_array() && y->is_array() && x->items().size() == y->items().size()) {
            for (std::size_t k = 0; k < x->items().size(); ++k) pending.emplace_back(&x->items()[k], &y->items()[k]);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace vorn
