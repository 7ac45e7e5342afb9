/*
 * Checks the analytics queue, a file with one JSON event on each line, from both ends: the client
 * that appends to it and the reader that parses it. Events are on disk as soon as a call returns,
 * so they outlast the client and even a killed process. Text after the last newline counts as
 * never written, while a bad line that has its newline is an error. Events that cannot be stored
 * are held in memory and counted. One client can be made directly, or shared by the whole process
 * through configure() and instance().
 */
#include "engine/kits/analytics/AnalyticsClient.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "support/Files.h"

namespace fs = std::filesystem;
using ember::AdAction;
using ember::AdType;
using ember::AnalyticsClient;
using ember::LogCapture;
using ember::ProgressionStatus;
using ember::test::readBytes;
using ember::test::TempDir;
using ember::test::writeBytes;
using nlohmann::json;

namespace {

// The events without their time stamps, for exact comparison.
std::vector<json> untimed(std::vector<json> events) {
    // The time is the one field that changes from run to run; it is checked separately where it
    // matters.
    for (auto& e : events) e.erase("time");
    return events;
}

// Builds the design events that untimed() would leave for these ids, in the order given.
std::vector<json> ids(std::initializer_list<const char*> list) {
    std::vector<json> out;
    for (const char* id : list) out.push_back({{"type", "design"}, {"id", id}});
    return out;
}

class AnalyticsClientTest : public ::testing::Test {
  protected:
    // The shared client outlives a single test. Giving it an empty folder makes it let go of the
    // file before the temporary folder is removed with the fixture.
    void TearDown() override {
        AnalyticsClient::configure({});  // closes the process-wide file
    }

