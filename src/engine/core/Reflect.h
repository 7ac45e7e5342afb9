/*
 * Turns a component's describe function into a TypeInfo that can create the component, read, write
 * and copy its fields, and call its methods by name. The staticType function made by
 * EMBER_REGISTER builds the TypeInfo on its first call and passes it to describeInto, which sets
 * the factory and phases and lets a Reflect append the fields and methods. Each entry holds
 * functions that cast a Component back to its class and leave the value to the FieldCodec of the
 * member's type. Codecs of lists call the codec of their elements; references go through a
 * resolver when read and a remap when copied.
 */
#pragma once
// Reflect<T> is how a component class describes itself once (see EMBER_COMPONENT):
//     void Timer::describe(Reflect<Timer>& r) {
//         r.field("timeLimit", &Timer::timeLimit).method("startClock", &Timer::startClock);
//     }
// A field may carry a check (FieldCheck.h) and a setter, a member function the loader and
// copies call instead of writing the member, for fields whose change must take effect:
//     r.field("volume", &AudioSource::volume_, &AudioSource::setVolume, within(0, 1));
// FieldCodec<V> says how a field type is read from scene data, written out and copied.

#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/FieldCheck.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace ember {

namespace detail {
std::string jsonKind(const nlohmann::json& v);
[[noreturn]] void wrongType(const char* expected, const nlohmann::json& got);
// The lower bound is signed and the upper one unsigned, so one function can print the limits of
// both int64_t and uint64_t.
[[noreturn]] void outOfRange(const nlohmann::json& got, std::intmax_t lo, std::uintmax_t hi);
// A number as a float; LoadError beyond a float's range.
float toFloat(const nlohmann::json& number);
// Between minCount and maxCount numbers, both included; `expected` describes the whole list and
// ends up in the error message.
std::vector<float> readFloats(const nlohmann::json& v, std::size_t minCount, std::size_t maxCount,
                              const char* expected);
// An object with the single key "ref" holding the target's path, or JSON null when there is no
// object.
nlohmann::json refJson(const GameObject* object);

// Refuses fractional numbers, even whole ones such as 3.0, and anything V cannot hold. For a
// uint8_t field 255 passes, while 256 throws "integer 256 is beyond the range 0..255".
template <class V>
V toInteger(const nlohmann::json& j) {
    if (!j.is_number_integer()) wrongType("an integer", j);
    // JSON keeps signed and unsigned integers apart, so the value is fetched in its own 64-bit
    // type. Fetched as signed, 18446744073709551615 would become -1 and pass the test for a signed
    // field.
    const bool fits = j.is_number_unsigned() ? std::in_range<V>(j.get<std::uint64_t>())
                                             : std::in_range<V>(j.get<std::int64_t>());
    if (!fits)
        outOfRange(j, static_cast<std::intmax_t>(std::numeric_limits<V>::min()),
                   static_cast<std::uintmax_t>(std::numeric_limits<V>::max()));
    return j.is_number_unsigned() ? static_cast<V>(j.get<std::uint64_t>())
                                  : static_cast<V>(j.get<std::int64_t>());
}

template <class E, std::size_t N>
std::string enumList(const EnumNames<E, N>& table) {
    std::string out;
    for (const EnumName<E>& n : table.names) out += (out.empty() ? "" : ", ") + std::string(n.name);
    return out;
}
}  // namespace detail

// Declared without a body, so describing a field whose type has no codec fails to compile. The
// second parameter lets the partial specialisations below select whole families of types with
// enable_if.
template <class V, class = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static std::string name() { return "bool"; }
    static void read(const nlohmann::json& j, bool& v, ReferenceResolver&) {
        if (!j.is_boolean()) detail::wrongType("true or false", j);
        v = j.get<bool>();
    }
    static nlohmann::json write(const bool& v) { return v; }
    static void copy(bool& d, const bool& s, const ReferenceRemap&) { d = s; }
};

