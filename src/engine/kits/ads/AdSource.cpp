/*
 * Loads one ad creative, from an ad server or from the house ads set in the settings.
 * loadCreative() starts the fetch() routine on the host; it requests the reply, has
 * parseCreative() check it, then downloads and decodes the picture before handing everything to
 * the callback. House ads are used only when no server is set or the server cannot be reached; any
 * other failure is reported as an error.
 */
#include "engine/kits/ads/AdSource.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/kits/ads/AdHost.h"
#include "engine/net/WebRequests.h"
#include "engine/render/PictureDecoder.h"

namespace ember {
namespace {

// Both limits are compared with std::string sizes, so they count bytes.
constexpr std::size_t kTitleChars = 120;
constexpr std::size_t kLinkChars = 2048;

AdLoadError fault(AdFailure kind, std::string message) {
    return {kind, std::move(message)};
}

WebOptions options(const AdSourceSettings& s, std::size_t maxBytes) {
    WebOptions o;
    o.totalTimeout = s.timeoutSeconds;
    // Connecting gets at most 10 seconds and never more than the total: a timeout of 30 gives 10,
    // a timeout of 4 gives 4.
    o.connectTimeout = std::min(s.timeoutSeconds, 10.0);
    o.maxReplyBytes = maxBytes;
    o.maxRedirects = 2;
    return o;
}

// "scheme://host[:port]" of an address.
std::string origin(const std::string& address) {
    const auto scheme = address.find("://");
    if (scheme == std::string::npos) return {};
    // The search starts past the "://", whose own slashes would otherwise end the origin too
    // early.
    const auto path = address.find('/', scheme + 3);
    return path == std::string::npos ? address : address.substr(0, path);
}

// A web address fit to open: http or https, printable, no spaces.
bool linkLike(const std::string& s) {
    if (s.size() > kLinkChars || !isWebAddress(s)) return false;
    return std::none_of(s.begin(), s.end(), [](char c) {
        // The casts matter where char is signed: bytes above 127 would be negative there and be
        // refused as control characters.
        return static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) == 127;
    });
}

// What an ad server's reply means: an ad to read, a server out of reach, or a load error.
struct Outcome {
    // At most one of the two is set; with neither, the reply holds an ad to read.
    bool outOfReach = false;
    std::optional<AdLoadError> error;
};

Outcome outcomeOf(const WebResult& r) {
    switch (r.error) {
        case WebError::None:
            break;
        case WebError::Unreachable:
        case WebError::TimedOut:
            // The only errors that lead on to the house ads. A server that answers with a failing
            // status ends in ServerError instead.
            return {true, std::nullopt};
        case WebError::TooLarge:
            return {false, fault(AdFailure::Malformed, "ad reply too large")};
        case WebError::BadAddress:
        case WebError::BadRequest:
            return {false, fault(AdFailure::InvalidRequest, "ad request: " + r.message)};
        case WebError::Malformed:
        case WebError::Cancelled:
            return {false, fault(AdFailure::Malformed, "ad reply: " + r.message)};
    }
    // Told apart before the general status check, so an empty answer counts as no fill and not as
    // a failed or broken reply.
    if (r.status == 204) return {false, fault(AdFailure::NoFill, "no fill")};
    if (!r.ok()) return {false, fault(AdFailure::ServerError, "ad server status " + std::to_string(r.status))};
    return {};
}

// Settings, request and callback are taken by value because the routine goes on after
// loadCreative() has returned. Each way out calls `done` once, with either a creative or an error.
Routine fetch(AdHost& host, AdSourceSettings source, std::string request, CreativeDone done) {
    if (!source.server.empty()) {
        WebRequests& web = host.world().system<WebRequests>();
        const WebResult reply =
            co_await web.get(host, source.server + request, {}, options(source, kAdReplyBytes));
        Outcome outcome = outcomeOf(reply);
        if (outcome.error) {
            done(nullptr, std::move(outcome.error));
            co_return;
        }
        if (!outcome.outOfReach) {
            auto creative = std::make_shared<AdCreative>();
            std::string pictureAddress;
            // The reply is checked in full before the picture is requested, so a bad one costs no
            // second download.
            if (auto bad = parseCreative(reply.body, source.server, *creative, pictureAddress)) {
                done(nullptr, std::move(bad));
                co_return;
            }
            const WebResult picture =
                co_await web.get(host, pictureAddress, {}, options(source, kAdPictureBytes));
            // The transport error is looked at first, since a status says something only when a
            // reply came in.
            if (picture.error != WebError::None || !picture.ok()) {
                done(nullptr, fault(AdFailure::Picture,
                                    picture.error != WebError::None
                                        ? std::string("picture: ") + webErrorName(picture.error)
                                        : "picture: status " + std::to_string(picture.status)));
                co_return;
            }
            const DecodedPicture decoded = co_await host.world().system<PictureDecoder>().decode(
                picture.body, {kAdPictureBytes, kAdPictureSide});
            if (!decoded.ok()) {
                done(nullptr, fault(AdFailure::Picture, "picture: " + decoded.error));
                co_return;
            }
            creative->picture = decoded.texture;
            done(std::move(creative), std::nullopt);
            co_return;
        }
        // Out of reach: the house ads stand in.
    }
    // Must come before the indexing below: nextHouse() returns 0 for an empty list, which would be
    // out of range.
    if (source.house.empty()) {
        done(nullptr, fault(AdFailure::NoFill, "no fill (no house ads)"));
        co_return;
    }
    // The turn is kept by the host, so loads with different settings advance it together. With
    // three house ads it picks 0, 1, 2, then 0 again.
    const HouseAd& house = source.house[host.nextHouse(source.house.size())];
    const DecodedPicture& decoded = host.housePicture(house.picture);
    if (!decoded.ok()) {
        done(nullptr, fault(AdFailure::Picture, "house ad: " + decoded.error));
        co_return;
    }
    auto creative = std::make_shared<AdCreative>();
    creative->title = house.title;
    creative->link = house.link;
    creative->picture = decoded.texture;
    creative->house = true;
    done(std::move(creative), std::nullopt);
}

}  // namespace

