#include "services/AdCalls.h"

namespace ember {

EMBER_REGISTER(AdCalls)

void AdCalls::describe(Reflect<AdCalls>& r) {
    r.method("initializeSDK", &AdCalls::initializeSDK)
        .method("showInterstitial", &AdCalls::showInterstitial)
        .method("showBigBanner", &AdCalls::showBigBanner)
        .method("hideBigBanner", &AdCalls::hideBigBanner)
        .method("HideBanner", &AdCalls::HideBanner);
}

// The ad network clients come with the controller itself; until then these do nothing.
void AdCalls::initializeSDK() {}
void AdCalls::showInterstitial() {}
void AdCalls::showBigBanner() {}
void AdCalls::hideBigBanner() {}
void AdCalls::HideBanner() {}
void AdCalls::ShowRewardedAd(std::function<void()> /*Success*/, std::function<void()> /*Fail*/) {}

}  // namespace ember
