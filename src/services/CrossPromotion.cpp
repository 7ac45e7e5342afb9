/*
 * Activates the first object of a list set in scene data when asked to; the method is registered
 * by name along with the list.
 */
#include "services/CrossPromotion.h"

namespace ember {

EMBER_REGISTER(CrossPromotion)

void CrossPromotion::describe(Reflect<CrossPromotion>& r) {
    r.field("AdsArray", &CrossPromotion::AdsArray).method("CallCrossPromoAd", &CrossPromotion::CallCrossPromoAd);
}

void CrossPromotion::CallCrossPromoAd() {
    // An empty list or an unset first entry makes the call do nothing.
    if (!AdsArray.empty() && AdsArray.front()) AdsArray.front()->setActive(true);
}

}  // namespace ember
