// Light 0 and the specular part of the materials.
#include "mainwin/view/batched_geometry.h"
#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"

void zkGLCanvas::set_lights(Scene& s) {
    glMatrixMode(GL_MODELVIEW);
    // GL transforms the position and spot direction by the modelview matrix current at the call,
    // so the rotation is loaded first. It is left in place on return: a caller must load its own
    // view before drawing.
    glLoadIdentity();
    glMultMatrixf(s.light_rot);  // the light turns with its own rotation, not the model's
    glLightfv(GL_LIGHT0, GL_POSITION, s.light_pos);
    glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, s.light_dir);
    glLightfv(GL_LIGHT0, GL_AMBIENT, s.light_ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, s.light_diffuse);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
}

void zkGLCanvas::set_material(int kind, Scene& s) {
    const float* m;
    GLenum face = GL_FRONT;
    switch (kind) {
        case 0:
            m = s.atom_mat;
            break;
        case 1:
            m = s.bond_mat;
            break;
        case 2:
            // Polyhedron faces and planes can be seen from behind, where two-sided lighting uses
            // the back material.
            m = s.poly_mat, face = GL_FRONT_AND_BACK;
            break;
        case 3:
            m = s.hkl_mat, face = GL_FRONT_AND_BACK;
            break;
        default:
            // An unknown kind keeps the material already set; m has no value here.
            return;
    }
    applyMaterial(m, face);
}
