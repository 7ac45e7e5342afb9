#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>

#include "engine/math/MathUtil.h"
#include "engine/render/Mesh.h"

namespace ember::gl {
namespace {

static_assert(sizeof(Matrix4) == 64 && sizeof(Color) == 16, "instance layout");
constexpr GLsizei kInstanceStride = sizeof(ShapeInstance);
constexpr std::size_t kColorOffset = offsetof(ShapeInstance, color),
                      kEmissionOffset = offsetof(ShapeInstance, emission);

// Round shapes whose radius on screen is under this many pixels are drawn coarse: their
// facets then stay under half a pixel deep.
constexpr float kCoarseBelowPixels = 10;
// Shapes whose radius on screen is under this are left out: at most a pixel or two of
// colour, where each still costs the whole way through the rasteriser.
constexpr float kHiddenBelowPixels = 1;
// The opaque shapes are drawn in bands by distance, these many metres out and the rest.
constexpr std::array<float, 5> kDrawBands{15, 30, 60, 120, std::numeric_limits<float>::infinity()};
// The shadow map's view is the sun's: distance from the camera orders nothing there.
constexpr std::array<float, 1> kOneBand{std::numeric_limits<float>::infinity()};

const Vector3 kSun = Vector3{-0.35f, 0.8f, -0.5f}.normalized();

// The lit shapes: the sun and the sky's light per corner, fog per pixel, in variants that
// a software rasteriser tells apart by what it must interpolate across each triangle:
// FLAT_FACES for shapes whose faces are flat (boxes, planes: the colour is one per face),
// SEE_THROUGH for the shapes that carry an alpha, SHADOWS to keep the sun's share apart and
// dim it where the shadow map says, LIGHTS for the flashes, which need the camera vector.
// Without them an opaque box interpolates nothing and does no more per pixel than the fog.
const char* kShapeVertex = R"(
#if defined(SURFACES) && SURFACES == 1
const float kBay = 3.2;  // metres a window bay at least
#elif defined(SURFACES) && SURFACES == 2
const float kBay = 1.6;
#else
const float kBay = 1.5;
#endif
const float kStorey = 4.0, kCoping = 0.7;  // metres
#ifdef FLAT_FACES
#define FACE flat
#else
#define FACE
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
layout(location = 7) in float aEmission;
uniform mat4 uViewProj;
uniform vec3 uCamera;
uniform vec3 uSun;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
#ifdef LIGHTS
out vec3 vFromCamera;
#endif
// Lit, or with SHADOWS the part the sun does not light. With SURFACES the light alone: the
// colour is worked out per pixel from the pattern.
#ifdef SEE_THROUGH
FACE out vec4 vColor;
#else
FACE out vec3 vColor;
#endif
#ifdef SHADOWS
uniform mat4 uLightViewProj;
FACE out vec3 vSunLit;
out vec4 vLight;
#endif
#ifdef LIGHTS
FACE out vec3 vNormal;
#endif
#ifdef SURFACES
// What the pattern needs, worked out per corner so that a pixel does as little as it can.
out vec2 vOnFace;     // façades: bays across the face, storeys up from its foot; roads: metres along, across
flat out vec4 vFace;  // façades: middle storey with windows, half their span, the coping's foot in storeys, variety
                      // roads: half length, half width
flat out vec3 vBase;  // the box's colour
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
#ifdef LIGHTS
    vFromCamera = world.xyz - uCamera;
#endif
    // Lit per corner: the shapes are flat or smooth, so per pixel would add little. The
    // cofactors turn normals as the inverse transpose does, up to a scale the normalising
    // drops, without inverting a matrix at every corner.
    mat3 m = mat3(aModel);
    mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vec3 n = normalize(cofactors * aNormal) * sign(dot(m[0], cofactors[0]));
    float lit = max(dot(n, uSun), 0.0);
#ifdef LIGHTS
    vNormal = n;
#endif
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    float glow = clamp(aEmission, 0.0, 1.0);
#ifdef SURFACES
    vec3 s = vec3(length(m[0]), length(m[1]), length(m[2]));
    vec3 p = aPosition * s;
    vBase = aColor.rgb;
    vec3 albedo = vec3(1.0);
#if SURFACES == 4
    bool alongX = s.x > s.z;
    vOnFace = alongX ? p.xz : p.zx;
    vFace = vec4(0.5 * max(s.x, s.z), 0.5 * min(s.x, s.z), 0.0, 0.0);
#else
    bool facesX = abs(aNormal.x) > 0.5;
    float width = facesX ? s.z : s.x;
    float storeys = floor((s.y - kCoping) / kStorey);
    float variety = fract(dot(aModel[3].xz, vec2(0.0713, 0.0391)));
    // Roofs are darker and have no windows: their pixels sit below the ground floor.
    bool roof = abs(aNormal.y) > 0.5;
    float bays = max(1.0, floor(width / kBay));
    vOnFace = roof ? vec2(0.0, -1.0)
                   : vec2(((facesX ? p.z : p.x) + 0.5 * width) * (bays / width), (p.y + 0.5 * s.y) * (1.0 / kStorey));
    if (roof) albedo = vec3(0.55);
    vFace = vec4(0.5 * storeys - 0.5, 0.5 * storeys, (s.y - kCoping) * (1.0 / kStorey), variety);
#endif
#else
    vec3 albedo = aColor.rgb;
#endif
    vec3 sunLit = albedo * vec3(1.0, 0.96, 0.88) * lit * (1.0 - glow);
    vec3 c = albedo * mix(ambient, vec3(1.0), glow);
#ifdef SHADOWS
    vSunLit = sunLit;
    vLight = uLightViewProj * world;
#else
    c += sunLit;
#endif
#ifdef SEE_THROUGH
    vColor = vec4(c, aColor.a);
#else
    vColor = c;
#endif
    gl_Position = uViewProj * world;
}
)";

