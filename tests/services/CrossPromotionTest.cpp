// The cross-promotion against a local HTTP server that is up, down, slow, or answers with
// garbage or too much: the manager's fetches, the promotion buttons and the two panels'
// helpers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "services/AdServers.h"
#include "services/CrossPromotion.h"
#include "services/DisableAdUi.h"
#include "services/LoadCp.h"
#include "services/cpManager.h"
#include "support/Files.h"
#include "support/HttpTestServer.h"

namespace ember::testing {
namespace {

using test::HttpTestServer;

// The server starts with good replies for two entries, and a test that needs a bad or slow one
// replaces its route before it creates the manager. The world advances only when a test runs
// frames, so replies take effect inside those frames.
class CrossPromotionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEchoToStderr(false);
        picture_ = test::readBytes(std::string(EMBER_SOURCE_DIR) + "/assets/promotions/sky-hop.png");
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i);
            server_.route("/cp/status/" + n, text("show"));
            // The blanks in front and the newline behind are deliberate: the stored link must come
            // out trimmed.
            server_.route("/cp/link/" + n, text("  https://apps.example.com/details?id=app" + n + "\n"));
            HttpTestServer::Reply p;
            p.contentType = "image/png";
            p.body = picture_;
            server_.route("/cp/img/" + n + ".png", p);
        }
    }
    void TearDown() override {
        // Lets go of a reply that is still held, in case a test ended before its own release.
        server_.release();
        // The instance is shared by the whole process, and a leftover one could make the next
        // test's manager look like a second one.
        cpManager::instance.reset();
    }
    static HttpTestServer::Reply text(std::string body) {
        HttpTestServer::Reply r;
        r.body = std::move(body);
        return r;
    }
    // Status, link and picture addresses are all built on `base`, so the same entries can point at
    // the test server or at a dead port. The trailing empty values are the results that the
    // fetches fill in later.
    std::vector<Links> entries(const std::string& base) const {
        std::vector<Links> out;
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i);
            out.push_back({"app" + n, base + "/cp/link/" + n, base + "/cp/status/" + n,
                           base + "/cp/img/" + n + ".png", {}, {}, nullptr});
        }
        return out;
    }
    // Returns before any frame has run, so the caller still has to run frames until the replies
    // are in.
    cpManager& manager(const std::string& base) {
        GameObject& o = world_.createObject("CrossPromotionManager");
        cpManager* m = o.addComponent<cpManager>();
        m->_links = entries(base);
        return *m;
    }
    // A promotion button of entry `id`: the raw image with its button and a label child.
    LoadCp& button(int id) {
        // The button starts not interactable and its label inactive, so a test can tell that
        // LoadCp switched them on. The loader sits on an object of its own and reaches the image
        // through its reference.
        GameObject& b = world_.createObject("Promo" + std::to_string(id));
        auto* image = b.addComponent<RawImage>();
        b.addComponent<Button>()->interactable = false;
        GameObject& label = world_.createObject("Label", &b.transform());
        label.setActive(false);
        GameObject& holder = world_.createObject("Loader" + std::to_string(id));
        auto* l = holder.addComponent<LoadCp>();
        l->CpID = id;
        l->YourRawImage = image;
        return *l;
    }
    // An entry is complete once it has a status, a link and a picture. One refused or failed fetch
    // keeps this false for good, so tests with faults have to wait for log lines instead.
    bool fetchedAll(const cpManager& m) const {
        for (const Links& e : m._links)
            if (e.shouldShow.empty() || e.Link.empty() || !e.CpTexture) return false;
        return true;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world_.frame(1.0 / 60);
    }

    HttpTestServer server_;
    std::string picture_;
    LogCapture log_;
    // Declared last and therefore destroyed first, while the log and the server its components
    // used still exist.
    World world_;
};

