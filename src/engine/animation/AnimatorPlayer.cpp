/*
 * Plays an animator's state machine and writes the sampled curves into transforms, active flags
 * and component fields. The constructor resolves parameters and curves to pointers and channel
 * indices once; after that each step advances the clocks, lets at most one transition fire and
 * then poses the objects. A transition with a duration keeps the old state running beside the new
 * one until the fade ends, and the two are sampled into per-channel buffers and mixed. Values
 * travel as four floats whatever they drive, so sampling, blending, reading and writing share one
 * form.
 */
#include "engine/animation/AnimatorPlayer.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"

namespace ember {

AnimatorPlayer::AnimatorPlayer(Animator& animator,
                               std::shared_ptr<const AnimatorController> controller)
    : animator_(animator), controller_(std::move(controller)) {
    bind();
    // The requested name has to be looked up before enter, which overwrites animator_.state_ with
    // the name of the state really entered.
    const int asked = controller_->findState(animator_.state_);
    enter(asked >= 0 ? asked : controller_->defaultState);
}

// Fills parameters_ in the controller's order, because conditions refer to parameters by index,
// and curveChannels_ in clip and curve order for the same reason.
void AnimatorPlayer::bind() {
    // Declared parameters get their defaults unless code has set them already. The
    // animator's maps never drop an entry, so the slots stay valid.
    for (const AnimatorParameter& p : controller_->parameters) {
        ParameterSlot s;
        switch (p.kind) {
            case ParameterKind::Bool:
                s.flag = &animator_.bools_.try_emplace(p.name, p.number != 0).first->second;
                break;
            // A trigger starts unset whatever number its declaration carries.
            case ParameterKind::Trigger:
                s.flag = &animator_.triggers_.try_emplace(p.name, false).first->second;
                break;
            case ParameterKind::Float:
                s.number = &animator_.floats_.try_emplace(p.name, p.number).first->second;
                break;
            case ParameterKind::Int:
                // The cast drops the fraction, so a default of 2.7 becomes 2.
                s.integer =
                    &animator_.ints_.try_emplace(p.name, static_cast<int>(p.number)).first->second;
                break;
        }
        parameters_.push_back(s);
    }
    for (const AnimationClip& clip : controller_->clips) {
        std::vector<int> map;
        // A curve that can't be bound still gets its -1 entry, which keeps the map parallel to
        // clip.curves.
        for (const AnimationCurve& curve : clip.curves) map.push_back(bindCurve(clip, curve));
        curveChannels_.push_back(std::move(map));
    }
    // The buffers are sized only now that every clip has added its channels; they are indexed by
    // channel, and no channel is added later.
    for (auto& v : sampled_) v.resize(channels_.size());
    marks_.resize(channels_.size());
}

// Resolves a curve to the object and value it drives, then returns the index of a matching channel
// or of a new one. Failure is logged and gives -1, which sampling and fading pass over, so the
// clip's other curves still play.
int AnimatorPlayer::bindCurve(const AnimationClip& clip, const AnimationCurve& curve) {
    auto skip = [&](const std::string& why) {
        Log::error("Animator on " + animator_.gameObject().path() + ": controller \"" +
                   controller_->name + "\": clip \"" + clip.name + "\": " + curve.label() + ": " +
                   why + "; the curve is left out");
        return -1;
    };
    Transform* t =
        curve.path.empty() ? &animator_.transform() : animator_.transform().find(curve.path);
    if (!t) return skip("no object \"" + curve.path + "\" under the animator");
    GameObject& o = t->gameObject();
    Channel c;
    // For transform and active curves the game object's life guards the raw pointers; a field
    // curve replaces it with its component, which can go away earlier than the object.
    c.life = &o;
    c.transform = t;
    c.object = &o;
    switch (curve.property) {
        case CurveProperty::Position:
            c.kind = ChannelKind::Position;
            break;
        case CurveProperty::Rotation:
            c.kind = ChannelKind::Rotation;
            break;
        case CurveProperty::Scale:
            c.kind = ChannelKind::Scale;
            break;
        case CurveProperty::Active:
            c.kind = ChannelKind::Active;
            break;
        case CurveProperty::Field: {
            Component* component = o.getComponent(*curve.component);
            if (!component) return skip("the object has no " + curve.component->name());
            c.life = static_cast<Object*>(component);
            void* field = curve.field->access.address(*component);
            // Only fields with a setter fill these two; write takes a null access to mean that
            // storing the value is enough.
            if (curve.field->access.set) {
                c.component = component;
                c.access = &curve.field->access;
            }
            switch (curve.field->access.kind) {
                case FieldValueKind::Float:
                    c.kind = ChannelKind::Float;
                    break;
                case FieldValueKind::Vector2:
                    c.kind = ChannelKind::Vector2;
                    break;
                case FieldValueKind::Vector3:
                    c.kind = ChannelKind::Vector3;
                    break;
                case FieldValueKind::Color:
                    c.kind = ChannelKind::Color;
                    break;
                case FieldValueKind::Other:
                    return skip("the field is not a number, vector or colour");
            }
            c.address = field;
            // A single component of a colour or vector is addressed directly and becomes a plain
            // Float channel. For example, channel 3 of a colour points at its alpha. The last
            // branch treats whatever is left as a Vector2, so a number field has to come with
            // channel -1.
            if (curve.channel >= 0) {
                const int ch = curve.channel;
                if (c.kind == ChannelKind::Color) {
                    Color* col = static_cast<Color*>(field);
                    c.address = ch == 0 ? &col->r : ch == 1 ? &col->g : ch == 2 ? &col->b : &col->a;
                } else if (c.kind == ChannelKind::Vector3) {
                    Vector3* v = static_cast<Vector3*>(field);
                    c.address = ch == 0 ? &v->x : ch == 1 ? &v->y : &v->z;
                } else {
                    Vector2* v = static_cast<Vector2*>(field);
                    c.address = ch == 0 ? &v->x : &v->y;
                }
                c.kind = ChannelKind::Float;
            }
            break;
        }
    }
    if (curve.property == CurveProperty::Position || curve.property == CurveProperty::Scale)
        c.axis = static_cast<std::int8_t>(curve.channel);
    // Clips that drive the same thing share its channel, so a cross-fade blends them.
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        const Channel& e = channels_[i];
        // Kind is compared as well as address, since a vector and its first component can start at
        // the same address. Transform curves have a null address and are told apart by kind, axis
        // and transform, so a whole position and its x axis stay separate channels.
        if (e.kind == c.kind && e.axis == c.axis && e.transform == c.transform &&
            e.address == c.address)
            return static_cast<int>(i);
    }
    channels_.push_back(std::move(c));
    return static_cast<int>(channels_.size() - 1);
}

