/*
 * Converts a damage record to and from JSON. Reading hands each known key's value to the codec for
 * that member's own type and assigns the result only once every key has succeeded; writing emits
 * all three keys, defaults included.
 */
#include "engine/kits/character/DamageRecord.h"

#include <nlohmann/json.hpp>

namespace ember {

void FieldCodec<DamageRecord>::read(const nlohmann::json& j, DamageRecord& v,
                                    ReferenceResolver& r) {
    if (!j.is_object())
        detail::wrongType("a damage record {\"damageValue\": 10, \"damageType\": \"big\"}", j);
    // Read into a copy so that a bad key leaves the field as it was.
    DamageRecord out;
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        auto take = [&](auto& member) {
            try {
                FieldCodec<std::decay_t<decltype(member)>>::read(value, member, r);
            } catch (const LoadError& e) {
                // The key goes in front of the inner message, so the error names the member that
                // failed.
                throw LoadError(key + ": " + e.what());
            }
        };
        if (key == "damageValue")
            take(out.damageValue);
        else if (key == "damageType")
            take(out.damageType);
        else if (key == "hitReaction")
            take(out.hitReaction);
        else
            throw LoadError("unknown key \"" + key +
                            "\" in a damage record (it has damageValue, damageType, hitReaction)");
    }
    // Keys left out of the object end up at a fresh record's defaults, not at what v held before.
    v = std::move(out);
}

nlohmann::json FieldCodec<DamageRecord>::write(const DamageRecord& v) {
    return {{"damageValue", v.damageValue},
            {"damageType", v.damageType},
            {"hitReaction", v.hitReaction}};
}

}  // namespace ember
