#include "model/symmetry/group_number.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/symmetry/hall_symbol.h"
#include "model/symmetry/spacegroup_hall_names.h"

namespace {

using Key = std::array<int, 12>;  // W column by column, t in 24ths
using Rot = std::array<int, 9>;

int in24(double t) {
    long v = std::lround(t * 24.0) % 24;
    return (int)(v < 0 ? v + 24 : v);
}

int mod24(long v) {
    v %= 24;
    return (int)(v < 0 ? v + 24 : v);
}

std::vector<Key> keys_of(const _SYMMPOS* pos, int n) {
    std::set<Key> s;
    for (int i = 0; i < n; ++i) {
        Key k;
        std::copy(pos[i].W, pos[i].W + 9, k.begin());
        for (int r = 0; r < 3; ++r) k[9 + r] = in24(pos[i].t[r]);
        s.insert(k);
    }
    return std::vector<Key>(s.begin(), s.end());
}

Rot rotation_of(const Key& k) {
    Rot w;
    std::copy(k.begin(), k.begin() + 9, w.begin());
    return w;
}

std::vector<Rot> rotations(const std::vector<Key>& keys) {
    std::set<Rot> s;
    for (const Key& k : keys) s.insert(rotation_of(k));
    return std::vector<Rot>(s.begin(), s.end());
}

// The operations with the origin moved to s (24ths): t' = t + s - W s.
std::vector<Key> shifted(const std::vector<Key>& keys, const int s[3]) {
    std::vector<Key> out;
    out.reserve(keys.size());
    for (Key k : keys) {
        for (int r = 0; r < 3; ++r) {
            int ws = 0;
            for (int c = 0; c < 3; ++c) ws += k[r + 3 * c] * s[c];
            k[9 + r] = mod24(k[9 + r] + s[r] - ws);
        }
        out.push_back(k);
    }
    std::sort(out.begin(), out.end());
    return out;
}

Rot product(const Rot& a, const Rot& b) {
    Rot p;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            int s = 0;
            for (int k = 0; k < 3; ++k) s += a[r + 3 * k] * b[k + 3 * c];
            p[r + 3 * c] = s;
        }
    return p;
}

// A table setting: its operations and those of them whose rotations generate all
// its rotations. With the pure translations, they generate the group.
struct Entry {
    int number;
    std::vector<Key> keys;
    std::vector<Rot> rots;
    std::vector<Key> generators;
};

std::vector<Key> generators_of(const std::vector<Key>& keys) {
    std::vector<Key> gens;
    std::set<Rot> group = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    for (const Key& k : keys) {
        Rot w = rotation_of(k);
        if (group.count(w)) continue;
        gens.push_back(k);
        // The closure of the rotations so far (at most 48 of them).
        std::vector<Rot> todo(group.begin(), group.end());
        todo.push_back(w);
        group.insert(w);
        while (!todo.empty()) {
            Rot a = todo.back();
            todo.pop_back();
            for (const Key& g : gens) {
                Rot p = product(a, rotation_of(g));
                if (group.insert(p).second) todo.push_back(p);
            }
        }
    }
    return gens;
}

// Parsed once: the Hall symbols of the table take far longer to expand than one
// search takes.
const std::vector<Entry>& table() {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> out;
        std::set<std::string> tried;
        for (int i = 0; i < kHallNameCount; ++i) {
            if (!tried.insert(kHallNames[i].hall).second) continue;
            std::vector<_SYMMPOS> ops;
            if (!hall_to_positions(kHallNames[i].hall, ops)) continue;
            Entry e;
            e.number = kHallNames[i].number;
            e.keys = keys_of(ops.data(), (int)ops.size());
            // A table setting lists each operation once.
            if (e.keys.size() != ops.size()) continue;
            e.rots = rotations(e.keys);
            e.generators = generators_of(e.keys);
            out.push_back(std::move(e));
        }
        return out;
    }();
    return entries;
}

