#include "model/build/load_pipeline.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "model/build/build_crystal.h"
#include "model/build/build_estimate.h"
#include "model/build/cluster_builder.h"
#include "model/core/elements.h"
#include "model/grid/isosurface.h"
#include "model/build/lattice_planes.h"
#include "model/core/log.h"
#include "model/math/matrix3d.h"
#include "model/core/scene.h"
#include "model/build/structure_summary.h"
#include "model/symmetry/symmetry.h"
#include "model/core/view_interface.h"

namespace {

// XYZ and FEFF input carry no cell: their matrices follow from the cluster's
// cube.
bool hasNoCell(int type) {
    return type == 19 || type == 23;
}

void setCellMatrices(Crystal& c) {
    Matrix3d::SetC_to_XYZ(c.c_to_xyz, c.cell.params());
    Matrix3d::SetR_to_XYZ(c.r_to_xyz, c.cell.params());
}

// Largest half body diagonal of a drawing range (x0, x1, y0, y1, z0, z1), in A.
double halfDiagonal(double (*C)[3], const float* b, double s) {
    double half[3][3];
    for (int k = 0; k < 3; ++k) {
        double f[3] = {0, 0, 0};
        f[k] = b[2 * k + 1] / s - (b[2 * k] + b[2 * k + 1]) / (2 * s);
        Matrix3d::Transform(C, f, half[k]);
    }
    static const int signs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    double r2 = 0;
    for (const auto& sg : signs) {
        double v[3];
        for (int k = 0; k < 3; ++k) v[k] = sg[0] * half[0][k] + sg[1] * half[1][k] + half[2][k];
        double q = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        if (q > r2) r2 = q;
    }
    return std::sqrt(r2);
}

}  // namespace

void prepareBuildInput(Crystal& C, int type) {
    if (!hasNoCell(type)) {
        setCellMatrices(C);
        std::memcpy(C.xyz_to_c, C.r_to_xyz, sizeof C.xyz_to_c);
        Matrix3d::Transpose(C.xyz_to_c);
    }
    get_bond_search_mode(C.bond_rules);
    if (C.cell.number > 141) CheckSpecialPosition(C.sites, C.cell.P, C.symmpos, C.n_symmpos);
    Symmetry::CreateSymmetryOP(C.cell.number, C.cell.setting, C.symmpos, C.n_symmpos, C.cell.P,
                               C.symop);
}

bool builtAsCluster(int type) {
    return type == 2 || type == 11 || type == 13 || type == 14 || type == 19 || type == 23;
}

void make_cell_outline(Crystal& c, const float offset[3]) {
    for (int k = 0; k < 3; ++k) {
        double len =
            std::sqrt(c.c_to_xyz[0][k] * c.c_to_xyz[0][k] + c.c_to_xyz[1][k] * c.c_to_xyz[1][k] +
                      c.c_to_xyz[2][k] * c.c_to_xyz[2][k]);
        for (int i = 0; i < 3; ++i) c.axis_ends[k][i] = (float)(0.08 * c.c_to_xyz[i][k] / len);
    }
    static const double corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                         {0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}};
    for (int n = 0; n < 8; ++n) {
        double f[3] = {corners[n][0], corners[n][1], corners[n][2]}, r[3];
        Matrix3d::Transform(c.c_to_xyz, f, r);
        for (int i = 0; i < 3; ++i)
            c.cell_corners[n][i] = (float)((r[i] + offset[i]) / c.cell.scale);
    }
}

void fit_scene_to_boundary(Scene& scene) {
    Crystal& c = *scene.crystals[0];
    const float* b = c.boundary;
    double s = c.cell.scale;
    scene.fit_scale = 0;
    double mid[3], centre[3];
    for (int k = 0; k < 3; ++k) mid[k] = -(b[2 * k] + b[2 * k + 1]) / (2 * s);
    Matrix3d::Transform(c.c_to_xyz, mid, centre);
    for (int k = 0; k < 3; ++k) scene.center[k] = (float)centre[k];

    double R = halfDiagonal(c.c_to_xyz, b, s);
    // A range without extent would be blown up without limit: frame one unit cell
    // around its centre instead.
    if (!(R > 1e-6)) {
        const float unit[6] = {0, 1, 0, 1, 0, 1};
        R = halfDiagonal(c.c_to_xyz, unit, s);
    }
    scene.fit_scale = (R > 1e-6 && std::isfinite(R)) ? 0.9 / R : 1.0;
}