// C++ counts bool as integral, but it has its own codec above, which takes true and false rather
// than numbers.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static std::string name() { return "integer"; }
    static void read(const nlohmann::json& j, V& v, ReferenceResolver&) {
        v = detail::toInteger<V>(j);
    }
    static nlohmann::json write(const V& v) { return v; }
    static void copy(V& d, const V& s, const ReferenceRemap&) { d = s; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static std::string name() { return "number"; }
    static void read(const nlohmann::json& j, V& v, ReferenceResolver&) {
        // is_number covers integers too, so 3 is as good as 3.0 in a number field.
        if (!j.is_number()) detail::wrongType("a number", j);
        // A number such as 1e39 is a valid double but too large for a float, hence the extra range
        // check for floats.
        if constexpr (std::is_same_v<V, float>)
            v = detail::toFloat(j);
        else
            v = j.get<V>();
    }
    static nlohmann::json write(const V& v) { return v; }
    static void copy(V& d, const V& s, const ReferenceRemap&) { d = s; }
};

// Enums with names (EnumNames.h) are stored by name, others as their integer values.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
    using Integer = std::underlying_type_t<V>;
    static std::string name() {
        if constexpr (NamedEnum<V>)
            return "one of " + detail::enumList(enumNames(V{}));
        else
            return "integer";
    }
    static void read(const nlohmann::json& j, V& v, ReferenceResolver&) {
        if constexpr (NamedEnum<V>) {
            constexpr auto table = enumNames(V{});
            if (j.is_string()) {
                // The match is exact, upper and lower case included, and v is assigned only once a
                // name has matched.
                for (const EnumName<V>& n : table.names)
                    if (j.get_ref<const std::string&>() == n.name) {
                        v = n.value;
                        return;
                    }
                throw LoadError("unknown name " + excerpt(j) +
                                " (known: " + detail::enumList(table) + ")");
            }
            // Anything but a text is refused, an integer equal to one of the enum's values
            // included; the message lists the names that would do.
            detail::wrongType(("one of " + detail::enumList(table)).c_str(), j);
        } else {
            // The range tested is that of the underlying type, not the set of declared constants.
            v = static_cast<V>(detail::toInteger<Integer>(j));
        }
    }
    static nlohmann::json write(const V& v) {
        if constexpr (NamedEnum<V>) {
            // The first entry with this value wins. If a table gives one value two names, both can
            // be read but the first is the one written.
            for (const EnumName<V>& n : enumNames(V{}).names)
                if (n.value == v) return std::string(n.name);
        }
        return static_cast<Integer>(v);
    }
    static void copy(V& d, const V& s, const ReferenceRemap&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
    static std::string name() { return "text"; }
    static void read(const nlohmann::json& j, std::string& v, ReferenceResolver&) {
        if (!j.is_string()) detail::wrongType("a text", j);
        v = j.get<std::string>();
    }
    static nlohmann::json write(const std::string& v) { return v; }
    static void copy(std::string& d, const std::string& s, const ReferenceRemap&) { d = s; }
};

template <>
struct FieldCodec<Vector3> {
    static std::string name() { return "vector [x, y, z]"; }
    static void read(const nlohmann::json& j, Vector3& v, ReferenceResolver&) {
        auto f = detail::readFloats(j, 3, 3, "[x, y, z]");
        v = {f[0], f[1], f[2]};
    }
    // nlohmann turns a braced list into an array unless every element is a pair that starts with a
    // text, so this gives [x, y, z]. The doubled braces in refJson use the other case to make an
    // object.
    static nlohmann::json write(const Vector3& v) { return {v.x, v.y, v.z}; }
    static void copy(Vector3& d, const Vector3& s, const ReferenceRemap&) { d = s; }
};

