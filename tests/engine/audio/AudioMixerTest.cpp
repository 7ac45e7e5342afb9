/*
 * Plays tiny hand-made clips through the mixer and checks the samples that come out. A test gives
 * commands such as play, stop or a volume, then pulls frames with run(), and ramps, fades and clip
 * ends advance only as frames are mixed. One test mixes on a second thread while commands arrive
 * from the first. The last test needs no mixer: it checks the lengths, peaks and loop seams of the
 * synthesised bank against the clip library.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Log.h"

namespace ember {
namespace {

// A slow rate keeps the numbers readable: 1000 frames a second, ramps of 5 frames.
class Mixer : public ::testing::Test {
  protected:
    // Both clips last 100 frames. "dc" is a constant 0.5, so the output shows the gain; sample i
    // of "ramp" is i / 100, so the output shows which sample was read.
    Mixer() {
        auto dc = std::make_shared<AudioClipData>();
        dc->sampleRate = 1000;
        dc->samples.assign(100, 0.5f);
        bank->add("dc", dc);
        auto ramp = std::make_shared<AudioClipData>();
        ramp->sampleRate = 1000;
        for (int i = 0; i < 100; ++i) ramp->samples.push_back(i / 100.0f);
        bank->add("ramp", ramp);
    }
    // Left channel of `frames` frames.
    std::vector<float> run(int frames) {
        std::vector<float> out(2 * static_cast<std::size_t>(frames));
        mixer.mix(out.data(), frames);
        std::vector<float> left;
        for (int f = 0; f < frames; ++f) {
            // Nothing here is panned, so both channels must agree and the left one can stand for
            // both.
            EXPECT_EQ(out[2 * f], out[2 * f + 1]);
            left.push_back(out[2 * f]);
        }
        return left;
    }
    // Gives no group, and the group test shows that such a voice follows the Effects volume.
    void play(std::uint64_t id, const char* clip, float volume = 1, float pitch = 1, bool loop = false) {
        mixer.play({id, clip, volume, pitch, loop, {}});
    }
    std::shared_ptr<SoundBank> bank = std::make_shared<SoundBank>(1000);
    // Needs the bank, so it is declared after it. At most 4 voices play at once, which the voice
    // limit test relies on.
    AudioMixer mixer{bank, 4};
};

TEST_F(Mixer, AOneShotPlaysItsLengthThenEnds) {
    play(1, "ramp");
    auto a = run(60);
    EXPECT_FLOAT_EQ(a[0], 0);
    EXPECT_FLOAT_EQ(a[59], 0.59f);
    // The second block goes on where the first ended: b[39] is sample 99, the last one, and b[40]
    // lies past the end.
    auto b = run(60);
    EXPECT_FLOAT_EQ(b[39], 0.99f);
    EXPECT_FLOAT_EQ(b[40], 0) << "nothing after the last sample";
    EXPECT_EQ(mixer.playingVoices(), 0);
}

TEST_F(Mixer, LoopsRunOnWithoutAGapAndPitchSetsTheSpeed) {
    play(1, "ramp", 1, 1, true);
    // Two and a half passes: frame 100 reads sample 0 again and frame 249 reads sample 49.
    auto a = run(250);
    EXPECT_FLOAT_EQ(a[100], 0);
    EXPECT_FLOAT_EQ(a[150], 0.5f);
    EXPECT_FLOAT_EQ(a[249], 0.49f);
    EXPECT_EQ(mixer.playingVoices(), 1);
    mixer.stop(1);

    play(2, "ramp", 1, 2);
    play(3, "dc", 1, 0);  // held silent until stopped
    // The loop stopped above still fades during the first frames, so the checks start at frame 20,
    // when only voice 2 is heard. It reads sample 2 * 20 = 40 there and has run past its 100
    // samples by frame 60. The one voice left is the silent voice 3.
    auto b = run(100);
    EXPECT_NEAR(b[20], 0.40f, 1e-5) << "twice the pitch reads every other sample";
    EXPECT_FLOAT_EQ(b[60], 0) << "and ends in half the time";
    EXPECT_EQ(mixer.playingVoices(), 1);
    mixer.stop(3);
    run(10);
    EXPECT_EQ(mixer.playingVoices(), 0);
}

TEST_F(Mixer, VolumesScaleAndRampStopsFadeOutQuickly) {
    mixer.setMasterVolume(0.8f);
    play(1, "dc", 0.5f, 1, true);
    auto a = run(20);
    // Sample, voice volume and master volume multiply: 0.5 * 0.5 * 0.8 = 0.2.
    EXPECT_NEAR(a[19], 0.5f * 0.5f * 0.8f, 1e-6);
    mixer.setVolume(1, 1);
    auto b = run(20);
    EXPECT_LT(b[0], 0.5f * 0.8f) << "turned up over a few frames, not in one step";
    EXPECT_NEAR(b[19], 0.5f * 0.8f, 1e-6);

    mixer.stop(1);
    // A stopped voice fades over the ramp of 5 frames: it is still heard at frame 0 and silent by
    // frame 10. Only then does it leave the count.
    auto c = run(20);
    EXPECT_GT(c[0], 0);
    EXPECT_FLOAT_EQ(c[10], 0);
    EXPECT_EQ(mixer.playingVoices(), 0);
    mixer.setVolume(1, 1);  // a voice that has gone: nothing happens
    mixer.stop(99);
    EXPECT_FLOAT_EQ(run(5)[4], 0);
}

TEST_F(Mixer, AGroupsVolumeTurnsItsVoicesAloneUpOrDownWhilePlaying) {
    play(1, "dc", 1, 1, true);  // an effect
    mixer.play({2, "dc", 0.5f, 1, true, {}, AudioGroup::Music});
    EXPECT_NEAR(run(10)[9], 0.5f + 0.25f, 1e-6);
    mixer.setGroupVolume(AudioGroup::Music, 0.2f);
    mixer.setGroupVolume(AudioGroup::Effects, 0.5f);
    auto a = run(20);
    EXPECT_GT(a[0], 0.5f * 0.5f + 0.25f * 0.2f) << "no step at once, which would click";
    // Each voice follows its own group: 0.5 * 0.5 = 0.25 for the effect and 0.25 * 0.2 = 0.05 for
    // the music.
    EXPECT_NEAR(a[19], 0.5f * 0.5f + 0.25f * 0.2f, 1e-6);
    mixer.setGroupVolume(AudioGroup::Music, 0);
    run(20);
    // Only the effect at 0.25 is left. Voice 3 would add 0.5 if it took no notice of its group.
    mixer.play({3, "dc", 1, 1, false, {}, AudioGroup::Music});
    EXPECT_NEAR(run(10)[9], 0.25f, 1e-6) << "a new voice of a silenced group is silent too";
}

TEST_F(Mixer, LoudSumsClampAndTheVoiceLimitDropsTheOldestOneShot) {
    // Only voice 1 loops, so it is the oldest voice but not the oldest one-shot.
    for (std::uint64_t id = 1; id <= 4; ++id) play(id, "dc", 1, 1, id == 1);
    auto a = run(10);
    EXPECT_FLOAT_EQ(a[5], 1.0f) << "four halves clamp at full scale";
    play(5, "dc", 1);  // a fifth replaces voice 2, the oldest one-shot; the loop stays
    run(1);
    EXPECT_EQ(mixer.playingVoices(), 4);
    mixer.stop(1);
    // Voices 3 and 4 have played 11 frames and end at b[89]. Voice 5 has played one and ends at
    // b[99], so at b[95] it is heard alone.
    auto b = run(120);
    EXPECT_FLOAT_EQ(b[95], 0.5f) << "the loop was kept and then stopped; the fifth plays on";
    EXPECT_FLOAT_EQ(b[105], 0);
    EXPECT_EQ(mixer.playingVoices(), 0);
}

// Loops don't run out by themselves, so a stop that was lost, or that overtook its play, would
// leave a voice in the final count.
TEST_F(Mixer, CommandsFromTheGameThreadAllArriveWhileTheDeviceMixes) {
    std::atomic<bool> done{false};
    std::thread device([&] {
        std::vector<float> out(2 * 64);
        while (!done) mixer.mix(out.data(), 64);
    });
    for (std::uint64_t id = 1; id <= 2000; ++id) {
        play(id, "dc", 0.5f, 1, true);
        if (id % 3 == 0) mixer.setVolume(id, 0.2f);
        mixer.stop(id);
    }
    done = true;
    // Joined before run(), so that two threads never mix at once. The 20 frames then take in any
    // commands left over and let the last fades finish.
    device.join();
    run(20);
    EXPECT_EQ(mixer.playingVoices(), 0) << "every stop reached its voice";
}

TEST(SoundBank, EveryRecipeSoundsForItsLengthAndLoopsMeet) {
    Log::setEchoToStderr(false);
    // Catches what the bank reports, so the test can tell known names, which log nothing, from the
    // unknown one.
    LogCapture log;
    auto bank = SoundBank::synthesised(48000);
    AudioClipLibrary clips;
    // Gives the library the length of each recipe. The game side times clips by these, so they
    // must match the sound that is made.
    SoundBank::describe(clips);
    for (const char* used : {"gameplay-music", "fireball-explosion", "flamethrower", "enemy-death", "gunshot"})
        EXPECT_TRUE(bank->has(used)) << used;
    for (auto& [name, seconds] : SoundBank::recipeLengths()) {
        auto clip = bank->find(name);
        EXPECT_NEAR(clip->seconds(), seconds, 1e-3) << name;
        EXPECT_DOUBLE_EQ(clips.length(name), seconds) << name;
        float peak = 0;
        for (float s : clip->samples) peak = std::max(peak, std::fabs(s));
        // Loud enough to be heard, and within full scale so that the clip alone does not clamp.
        EXPECT_GT(peak, 0.3f) << name;
        EXPECT_LE(peak, 1.0f) << name;
    }
    // A loop's last sample runs on into its first: no step at the seam bigger than the
    // steps inside.
    for (const char* loop : {"flamethrower", "gameplay-music", "menu-music", "mech-walk"}) {
        auto s = bank->find(loop)->samples;
        float step = 0;
        for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.back() - s.front()), step) << loop;
    }
    EXPECT_TRUE(log.lines().empty());
    auto other = bank->find("door-creak");
    EXPECT_NEAR(other->seconds(), clips.defaultLength(), 1e-3) << "unknown names still sound";
    // The second lookup of the same name must not add another line.
    bank->find("door-creak");
    EXPECT_EQ(log.lines().size(), 1u) << "and are reported once";
}

}  // namespace
}  // namespace ember
