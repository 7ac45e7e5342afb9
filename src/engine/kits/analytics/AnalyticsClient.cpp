#include "engine/kits/analytics/AnalyticsClient.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace ember {
namespace {

// Never destroyed: its events are on storage as each call returns, and a destructor run
// at exit could log after the log itself is gone.
std::unique_ptr<AnalyticsClient>& processClient() {
    static auto* client = new std::unique_ptr<AnalyticsClient>;
    return *client;
}

std::string errorText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

std::int64_t nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Makes a newly created file's name survive a power loss.
void syncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string_view toString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "unknown";
}

std::string_view toString(AdAction action) {
    switch (action) {
        case AdAction::Show:
            return "show";
        case AdAction::FailedShow:
            return "failedShow";
        case AdAction::RewardReceived:
            return "rewardReceived";
        case AdAction::Clicked:
            return "clicked";
    }
    return "unknown";
}

std::string_view toString(AdType type) {
    switch (type) {
        case AdType::Interstitial:
            return "interstitial";
        case AdType::Banner:
            return "banner";
        case AdType::RewardedVideo:
            return "rewardedVideo";
    }
    return "unknown";
}

AnalyticsClient& AnalyticsClient::instance() {
    auto& client = processClient();
    if (!client) client = std::make_unique<AnalyticsClient>();
    return *client;
}

void AnalyticsClient::configure(const fs::path& dataDir) {
    auto& client = processClient();
    client.reset();  // the old one closes its file before the new one opens it
    client = dataDir.empty() ? std::make_unique<AnalyticsClient>()
                             : std::make_unique<AnalyticsClient>(dataDir);
}

AnalyticsClient::AnalyticsClient() = default;

AnalyticsClient::AnalyticsClient(const fs::path& dataDir)
    : file_(dataDir / kQueueFileName), keeps_(true) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        Log::error("analytics: cannot create the folder " + dataDir.string() + " (" + ec.message() +
                   "); events are held in memory only");
        return;
    }
    const bool existed = fs::exists(fs::symlink_status(file_, ec));
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        Log::error("analytics: cannot open " + file_.string() + " (" + errorText(errno) +
                   "); events are held in memory only");
        return;
    }
    if (!existed) syncFolder(dataDir);
    cutIncompleteTail();
}

AnalyticsClient::~AnalyticsClient() {
    if (heldCount_ > 0 && !writeHeld())
        Log::error("analytics: " + std::to_string(heldCount_) +
                   " event(s) could not be written to " + file_.string() + " and are lost");
    if (fd_ >= 0) ::close(fd_);
}

void AnalyticsClient::cutIncompleteTail() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        goodSize_ = 0;
        return;
    }
    // Back to just after the last newline, reading from the end in blocks.
    std::int64_t end = st.st_size;
    std::int64_t keep = 0;
    char block[4096];
    for (std::int64_t pos = end; pos > 0 && keep == 0;) {
        const std::int64_t from = pos > std::int64_t(sizeof block) ? pos - sizeof block : 0;
        const auto n = ::pread(fd_, block, static_cast<std::size_t>(pos - from), from);
        if (n <= 0) break;
        for (auto i = n; i > 0; --i)
            if (block[i - 1] == '\n') {
                keep = from + i;
                break;
            }
        pos = from;
    }
    if (keep < end) {
        if (::ftruncate(fd_, keep) != 0 || ::fsync(fd_) != 0) {
            Log::error("analytics: cannot cut the incomplete last line of " + file_.string() +
                       " (" + errorText(errno) + ")");
            keep = end;  // appending after it still leaves every complete line readable
        } else {
            Log::warning("analytics: dropped an incomplete last line of " +
                         std::to_string(end - keep) + " bytes in " + file_.string() +
                         " (a write cut short)");
        }
    }
    goodSize_ = keep;
}

bool AnalyticsClient::writeHeld() {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < held_.size()) {
        const auto n = ::write(fd_, held_.data() + done, held_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            // A cut line would hide the lines after it from a reader of the queue.
            if (done > 0 && ::ftruncate(fd_, goodSize_) != 0)
                Log::error("analytics: cannot cut a partial write of " + file_.string() + " (" +
                           errorText(errno) + ")");
            Log::error("analytics: cannot write " + file_.string() + " (" + errorText(err) + "); " +
                       std::to_string(heldCount_) + " event(s) held in memory");
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd_) != 0)
        Log::error("analytics: cannot sync " + file_.string() + " (" + errorText(errno) + ")");
    goodSize_ += static_cast<std::int64_t>(held_.size());
    held_.clear();
    heldCount_ = 0;
    return true;
}

void AnalyticsClient::append(const nlohmann::ordered_json& event) {
    if (!keeps_) {
        if (!warnedUnkept_)
            Log::warning("analytics: no data folder configured; events are not kept");
        warnedUnkept_ = true;
        return;
    }
    // Texts from scene data may hold bytes that are not UTF-8; they must not lose the event.
    held_ += event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    held_ += '\n';
    ++heldCount_;
    writeHeld();
}

void AnalyticsClient::initialize() {
    initialized_ = true;
}

void AnalyticsClient::progression(ProgressionStatus status, std::string_view part1,
                                  std::string_view part2, int score) {
    append({{"type", "progression"},
            {"status", toString(status)},
            {"part1", part1},
            {"part2", part2},
            {"score", score},
            {"time", nowSeconds()}});
}

void AnalyticsClient::design(std::string_view id) {
    append({{"type", "design"}, {"id", id}, {"time", nowSeconds()}});
}

void AnalyticsClient::ad(AdAction action, AdType adType, std::string_view network,
                         std::string_view placement) {
    append({{"type", "ad"},
            {"action", toString(action)},
            {"adType", toString(adType)},
            {"network", network},
            {"placement", placement},
            {"time", nowSeconds()}});
}

void AnalyticsClient::endSession() {
    append({{"type", "end"}, {"time", nowSeconds()}});
}

std::vector<nlohmann::json> AnalyticsClient::readQueue(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("analytics queue " + file.string() + ": cannot be read");
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<nlohmann::json> events;
    std::size_t start = 0;
    int line = 0;
    // Only lines ended by a newline are complete; the rest is a write cut short.
    for (std::size_t nl; (nl = bytes.find('\n', start)) != std::string::npos; start = nl + 1) {
        ++line;
        const std::string_view text(bytes.data() + start, nl - start);
        nlohmann::json event = nlohmann::json::parse(text, nullptr, false);
        if (event.is_discarded() || !event.is_object() || !event.contains("type") ||
            !event["type"].is_string())
            throw std::runtime_error("analytics queue " + file.string() + " line " +
                                     std::to_string(line) +
                                     ": not an event object: " + std::string(text.substr(0, 80)));
        events.push_back(std::move(event));
    }
    return events;
}

}  // namespace ember