template <>
struct FieldCodec<Vector2> {
    static std::string name() { return "vector [x, y]"; }
    static void read(const nlohmann::json& j, Vector2& v, ReferenceResolver&) {
        auto f = detail::readFloats(j, 2, 2, "[x, y]");
        v = {f[0], f[1]};
    }
    static nlohmann::json write(const Vector2& v) { return {v.x, v.y}; }
    static void copy(Vector2& d, const Vector2& s, const ReferenceRemap&) { d = s; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
    static std::string name() { return "rotation [x, y, z] in degrees"; }
    static void read(const nlohmann::json& j, Quaternion& v, ReferenceResolver&) {
        auto f = detail::readFloats(j, 3, 3, "Euler angles [x, y, z]");
        v = Quaternion::euler(f[0], f[1], f[2]);
    }
    static nlohmann::json write(const Quaternion& v) {
        // Several triples of angles describe the same rotation, so the angles written need not be
        // the ones that were read.
        Vector3 e = v.eulerAngles();
        return {e.x, e.y, e.z};
    }
    static void copy(Quaternion& d, const Quaternion& s, const ReferenceRemap&) { d = s; }
};

template <>
struct FieldCodec<Color> {
    static std::string name() { return "colour [r, g, b, a] or \"#rrggbb\""; }
    static void read(const nlohmann::json& j, Color& v, ReferenceResolver&);
    // Always four numbers, even if the file gave a hex text or left out alpha.
    static nlohmann::json write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
    static void copy(Color& d, const Color& s, const ReferenceRemap&) { d = s; }
};

template <>
struct FieldCodec<Ref<GameObject>> {
    static std::string name() { return "object reference"; }
    static void read(const nlohmann::json& j, Ref<GameObject>& v, ReferenceResolver& r) {
        // A JSON null clears the reference; any other value is left to the resolver to accept or
        // refuse.
        v = j.is_null() ? nullptr : r.resolve(j);
    }
    // get returns null both for a reference never set and for one whose target has been destroyed,
    // so either is written as null.
    static nlohmann::json write(const Ref<GameObject>& v) { return detail::refJson(v.get()); }
    static void copy(Ref<GameObject>& d, const Ref<GameObject>& s, const ReferenceRemap& m) {
        d = s ? m.map(s.get()) : nullptr;
    }
};

template <>
struct FieldCodec<Ref<Transform>> {
    static std::string name() { return "transform reference"; }
    static void read(const nlohmann::json& j, Ref<Transform>& v, ReferenceResolver& r) {
        GameObject* o = j.is_null() ? nullptr : r.resolve(j);
        // transform returns a reference, so an object always has one to point at, and no "has no"
        // error is needed as for other components.
        v = o ? &o->transform() : nullptr;
    }
    static nlohmann::json write(const Ref<Transform>& v) {
        return detail::refJson(v ? &v->gameObject() : nullptr);
    }
    static void copy(Ref<Transform>& d, const Ref<Transform>& s, const ReferenceRemap& m) {
        // The result of map is dereferenced at once, so it must not be null for an object that
        // still exists. An empty or expired source skips the call and clears the target.
        d = s ? &m.map(&s->gameObject())->transform() : nullptr;
    }
};

// A component reference names its object; the object's first component of the type is taken.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string name() { return T::staticType().name() + " reference"; }
    static void read(const nlohmann::json& j, Ref<T>& v, ReferenceResolver& r) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        GameObject* o = r.resolve(j);
        T* c = o ? o->getComponent<T>() : nullptr;
        // Two cases are kept apart: no object at all gives an empty reference, while an object
        // that lacks the component is an error naming both.
        if (o && !c)
            throw LoadError("object \"" + o->name() + "\" has no " + T::staticType().name());
        v = c;
    }
    static nlohmann::json write(const Ref<T>& v) {
        return detail::refJson(v ? &v->gameObject() : nullptr);
    }
    static void copy(Ref<T>& d, const Ref<T>& s, const ReferenceRemap& m) {
        // The upcast hands map a plain Component, and the dynamic_cast brings its answer back to
        // T. A null answer or a component of another type leaves the reference empty.
        d = s ? dynamic_cast<T*>(m.map(static_cast<Component*>(s.get()))) : nullptr;
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static std::string name() { return "list of " + FieldCodec<V>::name(); }
    static void read(const nlohmann::json& j, std::vector<V>& v, ReferenceResolver& r) {
        if (!j.is_array()) detail::wrongType("a list", j);
        // Filled on the side and moved into place at the end, so a bad item leaves the old list
        // untouched.
        std::vector<V> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<V>::read(j[i], out[i], r);
            } catch (const LoadError& e) {
                // Each level of nesting adds its own prefix, counted from zero: a bad third entry
                // in the second inner list reads "item 1: item 2: expected ...".
                throw LoadError("item " + std::to_string(i) + ": " + e.what());
            }
        }
        v = std::move(out);
    }
    static nlohmann::json write(const std::vector<V>& v) {
        // Starts as an array because a default JSON value is null; without this an empty list
        // would be written as null, which read refuses.
        nlohmann::json out = nlohmann::json::array();
        for (const V& e : v) out.push_back(FieldCodec<V>::write(e));
        return out;
    }
    static void copy(std::vector<V>& d, const std::vector<V>& s, const ReferenceRemap& m) {
        d.resize(s.size());
        // Copied element by element, not by vector assignment, so that references inside the list
        // pass through the remap as well.
        for (std::size_t i = 0; i < s.size(); ++i) FieldCodec<V>::copy(d[i], s[i], m);
    }
};

