/*
 * Turns the first phase of a scene into drawable atoms, bonds and polyhedra, and can take the
 * whole replacement back. load_data copies what it is about to overwrite into a KeptModel,
 * prepares matrices and symmetry, settles the verdict, builds into local lists and swaps them with
 * the phase's own, so the old model ends up in the keeper. A stop before the swap only needs the
 * derived values put back; after it, the lists, counts and outline go back too. Planes, summary,
 * isosurface and sort lists come after the swap because they work on the phase's current lists.
 */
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
    // prepareBuildInput skips the matrices for these types; the cluster branch of buildModel sets
    // them once BuildCluster has had the cell.
    return type == 19 || type == 23;
}

// Both matrices come from the same cell parameters, so they are refreshed together whenever the
// cell may have changed.
void setCellMatrices(Crystal& c) {
    Matrix3d::SetC_to_XYZ(c.c_to_xyz, c.cell.params());
    Matrix3d::SetR_to_XYZ(c.r_to_xyz, c.cell.params());
}

// Largest half body diagonal of a drawing range (x0, x1, y0, y1, z0, z1), in A.
double halfDiagonal(double (*C)[3], const float* b, double s) {
    // Half edges of the range as Cartesian vectors, one for each cell axis; they need not be
    // perpendicular.
    double half[3][3];
    for (int k = 0; k < 3; ++k) {
        double f[3] = {0, 0, 0};
        // End minus middle, which is half the extent: a range of 0 to 2 with s = 1 gives 2 - 1 =
        // 1.
        f[k] = b[2 * k + 1] / s - (b[2 * k] + b[2 * k + 1]) / (2 * s);
        Matrix3d::Transform(C, f, half[k]);
    }
    // The eight corners lie in opposite pairs of equal distance, so four sign choices with the
    // third half edge kept positive cover them. In an oblique cell the diagonals differ, hence the
    // maximum. Perpendicular half edges of length 1 give r2 = 3 and a result of 1.732.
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
        // Reciprocal axes are dual to the cell axes, so the transposed reciprocal matrix takes
        // Cartesian coordinates to fractional ones without an inversion. The transpose is done on
        // the copy, which leaves r_to_xyz as it is.
        std::memcpy(C.xyz_to_c, C.r_to_xyz, sizeof C.xyz_to_c);
        Matrix3d::Transpose(C.xyz_to_c);
    }
    get_bond_search_mode(C.bond_rules);
    // Must come before CreateSymmetryOP, which reads the translations and the setting matrix
    // snapped here. A typed 0.3333 is within 0.0003 of 4/12 and becomes 1/3.
    if (C.cell.number > 141) CheckSpecialPosition(C.sites, C.cell.P, C.symmpos, C.n_symmpos);
    Symmetry::CreateSymmetryOP(C.cell.number, C.cell.setting, C.symmpos, C.n_symmpos, C.cell.P,
                               C.symop);
}

bool builtAsCluster(int type) {
    // Both types of hasNoCell are in this list, so a type without a cell does not reach the
    // periodic builders, which need the matrices beforehand.
    return type == 2 || type == 11 || type == 13 || type == 14 || type == 19 || type == 23;
}

