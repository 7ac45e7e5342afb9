/*
 * Tests the settings store on real database files: what round trips, what outlives a killed
 * process, and what happens when the file is damaged or cannot be written. The fixture only works
 * out paths in a temporary folder; the store or the test creates what lies there. Stores sit in
 * inner blocks because closing one also saves, and a later store must read what reached the disk.
 * Damage cases plant a bad file before opening, read-only cases take write permission away, and
 * both then compare the files byte for byte.
 */
#include "engine/storage/StoredSettings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <regex>

#include "engine/core/Log.h"
#include "support/Files.h"
#include "support/Unprivileged.h"

namespace fs = std::filesystem;
using ember::LogCapture;
using ember::StoredSettings;
using ember::test::ChildReport;
using ember::test::handOver;
using ember::test::readBytes;
using ember::test::runUnprivileged;
using ember::test::TempDir;
using ember::test::writeBytes;

namespace {

// The same seed gives the same bytes on each run, so a failure can be repeated; different seeds
// keep two files apart.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

// Runs SQL on the file through a separate connection, as another program would.
class RawConnection {
  public:
    explicit RawConnection(const fs::path& file) {
        // EXPECT and not ASSERT, because ASSERT returns from the function, which a constructor
        // does not allow.
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    }
    // SQLite hands out a connection even when opening fails, so it is closed in either case.
    ~RawConnection() { sqlite3_close(db_); }
    // Runs one piece of SQL and fails the test with SQLite's message. ASSERT leaves only this
    // method, so the caller carries on after a failure.
    void exec(const char* sql) {
        char* err = nullptr;
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
        // The message is copied before its memory goes back to SQLite; err stays null when nothing
        // went wrong.
        std::string message = err ? err : "";
        sqlite3_free(err);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Holds the paths of one store below a temporary folder, which is new for each test.
class StoredSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // These folders do not exist yet, so opening a store must create them; a test that plants
        // a file first has to make them itself.
        dir_ = root_.path() / "data" / "embercity";
        db_ = dir_ / "settings.db";
    }

    // Files in the data folder that were moved aside, without their companions.
    std::vector<fs::path> asideFiles() const {
        // Eight digits, six digits and perhaps a counter. The whole name must match, which leaves
        // out companions ending in "-wal".
        static const std::regex name(R"(settings\.db\.damaged-\d{8}-\d{6}(-\d+)?)");
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir_))
            if (std::regex_match(e.path().filename().string(), name)) found.push_back(e.path());
        // Folders are listed in no fixed order.
        std::sort(found.begin(), found.end());
        return found;
    }

    TempDir root_{"ember-storage"};
    fs::path dir_, db_;
};

TEST_F(StoredSettingsTest, FreshStoreCreatesFileAndReadsDefaults) {
    StoredSettings s(dir_);
    EXPECT_EQ(s.file(), db_);
    EXPECT_TRUE(fs::exists(db_));
    EXPECT_TRUE(s.persistent());
    EXPECT_TRUE(s.openProblem().empty());
    EXPECT_FALSE(s.hasKey("unlockedLevels"));
    EXPECT_EQ(s.getInt("unlockedLevels"), 0);
    EXPECT_EQ(s.getInt("unlockedLevels", 1), 1);
    // Asking with a default must not store that default.
    EXPECT_TRUE(s.entries().empty());

    s.setInt("unlockedLevels", 0);
    EXPECT_TRUE(s.hasKey("unlockedLevels"));
    EXPECT_EQ(s.getInt("unlockedLevels", 1), 0) << "a stored 0 is not absent";
}

TEST_F(StoredSettingsTest, FlushedValuesSurviveReopen) {
    {
        StoredSettings s(dir_);
        s.setInt("unlockedLevels", 3);
        // The ends of the int range show that nothing is cut or changes sign on the way.
        s.setInt("min", INT_MIN);
        s.setInt("max", INT_MAX);
        s.flush();
        s.setInt("unlockedLevels", 4);
        // The key is already in the file, so the second save must replace its value.
        s.flush();
        s.flush();              // nothing dirty
        s.setInt("atQuit", 9);  // the destructor saves it, as a normal quit would
    }
    StoredSettings s(dir_);
    EXPECT_TRUE(s.openProblem().empty());
    EXPECT_EQ(s.getInt("unlockedLevels"), 4);
    EXPECT_EQ(s.getInt("min"), INT_MIN);
    EXPECT_EQ(s.getInt("max"), INT_MAX);
    EXPECT_EQ(s.getInt("atQuit"), 9);
    using E = std::vector<std::pair<std::string, int>>;
    // Entries come sorted by key, not in the order they were set.
    EXPECT_EQ(s.entries(),
              (E{{"atQuit", 9}, {"max", INT_MAX}, {"min", INT_MIN}, {"unlockedLevels", 4}}));
}

