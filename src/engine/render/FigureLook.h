#pragma once
// What each kind of figure looks like: its build (proportions in figure units, one unit
// tall), the colours of its limbs and the details it wears, each fixed to a bone so that it
// follows the pose. Every look draws at most kMaxFigureParts shapes, so a crowd of figures
// stays cheap; details are dropped when the figure is small in the view unless they make
// its silhouette (`far`).

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/FigureKind.h"
#include "engine/render/Renderer.h"

namespace ember {

constexpr int kBaseFigureParts = 14;  // torso, head, two legs of three and two arms of three
constexpr int kMaxFigureParts = 24;

// How a part takes its colour from the character's own (which the game may change).
enum class Tone {
    Own,    // the character's colour
    Shade,  // the character's colour, darker
    Tint,   // mostly `color`, a touch of the character's (skin)
    Fixed   // `color` alone
};

struct Paint {
    Tone tone = Tone::Own;
    Color color;
};

// Where a detail is fixed; limbs' axes are the body's while they hang, +Z forward.
enum class Bone {
    Hips, Chest, Head, Cape, UpperArmL, UpperArmR, ForearmL, ForearmR, HandL, HandR, FootL, FootR
};
constexpr int kBoneCount = 12;

struct FigureDetail {
    Bone bone = Bone::Chest;
    RenderShape shape = RenderShape::Box;
    Vector3 offset;             // figure units, in the bone's axes
    Vector3 size;               // figure units
    Vector3 turn;               // degrees about the bone's axes
    Paint paint;
    float glow = 0;             // 0 lit .. 1 shows its colour unlit
    bool mirror = false;        // also on the other side (a left bone, mirrored across X)
    bool far = false;           // kept when the figure is small in the view
};

struct FigureLook {
    // Build, in figure units (feet at 0, top of the head at 1).
    float hipY = 0.5f;          // 0.4 .. 0.6
    float shoulderY = 0.8f;     // 0.7 .. 0.86; the head sits on top
    float hipX = 0.06f, shoulderX = 0.14f;
    float torsoWidth = 0.24f, torsoDepth = 0.13f;
    float headSize = 0.15f;     // across; 0.1 .. 0.2
    float legThick = 0.1f, armThick = 0.075f, handSize = 0.07f;
    float armLength = 1;        // times the plain arm; 0.8 .. 1.3
    // Pose, degrees and factors.
    float hunch = 0;            // the spine leans forward while upright, 0 .. 30
    float stride = 1;           // times the plain leg swing, 0.5 .. 1.2
    bool guard = false;         // fists up while standing and walking
    bool aims = false;          // both hands on a long gun while standing and walking
    Paint arms, hands{Tone::Tint, {0.93f, 0.76f, 0.62f}}, legs{Tone::Shade, {}},
        feet{Tone::Shade, {}}, face{Tone::Tint, {0.93f, 0.76f, 0.62f}};
    std::vector<FigureDetail> details;

    // Shapes drawn, mirrored details counted twice.
    int partCount() const;
    static const FigureLook& of(FigureKind kind);
    static Color paint(const Paint& p, const Color& own);
};

}  // namespace ember
