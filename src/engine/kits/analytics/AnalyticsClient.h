#pragma once
// The analytics client: progression, design and ad events and the end of a period of play.
// Every event is one JSON object a line in <data folder>/analytics.jsonl, written before the
// call returns, so a crash of the program loses nothing already reported; a thread of the
// client syncs it to storage at once behind the frame (a sync costs a frame a millisecond or
// more), so a power loss can only take the last moment's events. The file is the client's
// queue. A sender (AnalyticsSender.h) takes the events written so far with handOver(), which
// renames the file for it and starts a fresh one.
//
// Lines, fields in this order ("time" is seconds since the epoch, because the queue may be
// sent long after the event happened):
//   {"type":"progression","status":"start"|"complete"|"fail","part1":..,"part2":..,"score":N,"time":T}
//   {"type":"design","id":"..","time":T}
//   {"type":"ad","action":..,"adType":..,"network":..,"placement":..,"time":T}
//   {"type":"end","time":T}

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace ember {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Show, FailedShow, RewardReceived, Clicked };
enum class AdType { Interstitial, Banner, RewardedVideo };

// The texts written for them: "start", "failedShow", "rewardedVideo" and so on.
std::string_view toString(ProgressionStatus status);
std::string_view toString(AdAction action);
std::string_view toString(AdType type);

class AnalyticsClient {
  public:
    static constexpr std::string_view kQueueFileName = "analytics.jsonl";

    // The process-wide client the game reports through. Until configure() it keeps nothing
    // (and says so once in the log), so tests never write into the player's data folder.
    // Do not keep the reference across configure(), which replaces the client.
    static AnalyticsClient& instance();
    // Replaces the process-wide client with a fresh one on dataDir/analytics.jsonl. The
    // program calls it once at start with the folder of the stored settings; an empty path
    // gives back a client that keeps nothing.
    static void configure(const std::filesystem::path& dataDir);

    // A client that keeps nothing.
    AnalyticsClient();
    // Opens or creates dataDir/analytics.jsonl, creating the folder. An incomplete last line
    // (a write cut short by a crash) is cut off so that the next event starts a clean line.
    // If the file cannot be used the error is logged and events are held in memory.
    explicit AnalyticsClient(const std::filesystem::path& dataDir);
    // Tries once more to write what is still held, then closes the file.
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // Starts the client's period of play. Events are kept whether or not it was called.
    void initialize();
    bool initialized() const { return initialized_; }

    void progression(ProgressionStatus status, std::string_view part1, std::string_view part2,
                     int score);
    void design(std::string_view id);
    void ad(AdAction action, AdType adType, std::string_view network, std::string_view placement);
    // Ends the current period of play.
    void endSession();

    // The queue file; empty for a client that keeps nothing.
    const std::filesystem::path& file() const { return file_; }
    // Events reported but not yet on storage because writing failed; they are written
    // before the next event.
    int heldCount() const { return heldCount_; }
    // Events have been written to the queue file since it was opened or handed over.
    bool hasQueued() const { return goodSize_ > 0; }

    // Moves the events written so far aside for a sender: the queue file becomes
    // analytics.sending-<milliseconds>-<tag>.jsonl in the same folder (names that sort in
    // the order they were made) and a fresh queue file starts. Returns the new name; empty
    // when there is nothing to hand over or the rename fails (logged; the events stay).
    // No sync on the calling thread.
    std::filesystem::path handOver();
    static constexpr std::string_view kSendingPrefix = "analytics.sending-";
    // The handed-over files of a folder, oldest first.
    static std::vector<std::filesystem::path> sendingFiles(const std::filesystem::path& dataDir);

    // Every complete event of a queue file, oldest first. An incomplete last line is
    // skipped; a complete line that is not a JSON object with a "type" text, or a file that
    // cannot be read, throws std::runtime_error naming the file and the line.
    static std::vector<nlohmann::json> readQueue(const std::filesystem::path& file);

  private:
    struct Syncer;
    void append(const nlohmann::ordered_json& event);
    bool writeHeld();
    void cutIncompleteTail();
    void reportSyncProblems();

    std::filesystem::path file_;
    int fd_ = -1;
    std::int64_t goodSize_ = 0;  // bytes of complete, synced lines
    std::string held_;
    int heldCount_ = 0;
    bool keeps_ = false;
    bool warnedUnkept_ = false;
    bool initialized_ = false;
    std::unique_ptr<Syncer> syncer_;
};

}  // namespace ember
