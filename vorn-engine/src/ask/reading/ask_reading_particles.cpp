// The particles a question names and the masses they give: the one particle a capability is about, or a
// projectile and the target it strikes, each by its name ("an electron", "protons at rest").
#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>

#include "ask/reading/ask_formula.h"
#include "ask/reading/ask_reading.h"
#include "engine/units.h"

namespace vorn {

namespace {

// A member of an entry written as a positive finite decimal, as written; empty where it is not one.
std::string positive_decimal(const Json& entry, std::string_view name) {
    const std::string text = text_field(entry, name);
    double x = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), x);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(x) && x > 0.0 ? text : std::string();
}

}  // namespace

std::vector<NamedParticle> read_named_particles(const ModelPackage& package) {
    std::vector<NamedParticle> particles;
    const Json* list = reading_terms_member(package, "particles", Json::Type::Array);
    if (list == nullptr) return particles;
    const auto decimal = positive_decimal;
    for (const Json& entry : list->items()) {
        if (!entry.is_object()) continue;
        NamedParticle p{{}, text_field(entry, "mass"), decimal(entry, "kg"), decimal(entry, "MeV")};
        for (const std::string& name : text_list_field(entry, "names")) {
            if (std::vector<std::string> words = text_terms(name); !words.empty()) p.names.push_back(std::move(words));
        }
        if (!p.names.empty() && !p.mass_name.empty() && !p.kg.empty() && !p.mev.empty()) particles.push_back(std::move(p));
    }
    return particles;
}

NamedMassUnit read_named_mass_unit(const ModelPackage& package) {
    NamedMassUnit unit;
    const Json* entry = reading_terms_member(package, "mass_unit", Json::Type::Object);
    if (entry == nullptr) return unit;
    unit.kg = positive_decimal(*entry, "kg");
    if (unit.kg.empty()) return unit;
    std::from_chars(unit.kg.data(), unit.kg.data() + unit.kg.size(), unit.kg_value);
    unit.mass_name = text_field(*entry, "mass");
    unit.names = text_list_field(*entry, "names");
    return unit;
}

