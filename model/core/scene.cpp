/*
 * Sets up and tears down a document's state, resets the shown and selected bits of its objects,
 * and orders translucent geometry for drawing. The sorting functions rotate reference points with
 * the current rotation, store the results in the records and merge-sort pointer lists by the
 * rotated z, smallest first. The order therefore holds for one rotation only and must be rebuilt
 * when that changes. The sort lists borrow their records, while the crystals list owns its phases.
 */
#include "model/core/scene.h"

#include <cstring>
#include <vector>

#include "model/core/record_pool.h"
#include "model/core/settings.h"

namespace {
// Copies as many values as the list holds, with no bounds check: d needs room for them all.
void set(float* d, std::initializer_list<float> v) {
    for (float x : v) *d++ = x;
}

// Ties compare true here and in the two functions below.
bool polyDepthLE(void* x, void* y) {
    return static_cast<POLYHEDRON*>(x)->rcenter[2] <= static_cast<POLYHEDRON*>(y)->rcenter[2];
}
bool faceDepthLE(void* x, void* y) {
    return static_cast<PolyFace*>(x)->rcenter[2] <= static_cast<PolyFace*>(y)->rcenter[2];
}
bool triDepthLE(void* x, void* y) {
    return static_cast<IsoTriangle*>(x)->depth <= static_cast<IsoTriangle*>(y)->depth;
}

// aux is scratch the caller keeps across lists: one per polyhedron would otherwise
// be allocated and freed on every sort.
void sortList(baseVector& list, bool (*less)(void*, void*), std::vector<void*>& aux) {
    if (list.size() < 2) return;
    // The scratch only grows: lists of 12, 6 and 20 entries leave it at 12, 12 and 20.
    if (aux.size() < list.size()) aux.resize(list.size());
    // The bounds are inclusive, so five entries are sorted as 0 to 4.
    MergeSort(list.data(), aux.data(), 0, (long)list.size() - 1, less);
}
}  // namespace

Scene::Scene(int withCrystal)
    : version(1), shift{0, 0, 0}, center{0, 0, 0}, fit_scale(0), modified(0) {
    if (withCrystal) crystals.push_back(new Crystal);
    Initialize();
}

Scene::~Scene() {
    // The dialogs let go of this Scene while all of it still stands.
    dialogs.CloseAll();
    // Borrowed pointers are dropped without deleting, before the records they point to go.
    poly_sort.erase_all();
    tri_sort.erase_all();
    picks.clear();
    crystals.clear();
    // The document's records are gone: their blocks' pages go back to the system now,
    // not when it runs short, so that closing a large document frees its memory.
    recordPool::trim();
}

