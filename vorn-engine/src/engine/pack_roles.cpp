// The names of the roles a package record declares for its inputs and outputs. Apart from the rest of the
// package so that the build-time tools check the roles with the very names the loader reads.
#include <utility>

#include "engine/pack.h"

namespace vorn {

namespace {

// Translates between role values and their text spellings through one constant table, which both
// look-ups scan from the top, one by name and the other by value. Each role and each name stands
// in a single row, so the two directions undo each other and row order does not affect the result;
// a repeated entry would be shadowed by the earlier one.
constexpr std::pair<QuantityRole, std::string_view> kRoleNames[] = {
    {QuantityRole::atomic_number, "atomic_number"},   {QuantityRole::principal_number, "principal_number"},
    {QuantityRole::orbital_number, "orbital_number"}, {QuantityRole::lower_end, "lower_end"},
    {QuantityRole::upper_end, "upper_end"},           {QuantityRole::remaining, "remaining"},
    {QuantityRole::count, "count"},                   {QuantityRole::peak, "peak"},
    {QuantityRole::mass_number, "mass_number"},       {QuantityRole::level_number, "level_number"},
    {QuantityRole::spin_number, "spin_number"},       {QuantityRole::real_part, "real_part"},
    {QuantityRole::imaginary_part, "imaginary_part"}, {QuantityRole::first_setting, "first_setting"},
    {QuantityRole::second_setting, "second_setting"}, {QuantityRole::parent, "parent"},
    {QuantityRole::product, "product"},               {QuantityRole::heavy_product, "heavy_product"},
    {QuantityRole::light_product, "light_product"},   {QuantityRole::particle_mass, "particle_mass"},
    {QuantityRole::projectile_mass, "projectile_mass"}, {QuantityRole::target_mass, "target_mass"},
    {QuantityRole::pair_first, "pair_first"},         {QuantityRole::pair_second, "pair_second"},
    {QuantityRole::projection, "projection"},         {QuantityRole::orbital_momentum, "orbital_momentum"},
    {QuantityRole::total_momentum, "total_momentum"}, {QuantityRole::interchangeable, "interchangeable"},
    {QuantityRole::relative_level, "relative_level"}, {QuantityRole::reference_level, "reference_level"},
    {QuantityRole::restates, "restates"},
};

}  // namespace

// The whole text must match byte for byte: "product" finds its own row and not "heavy_product",
// while "Product" or "product " finds none.
std::optional<QuantityRole> quantity_role_named(std::string_view text) {
    for (const auto& [role, name] : kRoleNames)
        if (name == text) return role;
    // Empty text ends here too, since no row has an empty name.
    return std::nullopt;
}

// The view points into a string literal, so it stays valid for the whole run and the caller owns
// nothing.
std::string_view quantity_role_name(QuantityRole role) {
    for (const auto& [r, name] : kRoleNames)
        if (r == role) return name;
    // A role added to the enum without a row still compiles and comes out here as an empty view.
    return {};
}

}  // namespace vorn
