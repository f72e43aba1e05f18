// Vector export through gl2ps, and the menu command that asks for the file.
#include "mainwin/export/vector_export.h"

#include <gl2ps.h>
#include <unistd.h>
#include <wx/stopwatch.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "mainwin/window/file_chooser.h"
#include "mainwin/window/file_names.h"
#include "formats/pdf_finish.h"
#include "model/core/safe_file.h"
#include "mainwin/window/busy_work.h"
#include "mainwin/window/file_commands.h"
#include "mainwin/window/frame.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/export/image_writers.h"
#include "mainwin/export/vector_count.h"
#include "mainwin/export/vector_dots.h"
#include "mainwin/export/vector_passes.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

const char* const kVectorFilter =
    "EPS file (*.eps)|*.eps|PDF files (*.pdf)|*.pdf|PostScript files (*.ps)|*.ps";

namespace {

// The settings file keeps the index of a format below the count it holds.
static_assert(VECTOR_FORMATS == kExportFilterCounts[2], "the settings file's count of formats");
const char* const kExtensions[VECTOR_FORMATS] = {"eps", "pdf", "ps"};

// Pages of more facets than these are not culled (see exportVectorImage).
const double kMostCulledFacets = 2e5;

struct PageFormat {
    GLint format;
    GLint options;
};

// EPS and PostScript have no translucency; their faces are painted opaque in depth
// order, and what lies wholly behind others is left out. PDF keeps the translucency
// and so culls nothing where faces are drawn (a translucent face hides nothing).
const PageFormat kPages[VECTOR_FORMATS] = {
    {GL2PS_EPS, GL2PS_DRAW_BACKGROUND | GL2PS_BEST_ROOT | GL2PS_OCCLUSION_CULL |
                    GL2PS_NO_PS3_SHADING | GL2PS_NO_BLENDING},
    {GL2PS_PDF, GL2PS_DRAW_BACKGROUND | GL2PS_BEST_ROOT | GL2PS_COMPRESS},
    {GL2PS_PS, GL2PS_DRAW_BACKGROUND | GL2PS_BEST_ROOT | GL2PS_OCCLUSION_CULL |
                   GL2PS_NO_PS3_SHADING | GL2PS_NO_BLENDING},
};

// The page gl2ps wrote to page, into the target: a PDF finished first, read from the
// page where it lies, so that only the finished file is held in memory whole.
bool copyPage(FILE* page, int index, SafeFile& target, const std::string& path,
              std::string& error) {
    std::rewind(page);
    if (index == VECTOR_PDF) {
        std::string finished, why;
        if (!finishPdf(page, finished, why)) {
            error = zkLog::Format("Unable to export %s:\nthe PDF written is not sound (%s).",
                                  path.c_str(), why.c_str());
            return false;
        }
        std::fwrite(finished.data(), 1, finished.size(), target.fp());
        return true;
    }
    char buf[1 << 16];
    for (;;) {
        const size_t got = std::fread(buf, 1, sizeof buf, page);
        if (got == 0) break;
        if (std::fwrite(buf, 1, got, target.fp()) != got) break;
    }
    if (std::ferror(page)) {
        error = zkLog::Format("Unable to export %s:\nthe page cannot be read back (%s).",
                              path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

const char* vectorExtension(int index) {
    return index >= 0 && index < VECTOR_FORMATS ? kExtensions[index] : nullptr;
}

ExportResult exportVectorImage(zkGLCanvas& canvas, Scene& s, const std::string& path, int index,
                               int64_t maxBuffer, double secondsLimit, double bytesLimit) {
    ExportResult r;
    if (index < 0 || index >= VECTOR_FORMATS || s.crystals.empty() || maxBuffer < 1) {
        r.error = "Invalid export request.";
        return r;
    }
    if (!canvas.MakeCurrent()) {
        r.error = "The view is not on screen: nothing to export.";
        return r;
    }
    VectorCost cost = estimateVectorExport(s, index);
    std::string refusal = vectorCostRefusal(cost, secondsLimit, bytesLimit);
    if (!refusal.empty()) {
        r.error = "Unable to export " + path + ":\n" + refusal;
        return r;
    }
    // Faces are split where they cross (BSP order), so that what the screen hides is
    // painted over in the file. Balls, short pieces of sticks and cell edges sort
    // right by their depth alone, and splitting each facet by every other's plane
    // made such files many times larger and took the square of the facets' time.
    // Convex polyhedra around their centre atoms sort right by depth too, and so do
    // the regions that lattice planes part, each drawn on its own, back to front
    // (see page_passes.h). What remains split: isosurfaces and sections, many faces
    // that wind about the balls, and more lattice planes than the passes take.
    const std::vector<PagePass> passes = vectorPagePasses(s);
    const bool split = passes.empty() && drawsOtherFaces(s);
    canvas.setPageShapes(true, !split,
                         passes.empty() ? std::vector<PlaneEquation>{} : vectorPassPlanes(s));
    canvas.set_display_List(s);
    auto restoreCanvas = [&] {
        canvas.pageWithoutDots = false;
        canvas.setPageShapes(false);
        canvas.set_display_List(s);
    };

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const PageFormat& page = kPages[index];
    const GLint sort = split ? GL2PS_BSP_SORT : GL2PS_SIMPLE_SORT;
    // a translucent face hides nothing (the page options cull where faces are opaque);
    // a pass holds no translucent plane beside what it may hide
    const bool polyhedra = !s.crystals.empty() && s.model == 2 && !s.crystals[0]->polyhedra.empty();
    // Culling what lies wholly behind others makes smaller files, but its tree of what
    // the page covers grows with the outlines that show: a large page, seen from the
    // side, spent four fifths of its time there. Large pages are written whole.
    const bool cull = cost.facets <= kMostCulledFacets;
    GLint options = split || polyhedra ? page.options : page.options | GL2PS_OCCLUSION_CULL;
    if (!cull) options &= ~GL2PS_OCCLUSION_CULL;
    // a buffer for what the estimate counts (a facet takes up to about 30 entries), so
    // that the page is not drawn again and again into buffers too small
    int64_t size = std::min(kFirstFeedbackBuffer, maxBuffer);
    while ((double)size < 32 * cost.facets) {
        const int64_t next = nextFeedbackBuffer(size, maxBuffer);
        if (!next) break;
        size = next;
    }
    // the page state gl2ps reads from the feedback, which each pass starts anew
    auto beginState = [&] {
        if (index == VECTOR_PDF) {
            gl2psEnable(GL2PS_BLEND);
            gl2psBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        // faces pushed back as on screen, so that their edges sort in front of them
        if (glIsEnabled(GL_POLYGON_OFFSET_FILL)) gl2psEnable(GL2PS_POLYGON_OFFSET_FILL);
    };
    auto draw = [&] {
        glDepthRange(kCompassDepth, 1);
        canvas.Repaint(s, canvas.aspect, -1, canvas.font);
        glDepthRange(0, 1);
    };
    // In a PDF dot surfaces are drawn after the model where nothing could show through
    // a point: the model in one pass, the points that the screen shows and the compass
    // in another (see vector_dots.h). An EPS, where points cost little among the
    // facets, is quicker without the passes that find them.
    std::vector<float> dots;
    std::vector<PagePass> dotPasses;
    if (cost.lastDots > 0) {  // as the estimate decided it
        std::string why;
        if (visibleDots(canvas, s, draw, maxBuffer, dots, why)) {
            dotPasses.resize(2);
            dotPasses[1].points = &dots;
            dotPasses[1].compass = true;
        } else {
            // the points go among the model's facets then, at their price
            canvas.pageWithoutDots = false;
            canvas.set_display_List(s);
            zkLog::Printf("The dot surfaces of %s are sorted among the model: %s.\n", path.c_str(),
                          why.c_str());
            cost.lastDots = 0;
            priceVectorCost(cost, index == VECTOR_PDF);
            refusal = vectorCostRefusal(cost, secondsLimit, bytesLimit);
            if (!refusal.empty()) {
                restoreCanvas();
                r.error = "Unable to export " + path + ":\n" + refusal;
                return r;
            }
        }
    }
    // The page goes to a scratch file first: the PDF is finished in memory, and only
    // a complete file takes the place of the target (with its links, mode and owner).
    SafeFile target;
    if (!target.open(path)) {
        restoreCanvas();
        r.error = zkLog::Format("Unable to open file %s for writing\n%s.", path.c_str(),
                                target.error().c_str());
        return r;
    }
    FILE* fp = std::tmpfile();
    if (!fp) {
        restoreCanvas();
        r.error = zkLog::Format("Unable to export %s:\nno room for the page (%s).", path.c_str(),
                                std::strerror(errno));
        return r;
    }
    const std::vector<PagePass>& drawn = dotPasses.empty() ? passes : dotPasses;
    GLint result;
    for (;;) {
        // a page that overflowed is started again from nothing
        std::rewind(fp);
        if (ftruncate(fileno(fp), 0) != 0) errno = 0;
        result = gl2psBeginPage(path.c_str(), "ZELK-II", viewport, page.format, sort, options,
                                GL_RGBA, 0, nullptr, 1, 1, 1, (GLint)size, fp, path.c_str());
        if (result != GL2PS_SUCCESS) break;
        if (drawn.empty()) {
            beginState();
            draw();
            result = gl2psEndPage();
        } else {
            // each pass a viewport of the whole page, sorted and written on its own;
            // only the first paints the background
            bool overflow = false;
            for (const PagePass& pass : drawn) {
                gl2psBeginViewport(viewport);
                gl2psSetOptions(options & ~GL2PS_DRAW_BACKGROUND);
                beginState();
                canvas.pagePass = &pass;
                draw();
                canvas.pagePass = nullptr;
                if (gl2psEndViewport() == GL2PS_OVERFLOW) {
                    overflow = true;
                    break;
                }
            }
            // the last pass wrote all: the page itself is left with nothing to sort
            result = gl2psEndPage();
            if (overflow)
                result = GL2PS_OVERFLOW;
            else if (result == GL2PS_NO_FEEDBACK)
                result = GL2PS_SUCCESS;
        }
        const int64_t next = result == GL2PS_OVERFLOW ? nextFeedbackBuffer(size, maxBuffer) : 0;
        if (!next) break;
        size = next;
    }
    const bool written = std::fflush(fp) == 0 && !std::ferror(fp);
    const int writeError = errno;

    restoreCanvas();

    if (result == GL2PS_OVERFLOW)
        r.error = zkLog::Format(
            "Unable to export %s:\nthe picture does not fit into the largest "
            "feedback buffer (%lld floats).",
            path.c_str(), (long long)size);
    else if (result != GL2PS_SUCCESS)
        r.error = zkLog::Format("Unable to export %s:\ngl2ps failed to write the page (code %d).",
                                path.c_str(), (int)result);
    else if (!written)
        r.error = zkLog::Format("Unable to export %s:\nno room for the page (%s).", path.c_str(),
                                std::strerror(writeError));
    else if (copyPage(fp, index, target, path, r.error) && !target.commit())
        r.error =
            zkLog::Format("Unable to write file %s\n%s.", path.c_str(), target.error().c_str());
    r.ok = r.error.empty();
    std::fclose(fp);
    return r;
}

void ExportVectorImage(zkFrame* frame) {
    Scene* s = frame->sceneWithPhase();
    if (!s) return;
    zkFileChooser chooser(frame, "Export Vector Image", folderOf(s->path),
                          proposedFileName(s->tab_name), kVectorFilter,
                          wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (mimetype[2] >= 0 && mimetype[2] < VECTOR_FORMATS) chooser.setFilterIndex(mimetype[2]);
    if (!chooser.choose()) return;
    const int index = chooser.filterIndex();
    if (index < 0 || index >= VECTOR_FORMATS) return;
    mimetype[2] = index;
    const std::string path = withExtension(chooser.path(), vectorExtension(index));

    ExportResult r;
    {
        zkBusyWork writing(frame, "Writing " + shownName(fileNameOf(path)) + "...");
        wxStopWatch watch;
        r = exportVectorImage(*frame->canvas, *s, path, index);
        writing.leave(
            r.ok ? wxString::Format("Vector image written in %.1f s.", watch.Time() / 1000.0)
                 : wxString("Vector image not written."));
    }
    frame->canvas->Refresh(false);
    reportExport(frame, r, "Export Vector Graphics");
}
