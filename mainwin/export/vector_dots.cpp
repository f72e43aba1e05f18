// Finding the points of dot surfaces that a vector page shows, to draw them last.
#include "mainwin/export/vector_dots.h"

#include <algorithm>
#include <cmath>

#include "mainwin/export/vector_page.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/offscreen_buffer.h"
#include "model/core/scene.h"

namespace {

// The canvas's drawing settings as they were, given back when a search ends.
struct KeptDrawing {
    zkGLCanvas& canvas;
    const PagePass* pass;
    bool batched;
    GLint viewport[4];

    explicit KeptDrawing(zkGLCanvas& c) : canvas(c), pass(c.pagePass), batched(c.batchedDrawing) {
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
    ~KeptDrawing() {
        canvas.pagePass = pass;
        canvas.batchedDrawing = batched;
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
};

// The points the GL's feedback of draw gives (window x, y, depth, r, g, b, a each);
// false when they do not fit into the largest buffer allowed (see nextFeedbackBuffer).
bool feedbackPoints(const std::function<void()>& draw, int64_t maxBuffer,
                    std::vector<float>& points) {
    int64_t size = std::min(kFirstFeedbackBuffer, maxBuffer);
    for (;;) {
        std::vector<GLfloat> buffer((size_t)size);
        glFeedbackBuffer((GLsizei)size, GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint n = glRenderMode(GL_RENDER);
        if (n >= 0) {
            const size_t vertex = 7;  // x, y, z and rgba
            points.clear();
            for (size_t at = 0; at < (size_t)n;) {
                const GLint token = (GLint)buffer[at++];
                size_t vertices = 0;
                switch (token) {
                    case GL_POINT_TOKEN:
                        if (at + vertex <= (size_t)n)
                            points.insert(points.end(), buffer.begin() + (long)at,
                                          buffer.begin() + (long)(at + vertex));
                        vertices = 1;
                        break;
                    case GL_LINE_TOKEN:
                    case GL_LINE_RESET_TOKEN:
                        vertices = 2;
                        break;
                    case GL_POLYGON_TOKEN:
                        vertices = at < (size_t)n ? (size_t)buffer[at++] : 0;
                        break;
                    case GL_BITMAP_TOKEN:
                    case GL_DRAW_PIXEL_TOKEN:
                    case GL_COPY_PIXEL_TOKEN:
                        vertices = 1;
                        break;
                    case GL_PASS_THROUGH_TOKEN:
                        ++at;
                        break;
                    default:
                        return false;  // a buffer not as the GL writes it
                }
                at += vertices * vertex;
            }
            return true;
        }
        size = nextFeedbackBuffer(size, maxBuffer);
        if (!size) return false;
    }
}

}  // namespace

bool dotSearchPossible() {
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    return vp[2] >= 1 && vp[3] >= 1 && offscreenMaxSide() >= std::max(vp[0] + vp[2], vp[1] + vp[3]);
}

bool visibleDots(zkGLCanvas& canvas, Scene& s, const std::function<void()>& draw, int64_t maxBuffer,
                 std::vector<float>& points, std::string& why) {
    points.clear();
    if (!dotSearchPossible()) {
        why = "the GL has no framebuffer of the window's size";
        return false;
    }
    KeptDrawing kept(canvas);
    const GLint* vp = kept.viewport;
    // the model alone, without the compass, which clears the depth for its own
    PagePass model;
    canvas.pagePass = &model;
    std::vector<float> all;
    if (!feedbackPoints(draw, maxBuffer, all)) {
        why = "their places do not fit into the largest feedback buffer";
        return false;
    }

    // the depth of what the model draws besides its dots, as a frame draws it
    canvas.pageWithoutDots = true;
    canvas.set_display_List(s);
    std::vector<GLfloat> depth((size_t)vp[2] * (size_t)vp[3]);
    {
        OffscreenBuffer target;
        if (!target.create(vp[0] + vp[2], vp[1] + vp[3], 24)) {
            why = "the GL refused a framebuffer of the window's size";
            return false;
        }
        canvas.batchedDrawing = false;  // the named lists, as the feedback has them
        glViewport(vp[0], vp[1], vp[2], vp[3]);
        draw();
        for (int k = 0; k < 32 && glGetError() != GL_NO_ERROR; ++k) {
        }
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(vp[0], vp[1], vp[2], vp[3], GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        // a failed read leaves the depth as it was, and every point would seem hidden
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR) {
            why = "the GL could not read the depth back (error " + std::to_string(error) + ")";
            return false;
        }
    }
    // A point shows where nothing lies in front of it at its pixel, neither the model
    // nor another point: the screen draws each point into one pixel, and the nearest
    // one there is what it shows.
    const size_t none = (size_t)-1;
    std::vector<size_t> shown((size_t)vp[2] * (size_t)vp[3], none);
    for (size_t k = 0; k + 6 < all.size(); k += 7) {
        const double x = std::floor(all[k] - vp[0]), y = std::floor(all[k + 1] - vp[1]);
        if (x < 0 || y < 0 || x >= vp[2] || y >= vp[3]) continue;
        const size_t at = (size_t)y * (size_t)vp[2] + (size_t)x;
        if (all[k + 2] > depth[at] + 1e-6f) continue;
        if (shown[at] == none || all[k + 2] < all[shown[at] + 2]) shown[at] = k;
    }
    // in the order drawn, for the sort by depth to keep that order among equals
    std::vector<size_t> front;
    for (size_t k : shown)
        if (k != none) front.push_back(k);
    std::sort(front.begin(), front.end());
    points.reserve(front.size() * 7);
    // each at the centre of its pixel, which the screen fills with it
    for (size_t k : front) {
        points.insert(points.end(), &all[k], &all[k] + 7);
        float* p = &points[points.size() - 7];
        p[0] = std::floor(p[0]) + 0.5f;
        p[1] = std::floor(p[1]) + 0.5f;
    }
    return true;
}
