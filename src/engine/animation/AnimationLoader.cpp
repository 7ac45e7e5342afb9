/*
 * Turns the JSON description of an animator controller into a finished `AnimatorController`,
 * handed out as a shared pointer to const, or throws a `LoadError` naming the source and the place
 * in it. `loadFile` parses a file and passes the result to `load`, which makes one `Reader` for
 * that call and lets it walk the data from the top down. Names used in the data (states, clips,
 * parameters) become indices into the controller's vectors, so whatever is referred to has to be
 * registered before the text that refers to it is read. Each helper checks the form of what it
 * reads and throws at the first mistake, so a caller gets a complete controller or none.
 */
#include "engine/animation/AnimationLoader.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Reflect.h"

namespace ember {

using nlohmann::json;

namespace {

json readControllerFile(const std::filesystem::path& file) { return readJsonFile(file); }

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// The codec's `read` takes a resolver, and a curve's value has no scene objects to refer to.
// Should a codec ask for one anyway, the error thrown here passes through `Reader::value`, which
// adds the place in the data.
class NoReferences final : public ReferenceResolver {
  public:
    GameObject* resolve(const json&) override {
        throw LoadError("clips do not animate references");
    }
};

// Reads one value through the codec scene fields use, so both accept the same forms.
template <class V>
V readValue(const json& j) {
    NoReferences none;
    V v{};
    FieldCodec<V>::read(j, v, none);
    return v;
}

// Holds nothing but the label of the source; the controller being built is passed along as an
// argument. The `where` text grows on the way down, for example `clip "run": curve 2: key 0`, so
// an error deep inside still tells the whole way to it.
class Reader {
  public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    // The order of the steps matters: states name clips, and their conditions name parameters, so
    // both lists must be complete before any state is read. The const `operator[]` of the JSON
    // library requires the key to exist, which is why each access comes after a `contains` check.
    std::shared_ptr<const AnimatorController> read(const json& data) {
        auto c = std::make_shared<AnimatorController>();
        // A label "anim/hero.json" gives the name "hero".
        c->name = std::filesystem::path(file_).stem().string();
        // An empty place: `fail` then writes only the label and the message.
        const std::string top;
        if (!data.is_object()) throw fail(top, "a controller must be a JSON object");
        // A misspelt key is an error here and at the levels below, instead of being skipped
        // without a word.
        keys(data, top, {"parameters", "clips", "states", "anyState", "defaultState"});
        if (data.contains("parameters")) parameters(data["parameters"], *c);
        if (data.contains("clips")) {
            const json& clips = object(data["clips"], top, "clips");
            // The library's default object type iterates its keys in sorted order, so a clip's
            // index follows its name and not its position in the text.
            for (auto& [name, clip] : clips.items()) c->clips.push_back(readClip(name, clip));
        }
        if (!data.contains("states") || !data["states"].is_object() || data["states"].empty())
            throw fail(top, "field \"states\": expected an object of one or more states");
        // First pass: each state gets its name and neutral values (no clip, speed 1, no
        // transitions). This lets a transition lead to a state that comes later, or back to its
        // own.
        for (auto& [name, _] : data["states"].items()) c->states.push_back({name, -1, 1, {}});
        // Second pass: fills in the entries in place. The lookup cannot fail, since the first pass
        // added these same names, and nothing is appended to `states` meanwhile, so the reference
        // given to `readState` stays valid.
        for (auto& [name, state] : data["states"].items())
            readState(state, "state " + inQuotes(name),
                      c->states[static_cast<std::size_t>(c->findState(name))], *c);
        // Read after the states are named, because these transitions have target states too.
        if (data.contains("anyState")) c->anyState = transitions(data["anyState"], "anyState", *c);
        if (!data.contains("defaultState") || !data["defaultState"].is_string())
            throw fail(top, "field \"defaultState\": expected a state name");
        // Required even when there is a single state; no state is picked by default.
        c->defaultState = stateIndex(data["defaultState"], top, "defaultState", *c);
        return c;
    }

