#include "mainwin/view/shape_batches.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include "mainwin/view/tessellation.h"
#include "model/core/scene.h"

BallBatches::BallBatches(ImpostorPrograms& programs, const Scene& s, const ScreenScale& screen,
                         size_t most, std::pair<int, int> mesh)
    : s(s),
      screen(screen),
      mesh(mesh),
      impostors(programs, drawnTessellation(s.atom_slices), drawnTessellation(s.atom_stacks),
                drawnTessellation(s.bond_slices), most) {
    meshes.material = impostors.material = s.atom_mat;
}

void BallBatches::send(const BallPlan& p) {
    if (p.form == BallPlan::Shaded) {
        impostors.ball(p.centre, p.r, p.rgb);
    } else if (p.form == BallPlan::Mesh) {
        const auto res = roundBallResolution(p.px, mesh.first, mesh.second);
        meshes.ball(unitSphere(res.first, res.second), p.centre, p.r, p.rgb);
    } else {
        // below the settings only the half towards the eye is sent
        auto res = ballResolution(p.px, s.atom_slices, s.atom_stacks);
        float towards[3];
        screen.towardsEye(p.centre, towards);
        meshes.cap(facingCap(res.first, res.second), p.centre, p.r, towards, p.rgb);
    }
}

void BallBatches::flush() {
    impostors.flush();
    meshes.flush();
}

StickBatches::StickBatches(ImpostorPrograms& programs, const Scene& s, const ScreenScale& screen,
                           size_t most, std::pair<int, int> finest)
    : screen(screen),
      meshMost(finest),
      splitCover(translucentAhead(s)),
      impostors(programs, drawnTessellation(s.atom_slices), drawnTessellation(s.atom_stacks),
                drawnTessellation(s.bond_slices), most),
      thin(programs, drawnTessellation(s.atom_slices), drawnTessellation(s.atom_stacks),
           stickResolution(0, s.bond_slices, s.bond_stacks).first, most) {
    mesh.material = impostors.material = thin.material = faint.material = s.bond_mat;
    faint.blend = true;
    std::swap(held, keptHeld());
    held.sticks.clear();
    held.bands.clear();
    held.order.clear();
}

StickBatches::~StickBatches() {
    drawOver();
    // the larger memory is kept for the next frame
    Held& kept = keptHeld();
    if (held.sticks.capacity() + held.order.capacity() >
        kept.sticks.capacity() + kept.order.capacity())
        std::swap(held, kept);
}

namespace {

// Eye depth as an unsigned number of the same order (0 and -0 alike).
uint32_t depthKey(float z) {
    if (z == 0) z = 0;
    uint32_t u;
    std::memcpy(&u, &z, sizeof u);
    return u & 0x80000000u ? ~u : u | 0x80000000u;
}

// Sorts v by the upper halves of its numbers, keeping the order of those whose
// upper halves are equal: four passes over the numbers, some eight times quicker
// than a sort by comparison for a frame's hundreds of thousands of sticks.
void sortByUpperHalf(std::vector<uint64_t>& v, std::vector<uint64_t>& spare) {
    spare.resize(v.size());
    for (int shift = 32; shift < 64; shift += 8) {
        size_t start[257] = {};
        for (uint64_t k : v) ++start[((k >> shift) & 255) + 1];
        if (*std::max_element(start + 1, start + 257) == v.size()) continue;  // one digit
        for (int d = 0; d < 256; ++d) start[d + 1] += start[d];
        for (uint64_t k : v) spare[start[(k >> shift) & 255]++] = k;
        v.swap(spare);
    }
}

// Runs work(lo, hi) over parts of [0, n) on helper threads, each part at least
// `least` long, while `meanwhile` runs on this thread.
void alongside(size_t n, size_t least, const std::function<void(size_t, size_t)>& work,
               const std::function<void()>& meanwhile) {
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t parts = std::clamp<size_t>(n / least, 1, cores);
    struct Helpers {
        std::vector<std::thread> threads;
        ~Helpers() {
            for (auto& t : threads) t.join();
        }
    } helpers;
    size_t started = 0;
    if (n >= least) {
        try {
            for (; started < parts; ++started)
                helpers.threads.emplace_back(work, n * started / parts, n * (started + 1) / parts);
        } catch (const std::system_error&) {
            // no more threads to be had: this one takes the parts left
        }
    }
    meanwhile();
    for (size_t k = started; k < parts; ++k) work(n * k / parts, n * (k + 1) / parts);
}

}  // namespace

