#include "runtime/text_case.h"

#include <cstdint>

#include <unicode/ucasemap.h>

#include "runtime/error.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

const UCaseMap* root_case_map() {
    // The root locale: the full mappings without any language's special rules (no Turkish dotless i).
    static const UCaseMap* map = [] {
        UErrorCode err = U_ZERO_ERROR;
        UCaseMap* m = ucasemap_open("", 0, &err);
        if (U_FAILURE(err)) throw InternalFault("the Unicode case tables could not be opened");
        return m;
    }();
    return map;
}

}  // namespace

std::string case_map(std::string_view s, CaseOp op) {
    if (is_ascii_text(s)) {
        std::string out(s);
        for (char& c : out) {
            if (op == CaseOp::Upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            if (op == CaseOp::Lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        }
        return out;
    }
    const UCaseMap* map = root_case_map();
    auto run = [&](std::string& out) {
        UErrorCode err = U_ZERO_ERROR;
        const auto cap = static_cast<int32_t>(out.size());
        const auto len = static_cast<int32_t>(s.size());
        const int32_t n = op == CaseOp::Upper ? ucasemap_utf8ToUpper(map, out.data(), cap, s.data(), len, &err)
                                              : ucasemap_utf8ToLower(map, out.data(), cap, s.data(), len, &err);
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<std::size_t>(n));
            return false;
        }
        if (U_FAILURE(err)) throw InternalFault("Unicode case mapping failed");
        out.resize(static_cast<std::size_t>(n));
        return true;
    };
    std::string out(s.size() + s.size() / 2 + 16, '\0');
    if (!run(out)) run(out);
    return out;
}

}  // namespace vorn