TEST_F(StoredSettingsTest, KeysWithSqlSyntaxRoundTrip) {
    // Quotes and semicolons would break, or even run as, a statement built by pasting the key into
    // it. The empty key and the wildcards are ordinary keys too. The last one needs its length of
    // 10 given, or it would end at the zero byte.
    const std::vector<std::string> keys = {
        "it's", "say \"hi\"", "x'); DROP TABLE settings; --", "a;b;c", "",
        "%_*",  "ключ",       std::string("nul\0inside", 10)};
    {
        StoredSettings s(dir_);
        // Values start at 1, since 0 is also what a missing key gives.
        for (std::size_t i = 0; i < keys.size(); ++i) s.setInt(keys[i], static_cast<int>(i) + 1);
        s.flush();
    }
    StoredSettings s(dir_);
    EXPECT_TRUE(s.openProblem().empty());
    ASSERT_EQ(s.entries().size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(s.getInt(keys[i]), static_cast<int>(i) + 1) << keys[i];
}

// A child process flushes and then kills itself, so neither the store's destructor nor SQLite's
// closing work gets to run. Only what flush() had made permanent may be found afterwards.
TEST_F(StoredSettingsTest, FlushIsDurableWhenTheProcessIsKilledRightAfter) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        StoredSettings s(dir_);
        s.setInt("flushed", 42);
        s.flush();
        // Changed after the flush, so these two live only in the child's memory and must be lost:
        // the parent finds 42, not 43.
        s.setInt("flushed", 43);
        s.setInt("notFlushed", 7);
        raise(SIGKILL);
        // Reached only if the signal could not be sent; it keeps the child from going on with the
        // parent's tests.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // The commit lives only in the log: reopening must recover it.
    EXPECT_TRUE(fs::exists(db_.string() + "-wal"));

    StoredSettings s(dir_);
    EXPECT_TRUE(s.openProblem().empty());
    EXPECT_EQ(s.getInt("flushed"), 42);
    EXPECT_FALSE(s.hasKey("notFlushed"));
}

// A healthy database of several pages, all in the main file.
void fillWithKeys(const fs::path& db) {
    {
        StoredSettings s(db.parent_path());
        for (int i = 0; i < 400; ++i) s.setInt("key number " + std::to_string(i), i);
    }
    // More than four pages, so that the helpers below can cut or scramble the file beyond its
    // first page.
    ASSERT_GT(fs::file_size(db), 4u * 4096) << "closing should have checkpointed the data";
}

// Gives the bad database a log beside it, to see that both are moved together.
void randomFileWithLog(const fs::path& db) {
    writeBytes(db, randomBytes(8192, 1));
    writeBytes(db.string() + "-wal", randomBytes(600, 2));
}

void truncatedDatabase(const fs::path& db) {
    fillWithKeys(db);
    std::string whole = readBytes(db);
    // The first half keeps a proper header, but pages that the header counts are missing.
    writeBytes(db, whole.substr(0, whole.size() / 2));
}

// Header and schema intact, one table page scrambled: only the page check sees it.
void corruptPage(const fs::path& db) {
    fillWithKeys(db);
    std::string whole = readBytes(db);
    // Byte 8392 is 200 bytes into the third page of 4096. As many bytes go in as come out, so the
    // file keeps its length.
    whole.replace(2 * 4096 + 200, 200, randomBytes(200, 3));
    writeBytes(db, whole);
}

// A proper database that belongs to something else: it opens, but has no settings table.
void foreignSchema(const fs::path& db) {
    RawConnection c(db);
    c.exec("CREATE TABLE scores (name TEXT, points REAL)");
}

void valueOutOfRange(const fs::path& db) {
    {
        StoredSettings s(db.parent_path());
        s.setInt("car1", 1);
    }
    RawConnection c(db);
    // SQLite keeps 64-bit integers, so it accepts a value above the largest int, 2147483647; the
    // store must notice on reading. The store above is closed first, so that its row is there to
    // change.
    c.exec("UPDATE settings SET value = 5000000000");
}

