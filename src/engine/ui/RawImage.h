#pragma once
// A picture that is not a sprite: a named texture asset, or one set at run time (for
// example downloaded), which then takes precedence.

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Texture.h"

namespace ember {

class RawImage : public Graphic {
    EMBER_COMPONENT(RawImage, Graphic)

  public:
    std::string texture;

    const std::shared_ptr<const Texture>& runtimeTexture() const { return runtimeTexture_; }
    void setRuntimeTexture(std::shared_ptr<const Texture> t) { runtimeTexture_ = std::move(t); }

  private:
    std::shared_ptr<const Texture> runtimeTexture_;
};

}  // namespace ember
