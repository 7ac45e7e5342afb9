// Web requests against a real HTTP server on 127.0.0.1: replies, failures, owners going
// away, routines, and frames that go on while the network is slow.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "WebClient.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/WebRequests.h"
#include "support/HttpTestServer.h"

namespace ember {
namespace {

using test::HttpTestServer;
using test::WebClient;
using Kind = HttpTestServer::Kind;
using ::testing::ElementsAre;

constexpr double kFrame = 1.0 / 60;

// Steps just before and after the web replies, to show where callbacks run.
struct Brackets : WorldSystem {
    std::vector<std::string> events;
    explicit Brackets(World& w) {
        w.addFrameStep({FramePhase::FrameStart, 5, "before replies"},
                       [this](float) { events.push_back("before"); });
        w.addFrameStep({FramePhase::FrameStart, 15, "after replies"},
                       [this](float) { events.push_back("after"); });
    }
};

Routine awaitInto(WebRequests& web, Component& owner, std::string url,
                  std::optional<WebResult>* out) {
    WebResult r = co_await web.get(owner, std::move(url));
    *out = std::move(r);
}

class WebRequestsTest : public ::testing::Test {
  protected:
    WebRequestsTest() { Log::setEchoToStderr(false); }
    WebClient& client(const std::string& name = "client") {
        return *world.createObject(name).addComponent<WebClient>();
    }
    // Runs frames until `done` holds. The worker answers in its own time, so frames are a
    // millisecond apart; the guard turns a hang into a failure and measures nothing.
    bool runUntil(const std::function<bool()>& done) {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > guard) return false;
            world.frame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    WebResult fetch(WebRequest request) {
        std::optional<WebResult> got;
        web.send(owner, std::move(request), [&](const WebResult& r) { got = r; });
        EXPECT_TRUE(runUntil([&] { return got.has_value(); })) << "no result";
        return got.value_or(WebResult{});
    }

    LogCapture log;
    HttpTestServer server;
    World world;
    WebRequests& web = world.system<WebRequests>();
    WebClient& owner = client();
};

TEST_F(WebRequestsTest, AReplyReachesTheCallbackInTheWebRepliesStepOnTheMainThread) {
    server.route("/ad", {.contentType = "application/json", .body = R"({"id":7})"});
    auto& brackets = world.system<Brackets>();
    std::vector<std::string>& events = brackets.events;
    std::optional<WebResult> got;
    std::thread::id on;
    web.get(owner, server.url("/ad?slot=1"), [&](const WebResult& r) {
        got = r;
        on = std::this_thread::get_id();
        events.push_back("reply");
    });
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->ok());
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, R"({"id":7})");
    EXPECT_EQ(got->contentType, "application/json");
    EXPECT_EQ(on, std::this_thread::get_id());
    ASSERT_GE(events.size(), 3u);
    EXPECT_THAT(std::vector(events.end() - 2, events.end()), ElementsAre("reply", "after"));
    EXPECT_EQ(*(events.end() - 3), "before");
    EXPECT_EQ(server.received().at(0).target, "/ad?slot=1");
    EXPECT_EQ(web.pendingCount(), 0u);

    // A status that is no success is still a reply.
    WebResult missing = fetch(WebRequest::get(server.url("/nothing-here")));
    EXPECT_EQ(missing.error, WebError::None);
    EXPECT_EQ(missing.status, 404);
    EXPECT_FALSE(missing.ok());
}

TEST_F(WebRequestsTest, PostSendsItsBodyContentTypeAndHeaders) {
    server.route("/collect", {.status = 201, .body = "stored"});
    WebOptions options;
    options.headers = {{"X-Game", "embercity"}};
    WebResult r = fetch(WebRequest::post(server.url("/collect"), R"([{"event":"level_start"}])",
                                         "application/json", options));
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body, "stored");
    const auto got = server.received().at(0);
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.body, R"([{"event":"level_start"}])");
    EXPECT_EQ(got.header("Content-Type"), "application/json");
    EXPECT_EQ(got.header("X-Game"), "embercity");
    EXPECT_EQ(got.header("Expect"), "");
}

