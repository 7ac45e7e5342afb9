/*
 * Turns JSON into live objects in two passes, so that a component field may refer to an object
 * that appears later in the same data. The first pass walks the tree, creating objects and
 * components, recording ids and queuing each component's JSON; the second reads the queued fields
 * and resolves references against the recorded ids. Scene objects are built in the given world and
 * are finished or discarded together, root by root. Template objects are held by the builder until
 * the whole file has been read, then handed to the library. Bad input ends in a LoadError that
 * names the file and, inside an object, its path.
 */
#include "engine/scene/SceneLoader.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Reflect.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/scene/TemplateLibrary.h"

namespace ember {

using nlohmann::json;

namespace {

// Keys outside this list are an error, so a misspelt key is reported instead of being silently
// ignored.
const std::set<std::string, std::less<>> kObjectKeys = {
    "name", "id", "tag", "layer", "active", "transform", "components", "children", "template"};
const std::set<std::string, std::less<>> kTransformKeys = {"position", "rotation", "scale"};

// Serves one load: build() for each top entry, then readFields() once. As the ReferenceResolver it
// is passed to the field readers, which call back into resolve().
class Builder final : public ReferenceResolver {
public:
    Builder(World& world, TemplateLibrary& templates, std::string file, bool templateMode)
        : world_(world), templates_(templates), file_(std::move(file)), templateMode_(templateMode) {}

    // Creates the object first, then applies its settings, components and children in that order,
    // calling itself for each child. A null parent marks a root.
    GameObject& build(const json& entry, Transform* parent, const std::string& parentPath) {
        std::string path = parentPath;
        // Captures path by reference, so the same lambda reports the parent's path until the name
        // is known and the object's own path afterwards.
        auto fail = [&](const std::string& what) -> LoadError {
            return LoadError(file_ + ": " + (path.empty() ? std::string("(top)") : path) + ": " + what);
        };
        if (!entry.is_object()) throw fail("an object must be a JSON object, got " + kind(entry));
        std::string name = "GameObject";
        if (entry.contains("name")) {
            if (!entry["name"].is_string()) throw fail("field \"name\": expected a text");
            name = entry["name"].get<std::string>();
        }
        // A child "Wheel" under "Car" gets "Car/Wheel"; a root is just its name.
        path = parentPath.empty() ? name : parentPath + "/" + name;
        for (auto& [key, _] : entry.items())
            if (!kObjectKeys.count(key)) throw fail("unknown key \"" + key + "\"");

        GameObject* o = nullptr;
        if (entry.contains("template")) {
            if (templateMode_) throw fail("copies of templates are allowed in scenes only");
            const json& t = entry["template"];
            if (!t.is_string()) throw fail("field \"template\": expected a template name");
            GameObject* original;
            // An error from the template is rethrown with this object's path in front, so the
            // message shows both where the copy was asked for and what went wrong inside.
            try {
                original = &templates_.get(t.get<std::string>());
            } catch (const LoadError& e) {
                throw fail(std::string("template \"") + t.get<std::string>() + "\": " + e.what());
            }
            // Without a "name" the copy keeps the name it came with, and the path is rebuilt from
            // that, replacing the default "GameObject".
            o = &world_.copyConstructing(*original, parent);
            if (entry.contains("name")) o->setName(name);
            else path = parentPath.empty() ? o->name() : parentPath + "/" + o->name();
        } else if (templateMode_) {
            auto made = world_.createTemplateObject(name);
            o = made.get();
            // Ownership stays here until loadTemplate hands the objects on, so an exception on the
            // way frees them with the builder.
            owned_.push_back(std::move(made));
            if (parent) o->transform().setParent(parent, false);
        } else {
            o = &world_.createConstructing(name, parent);
        }
        // Recorded before the rest of the entry is read: if a later check throws, loadScene still
        // finds this root and can discard it.
        if (!parent) roots_.push_back(o);

        if (entry.contains("id")) {
            const json& id = entry["id"];
            if (!id.is_string()) throw fail("field \"id\": expected a text");
            // Ids share one table for the whole file, whatever the depth. emplace leaves the first
            // entry in place and reports false for a repeat.
            if (!ids_.emplace(id.get<std::string>(), o).second)
                throw fail("id \"" + id.get<std::string>() + "\" is used twice");
        }
        if (entry.contains("tag")) {
            if (!entry["tag"].is_string()) throw fail("field \"tag\": expected a text");
            o->setTag(entry["tag"].get<std::string>());
        }
        if (entry.contains("layer")) {
            const json& l = entry["layer"];
            // Compared whole: a huge number must not wrap into the range.
            const bool fits = l.is_number_unsigned()
                                  ? l.get<std::uint64_t>() <= 31
                                  : l.is_number_integer() && l.get<std::int64_t>() >= 0 &&
                                        l.get<std::int64_t>() <= 31;
            // 0 and 31 pass; 32, -1 and 3.0 fail, the last because a number written with a
            // fraction is not an integer to the JSON library.
            if (!fits) throw fail("field \"layer\": expected an integer 0..31, got " + excerpt(l));
            o->setLayer(static_cast<int>(l.get<std::int64_t>()));
        }
        if (entry.contains("active")) {
            if (!entry["active"].is_boolean()) throw fail("field \"active\": expected true or false");
            o->setActive(entry["active"].get<bool>());
        }
        if (entry.contains("transform")) readTransform(entry["transform"], *o, fail);

        if (entry.contains("components")) {
            const json& list = entry["components"];
            if (!list.is_array()) throw fail("field \"components\": expected a list");
            // The last argument lets an entry under a template copy change a component the copy
            // already has instead of adding a second one.
            for (const json& c : list) addComponent(c, *o, path, entry.contains("template"));
        }
        if (entry.contains("children")) {
            const json& list = entry["children"];
            if (!list.is_array()) throw fail("field \"children\": expected a list");
            // Children listed here are built as new objects under this one, even under a template
            // copy; they are not matched by name to existing children.
            for (const json& c : list) build(c, &o->transform(), path);
        }
        return *o;
    }

