// A capability with choice and yes/no inputs, two bounded numbers, two word inputs and a short text output,
// for the choice figure, the word figures, the two-input grid and the order of the figure stages.
#pragma once

#include "shape_figure_support.h"

namespace vorn::test {

inline constexpr const char* kStagePackage = R"pkg({
  "kinds": {
    "energy": {"unit": "eV", "dim": ["1", "2", "-2"]}
  },
  "relations": [],
  "procedures": [
    {"key": "stage_lab", "name": "Stage lab", "method": "as scripted", "primary": "value", "native": true,
     "inputs": [
       {"symbol": "mode", "kind": "number", "meaning": "Running mode", "type": "choice",
        "choices": ["slow", "fast", "Turbo"], "required": false},
       {"symbol": "flag", "kind": "number", "meaning": "a switch", "type": "boolean", "required": false},
       {"symbol": "many", "kind": "number", "meaning": "one of many", "type": "choice",
        "choices": ["c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11", "c12", "c13"], "required": false},
       {"symbol": "one", "kind": "number", "meaning": "the only way", "type": "choice", "choices": ["only"], "required": false},
       {"symbol": "E", "kind": "number", "meaning": "kinetic energy", "type": "number", "min": 2, "required": false},
       {"symbol": "V", "kind": "number", "meaning": "height of the step", "type": "number", "max": 4, "required": false},
       {"symbol": "word1", "kind": "number", "meaning": "first word", "type": "text", "required": false},
       {"symbol": "word2", "kind": "number", "meaning": "second word", "type": "text", "required": false}
     ],
     "outputs": [
       {"symbol": "value", "kind": "energy", "meaning": "value of the lab"},
       {"symbol": "regime", "kind": "number", "meaning": "kind of regime"},
       {"symbol": "longer", "kind": "number", "meaning": "a longer word"},
       {"symbol": "out", "kind": "number", "meaning": "the output word"},
       {"symbol": "levels", "kind": "energy", "meaning": "energy levels"},
       {"symbol": "parts", "kind": "number", "meaning": "named parts"}
     ]}
  ]
})pkg";

class StageFigureTest : public ShapeFigureTest {
protected:
    StageFigureTest() : ShapeFigureTest(kStagePackage, "stage_lab") {}
};

}  // namespace vorn::test
