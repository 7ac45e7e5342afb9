/*
 * Posts handed-over queue files to a web collector in batches and records on disk how far they
 * were acknowledged. update() drives a cycle kept in phase_: scan the folder or hand over the
 * queue, read a batch, post it, then commit the acknowledged offset to the cursor file. Scanning,
 * reading and committing run as jobs on the Io thread, which work on copied values and answer with
 * closures that update() runs, so jobs do not touch the sender's fields. A new step is started by
 * the result of the last one or by update() when none is running. A failed read, post or commit
 * leads to a timed wait.
 */
#include "engine/kits/analytics/AnalyticsSender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/kits/analytics/AnalyticsClient.h"
#include "engine/net/WebRequests.h"

namespace fs = std::filesystem;

namespace ember {
namespace {


// The size in bytes of one read in forEachLine(), 65536. It does not limit a line, since a longer
// one is put together from several reads.
constexpr std::size_t kReadBlock = 64 << 10;

std::string errorText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

bool syncFolder(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The part of a handed-over file's name that makes its events' ids unique.
std::string tagOf(const fs::path& file) {
    // Expects a name with both the prefix and the ending, as handOver() makes and sendingFiles()
    // selects; substr() throws on one shorter than the prefix.
    // "analytics.sending-1700000000000-0000002a.jsonl" gives "1700000000000-0000002a".
    std::string n = file.filename().string();
    n = n.substr(AnalyticsClient::kSendingPrefix.size());
    return n.substr(0, n.size() - std::string_view(".jsonl").size());
}

struct Cursor {
    std::string file;  // a name in the folder
    std::int64_t offset = 0;
};

// The cursor file, or nothing when there is none or it does not read as one.
std::optional<Cursor> readCursor(const fs::path& dir, std::string* problem) {
    std::ifstream in(dir / AnalyticsSender::kCursorFileName);
    if (!in) return std::nullopt;
    Cursor c;
    std::string offset;
    // The cursor is two lines, a file name and a decimal offset. A name with a slash is refused
    // because it must stay within the folder, and 18 digits is the longest number that stoll()
    // below takes without any chance of overflow. A missing file is normal and returned above
    // without a problem text.
    if (!std::getline(in, c.file) || !std::getline(in, offset) || c.file.empty() ||
        c.file.find('/') != std::string::npos || offset.empty() ||
        offset.find_first_not_of("0123456789") != std::string::npos || offset.size() > 18) {
        if (problem) *problem = "analytics: " + (dir / AnalyticsSender::kCursorFileName).string() +
                                " is damaged; its file is sent from the start";
        return std::nullopt;
    }
    c.offset = std::stoll(offset);
    return c;
}

// Where sending resumes in the oldest handed-over file: after the cursor's offset when the
// cursor names that file and the offset ends one of its lines, else at its start.
std::int64_t resumeOffset(const fs::path& file, const std::optional<Cursor>& cursor,
                          std::string* problem) {
    // A cursor for another file is no problem to report: it stays behind when the file it names
    // has been sent and removed.
    if (!cursor || cursor->file != file.filename().string() || cursor->offset == 0) return 0;
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    const auto size = static_cast<std::int64_t>(fs::file_size(file, ec));
    char before = 0;
    // The byte before the offset must be a newline. In a file holding "ab", newline, "cd",
    // newline, offset 3 passes, while 4 has "c" before it and sending starts at 0. An offset equal
    // to the size is accepted: the whole file was acknowledged and only its removal is
    // outstanding.
    if (!ec && cursor->offset <= size && in.seekg(cursor->offset - 1) && in.get(before) &&
        before == '\n')
        return cursor->offset;
    if (problem)
        *problem = "analytics: the cursor does not fit " + file.string() + "; it is sent from the start";
    return 0;
}

// The complete lines of a file from `offset`, with the offset after each.
template <class OnLine>
bool forEachLine(const fs::path& file, std::int64_t offset, OnLine onLine, bool* partialTail,
                 std::string* error) {
    // onLine gets each line without its newline, the offset of its first byte and the offset after
    // the newline; returning false stops the reading. The view points into pending, which is
    // erased after each block, so onLine must copy what it keeps.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = file.string() + ": " + errorText(errno);
        return false;
    }
    // Holds the bytes not yet given out. Starting at 100 with "ab", newline, "cd", the first line
    // is reported as 100 to 103; then pending is "cd" and lineStart is 103, ready for the next
    // block to complete it.
    std::string pending;
    std::int64_t pos = offset;        // of the next byte read
    std::int64_t lineStart = offset;  // of pending's first byte
    char block[kReadBlock];
    bool more = true;
    while (more) {
        const ssize_t n = ::pread(fd, block, sizeof block, pos);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pos += n;
        pending.append(block, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
            const std::int64_t end = lineStart + static_cast<std::int64_t>(nl + 1);
            if (!onLine(std::string_view(pending).substr(start, nl - start),
                        lineStart + static_cast<std::int64_t>(start), end)) {
                more = false;
                break;
            }
        }
        lineStart += static_cast<std::int64_t>(start);
        pending.erase(0, start);
    }
    ::close(fd);
    // Leftover bytes count as an incomplete tail only if reading was not stopped by onLine, since
    // a refused line is still in pending as well.
    if (partialTail) *partialTail = more && !pending.empty();
    return true;
}

// The order matters: looking up a missing key on a const json object is undefined, so contains()
// has to be asked first.
bool isEvent(const nlohmann::json& e) {
    return e.is_object() && e.contains("type") && e["type"].is_string();
}

}  // namespace

// ---- the sender's own thread -------------------------------------------------

struct AnalyticsSender::Io {
    // Guards jobs, results and stopping. hasResults is changed under it too, but may be read
    // without it.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;     // run here
    std::deque<std::function<void()>> results;  // run by the main thread
    std::atomic<bool> hasResults{false};
    bool stopping = false;
    // Declared last, so that run() finds the other members built when the thread starts.
    std::thread thread;

