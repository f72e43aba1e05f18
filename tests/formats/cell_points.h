// Atoms of a cell as element and fractional position, compared regardless of order and of
// whole-cell shifts; and the peer script that lists them for other programs' readings.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/core/crystal.h"
#include "model/math/matrix3d.h"

namespace cellpoints {

inline std::string peerScript() {
    return std::string(ZELK_TEST_DIR) + "/formats/peers/cif_peers.py";
}

// The system Python with gemmi, pymatgen and ASE (scripts/install_deps.sh installs them).
inline bool peersReady() {
    return ::access("/usr/bin/python3", X_OK) == 0 &&
           std::system("/usr/bin/python3 -c 'import gemmi, pymatgen.io.cif, ase.io' 2>/dev/null") ==
               0;
}

// Runs the peer script with args under the system Python; its whole output.
inline std::string runPeers(const std::string& args) {
    std::string cmd = "/usr/bin/python3 '" + peerScript() + "' " + args + " 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
    return out;
}

struct Point {
    std::string el;
    double x[3];
};

inline double fold(double v) {
    v -= std::floor(v);
    return v > 1 - 1e-4 ? 0 : v;
}

inline bool samePlace(const Point& a, const Point& b, double tol) {
    if (a.el != b.el) return false;
    for (int k = 0; k < 3; ++k) {
        double d = std::fabs(fold(a.x[k]) - fold(b.x[k]));
        if (std::min(d, 1 - d) > tol) return false;
    }
    return true;
}

// The positions of the generated atoms, folded into the cell, each once.
inline std::vector<Point> programCell(Crystal& c) {
    std::vector<Point> out;
    for (const ATOMX* a : c.atoms) {
        Vector3f p(a->x, a->y, a->z), f;
        Matrix3d::Transform(c.xyz_to_c, p, f);
        Point q{c.sites[a->site]->symbol, {fold(f.x), fold(f.y), fold(f.z)}};
        bool seen = false;
        for (const Point& o : out) seen = seen || samePlace(o, q, 2e-4);
        if (!seen) out.push_back(q);
    }
    return out;
}

// Every point of want has one in have and the other way round.
inline void expectSameCell(const std::vector<Point>& have, const std::vector<Point>& want,
                           const std::string& who) {
    SCOPED_TRACE(who);
    EXPECT_EQ(have.size(), want.size());
    for (const Point& w : want) {
        bool found = false;
        for (const Point& h : have) found = found || samePlace(h, w, 3e-4);
        EXPECT_TRUE(found) << w.el << " " << w.x[0] << " " << w.x[1] << " " << w.x[2]
                           << " is missing";
    }
    for (const Point& h : have) {
        bool found = false;
        for (const Point& w : want) found = found || samePlace(h, w, 3e-4);
        EXPECT_TRUE(found) << h.el << " " << h.x[0] << " " << h.x[1] << " " << h.x[2]
                           << " is too many";
    }
}

// One file of a peer listing: "file NAME", then "group ...", "U label Uiso U11..U23" and
// "El x y z" lines.
struct Listing {
    std::string group;
    std::vector<Point> points;
    std::map<std::string, std::vector<double>> u;  // label: Uiso, U11..U23
};

// The listings by file name without extension.
inline std::map<std::string, Listing> parseListing(const std::string& text) {
    std::map<std::string, Listing> out;
    std::istringstream in(text);
    std::string line;
    Listing* cur = nullptr;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string head;
        w >> head;
        if (head == "file") {
            std::string name;
            w >> name;
            cur = &out[name.substr(0, name.rfind('.'))];
        } else if (!cur) {
            continue;
        } else if (head == "group") {
            std::getline(w >> std::ws, cur->group);
        } else if (head == "U") {
            std::string label;
            std::vector<double> v(7);
            w >> label;
            for (double& d : v) w >> d;
            cur->u[label] = v;
        } else {
            Point p{head, {0, 0, 0}};
            if (w >> p.x[0] >> p.x[1] >> p.x[2]) cur->points.push_back(p);
        }
    }
    return out;
}

}  // namespace cellpoints
