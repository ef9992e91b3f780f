// The closed classes of words the reader of a sentence's parts knows (read_sentence_parts), each written
// once: what opens a noun phrase, what links a phrase to another (prepositions, the verbs of being and of
// an event with another party), and the words that compare, distance or deny.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn::sentence_words {

// Each class one bit: a word may be of several ("as" a preposition and a comparison's).
enum WordClass : std::uint32_t {
    is_determiner = 1u << 0, is_count = 1u << 1, is_preposition = 1u << 2, is_conjunction = 1u << 3,
    is_relative = 1u << 4, is_being = 1u << 5, is_as_verb = 1u << 6, is_opening = 1u << 7, is_asking = 1u << 8,
    is_auxiliary = 1u << 9, is_helping = 1u << 10, is_meeting = 1u << 11, is_making = 1u << 12,
    is_decay = 1u << 13, is_participle = 1u << 14, is_noun_like_verb = 1u << 15, is_verb_as_noun = 1u << 16,
    is_comparing = 1u << 17, is_distancing = 1u << 18, is_distancing_adverb = 1u << 19, is_denying = 1u << 20,
    is_taking_back = 1u << 21, is_keeping = 1u << 22, is_carrying = 1u << 23, is_gathering = 1u << 24,
    is_thing = 1u << 25,
};
// The classes of a word (lower case), looked up once in one table made of the lists below.
std::uint32_t classes_of(std::string_view word);

// Open a noun phrase and say which things it means; a count says how many ("two photons").
inline constexpr std::string_view determiners[] = {
    "a", "an", "the", "this", "these", "those", "each", "every", "all", "both", "any", "its", "their", "his",
    "her", "our", "my", "your", "another", "either", "such", "one"};
inline constexpr std::string_view counts[] = {"several", "many", "few", "some", "multiple", "pair", "couple",
                                              "dozen", "numerous"};

// Link the phrase after them to what stands before them, as its place, time, state, owner or company.
inline constexpr std::string_view prepositions[] = {
    "of", "in", "at", "on", "to", "for", "with", "by", "from", "into", "onto", "through", "inside", "within",
    "under", "over", "across", "between", "among", "per", "via", "toward", "towards", "upon", "around", "along",
    "after", "before", "during", "behind", "beyond", "against", "throughout", "outside", "beside", "beneath",
    "past", "alongside", "as"};

// Join phrases or clauses; open a clause that says something of the phrase before them.
inline constexpr std::string_view conjunctions[] = {"and", "or", "but", "while", "whereas", "although", "because",
                                                    "then", "so", "if", "when", "where", "whether", "unless"};
inline constexpr std::string_view relatives[] = {"that", "which", "who", "whose", "whom"};

// The verbs of being: the phrase after them is said to be their subject. And the verbs that say it with
// "as" after them ("treat it as", "behaves as", "is modelled as"), which are no event either.
inline constexpr std::string_view being_verbs[] = {
    "is", "are", "was", "were", "be", "been", "being", "am", "isn't", "aren't", "wasn't", "weren't", "become",
    "becomes", "became", "becoming", "remain", "remains", "remained", "seem", "seems", "appear", "appears"};
inline constexpr std::string_view as_verbs[] = {
    "treat", "treats", "treated", "treating", "model", "models", "modelled", "modeled", "modelling", "modeling",
    "regard", "regards", "regarded", "behave", "behaves", "behaved", "behaving", "act", "acts", "acted", "acting",
    "serve", "serves", "served", "approximated", "idealised", "idealized", "described", "represented"};

// Verbs that open a sentence with what it is about as their object ("Using an electron ...", "Consider a
// blackbody ..."), and those that ask, which are verbs wherever they stand but after a determiner.
inline constexpr std::string_view opening_verbs[] = {
    "use", "using", "consider", "considering", "take", "taking", "suppose", "assume", "assuming", "imagine",
    "given", "let", "give", "state", "express", "predict", "show", "verify", "check"};
inline constexpr std::string_view asking_verbs[] = {"what", "how", "which", "find", "calculate", "compute",
                                                    "determine", "estimate", "evaluate", "obtain"};
inline constexpr std::string_view auxiliaries[] = {
    "does", "do", "did", "can", "could", "will", "would", "should", "must", "may", "might", "shall", "has",
    "have", "had", "having", "doesn't", "don't", "didn't", "cannot", "can't", "won't"};
// The auxiliaries that help another verb, which comes after the subject where they come before it
// ("does an electron move").
inline constexpr std::string_view helping_verbs[] = {"do", "does", "did", "can", "could", "will", "would", "should",
                                               "must", "may", "might", "shall"};

// An event with another party, by the verb's forms: the other party is no thing the first is said to be.
// Meeting ("strikes", "collides with", "is struck by", "scatters off"), making ("made of", "consists of",
// "produced by") and a decay into products ("decays into").
inline constexpr std::string_view meeting_verbs[] = {
    "strike", "strikes", "struck", "striking", "hit", "hits", "hitting", "collide", "collides", "collided",
    "colliding", "scatter", "scatters", "scattered", "scattering", "bombard", "bombards", "bombarded",
    "bombarding", "impinge", "impinges", "impinged", "impinging", "annihilate", "annihilates", "annihilated",
    "annihilating", "interact", "interacts", "interacted", "interacting", "fired"};
