/*
 * Turns a typed engine input into the PyValue a procedure works on, and a procedure's result into
 * Json. The way in is one visit over the input's variant, which builds new lists and tuples for
 * the containers. The way out is a recursive walk: convert handles the plain kinds itself and
 * hands containers to sequence or dict, which call convert again for their items. During the walk
 * active_ holds the lists, sets and dictionaries being converted, so a cycle ends in null and not
 * in endless recursion. Each value_to_json call starts with a new ToJson, so no state carries
 * over.
 */
#include "engine/engine_boundary.h"

#include <string>
#include <unordered_map>

#include "numeric/pympf.h"
#include "runtime/num.h"
#include "sym/pysym.h"

namespace vorn {

// The exact form needs both the exact_speed mark and a stored exact value. With either missing the
// variant alone decides, and a Number becomes an ordinary float.
PyValue typed_input_to_value(const TypedInput& input) {
    // A number kept exactly (a speed next to c) is a Fraction: the procedure computes with its digits.
    if (input.typed.exact_speed && input.typed.exact) return make_fraction(*input.typed.exact);
    // std::visit needs a call operator that accepts each alternative of the variant, so an input
    // type added without one stops the build.
    struct Visit {
        PyValue operator()(TypedInput::Number x) const { return PyValue::floating(x); }
        PyValue operator()(TypedInput::Integer i) const { return PyValue::integer(i); }
        PyValue operator()(const TypedInput::Text& s) const { return make_str(std::string_view(s)); }
        PyValue operator()(TypedInput::Boolean b) const { return PyValue::boolean(b.value); }
        PyValue operator()(const TypedInput::Vector& xs) const { return make_float_list(xs); }
        // One inner list per row. Row lengths are not compared here, and an empty matrix gives an
        // empty list.
        PyValue operator()(const TypedInput::Matrix& rows) const {
            ValueVec items;
            items.reserve(rows.size());
            for (const auto& row : rows) items.push_back(make_float_list(row));
            return make_list(std::move(items));
        }
        // An edge becomes a tuple of two strings, or of three items when it has a weight: a to b
        // with 2.5 gives ("a", "b", 2.5). A missing weight is not filled in, so tuples in one list
        // can differ in length.
        PyValue operator()(const TypedInput::Edges& edges) const {
            ValueVec items;
            items.reserve(edges.size());
            for (const Edge& e : edges) {
                ValueVec t{make_str(std::string_view(e.first)), make_str(std::string_view(e.second))};
                if (e.weight) t.push_back(PyValue::floating(*e.weight));
                items.push_back(make_tuple(std::move(t)));
            }
            return make_list(std::move(items));
        }
    };
    return std::visit(Visit{}, input.v);
}

namespace {

// The lookup gives no symbol a value. A number comes out only when the evaluation succeeds and the
// expression counts as constant; otherwise, as for x + 1, the display text is returned.
Json expr_to_json(const SymExpr& e) {
    const auto x = sym_eval_f64(e, [](std::string_view) -> std::optional<double> { return std::nullopt; });
    if (!x || !sym_is_constant(e)) return Json::string(symexpr_display(e));
    return Json::number(*x);
}

class ToJson {
public:
    Json convert(const PyValue& v) {
        switch (v.kind()) {
        case Kind::None: case Kind::Function: case Kind::Pattern: case Kind::Match: return Json::null();
        case Kind::Bool: return Json::boolean(v.as_bool());
        case Kind::Int: return Json::number(v.as_int());
        // Passed on as decimal digits, because a double would round most integers beyond 2^53.
        case Kind::BigInt: {
            auto digits = bigint_to_decimal(v.as_bigint());
            if (!digits) return Json::null();  // beyond the 4300-digit limit
            return Json::number_text(std::move(*digits));
        }
        case Kind::Float: return Json::number(v.as_float());  // -0.0 loses its sign, non-finite is null
        case Kind::Complex: {
            Json o = Json::object();
            o.members().reserve(2);
            o.push_member("re", Json::number(v.as_complex().re));
            o.push_member("im", Json::number(v.as_complex().im));
            return o;
        }
        // Exactness ends here: the fraction 1/3 leaves as the double 0.3333333333333333.
        case Kind::Fraction: return Json::number(rational_to_double(v.as_fraction()));
        case Kind::Str: return Json::string(std::string(v.as_str()));
        // A tuple is neither put on active_ nor borrowed. A cycle that runs through one is stopped
        // at the list or dictionary it also passes through.
        case Kind::Tuple: return sequence(v.payload<TupleCell>().items);
        case Kind::List: return borrowed_sequence(v, v.payload<ListCell>());
        case Kind::Set: return borrowed_sequence(v, v.payload<SetCell>());
        case Kind::Dict: {
            // The test must come before Active pushes the cell; the other way round every
            // dictionary would find itself on the path and become null.
            if (is_active(v.cell())) return Json::null();
            Active a(*this, v.cell());
            return dict(v.payload<DictCell>());
        }
        case Kind::Expr: return expr_to_json(v.payload<ExprCell>().e);
        case Kind::Poly: return Json::string(symexpr_display(poly_to_expr(v.payload<PolyCell>().p)));
        case Kind::Mpf: return Json::number(mpf_to_f64(v.payload<MpfCell>().v.get()));
        }
        return Json::null();
    }

private:
    // Containers on the current path of the conversion: one met again inside itself has no JSON
    // form and is written as null.
    std::vector<const Cell*> active_;

