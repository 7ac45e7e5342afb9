/*
 * Makes failed maths checks readable by printing the values instead of raw bytes. GoogleTest finds
 * the PrintTo overloads by argument-dependent lookup, so they must stay in the namespace of the
 * types they print.
 */
#pragma once
// Printers and approximate assertions so failures show the values involved.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace ember {

inline void PrintTo(Vector3 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(Quaternion q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
// Printed row by row, as written on paper, although the storage is column-major.
inline void PrintTo(const Matrix4& m, std::ostream* os) {
    for (int r = 0; r < 4; ++r)
        *os << "\n  [" << m(r, 0) << " " << m(r, 1) << " " << m(r, 2) << " " << m(r, 3) << "]";
}

// Returns a result that carries its own message, so EXPECT_TRUE shows both values and not merely
// "false".
template <typename T>
::testing::AssertionResult near(const T& actual, const T& expected, float eps = 1e-5f) {
    if (approxEqual(actual, expected, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual)
                                         << ", expected " << ::testing::PrintToString(expected);
}

}  // namespace ember
