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

// What a batch's fragments are: a flat colour that lets what is under it show through, a
// fill's shape cut out of a flat colour, letters (the font atlas's coverage in the colour),
// a picture tinted by the colour, or a flat colour that hides what is under it. Flat and
// opaque quads read no texture, and opaque ones blend nothing and hide the view under
// them: over large panels that is most of their cost.
enum class UiLook { Flat, Shaped, Glyphs, Picture, Opaque };

struct UiVertex {
    Vector2 position;
    Vector2 uv;        // into the font atlas, or the batch's picture; unused by flat quads
    Vector2 local;     // 0..1 across the quad, for fills
    Color color;
    float fill = 0;    // UiFill
    float amount = 1;  // share of the sweep shown
};

struct UiBatch {
    // A picture's own; null for the other looks.
    std::shared_ptr<const Texture> texture;
    UiLook look = UiLook::Flat;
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
    // A rectangle of the font atlas (null texture) or of a picture.
    void quad(const Rect& r, const Color& color, Vector2 uv0, Vector2 uv1,
              const std::shared_ptr<const Texture>& texture = nullptr);
    // A rectangle of one colour, whole or cut to a fill's shape.
    void flat(const Rect& r, const Color& color, UiFill fill = UiFill::Solid, float amount = 1);
    int quadCount() const { return static_cast<int>(vertices.size() / 6); }

  private:
    void add(UiLook look, const Rect& r, const Color& color, Vector2 uv0, Vector2 uv1,
             const std::shared_ptr<const Texture>& texture, UiFill fill, float amount);
};

}  // namespace ember
