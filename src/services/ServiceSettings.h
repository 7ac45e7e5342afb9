#pragma once
// The services' build settings: the "services" section of assets/config/build.json, read
// strictly (an unknown or missing key, a wrong type, an address that is not http or https,
// a number outside its limits is an error naming the key, and nothing changes). An empty
// server or collector address turns that network off: the ad networks then show the house
// ads, the game's own promotions, and analytics events stay in their queue.
//   "services": {
//     "ads": {"tarvoServer": "", "quenzaServer": "", "timeoutSeconds": 10,
//             "QuenzaIdAndroid": "...", "Tarvo_Interstitial_Android": "...", (the seven units)
//             "testInterstitial": "...", "testBanner": "...", "testRewarded": "..."},
//     "promotions": [{"name": "...", "package": "...", "picture": "file in assets/promotions",
//                     "statusUrl": "", "ImageUrl": "", "TextUrl": ""}],
//     "analytics": {"collector": "", "gameKey": "...", "timeoutSeconds": 10,
//                   "firstRetrySeconds": 2, "maxRetrySeconds": 300, "batchEvents": 100,
//                   "batchDelaySeconds": 1}
//   }
// The collector's secret, when it has one, is never a file's: it comes from the environment
// variable EMBERCITY_ANALYTICS_SECRET, and like the game key it is sent in a header only.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ember {

struct AdSettings {
    std::string tarvoServer;    // the first network's ad server; empty: house ads only
    std::string quenzaServer;   // the second network's; empty: house ads only
    double timeoutSeconds = 10;  // each request to either; 1..120
    std::string QuenzaIdAndroid;
    std::string Tarvo_Interstitial_Android, Tarvo_Interstitial2_Android,
        Tarvo_Interstitial3_Android;
    std::string Tarvo_Banner_Android1, Tarvo_Banner_Android2, Tarvo_Big_Banner_Android;
    std::string Tarvo_Rewarded_Android;
    // The first network's published test units (TestAds).
    std::string testInterstitial, testBanner, testRewarded;
};

// One of the developer's other apps: the cross-promotion's entry and a house ad.
struct Promotion {
    std::string name;
    std::string package;  // store package identifier; its page is the house ad's link
    std::string picture;  // file name in assets/promotions
    std::string statusUrl, ImageUrl, TextUrl;  // cross-promotion resources; empty: not fetched
};

struct AnalyticsSettings {
    std::string collector;  // address events are posted to; empty: they stay queued
    std::string gameKey;    // sent in a header, never logged
    double timeoutSeconds = 10;     // each request; 1..120
    double firstRetrySeconds = 2;   // wait after a first failure, doubled after each; 0.1..600
    double maxRetrySeconds = 300;   // the longest wait; firstRetrySeconds..3600
    int batchEvents = 100;          // events a request; 1..1000
    double batchDelaySeconds = 1;   // an event waits this long for others; 0..600
};

class ServiceSettings {
  public:
    ServiceSettings() = delete;

    inline static AdSettings ads;
    inline static std::vector<Promotion> promotions;
    inline static AnalyticsSettings analytics;
    // From the environment at load; empty when not set.
    inline static std::string analyticsSecret;

    static constexpr const char* kSecretVariable = "EMBERCITY_ANALYTICS_SECRET";

    // The "services" object of the build settings; all or nothing.
    static void apply(const nlohmann::json& services);
    // Reads build.json and applies its "services" section; errors name the file and key.
    static void load(const std::filesystem::path& buildFile);
    static void resetForTests();
};

}  // namespace ember
