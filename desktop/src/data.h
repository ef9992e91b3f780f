// The content the program carries: the table of embedded models, the model description (display
// records and explanation templates) and the model index read from their embedded JSON texts, the
// embedded fonts, and the input form of a capability built from the package and the description.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"
#include "engine/pack.h"
#include "lib.h"
#include "runtime/error.h"

namespace zemrak {

using quantum_physics::ModelRegistry;
using vorn::TextMap;

// ---- Embedded models ---------------------------------------------------------------------------------

// One model compiled into the program.
struct BundledModel {
    std::string_view id;
    const ModelRegistry& (*registry)();
    std::string_view description;  // the JSON text of its model description
};

// The table of embedded models; a model is addressed by its position (0 for Quantum Physics).
std::span<const BundledModel> bundled_models();

// One value per position, made by `fill` on the first request for that position: concurrent first
// requests wait for the one fill, later ones read without locks. A position at or beyond N is an
// internal fault.
template <class T, std::size_t N>
class OnceCells {
public:
    template <class Fill>
    const T& get(std::size_t position, Fill&& fill) {
        if (position >= N) throw vorn::InternalFault("index out of range");
        Cell& cell = cells_[position];
        std::call_once(cell.flag, [&] { cell.value.emplace(fill(position)); });
        return *cell.value;
    }

private:
    struct Cell {
        std::once_flag flag;
        std::optional<T> value;
    };
    std::array<Cell, N> cells_;
};

// ---- Model description -------------------------------------------------------------------------------

// One piece of the formula as styled text: 0 plain, 1 superscript, 2 subscript (others draw plain).
struct EquationPiece {
    std::string text;
    std::uint8_t style = 0;
    friend bool operator==(const EquationPiece&, const EquationPiece&) = default;
};

struct Output {
    std::string symbol;
    std::string meaning;
    std::string unit;  // "" for a dimensionless output
    friend bool operator==(const Output&, const Output&) = default;
};

// One worked-example input: [value text, unit text].
struct ExampleValue {
    std::string value;
    std::string unit;
    friend bool operator==(const ExampleValue&, const ExampleValue&) = default;
};

// The display record of one capability.
struct CapData {
    std::string name;
    std::string kind;
    std::string purpose;
    std::vector<EquationPiece> eq;
    std::optional<vorn::Json> math;                    // a formula tree, kept unread
    std::vector<vorn::Json> conditions;                // texts in practice
    std::vector<std::optional<vorn::Json>> cond_math;  // parallel to conditions; none for prose
    std::vector<Output> outputs;
    std::string question;
    std::optional<std::string> target;
    TextMap<ExampleValue> example;
};

// The explanation templates of one capability.
struct Explain {
    std::optional<std::string> standard;
    std::optional<std::string> short_;  // "short", a C++ keyword
};

struct ModelDescription {
    std::string id;
    std::string dist;
    std::string display;
    std::string version;
    TextMap<CapData> caps;
    TextMap<Explain> explain;
};

// Reads a description text strictly: the error names what is wrong ("missing field `name`",
// "duplicate field `kind`", "invalid value: integer `256`, expected u8", ...).
std::expected<ModelDescription, std::string> parse_model_description(std::string_view text);

// parse_model_description, or the empty description when the text does not parse; reports nothing.
ModelDescription read_model_description(std::string_view text);

// The description of the embedded model at `position`, parsed on the first call for that position
// (concurrent first callers wait for the one parse) and kept until the process ends. A text that does
// not parse gives the empty description, silently: the program then shows capabilities without their
// display data. A position beyond the table is an internal fault.
const ModelDescription& model_description(std::size_t position);

// ---- Model index ----------------------------------------------------------------------------------

// One capability of a topic: [key, display name, kind].
struct IndexCap {
    std::string key;
    std::string display;
    std::string kind;
    friend bool operator==(const IndexCap&, const IndexCap&) = default;
};

struct IndexTopic {
    std::string name;
    std::vector<IndexCap> caps;
};

struct IndexModel {
    std::string id;
    std::string display;
    std::string field;
    std::string summary;
    std::string version;
    std::vector<IndexTopic> topics;
};

// Reads an index text strictly; the error names the record ("expected struct IndexModel", "invalid
// length 5, expected struct IndexModel with 6 elements") or the member.
std::expected<std::vector<IndexModel>, std::string> parse_model_index(std::string_view text);

// parse_model_index of a text the program carries; a text that does not parse is a defect of the
// build, and the program stops with "the bundled index is valid: " and the reader's error.
std::vector<IndexModel> load_bundled_index(std::string_view text);

// The embedded index, parsed on the first call and kept until the process ends.
const std::vector<IndexModel>& bundled_index();

// The first model of the index with that id, or nullptr: every consumer resolves a repeated id so.
const IndexModel* find_index_model(const std::vector<IndexModel>& index, std::string_view id);

// The first topic of the model that lists the capability, or nullptr.
const IndexTopic* index_topic_of(const IndexModel& model, std::string_view key);

// ---- Embedded texts and fonts ----------------------------------------------------------------------

std::string_view embedded_description_text();
std::string_view embedded_index_text();

// The six DejaVu faces the program draws with.
enum class FontFace : std::uint8_t { Sans, SansBold, SansMono, Serif, SerifBold, SerifItalic };
inline constexpr std::size_t kFontFaceCount = 6;

// The bytes of a face's TrueType file, as compiled in.
std::span<const unsigned char> embedded_font(FontFace face);

// ---- Capability forms ------------------------------------------------------------------------------

// One input of a capability form.
struct InputField {
    std::string name;
    std::string label;
    std::string kind_unit;  // "" when the input's kind has no unit
    std::string kind;       // "number", "integer", "choice", "vector", "text", ...
    std::vector<std::string> choices;
    std::string value;
    std::string unit;
    std::string example_value;
    std::string example_unit;
    bool required = true;
};

struct CapFormInit {
    std::string capability_key;
    std::vector<InputField> inputs;
    std::optional<std::string> target;          // formula capabilities only
    std::optional<std::string> example_target;
    std::string model_id;
    bool target_choice = false;  // the page lets the user choose the quantity to find
};

// The form of the capability `key` of the embedded model, filled with its worked example; nothing when
// the package has no capability of that key.
std::optional<CapFormInit> build_capability_form(std::string_view key);

// The same from a given package and description.
std::optional<CapFormInit> build_capability_form(const vorn::ModelPackage& package, const ModelDescription& description,
                                                 std::string_view key);

}  // namespace zemrak
