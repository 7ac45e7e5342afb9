#include "engine/net/WebRequests.h"

#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/WebWorker.h"

namespace ember {
namespace {

WebResult cancelled(std::string message) {
    WebResult r;
    r.error = WebError::Cancelled;
    r.message = std::move(message);
    return r;
}

bool ownerAlive(const detail::WebCall& call) {
    const Component* c = call.owner.get();
    return c && !c->isBeingDestroyed();
}

}  // namespace

void WebHandle::cancel() {
    if (call_ && !call_->result && call_->system) call_->system->cancel(*call_);
}

WebResult WebHandle::Awaiter::await_resume() const {
    if (!call || !call->result) return cancelled("no request");
    return *call->result;
}

WebRequests::WebRequests(World& world) {
    world.addFrameStep(frame::kWebReplies, [this](float) { deliverReplies(); });
}

WebRequests::~WebRequests() {
    // The world is going: no callback runs any more, handles that outlive it go inert.
    for (auto& [id, call] : pending_) {
        call->system = nullptr;
        call->onDone = nullptr;  // it may hold a handle to its own call
    }
    worker_.reset();
}

WebHandle WebRequests::send(Component& owner, WebRequest request, Callback onDone) {
    auto call = std::make_shared<detail::WebCall>();
    call->id = nextId_++;
    call->owner = Ref<Component>(&owner);
    call->onDone = std::move(onDone);
    call->system = this;
    call->logName =
        (request.method == WebMethod::Post ? "POST " : "GET ") + addressForLog(request.url);
    pending_.emplace(call->id, call);
    if (auto refused = refusal(request)) {
        settled_.emplace_back(call->id, std::move(*refused));
    } else {
        if (!worker_) worker_ = std::make_unique<WebWorker>();
        worker_->submit(call->id, std::move(request));
    }
    return WebHandle(std::move(call));
}

void WebRequests::cancel(detail::WebCall& call) {
    if (call.cancelled || !pending_.contains(call.id)) return;
    call.cancelled = true;
    if (worker_) worker_->cancel(call.id);
    settled_.emplace_back(call.id, cancelled("cancelled"));
}

void WebRequests::deliverReplies() {
    // Owners gone since the last frame: drop their transfers, wake their routines with a
    // Cancelled result, call nobody.
    for (auto it = pending_.begin(); it != pending_.end();) {
        detail::WebCall& call = *it->second;
        if (ownerAlive(call)) {
            ++it;
            continue;
        }
        if (worker_) worker_->cancel(call.id);
        call.result = cancelled("its owner was destroyed");
        call.onDone = nullptr;
        it = pending_.erase(it);
    }
    // Callbacks may send and cancel: what they add waits for the next frame.
    auto settled = std::exchange(settled_, {});
    for (auto& [id, result] : settled) deliver(id, std::move(result));
    if (!worker_) return;
    for (auto& f : worker_->takeFinished()) deliver(f.id, std::move(f.result));
}

void WebRequests::deliver(std::uint64_t id, WebResult result) {
    // A result for a request that was cancelled or whose owner went is not wanted.
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    std::shared_ptr<detail::WebCall> call = std::move(it->second);
    pending_.erase(it);
    // Cancelling wins over a reply that arrived in the same frame.
    if (call->cancelled) result = cancelled("cancelled");
    if (result.error != WebError::None && result.error != WebError::Cancelled)
        Log::warning("web request failed: " + call->logName + ": " + webErrorName(result.error) +
                     " (" + result.message + ")");
    call->result = std::move(result);
    Callback onDone = std::move(call->onDone);
    call->onDone = nullptr;
    if (!onDone || !ownerAlive(*call)) return;
    try {
        onDone(*call->result);
    } catch (const std::exception& e) {
        Log::error("web reply callback of " + call->logName + " failed: " + e.what());
    } catch (...) {
        Log::error("web reply callback of " + call->logName + " failed");
    }
}

}  // namespace ember
