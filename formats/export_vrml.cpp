// VRML 2.0 scene of the drawn model: atoms, bonds and polyhedra of every phase.
#include <cmath>
#include <vector>

#include "formats/exporters.h"
#include "model/core/crystal.h"
#include "model/core/scene.h"

namespace {

// rgb is scaled channel by channel with entries 4 to 6 of mat for the diffuse and 8 to 10 for the
// specular colour. VRML wants shininess from 0 to 1, so mat[12] is divided by 128: 64 becomes 0.5.
// The transparency argument is used only when withTransparency is set.
void material(FILE* f, const char* indent, const float* rgb, const float* mat, double transparency,
              bool withTransparency) {
    std::fprintf(f, "%sdiffuseColor %9.6f %9.6f %9.6f\n", indent, rgb[0] * mat[4], rgb[1] * mat[5],
                 rgb[2] * mat[6]);
    std::fprintf(f, "%sspecularColor %9.6f %9.6f %9.6f\n", indent, rgb[0] * mat[8], rgb[1] * mat[9],
                 rgb[2] * mat[10]);
    if (withTransparency)
        std::fprintf(f, "%sambientIntensity %9.6f shininess %9.6f transparency %9.6f\n", indent,
                     mat[0], mat[12] / 128.0, transparency);
    else
        std::fprintf(f, "%sambientIntensity %9.6f shininess %9.6f transparency 0\n", indent, mat[0],
                     mat[12] / 128.0);
}

}  // namespace

