/*
 * Turns the text of a Hall symbol into the full list of operations of its group. hall_to_positions
 * cuts off the origin shift, reads the lattice letter, has matrix_symbol turn each further word
 * into one generator, and multiplies the generators together until nothing new appears. The words
 * must be read from left to right, since a symbol without an axis takes it from its position and
 * from the symbol before. The work is done in whole numbers, so equal operations compare exactly;
 * the shift and the conversion to fractions come last.
 */
#include "model/symmetry/hall_symbol.h"

#include <array>
#include <cctype>
#include <set>

namespace {

// Translations are held in 24ths, which covers halves, thirds, quarters, sixths and
// the twelfths of the origin shift.
const int D = 24;

// Maps x to W x + t. t must be kept reduced, or one operation modulo the lattice would count as
// several.
struct Op {
    std::array<int, 9> W;  // row-major
    std::array<int, 3> t;  // 24ths, in [0, 24)
    bool operator<(const Op& o) const { return W != o.W ? W < o.W : t < o.t; }
    bool operator==(const Op& o) const { return W == o.W && t == o.t; }
};

// The remainder in C++ takes the sign of v, so -6 stays -6 and needs the added 24 to become 18.
int mod24(int v) {
    v %= D;
    return v < 0 ? v + D : v;
}

// The product is (Wa Wb, Wa tb + ta). A 21 along z applied twice gives the identity matrix and 12
// + 12 = 24, which reduces to 0.
Op compose(const Op& a, const Op& b) {  // a after b
    Op r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            int s = 0;
            for (int k = 0; k < 3; ++k) s += a.W[3 * i + k] * b.W[3 * k + j];
            r.W[3 * i + j] = s;
        }
        int s = a.t[i];
        for (int k = 0; k < 3; ++k) s += a.W[3 * i + k] * b.t[k];
        r.t[i] = mod24(s);
    }
    return r;
}

const Op kIdentity = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}};

// Proper rotations along x, y, z (index 0-2) for N = 2, 3, 4, 6.
const int kRot[3][4][9] = {
    {{1, 0, 0, 0, -1, 0, 0, 0, -1},
     {1, 0, 0, 0, 0, -1, 0, 1, -1},
     {1, 0, 0, 0, 0, -1, 0, 1, 0},
     {1, 0, 0, 0, 1, -1, 0, 1, 0}},
    {{-1, 0, 0, 0, 1, 0, 0, 0, -1},
     {-1, 0, 1, 0, 1, 0, -1, 0, 0},
     {0, 0, 1, 0, 1, 0, -1, 0, 0},
     {0, 0, 1, 0, 1, 0, -1, 0, 1}},
    {{-1, 0, 0, 0, -1, 0, 0, 0, 1},
     {0, -1, 0, 1, -1, 0, 0, 0, 1},
     {0, -1, 0, 1, 0, 0, 0, 0, 1},
     {1, -1, 0, 1, 0, 0, 0, 0, 1}},
};
// Twofold axes along face diagonals, ' and ", seen from the preceding axis x, y, z.
const int kPrime[3][2][9] = {
    {{-1, 0, 0, 0, 0, -1, 0, -1, 0}, {-1, 0, 0, 0, 0, 1, 0, 1, 0}},
    {{0, 0, -1, 0, -1, 0, -1, 0, 0}, {0, 0, 1, 0, -1, 0, 1, 0, 0}},
    {{0, -1, 0, -1, 0, 0, 0, 0, -1}, {0, 1, 0, 1, 0, 0, 0, 0, -1}},
};
// The threefold along the body diagonal.
const int kStar[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};

// The second index into kRot. Order 1 also gives -1, so matrix_symbol must test for it separately.
int order_index(int n) {
    switch (n) {
        case 2:
            return 0;
        case 3:
            return 1;
        case 4:
            return 2;
        case 6:
            return 3;
        default:
            return -1;
    }
}