// The patterns of SurfacePattern, as the albedo of a pixel of a face: storeys of 4 m and
// windows sized to divide the face evenly, so that every face ends on a whole bay. SURFACES
// is the pattern's number: one program each, because the software rasteriser runs every
// branch a pixel could take, and a pixel of one pattern should pay for that one alone.
const char* kSurfaces = R"(
#ifdef SURFACES
in vec2 vOnFace;
flat in vec4 vFace;
flat in vec3 vBase;
uniform vec3 uFogColor;
uniform vec3 uGlass;  // a pane's colour, the sky's light in it
// Tests read as "distance from a middle under a half span", which costs a pixel less than
// a pair of steps.
#if SURFACES == 4
vec3 surfaceAlbedo() {
    // Lane lines along the road and zebra crossings in the last metres of either end.
    float a = abs(vOnFace.y), end = vFace.x - abs(vOnFace.x), halfWidth = vFace.y;
    bool paint = abs(a - (halfWidth - 0.475)) < 0.075
              || (a < 0.08 && fract(vOnFace.x * (1.0 / 6.0)) < 0.5 && end > 4.5)
              || (abs(end - 2.3) < 1.5 && fract(a * (1.0 / 1.2)) < 0.55 && a < halfWidth - 0.7);
    vec3 c = paint ? vec3(0.85, 0.85, 0.8) : vBase;
    return a > halfWidth - 0.25 ? vec3(0.62, 0.62, 0.6) : c;  // the kerb
}
#else
vec3 surfaceAlbedo() {
    float u = vOnFace.x, v = vOnFace.y;
    float storey = floor(v), fu = fract(u), fv = v - storey;
    // The ground floor's shop fronts are wide and tall, under a band of colour.
    bool shop = storey < 1.0;
#if SURFACES == 1
    vec2 across = shop ? vec2(fract(u * 0.5), 0.42) : vec2(fu, 0.28);
    vec2 up = shop ? vec2(0.36, 0.36) : vec2(0.56, 0.26);
    bool inWindow = abs(across.x - 0.5) < across.y && abs(fv - up.x) < up.y;
#elif SURFACES == 2
    vec2 up = shop ? vec2(0.36, 0.36) : vec2(0.6, 0.25);
    bool inWindow = fu > 0.06 && abs(fv - up.x) < up.y;
#else
    bool inWindow = fu > 0.05 && (shop ? fv < 0.72 : fv > 0.04);
#endif
    inWindow = inWindow && abs(storey - vFace.x) < vFace.y;
    // Panes a little lighter or darker each, by a cheap hash of the window's place.
    float shade = fract(((u - fu) * 0.618 + storey * 0.382 + vFace.w) * 7.13);
    vec3 c = inWindow ? uGlass * (0.8 + 0.5 * shade) : vBase;
    vec3 awning = vFace.w < 0.5 ? vec3(0.75, 0.2, 0.15) : vec3(0.15, 0.45, 0.7);
    c = shop && abs(fv - 0.84) < 0.06 ? awning : c;
    return v >= vFace.z ? vBase * 1.12 : c;  // the coping
}
#endif
#endif
)";

const char* kShapeFragment = R"(
#ifdef FLAT_FACES
#define FACE flat
#else
#define FACE
#endif
#ifdef SEE_THROUGH
FACE in vec4 vColor;
#else
FACE in vec3 vColor;
#endif
#ifndef SURFACES
uniform vec3 uFogColor;
#endif
uniform float uFogDensity;
#ifdef SHADOWS
FACE in vec3 vSunLit;
in vec4 vLight;
uniform sampler2DShadow uShadow;
#endif
#ifdef LIGHTS
// The frame's flashes, from the camera, and 1 over their range squared; the unused ones
// black. Four always: the software rasteriser would run a loop's body for every pixel
// anyway, so a count saves nothing.
uniform vec4 uFlashes[4];
uniform vec3 uFlashColors[4];
FACE in vec3 vNormal;
in vec3 vFromCamera;
#endif
out vec4 fragColor;
void main() {
    vec3 c = vColor.rgb;
#ifdef SHADOWS
    float shade = 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0)
        shade = mix(0.25, 1.0, texture(uShadow, vec3(p.xy, p.z - 0.002)));
    c += vSunLit * shade;
#endif
#ifdef LIGHTS
    // A flash brightens what it reaches by its colour, the faces turned to it.
    vec3 flash = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        vec3 d = uFlashes[i].xyz - vFromCamera;
        float f = max(1.0 - dot(d, d) * uFlashes[i].w, 0.0) * clamp(dot(vNormal, d) + 1.0, 0.0, 1.0);
        flash += uFlashColors[i] * (f * f);
    }
    c *= 1.0 + flash;
#endif
#ifdef SURFACES
    c *= surfaceAlbedo();
