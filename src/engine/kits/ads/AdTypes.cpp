/*
 * Switches and a range check that turn formats and failures into text, sort out the full-screen
 * formats and make a position from a number.
 */
#include "engine/kits/ads/AdTypes.h"

namespace ember {

const char* adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::SmartBanner: return "smart";
        case AdFormat::MediumRectangle: return "mrec";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
    }
    // Reached only by a value outside the enumerators, since each of the five returns above.
    return "banner";
}

bool isFullScreen(AdFormat format) {
    return format == AdFormat::Interstitial || format == AdFormat::Rewarded;
}

// The bounds must follow AdPosition: a seventh code would come out as Bottom until the 6 is
// raised.
AdPosition adPositionFromCode(int code) {
    return code >= 0 && code <= 6 ? static_cast<AdPosition>(code) : AdPosition::Bottom;
}

const char* adFailureName(AdFailure failure) {
    switch (failure) {
        case AdFailure::NoFill: return "no fill";
        case AdFailure::ServerError: return "server error";
        case AdFailure::Malformed: return "malformed reply";
        case AdFailure::Picture: return "picture";
        case AdFailure::InvalidRequest: return "invalid request";
    }
    return "?";
}

}  // namespace ember
