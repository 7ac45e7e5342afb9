/*
 * Loads full-screen ads and banners through loadCreative and puts them on the world's AdHost. A
 * full-screen load ends in an ad object that can be presented once, while a banner keeps reloading
 * itself on a timer. Both keep their data in a shared state that callbacks hold weakly, so a
 * reply, timer or close event arriving after the owner has gone does nothing. Banners also number
 * their loads, and only the latest number may act.
 */
#include "engine/kits/ads/TarvoAds.h"

#include <stdexcept>

#include "engine/kits/ads/AdHost.h"
#include "engine/kits/ads/AdSource.h"

namespace ember::tarvo {

namespace detail {
// Owned by the ad object. The shown and destroyed flags are only ever raised, so a used ad cannot
// become showable again.
struct FullScreenState {
    World* world = nullptr;
    std::shared_ptr<const AdCreative> creative;
    bool rewarded = false;
    bool shown = false;
    bool destroyed = false;
    std::vector<std::function<void()>> closed;
};
}  // namespace detail

namespace {

std::string request(const std::string& adUnitId, AdFormat format) {
    return "/v1/ad?unit=" + urlEncode(adUnitId) + "&format=" + adFormatName(format);
}

AdFormat formatOf(AdSize size) {
    switch (size) {
        case AdSize::Banner: return AdFormat::Banner;
        case AdSize::SmartBanner: return AdFormat::SmartBanner;
        case AdSize::MediumRectangle: return AdFormat::MediumRectangle;
    }
    return AdFormat::Banner;
}

// Loads a full-screen creative and hands `make(state)` or the error to `done`.
template <class AdT, class Done>
void loadFullScreen(World& world, const std::string& adUnitId, bool rewarded, Done done) {
    AdHost& host = AdHost::of(world);
    if (adUnitId.empty()) {
        // Posted so that done does not run inside load. The error lives on this action's stack:
        // the pointer is good only during the call, and a handler that needs it later must copy
        // it.
        host.post([done] {
            const LoadAdError e{AdFailure::InvalidRequest, "no ad-unit identifier"};
            done(nullptr, &e);
        });
        return;
    }
    World* w = &world;
    loadCreative(host, world.system<Ads>().settings(),
                 request(adUnitId, rewarded ? AdFormat::Rewarded : AdFormat::Interstitial),
                 [w, rewarded, done](std::shared_ptr<const AdCreative> creative,
                                     std::optional<AdLoadError> error) {
                     if (error) {
                         done(nullptr, &*error);
                         return;
                     }
                     auto state = std::make_shared<detail::FullScreenState>();
                     state->world = w;
                     state->creative = std::move(creative);
                     state->rewarded = rewarded;
                     // The callback gets either an ad and a null error, or a null ad and an error,
                     // never both.
                     done(AdT::make(std::move(state)), nullptr);
                 });
}

}  // namespace

// ---- the client ------------------------------------------------------------

void Ads::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    // Taken at the time of the call, so configure has to come first for the status to reflect the
    // server.
    const InitializationStatus status{!settings_.server.empty()};
    AdHost::of(world_).post([this, status, done = std::move(onComplete)] {
        initialized_ = true;
        if (done) done(status);
    });
}

void Ads::runOnMainThread(std::function<void()> action) {
    AdHost::of(world_).post(std::move(action));
}

// ---- interstitials and rewarded videos -----------------------------------

bool FullScreenAd::canShowAd() const {
    // Does not look at whether another ad is on screen, so present can still throw after this has
    // returned true.
    return state_ && !state_->shown && !state_->destroyed && state_->world &&
           AdHost::find(*state_->world);
}

void FullScreenAd::destroy() {
    // Only bars future shows. An ad already on screen is not taken down, and its closed handlers
    // still run when it closes.
    if (state_) state_->destroyed = true;
}

void FullScreenAd::onAdFullScreenContentClosed(std::function<void()> handler) {
    if (state_ && handler) state_->closed.push_back(std::move(handler));
}

