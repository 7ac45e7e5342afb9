/*
 * Checks the services section of the build settings and publishes it as static settings for the
 * ad, promotion and analytics code. Small readers each fetch one key, check its type and limits,
 * and throw an error carrying the full key path. The section readers build complete local
 * structures from them. Only when all three have succeeded does apply assign the shared values,
 * and load adds the file name to any error on the way out.
 */
#include "services/ServiceSettings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/JsonFile.h"

namespace ember {
namespace {

using nlohmann::json;

// Never returns, so callers can go on using the value after the check without an else branch.
[[noreturn]] void bad(const std::string& key, const std::string& what) {
    throw std::runtime_error("key \"" + key + "\" " + what);
}

// The path ends in a dot, so "services.ads." and "timeoutSeconds" join into the full key in the
// message. The result refers into the given object and is valid only as long as that object is.
const json& member(const json& object, const std::string& path, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) throw std::runtime_error("missing key \"" + path + key + "\"");
    return *it;
}

// An empty string passes here; callers that need content check for it themselves.
std::string text(const json& object, const std::string& path, const char* key) {
    const json& v = member(object, path, key);
    if (!v.is_string()) bad(path + key, std::string("must be a string, not ") + v.type_name());
    return v.get<std::string>();
}

// An address, or empty for none.
std::string address(const json& object, const std::string& path, const char* key) {
    std::string v = text(object, path, key);
    // Empty is let through because it is the way to switch a server or a resource off.
    if (!v.empty() && !isWebAddress(v))
        bad(path + key, "must be an http:// or https:// address or empty, not " + quote(v));
    return v;
}

// Identifiers travel in addresses: printable, no spaces, not empty.
std::string identifier(const json& object, const std::string& path, const char* key) {
    std::string v = text(object, path, key);
    if (v.empty() || v.size() > 200) bad(path + key, "must be 1 to 200 characters");
    // Going through unsigned char makes bytes above 127 compare as large values, so non-ASCII text
    // is refused along with control characters and spaces.
    for (unsigned char c : v)
        if (c <= ' ' || c >= 127) bad(path + key, "must be printable, without spaces: " + quote(v));
    return v;
}

// Used for limits in messages: %g drops trailing zeros, so 120 prints as "120" and 0.1 as "0.1".
std::string shortNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

double number(const json& object, const std::string& path, const char* key, double lo, double hi) {
    const json& v = member(object, path, key);
    if (!v.is_number()) bad(path + key, std::string("must be a number, not ") + v.type_name());
    const double d = v.get<double>();
    // Written as a negated range test so that a NaN would be refused as well. Both limits are
    // allowed values.
    if (!(d >= lo && d <= hi))
        bad(path + key, "must be " + shortNumber(lo) + ".." + shortNumber(hi) + ", not " +
                            excerpt(v));
    return d;
}

// Accepts a plain file name only. In "turbo-lane.png" the last dot splits off "png" and the stem
// holds letters and a hyphen, so it passes. A slash or a second dot in the stem fails, which keeps
// the name from leading out of its folder, and the lower-case extension has to match exactly.
bool pictureName(const std::string& s) {
    const auto dot = s.rfind('.');
    if (dot == std::string::npos || dot == 0 || s.size() > 100) return false;
    const std::string ext = s.substr(dot + 1);
    if (ext != "png" && ext != "jpg" && ext != "jpeg") return false;
    for (std::size_t i = 0; i < dot; ++i) {
        // isalnum is undefined for negative values, hence the cast to unsigned char.
        const char c = s[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    }
    return true;
}

AdSettings readAds(const json& a) {
    const std::string p = "services.ads.";
    if (!a.is_object()) throw std::runtime_error("key \"services.ads\" must be an object");
    // A misspelled key is reported here instead of being silently ignored.
    refuseUnknownKeys(a,
                      {"tarvoServer", "quenzaServer", "timeoutSeconds", "QuenzaIdAndroid",
                       "Tarvo_Interstitial_Android", "Tarvo_Interstitial2_Android",
                       "Tarvo_Interstitial3_Android", "Tarvo_Banner_Android1",
                       "Tarvo_Banner_Android2", "Tarvo_Big_Banner_Android", "Tarvo_Rewarded_Android",
                       "testInterstitial", "testBanner", "testRewarded"},
                      "build settings", "services.ads");
    AdSettings s;
    s.tarvoServer = address(a, p, "tarvoServer");
    s.quenzaServer = address(a, p, "quenzaServer");
    s.timeoutSeconds = number(a, p, "timeoutSeconds", 1, 120);
    // The identifiers from here on are required even when both server addresses are empty, since
    // identifier() refuses empty text.
    s.QuenzaIdAndroid = identifier(a, p, "QuenzaIdAndroid");
    s.Tarvo_Interstitial_Android = identifier(a, p, "Tarvo_Interstitial_Android");
    s.Tarvo_Interstitial2_Android = identifier(a, p, "Tarvo_Interstitial2_Android");
    s.Tarvo_Interstitial3_Android = identifier(a, p, "Tarvo_Interstitial3_Android");
    s.Tarvo_Banner_Android1 = identifier(a, p, "Tarvo_Banner_Android1");
    s.Tarvo_Banner_Android2 = identifier(a, p, "Tarvo_Banner_Android2");
    s.Tarvo_Big_Banner_Android = identifier(a, p, "Tarvo_Big_Banner_Android");
    s.Tarvo_Rewarded_Android = identifier(a, p, "Tarvo_Rewarded_Android");
    s.testInterstitial = identifier(a, p, "testInterstitial");
    s.testBanner = identifier(a, p, "testBanner");
    s.testRewarded = identifier(a, p, "testRewarded");
    return s;
}

std::vector<Promotion> readPromotions(const json& list) {
    // An empty list is valid and gives no promotions.
    if (!list.is_array()) throw std::runtime_error("key \"services.promotions\" must be a list");
    std::vector<Promotion> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        // Carries the index, so an error in the second entry names "services.promotions[1].". The
        // messages about the entry itself cut the final dot off again.
        const std::string p = "services.promotions[" + std::to_string(i) + "].";
        if (!e.is_object()) throw std::runtime_error("key \"" + p.substr(0, p.size() - 1) + "\" must be an object");
        refuseUnknownKeys(e, {"name", "package", "picture", "statusUrl", "ImageUrl", "TextUrl"},
                          "build settings", p.substr(0, p.size() - 1));
        Promotion pr;
        pr.name = text(e, p, "name");
        if (pr.name.empty()) bad(p + "name", "is empty");
        pr.package = identifier(e, p, "package");
        pr.picture = text(e, p, "picture");
        if (!pictureName(pr.picture))
            bad(p + "picture", "must be a file name like turbo-lane.png, not " + quote(pr.picture));
        // The three addresses may be empty, but their keys must be present.
        pr.statusUrl = address(e, p, "statusUrl");
        pr.ImageUrl = address(e, p, "ImageUrl");
        pr.TextUrl = address(e, p, "TextUrl");
        out.push_back(std::move(pr));
    }
    return out;
}

AnalyticsSettings readAnalytics(const json& a) {
    const std::string p = "services.analytics.";
    if (!a.is_object()) throw std::runtime_error("key \"services.analytics\" must be an object");
    refuseUnknownKeys(a,
                      {"collector", "gameKey", "timeoutSeconds", "firstRetrySeconds",
                       "maxRetrySeconds", "batchEvents", "batchDelaySeconds"},
                      "build settings", "services.analytics");
    AnalyticsSettings s;
    s.collector = address(a, p, "collector");
    s.gameKey = identifier(a, p, "gameKey");
    s.timeoutSeconds = number(a, p, "timeoutSeconds", 1, 120);
    s.firstRetrySeconds = number(a, p, "firstRetrySeconds", 0.1, 600);
    // The first wait is the lower limit here, so it has to be read before this line. With a first
    // wait of 2, a longest wait of 1 is refused.
    s.maxRetrySeconds = number(a, p, "maxRetrySeconds", s.firstRetrySeconds, 3600);
    const double batch = number(a, p, "batchEvents", 1, 1000);
    // The range check has already limited the value to 1..1000, so the cast cannot overflow. 2.5
    // becomes 2, differs, and is refused.
    if (batch != static_cast<int>(batch)) bad(p + "batchEvents", "must be a whole number");
    s.batchEvents = static_cast<int>(batch);
    s.batchDelaySeconds = number(a, p, "batchDelaySeconds", 0, 600);
    return s;
}

}  // namespace

