/*
 * Intersects rays with spheres, boxes, capsules and rounded boxes by direct formulas. rayPrimitive
 * takes a world-space ray into the shape's frame, picks the test by shape type and turns the
 * normal back. Directions must have unit length, which makes t a distance. A ray that starts
 * inside a shape does not hit it, and t and the normal have meaning only on a hit. Shapes made of
 * several pieces pass the best distance so far as the limit for the next piece, so the nearest hit
 * remains.
 */
#include "engine/physics/RayPrimitives.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool raySphere(const btVector3& f, const btVector3& d, float r, float maxT, float& t, btVector3& n) {
    // Solves |f + d·t| = r for the nearer root. From (-5, 0, 0) along +x with r = 1: b = -5, c =
    // 24, disc = 1, so t = 4 and the normal is -x. A positive b means the ray is heading away.
    float b = f.dot(d), c = f.length2() - r * r;
    if (c <= 0) return false;
    float disc = b * b - c;
    if (b > 0 || disc < 0) return false;
    t = -b - std::sqrt(disc);
    if (t > maxT) return false;
    n = (f + d * t) / r;
    return true;
}

}  // namespace

bool rayBox(const btVector3& f, const btVector3& d, const btVector3& h, float maxT, float& t, btVector3& n) {
    float enter = 0, exit = maxT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, so it either lies between them
        // or misses; dividing by d[i] is avoided.
        if (std::fabs(d[i]) < 1e-12f) {
            if (f[i] < -h[i] || f[i] > h[i]) return false;
            continue;
        }
        float inv = 1 / d[i];
        float t0 = (-h[i] - f[i]) * inv, t1 = (h[i] - f[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        // enter is the last entry over the axes and exit the first way out. With half extent 1,
        // from x = -3 along +x, they are 2 and 4. A box behind the ray has a negative exit and
        // fails the test below.
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    // No axis raised enter above 0, so the origin is inside or on the face it would enter by.
    if (axis < 0) return false;  // starts inside
    t = enter;
    n.setZero();
    n[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

bool rayCapsule(const btVector3& f, const btVector3& d, float r, float halfHeight, int up, float maxT,
                float& t, btVector3& n) {
    btVector3 a(0, 0, 0), b(0, 0, 0);
    a[up] = -halfHeight;
    b[up] = halfHeight;
    // Inside: the origin is within r of the core segment.
    float along = std::clamp(f[up], -halfHeight, halfHeight);
    btVector3 nearest(0, 0, 0);
    nearest[up] = along;
    if ((f - nearest).length2() <= r * r) return false;
    bool hit = false;
    float best = maxT;
    // The side: the ray against the infinite cylinder, kept where it lies between the caps.
    btVector3 fp = f, dp = d;
    fp[up] = 0;
    dp[up] = 0;
    float qa = dp.length2();
    // Along the capsule's axis there is no side to cross, so only the caps can be hit.
    if (qa > 1e-12f) {
        float qb = fp.dot(dp), qc = fp.length2() - r * r;
        // The direction has lost its axial part and is no longer of unit length, so the full
        // quadratic with qa is needed.
        float disc = qb * qb - qa * qc;
        if (disc >= 0) {
            float ts = (-qb - std::sqrt(disc)) / qa;
            float y = f[up] + d[up] * ts;
            if (ts >= 0 && ts <= best && y >= -halfHeight && y <= halfHeight) {
                best = ts;
                n = f + d * ts;
                n[up] = 0;
                n /= r;
                hit = true;
            }
        }
    }
    // The caps are tested as whole spheres. Their inner halves cannot give a false hit: a ray from
    // outside enters the capsule no later than it enters them.
    for (const btVector3& cap : {a, b}) {
        float tc;
        btVector3 nc;
        if (raySphere(f - cap, d, r, best, tc, nc) && tc <= best) {
            best = tc;
            n = nc;
            hit = true;
        }
    }
    t = best;
    return hit;
}

// Three slabs and twelve edge capsules (whose caps are the corners). A ray starting inside does
// not hit it.
bool rayRoundedBox(const btVector3& f, const btVector3& d, const btVector3& h, float r, float maxT, float& t,
                   btVector3& n) {
    btVector3 outer = h + btVector3(r, r, r);
    bool inOuter = std::fabs(f[0]) <= outer[0] && std::fabs(f[1]) <= outer[1] && std::fabs(f[2]) <= outer[2];
    if (inOuter) {
        // Inside the outer box: inside the rounded one unless in a corner or edge pocket.
        btVector3 q(std::max(std::fabs(f[0]) - h[0], 0.0f), std::max(std::fabs(f[1]) - h[1], 0.0f),
                    std::max(std::fabs(f[2]) - h[2], 0.0f));
        // q is how far the origin lies beyond the core box. With h = 1 and r = 0.5, the point
        // (1.4, 1.4, 0) gives 0.32 > 0.25: within the outer box, yet outside the rounded edge, so
        // the test goes on.
        if (q.length2() <= r * r) return false;
    }
    bool hit = false;
    float best = maxT;
    for (int i = 0; i < 3; ++i) {
        // The core box grown by r along one axis only, which supplies the two flat faces on that
        // axis.
        btVector3 slab = h;
        slab[i] += r;
        float ts;
        btVector3 ns;
        if (rayBox(f, d, slab, best, ts, ns) && ts <= best) {
            best = ts;
            n = ns;
            hit = true;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        int a = (axis + 1) % 3, b = (axis + 2) % 3;
        for (int sa = -1; sa <= 1; sa += 2)
            for (int sb = -1; sb <= 1; sb += 2) {
                // The middle of one of the four edges parallel to axis. Subtracting it from the
                // origin centres the capsule test on that edge.
                btVector3 c(0, 0, 0);
                c[a] = sa * h[a];
                c[b] = sb * h[b];
                float tc;
                btVector3 nc;
                if (rayCapsule(f - c, d, r, h[axis], axis, best, tc, nc) && tc <= best) {
                    best = tc;
                    n = nc;
                    hit = true;
                }
            }
    }
    t = best;
    return hit;
}

// The return value says whether the shape type is handled here, and hit whether the ray met it.
// For other types the outputs are left untouched.
bool rayPrimitive(const btCollisionShape* shape, const btTransform& x, const btVector3& from,
                  const btVector3& dir, float maxT, bool& hit, float& t, btVector3& normal) {
    btVector3 f = x.invXform(from);
    // For a pure rotation the transpose is the inverse. Lengths are preserved, so t needs no
    // conversion back.
    btVector3 d = x.getBasis().transpose() * dir;
    btVector3 n;
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            hit = raySphere(f, d, static_cast<const btSphereShape*>(shape)->getRadius(), maxT, t, n);
            break;
        case BOX_SHAPE_PROXYTYPE:
            hit = rayBox(f, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), maxT, t, n);
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(shape);
            hit = rayCapsule(f, d, c->getRadius(), c->getHalfHeight(), c->getUpAxis(), maxT, t, n);
            break;
        }
        default:
            return false;
    }
    if (hit) normal = x.getBasis() * n;
    return true;
}

}  // namespace engine
