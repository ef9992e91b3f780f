// The program's entry: the command line, the one-shot answers on the standard streams, and the hand-over
// to the window.
#include <unicode/ustring.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <ostream>

#include "app.h"

namespace zemrak {

namespace {

bool is_utf8(std::string_view text) {
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    // Measuring without a buffer reports an overflow for any non-empty text; only a bad sequence
    // reports something else.
    return status == U_ZERO_ERROR || status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING;
}

bool any_is(std::span<const std::string> arguments, std::initializer_list<std::string_view> flags) {
    for (const std::string& argument : arguments)
        for (std::string_view flag : flags)
            if (argument == flag) return true;
    return false;
}

// The argument after the first occurrence of `option`, when there is one after it.
std::optional<std::string> value_of(std::span<const std::string> arguments, std::string_view option) {
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (arguments[i] == option) return i + 1 < arguments.size() ? std::optional(arguments[i + 1]) : std::nullopt;
    return std::nullopt;
}

}  // namespace

std::string window_title(const std::vector<IndexModel>& index) {
    const IndexModel* model = find_index_model(index, kModelId);
    return model ? "ZEMRAK " + model->display : std::string("ZEMRAK");
}

std::string window_title() { return window_title(bundled_index()); }

std::string app_id() { return "zemrak-quantum-physics"; }

std::string version_line(std::string_view title) {
    return std::string(title) + " " + std::string(kProgramVersion) + " (model " + std::string(kModelId) + ")";
}

std::string usage_line() {
    return "usage: " + app_id() +
           " [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | --selftest | --version";
}

std::vector<std::string> program_arguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument(argv[i]);
        if (is_utf8(argument)) arguments.emplace_back(argument);
    }
    return arguments;
}

CommandLine read_command_line(std::span<const std::string> arguments) {
    CommandLine line;
    if (any_is(arguments, {"-V", "--version"})) {
        line.action = EntryAction::Version;
    } else if (any_is(arguments, {"-h", "--help"})) {
        line.action = EntryAction::Usage;
    } else if (any_is(arguments, {"--selftest"})) {
        line.action = EntryAction::Selftest;
    } else {
        line.options = {value_of(arguments, "--open"), value_of(arguments, "--theme"), value_of(arguments, "--ask")};
    }
    return line;
}

int run_entry(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
              const EntryPoints& entry) {
    CommandLine line = read_command_line(arguments);
    switch (line.action) {
    case EntryAction::Version:
        out << version_line(window_title()) << '\n' << std::flush;
        return 0;
    case EntryAction::Usage:
        out << usage_line() << '\n' << std::flush;
        return 0;
    case EntryAction::Selftest:
        return entry.selftest();
    case EntryAction::Window:
        break;
    }
    if (auto opened = entry.window(std::move(line.options)); !opened) {
        err << "ZEMRAK could not open its window: " << opened.error() << '\n' << std::flush;
        return 1;
    }
    return 0;
}

int run_program(int argc, const char* const* argv) {
    const std::vector<std::string> arguments = program_arguments(argc, argv);
    const int code = run_entry(arguments, std::cout, std::cerr, {&run_selftest, &run_window});
    // Detached workers may still be reading the model when the window closes: end the process
    // without running static destructors under them.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace zemrak
