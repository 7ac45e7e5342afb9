#pragma once
// Draws a RenderQueue and a UiDrawList with OpenGL 3.3 core: instanced shapes lit by one
// sun with a shadow map, hemisphere ambient and distance fog; the sky with its rotation
// behind them; see-through shapes, line ribbons and particle sprites blended on top; then
// the interface. Needs a current context; every call must come from the thread that owns it.

#include <epoxy/gl.h>

#include <array>
#include <span>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/FontAtlas.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/gl/GlProgram.h"

namespace ember::gl {

// The interface that will be drawn over the view (drawUi's list and units): the view
// leaves out what its opaque quads will hide.
struct Cover {
    const UiDrawList* ui = nullptr;
    int width = 0, height = 0;
};

class GlRenderer {
  public:
    struct Options {
        bool shadows = true;
        int shadowMapSize = 1024;
        float shadowRange = 120;  // metres across the lit area in front of the camera
    };

    // std::runtime_error naming what failed (shader build, missing GL 3.3).
    GlRenderer(const FontAtlas& font, Options options);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Clears and draws the world view into the current framebuffer of the given size.
    void drawScene(const RenderQueue& queue, int width, int height, const Cover& cover = {});
    // Draws the interface over whatever is there. The list is in interface units of
    // uiWidth x uiHeight (the window in screen coordinates); the framebuffer has
    // width x height pixels.
    void drawUi(const UiDrawList& ui, int width, int height, int uiWidth, int uiHeight);
    // The back buffer as RGBA rows bottom-up.
    std::vector<std::uint8_t> readPixels(int width, int height) const;

    // The driver's name of the device ("llvmpipe (LLVM ...)" under software drawing).
    static std::string deviceName();

  private:
    static constexpr std::size_t kSurfacePatterns = 4;  // SurfacePattern but Plain
    using SurfacePrograms = std::array<std::unique_ptr<GlProgram>, kSurfacePatterns>;
    struct ShapeMesh {
        GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
        GLsizei indexCount = 0;
        std::size_t instanceCapacity = 0;
    };
    void buildMeshes();
    void buildClouds();
    void uploadInstances(ShapeMesh& m, const ShapeInstance* data, std::size_t count);
    void splitByDetail(const RenderQueue& q, int height);
    // Boxes and planes with `flat`, the round shapes with `round`, patterned boxes (first in
    // each band of distance: they are the big walls that hide the most) with `surfaces`, one
    // program a pattern, or `flat` when null. `bands` are the distances from the camera
    // (metres, rising, the last infinite) the lists are drawn in.
    void drawOpaque(const RenderQueue& q, std::span<const float> bands, GlProgram& flat, GlProgram& round,
                    const SurfacePrograms* surfaces);
    // `count` of the instances uploaded to `m`, from `first` on.
    static void drawInstances(ShapeMesh& m, std::size_t first, std::size_t count);
    void drawShadowMap(const RenderQueue& q, Matrix4& lightViewProj);
    void drawContactShadows(const RenderQueue& q);
    void drawTransparent(const RenderQueue& q, GlProgram& seeThrough);
    void drawSky(const RenderQueue& q);
    void drawLines(const RenderQueue& q);
    void drawParticles(const RenderQueue& q);
    void drawCover(const Cover& cover);
    void uploadUi(const UiDrawList& ui);
    void setSceneUniforms(GlProgram& p, const RenderQueue& q, const Matrix4& lightViewProj);
    GLuint textureFor(const std::shared_ptr<const Texture>& t);

    const FontAtlas& font_;
    Options options_;
    struct ShapePrograms {
        std::unique_ptr<GlProgram> flat, round, seeThrough;
        SurfacePrograms surfaces;
    };
    std::array<ShapePrograms, 2> shapes_;  // without and with the frame's flashes
    std::unique_ptr<GlProgram> depth_, lines_, particles_, contactShadows_;
    std::unique_ptr<GlProgram> sky_;  // above the horizon
    std::array<std::unique_ptr<GlProgram>, 5> ui_;  // by UiLook
    std::unique_ptr<GlProgram> cover_;
    static constexpr std::size_t kDetailLevels = 2;  // by MeshDetail
    std::array<std::array<ShapeMesh, kDetailLevels>, kRenderShapeCount> meshes_{};
    // The frame's opaque instances of each shape by the detail they are drawn at.
    std::array<std::array<std::vector<ShapeInstance>, kDetailLevels>, kRenderShapeCount> byDetail_;
    // By SurfacePattern less one: the programs, boxes and this frame's instances.
    std::array<ShapeMesh, kSurfacePatterns> surfaceBoxes_{};
    std::array<std::vector<ShapeInstance>, kSurfacePatterns> bySurface_;
    GLuint emptyVao_ = 0;
    GLuint lineVao_ = 0, lineVbo_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    GLuint shadowVao_ = 0, shadowVbo_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0;
    GLuint fontTexture_ = 0, cloudTexture_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    struct ImageTexture {
        std::weak_ptr<const Texture> source;
        GLuint id = 0;
    };
    std::unordered_map<const Texture*, ImageTexture> images_;
};

}  // namespace ember::gl
