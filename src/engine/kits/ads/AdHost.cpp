/*
 * Builds and runs the ads a player sees: a single full-screen ad with its countdown, reward and
 * close button, and banner objects that can be refilled. of() makes the host once per world and
 * find() looks it up through a world system. update() first runs the posted actions, then ticks
 * the open ad. `screen_` is non-null exactly while a full-screen ad is up, and each time().hold()
 * in showFullScreen() is matched by one release() in closeFullScreen() or onDestroy().
 */
#include "engine/kits/ads/AdHost.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ember {
namespace {

// The host of each world, found without a search.
struct AdHostSlot : WorldSystem {
    explicit AdHostSlot(World&) {}
    Ref<AdHost> host;
};

constexpr Color kScreenColour{0.04f, 0.05f, 0.07f, 0.97f};
constexpr Color kBannerColour{0.12f, 0.14f, 0.19f, 1};
constexpr Color kBadgeColour{0.95f, 0.77f, 0.06f, 1};
constexpr Color kCloseColour{0.9f, 0.49f, 0.13f, 1};
constexpr Color kLight{1, 1, 1, 1};
constexpr Color kDark{0.1f, 0.1f, 0.1f, 1};
const Vector2 kFullScreenPicture{1400, 680};

// The anchor also serves as the pivot, so the position is measured between like corners: anchor
// {1, 1} with position {-40, -30} puts the object's top right corner 40 left of and 30 below the
// parent's.
RectTransform& placed(GameObject& o, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* r = o.addComponent<RectTransform>();
    r->anchorMin = r->anchorMax = r->pivot = anchor;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return *r;
}

GameObject& child(GameObject& parent, const char* name) {
    return parent.world().createObject(name, &parent.transform());
}

Text& label(GameObject& parent, const char* name, const std::string& text, int size,
            Vector2 anchor, Vector2 position, Vector2 box, TextAlignment alignment, Color colour) {
    GameObject& o = child(parent, name);
    placed(o, anchor, position, box);
    auto* t = o.addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = alignment;
    t->color = colour;
    return *t;
}

void badge(GameObject& parent, Vector2 anchor, Vector2 position, Vector2 size, int fontSize) {
    GameObject& b = child(parent, "Badge");
    placed(b, anchor, position, size);
    auto* image = b.addComponent<Image>();
    image->color = kBadgeColour;
    // The plate takes no taps, so it does not block the button beneath it.
    image->raycastTarget = false;
    label(b, "Label", "Ad", fontSize, {0.5f, 0.5f}, {0, 0}, size, TextAlignment::MiddleCenter, kDark);
}

// The largest size of the picture's shape inside the box.
Vector2 fit(const Texture* t, Vector2 box) {
    // Without a usable texture the picture takes the whole box, which also avoids dividing by a
    // zero height.
    if (!t || !t->valid()) return box;
    const float aspect = static_cast<float>(t->width) / static_cast<float>(t->height);
    // A box wider than the picture is limited by its height, else by its width: in a 1400 x 680
    // box a square picture becomes 680 x 680, and one of 2800 x 700 becomes 1400 x 350.
    return box.x / box.y > aspect ? Vector2{box.y * aspect, box.y} : Vector2{box.x, box.x / aspect};
}

Vector2 anchorOf(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return {0.5f, 1};
        case AdPosition::Bottom: return {0.5f, 0};
        case AdPosition::TopLeft: return {0, 1};
        case AdPosition::TopRight: return {1, 1};
        case AdPosition::BottomLeft: return {0, 0};
        case AdPosition::BottomRight: return {1, 0};
        case AdPosition::Center: return {0.5f, 0.5f};
    }
    return {0.5f, 0};
}

std::string countdownText(float left) {
    // Rounded up, so 2.1 seconds left reads 3 and the text does not reach 0 while time remains.
    return "Reward in " + std::to_string(static_cast<int>(std::ceil(std::max(left, 0.0f))));
}

}  // namespace

