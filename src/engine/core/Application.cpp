/*
 * Checks asset names and web addresses, and carries out the application's events. openUrl puts an
 * address through isWebAddress before it is recorded or handed to the opener, and a refused one is
 * logged in the form addressForLog gives. Listeners run directly inside the call that triggers
 * them.
 */
#include "engine/core/Application.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace ember {

bool isSafeAssetName(std::string_view name) {
    if (name.empty() || name.size() > 100 || name.front() == ' ') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == ' ';
    });
}

bool isWebAddress(std::string_view url) {
    auto starts = [&](std::string_view p) { return url.substr(0, p.size()) == p; };
    std::string_view rest;
    if (starts("https://"))
        rest = url.substr(8);
    else if (starts("http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/') return false;
    // The cast keeps bytes from 0x80 up, negative where char is signed, from counting as control
    // characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

int Application::onQuitting(std::function<void()> listener) {
    int h = nextListener_++;
    quitting_.emplace(h, std::move(listener));
    return h;
}

void Application::fireQuitting() {
    // A copy is walked, so a listener may add or remove listeners meanwhile; one removed during
    // the round is still called.
    auto listeners = quitting_;
    for (auto& [_, l] : listeners) l();
}

std::string addressForLog(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return std::string(url);
    const std::size_t hostStart = scheme + 3;
    const std::size_t hostEnd = std::min(url.find('/', hostStart), url.size());
    // The last '@' counts, since a password may hold one too: with user:pw@host/a after the
    // scheme, at is 7 and the text resumes at host/a.
    const std::size_t at = url.substr(hostStart, hostEnd - hostStart).rfind('@');
    if (at == std::string_view::npos) return std::string(url);
    return std::string(url.substr(0, hostStart)) + std::string(url.substr(hostStart + at + 1));
}

void Application::setDisplayOptions(const DisplayOptions& options) {
    const bool changed = !(options == display_);
    display_ = options;
    if (changed && displayListener_) displayListener_(display_);
}

bool Application::openUrl(const std::string& url) {
    if (!isWebAddress(url)) {
        Log::warning("refused to open a web address that is not http or https: " + addressForLog(url));
        return false;
    }
    opened_.push_back(url);
    // With no opener, the recorded address counts as opened.
    return opener_ ? opener_(url) : true;
}

}  // namespace ember
