/*
 * Pins down the text of the SVG documents that figures are written as, from the stylesheet they
 * embed to the digits of one coordinate. Documents are made by push_figure_svg, which turns a
 * title, body and caption into one finished document at the end of a list; the place in that list
 * gives the number in its slug and ids. The tests then read the list back and compare whole
 * strings or fragments. The escaping and number helpers are also called directly, with edge cases
 * and with the standard library's conversion as reference. Every test that needs a list builds its
 * own, so the tests do not depend on their order.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>

#include "figure_test_support.h"
#include "figures/figures.h"

namespace figures_document_test {

using namespace vorn;
using namespace vorn::test;

namespace {

// The comparison is of the whole text, so a rule that is added, moved or recoloured in the
// stylesheet must change here too. Order matters in CSS itself: between rules of equal weight the
// later one wins.
TEST(FigureStyleSheet, IsTheRuleTableOnOneLine) {
    // selector, declarations: every rule in table order, declarations joined by ";".
    const std::pair<const char*, std::vector<const char*>> rules[] = {
        {".vornp-g", {"stroke:#8a879455", "stroke-width:1"}},
        {".vornp-f", {"fill:none", "stroke:#8a8794"}},
        {".vornp-t", {"fill:#85828f", "font-family:ui-monospace,Menlo,Consolas,monospace", "font-size:14px"}},
        {".vornp-l", {"fill:#7f7c8a", "font-size:15px", "font-weight:600"}},
        {".vornp-c", {"fill:none", "stroke:#e0306f", "stroke-width:2.6", "stroke-linejoin:round", "stroke-linecap:round"}},
        {".vornp-c2,.vornp-c3,.vornp-c4", {"fill:none", "stroke-width:2.4", "stroke-linejoin:round", "stroke-linecap:round"}},
        {".vornp-c2", {"stroke:#18a874"}},
        {".vornp-c3", {"stroke:#7a5cf0"}},
        {".vornp-c4", {"stroke:#8a8794", "stroke-width:1.8"}},
        {".vornp-m", {"fill:#18a874", "stroke:#8a8794", "stroke-width:1"}},
        {".vornp-mt", {"fill:#18a874", "font-family:ui-monospace,Menlo,Consolas,monospace", "font-size:15px", "font-weight:600"}},
        {".vornp-d", {"fill:#e0306f"}},
        {".vornp-d2", {"fill:#18a874"}},
        {".vornp-d3", {"fill:#7a5cf0"}},
        {".vornp-d4", {"fill:#8a8794"}},
        {".vornp-b", {"fill:#e0306f99"}},
        {".vornp-b2", {"fill:#18a87499"}},
        {".vornp-b3", {"fill:#7a5cf099"}},
        {".vornp-b4", {"fill:#8a879473"}},
        {".vornp-s", {"fill:#e0306f40"}},
        {".vornp-s2", {"fill:#18a87440"}},
        {".vornp-s3", {"fill:#7a5cf040"}},
        {".vornp-s4", {"fill:#8a879440"}},
        {".vornp-bt", {"fill:#7f7c8a", "font-size:13px", "font-weight:600"}},
        {".vornp-lt", {"fill:#7f7c8a", "font-size:13px"}},
        {".vornp-k", {"fill:none", "stroke:#8a8794", "stroke-width:2"}},
        {".vornp-vt", {"fill:#18a874", "font-family:ui-monospace,Menlo,Consolas,monospace", "font-size:13px"}},
        {".vornp-hp", {"fill:#e0306f"}},
        {".vornp-hn", {"fill:#7a5cf0"}},
        {".vornp-ht", {"fill:#7f7c8a", "font-family:ui-monospace,Menlo,Consolas,monospace"}},
        {".vornp-bg", {"fill:#ffffff"}},
    };
    std::string expected;
    for (const auto& [selector, declarations] : rules) {
        expected += selector;
        expected += '{';
        for (std::size_t i = 0; i < declarations.size(); ++i) {
            // The separator goes before every declaration but the first, so none stands before the
            // closing brace: .vornp-f becomes ".vornp-f{fill:none;stroke:#8a8794}".
            if (i) expected += ';';
            expected += declarations[i];
        }
        expected += '}';
    }
    EXPECT_EQ(FIGURE_CSS, expected);
    // Equality alone would let a blank through if it were added both here and in the stylesheet;
    // this line still catches it.
    EXPECT_EQ(FIGURE_CSS.find_first_of(" \n\t"), std::string_view::npos);
}

TEST(FigureDocument, TemplateAroundTheBody) {
    std::vector<Figure> list;
    push_figure_svg(" Your inputs: E = 1 eV.", "barrier-transmission", list,
                    FigurePart{"T as E varies", "<rect x=\"1\"/>", "The transmission."});
    ASSERT_EQ(list.size(), 1u);
    // The ids ending in -t and -d each occur twice, once on the title or desc element and once in
    // the aria attribute that refers to it. The two must agree, or the figure loses its accessible
    // name or description.
    const std::string expected =
        std::string(R"(<svg class="vornp" viewBox="0 0 520 340" role="img" aria-labelledby="vornr-barrier-transmission-1-t")"
                    R"( aria-describedby="vornr-barrier-transmission-1-d" xmlns="http://www.w3.org/2000/svg")"
                    R"( font-family="system-ui, sans-serif" font-size="12" width="520" height="340"><style>)") +
        std::string(FIGURE_CSS) +
        R"(</style><title id="vornr-barrier-transmission-1-t">T as E varies</title>)"
        R"(<desc id="vornr-barrier-transmission-1-d">The transmission. Your inputs: E = 1 eV.</desc>)"
        R"(<rect x="1"/></svg>)";
    EXPECT_EQ(list[0].svg, expected);
    EXPECT_EQ(list[0].slug, "barrier-transmission-live-1");
    EXPECT_EQ(list[0].caption, "The transmission. Your inputs: E = 1 eV.");
    expect_valid_document(list[0].svg);
}

TEST(FigureDocument, PositionsIdsClipIdsAndTheLimitOfFour) {
    std::vector<Figure> list;
    // The second literal needs the ~ delimiter because its text contains a parenthesis followed by
    // a quote, in url(#CLIPID)", which would end a plain raw string early.
    const std::string clipped = R"(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)"
                                R"~(<g clip-path="url(#CLIPID)"><circle cx="100" cy="100" r="3"/></g>)~";
    push_figure_svg("", "barrier-transmission", list, std::nullopt);  // an absent part takes no place
    for (int i = 0; i < 5; ++i)
        push_figure_svg("", "barrier-transmission", list, FigurePart{"Figure " + std::to_string(i + 1), clipped, "c"});
    // An assertion that stops the test, since list[1] is read below and must exist.
    ASSERT_EQ(list.size(), 4u) << "the fifth part is dropped";
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].title, "Figure " + std::to_string(i + 1));
        EXPECT_EQ(list[i].slug, "barrier-transmission-live-" + std::to_string(i + 1));
    }
    const Figure& second = list[1];
    EXPECT_NE(second.svg.find(R"(aria-labelledby="vornr-barrier-transmission-2-t")"), std::string::npos);
    EXPECT_NE(second.svg.find(R"(<clipPath id="vornr-barrier-transmission-2-k">)"), std::string::npos);
    EXPECT_NE(second.svg.find(R"~(clip-path="url(#vornr-barrier-transmission-2-k)")~"), std::string::npos);
    EXPECT_EQ(second.svg.find("CLIPID"), std::string::npos) << "both placeholders are replaced";
    DocumentBatch documents;
    for (const Figure& f : list) documents.add(f.svg);
}

// The Figure keeps title and caption as plain text, while the document holds them escaped. The
// suffix is escaped along with the caption it is joined to, as the a<b from the inputs shows.
TEST(FigureDocument, TitleAndCaptionAreEscapedOnlyInTheDocument) {
    std::vector<Figure> list;
    push_figure_svg(" Your inputs: s = 'a<b'.", "k", list, FigurePart{R"(Ratio <a & "b">)", "", "It's 1 & 2."});
    const Figure& f = list.at(0);
    EXPECT_EQ(f.title, R"(Ratio <a & "b">)");
    EXPECT_EQ(f.caption, "It's 1 & 2. Your inputs: s = 'a<b'.");
    EXPECT_NE(f.svg.find(R"(<title id="vornr-k-1-t">Ratio &lt;a &amp; &quot;b&quot;&gt;</title>)"), std::string::npos);
    EXPECT_NE(f.svg.find(R"(<desc id="vornr-k-1-d">It's 1 &amp; 2. Your inputs: s = 'a&lt;b'.</desc>)"),
              std::string::npos);
    expect_valid_document(f.svg);
}

TEST(XmlEscape, EntitiesInOrderApostropheKept) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"&lt;", "&amp;lt;"},  // the ampersand first: an entity already written is escaped again
        {R"(<a href="x">'q'</a>)", "&lt;a href=&quot;x&quot;&gt;'q'&lt;/a&gt;"},
        {"αβ & γ", "αβ &amp; γ"},
    };
    for (const auto& c : cases) EXPECT_EQ(xml_escape(c.in), c.out) << c.in;
}

// XML 1.0 allows tab, line feed and carriage return among the C0 controls, and no U+FFFE or U+FFFF;
// ill-formed UTF-8 is replaced by maximal subparts, one U+FFFD each, as Unicode recommends.
TEST(XmlEscape, CharactersXmlForbidsBecomeTheReplacementCharacter) {
    const std::string fffd = "\uFFFD";
    struct Case {
        std::string in;
        std::string out;
        const char* why;
    };
    // The NUL case gives its length because a string built from a bare literal would end at the
    // NUL and be empty. "a\xff" and "b" are separate literals because b is a hex digit and would
    // be read into the escape. The byte counts follow from UTF-8: E2 82 is a valid beginning, so
    // it is replaced as one, but A0 cannot follow ED, nor can anything follow C0, so there each
    // byte is replaced alone.
    std::vector<Case> cases = {
        {std::string("\0", 1), fffd, "NUL"},
        {"\t\n\r", "\t\n\r", "the three controls XML allows"},
        {"0.8\fc", "0.8" + fffd + "c", "a form feed between a number and its unit"},
        {"\uFFFE", fffd, "U+FFFE"},
        {"\uFFFF", fffd, "U+FFFF"},
        {"x\uFFFFy\uFFFEz", "x" + fffd + "y" + fffd + "z", "both, among letters"},
        {"<\x01&\uFFFF\">\x1f'", "&lt;" + fffd + "&amp;" + fffd + "&quot;&gt;" + fffd + "'", "mixed with markup"},
        {"\uFFFD\uFFFC\uFDD0\x7f\u0085\U0010FFFF", "\uFFFD\uFFFC\uFDD0\x7f\u0085\U0010FFFF",
         "allowed neighbours: U+FFFD itself, U+FFFC, U+FDD0, DEL, NEL, U+10FFFF"},
        {"a\xff" "b", "a" + fffd + "b", "a byte that starts no character"},
        {"\xe2\x82", fffd, "a cut three-byte character is one maximal subpart"},
        {"\xed\xa0\x80", fffd + fffd + fffd, "an encoded surrogate: three subparts"},
        {"\xc0\xaf<", fffd + fffd + "&lt;", "an overlong form"},
    };
    // Starts at 1 because NUL is in the table above. Brackets on both sides show that the
    // neighbours of the replaced character survive.
    for (char c = 1; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r') cases.push_back({std::string{'[', c, ']'}, "[" + fffd + "]", "a C0 control"});
    std::string body;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(xml_escape(cases[i].in), cases[i].out) << cases[i].why << ", case " << i;
        // The same inputs also go through append_text into one body, so that the document check
        // below covers text drawn in a figure as well as title, caption and suffix.
        append_text(body, "vornp-lt", 100, 100, "", cases[i].in);
    }
    std::vector<Figure> list;
    push_figure_svg(" Your inputs: v = 0.8\fc.", "k", list, FigurePart{"A \x01 title \uFFFF", body, "A \x0b caption."});
    expect_valid_document(list.at(0).svg);
}

// The tenths of a coordinate are exactly those of the correctly rounded decimal conversion (the
// standard library's), halves to even, over every range of magnitude and on the halves themselves.
TEST(NumberTexts, CoordinatesAgreeWithTheDecimalConversion) {
    // The longest finite value here, near 1.8e308, takes 309 digits, a point and one decimal, so
    // 400 characters suffice. to_chars writes no terminator; the text ends at r.ptr.
    auto reference = [](double v) {
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
        return std::string(buf, r.ptr);
    };
    // Among these, 0.25 is an exact tie and gives 0.2, 0.75 gives 0.8, and -0.04 gives -0.0 with
    // its sign kept. 99999999999999.95 carries through every digit to 100000000000000.0.
    std::vector<double> values = {0.0, -0.0, 0.05, -0.05, 0.25, -0.25, 0.75, 2.25, 1e-300, -1e-300, 5e-324, 0.95,
                                  -0.04, 99999999999999.95, 1e14, -1e14, 99999999999999.99, 1.7976931348623157e308,
                                  std::nan(""), std::numeric_limits<double>::infinity(), 123456789.05};
    // A fixed seed, so that a failure comes back on the next run.
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-20, 16);
    // Scales by powers of two from 2^-60 to 2^48, so magnitudes run from almost nothing to about
    // 2.8e14, past the 1e14 tried above.
    for (int i = 0; i < 200000; ++i) values.push_back(std::ldexp(mantissa(rng), exponent(rng) * 3));
    for (int k = -2000; k <= 2000; ++k) {
        values.push_back(k / 20.0);  // the halves of tenths, as near as doubles come
        values.push_back(k + 0.25);  // exact ties, written to the even tenth
        // The nearest doubles on either side of each multiple of 0.05 catch rounding that is off
        // by a hair: just above 0.25 the text is 0.3, just below it 0.2.
        values.push_back(std::nextafter(k / 20.0, 1e9));
        values.push_back(std::nextafter(k / 20.0, -1e9));
    }
    // Stops at the first mismatch rather than reporting thousands, and prints the value in
    // hexadecimal so that its exact bits can be read.
    for (double v : values) ASSERT_EQ(coord_text(v), reference(v)) << std::hexfloat << v;
}

TEST(NumberTexts, CoordinatesAndShortestForms) {
    const struct {
        double v;
        const char* coord;
        const char* shortest;
    } cases[] = {
        {96, "96.0", "96"},
        {153.36, "153.4", "153.36"},
        {-12, "-12.0", "-12"},
        {9.6, "9.6", "9.6"},
        {254.0 / 6 * 0.32, "13.5", "13.546666666666667"},
        {0.05, "0.1", "0.05"},  // 0.05 is a little above one twentieth in binary
    };
    // Coordinates keep one decimal even for whole numbers, while the shortest form drops the
    // point: 96 gives "96.0" and "96".
    for (const auto& c : cases) {
        EXPECT_EQ(coord_text(c.v), c.coord) << c.v;
        EXPECT_EQ(shortest_number_text(c.v), c.shortest) << c.v;
    }
}

}  // namespace

}  // namespace figures_document_test
