#include "model/symmetry/operator_group.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <unordered_set>

#include "model/symmetry/operator_check.h"
#include "model/symmetry/spacegroup_match.h"

namespace {

const int kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

int in24(double t) {
    long v = std::lround(t * 24.0) % 24;
    return (int)(v < 0 ? v + 24 : v);
}

// Rotation and translation in 24ths.
std::array<int, 12> key12(const _SYMMPOS& p) {
    std::array<int, 12> k;
    std::copy(p.W, p.W + 9, k.begin());
    for (int r = 0; r < 3; ++r) k[9 + r] = in24(p.t[r]);
    return k;
}

std::array<int, 9> rotationOf(const _SYMMPOS& p) {
    std::array<int, 9> w;
    std::copy(p.W, p.W + 9, w.begin());
    return w;
}

// The operations each once, as keys modulo whole cells; false when they cannot be a
// group's (operationsApart).
bool distinctKeys(const std::vector<_SYMMPOS>& ops, std::set<std::array<int, 12>>& out) {
    std::map<std::array<int, 12>, const double*> first;
    for (const _SYMMPOS& p : ops) {
        auto k = key12(p);
        auto at = first.emplace(k, p.t);
        if (!at.second && !sameTranslation(at.first->second, p.t)) return false;
        out.insert(k);
        if (out.size() > 192) return false;
    }
    return true;
}

// The key of an operation modulo the lattice: rotation and the translation in 24ths,
// reduced by the pure translations of the group.
struct OpKey {
    int W[9];
    int t[3];
    bool operator==(const OpKey& o) const {
        return std::memcmp(W, o.W, sizeof W) == 0 && std::memcmp(t, o.t, sizeof t) == 0;
    }
};

OpKey keyOf(const _SYMMPOS& p, const std::vector<std::array<int, 3>>& lattice) {
    OpKey k;
    std::memcpy(k.W, p.W, sizeof k.W);
    int best[3] = {24, 24, 24};
    for (const auto& l : lattice) {
        int c[3];
        for (int i = 0; i < 3; ++i) c[i] = (in24(p.t[i]) + l[i]) % 24;
        if (std::lexicographical_compare(c, c + 3, best, best + 3)) std::memcpy(best, c, sizeof c);
    }
    std::memcpy(k.t, best, sizeof best);
    return k;
}

// Keys hashed, so that a long operator list is checked in linear time.
struct OpKeyHash {
    size_t operator()(const OpKey& k) const {
        size_t h = 0;
        for (int w : k.W) h = h * 31 + (size_t)(w + 8);
        for (int t : k.t) h = h * 31 + (size_t)t;
        return h;
    }
};

// How far apart two translations are, modulo whole cells.
double apart(double a, double b) {
    const double d = a - b;
    return std::fabs(d - std::round(d));
}

}  // namespace

bool sameTranslation(const double* a, const double* b) {
    for (int r = 0; r < 3; ++r)
        if (apart(a[r], b[r]) > kSameTranslation) return false;
    return true;
}

std::vector<const _SYMMPOS*> eachOperationOnce(const std::vector<_SYMMPOS>& ops) {
    std::map<std::array<int, 9>, std::vector<const double*>> byRotation;
    std::vector<const _SYMMPOS*> out;
    for (const _SYMMPOS& p : ops) {
        std::vector<const double*>& ts = byRotation[rotationOf(p)];
        if (std::any_of(ts.begin(), ts.end(),
                        [&](const double* t) { return sameTranslation(t, p.t); }))
            continue;
        ts.push_back(p.t);
        out.push_back(&p);
    }
    return out;
}

bool operationsApart(const std::vector<_SYMMPOS>& ops) {
    std::set<std::array<int, 12>> keys;
    return distinctKeys(ops, keys);
}

