// The services of the real program against a local server that plays both ad networks, the
// cross-promotion host and the analytics collector, set in a copy of the assets' build
// settings.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "engine/kits/analytics/AnalyticsSender.h"
#include "services/AdServers.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using namespace ember::test;

// The program runs twice over one data folder while an in-process server stands in for the outside
// services. Its addresses are written into a copied build.json before the first run, and both runs
// are pointed at that copy with --assets. The first run accepts the consent and is checked through
// the server's recorded requests and the log. The second shows that the quit event left in the
// data folder is delivered, so the order of the runs matters.
TEST(ServicesProgram, AdsPromotionsAndAnalyticsGoToTheServersOfTheBuildSettings) {
    TempDir tmp{"embercity-services"};
    const fs::path assets = tmp.path() / "assets", data = tmp.path() / "data";
    fs::copy(fs::path(EMBER_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    ember::testing::AdServers ads;
    HttpTestServer::Reply link;
    link.body = "https://apps.example.com/details?id=com.embercity.turbolane";
    ads.server().route("/cp/link", link);
    HttpTestServer::Reply status;
    status.body = "promotion on";
    ads.server().route("/cp/status", status);

    nlohmann::json build = nlohmann::json::parse(readBytes(assets / "config" / "build.json"));
    // A reference into `build`, so the edits below end up in what dump() writes. operator[] adds a
    // missing key instead of failing, so a misspelt name would leave the configured address in
    // force.
    auto& services = build["services"];
    services["ads"]["tarvoServer"] = ads.tarvoServer();
    services["ads"]["quenzaServer"] = ads.quenzaServer();
    services["promotions"][0]["statusUrl"] = ads.server().url("/cp/status");
    services["promotions"][0]["ImageUrl"] = ads.server().url("/img/ad.png");
    services["promotions"][0]["TextUrl"] = ads.server().url("/cp/link");
    services["analytics"]["collector"] = ads.server().url("/collect");
    services["analytics"]["batchDelaySeconds"] = 0;
    std::ofstream(assets / "config" / "build.json") << build.dump(2);

    // A first run: the consent, the menu, then a quit whose event stays queued.
    const fs::path script = tmp.path() / "accept.txt";
    // The script holds nothing but the click, and --seconds bounds the run.
    std::ofstream(script) << "3.5 click Canvas/PrivacyPanel/AcceptButton\n";
    const fs::path log = tmp.path() / "game.log";
    ProgramOutcome r = runProgram(EMBERCITY_BINARY,
                                  {"--headless", "--assets", assets.string(), "--data-dir", data.string(),
                                   "--script", script.string(), "--seconds", "60", "--log", log.string()},
                                  tmp.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // ElementsAre with one matcher also demands a single init request; the ad requests below use
    // Contains because there may be several.
    EXPECT_THAT(ads.asked("/quenza/v1/init?"), ::testing::ElementsAre(HasSubstr("gdpr.consent=true")));
    // The slash in the unit's name arrives percent-encoded, and the closing & keeps a longer name
    // such as interstitial-10 from matching.
    EXPECT_THAT(ads.asked("/tarvo/v1/ad?"), Contains(HasSubstr("unit=ec-app-7781%2Finterstitial-1&")));
    EXPECT_THAT(ads.asked("/tarvo/v1/ad?"), Contains(HasSubstr("format=mrec")));
    // The status and link addresses start with /cp/; the picture lies under /img/ and is not
    // counted here.
    EXPECT_THAT(ads.asked("/cp/"), ::testing::SizeIs(2));
    EXPECT_THAT(fileLines(log), Contains("promotion on"));
    // Whole lines are compared, so the space at the end belongs to the expected text.
    EXPECT_THAT(fileLines(log), Contains("Interstitial ad1 loaded with response : ")) << r.err;

    // The next run delivers it once, and queues its own quit.
    r = runProgram(EMBERCITY_BINARY,
                   {"--headless", "--assets", assets.string(), "--data-dir", data.string(), "--seconds",
                    "120"},
                   tmp.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto collected = ads.collected();
    // A count of 2 would mean that the first run's event was sent again or that the second run's
    // own quit went out too.
    EXPECT_EQ(std::count(collected.begin(), collected.end(), "GameExitted:MainMenu:1"), 1);
    int queued = 0;
    // value() gives an empty id for an event without one, where at() would throw. Each match adds
    // 1.
    for (const auto& e : ember::AnalyticsSender::unsentEvents(data))
        queued += e.value("id", "") == "GameExitted:MainMenu:1";
    EXPECT_EQ(queued, 1);
    // The second run got no --log, so this reads what the first run wrote.
    for (const auto& line : fileLines(log)) EXPECT_THAT(line, ::testing::Not(HasSubstr("ec-game-4f19d2")));
}

}  // namespace
