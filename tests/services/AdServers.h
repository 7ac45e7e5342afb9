#pragma once
// Both ad networks' servers on one local HTTP server, and a world whose frames run until
// the network has answered. Each network has a switch: fill, no fill, slow (held until
// released), failing (500) or malformed replies; single ad units can be left without fill.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/kits/ads/AdHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/AdCalls.h"
#include "services/ServiceSettings.h"
#include "state/GameConstants.h"
#include "support/Files.h"
#include "support/HttpTestServer.h"

namespace ember::testing {

enum class Serve { Fill, NoFill, Slow, Failing, Malformed };

class AdServers {
  public:
    AdServers() {
        picture_ = test::readBytes(std::string(EMBER_SOURCE_DIR) + "/assets/promotions/turbo-lane.png");
        server_.setHandler([this](const test::HttpTestServer::Received& r) { return reply(r); });
    }

    std::atomic<Serve> tarvo{Serve::Fill};
    std::atomic<Serve> quenza{Serve::Fill};
    std::atomic<bool> quenzaInitFails{false};
    void noFillFor(const std::string& unit) {
        std::lock_guard lock(mutex_);
        noFill_.insert(unit);
    }

    // The build settings of both networks, at this server, with identifiers of their own.
    void pointSettingsHere() const {
        AdSettings& s = ServiceSettings::ads;
        s.tarvoServer = tarvoServer();
        s.quenzaServer = quenzaServer();
        s.timeoutSeconds = 5;
        s.QuenzaIdAndroid = "game-1";
        s.Tarvo_Interstitial_Android = "int-1";
        s.Tarvo_Interstitial2_Android = "int-2";
        s.Tarvo_Interstitial3_Android = "int-3";
        s.Tarvo_Banner_Android1 = "banner-1";
        s.Tarvo_Banner_Android2 = "banner-2";
        s.Tarvo_Big_Banner_Android = "mrec";
        s.Tarvo_Rewarded_Android = "rewarded";
        s.testInterstitial = "test-int";
        s.testBanner = "test-banner";
        s.testRewarded = "test-rewarded";
    }

    // As a collector at /collect: every event id acknowledged, in order.
    std::vector<std::string> collected() const {
        std::lock_guard lock(mutex_);
        return collected_;
    }

    std::string tarvoServer() const { return server_.url("/tarvo"); }
    std::string quenzaServer() const { return server_.url("/quenza"); }
    test::HttpTestServer& server() { return server_; }

    // The targets asked for so far whose path starts with `prefix`.
    std::vector<std::string> asked(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& r : server_.received())
            if (r.target.starts_with(prefix)) out.push_back(r.target);
        return out;
    }
    // Every ad request received has been answered, and every creative served has had its
    // picture asked for: nothing the controller has started is still on its way here.
    bool settled() const {
        const auto ads = asked("/tarvo/v1/ad?").size() + asked("/quenza/v1/placements/").size();
        return ads == static_cast<std::size_t>(answered_.load()) &&
               asked("/img/").size() == static_cast<std::size_t>(creatives_.load());
    }
    int adRequests(const std::string& unit) const {
        int n = 0;
        for (const auto& t : asked("/tarvo/v1/ad?"))
            if (t.find("unit=" + unit + "&") != std::string::npos) ++n;
        return n;
    }

  private:
    static std::string unitOf(const std::string& target) {
        const auto at = target.find("unit=");
        if (at == std::string::npos) return {};
        return target.substr(at + 5, target.find('&', at) - at - 5);
    }

