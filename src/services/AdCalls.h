#pragma once
// The controller of the two ad networks, reached through `instance`. For now only the
// operations that the ad facade and the rewarded-video users call are declared, and
// `instance` stays empty until the controller's own creation sets it.

#include <functional>

#include "engine/core/Behaviour.h"

namespace ember {

class AdCalls : public Behaviour {
    EMBER_COMPONENT(AdCalls, Behaviour)

  public:
    inline static Ref<AdCalls> instance;

    void initializeSDK();
    void showInterstitial();
    void showBigBanner();
    void hideBigBanner();
    void HideBanner();
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
};

}  // namespace ember
