#pragma once
// The player's persistent named integers, kept in one SQLite file. Reads come from memory;
// writes mark keys dirty and flush() commits them in one durable transaction. Storage
// trouble never reaches game code: it is logged and the values stay in memory.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ember {

class StoredSettings {
  public:
    // $XDG_DATA_HOME/embercity, else $HOME/.local/share/embercity.
    static std::filesystem::path defaultDataDir();

    // Opens or creates dataDir/settings.db, creating the folder. A damaged file (a short
    // non-empty one included; an empty one is a fresh database) is moved aside, never
    // deleted, and the store starts with defaults. An intact file that cannot be written
    // gives its values and is left untouched, and nothing is saved; if no file can be used
    // at all the store works in memory only. Each of these is one logged line.
    explicit StoredSettings(std::filesystem::path dataDir);
    // Flushes what is still dirty, as a normal quit would.
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    int getInt(std::string_view key) const;
    int getInt(std::string_view key, int defaultValue) const;
    void setInt(std::string_view key, int value);
    bool hasKey(std::string_view key) const;

    // Commits every set since the last flush; once it returns they survive a crash or
    // power loss. On failure the error is logged and the values are kept for the next try.
    void flush();

    // Every key with its value, sorted by key.
    std::vector<std::pair<std::string, int>> entries() const;

    const std::filesystem::path& file() const;
    // Empty unless the file was damaged, unreadable or read-only at open; then the line that
    // was logged.
    const std::string& openProblem() const;
    // False when no file could be used and nothing will be saved.
    bool persistent() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ember