namespace {

// Words after a particle's name that make it part of another thing's name: a unit ("electron volt") or a
// body ("neutron star") that is no such particle.
constexpr std::string_view kNotTheParticle[] = {"volt", "star"};
// The word after a name that makes the particle a projectile ("an electron beam").
constexpr std::string_view kBeamWords[] = {"beam", "gun", "bunch"};
// Words right before a particle's name, past "a", "an", "the", that make it what is struck ("strikes
// protons", "fired at a nucleus", "a fixed proton target", "stationary protons").
constexpr std::string_view kStruckAfter[] = {"on", "onto", "strikes", "strike", "striking", "struck", "hits", "hit",
                                             "hitting", "bombards", "bombard", "bombarding", "against", "at",
                                             "fixed", "stationary", "resting"};
// Words right after a particle's name that make it what is struck ("protons at rest", "a proton target").
constexpr std::string_view kStruckBefore[] = {"target", "targets", "stationary"};

const Dimension& mass_dimension() {
    static const Dimension mass = dimension_of({1, 0, 0, 0, 0, 0, 0, 0});
    return mass;
}
const Dimension& energy_dimension() {
    static const Dimension energy = dimension_of({1, 2, -2, 0, 0, 0, 0, 0});
    return energy;
}

// The side the words around a name say its particle is on.
ParticleMention::Side side_of(std::span<const QuestionToken> tokens, std::size_t first, std::size_t last) {
    using Side = ParticleMention::Side;
    const auto text = [&](std::size_t k) -> std::string_view { return k < tokens.size() ? std::string_view(tokens[k].text) : ""; };
    if (in_word_table(kBeamWords, text(last + 1))) return Side::projectile;
    // "a beam of electrons"
    if (first >= 2 && text(first - 1) == "of" && in_word_table(kBeamWords, text(first - 2))) return Side::projectile;
    if (in_word_table(kStruckBefore, text(last + 1)) || (text(last + 1) == "at" && text(last + 2) == "rest"))
        return Side::target;
    std::size_t before = first;
    while (before > 0 && (text(before - 1) == "a" || text(before - 1) == "an" || text(before - 1) == "the")) --before;
    // "is struck by protons": the agent of the striking.
    if (before > 0 && text(before - 1) == "by") return Side::projectile;
    // "collides with a proton"
    if (before >= 2 && text(before - 1) == "with" && text(before - 2).starts_with("collid")) return Side::target;
    if (before > 0 && in_word_table(kStruckAfter, text(before - 1))) return Side::target;
    return Side::unsaid;
}

// Whether two particles weigh the same (an electron and a positron).
bool same_mass(const SearchIndex& index, std::size_t a, std::size_t b) {
    return index.particles[a].kg == index.particles[b].kg;
}

// The particles named as what the question is about (name_assertion), or, with `sided`, on a side of a
// collision; and the words of the first named otherwise ("heavier than an electron").
struct AssertedParticles {
    std::vector<ParticleMention> mentions;
    std::optional<NameAssertion> unasserted;
    std::size_t unasserted_particle = 0;
};
AssertedParticles asserted_particles(const ProcedureReading& r, bool sided) {
    AssertedParticles found;
    for (const ParticleMention& m : r.question().particles_named) {
        if (sided && m.side != ParticleMention::Side::unsaid) {
            found.mentions.push_back(m);
            continue;
        }
        const NameAssertion a = name_assertion(r, m.first, m.last, CaseForm::any_number, QuantityRole::none, true);
        if (a.verdict == NameAssertion::Verdict::asserted) {
            found.mentions.push_back(m);
        } else if (a.verdict == NameAssertion::Verdict::unasserted && !found.unasserted) {
            found.unasserted = a;
            found.unasserted_particle = m.particle;
        }
    }
    return found;
}

// The doubt that the words naming a particle do not give the input its mass.
void doubt_unasserted_mass(ProcedureReading& r, const InputSpec& input, const AssertedParticles& found) {
    if (!found.unasserted) return;
    r.candidate.doubts.push_back(text_of({"'", quoted_words(r.tokens, found.unasserted->from, found.unasserted->to),
                                          "' does not say ", input.symbol, " is ",
                                          r.index.particles[found.unasserted_particle].mass_name}));
}

// The one mass of the named particles `keep` takes, all alike; none where none is named or two differ.
std::optional<std::size_t> one_mass_named(const ProcedureReading& r, std::span<const ParticleMention> named,
                                          const auto& keep) {
    std::optional<std::size_t> one;
    for (const ParticleMention& m : named) {
        if (!keep(m)) continue;
        if (one && !same_mass(r.index, *one, m.particle)) return std::nullopt;
        if (!one) one = m.particle;
    }
    return one;
}
constexpr auto kEveryParticle = [](const ParticleMention&) { return true; };

// The particle of each side of a collision: the one the words put there; for a side they leave open where
// they put one on the other, the one named without a side ("protons strike a proton target": protons on
// both sides). None for a side of two particles of different masses, or one the words leave open.
struct Sides {
    std::optional<std::size_t> projectile, target;
};
Sides collision_sides(const ProcedureReading& r, std::span<const ParticleMention> named) {
    using Side = ParticleMention::Side;
    const auto on = [](Side side) { return [side](const ParticleMention& m) { return m.side == side; }; };
    Sides sides{one_mass_named(r, named, on(Side::projectile)), one_mass_named(r, named, on(Side::target))};
    // Only one side known, and the words put no particle on the other (of one mass or of several).
    const bool find_projectile = sides.target.has_value();
    if (sides.projectile.has_value() == sides.target.has_value() ||
        std::ranges::any_of(named, on(find_projectile ? Side::projectile : Side::target)))
        return sides;
    // The particles named without a side: before the first target named, or after the last projectile;
    // else anywhere. Of several masses, those of the known side's mass are that side's named again.
    const std::size_t known = find_projectile ? *sides.target : *sides.projectile;
    std::size_t anchor = find_projectile ? r.tokens.size() : 0;
    for (const ParticleMention& m : named)
        if (m.side != Side::unsaid) anchor = find_projectile ? std::min(anchor, m.first) : std::max(anchor, m.first);
    const auto alike = [&](bool placed_only, bool other_mass_only) {
        return one_mass_named(r, named, [&](const ParticleMention& m) {
            return m.side == Side::unsaid &&
                   !(placed_only && (find_projectile ? m.first > anchor : m.first < anchor)) &&
                   !(other_mass_only && same_mass(r.index, known, m.particle));
        });
    };
    (find_projectile ? sides.projectile : sides.target) =
        alike(true, false).or_else([&] { return alike(true, true); }).or_else([&] { return alike(false, true); });
    return sides;
}

// The particle's mass as the input takes it: in kg for a mass, or as a plain number in the unit its
// meaning names, its MeV/c^2 or kg scaled; none in another (a nucleus's mass in u is its atom's).
std::optional<std::pair<InputValue, std::string>> mass_on_input(const ProcedureReading& r, const NamedParticle& p,
                                                                const InputSpec& input) {
    if (const KindSpec* kind = r.input_kind(input); kind != nullptr && !is_dimensionless(kind->dim)) {
        if (!(kind->dim == mass_dimension())) return std::nullopt;
        std::string text = p.kg + " kg";
        return std::pair{InputValue::text(text), std::move(text)};
    }
    if (input.unit.empty()) return std::nullopt;
    for (const auto& [number, unit] : {std::pair<std::string_view, std::string_view>{p.mev, "MeV/c^2"}, {p.kg, "kg"}}) {
        NumberInNamedUnit read = number_in_named_unit(number, unit, input.unit);
        if (read.fit != NamedUnitFit::same && read.fit != NamedUnitFit::scaled) continue;
        double x = 0.0;
        std::from_chars(read.number.data(), read.number.data() + read.number.size(), x);
        return std::pair{InputValue::floating(x), read.number + " " + input.unit};
    }
    return std::nullopt;
}

// The tokens that name the particle are read: its name says whose mass the input holds.
void take_particle_names(ProcedureReading& r, std::size_t particle) {
    for (const ParticleMention& m : r.question().particles_named)
        if (m.particle == particle)
            for (std::size_t k = m.first; k <= m.last && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
}

// The input takes the particle's mass, and the reply says what was taken.
void give_mass(ProcedureReading& r, const InputSpec& input, std::size_t particle) {
    const NamedParticle& p = r.index.particles[particle];
    auto mass = mass_on_input(r, p, input);
    if (!mass) return;
    place_input_value(r, input, std::move(mass->first), nullptr);
    r.candidate.implied.push_back(text_of({input.symbol, ": ", p.mass_name, ", ", mass->second}));
    take_particle_names(r, particle);
}

// The mass in kg an input of a mass was read with ("1 kg"), or none.
std::optional<double> read_mass_kg(const InputValue& value) {
    const auto* text = std::get_if<InputValue::Text>(&value.v);
    if (text == nullptr) return std::nullopt;
    const std::size_t blank = text->find(' ');
    if (blank == std::string::npos) return std::nullopt;
    double x = 0.0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + blank, x);
    const auto unit = parse_unit(std::string_view(*text).substr(blank + 1));
    if (error != std::errc() || end != text->data() + blank || !unit || !(unit->dim == mass_dimension()))
        return std::nullopt;
    return x * unit->scale;
}

// The particle's own mass written right after its name ("protons at rest (938.272 MeV/c^2)", "a muon of
// mass 105.7 MeV/c^2"), past words of where it is or what the value is: a mass, or an energy after "m".
const WrittenValue* mass_written_after(const ProcedureReading& r, const ParticleMention& m) {
    static constexpr std::string_view kBetween[] = {"beam", "beams", "at",   "rest",  "stationary", "target", "targets",
                                                    "of",   "with",  "mass", "a",     "its",        "(",      "=",
                                                    ":",    "is",    "fixed", "has",  "nuclear",    "nucleus", "whose"};
    constexpr std::size_t kMostBetween = 7;
    const auto tokens = r.tokens;
    bool said_mass = false;
    for (std::size_t k = m.last + 1; k < tokens.size() && k <= m.last + kMostBetween; ++k) {
        const QuestionToken& t = tokens[k];
        if (t.kind == TokenKind::Number) {
            const WrittenValue& w = r.question().written_value(k);
            if (w.expression || w.negative) return nullptr;
            // A number in the unit an input's meaning names ("2.013553 u" of a nucleus's mass in u); an energy
            // without the power of c the capability's masses are written with ("a proton beam of 7 TeV") is
            // the energy of what it follows, unless the words say it is its mass.
            if (!w.unit) {
                const bool energy = !unit_writes_power_of_c(written_unit_text(w)) &&
                                    std::ranges::any_of(r.capability.inputs, [](const InputSpec& in) {
                                        return in.role != QuantityRole::none && unit_writes_power_of_c(in.unit);
                                    });
                return names_an_inputs_unit(r, w) && (said_mass || !energy) ? &w : nullptr;
            }
            const Dimension& dim = w.unit->unit.dim;
            return dim == mass_dimension() || (said_mass && dim == energy_dimension()) ? &w : nullptr;
        }
        // The particle's "m", or its own symbol ("m_e = 0.511 MeV").
        const bool symbol = t.text == "m" || t.text.starts_with("m_");
        if (!symbol && !in_word_table(kBetween, t.text)) return nullptr;
        said_mass = said_mass || symbol || t.text == "mass";
    }
    return nullptr;
}

// Whether the value is written after a symbol of one of the capability's inputs ("m1 = 0.938 GeV/c^2"):
// that input's value alone.
bool written_for_an_input(const ProcedureReading& r, const WrittenValue& w) {
    std::size_t k = w.number;
    if (k > 0 && (r.tokens[k - 1].raw == "=" || r.tokens[k - 1].raw == ":")) --k;
    if (k == 0) return false;
    const std::string& before = r.tokens[k - 1].raw;
    return std::ranges::any_of(r.capability.inputs, [&](const InputSpec& in) { return in.symbol == before; });
}

// Particles of one mass on both sides ("a positron on an electron") and one mass written, for neither
// input by its symbol ("m_p = 0.938 GeV/c^2", "both of mass 0.511 MeV/c^2"): that mass is both sides'.
void give_one_mass_to_both_sides(ProcedureReading& r, const InputSpec& projectile, const InputSpec& target,
                                 const Sides& sides) {
    if (!sides.projectile || !sides.target || !same_mass(r.index, *sides.projectile, *sides.target) ||
        r.inputs_read.contains(projectile.symbol) || r.inputs_read.contains(target.symbol))
        return;
    const WrittenValue* only = nullptr;
    for (const WrittenValue& w : r.question().written_values) {
        if (!w.unit || !(w.unit->unit.dim == mass_dimension())) continue;
        if (only != nullptr) return;
        only = &w;
    }
    if (only == nullptr || r.used_tokens[only->number] || only->expression || only->negative ||
        written_for_an_input(r, *only) || value_misfit(r, *only, projectile) != ValueMisfit::none ||
        value_misfit(r, *only, target) != ValueMisfit::none)
        return;
    for (const InputSpec* input : {&projectile, &target})
        place_input_value(r, *input, input_value_of(r, *only, *input, Placement::written_out), only);
    for (std::size_t k = only->number; k <= only->end && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
}

// A mass written right after a particle or a hydrogen atom named ("a muon (105.7 MeV/c^2)") is the mass of
// the one open input of a mass that it fits, whatever words stand around it: the name says whose it is.
void read_mass_after_its_name(ProcedureReading& r) {
    std::vector<ParticleMention> named = r.question().particles_named;
    for (std::size_t k = 0; k < r.tokens.size(); ++k)
        if (r.tokens[k].kind == TokenKind::Word && names_hydrogen(r.tokens[k].text)) named.push_back({0, k, k});
    for (const ParticleMention& m : named) {
        const WrittenValue* w = mass_written_after(r, m);
        if (w == nullptr || r.used_tokens[w->number]) continue;
        const InputSpec* only = nullptr;
        std::size_t fits = 0;
        for (const InputSpec& in : r.capability.inputs) {
            if (!is_number_input_type(in.type) || r.inputs_read.contains(in.symbol) ||
                !r.words().inputs[input_position(r.capability, in)].words.contains("mass") ||
                value_misfit(r, *w, in) != ValueMisfit::none)
                continue;
            only = &in;
            ++fits;
        }
        if (fits != 1) continue;
        place_input_value(r, *only, input_value_of(r, *w, *only, Placement::written_out), w);
        for (std::size_t k = m.last + 1; k <= w->end && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
    }
}

// Whether the question writes a mass other than one right after a particle's name, or speaks of a mass
// in words: the masses it means are written, and one named is not the one meant ("m1 = m2 = 0.938 GeV").
bool writes_a_mass(const ProcedureReading& r) {
    if (std::ranges::any_of(r.question().whole_words, [](const std::string& w) { return w == "mass"; })) {
        // "a muon of mass 105.7 MeV/c^2": the words of a mass written right after the particle are its own.
        const bool own = std::ranges::any_of(r.question().particles_named,
                                             [&](const ParticleMention& m) { return mass_written_after(r, m) != nullptr; });
        if (!own) return true;
    }
    return std::ranges::any_of(r.question().written_values, [&](const WrittenValue& w) {
        return w.unit && w.unit->unit.dim == mass_dimension() &&
               std::ranges::none_of(r.question().particles_named,
                                    [&](const ParticleMention& m) { return mass_written_after(r, m) == &w; });
    });
}

}  // namespace

std::vector<ParticleMention> read_particle_mentions(const QuestionWords& question, const SearchIndex& index) {
    std::vector<ParticleMention> found;
    const auto tokens = question.tokens;
    for (std::size_t k = 0; k < tokens.size() && !index.particles.empty(); ++k) {
        if (question.whole_words[k].empty()) continue;
        for (std::size_t p = 0; p < index.particles.size(); ++p) {
            std::size_t matched = 0;
            for (const std::vector<std::string>& name : index.particles[p].names)
                if (k + name.size() <= tokens.size() &&
                    std::equal(name.begin(), name.end(), question.whole_words.begin() + k))
                    matched = std::max(matched, name.size());
            if (matched == 0) continue;
            const std::size_t last = k + matched - 1;
            if (last + 1 < tokens.size() && in_word_table(kNotTheParticle, question.whole_words[last + 1])) break;
            found.push_back({p, k, last, side_of(tokens, k, last)});
            k = last;
            break;
        }
    }
    return found;
}

void read_collision_masses(ProcedureReading& r) {
    const InputSpec* projectile = input_of_role(r.capability, QuantityRole::projectile_mass);
    const InputSpec* target = input_of_role(r.capability, QuantityRole::target_mass);
    if (projectile == nullptr || target == nullptr) {
        read_mass_after_its_name(r);
        return;
    }
    if (r.question().particles_named.empty()) return;
    const Sides sides = collision_sides(r, r.question().particles_named);
    for (const ParticleMention& m : r.question().particles_named) {
        const WrittenValue* w = mass_written_after(r, m);
        if (w == nullptr || r.used_tokens[w->number]) continue;
        // The particle's mass, on each side it is on ("a proton beam hits a proton target (m = ...)").
        bool placed = false;
        for (const auto& [input, side] : {std::pair{projectile, sides.projectile}, {target, sides.target}}) {
            if (!side || !same_mass(r.index, *side, m.particle) || r.inputs_read.contains(input->symbol) ||
                value_misfit(r, *w, *input) != ValueMisfit::none)
                continue;
            place_input_value(r, *input, input_value_of(r, *w, *input, Placement::written_out), w);
            placed = true;
        }
        if (placed)
            for (std::size_t k = m.last + 1; k <= w->end && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
    }
    give_one_mass_to_both_sides(r, *projectile, *target, sides);
}

void read_named_particle_masses(ProcedureReading& r) {
    if (r.question().particles_named.empty()) return;
    // Whether the question writes a mass is asked only of a capability that takes a particle's mass.
    if (const InputSpec* mass = input_of_role(r.capability, QuantityRole::particle_mass)) {
        const auto read = r.inputs_read.find(mass->symbol);
        if (read == r.inputs_read.end()) {
            if (writes_a_mass(r)) return;
            // The names are the capability's whether a mass is taken or not: they name no other one.
            for (const ParticleMention& m : r.question().particles_named)
                for (std::size_t k = m.first; k <= name_reach(r, m.last) && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
            const AssertedParticles found = asserted_particles(r, false);
            if (found.mentions.empty()) doubt_unasserted_mass(r, *mass, found);
            if (const auto one = one_mass_named(r, found.mentions, kEveryParticle)) give_mass(r, *mass, *one);
            return;
        }
        const std::optional<std::size_t> one = one_mass_named(r, r.question().particles_named, kEveryParticle);
        if (!one) return;
        // A mass written for the particle wins; one that no particle of that name has (within the factor
        // a crystal's effective mass may differ by) is in doubt.
        constexpr double kMostFactor = 100.0;
        const NamedParticle& p = r.index.particles[*one];
        const double own = std::strtod(p.kg.c_str(), nullptr);
        if (const auto written = read_mass_kg(read->second);
            written && (*written > own * kMostFactor || *written < own / kMostFactor))
            r.candidate.doubts.push_back(text_of({mass->symbol, " is written as ", value_as_text(read->second), ", but ",
                                                  p.mass_name, " is ", p.kg, " kg"}));
        else
            take_particle_names(r, *one);
        return;
    }
    const InputSpec* projectile = input_of_role(r.capability, QuantityRole::projectile_mass);
    const InputSpec* target = input_of_role(r.capability, QuantityRole::target_mass);
    if (projectile == nullptr || target == nullptr || writes_a_mass(r)) return;
    const AssertedParticles found = asserted_particles(r, true);
    const Sides sides = collision_sides(r, found.mentions);
    // A side left open is said to be so where the question names particles only otherwise, or where it
    // puts one on the other side: what it names beside that is no particle of the collision.
    for (const auto& [input, side, other] : {std::tuple{projectile, sides.projectile, sides.target},
                                              {target, sides.target, sides.projectile}}) {
        if (r.inputs_read.contains(input->symbol)) continue;
        if (side) {
            give_mass(r, *input, *side);
        } else if (found.mentions.empty() || other) {
            doubt_unasserted_mass(r, *input, found);
        }
    }
}

bool names_particle_of_mass_input(const ProcedureReading& r, std::string_view word) {
    const auto& named = r.question().particles_named;
    if (named.empty() || std::ranges::none_of(r.capability.inputs, [](const InputSpec& in) {
            return in.role == QuantityRole::particle_mass || in.role == QuantityRole::projectile_mass ||
                   in.role == QuantityRole::target_mass;
        }))
        return false;
    return std::ranges::any_of(named, [&](const ParticleMention& m) {
        return std::ranges::any_of(r.index.particles[m.particle].names, [&](const std::vector<std::string>& name) {
            return std::ranges::find(name, word) != name.end();
        });
    });
}

bool described_by_values(const ProcedureReading& r, std::size_t token) {
    const NounPhrase& asked = r.question().asked_phrase;
    // "of" and "for" say what the result is of; "in" may say its unit ("in units of a0").
    if (token <= asked.head_end || token >= asked.complement_end || r.tokens[token].kind != TokenKind::Word ||
        !(is_word(r.tokens, asked.head_end, "of") || is_word(r.tokens, asked.head_end, "for")))
        return false;
    const SentenceParts& parts = r.question().sentences;
    const SentencePhrase* named = parts.phrase_at(token);
    if (named == nullptr) return false;
    const auto described = static_cast<std::size_t>(named - parts.phrases.data());
    const std::vector<WrittenValue>& values = r.question().written_values;
    for (std::size_t v = 0; v < values.size() && v < parts.value_phrase.size(); ++v) {
        if (!r.used_tokens[values[v].number]) continue;
        // A few links up at most: the value's own phrase, then what it names again or is of.
        std::size_t p = parts.value_phrase[v];
        for (std::size_t step = 0; p != kNoPhrase && step < 3; ++step) {
            if (p == described) return true;
            const PhraseLink link = parts.phrases[p].link;
            if (link != PhraseLink::apposition && link != PhraseLink::owner && link != PhraseLink::joined) break;
            p = parts.phrases[p].to;
        }
    }
    return false;
}

bool links_value_to_thing(const ProcedureReading& r, std::size_t token) {
    const SentenceParts& parts = r.question().sentences;
    const SentencePhrase* at = parts.phrase_at(token);
    const std::vector<WrittenValue>& values = r.question().written_values;
    // Whether a value the reading placed is written of the phrase: its thing, or the phrase its own
    // phrase names again ("gold (Z2 = 79)").
    const auto owns_a_placed_value = [&](std::size_t phrase) {
        for (std::size_t v = 0; v < values.size() && v < parts.value_phrase.size(); ++v) {
            if (!r.used_tokens[values[v].number]) continue;
            const std::size_t own = parts.value_phrase[v];
            if (parts.value_thing(v) == phrase ||
                (own != kNoPhrase && parts.phrases[own].link == PhraseLink::apposition && parts.phrases[own].to == phrase))
                return true;
        }
        return false;
    };
    // The word that links two things whose values the reading placed ("an alpha particle (Z1 = 2)
    // approaching gold (Z2 = 79)") says how the two stand, no result of its own.
    if (at == nullptr)
        for (std::size_t p = 0; p < parts.phrases.size(); ++p)
            if (parts.phrases[p].link_word == token && parts.phrases[p].to != kNoPhrase && owns_a_placed_value(p) &&
                owns_a_placed_value(parts.phrases[p].to))
                return true;
    for (std::size_t v = 0; v < values.size() && v < parts.value_phrase.size(); ++v) {
        if (!r.used_tokens[values[v].number] || values[v].number <= token) continue;
        const std::size_t thing = parts.value_thing(v);
        if (thing == kNoPhrase || parts.value_phrase[v] == kNoPhrase) continue;
        const SentencePhrase& owner = parts.phrases[thing];
        const SentencePhrase& own = parts.phrases[parts.value_phrase[v]];
        if (owner.sentence != own.sentence || owner.last + 1 >= own.first) continue;
        // Only words in no phrase link the two ("moving at"); a phrase between them is a thing of its own.
        bool linked = true;
        for (std::size_t k = owner.last + 1; k < own.first && linked; ++k)
            linked = parts.phrase_at(k) == nullptr && r.tokens[k].kind == TokenKind::Word;
        if (!linked) continue;
        if (at == nullptr ? owner.last < token && token < own.first : at == &owner) return true;
    }
    return false;
}

}  // namespace vorn
