// Values typed for plain-number inputs: the unit a capability's unit choice stands for, a percentage,
// and a number typed in the unit the input's number is in or a power of ten from it. The form's binding
// and the question reader both read a typed value through these, so that they take the same texts.
#include <algorithm>

#include "engine/engine.h"
#include "runtime/num.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

bool is_unit_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/^*").find(c) != std::string_view::npos || static_cast<unsigned char>(c) >= 0x80;
}

// The unit a choice stands for, as the meaning writes it after the choice's own letters ("MeV/c^2
// (default)" for "MeV"); the choice itself where the meaning writes no more of it.
std::string unit_of_choice(std::string_view meaning, std::string_view choice) {
    for (std::size_t at = meaning.find(choice); at != std::string_view::npos; at = meaning.find(choice, at + 1)) {
        if (at > 0 && is_unit_byte(meaning[at - 1])) continue;
        std::size_t end = at + choice.size();
        while (end < meaning.size() && is_unit_byte(meaning[end])) ++end;
        const std::string_view written = meaning.substr(at, end - at);
        if (written.size() > choice.size() && std::string_view("/^*").find(written[choice.size()]) != std::string_view::npos &&
            parse_unit(written))
            return std::string(written);
    }
    return std::string(choice);
}

bool names_a_unit(std::string_view text) {
    if (is_atomic_mass_unit(text)) return true;
    const auto unit = parse_unit(text);
    return unit && !unit->dim.is_dimensionless();
}

std::string units_text(std::span<const std::string> units) {
    std::string out;
    for (std::size_t k = 0; k < units.size(); ++k) {
        if (k > 0) out += k + 1 == units.size() ? " or " : ", ";
        out += units[k];
    }
    return out;
}

}  // namespace

std::optional<UnitChoiceInput> unit_choice_of(const ProcedureSpec& capability) {
    for (std::size_t k = 0; k < capability.inputs.size(); ++k) {
        const InputSpec& in = capability.inputs[k];
        if (in.type != "choice" || in.choices.empty() || !std::ranges::all_of(in.choices, names_a_unit)) continue;
        UnitChoiceInput choice{k, {}};
        for (const std::string& c : in.choices) choice.units.push_back(unit_of_choice(in.meaning, c));
        return choice;
    }
    return std::nullopt;
}

bool meaning_in_percent(std::string_view meaning) {
    std::size_t k = 0;
    while (k < meaning.size()) {
        const auto letter = [&](std::size_t i) { return is_ascii_letter(meaning[i]); };
        if (!letter(k)) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < meaning.size() && letter(end)) ++end;
        if (equals_ignoring_ascii_case(meaning.substr(k, end - k), "percent")) return true;
        k = end;
    }
    return false;
}

std::optional<std::string> number_in_units(std::string_view number, std::string_view written_unit,
                                           std::span<const std::string> units) {
    for (const std::string& unit : units) {
        NumberInNamedUnit read = number_in_named_unit(number, written_unit, unit);
        if (read.fit == NamedUnitFit::same || read.fit == NamedUnitFit::scaled) return std::move(read.number);
    }
    return std::nullopt;
}

std::string not_in_units_text(std::string_view name, const InputValue& typed, std::span<const std::string> units) {
    const std::string in = units_text(units);
    return std::string(name) + "=" + input_value_text(typed) + " is not a number in " + in + ": write " +
           std::string(name) + " in " + in + ".";
}

}  // namespace vorn
