#pragma once
// Object templates from assets/templates/<Name>.json, loaded when first asked for and
// kept as never-simulated object trees that copies are made from.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ember {

class GameObject;
class World;

class TemplateLibrary {
public:
    TemplateLibrary(World& world, std::filesystem::path dir);
    ~TemplateLibrary();

    // The template's root; throws LoadError when the file is missing or bad.
    GameObject& get(std::string_view name);
    bool has(std::string_view name) const;
    // Owns the objects of a template tree being built.
    void adopt(std::unique_ptr<GameObject> object);
    World& world() { return world_; }
    const std::filesystem::path& dir() const { return dir_; }

private:
    World& world_;
    std::filesystem::path dir_;
    std::map<std::string, GameObject*, std::less<>> roots_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace ember
