/*
 * Fills a row of buttons with app icons and turns a button number into a store address. The
 * scene's links are checked as the field is described, with isPackageIdentifier judging each one,
 * and marketingLink later appends the chosen link to a fixed prefix.
 */
#include "frontend/Marketing.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "state/GameConstants.h"

namespace ember {
namespace {
// Serves both as the least number of links the field check accepts and as the highest button
// number marketingLink takes, so a fourth link passes the check but is not opened.
constexpr std::size_t kLinkCount = 3;
}  // namespace

EMBER_REGISTER(Marketing)

void Marketing::describe(Reflect<Marketing>& r) {
    using M = Marketing;
    r.field("buttons", &M::buttons)
        .field("icons", &M::icons)
        .field("links", &M::links,
               FieldCheck<std::vector<std::string>>{
                   [](const std::vector<std::string>& ids) {
                       if (ids.size() < kLinkCount) return false;
                       for (const std::string& id : ids)
                           if (!isPackageIdentifier(id)) return false;
                       return true;
                   },
                   "at least 3 store package identifiers (\"com.example.game\")"})
        .method("marketingLink", &M::marketingLink);
}

// Reads the text once; wordStart means that a letter must come next. In "com.example.game" each
// dot sets it and the letter after clears it. "com..example" fails at the second dot and
// "com.1game" at the digit, while a single word without dots passes.
bool Marketing::isPackageIdentifier(const std::string& id) {
    bool wordStart = true;
    for (char ch : id) {
        // The character functions are undefined for negative values, which a plain char may hold
        // for bytes above 127.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '.') {
            if (wordStart) return false;
            wordStart = true;
        } else if (wordStart ? std::isalpha(c) : (std::isalnum(c) || c == '_')) {
            wordStart = false;
        } else {
            return false;
        }
    }
    // A closing dot leaves wordStart set, so "com.example." fails here.
    return !id.empty() && !wordStart;
}

void Marketing::start() {
    Log::info("asdf");
    if (buttons.size() < icons.size())
        Log::error("Marketing on " + gameObject().path() + ": " + std::to_string(icons.size()) +
                   " icons but only " + std::to_string(buttons.size()) + " buttons");
    // Stops at the shorter list: with 3 icons and 2 buttons, the third icon is reported above and
    // then skipped.
    for (std::size_t i = 0; i < icons.size() && i < buttons.size(); ++i) {
        Log::info(std::to_string(i));
        if (!buttons[i]) continue;
        if (auto* image = buttons[i]->gameObject().getComponent<Image>()) image->sprite = icons[i];
    }
}

void Marketing::marketingLink(int val) {
    // Scene data holds three links at least; one built in code may hold fewer.
    if (val < 1 || val > static_cast<int>(kLinkCount) ||
        static_cast<std::size_t>(val) > links.size()) {
        Log::info("MarketingLink Default");
        return;
    }
    world().application().openUrl(GameConstants::storeDetailsPrefix +
                                  links[static_cast<std::size_t>(val - 1)]);
}

}  // namespace ember