void StickBatches::lightHeld(const std::function<void()>& meanwhile) {
    auto& sticks = held.sticks;
    if (std::none_of(sticks.begin(), sticks.end(),
                     [](const HeldStick& h) { return showsWholeTube(h.line); })) {
        meanwhile();
        return;
    }
    // the two batches shade their sticks with their own numbers of sides
    const WholeTubeLight lights[2] = {
        WholeTubeLight(tubeLightNow(impostors.material, impostors.stickSlices())),
        WholeTubeLight(tubeLightNow(thin.material, thin.stickSlices()))};
    alongside(
        sticks.size(), 4096,
        [&](size_t lo, size_t hi) {
            for (size_t i = lo; i < hi; ++i) {
                HeldStick& h = sticks[i];
                if (!showsWholeTube(h.line)) continue;
                for (int k = 0; k < 3; ++k) {
                    h.lit[0][k] = impostorByte(h.rgbA[k]);
                    h.lit[1][k] = impostorByte(h.rgbB[k]);
                }
                h.lit[0][3] = h.lit[1][3] = 255;
                lights[h.sub].light(h.a, h.b, h.x, h.lit[0], h.lit[1]);
            }
        },
        meanwhile);
}

StickBatches::Held& StickBatches::keptHeld() {
    static Held kept;
    return kept;
}

void StickBatches::drawOver() {
    thin.flush();
    impostors.flush();
    mesh.flush();
    auto& order = held.order;
    if (order.empty()) return;
    lightHeld([&] {
        sortByUpperHalf(order, held.spare);
        // sticks as deep as each other by their ends, so that the frames that send
        // them in other orders draw them alike
        auto ends = [this](uint64_t k) {
            const uint32_t i = (uint32_t)k;
            const float *a, *b;
            if (i >= kBand) {
                a = held.bands[i - kBand].a, b = held.bands[i - kBand].b;
            } else {
                a = held.sticks[i].a, b = held.sticks[i].b;
            }
            return std::make_tuple(a[0], a[1], a[2], b[0], b[1], b[2]);
        };
        for (size_t lo = 0, hi; lo < order.size(); lo = hi) {
            for (hi = lo + 1; hi < order.size() && order[hi] >> 32 == order[lo] >> 32; ++hi) {
            }
            if (hi - lo > 1)
                std::sort(order.begin() + lo, order.begin() + hi,
                          [&](uint64_t x, uint64_t y) { return ends(x) < ends(y); });
        }
    });
    // the two kinds of shaded sticks draw from batches of their own: the one left
    // is drawn before the other takes up, so that the order holds across them
    auto laid = [&](bool mostly) {
        ImpostorBatch* last = nullptr;
        for (uint64_t k : order) {
            const uint32_t i = (uint32_t)k;
            if (i >= kBand) {
                const StickPlan& band = held.bands[i - kBand];
                if (!mostly || band.alpha > 0.5f) draw(band);
                continue;
            }
            const HeldStick& h = held.sticks[i];
            // a large frame's sticks are mostly far thinner than a pixel: they take
            // only the faint pass
            if (mostly && !h.half) continue;
            ImpostorBatch* into = h.sub ? &thin : &impostors;
            if (last && last != into) last->flush();
            last = into;
            draw(h);
        }
        thin.flush();
        impostors.flush();
        faint.flush();
    };
    if (splitCover)
        coverPasses(laid);
    else
        laid(false);
}

bool translucentAhead(const Scene& s) {
    if (!s.tri_sort.empty()) return true;
    if (s.crystals.empty()) return false;
    const Crystal& c = *s.crystals[0];
    return (!c.planes.empty() && s.hkl_tran < 1) || (!c.polyhedra.empty() && s.poly_tran < 1);
}