// A schema format number (the header's bytes 44..47) past those SQLite knows: a plain error
// rather than corruption, but the file's fault all the same.
void unknownSchemaFormat(const fs::path& db) {
    fillWithKeys(db);
    std::string whole = readBytes(db);
    // The header's numbers have their highest byte first, so byte 47 is the lowest of the four;
    // SQLite's own formats go up to 4.
    whole[47] = 9;
    writeBytes(db, whole);
}

// A file format write version (the header's byte 18) past those SQLite knows: the file
// reads, but SQLite will not write it.
void unknownWriteVersion(const fs::path& db) {
    fillWithKeys(db);
    std::string whole = readBytes(db);
    // 1 stands for the rollback journal and 2 for the write-ahead log; a higher number makes
    // SQLite open the file for reading only.
    whole[18] = 3;
    writeBytes(db, whole);
}

// Shorter than a database header: SQLite itself takes a one-byte file for an empty database.
void shortJunk(const fs::path& db) {
    // Ten bytes, where a database header takes 100.
    writeBytes(db, "0123456789");
}
void oneByte(const fs::path& db) {
    writeBytes(db, "x");
}

// One way to spoil the file: the name for the test, the words expected in the log, and the
// function that plants the file in a folder that already exists.
struct Damage {
    const char* name;
    const char* reason;  // part of the logged line
    void (*make)(const fs::path& db);
};

// GoogleTest calls this to show the parameter; without it, the struct would be printed as raw
// bytes.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedFileTest : public StoredSettingsTest, public ::testing::WithParamInterface<Damage> {};

// Whatever the damage, opening must move the file away byte for byte, say so in one line, and
// start an empty store that saves normally. The damage must not be reported again on the next
// opening.
TEST_P(DamagedFileTest, IsMovedAsideUntouchedAndStoreStartsWithDefaults) {
    fs::create_directories(dir_);
    GetParam().make(db_);
    // Read before the store opens, because opening moves the file.
    const std::string damaged = readBytes(db_);
    const std::string wal =
        fs::exists(db_.string() + "-wal") ? readBytes(db_.string() + "-wal") : "";

    // Started after the damage is made, as some helpers open a store themselves.
    LogCapture log;
    {
        StoredSettings s(dir_);
        ASSERT_EQ(log.lines().size(), 1u);
        // The caller gets the same words as the log, so either can be shown to the player.
        EXPECT_EQ(log.lines()[0], s.openProblem());
        const std::string& line = s.openProblem();
        EXPECT_NE(line.find(db_.string() + " is damaged"), std::string::npos) << line;
        EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;

        auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
        EXPECT_EQ(readBytes(aside[0]), damaged);
        if (!wal.empty()) {
            // The log must take the moved file's new name plus "-wal", since SQLite looks for a
            // log by that name.
            EXPECT_EQ(readBytes(aside[0].string() + "-wal"), wal);
        }

        EXPECT_TRUE(s.persistent());
        EXPECT_EQ(s.getInt("unlockedLevels", 1), 1);
        EXPECT_TRUE(s.entries().empty());
        s.setInt("unlockedLevels", 2);
        s.flush();
    }
    StoredSettings again(dir_);
    EXPECT_TRUE(again.openProblem().empty()) << again.openProblem();
    EXPECT_EQ(again.getInt("unlockedLevels"), 2);
    // Still the one line from the first opening, although the capture ran on through the second.
    EXPECT_EQ(log.lines().size(), 1u);
}

// The expected words come from different stages: SQLite's refusal to read, its check of the pages,
// and the store's own look at the table, its values and the file's length.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFileTest,
    ::testing::Values(
        Damage{"RandomBytesWithLog", "file is not a database", randomFileWithLog},
        Damage{"TruncatedDatabase", "database disk image is malformed", truncatedDatabase},
        Damage{"CorruptPage", "corrupt pages found by quick_check", corruptPage},
        Damage{"ForeignSchema", "wrong schema: no settings table", foreignSchema},
        Damage{"ValueOutOfRange", "wrong schema: the value of key 'car1'", valueOutOfRange},
        Damage{"UnknownSchemaFormat", "unsupported file format", unknownSchemaFormat},
        Damage{"UnknownWriteVersion", "readonly database", unknownWriteVersion},
        Damage{"ShortJunk", "file is not a database (10 bytes, shorter than a database header)",
               shortJunk},
        Damage{"OneByte", "file is not a database (1 bytes", oneByte}),
    [](const auto& param) { return std::string(param.param.name); });

