// Resolving the name a user gives a quantity to one symbol of a relation.
#include <unicode/ucasemap.h>

#include <memory>

#include "engine/formula.h"
#include "engine/units.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// Full Unicode lower-casing (final sigma included); ASCII takes a shortcut.
std::string lower_text(std::string_view s) {
    bool ascii = true;
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        return out;
    }
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &err), &ucasemap_close);
    if (U_FAILURE(err)) return std::string(s);
    const auto len = static_cast<int32_t>(s.size());
    // Lower-casing can lengthen a text (U+0130 becomes two characters); try a roomy buffer first.
    std::string out(s.size() * 3 + 4, '\0');
    err = U_ZERO_ERROR;
    int32_t n = ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), s.data(), len, &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(n), '\0');
        err = U_ZERO_ERROR;
        n = ucasemap_utf8ToLower(map.get(), out.data(), n, s.data(), len, &err);
    }
    if (U_FAILURE(err)) return std::string(s);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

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

    const std::string q = replace_char(lower_text(trim_white_space(name)), '_', ' ');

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

    return only_symbol(symbols, [&](const SymbolSpec& s) { return !s.desc.empty() && lower_text(s.desc) == q; });
}

}  // namespace vorn
