/*
 * Connects a component to its owner: the transform and the world are reached through the owning
 * object, and a change of the enabled flag is passed on to the world. callMethod looks a method up
 * in the type's reflection, then starts a routine or makes the call. GameObject::attach sets the
 * owner, so a component's constructor cannot use these paths yet.
 */
#include "engine/core/Component.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ember {

const TypeInfo& Component::staticType() {
    static const TypeInfo info("Component", nullptr);
    return info;
}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

World& Component::world() const { return owner_->world(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Templates and objects still being built just keep the flag; the world is not told.
    if (!owner_->isTemplate_ && !owner_->constructing_) world().syncComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_->activeInHierarchy() && !owner_->isTemplate_;
}

bool Component::callMethod(std::string_view name, const MethodArgument& argument) {
    const MethodInfo* m = type().method(name);
    if (!m) {
        Log::error("no method " + std::string(name) + " on " + type().name() + " of " +
                   owner_->path());
        return false;
    }
    // Routines leave before the argument check: their argument is neither compared nor passed on.
    if (m->routine) return world().startRoutine(*this, name);
    // In the order of MethodArgument's alternatives, because index() picks the entry.
    static constexpr ArgumentKind kinds[] = {ArgumentKind::None, ArgumentKind::Bool,
                                             ArgumentKind::Int, ArgumentKind::Float,
                                             ArgumentKind::String};
    if (kinds[argument.index()] != m->argument) {
        Log::error("wrong argument for " + type().name() + "." + std::string(name) + " of " +
                   owner_->path());
        return false;
    }
    m->call(*this, argument);
    return true;
}

EMBER_REGISTER(Behaviour)
void Behaviour::describe(Reflect<Behaviour>&) {}

}  // namespace ember
