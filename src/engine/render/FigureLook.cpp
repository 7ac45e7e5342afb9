/*
 * Holds how each kind of figure is built: its proportions, its paints and the extra shapes hung on
 * its bones. One function per kind fills in a look, starting from the defaults or from the shared
 * hero base, and the results sit in a table indexed by FigureKind. CharacterPose's build reads a
 * look's measures and details and calls paint to mix the parts' colours with the character's own.
 * A detail's offset and turn are in its bone's frame, so it moves with that bone.
 */
#include "engine/render/FigureLook.h"

#include <array>

namespace ember {
namespace {

// Splits 0xRRGGBB into channels from 0 to 1: 0xf5b041 becomes about 0.96, 0.69, 0.25.
constexpr Color hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f};
}
constexpr Paint fixed(unsigned rgb) { return {Tone::Fixed, hex(rgb)}; }
constexpr Paint kOwn{Tone::Own, {}};
constexpr Paint kShade{Tone::Shade, {}};
constexpr Paint kSkin{Tone::Tint, {0.93f, 0.76f, 0.62f}};

using S = RenderShape;
using B = Bone;

// Boots, over the plain feet, on every kind that wears them.
FigureDetail boots(unsigned rgb) {
    // Naming the left foot with mirror set is enough for both: build places the detail again on
    // the right foot.
    return {B::FootL, S::Box, {0, 0.01f, 0.01f}, {0.095f, 0.07f, 0.16f}, {}, fixed(rgb), 0, true};
}

FigureLook person() { return {}; }

// The three heroes start from a copy of this, so a change here reaches all of them unless they set
// the field again, as hero3 does with shoulderX.
FigureLook hero() {
    FigureLook l;
    l.shoulderX = 0.15f;
    l.torsoWidth = 0.26f;
    l.armThick = 0.08f;
    l.legs = kOwn;
    return l;
}

// The fire hero: a crest of flame over his head and a burning emblem on his chest.
FigureLook hero1() {
    FigureLook l = hero();
    l.hands = fixed(0xf5b041);
    l.feet = fixed(0xf5b041);
    // The values after a detail's paint are its glow, whether it is mirrored and whether it still
    // shows when the figure is small. The chest bone sits at neck height, so the emblem goes down
    // by 0.1, and its 45-degree turn makes the square a diamond.
    l.details = {
        {B::Head, S::Box, {0, 0.075f, -0.015f}, {0.035f, 0.08f, 0.13f}, {-15, 0, 0}, fixed(0xffa726), 1, false, true},
        {B::Head, S::Box, {0.025f, 0.06f, -0.07f}, {0.03f, 0.06f, 0.07f}, {-40, 0, 10}, fixed(0xff5722), 1, true},
        {B::Chest, S::Box, {0, -0.1f, 0.07f}, {0.08f, 0.08f, 0.012f}, {0, 0, 45}, fixed(0xffd54f), 0.8f},
        {B::Hips, S::Box, {0, 0.02f, 0}, {0.27f, 0.035f, 0.14f}, {}, fixed(0x2b2b2b)},
    };
    return l;
}

// The caped hero: a dark cowl with glowing eyes and a flame-orange cape.
FigureLook hero2() {
    FigureLook l = hero();
    l.face = kOwn;
    l.hands = kShade;
    l.feet = kShade;
    // The cape's box is 0.44 tall and centred 0.21 below its bone, so its top edge lies 0.01 above
    // the hinge and the cloth swings from there.
    l.details = {
        {B::Cape, S::Box, {0, -0.21f, -0.012f}, {0.3f, 0.44f, 0.015f}, {}, fixed(0xe65100), 0, false, true},
        {B::Head, S::Box, {0, 0.01f, 0.068f}, {0.11f, 0.025f, 0.02f}, {}, fixed(0xffcf40), 1},
        {B::Head, S::Box, {0.04f, 0.08f, 0}, {0.025f, 0.06f, 0.025f}, {0, 0, -15}, kOwn, 0, true},
        {B::Hips, S::Box, {0, 0.02f, 0}, {0.27f, 0.04f, 0.14f}, {}, fixed(0xf1c40f)},
    };
    return l;
}

// The meteor hero: white hair, fists and shoulders that burn.
FigureLook hero3() {
    FigureLook l = hero();
    l.shoulderX = 0.16f;
    l.details = {
        {B::ForearmL, S::Cylinder, {0, -0.1f, 0}, {0.1f, 0.09f, 0.1f}, {}, fixed(0xff6d00), 1, true, true},
        {B::UpperArmL, S::Sphere, {0, 0, 0}, {0.12f, 0.085f, 0.12f}, {}, fixed(0xffb300), 0.6f, true, true},
        {B::Head, S::Sphere, {0, 0.03f, -0.012f}, {0.165f, 0.135f, 0.17f}, {}, fixed(0xf5f5f5)},
        {B::Chest, S::Box, {0, -0.15f, 0.068f}, {0.05f, 0.28f, 0.012f}, {}, fixed(0xffb300), 0.6f},
        boots(0x4a235a),
    };
    return l;
}

