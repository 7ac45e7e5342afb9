#include "engine/storage/StoredSettings.h"

#include <sqlite3.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <set>
#include <system_error>

#include "engine/core/Log.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace ember {
namespace {

// A flush waits this long for another program that holds the file locked, then fails and
// retries at the next flush; the main thread must not hang on it.
constexpr int kBusyTimeoutMs = 250;

constexpr const char* kCreateTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, "
    "WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

// The companions SQLite keeps next to a database; they travel with it when it is moved aside.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

// Every SQLite database starts with a header of this size; a shorter file that is not
// empty is damaged (SQLite would take a one-byte file for an empty database and write over it).
constexpr std::uintmax_t kHeaderBytes = 100;

class Statement {
  public:
    Statement(sqlite3* db, const char* sql)
        : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK; }
    int prepareCode() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }
    std::string text(int column) const {
        const unsigned char* t = sqlite3_column_text(stmt_, column);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

// Why a file could not be used: its content is at fault (move it aside) or something else
// is (leave it alone).
struct OpenFailure {
    bool damaged = false;
    std::string what;
};

bool fileExists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Makes renames and newly created files in the folder survive a power loss.
void syncFolder(const fs::path& dir) {
#if defined(__unix__) || defined(__APPLE__)
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    (void)dir;
#endif
}

}  // namespace

struct StoredSettings::Impl {
    fs::path file;
    std::string problem;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::map<std::string, int, std::less<>> values;
    std::set<std::string, std::less<>> dirty;

    ~Impl() { close(); }

    void close() {
        sqlite3_finalize(upsert);
        upsert = nullptr;
        sqlite3_close_v2(db);
        db = nullptr;
    }

    std::string message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    // Only the content's fault counts as damage; a file that cannot be opened, locked or
    // read is left alone.
    OpenFailure failure(int rc) const {
        int primary = rc & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            return {false, "it is locked by another program"};
        if (primary == SQLITE_NOMEM) return {false, "out of memory"};
        return {primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB, message()};
    }
    // While the checks read the file: those statements are fixed and valid, so a plain
    // error (an unsupported format, a schema that does not parse) is the file's too.
    OpenFailure readFailure(int rc) const {
        OpenFailure f = failure(rc);
        const int primary = rc & 0xff;
        if (primary == SQLITE_ERROR || primary == SQLITE_TOOBIG || primary == SQLITE_MISMATCH ||
            primary == SQLITE_FORMAT)
            f.damaged = true;
        return f;
    }
    // While an existing file that passed its checks is set up for writing: the file and its
    // folder are writable (unwritable() said so), so a refusal to write comes from the
    // file's header (a format version newer than ours).
    OpenFailure writeFailure(int rc) const {
        OpenFailure f = failure(rc);
        if ((rc & 0xff) == SQLITE_READONLY) f.damaged = true;
        return f;
    }

    // Why an existing file cannot be written, or empty. Root passes these checks on a
    // read-only file, and can indeed write it; a read-only file system stops root too.
    std::string unwritable() const {
#if defined(__unix__) || defined(__APPLE__)
        auto why = [](const char* what) {
            if (errno == EROFS) return std::string("the file system is read-only");
            if (errno == EACCES || errno == EPERM) return std::string(what) + " is read-only";
            return std::string(what) + ": " + std::generic_category().message(errno);
        };
        if (::access(file.c_str(), W_OK) != 0) return why("the file");
        const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        if (::access(dir.c_str(), W_OK) != 0) return why("its folder");
#endif
        return {};
    }

    // The file for reading only, without the files SQLite would create next to it: unless a
    // log holds commits not yet in the file, it is read as it is, without locks.
    std::string readOnlyName() const {
        std::string uri = "file:";
        for (char c : fs::absolute(file).string()) {
            const auto u = static_cast<unsigned char>(c);
            if (std::isalnum(u) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
                uri += c;
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", u);
                uri += hex;
            }
        }
        std::error_code ec;
        const fs::path wal = file.string() + "-wal";
        const bool pendingLog = fs::exists(wal, ec) && fs::file_size(wal, ec) > 0 && !ec;
        return uri + (pendingLog ? "?mode=ro" : "?immutable=1");
    }

