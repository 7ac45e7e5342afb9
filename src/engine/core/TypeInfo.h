#pragma once
// Reflection: each component class declares once its fields and callable methods. The
// same declaration serves the scene loader, copies of templates, delayed calls and
// routines by name, interface button bindings and tests.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ember {

class Component;
class GameObject;
class Routine;

// A bad value in scene data, template data or a binding. The loader adds the file and
// the object path to the message.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Resolves references while fields are read from data, and remaps them while a copy is made.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    // A reference in data: {"ref": "id"} within the file, or {"template": "Name"}.
    virtual GameObject* resolve(const nlohmann::json& value) = 0;
};

class ReferenceRemap {
public:
    virtual ~ReferenceRemap() = default;
    // The copy's counterpart of an object inside the original, or the object itself.
    virtual GameObject* map(GameObject* original) const = 0;
    virtual Component* map(Component* original) const = 0;
};

// Direct access to a field of plain numbers, for readers that find the field by name once
// and then read and write it every frame without going through JSON (animation).
enum class FieldValueKind : std::uint8_t { Other, Float, Vector2, Vector3, Color };
struct FieldAccess {
    FieldValueKind kind = FieldValueKind::Other;
    // Where the field's value lives in a component of the described class (a float, a
    // Vector2, a Vector3 or a Color as kind says); empty for Other.
    std::function<void*(Component&)> address;
    // For a field with a setter: writes the value (of the kind's type) through it.
    std::function<void(Component&, const void* value)> set;
};

struct FieldInfo {
    std::string name;
    std::string typeName;  // what data gives, limits included: "number 0..1"
    std::string limits;    // of the field's check, empty without one
    FieldAccess access;
    // Reading checks the value and goes through the field's setter, if it has them.
    std::function<void(Component&, const nlohmann::json&, ReferenceResolver&)> read;
    std::function<nlohmann::json(const Component&)> write;
    std::function<void(Component& dst, const Component& src, const ReferenceRemap&)> copy;
};

// The argument a button binding or a test passes to a method.
using MethodArgument = std::variant<std::monostate, bool, int, float, std::string>;

enum class ArgumentKind { None, Bool, Int, Float, String };

struct MethodInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    // Plain methods are called; routine methods are started as routines of the behaviour.
    std::function<void(Component&, const MethodArgument&)> call;
    std::function<Routine(Component&)> routine;
};

// Which frame callbacks a class overrides, so the frame loop skips the others.
enum Phase : std::uint32_t {
    kPhaseFixedUpdate = 1u << 0,
    kPhaseUpdate = 1u << 1,
    kPhaseLateUpdate = 1u << 2,
    kPhaseAnimatorIK = 1u << 3,
    kPhaseStart = 1u << 4,
};

class TypeInfo {
public:
    TypeInfo(std::string name, const TypeInfo* base) : name_(std::move(name)), base_(base) {}

    const std::string& name() const { return name_; }
    const TypeInfo* base() const { return base_; }
    bool isA(const TypeInfo& other) const;
    bool canCreate() const { return static_cast<bool>(create_); }
    std::unique_ptr<Component> create() const;
    std::uint32_t phases() const { return phases_; }

    // Own and inherited fields and methods, the class's own first.
    const FieldInfo* field(std::string_view name) const;
    const MethodInfo* method(std::string_view name) const;
    std::vector<const FieldInfo*> allFields() const;

    // Filled by Reflect<T> once, when the class is first described.
    std::function<std::unique_ptr<Component>()> create_;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
    std::uint32_t phases_ = 0;

private:
    std::string name_;
    const TypeInfo* base_;
};

// Every described component class, by name.
class TypeRegistry {
public:
    static TypeRegistry& instance();
    void add(const TypeInfo& type);
    const TypeInfo* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, const TypeInfo*, std::less<>> types_;
};

}  // namespace ember
