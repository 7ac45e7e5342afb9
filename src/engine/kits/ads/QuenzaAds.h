#pragma once
// The second ad network's client (our own): placements by name, each an interstitial or a
// rewarded video, loaded from the network's ad server or, without one or when it cannot be
// reached, from the house ads (AdSource.h), and shown on the world's AdHost. Its answers go
// to listeners, which must outlive nothing: a listener is an engine object (a component),
// and one that has gone gets no more calls. Metadata records (consent) travel with every
// request. Main thread only; failures are delivered in the next frame's update, the show's
// start, click and completion as they happen.
// The ad server is asked
//   GET <server>/v1/init?game=<id>&test=<0|1>[&<category>.<key>=<value>...]   200 {"ok": true}
//   GET <server>/v1/placements/<placement>?game=<id>&test=<0|1>&format=<format>[&metadata]
// the second answered as AdSource.h says.

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/kits/ads/AdTypes.h"

namespace ember::quenza {

// A category ("gdpr") and its values ("consent" = "true").
class MetaData {
  public:
    explicit MetaData(std::string category) : category_(std::move(category)) {}
    void set(const std::string& key, bool value) { values_[key] = value ? "true" : "false"; }
    void set(const std::string& key, std::string value) { values_[key] = std::move(value); }
    const std::string& category() const { return category_; }
    const std::map<std::string, std::string>& values() const { return values_; }

  private:
    std::string category_;
    std::map<std::string, std::string> values_;
};

enum class InitializationError { InvalidArgument, Internal };
enum class LoadError { NotInitialized, NoFill, InvalidArgument, Internal };
enum class ShowError { NotInitialized, NotReady, AlreadyShowing, Internal };
enum class ShowCompletionState { Skipped, Completed };

class InitializationListener {
  public:
    virtual ~InitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
  public:
    virtual ~LoadListener() = default;
    virtual void OnQuenzaAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnQuenzaAdsFailedToLoad(const std::string& placementId, LoadError error,
                                         const std::string& message) = 0;
};

class ShowListener {
  public:
    virtual ~ShowListener() = default;
    virtual void OnQuenzaAdsShowFailure(const std::string& placementId, ShowError error,
                                        const std::string& message) = 0;
    virtual void OnQuenzaAdsShowStart(const std::string& placementId) = 0;
    virtual void OnQuenzaAdsShowClick(const std::string& placementId) = 0;
    virtual void OnQuenzaAdsShowComplete(const std::string& placementId,
                                         ShowCompletionState state) = 0;
};

// The init reply's body: nothing when it is {"ok": true}, else what is wrong with it. At
// most kInitReplyBytes are read.
inline constexpr std::size_t kInitReplyBytes = 16 << 10;
std::optional<std::string> parseInitReply(std::string_view body);

class Ads : public WorldSystem {
  public:
    explicit Ads(World& world) : world_(world) {}

    // The ad server and house ads, and what each placement is (Interstitial or Rewarded);
    // a placement not named here fails to load.
    void configure(AdSourceSettings settings, std::map<std::string, AdFormat> placements);
    // Replaces the record of the same category.
    void setMetaData(const MetaData& record);
    const std::vector<MetaData>& metaData() const { return metaData_; }

    template <class L>
    void initialize(const std::string& gameId, bool testMode, L& listener) {
        initialize(gameId, testMode, static_cast<InitializationListener&>(listener),
                   static_cast<Object&>(listener));
    }
    bool isInitialized() const { return state_ == State::Ready; }
    bool testMode() const { return testMode_; }
    template <class L>
    void load(const std::string& placementId, L& listener) {
        load(placementId, static_cast<LoadListener&>(listener), static_cast<Object&>(listener));
    }
    template <class L>
    void show(const std::string& placementId, L& listener) {
        show(placementId, static_cast<ShowListener&>(listener), static_cast<Object&>(listener));
    }
    // The placement has loaded and not been shown since.
    bool isReady(const std::string& placementId) const { return loaded_.count(placementId) > 0; }

    void initialize(const std::string& gameId, bool testMode, InitializationListener& listener,
                    Object& alive);
    void load(const std::string& placementId, LoadListener& listener, Object& alive);
    void show(const std::string& placementId, ShowListener& listener, Object& alive);

  private:
    enum class State { Idle, Starting, Ready, Failed };
    std::string query() const;

    World& world_;
    AdSourceSettings settings_;
    std::map<std::string, AdFormat> placements_;
    std::vector<MetaData> metaData_;
    std::map<std::string, std::shared_ptr<const AdCreative>> loaded_;
    State state_ = State::Idle;
    std::string gameId_;
    bool testMode_ = false;
};

}  // namespace ember::quenza
