#pragma once
// The ad networks' home in a world: one object that outlives scene loads, made by the first
// client that needs it, with the canvas the ads are drawn on (above everything else), the
// clients' main-thread executor, the owner of their requests and routines, and the ads the
// player sees:
//   Ads                      Canvas, AdHost
//     BannerN, RectangleN    a banner view each: picture, title, "Ad"; a tap opens its link
//     FullScreenAd           the interstitial or rewarded video on screen, over everything:
//       Picture, Title       a tap on the picture opens the link
//       Countdown            rewarded: "Reward in N", then "Reward earned"
//       CloseButton          after the close delay (interstitial, and an unskippable
//                            rewarded video's countdown) or at once (rewarded);
//                            the back key (Escape, gamepad B) clicks it, Return too once
//                            it has the focus, which nothing else on screen can take
// While a full-screen ad is up the game's time is held still (Time::hold), whatever time
// scale the game sets meanwhile; closing it lets go. Countdowns and delays run in real time.

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/kits/ads/AdTypes.h"
#include "engine/render/PictureDecoder.h"

namespace ember {

class Button;
class Text;

class AdHost : public Behaviour {
    EMBER_COMPONENT(AdHost, Behaviour)

  public:
    static constexpr int kSortOrder = 30000;
    static constexpr const char* kObjectName = "Ads";

    // The world's host, made (with its object) on first use.
    static AdHost& of(World& world);
    // The host if one was made, else null.
    static AdHost* find(World& world);

    // The main-thread executor: runs the action during the next frame's update. Actions
    // posted while those run wait for the frame after.
    void post(std::function<void()> action);

    struct FullScreen {
        std::shared_ptr<const AdCreative> creative;
        bool rewarded = false;
        bool skippable = true;  // rewarded: closable before the countdown ends (for nothing)
        float seconds = 0;  // close delay or countdown; 0: the format's default
        std::function<void()> onReward;   // rewarded: when the countdown ends
        std::function<void()> onClicked;  // the picture was tapped (its link opens too)
        std::function<void(bool completed)> onClosed;  // completed: watched to the end
    };
    bool fullScreenUp() const { return static_cast<bool>(screen_); }
    // Throws std::logic_error when another full-screen ad is up.
    void showFullScreen(FullScreen ad);

    // A banner's object under the canvas, inactive; its view fills it with fill().
    GameObject& makeBanner(AdFormat format, AdPosition position);
    static void fillBanner(GameObject& banner, const AdCreative& creative, AdFormat format);

    // The picture of a house ad, decoded once a run on this thread: a few small files of our
    // own, and a run without an ad server then shows the same ads in the same frames.
    const DecodedPicture& housePicture(const std::string& file);
    // House ads are shown in turn.
    std::size_t nextHouse(std::size_t count) { return count ? houseTurn_++ % count : 0; }

    void update() override;
    void onDestroy() override;

  private:
    struct Screen;
    void closeFullScreen();
    void claimKeys();
    void openLink(const std::string& link);

    std::deque<std::function<void()>> posted_;
    std::unique_ptr<Screen> screen_;
    std::map<std::string, DecodedPicture> pictures_;
    std::size_t houseTurn_ = 0;
    int banners_ = 0;
};

}  // namespace ember