// A gunman in a suit and cap, a pistol on his hip.
FigureLook gunman() {
    FigureLook l;
    l.legs = fixed(0x23272e);
    l.feet = fixed(0x111111);
    l.details = {
        {B::Head, S::Cylinder, {0, 0.055f, 0}, {0.16f, 0.05f, 0.16f}, {}, fixed(0x1c1f26), 0, false, true},
        {B::Head, S::Box, {0, 0.035f, 0.08f}, {0.14f, 0.012f, 0.07f}, {}, fixed(0x1c1f26)},
        {B::Head, S::Box, {0, 0.008f, 0.07f}, {0.11f, 0.025f, 0.02f}, {}, fixed(0x0a0a0a)},
        {B::Chest, S::Box, {0, -0.08f, 0.067f}, {0.03f, 0.14f, 0.01f}, {}, fixed(0xb71c1c)},
        {B::Hips, S::Box, {0.14f, -0.05f, 0}, {0.035f, 0.1f, 0.07f}, {}, fixed(0x111111)},
    };
    return l;
}

// The armed gunman: helmet, vest and a rifle held ready.
FigureLook armedGunman() {
    FigureLook l;
    // Has target put both arms on the rifle while idle or walking. In other poses the arms follow
    // the pose, and the rifle, hung from the right hand, goes with them.
    l.aims = true;
    l.feet = fixed(0x2b2118);
    // The rifle lies along the forearm: 0.36 long and centred 0.06 past the wrist, it reaches 0.24
    // ahead of the wrist and 0.12 behind it.
    l.details = {
        {B::Head, S::Sphere, {0, 0.03f, -0.005f}, {0.175f, 0.125f, 0.18f}, {}, fixed(0x3a3d1c), 0, false, true},
        {B::Chest, S::Box, {0, -0.11f, 0}, {0.27f, 0.2f, 0.16f}, {}, fixed(0x2f3218)},
        {B::HandR, S::Box, {0, -0.06f, 0.01f}, {0.035f, 0.36f, 0.06f}, {}, fixed(0x1a1a1a), 0, false, true},
        {B::HandR, S::Box, {0, 0.02f, 0.05f}, {0.03f, 0.03f, 0.07f}, {}, fixed(0x1a1a1a)},
    };
    return l;
}

// A punk: bulky, bare arms, fists up, a green mohawk.
FigureLook punk() {
    FigureLook l;
    l.torsoWidth = 0.3f;
    l.torsoDepth = 0.17f;
    l.shoulderX = 0.175f;
    l.hipX = 0.07f;
    l.armThick = 0.095f;
    l.legThick = 0.115f;
    l.handSize = 0.085f;
    l.headSize = 0.14f;
    l.guard = true;
    l.arms = kSkin;
    l.legs = fixed(0x1b1b1f);
    l.feet = fixed(0x3e2723);
    l.details = {
        {B::Head, S::Box, {0, 0.08f, -0.01f}, {0.03f, 0.075f, 0.15f}, {}, fixed(0x7cff3a), 0.3f, false, true},
        {B::ForearmL, S::Cylinder, {0, -0.12f, 0}, {0.105f, 0.04f, 0.105f}, {}, fixed(0x222222), 0, true},
        {B::UpperArmL, S::Box, {0, 0, 0}, {0.1f, 0.07f, 0.1f}, {}, kOwn, 0, true},
        boots(0x3e2723),
    };
    return l;
}

// The ice giant: broad, hunched, long-armed, crowned and spiked with ice.
FigureLook iceMonster() {
    FigureLook l;
    // Short legs under a long, heavy trunk; the small head sits low between the shoulders.
    l.hipY = 0.44f;
    // With hips at 0.44 this leaves 0.4 of trunk, and a head 0.11 x 1.13 = 0.124 tall fills the
    // space from 0.876 to 1.
    l.shoulderY = 0.84f;
    l.headSize = 0.11f;
    l.torsoWidth = 0.34f;
    l.torsoDepth = 0.2f;
    l.shoulderX = 0.21f;
    l.hipX = 0.09f;
    l.armThick = 0.11f;
    l.legThick = 0.13f;
    l.handSize = 0.11f;
    l.armLength = 1.3f;
    l.hunch = 20;
    l.stride = 0.7f;
    l.face = kOwn;
    l.hands = fixed(0xe8fbff);
    l.feet = kShade;
    const Paint ice = fixed(0xe8fbff);
    l.details = {
        {B::Head, S::Box, {0, 0.06f, 0}, {0.03f, 0.11f, 0.03f}, {}, ice, 0.6f, false, true},
        {B::Head, S::Box, {-0.04f, 0.05f, 0}, {0.025f, 0.08f, 0.025f}, {0, 0, 25}, ice, 0.6f, true, true},
        {B::Chest, S::Box, {-0.17f, 0.03f, 0}, {0.045f, 0.15f, 0.045f}, {0, 0, 40}, ice, 0.6f, true, true},
        {B::Chest, S::Box, {0, -0.06f, -0.11f}, {0.045f, 0.17f, 0.045f}, {-50, 0, 0}, ice, 0.6f, false, true},
        {B::Chest, S::Box, {0, -0.17f, -0.1f}, {0.04f, 0.12f, 0.04f}, {-55, 0, 0}, ice, 0.6f},
    };
    return l;
}

