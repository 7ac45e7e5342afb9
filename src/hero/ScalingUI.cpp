/*
 * Two tweens chain into an endless pulse: the completion of ScaleUp's starts ScaleDown, and the
 * reverse.
 */
#include "hero/ScalingUI.h"

#include "engine/kits/Tween.h"

namespace ember {

EMBER_REGISTER(ScalingUI)

void ScalingUI::describe(Reflect<ScalingUI>& r) {
    r.field("targetScale", &ScalingUI::targetScale, atLeast(0))
        .field("targetTime", &ScalingUI::targetTime, atLeast(0.001))
        .method("ScaleUp", &ScalingUI::ScaleUp)
        .method("ScaleDown", &ScalingUI::ScaleDown);
}

void ScalingUI::awake() {
    ScaleUp();
}

void ScalingUI::ScaleUp() {
    tweenTo(targetScale, &ScalingUI::ScaleDown);
}

void ScalingUI::ScaleDown() {
    tweenTo(1, &ScalingUI::ScaleUp);
}

void ScalingUI::tweenTo(float scale, void (ScalingUI::*next)()) {
    // The tween can outlast this component, so its callback holds a Ref and ends the chain once
    // that is empty.
    Ref<ScalingUI> self(this);
    Tween::scale(transform(), Vector3::one() * scale, targetTime).onComplete([self, next] {
        if (self) (self.get()->*next)();
    });
}

}  // namespace ember
