#pragma once
// Strict loading of scene and template data. An unknown component type, unknown field,
// wrong value type, value outside its field's limits or missing reference is a LoadError
// naming the file, the object path and the field; nothing is guessed. Files are read by
// readJsonFile (engine/core/JsonFile.h). A scene file:
//   {"objects": [ OBJECT, ... ]}
// OBJECT:
//   {"name": "Hero", "id": "hero", "tag": "Player", "layer": 0, "active": true,
//    "transform": {"position": [x,y,z], "rotation": [x,y,z] (degrees), "scale": [x,y,z]},
//    "components": [{"type": "Animator", "enabled": true, "speed": 1}, ...],
//    "children": [ OBJECT, ... ]}
// or, in scenes, a copy of a template with the same keys applied on top:
//   {"template": "Gunman", "name": "Gunman 1", "components": [{"type": "X", "field": 3}]}
// References in fields: {"ref": "id"} (an object of the same file) or {"template": "Name"}.

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace ember {

class GameObject;
class TemplateLibrary;
class World;

class SceneLoader {
public:
    // Builds and wakes the scene's objects in the world; returns its roots.
    static std::vector<GameObject*> loadScene(World& world, TemplateLibrary& templates,
                                              const std::filesystem::path& file);
    static std::vector<GameObject*> loadScene(World& world, TemplateLibrary& templates,
                                              const nlohmann::json& data,
                                              const std::string& fileLabel);
    // Builds a template tree owned by the library; returns its root.
    static GameObject& loadTemplate(TemplateLibrary& templates, const std::filesystem::path& file,
                                    const std::string& name);
};

}  // namespace ember
