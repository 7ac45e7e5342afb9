#pragma once
// Components live on scene objects. The lifecycle callbacks are called by the World in
// the frame order of the engine contract; a class overrides the ones it needs.

#include <cstdint>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace ember {

class Collider;
class GameObject;
class Transform;
class World;
struct Collision;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    virtual const TypeInfo& type() const = 0;

    // Enabled flag: only enabled components on active objects get their callbacks.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Between its removal starting and its end (onDisable, onDestroy).
    bool isBeingDestroyed() const { return destroyPending_; }
    // Its start has run; until then it gets no frame callbacks.
    bool hasStarted() const { return started_; }
    // Enabled on an active object, and told so (onEnable delivered).
    bool receivesCallbacks() const { return started_ && enabledCalled_; }

    template <class T>
    T* getComponent() const;

    // Lifecycle.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}
    // Contacts, delivered after each fixed step.
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onParticleCollision(GameObject& /*other*/) {}
    virtual void onAnimatorIK(int /*layer*/) {}
    // The object's layer changed (colliders take it into their contact filter).
    virtual void onLayerChanged() {}

    // Calls a described method by name with an argument; false (and a log line) if the
    // class has no such method or the argument does not fit.
    bool callMethod(std::string_view method, const MethodArgument& argument = {});

    // Reflection of the base; derived classes get theirs from EMBER_COMPONENT.
    static const TypeInfo& staticType();

private:
    friend class GameObject;
    friend class World;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable delivered and onDisable not yet
    bool startQueued_ = false;
    bool destroyPending_ = false;
    bool removed_ = false;
    std::uint32_t phases_ = 0;
};

}  // namespace ember

// Inside a component class: declares its reflection. The class's .cpp defines
// `void Class::describe(ember::Reflect<Class>& r)` and says EMBER_REGISTER(Class).
#define EMBER_COMPONENT(Class, Base)                                        \
public:                                                                     \
    using BaseType = Base;                                                  \
    static const ::ember::TypeInfo& staticType();                           \
    const ::ember::TypeInfo& type() const override { return staticType(); } \
    static void describe(::ember::Reflect<Class>& r);                       \
                                                                            \
private:
