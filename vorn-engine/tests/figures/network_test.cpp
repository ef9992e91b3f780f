// The network figure: edges from an edges input or from outputs named like edges, the limits on edges
// and nodes, the placement on a circle or at given coordinates, filled and ringed nodes, values under
// the nodes, and the texts.
#include <gtest/gtest.h>

#include "shape_figure_support.h"

namespace figures_network_test {

using namespace vorn;
using namespace vorn::test;

namespace {

using Outputs = std::vector<std::pair<std::string, Json>>;

class Network : public ShapeFigureTest {
protected:
    // Where each node is drawn, by its label.
    static std::map<std::string, std::pair<std::string, std::string>> node_places(const std::string& body) {
        std::map<std::string, std::pair<std::string, std::string>> out;
        const auto dots = elements_of(body, "circle");
        const auto labels = elements_of(body, "text", "vornp-bt");
        std::size_t k = 0;
        for (const auto& d : dots) {
            if (d.attr("class") == "vornp-k") continue;
            out[labels.at(k++).text] = {d.attr("cx"), d.attr("cy")};
        }
        return out;
    }
    static std::vector<std::string> filled(const std::string& body) {
        std::vector<std::string> out;
        const auto labels = elements_of(body, "text", "vornp-bt");
        std::size_t k = 0;
        for (const auto& d : elements_of(body, "circle")) {
            if (d.attr("class") == "vornp-k") continue;
            if (d.attr("class") == "vornp-d") out.push_back(labels.at(k).text);
            ++k;
        }
        return out;
    }
};

std::string chain_of(int nodes, bool weighted = false) {
    std::string text;
    for (int i = 0; i + 1 < nodes; ++i)
        text += (i ? ", n" : "n") + std::to_string(i) + "-n" + std::to_string(i + 1) + (weighted ? " 1" : "");
    return text;
}

TEST_F(Network, WeightedEdgesOnACircle) {
    answer_with({}, {given("G", "A-B 4, B-C 2")});
    const auto part = network_figure(context());
    ASSERT_TRUE(part);
    EXPECT_EQ(part->title, "The network of G (3 nodes, 2 edges)");
    EXPECT_EQ(part->caption, "The 2 edges as given (weights written on them), drawn with the nodes on a circle.");
    // A at the top, B lower right, C lower left of the circle about (300, 165).
    const auto places = node_places(part->body);
    EXPECT_EQ(places.at("A"), (std::pair<std::string, std::string>{"300.0", "56.0"}));
    EXPECT_EQ(places.at("B"), (std::pair<std::string, std::string>{"418.0", "219.5"}));
    EXPECT_EQ(places.at("C"), (std::pair<std::string, std::string>{"182.0", "219.5"}));
    const auto weights = elements_of(part->body, "text", "vornp-vt");
    ASSERT_EQ(weights.size(), 2u);
    EXPECT_EQ(weights[0].text, "4");
    EXPECT_EQ(weights[0].attr("x"), "363.0") << "4 right of the midpoint of A and B";
    EXPECT_EQ(weights[0].attr("y"), "133.8") << "4 above it";
    EXPECT_EQ(weights[0].attr_names(), (std::vector<std::string>{"class", "x", "y", "text-anchor"}));
    const auto lines = elements_of(part->body, "line", "vornp-k");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].attr_names(), (std::vector<std::string>{"class", "x1", "y1", "x2", "y2"}));
    EXPECT_EQ(elements_of(part->body, "circle", "vornp-d4").at(0).attr("r"), "13");
    EXPECT_LT(part->body.find("<line"), part->body.find("<circle")) << "nodes above the edges";
    keep(part);
}

