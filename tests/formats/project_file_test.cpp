/*
 * Checks that a project written from a Scene reads back to the same Scene and is written again to
 * the same bytes, and that older, hand-made, damaged or unsaveable files are handled as expected.
 * Each fixture test gets its own temporary directory and a log sink in place of the current one,
 * so messages can be checked as text. Reading takes two passes: the first fills the scene from the
 * sections, the second applies hidden objects and vectors to atoms, bonds and polyhedra by their
 * index. Those objects must therefore exist before the second pass, and the tests that need them
 * make them by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/project_reader.h"
#include "formats/project_writer.h"
#include "formats/read_dispatch.h"
#include "hostile_input.h"
#include "model/core/crystal.h"
#include "model/core/fixed_text.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/symmetry/spacegroup_table.h"
#include "tests/site_builder.h"
#include "tests/file_size_limit.h"

namespace {

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so the tests that
// compare two files first assert that both saves succeeded.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The sink is a member, so it lives as long as one test and its log and errors start empty each
// time.
class ProjectFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The data directory has to be set before a test looks up a space group; the slash is
        // added here.
        progvar = std::string(ZELK_DATA_DIR) + "/";
        old_ = zkLog::setSink(&sink_);
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char t[] = "/tmp/zelk_project_XXXXXX";
        dir_ = std::string(mkdtemp(t)) + "/";
        // The two directories are siblings, so a project in proj reaches a file in grid only by
        // way of "../grid/".
        std::system(("mkdir -p '" + dir_ + "proj' '" + dir_ + "grid'").c_str());
    }
    void TearDown() override {
        // The old sink goes back first: sink_ is destroyed with the fixture and must not stay
        // installed.
        zkLog::setSink(old_);
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    std::string write(const std::string& name, const std::string& text) {
        std::string p = dir_ + name;
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Reads a project as the file command does, builds stand-in objects in place of
    // the builder (n atoms, bonds and polyhedra, all shown) and applies the second pass.
    int load(const std::string& path, Scene& s, int n = 6) {
        s.type = 0;
        s.path = path;
        int r = readdata(0, path, 0, s);
        if (r != 0) return r;
        // The file holds the model number one higher than the scene does: fill's 2 is saved as 3,
        // read as 3 and brought back to 2 here. Without this step the second save would write 4.
        s.model -= 1;
        Crystal& c = *s.crystals[0];
        // The default of six matches the number of objects fill makes, so the stored indices fall
        // on the same objects.
        for (int i = 0; i < n; ++i) {
            ATOMX* a = new ATOMX();
            a->flags = 1;
            c.atoms.push_back(a);
            _ATOMBONDS* b = new _ATOMBONDS();
            b->flags = 1;
            c.bonds.push_back(b);
            POLYHEDRON* p = new POLYHEDRON();
            p->flags = 1;
            c.polyhedra.push_back(p);
        }
        // Must come after the loop, since hidden flags and vectors are attached to objects that
        // already exist.
        get_spin_from_file(path, s);
        return 0;
    }
    zkLog::CaptureSink sink_;
    zkLog::Sink* old_ = nullptr;
    std::string dir_;
};

// A site with every value the project file stores for it.
void addStoredSite(Crystal& c, const char* label, const char* symbol, float x, float y, float z) {
    // The values differ from one another within each array, so numbers stored in the wrong order
    // would be noticed.
    ATOMTYPE* a = addSite(c, label, symbol, x, y, z);
    a->occ = 0.75f;
    a->esd[0] = 0.0005f;
    a->esd[1] = 0.001f;
    a->esd[2] = 0.000125f;
    a->biso = 1.25f;
    const float u[6] = {0.01234f, 0.02f, 0.03125f, -0.0015f, 0.f, 0.00042f};
    std::memcpy(a->aniso, u, sizeof u);
}

// A Scene holding every kind of content the project file stores, with values that
// the file's number formats keep exactly.
void fill(Scene& s, const std::string& dir) {
    // The title contains two section names on purpose: a reader that looks for them anywhere in a
    // line would take the title for a section.
    s.title = "Round trip: DELOB ARROW in a title";
    s.version = 1;
    // Both outside files are given by absolute path; the project stores them relative to its own
    // directory and the reader makes them absolute again.
    s.orffe_path = dir + "grid/listing.ffe";
    Crystal& c = *s.crystals[0];
    c.density_path = dir + "grid/rho.den";
    c.density_type = 103;
    c.cell.number = 14;
    c.cell.setting = 3;
    c.cell.lattice = 'P';
    copyText(c.cell.symbol, "P 21/c  ");
    c.cell.a = 5.25f;
    c.cell.b = 6.5f;
    c.cell.c = 7.125f;
    c.cell.alpha = 90;
    c.cell.beta = 100.5f;
    c.cell.gamma = 90;
    const float esd[6] = {0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f};
    std::memcpy(c.cell.esd, esd, sizeof esd);
    // Seen as a 4 by 4 matrix, entries 1 and 4 mirror each other across the diagonal and differ,
    // so a transposed matrix would not pass.
    c.cell.P.m[12] = 0.5;
    c.cell.P.m[1] = -1;
    c.cell.P.m[4] = 0.5;
    // The positions of the group and setting, as the table gives them: a project's list
    // is held against its group on reading.
    _CELLPARAM lookup = c.cell;
    // The call gets a copy of the cell, so whatever it does to its argument, c.cell keeps the
    // values set above.
    update_symmetry(lookup, c.symmpos, c.n_symmpos);
    // The three sites try the hard cases for a file split at blanks: a long label, an empty
    // symbol, and a label with a blank inside.
    addStoredSite(c, "O123456", "Oxy", 0.125f, 0.25f, 0.5f);
    addStoredSite(c, "Ca1", "", -0.375f, 0.333333f, 1.f);
    addStoredSite(c, "H 1b", "H", 0.f, 0.f, 0.f);
    c.iso_type = 1;
    c.use_aniso = 1;
    c.aniso_type = 0;
    // The same symbols as the sites have, the empty one included, since these also pass through
    // the file as text.
    const char* specs[] = {"Oxy", "", "H"};
    s.n_atom_spec = 3;
    for (int i = 0; i < 3; ++i) {
        _ATOMSPEC& a = s.atom_spec[i];
        copyText(a.symbol, specs[i]);
        a.radius = 1.2345f + (float)i;
        for (int k = 0; k < 3; ++k) {
            a.color[k] = 0.125f * (float)(k + i);
            a.poly_color[k] = 0.5f - 0.0625f * (float)k;
        }
        // The fourth components are set too, because expect_same compares the whole struct byte by
        // byte.
        a.color[3] = a.poly_color[3] = 1.0f;
    }
    s.model = 2;
    s.radii_type = 1;
    const float bound[6] = {-0.5f, 1.5f, 0.f, 2.f, -1.f, 1.25f};
    std::memcpy(c.boundary, bound, sizeof bound);
    // The two rules differ in each of their numbers, so a swapped field or a rule read twice shows
    // up.
    _BONDSINI* r = new _BONDSINI{0, 1, 1, "Ox", "XX", 2.5f, 0.5f};
    c.bond_rules.push_back(r);
    c.bond_rules.push_back(new _BONDSINI{2, 0, 0, "XX", "XX", 1.125f, 0.f});
    _LATTICEPL* p = new _LATTICEPL();
    p->h = 1;
    p->k = -1;
    p->l = 0;
    p->distance = 1.5f;
    // Colours are stored as fractions with three decimals, so they must survive rounding: 7 / 255
    // is written 0.027, and 0.027 * 255 = 6.885 rounds back to 7.
    p->r = 7;
    p->g = 128;
    p->b = 255;
    c.planes.push_back(p);
    s.hbond_search = 1;
    s.hbond_style = 1;
    s.atom_style = 1;
    s.bond_style = 3;
    s.poly_style = 4;
    s.atom_stacks = 16;
    s.atom_slices = 12;
    s.principal_ellipses = 1;
    // One is the border case: older files hold a fraction, where 0.5 stands for 50, so a 1 could
    // be mistaken for the whole.
    s.probability = 1;  // one percent, not a fraction
    s.outline_width = 2.5f;
    s.flags = 1;  // hide non-bonding atoms, no depth-cueing
    s.bond_stacks = 8;
    s.bond_slices = 6;
    s.bond_radius = 0.125f;
    s.bond_radius2 = 0.25f;
    s.bond_line_width = 1.5f;
    s.bond_color[0] = 0.5f;
    s.bond_color[1] = 0.25f;
    s.bond_color[2] = 0.0625f;
    s.poly_tran = 0.75f;
    s.poly_edges = 0;
    s.poly_line_width = 1.25f;
    // Just one component is changed here; the others keep the scene's defaults, and the comparison
    // covers the whole array.
    s.poly_color[2] = 0.5f;
    s.hkl_tran = 0.5f;
    s.hkl_edges = 0;
    s.hkl_line_width = 3.f;
    s.show_cell = 1;
    s.ucel_line_width = 1.75f;
    s.ucel_color[1] = 0.75f;
    s.bkgr_color[0] = 0.125f;
    s.bkgr_color[1] = 0.25f;
    s.bkgr_color[2] = 0.375f;
    s.projection = 0;
    s.show_axis = 2;
    s.fog_start = -0.25f;
    s.fog_end = 2.5f;
    s.rotation.Initialize();
    // The two off-diagonal entries have opposite signs, so exchanging rows and columns would turn
    // the picture the other way and fail the comparison.
    s.rotation(0, 0) = 0;
    s.rotation(0, 1) = -1;
    s.rotation(1, 0) = 1;
    s.rotation(1, 1) = 0;
    s.rotation(2, 3) = 0.125;
    s.shift[0] = 0.5f;
    s.shift[1] = -0.25f;
    s.shift[2] = 3.f;
    s.zoom = 1.5f;
    // The values repeat after five entries while a row has four, so each off-diagonal entry
    // differs from its mirror image: entry 1 is 0.125 and entry 4 is 0.5.
    for (int i = 0; i < 16; ++i) s.light_rot[i] = 0.125f * (float)(i % 5);
    s.light_pos[2] = 10.f;
    s.light_dir[0] = 0.5f;
    s.light_ambient[1] = 0.25f;
    s.light_diffuse[3] = 0.5f;
    // Multiples of an eighth are exact in binary and short in decimal, so no digits are lost. The
    // materials not set here are compared at their defaults.
    for (int i = 0; i < 13; ++i) {
        s.atom_mat[i] = 0.125f * (float)i;
        s.surf_mat[i] = 0.5f;
    }
    // Generated objects as the builder would have made them: some hidden, two vectors.
    for (int i = 0; i < 6; ++i) {
        ATOMX* a = new ATOMX();
        // Atoms 1 and 3 and bond 5 are hidden, a different choice for each kind, so lists that
        // were mixed up would be noticed.
        a->flags = (i == 1 || i == 3) ? 0 : 1;
        c.atoms.push_back(a);
        _ATOMBONDS* b = new _ATOMBONDS();
        b->flags = i == 5 ? 0 : 1;
        c.bonds.push_back(b);
        POLYHEDRON* ph = new POLYHEDRON();
        // Only the lowest bit means shown. The value 2 has another bit set but this one clear, so
        // polyhedron 0 counts as hidden although its flags are not zero.
        ph->flags = i == 0 ? 2 : 1;
        c.polyhedra.push_back(ph);
    }
    // Atoms 0 and 4 share the first vector, and the second belongs to no atom yet must still be
    // stored. The crystal's list holds the vectors; the atoms only point into it.
    c.spins.push_back(new _ATOM_SPIN{0.25f, 1.5f, 0.f, 0.5f, -1.f, 1.f, 0.f, 0.125f});
    c.spins.push_back(new _ATOM_SPIN{0.5f, 2.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f});
    c.atoms[0]->spin = c.spins[0];
    c.atoms[4]->spin = c.spins[0];
}

// Compares the saved scene a with the loaded scene b, floats exactly and without tolerance. Counts
// are asserted before most lists are walked; a failed assertion leaves this function but not the
// test that called it.
void expect_same(Scene& a, Scene& b) {
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.orffe_path, b.orffe_path);
    Crystal& x = *a.crystals[0];
    Crystal& y = *b.crystals[0];
    EXPECT_EQ(x.density_path, y.density_path);
    EXPECT_EQ(x.density_type, y.density_type);
    EXPECT_EQ(x.cell.number, y.cell.number);
    EXPECT_EQ(x.cell.setting, y.cell.setting);
    EXPECT_EQ(x.cell.lattice, y.cell.lattice);
    EXPECT_STREQ(x.cell.symbol, y.cell.symbol);
    // The six cell parameters are compared as one run of floats, starting at the pointer params()
    // returns.
    EXPECT_EQ(0, std::memcmp(x.cell.params(), y.cell.params(), 6 * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(x.cell.esd, y.cell.esd, sizeof x.cell.esd));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(x.cell.P.m[i], y.cell.P.m[i]) << i;
    ASSERT_EQ(x.n_symmpos, y.n_symmpos);
    for (int i = 0; i < x.n_symmpos; ++i) {
        EXPECT_EQ(0, std::memcmp(x.symmpos[i].W, y.symmpos[i].W, sizeof x.symmpos[i].W));
        for (int k = 0; k < 3; ++k) EXPECT_EQ(x.symmpos[i].t[k], y.symmpos[i].t[k]);
    }
    ASSERT_EQ(x.sites.size(), y.sites.size());
    for (size_t i = 0; i < x.sites.size(); ++i) {
        const ATOMTYPE& s = *x.sites[i];
        const ATOMTYPE& t = *y.sites[i];
        EXPECT_STREQ(s.label, t.label);
        EXPECT_STREQ(s.symbol, t.symbol);
        EXPECT_EQ(s.occ, t.occ);
        EXPECT_EQ(s.x, t.x);
        EXPECT_EQ(s.y, t.y);
        EXPECT_EQ(s.z, t.z);
        EXPECT_EQ(0, std::memcmp(s.esd, t.esd, sizeof s.esd));
        EXPECT_EQ(s.biso, t.biso);
        EXPECT_EQ(0, std::memcmp(s.aniso, t.aniso, sizeof s.aniso)) << s.label;
    }
    EXPECT_EQ(x.iso_type, y.iso_type);
    EXPECT_EQ(x.aniso_type, y.aniso_type);
    EXPECT_EQ(x.use_aniso, y.use_aniso);
    ASSERT_EQ(a.n_atom_spec, b.n_atom_spec);
    for (int i = 0; i < a.n_atom_spec; ++i)
        EXPECT_EQ(0, std::memcmp(&a.atom_spec[i], &b.atom_spec[i], sizeof(_ATOMSPEC))) << i;
    EXPECT_EQ(a.model, b.model);
    EXPECT_EQ(a.radii_type, b.radii_type);
    EXPECT_EQ(0, std::memcmp(x.boundary, y.boundary, sizeof x.boundary));
    ASSERT_EQ(x.bond_rules.size(), y.bond_rules.size());
    for (size_t i = 0; i < x.bond_rules.size(); ++i) {
        const _BONDSINI& r = *x.bond_rules[i];
        const _BONDSINI& q = *y.bond_rules[i];
        EXPECT_STREQ(r.A1, q.A1);
        EXPECT_STREQ(r.A2, q.A2);
        EXPECT_EQ(r.mode, q.mode);
        EXPECT_EQ(r.beyond, q.beyond);
        EXPECT_EQ(r.poly, q.poly);
        EXPECT_EQ(r.dmax, q.dmax);
        EXPECT_EQ(r.dmin, q.dmin);
    }
    ASSERT_EQ(x.planes.size(), y.planes.size());
    for (size_t i = 0; i < x.planes.size(); ++i) {
        const _LATTICEPL& p = *x.planes[i];
        const _LATTICEPL& q = *y.planes[i];
        EXPECT_EQ(p.h, q.h);
        EXPECT_EQ(p.k, q.k);
        EXPECT_EQ(p.l, q.l);
        EXPECT_EQ(p.distance, q.distance);
        EXPECT_EQ(p.r, q.r);
        EXPECT_EQ(p.g, q.g);
        EXPECT_EQ(p.b, q.b);
        EXPECT_EQ(p.a, q.a);
    }
    EXPECT_EQ(a.hbond_search, b.hbond_search);
    EXPECT_EQ(a.hbond_style, b.hbond_style);
    EXPECT_EQ(a.atom_style, b.atom_style);
    EXPECT_EQ(a.bond_style, b.bond_style);
    EXPECT_EQ(a.poly_style, b.poly_style);
    EXPECT_EQ(a.atom_stacks, b.atom_stacks);
    EXPECT_EQ(a.atom_slices, b.atom_slices);
    EXPECT_EQ(a.principal_ellipses, b.principal_ellipses);
    EXPECT_EQ(a.probability, b.probability);
    EXPECT_EQ(a.outline_width, b.outline_width);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.bond_stacks, b.bond_stacks);
    EXPECT_EQ(a.bond_slices, b.bond_slices);
    EXPECT_EQ(a.bond_radius, b.bond_radius);
    EXPECT_EQ(a.bond_radius2, b.bond_radius2);
    EXPECT_EQ(a.bond_line_width, b.bond_line_width);
    EXPECT_EQ(0, std::memcmp(a.bond_color, b.bond_color, sizeof a.bond_color));
    EXPECT_EQ(a.poly_tran, b.poly_tran);
    EXPECT_EQ(a.poly_edges, b.poly_edges);
    EXPECT_EQ(a.poly_line_width, b.poly_line_width);
    EXPECT_EQ(0, std::memcmp(a.poly_color, b.poly_color, sizeof a.poly_color));
    EXPECT_EQ(a.hkl_tran, b.hkl_tran);
    EXPECT_EQ(a.hkl_edges, b.hkl_edges);
    EXPECT_EQ(a.hkl_line_width, b.hkl_line_width);
    EXPECT_EQ(a.show_cell, b.show_cell);
    EXPECT_EQ(a.ucel_line_width, b.ucel_line_width);
    EXPECT_EQ(0, std::memcmp(a.ucel_color, b.ucel_color, sizeof a.ucel_color));
    EXPECT_EQ(0, std::memcmp(a.bkgr_color, b.bkgr_color, sizeof a.bkgr_color));
    EXPECT_EQ(a.projection, b.projection);
    EXPECT_EQ(a.show_axis, b.show_axis);
    EXPECT_EQ(a.fog_start, b.fog_start);
    EXPECT_EQ(a.fog_end, b.fog_end);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a.rotation.m[i], b.rotation.m[i]) << i;
    EXPECT_EQ(0, std::memcmp(a.shift, b.shift, sizeof a.shift));
    EXPECT_EQ(a.zoom, b.zoom);
    EXPECT_EQ(0, std::memcmp(a.light_rot, b.light_rot, sizeof a.light_rot));
    EXPECT_EQ(0, std::memcmp(a.light_pos, b.light_pos, sizeof a.light_pos));
    EXPECT_EQ(0, std::memcmp(a.light_dir, b.light_dir, sizeof a.light_dir));
    EXPECT_EQ(0, std::memcmp(a.light_ambient, b.light_ambient, sizeof a.light_ambient));
    EXPECT_EQ(0, std::memcmp(a.light_diffuse, b.light_diffuse, sizeof a.light_diffuse));
    EXPECT_EQ(0, std::memcmp(a.atom_mat, b.atom_mat, sizeof a.atom_mat));
    EXPECT_EQ(0, std::memcmp(a.bond_mat, b.bond_mat, sizeof a.bond_mat));
    EXPECT_EQ(0, std::memcmp(a.poly_mat, b.poly_mat, sizeof a.poly_mat));
    EXPECT_EQ(0, std::memcmp(a.hkl_mat, b.hkl_mat, sizeof a.hkl_mat));
    EXPECT_EQ(0, std::memcmp(a.surf_mat, b.surf_mat, sizeof a.surf_mat));
    ASSERT_EQ(x.atoms.size(), y.atoms.size());
    for (size_t i = 0; i < x.atoms.size(); ++i) {
        EXPECT_EQ(x.atoms[i]->flags & 1, y.atoms[i]->flags & 1) << "atom " << i;
        // The two scenes hold different vector objects, so pointers cannot be compared; each is
        // turned into its index in its own list, with -1 for no vector. Atom 4 of fill gives 0 on
        // both sides.
        int si = -1, ti = -1;
        for (size_t k = 0; k < x.spins.size(); ++k) {
            if (x.atoms[i]->spin == x.spins[k]) si = (int)k;
            // The counts of vectors are compared only after this loop, so the second list needs
            // its own bound.
            if (k < y.spins.size() && y.atoms[i]->spin == y.spins[k]) ti = (int)k;
        }
        EXPECT_EQ(si, ti) << "vector of atom " << i;
    }
    for (size_t i = 0; i < x.bonds.size(); ++i)
        EXPECT_EQ(x.bonds[i]->flags & 1, y.bonds[i]->flags & 1);
    for (size_t i = 0; i < x.polyhedra.size(); ++i)
        EXPECT_EQ(x.polyhedra[i]->flags & 1, y.polyhedra[i]->flags & 1);
    ASSERT_EQ(x.spins.size(), y.spins.size());
    for (size_t i = 0; i < x.spins.size(); ++i)
        EXPECT_EQ(0, std::memcmp(x.spins[i], y.spins[i], sizeof(_ATOM_SPIN)));
}

}  // namespace

// Comparing scenes finds lost values; comparing the bytes of two saves also finds numbers that
// would drift a little with each save.
TEST_F(ProjectFile, RoundTripKeepsEveryFieldAndIsByteIdentical) {
    Scene original(1);
    fill(original, dir_);
    std::string first = dir_ + "proj/first.zlk";
    ASSERT_EQ(save_data(first, original), 1);

    // A new scene, so a value that was not read shows as a default and is not left over from the
    // original.
    Scene loaded(1);
    ASSERT_EQ(load(first, loaded), 0) << sink_.log;
    expect_same(original, loaded);

    // Saved beside the first file, so the relative paths inside come out the same.
    std::string second = dir_ + "proj/second.zlk";
    ASSERT_EQ(save_data(second, loaded), 1);
    EXPECT_EQ(slurp(first), slurp(second));

    std::string text = slurp(first);
    EXPECT_NE(text.find("IMPORT_ORFFE\n../grid/listing.ffe\n\n"), std::string::npos);
    EXPECT_NE(text.find("IMPORT_DENSITY\n../grid/rho.den\n103\n\n"), std::string::npos);
}

// Pins the text itself, which a round trip cannot do: a writer and reader that changed together
// would still agree.
TEST_F(ProjectFile, ExactLinesOfTheWriter) {
    Scene s(1);
    Crystal& c = *s.crystals[0];
    c.n_symmpos = 1;
    // The translation comes first, then the nine rotation entries by rows, the same order as on
    // the SYMOP line below.
    c.symmpos[0] = _SYMMPOS{{0, 0.5, 0.5}, {-1, 0, 0, 0, 1, 0, 0, 0, -1}};
    addStoredSite(c, "Na1", "Na", 0, 0, 0);
    // Undoes what addStoredSite put there, so the expected site lines hold plain ones and zeros.
    c.sites[0]->occ = 1;
    std::memset(c.sites[0]->esd, 0, sizeof c.sites[0]->esd);
    // Saved as "MODEL 1", one higher than in memory.
    s.model = 0;
    _LATTICEPL* p = new _LATTICEPL();
    // Full red, written as 1.000 in the plane's line.
    p->r = 255;
    c.planes.push_back(p);
    std::string path = dir_ + "lines.zlk";
    ASSERT_EQ(save_data(path, s), 1);
    std::string t = slurp(path);
    // Each piece is searched for on its own, so their order in the file is not checked. The SYMOP
    // piece ends with the line of -1 that closes the list; DELOB holds three lists, each a count
    // and a line of indices, all empty here.
    const char* expected[] = {
        "#ZELK_FORMAT_VERSION 1\n\n",
        "SYMOP\n 0.000000  0.500000  0.500000  -1  0  0   0  1  0   0  0 -1\n"
        " -1.0 -1.0 -1.0  0 0 0  0 0 0  0 0 0\nTRANM\n",
        " 0.000000  0.000000  0.000000  1  0  0   0  1  0   0  0  1\n",
        "STRUC\n  1 Na     Na1  1.0000   0.000000   0.000000   0.000000\n"
        "                         0.000000   0.000000   0.000000\n  0 0 0 0 0 0 0\nTHERI 0\n",
        "MODEL 1\n",
        "  1   0   0   0  0.000  1.000  0.000  0.000\n",
        "DELOB\n  0\n\n  0\n\n  0\n\nARROW\n 0 0 0 0 0 0 0 0 0\n",
    };
    for (const char* e : expected) EXPECT_NE(t.find(e), std::string::npos) << e;
    EXPECT_EQ(t.find("THERT"), std::string::npos);  // use_aniso 0
    EXPECT_EQ(t.find("IMPORT_"), std::string::npos);
}

TEST_F(ProjectFile, FailedSaveKeepsTheOldFile) {
    std::string path = write("keep.zlk", "old contents\n");
    Scene s(1);
    Crystal& c = *s.crystals[0];
    // Two thousand sites take far more than the 4096 bytes allowed below, so the failure comes
    // while data is being written and not on opening.
    for (int i = 0; i < 2000; ++i) addStoredSite(c, "Si1", "Si", 0.1f, 0.2f, 0.3f);
    // A file-size limit makes the writes fail part way, as a full disk would.
    int r;
    {
        // The limit has a scope of its own, so it ends before the checks run.
        FileSizeLimit limit(4096);
        r = save_data(path, s);
    }
    EXPECT_EQ(r, 0);
    EXPECT_EQ(slurp(path), "old contents\n");
    ASSERT_EQ(sink_.errors.size(), 1u);
    EXPECT_NE(sink_.errors[0].find("The file could not be saved.\n"), std::string::npos);
    // Three entries are expected: the kept file and the directories proj and grid. The -A option
    // counts hidden names as well.
    EXPECT_EQ(std::system(("test $(ls -A '" + dir_ + "' | wc -l) -eq 3").c_str()), 0)
        << "a temporary file was left behind";
}

// The directory is missing, so the save fails at once; the whole message is compared, with the
// path and the system's reason in it.
TEST_F(ProjectFile, UnwritableTargetGivesTheErrorBox) {
    Scene s(1);
    std::string path = dir_ + "no/such/dir/x.zlk";
    EXPECT_EQ(save_data(path, s), 0);
    ASSERT_EQ(sink_.errors.size(), 1u);
    EXPECT_EQ(sink_.errors[0],
              "The file could not be saved.\n" + path + "\n\nNo such file or directory.\n");
}

TEST_F(ProjectFile, HandWrittenFileWithoutVersionOrSymop) {
    // An older layout: no version line, no SYMOP, and a bond rule with just one distance. The
    // THERI list is closed after the first site.
    std::string p2 =
        "TITLE\nTest NaCl\nGROUP\n225 1 F m -3 m\nCELLP\n"
        "  5.640000   5.640000   5.640000  90.000000  90.000000  90.000000\n"
        "  0.000000   0.000000   0.000000   0.000000   0.000000   0.000000\n"
        "STRUC\n  1 Na     Na1  1.0000   0.000000   0.000000   0.000000\n"
        "                         0.000000   0.000000   0.000000\n"
        "  2 Cl     Cl1  1.0000   0.500000   0.500000   0.500000\n"
        "                         0.000000   0.000000   0.000000\n"
        "  0 0 0 0 0 0 0\nTHERI 0\n  1     Na1  0.800000\n  0 0 0\nMODEL 1\n"
        "SBOND\n  1 Na Cl    3.00000\n  0 0 0 0\nATOMP\n 16  16   0   0.5  2.0   0\n";
    Scene s(1);
    // Read without load, so the model number below is still the one in the file.
    ASSERT_EQ(readdata(0, write("p2.zlk", p2), 0, s), 0) << sink_.log;
    Crystal& c = *s.crystals[0];
    EXPECT_EQ(s.version, 1);
    EXPECT_EQ(s.title, "Test NaCl");
    EXPECT_STREQ(c.cell.symbol, "F m -3 m");
    EXPECT_EQ(c.cell.lattice, 'F');
    // With no SYMOP section the operations come from the group's table: 48 times the 4 centrings
    // of F make 192.
    EXPECT_EQ(c.n_symmpos, 192);
    EXPECT_FLOAT_EQ(c.cell.a, 5.64f);
    ASSERT_EQ(c.sites.size(), 2u);
    EXPECT_FLOAT_EQ(c.sites[0]->biso, 0.8f);
    EXPECT_FLOAT_EQ(c.sites[1]->biso, 1.0f);  // the list stopped short of it
    EXPECT_EQ(s.model, 1);
    ASSERT_EQ(c.bond_rules.size(), 1u);
    // The short form of the rule names no mode, and -1 records that.
    EXPECT_EQ(c.bond_rules[0]->mode, -1);
    EXPECT_FLOAT_EQ(c.bond_rules[0]->dmax, 3.f);
    EXPECT_EQ(s.probability, 50);  // an old fraction
}

// Follows the version through both passes. Without a version line it is 1, unless a DELOB section
// is present, which makes it 0. A file marked 0 that has an ARROW section becomes 1 in the second
// pass, and one marked 1 stays 1.
TEST_F(ProjectFile, VersionRule) {
    std::string base =
        "TITLE\nx\nGROUP\n1 1 P 1\nSTRUC\n  1 Na Na1 1 0 0 0\n 0 0 0\n  0 0 0 0 0 0 0\n";
    struct Case {
        std::string extra;
        int afterFirst, afterSecond;
    } cases[] = {
        {"", 1, 1},
        {"DELOB\n  1\n0 \n  0\n\n  0\n\n", 0, 0},
        {"#ZELK_FORMAT_VERSION 0\nDELOB\n  0\n\n  0\n\n  0\n\nARROW\n   1 0 0 1 1 1 1 1 1\n -1\n"
         " 0 0 0 0 0 0 0 0 0\n",
         0, 1},
        {"#ZELK_FORMAT_VERSION 1\nDELOB\n  1\n2 \n  0\n\n  0\n\n", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        Scene s(1);
        std::string path = write("v.zlk", base + c.extra);
        ASSERT_EQ(readdata(0, path, 0, s), 0);
        EXPECT_EQ(s.version, c.afterFirst);
        Crystal& ph = *s.crystals[0];
        // Four atoms are enough for the indices used in the cases, the highest being 2.
        for (int i = 0; i < 4; ++i) {
            ATOMX* a = new ATOMX();
            a->flags = 1;
            ph.atoms.push_back(a);
        }
        get_spin_from_file(path, s);
        EXPECT_EQ(s.version, c.afterSecond);
    }
}

TEST_F(ProjectFile, SmallSections) {
    // Several short or loose forms in one file: a title starting with a section name, a group
    // symbol without its blanks, an atom type with one colour, and an atom list separated by
    // comma, tab and blank.
    std::string text =
        "TITLE\nDELOB test\nGROUP\n194 1 P 63/mmc\nATOMT\n  1 Na 1.5 0.1 0.2 0.3\n  0 0 0 0 0 0\n"
        "SPLAN\n  1 1 0 0 1.0 0.027 1.0 0.5\n  0   0   0   0\nDELOB\n  0\n\n  0\n\n  0\n\n"
        "ARROW\n   1 0 0 1 1 1 1 1 1\n0,2\t5 -1\n 0 0 0 0 0 0 0 0 0\n";
    Scene s(1);
    std::string path = write("small.zlk", text);
    ASSERT_EQ(readZLKfile(path, s), 0);
    Crystal& c = *s.crystals[0];
    EXPECT_STREQ(c.cell.symbol, "P 63/m mc ");
    // The ATOMT line gives a single colour, so the polyhedra take the atom's.
    EXPECT_EQ(s.atom_spec[0].poly_color[2], s.atom_spec[0].color[2]);
    ASSERT_EQ(c.planes.size(), 1u);
    EXPECT_EQ(c.planes[0]->r, 7);  // 0.027 * 255 = 6.885 rounds to 7
    // 0.5 * 255 = 127.5 is rounded up.
    EXPECT_EQ(c.planes[0]->b, 128);
    // Four atoms, so index 5 in the ARROW list is past the end and has to be passed over; the -1
    // closes the list.
    for (int i = 0; i < 4; ++i) {
        ATOMX* a = new ATOMX();
        a->flags = 1;
        c.atoms.push_back(a);
    }
    get_spin_from_file(path, s);
    ASSERT_EQ(c.spins.size(), 1u);
    EXPECT_EQ(c.atoms[0]->spin, c.spins[0]);
    EXPECT_EQ(c.atoms[1]->spin, nullptr);
    EXPECT_EQ(c.atoms[2]->spin, c.spins[0]);
    for (ATOMX* a : c.atoms) EXPECT_EQ(a->flags & 1, 1);  // the title is no DELOB section
}

TEST_F(ProjectFile, SymopLimitIs201) {
    std::string text = "GROUP\n1 1 P 1\nSYMOP\n";
    // One more than the limit, all of them the identity, so the count alone is at fault.
    for (int i = 0; i < 202; ++i)
        text += " 0.000000  0.000000  0.000000   1  0  0   0  1  0   0  0  1\n";
    text += " -1.0 -1.0 -1.0  0 0 0  0 0 0  0 0 0\n";
    Scene s(1);
    // The error path leaves the reader early, so the count of open files shows whether it closed
    // the project on the way out.
    int before = open_descriptor_count();
    EXPECT_EQ(readZLKfile(write("many.zlk", text), s), -1);
    EXPECT_EQ(open_descriptor_count(), before);
    EXPECT_NE(sink_.log.find(
                  "Number of Symmetry Operations out of range\n nPos=202\n MAX_SYMM_POS=201\n"),
              std::string::npos);
    EXPECT_NE(sink_.log.find(std::string(54, '=')), std::string::npos);

    // Exactly the limit must still be read, which fixes the boundary from the other side.
    std::string ok = "GROUP\n1 1 P 1\nSYMOP\n";
    for (int i = 0; i < 201; ++i)
        ok += " 0.000000  0.000000  0.000000   1  0  0   0  1  0   0  0  1\n";
    ok += " -1.0 -1.0 -1.0  0 0 0  0 0 0  0 0 0\n";
    Scene t(1);
    EXPECT_EQ(readZLKfile(write("max.zlk", ok), t), 0);
    // Read, and held against the group P 1 names: they are its one operation.
    EXPECT_EQ(t.crystals[0]->n_symmpos, 1);
}

TEST_F(ProjectFile, OlderFileWithEmptySymbolAndGridWithoutType) {
    // The symbol column is blank, so splitting the row at blanks would take H1 for the symbol and
    // shift the rest. The density section ends after its path, and the type is then 0.
    std::string text =
        "IMPORT_DENSITY\n../grid/rho.den\n\nSTRUC\n  1         H1  1.0000   0.250000   0.500000   "
        "0.750000\n                         0.000000   0.000000   0.000000\n  0 0 0 0 0 0 0\n";
    Scene s(1);
    ASSERT_EQ(readZLKfile(write("proj/old.zlk", text), s), 0);
    Crystal& c = *s.crystals[0];
    // The path is resolved against the project's directory, with the ".." removed; the test makes
    // no such file, as only the name is read.
    EXPECT_EQ(c.density_path, dir_ + "grid/rho.den");
    EXPECT_EQ(c.density_type, 0);
    ASSERT_EQ(c.sites.size(), 1u);
    EXPECT_STREQ(c.sites[0]->symbol, "");
    EXPECT_STREQ(c.sites[0]->label, "H1");
    EXPECT_FLOAT_EQ(c.sites[0]->x, 0.25f);
    EXPECT_FLOAT_EQ(c.sites[0]->z, 0.75f);
}

// An encoded field must be one unbroken, non-empty word, since fields are parted by white space.
// The percent sign and the pair of quotes check that text which looks encoded already still comes
// back as it was.
TEST(ProjectFields, EncodingKeepsAnyText) {
    for (const char* t : {"", "O123456", "Oxy", "a b", "%", "\"\"", "x\ty"}) {
        std::string e = encode_field(t);
        EXPECT_EQ(e.find_first_of(" \t\n"), std::string::npos) << t;
        EXPECT_FALSE(e.empty());
        EXPECT_EQ(decode_field(e), t);
    }
}

TEST_F(ProjectFile, HostileInput) {
    Scene s(1);
    fill(s, dir_);
    std::string whole = dir_ + "whole.zlk";
    ASSERT_EQ(save_data(whole, s), 1);
    std::string text = slurp(whole);
    // The cut falls inside the STRUC section: 16 characters are its closing line, and the other
    // four are a line end and the last three digits of the final site's deviations.
    std::string truncated = text.substr(0, text.find("THERI") - 20);
    // Announces two billion hidden atoms and lists three, so a reader that trusted the count would
    // reserve or loop far too much.
    std::string huge = "GROUP\n1 1 P 1\nDELOB\n2000000000\n1 2 3\n";
    expect_hostile_input_rejected(readZLKfile, ".zlk", hostile_cases(truncated, huge));
}

// Operators that are no tabulated setting keep their symbol and operations through a
// project and back; written translations that make no group as they stand give the one
// verdict that the name's operators are built.
TEST_F(ProjectFile, OwnOperatorsKeepTheirSymbolThroughTheProject) {
    // The rounded translations do not close: applying the second operator twice moves y by 1.006,
    // which is no whole cell.
    const std::string rounded = write("rounded.cif", R"(data_x
_cell_length_a 5.1
_cell_length_b 6.2
_cell_length_c 7.3
_cell_angle_alpha 90
_cell_angle_beta 101.5
_cell_angle_gamma 90
_symmetry_space_group_name_H-M 'P 1 21/c 1'
loop_
_symmetry_equiv_pos_as_xyz
x,y,z
-x,y+0.503,-z+0.503
-x,-y,-z
x,-y+0.497,z+0.497
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
Fe1 Fe 0.1 0.2 0.3
O1 O 0.3 0.1 0.4
)");
    // The same group at an origin 0.01 along a that no table setting has.
    std::string text = slurp(rounded);
    // Moving the origin by 0.01 adds twice that, 0.02, where x changes sign and nothing where it
    // does not, so the last operator keeps its plain x. A text that was not found would make
    // replace throw.
    for (auto [from, to] :
         {std::pair<const char*, const char*>{"-x,y+0.503,-z+0.503", "-x+0.02,y+1/2,-z+1/2"},
          {"-x,-y,-z", "-x+0.02,-y,-z"},
          {"x,-y+0.497,z+0.497", "x,-y+1/2,z+1/2"}})
        text.replace(text.find(from), std::strlen(from), to);
    const std::string moved = write("moved.cif", text);
    // Number 0 marks operators kept as written, without a table entry; the rounded file gets
    // number 14 because its operators are built from the name.
    const struct {
        std::string file;
        int number;
        int operations;
        const char* said;
    } rows[] = {
        {std::string(ZELK_TEST_DIR) + "/fixtures/formats/cif/test03.cif", 0, 36,
         "are not those of the space group 'R -3 m'; the operators are used."},
        {rounded, 14, 4,
         "form no space group as written:\n  x,y,z\n  -x,y+0.503,-z+0.503\n  -x,-y,-z\n  "
         "x,-y+0.497,z+0.497\nThe operators of the space group 'P 1 21/c 1' are used."},
        {moved, 0, 4,
         "are not those of the space group 'P 1 21/c 1'; the operators are used "
         "as written."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        // The log is emptied before each read, so the checks see only the messages of that step.
        sink_.log.clear();
        Scene read(1);
        ASSERT_EQ(readdata(3, row.file, 0, read), 0) << sink_.log;
        EXPECT_NE(sink_.log.find(row.said), std::string::npos) << sink_.log;
        // one verdict: nothing later takes the symmetry away
        EXPECT_EQ(sink_.log.find("shown without its symmetry"), std::string::npos) << sink_.log;
        const Crystal& was = *read.crystals[0];
        EXPECT_EQ(was.cell.number, row.number);
        ASSERT_EQ(was.n_symmpos, row.operations);
        const std::string first = dir_ + "proj/first.zlk";
        ASSERT_EQ(save_data(first, read), 1);
        sink_.log.clear();
        Scene loaded(1);
        ASSERT_EQ(load(first, loaded), 0) << sink_.log;
        // The verdict was given when the CIF was read; reading the project made from it must not
        // warn again.
        EXPECT_EQ(sink_.log.find("Warning"), std::string::npos) << sink_.log;
        const Crystal& now = *loaded.crystals[0];
        EXPECT_STREQ(now.cell.symbol, was.cell.symbol);
        EXPECT_EQ(now.cell.number, was.cell.number);
        ASSERT_EQ(now.n_symmpos, was.n_symmpos);
        // Rotations must match exactly, but translations are saved with six decimals: a third
        // becomes 0.333333, off by about 3.3e-7 and within the tolerance.
        for (int i = 0; i < was.n_symmpos; ++i) {
            EXPECT_TRUE(std::equal(was.symmpos[i].W, was.symmpos[i].W + 9, now.symmpos[i].W)) << i;
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(now.symmpos[i].t[k], was.symmpos[i].t[k], 1e-6);
        }
        const std::string second = dir_ + "proj/second.zlk";
        ASSERT_EQ(save_data(second, loaded), 1);
        // After the first save the rounding is settled, so a second save has to give the same
        // bytes.
        EXPECT_EQ(slurp(first), slurp(second));
    }
}
