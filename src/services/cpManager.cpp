/*
 * Fetches a status text, a picture and a link for the entries of `_links` and stores each in its
 * entry. awake settles whether this object is the one live manager and fills the list, start then
 * launches the three routines, and onDestroy gives up the claim. Each routine walks the list by
 * index with one request under way at a time. They share that list but write different fields, so
 * they may finish in any order.
 */
#include "services/cpManager.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/net/WebRequests.h"
#include "engine/scene/SceneManager.h"
#include "services/ServiceSettings.h"

namespace ember {
namespace {
constexpr std::size_t kTextBytes = 4 << 10;
constexpr std::size_t kPictureBytes = 2 << 20;
constexpr std::size_t kLogChars = 200;
// A text reply may hold 4096 bytes, so a link needs this tighter bound of its own.
constexpr std::size_t kLinkChars = 2048;
}  // namespace

EMBER_REGISTER(cpManager)

void cpManager::describe(Reflect<cpManager>& r) {
    r.field("_links", &cpManager::_links)
        .method("loadScene", &cpManager::loadScene)
        .method("statusFetch", &cpManager::statusFetch)
        .method("pictureFetch", &cpManager::pictureFetch)
        .method("linkFetch", &cpManager::linkFetch);
}

void cpManager::awake() {
    // The outcome is kept in a member so that start, too, does nothing on a second instance.
    duplicate_ = !claimSingleInstance(instance, *this);
    if (duplicate_) return;
    // The build settings fill the list only when it is wholly empty; a single entry already there
    // keeps all of them out.
    if (_links.empty())
        for (const Promotion& p : ServiceSettings::promotions)
            _links.push_back({p.name, p.TextUrl, p.statusUrl, p.ImageUrl, {}, {}, nullptr});
}

void cpManager::start() {
    if (duplicate_) return;
    // These names match the strings registered in describe, so a routine's name has to change in
    // both places.
    startRoutine("statusFetch");
    startRoutine("pictureFetch");
    startRoutine("linkFetch");
}

void cpManager::onDestroy() {
    // A duplicate that is destroyed must not clear the claim of the live manager, hence the
    // comparison.
    if (instance.get() == this) instance.reset();
}

void cpManager::loadScene(const std::string& sceneToLoad) {
    world().system<SceneManager>().loadScene(sceneToLoad);
}

WebOptions cpManager::textOptions() {
    WebOptions o;
    o.connectTimeout = 5;
    o.totalTimeout = 10;
    o.maxReplyBytes = kTextBytes;
    return o;
}

WebOptions cpManager::pictureOptions() {
    // Pictures keep the text timeouts of 5 and 10; only the reply limit rises, from 4 KiB to 2
    // MiB.
    WebOptions o = textOptions();
    o.maxReplyBytes = kPictureBytes;
    return o;
}

PictureLimits cpManager::pictureLimits() {
    return {kPictureBytes, 2048};
}

std::string cpManager::logText(std::string_view body) {
    std::string out;
    // Control characters become spaces, so a line break in a reply cannot split the log line. The
    // cast matters where char is signed: bytes from 0x80 up would be negative, compare below the
    // space and be blanked.
    for (char c : body.substr(0, kLogChars))
        out += static_cast<unsigned char>(c) < ' ' || c == 127 ? ' ' : c;
    // The dots come on top of the 200 characters kept: a body of 250 gives 203, one of exactly 200
    // stays as it is.
    if (body.size() > kLogChars) out += "...";
    return out;
}

std::optional<std::string> cpManager::linkIn(std::string_view body) {
    const auto first = body.find_first_not_of(" \t\r\n");
    // An empty or all-blank body ends here, so the search for the last character below is sure to
    // find one.
    if (first == std::string_view::npos) return std::nullopt;
    const auto last = body.find_last_not_of(" \t\r\n");
    const std::string link(body.substr(first, last - first + 1));
    if (link.size() > kLinkChars || !isWebAddress(link)) return std::nullopt;
    // Trimming dealt with the ends only; a blank or control character left inside refuses the
    // whole link.
    if (std::any_of(link.begin(), link.end(), [](char c) {
            return static_cast<unsigned char>(c) <= ' ' || c == 127;
        }))
        return std::nullopt;
    return link;
}

Routine cpManager::statusFetch() {
    WebRequests& web = world().system<WebRequests>();
    for (std::size_t i = 0; i < _links.size(); ++i) {
        if (_links[i].statusUrl.empty()) continue;
        // The entry is indexed afresh after the wait, so no reference into the vector is held
        // while the routine is suspended. Entries must keep their positions meanwhile.
        const WebResult r = co_await web.get(*this, _links[i].statusUrl, {}, textOptions());
        if (!usable(r)) continue;
        Log::info(logText(r.body));
        // The body is stored as it came, untrimmed; only the logged copy is cut and cleaned.
        _links[i].shouldShow = r.body;
    }
}

Routine cpManager::pictureFetch() {
    WebRequests& web = world().system<WebRequests>();
    for (std::size_t i = 0; i < _links.size(); ++i) {
        if (_links[i].ImageUrl.empty()) continue;
        const WebResult r = co_await web.get(*this, _links[i].ImageUrl, {}, pictureOptions());
        if (!usable(r)) continue;
        // The decoding is awaited as well, so the next picture is requested only once this one is
        // finished.
        const DecodedPicture p =
            co_await world().system<PictureDecoder>().decode(r.body, pictureLimits());
        if (p.ok())
            _links[i].CpTexture = p.texture;
        else
            Log::warning("cross-promotion: the picture of " + _links[i].name + " is " + p.error);
    }
}

Routine cpManager::linkFetch() {
    WebRequests& web = world().system<WebRequests>();
    for (std::size_t i = 0; i < _links.size(); ++i) {
        if (_links[i].TextUrl.empty()) continue;
        const WebResult r = co_await web.get(*this, _links[i].TextUrl, {}, textOptions());
        if (!usable(r)) continue;
        Log::info(logText(r.body));
        // A refused link leaves the entry's earlier value in place, and the loop goes on to the
        // next entry.
        if (auto link = linkIn(r.body))
            _links[i].Link = *link;
        else
            Log::warning("cross-promotion: the link of " + _links[i].name + " is no web address");
    }
}

}  // namespace ember