namespace Load {

int Count_Selected_Atoms(Scene& scene) {
    int n = 0;
    for (Crystal* c : scene.crystals)
        for (ATOMX* a : c->atoms)
            if (a->flags & 0x02) ++n;
    return n;
}

namespace {

// The model of phase 0 made by the builder of its kind into the lists given (the
// phase's own are left alone until the model is whole); false when the user asked the
// work to stop. A refused build makes no atoms.
bool buildModel(Scene& scene, float offset[3], bool allowed, objVector<ATOMX>& atoms,
                objVector<_ATOMBONDS>& bonds, objVector<POLYHEDRON>& polyhedra) {
    Crystal& C = *scene.crystals[0];
    bool done = true;
    if (builtAsCluster(scene.type)) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) C.xyz_to_c[i][j] = i == j ? 1.0 : 0.0;
        if (!allowed) {
            for (ATOMTYPE* s : C.sites) s->flags = 0, s->max_bonds = 0;
            scene.fit_scale = 1;
        } else {
            bool stopped = false;
            scene.fit_scale =
                BuildCluster(C.sites, atoms, C.clusters, C.bond_rules, bonds, C.cell, scene.center,
                             offset, polyhedra, scene.hbond_search, &stopped);
            done = !stopped;
        }
        setCellMatrices(C);
    } else {
        if (!allowed)
            for (ATOMTYPE* s : C.sites) s->flags = 0, s->max_bonds = 0;
        else if (scene.version != 0)
            done = BuildCrystal1(C.sites, atoms, C.bond_rules, bonds, C.boundary, C.c_to_xyz,
                                 C.xyz_to_c, C.symop, polyhedra, scene.hbond_search);
        else
            done = BuildCrystal(C.sites, atoms, C.bond_rules, bonds, C.boundary, C.c_to_xyz,
                                C.xyz_to_c, C.symop, polyhedra, scene.hbond_search);
        fit_scene_to_boundary(scene);
    }
    return done;
}

// What a load derives from the input before the model is made, kept so that a build the
// user stops leaves the document as it was.
class DerivedState {
  public:
    explicit DerivedState(Scene& scene) : scene_(scene), phase_(*scene.crystals[0]) {
        const Crystal& c = phase_;
        std::memcpy(c_to_xyz_, c.c_to_xyz, sizeof c_to_xyz_);
        std::memcpy(r_to_xyz_, c.r_to_xyz, sizeof r_to_xyz_);
        std::memcpy(xyz_to_c_, c.xyz_to_c, sizeof xyz_to_c_);
        std::memcpy(u_beta_, c.u_beta, sizeof u_beta_);
        cell_ = c.cell;
        for (const Matrix4d* m : c.symop) symop_.push_back(new Matrix4d(*m));
        for (const ATOMTYPE* s : c.sites)
            flags_.push_back(s->flags), bonds_.push_back(s->max_bonds);
        std::memcpy(center_, scene.center, sizeof center_);
        fit_ = scene.fit_scale;
        std::memcpy(specs_, scene.atom_spec, sizeof specs_);
        nSpecs_ = scene.n_atom_spec;
    }
    void restore() {
        Crystal& c = phase_;
        std::memcpy(c.c_to_xyz, c_to_xyz_, sizeof c_to_xyz_);
        std::memcpy(c.r_to_xyz, r_to_xyz_, sizeof r_to_xyz_);
        std::memcpy(c.xyz_to_c, xyz_to_c_, sizeof xyz_to_c_);
        std::memcpy(c.u_beta, u_beta_, sizeof u_beta_);
        c.cell = cell_;
        c.symop.clear();
        for (Matrix4d* m : symop_) c.symop.push_back(m);
        symop_.erase_all();
        for (size_t i = 0; i < c.sites.size() && i < flags_.size(); ++i)
            c.sites[i]->flags = flags_[i], c.sites[i]->max_bonds = bonds_[i];
        std::memcpy(scene_.center, center_, sizeof center_);
        scene_.fit_scale = fit_;
        std::memcpy(scene_.atom_spec, specs_, sizeof specs_);
        scene_.n_atom_spec = nSpecs_;
    }