// Not wrapped for loops: 3 seconds into a 2 second clip gives 1.5. A state with no clip, or one of
// zero length, counts as played once, so an exit time of up to 1 lets it leave at once.
float AnimatorPlayer::normalizedTime() const {
    const int clip = clipOf(state_);
    if (clip < 0) return 1;
    const float length = controller_->clips[static_cast<std::size_t>(clip)].length;
    return length > 0 ? time_ / length : 1;
}

// Expects a valid state index. It resets only the current state's clock, so a caller that fades
// must save the old state and time first.
void AnimatorPlayer::enter(int state) {
    state_ = state;
    time_ = 0;
    animator_.state_ = controller_->states[static_cast<std::size_t>(state)].name;
}

void AnimatorPlayer::play(int state) {
    from_ = -1;
    enter(state);
}

// Only tests and changes nothing, so triggers read here stay set until fire consumes them. A
// transition with neither exit time nor conditions holds at once.
bool AnimatorPlayer::holds(const AnimatorTransition& t) const {
    if (t.exitTime && normalizedTime() < *t.exitTime) return false;
    for (const TransitionCondition& c : t.conditions) {
        const ParameterSlot& p = parameters_[static_cast<std::size_t>(c.parameter)];
        // For bools and triggers v is just 0 and goes unused; the flag tests below need a
        // parameter of one of those kinds, as the flag pointer is null for the others.
        const float v = p.number ? *p.number : p.integer ? static_cast<float>(*p.integer) : 0.0f;
        bool ok = false;
        switch (c.test) {
            case ConditionTest::IsTrue:
            case ConditionTest::IsSet:
                ok = *p.flag;
                break;
            case ConditionTest::IsFalse:
                ok = !*p.flag;
                break;
            case ConditionTest::Greater:
                ok = v > c.threshold;
                break;
            case ConditionTest::Less:
                ok = v < c.threshold;
                break;
            // The comparison is exact, so a float parameter has to match the threshold to the last
            // bit.
            case ConditionTest::Equals:
                ok = v == c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void AnimatorPlayer::fire(const AnimatorTransition& t) {
    // Only the transition that fires clears its triggers; one that was tested and failed leaves
    // them for a later frame.
    for (const TransitionCondition& c : t.conditions)
        if (c.test == ConditionTest::IsSet)
            *parameters_[static_cast<std::size_t>(c.parameter)].flag = false;
    if (t.duration > 0) {
        // What a state does not animate blends with its value as the fade begins.
        for (int clip : {clipOf(state_), clipOf(t.to)}) {
            if (clip < 0) continue;
            // Both clips' channels are covered, because a channel sampled by just one side uses
            // base for the other. Reading has to happen now, before the fade's first frame writes
            // over the values.
            for (int ch : curveChannels_[static_cast<std::size_t>(clip)])
                if (ch >= 0 && channels_[static_cast<std::size_t>(ch)].life)
                    channels_[static_cast<std::size_t>(ch)].base =
                        read(channels_[static_cast<std::size_t>(ch)]);
        }
        // Saved before enter replaces state_ and zeroes time_; from_ being set is also what marks
        // a fade as running.
        from_ = state_;
        fromTime_ = time_;
        fade_ = 0;
        fadeLength_ = t.duration;
    } else {
        // The source's pose at the moment it ends, so a clip that runs to its exit time
        // leaves its last key even where the next state plays nothing.
        apply();
    }
    enter(t.to);
}

void AnimatorPlayer::step(float dt) {
    if (started_) {
        const auto& states = controller_->states;
        // Each state's clock runs at its own speed, while the fade runs on plain dt: with dt 0.1
        // and a state speed of 2, the clip moves 0.2 seconds and the fade 0.1.
        time_ += dt * states[static_cast<std::size_t>(state_)].speed;
        if (from_ >= 0) {
            fromTime_ += dt * states[static_cast<std::size_t>(from_)].speed;
            fade_ += dt;
            // Clearing from_ before the check below lets a new transition fire in the very frame
            // the fade ends. Until then none can, since only one source state is kept.
            if (fade_ >= fadeLength_) from_ = -1;
        }
    }
    started_ = true;
    if (from_ < 0) {
        const AnimatorTransition* next = nullptr;
        // Skipping transitions to the current state keeps a condition that stays true from
        // restarting it every frame. A state's own transitions have no such check and may re-enter
        // it.
        for (const AnimatorTransition& t : controller_->anyState)
            if (t.to != state_ && holds(t)) {
                next = &t;
                break;
            }
        if (!next)
            for (const AnimatorTransition& t :
                 controller_->states[static_cast<std::size_t>(state_)].transitions)
                if (holds(t)) {
                    next = &t;
                    break;
                }
        if (next) fire(*next);
    }
    // Runs after any transition, so a new state is shown at time 0 in the same frame it is
    // entered.
    apply();
}

AnimatorPlayer::Value AnimatorPlayer::sampleValue(const Channel& c, const AnimationCurve& curve,
                                                  float time) const {
    Value v{};
    curve.sample(time, v.data());
    // Rotation curves are keyed as Euler angles, so the keys interpolate as angles; the result
    // becomes a quaternion here to match what read returns and apply blends.
    if (c.kind == ChannelKind::Rotation) {
        const Quaternion q = Quaternion::euler(v[0], v[1], v[2]);
        v = {q.x, q.y, q.z, q.w};
    }
    return v;
}

// Mark is 1 for the state being left and 2 for the one being entered; it picks the buffer and is
// also a bit in marks_, so a channel both clips drive ends up with 3.
void AnimatorPlayer::sampleClip(int clip, float time, std::uint8_t mark) {
    if (clip < 0) return;
    const AnimationClip& c = controller_->clips[static_cast<std::size_t>(clip)];
    const float at = c.clipTime(time);
    const std::vector<int>& map = curveChannels_[static_cast<std::size_t>(clip)];
    std::vector<Value>& out = sampled_[mark - 1];
    for (std::size_t i = 0; i < c.curves.size(); ++i) {
        const int ch = map[i];
        if (ch < 0) continue;
        const auto k = static_cast<std::size_t>(ch);
        out[k] = sampleValue(channels_[k], c.curves[i], at);
        marks_[k] |= mark;
    }
}

void AnimatorPlayer::apply() {
    // Without a fade the samples go straight to their targets and the buffers stay untouched. A
    // state with no clip writes nothing, so the objects keep their last pose.
    if (from_ < 0) {
        const int clip = clipOf(state_);
        if (clip < 0) return;
        const AnimationClip& c = controller_->clips[static_cast<std::size_t>(clip)];
        const float at = c.clipTime(time_);
        const std::vector<int>& map = curveChannels_[static_cast<std::size_t>(clip)];
        for (std::size_t i = 0; i < c.curves.size(); ++i) {
            if (map[i] < 0) continue;
            const Channel& ch = channels_[static_cast<std::size_t>(map[i])];
            if (ch.life) write(ch, sampleValue(ch, c.curves[i], at));
        }
        return;
    }
    // Only the marks are cleared. Samples from earlier frames stay in sampled_, so an entry may be
    // used only when its mark bit is set.
    std::fill(marks_.begin(), marks_.end(), 0);
    sampleClip(clipOf(from_), fromTime_, 1);
    sampleClip(clipOf(state_), time_, 2);
    // The division is sound because from_ is set only by fire, and only for a duration above 0.
    // With 0.1 of a 0.4 second fade gone w is 0.25, which takes a value from 2 towards 10 to 4.
    const float w = std::clamp(fade_ / fadeLength_, 0.0f, 1.0f);
    for (std::size_t k = 0; k < channels_.size(); ++k) {
        const Channel& ch = channels_[k];
        const std::uint8_t m = marks_[k];
        if (!m || !ch.life) continue;
        const Value& to = m & 2 ? sampled_[1][k] : ch.base;
        // Stepped channels follow the destination from the fade's first frame.
        if (ch.kind == ChannelKind::Active) {
            // If only the old state drives the active flag, it is left alone for the whole fade.
            if (m & 2) write(ch, to);
            continue;
        }
        const Value& from = m & 1 ? sampled_[0][k] : ch.base;
        Value v;
        if (ch.kind == ChannelKind::Rotation) {
            const Quaternion q = Quaternion::slerp({from[0], from[1], from[2], from[3]},
                                                   {to[0], to[1], to[2], to[3]}, w);
            v = {q.x, q.y, q.z, q.w};
        } else {
            for (std::size_t i = 0; i < 4; ++i) v[i] = from[i] + (to[i] - from[i]) * w;
        }
        write(ch, v);
    }
}

// Packs the channel's present value in the layout write expects, with unused places 0; a single
// axis goes in the first place.
AnimatorPlayer::Value AnimatorPlayer::read(const Channel& c) {
    auto vec = [&](const Vector3& p) -> Value {
        if (c.axis >= 0) return {c.axis == 0 ? p.x : c.axis == 1 ? p.y : p.z, 0, 0, 0};
        return {p.x, p.y, p.z, 0};
    };
    switch (c.kind) {
        case ChannelKind::Position:
            return vec(c.transform->localPosition());
        case ChannelKind::Scale:
            return vec(c.transform->localScale());
        case ChannelKind::Rotation: {
            const Quaternion q = c.transform->localRotation();
            return {q.x, q.y, q.z, q.w};
        }
        case ChannelKind::Active:
            return {c.object->activeSelf() ? 1.0f : 0.0f, 0, 0, 0};
        case ChannelKind::Float:
            return {*static_cast<const float*>(c.address), 0, 0, 0};
        case ChannelKind::Vector2: {
            const auto& v = *static_cast<const Vector2*>(c.address);
            return {v.x, v.y, 0, 0};
        }
        case ChannelKind::Vector3:
            return vec(*static_cast<const Vector3*>(c.address));
        case ChannelKind::Color: {
            const auto& col = *static_cast<const Color*>(c.address);
            return {col.r, col.g, col.b, col.a};
        }
    }
    return {};
}

// The inverse of read. The caller must have checked that life still exists, because the pointers
// are used unchecked.
void AnimatorPlayer::write(const Channel& c, const Value& v) {
    auto vec = [&](Vector3 p) {
        // For a single axis the other two keep their present values, so separate x, y and z curves
        // can build up one position.
        if (c.axis < 0) return Vector3{v[0], v[1], v[2]};
        (c.axis == 0 ? p.x : c.axis == 1 ? p.y : p.z) = v[0];
        return p;
    };
    // Unchanged poses are not written, so a held clip does not mark its transforms moved.
    switch (c.kind) {
        case ChannelKind::Position: {
            const Vector3 p = vec(c.transform->localPosition());
            if (p != c.transform->localPosition()) c.transform->setLocalPosition(p);
            break;
        }
        case ChannelKind::Scale: {
            const Vector3 s = vec(c.transform->localScale());
            if (s != c.transform->localScale()) c.transform->setLocalScale(s);
            break;
        }
        case ChannelKind::Rotation: {
            const Quaternion q{v[0], v[1], v[2], v[3]};
            if (q != c.transform->localRotation()) c.transform->setLocalRotation(q);
            break;
        }
        case ChannelKind::Active: {
            // Curves yield floats, so 0.5 and above counts as active.
            const bool active = v[0] >= 0.5f;
            if (c.object->activeSelf() != active) c.object->setActive(active);
            break;
        }
        // Fields are stored without comparing, unlike the transform values above.
        case ChannelKind::Float:
            *static_cast<float*>(c.address) = v[0];
            break;
        case ChannelKind::Vector2:
            *static_cast<Vector2*>(c.address) = {v[0], v[1]};
            break;
        case ChannelKind::Vector3:
            *static_cast<Vector3*>(c.address) = {v[0], v[1], v[2]};
            break;
        case ChannelKind::Color:
            *static_cast<Color*>(c.address) = {v[0], v[1], v[2], v[3]};
            break;
    }
    // The setter gets the whole field even when c.address points at one component: after writing
    // only alpha, it is handed the full colour. It runs on every write, changed or not.
    if (c.access) c.access->set(*c.component, c.access->address(*c.component));
}

}  // namespace ember
