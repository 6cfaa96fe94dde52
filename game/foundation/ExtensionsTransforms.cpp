// The transform and body helpers of Extensions, on a small quaternion of their own.
#include <algorithm>
#include <cmath>

#include "engine/render/Rigidbody.h"
#include "engine/render/Transform.h"
#include "game/foundation/Extensions.h"

namespace Velquiz {
namespace {

using engine::Vector3;

// Degrees in one radian: multiply to turn radians into degrees, divide to go back.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// A rotation as a unit quaternion; the default value is the identity, which lookRotation returns
// when it has no direction.
struct Quat {
  double x = 0, y = 0, z = 0, w = 1;

  // The order matters: a * b turns by b first and then by a, which is what fromEuler relies on.
  Quat operator*(const Quat& b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
            w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  double dot(const Quat& b) const { return x * b.x + y * b.y + z * b.z + w * b.w; }
};

// The axis must have length 1, or the result is not a unit quaternion.
Quat axisAngle(double ax, double ay, double az, double degrees) {
  const double half = degrees / kDegrees / 2;
  const double s = std::sin(half);
  return {ax * s, ay * s, az * s, std::cos(half)};
}

// Euler angles applied z, then x, then y.
Quat fromEuler(const Vector3& e) { return axisAngle(0, 1, 0, e.y) * axisAngle(1, 0, 0, e.x) * axisAngle(0, 0, 1, e.z); }

// fmod keeps the sign of its input, so a negative remainder is lifted by one turn: -90 becomes 270
// and 450 becomes 90.
double wrap360(double degrees) {
  const double r = std::fmod(degrees, 360.0);
  return r < 0 ? r + 360.0 : r;
}

// The inverse of fromEuler: it reads the angles from the rotation matrix entries of the same z, x,
// y order, so the two must change together.
Vector3 toEuler(const Quat& q) {
  const double r12 = 2 * (q.y * q.z - q.w * q.x);
  // Rounding can push the sine slightly past 1, where asin would give NaN.
  const double x = std::asin(std::clamp(-r12, -1.0, 1.0));
  const double y = std::atan2(2 * (q.x * q.z + q.w * q.y), 1 - 2 * (q.x * q.x + q.y * q.y));
  const double z = std::atan2(2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z));
  return {static_cast<float>(wrap360(x * kDegrees)), static_cast<float>(wrap360(y * kDegrees)),
          static_cast<float>(wrap360(z * kDegrees))};
}

struct V {
  double x, y, z;
};
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(V a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
V scaled(V a, double s) { return {a.x * s, a.y * s, a.z * s}; }

// The rotation that turns the z axis to `forward` and the y axis as near `up` as it can go.
Quat lookRotation(V forward, V up) {
  const double n = length(forward);
  // A zero direction has nothing to look at and would divide by zero below.
  if (n == 0) return {};
  const V f = scaled(forward, 1 / n);
  // The cross product drops the part of `up` that lies along f, so `up` needs neither unit length
  // nor a right angle to f.
  V r = cross(up, f);
  if (length(r) < 1e-12) {
    // Up along forward: any right axis square to it will do.
    r = std::fabs(f.x) < 0.9 ? cross(V{1, 0, 0}, f) : cross(V{0, 1, 0}, f);
  }
  r = scaled(r, 1 / length(r));
  const V u = cross(f, r);
  // Columns r, u, f.
  const double m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
  Quat q;
  const double trace = m00 + m11 + m22;
  // The trace is 4w² - 1. When it is positive, w is large enough to divide by; otherwise the
  // largest diagonal entry picks the largest of x, y and z, which keeps s at 2 or more.
  if (trace > 0) {
    const double s = std::sqrt(trace + 1) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, s / 4};
  } else if (m00 > m11 && m00 > m22) {
    const double s = std::sqrt(1 + m00 - m11 - m22) * 2;
    q = {s / 4, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const double s = std::sqrt(1 + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, s / 4, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const double s = std::sqrt(1 + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, s / 4, (m10 - m01) / s};
  }
  return q;
}

// From 0 to 180 degrees. q and -q are the same rotation, hence the absolute value; the cap at 1
// keeps rounding from making acos return NaN.
double angleBetween(const Quat& a, const Quat& b) {
  return std::acos(std::min(std::fabs(a.dot(b)), 1.0)) * 2 * kDegrees;
}

Quat slerp(Quat a, Quat b, double t) {
  double d = a.dot(b);
  // Negating b leaves its rotation unchanged but takes the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Near d = 1, sin(theta) approaches 0 and the division below breaks down, so close rotations are
  // blended linearly and brought back to unit length.
  if (d > 0.9995) {
    Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    const double n = std::sqrt(q.dot(q));
    return {q.x / n, q.y / n, q.z / n, q.w / n};
  }
  const double theta = std::acos(d);
  const double sa = std::sin((1 - t) * theta) / std::sin(theta), sb = std::sin(t * theta) / std::sin(theta);
  return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

V toV(const Vector3& v) { return {v.x, v.y, v.z}; }
V direction(const Vector3& from, const Vector3& to) { return toV(to - from); }

// The z rotation of a quaternion's z and w parts alone.
double zAngleOf(const Quat& q) { return wrap360(2 * std::atan2(q.z, q.w) * kDegrees); }

}  // namespace

void Extensions::SetPosZ(engine::Transform& transform, float z, bool isLocal) {
  if (isLocal) {
    Vector3 p = transform.localPosition();
    p.z = z;
    transform.setLocalPosition(p);
  } else {
    Vector3 p = transform.position();
    p.z = z;
    transform.setPosition(p);
  }
}

void Extensions::Translate(engine::Rigidbody& rb, const engine::Vector2& move) {
  rb.setPosition(rb.position() + Vector3{move.x, move.y, 0.0f});
}

void Extensions::LookAt2D(engine::Transform& transform, const engine::Transform& lookAt, float rotSpeed) {
  // Forward stays on the z axis and the offset to the target serves as `up`, so the y axis turns
  // towards the target and any z offset drops out.
  const Quat target = lookRotation(V{0, 0, 1}, direction(transform.position(), lookAt.position()));
  const Quat current = fromEuler(transform.localEulerAngles());
  const double angle = angleBetween(current, target);
  // rotSpeed is the most degrees turned in one call: 90 degrees away at rotSpeed 30 gives t = 1/3.
  // The cap at 1 prevents overshoot, a negative speed turns nothing, and an angle of 0 skips the
  // division.
  const double t = angle <= 0 ? 1.0 : std::min(1.0, std::max(0.0, static_cast<double>(rotSpeed)) / angle);
  transform.setLocalEulerAngles(toEuler(slerp(current, target, t)));
}

void Extensions::LookRotation2D(engine::Transform& transform, const engine::Vector3& lookAt) {
  // lookAt is used as a direction here, not as a position. Only the z angle is kept: (1, 0, 0)
  // gives 90, (0, 1, 0) gives 180, and a zero vector gives 0.
  const Quat look = lookRotation(toV(lookAt), V{0, 0, 1});
  transform.setLocalEulerAngles({0.0f, 0.0f, static_cast<float>(zAngleOf(look))});
}

void Extensions::LookAt2D(engine::Rigidbody& rb, const engine::Transform& lookAt) {
  const V d = direction(rb.position(), lookAt.position());
  const double n = std::sqrt(d.x * d.x + d.y * d.y);
  // Points the x axis at the target, at once and without wrapping, so the angle runs from -180 to
  // 180: a target straight up in y gives 90. With equal x and y the angle is 0.
  const double angle = n > 0 ? std::atan2(d.y / n, d.x / n) * kDegrees : 0.0;
  rb.setRotation({0.0f, 0.0f, static_cast<float>(angle)});
}

float Extensions::LookAt2D_Angle(engine::Rigidbody& rb, const engine::Transform& lookAt) {
  // Only works out the angle; the body is not turned. Equal positions give the identity and so 0.
  const Quat look = lookRotation(direction(rb.position(), lookAt.position()), V{0, 1, 0});
  return static_cast<float>(zAngleOf(look));
}

float Extensions::AngleToLookAt(const engine::Transform& t, const engine::Transform& lookAt) {
  V d = direction(t.position(), lookAt.position());
  // Height is ignored, so the look is a pure turn about y. A tilt in t's own rotation still counts
  // towards the angle, and a target straight above or below is measured against the identity.
  d.y = 0;
  const Quat look = lookRotation(d, V{0, 1, 0});
  return static_cast<float>(angleBetween(fromEuler(t.localEulerAngles()), look));
}

}  // namespace Velquiz