  private:
    // Builds the error and leaves the `throw` to the caller, so each failing branch visibly ends
    // there. A full message reads like `hero.json: clip "run": field "length": expected more than
    // 0 seconds`.
    LoadError fail(const std::string& where, const std::string& what) const {
        return LoadError(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }
    LoadError fieldFail(const std::string& where, std::string_view field,
                        const std::string& what) const {
        return fail(where, "field " + inQuotes(field) + ": " + what);
    }

    void keys(const json& o, const std::string& where,
              std::initializer_list<std::string_view> allowed) const {
        for (auto& [key, _] : o.items())
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
                throw fail(where, "unknown key " + inQuotes(key));
    }
    // Returns its argument, so the check can be wrapped around the access that uses the value.
    // `list` works the same way.
    const json& object(const json& v, const std::string& where, std::string_view field) const {
        if (!v.is_object())
            throw fieldFail(where, field, "expected an object, got " + detail::jsonKind(v));
        return v;
    }
    // A named entry of an object of entries (a parameter, clip or state).
    void entry(const json& v, const std::string& where) const {
        if (!v.is_object()) throw fail(where, "expected an object, got " + detail::jsonKind(v));
    }
    const json& list(const json& v, const std::string& where, std::string_view field) const {
        if (!v.is_array())
            throw fieldFail(where, field, "expected a list, got " + detail::jsonKind(v));
        return v;
    }
    // `min` itself is accepted; a caller that needs more than the minimum has to test for that, as
    // `readClip` does for the length.
    float number(const json& v, const std::string& where, std::string_view field, float min) const {
        if (!v.is_number())
            throw fieldFail(where, field, "expected a number, got " + detail::jsonKind(v));
        const float f = v.get<float>();
        // Written as a negated comparison so that a NaN, for which every ordering test is false,
        // is refused as well.
        if (!(f >= min)) throw fieldFail(where, field, "expected at least " + json(min).dump());
        return f;
    }
    std::string text(const json& v, const std::string& where, std::string_view field) const {
        if (!v.is_string())
            throw fieldFail(where, field, "expected a text, got " + detail::jsonKind(v));
        return v.get<std::string>();
    }
    // The codec knows nothing of the file, so its message is wrapped in the place and field before
    // it goes on. Exceptions of other types pass through unchanged.
    template <class V>
    V value(const json& v, const std::string& where, std::string_view field) const {
        try {
            return readValue<V>(v);
        } catch (const LoadError& e) {
            throw fieldFail(where, field, e.what());
        }
    }
    // Works only once the first pass in `read` has registered the state names.
    int stateIndex(const json& v, const std::string& where, std::string_view field,
                   const AnimatorController& c) const {
        const std::string name = text(v, where, field);
        const int i = c.findState(name);
        if (i < 0) throw fieldFail(where, field, "unknown state " + inQuotes(name));
        return i;
    }

    // A default of whichever kind is kept as a float: true becomes 1, and an int is converted,
    // which is exact up to 16777216 in size; 16777217 would be rounded to that.
    void parameters(const json& data, AnimatorController& c) const {
        object(data, "", "parameters");
        for (auto& [name, p] : data.items()) {
            const std::string where = "parameter " + inQuotes(name);
            entry(p, where);
            keys(p, where, {"kind", "default"});
            if (!p.contains("kind"))
                throw fieldFail(where, "kind", "missing (bool, trigger, float or int)");
            const std::string kind = text(p["kind"], where, "kind");
            // The 0 stays when no default is given: false for a bool, unset for a trigger, zero
            // for the numbers.
            AnimatorParameter out{name, ParameterKind::Bool, 0};
            const json* d = p.contains("default") ? &p["default"] : nullptr;
            if (kind == "bool") {
                out.kind = ParameterKind::Bool;
                if (d) out.number = value<bool>(*d, where, "default") ? 1.0f : 0.0f;
            } else if (kind == "trigger") {
                out.kind = ParameterKind::Trigger;
                // Refused whatever its value, so even `"default": false` is an error for a
                // trigger.
                if (d)
                    throw fieldFail(where, "default", "a trigger has no default (it starts unset)");
            } else if (kind == "float") {
                out.kind = ParameterKind::Float;
                if (d) out.number = value<float>(*d, where, "default");
            } else if (kind == "int") {
                out.kind = ParameterKind::Int;
                if (d) out.number = static_cast<float>(value<int>(*d, where, "default"));
            } else {
                throw fieldFail(
                    where, "kind",
                    "unknown kind " + inQuotes(kind) + " (bool, trigger, float or int)");
            }
            c.parameters.push_back(std::move(out));
        }
    }

    // The length is the time of the latest key over all curves, unless the data gives one. Curves
    // that end at 0.8 and 1.5 seconds make a clip of 1.5.
    AnimationClip readClip(const std::string& name, const json& data) const {
        const std::string where = "clip " + inQuotes(name);
        entry(data, where);
        keys(data, where, {"loop", "length", "curves"});
        AnimationClip clip;
        clip.name = name;
        if (data.contains("loop")) clip.loop = value<bool>(data["loop"], where, "loop");
        if (data.contains("curves")) {
            const json& curves = list(data["curves"], where, "curves");
            for (std::size_t i = 0; i < curves.size(); ++i) {
                clip.curves.push_back(readCurve(curves[i], where + ": curve " + std::to_string(i)));
                // Each new curve is compared with those before it, so no two curves of a clip
                // drive the same value and the result does not depend on their order.
                for (std::size_t k = 0; k < i; ++k)
                    if (overlap(clip.curves[k], clip.curves[i]))
                        throw fail(where + ": curve " + std::to_string(i),
                                   "animates what curve " + std::to_string(k) + " does (" +
                                       clip.curves[k].label() + ")");
            }
        }
        // `back()` needs a key to exist, which `readCurve` guarantees by refusing an empty list;
        // times increase, so the last one is the curve's largest.
        for (const AnimationCurve& c : clip.curves)
            clip.length = std::max(clip.length, c.times.back());
        if (data.contains("length")) {
            // Replaces the length worked out from the keys, and may be shorter or longer than
            // that.
            clip.length = number(data["length"], where, "length", 0);
            // `number` lets 0 through, so it is refused here. Without the field a clip can still
            // have length 0: when it has no curves, or keys at time 0 only.
            if (clip.length <= 0) throw fieldFail(where, "length", "expected more than 0 seconds");
        }
        return clip;
    }

    // A channel of -1 means the whole value and so clashes with each single channel: "position"
    // overlaps "position.x", while "position.x" and "position.y" can stand side by side. For the
    // object's own properties `component` and `field` are null on both sides and compare equal.
    static bool overlap(const AnimationCurve& a, const AnimationCurve& b) {
        return a.path == b.path && a.property == b.property && a.field == b.field &&
               (a.component == b.component || !a.component || !b.component) &&
               (a.channel < 0 || b.channel < 0 || a.channel == b.channel);
    }

    // An empty path means the animated object itself. Otherwise each part between slashes must be
    // a name: "A/B" gives "A" and then "B", while "/A", "A/" and "A//B" each yield an empty part
    // and are refused.
    void readPath(const json& v, const std::string& where, AnimationCurve& curve) const {
        curve.path = text(v, where, "path");
        if (curve.path.empty()) return;
        // A view into `curve.path`, which therefore must not change while the loop runs.
        std::string_view rest = curve.path;
        while (true) {
            const auto slash = rest.find('/');
            // Without a slash left, `find` gives `npos` and `substr` takes all that remains, so
            // the last part is checked before the loop ends.
            const std::string_view part = rest.substr(0, slash);
            if (part.empty() || part == "." || part == "..")
                throw fieldFail(
                    where, "path",
                    inQuotes(curve.path) +
                        " is not a path of object names under the animated one (\"A/B\")");
            if (slash == std::string_view::npos) break;
            rest = rest.substr(slash + 1);
        }
    }

    // Settles what the curve drives and how many floats each key holds. It has to run before the
    // keys are read, because `readKeyValue` picks the form of a value by `property` and `width`.
    void readProperty(const json& data, const std::string& where, AnimationCurve& curve) const {
        if (!data.contains("property")) throw fieldFail(where, "property", "missing");
        const std::string property = text(data["property"], where, "property");
        const auto dot = property.find('.');
        // "position.x" splits into "position" and "x". Without a dot `base` is the whole text and
        // `channel` is empty.
        const std::string base = property.substr(0, dot);
        const std::string channel = dot == std::string::npos ? "" : property.substr(dot + 1);
        // The position of the letter in `letters` is the channel number: "y" in "xyz" gives 1. A
        // keyed channel is a single number, hence the width of 1.
        auto channelIndex = [&](std::string_view letters) {
            const auto i = letters.find(channel);
            // The size test is needed because `find` would also accept "xy" as a piece of "xyz",
            // and an empty channel, as in "position.", at index 0.
            if (channel.size() != 1 || i == std::string_view::npos)
                throw fieldFail(where, "property",
                                inQuotes(property) + ": no channel " + inQuotes(channel) +
                                    " (one of " + std::string(letters) + ")");
            curve.channel = static_cast<int>(i);
            curve.width = 1;
        };
        // Without a component the curve drives the object itself, and only the four built-in
        // properties are known.
        if (!data.contains("component")) {
            if (base == "position" || base == "scale") {
                curve.property =
                    base == "position" ? CurveProperty::Position : CurveProperty::Scale;
                curve.width = 3;
                // Comes after the width of 3 is set, since a channel narrows it to 1.
                if (dot != std::string::npos) channelIndex("xyz");
            } else if (property == "rotation") {
                // Compares the full text and not `base`, so "rotation.x" ends up as an unknown
                // property: rotation is keyed only as a whole. The same holds for "active".
                curve.property = CurveProperty::Rotation;
                curve.width = 3;
            } else if (property == "active") {
                curve.property = CurveProperty::Active;
                curve.width = 1;
            } else {
                throw fieldFail(
                    where, "property",
                    "unknown property " + inQuotes(property) +
                        " (position, rotation, scale, active, or a field with \"component\")");
            }
            return;
        }
        const std::string typeName = text(data["component"], where, "component");
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type)
            throw fieldFail(where, "component", "unknown component type " + inQuotes(typeName));
        const FieldInfo* field = type->field(base);
        if (!field)
            throw fieldFail(where, "property", typeName + " has no field " + inQuotes(base));
        curve.property = CurveProperty::Field;
        curve.component = type;
        curve.field = field;
        // The width of the whole field comes first; a channel, if one is named, overrides it
        // below.
        switch (field->access.kind) {
            case FieldValueKind::Other:
                throw fieldFail(where, "property",
                                typeName + "." + base + " is a " + field->typeName +
                                    ", not a number, vector or colour");
            case FieldValueKind::Float:
                curve.width = 1;
                break;
            case FieldValueKind::Vector2:
                curve.width = 2;
                break;
            case FieldValueKind::Vector3:
                curve.width = 3;
                break;
            case FieldValueKind::Color:
                curve.width = 4;
                break;
        }
        // The whole field is driven, so `channel` keeps its -1.
        if (dot == std::string::npos) return;
        switch (field->access.kind) {
            case FieldValueKind::Vector2:
                channelIndex("xy");
                break;
            case FieldValueKind::Vector3:
                channelIndex("xyz");
                break;
            case FieldValueKind::Color:
                channelIndex("rgba");
                break;
            // Only a single number gets here, as `Other` has already thrown in the switch above.
            default:
                throw fieldFail(where, "property",
                                typeName + "." + base + " is a number: it has no channels");
        }
    }

