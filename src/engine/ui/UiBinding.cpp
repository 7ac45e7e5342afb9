/*
 * Loads, saves and runs the links from an interface event to an operation on an object or one of
 * its components. readBinding checks names, target and argument against the registered types, so a
 * mistake stops the load with a LoadError. invokeWith looks the component up again by name at each
 * call, because the scene may have changed since. Two operations lie outside the type
 * descriptions, SetActive on the object and the enabled switch on a component, and both functions
 * must treat them alike.
 */
#include "engine/ui/UiBinding.h"

#include "engine/core/Log.h"

namespace ember {
namespace {

const char* kindName(ArgumentKind k) {
    switch (k) {
        case ArgumentKind::None:
            return "no argument";
        case ArgumentKind::Bool:
            return "true or false";
        case ArgumentKind::Int:
            return "an integer";
        case ArgumentKind::Float:
            return "a number";
        case ArgumentKind::String:
            return "a text";
    }
    return "?";
}

// The object's own operation, which no component type describes.
constexpr const char* kObject = "GameObject";
constexpr const char* kSetActive = "SetActive";
// Every component's switch, unless its type describes a method of that name.
constexpr const char* kEnabled = "enabled";

}  // namespace

// Returns false when the call cannot be made, and does not throw for a vanished target or
// component: both can disappear during play after a load that was correct.
bool UiBinding::invokeWith(const MethodArgument& arg) const {
    GameObject* o = target.get();
    if (!o) {
        Log::warning("binding " + component + "." + method + ": the target object is gone");
        return false;
    }
    if (component == kObject) {
        const bool* active = std::get_if<bool>(&arg);
        if (method != kSetActive || !active) {
            Log::warning("binding GameObject." + method + ": only SetActive with true or false");
            return false;
        }
        o->setActive(*active);
        return true;
    }
    const TypeInfo* type = TypeRegistry::instance().find(component);
    Component* c = type ? o->getComponent(*type) : nullptr;
    if (!c) {
        Log::warning("binding " + component + "." + method + ": " + o->path() + " has no " +
                     component);
        return false;
    }
    // A described method named enabled wins over the built-in switch; readBinding decides by the
    // same rule.
    if (method == kEnabled && !c->type().method(kEnabled)) {
        const bool* on = std::get_if<bool>(&arg);
        if (!on) return false;
        c->setEnabled(*on);
        return true;
    }
    return c->callMethod(method, arg);
}

namespace detail {

// Everything is built in a local binding and moved to b after the last check, so a LoadError
// leaves b and passesValue as they were. A null passesValue means the caller has no event value to
// hand on, so a Float method then needs a written argument.
void readBinding(const nlohmann::json& j, UiBinding& b, ReferenceResolver& r, bool* passesValue) {
    if (!j.is_object()) wrongType("a binding {target, component, method, argument}", j);
    for (auto& [key, _] : j.items())
        if (key != "target" && key != "component" && key != "method" && key != "argument")
            throw LoadError("binding: unknown key \"" + key + "\"");
    for (const char* key : {"target", "component", "method"})
        if (!j.contains(key)) throw LoadError(std::string("binding: missing \"") + key + "\"");
    if (!j["component"].is_string()) throw LoadError("binding: \"component\" must be a type name");
    if (!j["method"].is_string()) throw LoadError("binding: \"method\" must be a method name");

    UiBinding out;
    out.component = j["component"].get<std::string>();
    out.method = j["method"].get<std::string>();
    const bool onObject = out.component == kObject;
    const TypeInfo* type = onObject ? nullptr : TypeRegistry::instance().find(out.component);
    if (!onObject && !type)
        throw LoadError("binding: unknown component type \"" + out.component + "\"");
    const MethodInfo* m = type ? type->method(out.method) : nullptr;
    const bool switches = type && !m && out.method == kEnabled;
    // Past this check m is null only for SetActive and the enabled switch.
    if (onObject ? out.method != kSetActive : !m && !switches)
        throw LoadError("binding: " + out.component + " has no method \"" + out.method + "\"");

    if (j["target"].is_null()) throw LoadError("binding: \"target\" must name an object");
    GameObject* o = r.resolve(j["target"]);
    if (!o) throw LoadError("binding: \"target\" must name an object");
    if (type && !o->getComponent(*type))
        throw LoadError("binding: object \"" + o->name() + "\" has no " + out.component);
    out.target = o;

    // Those two cases must be tested before m is read. Both take a bool, while a routine takes no
    // argument whatever its description says.
    const ArgumentKind want = onObject || switches ? ArgumentKind::Bool
                              : m->routine         ? ArgumentKind::None
                                                   : m->argument;
    const std::string where = out.component + "." + out.method;
    bool dynamic = false;
    if (!j.contains("argument") || j["argument"].is_null()) {
        // Leaving the argument out of a Float method marks the binding as dynamic when the caller
        // allows it. A slider bound to Image.setFillAmount without an argument is such a case;
        // writing 0.5 makes it a fixed call instead.
        if (want == ArgumentKind::Float && passesValue)
            dynamic = true;
        else if (want != ArgumentKind::None)
            throw LoadError("binding: " + where + " needs an argument: " + kindName(want));
    } else {
        const nlohmann::json& a = j["argument"];
        auto bad = [&] {
            return LoadError("binding: " + where + " takes " + kindName(want) + ", got " +
                             jsonKind(a));
        };
        switch (want) {
            // A superfluous argument is an error rather than ignored; only null counts as absent.
            case ArgumentKind::None:
                throw bad();
            case ArgumentKind::Bool:
                if (!a.is_boolean()) throw bad();
                out.argument = a.get<bool>();
                break;
            case ArgumentKind::Int:
                // The JSON library keeps 1 and 1.0 apart: an Int method refuses 1.0, while a Float
                // method takes either.
                if (!a.is_number_integer()) throw bad();
                out.argument = a.get<int>();
                break;
            case ArgumentKind::Float:
                if (!a.is_number()) throw bad();
                out.argument = a.get<float>();
                break;
            case ArgumentKind::String:
                if (!a.is_string()) throw bad();
                out.argument = a.get<std::string>();
                break;
        }
    }
    b.target = out.target;
    b.component = std::move(out.component);
    b.method = std::move(out.method);
    b.argument = std::move(out.argument);
    if (passesValue) *passesValue = dynamic;
}

nlohmann::json writeBinding(const UiBinding& b) {
    nlohmann::json out = {
        {"target", refJson(b.target.get())}, {"component", b.component}, {"method", b.method}};
    // An empty argument holds std::monostate and gets no key at all, the form readBinding takes as
    // absent, so a dynamic binding or one without an argument reads back the same way.
    std::visit(
        [&](const auto& v) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                out["argument"] = v;
        },
        b.argument);
    return out;
}

}  // namespace detail
}  // namespace ember
