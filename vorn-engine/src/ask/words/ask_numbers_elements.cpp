// The chemical elements by name and symbol: a nuclide is written "carbon-14" or "14C" as often as
// "C-14", and the readers tell its digits from a value and find it among a capability's choices by
// its symbol.
#include <algorithm>
#include <array>

#include "ask/words/ask_numbers.h"

namespace vorn {

namespace {

struct Element {
    std::string_view name;  // lower case
    std::string_view symbol;
};

// Every element by its English name, with the other spellings in use (aluminium, caesium, sulphur).
constexpr std::array<Element, 121> kElements = {{
    {"hydrogen", "H"},       {"helium", "He"},         {"lithium", "Li"},       {"beryllium", "Be"},
    {"boron", "B"},          {"carbon", "C"},          {"nitrogen", "N"},       {"oxygen", "O"},
    {"fluorine", "F"},       {"neon", "Ne"},           {"sodium", "Na"},        {"magnesium", "Mg"},
    {"aluminium", "Al"},     {"aluminum", "Al"},       {"silicon", "Si"},       {"phosphorus", "P"},
    {"sulfur", "S"},         {"sulphur", "S"},         {"chlorine", "Cl"},      {"argon", "Ar"},
    {"potassium", "K"},      {"calcium", "Ca"},        {"scandium", "Sc"},      {"titanium", "Ti"},
    {"vanadium", "V"},       {"chromium", "Cr"},       {"manganese", "Mn"},     {"iron", "Fe"},
    {"cobalt", "Co"},        {"nickel", "Ni"},         {"copper", "Cu"},        {"zinc", "Zn"},
    {"gallium", "Ga"},       {"germanium", "Ge"},      {"arsenic", "As"},       {"selenium", "Se"},
    {"bromine", "Br"},       {"krypton", "Kr"},        {"rubidium", "Rb"},      {"strontium", "Sr"},
    {"yttrium", "Y"},        {"zirconium", "Zr"},      {"niobium", "Nb"},       {"molybdenum", "Mo"},
    {"technetium", "Tc"},    {"ruthenium", "Ru"},      {"rhodium", "Rh"},       {"palladium", "Pd"},
    {"silver", "Ag"},        {"cadmium", "Cd"},        {"indium", "In"},        {"tin", "Sn"},
    {"antimony", "Sb"},      {"tellurium", "Te"},      {"iodine", "I"},         {"xenon", "Xe"},
    {"caesium", "Cs"},       {"cesium", "Cs"},         {"barium", "Ba"},        {"lanthanum", "La"},
    {"cerium", "Ce"},        {"praseodymium", "Pr"},   {"neodymium", "Nd"},     {"promethium", "Pm"},
    {"samarium", "Sm"},      {"europium", "Eu"},       {"gadolinium", "Gd"},    {"terbium", "Tb"},
    {"dysprosium", "Dy"},    {"holmium", "Ho"},        {"erbium", "Er"},        {"thulium", "Tm"},
    {"ytterbium", "Yb"},     {"lutetium", "Lu"},       {"hafnium", "Hf"},       {"tantalum", "Ta"},
    {"tungsten", "W"},       {"rhenium", "Re"},        {"osmium", "Os"},        {"iridium", "Ir"},
    {"platinum", "Pt"},      {"gold", "Au"},           {"mercury", "Hg"},       {"thallium", "Tl"},
    {"lead", "Pb"},          {"bismuth", "Bi"},        {"polonium", "Po"},      {"astatine", "At"},
    {"radon", "Rn"},         {"francium", "Fr"},       {"radium", "Ra"},        {"actinium", "Ac"},
    {"thorium", "Th"},       {"protactinium", "Pa"},   {"uranium", "U"},        {"neptunium", "Np"},
    {"plutonium", "Pu"},     {"americium", "Am"},      {"curium", "Cm"},        {"berkelium", "Bk"},
    {"californium", "Cf"},   {"einsteinium", "Es"},    {"fermium", "Fm"},       {"mendelevium", "Md"},
    {"nobelium", "No"},      {"lawrencium", "Lr"},     {"rutherfordium", "Rf"}, {"dubnium", "Db"},
    {"seaborgium", "Sg"},    {"bohrium", "Bh"},        {"hassium", "Hs"},       {"meitnerium", "Mt"},
    {"darmstadtium", "Ds"},  {"roentgenium", "Rg"},    {"copernicium", "Cn"},   {"nihonium", "Nh"},
    {"flerovium", "Fl"},     {"moscovium", "Mc"},      {"livermorium", "Lv"},   {"tennessine", "Ts"},
    {"oganesson", "Og"},
}};

// The same by name, for a binary search: the readers look up every word beside a number or an orbital.
constexpr auto kElementsByName = [] {
    auto sorted = kElements;
    std::ranges::sort(sorted, {}, &Element::name);
    return sorted;
}();

// Each symbol with its atomic number, by symbol, for a binary search: the readers ask of every short
// capitalised word of a question. The table lists the elements in order, an element's other spellings
// right after its first, so the atomic number counts the symbols as they change.
struct SymbolNumber {
    std::string_view symbol;
    std::int64_t z = 0;
};
constexpr auto kSymbolsSorted = [] {
    std::array<SymbolNumber, kElements.size()> sorted{};
    std::int64_t z = 0;
    for (std::size_t k = 0; k < kElements.size(); ++k) {
        z += k == 0 || kElements[k].symbol != kElements[k - 1].symbol ? 1 : 0;
        sorted[k] = {kElements[k].symbol, z};
    }
    std::ranges::sort(sorted, [](const SymbolNumber& a, const SymbolNumber& b) {
        return a.symbol != b.symbol ? a.symbol < b.symbol : a.z < b.z;
    });
    return sorted;
}();

}  // namespace

std::optional<std::string_view> element_symbol_of(std::string_view name) {
    const auto found = std::ranges::lower_bound(kElementsByName, name, {}, &Element::name);
    if (found == kElementsByName.end() || found->name != name) return std::nullopt;
    return found->symbol;
}

std::optional<std::int64_t> atomic_number_of_symbol(std::string_view raw) {
    // Every word of a question is asked: one that opens with no capital or is longer than any symbol is
    // passed over without the table.
    static_assert(std::ranges::all_of(kElements, [](const Element& e) {
        return !e.symbol.empty() && e.symbol.size() <= 3 && e.symbol[0] >= 'A' && e.symbol[0] <= 'Z';
    }));
    if (raw.empty() || raw.size() > 3 || raw[0] < 'A' || raw[0] > 'Z') return std::nullopt;
    const auto found = std::ranges::lower_bound(kSymbolsSorted, raw, {}, &SymbolNumber::symbol);
    if (found == kSymbolsSorted.end() || found->symbol != raw) return std::nullopt;
    return found->z;
}

bool is_element_symbol(std::string_view raw) { return atomic_number_of_symbol(raw).has_value(); }

}  // namespace vorn
