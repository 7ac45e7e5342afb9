// Animation controllers: loaded or one LoadError. A controller that loads is played on an
// animator whose objects are those its curves name, for a few frames, every parameter
// changed and every trigger fired on the way.

#include <nlohmann/json.hpp>
#include <string>

#include "engine/animation/AnimationLoader.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "fuzz/Fuzz.h"

namespace {

using namespace ember;

// The object at `path` under `root` ("A/B"), made with an image where it is missing.
void ensurePath(World& world, GameObject& root, const std::string& path) {
    GameObject* at = &root;
    for (std::size_t from = 0; from <= path.size() && !path.empty();) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, slash - from);
        from = slash + 1;
        Transform* next = at->transform().find(name);
        if (!next) {
            GameObject& made = world.createObject(name, &at->transform());
            made.addComponent<Image>();
            next = &made.transform();
        }
        at = &next->gameObject();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static_assert(fuzz::kMaxLen <= kMaxDataFileBytes);
    std::shared_ptr<const AnimatorController> controller;
    try {
        const nlohmann::json j = parseJson(fuzz::text(data, size), "Fuzzed.json");
        controller = AnimationLoader::load(j, "Fuzzed.json");
    } catch (const LoadError&) {
        return 0;
    }
    World world;
    GameObject& root = world.createObject("Animated");
    root.addComponent<Image>();
    for (const AnimationClip& clip : controller->clips)
        for (const AnimationCurve& curve : clip.curves)
            if (curve.path.size() < 200) ensurePath(world, root, curve.path);
    auto* animator = root.addComponent<Animator>();
    animator->setController(controller);
    for (int frame = 0; frame < fuzz::kFrames; ++frame) {
        for (const AnimatorParameter& p : controller->parameters) {
            switch (p.kind) {
                case ParameterKind::Bool: animator->setBool(p.name, frame % 2 == 0); break;
                case ParameterKind::Trigger: animator->setTrigger(p.name); break;
                case ParameterKind::Float: animator->setFloat(p.name, p.number + frame); break;
                case ParameterKind::Int: animator->setInteger(p.name, frame - 1); break;
            }
        }
        world.frame(0.25);
    }
    return 0;
}