    // Keeps a cell on active_ for the length of a scope. Scopes nest, so pop_back removes this
    // object's own entry, also when an exception unwinds the walk.
    struct Active {
        ToJson& t;
        Active(ToJson& owner, const Cell* c) : t(owner) { t.active_.push_back(c); }
        ~Active() { t.active_.pop_back(); }
    };

    // Compares cell addresses and not contents. A list that appears twice side by side is written
    // twice, since its entry is gone before the second visit; only a container inside itself is
    // found.
    bool is_active(const Cell* c) const {
        for (const Cell* a : active_)
            if (a == c) return true;
        return false;
    }

    // A List or Set, null when met again inside itself.
    template <class C>
    Json borrowed_sequence(const PyValue& v, C& c) {
        if (is_active(v.cell())) return Json::null();
        Active a(*this, v.cell());
        // The borrow lasts until sequence has returned, so it also covers the conversion of
        // everything nested in the items.
        ReadBorrow g(c.flag);
        return sequence(c.items);
    }

    Json sequence(const ValueVec& items) {
        Json arr = Json::array();
        arr.items().reserve(items.size());
        for (const auto& item : items) arr.push(convert(item));
        return arr;
    }

    // Member names are str() of the keys; two keys with the same text (1 and "1") leave one member at
    // the first one's position holding the later value.
    Json dict(DictCell& c) {
        Json obj = Json::object();
        if (c.items.empty()) return obj;
        ReadBorrow g(c.flag);
        auto& members = obj.members();
        members.reserve(c.items.size());
        // Small dictionaries are searched in place; large ones through an index of the names.
        constexpr std::size_t kIndexFrom = 16;
        // Maps a name to its position in members. It is filled only for dictionaries of 16 entries
        // or more and stays empty for smaller ones.
        std::unordered_map<std::string, std::size_t> index;
        for (const auto& [key, value] : c.items) {
            std::string name = value_str(key);
            Json converted = convert(value);
            // One past the last member stands for a name not met yet, and a hit moves it to the
            // existing position. The keys 1, 2 and "1" thus give two members, "1" and "2", the
            // first holding the third value.
            std::size_t at = members.size();
            if (c.items.size() < kIndexFrom) {
                for (std::size_t i = 0; i < members.size(); ++i)
                    if (members[i].key == name) {
                        at = i;
                        break;
                    }
            } else if (auto it = index.find(name); it != index.end()) {
                at = it->second;
            } else {
                // The index takes a copy of the name, because the original is moved into members
                // below. The position stored is the one that push_back then fills.
                index.emplace(name, members.size());
            }
            if (at < members.size()) {
                members[at].value = std::move(converted);
            } else {
                members.push_back(JsonMember{std::move(name), std::move(converted)});
            }
        }
        return obj;
    }
};

}  // namespace

Json value_to_json(const PyValue& v) { return ToJson().convert(v); }

}  // namespace vorn
