#define GL_GLEXT_PROTOTYPES
#include "mainwin/view/face_batch.h"
#include "model/math/vector3.h"

#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "model/core/log.h"

namespace {

// Pieces per side of a translucent triangle cut for sorting, at most.
const int kMaxCuts = 64;

// Lines per draw. A software GL sends smooth lines through a small vertex buffer,
// and at each flush of that buffer it walks every vertex of the draw: one draw of
// all edges took a fifth of a polyhedral frame. Many short draws go in one call.
const size_t kLinesPerDraw = 32;

float distance(const float* a, const float* b) {
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return length(d);
}

}  // namespace

void FaceBatch::clear() {
    vertices.clear();
    faces.clear();
    for (auto& v : opaqueIndex) v.clear();
    translucent.clear();
    sortedIndex.clear();
    runs.clear();
    for (auto& l : lines) l.clear();
    for (auto& k : edgeKeys) k.clear();
    for (auto& n : opaqueCount) n = 0;
    for (auto& n : lineCount) n = 0;
    sidePlanes = 0;
    sorted = false;
    sent = onGpu = sortSent = false;
}

void FaceBatch::releaseBuffers() {
    faceVertices.release();
    opaqueElements.release();
    sortedElements.release();
    for (auto& b : lineVertices) b.release();
    sent = onGpu = sortSent = false;
}

void FaceBatch::forgetBuffers() {
    faceVertices.forget();
    opaqueElements.forget();
    sortedElements.forget();
    for (auto& b : lineVertices) b.forget();
    sent = onGpu = sortSent = false;
}

namespace {
template <class T>
void freeVector(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

// An address in client memory, or an offset into the bound buffer when base is null.
const void* at(const void* base, size_t offset) {
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + offset);
}
}  // namespace

void FaceBatch::send() {
    if (sent) return;
    sent = true;
    std::vector<uint32_t> opaque;
    opaque.reserve(opaqueCount[0] + opaqueCount[1] + opaqueCount[2]);
    for (const auto& v : opaqueIndex) opaque.insert(opaque.end(), v.begin(), v.end());
    // Each fill gives up the memory of what it sends, so that a large batch is not
    // held twice. Where the GL has no buffer objects the first fill fails with
    // nothing given up, and the batch is drawn from memory, as it was filled.
    bool lost = false, copyLost = false;  // the copy of the opaque triangles is not needed
    bool ok = opaqueElements.fillFrom(GL_ELEMENT_ARRAY_BUFFER, opaque.data(),
                                      opaque.size() * sizeof(uint32_t), copyLost);
    for (int k = 0; k < 2; ++k)
        ok = ok && lineVertices[k].fillFrom(GL_ARRAY_BUFFER, lines[k].data(),
                                            lines[k].size() * sizeof(LineVertex), lost);
    ok = ok && faceVertices.fillFrom(GL_ARRAY_BUFFER, vertices.data(),
                                     vertices.size() * sizeof(Vertex), lost);
    GlBuffer::unbind(GL_ARRAY_BUFFER);
    GlBuffer::unbind(GL_ELEMENT_ARRAY_BUFFER);
    if (!ok && lost) {
        // the GL ran out of room part way: what was sent is gone from memory
        zkLog::Printf(
            "The polyhedron faces could not all be sent to the GL: they are not drawn.\n");
        clear();
        releaseBuffers();
        sent = true;
        return;
    }
    if (!ok) return;
    onGpu = true;
    freeVector(vertices);
    for (auto& v : opaqueIndex) freeVector(v);
    for (auto& l : lines) freeVector(l);
    for (auto& k : edgeKeys) k.clear();
}