    TempDir tmp_{"ember-analytics"};
    // The members are initialised in order, each path from the one before. Nothing creates the
    // data folder here; a test makes it itself or leaves that to the client.
    fs::path root_ = tmp_.path(), dir_ = root_ / "data", queue_ = dir_ / "analytics.jsonl";
};

TEST_F(AnalyticsClientTest, EveryEventIsOneSyncedLineWithExactFields) {
    const auto before = std::chrono::system_clock::now();
    {
        AnalyticsClient client(dir_);
        EXPECT_EQ(client.file(), queue_);
        client.progression(ProgressionStatus::Start, "GamePlay", "Level", 7);
        client.progression(ProgressionStatus::Complete, "GamePlay", "Level", 7);
        client.progression(ProgressionStatus::Fail, "GamePlay", "Level", 0);
        client.design("CareerMode:LevelStart:7");
        client.ad(AdAction::FailedShow, AdType::RewardedVideo, "GamePlay", "3");
        client.ad(AdAction::RewardReceived, AdType::RewardedVideo, "Menu \"x\"", "7");
        // The file is read while the client still holds it: nothing waits for a close.
        client.endSession();
        EXPECT_EQ(client.heldCount(), 0);

        const std::string bytes = readBytes(queue_);
        // Seven newlines: six reported events and the end of the session. The last byte must be a
        // newline too, as it is what marks a line as finished.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 7);
        EXPECT_EQ(bytes.back(), '\n');
        // rfind() with position 0 tests for a beginning. The order of the fields has to be checked
        // on the raw bytes, because the parsed objects compared below do not keep it.
        EXPECT_EQ(
            bytes.substr(0, bytes.find('\n')).rfind(R"({"type":"progression","status":"start")", 0),
            0u)
            << "type comes first in each line: " << bytes;

        const auto events = AnalyticsClient::readQueue(queue_);
        // A score of 0 is written and not left out. The quotes in the network name are escaped in
        // the file and must come back unchanged.
        const std::vector<json> expected = {
            {{"type", "progression"},
             {"status", "start"},
             {"part1", "GamePlay"},
             {"part2", "Level"},
             {"score", 7}},
            {{"type", "progression"},
             {"status", "complete"},
             {"part1", "GamePlay"},
             {"part2", "Level"},
             {"score", 7}},
            {{"type", "progression"},
             {"status", "fail"},
             {"part1", "GamePlay"},
             {"part2", "Level"},
             {"score", 0}},
            {{"type", "design"}, {"id", "CareerMode:LevelStart:7"}},
            {{"type", "ad"},
             {"action", "failedShow"},
             {"adType", "rewardedVideo"},
             {"network", "GamePlay"},
             {"placement", "3"}},
            {{"type", "ad"},
             {"action", "rewardReceived"},
             {"adType", "rewardedVideo"},
             {"network", "Menu \"x\""},
             {"placement", "7"}},
            {{"type", "end"}},
        };
        EXPECT_EQ(untimed(events), expected);
        const auto now = std::chrono::system_clock::now();
        for (const auto& e : events) {
            ASSERT_TRUE(e.at("time").is_number_integer()) << e;
            const auto t = std::chrono::system_clock::time_point(
                std::chrono::seconds(e.at("time").get<std::int64_t>()));
            // Events carry whole seconds, so the starting time is cut down as well. An event at
            // 10.9 is stored as 10, which would otherwise seem older than a start at 10.7.
            EXPECT_GE(t, std::chrono::floor<std::chrono::seconds>(before));
            EXPECT_LE(t, now);
        }
    }
}

TEST_F(AnalyticsClientTest, EventsSurviveANewClientAndTheProcessWideOneIsReplacedByConfigure) {
    {
        AnalyticsClient first(dir_);
        first.design("a");
        first.design("b");
    }
    AnalyticsClient::configure(dir_);
    AnalyticsClient::instance().design("c");
    EXPECT_EQ(AnalyticsClient::instance().file(), queue_);
    // Configuring the same folder again must not empty the queue: "d" is expected after the three
    // events already there.
    AnalyticsClient::configure(dir_);
    EXPECT_FALSE(AnalyticsClient::instance().initialized()) << "configure starts a fresh client";
    AnalyticsClient::instance().design("d");
    EXPECT_EQ(untimed(AnalyticsClient::readQueue(queue_)), ids({"a", "b", "c", "d"}));
}

TEST_F(AnalyticsClientTest, IncompleteLastLineIsSkippedAndTheNextEventStartsAFreshLine) {
    const std::string complete =
        "{\"type\":\"design\",\"id\":\"a\",\"time\":1}\n{\"type\":\"design\",\"id\":\"b\",\"time\":"
        "2}\n";
    // The second ending is a whole event that lacks just its newline. It is dropped like the
    // first, since the newline is the only proof that the write was finished.
    for (const std::string torn :
         {"{\"type\":\"des", "{\"type\":\"design\",\"id\":\"c\",\"time\":3}"}) {
        SCOPED_TRACE(torn);
        fs::create_directories(dir_);
        writeBytes(queue_, complete + torn);
        EXPECT_EQ(untimed(AnalyticsClient::readQueue(queue_)), ids({"a", "b"}))
            << "a line without its newline was never finished, even if it parses";

        LogCapture cap;
        {
            // Reading skips the torn end, but a new client has to remove it before appending;
            // otherwise "next" would be joined to the fragment and spoil both.
            AnalyticsClient client(dir_);
            client.design("next");
        }
        EXPECT_TRUE(cap.contains("analytics: dropped an incomplete last line of " +
                                 std::to_string(torn.size()) + " bytes in " + queue_.string() +
                                 " (a write cut short)"));
        const std::string bytes = readBytes(queue_);
        EXPECT_EQ(bytes.substr(0, complete.size()), complete) << "complete lines are untouched";
        EXPECT_EQ(untimed(AnalyticsClient::readQueue(queue_)), ids({"a", "b", "next"}));
    }

    // A file cut inside its only line, and an empty one.
    for (const std::string& start : {std::string("{\"ty"), std::string()}) {
        writeBytes(queue_, start);
        {
            AnalyticsClient client(dir_);
            client.design("only");
        }
        EXPECT_EQ(untimed(AnalyticsClient::readQueue(queue_)), ids({"only"}));
    }
}

TEST_F(AnalyticsClientTest, AKilledProcessKeepsEveryEventItReported) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child kills itself with a signal that cannot be caught, so no destructor or buffer flush
    // can help: what the parent finds was written during the calls. _exit() is a last guard that
    // keeps the child from running on into the other tests.
    if (pid == 0) {
        AnalyticsClient client(dir_);
        client.progression(ProgressionStatus::Start, "GamePlay", "Level", 2);
        client.design("CareerMode:LevelStart:2");
        client.endSession();
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Makes sure that the signal ended the child and not the _exit(1) after it.
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto events = AnalyticsClient::readQueue(queue_);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].at("score"), 2);
    EXPECT_EQ(events[1].at("id"), "CareerMode:LevelStart:2");
    EXPECT_EQ(events[2].at("type"), "end");
}