void make_cell_outline(Crystal& c, const float offset[3]) {
    for (int k = 0; k < 3; ++k) {
        // Column k of c_to_xyz is cell axis k in Cartesian coordinates, and len is its length.
        double len =
            std::sqrt(c.c_to_xyz[0][k] * c.c_to_xyz[0][k] + c.c_to_xyz[1][k] * c.c_to_xyz[1][k] +
                      c.c_to_xyz[2][k] * c.c_to_xyz[2][k]);
        // Dividing by len keeps only the direction: axes of 5 and 50 A both get an arm 0.08 long.
        for (int i = 0; i < 3; ++i) c.axis_ends[k][i] = (float)(0.08 * c.c_to_xyz[i][k] / len);
    }
    // Neighbours in this order differ in one coordinate, the last and the first too, so the list
    // walks along cell edges. Code that joins corners by index depends on the order.
    static const double corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                         {0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}};
    for (int n = 0; n < 8; ++n) {
        double f[3] = {corners[n][0], corners[n][1], corners[n][2]}, r[3];
        // offset is Cartesian, so it is added after the transform and before the division by the
        // scale.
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
    // Minus the middle of the range, so that adding it moves the middle to the origin: 0 to 1 with
    // s = 1 gives -0.5.
    for (int k = 0; k < 3; ++k) mid[k] = -(b[2 * k] + b[2 * k + 1]) / (2 * s);
    Matrix3d::Transform(c.c_to_xyz, mid, centre);
    for (int k = 0; k < 3; ++k) scene.center[k] = (float)centre[k];

    double R = halfDiagonal(c.c_to_xyz, b, s);
    // A range without extent would be blown up without limit: frame one unit cell
    // around its centre instead.
    if (!(R > 1e-6)) {
        // The negated test above also sends a NaN radius here.
        const float unit[6] = {0, 1, 0, 1, 0, 1};
        R = halfDiagonal(c.c_to_xyz, unit, s);
    }
    // The farthest corner lands 0.9 from the centre: R = 9 gives a scale of 0.1. If even one unit
    // cell has no usable size, the scale stays 1.
    scene.fit_scale = (R > 1e-6 && std::isfinite(R)) ? 0.9 / R : 1.0;
}

