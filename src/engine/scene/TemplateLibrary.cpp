/*
 * Loads object templates by name on first request and returns the cached root after that. roots_
 * holds plain pointers for lookup, and objects_ owns what is passed to adopt(), so roots stay
 * valid as long as the library does.
 */
#include "engine/scene/TemplateLibrary.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace ember {

TemplateLibrary::TemplateLibrary(World& world, std::filesystem::path dir)
    : world_(world), dir_(std::move(dir)) {}

TemplateLibrary::~TemplateLibrary() = default;

GameObject& TemplateLibrary::get(std::string_view name) {
    auto it = roots_.find(name);
    if (it != roots_.end()) {
        if (!it->second)
            throw LoadError("templates refer to each other in a loop through \"" + std::string(name) + "\"");
        return *it->second;
    }
    if (!isSafeAssetName(name)) throw LoadError("not a template name: \"" + std::string(name) + "\"");
    std::filesystem::path file = dir_ / (std::string(name) + ".json");
    if (!std::filesystem::exists(file)) throw LoadError("no template \"" + std::string(name) + "\" (" + file.string() + ")");
    // If loading "A" asks for "B" and that asks for "A" again, the lookup above finds this null
    // and throws instead of recursing without end.
    roots_[std::string(name)] = nullptr;  // loading
    try {
        GameObject& root = SceneLoader::loadTemplate(*this, file, std::string(name));
        roots_[std::string(name)] = &root;
        return root;
    } catch (...) {
        // Without this the null would stay, and a later get() would report a loop instead of
        // trying the file again.
        roots_.erase(std::string(name));
        throw;
    }
}

bool TemplateLibrary::has(std::string_view name) const {
    auto it = roots_.find(name);
    return it != roots_.end() && it->second;
}

void TemplateLibrary::adopt(std::unique_ptr<GameObject> object) { objects_.push_back(std::move(object)); }

}  // namespace ember