void FullScreenAd::present(std::function<void()> onReward) {
    if (state_->destroyed) throw std::logic_error("Tarvo: the ad has been destroyed");
    if (state_->shown) throw std::logic_error("Tarvo: the ad has been shown; load another");
    AdHost* host = AdHost::find(*state_->world);
    if (!host) throw std::logic_error("Tarvo: no ad host in this world");
    AdHost::FullScreen screen;
    screen.creative = state_->creative;
    screen.rewarded = state_->rewarded;
    screen.onReward = std::move(onReward);
    // The screen does not keep the ad alive: its owner must hold it until it closes for the closed
    // handlers to run.
    std::weak_ptr<detail::FullScreenState> weak = state_;
    screen.onClosed = [weak](bool) {
        // A handler may destroy or replace the ad: the state and its list are kept here.
        if (auto s = weak.lock()) {
            // Iterates over a copy because a handler may subscribe another one, and growing the
            // vector would invalidate the loop. A handler added that way is not called for this
            // close.
            const auto handlers = s->closed;
            for (const auto& h : handlers) h();
        }
    };
    host->showFullScreen(std::move(screen));  // throws while another ad is up
    // Set after the host has accepted the screen: if showFullScreen throws, the ad remains unshown
    // and can be tried again.
    state_->shown = true;
}

// Public through the loaders only.
struct InterstitialMaker : InterstitialAd {
    static std::shared_ptr<InterstitialAd> make(std::shared_ptr<detail::FullScreenState> s) {
        // The inherited constructor is protected, so make_shared could not reach it from outside;
        // this derived type can. The shared_ptr remembers the type it was given and deletes the
        // object as that, though it is handed out as the base.
        return std::shared_ptr<InterstitialAd>(new InterstitialMaker(std::move(s)));
    }
    explicit InterstitialMaker(std::shared_ptr<detail::FullScreenState> s) : InterstitialAd(std::move(s)) {}
};

struct RewardedMaker : RewardedAd {
    static std::shared_ptr<RewardedAd> make(std::shared_ptr<detail::FullScreenState> s) {
        return std::shared_ptr<RewardedAd>(new RewardedMaker(std::move(s)));
    }
    explicit RewardedMaker(std::shared_ptr<detail::FullScreenState> s) : RewardedAd(std::move(s)) {}
};

void InterstitialAd::load(World& world, const std::string& adUnitId, const AdRequest&, Loaded done) {
    loadFullScreen<InterstitialMaker>(world, adUnitId, false, std::move(done));
}

void RewardedAd::load(World& world, const std::string& adUnitId, const AdRequest&, Loaded done) {
    loadFullScreen<RewardedMaker>(world, adUnitId, true, std::move(done));
}

void RewardedAd::show(std::function<void(const Reward&)> onEarned) {
    // The reward is the default one, type "reward" and amount 1, whatever the creative says. The
    // wrapper lets callers pass an empty handler.
    present([onEarned = std::move(onEarned)] {
        if (onEarned) onEarned(Reward{});
    });
}

// ---- banners ----------------------------------------------------------------

struct BannerView::State {
    World* world = nullptr;
    std::string unit;
    AdFormat format = AdFormat::Banner;
    // Tested before use, as the object can go while the state lives on.
    Ref<GameObject> view;
    bool loaded = false;
    // The player-facing wish, kept apart from the object's active flag so that hiding before the
    // first load still holds when the ad arrives.
    bool hidden = false;
    bool destroyed = false;
    unsigned generation = 0;  // of the latest load; an older refresh gives way
    std::vector<std::function<void()>> loadedHandlers;
    std::vector<std::function<void(const LoadAdError&)>> failedHandlers;
};

