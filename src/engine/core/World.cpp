/*
 * Owns the scene objects and drives them through time. frame() advances the clock and then runs
 * starts, fixed steps, updates, delayed calls, routines and registered steps in a set order.
 * syncComponent and destroyNow turn changes of activity into callbacks, and record in each
 * component's flags what it has already been told. Callbacks may create, destroy or schedule more
 * while a loop is running, so new work is appended or queued, destroy() only makes an entry, and
 * loops go by index or hold Refs. Copies are built completely before their first callback.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

namespace ember {
namespace {
World* gCurrent = nullptr;
}

World::World() {
    // Worlds can nest: the earlier one is remembered here and becomes current again when this one
    // ends.
    previous_ = gCurrent;
    gCurrent = this;
    addFrameStep(frame::kDestroy, [this](float) { processDestroys(); });
}

World::~World() {
    // Tear down without callbacks: the run is over.
    routines_.clear();
    for (auto& o : objects_) o->destroyPending_ = true;
    while (!invokeQueue_.empty()) invokeQueue_.pop();
    // Objects go before the steps and systems, so a system still exists while the destructors of
    // components run.
    objects_.clear();
    for (auto& list : steps_) list.clear();
    pendingSteps_.clear();
    while (!ownedSystems_.empty()) {
        // Systems go in reverse order of creation, and each slot is emptied before its system is
        // removed, so a lookup finds no system that is half gone.
        systems_[ownedSystems_.back().first] = nullptr;
        ownedSystems_.pop_back();
    }
    if (gCurrent == this) gCurrent = previous_;
}

std::size_t World::nextSystemSlot() {
    // One counter serves all worlds, so a slot number is never handed out twice in a run.
    static std::size_t next = 0;
    return next++;
}

World& World::current() {
    if (!gCurrent) throw std::logic_error("no world is running");
    return *gCurrent;
}

bool World::hasCurrent() { return gCurrent != nullptr; }

StoredSettings& World::settings() {
    if (!settings_) throw std::logic_error("the world has no stored settings");
    return *settings_;
}

// ---- frame -----------------------------------------------------------------

void World::frame(double unscaledDelta) {
    // Time must not run backwards: due times and the fixed-step accumulator rely on it.
    if (unscaledDelta < 0) unscaledDelta = 0;
    time_.unscaledDeltaTime_ = static_cast<float>(unscaledDelta);
    time_.unscaledTime_ += unscaledDelta;
    // The cap applies to scaled time only. A stall of 0.5 s at scale 1 gives about 0.333 s of game
    // time, while unscaled time still moves on by 0.5.
    const double scaled =
        std::min(unscaledDelta, static_cast<double>(time_.maximumDeltaTime_)) * time_.timeScale();

    runSteps(FramePhase::FrameStart, static_cast<float>(scaled));
    runStarts();

    time_.fixedAccumulator_ += scaled;
    const double step = time_.fixedDeltaTime_;
    // Whole steps are taken and the rest is carried over: with a step of 0.02, an accumulated 0.05
    // runs two steps and leaves 0.01. The small tolerance lets a sum that rounding left just short
    // of a step count as one, and a step of 0 would never end the loop.
    while (step > 0 && time_.fixedAccumulator_ >= step - 1e-9) {
        time_.fixedAccumulator_ -= step;
        time_.inFixedStep_ = true;
        runPhase(fixedList_, &Component::fixedUpdate);
        runSteps(FramePhase::BeforePhysics, time_.fixedDeltaTime_);
        runSteps(FramePhase::Physics, time_.fixedDeltaTime_);
        runSteps(FramePhase::AfterPhysics, time_.fixedDeltaTime_);
        time_.inFixedStep_ = false;
    }

    time_.deltaTime_ = static_cast<float>(scaled);
    // Game time moves only after the fixed steps, so time() read in a fixedUpdate is still that of
    // the previous frame.
    time_.time_ += scaled;
    // A second pass, so components enabled during the fixed steps have started before the updates
    // look at them.
    runStarts();
    runPhase(updateList_, &Component::update);
    runInvokes();
    runRoutines();
    runSteps(FramePhase::AfterUpdate, time_.deltaTime_);
    runPhase(lateList_, &Component::lateUpdate);
    runSteps(FramePhase::Late, time_.deltaTime_);
    runSteps(FramePhase::EndOfFrame, time_.deltaTime_);
    runSteps(FramePhase::Render, time_.deltaTime_);
    // Counted at the very end, so a routine that suspends anywhere in this frame carries this
    // frame's number and isn't resumed before the next.
    ++time_.frameCount_;
}

void World::addFrameStep(const FrameSlot& slot, std::function<void(float)> step) {
    // Queued instead of inserted, because a step may register another while runSteps is walking
    // the same list, and an insertion would shift the entries under it.
    pendingSteps_.push_back({slot, std::move(step)});
}

void World::mergePendingSteps() {
    if (pendingSteps_.empty()) return;
    for (FrameStep& s : pendingSteps_) {
        auto& list = steps_[static_cast<std::size_t>(s.slot.phase)];
        auto before = [&](const FrameStep& other) {
            if (other.slot.order != s.slot.order) return other.slot.order > s.slot.order;
            return std::string_view(other.slot.name) > std::string_view(s.slot.name);
        };
        // Goes in front of the first step that sorts after it, by order and then by name; steps
        // equal in both keep the order in which they were added.
        list.insert(std::find_if(list.begin(), list.end(), before), std::move(s));
    }
    pendingSteps_.clear();
}

void World::runSteps(FramePhase phase, float dt) {
    mergePendingSteps();
    // Steps added while these run (a system made on first use) join at the next merge.
    auto& list = steps_[static_cast<std::size_t>(phase)];
    for (std::size_t i = 0; i < list.size(); ++i) list[i].run(dt);
}

std::vector<std::string> World::frameOrder() {
    // Merges first, so steps registered since the last run are listed too.
    mergePendingSteps();
    std::vector<std::string> out;
    for (std::size_t p = 0; p < static_cast<std::size_t>(FramePhase::Count); ++p)
        for (const FrameStep& s : steps_[p])
            out.push_back(std::string(framePhaseName(static_cast<FramePhase>(p))) + ": " + s.slot.name);
    return out;
}

const char* framePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::FrameStart: return "frame start";
        case FramePhase::BeforePhysics: return "before physics";
        case FramePhase::Physics: return "physics";
        case FramePhase::AfterPhysics: return "after physics";
        case FramePhase::AfterUpdate: return "after update";
        case FramePhase::Late: return "late";
        case FramePhase::EndOfFrame: return "end of frame";
        case FramePhase::Render: return "render";
        case FramePhase::Count: break;
    }
    return "?";
}

void World::runStarts() {
    // Starts may create objects whose starts join the same pass (appended, so visited).
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        // A component disabled before its start is passed over but stays queued, since the
        // clean-up below drops only removed and started ones. It starts once it is enabled again.
        if (c->removed_ || c->started_ || !c->enabledCalled_) continue;
        // Set before the call, so a nested pass can't start it twice.
        c->started_ = true;
        c->start();
    }
    std::erase_if(pendingStart_, [](const Component* c) { return c->removed_ || c->started_; });
}

void World::runPhase(std::vector<Component*>& list, void (Component::*callback)()) {
    // Components added during the pass wait for the next frame.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->started_ && c->enabledCalled_) (c->*callback)();
    }
}

// ---- objects ---------------------------------------------------------------

GameObject& World::createObject(std::string name, Transform* parent) {
    auto o = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *o;
    objects_.push_back(std::move(o));
    // The pose of a new object counts as relative to its parent, so the world pose is not
    // preserved here.
    if (parent) ref.transform_.setParent(parent, false);
    ref.refreshActiveInHierarchy();
    return ref;
}

GameObject& World::createConstructing(std::string name, Transform* parent) {
    auto o = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *o;
    // While this flag is set syncComponent does nothing, so awake and onEnable wait until
    // finishConstruction, when fields and references are filled in.
    ref.constructing_ = true;
    objects_.push_back(std::move(o));
    if (parent) ref.transform_.setParent(parent, false);
    return ref;
}

std::unique_ptr<GameObject> World::createTemplateObject(std::string name) {
    // A template is owned by the caller and never enters objects_, so searches and scene removal
    // don't meet it, and its flag keeps syncComponent from running callbacks on it.
    auto o = std::make_unique<GameObject>(*this, std::move(name));
    o->isTemplate_ = true;
    return o;
}

void World::clearConstructing(GameObject& root) {
    root.constructing_ = false;
    const Transform* p = root.transform_.parent();
    // Works from the top down, since each child reads the result its parent has just stored.
    root.activeInHierarchy_ = root.activeSelf_ && (p ? p->gameObject().activeInHierarchy_ : true);
    for (Transform* c : root.transform_.children()) clearConstructing(c->gameObject());
}

void World::finishConstruction(GameObject& root) {
    // The whole subtree is released before the first awake runs, so an awake that looks at another
    // part of the copy finds its activity already settled.
    clearConstructing(root);
    std::vector<GameObject*> all;
    collectSubtree(root, all);
    for (GameObject* o : all) {
        Ref<GameObject> alive(o);
        // The size is read anew each round because an awake may add components, and the Ref ends
        // the loop if the object itself goes.
        for (std::size_t i = 0; alive && i < o->components_.size(); ++i) syncComponent(*o->components_[i]);
    }
}

// The answer for a type is cached as pointers to the per-class lists, not as components.
// Components added to or removed from a known class therefore show up without a new query.
const std::vector<const std::vector<Component*>*>& World::bucketsOf(const TypeInfo& type) const {
    auto it = typeQueries_.find(&type);
    if (it != typeQueries_.end()) return it->second;
    std::vector<std::pair<const TypeInfo*, const std::vector<Component*>*>> found;
    for (auto& [t, list] : byType_)
        if (t->isA(type)) found.emplace_back(t, &list);
    // The same order every run, whatever the map's: by class name.
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first->name() < b.first->name(); });
    std::vector<const std::vector<Component*>*> lists;
    for (auto& f : found) lists.push_back(f.second);
    return typeQueries_.emplace(&type, std::move(lists)).first->second;
}

bool World::wanted(const Component& c, bool includeInactive) {
    // Objects waiting to be destroyed are left out even when inactive ones are asked for.
    return !c.owner_->destroyPending_ && (includeInactive || c.owner_->activeInHierarchy());
}

void World::componentAttached(Component& c) {
    auto [bucket, added] = byType_.try_emplace(&c.type());
    // The first component of a class may belong in cached answers for its base types, so these are
    // thrown away; later ones join a list the cache already points to.
    if (added) typeQueries_.clear();
    bucket->second.push_back(&c);
    const std::uint32_t p = c.phases_;
    if (p & kPhaseFixedUpdate) fixedList_.push_back(&c);
    if (p & kPhaseUpdate) updateList_.push_back(&c);
    if (p & kPhaseLateUpdate) lateList_.push_back(&c);
    if (!c.owner_->constructing_) syncComponent(c);
}

void World::syncComponent(Component& c) {
    GameObject& o = *c.owner_;
    if (o.isTemplate_ || o.constructing_ || c.removed_) return;
    // Awake depends on the object alone: a disabled component on an active object is awoken too,
    // but gets no onEnable.
    if (o.activeInHierarchy_ && !c.awoken_ && !c.destroyPending_) {
        c.awoken_ = true;
        c.awake();
    }
    // Worked out after awake, which may have disabled the component or deactivated its object.
    const bool want = o.activeInHierarchy_ && c.enabled_ && !c.destroyPending_;
    if (want && !c.enabledCalled_) {
        // Flags change before their callbacks, so a callback that leads back here doesn't trigger
        // itself again.
        c.enabledCalled_ = true;
        // startQueued_ keeps a component that is switched off and on before its start from being
        // queued twice.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            // Only classes with a start of their own wait for it; the others are started.
            if (c.phases_ & kPhaseStart) pendingStart_.push_back(&c);
            else c.started_ = true;
        }
        c.onEnable();
    } else if (!want && c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
    // Routines end with the activity of the object; disabling just the component leaves them
    // running.
    if (!o.activeInHierarchy_) stopRoutines(c);
}

void World::syncSubtree(GameObject& root) {
    Ref<GameObject> alive(&root);
    for (std::size_t i = 0; alive && i < root.components_.size(); ++i) syncComponent(*root.components_[i]);
    if (!alive) return;
    // The children are copied as Refs because callbacks may reparent or destroy them during the
    // loop.
    std::vector<Ref<GameObject>> children;
    for (Transform* c : root.transform_.children()) children.emplace_back(&c->gameObject());
    for (auto& c : children)
        if (c) c->refreshActiveInHierarchy();
}

void World::collectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    // Parents come before their children, an order that awake and the teardown callbacks follow.
    out.push_back(&root);
    for (Transform* c : root.transform_.children()) collectSubtree(c->gameObject(), out);
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform_.parent() && !o->destroyPending_) out.push_back(o.get());
    return out;
}

namespace {
// Redirects references inside a copied tree to the copies; references to objects outside it are
// returned unchanged.
class CopyRemap final : public ReferenceRemap {
public:
    explicit CopyRemap(const std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
        for (auto& [from, to] : pairs) map_[from] = to;
    }
    GameObject* map(GameObject* original) const override {
        auto it = map_.find(original);
        return it == map_.end() ? original : it->second;
    }
    Component* map(Component* original) const override {
        auto it = map_.find(&original->gameObject());
        if (it == map_.end()) return original;
        // Copies skip components that were being destroyed; count the same way.
        auto& to = it->second->components();
        // With components A, B and C, where B is being destroyed, the copy holds only A and C, so
        // C is found at index 1.
        std::size_t j = 0;
        for (auto& c : original->gameObject().components()) {
            if (c->isBeingDestroyed()) continue;
            if (c.get() == original) return j < to.size() ? to[j].get() : nullptr;
            ++j;
        }
        return nullptr;
    }

private:
    std::unordered_map<const GameObject*, GameObject*> map_;
};
}  // namespace

GameObject& World::cloneTree(const GameObject& original, Transform* parent,
                             std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
    GameObject& copy = createConstructing(original.name(), parent);
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.activeSelf_ = original.activeSelf_;
    copy.transform_.setLocalPose(original.transform_.localPosition_, original.transform_.localRotation_,
                                 original.transform_.localScale_);
    // Each original is paired with its copy, parents first; the pairs later drive both the
    // remapping and the copying of fields.
    pairs.emplace_back(&original, &copy);
    for (auto& c : original.components_) {
        if (c->destroyPending_) continue;
        // Made with default values only. Fields are copied by copyConstructing once the whole tree
        // exists.
        auto made = c->type().create();
        made->enabled_ = c->enabled_;
        copy.attach(std::move(made));
    }
    for (Transform* child : original.transform_.children())
        cloneTree(child->gameObject(), &copy.transform_, pairs);
    return copy;
}

GameObject& World::copyConstructing(const GameObject& original, Transform* parent) {
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    GameObject& root = cloneTree(original, parent, pairs);
    // The fields wait for this point because one may refer to an object deeper in the tree, whose
    // copy has to exist before it can be mapped.
    CopyRemap remap(pairs);
    for (auto& [from, to] : pairs) {
        std::size_t j = 0;
        for (auto& src : from->components_) {
            if (src->destroyPending_) continue;
            // j advances only over components that were copied, so it stays in step with the list
            // cloneTree made.
            Component& dst = *to->components_[j++];
            for (const FieldInfo* f : src->type().allFields()) f->copy(dst, *src, remap);
        }
    }
    return root;
}

GameObject& World::instantiate(const GameObject& original, Transform* parent) {
    GameObject& root = copyConstructing(original, parent);
    // A copy without a parent takes over the world position and rotation of a nested original, but
    // keeps its local scale. This happens before the callbacks, so awake sees the final place.
    if (!parent && original.transform_.parent()) {
        root.transform_.setLocalPose(original.transform_.position(), original.transform_.rotation(),
                                     root.transform_.localScale_);
    }
    finishConstruction(root);
    return root;
}

GameObject& World::instantiate(const GameObject& original, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
    GameObject& root = copyConstructing(original, parent);
    // The pose is in world space even under a parent, and is set before finishConstruction so that
    // awake already finds it.
    root.transform_.setPosition(position);
    root.transform_.setRotation(rotation);
    finishConstruction(root);
    return root;
}

void World::notifySceneLoaded() {
    // By index, since a system may be created on first use while the others are being told.
    for (std::size_t i = 0; i < ownedSystems_.size(); ++i) ownedSystems_[i].second->sceneLoaded();
}

void World::destroy(GameObject& object, float delay) {
    if (object.isTemplate_) {
        Log::error("a template cannot be destroyed: " + object.path());
        return;
    }
    // The due time is in scaled time, so a pause also holds back delayed destruction. A delay of 0
    // or less falls due at the next destroy step.
    destroyQueue_.push_back({Ref<GameObject>(&object), nullptr, time_.time_ + std::max(0.0f, delay)});
}

void World::destroy(Component& component, float delay) {
    if (component.owner_->isTemplate_) return;
    destroyQueue_.push_back({nullptr, Ref<Component>(&component), time_.time_ + std::max(0.0f, delay)});
}

// The mark goes on the root because removeAllExceptPersistent looks only at roots, so everything
// under that root survives along with the object.
void World::dontDestroyOnLoad(GameObject& object) { object.transform_.root().gameObject().persistent_ = true; }

void World::processDestroys() {
    // Destroying can destroy more (onDestroy); a few rounds settle it.
    for (int round = 0; round < 8 && !destroyQueue_.empty(); ++round) {
        std::vector<GameObject*> objects;
        std::vector<Component*> components;
        std::vector<DestroyEntry> later;
        for (auto& e : destroyQueue_) {
            if (e.due > time_.time_) {
                later.push_back(std::move(e));
                continue;
            }
            if (e.object && !e.object->destroyPending_) objects.push_back(e.object.get());
            if (e.component && !e.component->destroyPending_) components.push_back(e.component.get());
        }
        // The queue is replaced before any callback runs, so what onDestroy adds lands in the new
        // queue and is taken up by the next round. Whatever is left after the last round waits for
        // the next destroy step.
        destroyQueue_ = std::move(later);
        if (objects.empty() && components.empty()) break;
        destroyNow(std::move(objects), std::move(components));
    }
}

void World::removeAllExceptPersistent() {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform_.parent() && !o->persistent_ && !o->destroyPending_) roots.push_back(o.get());
    // Runs at once instead of through the queue, and takes the children of each root along with
    // it.
    destroyNow(std::move(roots), {});
}

void World::destroyNow(std::vector<GameObject*> objects, std::vector<Component*> components) {
    std::vector<GameObject*> all;
    for (GameObject* o : objects) {
        // An object listed together with one of its ancestors was already gathered with that
        // subtree.
        if (o->destroyPending_) continue;
        std::vector<GameObject*> sub;
        collectSubtree(*o, sub);
        for (GameObject* s : sub)
            if (!s->destroyPending_) {
                s->destroyPending_ = true;
                all.push_back(s);
            }
    }
    std::vector<Component*> comps;
    for (GameObject* o : all)
        for (auto& c : o->components_) comps.push_back(c.get());
    for (Component* c : components)
        if (!c->owner_->destroyPending_ && !c->destroyPending_) comps.push_back(c);
    // All are marked before the first callback, so a syncComponent set off by one of them can't
    // awake or enable another that is on its way out.
    for (Component* c : comps) c->destroyPending_ = true;

    // Every onDisable comes before the first onDestroy, so components can still reach each other
    // while they switch off.
    for (Component* c : comps)
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
    for (Component* c : comps) {
        stopRoutines(*c);
        // A component that was never awoken, such as one on an object that was never active, gets
        // no onDestroy.
        if (c->awoken_) c->onDestroy();
    }
    // From here on no callbacks run. The pointers must leave every list before the owners below
    // free the components, or the next frame would follow dangling ones.
    for (Component* c : comps) c->removed_ = true;
    auto gone = [](Component* c) { return c->removed_; };
    // Gathers the distinct classes so that only the lists involved are swept, once each.
    std::vector<const TypeInfo*> types;
    for (Component* c : comps)
        if (std::find(types.begin(), types.end(), &c->type()) == types.end()) types.push_back(&c->type());
    for (const TypeInfo* t : types) std::erase_if(byType_[t], gone);
    std::erase_if(fixedList_, gone);
    std::erase_if(updateList_, gone);
    std::erase_if(lateList_, gone);
    std::erase_if(pendingStart_, gone);
    // Components removed singly are freed here; the rest are freed along with their objects.
    for (Component* c : components)
        if (!c->owner_->destroyPending_)
            std::erase_if(c->owner_->components_, [c](auto& p) { return p.get() == c; });
    std::erase_if(objects_, [](auto& o) { return o->destroyPending_; });
}

GameObject* World::find(std::string_view nameOrPath) const {
    auto slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroyPending_ || !o->activeInHierarchy() || o->name() != first) continue;
        if (slash == std::string_view::npos) return o.get();
        // A path has to begin at a root, while a plain name matches at any depth.
        if (o->transform_.parent()) continue;
        Transform* t = o->transform_.find(nameOrPath.substr(slash + 1));
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroyPending_ && o->activeInHierarchy() && o->compareTag(tag)) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyPending_ && o->activeInHierarchy() && o->compareTag(tag)) out.push_back(o.get());
    return out;
}

// ---- delayed calls ---------------------------------------------------------

void World::invoke(Behaviour& target, std::string_view method, float delay) {
    const MethodInfo* m = target.type().method(method);
    if (!m) {
        Log::error("no method " + std::string(method) + " on " + target.type().name() + " of " +
                   target.gameObject().path() + " to call later");
        return;
    }
    // There is no value to pass at the due time, so only methods without an argument qualify;
    // routine methods are started instead of called.
    if (!m->routine && m->argument != ArgumentKind::None) {
        Log::error("method " + std::string(method) + " of " + target.type().name() +
                   " takes an argument and cannot be called later by name");
        return;
    }
    // One record per method counts the calls still to come and holds the epoch that the queue
    // entries are checked against.
    auto it = std::find_if(target.invokes_.begin(), target.invokes_.end(),
                           [&](const Behaviour::PendingInvokes& p) { return p.method == m; });
    if (it == target.invokes_.end()) it = target.invokes_.insert(target.invokes_.end(), {m, 0, 0});
    ++it->count;
    invokeQueue_.push({time_.time_ + std::max(0.0f, delay), ++invokeSeq_, Ref<Behaviour>(&target), m,
                       it->epoch});
}

void World::cancelInvoke(Behaviour& target, std::string_view method) {
    for (auto& p : target.invokes_)
        if (p.method->name == method) {
            // The queue can't be searched, so its entries stay and go out of date. After two calls
            // at epoch 0, a cancel sets the count to 0 and the epoch to 1; a new call then carries
            // epoch 1, and the old two are dropped when they come up.
            p.count = 0;
            ++p.epoch;
        }
}

void World::cancelInvoke(Behaviour& target) {
    for (auto& p : target.invokes_) {
        p.count = 0;
        ++p.epoch;
    }
}

bool World::isInvoking(const Behaviour& target, std::string_view method) const {
    // Answers from the counts, so calls cancelled but still queued don't show.
    return std::any_of(target.invokes_.begin(), target.invokes_.end(),
                       [&](const Behaviour::PendingInvokes& p) { return p.count > 0 && p.method->name == method; });
}

bool World::isInvoking(const Behaviour& target) const {
    return std::any_of(target.invokes_.begin(), target.invokes_.end(),
                       [](const Behaviour::PendingInvokes& p) { return p.count > 0; });
}

void World::runInvokes() {
    // Calls scheduled while this pass runs wait for the next frame.
    const std::uint64_t last = invokeSeq_;
    while (!invokeQueue_.empty()) {
        const InvokeEntry& top = invokeQueue_.top();
        if (top.due > time_.time_ || top.seq > last) break;
        // Copied before the pop, which ends the life of the entry top refers to.
        InvokeEntry e = top;
        invokeQueue_.pop();
        Behaviour* b = e.target.get();
        if (!b || b->removed_) continue;
        auto it = std::find_if(b->invokes_.begin(), b->invokes_.end(),
                               [&](const Behaviour::PendingInvokes& p) { return p.method == e.method; });
        if (it == b->invokes_.end() || it->epoch != e.epoch || it->count == 0) continue;  // cancelled
        // Lowered before the call, so a method that asks isInvoking about itself counts only
        // further calls, and it may schedule itself again.
        --it->count;
        if (e.method->routine)
            startRoutine(*b, e.method->name);
        else
            e.method->call(*b, {});
    }
}

// ---- routines --------------------------------------------------------------

void World::startRoutine(Component& owner, Routine routine, std::string name) {
    if (!routine) return;
    // Returning here leaves the coroutine to `routine`, whose destructor frees it before it has
    // run at all.
    if (!owner.owner_->activeInHierarchy() || owner.destroyPending_) {
        Log::warning("routine " + name + " not started: " + owner.gameObject().path() + " is inactive");
        return;
    }
    // Entries are allocated singly, so `e` stays valid when the routine starts others and the
    // vector grows.
    routines_.push_back(std::make_unique<RoutineEntry>());
    RoutineEntry& e = *routines_.back();
    e.owner = Ref<Component>(&owner);
    e.handle = routine.release();
    e.name = std::move(name);
    // Coroutines are created suspended; this runs the first stretch at once, up to its first wait
    // or its end.
    resumeRoutine(e);
}

bool World::startRoutine(Component& owner, std::string_view method) {
    const MethodInfo* m = owner.type().method(method);
    if (!m || !m->routine) {
        Log::error("no routine " + std::string(method) + " on " + owner.type().name() + " of " +
                   owner.gameObject().path());
        return false;
    }
    startRoutine(owner, m->routine(owner), m->name);
    return true;
}

void World::stopRoutine(Component& owner, std::string_view name) {
    // Only marks the entries, as a routine may stop itself or its owner while it runs; runRoutines
    // removes them later.
    for (auto& e : routines_)
        if (e->owner.get() == &owner && e->name == name) e->cancelled = true;
}

void World::stopRoutines(Component& owner) {
    for (auto& e : routines_)
        if (e->owner.get() == &owner) e->cancelled = true;
}

int World::routineCount(const Component& owner) const {
    int n = 0;
    for (auto& e : routines_)
        if (e->owner.get() == &owner && !e->cancelled && e->handle && !e->handle.done()) ++n;
    return n;
}

bool World::resumeRoutine(RoutineEntry& e) {
    auto& p = e.handle.promise();
    // Cleared so that a suspension that sets no wait of its own counts as one until the next
    // frame.
    p.wait = WaitKind::None;
    // Keeps runRoutines from erasing this entry while its coroutine is on the stack.
    e.running = true;
    e.handle.resume();
    e.running = false;
    // An exception was stored in the promise instead of leaving resume(); it is logged here and
    // ends only this routine.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            Log::error("routine " + e.name + " failed: " + ex.what());
        } catch (...) {
            Log::error("routine " + e.name + " failed");
        }
        p.error = nullptr;
        e.cancelled = true;
        return false;
    }
    if (e.handle.done()) {
        e.cancelled = true;
        return false;
    }
    e.suspendedFrame = time_.frameCount_;
    // The wait counts from the clock at the moment of suspension: 0.5 s begun at time 3 is due at
    // 3.5. A wait of 0 still lasts until the next frame.
    if (p.wait == WaitKind::ScaledSeconds) e.resumeAt = time_.time_ + p.seconds;
    if (p.wait == WaitKind::RealSeconds) e.resumeAt = time_.unscaledTime_ + p.seconds;
    return true;
}

void World::runRoutines() {
    // Routines started during the pass are left for the next frame; they have already run their
    // first stretch.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.cancelled || e.suspendedFrame >= time_.frameCount_) continue;
        Component* owner = e.owner.get();
        if (!owner || owner->destroyPending_ || !owner->owner_->activeInHierarchy()) {
            e.cancelled = true;
            continue;
        }
        auto& p = e.handle.promise();
        bool due = false;
        switch (p.wait) {
            case WaitKind::ScaledSeconds: due = time_.time_ >= e.resumeAt - 1e-9; break;
            case WaitKind::RealSeconds: due = time_.unscaledTime_ >= e.resumeAt - 1e-9; break;
            // The condition is asked once per pass, and only for a routine that suspended in an
            // earlier frame.
            case WaitKind::Until: due = p.until && p.until(); break;
            case WaitKind::NextFrame:
            case WaitKind::None: due = true; break;
        }
        if (due) resumeRoutine(*routines_[i]);
    }
    std::erase_if(routines_,
                  [](const std::unique_ptr<RoutineEntry>& e) { return e->cancelled && !e->running; });
}

// ---- quitting --------------------------------------------------------------

void World::deliverQuit() {
    // Gathered as Refs first, since a quit callback may add or remove objects. Inactive objects
    // are included, but only components that were awoken are told.
    std::vector<Ref<Component>> all;
    for (auto& o : objects_)
        if (!o->destroyPending_)
            for (auto& c : o->components_) all.emplace_back(c.get());
    for (auto& c : all)
        if (c && c->awoken_) c->onApplicationQuit();
    // Fired last, after the components have had their turn.
    application_.fireQuitting();
}

}  // namespace ember
