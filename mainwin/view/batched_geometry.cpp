#include "mainwin/view/batched_geometry.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "mainwin/view/tessellation.h"
#include "mainwin/view/window_scale.h"

namespace {
const float kPi = 3.1415927f;
const size_t kBatchVertices =
    1 << 16;  // large enough to amortise a draw call, small enough for the cache

// quad-strip bands of two rows of n vertices each (the last joins the first when
// closed) as triangles of the strip's own winding
void band(std::vector<uint32_t>& idx, uint32_t a, uint32_t b, int n, bool skipFirst,
          bool skipSecond) {
    for (int j = 0; j < n; ++j) {
        uint32_t a0 = a + j, b0 = b + j, a1 = a + (j + 1) % n, b1 = b + (j + 1) % n;
        if (!skipFirst) idx.insert(idx.end(), {a0, b0, a1});
        if (!skipSecond) idx.insert(idx.end(), {a1, b0, b1});
    }
}
}  // namespace

const UnitMesh& unitSphere(int slices, int stacks) {
    slices = std::clamp(slices, 3, kMostRoundSides);
    stacks = std::clamp(stacks, 2, kMostRoundSides);
    static std::map<std::pair<int, int>, UnitMesh> cache;
    auto it = cache.find({slices, stacks});
    if (it != cache.end()) return it->second;
    UnitMesh& m = cache[{slices, stacks}];
    // vertex 0 the pole at +z, rows 1 .. stacks-1 of slices vertices, last the pole at -z
    m.vertices = {0, 0, 1};
    for (int i = 1; i < stacks; ++i) {
        float p = kPi * i / stacks;
        float s = std::sin(p), c = std::cos(p);
        for (int j = 0; j < slices; ++j) {
            float t = 2 * kPi * j / slices;
            m.vertices.insert(m.vertices.end(), {s * std::cos(t), s * std::sin(t), c});
        }
    }
    m.vertices.insert(m.vertices.end(), {0, 0, -1});
    const uint32_t south = (uint32_t)(m.vertices.size() / 3 - 1);
    auto row = [slices](int i, int j) { return (uint32_t)(1 + (i - 1) * slices + j % slices); };
    for (int j = 0; j < slices; ++j)
        m.indices.insert(m.indices.end(), {0, row(1, j), row(1, j + 1)});
    for (int i = 1; i + 1 < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            uint32_t a0 = row(i, j), b0 = row(i + 1, j), a1 = row(i, j + 1), b1 = row(i + 1, j + 1);
            m.indices.insert(m.indices.end(), {a0, b0, a1, a1, b0, b1});
        }
    for (int j = 0; j < slices; ++j)
        m.indices.insert(m.indices.end(), {row(stacks - 1, j + 1), row(stacks - 1, j), south});
    return m;
}

const UnitMesh& unitCylinder(int slices, int stacks) {
    slices = std::clamp(slices, 3, kMostRoundSides);
    stacks = std::clamp(stacks, 1, kMostRoundSides);
    static std::map<std::pair<int, int>, UnitMesh> cache;
    auto it = cache.find({slices, stacks});
    if (it != cache.end()) return it->second;
    UnitMesh& m = cache[{slices, stacks}];
    for (int i = 0; i <= stacks; ++i) {
        float z = (float)i / stacks;
        for (int j = 0; j < slices; ++j) {
            float t = 2 * kPi * j / slices;
            m.vertices.insert(m.vertices.end(), {(float)std::sin(t), (float)std::cos(t), z});
        }
    }
    for (int i = 0; i < stacks; ++i)
        band(m.indices, (uint32_t)(i * slices), (uint32_t)((i + 1) * slices), slices, false, false);
    return m;
}

namespace {
// Sides of a polygon standing for a circle of radius r pixels whose sides bow
// out less than a sixth of a pixel: round at the pixel level.
int roundSides(float r) {
    const float c = 1 - 1.0f / 6 / std::max(r, 0.2f);
    // (an int however large the circle: acos(1) is 0)
    return c <= -1 ? 3
                   : (int)std::min((float)kMostRoundSides,
                                   std::ceil(kPi / std::acos(std::max(c, -1.0f))));
}
}  // namespace