template <class V, std::size_t N>
struct FieldCodec<std::array<V, N>> {
    static std::string name() { return "list of " + std::to_string(N) + " " + FieldCodec<V>::name(); }
    static void read(const nlohmann::json& j, std::array<V, N>& v, ReferenceResolver& r) {
        // The length is part of the type, so there is no padding or cutting: with N = 3, lists of
        // two and of four are both refused.
        if (!j.is_array() || j.size() != N)
            detail::wrongType(("a list of " + std::to_string(N)).c_str(), j);
        for (std::size_t i = 0; i < N; ++i) FieldCodec<V>::read(j[i], v[i], r);
    }
    static nlohmann::json write(const std::array<V, N>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const V& e : v) out.push_back(FieldCodec<V>::write(e));
        return out;
    }
    static void copy(std::array<V, N>& d, const std::array<V, N>& s, const ReferenceRemap& m) {
        for (std::size_t i = 0; i < N; ++i) FieldCodec<V>::copy(d[i], s[i], m);
    }
};

namespace detail {
// Names the types that can be reached through a plain pointer. Others, such as int, double and
// enums, give Other, and info then leaves their access without an address.
template <class V>
constexpr FieldValueKind fieldValueKind() {
    if constexpr (std::is_same_v<V, float>) return FieldValueKind::Float;
    else if constexpr (std::is_same_v<V, Vector2>) return FieldValueKind::Vector2;
    else if constexpr (std::is_same_v<V, Vector3>) return FieldValueKind::Vector3;
    else if constexpr (std::is_same_v<V, Color>) return FieldValueKind::Color;
    else return FieldValueKind::Other;
}
}  // namespace detail

// Appends to the TypeInfo it was given and returns itself, so calls can be chained. The stored
// functions capture member pointers, setters and checks but never this object, which may therefore
// be a temporary; the TypeInfo must outlive it.
template <class T>
class Reflect {
public:
    explicit Reflect(TypeInfo& type) : type_(type) {}

    // V is deduced from the member alone. type_identity_t keeps the check out of deduction, so an
    // empty {} or anything convertible to FieldCheck<V> will do.
    template <class V, class C>
    Reflect& field(std::string name, V C::*member, std::type_identity_t<FieldCheck<V>> check = {}) {
        // The member may belong to T itself or to one of its base classes, so a class can describe
        // what it inherits.
        static_assert(std::is_base_of_v<C, T>, "field of another class");
        // Without a check or setter nothing stands between the codec and the member, so reading
        // and copying write to it directly and need no temporary value.
        if (!check.accepts) {
            FieldInfo f = info<V>(std::move(name), member, check.limits);
            f.read = [member](Component& c, const nlohmann::json& j, ReferenceResolver& r) {
                FieldCodec<V>::read(j, static_cast<T&>(c).*member, r);
            };
            f.copy = [member](Component& d, const Component& s, const ReferenceRemap& m) {
                FieldCodec<V>::copy(static_cast<T&>(d).*member, static_cast<const T&>(s).*member,
                                    m);
            };
            type_.fields_.push_back(std::move(f));
            return *this;
        }
        return checkedField(std::move(name), member, std::move(check),
                            [member](T& t, V&& v) { t.*member = std::move(v); });
    }

