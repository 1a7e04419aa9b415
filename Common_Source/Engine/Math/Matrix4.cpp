/*
 * Builds, multiplies, inverts and applies column-major 4x4 matrices. Every default construction
 * starts from the identity, so Translation and Scale only set their own entries.
 */
#include "Engine/Math/Matrix4.h"

void Matrix4::SetIdentity() {
  for (float& v : m) v = 0.0f;
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}

Matrix4 Matrix4::Translation(float x, float y, float z) {
  Matrix4 r;
  r.m[12] = x;
  r.m[13] = y;
  r.m[14] = z;
  return r;
}

Matrix4 Matrix4::Scale(float x, float y, float z) {
  Matrix4 r;
  r.m[0] = x;
  r.m[5] = y;
  r.m[10] = z;
  return r;
}

void Matrix4::Multiply(const Matrix4& b, Matrix4& out) const {
  const Matrix4 a = *this;
  Matrix4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float s = 0.0f;
      // Row `row` of a dotted with column c of b gives element (row, c) of a x b.
      for (int k = 0; k < 4; ++k) s += a.m[4 * k + row] * b.m[4 * c + k];
      r.m[4 * c + row] = s;
    }
  }
  out = r;
}

Matrix4& Matrix4::MultiplyInPlace(const Matrix4& b) {
  Multiply(b, *this);
  return *this;
}

void Matrix4::Invert() {
  // Works on the four groups of four consecutive values (the columns), as the original
  // elimination did; for the affine matrices used here that gives the inverse.
  Matrix4 r;
  // For a translation by (x, y, z) the first three pivots are 1, and the last column loses x, y
  // and z times the first three, so r ends with -x, -y, -z there. A scale s divides its column,
  // giving 1/s.
  for (int i = 0; i < 4; ++i) {
    float p = m[4 * i + i];
    if (p != 1.0f && p != 0.0f) {
      for (int k = 0; k < 4; ++k) {
        m[4 * i + k] /= p;
        r.m[4 * i + k] /= p;
      }
    }
    for (int j = 0; j < 4; ++j) {
      if (j == i) continue;
      float f = m[4 * j + i];
      if (f == 0.0f) continue;
      for (int k = 0; k < 4; ++k) {
        m[4 * j + k] -= f * m[4 * i + k];
        r.m[4 * j + k] -= f * r.m[4 * i + k];
      }
    }
  }
  *this = r;
}

void Matrix4::Transform(float x, float y, float z, float w, float out[4]) const {
  for (int row = 0; row < 4; ++row)
    out[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row] * w;
}

bool Matrix4::operator==(const Matrix4& o) const {
  for (int i = 0; i < 16; ++i)
    if (m[i] != o.m[i]) return false;
  return true;
}
