// Stored progress survives SIGKILL: the real program, started on a copy of a settings file
// with known values, wins a mission by script (which stores progress) and is killed at
// random moments. After every kill the file passes SQLite's integrity check, every value is
// the old or the new one, and the next start is clean.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/ProgramRun.h"
#include "engine/storage/StoredSettings.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
using namespace ember::test;
using Values = std::map<std::string, int>;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 30;

// The file as SQLite reads it, the log replayed: its integrity check's verdict and values.
struct Reading {
    std::string integrity;
    Values values;
};

Reading readCopy(const fs::path& dataDir, const fs::path& scratch) {
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const fs::path f = dataDir / (std::string("settings.db") + suffix);
        if (fs::exists(f)) fs::copy_file(f, scratch / f.filename());
    }
    Reading r;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((scratch / "settings.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        r.integrity = "cannot open: " + std::string(sqlite3_errmsg(db));
        sqlite3_close(db);
        return r;
    }
    auto each = [&](const char* sql, auto&& row) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            r.integrity = sqlite3_errmsg(db);
            return;
        }
        while (sqlite3_step(s) == SQLITE_ROW) row(s);
        sqlite3_finalize(s);
    };
    each("PRAGMA integrity_check", [&](sqlite3_stmt* s) {
        r.integrity += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    });
    each("SELECT key, value FROM settings", [&](sqlite3_stmt* s) {
        r.values[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int(s, 1);
    });
    sqlite3_close(db);
    return r;
}

class KillProgram : public ::testing::Test {
  protected:
    fs::path data() const { return dir / "data"; }

