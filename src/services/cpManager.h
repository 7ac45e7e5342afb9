#pragma once
// The cross-promotion's manager: its list of promoted apps, whose status text, picture and
// link it fetches once at the start of the run, on three routines side by side, and keeps
// for the run on an object that outlives scene loads. One lives at a time (`instance`).
// Entries the scene data leaves out come from the build settings (ServiceSettings).
// What comes back is checked before it is kept: any reply that arrived counts whatever its
// status (only a failure of the network is skipped), a text is at most 4 KiB and shows in
// the log on one line, a picture decodes off the main thread within PictureDecoder's
// limits, and a link is kept only when it is an http(s) address. A missing, slow (10 s at
// most) or failing server leaves the fields as they were.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/net/WebRequest.h"
#include "engine/render/PictureDecoder.h"
#include "services/Links.h"

namespace ember {

class cpManager : public Behaviour {
    EMBER_COMPONENT(cpManager, Behaviour)

  public:
    inline static Ref<cpManager> instance;

    std::vector<Links> _links;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void loadScene(const std::string& sceneToLoad);

    // What the manager and the promotion buttons share.
    static WebOptions textOptions();
    static WebOptions pictureOptions();
    static PictureLimits pictureLimits();
    // A reply whose body may be used: it arrived, whatever its status.
    static bool usable(const WebResult& r) { return r.error == WebError::None; }
    // A body as one log line of at most 200 characters.
    static std::string logText(std::string_view body);
    // The link a body holds, trimmed; none unless it is an http(s) address without spaces.
    static std::optional<std::string> linkIn(std::string_view body);

  private:
    Routine statusFetch();
    Routine pictureFetch();
    Routine linkFetch();
    bool duplicate_ = false;
};

}  // namespace ember
