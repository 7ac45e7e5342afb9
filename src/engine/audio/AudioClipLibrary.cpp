/*
 * Keeps clip lengths and groups in separate maps, so a clip may have either without the other, and
 * falls back to a default for whatever is absent.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <cmath>
#include <stdexcept>

namespace ember {
namespace {
void checkLength(std::string_view what, double seconds) {
    // Negating the comparison also refuses NaN, which a plain test for zero or less would let
    // through.
    if (!(seconds > 0) || !std::isfinite(seconds))
        throw std::invalid_argument("length of " + std::string(what) +
                                    " must be a positive number of seconds");
}
}  // namespace

void AudioClipLibrary::setLength(std::string_view clip, double seconds) {
    // Checked before storing, so a refused length leaves the old one.
    checkLength("clip \"" + std::string(clip) + "\"", seconds);
    lengths_[std::string(clip)] = seconds;
}

double AudioClipLibrary::length(std::string_view clip) const {
    auto it = lengths_.find(clip);
    return it == lengths_.end() ? defaultLength_ : it->second;
}

AudioGroup AudioClipLibrary::group(std::string_view clip) const {
    auto it = groups_.find(clip);
    return it == groups_.end() ? AudioGroup::Effects : it->second;
}

void AudioClipLibrary::setDefaultLength(double seconds) {
    checkLength("the default clip", seconds);
    defaultLength_ = seconds;
}

}  // namespace ember
