// Cost of one analytics event as the game sends it: formatted, appended to the queue file
// and synced to storage before the call returns.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/kits/analytics/AnalyticsClient.h"
#include "services/Analytics.h"

namespace fs = std::filesystem;

namespace {

// A fresh data folder under the system's temporary folder, removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        std::string templ = (fs::temp_directory_path() / "ember-bench-XXXXXX").string();
        if (mkdtemp(templ.data())) path_ = templ;
    }
    ~TempFolder() {
        if (!path_.empty()) fs::remove_all(path_);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

void BM_DesignEvent(benchmark::State& state) {
    ember::Log::setEchoToStderr(false);
    TempFolder dir;
    if (dir.path().empty()) return state.SkipWithError("cannot create a temporary folder");
    {
        ember::AnalyticsClient client(dir.path());
        for (auto _ : state) client.design("CareerMode:LevelStart:7");
    }
}
BENCHMARK(BM_DesignEvent)->Unit(benchmark::kMicrosecond);

// A level start as the gameplay manager sends it: two durable events.
void BM_LevelStart(benchmark::State& state) {
    ember::Log::setEchoToStderr(false);
    TempFolder dir;
    if (dir.path().empty()) return state.SkipWithError("cannot create a temporary folder");
    ember::AnalyticsClient::configure(dir.path());
    for (auto _ : state) ember::Analytics::LogLevelStart(7);
    ember::AnalyticsClient::configure({});
}
BENCHMARK(BM_LevelStart)->Unit(benchmark::kMicrosecond);

// Opening a queue that already holds many events (a long offline period).
void BM_OpenQueueOf10000Events(benchmark::State& state) {
    ember::Log::setEchoToStderr(false);
    TempFolder dir;
    if (dir.path().empty()) return state.SkipWithError("cannot create a temporary folder");
    {
        std::ofstream out(dir.path() / ember::AnalyticsClient::kQueueFileName);
        for (int i = 0; i < 10000; ++i)
            out << R"({"type":"design","id":"GamePlay:MinutesPlayed:GreaterThanFive:1","time":1})"
                << '\n';
    }
    for (auto _ : state) ember::AnalyticsClient client(dir.path());
}
BENCHMARK(BM_OpenQueueOf10000Events)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
