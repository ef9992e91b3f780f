// Inside the regular-expression module: the PCRE2 program record and the engine's texts. Included only
// by the module's own sources, so the rest of the runtime never sees the engine's headers.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <string>

#include "runtime/pyre.h"

namespace vorn {

struct ReProgram {
    pcre2_code* code;
    bool jit;                     // the JIT has compiled it (searches run there, anchored ones on `anchored`)
    std::uint32_t capture_count;  // group 0 not counted
    // The JIT takes anchoring only from compilation, so match and fullmatch get programs of their
    // own, compiled anchored at the start ([0]) or at both ends ([1]) from the engine text once a
    // pattern has been matched that way often enough to repay the compilation; null until then, and
    // for good when the JIT cannot take them.
    std::string text;
    pcre2_code* anchored[2] = {nullptr, nullptr};
    std::uint32_t anchored_uses[2] = {0, 0};
    // The same program with a callout before every item, which counts the engine's steps; compiled
    // the first time a call's work must be counted (ReScan), and kept.
    pcre2_code* counting = nullptr;
};

// The program that runs an anchored match on the JIT: code's anchored variant, or null when the
// interpreter must anchor it at match time.
pcre2_code* anchored_program(ReProgram& program, bool both_ends);

// The counting form of a program, compiled on first use.
Result<pcre2_code*> counting_program(ReProgram& program);

// The engine's description of an error code.
inline std::string engine_message(int code) {
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    if (n < 0) return "error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

}  // namespace vorn