    // Never returns an empty optional: an unknown name throws. That is why the callers dereference
    // the result without a test.
    std::optional<KeyShape> shape(const json& v, const std::string& where) const {
        const std::string name = text(v, where, "ease");
        // "Step" is not one of the `Ease` values but a flag of its own, so it is recognised before
        // the ease names are tried.
        if (name == "Step") return KeyShape{true, Ease::Linear};
        if (auto e = easeFromName(name)) return KeyShape{false, *e};
        throw fieldFail(where, "ease",
                        "unknown ease " + inQuotes(name) + " (Step, " + easeNames() + ")");
    }

    // Appends exactly `width` floats, which keeps `values` in step with `times`: with a width of
    // 3, key 2 starts at index 6.
    void readKeyValue(const json& v, const std::string& where, AnimationCurve& curve) const {
        auto push = [&](std::initializer_list<float> fs) {
            curve.values.insert(curve.values.end(), fs);
        };
        // Must come before the test for width 1, which an active flag also has: its keys are
        // written as true or false, not as numbers.
        if (curve.property == CurveProperty::Active)
            return push({value<bool>(v, where, "value") ? 1.0f : 0.0f});
        if (curve.width == 1) return push({value<float>(v, where, "value")});
        // Single channels have left by now, so position, rotation and scale all have three floats
        // here, like a Vector3 field.
        if (curve.property != CurveProperty::Field || curve.width == 3) {
            const Vector3 p = value<Vector3>(v, where, "value");
            return push({p.x, p.y, p.z});
        }
        if (curve.width == 2) {
            const Vector2 p = value<Vector2>(v, where, "value");
            return push({p.x, p.y});
        }
        // Widths 1, 2 and 3 are dealt with, which leaves a colour field keyed as a whole.
        const Color c = value<Color>(v, where, "value");
        push({c.r, c.g, c.b, c.a});
    }

