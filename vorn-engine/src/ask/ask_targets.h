// The asked quantity: which output of a procedure capability a question asks for, read from the
// words of the question and the capability's output records alone.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "ask/ask_tokens.h"
#include "engine/pack.h"

namespace vorn {

// The symbol of the one output the question singles out; none when it names none, when several fit
// equally well, or when the capability has no outputs. "What is the scattered photon energy?" asks
// for E_out_keV of Compton scattering; "What is the energy?" for none of its three energies.
std::optional<std::string> read_procedure_targets(const ProcedureSpec& capability, std::span<const QuestionToken> tokens);

}  // namespace vorn