TEST_F(CrossPromotionTest, TheManagerFetchesEveryEntryAndAButtonShowsItWithoutAskingAgain) {
    cpManager& m = manager(server_.url(""));
    // Fatal on a timeout, since the checks below read through the texture.
    ASSERT_TRUE(runFramesUntil(world_, [&] { return fetchedAll(m); }));
    EXPECT_EQ(m._links[1].Link, "https://apps.example.com/details?id=app1") << "trimmed";
    EXPECT_EQ(m._links[0].shouldShow, "show");
    EXPECT_EQ(m._links[0].CpTexture->width, 512);
    EXPECT_EQ(log_.count("show"), 2) << "status texts are logged";
    // Counted once the manager is done, so that any request made by the button would show as a
    // difference.
    const auto asked = server_.received().size();

    LoadCp& b = button(1);
    // Two frames are enough because nothing has to come over the network: the button takes the
    // entry the manager already holds, including the very same texture.
    frames(2);
    auto* image = b.YourRawImage.get();
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(image->runtimeTexture(), m._links[1].CpTexture);
    EXPECT_TRUE(image->gameObject().getComponent<Button>()->interactable);
    EXPECT_TRUE(world_.find("Promo1/Label")->activeInHierarchy());
    EXPECT_EQ(b.link, m._links[1].Link);
    EXPECT_EQ(server_.received().size(), asked) << "no new request";
    b.OpenLink();
    EXPECT_THAT(world_.application().openedUrls(),
                ::testing::ElementsAre("https://apps.example.com/details?id=app1"));
}

TEST_F(CrossPromotionTest, ADownServerLeavesButtonsDisabledAndLogsNothing) {
    // Nothing listens on this port, so the requests fail instead of waiting for an answer.
    cpManager& m = manager("http://127.0.0.1:" + std::to_string(HttpTestServer::unusedPort()));
    LoadCp& b = button(0);
    frames(2);
    ASSERT_TRUE(runFramesUntil(world_, [&] {
        int failed = 0;
        // The comparison adds 1 for each line that starts with the failure text, and 0 otherwise.
        for (const auto& l : log_.lines()) failed += l.starts_with("web request failed:");
        return failed == 8;  // 2 entries x 3 fetches, and the button's 2
    }));
    // Some further frames after the last failure, to show that nothing enables the button late.
    frames(5);
    EXPECT_FALSE(b.YourRawImage->enabled());
    EXPECT_FALSE(b.YourRawImage->gameObject().getComponent<Button>()->interactable);
    EXPECT_TRUE(m._links[0].Link.empty());
    log_.clear();
    // With no link fetched, the click logs the empty link and opens no address.
    b.OpenLink();
    EXPECT_EQ(log_.lines(), std::vector<std::string>{"link is "});
    EXPECT_TRUE(world_.application().openedUrls().empty());
}

// Each entry has one bad picture and one odd link. Entry 0 gets text in place of an image and a
// link that is not a web address, and both are refused with a log line naming app0. Entry 1 gets a
// picture that is too large, 8u << 20 or 8388608 bytes, and a link with status 404, which is still
// stored because the body counts and not the status.
TEST_F(CrossPromotionTest, GarbageAndOversizedRepliesAreRefusedAndErrorStatusesStillCount) {
    server_.route("/cp/img/0.png", text("GIF89a but not really a picture"));
    HttpTestServer::Reply huge;
    huge.kind = HttpTestServer::Kind::Oversized;
    huge.oversizedBytes = 8u << 20;
    server_.route("/cp/img/1.png", huge);
    server_.route("/cp/link/0", text("javascript:alert(1)"));
    HttpTestServer::Reply gone = text("https://apps.example.com/gone");
    gone.status = 404;
    server_.route("/cp/link/1", gone);
    cpManager& m = manager(server_.url(""));
    ASSERT_TRUE(runFramesUntil(world_, [&] { return log_.contains("https://apps.example.com/gone"); }));
    // A second wait, because the replies may come in any order and the link can arrive well before
    // the large picture is refused.
    ASSERT_TRUE(runFramesUntil(world_, [&] {
        for (const auto& l : log_.lines())
            if (l.find("reply too large") != std::string::npos) return true;
        return false;
    }));
    frames(5);
    EXPECT_FALSE(m._links[0].CpTexture);
    EXPECT_FALSE(m._links[1].CpTexture);
    EXPECT_TRUE(m._links[0].Link.empty()) << "no web address";
    EXPECT_EQ(m._links[1].Link, "https://apps.example.com/gone") << "a reply counts whatever its status";
    EXPECT_THAT(log_.lines(), ::testing::Contains(::testing::HasSubstr("the link of app0 is no web address")));
    EXPECT_THAT(log_.lines(), ::testing::Contains(::testing::HasSubstr("the picture of app0 is")));
}

