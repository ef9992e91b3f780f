#include <gtest/gtest.h>

#include "engine/given.h"
#include "../engine/json_test_support.h"
#include "figures/figures.h"

namespace figures_text_test {

using namespace vorn;
using vorn::test::parse;

namespace {

std::string repeat(std::string_view piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

TEST(FigureTexts, TruncateByCharacters) {
    const std::string greek30 = repeat("αβγδεζηθικ", 3);
    const struct {
        std::string text;
        std::size_t n;
        std::string expected;
        const char* why;
    } cases[] = {
        {"abcdefghij", 8, "abcde...", "n - 3 characters and three full stops"},
        {"abcdefgh", 8, "abcdefgh", "exactly n characters stay"},
        {"abc   defghij", 9, "abc...", "blanks before the cut are removed"},
        {greek30, 28, repeat("αβγδεζηθικ", 2) + "αβγδε...", "30 Greek letters cut at 28 keep 25, whatever their bytes"},
        {"ab\u3000\u00a0cdefgh", 7, "ab...", "Unicode white space before the cut is removed too"},
        {"  leading spaces stay here", 10, "  leadi...", "only trailing white space goes"},
        {"", 5, "", "the empty text"},
    };
    for (const auto& c : cases) EXPECT_EQ(truncate_label(c.text, c.n), c.expected) << c.why;

    EXPECT_EQ(left_truncate("abcdefghij", 6), "..ghij");
    EXPECT_EQ(left_truncate("abcdef", 6), "abcdef");
    EXPECT_EQ(left_truncate("αβγδεζ", 4), "..εζ");

    const struct {
        const char* text;
        std::size_t n;
        const char* expected;
    } middle[] = {
        {"ending at n = 17", 12, "endin...= 17"},  // the end one longer, the blank beside the cut dropped
        {"abcdefghij", 9, "abc...hij"},
        {"abcdefgh", 8, "abcdefgh"},
        {"αβγδεζηθικ", 8, "αβ...θικ"},
    };
    for (const auto& m : middle) EXPECT_EQ(middle_truncate(m.text, m.n), m.expected) << m.text << " at " << m.n;
}

TEST(FigureTexts, ParenthesisSuffix) {
    const std::pair<const char*, const char*> cases[] = {
        {"Energy (eV)", "Energy"},
        {"f(x)", "f(x)"},            // no blank before the parenthesis
        {"a (b) c", "a (b) c"},      // does not end with ")"
        {"x (a) (b)", "x (a)"},      // the last " (" only
        {"Transmission", "Transmission"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(strip_paren_suffix(in), out) << in;
}

// A title names the quantity: the remarks in parentheses that end a meaning or a clause of it go, each
// opened after a blank; a group of a formula, a group that opens the text and an open one stay.
TEST(FigureTexts, QuantityNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"wavelength of the light (nm, m ...)", "wavelength of the light"},
        {"speed (may be written as a fraction of c, e.g. 0.8 c)", "speed"},
        {"velocity of the moving frame (signed; may be a fraction of c)", "velocity of the moving frame"},
        {"parent activity (Bq)", "parent activity"},
        {"touching distance r0 (A1^(1/3) + A2^(1/3))", "touching distance r0"},
        {"x (a) (b)", "x"},
        {"energy (eV)  ", "energy"},
        {"all bound-state energies above the bottom (eV), ascending", "all bound-state energies above the bottom, ascending"},
        {"H0, Rz0(t), CNOT01 (control q0), CZ", "H0, Rz0(t), CNOT01, CZ"},
        {"fraction of the nuclei (or activity) remaining, 0 < f <= 1 (or a percentage)",
         "fraction of the nuclei (or activity) remaining, 0 < f <= 1"},
        {"azimuth in [0, 2 pi) (0 when one amplitude is zero)", "azimuth in [0, 2 pi)"},
        {"Fermi wavenumber (3 pi^2 n)^(1/3)", "Fermi wavenumber (3 pi^2 n)^(1/3)"},
        {"mean occupation 1/(e^x - 1)", "mean occupation 1/(e^x - 1)"},
        {"f(x)", "f(x)"},
        {"(E - mu)/kT", "(E - mu)/kT"},
        {"(a remark alone)", "(a remark alone)"},
        {"a (b", "a (b"},
        {"a b)", "a b)"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(quantity_name(in), out) << in;

    // The unit a meaning names: one word in parentheses at its end, after a blank.
    const std::pair<const char*, const char*> units[] = {
        {"projectile mass (u)", "u"},
        {"invariant mass (GeV/c^2)", "GeV/c^2"},
        {"wavelength of the light (nm, m ...)", ""},  // the units a form offers, not one
        {"beta gamma = p/(m c)", ""},                 // a formula's group, no blank before it
        {"E(a, b)", ""},
        {"mean occupation 1/(e^x - 1)", ""},
        {"x (a) (u)", "u"},
        {"energy ()", ""},
        {"energy (eV) per atom", ""},
        {"(eV)", ""},
        {"", ""},
    };
    for (const auto& [in, out] : units) EXPECT_EQ(meaning_unit(in), out) << in;
    EXPECT_EQ(shown_unit("eV", "energy (J)"), "eV") << "a unit of its own comes first";
    EXPECT_EQ(shown_unit("1", "energy (J)"), "J") << "unit 1 is none";
}

TEST(FigureTexts, CaseOfTheFirstLetter) {
    const std::pair<const char*, const char*> capitalized[] = {
        {"energy", "Energy"},
        {"ßeta", "SSeta"},       // the full upper-case mapping may give two characters
        {"élan", "Élan"},
        {"ǆ digraph", "Ǆ digraph"},  // upper case, not title case
        {"1st level", "1st level"},
        {"", ""},
    };
    for (const auto& [in, out] : capitalized) EXPECT_EQ(capitalize_first(in), out) << in;

    const std::pair<const char*, const char*> lowered[] = {
        {"Transmission probability", "transmission probability"},
        {"DNA content", "DNA content"},    // a second capital
        {"X position", "X position"},      // a one-letter word
        {"pH value", "pH value"},          // starts small
        {"Énergie totale", "énergie totale"},
        {"Ab", "ab"},
        {"A1 size", "A1 size"},            // a digit is no small letter
        {" Leading blank", " Leading blank"},  // the text's first character is the blank
        {"", ""},
    };
    for (const auto& [in, out] : lowered) EXPECT_EQ(lower_initial(in), out) << in;
}

TEST(FigureTexts, ComputedPhrase) {
    const std::pair<std::string, std::string> cases[] = {
        {"Transmission probability", "The computed transmission probability"},
        {"Theory value", "The computed theory value"},  // "the" without a blank after it
        {"The ground-state energy", "The ground-state energy, as computed"},
        {"the energy", "The energy, as computed"},
        {"THE END", "THE END, as computed"},
        {"DNA content", "The computed DNA content"},
        {std::string(80, 'q'), "The computed " + std::string(67, 'q') + "..."},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(computed_phrase(in), out) << in;
}

TEST(FigureTexts, NumberWithUnitInAText) {
    const struct {
        const char* text;
        std::optional<NumberText> expected;
    } cases[] = {
        {"3.2 eV", NumberText{3.2, "eV"}},
        {"  \u22124e-3 nm ", NumberText{-0.004, "nm"}},
        {"5e", NumberText{5, "e"}},        // an "e" without digits is the unit
        {"1E3x", NumberText{1000, "x"}},
        {"+5 m", NumberText{5, "m"}},
        {".5", NumberText{0.5, ""}},
        {"5.", NumberText{5, ""}},
        {"-.5e3V", NumberText{-500, "V"}},
        {"1e-400", NumberText{0, ""}},     // an underflow is a finite zero
        {"\u00a012\u00a0", NumberText{12, ""}},
        {"2 (m)", std::nullopt},
        {"3*x", std::nullopt},
        {"2 /s", std::nullopt},
        {"7 ^2", std::nullopt},
        {"4 - 1", std::nullopt},
        {"1 + 2", std::nullopt},
        {"1e400 m", std::nullopt},          // not finite
        {"1.2.3", std::nullopt},
        {"eV", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_number_text(c.text), c.expected) << "'" << c.text << "'";
}

TEST(FigureTexts, OutputLabels) {
    const struct {
        const char* name;
        const char* unit;
        const char* value;
        std::optional<std::string> expected;
    } cases[] = {
        {"E", "J", "1.602176634e-19", "E = 1.602e-19 J"},
        {"T", "1", "0.25", "T = 0.25"},  // the unit of a pure number is not shown
        {"n", "", "3", "n = 3"},
        {"z", "m", R"({"re": 1, "im": -2.5})", "z = 1 - 2.5i"},  // complex numbers carry no unit
        {"v", "m", "[1, 2, 3, 4, 5]", "v = [1, 2, 3, 4, ...] m"},
        {"v", "m", "[1, 2, 3, 4]", "v = [1, 2, 3, 4] m"},
        {"v", "m", "[12345.6]", "v = [1.235e+04] m"},
        {"ok", "", "true", "ok = yes"},
        {"s", "", R"("tunnelling")", "s = tunnelling"},
        {"big", "J", "1e400", std::nullopt},
        {"v", "m", "[]", std::nullopt},
        {"v", "m", "[1, \"2\"]", std::nullopt},
        {"x", "", "null", std::nullopt},
        {"o", "", R"({"a": 1})", std::nullopt},
    };
    for (const auto& c : cases) {
        const OutputItem item{c.name, c.unit, "", parse(c.value)};
        EXPECT_EQ(output_label(item), c.expected) << c.value;
    }
    std::string long_list = "[0";
    for (int i = 1; i < 401; ++i) long_list += ",1";
    EXPECT_EQ(output_label({"v", "", "", parse(long_list + "]")}), std::nullopt) << "401 items";
    EXPECT_EQ(output_label({"v", "", "", parse(long_list.substr(0, long_list.size() - 2) + "]")}),
              "v = [0, 1, 1, 1, ...]") << "400 items";
}

TEST(FigureTexts, ShortTextsAndNumberLists) {
    EXPECT_EQ(short_text_value(parse("true")), "yes");
    EXPECT_EQ(short_text_value(parse("false")), "no");
    EXPECT_EQ(short_text_value(parse("\"\"")), std::nullopt);
    EXPECT_EQ(short_text_value(Json::string(std::string(48, 'a'))), std::string(48, 'a'));
    EXPECT_EQ(short_text_value(Json::string(std::string(49, 'a'))), std::nullopt);
    EXPECT_EQ(short_text_value(Json::string(repeat("αβ", 24))), repeat("αβ", 24)) << "48 characters, 96 bytes";
    EXPECT_EQ(short_text_value(parse("3")), std::nullopt);

    EXPECT_EQ(numbers_of_list(parse("[]").items()), std::vector<double>{});
    EXPECT_EQ(numbers_of_list(parse("[1, 2.5, -3e2]").items()), (std::vector<double>{1, 2.5, -300}));
    EXPECT_EQ(numbers_of_list(parse("[1, \"2\"]").items()), std::nullopt);
    EXPECT_EQ(numbers_of_list(parse("[1, 1e400]").items()), std::nullopt);
    EXPECT_EQ(numbers_of_list(parse("[true]").items()), std::nullopt);
}

TEST(FigureTexts, ComplexValues) {
    EXPECT_EQ(complex_value(parse("3")), (ComplexParts{3, 0}));
    EXPECT_EQ(complex_value(parse(R"({"re": 1, "im": 2})")), (ComplexParts{1, 2}));
    EXPECT_EQ(complex_value(parse(R"({"im": -1, "re": 0, "note": "x"})")), (ComplexParts{0, -1}));
    EXPECT_EQ(complex_value(parse(R"({"re": 1})")), std::nullopt);
    EXPECT_EQ(complex_value(parse(R"({"re": "1", "im": 2})")), std::nullopt);
    EXPECT_EQ(complex_value(parse(R"({"re": 1e400, "im": 2})")), std::nullopt);
    EXPECT_EQ(complex_value(parse("1e400")), std::nullopt);
    EXPECT_EQ(complex_value(parse("[1, 2]")), std::nullopt);

    EXPECT_EQ(complex_text(1, 0), "1");
    EXPECT_EQ(complex_text(0, -1), "0 - 1i");
    EXPECT_EQ(complex_text(1.5, 2.25), "1.5 + 2.25i");
    EXPECT_EQ(complex_text(12345.6, -0.00001), "1.235e+04 - 1e-05i");
}

TEST(FigureTexts, SeriesLabelsAndDisplayNames) {
    const std::vector<OutputItem> outputs = {
        {"T", "1", "transmission probability", parse("0.5")},
        {"E", "eV", "", parse("2")},
        {"energies", "eV", "level energies", parse("[1, 2, 3]")},
        {"long", "m", std::string(60, 'w'), parse("1")},
        {"T", "s", "a second output of the same name", parse("1")},
        {"A", "1/s", "parent activity (Bq)", parse("3")},
        {"M", "", "invariant mass (GeV/c^2)", parse("100")},
        {"p", "1", "momentum components (GeV/c)", parse("[1, 2, 3]")},
        {"n", "", "mean occupation 1/(e^x - 1)", parse("0.5")},
    };
    const struct {
        SeriesRef ref;
        const char* expected;
    } cases[] = {
        {{"T", std::nullopt}, "Transmission probability"},  // unit "1" is not shown; the first T counts
        {{"E", std::nullopt}, "E (eV)"},
        {{"energies", 1}, "Level energies, entry 2 (eV)"},
        {{"zz", std::nullopt}, "Zz"},
        {{"A", std::nullopt}, "Parent activity (1/s)"},  // the unit once, the meaning's own left out
        {{"M", std::nullopt}, "Invariant mass (GeV/c^2)"},  // plain numbers: the unit their meaning names
        {{"p", 2}, "Momentum components, entry 3 (GeV/c)"},  // after the entry, like a unit of its own
        {{"n", std::nullopt}, "Mean occupation 1/(e^x - 1)"},  // a formula's group names no unit
    };
    for (const auto& c : cases) EXPECT_EQ(series_label(outputs, c.ref), c.expected);
    // Appended, not prefixed: g++ 12 at -O3 warns falsely on a literal + a temporary string.
    EXPECT_EQ(series_label(outputs, {"long", std::nullopt}), std::string("W").append(44, 'w').append("... (m)"));

    EXPECT_EQ(output_display_name(outputs, "T"), "transmission probability");
    EXPECT_EQ(output_display_name(outputs, "E"), "E");
    EXPECT_EQ(output_display_name(outputs, "missing"), "missing");
}

// The figure text of a given value quotes nothing; the engine's (for refusals) writes a repr.
TEST(FigureTexts, InputValueTexts) {
    const struct {
        InputValue value;
        std::optional<std::string> expected;
    } cases[] = {
        {InputValue::text("2.5 eV"), "2.5 eV"},
        {InputValue::integer(-7), "-7"},
        {InputValue::floating(0.1), "0.1"},
        {InputValue::floating(1e-5), "1e-05"},
        {InputValue::floating(2), "2.0"},
        {InputValue::json(Json::boolean(true)), "true"},
        {InputValue::json(Json::string("H T H")), "H T H"},
        {InputValue::json(Json::null()), std::nullopt},
        {InputValue::json(parse("[1, 2]")), std::nullopt},
        {InputValue::json(parse("3")), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(figures::input_value_text(c.value), c.expected);
    EXPECT_EQ(input_value_text(InputValue::text("2.5 eV")), "'2.5 eV'");
}

}  // namespace

}  // namespace figures_text_test
