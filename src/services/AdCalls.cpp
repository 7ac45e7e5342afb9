/*
 * Serves interstitials, rewarded videos and banners from two ad networks, trying the first before
 * the second for full-screen ads. start settles the ad ids and initializeSDK starts both clients;
 * when one is ready, its first loads go out. Callbacks hold a Ref to the component and give up
 * once it is gone. Interstitial and rewarded loads also carry a request number, so the answer to a
 * replaced request is dropped. The latest rewarded request's Success and Fail are kept in fields,
 * and whichever network answers runs them.
 */
#include "services/AdCalls.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/kits/ads/AdHost.h"
#include "services/ServiceSettings.h"
#include "state/GameConstants.h"

namespace ember {
namespace {

std::string slotText(int n) {
    return std::to_string(n);
}

// The developer's other apps, as the house ads both networks show without a server.
std::vector<HouseAd> houseAds() {
    std::vector<HouseAd> out;
    for (const Promotion& p : ServiceSettings::promotions) {
        HouseAd h;
        h.title = p.name + " - play it free";
        // Without a store prefix the ad keeps no link, rather than a bare package name that opens
        // nothing.
        if (!GameConstants::storeDetailsPrefix.empty())
            h.link = GameConstants::storeDetailsPrefix + p.package;
        h.picture = p.picture;
        out.push_back(std::move(h));
    }
    return out;
}

// An id set in the scene wins; the settings fill in just the blank ones.
void fillFromSettings(std::string& field, const std::string& setting) {
    if (field.empty()) field = setting;
}

}  // namespace

EMBER_REGISTER(AdCalls)

void AdCalls::describe(Reflect<AdCalls>& r) {
    using A = AdCalls;
    const FieldCheck<int> position = within(0, 6);
    r.field("QuenzaIdAndroid", &A::QuenzaIdAndroid)
        .field("myRewPlacementId", &A::myRewPlacementId)
        .field("myIntPlacementId", &A::myIntPlacementId)
        .field("Tarvo_Interstitial_Android", &A::Tarvo_Interstitial_Android)
        .field("Tarvo_Interstitial2_Android", &A::Tarvo_Interstitial2_Android)
        .field("Tarvo_Interstitial3_Android", &A::Tarvo_Interstitial3_Android)
        .field("Tarvo_Banner_Android1", &A::Tarvo_Banner_Android1)
        .field("Tarvo_Banner_Android2", &A::Tarvo_Banner_Android2)
        .field("Tarvo_Big_Banner_Android", &A::Tarvo_Big_Banner_Android)
        .field("Tarvo_Rewarded_Android", &A::Tarvo_Rewarded_Android)
        .field("_bannerType", &A::_bannerType)
        .field("_bannerPosition1", &A::_bannerPosition1, position)
        .field("_bannerPosition2", &A::_bannerPosition2, position)
        .field("TestAds", &A::TestAds)
        .field("TwoBanners", &A::TwoBanners)
        .method("initializeSDK", &A::initializeSDK)
        .method("showInterstitial", &A::showInterstitial)
        .method("showBigBanner", &A::showBigBanner)
        .method("hideBigBanner", &A::hideBigBanner)
        .method("ShowBanner", &A::ShowBanner)
        .method("HideBanner", &A::HideBanner)
        .method("RemoveBanner", &A::RemoveBanner)
        .method("showQuenzaInterstitial", &A::showQuenzaInterstitial)
        .method("loadQuenzaInterstitial", &A::loadQuenzaInterstitial)
        .method("loadQuenzaRewarded", &A::loadQuenzaRewarded)
        .method("showQuenzaRewarded", &A::showQuenzaRewarded)
        .method("RequestInterstitial1", &A::RequestInterstitial1)
        .method("RequestInterstitial2", &A::RequestInterstitial2)
        .method("RequestInterstitial3", &A::RequestInterstitial3)
        .method("CreateAndLoadRewardedAd", &A::CreateAndLoadRewardedAd)
        .method("RequestBanner1", &A::RequestBanner1)
        .method("RequestBanner2", &A::RequestBanner2)
        .method("RequestBigBanner", &A::RequestBigBanner);
}

// ---- creation --------------------------------------------------------------

void AdCalls::awake() { duplicate_ = !claimSingleInstance(instance, *this); }

void AdCalls::start() {
    // awake found another instance in charge, so this one is left unconfigured.
    if (duplicate_) return;
    const AdSettings& s = ServiceSettings::ads;
    fillFromSettings(QuenzaIdAndroid, s.QuenzaIdAndroid);
    fillFromSettings(Tarvo_Interstitial_Android, s.Tarvo_Interstitial_Android);
    fillFromSettings(Tarvo_Interstitial2_Android, s.Tarvo_Interstitial2_Android);
    fillFromSettings(Tarvo_Interstitial3_Android, s.Tarvo_Interstitial3_Android);
    fillFromSettings(Tarvo_Banner_Android1, s.Tarvo_Banner_Android1);
    fillFromSettings(Tarvo_Banner_Android2, s.Tarvo_Banner_Android2);
    fillFromSettings(Tarvo_Big_Banner_Android, s.Tarvo_Big_Banner_Android);
    fillFromSettings(Tarvo_Rewarded_Android, s.Tarvo_Rewarded_Android);
    // Comes after the filling so that test ids replace scene ids as well. The second network is
    // told about testing through initialize instead.
    if (TestAds) {
        Tarvo_Interstitial_Android = Tarvo_Interstitial2_Android = Tarvo_Interstitial3_Android =
            s.testInterstitial;
        Tarvo_Banner_Android1 = Tarvo_Banner_Android2 = Tarvo_Big_Banner_Android = s.testBanner;
        Tarvo_Rewarded_Android = s.testRewarded;
    }
}

void AdCalls::onDestroy() {
    // A duplicate being destroyed must not clear the reference to the instance in charge.
    if (instance.get() == this) instance.reset();
}

// Configures both clients on first use and then just returns the first. Methods reach the clients
// through here or quenzaClient, so servers, timeout and house ads are in place before a request.
// The placement ids are read at that moment; changing them later does not alter the configuration.
tarvo::Ads& AdCalls::tarvoClient() {
    tarvo::Ads& client = world().system<tarvo::Ads>();
    if (!clientsConfigured_) {
        clientsConfigured_ = true;
        const AdSettings& s = ServiceSettings::ads;
        const std::vector<HouseAd> house = houseAds();
        client.configure({s.tarvoServer, s.timeoutSeconds, house});
        world().system<quenza::Ads>().configure(
            {s.quenzaServer, s.timeoutSeconds, house},
            {{myIntPlacementId, AdFormat::Interstitial}, {myRewPlacementId, AdFormat::Rewarded}});
    }
    return client;
}

quenza::Ads& AdCalls::quenzaClient() {
    tarvoClient();  // configures both
    return world().system<quenza::Ads>();
}

// ---- initialisation --------------------------------------------------------

void AdCalls::initializeSDK() {
    Ref<AdCalls> self = this;
    tarvoClient().initialize([self](const tarvo::InitializationStatus&) {
        if (self) self->initComplete();
    });
    // Does not wait for the first network: each reports its own completion, and in either order.
    quenzaClient().initialize(QuenzaIdAndroid, TestAds, *this);
}

// The first network's completion requests nothing itself: the requests go out in the next
// frame's update, from its main-thread executor.
void AdCalls::initComplete() {
    Ref<AdCalls> self = this;
    tarvoClient().runOnMainThread([self] {
        // Checked again because the component may be destroyed between the completion and the
        // queued call.
        if (!self) return;
        self->CreateAndLoadRewardedAd();
        self->RequestInterstitial1();
        self->RequestInterstitial2();
        self->RequestInterstitial3();
        self->RequestBanner1();
        self->RequestBigBanner();
        if (self->TwoBanners) self->RequestBanner2();
    });
}

void AdCalls::OnInitializationComplete() {
    loadQuenzaInterstitial();
    loadQuenzaRewarded();
    Log::info("QuenzaAds OnInitializationComplete");
}

// Nothing is retried here. The show methods ask isInitialized themselves and fall back when it is
// false.
void AdCalls::OnInitializationFailed(quenza::InitializationError, const std::string&) {
    Log::info("QuenzaAds OnInitializationFailed");
}

// ---- interstitials ---------------------------------------------------------

std::shared_ptr<tarvo::InterstitialAd>& AdCalls::slot(int n) {
    // n runs from 1 to 3; slotRequests_ is indexed with n - 1, so no other value may be passed.
    return n == 1 ? interstitial1 : n == 2 ? interstitial2 : interstitial3;
}

const std::string& AdCalls::slotUnit(int n) const {
    return n == 1 ? Tarvo_Interstitial_Android
                  : n == 2 ? Tarvo_Interstitial2_Android : Tarvo_Interstitial3_Android;
}

void AdCalls::requestInterstitial(int n) {
    tarvoClient();
    // The slot is emptied before loading, so showInterstitial passes over it until the new ad
    // arrives.
    if (auto& held = slot(n)) {
        held->destroy();
        held.reset();
    }
    const std::string ad = "ad" + slotText(n);
    Log::info("Loading the interstitial " + ad + ".");
    // If requests 4 and 5 of one slot overlap, the counter stands at 5 when 4 answers, and that ad
    // is discarded.
    const unsigned request = ++slotRequests_[n - 1];
    Ref<AdCalls> self = this;
    tarvo::InterstitialAd::load(
        world(), slotUnit(n), {},
        [self, n, ad, request](std::shared_ptr<tarvo::InterstitialAd> loaded,
                               const tarvo::LoadAdError* error) {
            // A later request of the slot has discarded this one.
            if (!self || self->slotRequests_[n - 1] != request) {
                // No slot will own this ad, so it has to be destroyed here.
                if (loaded) loaded->destroy();
                return;
            }
            if (loaded && !error) {
                Log::info("Interstitial " + ad + " loaded with response : ");
                self->slot(n) = loaded;
                // Closing the ad loads its successor, which is why showInterstitial need not
                // reload a slot it shows. The callback captures the slot number and not the ad,
                // since an ad held by its own callback would never be freed.
                loaded->onAdFullScreenContentClosed([self, n, ad] {
                    if (!self) return;
                    Log::info("Interstitial " + ad + " full screen content closed.");
                    self->requestInterstitial(n);
                });
            } else {
                // The slot stays empty after a failure; the next try comes when showInterstitial
                // finds nothing to show, or from an outside request.
                Log::error("interstitial " + ad + " failed to load an ad with error : " +
                           (error ? error->message : std::string()));
            }
        });
}

// Shows the lowest-numbered slot that is ready and stops there. With none ready it turns to the
// second network and refills the three slots for the next call.
void AdCalls::showInterstitial() {
    try {
        for (int n = 1; n <= 3; ++n)
            if (slot(n) && slot(n)->canShowAd()) {
                slot(n)->show();
                return;
            }
        if (quenzaClient().isInitialized()) {
            quenzaClient().show(myIntPlacementId, *this);
        } else {
            Log::info("No Interstital was Loaded");
            quenzaClient().load(myIntPlacementId, *this);
        }
        // These requests also replace any load still on its way, whose answer is then dropped.
        RequestInterstitial1();
        RequestInterstitial2();
        RequestInterstitial3();
        Log::info("Tarvo not Loaded");
    } catch (const std::exception& e) {
        Log::error(e.what());
    }
}

// ---- rewarded videos -------------------------------------------------------

void AdCalls::CreateAndLoadRewardedAd() {
    tarvoClient();
    if (rewardedAd) {
        rewardedAd->destroy();
        // isRewardedAdLoaded keeps its value during the reload, so it can be true with no ad held.
        // ShowRewardedAd therefore tests the ad as well as the flag.
        rewardedAd.reset();
    }
    Log::info("Loading the rewarded ad.");
    const unsigned request = ++rewardedRequests_;
    Ref<AdCalls> self = this;
    tarvo::RewardedAd::load(
        world(), Tarvo_Rewarded_Android, {},
        [self, request](std::shared_ptr<tarvo::RewardedAd> loaded, const tarvo::LoadAdError* error) {
            if (!self || self->rewardedRequests_ != request) {
                if (loaded) loaded->destroy();
                return;
            }
            if (loaded && !error) {
                Log::info("Rewarded ad loaded with response : ");
                self->rewardedAd = loaded;
                self->isRewardedAdLoaded = true;
                loaded->onAdFullScreenContentClosed([self] {
                    if (!self) return;
                    // A video is used up once shown, so closing it fetches the next, whether or
                    // not a reward was earned.
                    self->CreateAndLoadRewardedAd();
                    Log::info("Rewarded ad full screen content closed.");
                });
            } else {
                Log::error("Rewarded ad failed to load an ad with error : " +
                           (error ? error->message : std::string()));
                // With the flag clear, ShowRewardedAd goes straight to the second network.
                self->isRewardedAdLoaded = false;
            }
        });
}

void AdCalls::runSuccess() {
    // Cleared before the callback runs: a callback that asks for another video sets the flag
    // again, and clearing it afterwards would lose that request.
    rewardPending_ = false;
    // Runs a copy, because the callback may call ShowRewardedAd, which replaces successAction
    // while it is still executing. An empty function is skipped.
    if (auto success = successAction) success();
}

void AdCalls::runFail() {
    rewardPending_ = false;
    if (auto fail = failAction) fail();
}

// Stores the callbacks, then takes one of four ways: show the first network's ad, leave the
// request to a video already on screen, ask the second network, or fail at once if that is not
// initialised. A new call replaces the callbacks of an earlier one, so an outcome reported late
// runs the newest pair.
void AdCalls::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
    successAction = std::move(Success);
    failAction = std::move(Fail);
    rewardPending_ = true;
    Log::info("Adcall Show Rewarded Video Called");
    try {
        const bool firstReady = isRewardedAdLoaded && rewardedAd && rewardedAd->canShowAd();
        if (isRewardedAdLoaded && !firstReady) {
            // The flag is set but no ad can be shown. While a video is on screen it pays the
            // latest Success; otherwise (closed, its reload not back) the second network
            // answers as when the flag is clear.
            AdHost* host = AdHost::find(world());
            // rewardPending_ stays set here, as the video on screen is still to settle this
            // request.
            if (host && host->fullScreenUp()) return;
        }
        if (!firstReady) {
            Log::info("Inside Quenza Rewarded Show");
            if (quenzaClient().isInitialized()) {
                // The result comes later, through OnQuenzaAdsShowComplete or
                // OnQuenzaAdsShowFailure.
                quenzaClient().show(myRewPlacementId, *this);
                Log::info("Quenza Rewarded Show");
            } else {
                // Neither network can show anything: the caller hears at once, and the first
                // network loads again for a later try.
                runFail();
                CreateAndLoadRewardedAd();
                Log::info("Inside Quenza Rewarded Failed");
            }
            return;
        }
        Ref<AdCalls> self = this;
        // Runs when the reward is earned. Reloading is left to the closing callback set when the
        // ad was loaded.
        rewardedAd->show([self](const tarvo::Reward&) {
            if (!self) return;
            self->runSuccess();
            Log::info("Rewarded Ad Reward Given");
        });
        Log::info("Tarvo Can Show Rewarded true");
    } catch (const std::exception& e) {
        Log::error(e.what());
        Log::info("Inside Show Rewarded Exception");
    }
}

