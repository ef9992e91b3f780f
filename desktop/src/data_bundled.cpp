// The embedded texts and fonts, the table of embedded models, and the documents parsed from them once
// per process and never freed (worker threads may still read them while the program ends).
#include "data.h"
#include "model_package.h"

extern "C" {
// Laid down by data_embedded.S: each blob runs from its symbol to the symbol with "_end" appended.
#define ZEMRAK_BLOB(name) extern const unsigned char name[], name##_end[];
// Each use declares two arrays of unknown bound, so sizeof cannot give a blob's length; it exists
// only as the distance between the two symbols.
ZEMRAK_BLOB(zemrak_description)
ZEMRAK_BLOB(zemrak_index)
ZEMRAK_BLOB(zemrak_font_sans)
ZEMRAK_BLOB(zemrak_font_sans_bold)
ZEMRAK_BLOB(zemrak_font_sans_mono)
ZEMRAK_BLOB(zemrak_font_serif)
ZEMRAK_BLOB(zemrak_font_serif_bold)
ZEMRAK_BLOB(zemrak_font_serif_italic)
#undef ZEMRAK_BLOB
}

namespace zemrak {

namespace {

// Sizes both the model table and the cells of model_description, so a position that passes the
// check in OnceCells::get is also a valid index into the table.
constexpr std::size_t kBundledModelCount = 1;

std::span<const unsigned char> blob(const unsigned char* begin, const unsigned char* end) {
    return {begin, static_cast<std::size_t>(end - begin)};
}

// Views the bytes as characters without copying; the length comes from the span, so nothing here
// relies on a terminating zero.
std::string_view text(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::string_view embedded_description_text() { return text(blob(zemrak_description, zemrak_description_end)); }

std::string_view embedded_index_text() { return text(blob(zemrak_index, zemrak_index_end)); }

std::span<const unsigned char> embedded_font(FontFace face) {
    switch (face) {
    case FontFace::Sans: return blob(zemrak_font_sans, zemrak_font_sans_end);
    case FontFace::SansBold: return blob(zemrak_font_sans_bold, zemrak_font_sans_bold_end);
    case FontFace::SansMono: return blob(zemrak_font_sans_mono, zemrak_font_sans_mono_end);
    case FontFace::Serif: return blob(zemrak_font_serif, zemrak_font_serif_end);
    case FontFace::SerifBold: return blob(zemrak_font_serif_bold, zemrak_font_serif_bold_end);
    case FontFace::SerifItalic: return blob(zemrak_font_serif_italic, zemrak_font_serif_italic_end);
    }
    // Reached only by a value outside the six enumerators. The switch has no default, so a
    // compiler that checks enum switches can point out a face added without its case.
    throw vorn::InternalFault("no such font face");
}

std::span<const BundledModel> bundled_models() {
    static const std::array<BundledModel, kBundledModelCount> models{{
        {"quantum_physics", &quantum_physics::model_registry, embedded_description_text()},
    }};
    return models;
}

const ModelDescription& model_description(std::size_t position) {
    // The local static is initialized once even under concurrent first calls; after that each cell
    // guards the parse of its own position. The range check in get runs before the lambda, so the
    // table is not indexed with a bad position.
    static auto* const cells = new OnceCells<ModelDescription, kBundledModelCount>();
    return cells->get(position, [](std::size_t p) { return read_model_description(bundled_models()[p].description); });
}

std::vector<IndexModel> load_bundled_index(std::string_view text) {
    auto index = parse_model_index(text);
    // The dereference below relies on this call not returning: a failed result holds no value to
    // move out.
    if (!index) quantum_physics::stop_on_bundled_data("the bundled index is valid", index.error());
    return std::move(*index);
}

const std::vector<IndexModel>& bundled_index() {
    static const auto* const index = new std::vector<IndexModel>(load_bundled_index(embedded_index_text()));
    return *index;
}

const IndexModel* find_index_model(const std::vector<IndexModel>& index, std::string_view id) {
    // The pointer returned leads into `index` itself, so it is good only while that vector lives
    // and is not changed.
    for (const IndexModel& model : index)
        if (model.id == id) return &model;
    return nullptr;
}

const IndexTopic* index_topic_of(const IndexModel& model, std::string_view key) {
    // Topics are searched in index order, so a key listed under two topics resolves to the earlier
    // one.
    for (const IndexTopic& topic : model.topics)
        for (const IndexCap& cap : topic.caps)
            if (cap.key == key) return &topic;
    return nullptr;
}

}  // namespace zemrak
