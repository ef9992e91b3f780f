// The model package loader: one pass over the parsed document, in a fixed order, that stops at the
// first problem.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/pack.h"
#include "runtime/num.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// Fills one ModelPackage from JSON text. The loader's load parses the text, reads kinds,
// relations, procedures and labels into the shared pack_, then copies the plain fields and moves
// the package out. Kinds must come first, because the records read after them check their kind
// names against pack_.kinds; within a procedure, inputs and outputs must come before the formula
// symbols that refer to them. Each step returns a Loaded value, either a result or an error text,
// and callers pass an error up unchanged.
template <class T>
using Loaded = std::expected<T, std::string>;

// A member that is absent reads as JSON null, which the node reader refuses.
const Json& member_or_null(const Json& obj, std::string_view name) {
    // Static storage keeps the returned reference valid when the member is absent. When it is
    // present the reference points into obj, which must outlive its use.
    static const Json kNull;
    const Json* v = member(obj, name);
    return v != nullptr ? *v : kNull;
}

// The members of an object as a map would hold them: each name once, at its first position, with
// the value of its last occurrence.
std::vector<const JsonMember*> unique_members(const Json& obj) {
    std::vector<const JsonMember*> out;
    // Maps each name to its slot in out. For the members a=1, b=2, a=3 the slots are a:0 and b:1,
    // and the third member replaces slot 0, giving a=3, b=2. The pointers stay owned by obj.
    TextMap<std::size_t> seen;
    for (const auto& m : obj.members()) {
        const auto [it, fresh] = seen.try_emplace(m.key, out.size());
        if (fresh) {
            out.push_back(&m);
        } else {
            out[it->second] = &m;
        }
    }
    return out;
}

// Only a JSON true or false counts; a number 1 or the text "true" gives the fallback.
bool flag_field(const Json& obj, std::string_view name, bool fallback) {
    const Json* v = member(obj, name);
    return v != nullptr && v->is_bool() ? v->as_bool() : fallback;
}

// A bound from a JSON number: an integer text keeps its digits, any other finite number its repr.
std::optional<InputBound> bound_field(const Json& obj, std::string_view name) {
    const Json* v = member(obj, name);
    if (v == nullptr || !v->is_number()) return std::nullopt;
    // The integer reading is tried first so that messages quote the digits as given. Beyond 2**53
    // the double may round while the text stays exact: 9007199254740993 is held as the value
    // 9007199254740992 with its own digits as text.
    if (const auto i = v->number_as_i64()) return InputBound{static_cast<double>(*i), std::to_string(*i)};
    const auto x = v->number_as_double();
    // A number such as 1e400 reads as an infinity and so sets no bound at all, rather than an
    // infinite one.
    if (!x || !std::isfinite(*x)) return std::nullopt;
    return InputBound{*x, float_repr(*x)};
}

