// One open document: its phases, view, display settings, pick and dialog registry.
#pragma once

#include <cstdint>
#include <string>

#include "model/core/containers.h"
#include "model/core/crystal.h"
#include "model/core/dialogs.h"
#include "model/core/isosurface_records.h"
#include "model/math/matrix4d.h"
#include "model/core/records.h"

const int MAX_ATOM_SPEC = 99;

class Scene {
  public:
    std::string path;
    std::string tab_name;
    std::string orffe_path;
    std::string title;
    uint8_t version;
    Matrix4d rotation;
    float shift[3];
    float center[3];
    float zoom;
    double fit_scale;
    int model;  // 0 ball-and-stick, 1 space-filling, 2 polyhedral, 3 wire-frame, 4 stick
    int dot_surface;

    // display settings, first group
    uint8_t flags;   // 0x01 hide atoms without bonds, 0x02 depth-cueing
    int projection;  // 0 perspective, 1 parallel
    float viewpoint;

    Dialogs dialogs;
    uint8_t modified;
    int type;  // format code of the file read; 0 for a project
    objVector<Crystal> crystals;
    objVector<PICKOBJ> picks;
    objVector<POLYHEDRON> poly_sort;  // not owned
    objVector<IsoTriangle> tri_sort;  // not owned
    int n_atoms, n_bonds, n_polyhedra, n_planes;
    // Advanced by every Load::load_data: a dialog that keeps indices into the built atoms,
    // bonds or polyhedra compares it with the count it saw to know they are gone.
    unsigned rebuilds = 0;

    // display settings, second group
    float density_min;
    float density_max;
    int8_t iso_sign;
    int8_t section_sign;
    float iso_level;
    float section_scale;
    _ATOMSPEC atom_spec[MAX_ATOM_SPEC];
    int n_atom_spec;
    int radii_type;  // 0 atomic, 1 ionic, 2 van der Waals
    int atom_style;  // 0 balls, 1 thermal ellipsoids
    int atom_stacks;
    int atom_slices;
    int probability;
    int principal_ellipses;
    float outline_width;
    int hbond_search;
    int bond_style;   // 0 unicolor, 1 bicolor, 2 color line, 3 gradient line
    int hbond_style;  // 0 solid, 1 dotted, 2 dashed
    int bond_stacks;
    int bond_slices;
    float bond_line_width;
    float bond_color[3];
    float bond_radius;
    float bond_radius2;
    int poly_style;
    int poly_edges;
    float poly_tran;
    float poly_line_width;
    float poly_color[3];
    int show_cell;
    int ucel_type;
    float ucel_line_width;
    float ucel_color[3];
    float hkl_tran;
    float hkl_line_width;
    int hkl_edges;
    int show_axis;
    char axis_labels[3][2] = {{'a', 0}, {'b', 0}, {'c', 0}};  // written by the view
    // materials: ambient RGBA, diffuse RGBA, specular RGBA, shininess
    float atom_mat[13];
    float bond_mat[13];
    float poly_mat[13];
    float hkl_mat[13];
    float surf_mat[13];
    float light_rot[16];
    float light_dir[3];
    float light_pos[4];
    float light_ambient[4];
    float light_diffuse[4];
    float bkgr_color[3];
    float fog_start;
    float fog_end;
    float fog_color[4];

    explicit Scene(int withCrystal);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    void Initialize();
    void reset_all_deleted_objects();
    void reset_all_selected_objects();
    void Sort_polygon();
    // The isosurface triangles alone back to front for the present rotation.
    void Sort_triangles();
};
