// The services' section of the build settings: the committed one reads, and each fault is
// an error naming the key, with the settings before it kept.

#include "services/ServiceSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "support/Files.h"

namespace ember {
namespace {

using nlohmann::json;

// Reads the file anew on each call, so a test can edit its copy without touching the next one's.
json committed() {
    return json::parse(test::readBytes(std::string(EMBER_SOURCE_DIR) + "/assets/config/build.json"))["services"];
}

class ServiceSettingsTest : public ::testing::Test {
  protected:
    // The settings are static, so whatever a test loaded would otherwise carry over into the next.
    void TearDown() override { ServiceSettings::resetForTests(); }
};

// All three server addresses are empty in the committed file. Each promotion's picture must also
// exist as a file that is not empty, so a renamed picture fails here.
TEST_F(ServiceSettingsTest, TheCommittedSettingsShowHouseAdsAndQueueAnalytics) {
    ServiceSettings::load(std::string(EMBER_SOURCE_DIR) + "/assets/config/build.json");
    EXPECT_TRUE(ServiceSettings::ads.tarvoServer.empty());
    EXPECT_TRUE(ServiceSettings::ads.quenzaServer.empty());
    EXPECT_TRUE(ServiceSettings::analytics.collector.empty());
    ASSERT_EQ(ServiceSettings::promotions.size(), 3u);
    for (const Promotion& p : ServiceSettings::promotions)
        EXPECT_TRUE(test::readBytes(std::string(EMBER_SOURCE_DIR) + "/assets/promotions/" + p.picture).size() > 0)
            << p.picture;
}

TEST_F(ServiceSettingsTest, EachFaultNamesItsKeyAndChangesNothing) {
    using Edit = std::function<void(json&)>;
    // Each edit breaks one thing in an otherwise good section. A wrong value is reported under its
    // full path, with the index for list entries, as in "services.promotions[1].picture". An
    // unknown key is reported under the object that holds it, so "extra" inside ads gives
    // "services.ads".
    const struct {
        const char* key;
        Edit edit;
    } cases[] = {
        {"services.ads.tarvoServer", [](json& s) { s["ads"]["tarvoServer"] = "ftp://ads.example"; }},
        {"services.ads.quenzaServer", [](json& s) { s["ads"]["quenzaServer"] = 7; }},
        {"services.ads.timeoutSeconds", [](json& s) { s["ads"]["timeoutSeconds"] = 0; }},
        {"services.ads.Tarvo_Rewarded_Android", [](json& s) { s["ads"]["Tarvo_Rewarded_Android"] = "a b"; }},
        {"services.ads.QuenzaIdAndroid", [](json& s) { s["ads"]["QuenzaIdAndroid"] = ""; }},
        {"services.ads.testBanner", [](json& s) { s["ads"].erase("testBanner"); }},
        {"services.ads", [](json& s) { s["ads"]["extra"] = 1; }},
        {"services.promotions[1].picture", [](json& s) { s["promotions"][1]["picture"] = "../x.png"; }},
        {"services.promotions[0].ImageUrl", [](json& s) { s["promotions"][0]["ImageUrl"] = "img.png"; }},
        {"services.promotions[2].name", [](json& s) { s["promotions"][2]["name"] = ""; }},
        {"services.analytics.collector", [](json& s) { s["analytics"]["collector"] = "collector"; }},
        {"services.analytics.batchEvents", [](json& s) { s["analytics"]["batchEvents"] = 2.5; }},
        {"services.analytics.batchEvents", [](json& s) { s["analytics"]["batchEvents"] = 1001; }},
        {"services.analytics.maxRetrySeconds", [](json& s) { s["analytics"]["maxRetrySeconds"] = 1; }},
        {"services", [](json& s) { s["more"] = true; }},
    };
    for (const auto& c : cases) {
        // Every case starts from good settings, so the comparison below has known values to go by,
        // whatever the case before did.
        ServiceSettings::apply(committed());
        const AdSettings before = ServiceSettings::ads;
        json s = committed();
        c.edit(s);
        try {
            ServiceSettings::apply(s);
            // Reached only if apply() accepted the fault. It is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << c.key << " was taken";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
        }
        // An edit can sit in a late part of the section, so the earlier parts must not have been
        // stored by the time the error is thrown. One ad value and the number of promotions stand
        // for the rest.
        EXPECT_EQ(ServiceSettings::ads.Tarvo_Rewarded_Android, before.Tarvo_Rewarded_Android) << c.key;
        EXPECT_EQ(ServiceSettings::promotions.size(), 3u) << c.key;
    }
}

}  // namespace
}  // namespace ember
