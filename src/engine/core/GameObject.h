/*
 * Holds one scene object, which owns its transform by value and its components through unique
 * pointers; the raw pointers it hands out are borrowed. The typed searches go through the
 * component list in order of attachment and pass over components whose destruction is pending. The
 * searches in children and parents repeat that along the transform tree.
 */
#pragma once
// A scene object: name, tag, layer, activation, a transform and its components.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace ember {

class World;

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return *world_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // "A/B/C" of names from the root.
    std::string path() const;

    // Between its removal starting and its end.
    bool isBeingDestroyed() const { return destroyPending_; }

    // Templates are never simulated; copies of them are.
    bool isTemplate() const { return isTemplate_; }
    // Survives scene loads (roots only).
    bool persistent() const { return persistent_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* addComponent() {
        // The pointer is taken first, because attach takes over the ownership.
        auto c = std::make_unique<T>();
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    Component* addComponent(const TypeInfo& type);

    // T may be a base class or an interface, since the match is by dynamic_cast. The first match
    // wins, and null means there is none.
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        return out;
    }
    Component* getComponent(const TypeInfo& type) const;

    // Self first, then children depth first; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search of its whole branch. Templates are exempt because
        // their activeInHierarchy_ is held at false, which would otherwise hide their contents.
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        // Begins with this object itself and, unlike the searches in children, looks into inactive
        // objects too.
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }

private:
    friend class World;
    friend class Component;
    friend class Transform;

    void attach(std::unique_ptr<Component> component);
    void refreshActiveInHierarchy();
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
        // One list is filled through the whole walk, so an object's components come before those
        // of its children.
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* c : transform_.children())
            c->gameObject().collectInChildren<T>(out, includeInactive);
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Cached from activeSelf_ and the parent's value by refreshActiveInHierarchy. It starts false,
    // so the first refresh that finds the object active counts as a change.
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool persistent_ = false;
    bool destroyPending_ = false;
    bool constructing_ = false;  // being built by the loader or a copy: no callbacks yet
    Transform transform_;
    // Declared after transform_, so the components are destroyed first and the transform still
    // exists while their destructors run.
    std::vector<std::unique_ptr<Component>> components_;
};

// Defined here because the body needs the complete GameObject, which Component.h only declares.
template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

}  // namespace ember
