#pragma once
// Where both ad networks' creatives come from. With an ad server configured, one GET of
// <server><request> answers with the ad, and a second fetches its picture; a server that
// cannot be reached (refused, timed out) makes way for a house ad, as a fresh install with
// no network shows. A reply that is not an ad is a load error naming why, never an ad:
//   200 {"creative": {"title": "...", "image": "https://... or /path on the server",
//                     "link": "https://... or empty", "seconds": 5}}   (seconds optional)
//   204 no ad for this request (no fill); any other status: a server error.
// Server pictures are decoded off the main thread; house pictures on it, once a run.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/kits/ads/AdTypes.h"

namespace ember {

class AdHost;

using CreativeDone =
    std::function<void(std::shared_ptr<const AdCreative>, std::optional<AdLoadError>)>;

// What an ad server may send: the reply with the creative, and its picture (bytes and pixels
// along a side).
inline constexpr std::size_t kAdReplyBytes = 64 << 10;
inline constexpr std::size_t kAdPictureBytes = 2 << 20;
inline constexpr int kAdPictureSide = 2048;

// Starts a routine of the host that ends by calling `done` once (unless the host goes).
void loadCreative(AdHost& host, const AdSourceSettings& source, std::string request,
                  CreativeDone done);

// Percent-encoding of a query value.
std::string urlEncode(std::string_view value);

// The creative of a server's reply body; an error naming the first fault.
std::optional<AdLoadError> parseCreative(std::string_view body, const std::string& server,
                                         AdCreative& out, std::string& pictureAddress);

}  // namespace ember
