// A question that no capability answers, asked of the model's own package: where the quantities it
// states and asks fit no capability, the reply says that none answers it and offers the capabilities
// nearest by its words; where they coincide with a capability's, the reading is kept but never
// computed; and a question in the same words whose quantities a capability takes and gives reads it.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "ask/reading/ask_reading.h"
#include "ask/reply/ask_entry.h"
#include "engine/json.h"
#include "lib.h"
#include "ask_replies.h"
#include "model_procedure.h"

namespace ask_no_capability_package_test {

using namespace vorn;
using namespace ask_replies;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

constexpr std::string_view kNoneGives = "no capability gives the quantity it asks for";

constexpr std::string_view kNoneNames = "no capability gives the quantity it names";

void expect_told_none(const AskReply& reply, std::string_view reason = kNoneGives) {
    EXPECT_EQ(text_member(reply, "outcome"), "OUT_OF_SCOPE") << write_json(reply);
    EXPECT_EQ(text_member(reply, "capability"), "null");
    EXPECT_NE(text_member(reply, "message").find(reason), std::string::npos) << text_member(reply, "message");
    const Json* alternatives = reply.find("alternatives");
    ASSERT_NE(alternatives, nullptr);
    EXPECT_TRUE(alternatives->is_array() && !alternatives->items().empty());
    EXPECT_EQ(reply.find("answer"), nullptr);
}

// A question and the capability that reads it; none where the reply must say that no capability gives the
// quantity it names.
struct NamedRow {
    const char* question;
    const char* capability;
};

void expect_named_by_none_or_read(std::span<const NamedRow> rows) {
    for (const NamedRow& r : rows) {
        SCOPED_TRACE(r.question);
        const AskReply reply = ask_in_words(registry(), r.question);
        if (r.capability == nullptr) {
            expect_told_none(reply, kNoneNames);
            continue;
        }
        EXPECT_EQ(text_member(reply, "capability"), r.capability) << write_json(reply);
        EXPECT_NE(text_member(reply, "outcome"), "OUT_OF_SCOPE");
    }
}

// The kind asked is one no capability gives from the kinds stated: a length from a speed and a field, a
// time or a voltage from a field, a field from a current, a wavelength from a sound's frequency.
TEST(NoCapabilityAnswers, TheQuantitiesFitNoCapability) {
    const struct Row {
        const char* question;
        bool some_gives_the_kind;  // some capability gives the kind asked, from other kinds
    } rows[] = {
        {"An electron circles at 3e6 m/s in a 0.2 T field. What is the radius of its orbit?", true},
        {"What is the cyclotron period of a proton in a 1.5 T magnetic field?", true},
        {"What Hall voltage appears across a copper strip 1 mm thick carrying 5 A in a 1 T field?", true},
        {"What is the magnetic field 5 cm from a long wire carrying 3 A?", true},
        {"What is the wavelength of a 440 Hz sound wave in air?", true},
        {"Find the electric field 1 nm from a proton.", true},
        {"Find the gravitational acceleration at the surface of a planet of 5e24 kg and radius 6e6 m.", false},
        {"A 3 kg trolley speeds up from 2 m/s to 8 m/s in 4 s. What is its acceleration?", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.question);
        const AskReply reply = ask_in_words(registry(), r.question);
        expect_told_none(reply);
        // Which of the two it is, said as the reason.
        std::string from_stated_reason(kNoneGives);
        from_stated_reason += " from the quantities it states";
        const bool from_stated = text_member(reply, "message").find(from_stated_reason) != std::string::npos;
        EXPECT_EQ(from_stated, r.some_gives_the_kind);
    }
}

// The asked phrase names a quantity no one capability has all the words of, and no reading reads it by
// its words or relates the quantities stated and asked: a kind with a dimension asked, a proper name no
// capability has ("Mott", "Reynolds"), or no value stated. The nearest capabilities by words are offered.
TEST(NoCapabilityAnswers, TheQuantityAskedIsNamedByNone) {
    for (const char* question : {
             "What is the Thomson cross section of the electron?",
             "What is the magnetic dipole moment of the neutron?",
             "What is the Debye length of a plasma with 1e18 electrons per cubic metre at 10000 K?",
             "What is the Reynolds number of water flowing at 2 m/s through a 1 cm pipe?",
             "What is the Mott cross section for 10 MeV electrons scattered at 30 degrees?",
             "Find the London penetration depth of niobium.",
         }) {
        SCOPED_TRACE(question);
        expect_told_none(ask_in_words(registry(), question), kNoneNames);
    }
}

// The asked noun is qualified, right before it, by a word no capability has: the question asks for another
// quantity of that kind, though a capability gives the kind and takes the values stated. Neighbours whose
// word before the noun says whose the quantity is, which side of it, how it is, what befell it, or what
// the question names again, or whose reading takes every value and gives the kind, keep their capability.
TEST(NoCapabilityAnswers, AKindQualifiedByAWordNoneHasIsNamedByNone) {
    const NamedRow rows[] = {
        {"What is the escape velocity from a moon of mass 7.3e22 kg and radius 1.7e6 m?", nullptr},
        {"A raindrop of 0.05 g falls through still air. What is its terminal velocity?", nullptr},
        {"What is the Hawking temperature of a black hole of 2e30 kg?", nullptr},
        {"What is the cyclotron frequency of a proton in a 2 T field?", nullptr},
        {"Find the plasma frequency of an electron gas with a density of 5e18 m^-3.", nullptr},
        {"What is the Hall coefficient of sodium with 2.5e28 electrons per m\u00b3?", nullptr},
        {"A proton sits in a 2 T field. What is its Larmor frequency?", "larmor_precession"},
        {"What is the Fermi velocity of an electron gas with a density of 5e28 m^-3?", "fermi_energy_free_electrons"},
        {"A muon moves at 0.6c. What is the muon's kinetic energy?", "relativistic_momentum_energy"},
        {"An electron sits in a 1 nm box. What is its lowest energy?", "infinite_well_levels"},
        {"What is the typical thermal wavelength of neon atoms (20.18 u) at 30 K?", "thermal_de_broglie_wavelength"},
        {"A source emits 6e14 Hz light and recedes at 0.5c. What is the received frequency?", "relativistic_doppler"},
        {"Two photons of 3 GeV and 5 GeV collide head-on. What is the diphoton mass?", "invariant_mass"},
        {"A spaceship moves at 0.8c for 2 years of ship time. What is the elapsed Earth time?", "time_dilation"},
    };
    expect_named_by_none_or_read(rows);
}

// The asked noun is itself a word no capability has, of a kind that no reading gives: values that fit a
// capability's inputs by their kinds (a speed and a time) compute no quantity of that kind. The same
// values asked for a time, which that capability gives, keep it.
TEST(NoCapabilityAnswers, AKindNoReadingGivesAskedByANounNoneHas) {
    const NamedRow rows[] = {
        {"A bus speeds up from rest to 15 m/s in 10 s. What is its acceleration?", nullptr},
        {"A clock moves at 0.6c for 10 s of its own time. How long does that last in the lab?", "time_dilation"},
        {"A rocket moves at 0.8c for 6 s of ship time. What is the dilated time?", "time_dilation"},
    };
    expect_named_by_none_or_read(rows);
}

// The quantities coincide with a capability's (a mass and a length give a speed spread; an energy and a
// length a barrier's): the reply is that capability's reading, never computed, and none of these
// questions is answered.
TEST(NoCapabilityAnswers, AReadingWhoseWordsDifferIsNeverComputed) {
    for (const char* question : {
             "A 7.7 MeV alpha particle heads straight for a silver nucleus. What is its distance of closest approach?",
             "What force acts between two protons 2 fm apart?",
             "A 10 \u00b5F capacitor is charged to 12 V. How much energy does it store?",
             "What is the escape speed from Mars, of mass 6.4e23 kg and radius 3.4e6 m?",
             "A 2 kg block slides down a frictionless incline from a height of 5 m. What is its speed at the bottom?",
             "What current flows through a 50 ohm resistor with 10 V across it?",
             "A satellite orbits 400 km above the Earth. What is its orbital period?",
             "What pressure does a 70 kg person exert standing on 0.05 m\u00b2 of floor?",
             "What is the Thomson cross section of the electron?",
             "What is the magnetic dipole moment of the neutron?",
             "A car speeds up from rest to 30 m/s in 6 s. What is its acceleration?",
             "A string 0.8 m long vibrates at 220 Hz in its fundamental mode. What is the wave speed on it?",
             "How long does a radio signal take to reach the Moon, 3.84e8 m away?",
             "A 1200 W kettle runs for 3 minutes. How much energy does it use?",
             "What is the Schwarzschild radius of a star of 2e30 kg?",
             "A spring of constant 300 N/m is compressed by 4 cm. How much energy does it store?",
             // A mass and a height fit a mass and a position spread by their kinds; the asked word is only the
             // kind of the spread's output.
             "A 3 kg stone falls from a 45 m cliff. What momentum does it have on impact?",
             "A 4 kg rock is let go 30 m above the ground. What speed does it reach before it hits?",
             "What momentum does a 0.5 kg apple have after dropping 12 m from a branch?",
         }) {
        SCOPED_TRACE(question);
        const AskReply reply = ask_in_words(registry(), question);
        EXPECT_NE(text_member(reply, "outcome"), "SOLVED") << write_json(reply);
        EXPECT_EQ(reply.find("answer"), nullptr);
    }
}

// A quantity asked by its kind's word alone ("momentum", "speed") of values that fit a capability by their
// kinds alone is not the other quantity of that kind the capability gives (a momentum or speed spread):
// the reading says which result it took, unconfirmed; a question that says the spread, or gives what the
// plain quantity is made of, is answered.
TEST(NoCapabilityAnswers, AResultAskedByItsKindAloneIsNotComputed) {
    const struct Row {
        const char* question;
        const char* unsaid;  // the result's head word the reply says the question does not say; none where solved
    } rows[] = {
        {"A 3 kg stone falls from a 45 m cliff. What momentum does it have on impact?", "uncertainty"},
        {"A 4 kg rock is let go 30 m above the ground. What speed does it reach before it hits?", "uncertainty"},
        {"A 5 g bullet has its position known to within 2 mm. What is the minimum uncertainty in its momentum?", nullptr},
        {"A 1 kg ball is known to lie within 20 m. What is its momentum uncertainty?", nullptr},
        {"What momentum does a 1 kg ball moving at 20 m/s have?", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.question);
        const AskReply reply = ask_in_words(registry(), r.question);
        if (r.unsaid == nullptr) {
            EXPECT_EQ(text_member(reply, "outcome"), "SOLVED") << write_json(reply);
            continue;
        }
        EXPECT_NE(text_member(reply, "outcome"), "SOLVED") << write_json(reply);
        EXPECT_EQ(reply.find("answer"), nullptr);
        EXPECT_NE(text_member(reply, "message").find("the result is the '" + std::string(r.unsaid) + "' one"), std::string::npos)
            << text_member(reply, "message");
    }
}

// Neighbours in the same words whose quantities a capability takes and gives read that capability and
// are never told that none answers them.
TEST(NoCapabilityAnswers, NeighboursACapabilityAnswersReadIt) {
    const struct Row {
        const char* question;
        const char* capability;
    } rows[] = {
        {"A 7.7 MeV alpha particle has a mass of 6.64e-27 kg. What is its speed?", "relativistic_speed_from_kinetic_energy"},
        {"What is the Coulomb barrier between an alpha particle (Z = 2, A = 4) and a silver nucleus (Z = 47, A = 107)?",
         "coulomb_barrier"},
        {"A proton is confined within 2 fm. What is the minimum uncertainty in its momentum?", "heisenberg_minimum_uncertainty"},
        {"A 5 g bullet has its position known to within 2 mm. What is the minimum uncertainty in its momentum?",
         "heisenberg_minimum_uncertainty"},
        {"What momentum does a 1 kg ball moving at 20 m/s have?", "de_broglie_wavelength_mv"},
        {"A proton sits in a 1.5 T magnetic field. What is its Larmor precession frequency?", "larmor_precession"},
        {"An electron spin precesses in a 0.2 T field for 1 ns. What is its Larmor angular frequency?", "larmor_precession"},
        {"An electron moves at 3e6 m/s. What is its de Broglie wavelength?", "de_broglie_wavelength_mv"},
        {"Electrons are accelerated through 12 V. What is their de Broglie wavelength?", "de_broglie_accelerated"},
        {"An atom with L = 1, S = 1, J = 2 and mJ = 1 sits in a 1 T field. What is its Zeeman energy shift?", "lande_g_zeeman"},
        {"What is the rest energy of a 2 kg mass?", "rest_energy"},
        {"What is the binding energy of a nucleus with Z = 26 and A = 56 from the liquid-drop formula?",
         "semi_empirical_mass_formula"},
        {"A 2 kg block is confined to a box 5 m wide. What is its ground-state energy?", "infinite_well_levels"},
        {"An electron is in a 1 nm box. What is the energy of its n = 2 level?", "infinite_well_levels"},
        {"A rod 3 m long moves at 0.8c. How long does it look to us?", "length_contraction"},
        {"What is the energy of a 440 nm photon?", "photon_energy"},
        {"A muon lives 2.2 \u00b5s at rest. How long does it live in the lab when it moves at 0.98c?", "time_dilation"},
        {"A star's surface is at 6000 K. At what wavelength does its spectrum peak?", "wien_peak"},
        {"What power radiates from a 0.05 m\u00b2 surface at 1000 K with emissivity 0.8?", "stefan_boltzmann"},
        {"What is the pressure of blackbody radiation at 5000 K?", "photon_gas"},
        {"A star's surface radiates at 6000 K. What is the mean photon energy of its radiation?", "photon_gas"},
        {"What is the Fermi energy of a metal with 8.5e28 free electrons per cubic metre?", "fermi_energy_free_electrons"},
        {"Light of 300 nm strikes a metal with a work function of 2.3 eV. What is the stopping voltage?", "photoelectric_effect"},
        {"Two events are 3 s apart in time and 5e8 m apart in space. What is the proper time between them?",
         "spacetime_interval"},
        {"What is the half-life of carbon-14?", "nuclide_decay"},
        {"A 0.071 nm photon scatters from an electron at 90 degrees. What is the scattered wavelength?", "compton_scattering"},
        {"What is the kinetic energy of a proton moving at 0.6c?", "relativistic_momentum_energy"},
        {"What is the Lorentz factor at a speed of 2.5e8 m/s?", "lorentz_factor"},
        {"A spacecraft moving at 0.6c fires a probe forward at 0.5c relative to itself. How fast does the probe move for us?",
         "relativistic_velocity_addition"},
        {"What is the thermal de Broglie wavelength of a 4 u helium atom at 10 K?", "thermal_de_broglie_wavelength"},
        {"An oscillator of mass 1e-26 kg has an angular frequency of 1e13 rad/s. What is the spacing of its levels?",
         "harmonic_oscillator_levels"},
        {"What is the K-alpha X-ray energy of copper (Z = 29)?", "moseley_k_alpha"},
        {"An electron of 5 eV meets a barrier 8 eV high and 0.5 nm wide. What is the transmission probability?",
         "barrier_transmission"},
        // Named by a proper name a capability has, or asked with no value stated, beside those told none.
        {"What is the Debye heat capacity of copper, with a Debye temperature of 343 K, at 20 K?", "debye_heat_capacity"},
        {"What is the Einstein heat capacity of a solid with an Einstein temperature of 240 K at 100 K?", "einstein_oscillator"},
        {"What is the Compton shift of a photon scattered at 60 degrees?", "compton_scattering"},
        {"Find the Larmor frequency of a proton in a 2 T field.", "larmor_precession"},
        {"Calculate the energy of the 2s level of hydrogen.", "bohr_energy_level"},
        {"What is the rest energy of the muon?", "rest_energy"},
        {"What is the half-life of cobalt-60?", "nuclide_decay"},
        {"What is the Bohr radius of the n = 3 orbit of hydrogen?", "bohr_energy_level"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.question);
        const AskReply reply = ask_in_words(registry(), r.question);
        EXPECT_EQ(text_member(reply, "capability"), r.capability) << write_json(reply);
        EXPECT_NE(text_member(reply, "outcome"), "OUT_OF_SCOPE");
    }
}

// Whether each written value went to its input by its words (its sentence says a head word of the input's
// meaning or a symbol the capability writes for it) or by its kind alone is recorded on the reading, and
// so is whether a doubt found the asked words none of the capability's.
TEST(NoCapabilityAnswers, AReadingRecordsWhatItReadByWords) {
    const struct Row {
        const char* key;
        const char* question;
        std::uint64_t by_words;
        bool asked_words_doubted;
    } rows[] = {
        {"wien_peak", "A star's surface is at 4200 K. What is its peak wavelength?", 0, false},
        {"wien_peak", "A star has a surface temperature of 4200 K. What is its peak wavelength?", 1, false},
        {"wien_peak", "Take T = 4200 K. What is the peak wavelength?", 1, false},
        {"particle_decay_length", "A 10 MeV alpha particle approaches a gold nucleus. How close does it get?", 0, true},
        {"coulomb_barrier", "A 10 MeV alpha particle approaches a gold nucleus. What is the Coulomb barrier?", 0, false},
        // The speed is named, the mass is not.
        {"relativistic_momentum_energy", "A 3 kg body moves at a speed of 2e8 m/s. What is its momentum?", 1, false},
        // "0.6c" is written as the speed's meaning says it may be, as a fraction of c.
        {"length_contraction", "A 1 m rod flies past at 0.6c. What is its contracted length?", 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.question);
        const AskCandidate c = ask_replies::read_in_model(model_procedure(r.key), r.question);
        EXPECT_EQ(c.values_by_words, r.by_words);
        EXPECT_EQ(c.asked_words_doubted, r.asked_words_doubted);
    }
}

// A question whose values fit a capability's inputs by their kinds alone, asking for a quantity none of its
// readings names and saying no word that tells a capability from most others, is told that none answers it
// (the asked kind known or not, where a reading placed a value); a neighbour that asks for a quantity a capability gives, by its words, or
// whose values fit a capability's inputs and asked kind wholly, reads that capability, though its values
// too are stated by their kinds alone.
TEST(NoCapabilityAnswers, ValuesFittingByTheirKindsAloneAnswerNothing) {
    const struct Row {
        const char* question;
        const char* capability;  // nullptr: told that none answers it
    } rows[] = {
        {"A 10 MeV alpha particle approaches a gold nucleus. How close does it get?", nullptr},
        {"A 5 MeV alpha particle is fired at a copper nucleus. How close can it come?", nullptr},
        {"An 8 MeV proton approaches a tin nucleus head-on. What is the smallest distance between them?", nullptr},
        {"How near does a 4 MeV alpha particle come to a gold nucleus?", nullptr},
        {"How near to a tin nucleus does a 6 MeV proton get in a head-on collision?", nullptr},
        {"A pendulum 1.2 m long swings on Earth. What is its period?", nullptr},
        {"A wire carrying 3 A crosses a 0.2 T field over 0.5 m. What force does the wire feel?", nullptr},
        {"A train accelerates from 10 m/s to 25 m/s over 300 m. What is its acceleration?", nullptr},
        {"A 5 MeV alpha particle is fired at a copper nucleus. What is the Coulomb barrier between them?", "coulomb_barrier"},
        {"How near to the proton is the electron in the n = 2 Bohr orbit of hydrogen?", "bohr_energy_level"},
        {"A star glows at 3500 K. What is the peak wavelength of its emission?", "wien_peak"},
        {"A proton moves at 0.9c. What is its total energy?", "relativistic_momentum_energy"},
        {"An electron sits in a 2 nm wide box. What is its ground state energy?", "infinite_well_levels"},
        {"A 1 m rod flies past at 0.6c. What is its contracted length?", "length_contraction"},
        {"Space is filled with radiation at 2.7 K. What is the photon number density?", "photon_gas"},
        {"A spaceship passes Earth at 0.8c. What is its Lorentz factor?", "lorentz_factor"},
        {"A rocket at 0.7c shoots a pellet ahead at 0.2c in its own frame. How fast does the pellet go in ours?",
         "relativistic_velocity_addition"},
        {"A quasar recedes at 0.3c and emits at 6e14 Hz. What frequency reaches us?", "relativistic_doppler"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.question);
        const AskReply reply = ask_in_words(registry(), r.question);
        if (r.capability == nullptr) {
            expect_told_none(reply);
            continue;
        }
        EXPECT_EQ(text_member(reply, "capability"), r.capability) << write_json(reply);
        EXPECT_NE(text_member(reply, "outcome"), "OUT_OF_SCOPE");
    }
}

}  // namespace

}  // namespace ask_no_capability_package_test
