// Flat polygons (polyhedron faces, lattice planes) and their outlines in vertex
// arrays, drawn with a few calls instead of a primitive per face. Opaque faces
// are drawn as they come; translucent ones are kept in back-to-front order for
// the rotation they were last sorted for, so that whatever lies behind a
// translucent face shows through it from every side. The vertices go to buffer
// objects on the first draw and stay there; a new order sends only indices.
#pragma once

#include "mainwin/view/gl_buffer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/core/log.h"

// Edges met so far, each once whatever its direction: the sides that neighbouring
// faces share are drawn once. The keys lie in one open-addressed table, two words
// per edge at most, whose memory goes back to the system when the set is let go
// (millions of small nodes would stay in the heap).
class EdgeSet {
  public:
    // True when the edge from a to b (ends rounded to 1/1024 of a unit) is new.
    bool insert(const float* a, const float* b);
    void clear() { *this = EdgeSet(); }

  private:
    std::vector<uint64_t> slots;  // 0 marks a free slot; size a power of two
    size_t used = 0;
    int bits = 0;  // log2 of the size
    bool insertKey(uint64_t key);
};

class FaceBatch {
  public:
    // What a face is drawn as: lit under the polyhedron material, lit under the
    // lattice-plane material, or flat in its own colour (a selected polyhedron).
    enum Kind : uint8_t { POLY = 0, PLANE = 1, FLAT = 2 };

    // Empties the batch; its buffer objects are kept for the next filling.
    void clear();
    // Deletes the buffer objects (in their context, which must be current).
    void releaseBuffers();
    // Forgets them without a GL call (their context is not current).
    void forgetBuffers();
    // Room for this many more faces and vertices, so that a large batch is not
    // copied as it grows.
    void reserve(size_t faceCount, size_t vertexCount);
    // No more outlines to come: the sets of edges drawn so far are let go.
    void endOutlines() {
        for (auto& k : edgeKeys) k = EdgeSet();
    }
    // A convex polygon through n points (each added to origin when it is given),
    // with one normal and one colour; alpha below 255 makes it translucent.
    // Translucent faces wider than maxEdge are cut into smaller pieces, each sorted
    // on its own, so that a large plane and the small faces it passes through
    // stay in order.
    void polygon(Kind kind, const float* origin, const float* const* points, size_t n,
                 const float* normal, const uint8_t* rgba, float maxEdge = 0);
    // The closed outline of the same points, drawn unlit as lines of the given set
    // (0 polyhedron edges, 1 plane edges). An edge already in the set (the side of
    // a neighbouring face) is not drawn again.
    void outline(int set, const float* origin, const float* const* points, size_t n,
                 const uint8_t* rgba);

    bool empty() const { return faces.empty() && lineCount[0] == 0 && lineCount[1] == 0; }
    size_t translucentCount() const { return translucent.size(); }
    // Puts the translucent faces back to front for the rotation (column-major 4x4
    // of doubles, as the Scene keeps it); nothing to do when it has not changed.
    void sortFor(const double* rotation);
    bool sortedFor(const double* rotation) const;
    // Sorted since the last face was added, for whatever rotation.
    bool isSorted() const { return sorted; }

    // The most planes the translucent faces can be parted by.
    static constexpr size_t kMostSidePlanes = 8;
    // Parts the translucent faces by planes (a x + b y + c z + d, the first
    // kMostSidePlanes): each sort then puts them in order once for each region of
    // space the planes bound, a face that crosses a plane in each region it reaches,
    // so that each region can be drawn on its own, cut by clip planes. Region r lies
    // on the positive side of plane j where bit j of r is set. Called once the batch
    // is filled and before it is first drawn (the vertices are still in memory).
    void partBy(const std::vector<std::array<double, 4>>& planes);
    size_t partPlanes() const { return sidePlanes; }

    // Whether the last sort put translucent faces into the region (parted by planes).
    bool holdsRegion(int region) const {
        for (const Run& r : runs)
            if (r.region == (uint16_t)region) return true;
        return false;
    }

    // Draws the opaque faces of a kind (vertex, normal and colour arrays).
    void drawOpaque(Kind kind);
    // Draws the lines of a set, colour and position only.
    void drawLines(int set);
    // Draws the translucent faces in their order; setKind is called before each
    // run of faces of one kind (to set the material). Parted by planes, the faces of
    // one region only (every region's when region is negative). Drawn in parts, between
    // which work asked to stop (zkLog::StopAsked()) leaves the frame unfinished.
    template <class F>
    void drawTranslucent(F setKind, int region = -1) {
        if (translucent.empty()) return;
        bindFaces();
        // offsets into the buffer of the order, or else addresses in memory
        const uintptr_t base = sortedOnGpu() ? 0 : reinterpret_cast<uintptr_t>(sortedIndex.data());
        bool stopped = false;
        for (const Run& r : runs) {
            if (stopped) break;
            if (region >= 0 && r.region != (uint16_t)region) continue;
            setKind((Kind)r.kind);
            for (size_t at = 0; at < r.count && !stopped; at += kIndicesAtOnce) {
                const size_t n = std::min(kIndicesAtOnce, r.count - at);
                glDrawElements(
                    GL_TRIANGLES, (GLsizei)n, GL_UNSIGNED_INT,
                    reinterpret_cast<const void*>(base + (r.first + at) * sizeof(uint32_t)));
                stopped = zkLog::StopAsked();
            }
        }
        unbind();
    }

  private:
    // The triangles' indices drawn in one call at most (whole triangles).
    static constexpr size_t kIndicesAtOnce = 3 * 65536;
    struct Vertex {
        float p[3], n[3];
        uint8_t c[4];
    };
    struct Face {
        uint32_t first, count;  // vertices, a fan from the first
        float centre[3];
        uint8_t kind;
        uint16_t sides;  // the planes it reaches the positive side of, and (<< 8) the negative
    };
    struct LineVertex {
        float p[3];
        uint8_t c[4];
    };
    struct Run {
        size_t first, count;
        uint8_t kind;
        uint16_t region;
    };
    // Filled by polygon() and outline(); emptied once they are in buffer objects.
    std::vector<Vertex> vertices;
    std::vector<uint32_t> opaqueIndex[3];  // triangles by kind
    std::vector<LineVertex> lines[2];
    EdgeSet edgeKeys[2];
    std::vector<Face> faces;
    std::vector<uint32_t> translucent;  // face numbers, back to front
    std::vector<uint32_t> sortedIndex;  // their triangles in that order, until sent
    std::vector<Run> runs;
    size_t opaqueCount[3] = {0, 0, 0};
    size_t lineCount[2] = {0, 0};
    double sortRow[4] = {0, 0, 0, 0};  // the depth row of the last sort
    size_t sidePlanes = 0;             // the planes the faces are parted by
    bool sorted = false;

    // Buffer objects: the face vertices, the opaque triangles of the three kinds one
    // after another, the translucent ones in their order, and the two line sets.
    GlBuffer faceVertices, opaqueElements, sortedElements, lineVertices[2];
    bool sent = false;      // send() has run since the batch was filled
    bool onGpu = false;     // and put vertices, opaque triangles and lines in buffers
    bool sortSent = false;  // the translucent order is in its buffer
    bool sortedOnGpu();     // sends the order when it is new; false: draw from memory
    void send();            // moves what was filled into buffer objects

    using Point = std::array<float, 3>;
    void addFace(Kind kind, const Point* p, size_t n, const float* normal, const uint8_t* rgba);
    void bindFaces();
    void unbind();
};