// SQLite takes a file of no bytes for a new database, so nothing is moved or reported, unlike the
// one-byte case above.
TEST_F(StoredSettingsTest, AnEmptyFileIsAFreshDatabase) {
    fs::create_directories(dir_);
    writeBytes(db_, "");
    LogCapture log;
    {
        StoredSettings s(dir_);
        EXPECT_TRUE(s.openProblem().empty()) << s.openProblem();
        EXPECT_TRUE(s.persistent());
        s.setInt("unlockedLevels", 3);
    }
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(StoredSettings(dir_).getInt("unlockedLevels"), 3);
}

// Gives names and sizes only, as the contents are binary and would fill the failure message.
std::string listing(const std::map<std::string, std::string>& files) {
    std::string out;
    for (const auto& [name, bytes] : files)
        out += name + " (" + std::to_string(bytes.size()) + " bytes) ";
    return out;
}

// What can stop writes: the file's mode, the folder's, or both with commits still in the log.
struct ReadOnly {
    const char* name;
    const char* reason;
    bool file, folder;
    bool pendingLog;
};

void PrintTo(const ReadOnly& r, std::ostream* os) {
    *os << r.name;
}

class ReadOnlyTest : public StoredSettingsTest, public ::testing::WithParamInterface<ReadOnly> {};

// Prepares a store, takes write permission away and uses it from a process without root's rights,
// since root may write whatever the modes say. The store must read the old values, keep new ones
// in memory, and leave the files as they were.
TEST_P(ReadOnlyTest, ValuesAreUsedNothingIsSavedAndTheFileIsUntouched) {
    const ReadOnly& c = GetParam();
    {
        StoredSettings s(dir_);
        s.setInt("unlockedLevels", 5);
    }
    if (c.pendingLog) {
        // A flush the last run made but never checkpointed: only the log holds it.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            StoredSettings s(dir_);
            s.setInt("unlockedLevels", 6);
            s.flush();
            // Dying here skips the closing work that would move the commit into the main file.
            raise(SIGKILL);
        }
        waitpid(pid, nullptr, 0);
        ASSERT_GT(fs::file_size(db_.string() + "-wal"), 0u);
    }
    // Every file but the log's index (-shm), which readers of a log rewrite as they go.
    auto files = [&] {
        std::map<std::string, std::string> found;
        for (const auto& e : fs::directory_iterator(dir_))
            if (!e.path().string().ends_with("-shm"))
                found[e.path().filename()] = readBytes(e.path());
        return found;
    };
    const auto before = files();

    handOver(root_.path(), dir_);
    // Modes are changed only after the files have been prepared and handed over, as both need to
    // write.
    if (c.file) fs::permissions(db_, fs::perms(0444));
    if (c.folder) fs::permissions(dir_, fs::perms(0555));
    // The main file still says 5 when the log holds a 6, so a store that ignored the log would be
    // caught here.
    const int expected = c.pendingLog ? 6 : 5;
    const fs::path file = db_;
    const ChildReport r = runUnprivileged([&]() -> std::string {
        LogCapture log;
        // Findings are gathered as text and handed back, so that the test outside can check them
        // in one place.
        std::string failures;
        {
            StoredSettings s(file.parent_path());
            if (s.getInt("unlockedLevels") != expected)
                failures += "the stored value was not read; ";
            if (s.persistent()) failures += "claims to save; ";
            if (log.lines().size() != 1)
                failures += std::to_string(log.lines().size()) + " lines logged; ";
            const std::string want = file.string() + " cannot be written (" + c.reason +
                                     "); its settings are used, but progress will not be saved";
            if (s.openProblem().find(want) == std::string::npos)
                failures += "said \"" + s.openProblem() + "\", not \"" + want + "\"; ";
            s.setInt("unlockedLevels", 9);
            s.flush();
            if (s.getInt("unlockedLevels") != 9)
                failures += "the new value is not kept in memory; ";
        }
        // Runs after the store has closed, so a complaint from its destructor counts too. The
        // player was told on opening; each flush must not repeat it.
        for (const auto& line : log.lines())
            if (line.find("could not save") != std::string::npos)
                failures += "flush complained: " + line;
        return failures;
    });
    // Comes before the skip and the checks, so the folder is writable again on each way out; files
    // in a folder without write permission cannot be deleted.
    fs::permissions(dir_, fs::perms(0755));
    if (!r.ran)
        GTEST_SKIP() << "running as root and root cannot be given up, so no file is read-only here";
    EXPECT_EQ(r.failures, "");

    const auto after = files();
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both maps with their binary
    // contents.
    EXPECT_TRUE(after == before) << "the folder is not as it was: " << listing(before) << " then "
                                 << listing(after);
}

