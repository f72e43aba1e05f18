// The view window: construction, GL context, size, paint, font choice and the
// animation timer.
#include "mainwin/view/gl_canvas.h"

#include <wx/dcclient.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "mainwin/view/test_probe.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/math/vector3.h"

// Ties a GL window to the scene it shows: it owns the GL context, keeps the size and the ratios
// derived from it, and turns paint, size and timer events into frames. A timer tick only changes
// the scene's rotation and asks for a repaint; the paint handler then draws and swaps the buffers.
// GL work starts with MakeCurrent(), and when that fails the handlers return without drawing. The
// projection and the font depend on the scene as well as the window, so InitCanvas() sets up both
// again.
int gl_attrib[20] = {WX_GL_RGBA, WX_GL_MIN_RED,    1, WX_GL_MIN_GREEN,    1, WX_GL_MIN_BLUE,
                     1,          WX_GL_DEPTH_SIZE, 1, WX_GL_DOUBLEBUFFER, 0};

// Static, like the counter below: all canvases share one drift matrix and one tick count, and
// constructing a canvas resets both.
Matrix4d zkGLCanvas::randomRot;
int zkGLCanvas::counter = 0;
wxPoint zkGLCanvas::mousePos;
wxPoint zkGLCanvas::prevPos;
_LATTICEPL* zkGLCanvas::dragPlane = nullptr;
void (*zkGLCanvas::onAtomSelected)(wxDialog*) = nullptr;
void (*zkGLCanvas::onDistancePicked)(wxDialog*) = nullptr;
void (*zkGLCanvas::onAnglePicked)(wxDialog*) = nullptr;

// clang-format off
wxBEGIN_EVENT_TABLE(zkGLCanvas, wxGLCanvas)
    EVT_TIMER(0, zkGLCanvas::OnTimer)
    EVT_SIZE(zkGLCanvas::OnSize)
    EVT_PAINT(zkGLCanvas::OnPaint)
    EVT_MOUSE_EVENTS(zkGLCanvas::OnMouseEvent)
    EVT_ERASE_BACKGROUND(zkGLCanvas::OnEraseBackground)
    EVT_CHAR(zkGLCanvas::OnKeyEvent)
wxEND_EVENT_TABLE()
// clang-format on

zkGLCanvas::zkGLCanvas(wxWindow* parent, ViewListener* listener, int id, const wxPoint& pos,
                       const wxSize& size, long style, const wxString& name, int* attribList)
    : wxGLCanvas(parent, id, attribList, pos, size, style, name),
      lineScale(1),
      timer(this, 0),
      listener(listener),
      scene(nullptr),
      width(1),
      height(1),
      aspect(1),
      fitFactor(1),
      rotationStep(def_stepwise[0]),
      rotationAxis{1, 0, 0},
      mouseMode(0),
      rotationMode(0),
      axisMode(0),
      rampTexture(0),
      rubberBandColor{0, 0, 0},
      dragging(0),
      rubberBand{0, 0, 0, 0},
      context(draws ? new wxGLContext(this) : nullptr) {
    counter = 0;
    randomRot.Initialize();
    // Small angles in radians (about 0.2, 0.9 and 0.1 degrees). The matrix turns the rotation axis
    // at each random-mode tick, not the scene itself.
    randomRot.RotateX(0.003495514428898947);
    randomRot.RotateY(0.015024455547281984);
    randomRot.RotateZ(0.0023721483951871015);
    readSize();
}

// The order matters: the timer stops first, GL objects are deleted while their context can still
// be made current, and the context goes last. If it cannot be made current, the face batch only
// forgets its buffer names.
zkGLCanvas::~zkGLCanvas() {
    timer.Stop();
    // the font's texture belongs to this context: release it while it still exists
    if (font.ownsTexture && font.texture != 0 && MakeCurrent()) glDeleteTextures(1, &font.texture);
    font.texture = 0;
    // so do the buffers of the face batch
    if (MakeCurrent()) {
        faceBatch.releaseBuffers();
        keptFrame.release();
    } else {
        faceBatch.forgetBuffers();
    }
    delete context;
}

// Read when a canvas is constructed: if false then, no context is made and MakeCurrent() fails for
// that canvas for good.
bool zkGLCanvas::draws = true;
std::string zkGLCanvas::whyNotDrawn;