bool mayCoverHalfAPixel(const ScreenScale& screen, const StickPlan& p) {
    if (!p.shaded) return p.alpha > 0.5f;  // a band's alpha is its share of each pixel
    if (p.line < 0) return true;           // bands of whole pixels
    // A pixel covered more than half takes a stick over half a pixel wide there; the
    // shader finds the pixel's size from its neighbours', hence the margin. Under
    // perspective the nearer end is the wider.
    const float widest =
        2 * std::max(screen.radiusPx(p.radius, p.a), screen.radiusPx(p.radius, p.b));
    return widest > 0.4f;
}

void coverPasses(const std::function<void(bool mostly)>& draw) {
    // A pixel the shape barely covers must not keep out by its depth what is drawn
    // after it, a translucent plane behind it above all: only the pixels it mostly
    // covers write depth, the faint ones are laid on without.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    draw(true);
    glAlphaFunc(GL_LEQUAL, 0.5f);
    glDepthMask(GL_FALSE);
    draw(false);
    glDepthMask(GL_TRUE);
    glAlphaFunc(GL_ALWAYS, 0);
    glDisable(GL_ALPHA_TEST);
}

void StickBatches::send(const StickPlan& p) {
    if (p.line == 0) {
        draw(p);
        return;
    }
    const float* m = screen.mv;
    float z = m[14];  // eye z of the middle: larger is nearer
    for (int k = 0; k < 3; ++k) z += m[2 + 4 * k] * 0.5f * (p.a[k] + p.b[k]);
    uint32_t i;
    if (p.shaded) {
        i = (uint32_t)held.sticks.size();
        held.sticks.push_back({{p.a[0], p.a[1], p.a[2]},
                               {p.b[0], p.b[1], p.b[2]},
                               p.r,
                               p.split,
                               p.radius,
                               p.line,
                               {(float)p.rot[0], (float)p.rot[1], (float)p.rot[2]},
                               p.rgbA,
                               p.rgbB,
                               p.sub,
                               !splitCover || mayCoverHalfAPixel(screen, p),
                               {}});
    } else {
        i = kBand + (uint32_t)held.bands.size();
        held.bands.push_back(p);
    }
    held.order.push_back((uint64_t)depthKey(z) << 32 | i);
}

void StickBatches::draw(const HeldStick& h) {
    const double x[3] = {h.x[0], h.x[1], h.x[2]};
    ImpostorBatch& into = h.sub ? thin : impostors;
    if (showsWholeTube(h.line))
        into.litStick(h.a, h.b, h.r, h.split, h.lit[0], h.lit[1], x, h.radius, h.line);
    else
        into.stick(h.a, h.b, h.r, h.split, h.rgbA, h.rgbB, x, h.radius, h.line);
}

void StickBatches::draw(const StickPlan& p) {
    if (p.shaded) {
        ImpostorBatch& into = p.sub ? thin : impostors;
        into.stick(p.a, p.b, p.r, p.split, p.rgbA, p.rgbB, p.rot, p.radius, p.line);
        return;
    }
    const float axis[3] = {(float)p.rot[6], (float)p.rot[7], (float)p.rot[8]};
    const float mid[3] = {p.a[0] + axis[0] * p.split, p.a[1] + axis[1] * p.split,
                          p.a[2] + axis[2] * p.split};
    if (p.line > 0) {
        faint.band(p.a, axis, p.split, p.r, p.radius, p.toEye, p.rims, p.rgbA, p.alpha);
        if (p.split < p.length)
            faint.band(mid, axis, p.length - p.split, p.r, p.radius, p.toEye, p.rims, p.rgbB,
                       p.alpha);
        return;
    }
    const UnitMesh& m =
        unitCylinder(std::min(p.slices, meshMost.first), std::min(p.stacks, meshMost.second));
    mesh.stick(m, p.a, p.rot, p.r, p.split, p.rgbA);
    if (p.split < p.length) mesh.stick(m, mid, p.rot, p.r, p.length - p.split, p.rgbB);
}
