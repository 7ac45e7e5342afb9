#pragma once
// Which figure a character's capsule is drawn as (Renderer "figure"); the looks themselves
// are one table, FigureLook.cpp. Scene data names the kind; an unknown name is refused.

#include "engine/core/EnumNames.h"

namespace ember {

enum class FigureKind {
    Person, Hero1, Hero2, Hero3, Gunman, ArmedGunman, Punk, IceMonster,
    Townsman, Townswoman, Elder
};
constexpr int kFigureKindCount = 11;
constexpr EnumNames<FigureKind, kFigureKindCount> enumNames(FigureKind) {
    using K = FigureKind;
    return {{{{K::Person, "Person"},
              {K::Hero1, "Hero1"},
              {K::Hero2, "Hero2"},
              {K::Hero3, "Hero3"},
              {K::Gunman, "Gunman"},
              {K::ArmedGunman, "ArmedGunman"},
              {K::Punk, "Punk"},
              {K::IceMonster, "IceMonster"},
              {K::Townsman, "Townsman"},
              {K::Townswoman, "Townswoman"},
              {K::Elder, "Elder"}}}};
}

}  // namespace ember
