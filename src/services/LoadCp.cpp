/*
 * Fills a promotion button from a shared entry of the cross-promotion manager. At start it uses
 * the picture and link the entry already holds and starts a fetch routine for each one that is
 * missing. The routines write their results back into the entry, so other buttons bound to it can
 * use them. A tap opens whatever link the entry holds at that moment.
 */
#include "services/LoadCp.h"

#include "engine/core/Log.h"
#include "engine/net/WebRequests.h"
#include "engine/render/PictureDecoder.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "services/cpManager.h"

namespace ember {

EMBER_REGISTER(LoadCp)

void LoadCp::describe(Reflect<LoadCp>& r) {
    r.field("CpID", &LoadCp::CpID)
        .field("YourRawImage", &LoadCp::YourRawImage)
        .field("link", &LoadCp::link)
        .method("OpenLink", &LoadCp::OpenLink)
        .method("GetTextureOnline", &LoadCp::GetTextureOnline)
        .method("GetTextOnline", &LoadCp::GetTextOnline);
}

Links* LoadCp::entry() {
    cpManager* m = cpManager::instance.get();
    // The sign is checked before the cast, since a negative CpID would become a huge index. With
    // three entries, 0 to 2 are valid.
    if (m && CpID >= 0 && static_cast<std::size_t>(CpID) < m->_links.size())
        return &m->_links[static_cast<std::size_t>(CpID)];
    // entry() runs again after each fetch and on each tap, so the flag keeps a wrong setup from
    // filling the log.
    if (!complained_)
        Log::error("LoadCp on " + gameObject().path() + ": " +
                   (m ? "no promotion " + std::to_string(CpID) : std::string("no cross-promotion manager")));
    complained_ = true;
    return nullptr;
}

void LoadCp::start() {
    // The image is switched off before the entry is looked up, so a missing entry or a failed
    // fetch leaves it hidden.
    if (YourRawImage) YourRawImage->setEnabled(false);
    Links* e = entry();
    if (!e || !YourRawImage) return;
    if (e->CpTexture)
        showPicture(*e);
    else
        startRoutine("GetTextureOnline");
    if (!e->Link.empty())
        link = e->Link;
    else
        startRoutine("GetTextOnline");
}

// Reached from start when the picture is already known, and from GetTextureOnline once it has been
// decoded.
void LoadCp::showPicture(const Links& e) {
    if (!YourRawImage) return;
    YourRawImage->setRuntimeTexture(e.CpTexture);
    YourRawImage->setEnabled(true);
    GameObject& o = YourRawImage->gameObject();
    if (auto* button = o.getComponent<Button>()) button->interactable = true;
    // An image object without children, like one without a button, is accepted and that step is
    // skipped.
    if (!o.transform().children().empty()) o.transform().children().front()->gameObject().setActive(true);
}

Routine LoadCp::GetTextureOnline() {
    Links* e = entry();
    if (!e || e->ImageUrl.empty()) co_return;
    // The address is copied because the pointer to the entry is not relied on once the routine has
    // waited.
    const std::string url = e->ImageUrl;
    const WebResult r = co_await world().system<WebRequests>().get(*this, url, {}, cpManager::pictureOptions());
    if (!cpManager::usable(r)) co_return;
    const DecodedPicture p =
        co_await world().system<PictureDecoder>().decode(r.body, cpManager::pictureLimits());
    // The entry is looked up again: the manager may have gone while this waited.
    Links* now = entry();
    // A picture that did not decode leaves the entry's texture as it was and the image off.
    if (!p.ok() || !now) co_return;
    now->CpTexture = p.texture;
    showPicture(*now);
}

Routine LoadCp::GetTextOnline() {
    Links* e = entry();
    if (!e || e->TextUrl.empty()) co_return;
    const std::string url = e->TextUrl;
    const WebResult r = co_await world().system<WebRequests>().get(*this, url, {}, cpManager::textOptions());
    if (!cpManager::usable(r)) co_return;
    Log::info(cpManager::logText(r.body));
    // Looked up afresh after the wait, for the same reason as in GetTextureOnline.
    Links* now = entry();
    if (!now) co_return;
    // The link changes only when one is found in the body; otherwise the entry keeps what it had.
    if (auto found = cpManager::linkIn(r.body)) now->Link = *found;
}

// Reads the shared entry rather than this button's own field, so a link fetched by another button
// counts too. With no entry or an empty link, the tap is only logged.
void LoadCp::OpenLink() {
    Links* e = entry();
    const std::string target = e ? e->Link : std::string();
    Log::info("link is " + target);
    if (!target.empty()) world().application().openUrl(target);
}

}  // namespace ember