// Gives the centring translations besides the zero one, so P gives none. In 24ths h is 1/2, a is
// 1/3 and b is 2/3. Only capitals match; the caller converts the letter.
bool lattice_vectors(char L, std::vector<std::array<int, 3>>& v) {
    const int h = 12, a = 8, b = 16;
    switch (L) {
        case 'P':
            v = {};
            return true;
        case 'A':
            v = {{0, h, h}};
            return true;
        case 'B':
            v = {{h, 0, h}};
            return true;
        case 'C':
            v = {{h, h, 0}};
            return true;
        case 'I':
            v = {{h, h, h}};
            return true;
        case 'R':
            v = {{b, a, a}, {a, b, b}};
            return true;
        case 'S':
            v = {{a, a, b}, {b, b, a}};
            return true;
        case 'T':
            v = {{a, b, a}, {b, a, b}};
            return true;
        case 'F':
            v = {{0, h, h}, {h, 0, h}, {h, h, 0}};
            return true;
        default:
            return false;
    }
}

// Runs of blanks or underscores leave no empty words, so "P_2_2" and "P 2  2" split alike.
std::vector<std::string> words_of(const std::string& s) {
    std::vector<std::string> w;
    std::string cur;
    for (char c : s) {
        if (std::isspace((unsigned char)c) || c == '_') {
            if (!cur.empty()) w.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) w.push_back(cur);
    return w;
}

// One matrix symbol; position counts the symbols read before it, preceding holds
// the order and the axis (0-2 x, y, z; -1 none) of the one before.
bool matrix_symbol(const std::string& s, int position, int& precedingN, int& precedingAxis,
                   Op& op) {
    size_t i = 0;
    bool improper = false;
    if (i < s.size() && s[i] == '-') {
        improper = true;
        ++i;
    }
    if (i >= s.size() || !std::isdigit((unsigned char)s[i])) return false;
    int n = s[i++] - '0';
    if (n != 1 && order_index(n) < 0) return false;
    int screw = 0;
    // A digit straight after the order is the screw part: "21" is order 2, screw 1. It must be
    // below the order, so "22" fails.
    if (i < s.size() && std::isdigit((unsigned char)s[i])) {
        screw = s[i++] - '0';
        if (screw >= n) return false;
    }
    int axis = -1;    // 0-2 x, y, z
    int special = 0;  // 1 ', 2 ", 3 *
    std::array<int, 3> t = {0, 0, 0};
    // The remaining characters may come in any order and their translations add up: "2ybc" gives
    // axis y and t = (0, 12, 12).
    for (; i < s.size(); ++i) {
        char c = (char)std::tolower((unsigned char)s[i]);
        switch (c) {
            case 'x':
            case 'y':
            case 'z':
                axis = c - 'x';
                break;
            case '\'':
                special = 1;
                break;
            case '"':
                special = 2;
                break;
            case '*':
                special = 3;
                break;
            case 'a':
                t[0] += 12;
                break;
            case 'b':
                t[1] += 12;
                break;
            case 'c':
                t[2] += 12;
                break;
            case 'n':
                t[0] += 12, t[1] += 12, t[2] += 12;
                break;
            case 'u':
                t[0] += 6;
                break;
            case 'v':
                t[1] += 6;
                break;
            case 'w':
                t[2] += 6;
                break;
            case 'd':
                t[0] += 6, t[1] += 6, t[2] += 6;
                break;
            default:
                return false;
        }
    }
    // Axes left out follow from the position of the symbol and the one before it.
    if (axis < 0 && special == 0 && n != 1) {
        // In "P 4 2 3" the 4 goes along z, the 2 along x because it follows a 4, and the 3 onto
        // the body diagonal. Any other rotation symbol without an axis is refused.
        if (position == 0) {
            axis = 2;
        } else if (position == 1 && n == 2) {
            if (precedingN == 2 || precedingN == 4)
                axis = 0;
            else if (precedingN == 3 || precedingN == 6)
                special = 1;
            else
                return false;
        } else if (position == 2 && n == 3) {
            special = 3;
        } else {
            return false;
        }
    }
    const int* W = nullptr;
    if (n == 1) {
        W = kIdentity.W.data();
    } else if (special == 1 || special == 2) {
        if (n != 2) return false;
        // On a primed symbol a written axis is the one it is seen from, not the axis of rotation.
        int ref = axis >= 0 ? axis : precedingAxis;
        if (ref < 0) return false;
        W = kPrime[ref][special - 1];
    } else if (special == 3) {
        if (n != 3) return false;
        W = kStar;
    } else {
        // axis is set here: the defaults above gave an axis, chose a special direction or
        // returned.
        W = kRot[axis][order_index(n)];
    }
    if (screw) {
        if (axis < 0 || special) return false;
        // Exact, as 2, 3, 4 and 6 all divide 24: 41 adds 24 * 1 / 4 = 6, a quarter.
        t[axis] += D * screw / n;
    }
    // The minus sign negates the matrix but not the translation, so -2 along z is a mirror that
    // turns z to -z.
    for (int k = 0; k < 9; ++k) op.W[k] = improper ? -W[k] : W[k];
    for (int k = 0; k < 3; ++k) op.t[k] = mod24(t[k]);
    precedingN = n;
    // A 3* or a primed symbol leaves the axis as it was, for later primes to refer to.
    if (axis >= 0 && !special) precedingAxis = axis;
    return true;
}

}  // namespace