    // The loader and copies set the field through `setter`.
    template <class V, class C, class S, class A>
    Reflect& field(std::string name, V C::*member, void (S::*setter)(A),
                   std::type_identity_t<FieldCheck<V>> check = {}) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<S, T>, "field of another class");
        static_assert(std::is_convertible_v<V&&, A>, "the setter takes another type");
        // Taken even when there is no check, since a setter needs a finished value, not a member
        // to write into. It also appends the field, which is why back() below is this one.
        checkedField(std::move(name), member, std::move(check),
                     [setter](T& t, V&& v) { (t.*setter)(std::move(v)); });
        // Readers with direct access (animation) write through the setter too.
        FieldAccess& access = type_.fields_.back().access;
        // The pointer carries no type, so a caller must consult access.kind and pass the address
        // of a value of that type. The value is copied first, which leaves the caller's own
        // untouched even if the setter moves from its argument.
        if (access.kind != FieldValueKind::Other)
            access.set = [setter](Component& c, const void* value) {
                (static_cast<T&>(c).*setter)(V(*static_cast<const V*>(value)));
            };
        return *this;
    }

    // The signature of the member function picks the overload and with it the ArgumentKind callers
    // must supply. A signature not listed here does not compile.
    template <class C>
    Reflect& method(std::string name, void (C::*fn)()) {
        return add(std::move(name), ArgumentKind::None,
                   [fn](Component& c, const MethodArgument&) { (static_cast<T&>(c).*fn)(); });
    }
    template <class C>
    Reflect& method(std::string name, void (C::*fn)(int)) {
        // std::get throws unless the argument holds exactly an int; a float or bool is not
        // converted. The overloads below are as strict about their own types.
        return add(std::move(name), ArgumentKind::Int, [fn](Component& c, const MethodArgument& a) {
            (static_cast<T&>(c).*fn)(std::get<int>(a));
        });
    }
    template <class C>
    Reflect& method(std::string name, void (C::*fn)(float)) {
        return add(std::move(name), ArgumentKind::Float,
                   [fn](Component& c, const MethodArgument& a) {
                       (static_cast<T&>(c).*fn)(std::get<float>(a));
                   });
    }
    template <class C>
    Reflect& method(std::string name, void (C::*fn)(bool)) {
        return add(std::move(name), ArgumentKind::Bool,
                   [fn](Component& c, const MethodArgument& a) {
                       (static_cast<T&>(c).*fn)(std::get<bool>(a));
                   });
    }
    template <class C>
    Reflect& method(std::string name, void (C::*fn)(const std::string&)) {
        return add(std::move(name), ArgumentKind::String,
                   [fn](Component& c, const MethodArgument& a) {
                       (static_cast<T&>(c).*fn)(std::get<std::string>(a));
                   });
    }
    // A routine method: started by name, or by a delayed call.
    template <class C>
    Reflect& method(std::string name, Routine (C::*fn)()) {
        // Fills in routine and leaves call unset, unlike the methods that go through add. The
        // caller receives the Routine and decides what to do with it.
        MethodInfo m;
        m.name = std::move(name);
        m.routine = [fn](Component& c) { return (static_cast<T&>(c).*fn)(); };
        type_.methods_.push_back(std::move(m));
        return *this;
    }

