/*
 * Sends each message to standard error and then to the registered sinks in the order they were
 * added. Calls share one state object with the sinks, the next handle and the echo flag.
 * LogCapture is itself a sink, registered for as long as it lives.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace ember {
namespace {

struct LogState {
    std::map<int, Log::Sink> sinks;
    int next = 1;
    bool echo = true;
};

// Built on first use, so a static initialiser in another file can already log.
LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void Log::write(LogLevel level, std::string_view message) {
    LogState& s = state();
    if (s.echo && level != LogLevel::Info) {
        const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    }
    // A sink may add or remove sinks; iterate over a snapshot of the handles.
    std::vector<int> handles;
    handles.reserve(s.sinks.size());
    for (auto& [h, _] : s.sinks) handles.push_back(h);
    for (int h : handles) {
        // Looked up again because an earlier sink may have removed this one; a sink added during
        // the loop misses this message.
        auto it = s.sinks.find(h);
        if (it != s.sinks.end()) it->second(level, message);
    }
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    int h = s.next++;
    s.sinks.emplace(h, std::move(sink));
    return h;
}

void Log::removeSink(int handle) { state().sinks.erase(handle); }

void Log::setEchoToStderr(bool echo) { state().echo = echo; }

LogCapture::LogCapture()
    : handle_(Log::addSink([this](LogLevel, std::string_view m) { lines_.emplace_back(m); })) {}

LogCapture::~LogCapture() { Log::removeSink(handle_); }

bool LogCapture::contains(std::string_view message) const {
    return std::find(lines_.begin(), lines_.end(), message) != lines_.end();
}

int LogCapture::count(std::string_view message) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), message));
}

}  // namespace ember