void ServiceSettings::apply(const json& services) {
    if (!services.is_object()) throw std::runtime_error("key \"services\" must be an object");
    refuseUnknownKeys(services, {"ads", "promotions", "analytics"}, "build settings", "services");
    // All three sections are read into locals first; an error in the last one therefore leaves the
    // settings of the earlier ones untouched.
    AdSettings a = readAds(member(services, "services.", "ads"));
    std::vector<Promotion> p = readPromotions(member(services, "services.", "promotions"));
    AnalyticsSettings n = readAnalytics(member(services, "services.", "analytics"));
    ads = std::move(a);
    promotions = std::move(p);
    analytics = std::move(n);
    const char* secret = std::getenv(kSecretVariable);
    // getenv gives null for an unset variable, which must not reach the string assignment.
    // Applying again replaces an earlier secret, with empty text if the variable is gone.
    analyticsSecret = secret ? secret : "";
}

void ServiceSettings::load(const std::filesystem::path& buildFile) {
    // Read outside the try block, so errors from reading the file pass on without the prefix added
    // below.
    const json settings = readJsonFile(buildFile);
    try {
        if (!settings.is_object() || !settings.contains("services"))
            throw std::runtime_error("missing key \"services\"");
        // Indexing a constant JSON object requires the key to exist, which the check above
        // ensures.
        apply(settings["services"]);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(buildFile.string() + ": " + e.what());
    }
}

// Puts the four shared values back to their defaults, so that one test's settings do not carry
// over into the next.
void ServiceSettings::resetForTests() {
    ads = {};
    promotions.clear();
    analytics = {};
    analyticsSecret.clear();
}

}  // namespace ember
