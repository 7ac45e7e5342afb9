// The figures' looks: chosen by scene data, and sound in every pose.
#include "engine/render/FigureLook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/EnumNames.h"
#include "engine/core/World.h"
#include "engine/render/CharacterPose.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace ember {
namespace {

// Builds a scene of one object with one capsule renderer. The kind is spliced into the JSON text
// unescaped, so it must hold no quote or backslash.
nlohmann::json figureScene(const char* kind) {
    return nlohmann::json::parse(std::string(R"({"objects": [{"name": "Body", "components": [
        {"type": "Renderer", "shape": "Capsule", "figure": ")") + kind + R"("}]}]})");
}

// Both loads go into the same world, the good one first. The second must throw LoadError: if it
// returns, FAIL ends the test, and an exception of another type isn't caught here and fails the
// test as well.
TEST(FigureData, TheRendererNamesItsKindAndAnUnknownOneIsRefused) {
    World world;
    TemplateLibrary& templates = world.system<SceneManager>().templates();
    const auto roots = SceneLoader::loadScene(world, templates, figureScene("Hero2"), "ok.json");
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->getComponent<Renderer>()->figure, FigureKind::Hero2);
    EXPECT_EQ(Renderer().figure, FigureKind::Person) << "a capsule that names none";
    try {
        SceneLoader::loadScene(world, templates, figureScene("Ogre"), "bad.json");
        FAIL() << "an unknown kind loads";
    } catch (const LoadError& e) {
        const std::string what = e.what();
        // One search string spans file, object, component and field, so this fixes their order and
        // punctuation in the message as well as their presence.
        EXPECT_NE(what.find("bad.json: Body: component Renderer: field \"figure\""), std::string::npos) << what;
        EXPECT_NE(what.find("unknown name \"Ogre\""), std::string::npos) << what;
        EXPECT_NE(what.find("Townswoman"), std::string::npos) << "the known kinds are listed: " << what;
    }
}

// A box that grows round the parts added to it. It starts inside out, so the first corner replaces
// both ends, and it stays inside out if nothing is added.
struct Extent {
    Vector3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
    bool finite = true;
    void add(const Matrix4& m) {
        // The unit shape's box corners: what the part can reach.
        for (int c = 0; c < 8; ++c) {
            // Each bit of c picks one side of an axis: c = 5, binary 101, gives x = 0.5, y = -0.5,
            // z = 0.5.
            const Vector3 p = m.multiplyPoint3x4(
                {c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f});
            // Tracked apart from min and max because comparisons with NaN are false, so a bad
            // corner could drop out of the box unnoticed. Once false it stays false.
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
            min = Vector3::min(min, p);
            max = Vector3::max(max, p);
        }
    }
};

// Leaves out the parts flagged as detail when detailsToo is false. An empty list gives back the
// inside-out starting box.
Extent extentOf(const std::vector<BodyPart>& parts, bool detailsToo = true) {
    Extent e;
    for (const BodyPart& p : parts)
        if (detailsToo || !p.detail) e.add(p.transform);
    return e;
}

// Listed by hand: a pose added to the enum is tested below only once it is added here too.
constexpr Pose kPoses[] = {Pose::Idle,     Pose::Walk,     Pose::Run,     Pose::Attack,
                           Pose::Hit,      Pose::Casting,  Pose::Throwing, Pose::Crawling,
                           Pose::Flying,   Pose::Down,     Pose::Dead};