Closure groupClosure(const std::vector<_SYMMPOS>& ops) {
    // Products of rotations beyond the bound are never formed: such an operation is no
    // symmetry operation, and the list no group.
    for (const _SYMMPOS& p : ops)
        if (operationFault(p) == OperationFault::EntryBeyondBound) return Closure::Open;
    std::set<std::array<int, 12>> keys;
    if (!distinctKeys(ops, keys) || keys.empty()) return Closure::Open;
    // Products are formed from the translations as written, not their nearest 24ths: at
    // an origin off the 24ths (-y+0.3,x+0.1,z) a rotation that mixes the axes carries
    // each rounding into another axis, where it no longer matches the product's own.
    const std::vector<const _SYMMPOS*> distinct = eachOperationOnce(ops);
    // Each rotation once, with the translations it comes with; the product of two
    // rotations is looked up once per pair of rotations, not per pair of operations
    // (192 operations of F m -3 m are 48 rotations).
    std::map<std::array<int, 9>, size_t> index;
    std::vector<std::array<int, 9>> rotations;
    std::vector<std::vector<const double*>> translations;
    std::vector<size_t> rotationOfOp;
    for (const _SYMMPOS* p : distinct) {
        auto at = index.emplace(rotationOf(*p), rotations.size());
        if (at.second) {
            rotations.push_back(at.first->first);
            translations.emplace_back();
        }
        translations[at.first->second].push_back(p->t);
        rotationOfOp.push_back(at.first->second);
    }
    const size_t nr = rotations.size();
    std::vector<long> product(nr * nr, -1);
    for (size_t i = 0; i < nr; ++i)
        for (size_t j = 0; j < nr; ++j) {
            // W is stored column by column.
            std::array<int, 9> W;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    int s = 0;
                    for (int k = 0; k < 3; ++k)
                        s += rotations[i][r + 3 * k] * rotations[j][k + 3 * c];
                    W[r + 3 * c] = s;
                }
            auto at = index.find(W);
            if (at == index.end()) return Closure::Open;
            product[i * nr + j] = (long)at->second;
        }
    Closure out = Closure::Closed;
    for (size_t ia = 0; ia < distinct.size(); ++ia) {
        const _SYMMPOS* a = distinct[ia];
        // ta, tb through Wa, and the listed translation compared with.
        double allowed[3];
        for (int r = 0; r < 3; ++r) {
            double carried = 0;
            for (int k = 0; k < 3; ++k) carried += std::abs(a->W[r + 3 * k]);
            allowed[r] = (2 + carried) * kSameTranslation;
        }
        for (size_t ib = 0; ib < distinct.size(); ++ib) {
            const _SYMMPOS* b = distinct[ib];
            // (Wa, ta)(Wb, tb) = (Wa Wb, Wa tb + ta).
            double t[3];
            for (int r = 0; r < 3; ++r) {
                t[r] = a->t[r];
                for (int k = 0; k < 3; ++k) t[r] += a->W[r + 3 * k] * b->t[k];
            }
            const std::vector<const double*>& candidates =
                translations[(size_t)product[rotationOfOp[ia] * nr + rotationOfOp[ib]]];
            bool asWritten = false, rounded = false;
            for (const double* u : candidates) {
                if (sameTranslation(u, t)) {
                    asWritten = true;
                    break;
                }
                bool within = true;
                for (int r = 0; r < 3; ++r) within = within && apart(u[r], t[r]) <= allowed[r];
                rounded = rounded || within;
            }
            if (!asWritten && !rounded) return Closure::Open;
            if (!asWritten) out = Closure::Rounded;
        }
    }
    return out;
}

bool sameGroup(const std::vector<_SYMMPOS>& a, const std::vector<_SYMMPOS>& b) {
    std::set<std::array<int, 12>> ka, kb;
    return distinctKeys(a, ka) && distinctKeys(b, kb) && ka == kb;
}

bool partOfGroup(const std::vector<_SYMMPOS>& part, const std::vector<_SYMMPOS>& group) {
    std::vector<std::array<int, 3>> lattice;
    for (const _SYMMPOS& p : group)
        if (std::equal(kIdentity, kIdentity + 9, p.W))
            lattice.push_back({in24(p.t[0]), in24(p.t[1]), in24(p.t[2])});
    if (lattice.empty()) lattice.push_back({0, 0, 0});
    std::unordered_set<OpKey, OpKeyHash> keys;
    for (const _SYMMPOS& p : group) keys.insert(keyOf(p, lattice));
    for (const _SYMMPOS& p : part)
        if (!keys.count(keyOf(p, lattice))) return false;
    return true;
}

bool writtenAs(const std::vector<_SYMMPOS>& ops, const std::vector<_SYMMPOS>& group) {
    for (const _SYMMPOS& p : ops)
        if (std::none_of(group.begin(), group.end(), [&](const _SYMMPOS& q) {
                return std::equal(p.W, p.W + 9, q.W) && sameTranslation(p.t, q.t);
            }))
            return false;
    return true;
}

std::vector<_SYMMPOS> withCentring(const std::vector<_SYMMPOS>& ops, char letter) {
    for (const _SYMMPOS& p : ops)
        if (std::equal(kIdentity, kIdentity + 9, p.W) &&
            (in24(p.t[0]) || in24(p.t[1]) || in24(p.t[2])))
            return ops;
    std::vector<std::array<double, 3>> v;
    const double h = 0.5, t1 = 1.0 / 3, t2 = 2.0 / 3;
    switch (std::toupper((unsigned char)letter)) {
        case 'A':
            v = {{0, h, h}};
            break;
        case 'B':
            v = {{h, 0, h}};
            break;
        case 'C':
            v = {{h, h, 0}};
            break;
        case 'I':
            v = {{h, h, h}};
            break;
        case 'F':
            v = {{0, h, h}, {h, 0, h}, {h, h, 0}};
            break;
        case 'R':
            v = {{t2, t1, t1}, {t1, t2, t2}};
            break;
        default:
            return ops;
    }
    std::vector<_SYMMPOS> out = ops;
    for (const auto& c : v)
        for (const _SYMMPOS& p : ops) {
            _SYMMPOS q = p;
            for (int r = 0; r < 3; ++r) q.t[r] = p.t[r] + c[r];
            out.push_back(q);
        }
    return out;
}

char centringLetter(const std::vector<_SYMMPOS>& ops) {
    std::vector<std::array<int, 3>> v;
    for (const _SYMMPOS& p : ops)
        if (std::equal(kIdentity, kIdentity + 9, p.W)) {
            std::array<int, 3> t = {in24(p.t[0]), in24(p.t[1]), in24(p.t[2])};
            if (t != std::array<int, 3>{0, 0, 0}) v.push_back(t);
        }
    if (v.size() == 3) return 'F';
    if (v.size() == 2) return 'R';
    if (v.size() != 1) return 'P';
    const std::array<int, 3>& t = v[0];
    if (t == std::array<int, 3>{0, 12, 12}) return 'A';
    if (t == std::array<int, 3>{12, 0, 12}) return 'B';
    if (t == std::array<int, 3>{12, 12, 0}) return 'C';
    if (t == std::array<int, 3>{12, 12, 12}) return 'I';
    return 'P';
}