// Keeps in a KeptModel what a load replaces, and puts it back.
class ModelKeeper {
  public:
    // What the load derives from the input before the model is made.
    static void keepDerived(KeptModel& k, Scene& scene) {
        const Crystal& c = *scene.crystals[0];
        std::memcpy(k.c_to_xyz_, c.c_to_xyz, sizeof k.c_to_xyz_);
        std::memcpy(k.r_to_xyz_, c.r_to_xyz, sizeof k.r_to_xyz_);
        std::memcpy(k.xyz_to_c_, c.xyz_to_c, sizeof k.xyz_to_c_);
        std::memcpy(k.u_beta_, c.u_beta, sizeof k.u_beta_);
        k.cell_ = c.cell;
        k.symop_.clear();
        // Copies, not pointers, because the phase's own operations are about to be made anew.
        for (const Matrix4d* m : c.symop) k.symop_.push_back(new Matrix4d(*m));
        // Saved for each site because a refused build sets both values to zero.
        k.flags_.clear();
        k.bonds_.clear();
        for (const ATOMTYPE* site : c.sites)
            k.flags_.push_back(site->flags), k.bonds_.push_back(site->max_bonds);
        std::memcpy(k.center_, scene.center, sizeof k.center_);
        k.fit_ = scene.fit_scale;
        k.specs_.assign(scene.atom_spec, scene.atom_spec + scene.n_atom_spec);
        // swapped_ stays false until swapModel runs; it tells restore whether the phase still has
        // its own lists.
        k.held_ = true;
        k.swapped_ = false;
    }
    // The new model takes the old one's place: the old one, with its isosurface and
    // sections, goes into k.
    static void swapModel(KeptModel& k, Scene& scene, objVector<ATOMX>& atoms,
                          objVector<_ATOMBONDS>& bonds, objVector<POLYHEDRON>& polyhedra) {
        Crystal& c = *scene.crystals[0];
        k.atoms_.clear();
        k.bondList_.clear();
        k.polyhedra_.clear();
        // Two swaps in turn: the first gives the phase the new lists and leaves the old ones in
        // the parameters, the second moves those into k. As k's lists were emptied beforehand, the
        // caller's lists come out empty.
        c.polyhedra.swap(polyhedra);
        c.bonds.swap(bonds);
        c.atoms.swap(atoms);
        k.polyhedra_.swap(polyhedra);
        k.bondList_.swap(bonds);
        k.atoms_.swap(atoms);
        k.isoVertices_.clear();
        k.isoTriangles_.clear();
        // The phase is left with no surface, so a load without density does not go on showing the
        // old one.
        k.isoVertices_.swap(c.iso_vertices);
        k.isoTriangles_.swap(c.iso_triangles);
        for (int f = 0; f < 6; ++f) {
            k.sections_[f].clear();
            k.sections_[f].swap(c.sections[f]);
        }
        std::memcpy(k.cellCorners_, c.cell_corners, sizeof k.cellCorners_);
        std::memcpy(k.axisEnds_, c.axis_ends, sizeof k.axisEnds_);
        // Taken before load_data writes the counts of the new model.
        k.counts_[0] = scene.n_atoms, k.counts_[1] = scene.n_bonds;
        k.counts_[2] = scene.n_polyhedra, k.counts_[3] = scene.n_planes;
        k.showCell_ = scene.show_cell;
        // the sorted lists point into the lists just kept
        scene.poly_sort.erase_all();
        scene.tri_sort.erase_all();
        k.swapped_ = true;
    }
    static void restore(KeptModel& k, Scene& scene) {
        // Does nothing when no model is held, which includes a second call.
        if (!k.held_ || scene.crystals.empty()) return;
        Crystal& c = *scene.crystals[0];
        std::memcpy(c.c_to_xyz, k.c_to_xyz_, sizeof k.c_to_xyz_);
        std::memcpy(c.r_to_xyz, k.r_to_xyz_, sizeof k.r_to_xyz_);
        std::memcpy(c.xyz_to_c, k.xyz_to_c_, sizeof k.xyz_to_c_);
        std::memcpy(c.u_beta, k.u_beta_, sizeof k.u_beta_);
        c.cell = k.cell_;
        c.symop.clear();
        for (Matrix4d* m : k.symop_) c.symop.push_back(m);
        // The pushes above handed the matrices to the phase. erase_all only forgets the pointers;
        // clear would delete objects now in use.
        k.symop_.erase_all();
        // Bounded by both lengths, in case the number of sites has changed since the copy.
        for (size_t i = 0; i < c.sites.size() && i < k.flags_.size(); ++i)
            c.sites[i]->flags = k.flags_[i], c.sites[i]->max_bonds = k.bonds_[i];
        std::memcpy(scene.center, k.center_, sizeof k.center_);
        scene.fit_scale = k.fit_;
        std::copy(k.specs_.begin(), k.specs_.end(), scene.atom_spec);
        scene.n_atom_spec = (int)k.specs_.size();
        // Without a swap the phase still has its old lists, and exchanging them would lose the
        // model.
        if (k.swapped_) {
            // Emptied first, as these lists may point into the new model, which is deleted below.
            scene.poly_sort.erase_all();
            scene.tri_sort.erase_all();
            c.atoms.swap(k.atoms_);
            c.bonds.swap(k.bondList_);
            c.polyhedra.swap(k.polyhedra_);
            c.iso_vertices.swap(k.isoVertices_);
            c.iso_triangles.swap(k.isoTriangles_);
            for (int f = 0; f < 6; ++f) c.sections[f].swap(k.sections_[f]);
            std::memcpy(c.cell_corners, k.cellCorners_, sizeof k.cellCorners_);
            std::memcpy(c.axis_ends, k.axisEnds_, sizeof k.axisEnds_);
            scene.n_atoms = k.counts_[0], scene.n_bonds = k.counts_[1];
            scene.n_polyhedra = k.counts_[2], scene.n_planes = k.counts_[3];
            scene.show_cell = k.showCell_;
            // the planes' corners follow the range the caller has put back
            CreateAllPlane(c.planes, c.boundary, c.r_to_xyz);
            for (POLYHEDRON* p : c.polyhedra) scene.poly_sort.push_back(p);
            for (IsoTriangle* t : c.iso_triangles) scene.tri_sort.push_back(t);
            // Sorted only once both lists hold the old model again.
            scene.Sort_polygon();
        }
        // the new model goes now, not when the keeper does
        k.atoms_.clear();
        k.bondList_.clear();
        k.polyhedra_.clear();
        k.isoVertices_.clear();
        k.isoTriangles_.clear();
        for (auto& list : k.sections_) list.clear();
        k.held_ = k.swapped_ = false;
    }
};

KeptModel::~KeptModel() = default;

void KeptModel::restore(Scene& scene) {
    ModelKeeper::restore(*this, scene);
}

