/*
 * Does the rotation and affine-transform arithmetic behind the value types. Products of
 * quaternions and of matrices both apply the right-hand factor first, which Euler and its inverse
 * eulerAngles rely on. TRS turns a rotation into matrix columns, stored so that element (row, col)
 * is m[col * 4 + row], and InverseAffine undoes such a matrix.
 */
#include "engine/core/math.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  float len = axis.Magnitude();
  // An axis with no usable length yields the identity instead of a division by zero.
  if (len < 1e-12f) return {};
  axis = axis / len;
  // A rotation quaternion holds half the angle: 90 about z gives h = pi/4, so z and w are both
  // about 0.7071.
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(Vector3 e) {
  Quaternion qz = AngleAxis(e.z, {0, 0, 1});
  Quaternion qx = AngleAxis(e.x, {1, 0, 0});
  Quaternion qy = AngleAxis(e.y, {0, 1, 0});
  return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler(): R = Ry * Rx * Rz.
  float sinX = 2.0f * (w * x - y * z);
  // Rounding can push the sine just past 1, where asin would return NaN.
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float ex, ey, ez;
  if (std::fabs(sinX) > 0.99999f) {
    // Gimbal lock: fold z into y.
    ex = std::asin(sinX);
    // With x at 90 only y - z can be recovered, so Euler({90, 30, 10}) reads back as about (90,
    // 20, 0).
    ey = std::atan2(2.0f * (x * z - w * y) * -1.0f, 1.0f - 2.0f * (y * y + z * z));
    ez = 0;
  } else {
    ex = std::asin(sinX);
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  }
  auto clean = [](float deg) {
    float r = Repeat360(deg);
    // Snap float noise so that 90 stays 90 and 360 becomes 0.
    float rounded = std::round(r * 10000.0f) / 10000.0f;
    if (std::fabs(rounded - r) < 1e-4f) r = rounded;
    // Rounding can lift 359.99997 to 360, which must wrap to stay inside [0, 360).
    return r >= 360.0f ? 0.0f : r;
  };
  return {clean(ex * kRad2Deg), clean(ey * kRad2Deg), clean(ez * kRad2Deg)};
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  Vector3 q{x, y, z};
  // Equals q * v * inverse(q) with fewer multiplications, but only for a unit quaternion.
  Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, const Quaternion& r, Vector3 s) {
  Matrix4x4 out;
  Vector3 cx = r * Vector3{1, 0, 0} * s.x;
  Vector3 cy = r * Vector3{0, 1, 0} * s.y;
  Vector3 cz = r * Vector3{0, 0, 1} * s.z;
  out.m[0] = cx.x; out.m[1] = cx.y; out.m[2] = cx.z; out.m[3] = 0;
  out.m[4] = cy.x; out.m[5] = cy.y; out.m[6] = cy.z; out.m[7] = 0;
  out.m[8] = cz.x; out.m[9] = cz.y; out.m[10] = cz.z; out.m[11] = 0;
  out.m[12] = t.x; out.m[13] = t.y; out.m[14] = t.z; out.m[15] = 1;
  return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 out;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[k * 4 + r] * o.m[c * 4 + k];
      out.m[c * 4 + r] = sum;
    }
  return out;
}

// The bottom row is taken as 0, 0, 0, 1, so there is no divide by w.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::InverseAffine() const {
  // Invert the 3x3 part by cofactors, then the translation.
  const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
  // Cofactors of the first row, used for the determinant and again as the first column of the
  // inverse.
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  Matrix4x4 out;
  if (std::fabs(det) < 1e-20f) return out;  // degenerate (zero scale): identity keeps callers finite
  float inv = 1.0f / det;
  float r[9] = {A * inv, -(b * i - c * h) * inv, (b * f - c * e) * inv,
                B * inv, (a * i - c * g) * inv,  -(a * f - c * d) * inv,
                C * inv, -(a * h - b * g) * inv, (a * e - b * d) * inv};
  // r is row-major: r[row*3+col]
  out.m[0] = r[0]; out.m[4] = r[1]; out.m[8] = r[2];
  out.m[1] = r[3]; out.m[5] = r[4]; out.m[9] = r[5];
  out.m[2] = r[6]; out.m[6] = r[7]; out.m[10] = r[8];
  Vector3 t{m[12], m[13], m[14]};
  // p' = L * p + t inverts to p = inv(L) * p' - inv(L) * t, hence the negated product.
  Vector3 it = out.MultiplyVector(t);
  out.m[12] = -it.x; out.m[13] = -it.y; out.m[14] = -it.z;
  return out;
}

}  // namespace engine