    // Reads every component field now that every object of the file exists.
    void readFields() {
        // Goes in the order the components were queued, so when two entries reach the same
        // component and field, the later one is read last.
        for (const Pending& p : pending_) {
            const TypeInfo& type = p.component->type();
            for (auto& [key, value] : p.data->items()) {
                if (key == "type" || key == "enabled") continue;
                // Not tested for null because addComponent has already refused keys the type has
                // no field for.
                const FieldInfo* f = type.field(key);
                try {
                    f->read(*p.component, value, *this);
                } catch (const LoadError& e) {
                    throw LoadError(file_ + ": " + p.path + ": component " + type.name() +
                                    ": field \"" + key + "\": " + e.what());
                } catch (const json::exception& e) {
                    throw LoadError(file_ + ": " + p.path + ": component " + type.name() +
                                    ": field \"" + key + "\": " + e.what());
                }
            }
        }
    }

    // Accepts an object with exactly one key, so giving both "ref" and "template" is an error. A
    // "ref" finds an object built from this file; a "template" yields the template's own object,
    // not a copy.
    GameObject* resolve(const json& v) override {
        if (!v.is_object() || v.size() != 1 || !(v.contains("ref") || v.contains("template")))
            throw LoadError("expected {\"ref\": id} or {\"template\": name}, got " + kind(v));
        if (v.contains("ref")) {
            if (!v["ref"].is_string()) throw LoadError("\"ref\" must be an id text");
            auto it = ids_.find(v["ref"].get<std::string>());
            if (it == ids_.end())
                throw LoadError("no object with id \"" + v["ref"].get<std::string>() + "\" in this file");
            return it->second;
        }
        if (!v["template"].is_string()) throw LoadError("\"template\" must be a template name");
        std::string name = v["template"].get<std::string>();
        // A template that names itself gets the root now being built, since it is not handed to
        // the library until its fields have been read.
        if (templateMode_ && name == selfName_ && !roots_.empty()) return roots_.front();
        return &templates_.get(name);
    }

    void setSelfName(std::string name) { selfName_ = std::move(name); }
    std::vector<GameObject*>& roots() { return roots_; }
    std::vector<std::unique_ptr<GameObject>>& owned() { return owned_; }

private:
    // Points into the JSON document without copying it, so the document must stay alive and
    // unchanged until readFields() is done.
    struct Pending {
        Component* component;
        const json* data;
        std::string path;
    };

    static std::string kind(const json& v) {
        switch (v.type()) {
            case json::value_t::null: return "null";
            case json::value_t::boolean: return "true/false";
            case json::value_t::string: return "a text";
            case json::value_t::array: return "a list";
            case json::value_t::object: return "an object";
            default: return "a number";
        }
    }

