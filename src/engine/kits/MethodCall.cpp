/*
 * Turns a component and method name from scene data into a call on an object. Reading checks both
 * names against the type registry, so a misspelt one fails at load; callOn looks the type up again
 * by name for each call and stores no pointer to a component.
 */
#include "engine/kits/MethodCall.h"

#include "engine/core/Log.h"

namespace ember {

bool MethodCall::callOn(GameObject& target) const {
    const TypeInfo* type = TypeRegistry::instance().find(component);
    // An unregistered type and an object without that component end in the same warning and false.
    Component* c = type ? target.getComponent(*type) : nullptr;
    if (!c) {
        Log::warning("\"" + target.name() + "\" has no " + component + " to call " + method +
                     " on");
        return false;
    }
    return c->callMethod(method);
}

void FieldCodec<MethodCall>::read(const nlohmann::json& j, MethodCall& v, ReferenceResolver&) {
    if (!j.is_object())
        detail::wrongType("a method call {\"component\": \"Type\", \"method\": \"name\"}", j);
    // Filled apart from `v`, which is assigned after the last check, so a LoadError leaves the old
    // value untouched. A missing key leaves its string empty for the lookups below to reject.
    MethodCall out;
    for (const auto& [key, value] : j.items()) {
        if (key != "component" && key != "method")
            throw LoadError("unknown key \"" + key +
                            "\" in a method call (it has component, method)");
        if (!value.is_string())
            throw LoadError(key + ": " + "must be a text, got " + excerpt(value));
        (key == "component" ? out.component : out.method) = value.get<std::string>();
    }
    const TypeInfo* type = TypeRegistry::instance().find(out.component);
    if (!type) throw LoadError("component: unknown component type \"" + out.component + "\"");
    const MethodInfo* m = type->method(out.method);
    if (!m) throw LoadError("method: " + out.component + " has no method \"" + out.method + "\"");
    if (m->argument != ArgumentKind::None)
        throw LoadError("method: " + out.component + "." + out.method + " takes an argument");
    v = std::move(out);
}

nlohmann::json FieldCodec<MethodCall>::write(const MethodCall& v) {
    return {{"component", v.component}, {"method", v.method}};
}

}  // namespace ember
