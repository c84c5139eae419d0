/*
 * Turns an outline of points into counter-clockwise convex pieces. SplitOutline moves and cleans
 * the points, then picks one of three routes: a convex outline is cut into fans, a simple concave
 * one is ear clipped into triangles, and anything else is replaced by its convex hull, which is
 * cut into fans too. The order matters, because the convexity test and the ear clipper both rely
 * on an outline that is already cleaned, free of crossings and wound counter-clockwise.
 */
#include "engine/physics/convex_pieces.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

// Twice the signed area of triangle o, a, b: positive when b lies left of the line from o to a.
// For (0,0), (1,0), (0,1) it gives 1. Working in double limits the rounding loss when large
// coordinates nearly cancel.
double Cross(Vector2 o, Vector2 a, Vector2 b) {
  return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

// Shoelace sum over the edges, closing edge included; counter-clockwise outlines come out
// positive.
double SignedArea(const std::vector<Vector2>& p) {
  double a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vector2& u = p[i];
    const Vector2& w = p[(i + 1) % n];
    a += double(u.x) * w.y - double(w.x) * u.y;
  }
  return a * 0.5;
}

// Drops repeated corners and corners on a straight line through their neighbours.
void Clean(std::vector<Vector2>& p, double eps) {
  bool changed = true;
  while (changed && p.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
      size_t n = p.size();
      Vector2 prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
      bool repeated = (cur - prev).SqrMagnitude() <= eps * eps;
      // Cross divided by the chord length is the distance of `cur` from the line prev-next, so for
      // chords of 1 or longer this tests that distance against eps.
      bool straight = std::fabs(Cross(prev, cur, next)) <= eps * std::max(1.0, double((next - prev).Magnitude()));
      if (repeated || straight) {
        p.erase(p.begin() + static_cast<long>(i));
        changed = true;
        // Looks at the same index again, now holding the next corner. At i = 0 the unsigned value
        // wraps round and the loop's ++i brings it back to 0.
        --i;
      }
    }
  }
}

// True only for a proper crossing, with each segment's ends strictly on opposite sides of the
// other; touching or collinear segments do not count.
bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool IsSimple(const std::vector<Vector2>& p) {
  size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
    }
  return true;
}

// Monotone chain: sorted by x then y, the lower side is built left to right and the upper side
// right to left. Popping on <= 0 also drops collinear points. `p` must not be empty, since size()
// - 1 would wrap.
std::vector<Vector2> Hull(std::vector<Vector2> p) {
  std::sort(p.begin(), p.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<Vector2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The upper pass ends on the starting point again, so the last entry is dropped.
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

// A convex outline of any size as fans of at most eight corners around its first corner.
void SplitConvex(const std::vector<Vector2>& p, std::vector<ConvexPiece>& out) {
  size_t n = p.size();
  // Each fan starts at the last corner of the one before, so they share an edge and leave no gap.
  // Ten corners give 0-7, then 0, 7, 8, 9.
  for (size_t start = 1; start + 1 < n; start += kMaxPieceCorners - 2) {
    ConvexPiece piece;
    piece.v[piece.n++] = p[0];
    for (size_t i = start; i < n && piece.n < kMaxPieceCorners; ++i) piece.v[piece.n++] = p[i];
    out.push_back(piece);
    if (start + kMaxPieceCorners - 1 >= n) break;
  }
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a simple counter-clockwise outline into triangles.
bool EarClip(const std::vector<Vector2>& p, std::vector<ConvexPiece>& out) {
  std::vector<size_t> idx(p.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  size_t guard = 0;
  while (idx.size() > 3) {
    if (++guard > p.size() * p.size() + 8) return false;
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      size_t n = idx.size();
      Vector2 a = p[idx[(i + n - 1) % n]], b = p[idx[i]], c = p[idx[(i + 1) % n]];
      if (Cross(a, b, c) <= 0) continue;  // a reflex corner is no ear
      bool empty = true;
      for (size_t j = 0; j < n && empty; ++j) {
        size_t k = idx[j];
        // Compares indices, not positions, so another corner lying exactly on this triangle still
        // blocks the ear.
        if (k == idx[(i + n - 1) % n] || k == idx[i] || k == idx[(i + 1) % n]) continue;
        if (InTriangle(p[k], a, b, c)) empty = false;
      }
      if (!empty) continue;
      ConvexPiece t;
      t.v[0] = a, t.v[1] = b, t.v[2] = c, t.n = 3;
      out.push_back(t);
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) return false;
  }
  ConvexPiece t;
  t.v[0] = p[idx[0]], t.v[1] = p[idx[1]], t.v[2] = p[idx[2]], t.n = 3;
  out.push_back(t);
  return true;
}

// Needs a strict left turn at each corner, so a clockwise outline fails.
bool IsConvex(const std::vector<Vector2>& p) {
  for (size_t i = 0, n = p.size(); i < n; ++i)
    if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) <= 0) return false;
  return true;
}

}  // namespace

OutlineStatus SplitOutline(const std::vector<Vector2>& points, Vector2 offset, std::vector<ConvexPiece>& out,
                           std::string& problem) {
  out.clear();
  problem.clear();
  std::vector<Vector2> p;
  p.reserve(points.size());
  double extent = 0;
  for (Vector2 q : points) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) {
      problem = "a point is not a finite number";
      return OutlineStatus::Unusable;
    }
    p.push_back(q + offset);
    extent = std::max({extent, double(std::fabs(q.x)), double(std::fabs(q.y))});
  }
  // The tolerance grows with the coordinates: an extent of 200 gives 0.0002, and anything up to 1
  // gives 0.000001.
  double eps = 1e-6 * std::max(1.0, extent);
  Clean(p, eps);
  if (p.size() < 3) {
    problem = "fewer than three distinct points";
    return OutlineStatus::Unusable;
  }
  if (IsSimple(p)) {
    double area = SignedArea(p);
    if (std::fabs(area) <= eps * eps) {
      problem = "no area";
      return OutlineStatus::Unusable;
    }
    if (area < 0) std::reverse(p.begin(), p.end());
    if (IsConvex(p)) {
      SplitConvex(p, out);
      return OutlineStatus::Ok;
    }
    if (EarClip(p, out)) return OutlineStatus::Ok;
    // A failed clipping may already have added triangles, which would otherwise overlap the hull
    // pieces.
    out.clear();
  }

  std::vector<Vector2> h = Hull(p);
  Clean(h, eps);
  if (h.size() < 3) {
    problem = "the outline crosses itself and its hull has no area";
    return OutlineStatus::Unusable;
  }
  SplitConvex(h, out);
  problem = "the outline crosses itself; its convex hull is used instead";
  return OutlineStatus::Repaired;
}

}  // namespace engine::physics_detail