    // The data folder as every run starts it: the known values, and the navigation mesh the
    // first run built. Without the mesh every run would build it again, on several threads,
    // and how long that takes under load would move the moments the kills aim at.
    void resetData() {
        fs::create_directories(data());
        for (const auto& e : fs::directory_iterator(data()))
            if (e.path().filename() != "navmesh") fs::remove_all(e.path());
        fs::copy_file(dir / "known" / "settings.db", data() / "settings.db");
    }
    std::vector<std::string> missionArgs() const {
        return {EMBERCITY_BINARY,
                "--headless",
                "--data-dir",
                data().string(),
                "--level",
                "1",
                "--hero",
                "1",
                "--script",
                (fs::path(EMBER_SOURCE_DIR) / "assets/scripts/level1-hero1.txt").string()};
    }
    pid_t startMission() {
        std::vector<std::string> args = missionArgs();
        const fs::path out = dir / "mission.out";
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(out.c_str(), "a", stderr))
                ::_exit(126);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    }
    // The whole run unkilled: its exit status, how long it took from when it opened the
    // settings (its log of changes appeared), and when that log first grew, which is when it
    // began to store progress.
    int watchMission(Clock::duration& took, Clock::duration& firstWrite) {
        const fs::path wal = data() / "settings.db-wal";
        const pid_t pid = startMission();
        int status = 0;
        std::optional<Clock::time_point> opened;
        firstWrite = Clock::duration::zero();
        while (::waitpid(pid, &status, WNOHANG) != pid) {
            std::error_code ec;
            const auto size = fs::file_size(wal, ec);
            if (!ec && !opened) opened = Clock::now();
            if (!ec && size > 0 && firstWrite == Clock::duration::zero())
                firstWrite = Clock::now() - *opened;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        took = opened ? Clock::now() - *opened : Clock::duration::zero();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // SIGKILL `after` the run opened its settings, unless it has ended by then. Counting from
    // there leaves out the start, whose length varies most with the machine's load. True if
    // it was killed; otherwise `ranFor` says how long it ran from that open.
    bool runAndKill(Clock::duration after, Clock::duration& ranFor) {
        const fs::path wal = data() / "settings.db-wal";
        const pid_t pid = startMission();
        int status = 0;
        std::optional<Clock::time_point> deadline;
        for (;;) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                ranFor = deadline ? Clock::now() - (*deadline - after) : Clock::duration::zero();
                return false;
            }
            std::error_code ec;
            if (!deadline && fs::exists(wal, ec)) deadline = Clock::now() + after;
            if (deadline && Clock::now() >= *deadline) break;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    TempDir tmp{"embercity-kill"};
    fs::path dir = tmp.path();
};

TEST_F(KillProgram, StoredProgressIsOldOrNewAfterEveryKill) {
    const Values known = {{"unlockedLevels", 1}, {"privacy", 1}, {"currency", 350}, {"car3", 1}};
    {
        ember::StoredSettings s(dir / "known");
        for (const auto& [k, v] : known) s.setInt(k, v);
    }

    // The run unkilled: how long it takes, when it stores progress and what; timed once the
    // first run has built the navigation mesh.
    Clock::duration took, firstWrite;
    for (int run = 0; run < 2; ++run) {
        resetData();
        ASSERT_EQ(watchMission(took, firstWrite), 0) << slurpFile(dir / "mission.out");
    }
    const Reading after = readCopy(data(), dir / "check");
    ASSERT_EQ(after.integrity, "ok");
    ASSERT_NE(after.values, known) << "the mission stored no progress";
    ASSERT_GT(firstWrite, Clock::duration::zero());

    // Half the kills anywhere in the run after the open, half from just before its first
    // write to its end.
    std::mt19937 random(17);
    using us = std::chrono::microseconds;
    long span = std::chrono::duration_cast<us>(took).count();
    const long write = std::chrono::duration_cast<us>(firstWrite).count();
    int kills = 0, valuesChecked = 0, newValues = 0;
    for (int attempt = 0; kills < kKills && attempt < 3 * kKills; ++attempt) {
        resetData();
        const long from = attempt % 2 ? std::min(std::max(0L, write - 2000), span) : 0;
        Clock::duration ranFor{};
        if (!runAndKill(us(std::uniform_int_distribution<long>(from, span)(random)), ranFor)) {
            // A run quicker than the timed one (a load gone) ended first: aim within it.
            if (const long ran = std::chrono::duration_cast<us>(ranFor).count(); ran > 0)
                span = std::min(span, ran * 9 / 10);
            continue;
        }
        ++kills;
        const Reading r = readCopy(data(), dir / "check");
        ASSERT_EQ(r.integrity, "ok") << "kill " << kills;
        std::map<std::string, int> keys;
        for (const auto& [k, v] : known) keys[k] = 0;
        for (const auto& [k, v] : after.values) keys[k] = 0;
        for (const auto& [k, v] : r.values) keys[k] = 0;
        for (const auto& [key, unused] : keys) {
            ++valuesChecked;
            auto at = [&key](const Values& m) -> std::optional<int> {
                auto it = m.find(key);
                return it == m.end() ? std::nullopt : std::optional<int>(it->second);
            };
            const std::optional<int> now = at(r.values);
            EXPECT_TRUE(now == at(known) || now == at(after.values))
                << "kill " << kills << ": " << key << " is neither the old nor the new value";
            newValues += now != at(known);
        }

        // The next start finds the file sound and says nothing about it.
        const ProgramOutcome next =
            runProgram(EMBERCITY_BINARY,
                       {"--headless", "--seconds", "0", "--data-dir", data().string()}, dir);
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(next.err.find("stored settings"), std::string::npos) << next.err;
        for (const auto& e : fs::directory_iterator(data()))
            EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos);
    }
    EXPECT_EQ(kills, kKills) << "the runs ended before they could be killed";
    std::printf("kill test: %d kills at random moments of a run %.3f s long from its open of the "
                "settings (progress first written %.3f s after it), %d values checked, %d of "
                "them already new; every file intact\n",
                kills, std::chrono::duration<double>(took).count(),
                std::chrono::duration<double>(firstWrite).count(), valuesChecked, newValues);
}

}  // namespace
