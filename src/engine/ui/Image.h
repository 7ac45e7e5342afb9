#pragma once
// A sprite tinted by a colour; filled images show only fillAmount of it (health bars,
// timers).

#include <string>

#include "engine/ui/Graphic.h"

namespace ember {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Graphic {
    EMBER_COMPONENT(Image, Graphic)

  public:
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;

    // 0..1; values outside are clamped, also when scene data gives them.
    float fillAmount() const;
    void setFillAmount(float amount);

  private:
    float fillAmount_ = 1;
};

}  // namespace ember
