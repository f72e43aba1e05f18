/*
 * Draws a lit sphere in its own GL context and turns it by mouse drag. RequestSetup copies colours
 * and marks the GL state stale; Render makes the context current, sets the state up if stale and
 * draws. A drag step changes light_rotation, tells the parent through a focus-loss event and asks
 * for a repaint.
 */
#include "properties/light_ball.h"

#include <wx/dcclient.h>

#include <GL/glu.h>

#include <cstring>

#include "mainwin/view/test_probe.h"
#include "model/core/scene.h"
#include "properties/property_page.h"

// clang-format off
wxBEGIN_EVENT_TABLE(GLCanvasLight, wxGLCanvas)
    EVT_PAINT(GLCanvasLight::OnPaint)
    EVT_MOUSE_EVENTS(GLCanvasLight::OnMouseEvent)
    EVT_ERASE_BACKGROUND(GLCanvasLight::OnEraseBackground)
wxEND_EVENT_TABLE()
// clang-format on

GLCanvasLight::GLCanvasLight(wxWindow* parent, zkPropertyPage* page, int id, const wxPoint& pos,
                             const wxSize& size, long style, const wxString& name,
                             const int* attribList)
    : wxGLCanvas(parent, id, attribList, pos, size, style, name),
      page(page),
      context(new wxGLContext(this)) {
    // The page must already have a Scene when the ball is created.
    const Scene* s = page->GetScene();
    for (int i = 0; i < 16; ++i) light_rotation.m[i] = s->light_rot[i];
    RequestSetup(*s);
}

GLCanvasLight::~GLCanvasLight() {
    delete context;
}

void GLCanvasLight::RequestSetup(const Scene& s) {
    std::memcpy(ambient, s.light_ambient, sizeof ambient);
    std::memcpy(diffuse, s.light_diffuse, sizeof diffuse);
    std::memcpy(material, s.atom_mat, sizeof material);
    // GL is not touched here, as the context may not be current; the next Render does the setup.
    setUp = false;
}

void GLCanvasLight::setupGL() {
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    // glOrtho multiplies the current matrix, so without this reset a repeated setup would compound
    // the projections.
    glLoadIdentity();
    glViewport(0, 0, 100, 100);
    // The sphere, of radius 0.85 and centred 5 units away, spans depths 4.15 to 5.85, within the 1
    // to 10 kept here. Across 100 pixels it is 85 wide.
    glOrtho(-1, 1, -1, 1, 1, 10);
    glClearColor(1, 1, 1, 1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_NORMALIZE);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glEnable(GL_LIGHT0);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material + 4);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material + 8);
    // 128 is the largest shininess that OpenGL accepts.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128);
    glColor3f(0.9f, 0.9f, 0.9f);
    setUp = true;
}

void GLCanvasLight::draw() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLUquadric* q = gluNewQuadric();
    glMatrixMode(GL_MODELVIEW);
    if (const Scene* s = page->GetScene()) {
        glPushMatrix();
        glLoadIdentity();
        // GL transforms a light's position and direction by the modelview matrix in force when
        // they are set, so the rotation must be loaded first.
        glMultMatrixd(light_rotation.m);
        glLightfv(GL_LIGHT0, GL_POSITION, s->light_pos);
        glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, s->light_dir);
        glPopMatrix();
    }
    glPushMatrix();
    glLoadIdentity();
    // Translation before rotation in the calls makes the ball turn about its own centre.
    glTranslatef(0, 0, -5);
    glMultMatrixd(light_rotation.m);
    gluSphere(q, 0.85, 20, 20);
    glPopMatrix();
    gluDeleteQuadric(q);
}

bool GLCanvasLight::Render() {
    // The tests run in order: SetCurrent is tried only on a canvas that is on screen.
    if (!context || !IsShownOnScreen() || !SetCurrent(*context)) return false;
    if (!setUp) setupGL();
    draw();
    return true;
}

void GLCanvasLight::OnPaint(wxPaintEvent&) {
    // A paint handler must create this even when nothing is drawn, or Windows keeps sending paint
    // events.
    wxPaintDC dc(this);
    if (Render()) {
        SwapBuffers();
        probeFrameFinished("ball frame");
    }
}

void GLCanvasLight::OnMouseEvent(wxMouseEvent& event) {
    if (drag.event(event.LeftIsDown(), event.LeftDown(), event.LeftUp(), event.GetX(), event.GetY(),
                   light_rotation)) {
        wxFocusEvent step(wxEVT_KILL_FOCUS, GetId());
        step.SetEventObject(this);
        // ProcessEvent runs the handler at once, so the parent sees the new rotation before the
        // ball repaints.
        if (wxWindow* parent = GetParent()) parent->GetEventHandler()->ProcessEvent(step);
        Refresh(false);
    }
    event.Skip();
}

// The ball paints every pixel itself.
void GLCanvasLight::OnEraseBackground(wxEraseEvent&) {}