#endif
    // Exponential-squared fog by the depth in the view, which the rasteriser has at hand
    // (its w is 1 over it): no camera vector to carry across every triangle, and no root.
    float depth = uFogDensity / gl_FragCoord.w;
    float dd = depth * depth;
    c = mix(uFogColor, c, exp(-dd));
#ifdef SEE_THROUGH
    fragColor = vec4(c, vColor.a);
#else
    fragColor = vec4(c, 1.0);
#endif
}
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPosition, 1.0); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole screen at the far plane; drawn after the opaque shapes, so
// only uncovered pixels run it. Points of the far plane share one clip w, so the view ray
// can be worked out per corner and interpolated.
// Clipped at the horizon: below it the sky is one colour, which the frame's colour clear
// writes for next to nothing; a pass there would depth-test every pixel under the city.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec3 uCamera;
uniform vec2 uTurn;  // cosine and sine of the sky's rotation
out vec3 vRay;
out vec2 vTurned;  // the ray across, turned with the sky, at the clouds' scale
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = far.xyz / far.w - uCamera;
    vTurned = vec2(uTurn.x * vRay.x - uTurn.y * vRay.z, uTurn.y * vRay.x + uTurn.x * vRay.z) * 0.12;
    gl_ClipDistance[0] = vRay.y;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Every pixel the view leaves uncovered above the horizon runs this, so it does what it
// can per corner (the clouds' turn) and normalises only what it needs.
// The skyline: blocks beyond the city in the haze, as high as a hash of their column says.
// Columns are steps of a pseudo-angle round the horizon (x over |x| + |z|, unfolded by the
// sign of z), which needs no arc tangent; two rows of blocks, the nearer darker.
const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
in vec2 vTurned;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSun;
uniform vec3 uSkyline;      // the far row of blocks
uniform vec3 uNearSkyline;  // the near row
uniform sampler2D uClouds;
out vec4 fragColor;
// Sine of the elevation of a block's top, 0.01 to 0.05, by column.
float blockTop(float column, float salt) {
    float h = fract(column * 0.6180339 + fract(column * column * salt));
    return 0.01 + 0.04 * h * h;
}
void main() {
    float inv = inversesqrt(dot(vRay, vRay));
    float y = vRay.y * inv;
    vec3 c = mix(uHorizon, uZenith, sqrt(min(y, 1.0)));
    // On a high flat layer that turns with the sky's rotation; the sun does not. They fade
    // out towards the horizon, gone below 0.02, where q means nothing.
    vec2 q = vTurned / max(vRay.y, 1e-6);
    float cloud = smoothstep(0.5, 0.8, texture(uClouds, q).r) * smoothstep(0.02, 0.25, y);
    c = mix(c, vec3(1.0), cloud * 0.7);
    float sun = max(dot(vRay, uSun) * inv, 0.0);
    float s4 = sun * sun;
    s4 *= s4;
    c += vec3(1.0, 0.9, 0.7) * (smoothstep(0.9975, 0.999, sun) * 2.0 + s4 * s4 * s4 * 0.15);
    float across = vRay.x / (abs(vRay.x) + abs(vRay.z));
    float round = vRay.z >= 0.0 ? across : sign(across) * 2.0 - across;
    float far = floor(round * 28.0), near = floor(round * 17.0 + 0.37);
    c = y < blockTop(far, 0.0137) ? uSkyline : c;
    c = y < blockTop(near, 0.0291) * 0.8 ? uNearSkyline : c;
    fragColor = vec4(c, 1.0);
}
)";

const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// A camera-facing quad per particle, from four corners of a strip and its instance data.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aCentre;
layout(location = 1) in float aSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 vColor;
out vec2 vLocal;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) - 0.5;
    vLocal = corner * 2.0;
    vColor = aColor;
    vec3 p = aCentre + (uRight * corner.x + uUp * corner.y) * aSize;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kParticleFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vLocal;
out vec4 fragColor;
void main() {
    // Transparent outside the disc rather than discarded: a shader that can discard has
    // its depth test after it on the software rasteriser, not before.
    float r = dot(vLocal, vLocal);
    fragColor = vec4(vColor.rgb, vColor.a * max(1.0 - r, 0.0));
}
)";

// A ground quad per contact shadow from four corners of a strip and its instance data,
// dark over its inner part; no discard, so its depth test comes first.
const char* kContactShadowVertex = R"(#version 330 core
layout(location = 0) in vec4 aCentre;  // on the ground, and the darkness in the middle
layout(location = 1) in vec3 aShape;   // half its length as a vector in x and z, half its width
uniform mat4 uViewProj;
out vec2 vLocal;
flat out float vDarkness;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vec2 along = aShape.xy;
    vec2 side = vec2(-along.y, along.x) * (aShape.z * inversesqrt(max(dot(along, along), 1e-8)));
    vec2 xz = aCentre.xz + along * corner.x + side * corner.y;
    vLocal = corner;
    vDarkness = aCentre.w;
    gl_Position = uViewProj * vec4(xz.x, aCentre.y, xz.y, 1.0);
}
)";

const char* kContactShadowFragment = R"(#version 330 core
in vec2 vLocal;
flat in float vDarkness;
out vec4 fragColor;
void main() {
    // Full darkness over the inner part, under the body that hides it, fading to the rim.
    float a = clamp((1.0 - dot(vLocal, vLocal)) * 2.0, 0.0, 1.0);
    fragColor = vec4(0.0, 0.0, 0.0, vDarkness * a);
}
)";

