// A crystal taken into other axes (sheared, larger, smaller, left-handed, with its
// origin moved) and exported as CIF: gemmi's expansion of the operator loop, pymatgen
// and ASE find the atoms the program builds, and as many as the new cell holds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/exporters.h"
#include "model/build/load_pipeline.h"
#include "model/core/crystal.h"
#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/math/matrix3d.h"
#include "model/symmetry/cell_transform.h"
#include "model/symmetry/spacegroup_table.h"

#include "cell_points.h"

namespace {

using cellpoints::expectSameCell;
using cellpoints::fold;
using cellpoints::parseListing;
using cellpoints::peersReady;
using cellpoints::Point;
using cellpoints::programCell;
using cellpoints::runPeers;
using cellpoints::samePlace;

// One atom of the asymmetric unit, at x, y, z in fractions of the starting cell. The symbol serves
// as the atom's label too.
struct Site {
    const char* symbol;
    float x, y, z;
};

// A starting crystal and the change of axes applied to it. P is the 3x3 part and p the origin
// shift; atoms is worked out by hand, as the starting cell's count times the absolute determinant
// of P, so it does not depend on what the program builds.
struct Case {
    const char* name;
    int number;
    std::vector<Site> sites;
    double P[3][3];
    double p[3];
    size_t atoms;  // in the new cell
};

TEST(TransformedCif, ReadsBackAsTheSameCrystalInGemmiPymatgenAndAse) {
    // scripts/install_deps.sh installs the peers; without them this is no test.
    ASSERT_TRUE(peersReady()) << "python3-gemmi, python3-pymatgen and python3-ase are needed";
    progvar = std::string(ZELK_DATA_DIR) + "/";
    ASSERT_EQ(loadDefPar(), 1);
    // Declared before the scoped sink that points to it, so it is destroyed after that one.
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scoped(&sink);

    // In group 62 the first Mg, on a centre of symmetry, and the three sites on the mirror at y =
    // 0.25 give 4 atoms each, as does the O at y = 0.25; the last O is in general position and
    // gives 8. Together that is 28 per cell.
    const std::vector<Site> forsterite = {{"Mg", 0, 0, 0},
                                          {"Mg", 0.27774f, 0.25f, 0.99155f},
                                          {"Si", 0.09426f, 0.25f, 0.42652f},
                                          {"O", 0.09147f, 0.25f, 0.76603f},
                                          {"O", 0.44773f, 0.25f, 0.21987f},
                                          {"O", 0.16333f, 0.03303f, 0.27763f}};
    const std::vector<Site> rockSalt = {{"Na", 0, 0, 0}, {"Cl", 0.5f, 0.5f, 0.5f}};
    // Two general positions of group 14, 4 atoms each: 8 per cell, hence 24 once the cell is
    // tripled.
    const std::vector<Site> mono = {{"Fe", 0.1234f, 0.3141f, 0.0417f},
                                    {"O", 0.377f, 0.0612f, 0.2211f}};
    // Three lengths, then three angles; only the monoclinic cell has an angle other than 90.
    const float olivine[6] = {10.19f, 5.98f, 4.756f, 90, 90, 90};
    const float nacl[6] = {5.64f, 5.64f, 5.64f, 90, 90, 90};
    const float p21c[6] = {5.1f, 6.2f, 7.3f, 90, 103.5f, 90};
    // The determinants are 1, 2, -1, 3, 1/4 and 1. So det2 doubles 28 to 56, the left-handed cell
    // keeps 28, and primitive cuts the 8 atoms of rock salt to 2.
    const Case cases[] = {
        {"shear", 62, forsterite, {{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}, 28},
        {"det2", 62, forsterite, {{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}, {0, 0, 0}, 56},
        {"lefthanded_shifted",
         62,
         forsterite,
         {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
         {0.1, 0.2, 0.3},
         28},
        {"det3_sheared", 14, mono, {{1, 1, 0}, {0, 3, 0}, {0, 0, 1}}, {0.2, 0, 0}, 24},
        {"primitive", 225, rockSalt, {{0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}}, {0, 0, 0}, 2},
        {"shifted_origin",
         225,
         rockSalt,
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {1.0 / 24, 0.1, 0.3},
         8},
    };
    // mkdtemp writes the name it picks over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/zelk_transformed_XXXXXX";
    std::string dir = std::string(::mkdtemp(tmpl)) + "/";
    // Keyed by case name, which is also the stem of the exported file and the key used for the
    // peers' listings.
    std::map<std::string, std::vector<Point>> ours;
    std::map<std::string, bool> numbered;
    std::string files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(1);
        s.type = 3;
        s.title = c.name;
        Crystal& x = *s.crystals[0];
        const float* cell = c.number == 62 ? olivine : c.number == 14 ? p21c : nacl;
        for (int i = 0; i < 6; ++i) x.cell.params()[i] = cell[i];
        x.cell.number = c.number;
        x.cell.setting = 1;
        for (const Site& site : c.sites) {
            ATOMTYPE* a = new ATOMTYPE();
            std::memset(a, 0, sizeof *a);
            copyText(a->symbol, site.symbol);
            copyText(a->label, site.symbol);
            a->x = site.x;
            a->y = site.y;
            a->z = site.z;
            a->occ = 1;
            a->biso = 0.5f;
            x.sites.push_back(a);
        }
        update_symmetry(x.cell, x.symmpos, x.n_symmpos);
        // A copy taken before P is overwritten, since the transform is given both the old matrix
        // and the new one.
        Matrix4d opening = x.cell.P;
        // The fourth column takes the origin shift; the last row stays as it was.
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) x.cell.P(r, k) = c.P[r][k];
            x.cell.P(r, 3) = c.p[r];
        }
        ASSERT_EQ(apply_cell_transform(x, opening, 0, true), TRANSFORM_DONE);
        Load::load_data(0, s, nullptr);
        ours[c.name] = programCell(x);
        // The peers are compared with the program's own atoms, so this count is what catches an
        // error they would all share.
        EXPECT_EQ(ours[c.name].size(), c.atoms);
        std::string out = dir + c.name + ".cif";
        ASSERT_EQ(export_data(0, 0, out, s), 1);
        // Each path is quoted and led by a blank, so the list can be appended straight to a
        // command word below.
        files += " '" + out + "'";
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        // Noted from the written file itself, because it decides whether ASE is asked about this
        // case.
        numbered[c.name] = text.str().find("_space_group_IT_number") != std::string::npos;
    }
    // Each peer runs once over all the files, after the last export.
    auto gemmi = parseListing(runPeers("expand" + files));
    auto pymatgen = parseListing(runPeers("pymatgen" + files));
    auto ase = parseListing(runPeers("ase-cif" + files));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameCell(gemmi[c.name].points, ours[c.name], "gemmi");
        expectSameCell(pymatgen[c.name].points, ours[c.name], "pymatgen");
        // ASE refuses a CIF that names no group, whatever its operators.
        if (numbered[c.name]) expectSameCell(ase[c.name].points, ours[c.name], "ASE");
    }
    // Reached only if no ASSERT above has failed; otherwise the exported files stay in the
    // temporary directory.
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
