/*
 * Sets up, resets, copies and tears down one phase. The constructor fills the fixed arrays and
 * then calls Initialize for the values that have defaults. CopyInto gives dst new records of its
 * own to delete, while the density grid is shared by reference count.
 */
#include "model/core/crystal.h"

#include <cstring>

Crystal::Crystal() : grid{0, 0, 0} {
    cell.P.Initialize();
    std::memset(c_to_xyz, 0, sizeof c_to_xyz);
    std::memset(xyz_to_c, 0, sizeof xyz_to_c);
    std::memset(r_to_xyz, 0, sizeof r_to_xyz);
    // Identity matrices leave coordinates unchanged until others are stored.
    for (int i = 0; i < 3; ++i) c_to_xyz[i][i] = xyz_to_c[i][i] = r_to_xyz[i][i] = 1.0;
    std::memset(u_beta, 0, sizeof u_beta);
    std::memset(cell_corners, 0, sizeof cell_corners);
    std::memset(axis_ends, 0, sizeof axis_ends);
    std::memset(symmpos, 0, sizeof symmpos);
    Initialize();
}

Crystal::~Crystal() {
    // The vertex records go last: triangles only point at them.
    for (auto& s : sections) s.clear();
    iso_triangles.clear();
    iso_vertices.clear();
    density.reset();
}

// Resets the boundary, the type flags, the position count and the cell (edges 5, angles 90, P 1);
// the lists, grid and transformation matrices stay as they are.
void Crystal::Initialize() {
    const float b[6] = {0, 1, 0, 1, 0, 1};
    std::memcpy(boundary, b, sizeof boundary);
    aniso_type = use_aniso = iso_type = 0;
    n_symmpos = 0;
    cell.lattice = 'P';
    cell.a = cell.b = cell.c = 5.0f;
    cell.alpha = cell.beta = cell.gamma = 90.0f;
    for (float& e : cell.esd) e = 0;
    cell.scale = 1.0f;
    std::memset(cell.symbol, 0, sizeof cell.symbol);
    std::strcpy(cell.symbol, "P 1");
    cell.number = 1;
    cell.setting = 1;
}

void Crystal::CopyInto(Crystal& dst) const {
    // Copying a phase onto itself would delete its sites before they are read.
    if (&dst == this) return;
    std::memcpy(dst.boundary, boundary, sizeof boundary);
    dst.cell = cell;
    dst.aniso_type = aniso_type;
    dst.use_aniso = use_aniso;
    dst.iso_type = iso_type;

    dst.sites.clear();
    for (const ATOMTYPE* s : sites) dst.sites.push_back(new ATOMTYPE(*s));

    dst.bond_rules.clear();
    for (const _BONDSINI* r : bond_rules) dst.bond_rules.push_back(new _BONDSINI(*r));

    dst.planes.clear();
    for (const _LATTICEPL* p : planes) {
        _LATTICEPL* q = new _LATTICEPL;
        q->h = p->h;
        q->k = p->k;
        q->l = p->l;
        q->r = p->r;
        q->g = p->g;
        q->b = p->b;
        q->a = p->a;
        q->distance = p->distance;
        std::memcpy(q->normal, p->normal, sizeof q->normal);
        dst.planes.push_back(q);
    }

    // Both phases now point at the same values, so a write through one shows in the other.
    dst.density = density;  // shared, counted
    dst.density_count = density_count;
    std::memcpy(dst.grid, grid, sizeof grid);
    dst.density_path = density_path;
    dst.density_type = density_type;
}
