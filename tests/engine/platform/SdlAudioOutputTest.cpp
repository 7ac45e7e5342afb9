// The device path end to end on SDL's "disk" driver, which writes what a sound card would
// play into a file: no sound card needed.

#include "engine/platform/SdlAudioOutput.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "support/Files.h"

namespace ember {
namespace {

namespace fs = std::filesystem;

// Tests done() at least once, then every 10 ms. After about 5 s it gives up and returns false, so
// a stuck device fails the test instead of hanging it.
template <class F>
bool waitFor(F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(SdlAudioOutput, MixedVoicesReachTheDevice) {
    const test::TempDir tmp{"ember-audio"};
    const fs::path file = tmp.path() / "mix.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    std::string error;
    {
        // The output lives in this inner block so that the device is closed before the file is
        // read below.
        auto out = SdlAudioOutput::open(error);
        if (!out) GTEST_SKIP() << "SDL's disk audio driver is not available: " << error;
        EXPECT_EQ(out->driver(), "disk");
        out->setMasterVolume(1);
        out->play({1, "gameplay-music", 1, 1, true, {}});
        out->play({2, "gunshot", 0.5f, 1, false, {}});
        // The device plays in real time; the shot lasts 0.35 s.
        EXPECT_TRUE(waitFor([&] { return out->mixer().playingVoices() == 1; }))
            << "the shot ends, the music loops on";
        // A looping voice does not end by itself; 1 is the id it was played with.
        out->stop(1);
        EXPECT_TRUE(waitFor([&] { return out->mixer().playingVoices() == 0; }));
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    // The file is read as raw 32-bit floats, and 48000 / 10 makes 4800 of them.
    ASSERT_GT(samples.size(), 48000u / 10) << "at least a tenth of a second was written";
    float peak = 0;
    for (float v : samples) {
        // Checked before the peak is taken, because std::max would pass over a NaN unnoticed.
        ASSERT_TRUE(std::isfinite(v));
        peak = std::max(peak, std::fabs(v));
    }
    // Above 0.1 shows that the file is not just silence; at most 1 shows that the mix stays within
    // full scale.
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.0f);
}

}  // namespace
}  // namespace ember