// ---- banners ---------------------------------------------------------------

void AdCalls::RequestBanner1() {
    Log::info("Banner Ad 1 Req");
    tarvoClient();
    // Any type other than SmartBanner gives the standard banner size.
    const auto size = _bannerType == AdSizes::SmartBanner ? tarvo::AdSize::SmartBanner : tarvo::AdSize::Banner;
    // The new view is built before the assignment releases the old one, so a repeated request
    // replaces the banner.
    bannerView1 = std::make_unique<tarvo::BannerView>(world(), Tarvo_Banner_Android1, size, _bannerPosition1);
    bannerView1->loadAd({});
}

// initComplete requests this one just when TwoBanners is set; a direct call does not check it.
void AdCalls::RequestBanner2() {
    Log::info("Banner Ad 2 Req");
    tarvoClient();
    const auto size = _bannerType == AdSizes::SmartBanner ? tarvo::AdSize::SmartBanner : tarvo::AdSize::Banner;
    bannerView2 = std::make_unique<tarvo::BannerView>(world(), Tarvo_Banner_Android2, size, _bannerPosition2);
    bannerView2->loadAd({});
}

void AdCalls::RequestBigBanner() {
    Log::info("Big Banner Ad Req");
    tarvoClient();
    // Size and place are fixed here, unlike the two small banners, which take theirs from fields.
    BigBannerView = std::make_unique<tarvo::BannerView>(
        world(), Tarvo_Big_Banner_Android, tarvo::AdSize::MediumRectangle,
        static_cast<int>(AdPosition::BottomLeft));
    Ref<AdCalls> self = this;
    // Set before loadAd so that a load finishing at once is not missed.
    BigBannerView->onBannerAdLoaded([self] {
        if (self) self->BigBannerAdLoaded();
    });
    BigBannerView->loadAd({});
}