TEST_F(AnalyticsClientTest, ReaderNamesTheFileAndTheDamagedLine) {
    fs::create_directories(dir_);
    struct Case {
        const char* bytes;
        const char* mentions;
    };
    // A line that ends in its newline must hold an object whose "type" is a text. An empty line, a
    // list, a missing type and a number as type are refused, with lines counted from 1.
    const Case cases[] = {
        {"{\"type\":\"end\"}\nnot json\n{\"type\":\"end\"}\n",
         "line 2: not an event object: not json"},
        {"{\"type\":\"end\"}\n\n", "line 2"},
        {"[1,2]\n", "line 1"},
        {"{\"id\":\"no type\"}\n", "line 1"},
        {"{\"type\":3}\n", "line 1"},
    };
    for (const auto& c : cases) {
        writeBytes(queue_, c.bytes);
        try {
            AnalyticsClient::readQueue(queue_);
            ADD_FAILURE() << "accepted: " << c.bytes;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(queue_.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    try {
        // A missing file must raise an error and not read as an empty queue, or a wrong path would
        // look like having nothing to send.
        AnalyticsClient::readQueue(dir_ / "missing.jsonl");
        ADD_FAILURE() << "a missing queue read as empty";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing.jsonl: cannot be read"), std::string::npos);
    }
}

TEST_F(AnalyticsClientTest, AClientWithoutAFolderKeepsNothingAndSaysSoOnce) {
    LogCapture cap;
    AnalyticsClient client;
    client.design("a");
    client.endSession();
    EXPECT_TRUE(client.file().empty());
    // Without a folder, events are dropped, not held, so memory does not grow. Two events give a
    // single message.
    EXPECT_EQ(client.heldCount(), 0);
    EXPECT_EQ(cap.count("analytics: no data folder configured; events are not kept"), 1);
}

TEST_F(AnalyticsClientTest, StorageFailuresAreLoggedWithTheFileAndEventsAreHeld) {
    // A data folder that is a file.
    fs::create_directories(root_);
    // A plain file stands where the data folder should be, so the folder cannot be made.
    writeBytes(root_ / "plain", "x");
    {
        LogCapture cap;
        AnalyticsClient client(root_ / "plain");
        client.design("a");
        // Unlike a client without a folder, this one has a place to write to, so the event is
        // held.
        EXPECT_EQ(client.heldCount(), 1);
        ASSERT_FALSE(cap.lines().empty());
        EXPECT_NE(cap.lines().front().find("analytics: cannot create the folder " +
                                           (root_ / "plain").string()),
                  std::string::npos)
            << cap.lines().front();
    }
    // A full device: every write fails, and the events wait for the next one.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    fs::create_directories(dir_);
    // The queue's name leads to a device on which each write fails for lack of space, so the real
    // write path runs without filling a disk.
    fs::create_symlink("/dev/full", queue_);
    LogCapture cap;
    AnalyticsClient client(dir_);
    client.design("a");
    client.design("b");
    // The second event joins the first one in memory, and the message of that second attempt gives
    // the total of 2.
    EXPECT_EQ(client.heldCount(), 2);
    EXPECT_TRUE(cap.contains("analytics: cannot write " + queue_.string() +
                             " (No space left on device); 2 event(s) held in memory"));
}

}  // namespace