bool exportVRMLfile(FILE* f, const Scene& scene) {
    // Scales each site's radius to the drawn sphere: with radii_type other than 2 and model other
    // than 1, a radius of 1.5 is drawn as 0.6.
    double factor;
    if (scene.radii_type == 2)
        factor = scene.model == 1 ? 1.0 : 0.25;
    else
        factor = scene.model == 1 ? 1.3 : 0.4;
    const float* ctr = scene.center;

    std::fprintf(f, "#VRML V2.0 utf8\n\n");
    std::fprintf(f, "Background{skyColor[%9.6f %9.6f %9.6f]}\n\n", scene.bkgr_color[0],
                 scene.bkgr_color[1], scene.bkgr_color[2]);
    // A VRML name must be defined before USE can refer to it, so the shared bond appearance comes
    // ahead of all phases.
    std::fprintf(f, "DEF bonds_appearance Appearance {\n\tmaterial Material {\n");
    material(f, "\t\t", scene.bond_color, scene.bond_mat, 0, false);
    std::fprintf(f, "\t}\n}\n\n");

    for (const Crystal* c : scene.crystals) {
        std::fprintf(f, "Transform {\n  children [\n");
        // atoms, grouped by site; the first atom of a site defines its sphere
        std::vector<std::vector<const ATOMX*>> bySite(c->sites.size());
        for (const ATOMX* a : c->atoms)
            if ((a->flags & 0x01) && a->site < bySite.size()) bySite[a->site].push_back(a);
        for (size_t s = 0; s < bySite.size(); ++s) {
            const ATOMTYPE* site = c->sites[s];
            for (size_t k = 0; k < bySite[s].size(); ++k) {
                const ATOMX* a = bySite[s][k];
                std::fprintf(f, "\tTransform {\n\t\ttranslation %9.6f %9.6f %9.6f\n", a->x + ctr[0],
                             a->y + ctr[1], a->z + ctr[2]);
                // The first atom of a site writes the full sphere and later ones refer to it. The
                // names carry only the site index and so repeat in the next phase; USE takes the
                // nearest definition before it, which is that phase's own as long as DEF comes
                // first here.
                if (k == 0) {
                    std::fprintf(f, "\t\tchildren DEF atom%i Shape {\n", (int)s);
                    std::fprintf(f, "\t\t  appearance Appearance {\n\t\t\tmaterial Material {\n");
                    material(f, "\t\t\t\t", site->color, scene.atom_mat, 0, false);
                    std::fprintf(f, "\t\t\t}\n\t\t\t  }\n");
                    std::fprintf(f, "\t\t  geometry Sphere {radius %9.6f} \n",
                                 factor * site->radius);
                    std::fprintf(f, "\t\t}\n");
                } else {
                    std::fprintf(f, "\t\tchildren USE atom%i\n", (int)s);
                }
                std::fprintf(f, "\t}\n");
            }
        }
        if (scene.model != 1) {
            for (const _ATOMBONDS* b : c->bonds) {
                // The end indices are signed, so they are tested for below zero before the cast to
                // size_t.
                if (!(b->flags & 0x01) || b->a < 0 || b->b < 0 || (size_t)b->a >= c->atoms.size() ||
                    (size_t)b->b >= c->atoms.size())
                    continue;
                const ATOMX* A = c->atoms[b->a];
                const ATOMX* B = c->atoms[b->b];
                double dx = B->x - A->x, dy = B->y - A->y, dz = B->z - A->z;
                double len = b->length, theta;
                // A bond along y has no horizontal part, and n below would be 0. A dx of 1 gives a
                // valid axis along z, and the angle is 0 for up or pi for down.
                if (std::fabs(dx) < 1e-6 && std::fabs(dz) < 1e-6) {
                    dx = 1;
                    dz = 0;
                    theta = B->y > A->y ? 0 : M_PI;
                } else {
                    double r = dy / len;
                    // Rounding can push the ratio just past 1 or -1, where acos returns NaN, so it
                    // is clamped.
                    theta = std::acos(r > 1 ? 1 : (r < -1 ? -1 : r));
                }
                double n = std::sqrt(dx * dx + dz * dz);
                std::fprintf(f, "\tTransform {\n\t\ttranslation %9.6f %9.6f %9.6f\n", A->x + ctr[0],
                             A->y + ctr[1], A->z + ctr[2]);
                // A VRML cylinder stands along y, so it is turned by theta towards the bond about
                // the horizontal axis perpendicular to both. Axis and angle are both negated,
                // which cancels out. A bond of length 2 along +x gives axis 0 0 1 and angle
                // -1.5708, which turns +y into +x.
                std::fprintf(f, "\t\trotation %9.6f 0.000000 %9.6f %9.6f\n", -dz / n, dx / n,
                             -theta);
                // The cylinder is centred on its origin. Raising it by half its length inside the
                // rotated frame puts its foot on atom A and its top on atom B.
                std::fprintf(
                    f, "\t\tchildren Transform {\n\t\t\ttranslation 0.000000 %9.6f 0.000000\n",
                    len / 2);
                std::fprintf(f,
                             "\t\t\tchildren Shape {\n\t\t\t  appearance USE bonds_appearance\n");
                std::fprintf(f, "\t\t\t  geometry Cylinder {height %9.6f radius %9.6f} \n", len,
                             0.2 * scene.bond_radius);
                std::fprintf(f, "\t\t\t}\n\t\t}\n\t}\n");
            }
        }
        std::fprintf(f, "  ]\n}\n");

        if (scene.model != 2) continue;
        for (size_t s = 0; s < c->sites.size(); ++s) {
            const ATOMTYPE* site = c->sites[s];
            // Reset for each site, because the faces of its polyhedra share one appearance. It is
            // cleared at the first face written, not at the first polyhedron, so one without faces
            // cannot use up the definition.
            bool first = true;
            for (const POLYHEDRON* p : c->polyhedra) {
                if (p->center_atom < 0 || (size_t)p->center_atom >= c->atoms.size() ||
                    c->atoms[p->center_atom]->site != s)
                    continue;
                const ATOMX* a = c->atoms[p->center_atom];
                std::fprintf(f,
                             "\tTransform {\n\t\ttranslation %9.6f %9.6f %9.6f\n\t\tchildren [\n",
                             a->x + ctr[0], a->y + ctr[1], a->z + ctr[2]);
                for (const PolyFace* face : p->faces) {
                    std::fprintf(f, "\t\t  Shape {\n");
                    if (first) {
                        first = false;
                        std::fprintf(f, "\t\t\tappearance DEF poly_appearance%i Appearance {\n",
                                     (int)s);
                        std::fprintf(f, "\t\t\t  material Material {\n");
                        // VRML counts transparency the other way round from poly_tran: 0.7 is
                        // written as 0.3.
                        material(f, "\t\t\t\t", site->poly_color, scene.poly_mat,
                                 1.0 - scene.poly_tran, true);
                        std::fprintf(f, "\t\t\t\t}\n\t\t\t}\n");
                    } else {
                        std::fprintf(f, "\t\t\tappearance USE poly_appearance%i\n", (int)s);
                    }
                    std::fprintf(f,
                                 "\t\t\tgeometry IndexedFaceSet {\n\t\t\t  coord Coordinate {\n");
                    std::fprintf(f, "\t\t\t\tpoint [");
                    size_t nv = face->vertices.size();
                    for (size_t v = 0; v < nv; ++v) {
                        // Vertices are written without the centre added, since the enclosing
                        // Transform already moves them to the central atom; they count as offsets
                        // from it.
                        const float* p3 = face->vertices[v];
                        std::fprintf(f, "%s%9.6f %9.6f %9.6f", v ? ", " : "", p3[0], p3[1], p3[2]);
                    }
                    std::fprintf(f, "]\n\t\t\t  }\n\t\t\t  coordIndex [ ");
                    // Cuts the face into a fan of triangles around vertex 0, each ended by -1:
                    // five vertices give 0 1 2, 0 2 3 and 0 3 4. This needs the vertices in order
                    // around a convex face. Comparing k + 1 with nv avoids an unsigned wrap for an
                    // empty face, and fewer than three vertices give no triangle.
                    for (size_t k = 1; k + 1 < nv; ++k)
                        std::fprintf(f, "%i %i %i -1 ", 0, (int)k, (int)k + 1);
                    std::fprintf(f, "]\n\t\t\t}\n\t\t  }\n");
                }
                std::fprintf(f, "\t\t]\n\t}\n");
            }
        }
    }
    return true;
}