bool FaceBatch::sortedOnGpu() {
    if (!onGpu) return false;
    if (!sortSent) {
        bool lost = false;
        if (!sortedElements.fillFrom(GL_ELEMENT_ARRAY_BUFFER, sortedIndex.data(),
                                     sortedIndex.size() * sizeof(uint32_t), lost,
                                     GL_DYNAMIC_DRAW)) {
            GlBuffer::unbind(GL_ELEMENT_ARRAY_BUFFER);
            if (lost) {  // nothing translucent until the next sort
                sortedIndex.clear();
                runs.clear();
                sorted = false;
            }
            return false;
        }
        sortSent = true;
        freeVector(sortedIndex);
        return true;
    }
    sortedElements.bind(GL_ELEMENT_ARRAY_BUFFER);
    return true;
}

void FaceBatch::reserve(size_t faceCount, size_t vertexCount) {
    faces.reserve(faces.size() + faceCount);
    vertices.reserve(vertices.size() + vertexCount);
}

void FaceBatch::addFace(Kind kind, const Point* p, size_t n, const float* normal,
                        const uint8_t* rgba) {
    Face f;
    f.first = (uint32_t)vertices.size();
    f.count = (uint32_t)n;
    f.kind = kind;
    f.sides = 0;
    f.centre[0] = f.centre[1] = f.centre[2] = 0;
    for (size_t i = 0; i < n; ++i) {
        Vertex v;
        for (int k = 0; k < 3; ++k) {
            v.p[k] = p[i][k];
            v.n[k] = normal[k];
            f.centre[k] += p[i][k] / (float)n;
        }
        for (int k = 0; k < 4; ++k) v.c[k] = rgba[k];
        vertices.push_back(v);
    }
    if (rgba[3] == 255) {
        for (uint32_t i = 1; i + 1 < f.count; ++i) {
            opaqueIndex[kind].push_back(f.first);
            opaqueIndex[kind].push_back(f.first + i);
            opaqueIndex[kind].push_back(f.first + i + 1);
        }
        opaqueCount[kind] = opaqueIndex[kind].size();
    } else {
        translucent.push_back((uint32_t)faces.size());
        sorted = false;
    }
    faces.push_back(f);
}

void FaceBatch::polygon(Kind kind, const float* origin, const float* const* points, size_t n,
                        const float* normal, const uint8_t* rgba, float maxEdge) {
    if (n < 3) return;
    std::vector<Point> p(n);
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) p[i][k] = points[i][k] + (origin ? origin[k] : 0.0f);
    if (rgba[3] == 255 || maxEdge <= 0) {
        addFace(kind, p.data(), n, normal, rgba);
        return;
    }
    // each triangle of the fan cut into cuts x cuts similar ones
    for (size_t i = 1; i + 1 < n; ++i) {
        const float* a = p[0].data();
        const float* b = p[i].data();
        const float* c = p[i + 1].data();
        const float longest = std::max({distance(a, b), distance(b, c), distance(c, a)});
        int cuts = (int)std::ceil(longest / maxEdge);
        cuts = std::max(1, std::min(cuts, kMaxCuts));
        auto at = [&](int u, int v, float* out) {  // a + u/cuts (b - a) + v/cuts (c - a)
            for (int k = 0; k < 3; ++k)
                out[k] = a[k] + ((b[k] - a[k]) * u + (c[k] - a[k]) * v) / (float)cuts;
        };
        for (int u = 0; u < cuts; ++u)
            for (int v = 0; u + v < cuts; ++v) {
                Point t[3];
                at(u, v, t[0].data());
                at(u + 1, v, t[1].data());
                at(u, v + 1, t[2].data());
                addFace(kind, t, 3, normal, rgba);
                if (u + v + 1 < cuts) {
                    at(u + 1, v, t[0].data());
                    at(u + 1, v + 1, t[1].data());
                    at(u, v + 1, t[2].data());
                    addFace(kind, t, 3, normal, rgba);
                }
            }
    }
}

bool EdgeSet::insert(const float* a, const float* b) {
    // ends rounded and put in order, so that both directions give one key
    int64_t q[2][3];
    for (int k = 0; k < 3; ++k) {
        q[0][k] = std::llround(a[k] * 1024.0);
        q[1][k] = std::llround(b[k] * 1024.0);
    }
    if (std::lexicographical_compare(q[1], q[1] + 3, q[0], q[0] + 3)) std::swap(q[0], q[1]);
    uint64_t h = 1469598103934665603ULL;
    for (auto& e : q)
        for (int64_t v : e) h = (h ^ (uint64_t)v) * 1099511628211ULL;
    return insertKey(h ? h : 1);
}

