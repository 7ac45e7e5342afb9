#pragma once
// The world's web requests. Transfers run on one worker thread (started by the first
// request, joined when the world goes); no frame ever waits for the network. Results are
// delivered on the main thread once a frame, in the web replies step (frame::kWebReplies),
// and callbacks run only there. Each request belongs to a component: once that is
// destroyed the callback never runs and the transfer is dropped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/net/WebHandle.h"
#include "engine/net/WebRequest.h"

namespace ember {

class WebWorker;

class WebRequests : public WorldSystem {
  public:
    using Callback = std::function<void(const WebResult&)>;

    explicit WebRequests(World& world);
    ~WebRequests() override;

    // Sends the request on behalf of `owner`; onDone (optional) gets the result, in the web
    // replies step of a later frame. A request refusal() rejects never connects and fails
    // the same way, in the next web replies step; failures other than cancelling are logged
    // with addressForLog().
    WebHandle send(Component& owner, WebRequest request, Callback onDone = {});
    WebHandle get(Component& owner, std::string url, Callback onDone = {},
                  WebOptions options = {}) {
        return send(owner, WebRequest::get(std::move(url), std::move(options)), std::move(onDone));
    }
    WebHandle post(Component& owner, std::string url, std::string body, std::string contentType,
                   Callback onDone = {}, WebOptions options = {}) {
        return send(owner,
                    WebRequest::post(std::move(url), std::move(body), std::move(contentType),
                                     std::move(options)),
                    std::move(onDone));
    }

    // Requests sent whose results have not been delivered yet.
    std::size_t pendingCount() const { return pending_.size(); }
    // The worker thread runs (from the first request that passed refusal()).
    bool workerStarted() const { return worker_ != nullptr; }

  private:
    friend class WebHandle;
    void cancel(detail::WebCall& call);
    void deliverReplies();
    void deliver(std::uint64_t id, WebResult result);

    // By id, which grows with each request: the sweep for gone owners runs in sending order.
    std::map<std::uint64_t, std::shared_ptr<detail::WebCall>> pending_;
    // Decided on this thread (refused, cancelled); delivered before the worker's results.
    std::vector<std::pair<std::uint64_t, WebResult>> settled_;
    std::unique_ptr<WebWorker> worker_;
    std::uint64_t nextId_ = 1;
};

}  // namespace ember