private:
    // Builds what all fields have in common: names, limits, direct access and writing. The caller
    // must still supply read and copy and append the result. Writing takes the member directly, so
    // a setter plays no part in it.
    template <class V, class C>
    static FieldInfo info(std::string name, V C::*member, const std::string& limits) {
        FieldInfo f;
        f.name = std::move(name);
        // The limits follow the type's name: a float with limits "0..1" is described as "number
        // 0..1".
        f.typeName = FieldCodec<V>::name() + (limits.empty() ? "" : " " + limits);
        f.limits = limits;
        if constexpr (detail::fieldValueKind<V>() != FieldValueKind::Other) {
            f.access.kind = detail::fieldValueKind<V>();
            // The address points into the component itself, so it is good only while that
            // component lives; access.kind says what it points at.
            f.access.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        }
        f.write = [member](const Component& c) {
            return FieldCodec<V>::write(static_cast<const T&>(c).*member);
        };
        return f;
    }

    // Reads into a copy of the member, checks it and hands it to `set`, so that a refused
    // value never reaches the component.
    template <class V, class C, class Set>
    Reflect& checkedField(std::string name, V C::*member, FieldCheck<V> check, Set set) {
        FieldInfo f = info<V>(std::move(name), member, check.limits);
        f.read = [member, check, set](Component& c, const nlohmann::json& j, ReferenceResolver& r) {
            T& t = static_cast<T&>(c);
            V v = t.*member;
            FieldCodec<V>::read(j, v, r);
            // Runs after conversion but before set, and quotes the JSON as written rather than the
            // converted value. With limits "0..1", a 2 gives "must be 0..1, got 2".
            if (check.accepts && !check.accepts(v))
                throw LoadError("must be " + check.limits + ", got " + excerpt(j));
            set(t, std::move(v));
        };
        // Takes the source's value as it stands, without running the check again, but still hands
        // it to set, so that the setter's effects happen on the target too. Both components must
        // really be of type T, as static_cast does not test it.
        f.copy = [member, set](Component& d, const Component& s, const ReferenceRemap& m) {
            T& t = static_cast<T&>(d);
            V v = t.*member;
            FieldCodec<V>::copy(v, static_cast<const T&>(s).*member, m);
            set(t, std::move(v));
        };
        type_.fields_.push_back(std::move(f));
        return *this;
    }

    Reflect& add(std::string name, ArgumentKind kind,
                 std::function<void(Component&, const MethodArgument&)> call) {
        MethodInfo m;
        m.name = std::move(name);
        m.argument = kind;
        m.call = std::move(call);
        type_.methods_.push_back(std::move(m));
        return *this;
    }
    TypeInfo& type_;
};

namespace detail {

template <class T>
void describeInto(TypeInfo& type) {
    // An abstract class cannot be made, so its factory stays unset; it can still be described for
    // the classes derived from it.
    if constexpr (!std::is_abstract_v<T>) type.create_ = [] { return std::make_unique<T>(); };
    std::uint32_t phases = 0;
    // Taking &T::fixedUpdate yields a pointer to a member of the class that declares it. With no
    // override below Component the type is void (Component::*)(); an override in T or in a class
    // between changes it and sets the bit, so inherited overrides count. The name must not be
    // overloaded in T, or the expression is ambiguous.
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
        phases |= kPhaseFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>)
        phases |= kPhaseUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>)
        phases |= kPhaseLateUpdate;
    // This one takes an int, so it is compared with a different signature. Against void
    // (Component::*)() the types would always differ, and every component would get the phase.
    if constexpr (!std::is_same_v<decltype(&T::onAnimatorIK), void (Component::*)(int)>)
        phases |= kPhaseAnimatorIK;
    if constexpr (!std::is_same_v<decltype(&T::start), void (Component::*)()>)
        phases |= kPhaseStart;
    // Stored before describe runs, because describe may come back to this same TypeInfo through a
    // field that refers to its own class.
    type.phases_ = phases;
    Reflect<T> r(type);
    T::describe(r);
}

}  // namespace detail
}  // namespace ember

// In the component's .cpp, at namespace scope of the class.
#define EMBER_REGISTER(Class)                                                    \
    const ::ember::TypeInfo& Class::staticType() {                               \
        static ::ember::TypeInfo info(#Class, &Class::BaseType::staticType());   \
        /* A plain flag: describing may ask for this type again (a Ref<Class> field). */ \
        static bool described = false;                                           \
        if (!described) {                                                        \
            described = true;                                                    \
            ::ember::detail::describeInto<Class>(info);                          \
        }                                                                        \
        return info;                                                             \
    }                                                                            \
    namespace {                                                                  \
    [[maybe_unused]] const bool kEmberRegistered##Class =                        \
        (::ember::TypeRegistry::instance().add(Class::staticType()), true);      \
    }