namespace {

void loadBanner(const std::shared_ptr<BannerView::State>& s);

// Waits on a weak pointer, so a pending refresh does not keep a dropped banner alive. If load 1 is
// answered and loadAd starts load 2 twenty seconds later, the timer of load 1 wakes, finds
// generation 2 and ends; load 2 sets its own timer.
Routine refreshLater(std::weak_ptr<BannerView::State> weak, unsigned generation) {
    co_await waitRealSeconds(BannerView::kRefreshSeconds);
    if (auto s = weak.lock(); s && !s->destroyed && s->generation == generation) loadBanner(s);
}

void loadBanner(const std::shared_ptr<BannerView::State>& s) {
    AdHost& host = AdHost::of(*s->world);
    // Raising the number disowns both an earlier request still in flight and any waiting refresh,
    // which keeps the banner to one refresh chain.
    const unsigned generation = ++s->generation;
    std::weak_ptr<BannerView::State> weak = s;
    loadCreative(host, s->world->system<Ads>().settings(), request(s->unit, s->format),
                 [weak, generation](std::shared_ptr<const AdCreative> creative,
                                    std::optional<AdLoadError> error) {
                     auto st = weak.lock();
                     if (!st || st->destroyed || st->generation != generation) return;
                     // Scheduled before the outcome is looked at, so a failed load is tried again
                     // after the same interval. It also comes before the handlers: one that calls
                     // loadAd or destroy makes this timer stale.
                     if (AdHost* h = AdHost::find(*st->world))
                         h->startRoutine(refreshLater(weak, generation));
                     if (error) {
                         // Copied because a handler may call destroy, which clears the original
                         // list in the middle of the loop.
                         const auto handlers = st->failedHandlers;
                         for (const auto& f : handlers) f(*error);
                         return;
                     }
                     if (!st->view) return;
                     AdHost::fillBanner(*st->view, *creative, st->format);
                     st->loaded = true;
                     // A hidden banner still refreshes; its new ad is filled in and stays inactive
                     // until show.
                     st->view->setActive(!st->hidden);
                     const auto handlers = st->loadedHandlers;
                     for (const auto& f : handlers) f();
                 });
}

}  // namespace

BannerView::BannerView(World& world, std::string adUnitId, AdSize size, int positionCode)
    : state_(std::make_shared<State>()) {
    state_->world = &world;
    state_->unit = std::move(adUnitId);
    state_->format = formatOf(size);
    // Only creates the banner's object; nothing is requested until loadAd.
    state_->view = &AdHost::of(world).makeBanner(state_->format, adPositionFromCode(positionCode));
}

BannerView::~BannerView() {
    destroy();
}

void BannerView::loadAd(const AdRequest&) {
    if (!state_->destroyed) loadBanner(state_);
}

void BannerView::onBannerAdLoaded(std::function<void()> handler) {
    if (handler) state_->loadedHandlers.push_back(std::move(handler));
}

void BannerView::onBannerAdLoadFailed(std::function<void(const LoadAdError&)> handler) {
    if (handler) state_->failedHandlers.push_back(std::move(handler));
}

void BannerView::show() {
    state_->hidden = false;
    // Before the first ad there is nothing to display, so only the flag changes and the load
    // activates the view when it finishes.
    if (state_->view && state_->loaded) state_->view->setActive(true);
}

void BannerView::hide() {
    state_->hidden = true;
    if (state_->view) state_->view->setActive(false);
}

void BannerView::destroy() {
    // Makes a second call harmless, as happens when the destructor follows an explicit destroy.
    if (state_->destroyed) return;
    state_->destroyed = true;
    state_->loadedHandlers.clear();
    state_->failedHandlers.clear();
    if (GameObject* v = state_->view.get()) v->world().destroy(*v);
    state_->view.reset();
}

bool BannerView::loaded() const {
    // Stays true when a later refresh fails, because the previous ad is still in the view.
    return state_->loaded && !state_->destroyed;
}

bool BannerView::onScreen() const {
    return state_->view && state_->view->activeInHierarchy();
}

GameObject* BannerView::view() const {
    return state_->view.get();
}

}  // namespace ember::tarvo