void AdCalls::BigBannerAdLoaded() {
    Log::info("Big Banner Ad Loaded");
    // Hidden as soon as it loads, so the big banner waits for showBigBanner to bring it up.
    if (BigBannerView) BigBannerView->hide();
    isBigBannerLoaded = true;
}

void AdCalls::showBigBanner() {
    // A call before the load is finished does nothing and is not remembered.
    if (isBigBannerLoaded && BigBannerView) BigBannerView->show();
}

void AdCalls::hideBigBanner() {
    if (isBigBannerLoaded && BigBannerView) BigBannerView->hide();
}

void AdCalls::ShowBanner() {
    // Recorded even when no banner view exists yet.
    GameConstants::showBanner = true;
    if (bannerView1) bannerView1->show();
    if (TwoBanners && bannerView2) bannerView2->show();
}

void AdCalls::HideBanner() {
    GameConstants::showBanner = false;
    if (bannerView1) bannerView1->hide();
    if (TwoBanners && bannerView2) bannerView2->hide();
}

void AdCalls::RemoveBanner() {
    try {
        // Both views go whatever TwoBanners says; the big banner is not touched.
        if (bannerView1) bannerView1->destroy();
        if (bannerView2) bannerView2->destroy();
    } catch (const std::exception& e) {
        Log::error(e.what());
    }
}

