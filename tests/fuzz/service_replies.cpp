// The services' reply parsers, each fed the same bytes: an ad server's creative, the second
// ad network's init reply, a cross-promotion link and its log line, and the analytics
// collector's acknowledgement. Whatever the bytes, each gives a result or names the fault,
// and what it keeps holds the promises the game relies on.

#include <string>

#include "engine/core/Application.h"
#include "engine/kits/ads/AdSource.h"
#include "engine/kits/ads/QuenzaAds.h"
#include "engine/kits/analytics/AnalyticsSender.h"
#include "fuzz/Fuzz.h"
#include "services/cpManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ember::fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ember;
    const std::string_view body = fuzz::text(data, size);

    AdCreative creative;
    std::string picture;
    if (!parseCreative(body, "http://127.0.0.1:1", creative, picture)) {
        if (!creative.link.empty() && !isWebAddress(creative.link))
            fuzz::fault("a creative kept a link that is not a web address: " + creative.link);
        if (!picture.empty() && !isWebAddress(picture))
            fuzz::fault("a creative's picture is not at a web address: " + picture);
    }

    if (const auto wrong = quenza::parseInitReply(body); wrong && wrong->empty())
        fuzz::fault("an init reply refused without saying why");

    if (const auto link = cpManager::linkIn(body); link && !isWebAddress(*link))
        fuzz::fault("a cross-promotion link that is not a web address: " + *link);
    if (cpManager::logText(body).size() > 200 * 4)  // 200 characters of at most 4 bytes
        fuzz::fault("a log line longer than 200 characters");

    constexpr int kBatch = 50;
    std::string error;
    const int acknowledged = AnalyticsSender::parseAcknowledgement(body, kBatch, error);
    if (acknowledged < -1 || acknowledged > kBatch)
        fuzz::fault("an acknowledgement of " + std::to_string(acknowledged) + " in a batch of 50");
    if ((acknowledged == -1) != !error.empty()) fuzz::fault("an acknowledgement refused without its error, or kept with one");
    return 0;
}