// One solution (mod 24) of the congruences A x = b (mod 24); false when there is
// none. A is brought to diagonal form by row and column operations that are
// invertible modulo 24, the column operations kept in V so that x = V y.
bool solve_mod24(std::vector<std::vector<int>> A, std::vector<int> b, size_t n,
                 std::vector<int>& x) {
    const size_t rows = A.size();
    std::vector<std::vector<int>> V(n, std::vector<int>(n, 0));
    for (size_t i = 0; i < n; ++i) V[i][i] = 1;
    size_t rank = 0;
    for (bool more = true; more && rank < rows && rank < n;) {
        for (;;) {
            // The smallest entry left as the pivot: each pass leaves remainders below it.
            size_t pi = rows, pj = n;
            for (size_t i = rank; i < rows; ++i)
                for (size_t j = rank; j < n; ++j)
                    if (A[i][j] != 0 && (pi == rows || A[i][j] < A[pi][pj])) pi = i, pj = j;
            if (pi == rows) {
                more = false;  // what is left is zero
                break;
            }
            std::swap(A[rank], A[pi]);
            std::swap(b[rank], b[pi]);
            for (size_t i = 0; i < rows; ++i) std::swap(A[i][rank], A[i][pj]);
            for (size_t i = 0; i < n; ++i) std::swap(V[i][rank], V[i][pj]);
            const int p = A[rank][rank];
            bool clean = true;
            for (size_t i = rank + 1; i < rows; ++i) {
                int q = A[i][rank] / p;
                for (size_t j = rank; j < n; ++j) A[i][j] = mod24(A[i][j] - (long)q * A[rank][j]);
                b[i] = mod24(b[i] - (long)q * b[rank]);
                clean = clean && A[i][rank] == 0;
            }
            for (size_t j = rank + 1; j < n; ++j) {
                int q = A[rank][j] / p;
                for (size_t i = rank; i < rows; ++i)
                    A[i][j] = mod24(A[i][j] - (long)q * A[i][rank]);
                for (size_t i = 0; i < n; ++i) V[i][j] = mod24(V[i][j] - (long)q * V[i][rank]);
                clean = clean && A[rank][j] == 0;
            }
            if (clean) {
                ++rank;
                break;
            }
        }
    }
    std::vector<int> y(n, 0);
    for (size_t t = 0; t < rows; ++t) {
        if (t >= rank) {
            if (b[t] != 0) return false;
            continue;
        }
        // d y = b (mod 24): solvable when gcd(d, 24) divides b.
        int d = A[t][t], g = 24;
        for (int a = d; a != 0;) {
            int r = g % a;
            g = a;
            a = r;
        }
        if (b[t] % g != 0) return false;
        const int m = 24 / g;
        int inverse = 0;
        while ((d / g * inverse) % m != 1 % m) ++inverse;
        y[t] = (b[t] / g * inverse) % m;
    }
    x.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        long s = 0;
        for (size_t j = 0; j < n; ++j) s += (long)V[i][j] * y[j];
        x[i] = mod24(s);
    }
    return true;
}

// The origin shift s (24ths) that moves e's generators onto operations of want, as
// the congruences (I - W) s = t' - t + c (mod 24) of each generator (W, t), with t'
// a translation of want for W and c any of want's pure translations; false when
// none does. The shift of a generator onto want fixes it modulo the pure
// translations only, hence the unknown multiples of these.
bool origin_shift(const Entry& e, const std::vector<Key>& want, int s[3]) {
    std::map<Rot, std::array<int, 3>> first;
    std::vector<std::array<int, 3>> pure;
    static const Rot kI = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (const Key& k : want) {
        Rot w = rotation_of(k);
        first.emplace(w, std::array<int, 3>{k[9], k[10], k[11]});
        if (w == kI && (k[9] || k[10] || k[11])) pure.push_back({k[9], k[10], k[11]});
    }
    const size_t n = 3 + e.generators.size() * pure.size();
    std::vector<std::vector<int>> A;
    std::vector<int> b;
    for (size_t g = 0; g < e.generators.size(); ++g) {
        const Key& k = e.generators[g];
        auto it = first.find(rotation_of(k));
        if (it == first.end()) return false;
        for (int r = 0; r < 3; ++r) {
            std::vector<int> row(n, 0);
            for (int c = 0; c < 3; ++c) row[c] = mod24((r == c ? 1 : 0) - k[r + 3 * c]);
            for (size_t j = 0; j < pure.size(); ++j)
                row[3 + g * pure.size() + j] = mod24(-pure[j][r]);
            A.push_back(row);
            b.push_back(mod24(it->second[r] - k[9 + r]));
        }
    }
    std::vector<int> x;
    if (!solve_mod24(A, b, n, x)) return false;
    for (int r = 0; r < 3; ++r) s[r] = x[r];
    return true;
}

}  // namespace

int international_number(const _SYMMPOS* pos, int n) {
    double shift[3];
    return international_number(pos, n, shift);
}

int international_number(const _SYMMPOS* pos, int n, double* shift) {
    if (!pos || n <= 0 || n > 192) return 0;
    std::vector<Key> want = keys_of(pos, n);
    std::vector<Rot> wantRot = rotations(want);
    for (const Entry& e : table()) {
        if (e.keys.size() != want.size() || e.rots != wantRot) continue;
        int s[3];
        if (origin_shift(e, want, s) && shifted(e.keys, s) == want) {
            for (int r = 0; r < 3; ++r) shift[r] = s[r] / 24.0;
            return e.number;
        }
    }
    return 0;
}