// ---- the second network ----------------------------------------------------

void AdCalls::showQuenzaInterstitial() {
    try {
        // No fallback here: unlike showInterstitial, it neither tries the first network nor starts
        // a load.
        if (!quenzaClient().isInitialized()) return;
        Log::info("Showing Quenza Ad: " + QuenzaIdAndroid);
        quenzaClient().show(myIntPlacementId, *this);
    } catch (const std::exception& e) {
        Log::error(e.what());
    }
}

void AdCalls::loadQuenzaInterstitial() {
    quenzaClient().load(myIntPlacementId, *this);
}

void AdCalls::loadQuenzaRewarded() {
    quenzaClient().load(myRewPlacementId, *this);
}

void AdCalls::showQuenzaRewarded() {
    // Repeats the last request with its own callbacks. The parameters are taken by value, so the
    // fields are copied before ShowRewardedAd moves the copies back into them.
    ShowRewardedAd(successAction, failAction);
}

void AdCalls::OnQuenzaAdsAdLoaded(const std::string&) {
    Log::info("QuenzaAds OnQuenzaAdsAdLoaded");
}

void AdCalls::OnQuenzaAdsFailedToLoad(const std::string&, quenza::LoadError, const std::string&) {
    Log::info("QuenzaAds OnQuenzaAdsFailedToLoad");
}

