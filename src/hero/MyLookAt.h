#pragma once
// An objective arrow: turns towards its mission target and shows the distance. Within 2
// units of the target it switches its own object off and stays off until someone turns it
// on again.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace ember {

class MyLookAt : public Behaviour {
    EMBER_COMPONENT(MyLookAt, Behaviour)

  public:
    Ref<Transform> target;
    float distance = 0;
    Ref<Text> distTxt;

    // "Targets: 12 M"; the distance rounded with halves to even.
    static std::string distanceText(float distance);

    void lateUpdate() override;

  private:
    // The text last made, with its rounded distance: formatted again only when that changes.
    float shownDistance_ = -1;
    std::string shownText_;
};

}  // namespace ember
