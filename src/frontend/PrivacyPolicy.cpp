/*
 * Settles the player's consent and starts the ad SDK with the answer. A stored acceptance is
 * applied again at each start without asking; otherwise the panel opens once
 * GameConstants::privacyCount has reached the threshold. The buttons then lead to acceptPolicy,
 * which stores the answer, or declinePolicy, which does not.
 */
#include "frontend/PrivacyPolicy.h"

#include "engine/core/Application.h"
#include "frontend/FrontEndCommon.h"
#include "services/MavoAdHandler.h"
#include "state/GameConstants.h"

namespace ember {
namespace {
constexpr int kMissionsBeforeAsking = 3;
constexpr float kIconAdDelay = 1.5f;
}  // namespace

EMBER_REGISTER(PrivacyPolicy)

void PrivacyPolicy::describe(Reflect<PrivacyPolicy>& r) {
    using P = PrivacyPolicy;
    r.field("privacyPanel", &P::privacyPanel)
        .field("privacyLink", &P::privacyLink,
               FieldCheck<std::string>{
                   [](const std::string& s) { return s.empty() || isWebAddress(s); },
                   "an http:// or https:// address"})
        .method("acceptPolicy", &P::acceptPolicy)
        .method("declinePolicy", &P::declinePolicy)
        .method("togglePrivacyPanel", &P::togglePrivacyPanel)
        .method("visitWebsite", &P::visitWebsite)
        .method("iconAd", &P::iconAd);
}

void PrivacyPolicy::start() {
    if (frontend::settings(*this).getInt(GameConstants::privacy, 0) == 1) {
        GameConstants::policyPanelOn = true;
        // Run again even though the answer is stored, because this call also initializes the SDK.
        acceptPolicy();
        frontend::setActive(privacyPanel, false);
    } else if (GameConstants::privacyCount >= kMissionsBeforeAsking) {
        GameConstants::policyPanelOn = false;
        togglePrivacyPanel(true);
        // After a refusal the count has to reach 3 again before the panel returns.
        GameConstants::privacyCount = 0;
    }
}

void PrivacyPolicy::acceptPolicy() {
    MavoAdHandler::initializeSDK(true);
    frontend::setActive(privacyPanel, false);
    GameConstants::policyPanelOn = true;
    frontend::storeAndFlush(*this, GameConstants::privacy, 1);
}

// Nothing is written to the settings, so a later start finds no acceptance and may ask again.
void PrivacyPolicy::declinePolicy() {
    frontend::setActive(privacyPanel, false);
    MavoAdHandler::initializeSDK(false);
    invoke("iconAd", kIconAdDelay);
}

// The flag is the reverse of the panel: showing it sets policyPanelOn to false, and hiding it sets
// true.
void PrivacyPolicy::togglePrivacyPanel(bool val) {
    frontend::setActive(privacyPanel, val);
    GameConstants::policyPanelOn = !val;
}

void PrivacyPolicy::visitWebsite() {
    // An empty link passes the field check and selects the address in GameConstants.
    world().application().openUrl(privacyLink.empty() ? GameConstants::privacyPolicyLink
                                                      : privacyLink);
}

}  // namespace ember
