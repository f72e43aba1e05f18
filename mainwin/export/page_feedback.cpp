// Reading a vector page's pass from the GL's feedback.
#include "mainwin/export/page_feedback.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "mainwin/export/export_budget.h"
#include "mainwin/view/page_marks.h"
#include "model/core/log.h"

namespace {

// The GL counts its feedback buffer in a GLsizei.
const double kMostFloats = 2147483647.0;

const size_t kVertexFloats = 7;  // x, y, depth, r, g, b, a

// A buffer of floats that says when it could not be had.
struct Floats {
    GLfloat* data = nullptr;
    size_t size = 0;
    ExportBudget& budget;
    explicit Floats(ExportBudget& b) : budget(b) {}
    ~Floats() { let(); }
    bool take(size_t n) {
        let();
        data = static_cast<GLfloat*>(std::malloc(n * sizeof(GLfloat)));
        if (!data) return false;
        size = n;
        budget.hold((double)n * sizeof(GLfloat));
        return true;
    }
    void let() {
        if (!data) return;
        std::free(data);
        budget.release((double)size * sizeof(GLfloat));
        data = nullptr;
        size = 0;
    }
};

bool parse(const GLfloat* b, size_t n, bool blending, bool offset, PageSet& set, std::string& why) {
    set.points.clear();
    set.prims.clear();
    PageRole role = PageRole::Plain;
    PagePoint v[3];
    auto vertex = [&](size_t at, PagePoint& p) {
        for (int k = 0; k < 3; ++k) p.xyz[k] = b[at + (size_t)k];
        for (int k = 0; k < 4; ++k) p.rgba[k] = b[at + 3 + (size_t)k];
    };
    for (size_t at = 0, read = 0; at < n;) {
        // a page of millions of primitives takes a second or more: asked to stop, it
        // stops with nothing said (why empty)
        if (++read % 8192 == 0 && zkLog::StopAsked()) return false;
        const GLint token = (GLint)b[at++];
        switch (token) {
            case GL_POINT_TOKEN:
                if (at + kVertexFloats > n) break;
                vertex(at, v[0]);
                set.add(v, 1, PageRole::Plain, false);
                at += kVertexFloats;
                break;
            case GL_LINE_TOKEN:
            case GL_LINE_RESET_TOKEN:
                if (at + 2 * kVertexFloats > n) break;
                vertex(at, v[0]);
                vertex(at + kVertexFloats, v[1]);
                set.add(v, 2, PageRole::Plain, false);
                at += 2 * kVertexFloats;
                break;
            case GL_POLYGON_TOKEN: {
                const size_t count = at < n ? (size_t)b[at++] : 0;
                if (at + count * kVertexFloats > n) {
                    why = "the GL's feedback ends within a polygon";
                    return false;
                }
                // a fan about the first corner, as gl2ps makes it
                for (size_t k = 0; k < count; ++k, at += kVertexFloats) {
                    PagePoint& p = v[std::min<size_t>(k, 2)];
                    vertex(at, p);
                    // a page that does not blend paints every face opaque
                    if (!blending) p.rgba[3] = 1;
                    if (k >= 2) {
                        set.add(v, 3, role, offset);
                        v[1] = v[2];
                    }
                }
                break;
            }
            case GL_BITMAP_TOKEN:
            case GL_DRAW_PIXEL_TOKEN:
            case GL_COPY_PIXEL_TOKEN:
                at += kVertexFloats;
                break;
            case GL_PASS_THROUGH_TOKEN: {
                const GLint mark = at < n ? (GLint)b[at] : 0;
                ++at;
                if (mark == PAGE_PLAIN) role = PageRole::Plain;
                if (mark == PAGE_SOFT) role = PageRole::Soft;
                if (mark == PAGE_HARD) role = PageRole::Hard;
                break;
            }
            default:
                why = "the GL's feedback holds a token it does not write";
                return false;
        }
    }
    return true;
}

}  // namespace

bool readFeedback(const FeedbackPass& pass, ExportBudget& budget, PageSet& set, std::string& why) {
    Floats buffer(budget);
    const double most = std::max(1.0, std::min(pass.maxFloats, kMostFloats));
    double floats = std::min(std::max(pass.firstFloats, 1.0), most);
    for (;;) {
        // the buffer, and the primitives it is read into (they take about as much)
        if (!budget.fits(0, 2 * floats * sizeof(GLfloat))) return false;
        if (!buffer.take((size_t)floats)) {
            why = "the memory for the GL's feedback could not be had";
            return false;
        }
        // faces pushed back as on screen, so that their edges sort in front of them: the
        // offset in force as the pass starts, as gl2ps takes it
        const bool offset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
        set.offsetFactor = set.offsetUnits = 0;
        if (offset) {
            glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &set.offsetFactor);
            glGetFloatv(GL_POLYGON_OFFSET_UNITS, &set.offsetUnits);
        }
        glFeedbackBuffer((GLsizei)buffer.size, GL_3D_COLOR, buffer.data);
        glRenderMode(GL_FEEDBACK);
        (*pass.draw)();
        const GLint used = glRenderMode(GL_RENDER);
        if (!budget.look()) return false;
        if (used >= 0)
            return parse(buffer.data, (size_t)used, pass.blending, offset, set, why) &&
                   budget.look();
        if (floats >= most) {
            why = "the picture does not fit into the largest feedback buffer (" +
                  std::to_string((long long)most) + " floats)";
            return false;
        }
        floats = std::min(floats * 4, most);
    }
}
