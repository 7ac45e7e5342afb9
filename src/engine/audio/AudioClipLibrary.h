#pragma once
// Lengths and groups of the sound clips by name, so that sources know when a clip has
// finished even without an audio device. Clips nobody described last the default length
// and are effects.

#include <map>
#include <string>
#include <string_view>

#include "engine/audio/AudioOutput.h"

namespace ember {

class AudioClipLibrary {
  public:
    // Seconds at pitch 1; std::invalid_argument unless positive and finite.
    void setLength(std::string_view clip, double seconds);
    double length(std::string_view clip) const;
    bool has(std::string_view clip) const { return lengths_.find(clip) != lengths_.end(); }

    void setGroup(std::string_view clip, AudioGroup group) { groups_[std::string(clip)] = group; }
    AudioGroup group(std::string_view clip) const;

    double defaultLength() const { return defaultLength_; }
    void setDefaultLength(double seconds);

  private:
    std::map<std::string, double, std::less<>> lengths_;
    std::map<std::string, AudioGroup, std::less<>> groups_;
    double defaultLength_ = 1.0;
};

}  // namespace ember
