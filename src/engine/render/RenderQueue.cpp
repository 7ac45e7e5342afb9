#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/LightFlash.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

namespace ember {
namespace {

// Figures under this share of the view's height (from its middle to its top, so 0.2 is a
// tenth of the whole) are drawn with boxes.
constexpr float kBoxFiguresBelow = 0.2f;

}  // namespace

Matrix4 RenderQueue::shapeMatrix(const Renderer& r) {
    const Transform& t = r.transform();
    const Vector3 s = t.lossyScale();
    const Quaternion q = t.rotation();
    return Matrix4::trs(t.position() + q * Vector3::scale(s, r.boundsCenter), q,
                        Vector3::scale(s, r.boundsSize));
}

void RenderQueue::addShape(RenderShape shape, const ShapeInstance& instance) {
    if (instance.color.a < 0.999f) {
        const float d = (instance.model.translation() - cameraPosition).magnitude();
        transparent.push_back({shape, instance, d});
        return;
    }
    opaque[static_cast<std::size_t>(shape)].push_back(instance);
}

void RenderQueue::addCharacter(const Renderer& r, const Animator& animator, float dt) {
    PoseSlot& slot = poses_[&animator];
    slot.seen = collectCount_;
    // How fast the figure really crosses the ground, smoothed over a few frames, for
    // characters whose controllers set no speed of their own.
    const Vector3 at = r.transform().position();
    if (slot.placed && dt > 0) {
        Vector3 step = at - slot.lastPosition;
        step.y = 0;
        const float now = std::min(step.magnitude() / dt, 15.0f);  // a teleport is no sprint
        slot.groundSpeed += (now - slot.groundSpeed) * std::min(1.0f, dt * 10);
    }
    slot.placed = true;
    slot.lastPosition = at;
    // Figure space (feet at 0, one unit tall) onto the renderer's bounds: as tall as they
    // are, standing on their bottom face.
    const Transform& t = r.transform();
    const Vector3 s = t.lossyScale();
    const Quaternion q = t.rotation();
    // Standing on a wall (turned over onto it, up along its normal), a figure crawls.
    const bool onWall = (q * Vector3::up()).y < 0.5f;
    const std::vector<BodyPart>& parts =
        slot.pose.update(animator, animator.isActiveAndEnabled() ? dt : 0, slot.groundSpeed,
                         FigureLook::of(r.figure), r.color, onWall);
    const Vector3 feet = r.boundsCenter - Vector3{0, r.boundsSize.y * 0.5f, 0};
    const Matrix4 figure = Matrix4::trs(t.position() + q * Vector3::scale(s, feet), q,
                                        s * r.boundsSize.y);
    // A hit lights the whole figure up for a moment, so that it reads at any distance.
    const float flash = slot.pose.hitFlash();
    const float emission = std::max(r.getFloat("_Emission"), flash * 0.8f);
    // A figure small in the view is drawn with boxes: its limbs are a few pixels across,
    // where a box looks the same as a capsule at a tenth of the triangles.
    const float tall = s.y * r.boundsSize.y;
    const float distance = std::max(0.1f, (t.position() - cameraPosition).magnitude());
    const bool far = tall * projection.row(1).y < kBoxFiguresBelow * distance;
    for (const BodyPart& p : parts) {
        if (far && p.detail) continue;
        Color c = p.color;
        if (flash > 0) c = Color::lerp(c, Color{1, 0.95f, 0.85f, c.a}, flash * 0.7f);
        addShape(far ? RenderShape::Box : p.shape,
                 {figure * p.transform, c, std::max(emission, p.glow)});
    }
    // A dark patch on the ground under the feet shows where the figure stands, far
    // cheaper than a shadow map on software drawing.
    if (blobShadows) {
        const float across = tall * 0.3f;
        const Vector3 ground = t.position() + q * Vector3::scale(s, feet) + Vector3{0, 0.03f, 0};
        contactShadows.push_back({ground, 0.55f, across, 0, across});
    }
    ++characters;
}

void RenderQueue::addContactShadow(const Renderer& r) {
    const Matrix4 m = shapeMatrix(r);
    const Transform* parent = r.transform().parent();
    Vector3 centre = m.translation();
    centre.y = (parent ? parent->position().y : centre.y - m.column(1).xyz().magnitude() * 0.5f) + 0.03f;
    // The longer of the box's sides on the ground, a little past it as a shadow spreads.
    Vector3 x = m.column(0).xyz(), z = m.column(2).xyz();
    x.y = z.y = 0;
    if (x.sqrMagnitude() < z.sqrMagnitude()) std::swap(x, z);
    const Vector3 along = x * 0.65f;
    contactShadows.push_back({centre, 0.6f, along.x, along.z, z.magnitude() * 0.65f});
}

void RenderQueue::leaveOutOccluded() {
    // The nearest buildings (the surfaces are near first) hide nearly all that is hidden;
    // far ones cover a few cells each.
    constexpr int kMaxOccluders = 48;
    occlusion_.begin(projection * view);
    int occluders = 0;
    for (const ShapeInstance& s : surfaces) {
        if (occluders == kMaxOccluders) break;
        if (static_cast<SurfacePattern>(s.surface) == SurfacePattern::Road) continue;
        occlusion_.addOccluder(s.model);
        ++occluders;
    }
    const auto hidden = [this](const ShapeInstance& i) { return occlusion_.hides(i.model); };
    std::size_t left = 0;
    for (auto& list : opaque) left += std::erase_if(list, hidden);
    left += std::erase_if(surfaces, hidden);
    occluded = static_cast<int>(left);
}

void RenderQueue::addLights(World& world) {
    const float now = world.time().time();
    const Frustum seen(projection * view);
    for (const LightFlash* f : world.findObjectsOfType<LightFlash>()) {
        const float strength = f->strength(now) * f->intensity;
        if (strength <= 0) continue;
        const Vector3 at = f->transform().position();
        const Vector3 reach{f->range, f->range, f->range};
        if (!seen.intersects(at - reach, at + reach)) continue;
        lights.push_back({at, f->range, f->color * strength});
    }
    // What a flash adds to the view: its strength over the square of its distance, as far
    // as its own range.
    const auto weight = [this](const PointLight& l) {
        const float d = std::max((l.position - cameraPosition).magnitude(), l.range);
        return (l.color.r + l.color.g + l.color.b) * l.range * l.range / (d * d);
    };
    std::sort(lights.begin(), lights.end(),
              [&](const PointLight& a, const PointLight& b) { return weight(a) > weight(b); });
    if (lights.size() > kMaxLights) lights.resize(kMaxLights);
}

void RenderQueue::addLines(World& world) {
    for (LineRenderer* line : world.findObjectsOfType<LineRenderer>()) {
        if (!line->isActiveAndEnabled() || line->positionCount() < 2) continue;
        const std::vector<Vector3> pts = line->worldPositions();
        const std::size_t n = pts.size();
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const Vector3 a = pts[i], b = pts[i + 1];
            const Vector3 dir = b - a;
            if (dir.sqrMagnitude() < 1e-10f) continue;
            const float ta = static_cast<float>(i) / static_cast<float>(n - 1);
            const float tb = static_cast<float>(i + 1) / static_cast<float>(n - 1);
            // Broadside to the camera, so a thin line never shows edge-on.
            Vector3 side = Vector3::cross(dir, cameraPosition - (a + b) * 0.5f);
            if (side.sqrMagnitude() < 1e-10f) side = Vector3::cross(dir, Vector3::up());
            side = side.normalized() * 0.5f;
            const float wa = line->startWidth + (line->endWidth - line->startWidth) * ta;
            const float wb = line->startWidth + (line->endWidth - line->startWidth) * tb;
            const Color ca = Color::lerp(line->startColor, line->endColor, ta);
            const Color cb = Color::lerp(line->startColor, line->endColor, tb);
            const LineVertex a0{a - side * wa, ca}, a1{a + side * wa, ca};
            const LineVertex b0{b - side * wb, cb}, b1{b + side * wb, cb};
            lineTriangles.insert(lineTriangles.end(), {a0, b0, b1, a0, b1, a1});
        }
    }
}