std::pair<int, int> ballResolution(float r, int slices, int stacks) {
    slices = drawnTessellation(slices);
    stacks = drawnTessellation(stacks);
    // the settings from 8 pixels up, where coarser balls would show; below, as
    // many sides as keep the outline round and rings enough for the shading
    if (r >= 8) return {slices, stacks};
    const int sides = std::max(6, roundSides(r));
    return {std::min(slices, sides), std::min(stacks, r >= 3 ? 8 : 6)};
}

std::pair<int, int> roundBallResolution(float r, int slices, int stacks) {
    if (r < 8) return ballResolution(r, slices, stacks);
    std::tie(slices, stacks) =
        ballWithinPixels(r, drawnTessellation(slices), drawnTessellation(stacks));
    // the outline's sides bow in less than a quarter of a pixel from the circle;
    // beyond kMostRoundSides a finer mesh would cost more than a pixel's difference shows
    const int sides =
        (int)std::min((float)kMostRoundSides, std::ceil(kPi / std::acos(1 - 0.25f / r)));
    if (sides <= slices) return {slices, stacks};
    const int rings =
        std::min(kMostRoundRings, (sides * std::max(stacks, 2) + slices - 1) / slices);
    return {sides, std::max(stacks, rings)};
}

std::pair<int, int> pageBallResolution(float r, int slices, int stacks) {
    const float px = std::isfinite(r) ? std::max(r, 0.2f) : 1e9f;
    const int sides =
        (int)std::min((float)kMostRoundSides, std::ceil(kPi / std::acos(1 - 0.25f / px)));
    const int most[2] = {std::max(kKeptBallResolution.first, sides),
                         std::max(kKeptBallResolution.second,
                                  std::min(kMostRoundRings, (sides * kKeptBallResolution.second +
                                                             kKeptBallResolution.first - 1) /
                                                                kKeptBallResolution.first))};
    return roundBallResolution(r, std::min(slices, most[0]), std::min(stacks, most[1]));
}

float inscribedShare(int slices, int stacks) {
    // a facet's corners lie within half its diagonal (as angles) of its middle;
    // a little less than that for the triangles the quads are cut into
    const double rows = M_PI / std::max(stacks, 2), turns = 2 * M_PI / std::max(slices, 3);
    return (float)(0.97 * std::cos(std::sqrt(rows * rows + turns * turns) / 2));
}

std::pair<int, int> stickResolution(float r, int slices, int stacks) {
    slices = drawnTessellation(slices);
    stacks = drawnTessellation(stacks);
    // a tube costs two rings of vertices: the settings' sides down to a pixel,
    // below it six, never fewer (a thinner prism is visibly thinner and darker)
    if (r >= 4) return {slices, stacks};
    return {r >= 1 ? slices : std::min(slices, 6), 1};
}

std::pair<int, int> pageStickResolution(float radiusPx, float lengthPx, int slices) {
    // Pieces about a diameter long sort right against the balls they meet, but a
    // piece shorter than this many pixels gains nothing a reader shows.
    const float kShortestPiece = 10;
    const int kMostPieces = 20;
    // the sides that keep a ball of its radius round: across the stick its outline
    // stays within some 8 % of its width, never under eight sides
    const int sides = std::min(drawnTessellation(slices), std::max(8, roundSides(radiusPx)));
    const float piece = std::max(2 * radiusPx, kShortestPiece);
    const int pieces = std::clamp((int)std::ceil(lengthPx / piece), 1, kMostPieces);
    return {std::max(sides, 3), pieces};
}

ScreenScale::ScreenScale() {
    float p[16];
    GLint vp[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetIntegerv(GL_VIEWPORT, vp);
    perspective = p[15] == 0;
    pixelsPerUnit = windowScale(mv, p, vp[2]);
    for (int i = 0; i < 4; ++i) {
        viewport[i] = (float)vp[i];
        for (int j = 0; j < 4; ++j)
            mvp[4 * j + i] = p[i] * mv[4 * j] + p[4 + i] * mv[4 * j + 1] +
                             p[8 + i] * mv[4 * j + 2] + p[12 + i] * mv[4 * j + 3];
    }
    // inverse of the 3x3 part by cofactors
    const double a = mv[0], b = mv[4], c = mv[8], d = mv[1], e = mv[5], f = mv[9], g = mv[2],
                 h = mv[6], k = mv[10];
    const double A = e * k - f * h, B = -(d * k - f * g), C = d * h - e * g;
    double det = a * A + b * B + c * C;
    if (det == 0) det = 1;
    // row-major inverse, stored column-major
    const double r[9] = {A / det, -(b * k - c * h) / det, (b * f - c * e) / det,
                         B / det, (a * k - c * g) / det,  -(a * f - c * d) / det,
                         C / det, -(a * h - b * g) / det, (a * e - b * d) / det};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) inv[3 * j + i] = r[3 * i + j];
    for (int i = 0; i < 3; ++i) {
        eye[i] = -(inv[i] * mv[12] + inv[3 + i] * mv[13] + inv[6 + i] * mv[14]);
        facing[i] = inv[6 + i];  // the model vector that turns into the eye's +z
    }
    double n = std::sqrt(facing[0] * facing[0] + facing[1] * facing[1] + facing[2] * facing[2]);
    for (double& v : facing) v /= n > 0 ? n : 1;
}

