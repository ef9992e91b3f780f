// Questions read by the embedded model's reader, with the engine's search for the score and the
// cached search for the closest capabilities.
#include "search.h"

namespace zemrak {

namespace {

// The question reader's entry has not reached this build yet: until it does, every question reads
// as one that no capability answers, and the window offers the closest search hits.
std::string reader_reply(std::string_view) { return R"({"capability":null,"outcome":"OUT_OF_SCOPE"})"; }

}  // namespace

AskResult ask_question(std::string_view question) {
    static const AskEngine engine{&reader_reply, &engine_search,
                                  [](std::string_view query, std::size_t limit) { return search_model(query, limit).rows(); }};
    return ask_question(engine, question);
}

}  // namespace zemrak
