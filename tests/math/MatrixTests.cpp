/*
 * Checks Matrix4's column-major layout, products whose output may alias an operand, inversion of
 * identity and affine matrices, and the SinCos helper.
 */
#include <gtest/gtest.h>

#include "Engine/Math/MathUtil.h"
#include "Engine/Math/Matrix4.h"

namespace {

void ExpectNear(const Matrix4& a, const Matrix4& b, float eps = 1e-5f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "value " << i;
}

TEST(Matrix4, IdentityAndLayout) {
  Matrix4 m;
  // i % 5 == 0 selects entries 0, 5, 10 and 15, the diagonal of a 4×4 column-major array.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], (i % 5 == 0) ? 1.0f : 0.0f);
  Matrix4 t = Matrix4::Translation(1, 2, 3);
  EXPECT_EQ(t.m[12], 1.0f);
  EXPECT_EQ(t.m[13], 2.0f);
  EXPECT_EQ(t.m[14], 3.0f);
  // At takes (row, column): row 0, column 3 is the x translation stored at m[12].
  EXPECT_EQ(t.At(0, 3), 1.0f);
}

TEST(Matrix4, ProductIsColumnMajorAndOutMayAlias) {
  // Translate after scaling: T x S maps (1, 1) to (2 + 10, 3 + 20).
  Matrix4 t = Matrix4::Translation(10, 20, 0);
  Matrix4 s = Matrix4::Scale(2, 3, 1);
  Matrix4 out;
  t.Multiply(s, out);
  float p[4];
  out.Transform(1, 1, 0, 1, p);
  EXPECT_FLOAT_EQ(p[0], 12.0f);
  EXPECT_FLOAT_EQ(p[1], 23.0f);
  EXPECT_EQ(t, Matrix4::Translation(10, 20, 0));  // Multiply leaves the left factor alone

  Matrix4 a = t;
  // The output aliases the receiver, yet the product must equal the one written to a separate
  // matrix.
  a.Multiply(s, a);
  EXPECT_EQ(a, out);
  Matrix4 b = t;
  EXPECT_EQ(b.MultiplyInPlace(s), out);
}

TEST(Matrix4, InvertIdentityTranslationAndAffine) {
  Matrix4 id;
  id.Invert();
  EXPECT_EQ(id, Matrix4());

  Matrix4 t = Matrix4::Translation(5, -7, 2);
  t.Invert();
  ExpectNear(t, Matrix4::Translation(-5, 7, -2));

  // A scale-then-translate view (what the map camera builds) inverts exactly.
  Matrix4 v;
  // Scale by 2.5, then translate by (400, 300), the same shape as a map camera view.
  Matrix4::Translation(400, 300, 0).Multiply(Matrix4::Scale(2.5f, 2.5f, 1), v);
  Matrix4 inv = v;
  inv.Invert();
  Matrix4 prod;
  v.Multiply(inv, prod);
  ExpectNear(prod, Matrix4());
}

TEST(Matrix4, ZeroDiagonalGivesNonInverseSilently) {
  Matrix4 m;
  // A zero on the diagonal makes the matrix singular; Invert reports nothing, and the product
  // simply isn't the identity.
  m.m[5] = 0.0f;  // singular
  Matrix4 inv = m;
  inv.Invert();
  Matrix4 prod;
  m.Multiply(inv, prod);
  EXPECT_FALSE(prod == Matrix4());
}

TEST(MathUtil, SinCos) {
  float s, c;
  SinCos(3.14159265f / 2, s, c);
  EXPECT_NEAR(s, 1.0f, 1e-6f);
  EXPECT_NEAR(c, 0.0f, 1e-6f);
}

}  // namespace
