#pragma once
// Reading, writing and copying small structs held in described fields (a list of attacks, of
// hit effects): each member once, by name, with the member's own codec. Reading is as strict
// as components: an unknown key is an error naming the known ones, and a bad value names
// its key; a bad struct leaves the field as it was.
//     template <> struct FieldCodec<Attack> : StructCodec<Attack> {
//         static std::string name() { return "attack {trigger, damage}"; }
//         static auto members() { return std::tuple{member("trigger", &Attack::trigger), ...}; }
//     };

#include <string>
#include <tuple>

#include "engine/core/Reflect.h"

namespace ember {

template <class S, class V>
struct StructMember {
    const char* key;
    V S::*member;
};

template <class S, class V>
constexpr StructMember<S, V> member(const char* key, V S::*m) {
    return {key, m};
}

template <class S>
struct StructCodec {
    template <class Self = FieldCodec<S>>
    static void read(const nlohmann::json& j, S& v, ReferenceResolver& r) {
        if (!j.is_object()) detail::wrongType(("an object " + Self::name()).c_str(), j);
        const auto members = Self::members();
        S out = v;
        for (const auto& item : j.items()) {
            // Plain references: clang 14 lambdas cannot capture structured bindings.
            const std::string& key = item.key();
            const nlohmann::json& value = item.value();
            bool known = false;
            std::apply(
                [&](const auto&... m) {
                    ((known = known || readMember(m, key, value, out, r)), ...);
                },
                members);
            if (!known)
                throw LoadError("unknown key \"" + key + "\" (known: " + keys(members) + ")");
        }
        v = std::move(out);
    }

    template <class Self = FieldCodec<S>>
    static nlohmann::json write(const S& v) {
        nlohmann::json out = nlohmann::json::object();
        std::apply(
            [&](const auto&... m) {
                ((out[m.key] =
                      FieldCodec<std::decay_t<decltype(v.*(m.member))>>::write(v.*(m.member))),
                 ...);
            },
            Self::members());
        return out;
    }

    template <class Self = FieldCodec<S>>
    static void copy(S& d, const S& s, const ReferenceRemap& remap) {
        std::apply(
            [&](const auto&... m) {
                (FieldCodec<std::decay_t<decltype(d.*(m.member))>>::copy(d.*(m.member),
                                                                         s.*(m.member), remap),
                 ...);
            },
            Self::members());
    }

  private:
    template <class M>
    static bool readMember(const M& m, const std::string& key, const nlohmann::json& value, S& out,
                           ReferenceResolver& r) {
        if (key != m.key) return false;
        try {
            FieldCodec<std::decay_t<decltype(out.*(m.member))>>::read(value, out.*(m.member), r);
        } catch (const LoadError& e) {
            throw LoadError(key + ": " + e.what());
        }
        return true;
    }
    template <class Tuple>
    static std::string keys(const Tuple& members) {
        std::string out;
        std::apply(
            [&](const auto&... m) {
                ((out += (out.empty() ? "" : ", ") + std::string(m.key)), ...);
            },
            members);
        return out;
    }
};

}  // namespace ember
