/*
 * Runs audio sources in a world, frame by frame, and checks how long they count as playing and
 * what the output is told. A source's play, stop and volume calls go through the audio system to
 * the output, which knows each voice by a number counted from 1 across all sources. When a sound
 * ends is worked out from the clip library's lengths, so the timing tests need no output. The
 * others install one that records its calls and compare the whole list in order.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace ember {
namespace {

class Audio : public ::testing::Test {
  protected:
    AudioSource& source(const char* clip, bool playOnAwake = false) {
        // Configured while inactive, as the scene loader does, so playOnAwake sees the clip.
        GameObject& o = world.createObject("Speaker");
        o.setActive(false);
        auto* s = o.addComponent<AudioSource>();
        s->playOnAwake = playOnAwake;
        s->clip = clip;
        o.setActive(true);
        return *s;
    }
    // Rounds to whole frames of a sixtieth, so that a product just below a whole number does not
    // lose a frame.
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) world.frame(1.0 / 60);
    }
    World world;
    AudioClipLibrary& clips = world.system<AudioSystem>().clips();
};

// The sounds last 0.5, 1 and 0.5 / 2 = 0.25 seconds. The checks fall at 0.3, 0.6 and 1.1 seconds,
// with one more sound over at each.
TEST_F(Audio, PlayingEndsAfterTheClipLengthInRealTime) {
    clips.setLength("shot", 0.5);
    AudioSource& shot = source("shot");
    AudioSource& unknown = source("whoosh");  // one second by default
    AudioSource& fast = source("shot");
    fast.pitch = 2;
    world.time().setTimeScale(0);  // paused game: sounds still run out

    // Without playOnAwake, becoming active starts nothing.
    EXPECT_FALSE(shot.isPlaying());
    shot.play();
    unknown.play();
    fast.play();
    run(0.3);
    EXPECT_TRUE(shot.isPlaying());
    EXPECT_FALSE(fast.isPlaying()) << "twice the pitch, half the length";
    run(0.3);
    EXPECT_FALSE(shot.isPlaying());
    EXPECT_TRUE(unknown.isPlaying());
    run(0.5);
    EXPECT_FALSE(unknown.isPlaying());
}

TEST_F(Audio, LoopingPlaysUntilStoppedOrDisabled) {
    AudioSource& music = source("theme", true);
    // Set after the source became active but before the first frame. "theme" has no length set and
    // so counts as one second, which five seconds of playing could not reach without the loop.
    music.loop = true;
    world.frame(1.0 / 60);
    run(5);
    EXPECT_TRUE(music.isPlaying()) << "playOnAwake starts it";
    music.stop();
    EXPECT_FALSE(music.isPlaying());

    music.play();
    music.playOneShot("click");
    // One-shots are counted apart from the source's own clip, and switching the object off ends
    // both.
    EXPECT_EQ(music.playingOneShots(), 1);
    music.gameObject().setActive(false);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(music.playingOneShots(), 0);
}

// A device stand-in that keeps what it was told.
class RecordingOutput : public AudioOutput {
  public:
    std::vector<std::string> events;
    void play(const AudioVoice& v) override {
        // to_string writes floats with six decimals, so expected texts must be made the same way,
        // as f does below.
        events.push_back("play " + std::to_string(v.id) + " " + v.clip + " " +
                         std::to_string(v.volume) + (v.loop ? " loop" : ""));
    }
    void stop(std::uint64_t id) override { events.push_back("stop " + std::to_string(id)); }
    void setVolume(std::uint64_t id, float volume) override {
        events.push_back("volume " + std::to_string(id) + " " + std::to_string(volume));
    }
    void setMasterVolume(float volume) override {
        events.push_back("master " + std::to_string(volume));
    }
    // Leaves no event, so a group volume call would not show in the lists that are compared.
    void setGroupVolume(AudioGroup, float) override {}
};

TEST_F(Audio, OutputHearsEveryVoiceStartStopAndVolumeChange) {
    auto out = std::make_shared<RecordingOutput>();
    AudioSystem& audio = world.system<AudioSystem>();
    // A new output is told the master volume at once, which is the first event expected below.
    audio.setOutput(out);
    AudioSource& s = source("engine");
    s.loop = true;
    s.setVolume(2);  // clamped; nothing plays yet
    s.play();
    s.playOneShot("horn", 0.5f);
    // Reaches every voice of the source, each with its own scale: the clip goes to 0.5 and the
    // horn to 0.5 * 0.5 = 0.25.
    s.setVolume(0.5f);
    s.play();  // restarts the clip as a new voice
    // Ends the source's clip first and then its one-shot, while the restart by play() above
    // stopped only the old clip voice.
    s.stop();
    audio.setMasterVolume(0.25f);

    const auto f = [](float v) { return std::to_string(v); };
    EXPECT_EQ(out->events,
              (std::vector<std::string>{
                  "master " + f(1), "play 1 engine " + f(1) + " loop", "play 2 horn " + f(0.5f),
                  "volume 1 " + f(0.5f), "volume 2 " + f(0.25f), "stop 1",
                  "play 3 engine " + f(0.5f) + " loop", "stop 3", "stop 2", "master " + f(0.25f)}));
}

TEST_F(Audio, ASourceDestroyedWhilePlayingLetsItsSoundRingOutButNotItsLoop) {
    auto out = std::make_shared<RecordingOutput>();
    world.system<AudioSystem>().setOutput(out);
    AudioSource& click = source("click");
    AudioSource& theme = source("theme");
    theme.loop = true;
    click.play();
    click.playOneShot("pop");
    theme.play();
    // Drops the three starts: voice 1 is the click, 2 the pop and 3 the theme. What is left to
    // compare is what destruction causes.
    out->events.clear();
    // As a scene load does with a button's click source.
    world.destroy(click.gameObject());
    world.destroy(theme.gameObject());
    world.frame(1.0 / 60);
    // The one-shot and the plain clip end by themselves, but a loop without its source would sound
    // for ever.
    EXPECT_EQ(out->events, std::vector<std::string>{"stop 3"});
}

TEST_F(Audio, ListenerIsTheEnabledOne) {
    AudioSystem& audio = world.system<AudioSystem>();
    auto* listener = world.createObject("Camera").addComponent<AudioListener>();
    EXPECT_EQ(audio.listener(), listener);
    listener->setEnabled(false);
    // A disabled listener is not returned, and with no other in the world the result is null.
    EXPECT_EQ(audio.listener(), nullptr);
}

TEST(AudioClipLibrary, RejectsLengthsThatAreNotPositive) {
    AudioClipLibrary clips;
    EXPECT_THROW(clips.setLength("x", 0), std::invalid_argument);
    EXPECT_THROW(clips.setLength("x", -1), std::invalid_argument);
    // A refused length leaves no entry behind, so the clip still has the default of one second.
    EXPECT_FALSE(clips.has("x"));
    EXPECT_DOUBLE_EQ(clips.length("x"), 1.0);
}

}  // namespace
}  // namespace ember
