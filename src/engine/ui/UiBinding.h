#pragma once
// "Call method M of component C on object O with argument A": what buttons and sliders
// do when used. Scene data:
//   {"target": {"ref": "gpm"}, "component": "GamePlayManager", "method": "pauseGame",
//    "argument": 3}
// The argument must fit the method: none (key left out) for void(), true/false, an
// integer, a number or a text. Reading is strict: an unknown key, a missing target, an
// unknown component type, a method the type does not have or an argument of the wrong
// kind is a LoadError.
// A value binding (slider) may leave the argument out for a method taking a number: it
// is then called with the new value.
// The object itself can be shown or hidden without a component of its own:
//   {"target": {"ref": "lockedPanel"}, "component": "GameObject", "method": "SetActive",
//    "argument": false}
// and any component switched on or off (unless its type describes a method "enabled"):
//   {"target": {"ref": "mainCam"}, "component": "OrbitCam", "method": "enabled",
//    "argument": true}

#include <optional>
#include <string>

#include "engine/core/Reflect.h"

namespace ember {

struct UiBinding {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    MethodArgument argument;

    // Calls the method now; false (and a warning) when the target or its component is gone
    // or the call does not fit.
    bool invoke() const { return invokeWith(argument); }

  protected:
    bool invokeWith(const MethodArgument& arg) const;
};

struct UiValueBinding : UiBinding {
    // True when the method gets the new value instead of a fixed argument.
    bool passesValue = false;

    bool invoke(float value) const {
        return invokeWith(passesValue ? MethodArgument{value} : argument);
    }
};

namespace detail {
void readBinding(const nlohmann::json& j, UiBinding& b, ReferenceResolver& r, bool* passesValue);
nlohmann::json writeBinding(const UiBinding& b);
}  // namespace detail

template <>
struct FieldCodec<UiBinding> {
    static std::string name() { return "binding {target, component, method, argument}"; }
    static void read(const nlohmann::json& j, UiBinding& v, ReferenceResolver& r) {
        detail::readBinding(j, v, r, nullptr);
    }
    static nlohmann::json write(const UiBinding& v) { return detail::writeBinding(v); }
    static void copy(UiBinding& d, const UiBinding& s, const ReferenceRemap& m) {
        d = s;
        d.target = s.target ? m.map(s.target.get()) : nullptr;
    }
};

template <>
struct FieldCodec<UiValueBinding> {
    static std::string name() { return "value binding {target, component, method, argument}"; }
    static void read(const nlohmann::json& j, UiValueBinding& v, ReferenceResolver& r) {
        detail::readBinding(j, v, r, &v.passesValue);
    }
    static nlohmann::json write(const UiValueBinding& v) { return detail::writeBinding(v); }
    static void copy(UiValueBinding& d, const UiValueBinding& s, const ReferenceRemap& m) {
        d = s;
        d.target = s.target ? m.map(s.target.get()) : nullptr;
    }
};

}  // namespace ember