void ScreenScale::towardsEye(const float* p, float* d) const {
    double v[3] = {facing[0], facing[1], facing[2]};
    if (perspective) {
        for (int i = 0; i < 3; ++i) v[i] = eye[i] - p[i];
        double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (double& x : v) x /= n > 0 ? n : 1;
    }
    for (int i = 0; i < 3; ++i) d[i] = (float)v[i];
}

bool ScreenScale::toWindow(const float* q, float& x, float& y) const {
    const float* m = mvp;
    const float w = m[3] * q[0] + m[7] * q[1] + m[11] * q[2] + m[15];
    if (!(w > 0)) return false;
    x = viewport[0] + viewport[2] * ((m[0] * q[0] + m[4] * q[1] + m[8] * q[2] + m[12]) / w + 1) / 2;
    y = viewport[1] + viewport[3] * ((m[1] * q[0] + m[5] * q[1] + m[9] * q[2] + m[13]) / w + 1) / 2;
    return true;
}

float ScreenScale::radiusPx(float radius, const float* c) const {
    float px = radius * pixelsPerUnit;
    if (!perspective) return px;
    float depth = -(mv[2] * c[0] + mv[6] * c[1] + mv[10] * c[2] + mv[14]);
    return px / std::max(depth, 0.5f);
}

void rotationMatrix(double angleDeg, double x, double y, double z, double* r) {
    double len = std::sqrt(x * x + y * y + z * z);
    if (len > 0) x /= len, y /= len, z /= len;
    double a = angleDeg * M_PI / 180, c = std::cos(a), s = std::sin(a), t = 1 - c;
    r[0] = x * x * t + c, r[1] = y * x * t + z * s, r[2] = x * z * t - y * s;
    r[3] = x * y * t - z * s, r[4] = y * y * t + c, r[5] = y * z * t + x * s;
    r[6] = x * z * t + y * s, r[7] = y * z * t - x * s, r[8] = z * z * t + c;
}

FacingCap::FacingCap(int s, int r, float firstDeg) : slices(s < 3 ? 3 : s), rings(r < 2 ? 2 : r) {
    // the first ring close about the line of sight, the last on the outline: seen
    // from the eye, a sphere's outline lies inside its great circle across that line
    // the outline a little outside the circle, so that the polygon covers its area
    outline = std::sqrt(2 * kPi / (slices * std::sin(2 * kPi / slices)));
    // the pixels along the outline show the ball somewhat inside it, where it
    // faces the eye more: the coarser (smaller) the ball, the more
    outlineLift = (rings > 3 ? 10 : 20) * kPi / 180;
    for (int i = 0; i < rings; ++i) {
        float phi = (firstDeg + (90 - firstDeg) * i / (rings - 1)) * kPi / 180;
        ring.insert(ring.end(), {std::sin(phi), std::cos(phi)});
    }
    for (int j = 0; j < slices; ++j) {
        float t = 2 * kPi * j / slices;
        turn.insert(turn.end(), {std::cos(t), std::sin(t)});
    }
    auto at = [this](int i, int j) { return (uint32_t)(i * slices + j % slices); };
    const uint32_t pole = (uint32_t)(slices * rings);
    for (int j = 0; j < slices; ++j) indices.insert(indices.end(), {pole, at(0, j), at(0, j + 1)});
    for (int i = 0; i + 1 < rings; ++i)
        for (int j = 0; j < slices; ++j) {
            uint32_t a0 = at(i, j), b0 = at(i + 1, j), a1 = at(i, j + 1), b1 = at(i + 1, j + 1);
            indices.insert(indices.end(), {a0, b0, a1, a1, b0, b1});
        }
}

