// Cube files whose voxel steps are slanted (hexagonal AlN from OpenMX) or whose origin is
// off the corner (a Wannier function of silicon, fcc steps): the cell, the atoms and the
// grid as this program reads them against ASE's reading of the same files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "formats/readers.h"
#include "formats/volumetric_readers.h"
#include "reader_test_support.h"

namespace {

std::string corpusPath(const std::string& name) {
    return std::string(ZELK_TEST_DIR) + "/corpus/cube/" + name;
}

struct AseAtom {
    std::string el;
    double f[3];
};
struct AseValue {
    int i, j, k;
    double v;
};
struct AseCube {
    double cell[6] = {0, 0, 0, 0, 0, 0};
    int grid[3] = {0, 0, 0};
    std::vector<AseAtom> atoms;
    std::vector<AseValue> values;
};

// ASE's reading of one file, through tests/formats/peers/cube_peers.py.
bool readWithAse(const std::string& path, AseCube& out) {
    const std::string cmd = "/usr/bin/python3 '" + std::string(ZELK_TEST_DIR) +
                            "/formats/peers/cube_peers.py' '" + path + "' 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return false;
    std::string text;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) text += buf;
    if (::pclose(p) != 0) return false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key == "cell") {
            for (double& v : out.cell) in >> v;
        } else if (key == "grid") {
            for (int& n : out.grid) in >> n;
        } else if (key == "value") {
            AseValue v;
            in >> v.i >> v.j >> v.k >> v.v;
            out.values.push_back(v);
        } else if (key != "file" && !key.empty()) {
            AseAtom a{key, {0, 0, 0}};
            in >> a.f[0] >> a.f[1] >> a.f[2];
            out.atoms.push_back(a);
        }
    }
    return out.grid[0] > 0 && !out.atoms.empty();
}

bool aseReady() {
    return ::access("/usr/bin/python3", X_OK) == 0 &&
           std::system("/usr/bin/python3 -c 'import ase.io.cube' 2>/dev/null") == 0;
}

class CubePeers : public ReaderTest {};

TEST_F(CubePeers, CellAtomsAndGridAgreeWithAse) {
    // scripts/install_deps.sh installs ASE; without it this is no test.
    ASSERT_TRUE(aseReady()) << "python3-ase is needed";
    const struct {
        const char* file;
        float cell[6];  // as the files give it, for the record
    } cases[] = {{"AlN.tden.cube", {3.10997f, 3.10997f, 4.98010f, 90, 90, 120}},
                 {"si2_00001.cube", {5.90763f, 5.90763f, 5.90763f, 60, 60, 60}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = corpusPath(c.file);
        AseCube ase;
        ASSERT_TRUE(readWithAse(path, ase));
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(ase.cell[k], c.cell[k], 1e-3) << k;

        // The structure: cell and fractional positions.
        fresh();
        ASSERT_EQ(readCUBEfile(path, *scene), 0) << log.log;
        Crystal& ph = phase();
        const float* cell = ph.cell.params();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(cell[k], ase.cell[k], 1e-4) << k;
        for (int k = 3; k < 6; ++k) EXPECT_NEAR(cell[k], ase.cell[k], 1e-3) << k;
        ASSERT_EQ(ph.sites.size(), ase.atoms.size());
        for (size_t i = 0; i < ase.atoms.size(); ++i) {
            const ATOMTYPE& s = *ph.sites[i];
            EXPECT_STREQ(s.symbol, ase.atoms[i].el.c_str()) << i;
            const float mine[3] = {s.x, s.y, s.z};
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(mine[k], ase.atoms[i].f[k], 1e-5) << i;
        }

        // The grid of the same file: the same cell, one cell per point, each value at
        // the point ASE puts it.
        ASSERT_EQ(read_density_data(102, path, *scene, 0), 1) << log.log;
        for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(ph.cell.params()[k], cell[k]) << k;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(ph.grid[k], ase.grid[k]) << k;
        for (const AseValue& v : ase.values) {
            const size_t at = v.i + (ph.grid[0] + 1) * (v.j + (ph.grid[1] + 1) * (size_t)v.k);
            EXPECT_NEAR(ph.density[at], v.v, 1e-6 + 1e-6 * std::fabs(v.v))
                << v.i << " " << v.j << " " << v.k;
        }
    }
}

}  // namespace
