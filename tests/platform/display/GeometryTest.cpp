/*
 * Checks that a matrix and its inverse cancel out, that then() applies steps in reading order, and
 * that a matrix without an inverse still gives finite numbers.
 */
#include "tests/support/GeometryExpect.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace platform::display;

using test_support::expectPoint;
using test_support::expectRect;

TEST(Geometry, MatrixInverseAndComposition) {
    const Matrix m = Matrix::scaling(2, 3).then(Matrix::rotation(0.7)).then(Matrix::translation(5, -4));
    const Point p{3, 8};
    expectPoint(m.inverted().transform(m.transform(p)), p);
    // Shift first, then double: (0, 0) goes to (1, 0) and on to (2, 0). The other order would give
    // (1, 0).
    expectPoint(Matrix::translation(1, 0).then(Matrix::scaling(2, 2)).transform({0, 0}), {2, 0});
    // A zero scale must not produce NaN.
    const Point q = Matrix::scaling(0, 1).inverted().transform({1, 1});
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}
