// Points and vectors in the plane: which figure the shapes call for, the vectors of one unit from the
// origin, the points coloured by their labels with a legend, squares, stars and the separating line.
#include <gtest/gtest.h>

#include <set>

#include "shape_figure_support.h"

namespace figures_plane_test {

using namespace vorn;
using namespace vorn::test;

namespace {

using Outputs = std::vector<std::pair<std::string, Json>>;

using Plane = ShapeFigureTest;

// Builds matrix text of n rows and two columns, rows parted by "; " and entries by a space:
// rows_text(4) is "0 0; 1 1; 2 2; 3 0". The first column counts up, so no two rows are the same
// point, and n alone decides which side of a row limit a case falls on.
std::string rows_text(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i ? "; " : "") + std::to_string(i) + " " + std::to_string(i % 3);
    return text;
}

// ---- Vectors -------------------------------------------------------------------------------------------

TEST_F(Plane, VectorsOfTheAnswersUnit) {
    // Both inputs could be drawn, yet without an output there is nothing to show: a vectors figure
    // needs at least one vector from the answer.
    answer_with({}, {given("u", "1, 0"), given("v", "0, 2")});
    EXPECT_FALSE(plane_points_figure(context())) << "no vector of the answer";

    answer_with({{"sum", Json::array({Json::number(1.0), Json::number(2.0)})}}, {given("u", "1, 0"), given("v", "0, 2")});
    const auto part = plane_points_figure(context());
    ASSERT_TRUE(part);
    EXPECT_EQ(part->title, "The vectors in the plane");
    EXPECT_EQ(part->caption, "Each vector drawn from the origin: u = (1, 0), v = (0, 2), sum = (1, 2) (answers drawn bold).");
    std::vector<std::string> lines, dots;
    // The grid lines carry vornp-g and are skipped, so what remains must be exactly one line for
    // each vector; a stray line of another class would fail the comparison below.
    for (const auto& e : elements_of(part->body, "line"))
        if (e.attr("class") != "vornp-g") lines.push_back(e.attr("class"));
    for (const auto& e : elements_of(part->body, "circle")) dots.push_back(e.attr("class"));
    // Inputs come first and take the fourth colour, the answer follows in the third, and the dot
    // at each tip has the colour of its line. The later lookups by index 2 rest on this order.
    EXPECT_EQ(lines, (std::vector<std::string>{"vornp-c4", "vornp-c4", "vornp-c3"})) << "sum is third in the list";
    EXPECT_EQ(dots, (std::vector<std::string>{"vornp-d4", "vornp-d4", "vornp-d3"}));
    const auto sum_line = elements_of(part->body, "line", "vornp-c3").at(0);
    // The names are compared in order and in full, so an attribute added to the line fails here
    // even when the coordinates still agree.
    EXPECT_EQ(sum_line.attr_names(), (std::vector<std::string>{"class", "x1", "y1", "x2", "y2"}));
    // x runs 0..1 and y 0..2: span 2 about (0.5, 1), so the origin is at (300 - 0.5 x 100.862, 261.9).
    EXPECT_EQ(sum_line.attr("x1"), "249.6");
    EXPECT_EQ(sum_line.attr("y1"), "261.9");
    // The scale 100.862 is the plot height 234 over 2.32, the span of 2 with 8 % added at each
    // end. The tip (1, 2) lies half a unit right of the centre and one unit above it: 300 + 50.4 =
    // 350.4 and 161 - 100.9 = 60.1, as y falls going up.
    EXPECT_EQ(sum_line.attr("x2"), "350.4");
    EXPECT_EQ(sum_line.attr("y2"), "60.1");
    const auto tip_texts = elements_of(part->body, "text", "vornp-bt");
    ASSERT_EQ(tip_texts.size(), 3u);
    EXPECT_EQ(tip_texts[2].text, "sum (1, 2)");
    // The text starts 7 units right of the tip and 7 above it: 350.4 + 7 and 60.1 - 7.
    EXPECT_EQ(tip_texts[2].attr("x"), "357.4");
    EXPECT_EQ(tip_texts[2].attr("y"), "53.1");
    EXPECT_EQ(elements_of(part->body, "circle").at(2).attr("r"), "4.5");
    EXPECT_EQ(texts_of(part->body, "vornp-l"), (std::vector<std::string>{"First entry", "Second entry"}));
    keep(part);
}

// Each row changes one thing about the inputs or outputs and expects either the whole caption,
// which names the vectors drawn in order, or no figure at all, written as an empty caption. No
// unit is passed to given, so which inputs share the answer's unit is settled by the fixture, and
// renaming u or w can change what a row tests.
TEST_F(Plane, WhichVectorsAreDrawn) {
    const Json pair12 = Json::array({Json::number(1.0), Json::number(2.0)});
    const Json zero = Json::array({Json::number(0.0), Json::number(0.0)});
    const struct {
        Outputs outputs;
        std::vector<ComputeInput> inputs;
        std::optional<std::string> caption;
        const char* why;
    } cases[] = {
        {{{"sum", pair12}}, {given("u", "1, 0"), given("w", "3, 3")},
         "Each vector drawn from the origin: u = (1, 0), sum = (1, 2) (answers drawn bold).",
         "w has no unit, the answer has m: left out"},
        {{{"sum", pair12}}, {given("u", "1, 0"), given("v", "0, 0")},
         "Each vector drawn from the origin: u = (1, 0), sum = (1, 2) (answers drawn bold). Zero (not drawn): v.",
         "a zero vector is named, not drawn"},
        {{{"sum", zero}}, {given("u", "1, 0"), given("v", "0, 2")}, std::nullopt, "the only answer vector is zero"},
        {{{"sum", pair12}}, {given("u", "1, 0, 0")}, std::nullopt, "three entries make no plane vector"},
        {{{"sum", *parse_json("[1, 2, 3]")}}, {given("u", "1, 0"), given("v", "0, 2")}, std::nullopt, "nor do they in an answer"},
        {{{"a1", pair12}, {"a2", pair12}, {"a3", pair12}, {"a4", pair12}, {"a5", pair12}, {"a6", pair12}, {"a7", pair12}},
         {},
         "Each vector drawn from the origin: a1 = (1, 2), a2 = (1, 2), a3 = (1, 2), a4 = (1, 2), a5 = (1, 2) (answers "
         "drawn bold).",
         "seven vectors: the first five"},
        {{{"sum", pair12}}, {given("u", "1, 0"), given("G", "A-B")}, std::nullopt, "an edges input: a network"},
    };
    for (const auto& c : cases) {
        // The reason is attached to every failure until the end of this turn of the loop,
        // including failures raised inside helpers.
        SCOPED_TRACE(c.why);
        answer_with(c.outputs, c.inputs);
        const auto part = plane_points_figure(context());
        // A mismatch ends the whole test, not just this row. Past this line the figure and the
        // expected caption are both there or both missing, so one check of part is enough before
        // *c.caption is read.
        ASSERT_EQ(part.has_value(), c.caption.has_value());
        if (!part) continue;
        EXPECT_EQ(part->caption, *c.caption);
        keep(part);
    }
}

// ---- Points --------------------------------------------------------------------------------------------

TEST_F(Plane, PointsColouredByLabels) {
    answer_with({{"cluster", *parse_json("[0, 1, 0, 1, 2]")}}, {given("P", "0 0; 1 0; 0 1; 1 1; 2 2")});
    const auto part = plane_points_figure(context());
    ASSERT_TRUE(part);
    std::vector<std::string> dots;
    for (const auto& e : elements_of(part->body, "circle")) {
        dots.push_back(e.attr("class"));
        EXPECT_EQ(e.attr("r"), "5");
    }
    // Equal labels share a colour: rows 0 and 2 with label 0 get vornp-d, rows 1 and 3 with label
    // 1 get vornp-d2, and row 4 gets vornp-d3. The first colour has no number in its class.
    EXPECT_EQ(dots, (std::vector<std::string>{"vornp-d", "vornp-d2", "vornp-d", "vornp-d2", "vornp-d3"}));
    EXPECT_EQ(texts_of(part->body, "vornp-lt"), (std::vector<std::string>{"cluster 2", "cluster 1", "cluster 0"}))
        << "the legend is packed from the right, the first class leftmost";
    EXPECT_EQ(part->title, "The points of P in the plane");
    EXPECT_EQ(part->caption, "The 5 rows of P as points (first column across, second up), coloured by cluster.");
    EXPECT_EQ(texts_of(part->body, "vornp-l"), (std::vector<std::string>{"First column", "Second column"}));
    // The clip must be defined ahead of the dots. A missing clipPath also fails, because find then
    // returns npos, the largest value; that circles exist is already settled by the dots compared
    // above.
    EXPECT_LT(part->body.find("<clipPath"), part->body.find("<circle"));
    keep(part);
}

// Labels the two rows above the plot cannot hold whole stand whole in the plot, in the corner with the
// fewest points.
TEST_F(Plane, LabelsTwoRowsCannotHoldStandWholeInThePlot) {
    // Five labels for five points, but only three different ones, so the legend must have three
    // entries.
    answer_with({{"phase", *parse_json(R"(["ordered ferromagnetic phase below the transition",
        "disordered paramagnetic phase above the transition", "ordered ferromagnetic phase below the transition",
        "mixed phase at the transition itself", "disordered paramagnetic phase above the transition"])")}},
                {given("P", "0 0; 1 0; 0 1; 1 1; 2 2")});
    const auto part = plane_points_figure(context());
    ASSERT_TRUE(part);
    const std::vector<LegendReading> readings = legend_readings(part->body);
    ASSERT_EQ(readings.size(), 3u);
    // Each entry reads as the output's name followed by the label in full. A set is used because
    // the order of the entries is left open here.
    const std::set<std::string> whole = {"phase ordered ferromagnetic phase below the transition",
                                         "phase disordered paramagnetic phase above the transition",
                                         "phase mixed phase at the transition itself"};
    for (const LegendReading& r : readings) EXPECT_TRUE(whole.contains(r.reading)) << r.reading;
    EXPECT_TRUE(legend_inside_plot(part->body));
    // Comparing with an empty list, rather than checking a flag, prints the faults themselves when
    // the test fails.
    EXPECT_EQ(text_placement_faults(document_of(part->body)), std::vector<std::string>{});
    keep(part);
}

// Every row is drawn over the same five points, which the loop adds, so a list gives labels only
// when it has five entries. With five classes the fifth dot repeats vornp-d, and a swatch could no
// longer tell "a" from "e"; no legend is expected then. Legend texts are expected as they stand in
// the markup, escaped, and from right to left.
TEST_F(Plane, LabelSources) {
    const struct {
        Outputs outputs;
        std::vector<ComputeInput> inputs;
        std::vector<std::string> dots;
        std::vector<std::string> legend;
        const char* why;
    } cases[] = {
        {{{"kind", *parse_json(R"(["a", "b", "c", "d", "e"])")}}, {},
         {"vornp-d", "vornp-d2", "vornp-d3", "vornp-d4", "vornp-d"}, {}, "five classes: the fifth reuses the first, no legend"},
        {{{"kind", *parse_json(R"(["a", "b"])")}}, {}, {"vornp-d", "vornp-d", "vornp-d", "vornp-d", "vornp-d"}, {},
         "a list of another length gives no labels"},
        {{{"score", *parse_json(R"([1e400, 0.5, 0.5, 1e400, "<&>"])")}}, {},
         {"vornp-d", "vornp-d2", "vornp-d2", "vornp-d", "vornp-d3"}, {"score &lt;&amp;&gt;", "score 0.5", "score 0"},
         "a number beyond the doubles counts as 0; texts are labels"},
        {{}, {given("x", "3, 3, 4, 4, 3")}, {"vornp-d", "vornp-d", "vornp-d2", "vornp-d2", "vornp-d"}, {"x 4", "x 3"},
         "a vector input of one entry per point"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The table is const, so its inputs are copied before P is put in front of them.
        std::vector<ComputeInput> inputs = c.inputs;
        inputs.insert(inputs.begin(), given("P", "0 0; 1 0; 0 1; 1 1; 2 2"));
        answer_with(c.outputs, inputs);
        const auto part = plane_points_figure(context());
        ASSERT_TRUE(part);
        std::vector<std::string> dots;
        for (const auto& e : elements_of(part->body, "circle")) dots.push_back(e.attr("class"));
        EXPECT_EQ(dots, c.dots);
        EXPECT_EQ(texts_of(part->body, "vornp-lt"), c.legend);
        keep(part);
    }
}

// A point set has two columns and 3 to 400 rows, both ends included; the rows of the table stand
// on either side of each limit.
TEST_F(Plane, WhichMatricesArePoints) {
    const struct {
        std::string matrix;
        std::size_t points;  // 0: no point set
        const char* why;
    } cases[] = {
        {rows_text(2), 0, "two rows"},
        {rows_text(3), 3, "three rows"},
        {rows_text(400), 400, "400 rows"},
        {rows_text(401), 0, "401 rows"},
        {"0 0 0; 1 1 1; 2 2 2", 0, "three columns"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The answer sum and the input u can always be drawn as vectors, so a figure comes back in
        // every case and its title tells which of the two kinds was chosen.
        answer_with({{"sum", Json::array({Json::number(1.0), Json::number(2.0)})}},
               {given("P", c.matrix), given("u", "1, 1")});
        const auto part = plane_points_figure(context());
        ASSERT_TRUE(part);
        EXPECT_EQ(part->title, c.points ? "The points of P in the plane" : "The vectors in the plane")
            << "without a point set the vectors figure is tried";
        // The count is checked for point sets only: the vectors figure draws circles too, one at
        // each tip, so zero would be the wrong expectation there.
        if (c.points > 0) {
            EXPECT_EQ(elements_of(part->body, "circle").size(), c.points);
        }
        keep(part);
    }
}

// The line is where w.x + b = 0, drawn to the edges of the plot and not just across the data. With
// w = (0, 1) and b = -2 that is y = 2, the middle height 161, from x 96 to 504; with w = (1, 0) it
// is x = 2, at 300, from 278 up to 44.
TEST_F(Plane, SeparatingLine) {
    const struct {
        const char* w;
        const char* b;  // not given when null
        std::optional<std::array<const char*, 4>> line;  // x1, y1, x2, y2
        const char* why;
    } cases[] = {
        {"0, 1", "-2", std::array{"96.0", "161.0", "504.0", "161.0"}, "y = 2 across the middle"},
        {"1, 0", "-2", std::array{"300.0", "278.0", "300.0", "44.0"}, "x = 2 from bottom to top"},
        {"0, 0", "-2", std::nullopt, "no normal, no line"},
        {"0, 1", nullptr, std::nullopt, "no b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The points span 0..4 on both axes about (2, 2), the centre of the plot.
        std::vector<ComputeInput> inputs{given("P", "0 0; 4 0; 0 4; 4 4"), given("w", c.w), given("s1", "unused")};
        if (c.b) inputs.push_back(given("b", c.b));
        answer_with({}, inputs);
        const auto part = plane_points_figure(context());
        ASSERT_TRUE(part);
        const auto lines = elements_of(part->body, "line", "vornp-c4");
        ASSERT_EQ(lines.size(), c.line ? 1u : 0u);
        EXPECT_EQ(part->caption.ends_with(" Line: where w.x + b = 0."), c.line.has_value()) << part->caption;
        // w has two entries, as do the inputs that become stars in SquaresAndStars, so it must be
        // kept out of them even when b is missing or w is zero and no line is drawn.
        EXPECT_EQ(part->caption.find("Star: w"), std::string::npos) << "w is no star";
        if (!c.line) continue;
        EXPECT_EQ(lines[0].attr_names(), (std::vector<std::string>{"class", "stroke-dasharray", "x1", "y1", "x2", "y2"}));
        EXPECT_EQ(lines[0].attr("stroke-dasharray"), "6 4");
        EXPECT_EQ(lines[0].attr("x1"), (*c.line)[0]);
        EXPECT_EQ(lines[0].attr("y1"), (*c.line)[1]);
        EXPECT_EQ(lines[0].attr("x2"), (*c.line)[2]);
        EXPECT_EQ(lines[0].attr("y2"), (*c.line)[3]);
        keep(part);
    }
}

TEST_F(Plane, SquaresAndStars) {
    // The two centroids and the single row of C make three squares, the answer's named first. x
    // has two entries against three rows of P, so it is a star; with one entry per row it would be
    // a list of labels, as in LabelSources.
    answer_with({{"centroids", *parse_json("[[0, 0], [5, 5]]")}},
           {given("P", "0 0; 1 0; 0 1"), given("C", "2 2"), given("x", "1, 2"), given("u", "3, 1")});
    const auto part = plane_points_figure(context());
    ASSERT_TRUE(part);
    const auto squares = elements_of(part->body, "rect", "vornp-k");
    ASSERT_EQ(squares.size(), 3u);
    EXPECT_EQ(squares[0].attr("width"), "12");
    EXPECT_EQ(squares[0].attr_names(), (std::vector<std::string>{"class", "x", "y", "width", "height"}));
    const auto stars = elements_of(part->body, "path", "vornp-m");
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_EQ(path_vertices(stars[0].attr("d")).size(), 5u);
    EXPECT_TRUE(stars[0].attr("d").starts_with("M") && stars[0].attr("d").ends_with(" Z")) << stars[0].attr("d");
    EXPECT_EQ(part->caption,
              "The 3 rows of P as points (first column across, second up). Squares: centroids (2 points). Squares: C "
              "(1 points). Star: x = (1, 2). Star: u = (3, 1).");
    keep(part);

    // The five corners of a star about its point (X, Y): (X, Y - 9), (X + 8, Y + 6), (X - 8, Y - 3),
    // (X + 8, Y - 3), (X - 8, Y + 6). Points 0..4 on both axes put (2, 2) at (300, 161).
    answer_with({}, {given("P", "0 0; 4 0; 0 4; 4 4"), given("x", "2, 2")});
    const auto centred = plane_points_figure(context());
    ASSERT_TRUE(centred);
    // About (300, 161) the top corner is 161 - 9 = 152 and the lower right one (308, 167). Each
    // stroke passes over the neighbouring corner, which makes the lines cross into a star; the
    // same corners taken in turn around the point would give a plain pentagon.
    EXPECT_EQ(elements_of(centred->body, "path", "vornp-m").at(0).attr("d"),
              "M300.0,152.0 L308.0,167.0 L292.0,158.0 L308.0,158.0 L292.0,167.0 Z");
}

TEST_F(Plane, SquareSetsOfInputsAreSmall) {
    // The rows have two columns, "0 1; 1 1; ..." up to "20 1", so only their number can rule C
    // out.
    std::string big;
    for (int i = 0; i < 21; ++i) big += (i ? "; " : "") + std::to_string(i) + " 1";
    answer_with({}, {given("P", "0 0; 1 0; 0 1"), given("C", big)});
    auto part = plane_points_figure(context());
    ASSERT_TRUE(part);
    EXPECT_TRUE(elements_of(part->body, "rect", "vornp-k").empty()) << "21 rows are no square set";
    // Here the single row is few enough, as SquaresAndStars shows, so the third column alone rules
    // C out.
    answer_with({}, {given("P", "0 0; 1 0; 0 1"), given("C", "1 1 1")});
    part = plane_points_figure(context());
    ASSERT_TRUE(part);
    EXPECT_TRUE(elements_of(part->body, "rect", "vornp-k").empty()) << "three columns";
}

}  // namespace

}  // namespace figures_plane_test
