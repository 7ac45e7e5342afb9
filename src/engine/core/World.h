#pragma once
// The world runs the frame loop of the engine contract over every live scene object:
// the behaviours' callbacks, delayed calls and routines, and the steps of the engine's
// systems in the slots of FramePhase.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/FramePhase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace ember {

class Behaviour;
class StoredSettings;
struct MethodInfo;

// An engine subsystem (input, physics, navigation, animation, audio, scenes, ...): made
// when first asked for, it lives as long as its world and runs in the frame through the
// steps it adds (World::addFrameStep).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // After a scene has been loaded and its objects have woken.
    virtual void sceneLoaded() {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code runs in; the newest one alive.
    static World& current();
    static bool hasCurrent();

    // One frame of the given real duration (seconds).
    void frame(double unscaledDelta);

    Time& time() { return time_; }
    Random& random() { return random_; }
    Application& application() { return application_; }
    StoredSettings& settings();
    bool hasSettings() const { return settings_ != nullptr; }
    void setSettings(StoredSettings* settings) { settings_ = settings; }

    // Systems are created when first asked for and live as long as the world.
    // Looked up by a slot number each class gets once per program: a few loads, no hashing,
    // since components ask for their systems every frame.
    template <class S>
    S& system() {
        if (S* s = findSystem<S>()) return *s;
        auto made = std::make_unique<S>(*this);
        S& ref = *made;
        const std::size_t slot = systemSlot<S>();
        if (slot >= systems_.size()) systems_.resize(slot + 1, nullptr);
        systems_[slot] = made.get();
        ownedSystems_.emplace_back(slot, std::move(made));
        return ref;
    }
    template <class S>
    S* findSystem() {
        const std::size_t slot = systemSlot<S>();
        return slot < systems_.size() ? static_cast<S*>(systems_[slot]) : nullptr;
    }

    // Runs `step` in its slot of every frame from the next time that slot comes round, for
    // as long as the world lives. The argument is the fixed step in the fixed-step phases and
    // the frame's scaled time elsewhere.
    void addFrameStep(const FrameSlot& slot, std::function<void(float dt)> step);
    // "phase: name" of every step, in the order they run.
    std::vector<std::string> frameOrder();

    // Objects.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // A copy of an object (template or live) with its children and components;
    // references that pointed into the original point into the copy.
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& original, const Vector3& position,
                            const Quaternion& rotation, Transform* parent = nullptr);
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component, float delay = 0);
    void dontDestroyOnLoad(GameObject& object);

    // Lookups over live objects (active ones unless said otherwise).
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findObjectsWithTag(std::string_view tag) const;
    // By type, from a registry of live components by class, not a scan of every object.
    // Order: by class, then in the order the components were added.
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (const std::vector<Component*>* bucket : bucketsOf(T::staticType()))
            for (Component* c : *bucket)
                if (wanted(*c, includeInactive)) return static_cast<T*>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const std::vector<Component*>* bucket : bucketsOf(T::staticType()))
            for (Component* c : *bucket)
                if (wanted(*c, includeInactive)) out.push_back(static_cast<T*>(c));
        return out;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> roots() const;

    // Delayed calls of a behaviour's own described methods, in scaled time.
    void invoke(Behaviour& target, std::string_view method, float delay);
    void cancelInvoke(Behaviour& target, std::string_view method);
    void cancelInvoke(Behaviour& target);
    bool isInvoking(const Behaviour& target, std::string_view method) const;
    bool isInvoking(const Behaviour& target) const;
    // Queued entries, cancelled ones included until they come due.
    std::size_t pendingInvokeCount() const { return invokeQueue_.size(); }

    // Routines: runs the routine at once up to its first wait.
    void startRoutine(Component& owner, Routine routine, std::string name = {});
    bool startRoutine(Component& owner, std::string_view method);
    void stopRoutine(Component& owner, std::string_view name);
    void stopRoutines(Component& owner);
    int routineCount(const Component& owner) const;

    // Quitting: onApplicationQuit on every component, then the quitting listeners.
    bool quitRequested() const { return application_.quitRequested(); }
    void deliverQuit();

    // Building objects without callbacks, then waking them in hierarchy order. Used by
    // the scene loader and by copies.
    GameObject& createConstructing(std::string name, Transform* parent);
    void finishConstruction(GameObject& root);
    // A copy still under construction: fields copied and remapped, no callbacks yet.
    GameObject& copyConstructing(const GameObject& original, Transform* parent);
    // Drops an object tree that was never finished (a failed load), without callbacks.
    void discardConstructing(GameObject& root) { destroyNow({&root}, {}); }
    // Tells the systems that a scene has been loaded and woken.
    void notifySceneLoaded();
    // Templates are owned elsewhere and never simulated.
    std::unique_ptr<GameObject> createTemplateObject(std::string name);
    void removeAllExceptPersistent();

