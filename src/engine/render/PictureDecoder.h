#pragma once
// Pictures (PNG, JPEG, GIF, BMP, ...) decoded into textures off the main thread: one worker
// thread per world, started by the first picture and joined when the world goes, so no
// frame waits for a decode. A routine awaits the result:
//     DecodedPicture p = co_await world.system<PictureDecoder>().decode(std::move(bytes));
// A picture over the limits below, or bytes that are no picture, give an error that says
// which, never a texture.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/ui/Texture.h"

namespace ember {

struct PictureLimits {
    std::size_t maxBytes = 8 << 20;  // encoded bytes; 1 .. 64 MiB
    int maxSide = 4096;              // pixels along either side; 1 .. 16384
};

struct DecodedPicture {
    std::shared_ptr<const Texture> texture;  // rows bottom-up, as RawImage shows them
    std::string error;                       // empty with a texture

    bool ok() const { return texture != nullptr; }
};

namespace detail {
struct PictureJob {
    std::string bytes;
    std::filesystem::path file;  // read on the worker when not empty
    PictureLimits limits;
    DecodedPicture result;
    std::atomic<bool> done{false};
};
}  // namespace detail

// One decode: whether it is done, its result, and `co_await` in a routine (resumed in the
// first frame after the worker finished).
class PictureHandle {
  public:
    PictureHandle() = default;
    bool done() const { return job_ && job_->done.load(std::memory_order_acquire); }
    // Null until done.
    const DecodedPicture* result() const { return done() ? &job_->result : nullptr; }

    struct Awaiter {
        std::shared_ptr<detail::PictureJob> job;
        bool await_ready() const noexcept {
            return !job || job->done.load(std::memory_order_acquire);
        }
        void await_suspend(Routine::Handle h) const {
            h.promise().wait = WaitKind::Until;
            h.promise().until = [j = job] { return j->done.load(std::memory_order_acquire); };
        }
        DecodedPicture await_resume() const {
            return job ? job->result : DecodedPicture{nullptr, "no picture was asked for"};
        }
    };
    Awaiter operator co_await() const { return {job_}; }

  private:
    friend class PictureDecoder;
    explicit PictureHandle(std::shared_ptr<detail::PictureJob> job) : job_(std::move(job)) {}
    std::shared_ptr<detail::PictureJob> job_;
};

class PictureDecoder : public WorldSystem {
  public:
    explicit PictureDecoder(World& world);
    ~PictureDecoder() override;

    PictureHandle decode(std::string bytes, PictureLimits limits = {});
    // Reads the file on the worker too (a regular file within limits.maxBytes).
    PictureHandle decodeFile(std::filesystem::path file, PictureLimits limits = {});

    // Pictures asked for and not decoded yet.
    std::size_t pendingCount() const;

    // On the calling thread, for the worker and tests.
    static DecodedPicture decodeNow(std::string_view bytes, const PictureLimits& limits = {});

  private:
    struct Worker;
    PictureHandle submit(std::shared_ptr<detail::PictureJob> job);
    std::unique_ptr<Worker> worker_;
};

}  // namespace ember