TEST_F(WebRequestsTest, FailuresComeBackAsTheirKindWithoutABody) {
    const std::string ftp = "ftp://127.0.0.1:" + std::to_string(server.port()) + "/file";
    server.route("/held", {.kind = Kind::Hold});
    server.route("/closed", {.kind = Kind::Close});
    server.route("/garbage", {.kind = Kind::NotHttp});
    server.route("/huge", {.kind = Kind::Oversized, .oversizedBytes = 1 << 20});
    server.route("/loop", {.status = 302, .headers = {{"Location", "/loop"}}});
    server.route("/to-ftp", {.status = 302, .headers = {{"Location", ftp}}});
    WebOptions quick;
    quick.totalTimeout = 0.2;
    WebOptions small;
    small.maxReplyBytes = 64 * 1024;
    const struct {
        const char* what;
        std::string url;
        WebOptions options;
        WebError error;
        std::size_t requests;  // that reached the server
    } cases[] = {
        {"a held reply passes the total timeout", server.url("/held"), quick, WebError::TimedOut,
         1},
        {"nobody listens",
         "http://127.0.0.1:" + std::to_string(HttpTestServer::unusedPort()) + "/",
         {},
         WebError::Unreachable,
         0},
        {"closed without a reply", server.url("/closed"), {}, WebError::Malformed, 1},
        {"not HTTP", server.url("/garbage"), {}, WebError::Malformed, 1},
        {"a declared length over the cap", server.url("/huge"), small, WebError::TooLarge, 1},
        // The first request and the three redirects allowed by default.
        {"redirected round a loop", server.url("/loop"), {}, WebError::Malformed, 4},
        // Refused before connecting: an ftp connection to this server would hang, not fail.
        {"redirected to ftp", server.url("/to-ftp"), {}, WebError::BadAddress, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = server.received().size();
        WebResult r = fetch(WebRequest::get(c.url, c.options));
        EXPECT_EQ(r.error, c.error) << webErrorName(r.error) << ": " << r.message;
        EXPECT_FALSE(r.message.empty());
        EXPECT_EQ(r.body, "");
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(server.received().size() - before, c.requests);
    }
}

TEST_F(WebRequestsTest, AReplyWithoutALengthIsAbortedAtTheCap) {
    constexpr std::size_t kSent = std::size_t{32} << 20;
    server.route("/stream",
                 {.kind = Kind::Oversized, .oversizedBytes = kSent, .declareLength = false});
    WebOptions small;
    small.maxReplyBytes = 64 * 1024;
    WebResult r = fetch(WebRequest::get(server.url("/stream"), small));
    EXPECT_EQ(r.error, WebError::TooLarge);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "");
    // The client hung up: the server could not get the rest out (far more than any
    // socket buffers).
    ASSERT_TRUE(server.waitForHangUps(1));
    EXPECT_LT(server.streamedBytes(), kSent);
}

TEST_F(WebRequestsTest, OnlyHttpAndHttpsAddressesAreFetchedAndOthersNeverConnect) {
    const std::string port = std::to_string(server.port());
    for (std::string url :
         {"ftp://127.0.0.1:" + port + "/file", std::string("file:///etc/hostname"),
          "gopher://127.0.0.1:" + port + "/", "127.0.0.1:" + port + "/no-scheme",
          "HTTP://127.0.0.1:" + port + "/", std::string("http:///no-host"), std::string("")}) {
        SCOPED_TRACE(url);
        WebResult r = fetch(WebRequest::get(url));
        EXPECT_EQ(r.error, WebError::BadAddress);
    }
    EXPECT_FALSE(web.workerStarted());
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(WebRequestsTest, AFailureIsLoggedWithoutTheQueryString) {
    server.route("/closed", {.kind = Kind::Close});
    fetch(WebRequest::get("http://player:pw@127.0.0.1:" + std::to_string(server.port()) +
                          "/closed?key=SECRET123"));
    const std::string expected =
        "web request failed: GET http://127.0.0.1:" + std::to_string(server.port()) +
        "/closed: malformed reply";
    bool logged = false;
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("SECRET123"), std::string::npos) << line;
        EXPECT_EQ(line.find("pw"), std::string::npos) << line;
        logged = logged || line.starts_with(expected);
    }
    EXPECT_TRUE(logged);
}

