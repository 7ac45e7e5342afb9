#pragma once
// The sounds the game plays, made by the program itself at start: effects and music loops
// synthesised for the clip names the scenes use (no recorded files). A name without a
// recipe gets a plain tone of the clip library's default length, made when first asked
// for, so new scene data is never silent; it is logged once so that a recipe gets written.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ember {

class AudioClipLibrary;

// Mono samples, -1..1.
struct AudioClipData {
    int sampleRate = 48000;
    std::vector<float> samples;
    double seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
};

class SoundBank {
  public:
    explicit SoundBank(int sampleRate) : sampleRate_(sampleRate) {}

    // Every clip with a recipe, made at this rate.
    static std::shared_ptr<SoundBank> synthesised(int sampleRate);
    // The names with recipes and their lengths in seconds; needs no synthesis, so headless
    // runs give sources the same lengths as windowed ones.
    static const std::map<std::string, double, std::less<>>& recipeLengths();
    // Every recipe's length and group (the music loops are music, the rest effects).
    static void describe(AudioClipLibrary& clips);
    // One clip by recipe; an unknown name gets the fallback tone.
    static std::shared_ptr<const AudioClipData> make(std::string_view name, int sampleRate);

    int sampleRate() const { return sampleRate_; }
    void add(std::string name, std::shared_ptr<const AudioClipData> clip);
    // Not thread-safe: the game thread asks, and hands the clip on to the mixer.
    std::shared_ptr<const AudioClipData> find(std::string_view name);
    bool has(std::string_view name) const { return clips_.find(name) != clips_.end(); }

  private:
    int sampleRate_;
    std::map<std::string, std::shared_ptr<const AudioClipData>, std::less<>> clips_;
};

}  // namespace ember