    // Fills `times`, `values` and `shapes` together, one entry (or `width` floats) per key, with
    // at least one key and strictly increasing times.
    AnimationCurve readCurve(const json& data, const std::string& where) const {
        if (!data.is_object())
            throw fail(where, "a curve must be an object, got " + detail::jsonKind(data));
        keys(data, where, {"path", "component", "property", "ease", "keys"});
        AnimationCurve curve;
        if (data.contains("path")) readPath(data["path"], where, curve);
        readProperty(data, where, curve);
        const bool stepped = curve.property == CurveProperty::Active;
        // The curve's own "ease" is what its keys use when they name none. With neither given, an
        // active flag steps and anything else goes linearly.
        KeyShape fallback{stepped, Ease::Linear};
        if (data.contains("ease")) fallback = *shape(data["ease"], where);
        // There is nothing between on and off to ease through. The same test is made for each key,
        // as a key can override the curve's ease.
        if (stepped && !fallback.step) throw fieldFail(where, "ease", "an active flag only steps");
        if (!data.contains("keys")) throw fieldFail(where, "keys", "missing");
        const json& keyList = list(data["keys"], where, "keys");
        if (keyList.empty()) throw fieldFail(where, "keys", "a curve needs at least one key");
        for (std::size_t i = 0; i < keyList.size(); ++i) {
            const std::string at = where + ": key " + std::to_string(i);
            const json& key = keyList[i];
            if (!key.is_object())
                throw fail(at, "a key must be an object, got " + detail::jsonKind(key));
            keys(key, at, {"time", "value", "ease"});
            if (!key.contains("time")) throw fieldFail(at, "time", "missing");
            if (!key.contains("value")) throw fieldFail(at, "value", "missing");
            const float time = number(key["time"], at, "time", 0);
            // Equal times are refused too, so no stretch between two keys has zero length. A
            // sudden jump is written with "Step" instead. The comparison is between floats, so
            // times that differ only beyond float precision count as equal.
            if (!curve.times.empty() && time <= curve.times.back())
                throw fieldFail(at, "time", "keys must be in increasing time");
            curve.times.push_back(time);
            readKeyValue(key["value"], at, curve);
            // The first key gets a shape as well, although no stretch leads to it, so that
            // `shapes` has the same indices as `times`.
            KeyShape s = key.contains("ease") ? *shape(key["ease"], at) : fallback;
            if (stepped && !s.step) throw fieldFail(at, "ease", "an active flag only steps");
            curve.shapes.push_back(s);
        }
        return curve;
    }