// Townspeople in plain clothes: the game picks their shirt's colour.
FigureLook townsman() {
    FigureLook l;
    l.legs = fixed(0x3b4a63);
    l.feet = fixed(0x4e342e);
    l.details = {
        {B::Head, S::Sphere, {0, 0.03f, -0.012f}, {0.16f, 0.13f, 0.165f}, {}, fixed(0x3e2723)},
    };
    return l;
}

FigureLook townswoman() {
    FigureLook l;
    l.hipX = 0.055f;
    l.shoulderX = 0.125f;
    l.torsoWidth = 0.21f;
    l.torsoDepth = 0.12f;
    l.legs = kSkin;
    l.feet = fixed(0x5d4037);
    const Paint hair = fixed(0x8d5524);
    // The skirt hangs from the hips and does not follow the thighs. Its shaded paint keeps it a
    // darker tone of the character's own colour.
    l.details = {
        {B::Hips, S::Cylinder, {0, -0.07f, 0}, {0.25f, 0.17f, 0.19f}, {}, kShade, 0, false, true},
        {B::Head, S::Sphere, {0, 0.03f, -0.015f}, {0.165f, 0.135f, 0.17f}, {}, hair},
        {B::Head, S::Box, {0, -0.06f, -0.06f}, {0.12f, 0.15f, 0.04f}, {}, hair, 0, false, true},
        {B::Hips, S::Box, {-0.15f, -0.02f, 0}, {0.035f, 0.1f, 0.11f}, {}, fixed(0xa1887f)},
    };
    return l;
}

FigureLook elder() {
    FigureLook l;
    l.hunch = 14;
    l.stride = 0.7f;
    l.legs = fixed(0x5d5d5d);
    l.feet = fixed(0x3e2723);
    const Paint felt = fixed(0x4a3b2a);
    // Crown and brim both stay when the figure is small, which keeps the hat's outline; the beard
    // drops out.
    l.details = {
        {B::Head, S::Cylinder, {0, 0.07f, 0}, {0.15f, 0.06f, 0.15f}, {}, felt, 0, false, true},
        {B::Head, S::Cylinder, {0, 0.045f, 0}, {0.22f, 0.01f, 0.22f}, {}, felt, 0, false, true},
        {B::Head, S::Box, {0, -0.05f, 0.06f}, {0.1f, 0.06f, 0.04f}, {}, fixed(0xe0e0e0)},
    };
    return l;
}

// In FigureKind's order.
const std::array<FigureLook, kFigureKindCount>& looks() {
    // Built on the first call and kept for the rest of the run, so the references that of hands
    // out stay valid. The entries must follow the enum's order, because a kind's number is its
    // index.
    static const std::array<FigureLook, kFigureKindCount> table{
        person(), hero1(),  hero2(),      hero3(),      gunman(), armedGunman(),
        punk(),   iceMonster(), townsman(), townswoman(), elder()};
    return table;
}

}  // namespace

// Counts a mirrored detail twice, as build places it twice: hero1 has four details, one of them
// mirrored, which adds 5.
int FigureLook::partCount() const {
    int n = kBaseFigureParts;
    for (const FigureDetail& d : details) n += d.mirror ? 2 : 1;
    return n;
}

const FigureLook& FigureLook::of(FigureKind kind) {
    return looks()[static_cast<std::size_t>(kind)];
}

// Alpha comes from own in each tone, so fading the character fades its fixed colours too. With
// kSkin, a pure blue own gives 85% skin and 15% blue, about 0.79, 0.65, 0.68.
Color FigureLook::paint(const Paint& p, const Color& own) {
    switch (p.tone) {
        case Tone::Shade: return {own.r * 0.55f, own.g * 0.55f, own.b * 0.6f, own.a};
        case Tone::Tint: return Color::lerp(own, Color{p.color.r, p.color.g, p.color.b, own.a}, 0.85f);
        case Tone::Fixed: return {p.color.r, p.color.g, p.color.b, own.a};
        case Tone::Own: break;
    }
    return own;
}

}  // namespace ember
