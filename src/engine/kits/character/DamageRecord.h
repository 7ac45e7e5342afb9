#pragma once
// What one blow or shot does to a character: an amount and a type that hit effects and
// enemies tell apart ("big" for heavy blows). In data: {"damageValue": 10, "damageType": "big",
// "hitReaction": true}; every key may be left out, an unknown key is an error.

#include <string>

#include "engine/core/Reflect.h"

namespace ember {

struct DamageRecord {
    int damageValue = 0;
    std::string damageType;
    // Whether the receiver flinches (its "hit" animation); a death always plays.
    bool hitReaction = true;

    bool operator==(const DamageRecord&) const = default;
};

template <>
struct FieldCodec<DamageRecord> {
    static std::string name() { return "damage record"; }
    static void read(const nlohmann::json& j, DamageRecord& v, ReferenceResolver& r);
    static nlohmann::json write(const DamageRecord& v);
    static void copy(DamageRecord& d, const DamageRecord& s, const ReferenceRemap&) { d = s; }
};

}  // namespace ember
