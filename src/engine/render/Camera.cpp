#include "engine/render/Camera.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace ember {

EMBER_REGISTER(Camera)

void Camera::describe(Reflect<Camera>& r) {
    r.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("aspect", &Camera::aspect);
}

Camera* Camera::main(World& world) {
    RenderSystem* rs = world.findSystem<RenderSystem>();
    if (!rs) return nullptr;
    for (Camera* c : rs->cameras())
        if (c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera")) return c;
    return nullptr;
}

Camera* Camera::main() {
    return main(World::current());
}

Matrix4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const Vector3 eye = t.position();
    return Matrix4::lookAt(eye, eye + t.forward(), t.up());
}

Matrix4 Camera::projectionMatrix() const {
    return Matrix4::perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

Vector3 Camera::worldToViewportPoint(const Vector3& p) const {
    const Vector4 v = viewMatrix() * Vector4(p, 1);
    const Vector4 c = projectionMatrix() * v;
    if (c.w == 0) return {0.5f, 0.5f, 0};
    return {(c.x / c.w + 1) * 0.5f, (c.y / c.w + 1) * 0.5f, v.z};
}

bool Camera::sees(const Vector3& min, const Vector3& max) const {
    Matrix4 m;
    try {
        m = projectionMatrix() * viewMatrix();
    } catch (const std::invalid_argument&) {
        return false;  // reported when the camera was enabled
    }
    // Clip-space planes of the frustum: w +- x, w +- y, w +- z >= 0.
    const Vector4 r0 = m.row(0), r1 = m.row(1), r2 = m.row(2), r3 = m.row(3);
    const Vector4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (const Vector4& pl : planes) {
        // The box corner furthest along the plane's normal.
        const Vector3 c{pl.x >= 0 ? max.x : min.x, pl.y >= 0 ? max.y : min.y,
                        pl.z >= 0 ? max.z : min.z};
        if (pl.x * c.x + pl.y * c.y + pl.z * c.z + pl.w < 0) return false;
    }
    return true;
}

void Camera::onEnable() {
    try {
        (void)projectionMatrix();
    } catch (const std::invalid_argument& e) {
        Log::error("Camera on " + gameObject().path() + ": " + e.what());
    }
    auto& list = world().system<RenderSystem>().cameras_;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::onDisable() {
    if (RenderSystem* rs = world().findSystem<RenderSystem>()) std::erase(rs->cameras_, this);
}

}  // namespace ember