    test::HttpTestServer::Reply served(Serve mode, const std::string& title) const {
        test::HttpTestServer::Reply r;
        switch (mode) {
            case Serve::Fill:
                r.contentType = "application/json";
                r.body = R"({"creative": {"title": ")" + title +
                         R"(", "image": "/img/ad.png", "link": "https://ads.example/click"}})";
                break;
            case Serve::NoFill: r.status = 204; break;
            case Serve::Slow: r.kind = test::HttpTestServer::Kind::Hold; r.body = "{}"; break;
            case Serve::Failing: r.status = 500; r.body = "down"; break;
            case Serve::Malformed: r.body = "{\"creative\": [1, 2"; break;
        }
        if (mode == Serve::Slow) {
            // A held ad is a real one once the test lets it go.
            r.contentType = "application/json";
            r.body = R"({"creative": {"title": ")" + title + R"(", "image": "/img/ad.png"}})";
        }
        return r;
    }

    test::HttpTestServer::Reply answered(Serve mode, const std::string& title) {
        test::HttpTestServer::Reply r = served(mode, title);
        if (mode == Serve::Fill) ++creatives_;
        ++answered_;
        return r;
    }

    test::HttpTestServer::Reply reply(const test::HttpTestServer::Received& r) {
        const std::string path = r.target.substr(0, r.target.find('?'));
        if (path == "/img/ad.png") {
            test::HttpTestServer::Reply p;
            p.contentType = "image/png";
            p.body = picture_;
            return p;
        }
        if (path == "/tarvo/v1/ad") {
            const std::string unit = unitOf(r.target);
            bool empty;
            {
                std::lock_guard lock(mutex_);
                empty = noFill_.count(unit) > 0;
            }
            return answered(empty ? Serve::NoFill : tarvo.load(), unit);
        }
        if (path == "/quenza/v1/init") {
            test::HttpTestServer::Reply i;
            if (quenzaInitFails) {
                i.status = 503;
                return i;
            }
            i.contentType = "application/json";
            i.body = R"({"ok": true})";
            return i;
        }
        if (path == "/collect") {
            int n = 0;
            std::lock_guard lock(mutex_);
            for (std::size_t at = 0; at < r.body.size();) {
                const auto nl = r.body.find('\n', at);
                const auto line = nlohmann::json::parse(r.body.substr(at, nl - at), nullptr, false);
                if (line.is_object() && line.contains("event"))
                    collected_.push_back(line["event"].value("id", line["event"].value("type", "")));
                ++n;
                if (nl == std::string::npos) break;
                at = nl + 1;
            }
            test::HttpTestServer::Reply ack;
            ack.contentType = "application/json";
            ack.body = "{\"acknowledged\": " + std::to_string(n) + "}";
            return ack;
        }
        if (path.starts_with("/quenza/v1/placements/"))
            return answered(quenza.load(), path.substr(std::string("/quenza/v1/placements/").size()));
        test::HttpTestServer::Reply missing;
        missing.status = 404;
        return missing;
    }

    std::string picture_;
    mutable std::mutex mutex_;
    std::set<std::string> noFill_;
    std::vector<std::string> collected_;
    std::atomic<int> answered_{0}, creatives_{0};  // ad requests, and filled ones among them
    // Last, so that it goes first: its threads answer from the members above until then.
    test::HttpTestServer server_;
};

// Frames of `world`, with the network's time between them, until `done` holds; false
// after 10 s.
template <class Done>
bool runFramesUntil(World& world, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        world.frame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A world with the controller on an object of its own, its networks at AdServers.
class AdCallsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEchoToStderr(false);
        ads_.pointSettingsHere();
        world_.application().setAssetsDir(std::string(EMBER_SOURCE_DIR) + "/assets");
    }
    void TearDown() override {
        ads_.server().release();
        AdCalls::instance.reset();
        ServiceSettings::resetForTests();
        GameConstants::resetForTests();
    }

    // The controller, started (its start ran) but not initialised.
    AdCalls& controller(bool testAds = false, bool twoBanners = false) {
        GameObject& o = world_.createObject("AdController");
        AdCalls* c = o.addComponent<AdCalls>();
        c->TestAds = testAds;
        c->TwoBanners = twoBanners;
        frame();
        return *c;
    }

    void frame() { world_.frame(1.0 / 60); }
    // Frames, with the network's time between them, until `done` holds; false after 10 s.
    template <class Done>
    bool runUntil(Done done) {
        return runFramesUntil(world_, done);
    }
    // Frames for a while, for what must not happen.
    void runFor(double seconds) {
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (std::chrono::steady_clock::now() < end) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    AdHost* host() { return AdHost::find(world_); }
    bool fullScreenUp() {
        AdHost* h = host();
        return h && h->fullScreenUp();
    }
    GameObject* onScreen(const std::string& path) { return world_.find(path); }
    // Clicks the full-screen ad's close button as the back key would.
    void closeFullScreen() {
        GameObject* close = world_.find("Ads/FullScreenAd/CloseButton");
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(close->activeInHierarchy());
        close->getComponent<Button>()->click();
        frame();
    }
    // The first line of the log from `from` on equal to `line`, or -1.
    int lineOf(const std::string& line, int from = 0) const {
        const auto& lines = log_.lines();
        for (int i = from; i < static_cast<int>(lines.size()); ++i)
            if (lines[static_cast<std::size_t>(i)] == line) return i;
        return -1;
    }

    AdServers ads_;
    LogCapture log_;
    World world_;
};

}  // namespace ember::testing
