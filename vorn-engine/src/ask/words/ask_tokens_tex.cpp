// TeX written into a question ("$\lambda = 500\,\mathrm{nm}$", "2.5 \times 10^{-7} m", "\frac{1}{2}") read
// as the plain text it typesets ("λ = 500 nm", "2.5 * 10^-7 m", "1/2"), before the scanner sees it. One
// pass, its groups on a stack of their own, so the work is linear however deep they nest.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/words/ask_chars.h"
#include "ask/words/ask_symbols.h"
#include "ask/words/ask_tokens.h"
#include "engine/units.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

enum class TexCommandKind : std::uint8_t {
    sign,     // "\times", "\cdot", "\quad": the product sign the readers read, or white space
    drop,     // a font or text command: "\mathrm{nm}" is nm
    fraction, // "\frac{1}{2}"
    degree,   // "^\circ"
};

struct TexCommand {
    std::string_view name;
    TexCommandKind kind;
    char32_t plain = 0;
};

// The commands whose plain text is a sign, a blank or nothing; a Greek letter's is its name, read as its
// letter is ("lambda", "Delta", "hbar"); any other is left as written, its group with it ("\sqrt{2}"),
// for the readers that read it.
constexpr TexCommand kTexCommands[] = {
    {"times", TexCommandKind::sign, '*'},     {"cdot", TexCommandKind::sign, '*'},
    {"quad", TexCommandKind::sign, ' '},      {"qquad", TexCommandKind::sign, ' '},
    {"mathrm", TexCommandKind::drop},         {"text", TexCommandKind::drop},
    {"textrm", TexCommandKind::drop},         {"mathit", TexCommandKind::drop},
    {"mathbf", TexCommandKind::drop},         {"textit", TexCommandKind::drop},
    {"textbf", TexCommandKind::drop},         {"mathsf", TexCommandKind::drop},
    {"operatorname", TexCommandKind::drop},   {"mbox", TexCommandKind::drop},
    {"rm", TexCommandKind::drop},             {"frac", TexCommandKind::fraction},
    {"dfrac", TexCommandKind::fraction},      {"tfrac", TexCommandKind::fraction},
    {"circ", TexCommandKind::degree, U'\u00B0'},
};