    template <class Fail>
    void readTransform(const json& t, GameObject& o, Fail& fail) {
        if (!t.is_object()) throw fail("field \"transform\": expected an object");
        for (auto& [key, _] : t.items())
            if (!kTransformKeys.count(key)) throw fail("transform: unknown key \"" + key + "\"");
        // Call only for a key that is present: indexing a const JSON object with a missing key is
        // undefined. The guards below ensure this, and an absent key leaves that part of the
        // transform as it was.
        auto vec = [&](const char* key) {
            try {
                const std::vector<float> f = detail::readFloats(t[key], 3, 3, "[x, y, z]");
                return Vector3{f[0], f[1], f[2]};
            } catch (const LoadError& e) {
                throw fail(std::string("transform: field \"") + key + "\": " + e.what());
            }
        };
        if (t.contains("position")) o.transform().setLocalPosition(vec("position"));
        if (t.contains("rotation")) o.transform().setLocalEulerAngles(vec("rotation"));
        if (t.contains("scale")) o.transform().setLocalScale(vec("scale"));
    }

    // Checks the type and all keys before touching the object, then finds or adds the component
    // and queues its fields for readFields().
    void addComponent(const json& c, GameObject& o, const std::string& path, bool patch) {
        auto fail = [&](const std::string& what) { return LoadError(file_ + ": " + path + ": " + what); };
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            throw fail("a component must be an object with a \"type\"");
        std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type) throw fail("unknown component type \"" + typeName + "\"");
        for (auto& [key, _] : c.items())
            if (key != "type" && key != "enabled" && !type->field(key))
                throw fail("component " + typeName + " has no field \"" + key + "\"");
        Component* component = patch ? o.getComponent(*type) : nullptr;
        // Only an exact type match is patched; if the lookup gives a component of another type, it
        // is left alone and a new one is added.
        if (component && &component->type() != type) component = nullptr;
        if (!component) {
            if (!type->canCreate()) throw fail("component type \"" + typeName + "\" cannot be created");
            component = o.addComponent(*type);
        }
        if (c.contains("enabled")) {
            if (!c["enabled"].is_boolean())
                throw fail("component " + typeName + ": field \"enabled\": expected true or false");
            component->setEnabled(c["enabled"].get<bool>());
        }
        // Values wait here because they may refer to objects not built yet.
        pending_.push_back({component, &c, path});
    }

    World& world_;
    TemplateLibrary& templates_;
    std::string file_;
    bool templateMode_;
    std::string selfName_;
    std::map<std::string, GameObject*> ids_;
    std::vector<Pending> pending_;
    std::vector<GameObject*> roots_;
    std::vector<std::unique_ptr<GameObject>> owned_;
};

}  // namespace

std::vector<GameObject*> SceneLoader::loadScene(World& world, TemplateLibrary& templates,
                                                const std::filesystem::path& file) {
    // The parsed document is a temporary that lives until this call returns, long enough for the
    // pointers the builder keeps into it.
    return loadScene(world, templates, readJsonFile(file), file.string());
}

std::vector<GameObject*> SceneLoader::loadScene(World& world, TemplateLibrary& templates,
                                                const json& data, const std::string& fileLabel) {
    if (!data.is_object()) throw LoadError(fileLabel + ": a scene must be a JSON object");
    for (auto& [key, _] : data.items())
        if (key != "objects" && key != "name")
            throw LoadError(fileLabel + ": unknown key \"" + key + "\"");
    if (!data.contains("objects") || !data["objects"].is_array())
        throw LoadError(fileLabel + ": a scene needs a list \"objects\"");
    Builder builder(world, templates, fileLabel, false);
    // All or nothing: one bad entry or field discards the roots built so far, including those that
    // had read without error, and the exception goes on to the caller.
    try {
        for (const json& entry : data["objects"]) builder.build(entry, nullptr, "");
        builder.readFields();
    } catch (...) {
        for (GameObject* root : builder.roots()) world.discardConstructing(*root);
        throw;
    }
    // Reached only once all fields are read, so no root is finished while references in the file
    // are still unresolved.
    for (GameObject* root : builder.roots()) world.finishConstruction(*root);
    return builder.roots();
}

// Needs no cleanup on failure, as the builder still owns the objects. Declaring data before the
// builder keeps the queued pointers valid.
GameObject& SceneLoader::loadTemplate(TemplateLibrary& templates, const std::filesystem::path& file,
                                      const std::string& name) {
    json data = readJsonFile(file);
    Builder builder(templates.world(), templates, file.string(), true);
    // Must be set before readFields(), where references of the template to itself are resolved.
    builder.setSelfName(name);
    builder.build(data, nullptr, "");
    builder.readFields();
    // There is exactly one root, from the single build() call with no parent. The reference stays
    // good after adopt(), because moving a unique_ptr does not move the object.
    GameObject& root = *builder.roots().front();
    for (auto& o : builder.owned()) templates.adopt(std::move(o));
    return root;
}

}  // namespace ember
