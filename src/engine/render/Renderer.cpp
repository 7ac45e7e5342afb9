/*
 * Keeps a renderer in its world's render list while it is enabled, and works out its world box
 * from the transform each time one is asked for. Colours set by name go to one of two stores: the
 * color field for the main colour, properties for the rest.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace ember {

EMBER_REGISTER(Renderer)

void Renderer::describe(Reflect<Renderer>& r) {
    r.field("shape", &Renderer::shape)
        .field("color", &Renderer::color)
        .field("boundsCenter", &Renderer::boundsCenter)
        .field("boundsSize", &Renderer::boundsSize)
        .field("properties", &Renderer::properties)
        .field("surface", &Renderer::surface)
        .field("drawDistance", &Renderer::drawDistance, atLeast(0))
        .field("figure", &Renderer::figure)
        .field("contactShadow", &Renderer::contactShadow);
}

void Renderer::setColor(std::string_view name, const Color& value) {
    if (name == Material::kMainColor)
        color = value;
    else
        properties.setColor(name, value);
}

Color Renderer::getColor(std::string_view name) const {
    return name == Material::kMainColor ? color : properties.getColor(name);
}

void Renderer::bounds(Vector3& min, Vector3& max) const {
    const Transform& t = transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    const Vector3 s = t.lossyScale();
    const Vector3 c = p + q * Vector3::scale(s, boundsCenter);
    const Vector3 h = Vector3::scale(s, boundsSize) * 0.5f;
    const Vector3 ax = q * Vector3::right(), ay = q * Vector3::up(), az = q * Vector3::forward();
    // Each extent sums how far the three turned half sizes reach along that world axis; fabs also
    // keeps it positive under a negative scale. A box of size (2, 2, 4) turned 90 degrees about Y
    // has h = (1, 1, 2) and e = (2, 1, 1).
    const Vector3 e{std::fabs(ax.x * h.x) + std::fabs(ay.x * h.y) + std::fabs(az.x * h.z),
                    std::fabs(ax.y * h.x) + std::fabs(ay.y * h.y) + std::fabs(az.y * h.z),
                    std::fabs(ax.z * h.x) + std::fabs(ay.z * h.y) + std::fabs(az.z * h.z)};
    min = c - e;
    max = c + e;
}

bool Renderer::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    Vector3 min, max;
    bounds(min, max);
    return world().system<RenderSystem>().seenByAnyCamera(min, max);
}

void Renderer::onEnable() {
    auto& list = world().system<RenderSystem>().renderers_;
    // The search keeps a repeated enable from listing the renderer twice, which would put it twice
    // into renderersIn's result.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Renderer::onDisable() {
    if (RenderSystem* rs = world().findSystem<RenderSystem>()) std::erase(rs->renderers_, this);
}

}  // namespace ember