bool EdgeSet::insertKey(uint64_t key) {
    if ((used + 1) * 10 > slots.size() * 7) {  // kept at most 70 % full
        std::vector<uint64_t> old;
        old.swap(slots);
        bits = std::max(bits + 1, 10);
        slots.assign((size_t)1 << bits, 0);
        used = 0;
        for (uint64_t k : old)
            if (k) insertKey(k);
    }
    const size_t mask = slots.size() - 1;
    for (size_t i = (size_t)((key * 0x9E3779B97F4A7C15ULL) >> (64 - bits));; i = (i + 1) & mask) {
        if (slots[i] == key) return false;
        if (!slots[i]) {
            slots[i] = key;
            ++used;
            return true;
        }
    }
}

void FaceBatch::outline(int set, const float* origin, const float* const* points, size_t n,
                        const uint8_t* rgba) {
    if (n < 2 || set < 0 || set > 1) return;
    for (size_t i = 0; i < n; ++i) {
        float ends[2][3];
        for (int k = 0; k < 3; ++k) {
            ends[0][k] = points[i][k] + (origin ? origin[k] : 0.0f);
            ends[1][k] = points[(i + 1) % n][k] + (origin ? origin[k] : 0.0f);
        }
        if (!edgeKeys[set].insert(ends[0], ends[1])) continue;
        for (auto& e : ends) {
            LineVertex v;
            for (int k = 0; k < 3; ++k) v.p[k] = e[k];
            for (int k = 0; k < 4; ++k) v.c[k] = rgba[k];
            lines[set].push_back(v);
        }
    }
    lineCount[set] = lines[set].size();
}

bool FaceBatch::sortedFor(const double* m) const {
    return sorted && sortRow[0] == m[2] && sortRow[1] == m[6] && sortRow[2] == m[10] &&
           sortRow[3] == m[14];
}