std::string zkGLCanvas::nothingToExport(const std::string& path) {
    if (draws || whyNotDrawn.empty()) return "The view is not on screen: nothing to export.";
    return "Unable to export " + path + ":\n" + whyNotDrawn;
}

// False without a context or while the window is not on screen. SetProjection() and
// drawRubberBand() make GL calls without this check, so their callers must have passed it.
bool zkGLCanvas::MakeCurrent() {
    if (!context || !IsShownOnScreen()) return false;
    return SetCurrent(*context);
}

bool zkGLCanvas::HasContent() const {
    return scene && !scene->crystals.empty();
}

// Makes no GL call, so it also works without a context. Sizes are at least 1, which keeps the
// divisions defined. At 800 x 600 aspect is 1.33 and fitFactor 0.75; at 600 x 800 fitFactor stays
// 1.
void zkGLCanvas::readSize() {
    wxSize sz = GetSize();
    width = sz.x > 0 ? sz.x : 1;
    height = sz.y > 0 ? sz.y : 1;
    aspect = (double)width / height;
    fitFactor = height < width ? (double)height / width : 1.0;
}

void zkGLCanvas::SetProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The horizontal extent is fixed and the vertical one follows the aspect: at 800 x 600 the
    // frustum's half-height is 0.2 / 1.33 = 0.15. Both projections show the same width at distance
    // 5, where the frustum's half-width is 0.2 * 5 = 1. Anything nearer than 1 or farther than 10
    // is clipped.
    if (HasContent() && scene->projection == 0)
        glFrustum(-0.2, 0.2, -0.2 / aspect, 0.2 / aspect, 1, 10);
    else
        glOrtho(-1, 1, -1 / aspect, 1 / aspect, 1, 10);
    glMatrixMode(GL_MODELVIEW);
}

void zkGLCanvas::InitCanvas() {
    if (!MakeCurrent()) return;
    readSize();
    glViewport(0, 0, width, height);
    SetProjection();
    if (!HasContent()) {
        glClearColor(def_bkgr_color[0], def_bkgr_color[1], def_bkgr_color[2], 1);
        SetGLFont(0);  // a dark document shown before must not leave light glyphs behind
        return;
    }
    SetGLFont(0);
    if (listener) listener->viewModelChanged(scene->model);
    set_lights(*scene);
    glClearColor(scene->bkgr_color[0], scene->bkgr_color[1], scene->bkgr_color[2], 1);
}

// Size 0 picks the small atlas and 2 the large one; a background that wants light text adds 1, so
// 2 becomes 3. The rubber band's colour is set before the early return, so it follows the
// background even when the atlas stays.
void zkGLCanvas::SetGLFont(int size) {
    static const char* const files[4] = {"img/times_small_ba.raw", "img/times_small_wa.raw",
                                         "img/times_ba.raw", "img/times_wa.raw"};
    int id = size;
    if (scene && wantsLightText(scene->bkgr_color)) {
        ++id;
        rubberBandColor[0] = rubberBandColor[1] = rubberBandColor[2] = 255;
    } else {
        rubberBandColor[0] = rubberBandColor[1] = rubberBandColor[2] = 0;
    }
    if (id < 0 || id > 3 || id == font.fontId || font.texture == 0) return;
    const int dim = id < 2 ? 256 : 1024;
    // Two bytes a texel, luminance and alpha: 256 * 256 * 2 = 131072 for the small atlas. A file
    // that is too short leaves the current atlas in use.
    const size_t bytes = (size_t)dim * dim * 2;
    FILE* fp = std::fopen((progvar + files[id]).c_str(), "rb");
    if (!fp) return;  // the current atlas stays
    std::vector<unsigned char> data(bytes);
    size_t got = std::fread(data.data(), 1, bytes, fp);
    std::fclose(fp);
    if (got != bytes) return;
    font.SetImage(dim, dim, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, data.data(), id);
}

void zkGLCanvas::OnSize(wxSizeEvent& event) {
    event.Skip();
    readSize();
    if (!MakeCurrent()) return;
    glViewport(0, 0, width, height);
    font.SetCanvasSize(width, height);
    SetProjection();
}

// Handled but left empty, so that the toolkit does not paint a background before the GL frame,
// which would flicker.
void zkGLCanvas::OnEraseBackground(wxEraseEvent&) {}