void loadCreative(AdHost& host, const AdSourceSettings& source, std::string request,
                  CreativeDone done) {
    // The settings are copied into the routine, so the caller may change or drop its own while the
    // ad loads.
    host.startRoutine(fetch(host, source, std::move(request), std::move(done)));
}

// Escapes a single value, not a whole address: "/", "&" and "?" are escaped as well.
std::string urlEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned so that the shift gives an index of 0 to 15. A space (0x20) becomes %20,
    // and a two-byte UTF-8 letter C3 A9 becomes %C3%A9.
    for (unsigned char c : value) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Returns nullopt on success. On an error `out` may already be partly filled, so it should not be
// used then.
std::optional<AdLoadError> parseCreative(std::string_view body, const std::string& server,
                                         AdCreative& out, std::string& pictureAddress) {
    using nlohmann::json;
    // With exceptions turned off, bad JSON gives a discarded value, which the next line tests.
    const json reply = json::parse(body, nullptr, false);
    if (reply.is_discarded()) return fault(AdFailure::Malformed, "ad reply is not JSON");
    if (!reply.is_object() || !reply.contains("creative") || !reply["creative"].is_object())
        return fault(AdFailure::Malformed, "ad reply has no \"creative\" object");
    const json& c = reply["creative"];
    // An absent optional key leaves `into` as it was, but a key with a value that is not a string
    // is an error even when optional; that includes null.
    auto textOf = [&](const char* key, bool required, std::string& into) -> std::optional<AdLoadError> {
        auto it = c.find(key);
        if (it == c.end()) {
            if (required) return fault(AdFailure::Malformed, std::string("creative has no \"") + key + "\"");
            return std::nullopt;
        }
        if (!it->is_string())
            return fault(AdFailure::Malformed, std::string("creative \"") + key + "\" is not a text");
        into = it->get<std::string>();
        return std::nullopt;
    };
    std::string image;
    if (auto e = textOf("title", true, out.title)) return e;
    if (auto e = textOf("image", true, image)) return e;
    if (auto e = textOf("link", false, out.link)) return e;
    if (out.title.size() > kTitleChars) out.title.resize(kTitleChars);
    // Line breaks and tabs become spaces, keeping the title on one line. Bytes of UTF-8 letters
    // are above 127 and stay untouched.
    for (char& ch : out.title)
        if (static_cast<unsigned char>(ch) < ' ') ch = ' ';
    // An empty link is allowed and means that a tap opens no page.
    if (!out.link.empty() && !linkLike(out.link))
        return fault(AdFailure::Malformed, "creative \"link\" is not a web address");
    if (auto it = c.find("seconds"); it != c.end()) {
        // Out-of-range values are refused, not clamped. The negated comparison would also refuse a
        // NaN. Without the key, out.seconds keeps its value.
        if (!it->is_number() || !(it->get<double>() >= kShortestFullScreen) ||
            it->get<double>() > kLongestFullScreen)
            return fault(AdFailure::Malformed, "creative \"seconds\" is not a number of 0.5..30");
        out.seconds = it->get<float>();
    }
    // A path is joined to the server's origin, not to its full address: for a server set with the
    // path /api, the image /img/a.png is asked for at /img/a.png. An image starting with "//" is
    // left as it stands.
    if (image.starts_with("/") && !image.starts_with("//"))
        pictureAddress = origin(server) + image;
    else
        pictureAddress = image;
    // Checked after the joining, so the one test covers full addresses and paths alike.
    if (!linkLike(pictureAddress))
        return fault(AdFailure::Malformed, "creative \"image\" is not a web address or a path");
    return std::nullopt;
}

}  // namespace ember