private:
    friend class GameObject;
    friend class Component;

    struct InvokeEntry {
        double due;
        std::uint64_t seq;
        Ref<Behaviour> target;
        const MethodInfo* method;
        std::uint32_t epoch;
        bool operator>(const InvokeEntry& o) const {
            return due != o.due ? due > o.due : seq > o.seq;
        }
    };
    struct RoutineEntry {
        Ref<Component> owner;
        Routine::Handle handle;
        std::string name;
        double resumeAt = 0;
        long suspendedFrame = 0;
        bool cancelled = false;
        bool running = false;
        RoutineEntry() = default;
        RoutineEntry(const RoutineEntry&) = delete;
        RoutineEntry& operator=(const RoutineEntry&) = delete;
        ~RoutineEntry() {
            if (handle) handle.destroy();
        }
    };
    struct DestroyEntry {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
    };

    void componentAttached(Component& c);
    void syncComponent(Component& c);
    void syncSubtree(GameObject& root);
    void runStarts();
    void runPhase(std::vector<Component*>& list, void (Component::*callback)());
    void runInvokes();
    void runRoutines();
    bool resumeRoutine(RoutineEntry& e);
    void runSteps(FramePhase phase, float dt);
    // The registry's lists of the class and of every class derived from it.
    const std::vector<const std::vector<Component*>*>& bucketsOf(const TypeInfo& type) const;
    static bool wanted(const Component& c, bool includeInactive);
    void mergePendingSteps();
    void processDestroys();
    void destroyNow(std::vector<GameObject*> objects, std::vector<Component*> components);
    void collectSubtree(GameObject& root, std::vector<GameObject*>& out);
    void clearConstructing(GameObject& root);
    GameObject& cloneTree(const GameObject& original, Transform* parent,
                          std::vector<std::pair<const GameObject*, GameObject*>>& pairs);

    struct FrameStep {
        FrameSlot slot;
        std::function<void(float)> run;
    };

    Time time_;
    Random random_;
    Application application_;
    StoredSettings* settings_ = nullptr;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> fixedList_, updateList_, lateList_;
    // Live components by their exact class (map nodes keep the lists in place), and the
    // answers of bucketsOf, forgotten whenever a class gets its first component.
    std::unordered_map<const TypeInfo*, std::vector<Component*>> byType_;
    mutable std::unordered_map<const TypeInfo*, std::vector<const std::vector<Component*>*>> typeQueries_;
    std::vector<Component*> pendingStart_;
    std::priority_queue<InvokeEntry, std::vector<InvokeEntry>, std::greater<>> invokeQueue_;
    std::uint64_t invokeSeq_ = 0;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<DestroyEntry> destroyQueue_;
    template <class S>
    static std::size_t systemSlot() {
        static const std::size_t slot = nextSystemSlot();
        return slot;
    }
    static std::size_t nextSystemSlot();

    std::vector<WorldSystem*> systems_;  // by slot; empty where a class has none here
    // In order of creation, torn down in reverse: later systems may use earlier ones.
    std::vector<std::pair<std::size_t, std::unique_ptr<WorldSystem>>> ownedSystems_;
    std::vector<FrameStep> steps_[static_cast<std::size_t>(FramePhase::Count)];
    std::vector<FrameStep> pendingSteps_;
    World* previous_ = nullptr;
};

}  // namespace ember