EMBER_REGISTER(AdHost)

void AdHost::describe(Reflect<AdHost>&) {}

// The state of the ad on screen. The objects are held as Refs and tested before use, as they can
// be destroyed apart from this record.
struct AdHost::Screen {
    Ref<GameObject> object;
    Ref<GameObject> close;
    Ref<Text> countdown;
    FullScreen ad;
    float closeIn = 0;  // real seconds until the close button shows
    float rewardIn = 0;
    bool rewardGiven = false;
};

AdHost& AdHost::of(World& world) {
    if (AdHost* host = find(world)) return *host;
    GameObject& o = world.createObject(kObjectName);
    world.dontDestroyOnLoad(o);
    o.addComponent<Canvas>()->sortOrder = kSortOrder;
    AdHost* host = o.addComponent<AdHost>();
    // Recorded in the slot so that the next of() or find() gets this host instead of making a
    // second one.
    world.system<AdHostSlot>().host = host;
    return *host;
}

AdHost* AdHost::find(World& world) {
    AdHostSlot* slot = world.findSystem<AdHostSlot>();
    AdHost* host = slot ? slot->host.get() : nullptr;
    // A host on its way out counts as none, so of() then makes a new one.
    return host && !host->isBeingDestroyed() ? host : nullptr;
}

void AdHost::post(std::function<void()> action) {
    posted_.push_back(std::move(action));
}

void AdHost::update() {
    if (!posted_.empty()) {
        // The queue is swapped out first, since an action that posts would otherwise change the
        // deque being walked.
        std::deque<std::function<void()>> due;
        due.swap(posted_);
        for (auto& action : due) {
            // An exception is caught per action, so one that fails does not keep the rest from
            // running.
            try {
                action();
            } catch (const std::exception& e) {
                Log::error(std::string("ads: ") + e.what());
            }
        }
    }
    // Tested after the actions, as one of them may have opened an ad; that ad is then ticked in
    // this same frame.
    if (!screen_) return;
    claimKeys();
    const float dt = time().unscaledDeltaTime();
    Screen& s = *screen_;
    // The test for closeIn > 0 makes this fire once, and skips ads whose button was there from the
    // start.
    if (s.closeIn > 0 && (s.closeIn -= dt) <= 0 && s.close) s.close->setActive(true);
    if (s.ad.rewarded && !s.rewardGiven) {
        s.rewardIn -= dt;
        if (s.rewardIn > 0) {
            if (s.countdown) s.countdown->setText(countdownText(s.rewardIn));
        } else {
            // Set before the callback runs, so a close from then on reports the ad as completed.
            s.rewardGiven = true;
            if (s.countdown) s.countdown->setText("Reward earned");
            // The function is copied and called last: should the callback bring the screen down,
            // the function is still alive and `s` is not touched again.
            if (auto reward = s.ad.onReward) reward();
        }
    }
}

void AdHost::onDestroy() {
    // A host destroyed with an ad up must still let go of the game's time. onClosed is not called
    // on this path.
    if (screen_) world().time().release();
    screen_.reset();
}

