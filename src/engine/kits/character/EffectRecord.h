#pragma once
// What a hit effect is told of one blow: who took it, where and facing which way, and the
// damage type of the blow's damage record ("big" for heavy blows).

#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace ember {

struct EffectRecord {
    Ref<GameObject> receiver;
    Vector3 hitPosition = Vector3::zero();
    Quaternion hitRotation = Quaternion::identity();
    std::string damageType;
};

}  // namespace ember