    Io() : thread([this] { run(); }) {}
    // Jobs already asked for (a cursor to write) are done first.
    ~Io() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        thread.join();
    }
    void submit(std::function<void()> job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }
    // The flag is raised under the same lock as the push, so drain() cannot clear it while a
    // result is still in the list.
    void deliver(std::function<void()> result) {
        std::lock_guard lock(mutex);
        results.push_back(std::move(result));
        hasResults.store(true, std::memory_order_release);
    }
    void drain() {
        // Called every frame, so the usual case of no results costs one atomic load and no lock.
        if (!hasResults.load(std::memory_order_acquire)) return;
        std::deque<std::function<void()>> due;
        {
            std::lock_guard lock(mutex);
            due.swap(results);
            hasResults.store(false, std::memory_order_release);
        }
        // Run after the lock is released, because a result may submit the next job and submit()
        // takes the same mutex. What is delivered meanwhile waits for the next drain().
        for (auto& r : due) r();
    }
    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            // Only stopping can end the wait with no job in the list, so the thread leaves once
            // the list is empty.
            if (jobs.empty()) return;
            auto job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }
};

// One reading of a file, filled by the Io thread and then used by the main thread. It travels in a
// shared_ptr because the closures are held in std::function, which needs them to be copyable.
struct AnalyticsSender::Batch {
    fs::path file;
    std::int64_t start = 0;
    // An answer that acknowledges n events moves the cursor to ends[n - 1], so this must have one
    // entry for each line of body, damaged ones included.
    std::vector<std::int64_t> ends;  // the offset after each event of the body
    std::string body;
    bool reachesEnd = false;  // no complete line of the file follows the batch
    int damaged = 0;
    std::vector<std::string> notes;  // for the log
    std::string error;               // the file could not be read
};

// ---- the main thread ---------------------------------------------------------

EMBER_REGISTER(AnalyticsSender)

void AnalyticsSender::describe(Reflect<AnalyticsSender>&) {}

AnalyticsSender::AnalyticsSender() = default;
AnalyticsSender::~AnalyticsSender() = default;

// Needs a client already configured with a folder, as otherwise file() is empty and nothing is
// started. When a sender is running it is returned as it is and the new settings are ignored.
AnalyticsSender* AnalyticsSender::start(World& world, AnalyticsDelivery settings) {
    if (auto* running = world.findObjectOfType<AnalyticsSender>(true)) return running;
    if (!isWebAddress(settings.collector)) return nullptr;
    const fs::path& queue = AnalyticsClient::instance().file();
    if (queue.empty()) return nullptr;
    GameObject& o = world.createObject("AnalyticsSender");
    world.dontDestroyOnLoad(o);
    auto* sender = o.addComponent<AnalyticsSender>();
    // At least one event has to fit in a batch; with a limit of 0 read() would refuse the first
    // line and the file would never advance.
    settings.batchEvents = std::clamp(settings.batchEvents, 1, 1000);
    settings.timeoutSeconds = std::clamp(settings.timeoutSeconds, 1.0, 120.0);
    sender->settings_ = std::move(settings);
    sender->folder_ = queue.parent_path();
    sender->io_ = std::make_unique<Io>();
    return sender;
}