void AdHost::showFullScreen(FullScreen ad) {
    // Both checks come before any object is made, so a throw leaves nothing half built and the
    // time not held.
    if (screen_) throw std::logic_error("a full-screen ad is already on screen");
    if (!ad.creative) throw std::logic_error("a full-screen ad without a creative");
    const AdCreative& c = *ad.creative;
    // The first positive value wins: the caller's, then the creative's, then the default for the
    // kind of ad. The result is clamped whatever its source.
    float seconds = ad.seconds > 0 ? ad.seconds : c.seconds;
    if (seconds <= 0) seconds = ad.rewarded ? kRewardedCountdown : kInterstitialCloseDelay;
    seconds = std::clamp(seconds, kShortestFullScreen, kLongestFullScreen);

    auto s = std::make_unique<Screen>();
    GameObject& root = child(gameObject(), "FullScreenAd");
    auto* r = root.addComponent<RectTransform>();
    // Anchored to opposite corners with no extra size, the root covers the whole canvas at any
    // resolution.
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    root.addComponent<Image>()->color = kScreenColour;  // takes every tap beneath it

    GameObject& picture = child(root, "Picture");
    placed(picture, {0.5f, 0.5f}, {0, 40}, fit(c.picture.get(), kFullScreenPicture));
    picture.addComponent<RawImage>()->setRuntimeTexture(c.picture);
    auto* tap = picture.addComponent<Button>();
    tap->navigable = false;  // Return closes, it never opens a page by surprise
    tap->addListener([this] {
        // Tested again after the callback, which may have taken the ad down. The callback is
        // copied first for the same reason.
        if (!screen_) return;
        if (auto clicked = screen_->ad.onClicked) clicked();
        if (screen_) openLink(screen_->ad.creative->link);
    });
    label(root, "Title", c.title, 48, {0.5f, 0.5f}, {0, -380}, {1400, 80},
          TextAlignment::MiddleCenter, kLight);
    badge(root, {0, 1}, {40, -30}, {110, 60}, 36);
    // Interstitials get the label as well, but empty; update() writes to it only for rewarded ads.
    s->countdown = &label(root, "Countdown", ad.rewarded ? countdownText(seconds) : "", 44,
                          {0.5f, 1}, {0, -30}, {900, 80}, TextAlignment::MiddleCenter, kLight);

    GameObject& close = child(root, "CloseButton");
    placed(close, {1, 1}, {-40, -30}, {220, 90});
    close.addComponent<Image>()->color = kCloseColour;
    auto* button = close.addComponent<Button>();
    button->cancel = true;
    button->addListener([this] { closeFullScreen(); });
    label(close, "Label", "Close", 40, {0.5f, 0.5f}, {0, 0}, {220, 90},
          TextAlignment::MiddleCenter, kLight);
    // Only a skippable rewarded ad can be closed from the start. For an unskippable one closeIn
    // and rewardIn begin equal and lose the same time each frame, so the button appears in the
    // frame the reward is given.
    const bool closableAtOnce = ad.rewarded && ad.skippable;
    s->closeIn = closableAtOnce ? 0 : seconds;
    close.setActive(closableAtOnce);

    s->object = &root;
    s->close = &close;
    s->rewardIn = seconds;
    // Moved only now, as the lines above still read `ad`.
    s->ad = std::move(ad);
    screen_ = std::move(s);
    time().hold();
}

// The back key and Return pressed while a full-screen ad is up are the ad's: the screens
// beneath must not pause, open the exit dialog or click when the key comes up.
void AdHost::claimKeys() {
    Input& input = world().system<Input>();
    for (Key k : {Key::Escape, Key::Return})
        if (input.getKey(k)) input.claimKey(k);
}

void AdHost::closeFullScreen() {
    if (!screen_) return;
    // The key that clicked the button may still be down, and update() stops claiming keys once the
    // screen is gone.
    claimKeys();
    // Taken out of the member first, so fullScreenUp() is already false when onClosed runs and the
    // callback can show the next ad at once.
    std::unique_ptr<Screen> s = std::move(screen_);
    if (s->object) world().destroy(*s->object);
    time().release();
    // An interstitial always counts as completed; a rewarded ad only if its countdown ran out.
    const bool completed = !s->ad.rewarded || s->rewardGiven;
    if (s->ad.onClosed) s->ad.onClosed(completed);
}

void AdHost::openLink(const std::string& link) {
    if (!link.empty()) world().application().openUrl(link);
}

