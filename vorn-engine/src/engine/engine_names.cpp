// Resolving the name a user gives a quantity to one symbol of a relation.
#include "engine/formula.h"
#include "engine/units.h"
#include "runtime/py_methods.h"
#include "runtime/text_case.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

std::string replace_char(std::string s, char from, char to) {
    for (char& c : s)
        if (c == from) c = to;
    return s;
}

// The name of the only symbol that passes the test; none with no match or several.
template <class Pred>
std::optional<std::string> only_symbol(const std::vector<SymbolSpec>& symbols, Pred pred) {
    const SymbolSpec* found = nullptr;
    for (const auto& s : symbols) {
        if (!pred(s)) continue;
        if (found != nullptr) return std::nullopt;
        found = &s;
    }
    if (found == nullptr) return std::nullopt;
    return found->name;
}

std::size_t count_symbols(const std::vector<SymbolSpec>& symbols, auto pred) {
    std::size_t n = 0;
    for (const auto& s : symbols) n += pred(s) ? 1 : 0;
    return n;
}

}  // namespace

std::optional<std::string> resolve_symbol_name(const std::vector<SymbolSpec>& symbols, const TextMap<Label>& labels,
                                               std::string_view name) {
    for (const auto& s : symbols)
        if (s.name == name) return s.name;

    const std::string q = replace_char(text_lower(trim_white_space(name)), '_', ' ');

    // "kind/role", compared as given: only this form is tried once a slash is written.
    if (const auto slash = name.find('/'); slash != std::string_view::npos) {
        const std::string_view kind = name.substr(0, slash);
        const std::string_view role = slash + 1 < name.size() ? name.substr(slash + 1) : std::string_view("plain");
        return only_symbol(symbols, [&](const SymbolSpec& s) { return s.kind == kind && s.role == role; });
    }

    const std::string kind_name = replace_char(q, ' ', '_');
    if (count_symbols(symbols, [&](const SymbolSpec& s) { return s.kind == kind_name; }) == 1)
        return only_symbol(symbols, [&](const SymbolSpec& s) { return s.kind == kind_name; });

    if (const auto label = labels.find(q); label != labels.end()) {
        const Label& l = label->second;
        const auto tagged = [&](const SymbolSpec& s) { return s.kind == l.kind && s.role == l.tag; };
        if (count_symbols(symbols, tagged) > 0) return only_symbol(symbols, tagged);
        return only_symbol(symbols, [&](const SymbolSpec& s) { return s.kind == l.kind; });
    }

    return only_symbol(symbols, [&](const SymbolSpec& s) { return !s.desc.empty() && text_lower(s.desc) == q; });
}

}  // namespace vorn
