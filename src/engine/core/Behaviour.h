#pragma once
// Base of the game's components: the lifecycle of Component plus delayed calls of the
// behaviour's own methods by name, routines, and short forms of the world's services.

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

namespace ember {

class Behaviour : public Component {
    EMBER_COMPONENT(Behaviour, Component)

public:
    // Calls the described method `method` after `delay` seconds of scaled time.
    void invoke(std::string_view method, float delay) { world().invoke(*this, method, delay); }
    void cancelInvoke(std::string_view method) { world().cancelInvoke(*this, method); }
    void cancelInvoke() { world().cancelInvoke(*this); }
    bool isInvoking(std::string_view method) const { return world().isInvoking(*this, method); }
    bool isInvoking() const { return world().isInvoking(*this); }

    void startRoutine(Routine routine) { world().startRoutine(*this, std::move(routine)); }
    // A described routine method, by name; stoppable by that name.
    bool startRoutine(std::string_view method) { return world().startRoutine(*this, method); }
    void stopRoutine(std::string_view method) { world().stopRoutine(*this, method); }
    void stopAllRoutines() { world().stopRoutines(*this); }

    Time& time() const { return world().time(); }
    Random& random() const { return world().random(); }

    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr) const {
        return world().instantiate(original, parent);
    }
    GameObject& instantiate(const GameObject& original, const Vector3& position,
                            const Quaternion& rotation, Transform* parent = nullptr) const {
        return world().instantiate(original, position, rotation, parent);
    }
    void destroy(GameObject& object, float delay = 0) const { world().destroy(object, delay); }
    void destroy(Component& component, float delay = 0) const {
        world().destroy(component, delay);
    }
    template <class T>
    T* findObjectOfType() const {
        return world().findObjectOfType<T>();
    }

private:
    friend class World;
    // Per method: calls still pending, and an epoch that cancelling advances so that the
    // queued entries of earlier epochs are skipped when they come due.
    struct PendingInvokes {
        const MethodInfo* method;
        std::uint32_t count;
        std::uint32_t epoch;
    };
    std::vector<PendingInvokes> invokes_;
};

}  // namespace ember