// Events in the queue count only while the process-wide client still writes to this sender's
// folder, since configure() may have pointed it elsewhere. A sender waiting for a retry is not
// idle.
bool AnalyticsSender::idle() const {
    const AnalyticsClient& client = AnalyticsClient::instance();
    const bool queued = client.file().parent_path() == folder_ && client.hasQueued();
    return phase_ == Phase::Idle && scanned_ && file_.empty() && !queued;
}

void AnalyticsSender::onDestroy() {
    // Waits for the thread, which finishes its jobs first, so a cursor write already submitted
    // reaches the disk. Results not yet drained are dropped, and update() does nothing from here
    // on.
    io_.reset();
}

void AnalyticsSender::update() {
    if (!io_) return;
    // Comes first, because a result may change phase_, and the rest of this call should act on the
    // new one.
    io_->drain();
    const double now = time().unscaledTimeExact();
    // With a file the wait was for a retry, and reading starts again at offset_. Without one the
    // file could not be read, and going to Idle with scanned_ false leads to a new scan.
    if (phase_ == Phase::Waiting && now >= retryAt_) {
        if (!file_.empty()) return read();
        phase_ = Phase::Idle;
    }
    if (phase_ != Phase::Idle) return;  // a thread is at work
    if (!scanned_) {
        phase_ = Phase::Scanning;
        // The job uses the raw io pointer and not io_, because onDestroy() empties io_ before the
        // thread has finished its jobs.
        io_->submit([this, io = io_.get(), dir = folder_] {
            std::string problem;
            const auto files = AnalyticsClient::sendingFiles(dir);
            fs::path file;
            std::int64_t offset = 0;
            if (!files.empty()) {
                file = files.front();
                offset = resumeOffset(file, readCursor(dir, &problem), &problem);
            }
            io->deliver([this, file, offset, problem] {
                if (!problem.empty()) Log::warning(problem);
                scanned_ = true;
                file_ = file;
                offset_ = offset;
                phase_ = Phase::Idle;
            });
        });
        return;
    }
    if (!file_.empty()) return read();
    AnalyticsClient& client = AnalyticsClient::instance();
    if (client.file().parent_path() != folder_ || !client.hasQueued()) {
        queuedSince_ = -1;
        return;
    }
    // The delay runs from the first update that sees queued events and is not restarted by later
    // ones. With a delay of 5, events first seen at 12 are handed over at the first update from 17
    // on, with all that was written in between.
    if (queuedSince_ < 0) queuedSince_ = now;
    if (now - queuedSince_ < settings_.batchDelaySeconds) return;
    // Cleared before the handover, so if the rename fails and file_ stays empty, the next attempt
    // waits a full delay again.
    queuedSince_ = -1;
    file_ = client.handOver();
    offset_ = 0;
    if (!file_.empty()) read();
}

