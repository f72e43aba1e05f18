// Files whose cell vectors form a left-handed set (a quartz with c pointing down in the VASP
// and XSF layouts, a chiral molecule in a cube file with a left-handed box): the crystal must
// come out as the file's, turned but never mirrored, as ASE reads it, and its grid must stay
// where the file puts it relative to the atoms.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "formats/exporters.h"
#include "formats/read_dispatch.h"
#include "formats/volumetric_readers.h"
#include "model/build/load_pipeline.h"
#include "model/math/matrix3d.h"
#include "reader_test_support.h"

namespace {

std::string runHandedPeers(const std::string& args) {
    const std::string cmd = "/usr/bin/python3 '" + std::string(ZELK_TEST_DIR) +
                            "/formats/peers/handed_peers.py' " + args + " 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
    return out;
}

bool handedPeersReady() {
    return ::access("/usr/bin/python3", X_OK) == 0 &&
           std::system("/usr/bin/python3 -c 'import ase.io, spglib' 2>/dev/null") == 0;
}

struct PeerReading {
    double volume = NAN;
    int group = 0;
};

// "file NAME" / "volume V" / "group N" blocks by file name.
std::map<std::string, PeerReading> parseReadings(const std::string& text) {
    std::map<std::string, PeerReading> out;
    std::istringstream lines(text);
    std::string line, name;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key == "file") in >> name;
        if (key == "volume") in >> out[name].volume;
        if (key == "group") in >> out[name].group;
    }
    return out;
}

void cartesian(const Crystal& c, double f0, double f1, double f2, double* r) {
    double M[3][3];
    _CELLPARAM cell = c.cell;
    Matrix3d::SetC_to_XYZ(M, cell.params());
    double f[3] = {f0, f1, f2};
    Matrix3d::Transform(M, f, r);
}

// (r1 - r0) . ((r2 - r0) x (r3 - r0)) of the first four sites, in A^3.
double signedVolume(const Crystal& c) {
    double r[4][3];
    for (int i = 0; i < 4; ++i) cartesian(c, c.sites[i]->x, c.sites[i]->y, c.sites[i]->z, r[i]);
    double u[3], v[3], w[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = r[1][k] - r[0][k];
        v[k] = r[2][k] - r[0][k];
        w[k] = r[3][k] - r[0][k];
    }
    return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
           u[2] * (v[0] * w[1] - v[1] * w[0]);
}

double distance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

class HandedPeers : public ReaderTest {};

TEST_F(HandedPeers, LeftHandedCellsKeepTheCrystalAndItsGrid) {
    // scripts/install_deps.sh installs ASE (and spglib with it); without them this is no test.
    ASSERT_TRUE(handedPeersReady()) << "python3-ase and python3-spglib are needed";
    const std::string made = runHandedPeers("make '" + dir + "'");
    const struct {
        const char* file;
        int structureType;  // readdata's format code
        int gridType;       // read_density_data's grid code, 0 for a file without a grid
        bool boxed;         // a molecule inside its box: the export keeps every atom's place
    } cases[] = {{"quartz_CHGCAR", 16, 105, false},
                 {"quartz_cartesian.vasp", 16, 0, false},
                 {"quartz.xsf", 18, 108, false},
                 {"chfclbr.cube", 9, 102, true}};
    std::string files;
    for (const auto& c : cases) files += " '" + dir + "/" + c.file + "'";
    std::map<std::string, PeerReading> ase = parseReadings(runHandedPeers("read" + files));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_NE(made.find(c.file), std::string::npos) << made;
        const PeerReading& want = ase[c.file];
        ASSERT_TRUE(std::isfinite(want.volume)) << made;

        const std::string path = dir + "/" + c.file;
        fresh();
        log.log.clear();
        ASSERT_EQ(readdata(c.structureType, path, 0, *scene), 0) << log.log;
        EXPECT_NE(log.log.find("left-handed"), std::string::npos) << log.log;
        Crystal& ph = phase();
        ASSERT_GE(ph.sites.size(), 4u);
        // A mirror image has the same volume with the opposite sign.
        EXPECT_NEAR(signedVolume(ph), want.volume, 1e-3 * std::fabs(want.volume));

        // The export names the crystal's own group (P 32 2 1, not its mirror P 31 2 1).
        scene->type = c.structureType;
        Load::load_data(2, *scene, nullptr);
        const std::string out = dir + "/export_" + std::string(c.file) + ".cif";
        ASSERT_EQ(export_data(0, 0, out, *scene), 1) << log.log;
        const PeerReading back = parseReadings(
            runHandedPeers("read '" + out + "'"))["export_" + std::string(c.file) + ".cif"];
        EXPECT_EQ(back.group, want.group);
        if (c.boxed) {
            EXPECT_NEAR(back.volume, want.volume, 1e-3 * std::fabs(want.volume));
        }

        if (c.gridType == 0) continue;
        // Every grid value is |r - r0| + 0.37 |r - r1| of the file's point r and its first two
        // atoms: each point must lie where the file puts it relative to the atoms.
        ASSERT_EQ(read_density_data(c.gridType, path, *scene, 0), 1) << log.log;
        double r0[3], r1[3];
        cartesian(ph, ph.sites[0]->x, ph.sites[0]->y, ph.sites[0]->z, r0);
        cartesian(ph, ph.sites[1]->x, ph.sites[1]->y, ph.sites[1]->z, r1);
        const int* n = ph.grid;
        int wrong = 0;
        // Index 0 of a periodic grid repeats the far face; the points from 1 on are the file's.
        for (int i = 1; i <= n[0]; ++i)
            for (int j = 1; j <= n[1]; ++j)
                for (int k = 1; k <= n[2]; ++k) {
                    double r[3];
                    cartesian(ph, (double)i / n[0], (double)j / n[1], (double)k / n[2], r);
                    const double expect = distance(r, r0) + 0.37 * distance(r, r1);
                    const float have = ph.density[i + (n[0] + 1) * (j + (n[1] + 1) * (size_t)k)];
                    if (std::fabs(have - expect) > 1e-4 * (1 + expect) && ++wrong <= 3)
                        ADD_FAILURE() << "point " << i << " " << j << " " << k << ": " << have
                                      << " where the file puts " << expect;
                }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
