/*
 * Checks the matrix layout, the transforms, the inverse and the projections, mainly by sending
 * points through them and comparing with results reached another way. The view looks along +z and
 * clip space runs from -1 to 1 on all axes, which the projection and look-at tests rely on
 * together.
 */
#include "engine/math/Matrix4.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/math/MathTestUtil.h"

namespace ember {
namespace {

// A point behind the camera has w at or below zero here. It is rejected before the division, which
// would otherwise flip its signs and could bring it back into the cube.
bool insideNdc(Vector4 clip) {
    if (clip.w <= 0.0f) return false;
    const Vector3 ndc = clip.xyz() / clip.w;
    return std::fabs(ndc.x) <= 1.0f && std::fabs(ndc.y) <= 1.0f && std::fabs(ndc.z) <= 1.0f;
}

TEST(Matrix4, LayoutIsColumnMajor) {
    const Matrix4 t = Matrix4::translate({1, 2, 3});
    // Element (row, column) sits at column * 4 + row, so the translation in column 3 fills 12 to
    // 14. Access by index takes the row first.
    EXPECT_EQ(t.data()[12], 1.0f);
    EXPECT_EQ(t.data()[13], 2.0f);
    EXPECT_EQ(t.data()[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t.transpose()(3, 0), 1.0f);
    EXPECT_EQ(Matrix4{}, Matrix4::identity());
}

TEST(Matrix4, TrsAppliesScaleThenRotationThenTranslation) {
    const Vector3 pos{5, -3, 2};
    const Quaternion rot = Quaternion::euler(30, 45, 60);
    const Vector3 scl{2, 0.5f, 3};
    const Matrix4 m = Matrix4::trs(pos, rot, scl);
    const Vector3 p{1, 2, 3};
    // Built step by step without a matrix: the point is scaled to (2, 1, 9), then rotated, then
    // moved. multiplyVector must give the same without the move.
    const Vector3 expected = rot * scale(p, scl) + pos;
    EXPECT_TRUE(near(m.multiplyPoint(p), expected, 1e-4f));
    EXPECT_TRUE(near(m.multiplyPoint3x4(p), expected, 1e-4f));
    EXPECT_TRUE(near(m.multiplyVector(p), rot * scale(p, scl), 1e-4f));
    EXPECT_TRUE(near(Matrix4::translate(pos) * Matrix4::rotate(rot) * Matrix4::scale(scl), m));
    EXPECT_TRUE(near(Matrix4::rotate(rot).multiplyVector(p), rot * p));
}

TEST(Matrix4, InverseUndoesTransforms) {
    // The perspective case matters because its last row is not (0, 0, 0, 1), so a shortcut meant
    // for rigid or affine transforms would fail on it.
    const Matrix4 cases[] = {
        Matrix4::trs({5, -3, 2}, Quaternion::euler(30, 45, 60), {2, 0.5f, 3}),
        Matrix4::trs({1000, 20, -500}, Quaternion::euler(-80, 190, 5), {1, 1, 1}),
        Matrix4::perspective(60, 16.0f / 9.0f, 0.1f, 100),
        Matrix4::lookAt({3, 4, 5}, {0, 1, 0}),
    };
    for (const Matrix4& m : cases) {
        SCOPED_TRACE(::testing::PrintToString(m));
        EXPECT_TRUE(near(m.inverse() * m, Matrix4::identity(), 1e-4f));
        EXPECT_TRUE(near(m * m.inverse(), Matrix4::identity(), 1e-4f));
    }
    EXPECT_FLOAT_EQ(Matrix4::scale({2, 3, 4}).determinant(), 24.0f);
    // A scale of 0 on one axis cannot be undone; the answer is the zero matrix, not infinities.
    EXPECT_EQ(Matrix4::scale({1, 0, 1}).inverse(), Matrix4::zero());
}

TEST(Matrix4, PerspectiveLooksDownPositiveZ) {
    const Matrix4 proj = Matrix4::perspective(60, 1.5f, 0.5f, 50);
    EXPECT_TRUE(insideNdc(proj * Vector4(0, 0, 10, 1)));
    EXPECT_TRUE(insideNdc(proj * Vector4(1, -1, 5, 1)));
    // The mirror image of the first point, which only the test on w tells apart from something in
    // front of the camera.
    EXPECT_FALSE(insideNdc(proj * Vector4(0, 0, -10, 1)));
    EXPECT_FALSE(insideNdc(proj * Vector4(0, 0, 60, 1)));    // past far
    EXPECT_FALSE(insideNdc(proj * Vector4(0, 0, 0.4f, 1)));  // before near
    // Near and far planes land on -1 and +1; screen right and up keep their sign.
    EXPECT_NEAR(proj.multiplyPoint({0, 0, 0.5f}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(proj.multiplyPoint({0, 0, 50}).z, 1.0f, 1e-5f);
    EXPECT_GT(proj.multiplyPoint({1, 0, 5}).x, 0.0f);
    EXPECT_GT(proj.multiplyPoint({0, 1, 5}).y, 0.0f);
    // The top edge of the vertical field of view maps to y = 1.
    EXPECT_NEAR(proj.multiplyPoint({0, std::tan(30 * math::kDeg2Rad) * 5, 5}).y, 1.0f, 1e-5f);
}

TEST(Matrix4, LookAtAndPerspectiveFrameTheTarget) {
    const Vector3 eye{10, 5, -3};
    const Vector3 target{-2, 1, 7};
    const Matrix4 view = Matrix4::lookAt(eye, target);
    const Matrix4 viewProj = Matrix4::perspective(60, 1.0f, 0.1f, 100) * view;
    const Vector3 dir = (target - eye).normalized();

    // The target lies straight ahead in view space, at its distance from the eye: the offset (-12,
    // -4, 10) has length sqrt(260), about 16.1.
    EXPECT_TRUE(near(view.multiplyPoint(target), Vector3(0, 0, distance(eye, target)), 1e-4f));
    EXPECT_TRUE(insideNdc(viewProj * Vector4(target, 1)));
    EXPECT_FALSE(insideNdc(viewProj * Vector4(eye - dir * 5.0f, 1)));
    // Camera up stays on the up side of the screen.
    const Vector3 above = viewProj.multiplyPoint(target + Vector3::up());
    // The target itself projects to the centre, y = 0, so a point one unit above it must come out
    // positive.
    EXPECT_GT(above.y, 0.0f);
    // The view is the inverse of the camera's world transform.
    const Matrix4 camera = Matrix4::trs(eye, Quaternion::lookRotation(dir), Vector3::one());
    EXPECT_TRUE(near(view, camera.inverse(), 1e-4f));
    // Looking straight down still yields a proper rotation.
    const Matrix4 down = Matrix4::lookAt({0, 10, 0}, Vector3::zero());
    EXPECT_TRUE(near(down.multiplyPoint(Vector3::zero()), Vector3(0, 0, 10)));
    EXPECT_NEAR(down.determinant(), 1.0f, 1e-5f);
}

TEST(Matrix4, OrthographicMapsBoxToNdc) {
    const Matrix4 o = Matrix4::orthographic(-4, 4, -2, 2, 1, 11);
    EXPECT_TRUE(near(o.multiplyPoint({-4, -2, 1}), Vector3(-1, -1, -1)));
    EXPECT_TRUE(near(o.multiplyPoint({4, 2, 11}), Vector3(1, 1, 1)));
    // The middle of the box, with z = 6 halfway between 1 and 11, lands on the origin.
    EXPECT_TRUE(near(o.multiplyPoint({0, 0, 6}), Vector3(0, 0, 0)));
}

TEST(Matrix4, ProjectionsRejectEmptyFrustums) {
    // Each call spoils a single thing: no field of view, no aspect, near at 0, near equal to far,
    // no width.
    EXPECT_THROW(Matrix4::perspective(0, 1, 0.1f, 10), std::invalid_argument);
    EXPECT_THROW(Matrix4::perspective(60, 0, 0.1f, 10), std::invalid_argument);
    EXPECT_THROW(Matrix4::perspective(60, 1, 0, 10), std::invalid_argument);
    EXPECT_THROW(Matrix4::perspective(60, 1, 10, 10), std::invalid_argument);
    EXPECT_THROW(Matrix4::orthographic(1, 1, 0, 1, 0, 1), std::invalid_argument);
    // EXPECT_THROW checks only the type, so the exception is caught by hand to read its message.
    // With near 5 and far 2 the text has to name "far".
    try {
        Matrix4::perspective(60, 1, 5, 2);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("far"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace ember