const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aFill;
layout(location = 5) in float aAmount;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out int vFill;
out float vAmount;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vFill = int(aFill + 0.5);
    vAmount = aAmount;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The depth of the opaque quads of the interface, laid before the view is drawn: the view's
// pixels under a panel then fail their depth test before they are shaded. The quads shrink
// by a unit on each side, so that no pixel the interface leaves uncovered is ever hidden.
const char* kCoverVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec2 aLocal;
uniform vec2 uScreen;
void main() {
    vec2 p = aPosition + (vec2(0.5) - aLocal) * 2.0;
    gl_Position = vec4(p / uScreen * 2.0 - 1.0, -1.0, 1.0);
}
)";

const char* kCoverFragment = R"(#version 330 core
void main() {}
)";

// One body for the five looks of interface batches (UiLook), each built with its own
// LOOK_ define, so that a flat panel costs a colour write and nothing else.
const char* kUiFragment = R"(
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in int vFill;
in float vAmount;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#if defined(LOOK_FLAT) || defined(LOOK_OPAQUE)
    fragColor = vColor;
#elif defined(LOOK_GLYPHS)
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
#elif defined(LOOK_PICTURE)
    fragColor = texture(uTexture, vUv) * vColor;
#else
    vec2 c = vLocal - 0.5;
    float alpha = 1.0;
    if (vFill == 1) {
        // Clockwise from twelve o'clock.
        float t = fract(atan(c.x, c.y) / 6.28318530718 + 1.0);
        if (t > vAmount) discard;
    } else {
        float r = length(c) * 2.0;
        float w = fwidth(r);
        alpha = 1.0 - smoothstep(1.0 - w, 1.0, r);
        if (vFill == 3) alpha *= smoothstep(0.7 - w, 0.7, r);
        if (alpha <= 0.0) discard;
    }
    fragColor = vColor * vec4(1.0, 1.0, 1.0, alpha);
#endif
}
)";

// A shader body after the version line and the defines that pick its variant.
std::string source(const char* defines, const char* body) {
    return std::string("#version 330 core\n") + defines + body;
}

// A vertex array with one buffer of its own, both made and bound for its attributes to follow.
void newVertexArray(GLuint& vao, GLuint& vbo) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
}

// A float attribute of the bound buffer; a divisor of 1 steps it once an instance.
void floatAttribute(GLuint location, GLint size, GLsizei stride, std::size_t offset, GLuint divisor = 0) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    if (divisor) glVertexAttribDivisor(location, divisor);
}

// The bound buffer's instances from `first` on, as the instanced attributes.
void instanceAttributes(std::size_t first = 0) {
    const std::size_t at = first * kInstanceStride;
    for (GLuint column = 0; column < 4; ++column)
        floatAttribute(2 + column, 4, kInstanceStride, at + column * 16, 1);
    floatAttribute(6, 4, kInstanceStride, at + kColorOffset, 1);
    floatAttribute(7, 1, kInstanceStride, at + kEmissionOffset, 1);
}

// Bilinear sampling of the bound 2D texture, edges clamped or repeating.
void linearSampling(GLint wrap) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Far blocks are mostly haze: the horizon's colour, a little darker and bluer; the nearer
// row, and the sky below the horizon, darker still.
Color farSkyline(const RenderQueue& q) { return q.sky.horizon * Color{0.78f, 0.82f, 0.9f, 1}; }
Color nearSkyline(const RenderQueue& q) { return farSkyline(q) * 0.82f; }

void setMatrix(GlProgram& p, const char* name, const Matrix4& m) {
    glUniformMatrix4fv(p.uniform(name), 1, GL_FALSE, m.data());
}
void setVec3(GlProgram& p, const char* name, const Vector3& v) { glUniform3f(p.uniform(name), v.x, v.y, v.z); }
void setRgb(GlProgram& p, const char* name, const Color& c) { glUniform3f(p.uniform(name), c.r, c.g, c.b); }

}  // namespace