    void open(const fs::path& dataDir) {
        file = dataDir / "settings.db";
        std::error_code ec;
        fs::create_directories(dataDir, ec);
        if (ec) {
            Log::error("stored settings: cannot create the folder " + dataDir.string() + " (" +
                       ec.message() + "); settings are kept in memory only and will not be saved");
            return;
        }
        const bool existed = fileExists(file);
        const std::string readOnly = existed ? unwritable() : "";
        OpenFailure first;
        if (tryOpen(existed, !readOnly.empty(), first)) {
            if (readOnly.empty()) return;
            // Its values are used; the file is left as it is.
            close();
            problem = "stored settings: " + file.string() + " cannot be written (" + readOnly +
                      "); its settings are used, but progress will not be saved";
            Log::notice(problem);
            return;
        }
        close();
        values.clear();
        if (!first.damaged) {
            Log::error("stored settings: cannot use " + file.string() + " (" + first.what +
                       "); settings are kept in memory only and will not be saved");
            return;
        }

        std::string line =
            "stored settings: " + file.string() + " is damaged (" + first.what + "); ";
        std::string aside;
        std::string moveError = moveAside(aside);
        if (!moveError.empty()) {
            line += "could not move it aside (" + moveError +
                    "), so settings are kept in memory only and will not be saved";
        } else {
            OpenFailure fresh;
            if (tryOpen(false, false, fresh)) {
                line += "moved it aside to " + aside + " and started with defaults";
            } else {
                close();
                values.clear();
                line += "moved it aside to " + aside + " but could not create a fresh file (" +
                        fresh.what + "), so settings are kept in memory only and will not be saved";
            }
        }
        problem = line;
        Log::error(line);
    }

    // Checks and loads the file without writing to it, so that a damaged file is still
    // untouched when it is moved aside; only a healthy file is then set up for writing
    // (unless `readOnly`, when the values are all it gives).
    bool tryOpen(bool existed, bool readOnly, OpenFailure& out) {
        std::error_code ec;
        const std::uintmax_t size = existed ? fs::file_size(file, ec) : 0;
        if (!ec && size > 0 && size < kHeaderBytes) {
            out = {true, "file is not a database (" + std::to_string(size) +
                             " bytes, shorter than a database header)"};
            return false;
        }
        int rc = readOnly ? sqlite3_open_v2(readOnlyName().c_str(), &db,
                                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                          : sqlite3_open_v2(file.c_str(), &db,
                                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            out = failure(rc);
            if (!existed) out = {false, "cannot be created: " + message()};
            return false;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // Closing must not checkpoint a damaged file's log into it.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        bool fresh = false;
        if (!check(out, fresh) || (!fresh && !load(out))) return false;
        if (readOnly) return true;

        if (!exec("PRAGMA synchronous = FULL", out)) return false;
        {
            Statement mode(db, "PRAGMA journal_mode = WAL");
            if (!mode.ok()) {
                out = writeFailure(mode.prepareCode());
                return false;
            }
            rc = sqlite3_step(mode.get());
            if (rc != SQLITE_ROW) {
                out = writeFailure(rc);
                return false;
            }
            // A read-only file cannot switch; its flushes fail and are logged then.
            if (mode.text(0) != "wal")
                Log::warning("stored settings: " + file.string() + " stays in journal mode " +
                             mode.text(0));
        }
        if (fresh) {
            if (!exec(kCreateTable, out) || !exec("PRAGMA user_version = 1", out)) {
                out.damaged = false;
                out.what = "cannot be created: " + out.what;
                return false;
            }
            syncFolder(file.parent_path());
        } else {
            // Reading works even where the header forbids writing (SQLite checks that only
            // when a page changes): a change rolled back finds out now, not at every flush.
            if (!exec("BEGIN IMMEDIATE", out) || !exec("PRAGMA user_version = 1", out) ||
                !exec("ROLLBACK", out))
                return false;
        }
        rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        if (rc != SQLITE_OK) {
            out = writeFailure(rc);
            return false;
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return true;
    }

    bool exec(const char* sql, OpenFailure& out) {
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) out = writeFailure(rc);
        return rc == SQLITE_OK;
    }

    // Page damage and a foreign schema both count as damage; an empty file is a fresh one.
    bool check(OpenFailure& out, bool& fresh) {
        {
            Statement qc(db, "PRAGMA quick_check");
            if (!qc.ok()) {
                out = readFailure(qc.prepareCode());
                return false;
            }
            int rc = sqlite3_step(qc.get());
            if (rc != SQLITE_ROW) {
                out = readFailure(rc);
                return false;
            }
            if (qc.text(0) != "ok") {
                // The first row may only say which database is meant; the next one says more.
                std::string finding = qc.text(0);
                if (finding.starts_with("***") && sqlite3_step(qc.get()) == SQLITE_ROW)
                    finding = qc.text(0);
                out = {true, "corrupt pages found by quick_check: " + finding};
                return false;
            }
        }
        Statement objects(db, "SELECT count(*) FROM sqlite_schema");
        if (!objects.ok() || sqlite3_step(objects.get()) != SQLITE_ROW) {
            out = readFailure(sqlite3_errcode(db));
            return false;
        }
        const bool empty = sqlite3_column_int64(objects.get(), 0) == 0;

        Statement columns(db, "PRAGMA table_info(settings)");
        if (!columns.ok()) {
            out = readFailure(columns.prepareCode());
            return false;
        }
        std::vector<std::string> found;
        int rc;
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW)
            found.push_back(columns.text(1) + " " + columns.text(2) +
                            (sqlite3_column_int(columns.get(), 5) == 1 ? " PRIMARY KEY" : ""));
        if (rc != SQLITE_DONE) {
            out = readFailure(rc);
            return false;
        }
        if (found.empty() && empty) {
            fresh = true;
            return true;
        }
        const std::vector<std::string> expected = {"key TEXT PRIMARY KEY", "value INTEGER"};
        if (found != expected) {
            out = {true, found.empty() ? "wrong schema: no settings table"
                                       : "wrong schema: settings table is not (key TEXT PRIMARY "
                                         "KEY, value INTEGER)"};
            return false;
        }
        return true;
    }

    bool load(OpenFailure& out) {
        Statement rows(db, "SELECT key, value, typeof(key), typeof(value) FROM settings");
        if (!rows.ok()) {
            out = readFailure(rows.prepareCode());
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            std::string key = rows.text(0);
            sqlite3_int64 v = sqlite3_column_int64(rows.get(), 1);
            if (rows.text(2) != "text" || rows.text(3) != "integer" ||
                v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                out = {true,
                       "wrong schema: the value of key '" + key + "' is not a 32-bit integer"};
                return false;
            }
            values[std::move(key)] = static_cast<int>(v);
        }
        if (rc != SQLITE_DONE) {
            out = readFailure(rc);
            return false;
        }
        return true;
    }

    // Renames the file and its companions to a name no earlier move has used. Returns the
    // reason when something could not be moved.
    std::string moveAside(std::string& aside) {
        const std::string base = file.string() + ".damaged-" + timestamp();
        for (int n = 1;; ++n) {
            aside = n == 1 ? base : base + "-" + std::to_string(n);
            bool taken = fileExists(aside);
            for (const char* c : kCompanions) taken = taken || fileExists(aside + c);
            if (!taken) break;
        }
        std::error_code ec;
        fs::rename(file, aside, ec);
        if (ec) return ec.message();
        for (const char* c : kCompanions) {
            fs::path from = file.string() + c;
            if (!fileExists(from)) continue;
            fs::rename(from, aside + c, ec);
            // A log left behind would be replayed into the fresh file.
            if (ec) return "moving " + from.string() + ": " + ec.message();
        }
        syncFolder(file.parent_path());
        return {};
    }

    void flush() {
        if (dirty.empty()) return;
        if (!db) {
            // The player was told at the start; the log keeps count.
            Log::info("stored settings: " + std::to_string(dirty.size()) +
                      " change(s) not saved, no settings file is in use (memory only)");
            return;
        }
        std::string failed = write();
        if (failed.empty()) {
            dirty.clear();
            return;
        }
        Log::error("stored settings: could not save to " + file.string() + " (" + failed + "); " +
                   std::to_string(dirty.size()) +
                   " change(s) kept in memory and retried at the next flush");
    }

    std::string write() {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return sqlite3_errmsg(db);
        for (const std::string& key : dirty) {
            sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, values.find(key)->second);
            int rc = sqlite3_step(upsert);
            sqlite3_reset(upsert);
            if (rc != SQLITE_DONE) return rollback();
        }
        sqlite3_clear_bindings(upsert);  // the bound keys belong to the dirty set
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return rollback();
        return {};
    }

