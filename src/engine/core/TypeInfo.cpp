/*
 * Looks up class descriptions and their members by walking from a class up its chain of bases, and
 * keeps a registry from class name to description.
 */
#include "engine/core/TypeInfo.h"

#include "engine/core/Component.h"

namespace ember {

// Calling this while canCreate() is false throws std::bad_function_call.
std::unique_ptr<Component> TypeInfo::create() const { return create_(); }

bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

// The nearest class wins, so a field declared again in a derived class hides the base's.
const FieldInfo* TypeInfo::field(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const FieldInfo& f : t->fields_)
            if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const MethodInfo& m : t->methods_)
            if (m.name == name) return &m;
    return nullptr;
}

// Unlike field(), this keeps a base field that a derived one hides.
std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const FieldInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const FieldInfo& f : t->fields_) out.push_back(&f);
    return out;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

// Only the address is stored, so the description must outlive its entry; a second type of the same
// name replaces the first.
void TypeRegistry::add(const TypeInfo& type) { types_[type.name()] = &type; }

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : types_) out.push_back(n);
    return out;
}

}  // namespace ember
