// Plain records of which a phase is made. Flag bytes use 0x01 for shown and
// 0x02 for selected wherever an object can be hidden or picked.
#pragma once

#include <cstdint>

#include "model/core/containers.h"
#include "model/core/record_pool.h"
#include "model/math/matrix4d.h"

// One vector (arrow) drawn on atoms.
struct _ATOM_SPIN {
    float radius = 0;  // thickness unit of the arrow
    float height = 0;  // length unit of the arrow
    float u = 0, v = 0, w = 0;
    float r = 0, g = 0, b = 0;
};

// One site of the asymmetric unit.
struct ATOMTYPE {
    ZK_POOLED_RECORD
    float x, y, z;
    char label[8];
    float occ;
    float esd[3];
    float radius;
    float color[4];
    float poly_color[4];
    char symbol[4];
    int max_bonds;
    float aniso[6];  // 11, 22, 33, 12, 13, 23
    float biso;
    uint8_t flags;  // 0x04: some atom of this site is bonded
};

// One generated atom.
struct ATOMX {
    ZK_POOLED_RECORD
    float x, y, z;  // Cartesian, Angstrom
    uint32_t site;
    objVector<ATOMX> neighbours;  // not owned
    uint32_t symop;
    int t[3];
    uint8_t flags;
    uint8_t poly_state;
    _ATOM_SPIN* spin;  // not owned

    ATOMX()
        : x(0),
          y(0),
          z(0),
          site(0),
          symop(0),
          t{0, 0, 0},
          flags(0),
          poly_state(255),
          spin(nullptr) {}
    ATOMX(const ATOMX& o) = default;  // neighbour pointers are shared, not owned
    ~ATOMX() { neighbours.erase_all(); }
};

// One generated bond.
struct _ATOMBONDS {
    ZK_POOLED_RECORD
    int a, b;
    double length;
    double angle;  // between the bond direction and z, degrees
    int flags;     // 0x01 shown, 0x02 selected, 0x04 hydrogen bond
};

// One bond-search rule.
struct _BONDSINI {
    int mode;  // 0 A2 bonded to A1, 1 atoms bonded to A1, 2 molecules, -1 undecided
    int poly;
    int beyond;
    char A1[3], A2[3];  // "XX" matches any element
    float dmax;
    float dmin;
};

// One face of a polyhedron.
struct PolyFace {
    ZK_POOLED_RECORD
    float normal[3];
    float rcenter[3];
    aryVector<float*> vertices;  // relative to the central atom, drawing order
};

// One coordination polyhedron.
struct POLYHEDRON {
    ZK_POOLED_RECORD
    int center_atom = 0;
    uint8_t flags = 0;
    objVector<PolyFace> faces;
    objVector<PolyFace> face_sort;  // not owned
    float center[3] = {0, 0, 0};
    float rcenter[3] = {0, 0, 0};

    POLYHEDRON() = default;
    POLYHEDRON(const POLYHEDRON&) = delete;
    POLYHEDRON& operator=(const POLYHEDRON&) = delete;
    ~POLYHEDRON() { face_sort.erase_all(); }
};

// One polygon of a section through a volumetric grid.
struct POLYGON {
    unsigned char n;
    float* xyz;   // 3n
    float* val;   // n
    float* val2;  // n
    explicit POLYGON(unsigned char n_) : n(n_) {
        xyz = new float[3 * n];
        val = new float[n];
        val2 = new float[n];
    }
    POLYGON(const POLYGON&) = delete;
    POLYGON& operator=(const POLYGON&) = delete;
    ~POLYGON() {
        delete[] xyz;
        delete[] val;
        delete[] val2;
    }
};

// One lattice plane.
struct _LATTICEPL {
    int h = 0, k = 0, l = 0;
    uint8_t r = 0, g = 0, b = 0, a = 255;
    float distance = 0;
    float normal[3] = {0, 0, 0};
    aryVector<float*> vertices;
};

// One symmetry position: translation and integer rotation stored column by column.
struct _SYMMPOS {
    double t[3];
    int W[9];
};

// Cell and space group of a phase. a..gamma are contiguous: &a is the float[6]
// handed to the cell-matrix functions.
struct _CELLPARAM {
    char lattice;
    float a, b, c;
    float alpha, beta, gamma;
    float esd[6];
    float scale;
    char symbol[20];
    int number;
    int setting;
    Matrix4d P;  // setting transformation from the standard setting

    float* params() { return &a; }
};

// Display spec of one element in a document.
struct _ATOMSPEC {
    char symbol[4];
    float radius;
    float color[4];
    float poly_color[4];
};

// The objects of one pick: up to four of one kind.
struct PICKOBJ {
    uint8_t n;
    uint8_t kind;  // 0 atoms, 1 bonds, 2 polyhedra
    int index[4];
    int phase[4];
    explicit PICKOBJ(int n_) : n((uint8_t)n_), kind(0), index{0, 0, 0, 0}, phase{0, 0, 0, 0} {}
};

// Whether a rule's element symbol matches an element ("XX" matches any).
bool symbolMatches(const char* ruleSymbol, const char* element);
