#pragma once
// Delivery of the analytics queue to a collector. The events the client has written are
// handed over to the sender (AnalyticsClient::handOver) and posted oldest first, in
// batches of JSON lines:
//   POST <collector>   Content-Type: application/x-ndjson
//   {"id":"<file>:<offset>","event":{...the queued line...}}      one line an event
//   {"id":"<file>:<offset>","damaged":"<the line as text>"}      a line that was no event
// The collector answers 2xx {"acknowledged": K}: it has stored the batch's first K events.
// Only those leave the queue: the cursor file analytics.cursor (a file's name and the offset
// after its last acknowledged line) is written and synced before the next batch goes, and a
// file goes once all of it is acknowledged. So a crash leaves every event the collector did
// not acknowledge in the queue, none twice, and nothing acknowledged is posted again; only
// an event whose acknowledgement was on its way when the program died goes again, with the
// same id. Any other answer (an error status, none, too late, too large, not that JSON)
// takes nothing off, and the batch goes again after a wait that doubles from
// firstRetrySeconds up to maxRetrySeconds. Files are read and written on the sender's own
// thread and requests run on the web layer's, so no frame waits for either. The headers
// (the game key, a secret) appear in no log line.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"

namespace ember {

struct AnalyticsDelivery {
    std::string collector;  // http(s) address batches are posted to
    std::vector<std::pair<std::string, std::string>> headers;  // sent with each batch, never logged
    double timeoutSeconds = 10;          // each request; 1..120
    double firstRetrySeconds = 2;        // real seconds after a first failure; doubled after each
    double maxRetrySeconds = 300;        // the longest wait
    int batchEvents = 100;               // events a batch; 1..1000
    std::size_t batchBytes = 256 << 10;  // a batch's body, one event at least
    double batchDelaySeconds = 1;        // real seconds a new event waits for others to join it
};

class AnalyticsSender : public Behaviour {
    EMBER_COMPONENT(AnalyticsSender, Behaviour)

  public:
    static constexpr std::string_view kCursorFileName = "analytics.cursor";

    AnalyticsSender();
    ~AnalyticsSender() override;

    // Starts delivering the process-wide client's queue from this world, on an object that
    // outlives scene loads; a second call keeps the first sender. Null (and nothing sent)
    // when the client keeps no file or the collector is not an http(s) address.
    static AnalyticsSender* start(World& world, AnalyticsDelivery settings);

    struct Progress {
        int acknowledged = 0;  // events the collector acknowledged in this run
        int batches = 0;       // batches posted
        int failures = 0;      // batches that took nothing off
        int damaged = 0;       // lines sent as text because they were no event
    };
    const Progress& progress() const { return progress_; }
    // Nothing waits to be sent, and nothing is on its way.
    bool idle() const;

    // Every event of a data folder not yet acknowledged, oldest first: the handed-over files
    // from the cursor on, then the queue file. Throws std::runtime_error as readQueue does.
    static std::vector<nlohmann::json> unsentEvents(const std::filesystem::path& dataDir);

    // How many of a batch of `batchEvents` a collector's 2xx reply body acknowledges (at most
    // kAckBytes of it are read); -1 with `error` set when it is not {"acknowledged": 0..n}.
    static constexpr std::size_t kAckBytes = 4 << 10;
    static int parseAcknowledgement(std::string_view body, int batchEvents, std::string& error);

    void update() override;
    void onDestroy() override;

  private:
    struct Io;
    struct Batch;
    enum class Phase { Idle, Scanning, Reading, Posting, Committing, Waiting };

    void read();
    void post(std::shared_ptr<Batch> batch);
    void acknowledged(std::shared_ptr<Batch> batch, int count);
    void failed(const std::string& why);

    AnalyticsDelivery settings_;
    std::filesystem::path folder_;
    std::unique_ptr<Io> io_;
    Phase phase_ = Phase::Idle;
    bool scanned_ = false;
    std::filesystem::path file_;  // the handed-over file being sent; empty for none
    std::int64_t offset_ = 0;     // in file_, after its last acknowledged line
    double queuedSince_ = -1;     // real time the live queue was first seen with events
    double retryAt_ = 0;
    int failuresInARow_ = 0;
    Progress progress_;
};

}  // namespace ember