// Hold makes the server keep the picture back until release(), while status and link are answered
// normally. The frames must go on meanwhile, and the waiting button must pick up the picture
// without being created again.
TEST_F(CrossPromotionTest, ASlowServerBlocksNoFrameAndTheButtonShowsThePictureWhenItComes) {
    HttpTestServer::Reply held;
    held.kind = HttpTestServer::Kind::Hold;
    held.contentType = "image/png";
    held.body = picture_;
    server_.route("/cp/img/0.png", held);
    cpManager& m = manager(server_.url(""));
    LoadCp& b = button(0);
    const auto start = std::chrono::steady_clock::now();
    frames(30);
    // Measures real time, not game time: 30 frames are half a second in the game, and a frame that
    // waited for the held reply would go past the bound.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(b.YourRawImage->enabled());
    server_.release();
    ASSERT_TRUE(runFramesUntil(world_, [&] { return b.YourRawImage->enabled(); }));
    EXPECT_TRUE(m._links[0].CpTexture);
}

// The first manager has finished before the second appears, so the unchanged request count shows
// that the second one fetched nothing before it went.
TEST_F(CrossPromotionTest, ASecondManagerRemovesItselfAndAButtonOutsideTheListStaysDisabled) {
    cpManager& first = manager(server_.url(""));
    ASSERT_TRUE(runFramesUntil(world_, [&] { return fetchedAll(first); }));
    const auto asked = server_.received().size();
    manager(server_.url(""));
    // The list has entries 0 and 1, so id 7 must end in a log line and a disabled image, not in a
    // read past the end.
    LoadCp& outside = button(7);
    frames(3);
    EXPECT_EQ(cpManager::instance.get(), &first);
    EXPECT_EQ(world_.findObjectsOfType<cpManager>(true).size(), 1u);
    EXPECT_TRUE(fetchedAll(first));
    EXPECT_EQ(server_.received().size(), asked);
    EXPECT_FALSE(outside.YourRawImage->enabled());
    EXPECT_THAT(log_.lines(), ::testing::Contains(::testing::HasSubstr("no promotion 7")));
}

TEST_F(CrossPromotionTest, PanelsOpenFirstAndHideAfterEachShowing) {
    GameObject& a = world_.createObject("PanelA");
    GameObject& b = world_.createObject("PanelB");
    a.setActive(false);
    b.setActive(false);
    auto* cp = world_.createObject("CP").addComponent<CrossPromotion>();
    cp->AdsArray = {&a, &b};
    // Opens the first panel of the array and leaves the other closed.
    cp->CallCrossPromoAd();
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());

    GameObject& note = world_.createObject("Note");
    note.setActive(false);
    note.addComponent<DisableAdUi>();
    // Two rounds, because the delay has to start afresh each time the object is activated. The
    // note is still up after 54 frames and gone by the 58th, about 0.97 s.
    for (int shown = 0; shown < 2; ++shown) {
        note.setActive(true);
        frames(54);  // 0.9 s
        EXPECT_TRUE(note.activeSelf()) << shown;
        frames(4);
        EXPECT_FALSE(note.activeSelf()) << shown;
    }
}

}  // namespace
}  // namespace ember::testing