    // Completes an entry that already has its name. All keys are optional: without "clip" the
    // index stays -1, without "speed" it stays 1.
    void readState(const json& data, const std::string& where, AnimatorState& state,
                   const AnimatorController& c) const {
        entry(data, where);
        keys(data, where, {"clip", "speed", "transitions"});
        if (data.contains("clip")) {
            const std::string clip = text(data["clip"], where, "clip");
            state.clip = c.findClip(clip);
            if (state.clip < 0) throw fieldFail(where, "clip", "unknown clip " + inQuotes(clip));
        }
        // The minimum of 0 rules out playing backwards.
        if (data.contains("speed")) state.speed = number(data["speed"], where, "speed", 0);
        if (data.contains("transitions"))
            state.transitions = transitions(data["transitions"], where, c);
    }

    // Serves both the states and "anyState", and keeps the transitions in the order of the data.
    // Target states and parameters must be registered by now.
    std::vector<AnimatorTransition> transitions(const json& data, const std::string& where,
                                                const AnimatorController& c) const {
        list(data, where, "transitions");
        std::vector<AnimatorTransition> out;
        for (std::size_t i = 0; i < data.size(); ++i) {
            const std::string at = where + ": transition " + std::to_string(i);
            const json& t = data[i];
            if (!t.is_object())
                throw fail(at, "a transition must be an object, got " + detail::jsonKind(t));
            keys(t, at, {"to", "conditions", "exitTime", "duration"});
            AnimatorTransition tr;
            if (!t.contains("to")) throw fieldFail(at, "to", "missing");
            tr.to = stateIndex(t["to"], at, "to", c);
            if (t.contains("exitTime")) tr.exitTime = number(t["exitTime"], at, "exitTime", 0);
            if (t.contains("duration")) tr.duration = number(t["duration"], at, "duration", 0);
            if (t.contains("conditions")) {
                const json& conds = list(t["conditions"], at, "conditions");
                for (std::size_t k = 0; k < conds.size(); ++k)
                    tr.conditions.push_back(
                        condition(conds[k], at + ": condition " + std::to_string(k), c));
            }
            // An empty "conditions" list counts as none: with no exit time either, nothing would
            // say when the transition is due.
            if (tr.conditions.empty() && !tr.exitTime)
                throw fail(at, "a transition needs conditions or an exit time");
            out.push_back(std::move(tr));
        }
        return out;
    }

