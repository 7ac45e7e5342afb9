#pragma once
// The privacy consent: the player's answer starts the ad networks and analytics, an
// acceptance is stored, and a decline lets the panel come back (by the scene data, and
// after three ended missions at the latest).

#include <string>

#include "engine/core/Behaviour.h"

namespace ember {

class PrivacyPolicy : public Behaviour {
    EMBER_COMPONENT(PrivacyPolicy, Behaviour)

  public:
    Ref<GameObject> privacyPanel;
    // An http(s) address; empty: the build's privacy policy address.
    std::string privacyLink;

    void start() override;

    void acceptPolicy();
    void declinePolicy();
    void togglePrivacyPanel(bool val);
    void visitWebsite();
    void iconAd() {}
};

}  // namespace ember
