#pragma once
// The one thread that runs a world's transfers, on libcurl's multi interface. The main
// thread hands it requests and cancellations and takes finished results; those three queues
// are all the two threads share. Only WebRequests uses it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/net/WebRequest.h"

namespace ember {

class WebWorker {
  public:
    struct Finished {
        std::uint64_t id;
        WebResult result;
    };

    // Starts the thread (and libcurl, for the first worker of the process).
    WebWorker();
    // Drops unfinished transfers, joins the thread.
    ~WebWorker();
    WebWorker(const WebWorker&) = delete;
    WebWorker& operator=(const WebWorker&) = delete;

    // The request has passed refusal(): its address is http or https and its options are
    // within their limits.
    void submit(std::uint64_t id, WebRequest request);
    // Drops the transfer if it is still running (one that has finished may still come out
    // of takeFinished).
    void cancel(std::uint64_t id);
    // Results finished since the last call, in the order they finished.
    std::vector<Finished> takeFinished();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ember
