#pragma once
// Lengths of the sound clips by name, so that sources know when a clip has finished
// even without an audio device. Clips nobody described last the default length.

#include <map>
#include <string>
#include <string_view>

namespace ember {

class AudioClipLibrary {
  public:
    // Seconds at pitch 1; std::invalid_argument unless positive and finite.
    void setLength(std::string_view clip, double seconds);
    double length(std::string_view clip) const;
    bool has(std::string_view clip) const { return lengths_.find(clip) != lengths_.end(); }

    double defaultLength() const { return defaultLength_; }
    void setDefaultLength(double seconds);

  private:
    std::map<std::string, double, std::less<>> lengths_;
    double defaultLength_ = 1.0;
};

}  // namespace ember
