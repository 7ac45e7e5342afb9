#pragma once
// A sprite tinted by a colour; filled images show only fillAmount of it (health bars,
// timers).

#include <string>

#include "engine/core/EnumNames.h"
#include "engine/ui/Graphic.h"

namespace ember {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
constexpr EnumNames<FillMethod, 4> enumNames(FillMethod) {
    return {{{{FillMethod::None, "None"},
              {FillMethod::Horizontal, "Horizontal"},
              {FillMethod::Vertical, "Vertical"},
              {FillMethod::Radial360, "Radial360"}}}};
}

class Image : public Graphic {
    EMBER_COMPONENT(Image, Graphic)

  public:
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;

    // 0..1: scene data outside it is refused, other values are clamped.
    float fillAmount() const;
    void setFillAmount(float amount);

  private:
    float fillAmount_ = 1;
};

}  // namespace ember