// Builds the next batch from offset_. It is also the way to retry: after a failure the same lines
// are read from disk again, so no body has to be kept during the wait.
void AnalyticsSender::read() {
    phase_ = Phase::Reading;
    io_->submit([this, io = io_.get(), file = file_, offset = offset_,
                 limit = settings_.batchEvents, bytes = settings_.batchBytes] {
        auto batch = std::make_shared<Batch>();
        batch->file = file;
        batch->start = offset;
        const std::string tag = tagOf(file);
        bool partial = false;
        bool full = false;
        const bool readable = forEachLine(
            file, offset,
            [&](std::string_view line, std::int64_t at, std::int64_t end) {
                // The 64 bytes cover the wrapping: 42 for the fixed text and a 22-character tag,
                // plus the digits of the offset. With a limit of 1000, a body of 700 and a line of
                // 250, the sum is 1014 and the line waits for the next batch. The first line is
                // taken whatever its size, as it would otherwise block the file for good.
                if (static_cast<int>(batch->ends.size()) >= limit ||
                    (!batch->ends.empty() && batch->body.size() + line.size() + 64 > bytes)) {
                    full = true;
                    return false;
                }
                // Built from the file's tag and the line's byte offset, for example
                // "1700000000000-0000002a:128". An event sent again therefore has the same id,
                // even when the batch is divided differently, and the collector can recognise it.
                std::string id = tag + ":" + std::to_string(at);
                const auto event = nlohmann::json::parse(line, nullptr, false);
                if (!event.is_discarded() && isEvent(event)) {
                    batch->body += "{\"id\":\"" + id + "\",\"event\":";
                    // The line has just parsed as JSON, so it goes in as written, which keeps its
                    // field order.
                    batch->body += line;
                    batch->body += "}\n";
                } else {
                    // Kept and sent as it is: the collector may make something of it.
                    nlohmann::json wrapped = {{"id", id}, {"damaged", std::string(line)}};
                    batch->body += wrapped.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                    batch->body += '\n';
                    ++batch->damaged;
                    batch->notes.push_back("analytics: line at byte " + std::to_string(at) + " of " +
                                           file.string() + " is no event; it is sent as text");
                }
                // Damaged lines are counted too, so an acknowledgement moves past them and they
                // are not sent for ever.
                batch->ends.push_back(end);
                return true;
            },
            &partial, &batch->error);
        // full is set only when a further line was refused, so a file with exactly as many lines
        // as the limit still reaches its end in this batch.
        batch->reachesEnd = readable && !full;
        if (partial && batch->reachesEnd)
            batch->notes.push_back("analytics: " + file.string() +
                                   " ends in an incomplete line, which is left out");
        io->deliver([this, batch] {
            for (const std::string& n : batch->notes) Log::warning(n);
            if (!batch->error.empty()) {
                Log::error("analytics: cannot read " + batch->error);
                // Looked for again after the longest wait, not every frame.
                file_.clear();
                scanned_ = false;
                phase_ = Phase::Waiting;
                retryAt_ = time().unscaledTimeExact() + settings_.maxRetrySeconds;
            } else if (!batch->ends.empty()) {
                post(batch);
            } else {
                // A batch is empty only when no complete line follows the offset, because the
                // first line is always taken. Committing 0 events then keeps the offset and
                // removes the file.
                acknowledged(batch, 0);  // nothing left: the file is done
            }
        });
    });
}

void AnalyticsSender::post(std::shared_ptr<Batch> batch) {
    phase_ = Phase::Posting;
    // Counts postings, not distinct batches: one read again after a failure is counted again, and
    // so are its damaged lines.
    ++progress_.batches;
    progress_.damaged += batch->damaged;
    WebOptions o;
    o.totalTimeout = settings_.timeoutSeconds;
    // Connecting gets at most 10 seconds of the total: a timeout of 30 gives 10, one of 5 gives 5.
    o.connectTimeout = std::min(settings_.timeoutSeconds, 10.0);
    o.maxReplyBytes = kAckBytes;
    o.maxRedirects = 0;  // a batch goes where it was meant to, or not at all
    o.headers = settings_.headers;
    world().system<WebRequests>().post(
        *this, settings_.collector, batch->body, "application/x-ndjson",
        [this, batch](const WebResult& r) {
            if (r.error != WebError::None) return failed(std::string("no answer: ") + webErrorName(r.error));
            if (!r.ok()) return failed("status " + std::to_string(r.status));
            std::string error;
            const int count = parseAcknowledgement(r.body, static_cast<int>(batch->ends.size()), error);
            if (count < 0) return failed(error);
            // Treated as a failure so that the retry wait applies; otherwise the same batch would
            // be posted again at once.
            if (count == 0) return failed("the collector acknowledged nothing");
            acknowledged(batch, count);
        },
        o);
}

// Returns the number of events taken, counted from the start of the batch, or -1 with error set.
// The parser is told not to throw, so a body that is not JSON ends up here as a value that is no
// object. Other members are allowed, up to 16 in all.
int AnalyticsSender::parseAcknowledgement(std::string_view body, int batchEvents, std::string& error) {
    const auto reply = nlohmann::json::parse(body, nullptr, false);
    const auto it = reply.is_object() ? reply.find("acknowledged") : reply.end();
    if (reply.is_object() && it != reply.end() && it->is_number_integer() && reply.size() <= 16) {
        const auto n = it->get<std::int64_t>();
        // The upper limit protects acknowledged(), which uses the number as an index into ends.
        if (n >= 0 && n <= batchEvents) return static_cast<int>(n);
    }
    error = "the answer is not {\"acknowledged\": 0.." + std::to_string(batchEvents) + "}";
    return -1;
}

