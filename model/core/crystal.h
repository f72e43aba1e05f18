// One phase: cell and space group, symmetry, sites and everything built from them.
#pragma once

#include <memory>
#include <string>

#include "model/core/containers.h"
#include "model/core/isosurface_records.h"
#include "model/math/matrix4d.h"
#include "model/core/records.h"

const int MAX_SYMMPOS = 201;

class Crystal {
  public:
    float boundary[6];  // xmin, xmax, ymin, ymax, zmin, zmax (fractional)
    int aniso_type;     // 0: U (A^2), nonzero: beta
    int use_aniso;
    int iso_type;  // 0: B, nonzero: U
    objVector<ATOMTYPE> sites;
    objVector<ATOMX> atoms;
    objVector<_ATOMBONDS> bonds;
    objVector<_BONDSINI> bond_rules;
    aryVector<unsigned int*> clusters;  // explicit connections: pairs of site indices
    objVector<POLYHEDRON> polyhedra;
    objVector<_LATTICEPL> planes;
    objVector<_ATOM_SPIN> spins;
    _SYMMPOS symmpos[MAX_SYMMPOS];
    int n_symmpos;
    objVector<Matrix4d> symop;
    _CELLPARAM cell;
    double c_to_xyz[3][3];
    double xyz_to_c[3][3];
    double r_to_xyz[3][3];
    double u_beta[6];
    float cell_corners[8][3];
    float axis_ends[3][3];
    std::string density_path;
    int grid[3];
    // Grid values, (nx+1)(ny+1)(nz+1) floats, x fastest. Shared between a phase and
    // the copies made of it, released after the last one that refers to it.
    std::shared_ptr<float[]> density;
    std::size_t density_count = 0;  // number of values in density
    int density_type = 0;           // type code of the volumetric reader that filled the grid
    objVector<IsoVertex> iso_vertices;
    objVector<IsoTriangle> iso_triangles;
    objVector<POLYGON> sections[6];

    Crystal();
    Crystal(const Crystal&) = delete;
    Crystal& operator=(const Crystal&) = delete;
    ~Crystal();

    void Initialize();
    // Makes dst an editable copy of this phase's input data (cell, sites, rules,
    // planes, grid reference); built objects are not copied.
    void CopyInto(Crystal& dst) const;
};