TEST(FigureLooks, EveryKindStaysWithinItsBoundsInEveryPose) {
    std::vector<BodyPart> parts;
    // The kinds come from the enum's name table, so a new kind with a name is tested without a
    // change here.
    for (const auto& [kind, name] : enumNames(FigureKind{}).names) {
        const FigureLook& look = FigureLook::of(kind);
        EXPECT_LE(look.partCount(), kMaxFigureParts) << name;
        // Phases from 0 up to about 6.3 in steps of 0.35 sweep roughly one cycle of two pi, so a
        // swinging limb is looked at close to both ends of its swing.
        for (Pose pose : kPoses)
            for (float phase = 0; phase < 6.3f; phase += 0.35f) {
                const bool cast = pose == Pose::Casting, thrown = pose == Pose::Throwing;
                // The same vector serves every round, so the size check below holds only if build
                // starts the list afresh instead of appending to it.
                CharacterPose::build(CharacterPose::target(pose, cast, thrown, phase, phase, look),
                                     look, {0.3f, 0.4f, 0.5f}, parts);
                const std::string what = std::string(name) + " pose " +
                                         std::to_string(static_cast<int>(pose)) + " phase " +
                                         std::to_string(phase);
                // Fatal, unlike the bounds below, since those mean little when parts are missing
                // or not finite.
                ASSERT_EQ(static_cast<int>(parts.size()), look.partCount()) << what;
                const Extent e = extentOf(parts);
                ASSERT_TRUE(e.finite) << what;
                EXPECT_GT(e.min.y, -0.06f) << what << ": nothing sinks into the ground";
                EXPECT_LT(e.max.y, 1.6f) << what;
                // Negating the minima turns all four into distances from the origin: x from -0.5
                // to 0.4 counts as 0.5.
                EXPECT_LT(std::max({-e.min.x, e.max.x, -e.min.z, e.max.z}), 1.2f) << what;
                // Only these poses must touch the ground. With the limit above, their lowest point
                // lies between -0.06 and 0.03.
                const bool standing = pose == Pose::Idle || pose == Pose::Attack ||
                                      pose == Pose::Casting || pose == Pose::Throwing;
                if (standing) {
                    EXPECT_LT(e.min.y, 0.03f) << what << ": feet on the ground";
                }
                if (pose == Pose::Dead || pose == Pose::Down) {
                    EXPECT_LT(e.max.y, 0.45f) << what << ": lying, wearing what it wears too";
                }
            }
    }
}

TEST(FigureLooks, WhatAFigureWearsFollowsItsPose) {
    std::vector<BodyPart> parts;
    // Details follow the base parts in the list, so detail n sits at kBaseFigureParts + n, and
    // at() throws if the look has fewer. The centre is returned by value, so it outlives the next
    // call, which refills parts.
    const auto detailCentre = [&](FigureKind kind, Pose pose, std::size_t detail) {
        const FigureLook& look = FigureLook::of(kind);
        CharacterPose::build(CharacterPose::target(pose, false, false, 1, 0, look), look,
                             Color::white(), parts);
        return parts.at(kBaseFigureParts + detail).transform.translation();
    };
    // The cape hangs behind the caped hero and flies out behind him as he runs.
    const Vector3 standing = detailCentre(FigureKind::Hero2, Pose::Idle, 0);
    const Vector3 running = detailCentre(FigureKind::Hero2, Pose::Run, 0);
    EXPECT_LT(standing.z, -0.05f);
    // Figures face +z, so a smaller z is farther back. Running must move the cape at least 0.05
    // beyond where it hangs at rest.
    EXPECT_LT(running.z, standing.z - 0.05f);
    EXPECT_GT(running.y, standing.y);
    // The armed gunman holds his rifle out in front at chest height.
    const Vector3 rifle = detailCentre(FigureKind::ArmedGunman, Pose::Idle, 2);
    EXPECT_GT(rifle.z, 0.2f);
    EXPECT_NEAR(rifle.y, 0.7f, 0.12f);
    // A punk's guard: fists up at his chin while he stands.
    const FigureLook& punk = FigureLook::of(FigureKind::Punk);
    CharacterPose::build(CharacterPose::target(Pose::Idle, false, false, 0, 0, punk), punk,
                         Color::white(), parts);
    // Index 7 lies among the base parts, so it depends on the order in which build lays out the
    // body.
    EXPECT_GT(parts.at(7).transform.translation().y, 0.7f) << "a fist";
}

TEST(FigureLooks, PartsTakeTheirColoursFromTheCharactersOwn) {
    const Color own{0.8f, 0.2f, 0.1f, 0.5f};
    EXPECT_EQ(FigureLook::paint({Tone::Own, {}}, own).r, own.r);
    EXPECT_LT(FigureLook::paint({Tone::Shade, {}}, own).r, own.r);
    const Color fixed = FigureLook::paint({Tone::Fixed, {0, 1, 0}}, own);
    EXPECT_EQ(fixed.g, 1);
    EXPECT_EQ(fixed.a, own.a) << "a see-through character stays see-through";
    // Both limits bracket the mix. If it is linear, a share s of the own colour gives green 1 -
    // 0.8s and red 0.8s, so s must lie between 0.125 and 0.375.
    const Color skin = FigureLook::paint({Tone::Tint, {0, 1, 0}}, own);
    EXPECT_GT(skin.g, 0.7f);
    EXPECT_GT(skin.r, 0.1f) << "with a touch of the character's own";
}

}  // namespace
}  // namespace ember