// Makes the collector's answer permanent. If 40 of 100 events were taken, the offset becomes
// ends[39] and the next batch starts with the 41st. The file is removed only when the whole batch
// was taken and nothing complete follows it.
void AnalyticsSender::acknowledged(std::shared_ptr<Batch> batch, int count) {
    phase_ = Phase::Committing;
    const std::int64_t offset = count > 0 ? batch->ends[static_cast<std::size_t>(count) - 1] : batch->start;
    const bool fileDone = count == static_cast<int>(batch->ends.size()) && batch->reachesEnd;
    io_->submit([this, io = io_.get(), dir = folder_, file = batch->file, offset, fileDone, count] {
        std::string error;
        // The cursor first: once it is on storage the acknowledged events are off the queue.
        const fs::path cursor = dir / kCursorFileName, temporary = dir / "analytics.cursor.tmp";
        const std::string text = file.filename().string() + "\n" + std::to_string(offset) + "\n";
        // The text is written and synced under a temporary name and then renamed, so a reader
        // finds either the old cursor or the new one, never half of one.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
            ::fsync(fd) != 0)
            error = "cannot write " + temporary.string() + " (" + errorText(errno) + ")";
        if (fd >= 0) ::close(fd);
        if (error.empty() && ::rename(temporary.c_str(), cursor.c_str()) != 0)
            error = "cannot rename " + temporary.string() + " (" + errorText(errno) + ")";
        // If the program stops before this, the cursor stands at the end of a file that still
        // exists; the next scan resumes there, finds no lines and removes it. A file that is
        // already gone is no error.
        if (error.empty() && fileDone && ::unlink(file.c_str()) != 0 && errno != ENOENT)
            error = "cannot remove " + file.string() + " (" + errorText(errno) + ")";
        if (error.empty()) syncFolder(dir);
        io->deliver([this, offset, fileDone, count, error] {
            if (!error.empty()) {
                Log::error("analytics: " + error + "; acknowledged events may be sent again");
                return failed("the queue could not be updated");
            }
            progress_.acknowledged += count;
            // Changed only after the commit has succeeded. After an error offset_ still has its
            // old value, and the same events are read again with the same ids.
            offset_ = offset;
            if (fileDone) file_.clear();
            failuresInARow_ = 0;
            phase_ = Phase::Idle;
        });
    });
}

// Keeps file_ and offset_, so that update() reads the same batch again once retryAt_ has passed.
void AnalyticsSender::failed(const std::string& why) {
    ++progress_.failures;
    ++failuresInARow_;
    // The wait doubles with each failure in a row up to the maximum. With a first wait of 5 and a
    // maximum of 60 it is 5, 10, 20, 40, 60 and then stays at 60. Limiting the exponent to 30
    // keeps the power in range however long the collector is away.
    const double wait = std::min(settings_.maxRetrySeconds,
                                 settings_.firstRetrySeconds * std::pow(2.0, std::min(failuresInARow_ - 1, 30)));
    retryAt_ = time().unscaledTimeExact() + wait;
    phase_ = Phase::Waiting;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", wait);
    Log::info("analytics: the collector took nothing (" + why + "); again in " + seconds + " s");
}

// Reads what is still to be acknowledged without changing any file: the handed-over files, oldest
// first, then the queue, whose events are newer. It is stricter than read(): a damaged line throws
// here instead of being wrapped. Incomplete last lines are left out silently.
std::vector<nlohmann::json> AnalyticsSender::unsentEvents(const fs::path& dataDir) {
    std::vector<nlohmann::json> out;
    const auto files = AnalyticsClient::sendingFiles(dataDir);
    const auto cursor = readCursor(dataDir, nullptr);
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The cursor can apply only to the oldest file, as in the sender's own scan; the others
        // count from their start.
        const std::int64_t from = i == 0 ? resumeOffset(files[i], cursor, nullptr) : 0;
        std::string error;
        const bool ok = forEachLine(
            files[i], from,
            [&](std::string_view line, std::int64_t at, std::int64_t) {
                auto e = nlohmann::json::parse(line, nullptr, false);
                if (e.is_discarded() || !isEvent(e))
                    throw std::runtime_error("analytics file " + files[i].string() + " byte " +
                                             std::to_string(at) + ": not an event object");
                out.push_back(std::move(e));
                return true;
            },
            nullptr, &error);
        if (!ok) throw std::runtime_error("analytics file " + error);
    }
    const fs::path queue = dataDir / AnalyticsClient::kQueueFileName;
    // Checked first because readQueue() throws when it cannot open the file, and a folder without
    // a queue is a normal case.
    if (fs::exists(queue))
        for (auto& e : AnalyticsClient::readQueue(queue)) out.push_back(std::move(e));
    return out;
}

}  // namespace ember