GlRenderer::GlRenderer(const FontAtlas& font, Options options) : font_(font), options_(options) {
    if (epoxy_gl_version() < 33)
        throw std::runtime_error("OpenGL 3.3 is needed, the driver offers " +
                                 std::to_string(epoxy_gl_version() / 10) + "." +
                                 std::to_string(epoxy_gl_version() % 10));
    depth_ = std::make_unique<GlProgram>("shadow", kDepthVertex, kDepthFragment);
    sky_ = std::make_unique<GlProgram>("sky", kSkyVertex, kSkyFragment);
    lines_ = std::make_unique<GlProgram>("line", kLineVertex, kLineFragment);
    particles_ = std::make_unique<GlProgram>("particle", kParticleVertex, kParticleFragment);
    contactShadows_ = std::make_unique<GlProgram>("contact shadow", kContactShadowVertex, kContactShadowFragment);
    const char* looks[] = {"#define LOOK_FLAT\n", "#define LOOK_SHAPED\n", "#define LOOK_GLYPHS\n",
                           "#define LOOK_PICTURE\n", "#define LOOK_OPAQUE\n"};
    for (std::size_t i = 0; i < ui_.size(); ++i)
        ui_[i] = std::make_unique<GlProgram>("interface", kUiVertex, source(looks[i], kUiFragment).c_str());
    cover_ = std::make_unique<GlProgram>("interface cover", kCoverVertex, kCoverFragment);
    buildMeshes();
    buildClouds();
    glGenVertexArrays(1, &emptyVao_);

    newVertexArray(lineVao_, lineVbo_);
    floatAttribute(0, 3, sizeof(LineVertex), offsetof(LineVertex, position));
    floatAttribute(1, 4, sizeof(LineVertex), offsetof(LineVertex, color));

    newVertexArray(particleVao_, particleVbo_);
    const GLsizei ps = sizeof(ParticleSprite);
    floatAttribute(0, 3, ps, offsetof(ParticleSprite, position), 1);
    floatAttribute(1, 1, ps, offsetof(ParticleSprite, size), 1);
    floatAttribute(2, 4, ps, offsetof(ParticleSprite, color), 1);

    newVertexArray(shadowVao_, shadowVbo_);
    const GLsizei cs = sizeof(ContactShadow);
    floatAttribute(0, 4, cs, offsetof(ContactShadow, centre), 1);
    floatAttribute(1, 3, cs, offsetof(ContactShadow, alongX), 1);

    newVertexArray(uiVao_, uiVbo_);
    const GLsizei us = sizeof(UiVertex);
    floatAttribute(0, 2, us, offsetof(UiVertex, position));
    floatAttribute(1, 2, us, offsetof(UiVertex, uv));
    floatAttribute(2, 2, us, offsetof(UiVertex, local));
    floatAttribute(3, 4, us, offsetof(UiVertex, color));
    floatAttribute(4, 1, us, offsetof(UiVertex, fill));
    floatAttribute(5, 1, us, offsetof(UiVertex, amount));
    glBindVertexArray(0);

    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.pixels().data());
    linearSampling(GL_CLAMP_TO_EDGE);

    if (options_.shadows) {
        glGenTextures(1, &shadowTexture_);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options_.shadowMapSize, options_.shadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        linearSampling(GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) options_.shadows = false;  // lit without shadows rather than not at all
    }
    const std::string shadows = options_.shadows ? "#define SHADOWS\n" : "";
    const auto shapeProgram = [&](const std::string& defines) {
        const std::string fragment = source(defines.c_str(), kSurfaces) + kShapeFragment;
        return std::make_unique<GlProgram>("shape", source(defines.c_str(), kShapeVertex).c_str(),
                                           fragment.c_str());
    };
    for (bool lit : {false, true}) {
        ShapePrograms& p = shapes_[lit ? 1 : 0];
        const std::string defines = shadows + (lit ? "#define LIGHTS\n" : "");
        p.flat = shapeProgram(defines + "#define FLAT_FACES\n");
        p.round = shapeProgram(defines);
        p.seeThrough = shapeProgram(defines + "#define SEE_THROUGH\n");
        for (std::size_t k = 0; k < p.surfaces.size(); ++k)
            p.surfaces[k] = shapeProgram(defines + "#define FLAT_FACES\n#define SURFACES " + std::to_string(k + 1) + "\n");
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

GlRenderer::~GlRenderer() {
    const auto release = [](ShapeMesh& m) {
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
        glDeleteBuffers(1, &m.instances);
        glDeleteVertexArrays(1, &m.vao);
    };
    for (auto& levels : meshes_)
        for (ShapeMesh& m : levels) release(m);
    for (ShapeMesh& m : surfaceBoxes_) release(m);
    const GLuint buffers[] = {lineVbo_, particleVbo_, shadowVbo_, uiVbo_};
    glDeleteBuffers(4, buffers);
    const GLuint arrays[] = {emptyVao_, lineVao_, particleVao_, shadowVao_, uiVao_};
    glDeleteVertexArrays(5, arrays);
    glDeleteTextures(1, &fontTexture_);
    glDeleteTextures(1, &cloudTexture_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    for (auto& [key, image] : images_) glDeleteTextures(1, &image.id);
}

std::string GlRenderer::deviceName() {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r ? r : "unknown";
}

void GlRenderer::buildClouds() {
    // Tiling value noise of a few octaves; the sky thresholds it into clouds.
    constexpr int kSize = 128;
    std::vector<float> lattice(static_cast<std::size_t>(kSize * kSize));
    std::uint32_t seed = 0x9E3779B9u;
    for (float& v : lattice) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    }
    const auto at = [&](int x, int y) {
        return lattice[static_cast<std::size_t>(((y + kSize) % kSize) * kSize + (x + kSize) % kSize)];
    };
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize * kSize));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float sum = 0, weight = 0, amp = 1;
            for (int cell = 32; cell >= 4; cell /= 2) {
                const float fx = static_cast<float>(x) / static_cast<float>(cell), fy = static_cast<float>(y) / static_cast<float>(cell);
                const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
                float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
                tx = tx * tx * (3 - 2 * tx);
                ty = ty * ty * (3 - 2 * ty);
                const int step = kSize / cell;  // lattice points of this octave around the tile
                const auto v = [&](int i, int j) { return at((i % step) * 7 + cell, (j % step) * 13 + cell); };
                const float a = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * tx;
                const float b = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * tx;
                sum += (a + (b - a) * ty) * amp;
                weight += amp;
                amp *= 0.5f;
            }
            pixels[static_cast<std::size_t>(y * kSize + x)] = static_cast<std::uint8_t>(std::clamp(sum / weight, 0.0f, 1.0f) * 255);
        }
    glGenTextures(1, &cloudTexture_);
    glBindTexture(GL_TEXTURE_2D, cloudTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    linearSampling(GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GlRenderer::buildMeshes() {
    // The shapes at each detail, then a box for each surface pattern.
    const std::size_t shapeMeshes = meshes_.size() * kDetailLevels;
    for (std::size_t n = 0; n < shapeMeshes + surfaceBoxes_.size(); ++n) {
        const bool patterned = n >= shapeMeshes;
        const std::size_t s = n / kDetailLevels, level = patterned ? 0 : n % kDetailLevels;
        const auto shape = patterned ? RenderShape::Box : static_cast<RenderShape>(s);
        const Mesh mesh = Mesh::of(shape, static_cast<MeshDetail>(level));
        ShapeMesh& m = patterned ? surfaceBoxes_[n - shapeMeshes] : meshes_[s][level];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vertices);
        glGenBuffers(1, &m.indices);
        glGenBuffers(1, &m.instances);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        floatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
        floatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(mesh.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, m.instances);
        instanceAttributes();
        glBindVertexArray(0);
    }
}

void GlRenderer::splitByDetail(const RenderQueue& q, int height) {
    // A shape's radius on screen in pixels is its half size over its distance, times this.
    const float pixelsPerSlope = q.projection.row(1).y * static_cast<float>(height) * 0.5f;
    for (int s = 0; s < kRenderShapeCount; ++s) {
        const auto shape = static_cast<RenderShape>(s);
        auto& levels = byDetail_[static_cast<std::size_t>(s)];
        for (auto& l : levels) l.clear();
        const bool faceted = shape != RenderShape::Box && shape != RenderShape::Plane;
        for (const ShapeInstance& i : q.shapes(shape)) {
            const Matrix4& m = i.model;
            const float size = std::max({m.column(0).xyz().magnitude(), m.column(1).xyz().magnitude(),
                                         m.column(2).xyz().magnitude()});
            const float radius = size * 0.5f * pixelsPerSlope;  // times the distance
            const float distance = (m.translation() - q.cameraPosition).magnitude();
            if (radius < kHiddenBelowPixels * distance) continue;
            const bool small = faceted && radius < kCoarseBelowPixels * distance;
            levels[small ? 1 : 0].push_back(i);  // near first stays near first
        }
    }
}

void GlRenderer::uploadInstances(ShapeMesh& m, const ShapeInstance* data, std::size_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    const auto bytes = static_cast<GLsizeiptr>(count * sizeof(ShapeInstance));
    if (count > m.instanceCapacity) {
        m.instanceCapacity = std::max(count, m.instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.instanceCapacity * sizeof(ShapeInstance)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
}

void GlRenderer::drawInstances(ShapeMesh& m, std::size_t first, std::size_t count) {
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    instanceAttributes(first);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
}

void GlRenderer::drawOpaque(const RenderQueue& q, std::span<const float> bands, GlProgram& flat, GlProgram& round,
                            const SurfacePrograms* surfaces) {
    // Every list is near first, but a list drawn after another would still shade its near
    // shapes over the other's far ones. So each list is drawn in bands of distance, all the
    // lists' nearest band first; on a street view that leaves almost no pixel shaded twice.
    std::array<std::size_t, kSurfacePatterns> surfaceFrom{};
    std::array<std::array<std::size_t, kDetailLevels>, kRenderShapeCount> shapeFrom{};
    const auto drawBand = [&q](ShapeMesh& m, const std::vector<ShapeInstance>& list, std::size_t& from, float within) {
        std::size_t to = from;
        while (to < list.size() && q.sqrDistance(list[to]) < within * within) ++to;
        if (to > from) drawInstances(m, from, to - from);
        from = to;
    };
    for (float within : bands) {
        for (std::size_t k = 0; k < surfaceBoxes_.size(); ++k) {
            if (surfaceFrom[k] == bySurface_[k].size()) continue;
            (surfaces ? *(*surfaces)[k] : flat).use();
            drawBand(surfaceBoxes_[k], bySurface_[k], surfaceFrom[k], within);
        }
        for (std::size_t s = 0; s < meshes_.size(); ++s)
            for (std::size_t level = 0; level < kDetailLevels; ++level) {
                const auto& list = byDetail_[s][level];
                if (shapeFrom[s][level] == list.size()) continue;
                const auto shape = static_cast<RenderShape>(s);
                (shape == RenderShape::Box || shape == RenderShape::Plane ? flat : round).use();
                drawBand(meshes_[s][level], list, shapeFrom[s][level], within);
            }
    }
}

void GlRenderer::drawShadowMap(const RenderQueue& q, Matrix4& lightViewProj) {
    // The lit square sits in front of the camera, on the ground it looks at; it moves in
    // whole texels so that shadow edges do not crawl as the camera moves.
    const Matrix4 invView = q.view.inverse();
    Vector3 forward = invView.multiplyVector(Vector3::forward());
    forward.y = 0;
    forward = forward.sqrMagnitude() > 1e-6f ? forward.normalized() : Vector3::forward();
    const float half = options_.shadowRange * 0.5f;
    Vector3 centre = q.cameraPosition + forward * (half * 0.8f);
    const Matrix4 lightView = Matrix4::lookAt(Vector3::zero(), kSun * -1.0f, Vector3::up());
    Vector3 lc = lightView.multiplyPoint3x4(centre);
    const float texel = options_.shadowRange / static_cast<float>(options_.shadowMapSize);
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    const float depth = 400;
    const Matrix4 proj = Matrix4::orthographic(lc.x - half, lc.x + half, lc.y - half, lc.y + half,
                                               lc.z - depth, lc.z + depth);
    lightViewProj = proj * lightView;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, options_.shadowMapSize, options_.shadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depth_->use();
    setMatrix(*depth_, "uLightViewProj", lightViewProj);
    glDisable(GL_CULL_FACE);  // planes and thin walls cast from both sides
    drawOpaque(q, kOneBand, *depth_, *depth_, nullptr);
    glEnable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::setSceneUniforms(GlProgram& p, const RenderQueue& q, const Matrix4& lightViewProj) {
    p.use();
    setMatrix(p, "uViewProj", q.projection * q.view);
    setMatrix(p, "uLightViewProj", lightViewProj);
    setVec3(p, "uSun", kSun);
    setVec3(p, "uCamera", q.cameraPosition);
    setRgb(p, "uFogColor", q.fogColor);
    setRgb(p, "uGlass", Color{0.10f, 0.13f, 0.18f, 1} + q.fogColor * 0.3f);
    glUniform1f(p.uniform("uFogDensity"), q.fogDensity);
    // Soft light from the whole sky, the horizon's share keeping walls in the shade from
    // going blue-black; the ground gives back a warm grey.
    setRgb(p, "uSkyAmbient", q.sky.zenith * 0.3f + q.sky.horizon * 0.35f + Color{0.12f, 0.12f, 0.12f, 0});
    setRgb(p, "uGroundAmbient", Color{0.32f, 0.3f, 0.27f, 1});
    glUniform1i(p.uniform("uShadow"), 0);
    if (q.lights.empty()) return;
    std::array<float, 4 * 4> flashes{};
    std::array<float, 3 * 4> colors{};
    for (std::size_t i = 0; i < std::min<std::size_t>(q.lights.size(), 4); ++i) {
        const PointLight& l = q.lights[i];
        const Vector3 d = l.position - q.cameraPosition;
        const float invRangeSq = 1 / std::max(l.range * l.range, 1e-4f);
        std::copy_n(std::array<float, 4>{d.x, d.y, d.z, invRangeSq}.begin(), 4, flashes.begin() + 4 * i);
        std::copy_n(std::array<float, 3>{l.color.r, l.color.g, l.color.b}.begin(), 3, colors.begin() + 3 * i);
    }
    glUniform4fv(p.uniform("uFlashes[0]"), 4, flashes.data());
    glUniform3fv(p.uniform("uFlashColors[0]"), 4, colors.data());
}

void GlRenderer::uploadUi(const UiDrawList& ui) {
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.vertices.size() * sizeof(UiVertex)),
                 ui.vertices.data(), GL_STREAM_DRAW);
}

void GlRenderer::drawCover(const Cover& cover) {
    if (!cover.ui || cover.ui->vertices.empty()) return;
    uploadUi(*cover.ui);
    cover_->use();
    glUniform2f(cover_->uniform("uScreen"), static_cast<float>(std::max(1, cover.width)),
                static_cast<float>(std::max(1, cover.height)));
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_ALWAYS);
    for (const UiBatch& b : cover.ui->batches)
        if (b.look == UiLook::Opaque)
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlRenderer::drawScene(const RenderQueue& q, int width, int height, const Cover& cover) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);

    // Once a frame, for the shadow map and the view alike.
    splitByDetail(q, height);
    for (std::size_t s = 0; s < meshes_.size(); ++s)
        for (std::size_t level = 0; level < kDetailLevels; ++level)
            uploadInstances(meshes_[s][level], byDetail_[s][level].data(), byDetail_[s][level].size());
    for (auto& list : bySurface_) list.clear();
    for (const ShapeInstance& i : q.surfaces)
        bySurface_[std::clamp<std::size_t>(static_cast<std::size_t>(i.surface), 1, bySurface_.size()) - 1].push_back(i);
    for (std::size_t k = 0; k < surfaceBoxes_.size(); ++k)
        uploadInstances(surfaceBoxes_[k], bySurface_[k].data(), bySurface_[k].size());
    Matrix4 lightViewProj;
    if (options_.shadows) drawShadowMap(q, lightViewProj);

    glViewport(0, 0, width, height);
    // The colour clear is the sky below the horizon; the sky's pass writes what is above it.
    const Color below = nearSkyline(q);
    glClearColor(below.r, below.g, below.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawCover(cover);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Flashes cost every pixel something, so frames without one draw without them.
    ShapePrograms& programs = shapes_[q.lights.empty() ? 0 : 1];
    for (GlProgram* p : {programs.flat.get(), programs.round.get(), programs.seeThrough.get()})
        setSceneUniforms(*p, q, lightViewProj);
    for (auto& p : programs.surfaces) setSceneUniforms(*p, q, lightViewProj);
    drawOpaque(q, kDrawBands, *programs.flat, *programs.round, &programs.surfaces);
    drawContactShadows(q);
    drawSky(q);
    drawTransparent(q, *programs.seeThrough);
    drawLines(q);
    drawParticles(q);
    glBindVertexArray(0);
}

void GlRenderer::drawSky(const RenderQueue& q) {
    const Matrix4 invViewProj = (q.projection * q.view).inverse();
    const float turn = q.sky.rotation * math::kDeg2Rad;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, cloudTexture_);
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_FALSE);
    glEnable(GL_CLIP_DISTANCE0);
    glBindVertexArray(emptyVao_);
    GlProgram& sky = *sky_;
    sky.use();
    setMatrix(sky, "uInvViewProj", invViewProj);
    setVec3(sky, "uCamera", q.cameraPosition);
    setRgb(sky, "uZenith", q.sky.zenith);
    setRgb(sky, "uHorizon", q.sky.horizon);
    setRgb(sky, "uSkyline", farSkyline(q));
    setRgb(sky, "uNearSkyline", nearSkyline(q));
    setVec3(sky, "uSun", kSun);
    glUniform2f(sky.uniform("uTurn"), std::cos(turn), std::sin(turn));
    glUniform1i(sky.uniform("uClouds"), 1);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_CLIP_DISTANCE0);
    glDepthMask(GL_TRUE);
}