void FaceBatch::sortFor(const double* m) {
    if (sortedFor(m)) return;
    sortRow[0] = m[2], sortRow[1] = m[6], sortRow[2] = m[10], sortRow[3] = m[14];
    sorted = true;
    sortSent = false;
    if (translucent.empty()) return;
    std::vector<std::pair<float, uint32_t>> key(translucent.size());
    for (size_t i = 0; i < translucent.size(); ++i) {
        const float* c = faces[translucent[i]].centre;
        key[i].first = (float)(m[2] * c[0] + m[6] * c[1] + m[10] * c[2] + m[14]);
        key[i].second = translucent[i];
    }
    // far (small eye z) first; faces of equal depth keep the order they were made in,
    // whatever order an earlier sort left
    std::stable_sort(key.begin(), key.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    size_t triangles = 0;
    for (uint32_t t : translucent) triangles += faces[t].count - 2;
    sortedIndex.clear();
    sortedIndex.reserve(3 * triangles);
    runs.clear();
    auto emit = [&](unsigned region, uint32_t t) {
        const Face& f = faces[t];
        if (runs.empty() || runs.back().kind != f.kind || runs.back().region != region)
            runs.push_back(Run{sortedIndex.size(), 0, f.kind, (uint16_t)region});
        for (uint32_t j = 1; j + 1 < f.count; ++j) {
            sortedIndex.push_back(f.first);
            sortedIndex.push_back(f.first + j);
            sortedIndex.push_back(f.first + j + 1);
        }
        runs.back().count = sortedIndex.size() - runs.back().first;
    };
    if (!sidePlanes) {
        for (const auto& k : key) emit(0, k.second);
        return;
    }
    // Region r takes, in this order, the faces that reach the side of every plane
    // that r names: most reach one region, those that cross planes a few.
    const unsigned all = (1u << sidePlanes) - 1;
    std::vector<std::vector<uint32_t>> regions(all + 1);
    for (const auto& k : key) {
        const unsigned sides = faces[k.second].sides;
        const unsigned positive = sides & all, negative = (sides >> 8) & all;
        const unsigned one = positive & ~negative, both = positive & negative;
        for (unsigned sub = both;; sub = (sub - 1) & both) {  // each subset of both
            regions[one | sub].push_back(k.second);
            if (!sub) break;
        }
    }
    for (unsigned r = 0; r <= all; ++r) {
        for (uint32_t t : regions[r]) emit(r, t);
        std::vector<uint32_t>().swap(regions[r]);
    }
}

void FaceBatch::partBy(const std::vector<std::array<double, 4>>& planes) {
    sidePlanes = 0;
    sorted = false;
    // the vertices are gone into buffer objects: the faces stay whole
    if (sent && onGpu) return;
    sidePlanes = std::min(planes.size(), kMostSidePlanes);
    // A face lying on a plane, or touching it, counts on both sides, as clip planes
    // keep it on both.
    const double kOn = 1e-5;
    for (uint32_t t : translucent) {
        Face& f = faces[t];
        f.sides = 0;
        for (size_t j = 0; j < sidePlanes; ++j) {
            const std::array<double, 4>& e = planes[j];
            for (uint32_t i = 0; i < f.count; ++i) {
                const float* p = vertices[f.first + i].p;
                const double v = e[0] * p[0] + e[1] * p[1] + e[2] * p[2] + e[3];
                if (v >= -kOn) f.sides |= (uint16_t)(1u << j);
                if (v <= kOn) f.sides |= (uint16_t)(0x100u << j);
            }
        }
    }
}

void FaceBatch::bindFaces() {
    send();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    const void* v = nullptr;
    if (onGpu)
        faceVertices.bind(GL_ARRAY_BUFFER);
    else
        v = vertices.data();
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), at(v, offsetof(Vertex, p)));
    glNormalPointer(GL_FLOAT, sizeof(Vertex), at(v, offsetof(Vertex, n)));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), at(v, offsetof(Vertex, c)));
    GlBuffer::unbind(GL_ARRAY_BUFFER);
}

void FaceBatch::unbind() {
    GlBuffer::unbind(GL_ELEMENT_ARRAY_BUFFER);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void FaceBatch::drawOpaque(Kind kind) {
    if (!opaqueCount[kind]) return;
    bindFaces();
    const void* idx = opaqueIndex[kind].data();
    if (onGpu) {
        opaqueElements.bind(GL_ELEMENT_ARRAY_BUFFER);
        size_t before = 0;
        for (int k = 0; k < kind; ++k) before += opaqueCount[k];
        idx = at(nullptr, before * sizeof(uint32_t));
    }
    glDrawElements(GL_TRIANGLES, (GLsizei)opaqueCount[kind], GL_UNSIGNED_INT, idx);
    unbind();
}

void FaceBatch::drawLines(int set) {
    if (set < 0 || set > 1 || !lineCount[set]) return;
    send();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    const void* v = nullptr;
    if (onGpu)
        lineVertices[set].bind(GL_ARRAY_BUFFER);
    else
        v = lines[set].data();
    glVertexPointer(3, GL_FLOAT, sizeof(LineVertex), at(v, offsetof(LineVertex, p)));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(LineVertex), at(v, offsetof(LineVertex, c)));
    GlBuffer::unbind(GL_ARRAY_BUFFER);
    std::vector<GLint> firsts;
    std::vector<GLsizei> counts;
    for (size_t first = 0; first < lineCount[set]; first += 2 * kLinesPerDraw) {
        firsts.push_back((GLint)first);
        counts.push_back((GLsizei)std::min(2 * kLinesPerDraw, lineCount[set] - first));
    }
    glMultiDrawArrays(GL_LINES, firsts.data(), counts.data(), (GLsizei)firsts.size());
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
