#pragma once
// Routines: C++20 coroutines owned by a component. They `co_await` a wait in scaled
// seconds, real seconds, the next frame or a condition; they stop with their owner's
// object, also when it is deactivated, and pausing (time scale 0) freezes scaled waits.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace ember {

enum class WaitKind { None, ScaledSeconds, RealSeconds, NextFrame, Until };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0;
        std::function<bool()> until;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, nullptr); }

private:
    Handle handle_;
};

namespace detail {
template <WaitKind Kind>
struct SecondsAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Kind;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of scaled game time.
inline detail::SecondsAwaiter<WaitKind::ScaledSeconds> waitSeconds(double seconds) {
    return {seconds};
}
// Waits this many seconds of real time (ignores pausing).
inline detail::SecondsAwaiter<WaitKind::RealSeconds> waitRealSeconds(double seconds) {
    return {seconds};
}

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};
inline NextFrame nextFrame() { return {}; }

// Waits until the condition holds; checked once a frame after the updates.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Until;
        h.promise().until = std::move(condition);
    }
    void await_resume() const noexcept {}
};
inline WaitUntil waitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

}  // namespace ember