namespace {

// The moves v of the origin (within a 24th along each axis) after which every
// translation of pos, t - (I - W) v, is a multiple of 1/24 to the digits files write.
// In 24ths, u = 24 v solves (I - W) u = 24 t (mod 1) for every row of every operation:
// three independent rows fix u once their whole parts are chosen, and the others check
// it. There may be several: a lone three-fold axis is kept by moves of a 72nd, which
// put the origin where no table origin moved by 24ths lies.
std::vector<std::array<double, 3>> gridMoves(const _SYMMPOS* pos, int n) {
    std::vector<std::array<double, 3>> out;
    struct Row {
        double a[3];
        double b;
    };
    std::vector<Row> rows;
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < 3; ++r) {
            Row row;
            for (int c = 0; c < 3; ++c) row.a[c] = (r == c ? 1 : 0) - pos[i].W[r + 3 * c];
            row.b = 24 * pos[i].t[r];
            rows.push_back(row);
        }
    // Independent rows, greedily; axes no row reaches (a polar axis) keep u = 0 there.
    std::vector<Row> basis;
    auto independent = [&](const Row& x) {
        double m[3][3] = {};
        for (size_t k = 0; k < basis.size(); ++k) std::copy(basis[k].a, basis[k].a + 3, m[k]);
        std::copy(x.a, x.a + 3, m[basis.size()]);
        // Rank by elimination on at most three rows.
        const size_t rowsNow = basis.size() + 1;
        size_t rank = 0;
        for (int c = 0; c < 3 && rank < rowsNow; ++c) {
            size_t p = rank;
            while (p < rowsNow && std::fabs(m[p][c]) < 1e-9) ++p;
            if (p == rowsNow) continue;
            std::swap(m[p], m[rank]);
            for (size_t q = rank + 1; q < rowsNow; ++q) {
                const double f = m[q][c] / m[rank][c];
                for (int k = 0; k < 3; ++k) m[q][k] -= f * m[rank][k];
            }
            ++rank;
        }
        return rank == rowsNow;
    };
    for (const Row& row : rows)
        if (basis.size() < 3 && independent(row)) basis.push_back(row);
    for (int c = 0; c < 3 && basis.size() < 3; ++c) {
        Row unit{{0, 0, 0}, 0};
        unit.a[c] = 1;
        if (independent(unit)) basis.push_back(unit);
    }
    if (basis.size() != 3) return out;
    const double(&A)[3] = basis[0].a;
    const double(&B)[3] = basis[1].a;
    const double(&C)[3] = basis[2].a;
    const double det = A[0] * (B[1] * C[2] - B[2] * C[1]) - A[1] * (B[0] * C[2] - B[2] * C[0]) +
                       A[2] * (B[0] * C[1] - B[1] * C[0]);
    const double kNear = 24e-3;  // a thousandth of the cell, as translations are compared
    for (int n0 = -4; n0 <= 4; ++n0)
        for (int n1 = -4; n1 <= 4; ++n1)
            for (int n2 = -4; n2 <= 4; ++n2) {
                const double rhs[3] = {basis[0].b + n0, basis[1].b + n1, basis[2].b + n2};
                // Cramer's rule for A u = rhs.
                double u[3];
                for (int k = 0; k < 3; ++k) {
                    double m[3][3] = {{A[0], A[1], A[2]}, {B[0], B[1], B[2]}, {C[0], C[1], C[2]}};
                    for (int r = 0; r < 3; ++r) m[r][k] = rhs[r];
                    u[k] = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                            m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                            m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0])) /
                           det;
                }
                bool fits = true;
                for (const Row& row : rows) {
                    const double d = row.b - (row.a[0] * u[0] + row.a[1] * u[1] + row.a[2] * u[2]);
                    if (std::fabs(d - std::round(d)) > kNear) {
                        fits = false;
                        break;
                    }
                }
                if (!fits) continue;
                // Moves a whole 24th apart are one: the table search moves by 24ths.
                std::array<double, 3> v;
                for (int k = 0; k < 3; ++k) v[k] = (u[k] - std::floor(u[k] + 1e-9)) / 24;
                bool known = false;
                for (const auto& w : out)
                    known =
                        known || (std::fabs(w[0] - v[0]) < 1e-9 && std::fabs(w[1] - v[1]) < 1e-9 &&
                                  std::fabs(w[2] - v[2]) < 1e-9);
                if (!known) out.push_back(v);
            }
    return out;
}

}  // namespace

int internationalNumberAtAnyOrigin(const _SYMMPOS* pos, int n, double* shift) {
    if (!pos || n <= 0 || n > 192) return 0;
    for (const std::array<double, 3>& v : gridMoves(pos, n)) {
        std::vector<_SYMMPOS> moved(pos, pos + n);
        for (_SYMMPOS& p : moved)
            for (int r = 0; r < 3; ++r) {
                double t = p.t[r] - v[r];
                for (int c = 0; c < 3; ++c) t += p.W[r + 3 * c] * v[c];
                p.t[r] = std::round(t * 24) / 24;
            }
        double s[3];
        const int number = international_number(moved.data(), n, s);
        if (number <= 0) continue;
        for (int r = 0; r < 3; ++r) shift[r] = s[r] + v[r];
        return number;
    }
    return 0;
}
