#pragma once
// What both ad network clients share: the formats and their sizes on the interface, the
// screen positions, an ad once loaded (its creative), why a load failed, and where the
// creatives come from (an ad server over HTTP, or the house ads of the assets).

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/ui/Texture.h"

namespace ember {

enum class AdFormat { Banner, SmartBanner, MediumRectangle, Interstitial, Rewarded };

// As the ad servers are asked: "banner", "smart", "mrec", "interstitial", "rewarded".
const char* adFormatName(AdFormat format);
bool isFullScreen(AdFormat format);

// Where a banner sits, by the first network's 32-bit position codes.
enum class AdPosition : int {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};
// Codes outside 0..6 are taken as Bottom.
AdPosition adPositionFromCode(int code);

// Banner sizes in the interface's reference pixels (1920x1080): the standard banner, the
// medium rectangle; the smart banner spans the screen's width at the standard height.
inline constexpr Vector2 kBannerSize{640, 100};
inline constexpr Vector2 kMediumRectangleSize{600, 500};

// One loaded ad.
struct AdCreative {
    std::string title;
    std::string link;  // opened when the player taps the ad; http(s), or empty
    std::shared_ptr<const Texture> picture;
    float seconds = 0;  // full-screen: the close delay or the reward's countdown
    bool house = false;  // one of the game's own, not from an ad server
};

enum class AdFailure {
    NoFill,          // the server has no ad for the request
    ServerError,     // it answered with an error status
    Malformed,       // its answer is not an ad
    Picture,         // the ad's picture could not be fetched or decoded
    InvalidRequest,  // the request itself is refused (unknown placement, no identifier)
};
const char* adFailureName(AdFailure failure);

struct AdLoadError {
    AdFailure kind = AdFailure::NoFill;
    std::string message;  // short, names what went wrong, never an identifier or key
};

// A house ad: one of the developer's other apps, its picture in assets/promotions.
struct HouseAd {
    std::string title;
    std::string link;
    std::string picture;  // file name in assets/promotions
};

struct AdSourceSettings {
    std::string server;          // the network's ad server, http(s); empty: house ads only
    double timeoutSeconds = 10;  // each request to it; 1..120
    // Shown when there is no server, or it cannot be reached (refused, timed out).
    std::vector<HouseAd> house;
};

// Full-screen timings when the creative names none (house ads), seconds of real time.
inline constexpr float kInterstitialCloseDelay = 2;
inline constexpr float kRewardedCountdown = 5;
// A server's own timings are kept within these.
inline constexpr float kShortestFullScreen = 0.5f;
inline constexpr float kLongestFullScreen = 30;

}  // namespace ember