TEST_F(Network, LimitsOnEdgesAndNodes) {
    std::string many;
    for (int i = 0; i < 61; ++i) many += (i ? ", a-b" : "a-b");
    const struct {
        std::string edges;
        std::optional<std::string> radius;
        const char* why;
    } cases[] = {
        {many, std::nullopt, "61 edges"},
        {many.substr(5), "13", "60 edges between two nodes"},
        {chain_of(33), std::nullopt, "33 nodes"},
        {chain_of(32), "9", "32 nodes"},
        {chain_of(17), "9", "17 nodes"},
        {chain_of(16), "13", "16 nodes"},
        {"A-B 4, B-C", std::nullopt, "a weight for some edges only does not coerce"},
        {"A-B-C", std::nullopt, "an edge that cannot be read"},
        {"", std::nullopt, "no edges"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        runner_script().answer = [](const ProcedureInputs&) { return solved({{"value", Json::number(1.0)}}); };
        // The engine refuses edges that do not coerce: the answer comes from inputs without them.
        solve({given("G", c.edges)}, std::nullopt, std::vector<ComputeInput>{});
        const auto part = network_figure(context());
        ASSERT_EQ(part.has_value(), c.radius.has_value());
        if (!part) continue;
        EXPECT_EQ(elements_of(part->body, "circle", "vornp-d4").at(0).attr("r"), *c.radius);
        keep(part);
    }
}

TEST_F(Network, WeightsOnlyOnUpToThirtyEdges) {
    answer_with({}, {given("G", chain_of(32, true))});
    const auto part = network_figure(context());
    ASSERT_TRUE(part);
    EXPECT_TRUE(elements_of(part->body, "text", "vornp-vt").empty()) << "31 weighted edges";
    EXPECT_EQ(part->caption, "The 31 edges as given, drawn with the nodes on a circle.");
    keep(part);
}

TEST_F(Network, NodesAtTheGivenCoordinates) {
    const struct {
        std::string edges;
        std::string matrix;
        std::map<std::string, std::pair<std::string, std::string>> places;
        bool at_coordinates;
        const char* why;
    } cases[] = {
        // Span 1, centre (0.5, 0.5): one data unit is 234 / 1.16 = 201.7 document units on both axes.
        {"0-1, 1-2", "0 0; 1 0; 0 1",
         {{"0", {"199.1", "261.9"}}, {"1", {"400.9", "261.9"}}, {"2", {"199.1", "60.1"}}}, true,
         "node 0 lower left, 1 to its right, 2 above it"},
        {"+0-1, 1-2", "0 0; 1 0; 0 1", {{"+0", {"199.1", "261.9"}}}, true, "a leading plus"},
        {"0-1, 1-x", "0 0; 1 0; 0 1", {{"0", {"300.0", "56.0"}}}, false, "a node named x: on the circle"},
        {"0-1, 1-3", "0 0; 1 0; 0 1", {{"0", {"300.0", "56.0"}}}, false, "node 3 has no row"},
        {"0-1", "0 0 0; 1 0 0", {{"0", {"300.0", "56.0"}}}, false, "three columns"},
        {"0-1, 1-2", "5 5; 5 5; 5 5", {{"0", {"300.0", "161.0"}}, {"2", {"300.0", "161.0"}}}, true,
         "all at one point: the centre of the area"},
        {"0-1", "1e308 0; -1e308 0", {{"0", {"300.0", "56.0"}}}, false, "a span beyond the doubles: on the circle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        answer_with({}, {given("G", c.edges), given("P", c.matrix)});
        const auto part = network_figure(context());
        ASSERT_TRUE(part);
        const auto places = node_places(part->body);
        for (const auto& [name, at] : c.places) EXPECT_EQ(places.at(name), at) << name;
        EXPECT_TRUE(part->caption.ends_with(c.at_coordinates ? "at the given coordinates." : "on a circle."))
            << part->caption;
        keep(part);
    }
    // A later matrix that fits replaces an earlier one.
    answer_with({}, {given("G", "0-1"), given("P", "0 0; 1 0"), given("C", "0 0; 0 1")});
    const auto part = network_figure(context());
    ASSERT_TRUE(part);
    EXPECT_EQ(node_places(part->body).at("1").first, node_places(part->body).at("0").first) << "1 above 0";
}

TEST_F(Network, FilledAndRingedNodes) {
    const struct {
        Outputs outputs;
        std::vector<ComputeInput> inputs;
        std::vector<std::string> filled, ringed;
        const char* why;
    } cases[] = {
        {{{"nearest", Json::string("B")}}, {}, {"B"}, {}, "an output naming one node"},
        {{{"result", Json::string("B")}}, {}, {}, {}, "a name without the naming words"},
        {{{"best_node", Json::number(std::int64_t{2})}}, {}, {}, {}, "no node 2 here"},
        {{{"path", *parse_json(R"(["A", "C"])")}}, {}, {"A", "C"}, {}, "a list of some nodes"},
        {{{"path", *parse_json(R"(["A", "B", "C", "D"])")}}, {}, {}, {}, "a list of every node fills nothing"},
        {{{"path", *parse_json(R"(["A", "E"])")}}, {}, {}, {}, "a name that is no node"},
        {{}, {given("s1", "B C")}, {}, {"B", "C"}, "a text naming two of four"},
        {{}, {given("s1", "B;C, B")}, {}, {"B", "C"}, "separators and a repeat"},
        {{}, {given("s1", "A B C D")}, {}, {}, "naming every node rings nothing"},
        {{}, {given("s1", "B X")}, {}, {}, "a token that is no node"},
        {{}, {given_json("flag", "true")}, {}, {}, "a truth value is never read for nodes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<ComputeInput> inputs = c.inputs;
        inputs.insert(inputs.begin(), given("G", "A-B, B-C, C-D"));
        answer_with(c.outputs, inputs);
        const auto part = network_figure(context());
        ASSERT_TRUE(part);
        EXPECT_EQ(filled(part->body), c.filled);
        std::vector<std::string> ringed;
        for (const auto& r : elements_of(part->body, "circle", "vornp-k")) {
            EXPECT_EQ(r.attr("r"), "18.0");
            ringed.push_back(r.attr("cx"));
        }
        EXPECT_EQ(ringed.size(), c.ringed.size());
        if (!c.filled.empty()) {
            std::string list;
            for (const auto& f : c.filled) list += (list.empty() ? "" : ", ") + f;
            EXPECT_NE(part->caption.find(" Filled: nodes named by the answer (" + list + ")."), std::string::npos);
        }
        if (!c.ringed.empty()) {
            std::string list;
            for (const auto& r : c.ringed) list += (list.empty() ? "" : ", ") + r;
            EXPECT_NE(part->caption.find(" Ringed: nodes named in the inputs (" + list + ")."), std::string::npos);
        }
        keep(part);
    }
}

TEST_F(Network, NumbersNamingNodes) {
    // An integer input of 2 rings node "2" only when there are at least two nodes; the edges input itself
    // is never read for rings.
    answer_with({{"best_node", Json::number(std::int64_t{2})}}, {given("G", "1-2"), given("n", "2")});
    auto part = network_figure(context());
    ASSERT_TRUE(part);
    EXPECT_EQ(filled(part->body), (std::vector<std::string>{"2"}));
    EXPECT_EQ(elements_of(part->body, "circle", "vornp-k").size(), 1u);

    answer_with({}, {given("G", "2-2"), given("b", "2")});
    part = network_figure(context());
    ASSERT_TRUE(part);
    EXPECT_TRUE(elements_of(part->body, "circle", "vornp-k").empty()) << "one node: a single token names them all";
}

TEST_F(Network, ValuesUnderTheNodes) {
    answer_with({{"distance", *parse_json("[0, 4, 7]")}}, {given("G", "A-B, B-C")});
    auto part = network_figure(context());
    ASSERT_TRUE(part);
    const auto values = elements_of(part->body, "text", "vornp-vt");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].text, "0");
    EXPECT_EQ(values[2].text, "7");
    EXPECT_EQ(values[0].attr("y"), "84.0") << "13 + 15 below the centre of A";
    EXPECT_TRUE(part->caption.ends_with(" Under each node: its distance.")) << part->caption;
    keep(part);

    answer_with({{"distance", *parse_json("[0, 4, 7]")}}, {given("G", "0-4, 4-7")});
    part = network_figure(context());
    ASSERT_TRUE(part);
    EXPECT_TRUE(elements_of(part->body, "text", "vornp-vt").empty()) << "the list names every node";
    EXPECT_TRUE(filled(part->body).empty());
    EXPECT_EQ(part->caption, "The 2 edges as given, drawn with the nodes on a circle.");

    answer_with({{"share", *parse_json("[0.123456, 2e-7, 12345]")}, {"distance", *parse_json("[1, 2, 3]")}},
           {given("G", "A-B, B-C")});
    part = network_figure(context());
    ASSERT_TRUE(part);
    std::vector<std::string> texts;
    for (const auto& e : elements_of(part->body, "text", "vornp-vt")) texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"0.123", "2e-07", "1.23e+04"})) << "the first list, 3 digits";
}

