#pragma once
// The controller of the two ad networks, reached through `instance`: three interstitial
// slots, a rewarded video, two small banners and the large banner (MREC) of the first
// network, and the interstitial and rewarded placements of the second, which stands in for
// the first's full-screen formats. One lives at a time, on an object that outlives scene
// loads. It writes only to the log, never to analytics, and catches what the clients throw
// while it shows, so that it stays usable.
// The ad-unit identifiers and the second network's game identifier come from the build
// settings (ServiceSettings) where the scene data leaves them empty.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/EnumNames.h"
#include "engine/kits/ads/QuenzaAds.h"
#include "engine/kits/ads/TarvoAds.h"

namespace ember {

enum class AdSizes { Banner = 0, SmartBanner = 1 };
constexpr EnumNames<AdSizes, 2> enumNames(AdSizes) {
    return {{{{AdSizes::Banner, "Banner"}, {AdSizes::SmartBanner, "SmartBanner"}}}};
}

class AdCalls : public Behaviour,
                public quenza::InitializationListener,
                public quenza::LoadListener,
                public quenza::ShowListener {
    EMBER_COMPONENT(AdCalls, Behaviour)

  public:
    inline static Ref<AdCalls> instance;

    std::shared_ptr<tarvo::InterstitialAd> interstitial1, interstitial2, interstitial3;
    std::unique_ptr<tarvo::BannerView> bannerView1, bannerView2, BigBannerView;
    std::shared_ptr<tarvo::RewardedAd> rewardedAd;
    std::string QuenzaIdAndroid;
    std::string myRewPlacementId = "Rewarded_Android";
    std::string myIntPlacementId = "Interstitial_Android";
    std::string Tarvo_Interstitial_Android, Tarvo_Interstitial2_Android, Tarvo_Interstitial3_Android;
    std::string Tarvo_Banner_Android1, Tarvo_Banner_Android2;
    std::string Tarvo_Big_Banner_Android;
    std::string Tarvo_Rewarded_Android;
    AdSizes _bannerType = AdSizes::Banner;
    // 0 top, 1 bottom, 2 top left, 3 top right, 4 bottom left, 5 bottom right, 6 centre.
    int _bannerPosition1 = 0;
    int _bannerPosition2 = 0;
    bool TestAds = false;
    bool TwoBanners = false;
    bool isRewardedAdLoaded = false;
    bool isBigBannerLoaded = false;
    std::function<void()> successAction, failAction;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void initializeSDK();
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
    void showInterstitial();
    void showBigBanner();
    void hideBigBanner();
    void ShowBanner();
    void HideBanner();
    void RemoveBanner();
    void showQuenzaInterstitial();
    void loadQuenzaInterstitial();
    void loadQuenzaRewarded();
    void showQuenzaRewarded();
    void RequestInterstitial1() { requestInterstitial(1); }
    void RequestInterstitial2() { requestInterstitial(2); }
    void RequestInterstitial3() { requestInterstitial(3); }
    void CreateAndLoadRewardedAd();
    void RequestBanner1();
    void RequestBanner2();
    void RequestBigBanner();
    void BigBannerAdLoaded();

    // The second network's listener callbacks.
    void OnInitializationComplete() override;
    void OnInitializationFailed(quenza::InitializationError error, const std::string& message) override;
    void OnQuenzaAdsAdLoaded(const std::string& placementId) override;
    void OnQuenzaAdsFailedToLoad(const std::string& placementId, quenza::LoadError error,
                                 const std::string& message) override;
    void OnQuenzaAdsShowFailure(const std::string& placementId, quenza::ShowError error,
                                const std::string& message) override;
    void OnQuenzaAdsShowStart(const std::string& placementId) override;
    void OnQuenzaAdsShowClick(const std::string& placementId) override;
    void OnQuenzaAdsShowComplete(const std::string& placementId,
                                 quenza::ShowCompletionState state) override;

  private:
    void initComplete();
    void requestInterstitial(int n);
    std::shared_ptr<tarvo::InterstitialAd>& slot(int n);
    const std::string& slotUnit(int n) const;
    tarvo::Ads& tarvoClient();
    quenza::Ads& quenzaClient();
    void runSuccess();
    void runFail();

    bool duplicate_ = false;
    bool clientsConfigured_ = false;
    bool rewardPending_ = false;  // a rewarded request has had no answer yet
    // Only the latest request of a slot or of the rewarded video may fill it.
    unsigned slotRequests_[3] = {0, 0, 0};
    unsigned rewardedRequests_ = 0;
};

}  // namespace ember
