/*
 * Turns game events into JSON lines and appends them to a queue file on the calling thread, while
 * a helper thread syncs that file to storage. An event goes through append(), which adds a line to
 * held_, and writeHeld(), which empties held_ into the file and only then advances goodSize_, the
 * length of the file's complete lines. handOver() renames the queue and gives the Syncer new
 * descriptors, and readQueue() reads such a file back without needing a client. Nothing outside
 * the Syncer takes a lock, so a client's calls have to come from one thread.
 */
#include "engine/kits/analytics/AnalyticsClient.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>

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

// Syncs the queue file behind the main thread: a request marks it, the thread syncs once for
// every request since its last sync. It owns duplicates of the descriptors, so closing or
// handing over the client's own never pulls one from under a sync. Problems wait in a list
// for the main thread, the log's only writer.
struct AnalyticsClient::Syncer {
    // Guards fd, retired, the flags and problems. folder is set before the thread starts and does
    // not change afterwards, so run() reads it unlocked.
    std::mutex mutex;
    std::condition_variable wake;
    int fd;                    // duplicate of the queue file's
    std::vector<int> retired;  // of handed-over files: a last sync, then closed
    fs::path folder;
    bool dirty = false;
    bool folderDirty = false;
    bool stopping = false;
    std::vector<std::string> problems;
    // Declared last because members are initialised in this order: run() starts at once on the new
    // thread and needs the mutex, flags and descriptor already built.
    std::thread thread;

    Syncer(int duplicate, fs::path dir) : fd(duplicate), folder(std::move(dir)), thread([this] { run(); }) {}
    ~Syncer() {
        {
            // Set under the lock so that the thread cannot miss it between testing its wait
            // condition and going to sleep.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        thread.join();  // after the last sync asked for
        if (fd >= 0) ::close(fd);
    }
    void request() {
        {
            std::lock_guard lock(mutex);
            dirty = true;
        }
        wake.notify_one();
    }
    // Takes ownership of the duplicate, which is -1 when no new file could be opened. The previous
    // descriptor is not closed here, since run() may be syncing it with the lock released; it goes
    // to retired, and the thread closes it itself.
    void replace(int duplicate) {
        {
            std::lock_guard lock(mutex);
            if (fd >= 0) retired.push_back(fd);
            fd = duplicate;
            folderDirty = true;
        }
        wake.notify_one();
    }
    std::vector<std::string> takeProblems() {
        std::lock_guard lock(mutex);
        return std::exchange(problems, {});
    }
    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || dirty || folderDirty || !retired.empty(); });
            // Waking with no work means stopping is set. Work asked for before the stop is done
            // first, because the loop comes back here until nothing is left.
            if (!dirty && !folderDirty && retired.empty()) return;
            // The marks are cleared under the lock and the syncs run without it, so request() does
            // not wait for the disk. A request arriving during an fsync sets dirty again and gets
            // another round, since its line may have come too late for the sync under way.
            const bool syncFile = std::exchange(dirty, false);
            const bool syncFolderNames = std::exchange(folderDirty, false);
            const std::vector<int> old = std::exchange(retired, {});
            const int current = fd;
            lock.unlock();
            std::vector<std::string> found;
            for (int o : old) {
                if (::fsync(o) != 0) found.push_back(errorText(errno));
                ::close(o);
            }
            if (syncFile && current >= 0 && ::fsync(current) != 0) found.push_back(errorText(errno));
            if (syncFolderNames) syncFolder(folder);
            lock.lock();
            problems.insert(problems.end(), found.begin(), found.end());
        }
    }
};

// These texts are part of the queue's format, so changing one changes what readers of the file
// see. The switches have no default label, which lets a compiler warn about an enumerator without
// a text; "unknown" is left for values outside the enumerators.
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

// Defined here and not in the header because the unique_ptr<Syncer> member needs Syncer's full
// type.
AnalyticsClient::AnalyticsClient() = default;

// keeps_ is set before anything can fail. Both early returns leave fd_ at -1 and syncer_ empty,
// and append() then collects lines in held_, as writeHeld() gives up without a descriptor. The
// Syncer comes last, so its thread does not run beside the cutting of the tail.
AnalyticsClient::AnalyticsClient(const fs::path& dataDir)
    : file_(dataDir / kQueueFileName), keeps_(true) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        Log::error("analytics: cannot create the folder " + dataDir.string() + " (" + ec.message() +
                   "); events are held in memory only");
        return;
    }
    // Asked before open(), because O_CREAT would make the file exist either way. Only a new name
    // needs the folder synced.
    const bool existed = fs::exists(fs::symlink_status(file_, ec));
    // O_APPEND puts each write at the file's current end, also after a truncation, so no file
    // position has to be tracked.
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        Log::error("analytics: cannot open " + file_.string() + " (" + errorText(errno) +
                   "); events are held in memory only");
        return;
    }
    if (!existed) syncFolder(dataDir);
    cutIncompleteTail();
    syncer_ = std::make_unique<Syncer>(::dup(fd_), dataDir);
}