const FacingCap& facingCap(int slices, int stacks) {
    static std::map<std::pair<int, int>, FacingCap> cache;
    auto it = cache.find({slices, stacks});
    if (it == cache.end()) {
        // the first ring about a pixel off the line of sight at the sizes each
        // resolution serves (see ballResolution)
        const float first = stacks >= 6 ? 12 : stacks >= 4 ? 20 : stacks >= 3 ? 30 : 40;
        it = cache
                 .emplace(std::make_pair(slices, stacks),
                          FacingCap(slices, std::max(2, stacks / 2), first))
                 .first;
    }
    return it->second;
}

void applyMaterial(const float* m, GLenum face) {
    glMaterialfv(face, GL_SPECULAR, m + 8);
    glMaterialf(face, GL_SHININESS, m[12]);
}

TriangleBatch::TriangleBatch() {
    pos.reserve(3 * kBatchVertices);
    nrm.reserve(3 * kBatchVertices);
    col.reserve(4 * kBatchVertices);
}

TriangleBatch::~TriangleBatch() {
    flush();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

void TriangleBatch::reserveFor(size_t nv) {
    if (pos.size() / 3 + nv > kBatchVertices) flush();
}

void TriangleBatch::ball(const UnitMesh& m, const float* c, float r, const float* rgb) {
    const size_t nv = m.vertices.size() / 3;
    reserveFor(nv);
    const uint32_t base = (uint32_t)(pos.size() / 3);
    const float* u = m.vertices.data();
    for (size_t k = 0; k < nv; ++k, u += 3) {
        pos.insert(pos.end(), {c[0] + r * u[0], c[1] + r * u[1], c[2] + r * u[2]});
        nrm.insert(nrm.end(), {u[0], u[1], u[2]});
        col.insert(col.end(), {rgb[0], rgb[1], rgb[2], 1.0f});
    }
    for (uint32_t i : m.indices) idx.push_back(base + i);
}

void TriangleBatch::cap(const FacingCap& m, const float* c, float r, const float* w,
                        const float* rgb) {
    reserveFor(m.vertexCount());
    const uint32_t base = (uint32_t)(pos.size() / 3);
    // u, v, w right-handed, so that the rings run counter-clockwise seen from the eye
    float u[3];
    if (std::fabs(w[0]) < 0.9f)
        u[0] = 0, u[1] = w[2], u[2] = -w[1];
    else
        u[0] = -w[2], u[1] = 0, u[2] = w[0];
    float n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    for (float& x : u) x /= n;
    const float v[3] = {w[1] * u[2] - w[2] * u[1], w[2] * u[0] - w[0] * u[2],
                        w[0] * u[1] - w[1] * u[0]};
    auto turned = [&](float x, float y, float z, float* d) {
        for (int k = 0; k < 3; ++k) d[k] = x * u[k] + y * v[k] + z * w[k];
    };
    auto vertex = [&](const float* d, float out, const float* normal) {
        const float ro = r * out;
        pos.insert(pos.end(), {c[0] + ro * d[0], c[1] + ro * d[1], c[2] + ro * d[2]});
        nrm.insert(nrm.end(), {normal[0], normal[1], normal[2]});
        col.insert(col.end(), {rgb[0], rgb[1], rgb[2], 1.0f});
    };
    float d[3], lifted[3];
    const float lift = std::sin(m.outlineLift), keep = std::cos(m.outlineLift);
    for (int i = 0; i < m.rings; ++i) {
        const float s = m.ring[2 * i], z = m.ring[2 * i + 1];
        const bool last = i + 1 == m.rings;
        for (int j = 0; j < m.slices; ++j) {
            const float x = m.turn[2 * j], y = m.turn[2 * j + 1];
            turned(s * x, s * y, z, d);
            if (last) turned(keep * x, keep * y, lift, lifted);
            vertex(d, last ? m.outline : 1, last ? lifted : d);
        }
    }
    turned(0, 0, 1, d);
    vertex(d, 1, d);  // the point nearest the eye, where the highlight of a headlight lies
    for (uint32_t i : m.indices) idx.push_back(base + i);
}

void TriangleBatch::stick(const UnitMesh& m, const float* o, const double* R, float radius,
                          float length, const float* rgb) {
    const size_t nv = m.vertices.size() / 3;
    reserveFor(nv);
    const uint32_t base = (uint32_t)(pos.size() / 3);
    const float* u = m.vertices.data();
    for (size_t k = 0; k < nv; ++k, u += 3) {
        double x = radius * u[0], y = radius * u[1], z = length * u[2];
        pos.insert(pos.end(), {(float)(o[0] + R[0] * x + R[3] * y + R[6] * z),
                               (float)(o[1] + R[1] * x + R[4] * y + R[7] * z),
                               (float)(o[2] + R[2] * x + R[5] * y + R[8] * z)});
        nrm.insert(nrm.end(),
                   {(float)(R[0] * u[0] + R[3] * u[1]), (float)(R[1] * u[0] + R[4] * u[1]),
                    (float)(R[2] * u[0] + R[5] * u[1])});
        col.insert(col.end(), {rgb[0], rgb[1], rgb[2], 1.0f});
    }
    for (uint32_t i : m.indices) idx.push_back(base + i);
}

void TriangleBatch::band(const float* o, const float* u, float length, float hw, float back,
                         const float* eye, bool rims, const float* rgb, float alpha) {
    // f: the tube's normal facing the eye; s across the axis as seen
    float f[3];
    const float d = eye[0] * u[0] + eye[1] * u[1] + eye[2] * u[2];
    for (int k = 0; k < 3; ++k) f[k] = eye[k] - d * u[k];
    const float n = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    if (!(n > 1e-6f)) return;  // seen end-on it hides in the balls it joins
    for (float& x : f) x /= n;
    const float s[3] = {u[1] * f[2] - u[2] * f[1], u[2] * f[0] - u[0] * f[2],
                        u[0] * f[1] - u[1] * f[0]};
    reserveFor(6);
    // the rims' normals 60 degrees off the middle's, where a pixel across the
    // tube's outline sees it on the average
    const float c = rims ? 0.5f : 1.0f, r = rims ? 0.8660254f : 0.0f;
    const uint32_t base = (uint32_t)(pos.size() / 3);
    for (int end = 0; end < 2; ++end)
        for (int side = -1; side <= 1; ++side) {
            for (int k = 0; k < 3; ++k)
                pos.push_back(o[k] + end * length * u[k] + side * hw * s[k] - back * f[k]);
            for (int k = 0; k < 3; ++k)
                nrm.push_back(side == 0 ? f[k] : c * f[k] + side * r * s[k]);
            col.insert(col.end(), {rgb[0], rgb[1], rgb[2], alpha});
        }
    // counter-clockwise seen from the eye (s points down the window when the axis
    // points right)
    const uint32_t i0 = base, i1 = base + 1, i2 = base + 2, j0 = base + 3, j1 = base + 4,
                   j2 = base + 5;
    idx.insert(idx.end(), {i0, i1, j0, i1, j1, j0, i1, i2, j1, i2, j2, j1});
}

void TriangleBatch::flush() {
    if (!idx.empty()) {
        if (material) applyMaterial(material);
        // set for each draw: another batch may have ended in between
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, pos.data());
        glNormalPointer(GL_FLOAT, 0, nrm.data());
        glColorPointer(4, GL_FLOAT, 0, col.data());
        const GLboolean blending = glIsEnabled(GL_BLEND);
        if (blend && !blending) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        glDrawElements(GL_TRIANGLES, (GLsizei)idx.size(), GL_UNSIGNED_INT, idx.data());
        if (blend && !blending) glDisable(GL_BLEND);
    }
    pos.clear();
    nrm.clear();
    col.clear();
    idx.clear();
}

StickOnScreen stickOnScreen(const ScreenScale& screen, const float* from, const float* axis,
                            float length, float radius) {
    float to[3], middle[3];
    for (int k = 0; k < 3; ++k) {
        to[k] = from[k] + length * axis[k];
        middle[k] = (from[k] + to[k]) / 2;
    }
    StickOnScreen out;
    out.radiusPx = screen.radiusPx(radius, middle);
    float x0, y0, x1, y1;
    if (screen.toWindow(from, x0, y0) && screen.toWindow(to, x1, y1))
        out.lengthPx = std::hypot(x1 - x0, y1 - y0);
    return out;
}