    std::string rollback() {
        std::string why = sqlite3_errmsg(db);
        sqlite3_clear_bindings(upsert);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return why;
    }
};

fs::path StoredSettings::defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and is to be ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "embercity";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "embercity";
    return fs::path("embercity");
}

StoredSettings::StoredSettings(fs::path dataDir) : impl_(std::make_unique<Impl>()) {
    impl_->open(dataDir);
}

StoredSettings::~StoredSettings() {
    impl_->flush();
}

int StoredSettings::getInt(std::string_view key) const {
    return getInt(key, 0);
}

int StoredSettings::getInt(std::string_view key, int defaultValue) const {
    auto it = impl_->values.find(key);
    return it == impl_->values.end() ? defaultValue : it->second;
}

void StoredSettings::setInt(std::string_view key, int value) {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) it = impl_->values.emplace(std::string(key), value).first;
    it->second = value;
    impl_->dirty.insert(it->first);
}

bool StoredSettings::hasKey(std::string_view key) const {
    return impl_->values.find(key) != impl_->values.end();
}

void StoredSettings::flush() {
    impl_->flush();
}

std::vector<std::pair<std::string, int>> StoredSettings::entries() const {
    return {impl_->values.begin(), impl_->values.end()};
}

const fs::path& StoredSettings::file() const {
    return impl_->file;
}

const std::string& StoredSettings::openProblem() const {
    return impl_->problem;
}

bool StoredSettings::persistent() const {
    return impl_->db != nullptr;
}

}  // namespace ember