AnalyticsClient::~AnalyticsClient() {
    if (heldCount_ > 0 && !writeHeld())
        Log::error("analytics: " + std::to_string(heldCount_) +
                   " event(s) could not be written to " + file_.string() + " and are lost");
    syncer_.reset();  // every line on storage before the file closes
    reportSyncProblems();
    if (fd_ >= 0) ::close(fd_);
}

void AnalyticsClient::reportSyncProblems() {
    if (!syncer_) return;
    for (const std::string& p : syncer_->takeProblems())
        Log::error("analytics: cannot sync " + file_.string() + " (" + p + ")");
}

// A rename leaves open descriptors valid, so no data is copied: the old descriptor still refers to
// the renamed file while fd_ moves to a new file under the old name. Lines left in held_ by a
// failed write are not in the renamed file and wait for the new one. A queue with no complete line
// is not renamed, so a sender gets no empty file.
fs::path AnalyticsClient::handOver() {
    reportSyncProblems();
    if (fd_ < 0 || goodSize_ == 0 || !syncer_) return {};
    using namespace std::chrono;
    // Shared by all clients of the process, so one made by configure() continues the sequence. If
    // 1700000000000 was used and the clock still shows it, or has stepped back, the next stamp is
    // 1700000000001.
    static std::int64_t lastStamp = 0;
    static const unsigned tag = std::random_device{}();
    // Later names sort after earlier ones, also within one millisecond.
    lastStamp = std::max<std::int64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(), lastStamp + 1);
    char name[80];
    // Padding to thirteen digits makes text order equal number order, which the sort in
    // sendingFiles() relies on. The tag is drawn once per run and makes a clash with another run's
    // names unlikely.
    std::snprintf(name, sizeof name, "%s%013lld-%08x.jsonl", std::string(kSendingPrefix).c_str(),
                  static_cast<long long>(lastStamp), tag);
    const fs::path target = file_.parent_path() / name;
    if (::rename(file_.c_str(), target.c_str()) != 0) {
        Log::error("analytics: cannot rename " + file_.string() + " for sending (" +
                   errorText(errno) + ")");
        return {};
    }
    const int old = fd_;
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0)
        Log::error("analytics: cannot open " + file_.string() + " (" + errorText(errno) +
                   "); events are held in memory");
    goodSize_ = 0;
    // The handed-over file's last lines and both names reach storage behind the frame.
    syncer_->replace(fd_ >= 0 ? ::dup(fd_) : -1);
    ::close(old);
    return target;
}

std::vector<fs::path> AnalyticsClient::sendingFiles(const fs::path& dataDir) {
    std::vector<fs::path> out;
    std::error_code ec;
    // The error_code forms turn a missing or unreadable folder into an empty or shorter list
    // instead of an exception.
    for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (n.starts_with(kSendingPrefix) && n.ends_with(".jsonl")) out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Finds the last newline and cuts the file just after it. With 5000 bytes and the last newline at
// byte 4990, the first block starts at 904, the newline is block[4086], so i is 4087 and keep is
// 904 + 4087 = 4991; the 9 bytes after it go. A file with no newline at all is cut to nothing.
void AnalyticsClient::cutIncompleteTail() {
    struct stat st {};
    // Something that is not a regular file, such as a device, has no tail to cut and counts as
    // holding nothing.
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

// Counts either all of held_ as written or none of it. If 100 of 300 held bytes go out and the
// next write fails, the file is cut back to goodSize_ and all 300 stay in held_, so the next try
// starts on a clean line and repeats nothing. goodSize_ may therefore grow only after the loop has
// finished.
bool AnalyticsClient::writeHeld() {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < held_.size()) {
        const auto n = ::write(fd_, held_.data() + done, held_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so EIO stands in for the reason.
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
    if (syncer_) syncer_->request();
    reportSyncProblems();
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
    // The compact dump has no line breaks between its tokens, and JSON escapes a newline inside a
    // text, so one event is exactly one line.
    held_ += '\n';
    ++heldCount_;
    // The result is not needed here: after a failure the line stays in held_, and the next event's
    // call writes both, the older one first.
    writeHeld();
}

void AnalyticsClient::initialize() {
    initialized_ = true;
}

void AnalyticsClient::progression(ProgressionStatus status, std::string_view part1,
                                  std::string_view part2, int score) {
    // A list made up only of pairs that begin with a string becomes a JSON object, and
    // ordered_json keeps the fields in the order given here.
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

// One bad line fails the whole call, so a caller gets either every complete event or an exception.
// An empty line counts as bad too, as it does not parse.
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
        // contains() has to come before the lookup, because operator[] on a non-const object would
        // add a missing "type". The message quotes at most 80 bytes of the line to keep the log
        // readable.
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