TEST_F(Network, EdgesFromOutputs) {
    std::string hundred = "[";
    for (int i = 0; i < 100; ++i) {
        if (i) hundred += ',';
        hundred += R"([")";
        hundred += std::to_string(i % 30);
        hundred += R"(", ")";
        hundred += std::to_string((i + 1) % 30);
        hundred += R"("])";
    }
    hundred += "]";
    const struct {
        Outputs outputs;
        std::vector<ComputeInput> inputs;
        std::optional<std::string> title;
        std::size_t lines;
        const char* why;
    } cases[] = {
        {{{"edges", *parse_json(hundred)}}, {}, "The computed edges as a graph", 60, "the first 60 pairs"},
        {{{"tree_edges", *parse_json(R"([[1, 2, 0.5], [2, 3]])")}}, {given("G", "")}, "The computed tree_edges as a graph", 2,
         "an empty edges input reads the outputs; numbers are names"},
        {{{"edges", *parse_json(R"([["a", "b"], "c"])")}}, {}, std::nullopt, 0, "one element that is no pair"},
        {{{"E", *parse_json(R"([["a", "b"]])")}}, {}, std::nullopt, 0, "a name without \"edge\""},
        {{{"edges", *parse_json(R"([["a", "b"]])")}}, {given("G", "x-y")}, "The network of G (2 nodes, 1 edges)", 1,
         "an edges input first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        answer_with(c.outputs, c.inputs);
        const auto part = network_figure(context());
        ASSERT_EQ(part.has_value(), c.title.has_value());
        if (!part) continue;
        EXPECT_EQ(part->title, *c.title);
        EXPECT_EQ(elements_of(part->body, "line", "vornp-k").size(), c.lines);
        EXPECT_TRUE(elements_of(part->body, "text", "vornp-vt").empty()) << "edges of outputs carry no weight";
        keep(part);
    }
}

TEST_F(Network, LongAndMarkedUpNames) {
    answer_with({{"nearest", Json::string("<&>")}}, {given("G", "Alpha-<&>, <&>-\"q\"")});
    const auto part = network_figure(context());
    ASSERT_TRUE(part);
    const auto labels = texts_of(part->body, "vornp-bt");
    EXPECT_EQ(labels, (std::vector<std::string>{"A...", "&lt;&amp;&gt;", "&quot;q&quot;"}));
    EXPECT_EQ(part->body.find("<&>"), std::string::npos);
    EXPECT_NE(part->caption.find("(<&>)"), std::string::npos) << "captions stay plain until placed";
    keep(part);
}

}  // namespace

}  // namespace figures_network_test