inline constexpr std::string_view making_verbs[] = {
    "made", "make", "makes", "consist", "consists", "consisted", "consisting", "composed", "comprise",
    "comprises", "comprising", "produced", "produce", "produces", "producing", "created", "create", "creates",
    "formed"};
inline constexpr std::string_view decay_verbs[] = {
    "decay", "decays", "decayed", "decaying", "convert", "converts", "converted", "converting", "transform",
    "transforms", "transformed", "disintegrates", "disintegrate", "splits", "split"};

// Verbs of no event with another party whose participle does not end in "-ed" ("an electron held in a
// box", "an atom driven on resonance"); and nouns that do end in "-ed" or "-ing", which are no verbs.
inline constexpr std::string_view participles[] = {
    "driven", "held", "bound", "given", "taken", "known", "shown", "seen", "kept", "sent", "thrown", "brought",
    "caught", "found", "put", "shot", "spun", "frozen", "chosen", "written", "drawn", "grown", "blown", "flown",
    "born", "stuck", "lit", "led", "built", "begun", "fallen", "risen", "hidden", "confined", "trapped", "placed"};
inline constexpr std::string_view nouns_like_verbs[] = {
    "speed", "seed", "need", "bed", "red", "shed", "feed", "hundred", "thing", "string", "ring", "spring",
    "spacing", "coupling", "setting", "ceiling", "something", "nothing", "anything", "everything", "morning",
    "evening", "building", "wing", "bearing", "heating", "tunnelling", "tunneling", "lightning", "opening"};

// Verbs whose form is also a noun's, as before a noun or "of" ("the decay length", "the Bohr model of").
inline constexpr std::string_view verbs_as_nouns[] = {"decay", "split", "hit", "model", "act", "scatter"};

// Words that compare the phrase after them with what the sentence speaks of ("twice as heavy as a
// proton", "heavier than", "like a blackbody", "differs from").
inline constexpr std::string_view comparing[] = {
    "than", "like", "unlike", "similar", "resembles", "resemble", "resembling", "differs", "differ", "different",
    "differing", "compare", "compares", "compared", "comparing", "comparable", "equivalent", "akin", "relative",
    "times", "twice", "thrice",
    "versus", "vs", "distinct", "analogous"};
// Words that put it at a distance from what it names ("close to resonance", "far from a blackbody",
// "almost a blackbody", "off resonance"), and the adverbs among them, which stand before what they
// distance as before anything else ("nearly on resonance").
inline constexpr std::string_view distancing[] = {
    "close", "near", "nearly", "almost", "about", "far", "off", "away", "out", "detuned", "approximately",
    "roughly", "hardly", "barely", "short", "above", "below", "somewhat", "apart", "removed", "quasi",
    "pseudo", "nearby"};
inline constexpr std::string_view distancing_adverbs[] = {
    "nearly", "almost", "approximately", "roughly", "hardly", "barely", "somewhat", "virtually", "practically",
    "essentially", "slightly", "partly", "partially", "mostly", "largely", "loosely", "quasi", "pseudo"};
// Words that deny it ("not a blackbody", "no photons", "without", "non-").
inline constexpr std::string_view denying[] = {"not", "no", "never", "none", "nothing", "nobody", "neither",
                                               "nor", "without", "cannot", "instead", "rather"};
// Qualities that take the thing back: "a massive neutrino" has mass, "a greyish blackbody" is no blackbody.
inline constexpr std::string_view taking_back[] = {"massive", "heavy", "heavier", "grey", "gray", "greyish",
                                                   "grayish", "imaginary", "imperfect", "nonideal", "non-ideal",
                                                   "hypothetical", "fictitious", "partial"};
// Adverbs that leave what follows as it is ("exactly on resonance", "right on resonance"), and those of
// place that end a phrase ("an electron trapped there").
inline constexpr std::string_view keeping_adverbs[] = {
    "exactly", "precisely", "perfectly", "truly", "fully", "directly", "only", "initially", "originally",
    "currently", "really", "actually", "simply", "right", "just", "also", "still", "now", "then", "always",
    "firmly", "ideally", "effectively", "there", "here", "alone", "too", "together"};

// The nouns a name before them gives its identity to: a gathering of the things named ("a photon gas", "an
// electron beam", "a proton target") or a body the case is ("a blackbody sphere", "a blackbody cavity").
inline constexpr std::string_view carrying_nouns[] = {
    "gas", "gases", "beam", "beams", "bunch", "bunches", "cloud", "clouds", "stream", "plasma", "flux",
    "ensemble", "collection", "system", "mode", "modes", "target", "targets", "gun", "wave", "waves",
    "sphere", "plate", "cavity", "surface", "body", "radiator", "object", "source", "emitter", "filament",
    "oven", "enclosure", "sample", "field", "population", "sea"};
// The nouns of a gathering: "a gas of photons", "a beam of electrons" name the photons and the electrons.
inline constexpr std::string_view gathering_nouns[] = {
    "gas", "beam", "mode", "stream", "flux", "ensemble", "system", "bunch", "cloud", "collection", "sample",
    "population", "swarm", "sea", "fraction", "share", "proportion", "percentage", "plasma"};
// Nouns of a thing a question may be about without naming what it is ("a particle", "the body").
inline constexpr std::string_view thing_nouns[] = {"particle", "particles", "body", "bodies", "object", "objects",
                                                   "ball", "projectile"};

}  // namespace vorn::sentence_words