// The name a Greek letter command writes ("lambda", "Delta", "phi" for "\varphi", "hbar"), or empty:
// "\var..." writes a variant of the letter, a capital first letter the capital; TeX knows neither
// "lamda" nor a capital after the first letter.
std::string tex_greek_name(std::u32string_view command) {
    std::string name;
    for (const char32_t c : command) name += static_cast<char>(c);
    if (name == "hbar" || name == "hslash") return "hbar";
    if (name.starts_with("var")) name.erase(0, 3);
    if (name.size() < 2) return {};
    if (std::ranges::any_of(name.begin() + 1, name.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) return {};
    if (static_cast<char>(name[0] | 0x20) == 'l' && name.substr(1) == "amda") return {};
    return greek_letter_named(name) != 0 ? name : std::string();
}

// A character marked for removal once the pass is over: outside Unicode, so no input is ever one.
constexpr char32_t kTexHole = 0x110000;

// What a brace group is: braces that only group ("{\rm nm}", "\mathrm{K}") vanish; a fraction's
// ("\frac{1}{2}") vanish around one plain item and become parentheses around anything more; a script's
// ("10^{-7}", "T_{E}"), which the readers read as written, and a group of a command left as written keep
// their braces.
enum class TexGroup : std::uint8_t { grouping, script, numerator, denominator, kept };

struct TexFrame {
    TexGroup group;
    std::size_t open;  // where the group's opening character stands in the output
    // Whether what the group wrote so far is one plain item: a word, a number, a sign before one.
    bool plain = true;
    std::size_t written = 0;
};

class TexReader {
public:
    TexReader(const std::vector<char32_t>& in, std::vector<char32_t>& out) : in_(in), out_(out) {}

    void run() {
        std::size_t i = 0;
        while (i < in_.size()) i = step(i);
        std::erase(out_, kTexHole);
    }

private:
    const std::vector<char32_t>& in_;
    std::vector<char32_t>& out_;
    std::vector<TexFrame> frames_;
    bool math_ = false;        // within "$…$" or "\(…\)", where TeX's blanks never matter
    bool keep_group_ = false;  // a command left as written stands right before

    char32_t at(std::size_t k) const { return k < in_.size() ? in_[k] : 0; }

    void emit(char32_t c) {
        if (!frames_.empty()) {
            TexFrame& f = frames_.back();
            const bool sign = (c == '-' || c == '+') && f.written == 0;
            if (!(is_letter_cp(c) || is_ascii_digit_cp(c) || c == '.' || c == '_' || sign)) f.plain = false;
            ++f.written;
        }
        out_.push_back(c);
    }

    std::size_t step(std::size_t i) {
        const char32_t c = in_[i];
        const bool keep_group = std::exchange(keep_group_, false);
        if (c == '$') {
            // "$$" opens or closes display math as "$" does inline math.
            const std::size_t end = at(i + 1) == '$' ? i + 2 : i + 1;
            for (std::size_t k = i; k < end; ++k) emit(' ');
            math_ = !math_;
            return end;
        }
        if (c == '\\') return command(i);
        if (c == '{') return open_group(i, keep_group);
        if (c == '}') return close_group(i);
        emit(c == '~' && math_ ? U' ' : c);
        return i + 1;
    }

    std::size_t open_group(std::size_t i, bool keep_group) {
        const bool script = !out_.empty() && (out_.back() == '^' || out_.back() == '_');
        if (!keep_group && !script) {
            frames_.push_back({TexGroup::grouping, out_.size()});
        } else {
            emit('{');
            frames_.push_back({keep_group ? TexGroup::kept : TexGroup::script, out_.size() - 1});
        }
        return i + 1;
    }

    // What the group just closed wrote is written in the group around it: one plain item there only
    // where it was one here.
    void close_frame(bool plain) {
        const std::size_t written = frames_.back().written;
        frames_.pop_back();
        if (frames_.empty() || written == 0) return;
        if (!plain) frames_.back().plain = false;
        frames_.back().written += written;
    }

    std::size_t close_group(std::size_t i) {
        if (frames_.empty()) {
            emit('}');
            return i + 1;
        }
        const TexFrame f = frames_.back();
        const bool one_item = f.plain && f.written > 0;
        switch (f.group) {
        case TexGroup::grouping:
            close_frame(f.plain);
            break;
        case TexGroup::script:
            if (f.written == 1 && out_.back() == U'\u00B0' && f.open > 0 && out_[f.open - 1] == '^') {
                // "90^{\circ}": the degree sign.
                out_[f.open - 1] = kTexHole;
                out_[f.open] = kTexHole;
                close_frame(true);
                break;
            }
            [[fallthrough]];
        case TexGroup::kept:
            close_frame(false);
            emit('}');
            break;
        case TexGroup::numerator:
        case TexGroup::denominator: {
            close_frame(one_item);
            if (one_item) {
                out_[f.open] = kTexHole;
            } else {
                emit(')');
            }
            if (f.group == TexGroup::denominator) break;
            emit('/');
            std::size_t k = i + 1;
            while (k < in_.size() && is_blank_cp(in_[k])) ++k;
            if (at(k) == '{') {
                emit('(');
                frames_.push_back({TexGroup::denominator, out_.size() - 1});
                return k + 1;
            }
            break;
        }
        }
        return i + 1;
    }

    std::size_t command(std::size_t i) {
        std::size_t end = i + 1;
        while (end < in_.size() && is_ascii_letter_cp(in_[end])) ++end;
        if (end == i + 1) return control_symbol(i);
        const std::u32string_view name(in_.data() + i + 1, end - i - 1);
        if (const std::string greek = tex_greek_name(name); !greek.empty()) return greek_letter(greek, end);
        const auto found = std::ranges::find_if(kTexCommands, [&](const TexCommand& t) {
            return t.name.size() == name.size() && std::ranges::equal(t.name, name);
        });
        if (found == std::end(kTexCommands)) {
            // Left as written, with its group: the readers know "\sqrt{2}", "\langle" and "\AA".
            for (std::size_t k = i; k < end; ++k) emit(in_[k]);
            keep_group_ = true;
            return end;
        }
        if (found->kind == TexCommandKind::fraction) return fraction(i, end);
        if (found->kind == TexCommandKind::degree && !out_.empty() && out_.back() == '^') out_.back() = kTexHole;
        if (found->kind != TexCommandKind::drop) emit(found->plain);
        return end;
    }

    // A Greek letter by its name, apart from a letter or digit before it ("\hbar\omega" hbar omega), where
    // the readers read its letter; "\mu" before a unit is the micro sign of that unit ("0.4 \mu m" 0.4 μm).
    std::size_t greek_letter(const std::string& name, std::size_t end) {
        if (name == "mu") {
            std::size_t k = end;
            while (k < in_.size() && is_blank_cp(in_[k])) ++k;
            std::size_t word = k;
            while (word < in_.size() && word - k < 4 && is_ascii_letter_cp(in_[word])) ++word;
            if (word > k && !(word < in_.size() && is_letter_cp(in_[word]))) {
                std::string unit = "\u03BC";
                for (std::size_t j = k; j < word; ++j) unit += static_cast<char>(in_[j]);
                if (parse_unit(unit).has_value()) {
                    emit(U'\u03BC');
                    return k;
                }
            }
        }
        if (!out_.empty() && (is_letter_cp(out_.back()) || is_ascii_digit_cp(out_.back()))) emit(' ');
        for (const char c : name) emit(static_cast<char32_t>(c));
        return end;
    }

    // "\frac{1}{2}" 1/2, "\frac{a+b}{2}" (a+b)/2, "\frac12" 1/2; any other form is left as written.
    std::size_t fraction(std::size_t i, std::size_t end) {
        std::size_t k = end;
        while (k < in_.size() && is_blank_cp(in_[k])) ++k;
        if (at(k) == '{') {
            emit('(');
            frames_.push_back({TexGroup::numerator, out_.size() - 1});
            return k + 1;
        }
        const auto single = [](char32_t c) { return is_ascii_digit_cp(c) || is_letter_cp(c); };
        if (single(at(k)) && single(at(k + 1))) {
            emit(in_[k]);
            emit('/');
            emit(in_[k + 1]);
            return k + 2;
        }
        for (std::size_t j = i; j < end; ++j) emit(in_[j]);
        return end;
    }

    // "\," "\;" "\:" "\ " and a line break "\\" are blanks, "\!" nothing; "\(" and "\[" open math and "\)"
    // and "\]" close it; "\%" is the percent sign.
    std::size_t control_symbol(std::size_t i) {
        const char32_t c = at(i + 1);
        switch (c) {
        case '(': case '[': case ')': case ']':
            math_ = c == '(' || c == '[';
            [[fallthrough]];
        case ',': case ';': case ':': case ' ': case '\\':
            emit(' ');
            return i + 2;
        case '!':
            return i + 2;
        case '%':
            emit('%');
            return i + 2;
        default:
            emit('\\');
            return i + 1;
        }
    }
};

}  // namespace

void read_tex_as_plain_text(std::vector<char32_t>& text) {
    if (std::ranges::none_of(text, [](char32_t c) { return c == '\\' || c == '$'; })) return;
    std::vector<char32_t> plain;
    plain.reserve(text.size());
    TexReader(text, plain).run();
    text = std::move(plain);
}

}  // namespace vorn
