// The nuclide and particle tables, the liquid-drop coefficients and the mass-unit constants: fixed
// data, made into runtime values once per thread.

#include <array>
#include <string_view>

#include "procedures/nuclear.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// The lengths of the units the half-lives are given in. The year is the product as doubles give it.
constexpr double kMinute = 60.0, kHour = 3600.0, kDay = 86400.0, kYear = 365.2422 * 86400.0;

struct HalfLife {
    std::string_view nuclide;
    double seconds;
};

// Each half-life as written in its natural unit; the products are formed at compile time with the same
// rounding as at run time.
constexpr std::array<HalfLife, 30> kHalfLives{{
    {"C-14", 5700 * kYear},      {"H-3", 12.32 * kYear},       {"Co-60", 5.2713 * kYear},
    {"Cs-137", 30.1671 * kYear}, {"Sr-90", 28.79 * kYear},     {"I-131", 8.0207 * kDay},
    {"Rn-222", 3.8235 * kDay},   {"Ra-226", 1600 * kYear},     {"U-238", 4.468e9 * kYear},
    {"U-235", 7.04e8 * kYear},   {"Pu-239", 24110 * kYear},    {"K-40", 1.251e9 * kYear},
    {"Am-241", 432.2 * kYear},   {"Tc-99m", 6.015 * kHour},    {"F-18", 109.77 * kMinute},
    {"P-32", 14.263 * kDay},     {"Po-210", 138.376 * kDay},   {"Th-232", 1.405e10 * kYear},
    {"Na-22", 2.6019 * kYear},   {"Ir-192", 73.827 * kDay},    {"Kr-85", 10.756 * kYear},
    {"Xe-133", 5.243 * kDay},    {"Tl-201", 3.038 * kDay},     {"Ga-67", 3.2612 * kDay},
    {"In-111", 2.8047 * kDay},   {"Pb-210", 22.2 * kYear},     {"Be-7", 53.22 * kDay},
    {"Ni-63", 100.1 * kYear},    {"Fe-55", 2.737 * kYear},     {"Cl-36", 301000 * kYear},
}};

// hbar in MeV ns: a particle's mean lifetime is hbar over its full width.
constexpr double kHbarMeVns = 6.582119569509066e-13;

struct Particle {
    std::string_view key, label;
    double mass_mev, width_mev;
};

constexpr std::array<Particle, 15> kParticles{{
    {"pi+", "pi+", 139.57039, 2.5284e-14},
    {"K+", "K+", 493.677, 5.317e-14},
    {"K_S0", "K(S)0", 497.611, 7.3508e-12},
    {"K_L0", "K(L)0", 497.611, 1.287e-14},
    {"mu-", "mu-", 105.6583755, 2.9959836e-16},
    {"tau-", "tau-", 1776.93, 2.267e-9},
    {"n", "n", 939.5654219, 7.494e-25},
    {"Lambda", "Lambda", 1115.683, 2.515e-12},
    {"Sigma+", "Sigma+", 1189.37, 8.209e-12},
    {"Xi-", "Xi-", 1321.71, 4.02e-12},
    {"Omega-", "Omega-", 1672.45, 8.02e-12},
    {"D+", "D+", 1869.66, 6.37e-10},
    {"D0", "D0", 1864.84, 1.604e-9},
    {"B+", "B+", 5279.41, 4.021e-10},
    {"B0", "B0", 5279.72, 4.355e-10},
}};

}  // namespace

Result<PyValue> init_nuclide_half_lives() {
    std::vector<ValuePair> pairs;
    pairs.reserve(kHalfLives.size());
    for (const HalfLife& h : kHalfLives) pairs.emplace_back(str(h.nuclide), PyValue::floating(h.seconds));
    return make_dict(std::move(pairs));
}

Result<PyValue> init_particle_table() {
    std::vector<ValuePair> pairs;
    pairs.reserve(kParticles.size());
    for (const Particle& p : kParticles) {
        ValueVec record{str(p.label), PyValue::floating(p.mass_mev), PyValue::floating(kHbarMeVns / p.width_mev)};
        pairs.emplace_back(str(p.key), make_tuple(std::move(record)));
    }
    return make_dict(std::move(pairs));
}

Result<PyValue> init_semf_coefficients() {
    return make_dict({{str("aV"), PyValue::floating(15.75)},
                      {str("aS"), PyValue::floating(17.8)},
                      {str("aC"), PyValue::floating(0.711)},
                      {str("aA"), PyValue::floating(23.7)},
                      {str("aP"), PyValue::floating(11.18)}});
}

Result<PyValue> init_const_u_mev() { return PyValue::floating(931.49410372); }
Result<PyValue> init_const_m_h_u() { return PyValue::floating(1.00782503223); }
Result<PyValue> init_const_m_n_u() { return PyValue::floating(1.00866491606); }

QUANTUM_PHYSICS_CONSTANT_CELL(get_nuclide_half_lives, init_nuclide_half_lives)
QUANTUM_PHYSICS_CONSTANT_CELL(get_particle_table, init_particle_table)
QUANTUM_PHYSICS_CONSTANT_CELL(get_semf_coefficients, init_semf_coefficients)
QUANTUM_PHYSICS_CONSTANT_CELL(const_u_mev, init_const_u_mev)
QUANTUM_PHYSICS_CONSTANT_CELL(const_m_h_u, init_const_m_h_u)
QUANTUM_PHYSICS_CONSTANT_CELL(const_m_n_u, init_const_m_n_u)

}  // namespace quantum_physics
