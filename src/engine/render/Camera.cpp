/*
 * Builds view and projection matrices from a camera's transform and lens settings, and uses them
 * to project points and test boxes. The matrices are made afresh on each call, so changed settings
 * take effect at once. Enabling appends a camera to the render system's list and main searches
 * that list from the front, so the first match wins.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Frustum.h"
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

// Unlike sees, this lets the exception for a bad lens setting reach the caller.
Vector3 Camera::worldToViewportPoint(const Vector3& p) const {
    const Vector4 v = viewMatrix() * Vector4(p, 1);
    const Vector4 c = projectionMatrix() * v;
    // A point level with the eye has no place in the view, so it reports the centre at distance
    // zero instead of dividing by zero.
    if (c.w == 0) return {0.5f, 0.5f, 0};
    return {(c.x / c.w + 1) * 0.5f, (c.y / c.w + 1) * 0.5f, v.z};
}

bool Camera::sees(const Vector3& min, const Vector3& max) const {
    try {
        return Frustum(projectionMatrix() * viewMatrix()).intersects(min, max);
    } catch (const std::invalid_argument&) {
        return false;  // reported when the camera was enabled
    }
}

void Camera::onEnable() {
    // Building the projection here is only a check: a bad setting is logged, and the camera still
    // joins the list.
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
