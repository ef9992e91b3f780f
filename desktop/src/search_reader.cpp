// Questions read by the embedded model's reader, with the engine's search for the score and the
// cached search for the closest capabilities.
#include "ask/reply/ask_entry.h"
#include "lib.h"
#include "search.h"

namespace zemrak {

AskResult ask_question(std::string_view question) {
    static const AskEngine engine{
        [](std::string_view q) { return vorn::ask_in_words(quantum_physics::model_registry(), q); }, &engine_search,
        [](std::string_view query, std::size_t limit) { return search_model(query, limit).rows(); }};
    return ask_question(engine, question);
}

}  // namespace zemrak
