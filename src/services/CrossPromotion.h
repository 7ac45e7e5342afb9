#pragma once
// Opens a promotion panel on request.

#include <vector>

#include "engine/core/Behaviour.h"

namespace ember {

class CrossPromotion : public Behaviour {
    EMBER_COMPONENT(CrossPromotion, Behaviour)

  public:
    std::vector<Ref<GameObject>> AdsArray;

    // Always the first panel.
    void CallCrossPromoAd();
};

}  // namespace ember
