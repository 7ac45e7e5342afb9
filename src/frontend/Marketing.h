#pragma once
// The row of the developer's other apps: each button shows its app's icon and opens that
// app's store page.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace ember {

class Button;

class Marketing : public Behaviour {
    EMBER_COMPONENT(Marketing, Behaviour)

  public:
    std::vector<Ref<Button>> buttons;  // at least as many as icons
    std::vector<std::string> icons;    // sprite names, one a button
    // Store package identifiers of the apps behind buttons 1, 2, 3 (at least three).
    std::vector<std::string> links;

    void start() override;

    // 1..3: opens that app's store page; anything else only logs.
    void marketingLink(int val);

    // A store package identifier: dot-separated words of letters, digits and '_', each
    // starting with a letter ("com.example.game"), so an address built from it stays on
    // the store's page.
    static bool isPackageIdentifier(const std::string& id);
};

}  // namespace ember
