// Flat polygons (polyhedron faces, lattice planes) and their outlines in vertex
// arrays, drawn with a few calls instead of a primitive per face. Opaque faces
// are drawn as they come; translucent ones are kept in back-to-front order for
// the rotation they were last sorted for, so that whatever lies behind a
// translucent face shows through it from every side.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

// Edges met so far, each once whatever its direction: the sides that neighbouring
// faces share are drawn once.
class EdgeSet {
  public:
    // True when the edge from a to b (ends rounded to 1/1024 of a unit) is new.
    bool insert(const float* a, const float* b);
    void clear() { keys.clear(); }

  private:
    std::unordered_set<uint64_t> keys;
};

class FaceBatch {
  public:
    // What a face is drawn as: lit under the polyhedron material, lit under the
    // lattice-plane material, or flat in its own colour (a selected polyhedron).
    enum Kind : uint8_t { POLY = 0, PLANE = 1, FLAT = 2 };

    void clear();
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

    bool empty() const { return faces.empty() && lines[0].empty() && lines[1].empty(); }
    size_t translucentCount() const { return translucent.size(); }
    // Puts the translucent faces back to front for the rotation (column-major 4x4
    // of doubles, as the Scene keeps it); nothing to do when it has not changed.
    void sortFor(const double* rotation);
    bool sortedFor(const double* rotation) const;
    // Sorted since the last face was added, for whatever rotation.
    bool isSorted() const { return sorted; }

    // Draws the opaque faces of a kind (vertex, normal and colour arrays).
    void drawOpaque(Kind kind) const;
    // Draws the lines of a set, colour and position only.
    void drawLines(int set) const;
    // Draws the translucent faces in their order; setKind is called before each
    // run of faces of one kind (to set the material).
    template <class F>
    void drawTranslucent(F setKind) const {
        if (translucent.empty()) return;
        bindFaces();
        for (const Run& r : runs) {
            setKind((Kind)r.kind);
            glDrawElements(GL_TRIANGLES, (GLsizei)r.count, GL_UNSIGNED_INT,
                           sortedIndex.data() + r.first);
        }
        unbind();
    }

  private:
    struct Vertex {
        float p[3], n[3];
        uint8_t c[4];
    };
    struct Face {
        uint32_t first, count;  // vertices, a fan from the first
        float centre[3];
        uint8_t kind;
    };
    struct LineVertex {
        float p[3];
        uint8_t c[4];
    };
    struct Run {
        size_t first, count;
        uint8_t kind;
    };
    std::vector<Vertex> vertices;
    std::vector<Face> faces;
    std::vector<uint32_t> opaqueIndex[3];  // triangles by kind
    std::vector<uint32_t> translucent;     // face numbers, back to front
    std::vector<uint32_t> sortedIndex;     // their triangles in that order
    std::vector<Run> runs;
    std::vector<LineVertex> lines[2];
    EdgeSet edgeKeys[2];
    double sortRow[4] = {0, 0, 0, 0};  // the depth row of the last sort
    bool sorted = false;

    using Point = std::array<float, 3>;
    void addFace(Kind kind, const Point* p, size_t n, const float* normal, const uint8_t* rgba);
    void bindFaces() const;
    void unbind() const;
};
