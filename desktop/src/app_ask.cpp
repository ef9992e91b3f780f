// Questions in words in the window: the ask box's question read on a worker the frame waits for, the
// capability it names opened with what was read filled in, and the two blocks that show how a
// question was read, or that it was not.
#include "app.h"

#include "runtime/utf8.h"

namespace zemrak {

namespace {

bool same_capability(const SearchHitRow& row, std::string_view model_id, std::string_view key) {
    return row.model_id == model_id && row.key == key;
}

bool is_blank(std::string_view text) { return vorn::trim_white_space(text).empty(); }

// One piece of a wrapping row: a label in a family at the default size.
void row_label(WrapRow& row, std::string_view text, std::string_view family, Rgba colour) {
    // Size is read once so that next_text measures the piece with the same font that label draws
    // it in; a mismatch would put the wrap in the wrong place.
    const float size = ImGui::GetFontSize();
    row.next_text(text, family_font(family, size));
    label(text, family, size, colour);
}

// Gives the hit's model id and key only when its link is clicked, and nullopt otherwise, so
// callers can draw a whole row and keep what was clicked.
std::optional<CapabilityRef> row_link(WrapRow& row, std::string_view text, const SearchHitRow& hit, Rgba colour) {
    row.next_text(text);
    if (link(text, colour)) return CapabilityRef(hit.model_id, hit.key);
    return std::nullopt;
}

// Inputs named a (5, kg) and b (2, no unit) give "a = 5 kg, b = 2"; an empty list gives an empty
// string.
std::string read_inputs_text(const std::vector<ReadInput>& inputs) {
    std::string text;
    for (const ReadInput& input : inputs) {
        if (!text.empty()) text += ", ";
        text += input.name + " = " + input.value;
        if (!input.unit.empty()) text += " " + input.unit;
    }
    return text;
}

// What filling the form from the reading leaves: whether every required input has a value, and the
// first that has none.
struct Filled {
    // Starts true, so a form with no required inputs counts as filled.
    bool all = true;
    std::optional<std::string> first_empty;
};

// Overwrites the form rather than merging into it: a field the reading does not name is cleared,
// so an old value cannot mix with the question's. With required a, b and c and a reading of a
// alone, all is false and first_empty is b.
Filled fill_form(CapForm& form, const AskReading& reading, const std::optional<std::string>& target) {
    Filled filled;
    for (InputField& field : form.inputs) {
        // The target's field is left as it is and never counts as missing. An empty target equals
        // no name, so then no field is skipped.
        if (field.name == target) continue;
        const ReadInput* read = nullptr;
        for (const ReadInput& input : reading.inputs)
            if (input.name == field.name) {
                read = &input;
                break;
            }
        if (read) {
            field.value = read->value;
            // A pure number has no unit box to fill.
            if (!field.kind_unit.empty() && field.kind_unit != "1") field.unit = read->unit;
        } else {
            field.value.clear();
        }
        // Tests the field and not whether an input was found, so an input read with a blank value
        // also counts as missing.
        if (field.required && is_blank(field.value)) {
            filled.all = false;
            if (!filled.first_empty) filled.first_empty = field.name;
        }
    }
    return filled;
}

}  // namespace

// The worker writes result through a reference and it is used right after, so this depends on
// run_threads returning only when the worker has finished.
AskResult ask_on_worker(const std::function<AskResult()>& read) {
    std::optional<AskResult> result;
    const auto ran = run_threads(1, kWorkerStackSize, [&] {
        try {
            result = read();
        } catch (...) {
            // The worker boundary: the reading is lost, the window goes on.
        }
    });
    // Without a thread the question is still read, on this one.
    if (!ran) result = read();
    // Still empty here means the read threw on the worker. The caller gets an ordinary fallback
    // with a message and no hits, so it needs no separate error path.
    if (!result) return SearchFallback{std::string(kNotRead), {}};
    return std::move(*result);
}

void submit_question(AppState& state, GuiContext& gui) {
    // A view into ask_text, which must not change while the worker reads it; the wait in
    // ask_on_worker ensures that.
    const std::string_view question = vorn::trim_white_space(state.ask_text);
    // A blank question leaves the earlier reading or fallback in place.
    if (question.empty()) return;
    AskResult result = ask_on_worker([question] { return ask_question(question); });
    // A reading and a fallback exclude each other: whichever comes back clears the other, so the
    // window never shows both for one question.
    if (auto* fallback = std::get_if<SearchFallback>(&result)) {
        state.ask_reading.reset();
        state.search_fallback = std::move(*fallback);
        return;
    }
    state.search_fallback.reset();
    state.ask_reading = std::move(std::get<AskReading>(result));
    // Copied because select_capability takes views while it also gets the whole state to change;
    // views into ask_reading would depend on nothing replacing it meanwhile.
    const SearchHitRow hit = state.ask_reading->hit;
    select_capability(state, gui, hit.model_id, hit.key);
}

// Opens a capability and, when there is a reading, carries its inputs into the form. Used for the
// question's own hit and for another capability alike; same tells the two apart.
void select_capability(AppState& state, GuiContext& gui, std::string_view model_id, std::string_view key) {
    if (!state.ask_reading) {
        open_capability(state, gui, model_id, key, true);
        return;
    }
    const AskReading reading = *state.ask_reading;
    const bool same = same_capability(reading.hit, model_id, key);
    open_capability(state, gui, model_id, key, false);
    // Remembers which capability the reading was applied to. own_reading and draw_reading_card
    // compare the page with it, so the card goes away when another page is opened by other means.
    state.reading_capability = CapabilityRef(model_id, key);

    CapPage* page = capability_page(state);
    // An unknown model or key opens nothing, and the page shown is left alone.
    if (!page || !page->model || page->model->id != model_id || page->cap_key != key) return;
    CapForm& form = page->form;
    // The reading's target is taken only if the form lets the target be chosen and has a field of
    // that name; otherwise the form keeps its own.
    if (form.target_choice && reading.target)
        for (const InputField& field : form.inputs)
            if (field.name == *reading.target) form.target = field.name;
    const std::optional<std::string> target = form.target;

    bool fill = false;
    if (form.inputs.empty()) {
        fill = same;
    } else if (!reading.inputs.empty()) {
        // Counts fields, each at most once. The target is left out because fill_form would not
        // write to it.
        std::size_t matched = 0;
        for (const InputField& field : form.inputs) {
            if (field.name == target) continue;
            for (const ReadInput& input : reading.inputs)
                if (input.name == field.name) {
                    ++matched;
                    break;
                }
        }
        // One shared name is enough for an alternative. With none, say fields a and b against a
        // reading of c, filling would only blank the form, so it is computed with the values it
        // opened with.
        fill = matched > 0 || same;
    } else {
        fill = same;
    }
    if (!fill) {
        start_compute(state, gui);
        return;
    }

    const Filled filled = fill_form(form, reading, target);
    // For the question's own hit the reading already says whether it was answered. That says
    // nothing about an alternative, so there the required fields decide.
    if (same ? reading.answered : filled.all) {
        start_compute(state, gui);
        return;
    }
    // Nothing is computed now; the cursor goes to what is missing, the reading's own first need
    // before the first empty field. If neither exists, an earlier focus request is cleared.
    std::optional<std::string> focus = filled.first_empty;
    if (same && !reading.needs.empty()) focus = reading.needs.front();
    state.focus_input = std::move(focus);
}

// own is true when the page shows the reading's hit. The answer, message and inputs belong to that
// hit, so for an alternative only the title, the question and the links are drawn.
std::optional<CapabilityRef> draw_reading_block(const AskReading& reading, std::string_view model_id,
                                                std::string_view key, std::string_view display_title,
                                                const Palette& palette, bool own, std::string_view ask_text) {
    // The answer to the question comes before anything else: it is what the user asked for.
    if (own && reading.answered && reading.answer) {
        draw_value_row_frame(*reading.answer, palette, true);
        add_space(4.0f);
    }
    WrapRow title;
    row_label(title, "Read as:", kBold, palette.text);
    row_label(title, display_title, kBold, palette.accent);
    if (!own) row_label(title, "(your choice)", kProportional, palette.weak_text);
    label("Your question: " + std::string(vorn::trim_white_space(ask_text)), TextStyle::Body, palette.weak_text);
    if (own && !reading.answered && !reading.message.empty()) label(reading.message, TextStyle::Body, palette.bad);
    if (own && !reading.inputs.empty())
        label("Read from the question: " + read_inputs_text(reading.inputs) + ".", TextStyle::Body, palette.weak_text);
    if (own && !reading.implied.empty())
        label(implied_text(reading.implied), TextStyle::Body, palette.weak_text);
    if (own && !reading.multiplied.empty())
        label(multiplied_text(reading.multiplied), TextStyle::Body, palette.weak_text);

    std::optional<CapabilityRef> chosen;
    // Created at the first alternative that is not the page itself, so "Or read as:" never stands
    // without a link after it.
    std::optional<WrapRow> others;
    for (const SearchHitRow& alternative : reading.alternatives) {
        if (same_capability(alternative, model_id, key)) continue;
        if (!others) row_label(others.emplace(), "Or read as:", kProportional, palette.weak_text);
        const std::string text = alternative.model_id == model_id
                                     ? alternative.name
                                     : alternative.name + " (" + alternative.model_display + ")";
        // The loop goes on after a click so that the rest of the row is still drawn in this frame.
        if (auto clicked = row_link(*others, text, alternative, palette.accent)) chosen = std::move(clicked);
    }
    return chosen;
}

// The pointer goes into state and holds only until ask_reading is reset or replaced. An
// alternative's page gives null here, though draw_reading_card still shows its card.
const AskReading* own_reading(const AppState& state) {
    const CapPage* page = capability_page(state);
    if (!page || !state.ask_reading || !page->model) return nullptr;
    const CapabilityRef shown(page->model->id, page->cap_key);
    if (state.reading_capability != shown || !same_capability(state.ask_reading->hit, shown.first, shown.second))
        return nullptr;
    return &*state.ask_reading;
}

std::optional<SearchHitRow> draw_reading_card(const AppState& state, float width, const Palette& palette) {
    const CapPage* page = capability_page(state);
    if (!page || !state.ask_reading || !page->model) return std::nullopt;
    const std::string_view model_id = page->model->id;
    if (state.reading_capability != CapabilityRef(model_id, page->cap_key)) return std::nullopt;
    const AskReading& reading = *state.ask_reading;
    const bool own = same_capability(reading.hit, model_id, page->cap_key);
    bool listed = own;
    for (const SearchHitRow& alternative : reading.alternatives)
        listed = listed || same_capability(alternative, model_id, page->cap_key);
    if (!listed) return std::nullopt;
    // Kept outside the inner scope, which ends the card before the space below it is added.
    std::optional<CapabilityRef> chosen;
    {
        Card card(palette, width);
        chosen = draw_reading_block(reading, model_id, page->cap_key, page->display_title, palette, own, state.ask_text);
    }
    add_space(10.0f);
    // Turns the clicked pair back into its full row. State is const here, so opening the choice is
    // left to the caller.
    if (chosen)
        for (const SearchHitRow& alternative : reading.alternatives)
            if (same_capability(alternative, chosen->first, chosen->second)) return alternative;
    return std::nullopt;
}

std::optional<CapabilityRef> draw_fallback_content(const SearchFallback& fallback, std::string_view ask_text,
                                                   const Palette& palette) {
    label("Not read", kBold, ImGui::GetFontSize(), palette.text);
    label("Your question: " + std::string(vorn::trim_white_space(ask_text)), TextStyle::Body, palette.weak_text);
    label(fallback.message, TextStyle::Body, palette.bad);
    std::optional<CapabilityRef> chosen;
    // A fallback without hits, such as the one from ask_on_worker, shows only its message.
    if (fallback.hits.empty()) return chosen;
    WrapRow row;
    row_label(row, "Closest capabilities:", kProportional, palette.weak_text);
    for (const SearchHitRow& hit : fallback.hits)
        if (auto clicked = row_link(row, hit.name + " (" + hit.model_display + ")", hit, palette.accent))
            chosen = std::move(clicked);
    return chosen;
}

void draw_fallback_box(AppState& state, GuiContext& gui, float width, const Palette& palette) {
    if (!state.search_fallback) return;
    std::optional<CapabilityRef> chosen;
    {
        Card card(palette, width);
        chosen = draw_fallback_content(*state.search_fallback, state.ask_text, palette);
    }
    add_space(10.0f);
    // State changes only after drawing, which reads the fallback by reference. The hits are gone
    // after the reset, so chosen must hold its own model id and key.
    if (!chosen) return;
    state.search_fallback.reset();
    open_capability(state, gui, chosen->first, chosen->second, true);
}

}  // namespace zemrak
