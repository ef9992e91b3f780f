// Lenient member readers of package records and the lookups on a loaded package.
#include <charconv>

#include "engine/pack.h"

namespace vorn {

// Reads single members of package records and finds kinds by name. The three field readers share
// one opening: a record that is no object counts as having no members, and of a repeated name the
// last one is read. They give a default for whatever does not fit, while node_list_field reports
// an error.
std::string text_field(const Json& obj, std::string_view name) {
    const Json* v = obj.is_object() ? obj.find_last(name) : nullptr;
    return v != nullptr && v->is_string() ? v->text() : std::string();
}

std::vector<std::string> text_list_field(const Json& obj, std::string_view name) {
    std::vector<std::string> out;
    const Json* v = obj.is_object() ? obj.find_last(name) : nullptr;
    if (v == nullptr || !v->is_array()) return out;
    for (const auto& item : v->items())
        if (item.is_string()) out.push_back(item.text());
    return out;
}

std::optional<std::uint64_t> count_field(const Json& obj, std::string_view name) {
    const Json* v = obj.is_object() ? obj.find_last(name) : nullptr;
    if (v == nullptr || !v->is_number()) return std::nullopt;
    std::string_view t = v->text();
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    // Checking each character first refuses signs, points and exponents. What can still fail below
    // is the range: 18446744073709551615 is read, 18446744073709551616 gives none.
    for (char c : t)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t n = 0;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    return n;
}

std::expected<std::vector<ExprNode>, std::string> node_list_field(const Json& value, std::string_view where) {
    if (!value.is_array()) return std::unexpected(std::string("expected a list"));
    return read_node_list(value.items(), where);
}

const KindSpec* ModelPackage::find_kind(std::string_view name) const {
    const auto it = kinds.find(name);
    return it == kinds.end() ? nullptr : &it->second;
}

}  // namespace vorn
