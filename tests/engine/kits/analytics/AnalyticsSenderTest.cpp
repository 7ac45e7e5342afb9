// Delivery of the analytics queue to a collector on a local HTTP server: acknowledgements,
// partial ones, failures with back-off, keys kept out of the log, and a process killed in
// the middle of delivery.

#include "engine/kits/analytics/AnalyticsSender.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/kits/analytics/AnalyticsClient.h"
#include "support/Files.h"
#include "support/HttpTestServer.h"

namespace ember {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::HttpTestServer;

// What a collector has been sent: every batch's ids in order, and the ids it acknowledged.
struct Collector {
    // Server threads fill these lists while the test thread runs frames, so answer() and
    // ackedCount() take the lock. The tests read the lists directly only after delivery has gone
    // idle, the awaited count has been reached or the delivering process is dead.
    std::mutex mutex;
    std::vector<std::vector<std::string>> batches;
    std::vector<std::string> acknowledged;  // design ids of the events, in order
    std::vector<std::string> keys;          // the X-Game-Key header of each batch

    // Reads a batch; false when a line is not {"id", "event"}.
    bool take(const HttpTestServer::Received& r, std::vector<std::string>& ids,
              std::vector<std::string>& events) {
        std::size_t start = 0;
        while (start < r.body.size()) {
            const auto nl = r.body.find('\n', start);
            // On a last line without a newline, nl is npos and the huge length is cut to the end
            // of the body. With exceptions off, text that is no JSON parses to a discarded value,
            // which the object check below turns into false.
            const json line = json::parse(r.body.substr(start, nl - start), nullptr, false);
            if (!line.is_object() || !line.contains("id") || !line.contains("event")) return false;
            ids.push_back(line["id"]);
            // An event without an id is kept as an empty string, so events stays in step with ids
            // and the comparison with the expected list fails.
            events.push_back(line["event"].value("id", std::string()));
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        return true;
    }
    // Acknowledges the first `count` of the batch (all when negative).
    HttpTestServer::Reply answer(const HttpTestServer::Received& r, int count) {
        // Both lists are local, so a batch that turns out malformed halfway leaves nothing
        // recorded in the collector.
        std::vector<std::string> ids, events;
        HttpTestServer::Reply reply;
        if (!take(r, ids, events)) {
            reply.status = 400;
            return reply;
        }
        // The count never exceeds the batch: 3 of a batch of four gives 3, 3 of a batch of two
        // gives 2, and -1 of four gives 4. Without the limit the insert below would read past the
        // end of events.
        const int n = count < 0 ? static_cast<int>(ids.size()) : std::min<int>(count, static_cast<int>(ids.size()));
        std::lock_guard lock(mutex);
        // The whole batch is recorded, acknowledged or not, by its delivery ids; acknowledged
        // takes just the first n design ids. Comparing the two shows what was sent again.
        batches.push_back(ids);
        keys.push_back(r.header("X-Game-Key"));
        acknowledged.insert(acknowledged.end(), events.begin(), events.begin() + n);
        reply.contentType = "application/json";
        reply.body = "{\"acknowledged\": " + std::to_string(n) + "}";
        return reply;
    }
    std::size_t ackedCount() {
        std::lock_guard lock(mutex);
        return acknowledged.size();
    }
};

std::string eventId(int i) {
    std::string id = std::to_string(i);
    id.insert(id.begin(), 'e');
    return id;
}

// The range is half open: designIds(0, 3) gives e0, e1, e2, the same events that report(0, 3)
// queues.
std::vector<std::string> designIds(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i) out.push_back(eventId(i));
    return out;
}

// Reads the queue from its directory and not from a sender, so it also shows what a killed process
// left behind.
std::vector<std::string> unsentIds(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : AnalyticsSender::unsentEvents(dir)) out.push_back(e.value("id", std::string()));
    return out;
}

class AnalyticsSenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEchoToStderr(false);
        // Must come before the first report(), which goes to the one shared client and so into
        // this test's own directory.
        AnalyticsClient::configure(dir_);
    }
    void TearDown() override {
        server_.release();
        // The client is shared by the whole process and outlives the fixture, so it is taken off
        // the directory before tmp_ is destroyed.
        AnalyticsClient::configure({});
    }
    AnalyticsDelivery delivery() const {
        AnalyticsDelivery d;
        // The query and both headers each carry a distinct secret, which the first test looks for
        // in every log line.
        d.collector = server_.url("/collect?key=url-secret");
        d.headers = {{"X-Game-Key", "game-key-123"}, {"Authorization", "Bearer header-secret"}};
        d.timeoutSeconds = 2;
        // Short waits keep the retries within runUntil's ten seconds: the first is 0.1 s, the
        // second 0.2 s, and none should pass 0.4 s.
        d.firstRetrySeconds = 0.1;
        d.maxRetrySeconds = 0.4;
        d.batchEvents = 4;
        d.batchDelaySeconds = 0;
        return d;
    }
    static void report(int from, int to) {
        for (int i = from; i < to; ++i) AnalyticsClient::instance().design(eventId(i));
    }
    template <class Done>
    bool runUntil(World& world, Done done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        // The condition is tested before each frame, so one that already holds runs none. The
        // limit is wall-clock time, because the collector answers in real time, whatever the
        // frames' step of 1/60 s; the sleep gives its threads room to do so.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            world.frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    test::TempDir tmp_{"ember-sender"};
    // Initialised from tmp_, so it has to stay declared after it.
    fs::path dir_ = tmp_.path();
    Collector collector_;
    LogCapture log_;
    // Last, so that it goes first: its threads answer from the collector until then.
    HttpTestServer server_;
};