  private:
    Scene& scene_;
    Crystal& phase_;
    double c_to_xyz_[3][3], r_to_xyz_[3][3], xyz_to_c_[3][3], u_beta_[6];
    _CELLPARAM cell_;
    objVector<Matrix4d> symop_;
    std::vector<uint8_t> flags_;
    std::vector<int> bonds_;
    float center_[3];
    double fit_;
    _ATOMSPEC specs_[MAX_ATOM_SPEC];
    int nSpecs_;
};

}  // namespace

BuildOutcome load_data(int occasion, Scene& scene, ViewHooks* view, const BuildVerdict* verdict) {
    ++scene.rebuilds;
    if (scene.crystals.empty()) return BuildOutcome::built;
    Crystal& C = *scene.crystals[0];
    float offset[3] = {0, 0, 0};
    DerivedState before(scene);
    auto stop = [&] {
        before.restore();
        return BuildOutcome::stopped;
    };

    auto start = std::chrono::steady_clock::now();
    prepareBuildInput(C, scene.type);
    Symmetry::Calc_U_Beta_trans_coefficients(C.u_beta, C.cell.params());
    update_atom_type(scene.crystals, scene.atom_spec, scene.n_atom_spec, scene.radii_type);

    // One verdict for the build: the caller's, else taken now on the prepared input.
    BuildVerdict own;
    if (!verdict) {
        own = judgePreparedBuild(C, scene.type, scene.hbond_search);
        verdict = &own;
        if (!own.stopped && !own.refusal.empty()) zkLog::Printf("%s\n", own.refusal.c_str());
    }
    if (verdict->stopped) return stop();

    objVector<ATOMX> atoms;
    objVector<_ATOMBONDS> bonds;
    objVector<POLYHEDRON> polyhedra;
    try {
        if (!buildModel(scene, offset, verdict->allowed(), atoms, bonds, polyhedra)) return stop();
    } catch (const std::bad_alloc&) {
        // The estimate let through a build the memory could not hold (a limit it could
        // not see): the document keeps its data without a model, the others are untouched.
        atoms.clear();
        bonds.clear();
        polyhedra.clear();
        scene.fit_scale = 1;
        zkLog::Error(
            "There was not memory enough to build this model; it is shown without it. View > "
            "Boundary sets a narrower range.");
    }
    // The new model takes the place of the old, which goes with the lists here.
    C.polyhedra.swap(polyhedra);
    C.bonds.swap(bonds);
    C.atoms.swap(atoms);
    polyhedra.clear();
    bonds.clear();
    atoms.clear();

    scene.n_atoms = (int)C.atoms.size();
    scene.n_bonds = (int)C.bonds.size();
    scene.n_polyhedra = (int)C.polyhedra.size();
    scene.n_planes = (int)C.planes.size();
    CreateAllPlane(C.planes, C.boundary, C.r_to_xyz);
    make_cell_outline(C, offset);
    check_iso_uniso_parameters(scene);
    if (occasion != 1) print_out_result(scene);
    if (C.density) {
        create_isosurface(scene);
        create_section(scene);
        scene.show_cell = 1;
    }

    scene.poly_sort.erase_all();
    for (POLYHEDRON* p : C.polyhedra) scene.poly_sort.push_back(p);
    scene.tri_sort.erase_all();
    for (IsoTriangle* t : C.iso_triangles) scene.tri_sort.push_back(t);

    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    zkLog::Printf("%i atoms, %i bonds, %i polyhedra; CPU time = %d ms\n\n", scene.n_atoms,
                  scene.n_bonds, scene.n_polyhedra, (int)ms);

    if (occasion == 2 && scene.type == 0 && view) view->get_spin_from_file(scene.path, scene);
    scene.Sort_polygon();
    if (view) view->set_display_List(scene);
    return verdict->allowed() ? BuildOutcome::built : BuildOutcome::refused;
}

}  // namespace Load
