/*
 * Loads the store links from the build settings, and dumps or resets the run state.
 * loadBuildSettings reads the file and passes the parsed document to applyBuildSettings, which
 * checks the values through requiredString before it assigns any. The dump and the reset expand
 * the same member list, then handle by hand what lies outside it: the per-level counts, the
 * passenger and, in the reset alone, the links.
 */
#include "state/GameConstants.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonFile.h"

namespace ember {
namespace {

std::string requiredString(const nlohmann::json& settings, const char* key, bool webAddress) {
    auto it = settings.find(key);
    if (it == settings.end()) throw std::runtime_error(std::string("missing key \"") + key + "\"");
    // The type is tested before get, whose own exception is not a std::runtime_error and would
    // pass loadBuildSettings' catch without gaining the file name.
    if (!it->is_string())
        throw std::runtime_error(std::string("key \"") + key + "\" must be a string, not " +
                                 it->type_name());
    std::string value = it->get<std::string>();
    if (value.empty()) throw std::runtime_error(std::string("key \"") + key + "\" is empty");
    // Addresses are opened by the platform, which takes only what this accepts.
    if (webAddress && !isWebAddress(value))
        throw std::runtime_error(std::string("key \"") + key +
                                 "\" must be an http:// or https:// address, not \"" + value +
                                 "\"");
    return value;
}

}  // namespace

void GameConstants::applyBuildSettings(const nlohmann::json& settings) {
    if (!settings.is_object())
        throw std::runtime_error(std::string("build settings must be a JSON object, not ") +
                                 settings.type_name());
    // "services" belongs to the services' own reader (ServiceSettings).
    refuseUnknownKeys(settings,
                      {"packageName", "moreAppsLink", "storeDetailsPrefix", "privacyPolicyLink",
                       "services"},
                      "build settings");
    // The values wait in locals until all four have passed, since a throw between assignments
    // would leave old and new links mixed.
    std::string package = requiredString(settings, "packageName", false);
    std::string moreApps = requiredString(settings, "moreAppsLink", true);
    std::string detailsPrefix = requiredString(settings, "storeDetailsPrefix", true);
    std::string privacy = requiredString(settings, "privacyPolicyLink", true);

    packageName = std::move(package);
    moreAppsLink = std::move(moreApps);
    // Uses the member packageName because the local was moved from above, and must run before
    // detailsPrefix is moved. A prefix "p?id=" and a package "a.b" give "p?id=a.b".
    rateUsLink = detailsPrefix + packageName;
    storeDetailsPrefix = std::move(detailsPrefix);
    privacyPolicyLink = std::move(privacy);
}

void GameConstants::loadBuildSettings(const std::filesystem::path& file) {
    // The reader's errors name the file already.
    const nlohmann::json settings = readJsonFile(file);
    try {
        applyBuildSettings(settings);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

nlohmann::json GameConstants::runStateJson() {
    nlohmann::json state = nlohmann::json::object();
// The member's own name becomes the JSON key: activeMode expands to state["activeMode"] =
// activeMode. Renaming a member therefore renames its key in the dump.
#define EMBER_GC_DUMP(type, name, initial) state[#name] = name;
    EMBER_GAME_CONSTANTS_RUN_STATE(EMBER_GC_DUMP)
#undef EMBER_GC_DUMP
    state["riderCount"] = riderCount;
    state["exitterCount"] = exitterCount;
    // Wrapping the name in json gives both branches one type, so nullptr turns into a JSON null.
    state["activePassenger"] = activePassenger ? nlohmann::json(activePassenger->name()) : nullptr;
    return state;
}

void GameConstants::resetForTests() {
// Each member goes back to the value in the list, which is not zero throughout: isStafing returns
// to true and activeLevel to 0.
#define EMBER_GC_RESET(type, name, initial) name = initial;
    EMBER_GAME_CONSTANTS_RUN_STATE(EMBER_GC_RESET)
#undef EMBER_GC_RESET
    riderCount = kPerLevelCounts;
    exitterCount = kPerLevelCounts;
    activePassenger.reset();
    packageName.clear();
    moreAppsLink.clear();
    rateUsLink.clear();
    storeDetailsPrefix.clear();
    privacyPolicyLink.clear();
}

}  // namespace ember
