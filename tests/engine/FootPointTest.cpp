#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "engine/CalcRefused.h"
#include "engine/FootPoint.h"
#include "support/DishReferenceFit.h"

namespace kal {
namespace {

Matrix profileOf(const std::vector<std::pair<double, double>>& rz) {
    Matrix p(static_cast<std::int32_t>(rz.size()), 2);
    for (std::size_t i = 0; i < rz.size(); ++i) {
        p(static_cast<std::int32_t>(i + 1), 1) = rz[i].first;
        p(static_cast<std::int32_t>(i + 1), 2) = rz[i].second;
    }
    return p;
}

// The foot is the nearest point of the polyline, its segments with their ends. On the infinite
// lines of the segments at the nearest vertex, a point on the convex side near a vertex got a foot
// off the surface and a distance too short: (30, 40, 20) got (28.5067873304, 38.0090497737,
// 22.2624434389), (1, 0, -1) got (1.1926605505, 0, -1.6422018349).
TEST(ParaboloidFootPoint, FindsTheNearestPointOfTheProfilePolyline) {
    const Matrix parabola = profileOf({{0, 0}, {10, 1}, {20, 4}, {30, 9}, {40, 16}, {50, 25}, {60, 36}});
    const Matrix line = profileOf({{0, 0}, {100, 10}});
    struct Case {
        const char* name;
        const Matrix* profile;
        double in[3], out[3];
    };
    const Case cases[] = {
        {"beside a vertex, on the segment (40,16)-(50,25)",
         &parabola,
         {30, 40, 20},
         {28.5082872928, 38.0110497238, 22.7624309392}},
        {"on a vertex", &parabola, {30, 0, 9}, {30, 0, 9}},
        {"past the last vertex, on the last segment's line",
         &parabola,
         {80, 0, 60},
         {80.9954751131, 0, 59.0950226244}},
        {"below the first segment, just off the axis",
         &parabola,
         {1, 0, -1},
         {0.8910891089, 0, 0.0891089109}},
        {"on the axis", &parabola, {0, 0, 5}, {0.4950495050, 0, 0.0495049505}},
        {"two-row profile", &line, {50, 0, 20}, {51.4851485149, 0, 5.1485148515}},
        {"below a vertex, inside the angle of its normals: the vertex", &parabola, {20.4, 0, 3}, {20, 0, 4}},
        {"below the apex on the axis side: the apex", &parabola, {0.05, 0, -2}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        double o[3];
        paraboloidFootPoint(*c.profile, c.in[0], c.in[1], c.in[2], o[0], o[1], o[2]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(o[k], c.out[k], 1e-9) << c.name << " " << k;
    }
}

// A profile that does not start on the axis goes on inwards along its first segment's line, as it
// goes on outwards along its last.
TEST(ParaboloidFootPoint, AProfileOffTheAxisGoesOnAlongItsEndSegmentsBothWays) {
    const Matrix ring = profileOf({{100, 10}, {110, 12}, {120, 15}});
    double o[3];
    paraboloidFootPoint(ring, 90, 0, 8, o[0], o[1], o[2]);  // before the first vertex
    // On the line through (100, 10) and (110, 12): the foot of (90, 8) is (90, 8) itself.
    EXPECT_NEAR(o[0], 90, 1e-9);
    EXPECT_NEAR(o[2], 8, 1e-9);
    paraboloidFootPoint(ring, 0, 130, 18, o[0], o[1], o[2]);  // past the last vertex, at 90°
    EXPECT_NEAR(std::hypot(o[0], o[1]), 130, 1e-9);
    EXPECT_NEAR(o[2], 18, 1e-9);
}

// Points anywhere about coarse and fine dish profiles: the distance to the foot is the least
// distance to any segment (with its ends; the end segments carried on), found here by trying
// every one. A long segment beside short ones can be nearer than the segments at the nearest
// vertex.
TEST(ParaboloidFootPoint, TheFootIsTheNearestPointOfEverySegment) {
    auto bruteForce = [](const Matrix& p, double rho, double z) {
        double best = INFINITY;
        const std::int32_t n = p.rows();
        for (std::int32_t j = 1; j < n; ++j) {
            const double dr = p(j + 1, 1) - p(j, 1), dz = p(j + 1, 2) - p(j, 2);
            double t = ((rho - p(j, 1)) * dr + (z - p(j, 2)) * dz) / (dr * dr + dz * dz);
            if (t < 0 && !(j == 1 && p(1, 1) != 0.0)) t = 0;
            if (t > 1 && j + 1 != n) t = 1;
            best = std::min(best, std::hypot(rho - p(j, 1) - t * dr, z - p(j, 2) - t * dz));
        }
        return best;
    };
    std::vector<std::pair<double, double>> dish5, uneven;
    for (int i = 0; i <= 80; ++i) dish5.emplace_back(5.0 * i, 25.0 * i * i / 800.0);
    // One long segment among short ones.
    uneven = {{0, 0}, {100, 0}, {101, 30}, {102, 31}, {103, 33}, {150, 40}};
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const auto* rz : {&dish5, &uneven}) {
        const Matrix p = profileOf(*rz);
        for (int i = 0; i < 4000; ++i) {
            const double q[3] = {450 * unit(rng), 450 * unit(rng), 60 * unit(rng) + 20};
            double o[3];
            paraboloidFootPoint(p, q[0], q[1], q[2], o[0], o[1], o[2]);
            const double expected = bruteForce(p, std::hypot(q[0], q[1]), q[2]);
            ASSERT_NEAR(std::hypot(q[0] - o[0], q[1] - o[1], q[2] - o[2]), expected, 1e-9 * (1 + expected))
                << q[0] << " " << q[1] << " " << q[2];
        }
    }
    // The case above: (60, 20) is 20 from the long first segment, 40.6 from those at the nearest
    // vertex (101, 30).
    double o[3];
    paraboloidFootPoint(profileOf(uneven), 60, 0, 20, o[0], o[1], o[2]);
    EXPECT_NEAR(o[0], 60, 1e-9);
    EXPECT_NEAR(o[2], 0, 1e-9);
}

// A ring profile (the dish z = r²/800 from r = 40 mm, every 5 mm) closes on the axis along its
// first segment's line: below the ring the nearest point of the surface is the tip of that cone
// on the axis, never a point of the line past the axis, which lies in the mirrored half-plane. The
// point (1, 0, -30) got the foot (-1.927, 0, -2.455) at 27.700; the tip (0, 0, -2.25) is 27.768
// away. Points around the axis are checked against every segment, the first carried on to the
// axis.
TEST(ParaboloidFootPoint, ARingProfileEndsItsFirstSegmentOnTheAxis) {
    std::vector<std::pair<double, double>> rz;
    for (int i = 0; i <= 72; ++i)
        rz.emplace_back(40.0 + 5.0 * i, (40.0 + 5.0 * i) * (40.0 + 5.0 * i) / 800.0);
    const Matrix ring = profileOf(rz);
    double o[3];
    paraboloidFootPoint(ring, 1, 0, -30, o[0], o[1], o[2]);
    EXPECT_NEAR(o[0], 0.0, 1e-9);
    EXPECT_NEAR(o[1], 0.0, 1e-9);
    EXPECT_NEAR(o[2], -2.25, 1e-9);
    EXPECT_NEAR(std::hypot(1 - o[0], o[1], -30 - o[2]), std::hypot(1.0, 27.75), 1e-9);
    const SurfaceFoot tip = surfaceFootPoint(ring, 1, 0, -30);
    EXPECT_TRUE(tip.atVertex);
    // The distance grows away from the tip: the normal points from it to the point (below).
    EXPECT_NEAR(tip.nx * 1 + tip.nz * -27.75, -std::hypot(1.0, 27.75), 1e-9);

    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int pastTheAxis = 0;
    for (int i = 0; i < 2000; ++i) {
        const double q[3] = {8 * unit(rng), 8 * unit(rng), 40 * unit(rng) - 20};
        const SurfaceFoot f = surfaceFootPoint(ring, q[0], q[1], q[2]);
        double b[3];
        testing::bruteForceSurfaceFoot(ring, q, b);
        const double expected = std::hypot(q[0] - b[0], q[1] - b[1], q[2] - b[2]);
        ASSERT_NEAR(std::hypot(q[0] - f.x, q[1] - f.y, q[2] - f.z), expected, 1e-9 * (1 + expected))
            << q[0] << " " << q[1] << " " << q[2];
        // The foot lies on the point's own side of the axis, or on the axis.
        EXPECT_GE(f.x * q[0] + f.y * q[1], -1e-12);
        if (std::hypot(f.x, f.y) < 1e-9) ++pastTheAxis;
    }
    EXPECT_GT(pastTheAxis, 100);  // the line once ran past the axis for these
}

// A point at or next to the axis gets its foot and its distance; at x = -1E-10 the azimuth's
// division by x + 1E-10 stopped the calculation with "Division by zero in AzimuthXY".
TEST(ParaboloidFootPoint, APointAtOrNextToTheAxisGetsItsDistance) {
    const Matrix parabola = profileOf({{0, 0}, {10, 1}, {20, 4}, {30, 9}, {40, 16}, {50, 25}, {60, 36}});
    for (const double x : {-1e-10, 1e-10, -1e-300, 0.0, -3e-10}) {
        for (const double y : {0.0, -1e-10}) {
            SCOPED_TRACE(::testing::Message() << "x " << x << ", y " << y);
            const double q[3] = {x, y, 5};
            double o[3];
            ASSERT_NO_THROW(paraboloidFootPoint(parabola, q[0], q[1], q[2], o[0], o[1], o[2]));
            double b[3];
            testing::bruteForceSurfaceFoot(parabola, q, b);
            EXPECT_NEAR(std::hypot(q[0] - o[0], q[1] - o[1], q[2] - o[2]),
                        std::hypot(q[0] - b[0], q[1] - b[1], q[2] - b[2]), 1e-12);
            EXPECT_NEAR(std::hypot(o[0], o[1]), 0.4950495050, 1e-9);
            EXPECT_GE(o[0] * q[0] + o[1] * q[1], 0.0);  // on the point's own side
        }
    }
}

TEST(ParaboloidFootPoint, RefusesAProfileWithoutASegment) {
    double x, y, z;
    EXPECT_THROW(paraboloidFootPoint(profileOf({{10, 1}}), 1, 2, 3, x, y, z), CalcRefused);
    EXPECT_THROW(paraboloidFootPoint(Matrix(), 1, 2, 3, x, y, z), CalcRefused);
}

TEST(ParaboloidFootPoint, LongProfilesEndTheSearch) {
    std::vector<std::pair<double, double>> rz;
    for (int i = 0; i < 100001; ++i) rz.emplace_back(0.01 * i, 0.0001 * i * i);
    const Matrix p = profileOf(rz);
    double x, y, z;
    paraboloidFootPoint(p, 300, 400, 1e6, x, y, z);  // far above: the walk runs to the last vertex
    EXPECT_GT(z, 0);
    paraboloidFootPoint(p, 3, 4, -5, x, y, z);
    EXPECT_LT(std::hypot(x, y), 10);
}

// The surface fit takes the foot point with the normal of the line it lies on: the same foot
// point, a unit normal along which the point stands off the surface, turned to the point's azimuth.
TEST(SurfaceFootPoint, GivesTheFootPointAndTheUnitNormalThere) {
    const Matrix parabola = profileOf({{0, 0}, {10, 1}, {20, 4}, {30, 9}, {40, 16}, {50, 25}, {60, 36}});
    const double points[][3] = {{30, 40, 20}, {80, 0, 60}, {1, 0, -1},  {0, 0, 5},
                                {-7, 12, 30}, {30, 0, 9},  {20.4, 0, 3}};
    for (const auto& p : points) {
        double o[3];
        paraboloidFootPoint(parabola, p[0], p[1], p[2], o[0], o[1], o[2]);
        const SurfaceFoot f = surfaceFootPoint(parabola, p[0], p[1], p[2]);
        EXPECT_EQ(f.x, o[0]);
        EXPECT_EQ(f.y, o[1]);
        EXPECT_EQ(f.z, o[2]);
        EXPECT_NEAR(std::hypot(f.nx, f.ny, f.nz), 1.0, 1e-15);
        // point - foot lies along the normal: its cross product with the normal vanishes (to the
        // 1e-10 the foot-point formula adds to |B|²).
        const double d[3] = {p[0] - f.x, p[1] - f.y, p[2] - f.z};
        EXPECT_NEAR(d[1] * f.nz - d[2] * f.ny, 0.0, 1e-8);
        EXPECT_NEAR(d[2] * f.nx - d[0] * f.nz, 0.0, 1e-8);
        EXPECT_NEAR(d[0] * f.ny - d[1] * f.nx, 0.0, 1e-8);
    }
    // Below the vertex (20, 4), inside the angle of its segments' normals: the foot is the vertex,
    // the normal points from it to the point, turned to the side of the segments' normals.
    const SurfaceFoot v = surfaceFootPoint(parabola, 20.4, 0, 3);
    EXPECT_TRUE(v.atVertex);
    EXPECT_NEAR(v.nx, -0.4 / std::sqrt(1.16), 1e-12);
    EXPECT_NEAR(v.nz, 1.0 / std::sqrt(1.16), 1e-12);
    EXPECT_FALSE(surfaceFootPoint(parabola, 30, 40, 20).atVertex);
    // The line (0, 0)-(100, 10): normal (-10, 100)/|.| in the half-plane, at azimuth 90° (of the
    // ten-digit π the angle helpers use).
    const SurfaceFoot f = surfaceFootPoint(profileOf({{0, 0}, {100, 10}}), 0, 50, 20);
    EXPECT_NEAR(f.nx, 0.0, 1e-11);
    EXPECT_NEAR(f.ny, -10 / std::sqrt(10100.0), 1e-15);
    EXPECT_NEAR(f.nz, 100 / std::sqrt(10100.0), 1e-15);
    EXPECT_THROW(surfaceFootPoint(profileOf({{10, 1}}), 1, 2, 3), CalcRefused);
}

// The search a fit keeps for its profile finds every foot of surfaceFootPoint to the last bit,
// whichever way it finds the gap of the point's radius: next to where the radius's share of the
// span puts it (evenly spaced radii, also of a long profile), by halving (uneven radii, radii
// denormals apart), or not at all (radii that fall, where the coarse search runs as in
// surfaceFootPoint). Each point is searched twice, so that the second search takes the coarse
// search's vertex kept for its gap; points on a vertex's radius and next to it sit on the border
// between two gaps.
TEST(FootPointSearch, FindsTheFootOfSurfaceFootPointToTheLastBit) {
    std::vector<std::pair<double, double>> dish, uneven, ring, falling, upright, longDish;
    for (int i = 0; i <= 187; ++i)
        dish.emplace_back(400.0 / 187.0 * i, (400.0 / 187.0 * i) * (400.0 / 187.0 * i) / 9780.0);
    uneven = {{0, 0}, {100, 0}, {101, 30}, {102, 31}, {103, 33}, {150, 40}, {150.5, 41}, {400, 90}};
    for (int i = 0; i <= 72; ++i)
        ring.emplace_back(40.0 + 5.0 * i, (40.0 + 5.0 * i) * (40.0 + 5.0 * i) / 800.0);
    falling = {{0, 0}, {10, 1}, {8, 3}, {20, 4}, {30, 9}, {25, 12}, {40, 16}};
    upright = {{0, 0}, {10, 1}, {10, 5}, {20, 6}, {20, 6}, {30, 9}};  // a vertical step, a repeated vertex
    // Points above the V's bottom on its axis of symmetry are as far from both arms: of two feet
    // equally near, the search takes the one surfaceFootPoint takes.
    const std::vector<std::pair<double, double>> vee = {{0, 10}, {10, 0}, {20, 10}, {25, 20}};
    // Radii a few denormals apart: their span gives no share to guess the gap from.
    const std::vector<std::pair<double, double>> denormal = {{0, 0}, {5e-324, 1}, {1e-323, 2}};
    for (int i = 0; i <= 10000; ++i) longDish.emplace_back(0.04 * i, 0.04 * i * 0.04 * i / 800.0);
    struct Case {
        const char* name;
        const std::vector<std::pair<double, double>>* profile;
        double reach;  // mm, of the points' radius and height
    };
    const Case cases[] = {{"evenly spaced", &dish, 450},
                          {"uneven", &uneven, 450},
                          {"ring", &ring, 450},
                          {"falling radii", &falling, 50},
                          {"vertical step", &upright, 40},
                          {"10001 vertices", &longDish, 450},
                          {"V", &vee, 30},
                          {"denormal radii", &denormal, 1e-323}};
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix profile = profileOf(*c.profile);
        std::vector<std::array<double, 3>> points;
        for (int i = 0; i < 1500; ++i)
            points.push_back({c.reach * unit(rng), c.reach * unit(rng), 0.3 * c.reach * unit(rng)});
        for (std::int32_t i = 1; i <= profile.rows(); i += std::max(1, profile.rows() / 300)) {
            const double r = profile(i, 1), z = profile(i, 2) + 0.5 * unit(rng);
            for (const double x : {r, std::nextafter(r, -INFINITY), std::nextafter(r, INFINITY)})
                points.push_back({x, 0.0, z});
        }
        points.push_back({0.0, 0.0, 2.0});
        for (int z = 0; z <= 30; ++z) points.push_back({10.0, 0.0, double(z)});
        FootPointSearch search(profile);
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& q : points) {
                const SurfaceFoot expected = surfaceFootPoint(profile, q[0], q[1], q[2]);
                SurfaceFoot f;
                search.find(q[0], q[1], q[2], f);
                ASSERT_TRUE(f.x == expected.x && f.y == expected.y && f.z == expected.z &&
                            f.nx == expected.nx && f.ny == expected.ny && f.nz == expected.nz &&
                            f.atVertex == expected.atVertex && f.onAxis == expected.onAxis &&
                            f.row == expected.row)
                    << q[0] << " " << q[1] << " " << q[2] << ": " << f.x << " " << f.z << " " << f.row
                    << " instead of " << expected.x << " " << expected.z << " " << expected.row;
            }
    }
    // A profile without a segment refuses as surfaceFootPoint does, at the search, not before.
    FootPointSearch none(profileOf({{10, 1}}));
    SurfaceFoot f;
    EXPECT_THROW(none.find(1, 2, 3, f), CalcRefused);
}

// The distance from the smooth surface the profile samples: points on the dish z = r²/800 read
// against a 20 mm profile lie up to 0.125 mm below its chords, but on the arcs through the vertices
// they lie within a few µm; across a vertex the smoothed distance and its gradient go on without
// a step, where the polyline's distance has a dimple.
TEST(SmoothedDistance, FollowsTheArcsThroughTheVerticesWithoutDimples) {
    std::vector<std::pair<double, double>> rz;
    for (int i = 0; i <= 20; ++i) rz.emplace_back(20.0 * i, 400.0 * i * i / 800.0);
    const Matrix p = profileOf(rz);
    double largestChordGap = 0.0;
    for (double r = 25.0; r < 380.0; r += 1.7) {
        const double q[3] = {r * 0.6, r * 0.8, r * r / 800.0};
        const SurfaceFoot f = surfaceFootPoint(p, q[0], q[1], q[2]);
        largestChordGap = std::max(largestChordGap, std::hypot(q[0] - f.x, q[1] - f.y, q[2] - f.z));
        const SmoothDistance s = smoothedDistance(p, f, q[0], q[1], q[2]);
        EXPECT_NEAR(s.d, 0.0, 0.005) << r;
    }
    EXPECT_GT(largestChordGap, 0.1);
    // Just before and after the vertex at r = 200, 1 mm below the dish.
    auto at = [&](double r) {
        const double q[3] = {r, 0.0, r * r / 800.0 - 1.0};
        return smoothedDistance(p, surfaceFootPoint(p, q[0], q[1], q[2]), q[0], q[1], q[2]);
    };
    const SmoothDistance before = at(200.0 - 1e-6), after = at(200.0 + 1e-6), inside = at(200.0);
    EXPECT_NEAR(before.d, after.d, 1e-5);
    EXPECT_NEAR(before.d, inside.d, 1e-5);
    EXPECT_NEAR(before.gx, after.gx, 1e-3);
    EXPECT_NEAR(before.gz, after.gz, 1e-3);
    EXPECT_NEAR(before.d, -1.0 / std::sqrt(1.25), 1e-3);  // 1 mm below where the slope is 1/2
}

// The first segment of a cone is the cone: its apex is a kink of the surface, not a curve sampled
// coarsely, and a point on the cone keeps distance 0 there (it was rounded as the paraboloid's tip
// is, 3.4 mm off the cone halfway along a 70.9 mm segment, so that the cone's points no longer
// fitted it at any size). The first segment of a coarse paraboloid still follows the arc.
TEST(SmoothedDistance, TakesTheApexOfAConeForAKinkAndTheTipOfADishForACurve) {
    std::vector<std::pair<double, double>> cone, dish;
    const double slope = std::tan(20.8 * M_PI / 180.0);
    for (int i = 0; i <= 6; ++i) {
        const double r = 70.9 * i;
        cone.emplace_back(r, r * slope);
        dish.emplace_back(r, r * r / 1200.0);
    }
    for (double r : {10.0, 35.45, 60.0}) {
        SCOPED_TRACE(r);
        const double onCone[3] = {0.6 * r, 0.8 * r, r * slope};
        const Matrix p = profileOf(cone);
        const SmoothDistance s = smoothedDistance(p, surfaceFootPoint(p, onCone[0], onCone[1], onCone[2]),
                                                  onCone[0], onCone[1], onCone[2]);
        EXPECT_NEAR(s.d, 0.0, 1e-12);
        const double onDish[3] = {0.6 * r, 0.8 * r, r * r / 1200.0};
        const Matrix q = profileOf(dish);
        const SmoothDistance t = smoothedDistance(q, surfaceFootPoint(q, onDish[0], onDish[1], onDish[2]),
                                                  onDish[0], onDish[1], onDish[2]);
        EXPECT_NEAR(t.d, 0.0, 0.02 * r * (70.9 - r) / 1200.0);  // the chord lies r(70.9 − r)/1200 off
    }
}

TEST(ShiftAppend, DropsTheOldestAndAppends) {
    std::vector<double> list{0, 1, 2, 3};
    shiftAppend(list, 4);
    EXPECT_EQ(list, (std::vector<double>{0, 2, 3, 4}));
}

}  // namespace
}  // namespace kal