TEST_F(AnalyticsSenderTest, FailuresTakeNothingOffAndOnlyAcknowledgedEventsLeaveTheQueue) {
    // Error status, an answer that is no acknowledgement, a partial one, then all.
    std::atomic<int> calls{0};
    // With batches of four the requests run: 503, a bad acknowledgement, e0 to e3 with three
    // taken, e3 to e6, then e7 to e9. The counter is atomic because the handler runs on the
    // server's side, and it is read once per request.
    server_.setHandler([&](const HttpTestServer::Received& r) {
        const int n = calls++;
        HttpTestServer::Reply reply;
        if (n == 0) {
            reply.status = 503;
            return reply;
        }
        if (n == 1) {
            reply.body = "{\"acknowledged\": \"all\"}";
            return reply;
        }
        return collector_.answer(r, n == 2 ? 3 : -1);
    });
    report(0, 10);
    World world;
    AnalyticsSender* sender = AnalyticsSender::start(world, delivery());
    ASSERT_NE(sender, nullptr);
    ASSERT_TRUE(runUntil(world, [&] { return sender->idle(); }));

    EXPECT_EQ(collector_.acknowledged, designIds(0, 10)) << "each event once, in order";
    EXPECT_TRUE(unsentIds(dir_).empty());
    // The error status and the non-numeric acknowledgement count as failures; the partial
    // acknowledgement does not.
    EXPECT_EQ(sender->progress().failures, 2);
    EXPECT_EQ(sender->progress().acknowledged, 10);
    // The partial batch's fourth event went again with the same id; nothing acknowledged did.
    ASSERT_GE(collector_.batches.size(), 2u);
    // The first two requests never reach collector_, so batches[0] is the third request and its
    // index 3 is e3, the one event left unacknowledged there.
    EXPECT_EQ(collector_.batches[1].front(), collector_.batches[0][3]);
    std::set<std::string> sentAfterAck;
    // Starts at the second recorded batch, since e3 rightly appears in both the first and the
    // second; from there on no id may repeat.
    for (std::size_t b = 1; b < collector_.batches.size(); ++b)
        for (const auto& id : collector_.batches[b]) EXPECT_TRUE(sentAfterAck.insert(id).second) << id;
    EXPECT_TRUE(log_.contains("analytics: the collector took nothing (status 503); again in 0.1 s"));
    EXPECT_THAT(log_.lines(), ::testing::Contains(::testing::HasSubstr("again in 0.2 s")));

    // Events reported later go too.
    report(10, 12);
    // Waits on the collector's own count, which cannot reach 12 before the two new events have
    // arrived.
    ASSERT_TRUE(runUntil(world, [&] { return collector_.ackedCount() == 12; }));
    EXPECT_THAT(collector_.keys, ::testing::Each(std::string("game-key-123")));
    for (const auto& line : log_.lines())
        for (const char* secret : {"url-secret", "game-key-123", "header-secret"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(AnalyticsSenderTest, ADownSlowOrOversizedCollectorKeepsEveryEventAndNoFrameWaits) {
    HttpTestServer::Reply held;
    held.kind = HttpTestServer::Kind::Hold;
    held.body = "{\"acknowledged\": 4}";
    HttpTestServer::Reply huge;
    huge.kind = HttpTestServer::Kind::Oversized;
    huge.oversizedBytes = 1 << 20;
    // Each case names its collector, the reply it gives and the words the log must contain. The
    // down case has no server behind its port, so its empty reply is never asked for.
    const struct {
        const char* what;
        std::string collector;
        HttpTestServer::Reply reply;
        const char* why;
    } cases[] = {
        {"down", "http://127.0.0.1:" + std::to_string(HttpTestServer::unusedPort()) + "/c", {}, "unreachable"},
        {"slow", server_.url("/slow"), held, "timed out"},
        {"oversized", server_.url("/huge"), huge, "reply too large"},
    };
    // Reported once for all cases: each one must hand the same six events on to the next.
    report(0, 6);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_.route("/slow", c.reply);
        server_.route("/huge", c.reply);
        // Otherwise a message from an earlier case could satisfy the check on the log.
        log_.clear();
        World world;
        AnalyticsDelivery d = delivery();
        d.collector = c.collector;
        d.timeoutSeconds = 1;
        AnalyticsSender* sender = AnalyticsSender::start(world, d);
        const auto start = std::chrono::steady_clock::now();
        double slowest = 0;
        // The condition runs and times a frame itself, which keeps runUntil's sleep out of the
        // measurement.
        ASSERT_TRUE(runUntil(world, [&] {
            const auto t = std::chrono::steady_clock::now();
            world.frame(1.0 / 60);
            slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count());
            return sender->progress().failures >= 1;
        }));
        // Half a second is well below the one-second timeout, so a timed frame that sat out the
        // slow reply would fail here.
        EXPECT_LT(slowest, 0.5) << "no frame waits for the collector";
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_THAT(log_.lines(), ::testing::Contains(::testing::HasSubstr(c.why)));
        EXPECT_EQ(unsentIds(dir_), designIds(0, 6));
    }
}

// The process that delivers in the next test; it runs until it is killed.
[[noreturn]] void deliverUntilKilled(const fs::path& dir, int port) {
    Log::setEchoToStderr(false);
    AnalyticsClient::configure(dir);
    World world;
    AnalyticsDelivery d;
    d.collector = "http://127.0.0.1:" + std::to_string(port) + "/collect";
    d.batchEvents = 100;
    d.batchDelaySeconds = 0;
    // Far longer than the two seconds the third reply is held back, so the process is killed with
    // that batch still open and not after a timeout.
    d.timeoutSeconds = 30;
    AnalyticsSender::start(world, d);
    // Never returns, so the child cannot run on into the rest of the test or the test runner.
    for (;;) {
        world.frame(1.0 / 60);
        usleep(500);
    }
}

TEST_F(AnalyticsSenderTest, AKillDuringDeliveryLeavesEveryUnacknowledgedEventQueuedOnce) {
    report(0, 1000);
    AnalyticsClient::configure({});  // the child process owns the queue now
    std::atomic<int> batches{0};
    server_.setHandler([&](const HttpTestServer::Received& r) {
        // The first two batches of 100 are acknowledged, e0 to e199, which leaves 800 events.
        if (++batches <= 2) return collector_.answer(r, -1);
        // The third batch is on its way when the process dies.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        HttpTestServer::Reply late;
        late.status = 503;
        return late;
    });
    // The server and collector_ stay in the parent, so what was acknowledged is still known after
    // the child is killed.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) deliverUntilKilled(dir_, server_.port());
    // Only stored here and asserted after the child is killed and reaped, because an assertion
    // that returned now would leave it running.
    const bool third = server_.waitForRequests(3);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(third);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(collector_.acknowledged, designIds(0, 200));
    EXPECT_EQ(unsentIds(dir_), designIds(200, 1000)) << "every unacknowledged event, once, in order";

    // The next run sends the rest and nothing already acknowledged.
    server_.setHandler([&](const HttpTestServer::Received& r) { return collector_.answer(r, -1); });
    AnalyticsClient::configure(dir_);
    World world;
    AnalyticsDelivery d = delivery();
    d.collector = server_.url("/collect");
    d.batchEvents = 100;
    AnalyticsSender* sender = AnalyticsSender::start(world, d);
    ASSERT_TRUE(runUntil(world, [&] { return sender->idle(); }));
    // collector_ has kept the 200 from the killed run, so a repeated or lost event would break the
    // equality.
    EXPECT_EQ(collector_.acknowledged, designIds(0, 1000));
    EXPECT_TRUE(unsentIds(dir_).empty());
}

}  // namespace
}  // namespace ember