// Leaves version, shift, center, fit_scale, modified, rotation and picks as they are, so a
// repeated call does not reset the whole document.
void Scene::Initialize() {
    for (size_t i = crystals.size(); i-- > 0;) crystals[i]->Initialize();

    flags = 2;
    projection = 1;
    viewpoint = 1.0f;
    // The density range starts inverted, minimum above maximum, which stands for an empty range.
    density_min = 1000000.0f;
    density_max = -1000000.0f;
    iso_sign = 0;
    section_sign = 0;
    iso_level = 1.0f;
    section_scale = 1.0f;
    std::memset(atom_spec, 0, sizeof atom_spec);
    n_atom_spec = 0;
    radii_type = 0;
    atom_style = 0;
    atom_stacks = def_atom_s_stick;
    atom_slices = def_atom_s_slice;
    probability = 50;
    principal_ellipses = 0;
    outline_width = 2.0f;
    hbond_search = 0;
    bond_style = 0;
    hbond_style = 2;
    bond_stacks = def_bond_s_stick;
    bond_slices = def_bond_s_slice;
    bond_line_width = def_bond_line_width;
    std::memcpy(bond_color, def_bond_color, sizeof bond_color);
    bond_radius = def_bond_rad;
    bond_radius2 = def_bond_rad;
    poly_style = 1;
    poly_edges = 1;
    poly_tran = def_poly_tran;
    poly_line_width = def_poly_line_width;
    std::memcpy(poly_color, def_poly_color, sizeof poly_color);
    show_cell = 0;
    ucel_type = def_ucel_type;
    ucel_line_width = def_ucel_line_width;
    std::memcpy(ucel_color, def_ucel_color, sizeof ucel_color);
    hkl_tran = def_hkl_tran;
    hkl_line_width = def_hkl_line_width;
    hkl_edges = 1;
    show_axis = def_show_axis;
    const std::initializer_list<float> grey = {0.25f, 0.25f, 0.25f, 1, 0.75f, 0.75f, 0.75f,
                                               1,     1,     1,     1, 1,     128};
    set(atom_mat, grey);
    set(bond_mat, grey);
    set(poly_mat, grey);
    set(hkl_mat, grey);
    set(surf_mat, {1, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 1, 128});
    // Indices 0, 5, 10 and 15 are the diagonal, giving a 4x4 identity.
    for (int i = 0; i < 16; ++i) light_rot[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    set(light_dir, {0, 0, -1});
    set(light_pos, {0, 0, 20, 0});
    set(light_ambient, {0, 0, 0, 1});
    set(light_diffuse, {0.7f, 0.7f, 0.7f, 1});
    // Has to come before fog_color, which copies these three components.
    std::memcpy(bkgr_color, def_bkgr_color, sizeof bkgr_color);
    fog_start = -0.5f;
    fog_end = 3.5f;
    set(fog_color, {bkgr_color[0], bkgr_color[1], bkgr_color[2], 1.0f});

    zoom = 1.0f;
    type = 0;
    model = 1;
    dot_surface = 0;
    n_atoms = n_bonds = n_polyhedra = n_planes = 0;
}

void Scene::reset_all_deleted_objects() {
    for (Crystal* c : crystals) {
        for (ATOMX* a : c->atoms) a->flags = (a->flags | 0x01) & ~0x02;
        // Other bits survive: a hidden, selected hydrogen bond goes from 0x06 to 0x05.
        for (_ATOMBONDS* b : c->bonds) b->flags = (b->flags | 0x01) & ~0x02;
        for (POLYHEDRON* p : c->polyhedra) p->flags = (p->flags | 0x01) & ~0x02;
    }
    picks.clear();
}

void Scene::reset_all_selected_objects() {
    for (Crystal* c : crystals) {
        // Hidden objects stay hidden: 0x03 becomes 0x01, and 0x02 becomes 0.
        for (ATOMX* a : c->atoms) a->flags &= ~0x02;
        for (_ATOMBONDS* b : c->bonds) b->flags &= ~0x02;
        for (POLYHEDRON* p : c->polyhedra) p->flags &= ~0x02;
    }
    picks.clear();
}

void Scene::Sort_polygon() {
    std::vector<void*> aux;
    if (!poly_sort.empty()) {
        for (size_t i = poly_sort.size(); i-- > 0;) {
            POLYHEDRON* p = poly_sort[i];
            // Starts from the unrotated center each time, so repeated calls do not accumulate
            // rotation.
            Matrix4d::Transform(rotation.m, p->center, p->rcenter);
        }
        sortList(poly_sort, polyDepthLE, aux);
    }
    for (size_t i = poly_sort.size(); i-- > 0;) {
        POLYHEDRON* p = poly_sort[i];
        for (size_t j = p->face_sort.size(); j-- > 0;) {
            PolyFace* f = p->face_sort[j];
            // For faces, rcenter receives the rotated normal, not a position: faces pointing
            // towards negative z come first, as with -0.8, 0.1, 0.9.
            Matrix4d::Transform(rotation.m, f->normal, f->rcenter);
        }
        if (!p->faces.empty()) sortList(p->face_sort, faceDepthLE, aux);
    }
    Sort_triangles();
}

void Scene::Sort_triangles() {
    if (!tri_sort.empty()) {
        for (size_t i = tri_sort.size(); i-- > 0;) {
            IsoTriangle* t = tri_sort[i];
            float c[3], r[3];
            // The centroid stands for the whole triangle: corner x values 1, 2 and 6 give 3.
            c[0] = (t->v[0]->x + t->v[1]->x + t->v[2]->x) / 3.0f;
            c[1] = (t->v[0]->y + t->v[1]->y + t->v[2]->y) / 3.0f;
            c[2] = (t->v[0]->z + t->v[1]->z + t->v[2]->z) / 3.0f;
            Matrix4d::Transform(rotation.m, c, r);
            t->depth = r[2];
        }
        std::vector<void*> aux;
        sortList(tri_sort, triDepthLE, aux);
    }
}
