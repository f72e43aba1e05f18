#include "mainwin/view/shape_batches.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "model/core/scene.h"

BallBatches::BallBatches(ImpostorPrograms& programs, const Scene& s, const ScreenScale& screen,
                         size_t most)
    : s(s), screen(screen), impostors(programs, s.atom_slices, s.atom_stacks, s.bond_slices, most) {
    mesh.material = impostors.material = s.atom_mat;
}

void BallBatches::send(const BallPlan& p) {
    if (p.form == BallPlan::Shaded) {
        impostors.ball(p.centre, p.r, p.rgb);
    } else if (p.form == BallPlan::Mesh) {
        const auto res = roundBallResolution(p.px, s.atom_slices, s.atom_stacks);
        mesh.ball(unitSphere(res.first, res.second), p.centre, p.r, p.rgb);
    } else {
        // below the settings only the half towards the eye is sent
        auto res = ballResolution(p.px, s.atom_slices, s.atom_stacks);
        float towards[3];
        screen.towardsEye(p.centre, towards);
        mesh.cap(facingCap(res.first, res.second), p.centre, p.r, towards, p.rgb);
    }
}

void BallBatches::flush() {
    impostors.flush();
    mesh.flush();
}

StickBatches::StickBatches(ImpostorPrograms& programs, const Scene& s, const ScreenScale& screen,
                           size_t most)
    : screen(screen),
      splitCover(translucentAhead(s)),
      impostors(programs, s.atom_slices, s.atom_stacks, s.bond_slices, most),
      thin(programs, s.atom_slices, s.atom_stacks,
           stickResolution(0, s.bond_slices, s.bond_stacks).first, most) {
    mesh.material = impostors.material = thin.material = faint.material = s.bond_mat;
    faint.blend = true;
}

StickBatches::~StickBatches() {
    drawOver();
}

void StickBatches::drawOver() {
    thin.flush();
    impostors.flush();
    mesh.flush();
    const float* m = screen.mv;
    auto depth = [m](const StickPlan& p) {  // eye z of the middle: larger is nearer
        float z = m[14];
        for (int k = 0; k < 3; ++k) z += m[2 + 4 * k] * 0.5f * (p.a[k] + p.b[k]);
        return z;
    };
    std::vector<std::pair<float, uint32_t>> order(over.size());
    for (size_t k = 0; k < over.size(); ++k) order[k] = {depth(over[k]), (uint32_t)k};
    // sticks as deep as each other by their ends, so that the frames that send
    // them in other orders draw them alike
    auto ends = [](const StickPlan& p) {
        return std::make_tuple(p.a[0], p.a[1], p.a[2], p.b[0], p.b[1], p.b[2]);
    };
    std::sort(order.begin(), order.end(), [&](const auto& x, const auto& y) {
        if (x.first != y.first) return x.first < y.first;
        return ends(over[x.second]) < ends(over[y.second]);
    });
    // the two kinds of shaded sticks draw from batches of their own: the one left
    // is drawn before the other takes up, so that the order holds across them
    auto laid = [&] {
        ImpostorBatch* last = nullptr;
        for (const auto& o : order) {
            const StickPlan& p = over[o.second];
            if (p.shaded) {
                ImpostorBatch* into = p.sub ? &thin : &impostors;
                if (last && last != into) last->flush();
                last = into;
            }
            draw(p);
        }
        thin.flush();
        impostors.flush();
        faint.flush();
    };
    if (splitCover)
        coverPasses(laid);
    else
        laid();
    over.clear();
}

bool translucentAhead(const Scene& s) {
    if (!s.tri_sort.empty()) return true;
    if (s.crystals.empty()) return false;
    const Crystal& c = *s.crystals[0];
    return (!c.planes.empty() && s.hkl_tran < 1) || (!c.polyhedra.empty() && s.poly_tran < 1);
}

void coverPasses(const std::function<void()>& draw) {
    // A pixel the shape barely covers must not keep out by its depth what is drawn
    // after it, a translucent plane behind it above all: only the pixels it mostly
    // covers write depth, the faint ones are laid on without.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    draw();
    glAlphaFunc(GL_LEQUAL, 0.5f);
    glDepthMask(GL_FALSE);
    draw();
    glDepthMask(GL_TRUE);
    glAlphaFunc(GL_ALWAYS, 0);
    glDisable(GL_ALPHA_TEST);
}

void StickBatches::send(const StickPlan& p) {
    if (p.line != 0)
        over.push_back(p);
    else
        draw(p);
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
    const UnitMesh& m = unitCylinder(p.slices, p.stacks);
    mesh.stick(m, p.a, p.rot, p.r, p.split, p.rgbA);
    if (p.split < p.length) mesh.stick(m, mid, p.rot, p.r, p.length - p.split, p.rgbB);
}
