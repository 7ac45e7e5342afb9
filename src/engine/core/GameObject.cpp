/*
 * Keeps an object's activation, layer and component list in step with the world. setActive changes
 * the object's own flag; refreshActiveInHierarchy then works out the effective one from the
 * parent's and leaves the subtree to the world or, during construction, to a plain recursion.
 * Components enter through attach, which fills in their owner before the world hears of them.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ember {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Children are destroyed with their parent by the world; detach what is left.
    if (transform_.parent_) std::erase(transform_.parent_->children_, &transform_);
    for (Transform* c : transform_.children_) c->parent_ = nullptr;
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::error("layer out of range 0..31 for " + path() + ": " + std::to_string(layer));
        return;
    }
    if (layer_ == layer) return;
    layer_ = layer;
    // Goes by index and reads the size anew, so a callback that adds components does not
    // invalidate the loop.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->onLayerChanged();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
    const Transform* p = transform_.parent();
    bool now = activeSelf_ && (p ? p->gameObject().activeInHierarchy_ : !isTemplate_);
    if (isTemplate_) now = false;
    // Children depend on this flag, not on activeSelf_, so an unchanged result leaves the subtree
    // as it is: activating an object under an inactive parent ends here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (!constructing_) world_->syncSubtree(*this);
    else
        for (Transform* c : transform_.children()) c->gameObject().refreshActiveInHierarchy();
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent())
        p = t->gameObject().name() + "/" + p;
    return p;
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.canCreate()) return nullptr;
    auto c = type.create();
    Component* raw = c.get();
    attach(std::move(c));
    return raw;
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (c->type().isA(type) && !c->destroyPending_) return c.get();
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> component) {
    // The reference stays good after the move below, since the component itself keeps its place on
    // the heap.
    Component& c = *component;
    c.owner_ = this;
    c.phases_ = c.type().phases();
    components_.push_back(std::move(component));
    if (!isTemplate_) world_->componentAttached(c);
}

}  // namespace ember
