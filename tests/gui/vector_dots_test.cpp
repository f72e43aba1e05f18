// The search for the dot-surface points a PDF draws after the model: it finds the points
// the screen shows, and when the GL cannot tell (no room for the feedback, a depth read
// the GL refuses) it says why instead of finding none, which would leave every point out
// of the page.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwin/export/vector_dots.h"
#include "mainwin/export/vector_page.h"
#include "mainwin/view/gl_canvas.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;

TEST(VectorDots, ASearchTheGLCannotAnswerSaysWhyInsteadOfFindingNone) {
    ZK_REQUIRE_DISPLAY();
    auto s = cubicScene();
    s->dot_surface = 1;
    s->rotation.RotateX(0.5);
    s->rotation.RotateY(0.4);
    View::get().show(s.get());
    View::get().render();
    zkGLCanvas& canvas = *View::get().canvas;
    ASSERT_TRUE(canvas.MakeCurrent());
    ASSERT_TRUE(dotSearchPossible());
    canvas.setPageShapes(true);
    canvas.set_display_List(*s);
    // A pixel-pack buffer of four bytes bound while the model's depth is drawn: the read
    // into it is out of its bounds, and the GL refuses it.
    GLuint pack = 0;
    bool refuseRead = false;
    auto draw = [&] {
        canvas.Repaint(*s, canvas.aspect, -1, canvas.font);
        if (refuseRead && canvas.pageWithoutDots) {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, pack);
            glBufferData(GL_PIXEL_PACK_BUFFER, 4, nullptr, GL_STREAM_READ);
        }
    };
    std::vector<float> points;
    std::string why;
    EXPECT_TRUE(visibleDots(canvas, *s, draw, kLastFeedbackBuffer, points, why)) << why;
    EXPECT_GT(points.size(), 7u * 100) << "points the screen shows";

    canvas.pageWithoutDots = false;
    canvas.set_display_List(*s);
    EXPECT_FALSE(visibleDots(canvas, *s, draw, 64, points, why));
    EXPECT_NE(why.find("feedback buffer"), std::string::npos) << why;
    EXPECT_TRUE(points.empty());

    canvas.pageWithoutDots = false;
    canvas.set_display_List(*s);
    glGenBuffers(1, &pack);
    refuseRead = true;
    EXPECT_FALSE(visibleDots(canvas, *s, draw, kLastFeedbackBuffer, points, why));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glDeleteBuffers(1, &pack);
    EXPECT_NE(why.find("could not read the depth back"), std::string::npos) << why;
    EXPECT_TRUE(points.empty());

    canvas.pageWithoutDots = false;
    canvas.setPageShapes(false);
    canvas.set_display_List(*s);
    View::get().clear();
}