void zkGLCanvas::drawRubberBand() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel with y downwards, as in mouse coordinates.
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(1);
    glColor3ubv(rubberBandColor);
    // rubberBand holds x, width, y, height in that order. The half pixel puts the lines on pixel
    // centres.
    float x0 = rubberBand[0] + 0.5f, y0 = rubberBand[2] + 0.5f;
    glBegin(GL_LINE_LOOP);
    glVertex2f(x0, y0);
    glVertex2f(x0 + rubberBand[1], y0);
    glVertex2f(x0 + rubberBand[1], y0 + rubberBand[3]);
    glVertex2f(x0, y0 + rubberBand[3]);
    glEnd();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void zkGLCanvas::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);  // the toolkit needs it even though GL draws everything
    if (!MakeCurrent()) return;
    if (HasContent()) {
        // a first picture the user stopped is not shown
        if (!paintFrame()) return;
    } else {
        keptFrame.forget();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        font.Print(-64.0f / width, 16.0f / width, "ZELK-II");
        font.Print(-370.0f / width, -32.0f / width, "Open a file or drop one here");
    }
    // GTK3 cannot draw reliably over a GL surface with a client DC: the selection
    // rectangle is drawn in GL before the swap instead.
    if (dragging && banding) drawRubberBand();
    SwapBuffers();
    if (lastPartial[2] > 0) {  // scripts check that a click drew only its part
        char part[64];
        std::snprintf(part, sizeof part, "part %d %d %d %d", lastPartial[0], lastPartial[1],
                      lastPartial[2], lastPartial[3]);
        probeFrameFinished(part);
    }
    ++framesShown;
    probeFrameFinished();
}

// Draws outside a paint event. False means only that the frame was stopped: without a swap the
// previous picture stays. Having nothing to draw counts as success.
bool zkGLCanvas::drawNow() {
    if (!MakeCurrent() || !HasContent()) return true;
    if (!paintFrame()) return false;
    SwapBuffers();
    ++framesShown;
    probeFrameFinished();
    return true;
}

void zkGLCanvas::OnTimer(wxTimerEvent&) {
    if (!HasContent()) return;
    Scene& s = *scene;
    const double a = def_stepwise[1];
    if (counter % 10 == 0) forceSort = true;  // translucent faces stay in depth order
    // About every 500 ticks the drift gets a new axis, derived from the current rotation axis, so
    // the random motion does not keep circling the same way.
    if (counter > 500) {
        float* r = rotationAxis;
        float len = length(r);
        // A zero axis is left alone, as it has no direction to normalise.
        if (len > 0) {
            r[0] /= len;
            r[1] /= len;
            r[2] /= len;
        }
        randomRot.Initialize();
        // The drift axis should differ from the rotation axis, or turning one about the other
        // changes nothing. For (0.8, 0.6, 0) the first form gives the perpendicular (0.6, -0.8,
        // 0); for (0, 0, 1) it would give the same axis back, so the second form is used and gives
        // (0, 1, 0).
        if (std::fabs(r[2]) <= 0.5)
            randomRot.Rotate(0.015687832071922935, r[1], -r[0], r[2]);
        else
            randomRot.Rotate(0.015687832071922935, r[1], r[2], -r[0]);
        counter = 0;
    }
    const double rad = a * M_PI / 180.0;
    if (rotationMode == ROT_RANDOM) {
        // The axis itself moves a little before each step, while the step's angle stays the same.
        Matrix4d::Transform(randomRot.m, rotationAxis);
        s.rotation.Rotate(rad, rotationAxis[0], rotationAxis[1], rotationAxis[2]);
    } else {
        switch (axisMode) {
            case AXIS_FREE:
                s.rotation.Rotate(rad, rotationAxis[0], rotationAxis[1], rotationAxis[2]);
                break;
            case AXIS_X:
                // With a fixed axis only the first component counts, as a signed factor on the
                // step: 1 turns by +rad about X, but by -rad about Y or Z.
                s.rotation.RotateX(rotationAxis[0] * rad);
                break;
            case AXIS_Y:
                s.rotation.RotateY(-rotationAxis[0] * rad);
                break;
            case AXIS_Z:
                s.rotation.RotateZ(-rotationAxis[0] * rad);
                break;
        }
    }
    Refresh(false);
    ++counter;
}
