// The figure context: which outputs are plotted together, which one is the short text output, the
// figure title, the inputs as figures see them, the caption suffix and the slug base.
#include <gtest/gtest.h>

#include "figure_engine_support.h"
#include "figure_test_support.h"

namespace figures_context_test {

using namespace vorn;
using namespace vorn::test;

namespace {

OutputItem out(std::string name, std::string unit, Json value, std::string meaning = "") {
    return OutputItem{std::move(name), std::move(unit), std::move(meaning), std::move(value)};
}
Json num(double x) { return Json::number(x); }
Json numbers(std::initializer_list<double> xs) {
    std::vector<Json> items;
    for (double x : xs) items.push_back(Json::number(x));
    return Json::array(std::move(items));
}

class Context : public ::testing::Test {
protected:
    // The context of track_height (primary y) for these outputs.
    FigureSetting setting(std::vector<OutputItem> outputs, std::vector<ComputeInput> in = {given("x", "2 m")}) {
        given_ = std::move(in);
        return build_figure_context(registry_, "track_height", new_answer(kSolved, ""), std::move(outputs), given_);
    }
    ModelRegistry registry_ = figure_registry();
    std::vector<ComputeInput> given_;
};

std::vector<std::string> names_of(const std::vector<SeriesRef>& series) {
    std::vector<std::string> out;
    for (const SeriesRef& s : series) out.push_back(series_ref_text(s));
    return out;
}

TEST_F(Context, SeriesOfTheMainUnit) {
    struct Case {
        std::vector<OutputItem> outputs;
        std::vector<std::string> series;
        const char* why;
    };
    const Case cases[] = {
        {{out("y", "m", num(2))}, {"y"}, "the main output alone"},
        {{out("c", "1", num(7)), out("y", "m", num(2))}, {"y"}, "the primary, not the first number"},
        {{out("y", "m", num(2)), out("y2", "m", num(20)), out("y3", "m", num(0.1))}, {"y", "y2", "y3"},
         "two more of the main unit within a factor 30"},
        {{out("y", "m", num(2)), out("y2", "m", num(3)), out("y3", "m", num(4)), out("y4", "m", num(5))},
         {"y", "y2", "y3"}, "a fourth does not join"},
        {{out("y", "m", num(2)), out("y2", "m", num(61)), out("y3", "m", num(-60))}, {"y", "y3"},
         "61 is beyond the factor, -60 within it"},
        {{out("y", "m", num(2)), out("y2", "cm", num(3))}, {"y"}, "another unit"},
        {{out("y", "m", num(2)), out("y2", "m", num(0))}, {"y"}, "a zero never joins"},
        {{out("y", "m", num(0)), out("y2", "m", num(1))}, {"y"}, "nor anything beside a zero main value"},
        {{out("y", "1", num(2)), out("y2", "1", num(3))}, {"y"}, "the unit 1 has no companions"},
        {{out("y", "", num(2)), out("y2", "", num(3))}, {"y"}, "nor has an empty unit"},
        {{out("y", "m", Json::number_text("1e400")), out("y2", "m", num(3))}, {"y2"}, "a number beyond the doubles"},
        {{out("regime", "", Json::string("a")), out("levels", "eV", numbers({1, 2, 3, 4, 5}))},
         {"levels[1]", "levels[2]", "levels[3]", "levels[4]"}, "only a list of 5 numbers: its first 4 entries"},
        {{out("levels", "eV", numbers({1, 2, 3, 4, 5, 6, 7}))}, {}, "a list of 7 numbers is too long"},
        {{out("a", "", numbers({1, 2})), out("y", "m", numbers({5}))}, {"y[1]"}, "the primary's list first"},
        {{out("a", "", Json::array({Json::number(1.0), Json::string("x")}))}, {}, "a list with a text in it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(names_of(setting(c.outputs).context.series), c.series);
    }
}

TEST_F(Context, TextOutput) {
    struct Case {
        std::vector<OutputItem> outputs;
        std::optional<std::string> text_output;
        const char* why;
    };
    const Case cases[] = {
        {{out("y", "m", num(1)), out("regime", "", Json::string("tunnelling"))}, "regime", "a short string"},
        {{out("uniform", "", Json::string("yes")), out("ok", "", Json::boolean(false))}, "ok",
         "\"form\" anywhere in the name, as in uniform"},
        {{out("x_exact", "", Json::string("1/3")), out("formula", "", Json::string("a"))}, std::nullopt,
         "an exact form and a formula"},
        {{out("long", "", Json::string(std::string(49, 'a'))), out("short", "", Json::string(std::string(48, 'a')))},
         "short", "49 characters are too many"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(setting(c.outputs).context.text_output, c.text_output);
    }
}

TEST_F(Context, Title) {
    struct Case {
        std::vector<OutputItem> outputs;
        std::string title;
        const char* why;
    };
    const Case cases[] = {
        {{out("y", "m", num(2.5)), out("c", "1", num(3))}, "y = 2.5 m;  c = 3", "the primary and the next label"},
        {{out("y", "m", num(2.5)), out("name_" + std::string(40, 'n'), "", num(3))}, "y = 2.5 m",
         "a second label that makes the pair longer than 55"},
        {{out("ok", "", Json::boolean(true)), out("y", "m", num(1))}, "y = 1 m;  ok = yes",
         "the primary y is numeric: its label first"},
        {{out("y", "", Json::boolean(true)), out("c", "1", num(3))}, "y = yes;  c = 3",
         "a boolean primary with a numeric companion"},
        {{out("y", "", Json::string(std::string(37, 'b'))), out("companion_value", "1", num(3))},
         "y = " + std::string(37, 'b') + ";  companion_value = 3", "60 characters together: the primary first"},
        {{out("y", "", Json::string(std::string(38, 'b'))), out("companion_value", "1", num(3))},
         "companion_value = 3;  y = " + std::string(38, 'b'), "61 or more: the numeric label first"},
        {{out("y", "", Json::null()), out("q", "", Json::null())}, "", "no output has a label"},
        {{out("y", "", Json::string(std::string(40, 'b'))), out("companion_value", "1", num(3))},
         "companion_value = 3;  y = " + std::string(35, 'b') + "...", "cut to 64 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(setting(c.outputs).context.title, c.title);
    }
}

TEST_F(Context, InputsAndTexts) {
    std::vector<ComputeInput> nine;
    for (int i = 1; i <= 9; ++i) {
        // Appended rather than "a" + to_string(i): g++ 12 at -O2 warns falsely on that inlined insert.
        std::string name = "a";
        name += std::to_string(i);
        nine.push_back(given(name, std::to_string(i)));
    }
    nine[1].value = InputValue::json(*parse_json("[1, 2]"));
    nine[2].value = InputValue::floating(1e-5);
    nine[3].value = InputValue::text(std::string(30, 'q'));
    const FigureSetting s = setting({out("y", "m", num(1))}, nine);
    EXPECT_EQ(s.caption_suffix,
              " Your inputs: a1 = 1, a2 = (list), a3 = 1e-05, a4 = " + std::string(25, 'q') +
                  "..., a5 = 5, a6 = 6, a7 = 7, a8 = 8.")
        << "the first eight of nine, each value cut to 28 characters";
    EXPECT_EQ(s.slug_base, "track-height");
    EXPECT_EQ(setting({out("y", "m", num(1))}, {}).caption_suffix, "");

    const FigureContext& c = s.context;
    EXPECT_EQ(c.primary, "y");
    EXPECT_EQ(c.given.size(), 9u);
    ASSERT_EQ(c.inputs.size(), 7u);
    EXPECT_EQ(c.inputs[0].symbol, "x");
    EXPECT_EQ(c.inputs[0].unit, "m");
    EXPECT_EQ(c.inputs[0].label, "distance along the track");
    EXPECT_EQ(c.inputs[1].type, "integer");
    EXPECT_EQ(c.inputs[1].min, 0.0);
    EXPECT_EQ(c.inputs[1].min_text, "0");
    EXPECT_EQ(c.inputs[1].unit, "") << "the kind \"number\" has no unit";
    EXPECT_FALSE(c.inputs[1].required);
    EXPECT_EQ(c.inputs[6].label, "w") << "no meaning: the symbol";
    EXPECT_EQ(c.inputs[6].max, 5.0);
}

TEST(SeriesHelpers, ValuesAndTexts) {
    const std::vector<OutputItem> outputs{out("T", "", num(0.5)), out("E", "eV", numbers({1, 2})),
                                          out("s", "", Json::string("x")), out("h", "", Json::number_text("1e999"))};
    // The rows hold no strings: destroying an array of strings made in place is what g++ 12 at -O3
    // takes for a read of uninitialised memory.
    struct Case {
        const char* name;
        std::optional<std::size_t> entry;
        std::optional<double> value;
        const char* text;
    };
    const Case cases[] = {
        {"T", std::nullopt, 0.5, "T"},
        {"E", 1, 2.0, "E[2]"},
        {"E", 2, std::nullopt, "E[3]"},
        {"E", std::nullopt, std::nullopt, "E"},
        {"s", std::nullopt, std::nullopt, "s"},
        {"h", std::nullopt, std::nullopt, "h"},
        {"missing", std::nullopt, std::nullopt, "missing"},
    };
    for (const Case& c : cases) {
        const SeriesRef ref{c.name, c.entry};
        EXPECT_EQ(series_value(outputs, ref), c.value) << c.text;
        EXPECT_EQ(series_ref_text(ref), c.text);
    }

    const std::vector<std::string> names{"proton", "electron"};
    const std::vector<std::optional<double>> values{1.23456, std::nullopt};
    EXPECT_EQ(value_list_texts(names, values), (std::vector<std::string>{"proton: 1.235", "electron: no answer"}));

    const std::string body = single_series_bars(names, values, std::vector<std::size_t>{0}, "Particle", "Rate", "h");
    EXPECT_EQ(elements_of(body, "rect", "vornp-b").size(), 1u) << "one bar, highlighted; none where no value is";
    EXPECT_EQ(x_tick_labels(body), names) << "the categories under the bars";
    expect_valid_body(body);
}

// A series within a thousandth of a whole number whose small difference the answer gives as an output of
// its own, agreeing with the series' 12 digits: the value made of the difference, in place of the 12
// digits that hold few of it; anything else keeps the series' own value.
TEST(SeriesHelpers, ADifferenceHeldByAnOutputOfItsOwn) {
    const struct {
        std::vector<OutputItem> outputs;
        std::optional<double> whole, sign;  // none: no difference found
        const char* why;
    } cases[] = {
        {{out("T", "", num(0.999999999993)), out("R", "", num(6.56143420064e-12))}, 1, 1, "T = 1 - R"},
        {{out("T", "", num(1.00000000005)), out("g1", "", num(5.00000000038e-11))}, 1, -1, "gamma = 1 + (gamma - 1)"},
        {{out("T", "", num(3.0000000002)), out("d", "", num(2.0000000001e-10))}, 3, -1, "any whole number"},
        {{out("T", "", num(0.999999999993)), out("R", "m", num(6.56143420064e-12))}, std::nullopt, std::nullopt,
         "a difference of another unit"},
        {{out("T", "", num(0.999999999993)), out("R", "", num(9.1e-12))}, std::nullopt, std::nullopt,
         "an output the 12 digits disagree with"},
        {{out("T", "", num(1.0)), out("R", "", num(3e-13))}, std::nullopt, std::nullopt,
         "12 digits that show no difference cannot agree with one"},
        {{out("T", "", num(0.5)), out("R", "", num(0.5))}, std::nullopt, std::nullopt, "T = 1 - R, but far from 1"},
        {{out("T", "", num(0.999999999993))}, std::nullopt, std::nullopt, "no other output"},
    };
    for (const auto& c : cases) {
        const std::optional<SeriesDifference> d = series_difference(c.outputs, SeriesRef{"T", std::nullopt});
        ASSERT_EQ(d.has_value(), c.whole.has_value()) << c.why;
        if (!d) continue;
        EXPECT_EQ(d->output, c.outputs[1].name) << c.why;
        EXPECT_EQ(d->whole, *c.whole) << c.why;
        EXPECT_EQ(d->sign, *c.sign) << c.why;
    }
    // Where another answer's 12 digits disagree with the difference it gives, its own value stands.
    const auto d = series_difference(cases[0].outputs, SeriesRef{"T", std::nullopt});
    const std::vector<OutputItem> agreeing{out("T", "", num(0.99999999999)), out("R", "", num(1.0321e-11))};
    const std::vector<OutputItem> disagreeing{out("T", "", num(0.99999999999)), out("R", "", num(4.2e-11))};
    EXPECT_EQ(series_value(agreeing, SeriesRef{"T", std::nullopt}, d), 1 - 1.0321e-11);
    EXPECT_EQ(series_value(disagreeing, SeriesRef{"T", std::nullopt}, d), 0.99999999999);
}

// A verdict keeps one colour on every page: "no" the accent (place 0), "yes" green (place 1), in whatever
// order a figure meets them, after whatever categories the page showed first; other categories keep
// their first place on the page and take the places left.
TEST(CategoryColours, AVerdictKeepsItsColourOnEveryPage) {
    const struct {
        std::vector<std::vector<std::string_view>> figures;  // the categories of each figure of one page
        std::vector<std::vector<std::size_t>> places;
        const char* why;
    } cases[] = {
        {{{"yes", "no"}}, {{1, 0}}, "yes met first"},
        {{{"no", "yes"}}, {{0, 1}}, "no met first"},
        {{{"tunnelling", "over"}, {"yes", "no"}}, {{0, 1}, {1, 0}}, "after a figure that gave the places away"},
        {{{"yes", "maybe", "no"}}, {{1, 2, 0}}, "another category takes a free place"},
        {{{"maybe", "yes"}, {"no", "maybe"}}, {{0, 1}, {2, 0}}, "a verdict's place already taken in its figure"},
    };
    for (const auto& c : cases) {
        CategoryPalette page;
        for (std::size_t f = 0; f < c.figures.size(); ++f)
            EXPECT_EQ(page.places(c.figures[f]), c.places[f]) << c.why << ", figure " << f + 1;
    }
}

// The outputs named as figures name their quantities: an output that is the one before it in another unit
// is named as that one, its unit once; a meaning that ends in its output's unit writes it once.
TEST(OutputNames, TheSameInAnotherUnitAndAUnitOnce) {
    std::vector<OutputItem> outputs{
        out("lambda", "m", num(1), "relativistic wavelength"),  out("lambda_nm", "nm", num(1), "the same in nm"),
        out("theta", "", num(1), "direction of travel in the moving frame (rad)"),
        out("theta_deg", "", num(1), "the same angle in degrees"),
        out("lambda_pm", "pm", num(1), "scattered wavelength in pm"),
        out("E_kWh", "", num(1), "rest energy in kWh"),
        out("p", "MeV", num(1), "momentum in the lab frame in MeV"),
        out("q", "nm", num(1), "the same as the nm of it"),
    };
    name_output_quantities(outputs);
    const char* expected[] = {"relativistic wavelength",
                              "relativistic wavelength (nm)",
                              "direction of travel in the moving frame (rad)",
                              "direction of travel in the moving frame (degrees)",
                              "scattered wavelength (pm)",
                              "rest energy in kWh",
                              "momentum in the lab frame (MeV)",
                              "the same as the nm of it"};
    for (std::size_t k = 0; k < outputs.size(); ++k) EXPECT_EQ(outputs[k].meaning, expected[k]) << outputs[k].name;
    EXPECT_EQ(series_label(outputs, SeriesRef{"lambda_nm", std::nullopt}), "Relativistic wavelength (nm)");
    EXPECT_EQ(series_label(outputs, SeriesRef{"theta_deg", std::nullopt}), "Direction of travel in the moving frame (degrees)");
    EXPECT_EQ(series_label(outputs, SeriesRef{"lambda_pm", std::nullopt}), "Scattered wavelength (pm)");
}

// A meaning that speaks of the quantity listed before it by "its" is named whole, with what it is of; the
// remark it ends in stays at the end. Other meanings, and one with nothing before it, stay as they are.
TEST(OutputNames, ItsMeansTheOneBefore) {
    const struct {
        const char* meaning;
        const char* before;
        const char* named;
    } cases[] = {
        {"its projection", "first angular momentum (whole or half-whole)", "projection of the first angular momentum"},
        {"its square (a probability)", "Clebsch-Gordan coefficient", "square of the Clebsch-Gordan coefficient (a probability)"},
        {"its square", "the 3j symbol", "square of the 3j symbol"},
        {"Its Lorentz factor", "a moving clock", "Lorentz factor of a moving clock"},
        {"total projection", "total angular momentum", "total projection"},
        {"itself", "energy", "itself"},
        {"its projection", "", "its projection"},
    };
    for (const auto& c : cases) EXPECT_EQ(named_as_its_own(c.meaning, c.before), c.named) << c.meaning;
    // An output named so is named whole where a figure names it.
    std::vector<OutputItem> outputs = {{"cg", "", "Clebsch-Gordan coefficient", Json::number(0.5)},
                                       {"cg_squared", "", "its square (a probability)", Json::number(0.25)}};
    name_output_quantities(outputs);
    EXPECT_EQ(series_label(outputs, SeriesRef{"cg_squared", std::nullopt}), "Square of the Clebsch-Gordan coefficient");
}

// A long quantity name loses the clause that ends it before it is cut, and a cut ends at a word.
TEST(OutputNames, ShortenedBeforeAClauseElseAtAWord) {
    const struct {
        const char* name;
        std::size_t n;
        const char* shortened;
    } cases[] = {
        {"Probability of measuring spin up along +x at time t", 34, "Probability of measuring spin up"},
        {"Probability of measuring spin up along +x at time t", 48, "Probability of measuring spin up along +x"},
        {"Ground-state energy above the bottom of the well", 34, "Ground-state energy"},
        {"Probability outside the turning points", 34, "Probability outside the turning..."},
        {"Centre-of-mass energy sqrt(s)", 26, "Centre-of-mass energy..."},
        {"Supercalifragilisticexpialidocious", 20, "Supercalifragilis..."},
        {"Barrier height", 34, "Barrier height"},
    };
    for (const auto& c : cases) EXPECT_EQ(shortened_name(c.name, c.n), c.shortened) << c.name << " in " << c.n;
}

}  // namespace

}  // namespace figures_context_test