TEST_F(WebRequestsTest, FramesGoOnWhileTheServerHoldsTheReply) {
    server.route("/held", {.kind = Kind::Hold, .body = "at last"});
    WebHandle h = web.get(owner, server.url("/held"));
    ASSERT_TRUE(server.waitForRequests(1));
    // The request is on the wire and cannot be answered before release(): every one of
    // these frames returned without it.
    for (int i = 0; i < 100; ++i) world.frame(kFrame);
    EXPECT_EQ(world.time().frameCount(), 100);
    EXPECT_FALSE(h.done());
    EXPECT_EQ(web.pendingCount(), 1u);
    server.release();
    ASSERT_TRUE(runUntil([&] { return h.done(); }));
    EXPECT_EQ(h.result()->body, "at last");
}

TEST_F(WebRequestsTest, AnOwnerDestroyedBeforeTheReplyIsNeverCalledAndItsTransferDropped) {
    server.route("/held", {.kind = Kind::Hold});
    WebClient& doomed = client("doomed");
    bool called = false;
    WebHandle h = web.get(doomed, server.url("/held"), [&](const WebResult&) { called = true; });
    ASSERT_TRUE(server.waitForRequests(1));
    world.destroy(doomed.gameObject());
    world.frame(kFrame);  // removed at the end of this frame
    world.frame(kFrame);  // noticed in the web replies step of this one
    ASSERT_TRUE(server.waitForHangUps(1));
    EXPECT_EQ(web.pendingCount(), 0u);
    ASSERT_TRUE(h.done());
    EXPECT_EQ(h.result()->error, WebError::Cancelled);
    server.release();
    for (int i = 0; i < 5; ++i) world.frame(kFrame);
    EXPECT_FALSE(called);
}

TEST_F(WebRequestsTest, CancellingAHandleDropsTheTransferAndTellsTheCallback) {
    server.route("/held", {.kind = Kind::Hold});
    std::optional<WebResult> got;
    WebHandle h = web.get(owner, server.url("/held"), [&](const WebResult& r) { got = r; });
    ASSERT_TRUE(server.waitForRequests(1));
    h.cancel();
    EXPECT_FALSE(got);  // callbacks wait for the frame
    world.frame(kFrame);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->error, WebError::Cancelled);
    ASSERT_TRUE(server.waitForHangUps(1));
}

TEST_F(WebRequestsTest, ARoutineAwaitsARequest) {
    server.route("/text", {.body = "promo"});
    std::optional<WebResult> got;
    world.startRoutine(owner, awaitInto(web, owner, server.url("/text"), &got));
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->body, "promo");
    EXPECT_EQ(world.routineCount(owner), 0);
}

TEST_F(WebRequestsTest, ARoutineWhoseOwnerDiesStopsAndItsRequestIsDropped) {
    server.route("/held", {.kind = Kind::Hold});
    WebClient& doomed = client("doomed");
    std::optional<WebResult> got;
    world.startRoutine(doomed, awaitInto(web, doomed, server.url("/held"), &got));
    ASSERT_TRUE(server.waitForRequests(1));
    world.destroy(doomed.gameObject());
    world.frame(kFrame);
    world.frame(kFrame);
    ASSERT_TRUE(server.waitForHangUps(1));
    server.release();
    for (int i = 0; i < 5; ++i) world.frame(kFrame);
    EXPECT_FALSE(got);
}

TEST_F(WebRequestsTest, ARoutineAwaitingAnotherOwnersRequestWakesWhenThatOwnerGoes) {
    server.route("/held", {.kind = Kind::Hold});
    WebClient& other = client("other");
    std::optional<WebResult> got;
    world.startRoutine(owner, awaitInto(web, other, server.url("/held"), &got));
    ASSERT_TRUE(server.waitForRequests(1));
    world.destroy(other.gameObject());
    world.frame(kFrame);
    world.frame(kFrame);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->error, WebError::Cancelled);
}

TEST_F(WebRequestsTest, AWorldEndingWithARequestInFlightDropsItAndJoinsItsWorker) {
    server.route("/held", {.kind = Kind::Hold});
    bool called = false;
    {
        World other;
        WebClient& c = *other.createObject("c").addComponent<WebClient>();
        // A callback that keeps its own handle, as one that checks it would: the world's end
        // must not leave the two holding each other (the leak check sees it).
        auto self = std::make_shared<WebHandle>();
        *self = other.system<WebRequests>().get(
            c, server.url("/held"), [&called, self](const WebResult&) { called = true; });
        ASSERT_TRUE(server.waitForRequests(1));
    }
    ASSERT_TRUE(server.waitForHangUps(1));
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace ember
