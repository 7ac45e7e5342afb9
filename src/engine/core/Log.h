#pragma once
// The engine log. Game messages are written verbatim, one message a line; sinks are
// standard error, an optional file (--log) and, in tests, an in-memory capture. Standard
// error is the player's terminal: it gets notices (one line about something the player
// should know, such as settings that will not be saved), warnings and errors, never the
// game's info lines.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ember {

enum class LogLevel { Info, Notice, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view message) { write(LogLevel::Info, message); }
    static void notice(std::string_view message) { write(LogLevel::Notice, message); }
    static void warning(std::string_view message) { write(LogLevel::Warning, message); }
    static void error(std::string_view message) { write(LogLevel::Error, message); }
    static void write(LogLevel level, std::string_view message);

    // Sinks are identified by the handle returned here; removeSink forgets one.
    static int addSink(Sink sink);
    static void removeSink(int handle);

    // Standard error gets every message from notices up unless silenced (tests and benchmarks).
    static void setEchoToStderr(bool echo);
};

// Captures every message written while it lives; used by tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view message) const;
    int count(std::string_view message) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    int handle_;
};

}  // namespace ember
