#pragma once
// The first ad network's client (our own): interstitials, rewarded videos and banner views
// of the standard, smart and medium-rectangle sizes, each loaded by ad-unit identifier
// from the network's ad server or, without one, from the house ads (AdSource.h), and shown
// on the world's AdHost. Main thread only: load, close, reward and banner callbacks come
// from the host's routines in the frame they happen; the initialisation's completion from
// the host's update; actions handed to the executor run in the next frame's update.
// The ad server is asked GET <server>/v1/ad?unit=<identifier>&format=<format>.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/kits/ads/AdTypes.h"

namespace ember::tarvo {

struct InitializationStatus {
    bool fromServer = false;  // an ad server is configured (else house ads only)
};

// Targeting of a request; the default says nothing.
struct AdRequest {};

enum class AdSize { Banner, SmartBanner, MediumRectangle };

struct Reward {
    std::string type = "reward";
    double amount = 1;
};

using LoadAdError = AdLoadError;

// The client of a world: settings, initialisation and the main-thread executor.
class Ads : public WorldSystem {
  public:
    explicit Ads(World& world) : world_(world) {}

    void configure(AdSourceSettings settings) { settings_ = std::move(settings); }
    const AdSourceSettings& settings() const { return settings_; }

    // Completes in the next frame's update; loading needs no initialisation.
    void initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool initialized() const { return initialized_; }
    void runOnMainThread(std::function<void()> action);

    World& world() const { return world_; }

  private:
    World& world_;
    AdSourceSettings settings_;
    bool initialized_ = false;
};

namespace detail {
struct FullScreenState;
}

// One interstitial or rewarded video, from its load to its show.
class FullScreenAd {
  public:
    // Not shown yet, not destroyed, and its world still has the ad host.
    bool canShowAd() const;
    void destroy();
    // The closed event: every subscriber, once, when the player closes the ad.
    void onAdFullScreenContentClosed(std::function<void()> handler);

  protected:
    explicit FullScreenAd(std::shared_ptr<detail::FullScreenState> state) : state_(std::move(state)) {}
    // Throws std::logic_error naming why it cannot be shown.
    void present(std::function<void()> onReward);
    std::shared_ptr<detail::FullScreenState> state_;
};

class InterstitialAd : public FullScreenAd {
  public:
    using Loaded = std::function<void(std::shared_ptr<InterstitialAd>, const LoadAdError*)>;
    static void load(World& world, const std::string& adUnitId, const AdRequest& request,
                     Loaded done);
    void show() { present({}); }

  protected:
    using FullScreenAd::FullScreenAd;
};

class RewardedAd : public FullScreenAd {
  public:
    using Loaded = std::function<void(std::shared_ptr<RewardedAd>, const LoadAdError*)>;
    static void load(World& world, const std::string& adUnitId, const AdRequest& request,
                     Loaded done);
    // onEarned runs when the countdown ends, before the player closes the ad.
    void show(std::function<void(const Reward&)> onEarned);

  protected:
    using FullScreenAd::FullScreenAd;
};

// A banner on the interface at one of the seven positions; once it has loaded an ad it is
// on screen unless hidden, and it loads a new ad every kRefreshSeconds of real time.
class BannerView {
  public:
    static constexpr double kRefreshSeconds = 60;

    BannerView(World& world, std::string adUnitId, AdSize size, int positionCode);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void loadAd(const AdRequest& request);
    // The ad-loaded event: every subscriber, at each load (refreshes included).
    void onBannerAdLoaded(std::function<void()> handler);
    void onBannerAdLoadFailed(std::function<void(const LoadAdError&)> handler);
    void show();
    void hide();
    void destroy();

    bool loaded() const;
    bool onScreen() const;
    // The banner's object on the host's canvas; null once destroyed.
    GameObject* view() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace ember::tarvo