void RenderQueue::addParticles(World& world) {
    for (ParticleSystem* ps : world.findObjectsOfType<ParticleSystem>()) {
        if (!ps->isActiveAndEnabled()) continue;
        for (const auto& p : ps->particles()) {
            const float life =
                p.startLifetime > 0 ? std::clamp(p.remainingLifetime / p.startLifetime, 0.0f, 1.0f)
                                    : 0.0f;
            // Puffs grow and fade as they age.
            Color c = ps->startColor;
            c.a *= life;
            const float size = ps->startSize * (ps->sizeGrowth + (1 - ps->sizeGrowth) * life);
            (ps->glow ? glowing : particles).push_back({p.position, size, c});
        }
    }
    // Added light needs no order; what is blended over does, far first.
    std::sort(particles.begin(), particles.end(),
              [this](const ParticleSprite& a, const ParticleSprite& b) {
                  return (a.position - cameraPosition).sqrMagnitude() >
                         (b.position - cameraPosition).sqrMagnitude();
              });
}

void RenderQueue::collect(World& world, const Camera& camera, float dt) {
    ++collectCount_;
    for (auto& list : opaque) list.clear();
    surfaces.clear();
    transparent.clear();
    lineTriangles.clear();
    particles.clear();
    glowing.clear();
    contactShadows.clear();
    lights.clear();
    renderersSeen = renderersCulled = characters = occluded = 0;

    view = camera.viewMatrix();
    projection = camera.projectionMatrix();
    cameraPosition = camera.transform().position();
    farPlane = camera.farClipPlane;

    const Material& skyMat = RenderSettings::skybox(world);
    // The sky material's colour tints the sky; its grey default leaves it as it is.
    const float exposure = skyMat.hasFloat("_Exposure") ? skyMat.getFloat("_Exposure") : 1.0f;
    const Color tint = skyMat.color * (2.0f * exposure);
    const SkyLook base;
    sky.zenith = base.zenith * tint;
    sky.horizon = base.horizon * tint;
    sky.zenith.a = sky.horizon.a = 1;
    sky.rotation = skyMat.getFloat("_Rotation");
    fogColor = sky.horizon;
    // Half the view is hidden by haze at about a third of the far plane.
    fogDensity = 0.83f / (0.3f * std::max(1.0f, farPlane));

    // The one culling pass of a drawn frame, against the view drawn.
    seen_.clear();
    if (RenderSystem* rs = world.findSystem<RenderSystem>()) {
        const int enabled = rs->renderersIn(Frustum(projection * view), seen_);
        std::erase_if(seen_, [this](const Renderer* r) {
            return r->drawDistance > 0 && (r->transform().position() - cameraPosition).sqrMagnitude() >
                                              r->drawDistance * r->drawDistance;
        });
        renderersSeen = static_cast<int>(seen_.size());
        renderersCulled = enabled - renderersSeen;
    }
    for (const Renderer* r : seen_) {
        if (r->shape == RenderShape::Capsule)
            if (const Animator* a = r->gameObject().getComponentInParent<Animator>()) {
                addCharacter(*r, *a, dt);
                continue;
            }
        if (r->contactShadow && blobShadows) addContactShadow(*r);
        if (r->surface != SurfacePattern::Plain && r->shape == RenderShape::Box && r->color.a >= 0.999f) {
            surfaces.push_back({shapeMatrix(*r), r->color, 0, static_cast<float>(r->surface)});
            continue;
        }
        addShape(r->shape, {shapeMatrix(*r), r->color, r->getFloat("_Emission")});
    }
    // Near first, so that hidden fragments fail the depth test before they are shaded.
    const auto nearFirst = [this](const ShapeInstance& a, const ShapeInstance& b) {
        return sqrDistance(a) < sqrDistance(b);
    };
    for (auto& list : opaque) std::sort(list.begin(), list.end(), nearFirst);
    std::sort(surfaces.begin(), surfaces.end(), nearFirst);
    // A shadow map would miss the shadows of what the view cannot see.
    if (blobShadows) leaveOutOccluded();
    std::sort(transparent.begin(), transparent.end(),
              [](const TransparentShape& a, const TransparentShape& b) {
                  return a.distance > b.distance;
              });
    addLines(world);
    addParticles(world);
    addLights(world);
    std::erase_if(poses_, [this](const auto& e) { return e.second.seen != collectCount_; });
}

}  // namespace ember