bool hall_to_positions(const std::string& hall, std::vector<_SYMMPOS>& out) {
    out.clear();
    std::string text = hall;
    std::array<int, 3> shift = {0, 0, 0};
    size_t open = text.find('(');
    if (open != std::string::npos) {
        size_t close = text.find(')', open);
        if (close == std::string::npos) return false;
        std::vector<std::string> v = words_of(text.substr(open + 1, close - open - 1));
        if (v.size() != 3) return false;
        for (int k = 0; k < 3; ++k) {
            size_t used = 0;
            int value;
            // std::stoi throws on text without a number and on one too large for an int; the check
            // of used then refuses trailing characters, as in "1.5".
            try {
                value = std::stoi(v[k], &used);
            } catch (...) {
                return false;
            }
            if (used != v[k].size()) return false;
            // twelfths to 24ths; a whole cell is no shift, so reduce before doubling
            shift[k] = mod24(2 * (value % (D / 2)));
        }
        text = text.substr(0, open);
    }
    std::vector<std::string> w = words_of(text);
    if (w.empty()) return false;
    std::string lat = w[0];
    bool centric = false;
    if (!lat.empty() && lat[0] == '-') {
        centric = true;
        lat.erase(0, 1);
    }
    std::vector<std::array<int, 3>> centring;
    if (lat.size() != 1 || !lattice_vectors((char)std::toupper((unsigned char)lat[0]), centring))
        return false;

    std::vector<Op> gens;
    if (centric) gens.push_back({{-1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 0, 0}});
    // As generators, the centring vectors give each operation its centred copies during the
    // closure.
    for (const auto& v : centring) gens.push_back({kIdentity.W, v});
    int precedingN = 0, precedingAxis = 2;  // primes after 3* are seen from z
    for (size_t i = 1; i < w.size(); ++i) {
        Op op;
        if (!matrix_symbol(w[i], (int)i - 1, precedingN, precedingAxis, op)) return false;
        gens.push_back(op);
    }

    // The closure of the generators; a group of a lattice has at most 192 of them.
    std::vector<Op> group = {kIdentity};
    std::set<Op> seen = {kIdentity};
    // group grows while it is walked, hence the index. When the loop ends, each member has been
    // multiplied by each generator without giving anything new.
    for (size_t i = 0; i < group.size(); ++i) {
        for (const Op& g : gens) {
            Op p = compose(g, group[i]);
            if (seen.insert(p).second) {
                group.push_back(p);
                // The largest case is 48 rotation parts times the 4 lattice points of F.
                // Generators of an infinite group would otherwise keep the loop running.
                if (group.size() > 192) return false;
            }
        }
    }
    // The origin moves by the shift: (W, t) becomes (W, t + s - W s).
    for (const Op& g : group) {
        _SYMMPOS p;
        for (int r = 0; r < 3; ++r) {
            int ws = 0;
            for (int k = 0; k < 3; ++k) {
                p.W[r + 3 * k] = g.W[3 * r + k];  // _SYMMPOS keeps W column by column
                ws += g.W[3 * r + k] * shift[k];
            }
            // An inversion at the origin with a shift of 6 gets 0 + 6 - (-6) = 12, so 0.5.
            // Reducing before the division keeps the result in [0, 1).
            p.t[r] = mod24(g.t[r] + shift[r] - ws) / (double)D;
        }
        out.push_back(p);
    }
    return true;
}