// When both are read-only, the file is the one named.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadOnlyTest,
    ::testing::Values(ReadOnly{"File", "the file is read-only", true, false, false},
                      ReadOnly{"Folder", "its folder is read-only", false, true, false},
                      ReadOnly{"FileAndFolder", "the file is read-only", true, true, false},
                      ReadOnly{"FileWithPendingLog", "the file is read-only", true, false, true},
                      ReadOnly{"FolderWithPendingLog", "its folder is read-only", false, true,
                               true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(StoredSettingsTest, RepeatedDamageNeverOverwritesAnEarlierAsideFile) {
    fs::create_directories(dir_);
    const std::string first = randomBytes(4096, 10), second = randomBytes(4096, 11);
    writeBytes(db_, first);
    { StoredSettings s(dir_); }
    // Both openings can fall into the same second, where the time in the name is equal and only a
    // counter keeps the second file off the first.
    writeBytes(db_, second);
    {
        StoredSettings s(dir_);
        EXPECT_FALSE(s.openProblem().empty());
    }

    auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> kept = {readBytes(aside[0]), readBytes(aside[1])};
    // Either file may hold either content; what matters is that both are still there.
    EXPECT_NE(std::find(kept.begin(), kept.end(), first), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), second), kept.end());
}

TEST_F(StoredSettingsTest, FailedFlushKeepsValuesAndALaterFlushRetries) {
    StoredSettings s(dir_);
    s.setInt("car1", 1);
    s.flush();
    {
        RawConnection other(db_);
        other.exec("BEGIN IMMEDIATE");  // another program holds the write lock
        LogCapture log;
        s.setInt("car2", 1);
        // The lock is held elsewhere, so this flush has to give up with one line in the log and
        // keep the value for later.
        s.flush();
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("could not save to " + db_.string()), std::string::npos)
            << log.lines()[0];
        EXPECT_EQ(s.getInt("car2"), 1);
        other.exec("COMMIT");
    }
    // A fresh capture, so only the second flush is judged: the lock is gone and it must succeed in
    // silence.
    LogCapture log;
    s.flush();
    EXPECT_TRUE(log.lines().empty());
    // The first store is still open, so what this one reads was written by the flush and not by a
    // destructor.
    StoredSettings reader(dir_);
    EXPECT_EQ(reader.getInt("car1"), 1);
    EXPECT_EQ(reader.getInt("car2"), 1);
}

TEST_F(StoredSettingsTest, UnusableFolderKeepsWorkingInMemory) {
    fs::create_directories(dir_.parent_path());
    // A plain file now has the folder's name, so the folder can be neither created nor opened.
    writeBytes(dir_, "a file where the folder should be");
    LogCapture log;
    StoredSettings s(dir_);
    EXPECT_FALSE(s.persistent());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(dir_.string()), std::string::npos) << log.lines()[0];
    EXPECT_EQ(readBytes(dir_), "a file where the folder should be");

    s.setInt("tutorial", 1);
    EXPECT_NO_THROW(s.flush());
    EXPECT_EQ(s.getInt("tutorial"), 1);
    // One line from opening and one from the flush. Here the flush does speak up, unlike in the
    // read-only cases.
    EXPECT_EQ(log.lines().size(), 2u) << "the unsaved flush is logged";
}

TEST(StoredSettingsDataDir, FollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied at once, because setenv() may overwrite or free what getenv() returned. The old
    // pointers are used afterwards only to tell unset from set.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(StoredSettings::defaultDataDir(), fs::path("/data/xdg/embercity"));
    // The XDG rules accept absolute paths only, so a relative one counts as not set and the home
    // folder is used.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(StoredSettings::defaultDataDir(), fs::path("/home/player/.local/share/embercity"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(StoredSettings::defaultDataDir(), fs::path("/home/player/.local/share/embercity"));

    // Puts the environment back for tests that run later in this process; a variable that was
    // unset is removed again and not left empty.
    oldXdg ? setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