// A float written as text, read with the usual rules of a programming language's float parser:
// an optional sign, then "inf", "infinity" or "nan" in any case, or digits with an optional point
// and exponent.
Loaded<double> float_from_text(std::string_view raw) {
    const std::string_view t = trim_white_space(raw);
    if (t.empty()) return error("cannot parse float from empty string");
    // From here on i is the index just after an optional sign, so the word tests and the digit
    // count both leave the sign out.
    std::size_t i = 0;
    const bool negative = t[0] == '-';
    if (t[0] == '+' || t[0] == '-') i = 1;
    const std::string_view word = t.substr(i);
    if (equals_ignoring_ascii_case(word, "inf") || equals_ignoring_ascii_case(word, "infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    // The sign is accepted but has no effect on a NaN.
    if (equals_ignoring_ascii_case(word, "nan")) return std::numeric_limits<double>::quiet_NaN();
    // Returns the first position from k on that holds no digit; it returns k itself when there is
    // none, which is how the callers detect a missing digit run.
    auto digits = [&](std::size_t k) {
        while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k;
        return k;
    };
    std::size_t k = digits(i);
    // Digits on both sides of the point are added up, so "5." and ".5" each count one and pass,
    // while "." and "e3" count none and are refused.
    std::size_t mantissa_digits = k - i;
    if (k < t.size() && t[k] == '.') {
        const std::size_t e = digits(k + 1);
        mantissa_digits += e - (k + 1);
        k = e;
    }
    if (mantissa_digits == 0) return error("invalid float literal");
    if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
        std::size_t e = k + 1;
        if (e < t.size() && (t[e] == '+' || t[e] == '-')) ++e;
        const std::size_t end = digits(e);
        // An exponent mark needs at least one digit after its optional sign: "2e" and "2e+" are
        // refused.
        if (end == e) return error("invalid float literal");
        k = end;
    }
    // The scan must have used up the whole text; "1.5x" stops at the x and is refused here.
    if (k != t.size()) return error("invalid float literal");
    return decimal_text_to_double(t);
}

// Carries the package under construction as its only state. load moves that state out, so one
// object serves one load; load_model_package makes a fresh one for each call.
class PackageLoader {
public:
    Loaded<ModelPackage> load(std::string_view text) {
        auto doc = parse_json(text);
        if (!doc) return error(std::move(doc).error());
        // The readers below work on references into doc, which stays alive until load returns.
        // What goes into the package is copied out of it, so the package does not depend on the
        // document.
        const Json& root = *doc;

        if (auto r = kinds(root); !r) return std::unexpected(std::move(r).error());
        if (auto r = relations(root); !r) return std::unexpected(std::move(r).error());
        if (auto r = procedures(root); !r) return std::unexpected(std::move(r).error());
        if (auto r = labels(root); !r) return std::unexpected(std::move(r).error());
        pack_.model = text_field(root, "model");
        pack_.distribution = text_field(root, "distribution");
        pack_.version = text_field(root, "version");
        // The terms are taken over whole, whatever their JSON type, and stay null when absent. The
        // forms are taken only from an array; any other type leaves the list empty.
        if (const Json* terms = member(root, "terms")) pack_.terms = *terms;
        if (const Json* forms = member(root, "forms"); forms != nullptr && forms->is_array())
            pack_.forms = forms->items();
        // The explicit move is needed because pack_ is a member, not a local variable, and would
        // otherwise be copied.
        return std::move(pack_);
    }

private:
    Loaded<void> kinds(const Json& root) {
        const Json* kinds = member(root, "kinds");
        if (kinds == nullptr || !kinds->is_object()) return error("no kinds");
        // Going through unique_members means that only the last definition of a repeated kind is
        // read, so a bad dimension in an overridden one does not stop the load.
        for (const JsonMember* m : unique_members(*kinds)) {
            KindSpec kind;
            kind.name = m->key;
            const auto dims = text_list_field(m->value, "dim");
            // The position in the list selects the base dimension. A shorter list leaves the
            // remaining exponents at their initial values, and entries past kBaseDimCount are
            // ignored.
            for (std::size_t k = 0; k < dims.size() && k < kBaseDimCount; ++k) {
                const auto e = parse_dimension_exponent(dims[k]);
                if (!e) return error("bad dimension of " + m->key);
                kind.dim.exp[k] = *e;
            }
            kind.unit = text_field(m->value, "unit");
            kind.difference = flag_field(m->value, "difference", false);
            pack_.kinds.insert_or_assign(m->key, std::move(kind));
        }
        return {};
    }

    // Every kind a record names must be a kind of the package; the empty name and "number" stand for
    // a plain number.
    Loaded<void> known_kind(const std::string& kind, const std::string& who) const {
        // Looks in pack_.kinds, so it may be called only after kinds() has filled it. The caller's
        // who opens the message, as in "procedure p: input m has an unknown kind 'x'".
        if (kind.empty() || kind == "number" || pack_.kinds.contains(kind)) return {};
        return error(who + " has an unknown kind '" + kind + "'");
    }

    Loaded<void> relations(const Json& root) {
        const Json* rels = member(root, "relations");
        // A package must have a relations array, though it may be empty; procedures and labels, by
        // contrast, may be missing altogether.
        if (rels == nullptr || !rels->is_array()) return error("no relations");
        for (const Json& item : rels->items()) {
            auto rel = relation(item);
            if (!rel) return std::unexpected(std::move(rel).error());
            pack_.relations.push_back(std::move(*rel));
        }
        return {};
    }

    // Builds one relation, reading its symbols through "order" and its forms by name. "symbols"
    // and "forms" must be objects, and the two residual lists must be arrays; the remaining text
    // fields fall back to empty.
    Loaded<RelationSpec> relation(const Json& item) {
        RelationSpec rel;
        const std::string key = text_field(item, "key");
        const Json* symbols = member(item, "symbols");
        if (symbols == nullptr || !symbols->is_object()) return error("no symbols");
        // The "order" list decides which symbols are kept and in what sequence. A symbol it does
        // not name is left out without an error, whereas a name without a symbol stops the load.
        for (const std::string& name : text_list_field(item, "order")) {
            const Json* sym = symbols->find_last(name);
            if (sym == nullptr) return error("relation " + key + ": the name " + name + " in its order is not one of its symbols");
            SymbolSpec spec;
            // A default that is no object is treated as absent; one that is an object must hold a
            // usable value, or the whole load fails.
            if (const Json* def = member(*sym, "default"); def != nullptr && def->is_object()) {
                auto d = symbol_default(*def, key);
                if (!d) return std::unexpected(std::move(d).error());
                spec.default_value = std::move(*d);
            }
            spec.role = text_field(*sym, "role");
            // A missing role or sign is stored as a word, so code that reads the spec finds
            // "plain" or "any" instead of an empty text.
            if (spec.role.empty()) spec.role = "plain";
            spec.sign = text_field(*sym, "sign");
            if (spec.sign.empty()) spec.sign = "any";
            spec.name = name;
            spec.kind = text_field(*sym, "kind");
            spec.desc = text_field(*sym, "desc");
            if (auto r = known_kind(spec.kind, "relation " + key + ": symbol " + name); !r)
                return std::unexpected(std::move(r).error());
            rel.symbols.push_back(std::move(spec));
        }
        const Json* forms = member(item, "forms");
        if (forms == nullptr || !forms->is_object()) return error("no forms");
        for (const JsonMember* m : unique_members(*forms)) {
            // Each form name holds a list of variants, even when there is just one; a bare object
            // is refused.
            if (!m->value.is_array()) return error("bad forms");
            const std::string where = "relation " + key + ", form " + m->key;
            std::vector<FormVariant> variants;
            for (const Json& f : m->value.items()) {
                auto v = form_variant(f, where);
                if (!v) return std::unexpected(std::move(v).error());
                variants.push_back(std::move(*v));
            }
            rel.forms.insert_or_assign(m->key, std::move(variants));
        }
        rel.key = key;
        rel.name = text_field(item, "name");
        rel.equation = text_field(item, "equation");
        rel.lhs = text_field(item, "lhs");
        rel.assumptions = text_list_field(item, "assumptions");
        rel.requires_ = text_list_field(item, "requires");
        rel.excludes = text_list_field(item, "excludes");
        rel.dimensions_consistent = flag_field(item, "dimensions_consistent", false);
        // An absent list arrives here as null and is refused with "expected a list". This differs
        // from the text lists above, where absent means empty, so a relation without residual
        // terms must still carry the member.
        auto residual = node_list_field(member_or_null(item, "residual_terms"), "relation " + key + ", residual_terms");
        if (!residual) return std::unexpected(std::move(residual).error());
        rel.residual_terms = std::move(*residual);
        auto bounded = node_list_field(member_or_null(item, "residual_bounded"), "relation " + key + ", residual_bounded");
        if (!bounded) return std::unexpected(std::move(bounded).error());
        rel.residual_bounded = std::move(*bounded);
        rel.family = text_field(item, "family");
        rel.examples = text_list_field(item, "examples");
        return rel;
    }

    // Reads a default whose value is either a JSON number or a text for float_from_text. Text is
    // the only way to give an infinity or a NaN.
    static Loaded<SymbolDefault> symbol_default(const Json& def, const std::string& key) {
        SymbolDefault d;
        const Json* value = member(def, "value");
        if (value != nullptr && value->is_number()) {
            const auto x = value->number_as_double();
            // A JSON number outside the double range falls back to 0.0 instead of failing.
            d.value = x && std::isfinite(*x) ? *x : 0.0;
        } else if (value != nullptr && value->is_string()) {
            auto x = float_from_text(value->text());
            if (!x) return std::unexpected(std::move(x).error());
            d.value = *x;
        } else {
            // Reached when the value is missing, null, a boolean or a container; there is no
            // fallback for these.
            return error(key + ": bad default");
        }
        d.unit = text_field(def, "unit");
        // The assumption stays unset when absent, which keeps it distinct from an empty text given
        // in the package.
        if (const Json* a = member(def, "assumption"); a != nullptr && a->is_string()) d.assumption = a->text();
        d.unless = text_list_field(def, "unless");
        return d;
    }

    // Reads one variant of a form. "alt" and "variants" are optional and skipped when of another
    // JSON type, but once they have the right type their content must parse. "form", "terms" and
    // "bounded_terms" are required.
    static Loaded<FormVariant> form_variant(const Json& f, const std::string& where) {
        FormVariant v;
        if (const Json* alt = member(f, "alt"); alt != nullptr && alt->is_object()) {
            auto n = read_expression_node(*alt, where);
            if (!n) return std::unexpected(std::move(n).error());
            v.alt = std::move(*n);
        }
        if (const Json* variants = member(f, "variants"); variants != nullptr && variants->is_array()) {
            auto list = read_node_list(variants->items(), where);
            if (!list) return std::unexpected(std::move(list).error());
            v.variants = std::move(*list);
        }
        auto form = read_expression_node(member_or_null(f, "form"), where);
        if (!form) return std::unexpected(std::move(form).error());
        v.form = std::move(*form);
        auto terms = node_list_field(member_or_null(f, "terms"), where);
        if (!terms) return std::unexpected(std::move(terms).error());
        v.terms = std::move(*terms);
        auto bounded = node_list_field(member_or_null(f, "bounded_terms"), where);
        if (!bounded) return std::unexpected(std::move(bounded).error());
        v.bounded_terms = std::move(*bounded);
        return v;
    }

    Loaded<void> procedures(const Json& root) {
        const Json* procs = member(root, "procedures");
        if (procs == nullptr || !procs->is_array()) return {};
        pack_.procedures.reserve(procs->items().size());
        for (const Json& item : procs->items()) {
            auto p = procedure(item);
            if (!p) return std::unexpected(std::move(p).error());
            pack_.procedures.push_back(std::move(*p));
        }
        return {};
    }

    // Builds one procedure in an order that matters: inputs and outputs are complete before the
    // formula symbols are checked against them. Sections that are absent or no array are left
    // empty, but a faulty expression or an unknown kind inside one fails the load.
    Loaded<ProcedureSpec> procedure(const Json& item) {
        ProcedureSpec p;
        const std::string key = text_field(item, "key");
        const std::string who = "procedure " + key;
        if (const Json* inputs = member(item, "inputs"); inputs != nullptr && inputs->is_array()) {
            for (const Json& in : inputs->items()) {
                InputSpec spec;
                spec.symbol = text_field(in, "symbol");
                spec.kind = text_field(in, "kind");
                spec.meaning = text_field(in, "meaning");
                spec.required = flag_field(in, "required", true);
                spec.type = text_field(in, "type");
                spec.choices = text_list_field(in, "choices");
                spec.min = bound_field(in, "min");
                spec.max = bound_field(in, "max");
                spec.min_length = count_field(in, "min_length");
                spec.max_length = count_field(in, "max_length");
                // A role text that is not recognised becomes none and does not stop the load,
                // unlike an unknown kind.
                spec.role = quantity_role_named(text_field(in, "role")).value_or(QuantityRole::none);
                spec.of = text_field(in, "of");
                spec.words = text_list_field(in, "words");
                if (auto r = known_kind(spec.kind, who + ": input " + spec.symbol); !r)
                    return std::unexpected(std::move(r).error());
                // known_kind has already passed, so a kind not found here is either empty or
                // "number". Only such plain numbers take a unit from their meaning; an input with
                // a kind of the package keeps unit empty.
                if (!pack_.kinds.contains(spec.kind)) spec.unit = unit_named_in_meaning(spec.meaning);
                p.inputs.push_back(std::move(spec));
            }
        }
        if (const Json* outputs = member(item, "outputs"); outputs != nullptr && outputs->is_array()) {
            for (const Json& out : outputs->items()) {
                OutputSpec spec;
                const std::string symbol = text_field(out, "symbol");
                // An explicit null counts as no expression. Any other JSON type goes to the node
                // reader, whose error ends the load.
                if (const Json* expr = member(out, "expr"); expr != nullptr && !expr->is_null()) {
                    auto n = read_expression_node(*expr, who + ", output " + symbol);
                    if (!n) return std::unexpected(std::move(n).error());
                    spec.expr = std::move(*n);
                }
                spec.symbol = symbol;
                spec.kind = text_field(out, "kind");
                spec.meaning = text_field(out, "meaning");
                spec.role = quantity_role_named(text_field(out, "role")).value_or(QuantityRole::none);
                spec.approximates = text_field(out, "approximates");
                spec.phrases = text_list_field(out, "phrases");
                spec.approximation = text_field(out, "approximation");
                if (auto r = known_kind(spec.kind, who + ": output " + spec.symbol); !r)
                    return std::unexpected(std::move(r).error());
                p.outputs.push_back(std::move(spec));
            }
        }
        if (const Json* conds = member(item, "conditions"); conds != nullptr && conds->is_array()) {
            for (std::size_t i = 0; i < conds->items().size(); ++i) {
                const Json& c = conds->items()[i];
                ConditionSpec spec;
                spec.text = text_field(c, "text");
                // The difference is required in each condition, while the text may be empty.
                // Messages count from one, so the first entry is reported as "condition 1".
                auto diff = read_expression_node(member_or_null(c, "diff"),
                                                 who + ", condition " + std::to_string(i + 1));
                if (!diff) return std::unexpected(std::move(diff).error());
                spec.diff = std::move(*diff);
                spec.op = text_field(c, "op");
                p.conditions.push_back(std::move(spec));
            }
        }
        if (const Json* eqs = member(item, "equations"); eqs != nullptr && eqs->is_array()) {
            for (std::size_t i = 0; i < eqs->items().size(); ++i) {
                const Json& e = eqs->items()[i];
                const std::string where = who + ", equation " + std::to_string(i + 1);
                // Both sides are required; a missing one reads as null, which the node reader
                // refuses. An equation is therefore stored only when complete.
                auto lhs = read_expression_node(member_or_null(e, "lhs"), where);
                if (!lhs) return std::unexpected(std::move(lhs).error());
                auto rhs = read_expression_node(member_or_null(e, "rhs"), where);
                if (!rhs) return std::unexpected(std::move(rhs).error());
                p.equations.push_back(EquationSpec{std::move(*lhs), std::move(*rhs)});
            }
        }
        if (const Json* symbols = member(item, "formula_symbols"); symbols != nullptr && symbols->is_object()) {
            // As in the text lists, a member that is no text is passed over.
            for (const JsonMember* m : unique_members(*symbols)) {
                if (!m->value.is_string()) continue;
                // p is passed while still being built: its inputs and outputs are already filled,
                // and the lookup needs nothing else from it.
                auto symbol = formula_symbol(m->key, m->value.text(), p, who);
                if (!symbol) return std::unexpected(std::move(symbol).error());
                p.formula_symbols.push_back(std::move(*symbol));
            }
        }
        p.key = key;
        p.name = text_field(item, "name");
        p.method = text_field(item, "method");
        p.primary = text_field(item, "primary");
        p.assumptions = text_list_field(item, "assumptions");
        p.structured_example = text_field(item, "structured_example");
        p.native = flag_field(item, "native", false);
        p.topic = text_field(item, "topic");
        p.keywords = text_list_field(item, "keywords");
        p.templates = text_list_field(item, "templates");
        p.questions = text_list_field(item, "questions");
        p.notation = text_field(item, "notation");
        return p;
    }

    // "in X" and "out X" name one of the record's own inputs or outputs, optionally followed by the unit
    // a plain number written with the symbol is in ("in v c"); "defined" a quantity the formula defines
    // from others; "const", "index" and "unit" what holds no value of a question's.
    static Loaded<FormulaSymbol> formula_symbol(const std::string& text, std::string_view stands,
                                                const ProcedureSpec& p, const std::string& who) {
        // Starts as fixed, which is already the result for "const", "index" and "unit". "in v c"
        // is split at the first blank into the role "in" and the rest "v c", then at the next
        // blank into the name "v" and the unit "c".
        FormulaSymbol symbol{text, FormulaSymbol::Stands::fixed, {}, {}};
        const std::size_t blank = stands.find(' ');
        // Without a blank the position is npos, so the role is the whole text and the name stays
        // empty.
        const std::string_view role = stands.substr(0, blank);
        std::string_view name = blank == std::string_view::npos ? std::string_view{} : stands.substr(blank + 1);
        std::string_view unit;
        if (const std::size_t after = name.find(' ');
            after != std::string_view::npos && (role == "in" || role == "out")) {
            // The unit must be cut off before name is shortened, since both are taken from the
            // same view. For other roles nothing is split, so extra words stay in name and lead to
            // a refusal below.
            unit = name.substr(after + 1);
            name = name.substr(0, after);
        }
        // Captures name by reference and compares it with each record's symbol byte for byte,
        // after the unit has been removed.
        const auto named = [&](const auto& records) {
            return std::ranges::any_of(records, [&](const auto& r) { return r.symbol == name; });
        };
        if (role == "in" || role == "out") {
            const bool input = role == "in";
            if (input ? !named(p.inputs) : !named(p.outputs))
                return error(who + ": the formula symbol " + text + " stands for " + std::string(name) + ", which is no " +
                             (input ? "input" : "output"));
            symbol.stands = input ? FormulaSymbol::Stands::input : FormulaSymbol::Stands::output;
            symbol.name = name;
            symbol.unit = unit;
        } else if (role == "defined" && name.empty()) {
            symbol.stands = FormulaSymbol::Stands::defined;
        } else if (!((role == "const" || role == "index" || role == "unit") && name.empty())) {
            // Refuses an unknown role as well as a known one with a surplus word, such as "const
            // x" or "defined x".
            return error(who + ": the formula symbol " + text + " stands for '" + std::string(stands) + "'");
        }
        return symbol;
    }

    Loaded<void> labels(const Json& root) {
        const Json* labels = member(root, "labels");
        if (labels == nullptr || !labels->is_object()) return {};
        for (const JsonMember* m : unique_members(*labels)) {
            // An entry that is no array of exactly two items is passed over, not reported. In a
            // well-shaped entry the first item is the kind and the second the tag, and an item
            // that is no text becomes empty.
            if (!m->value.is_array() || m->value.items().size() != 2) continue;
            const auto& items = m->value.items();
            Label label{items[0].is_string() ? items[0].text() : std::string(),
                        items[1].is_string() ? items[1].text() : std::string()};
            // An empty kind passes as a plain number, but a named kind the package lacks ends the
            // load.
            if (auto r = known_kind(label.kind, "label '" + m->key + "'"); !r)
                return std::unexpected(std::move(r).error());
            pack_.labels.insert_or_assign(m->key, std::move(label));
        }
        return {};
    }

    // Filled in place by the section readers. After an error it is dropped together with the
    // loader, so the caller receives only the message.
    ModelPackage pack_;
};

}  // namespace

std::expected<ModelPackage, std::string> load_model_package(std::string_view text) {
    return PackageLoader().load(text);
}

}  // namespace vorn