    // The kind of the parameter decides which test is allowed: none for a trigger, "is" for a
    // bool, and one comparison for a float or an int.
    TransitionCondition condition(const json& data, const std::string& where,
                                  const AnimatorController& c) const {
        if (!data.is_object())
            throw fail(where, "a condition must be an object, got " + detail::jsonKind(data));
        keys(data, where, {"parameter", "is", "greater", "less", "equals"});
        if (!data.contains("parameter")) throw fieldFail(where, "parameter", "missing");
        const std::string name = text(data["parameter"], where, "parameter");
        TransitionCondition out;
        out.parameter = c.findParameter(name);
        if (out.parameter < 0)
            throw fieldFail(where, "parameter", "unknown parameter " + inQuotes(name));
        const ParameterKind kind = c.parameters[static_cast<std::size_t>(out.parameter)].kind;
        // Everything except "parameter" is a test, since `keys` has already refused unknown names.
        // `{"parameter": "speed", "greater": 2}` has two keys and so one test.
        const int tests = static_cast<int>(data.size()) - 1;
        if (kind == ParameterKind::Trigger) {
            if (tests != 0)
                throw fail(where, "trigger " + inQuotes(name) + " takes no test: it is set or not");
            out.test = ConditionTest::IsSet;
        } else if (kind == ParameterKind::Bool) {
            if (tests != 1 || !data.contains("is"))
                throw fail(where,
                           "bool " + inQuotes(name) + " takes one test: \"is\": true or false");
            out.test = value<bool>(data["is"], where, "is") ? ConditionTest::IsTrue
                                                            : ConditionTest::IsFalse;
        } else {
            const char* kindName = kind == ParameterKind::Float ? "float" : "int";
            // With exactly one test that is not "is", it must be one of the three comparisons, so
            // the choices below can fall back to "equals" without looking for it.
            if (tests != 1 || data.contains("is"))
                throw fail(where, std::string(kindName) + " " + inQuotes(name) +
                                      " takes one test: \"greater\", \"less\" or \"equals\"");
            const char* test = data.contains("greater") ? "greater"
                               : data.contains("less")  ? "less"
                                                        : "equals";
            out.test = data.contains("greater") ? ConditionTest::Greater
                       : data.contains("less")  ? ConditionTest::Less
                                                : ConditionTest::Equals;
            // An int parameter has its threshold read as an int, by the same rules as its default,
            // and then stored as a float like the parameter's own number.
            out.threshold = kind == ParameterKind::Float
                                ? value<float>(data[test], where, test)
                                : static_cast<float>(value<int>(data[test], where, test));
        }
        return out;
    }

    std::string file_;
};

}  // namespace

// The label is never opened as a file here: it only starts the error messages and, through its
// stem, names the controller. Data from elsewhere can be loaded with a label of the caller's
// choice.
std::shared_ptr<const AnimatorController> AnimationLoader::load(const json& data,
                                                                const std::string& fileLabel) {
    return Reader(fileLabel).read(data);
}

std::shared_ptr<const AnimatorController> AnimationLoader::loadFile(
    const std::filesystem::path& file) {
    return load(readControllerFile(file), file.string());
}

}  // namespace ember
