#pragma once
// A handle to one request sent through WebRequests: whether its result has been delivered,
// the result, cancelling, and `co_await` from a routine. Copies share the request. Dropping
// every handle does not cancel it: the request belongs to its owner component.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"

namespace ember {

class WebRequests;

namespace detail {
// One request as the main thread sees it. The worker thread never touches this.
struct WebCall {
    std::uint64_t id = 0;
    Ref<Component> owner;
    std::function<void(const WebResult&)> onDone;
    std::optional<WebResult> result;  // set when delivered
    bool cancelled = false;
    WebRequests* system = nullptr;  // null once the world has gone
    std::string logName;            // "GET https://host/path", nothing secret
};
}  // namespace detail

class WebHandle {
  public:
    WebHandle() = default;

    explicit operator bool() const { return call_ != nullptr; }
    // The result has been delivered (in a frame's web replies step; the callback has run).
    bool done() const { return call_ && call_->result.has_value(); }
    // The delivered result, or nullptr.
    const WebResult* result() const { return done() ? &*call_->result : nullptr; }
    // Drops the transfer. Unless the result has been delivered already, a Cancelled result
    // is delivered in the next web replies step, to the callback and to awaiting routines.
    void cancel();

    // Resumes the routine in the frame its result is delivered. An empty handle gives a
    // Cancelled result at once.
    struct Awaiter {
        std::shared_ptr<detail::WebCall> call;
        bool await_ready() const noexcept { return !call || call->result.has_value(); }
        void await_suspend(Routine::Handle h) const {
            h.promise().wait = WaitKind::Until;
            h.promise().until = [c = call] { return c->result.has_value(); };
        }
        WebResult await_resume() const;
    };
    Awaiter operator co_await() const { return {call_}; }

  private:
    friend class WebRequests;
    explicit WebHandle(std::shared_ptr<detail::WebCall> call) : call_(std::move(call)) {}
    std::shared_ptr<detail::WebCall> call_;
};

}  // namespace ember
