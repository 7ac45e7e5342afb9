/*
 * Runs one ad client through initialisation, loading and showing, with state_ as the gate: load
 * and show refuse until it is Ready. A load leaves its creative in loaded_ under the placement's
 * name, and a show takes it out and hands it to the AdHost. Listeners are carried as Held pairs,
 * so answers that come frames later can check that the object still lives. Refusals found before
 * any request or show are posted to the host, so they never run inside the caller's own call.
 */
#include "engine/kits/ads/QuenzaAds.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/kits/ads/AdHost.h"
#include "engine/kits/ads/AdSource.h"
#include "engine/net/WebRequests.h"

namespace ember::quenza {
namespace {

// The connection gets at most 10 seconds of the total: a timeout of 30 gives 10 to connect and 30
// in all, a timeout of 5 gives 5 for both.
WebOptions initOptions(const AdSourceSettings& s) {
    WebOptions o;
    o.totalTimeout = s.timeoutSeconds;
    o.connectTimeout = std::min(s.timeoutSeconds, 10.0);
    o.maxReplyBytes = kInitReplyBytes;
    o.maxRedirects = 2;
    return o;
}

// The listener's liveness travels with the call: a listener that has gone hears nothing.
template <class L>
struct Held {
    L* listener;
    Ref<Object> alive;
    L* get() const { return alive ? listener : nullptr; }
};

// The url, settings and listener are taken by value because the routine outlives the call that
// starts it; references to the caller's locals would dangle after the first co_await.
Routine starting(AdHost& host, std::string url, AdSourceSettings settings,
                 Held<InitializationListener> listener, std::function<void(bool)> settle) {
    const WebResult r = co_await host.world().system<WebRequests>().get(host, std::move(url), {},
                                                                       initOptions(settings));
    // Out of reach, the network goes on with the house ads.
    const bool offline = r.error == WebError::Unreachable || r.error == WebError::TimedOut;
    // Stays empty on success, so it serves as both the verdict and the message. The transport
    // error is tested first, then the status, then the body; a 500, for example, gives "init:
    // status 500".
    std::string problem;
    if (!offline) {
        if (r.error != WebError::None)
            problem = std::string("init: ") + webErrorName(r.error);
        else if (!r.ok())
            problem = "init: status " + std::to_string(r.status);
        else if (auto bad = parseInitReply(r.body))
            problem = "init: " + *bad;
    }
    // The state is settled before the listener hears of it, so a listener that calls load from
    // OnInitializationComplete already finds the client Ready.
    settle(problem.empty());
    if (InitializationListener* l = listener.get()) {
        if (problem.empty())
            l->OnInitializationComplete();
        else
            l->OnInitializationFailed(InitializationError::Internal, problem);
    }
}

}  // namespace

std::optional<std::string> parseInitReply(std::string_view body) {
    // With exceptions turned off, bad JSON comes back as a discarded value, which has to be tested
    // before anything else is asked of it.
    const auto reply = nlohmann::json::parse(body, nullptr, false);
    if (reply.is_discarded()) return "the server's reply is not JSON";
    // Only an object is searched by key; an array or a bare number goes straight to end() and
    // fails the next test. The value must be a real boolean, so {"ok": 1} is rejected too.
    const auto it = reply.is_object() ? reply.find("ok") : reply.end();
    if (it == reply.end() || !it->is_boolean()) return "the server's reply is not {\"ok\": true}";
    if (!it->get<bool>()) return "the server refused the game";
    return std::nullopt;
}

// Ads already in loaded_ stay there, and later loads use the new settings and placements.
void Ads::configure(AdSourceSettings settings, std::map<std::string, AdFormat> placements) {
    settings_ = std::move(settings);
    placements_ = std::move(placements);
}

void Ads::setMetaData(const MetaData& record) {
    // The whole record is swapped, not merged: a key set in the old record and absent from the new
    // one is no longer sent.
    for (MetaData& m : metaData_)
        if (m.category() == record.category()) {
            m = record;
            return;
        }
    metaData_.push_back(record);
}

// Builds the part shared by the init and placement requests, without the leading "?", which the
// callers add. Names and values are encoded one by one, so a "&" or "=" inside them cannot split
// the query. A game "42" in test mode with gdpr consent gives "game=42&test=1&gdpr.consent=true".
std::string Ads::query() const {
    std::string q = "game=";
    q += urlEncode(gameId_);
    q += testMode_ ? "&test=1" : "&test=0";
    for (const MetaData& m : metaData_)
        for (const auto& [key, value] : m.values()) {
            q += '&';
            q += urlEncode(m.category());
            q += '.';
            q += urlEncode(key);
            q += '=';
            q += urlEncode(value);
        }
    return q;
}

void Ads::initialize(const std::string& gameId, bool testMode, InitializationListener& listener,
                     Object& alive) {
    AdHost& host = AdHost::of(world_);
    Held<InitializationListener> held{&listener, Ref<Object>(&alive)};
    // A repeated call returns without telling its listener anything. After a failure the state is
    // Failed, so a new attempt goes through.
    if (state_ == State::Starting || state_ == State::Ready) return;  // once is enough
    if (gameId.empty()) {
        host.post([held] {
            if (auto* l = held.get())
                l->OnInitializationFailed(InitializationError::InvalidArgument, "no game identifier");
        });
        return;
    }
    // These must be stored before query() runs below, because it reads both.
    gameId_ = gameId;
    testMode_ = testMode;
    state_ = State::Starting;
    auto settle = [this](bool ok) { state_ = ok ? State::Ready : State::Failed; };
    if (settings_.server.empty()) {
        // Without a server there is nothing to ask, but readiness still waits for the posted
        // action; until then the state is Starting and a load is refused as not initialised.
        host.post([held, settle] {
            settle(true);
            if (auto* l = held.get()) l->OnInitializationComplete();
        });
        return;
    }
    host.startRoutine(starting(host, settings_.server + "/v1/init?" + query(), settings_, held, settle));
}

void Ads::load(const std::string& placementId, LoadListener& listener, Object& alive) {
    AdHost& host = AdHost::of(world_);
    Held<LoadListener> held{&listener, Ref<Object>(&alive)};
    // The identifier and message are copied into the action, which runs after load has returned.
    // The host is held by reference only because fail is used within this call.
    auto fail = [&host, held, placementId](LoadError e, std::string message) {
        host.post([held, placementId, e, message] {
            if (auto* l = held.get()) l->OnQuenzaAdsFailedToLoad(placementId, e, message);
        });
    };
    if (!isInitialized()) return fail(LoadError::NotInitialized, "not initialised");
    auto it = placements_.find(placementId);
    if (it == placements_.end()) return fail(LoadError::InvalidArgument, "unknown placement");
    // A rewarded placement "end" of game "42" without metadata asks for
    // "/v1/placements/end?game=42&test=0&format=rewarded".
    const std::string request = "/v1/placements/" + urlEncode(placementId) + "?" + query() +
                                "&format=" + adFormatName(it->second);
    loadCreative(host, settings_, request,
                 [this, held, placementId](std::shared_ptr<const AdCreative> creative,
                                           std::optional<AdLoadError> error) {
                     // No fill keeps its own code; the other failures all become Internal, told
                     // apart only by the message.
                     if (error) {
                         if (auto* l = held.get())
                             l->OnQuenzaAdsFailedToLoad(
                                 placementId,
                                 error->kind == AdFailure::NoFill ? LoadError::NoFill : LoadError::Internal,
                                 error->message);
                         return;
                     }
                     // Stored before the listener is told, so it may show the ad from the
                     // callback, and stored even if the listener has gone. A second load of the
                     // same placement replaces the first creative.
                     loaded_[placementId] = std::move(creative);
                     if (auto* l = held.get()) l->OnQuenzaAdsAdLoaded(placementId);
                 });
}

void Ads::show(const std::string& placementId, ShowListener& listener, Object& alive) {
    AdHost& host = AdHost::of(world_);
    Held<ShowListener> held{&listener, Ref<Object>(&alive)};
    auto fail = [&host, held, placementId](ShowError e, std::string message) {
        host.post([held, placementId, e, message] {
            if (auto* l = held.get()) l->OnQuenzaAdsShowFailure(placementId, e, message);
        });
    };
    if (!isInitialized()) return fail(ShowError::NotInitialized, "not initialised");
    auto it = loaded_.find(placementId);
    if (it == loaded_.end()) return fail(ShowError::NotReady, "placement not ready");
    // Checked before the creative is taken out of loaded_, so an ad refused here stays ready for a
    // later show.
    if (host.fullScreenUp()) return fail(ShowError::AlreadyShowing, "another ad is on screen");
    auto kind = placements_.find(placementId);
    AdHost::FullScreen screen;
    screen.creative = it->second;
    // A placement dropped by a later configure can still have a loaded ad; it is then shown as not
    // rewarded.
    screen.rewarded = kind != placements_.end() && kind->second == AdFormat::Rewarded;
    // Its rewarded videos cannot be skipped: a completion is always a watched one.
    screen.skippable = false;
    screen.onClicked = [held, placementId] {
        if (auto* l = held.get()) l->OnQuenzaAdsShowClick(placementId);
    };
    screen.onClosed = [held, placementId](bool completed) {
        if (auto* l = held.get())
            l->OnQuenzaAdsShowComplete(placementId, completed ? ShowCompletionState::Completed
                                                              : ShowCompletionState::Skipped);
    };
    loaded_.erase(it);  // one show a load
    host.showFullScreen(std::move(screen));
    if (auto* l = held.get()) l->OnQuenzaAdsShowStart(placementId);
}

}  // namespace ember::quenza