namespace Load {

int Count_Selected_Atoms(Scene& scene) {
    // Bit 0x02 marks a selected atom. Generated atoms are counted, so a site with four selected
    // images adds 4.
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
        // Cluster coordinates are used with no conversion. setCellMatrices below does not touch
        // this matrix, so it remains the identity.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) C.xyz_to_c[i][j] = i == j ? 1.0 : 0.0;
        if (!allowed) {
            // No builder runs to set these, and values from an earlier model would no longer fit a
            // phase without atoms.
            for (ATOMTYPE* s : C.sites) s->flags = 0, s->max_bonds = 0;
            scene.fit_scale = 1;
        } else {
            // BuildCluster returns the scale, so a stop has to come back through this flag.
            bool stopped = false;
            scene.fit_scale =
                BuildCluster(C.sites, atoms, C.clusters, C.bond_rules, bonds, C.cell, scene.center,
                             offset, polyhedra, scene.hbond_search, &stopped);
            done = !stopped;
        }
        // Comes after BuildCluster, which is given the cell. It also runs after a stop; the
        // caller's restore then brings the earlier matrices back.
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
        // Needs only the matrix and the range, so a refused build without atoms is framed as well.
        fit_scene_to_boundary(scene);
    }
    return done;
}

}  // namespace

BuildOutcome load_data(int occasion, Scene& scene, ViewHooks* view, const BuildVerdict* verdict,
                       KeptModel* kept) {
    ++scene.rebuilds;
    if (scene.crystals.empty()) return BuildOutcome::built;
    Crystal& C = *scene.crystals[0];
    float offset[3] = {0, 0, 0};
    // Stands in when the caller passes no keeper; the old model then lives until this function
    // returns.
    KeptModel here;
    KeptModel& before = kept ? *kept : here;
    // Must precede prepareBuildInput, which overwrites the matrices and operations.
    ModelKeeper::keepDerived(before, scene);
    auto stop = [&] {
        before.restore(scene);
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
        // A verdict passed in was already shown to the user, so only one taken here is logged.
        if (!own.stopped && !own.refusal.empty()) zkLog::Printf("%s\n", own.refusal.c_str());
    }
    if (verdict->stopped) return stop();

    // Built apart from the phase, so a stop or failed allocation does not leave it half filled.
    objVector<ATOMX> atoms;
    objVector<_ATOMBONDS> bonds;
    objVector<POLYHEDRON> polyhedra;
    try {
        if (!buildModel(scene, offset, verdict->allowed(), atoms, bonds, polyhedra)) return stop();
    } catch (const std::bad_alloc&) {
        // The estimate let through a build the memory could not hold (a limit it could
        // not see): the document keeps its data without a model, the others are untouched.
        atoms.clear();
        // The load goes on with empty lists, so the swap below still replaces the old model.
        bonds.clear();
        polyhedra.clear();
        scene.fit_scale = 1;
        zkLog::Error(
            "There was not memory enough to build this model; it is shown without it. View > "
            "Boundary sets a narrower range.");
    }
    // The new model takes the place of the old, which is kept until it is ready.
    ModelKeeper::swapModel(before, scene, atoms, bonds, polyhedra);

    scene.n_atoms = (int)C.atoms.size();
    scene.n_bonds = (int)C.bonds.size();
    scene.n_polyhedra = (int)C.polyhedra.size();
    scene.n_planes = (int)C.planes.size();
    CreateAllPlane(C.planes, C.boundary, C.r_to_xyz);
    make_cell_outline(C, offset);
    // Before the summary, so that the table prints the completed displacement values: a B of 0
    // appears as 1.000.
    check_iso_uniso_parameters(scene);
    if (occasion != 1) print_out_result(scene);
    if (C.density) {
        // a surface of millions of triangles takes seconds
        create_isosurface(scene);
        // The swap is done by now, so stopping here brings back the old lists as well as the
        // derived values.
        if (zkLog::StopAsked()) return stop();
        create_section(scene);
        if (zkLog::StopAsked()) return stop();
        scene.show_cell = 1;
    }

    // Filled after the isosurface step, so that new triangles are included; emptying first
    // prevents duplicates.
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
    // The order of drawing must be settled before the view makes its display lists.
    scene.Sort_polygon();
    if (view) view->set_display_List(scene);
    // A refused build has passed through all the steps above and still has its cell, planes and
    // framing, only no atoms.
    return verdict->allowed() ? BuildOutcome::built : BuildOutcome::refused;
}

}  // namespace Load
