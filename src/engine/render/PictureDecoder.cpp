/*
 * Turns encoded pictures into RGBA textures on a background thread. The decode calls wrap their
 * input in a shared job, and submit queues it and hands the caller a handle to the same job. The
 * worker takes jobs in order, fills in the result and then sets the done flag that handles poll.
 * The mutex guards the queue and the stop flag; a job's result passes between threads through its
 * done flag alone.
 */
#include "engine/render/PictureDecoder.h"

#include <stb_image.h>
#include <sys/stat.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

namespace ember {

struct PictureDecoder::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<detail::PictureJob>> jobs;
    bool stopping = false;
    std::atomic<std::size_t> pending{0};  // submitted, not yet done
    std::thread thread;

    // The thread starts running here, so it must stay the last member: the mutex, queue and flags
    // it uses are then already constructed.
    Worker() : thread([this] { run(); }) {}
    ~Worker() {
        {
            // Set under the mutex, so the worker cannot miss it between testing its wait condition
            // and going to sleep.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        thread.join();
    }

    void run() {
        for (;;) {
            std::shared_ptr<detail::PictureJob> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                // Tested before the queue, so jobs still waiting are dropped and their handles
                // never become done. A decode already running finishes first, and the join waits
                // for it.
                if (stopping) return;  // pictures nobody will see any more are dropped
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            process(*job);
            // The release store pairs with the acquire load in the handle, so whoever sees done
            // also sees the whole result. Nothing may write to the job after this.
            job->done.store(true, std::memory_order_release);
            pending.fetch_sub(1, std::memory_order_release);
        }
    }

    static void process(detail::PictureJob& job) {
        if (job.file.empty()) {
            job.result = decodeNow(job.bytes, job.limits);
            job.bytes = {};
            return;
        }
        const std::string name = job.file.string();
        struct stat st {};
        // Directories, pipes and devices are turned away before opening, as reading a pipe could
        // block the worker for good.
        if (::stat(job.file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            job.result.error = name + ": not a readable file";
            return;
        }
        if (static_cast<std::size_t>(st.st_size) > job.limits.maxBytes) {
            job.result.error = name + ": larger than " + std::to_string(job.limits.maxBytes) + " bytes";
            return;
        }
        std::ifstream in(job.file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A file that cannot be opened reads as no bytes, so it ends in the empty data error.
        job.result = decodeNow(bytes, job.limits);
        if (!job.result.ok()) job.result.error = name + ": " + job.result.error;
    }
};

PictureDecoder::PictureDecoder(World&) {}

std::size_t PictureDecoder::pendingCount() const {
    return worker_ ? worker_->pending.load(std::memory_order_acquire) : 0;
}
// Defined here because destroying the unique_ptr needs the complete Worker type.
PictureDecoder::~PictureDecoder() = default;

PictureHandle PictureDecoder::decode(std::string bytes, PictureLimits limits) {
    auto job = std::make_shared<detail::PictureJob>();
    job->bytes = std::move(bytes);
    job->limits = limits;
    return submit(std::move(job));
}

PictureHandle PictureDecoder::decodeFile(std::filesystem::path file, PictureLimits limits) {
    auto job = std::make_shared<detail::PictureJob>();
    job->file = std::move(file);
    job->limits = limits;
    return submit(std::move(job));
}

PictureHandle PictureDecoder::submit(std::shared_ptr<detail::PictureJob> job) {
    if (!worker_) worker_ = std::make_unique<Worker>();
    {
        std::lock_guard lock(worker_->mutex);
        worker_->jobs.push_back(job);
        // Counted before the lock is released, so the worker cannot finish the job and subtract it
        // first, which would wrap the unsigned count.
        worker_->pending.fetch_add(1, std::memory_order_relaxed);
    }
    worker_->wake.notify_one();
    return PictureHandle(std::move(job));
}

DecodedPicture PictureDecoder::decodeNow(std::string_view bytes, const PictureLimits& limits) {
    DecodedPicture out;
    if (bytes.empty()) {
        out.error = "no picture: the data is empty";
        return out;
    }
    if (bytes.size() > limits.maxBytes) {
        out.error = "picture larger than " + std::to_string(limits.maxBytes) + " bytes";
        return out;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The size first: a small file may claim a huge picture.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        out.error = "not a picture (" + std::string(stbi_failure_reason()) + ")";
        return out;
    }
    if (w < 1 || h < 1 || w > limits.maxSide || h > limits.maxSide) {
        out.error = "picture of " + std::to_string(w) + "x" + std::to_string(h) +
                    " pixels; at most " + std::to_string(limits.maxSide) + " a side";
        return out;
    }
    // The final 4 forces RGBA output; channels still reports the file's own count, so sizes below
    // use 4.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) {
        out.error = "damaged picture (" + std::string(stbi_failure_reason()) + ")";
        return out;
    }
    auto texture = std::make_shared<Texture>();
    texture->width = w;
    texture->height = h;
    texture->rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Files run top-down, textures bottom-up.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // With w = 2 and h = 3 a row is 8 bytes: file row 0 lands at offset 16 and row 2 at 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(texture->rgba.data() + static_cast<std::size_t>(h - 1 - y) * row,
                    pixels + static_cast<std::size_t>(y) * row, row);
    stbi_image_free(pixels);
    out.texture = std::move(texture);
    return out;
}

}  // namespace ember
