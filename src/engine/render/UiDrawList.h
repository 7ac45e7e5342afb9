#pragma once
// The interface of one frame as triangles in screen pixels (origin bottom-left), in draw
// order, split into batches wherever the picture changes. Drawing it needs no knowledge of
// canvases or widgets.

#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Texture.h"

namespace ember {

// How a quad's fragments are kept: all of them, a clockwise sweep from twelve o'clock up
// to `amount` of a full turn, or a disc (round joystick knobs and pads) / a ring.
enum class UiFill { Solid = 0, Radial = 1, Disc = 2, Ring = 3 };

struct UiVertex {
    Vector2 position;
    Vector2 uv;        // into the font atlas, or the batch's picture
    Vector2 local;     // 0..1 across the quad, for fills
    Color color;
    float fill = 0;    // UiFill
    float amount = 1;  // share of the sweep shown
};

struct UiBatch {
    // Null: the font atlas (text and solid shapes); otherwise a picture of its own.
    std::shared_ptr<const Texture> texture;
    std::size_t first = 0;  // vertex index
    std::size_t count = 0;
};

class UiDrawList {
  public:
    std::vector<UiVertex> vertices;
    std::vector<UiBatch> batches;

    void clear() {
        vertices.clear();
        batches.clear();
    }
    void quad(const Rect& r, const Color& color, Vector2 uv0, Vector2 uv1,
              const std::shared_ptr<const Texture>& texture = nullptr, UiFill fill = UiFill::Solid,
              float amount = 1);
    int quadCount() const { return static_cast<int>(vertices.size() / 6); }
};

}  // namespace ember