void GlRenderer::drawContactShadows(const RenderQueue& q) {
    if (q.contactShadows.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    contactShadows_->use();
    setMatrix(*contactShadows_, "uViewProj", q.projection * q.view);
    glBindVertexArray(shadowVao_);
    glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(q.contactShadows.size() * sizeof(ContactShadow)),
                 q.contactShadows.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(q.contactShadows.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::drawTransparent(const RenderQueue& q, GlProgram& seeThrough) {
    if (q.transparent.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    seeThrough.use();
    // One at a time, far first; few things are see-through. Each gets fresh storage: writing
    // into a buffer the frame has drawn from would make a software rasteriser finish all it
    // was given so far and wait before going on.
    for (const TransparentShape& t : q.transparent) {
        ShapeMesh& m = meshes_[static_cast<std::size_t>(t.shape)][0];
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.instances);
        glBufferData(GL_ARRAY_BUFFER, sizeof(ShapeInstance), &t.instance, GL_STREAM_DRAW);
        m.instanceCapacity = 1;
        drawInstances(m, 0, 1);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::drawLines(const RenderQueue& q) {
    if (q.lineTriangles.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    lines_->use();
    setMatrix(*lines_, "uViewProj", q.projection * q.view);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(q.lineTriangles.size() * sizeof(LineVertex)),
                 q.lineTriangles.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(q.lineTriangles.size()));
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

void GlRenderer::drawParticles(const RenderQueue& q) {
    if (q.particles.empty() && q.glowing.empty()) return;
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    particles_->use();
    setMatrix(*particles_, "uViewProj", q.projection * q.view);
    // The view's first two rows are the camera's right and up in world space.
    const Vector4 r = q.view.row(0), u = q.view.row(1);
    setVec3(*particles_, "uRight", {r.x, r.y, r.z});
    setVec3(*particles_, "uUp", {u.x, u.y, u.z});
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const auto draw = [](const std::vector<ParticleSprite>& sprites) {
        if (sprites.empty()) return;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.size() * sizeof(ParticleSprite)),
                     sprites.data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(sprites.size()));
    };
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    draw(q.particles);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    draw(q.glowing);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

GLuint GlRenderer::textureFor(const std::shared_ptr<const Texture>& t) {
    auto it = images_.find(t.get());
    if (it != images_.end() && it->second.source.lock() == t) return it->second.id;
    GLuint id = 0;
    if (it != images_.end()) {
        id = it->second.id;  // the old picture at that address is gone: reuse its name
    } else {
        glGenTextures(1, &id);
    }
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
    linearSampling(GL_CLAMP_TO_EDGE);
    images_[t.get()] = {t, id};
    return id;
}

void GlRenderer::drawUi(const UiDrawList& ui, int width, int height, int uiWidth, int uiHeight) {
    // Pictures nobody shows any more are let go.
    for (auto it = images_.begin(); it != images_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
    if (ui.vertices.empty()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const float screenW = static_cast<float>(std::max(1, uiWidth)), screenH = static_cast<float>(std::max(1, uiHeight));
    for (auto& program : ui_) {
        program->use();
        glUniform2f(program->uniform("uScreen"), screenW, screenH);
        glUniform1i(program->uniform("uTexture"), 0);
    }
    glActiveTexture(GL_TEXTURE0);
    uploadUi(ui);
    for (const UiBatch& b : ui.batches) {
        ui_[static_cast<std::size_t>(b.look)]->use();
        if (b.look == UiLook::Opaque)
            glDisable(GL_BLEND);
        else
            glEnable(GL_BLEND);
        if (b.look == UiLook::Glyphs) glBindTexture(GL_TEXTURE_2D, fontTexture_);
        if (b.look == UiLook::Picture) {
            if (!b.texture || !b.texture->valid()) continue;
            glBindTexture(GL_TEXTURE_2D, textureFor(b.texture));
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

std::vector<std::uint8_t> GlRenderer::readPixels(int width, int height) const {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The interface blends into alpha too; a screenshot is opaque.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
}

}  // namespace ember::gl