GameObject& AdHost::makeBanner(AdFormat format, AdPosition position) {
    const bool rectangle = format == AdFormat::MediumRectangle;
    // Both kinds share one counter, so a banner followed by a rectangle gives Banner1 and
    // Rectangle2.
    const std::string name = (rectangle ? "Rectangle" : "Banner") + std::to_string(++banners_);
    GameObject& o = world().createObject(name, &transform());
    const Vector2 anchor = anchorOf(position);
    auto* r = o.addComponent<RectTransform>();
    r->anchorMin = r->anchorMax = r->pivot = anchor;
    r->sizeDelta = rectangle ? kMediumRectangleSize : kBannerSize;
    // A smart banner spans the canvas: its anchors sit at the left and right edges, and a width of
    // 0 then means no difference from that span. The height stays that of a normal banner.
    if (format == AdFormat::SmartBanner) {
        r->anchorMin.x = 0;
        r->anchorMax.x = 1;
        r->sizeDelta.x = 0;
    }
    o.addComponent<Image>()->color = kBannerColour;
    auto* tap = o.addComponent<Button>();
    tap->navigable = false;  // menus keep the keyboard's focus
    o.setActive(false);
    return o;
}

void AdHost::fillBanner(GameObject& banner, const AdCreative& c, AdFormat format) {
    // A refresh replaces what the last creative put there.
    for (Transform* t : banner.transform().children()) banner.world().destroy(t->gameObject());
    if (auto* tap = banner.getComponent<Button>()) {
        // The button sits on the banner itself and outlives the children destroyed above; with the
        // old listeners left in place, a tap would open the earlier creatives' links too.
        tap->removeAllListeners();
        World& world = banner.world();
        // The link is copied into the listener, as the creative need not live as long as the
        // banner.
        tap->addListener([&world, link = c.link] {
            if (!link.empty()) world.application().openUrl(link);
        });
    }
    GameObject& picture = child(banner, "Picture");
    picture.addComponent<RawImage>()->setRuntimeTexture(c.picture);
    if (format == AdFormat::MediumRectangle) {
        placed(picture, {0.5f, 1}, {0, -20}, fit(c.picture.get(), {560, 360}));
        label(banner, "Title", c.title, 36, {0.5f, 0}, {0, 20}, {560, 90},
              TextAlignment::MiddleCenter, kLight);
        badge(banner, {1, 1}, {0, 0}, {70, 40}, 26);
    } else {
        const Vector2 size = fit(c.picture.get(), {220, 90});
        placed(picture, {0, 0.5f}, {5, 0}, size);
        // Title offset and width add up to 620 whatever the picture's shape: a square one is 90
        // wide, so the title starts at 110 and is 510 wide.
        label(banner, "Title", c.title, 32, {0, 0.5f}, {size.x + 20, 0}, {600 - size.x, 90},
              TextAlignment::MiddleLeft, kLight);
        badge(banner, {1, 1}, {0, 0}, {60, 34}, 22);
    }
}

const DecodedPicture& AdHost::housePicture(const std::string& file) {
    auto it = pictures_.find(file);
    // A picture that failed to read is tried again the next time it is wanted.
    if (it != pictures_.end() && it->second.ok()) return it->second;
    const std::filesystem::path path = world().application().assetsDir() / "promotions" / file;
    constexpr PictureLimits limits{2 << 20, 2048};
    std::ifstream in(path, std::ios::binary);
    DecodedPicture decoded;
    std::error_code ec;
    // The error_code overload reports a missing file through `ec` instead of throwing. The size is
    // checked before the contents are read into memory.
    const auto size = std::filesystem::file_size(path, ec);
    if (!in || ec)
        decoded.error = path.string() + " cannot be read";
    else if (size > limits.maxBytes)
        decoded.error = path.string() + " is over " + std::to_string(limits.maxBytes) + " bytes";
    else
        decoded = PictureDecoder::decodeNow(
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), limits);
    // Failures are stored as well, so the caller gets a lasting reference that carries the error.
    // Adding other files to a std::map does not move this entry.
    return pictures_[file] = std::move(decoded);
}

}  // namespace ember
