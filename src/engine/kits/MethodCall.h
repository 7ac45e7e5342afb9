#pragma once
// A described method of a component class, called by name on an object: what scene data
// wires to happen at a moment (a hit effect's event, a start call). In data:
//   {"component": "RobotController", "method": "patrol"}
// Both keys are required; the class must exist and describe a method of that name that
// takes no argument, or the data does not load.

#include <string>

#include "engine/core/Reflect.h"

namespace ember {

struct MethodCall {
    std::string component;
    std::string method;

    bool empty() const { return component.empty(); }
    // Calls it on the first component of the class on `target`; false, with a log line,
    // when the object has none.
    bool callOn(GameObject& target) const;
};

template <>
struct FieldCodec<MethodCall> {
    static std::string name() { return "method call {component, method}"; }
    static void read(const nlohmann::json& j, MethodCall& v, ReferenceResolver&);
    static nlohmann::json write(const MethodCall& v);
    static void copy(MethodCall& d, const MethodCall& s, const ReferenceRemap&) { d = s; }
};

}  // namespace ember
