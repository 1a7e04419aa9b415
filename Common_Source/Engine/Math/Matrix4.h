#pragma once
// 4x4 float matrix, column-major: element (row r, column c) is m[4c + r]; translation in 12..14.

struct Matrix4 {
  float m[16];

  Matrix4() { SetIdentity(); }
  void SetIdentity();
  static Matrix4 Identity() { return Matrix4(); }
  static Matrix4 Translation(float x, float y, float z);
  static Matrix4 Scale(float x, float y, float z);

  float& At(int row, int col) { return m[4 * col + row]; }
  float At(int row, int col) const { return m[4 * col + row]; }

  // this = this x b; returns *this.
  Matrix4& MultiplyInPlace(const Matrix4& b);
  // out = this x b, computed on a copy so `out` may be this matrix.
  void Multiply(const Matrix4& b, Matrix4& out) const;

  // Gauss-Jordan without pivoting. A zero diagonal value is skipped rather than reported, so a
  // singular matrix (or one that needs pivoting) silently yields a non-inverse.
  void Invert();

  // this x (x, y, z, w) into out[4].
  void Transform(float x, float y, float z, float w, float out[4]) const;

  bool operator==(const Matrix4& o) const;
};