void AdCalls::OnQuenzaAdsShowFailure(const std::string& placementId, quenza::ShowError error,
                                     const std::string&) {
    Log::info("QuenzaAds OnQuenzaAdsShowFailure");
    // The player asked for a video and none can be had: the caller hears so, and the first
    // network tries again, as when the second network is not there at all. A video already
    // on screen pays the request instead.
    if (placementId == myRewPlacementId && rewardPending_ && error != quenza::ShowError::AlreadyShowing) {
        // runFail clears rewardPending_, so a second failure reported for the same request is
        // ignored.
        runFail();
        CreateAndLoadRewardedAd();
    }
}

void AdCalls::OnQuenzaAdsShowStart(const std::string&) {
    Log::info("QuenzaAds OnQuenzaAdsShowStart");
}

void AdCalls::OnQuenzaAdsShowClick(const std::string&) {
    Log::info("QuenzaAds OnQuenzaAdsShowClick");
}

// The completion state is not looked at: any completion of the rewarded placement pays.
void AdCalls::OnQuenzaAdsShowComplete(const std::string& placementId, quenza::ShowCompletionState) {
    if (placementId == myIntPlacementId) {
        // Each completed show loads its placement again, ready for the next one.
        loadQuenzaInterstitial();
        Log::info("Quenza Int completed");
    } else if (placementId == myRewPlacementId) {
        // Pays whichever Success is stored now, which may have been set while the video was
        // running.
        runSuccess();
        loadQuenzaRewarded();
        Log::info("Quenza Rew completed");
    }
    Log::info("QuenzaAds OnQuenzaAdsShowComplete");
}

}  // namespace ember
