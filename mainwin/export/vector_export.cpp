// Vector export through gl2ps, and the menu command that asks for the file.
#include "mainwin/export/vector_export.h"

#include <gl2ps.h>
#include <unistd.h>
#include <wx/stopwatch.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "formats/pdf_finish.h"
#include "mainwin/export/export_budget.h"
#include "mainwin/export/image_writers.h"
#include "mainwin/export/vector_count.h"
#include "mainwin/export/vector_dots.h"
#include "mainwin/export/page_written.h"
#include "mainwin/export/vector_pages.h"
#include "mainwin/export/vector_passes.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/busy_work.h"
#include "mainwin/window/file_chooser.h"
#include "mainwin/window/file_commands.h"
#include "mainwin/window/file_names.h"
#include "mainwin/window/frame.h"
#include "model/core/amount_text.h"
#include "model/core/log.h"
#include "model/core/safe_file.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

const char* const kVectorFilter =
    "EPS file (*.eps)|*.eps|PDF files (*.pdf)|*.pdf|PostScript files (*.ps)|*.ps";

namespace {

// The settings file keeps the index of a format below the count it holds.
static_assert(VECTOR_FORMATS == kExportFilterCounts[2], "the settings file's count of formats");
const char* const kExtensions[VECTOR_FORMATS] = {"eps", "pdf", "ps"};

// The feedback gl2ps reads itself: the compass and its labels, a few thousand floats.
const GLint kCompassFloats = 1 << 20;

// A viewport of a pass not culled takes at most so many primitives (see exportVectorImage).
const size_t kPrimitivesPerViewport = 100000;
// What gl2ps holds for each primitive handed to it (its record and three vertices, with
// the allocator's share; a PDF copies it once more until the page ends), and the most
// time it takes to sort, cull and write one (measured: up to 2.3 us in a PDF, 4.5 us in an
// EPS, 12 us where an EPS is culled).
const double kEpsBytesPerHanded = 180, kPdfBytesPerHanded = 360;
const double kPdfSecondsPerHanded = 3e-6, kEpsSecondsPerHanded = 6e-6,
             kEpsCulledSecondsPerHanded = 15e-6;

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

static_assert(sizeof(GL2PSvertex) == sizeof(PagePoint), "a page point is a gl2ps vertex");
static_assert(sizeof(WrittenPrim::p) == 3 * sizeof(GL2PSvertex), "three vertices");

// The writing and reading back of a finished PDF, which cannot be stopped once begun, take
// about 55 to 70 us for each object of the file and 0.02 s for each MB of the page
// (measured on pages of isosurfaces, sections, polyhedra and balls of 1 to 60 MB, of 300
// to 160,000 objects).
const double kFinishSecondsPerObject = 90e-6, kFinishSecondsPerByte = 0.03e-6;
// What a finishing holds takes up to this share of the time it took to make to let go.
const double kFinishLetGoShare = 0.3;

// The page gl2ps wrote to page, into the target: a PDF finished first, read from the
// page where it lies, so that only the finished file is held in memory whole.
bool copyPage(FILE* page, int index, SafeFile& target, const std::string& path,
              ExportBudget& budget, std::string& error) {
    std::fseek(page, 0, SEEK_END);
    const double pageBytes = (double)std::max(0L, std::ftell(page));
    std::rewind(page);
    if (index == VECTOR_PDF) {
        std::string finished, why;
        // what the finishing holds is let go when it stops, in about a quarter of the time
        // it took to make
        const double start = budget.seconds();
        FinishBound bound;
        bound.go = [&budget, start] {
            return budget.look() && budget.fits(kFinishLetGoShare * (budget.seconds() - start), 0);
        };
        // the file written holds about what the page did, and the reading back as much
        // again
        bound.mayWrite = [&budget, pageBytes](double, size_t objects) {
            return budget.fits(
                kFinishSecondsPerObject * (double)objects + kFinishSecondsPerByte * pageBytes,
                2 * pageBytes);
        };
        if (!finishPdf(page, finished, why, bound)) {
            if (budget.stopped() == BudgetStop::None)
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

// The primitives from to to of a pass, handed to gl2ps. A page sorted by depth alone goes as
// the feedback gave it, for gl2ps to sort (and cull); a page put in order goes in the order
// it is to be
// painted in (page_written.h), each primitive given its place as its depth, so that
// gl2ps's sort keeps it (and culls by it).
void handToGl2ps(DrawnPass& pass, size_t from, size_t to) {
    GL2PSvertex v[3];
    const size_t n = pass.written.size();
    for (size_t k = from; k < to; ++k) {
        const WrittenPrim& w = pass.written[k];
        std::memcpy(v, w.p, sizeof v);
        if (pass.ordered)
            for (GL2PSvertex& x : v) x.xyz[2] = (float)(n - k);
        if (w.count == 3)
            gl2psAddPolyPrimitive(GL2PS_TRIANGLE, 3, v, w.offset && !pass.ordered ? 1 : 0,
                                  pass.offsetFactor, pass.offsetUnits, 0, 0, 1, 0, 0, 0);
        else
            gl2psAddPolyPrimitive(w.count == 1 ? GL2PS_POINT : GL2PS_LINE, w.count, v, 0, 0, 0, 0,
                                  0, 1, 0, 0, 0);
    }
}

// The bound is kept this much within the limits shown, for the step under way when it is
// passed (up to about half a second on the largest pages) and what a stop still does (the
// view's lists made again, the memory let go).
const double kStopReserveSeconds = 1.0, kStopReserveShare = 0.07, kStopReserveMemory = 0.05;

// Why an export stopped itself at the bound of limits, and what to change.
std::string stopMessage(const ExportBudget& budget, const VectorLimits& limits,
                        const VectorCost& cost) {
    std::string why = "This view is too large for a vector image: writing it ";
    const char* would = budget.foreseen() ? "would " : "";
    if (budget.stopped() == BudgetStop::Time)
        why += std::string(budget.foreseen() ? "would take" : "took") + " more than " +
               secondsText(kVectorMargin * limits.seconds) + " of CPU time";
    else
        why += std::string(would) + "need" + (budget.foreseen() ? "" : "ed") + " more than " +
               megabytesText(kVectorMargin * limits.bytes) + " of memory";
    why += ", and it was stopped with nothing written.\n" + vectorCostShapes(cost) +
           "\nExport a raster image instead (File > Export Raster Image), which can be of any "
           "size, or show " +
           vectorCostFewer(cost) + ".";
    return why;
}

}  // namespace

const char* vectorExtension(int index) {
    return index >= 0 && index < VECTOR_FORMATS ? kExtensions[index] : nullptr;
}

ExportResult exportVectorImage(zkGLCanvas& canvas, Scene& s, const std::string& path, int index,
                               const VectorLimits& limits) {
    ExportResult r;
    if (index < 0 || index >= VECTOR_FORMATS || s.crystals.empty() || limits.maxBuffer < 1) {
        r.error = "Invalid export request.";
        return r;
    }
    if (!canvas.MakeCurrent()) {
        r.error = zkGLCanvas::nothingToExport(path);
        return r;
    }
    // The work is bounded from here on: the CPU time (from the user's confirmation) and the
    // memory it holds; work that asks whether to stop hears the bound too.
    const double seconds = kVectorMargin * limits.seconds, bytes = kVectorMargin * limits.bytes;
    ExportBudget budget(std::max(seconds * (1 - kStopReserveShare), seconds - kStopReserveSeconds),
                        bytes * (1 - kStopReserveMemory), limits.since);
    BudgetHeard heard(budget);
    const bool pdf = index == VECTOR_PDF;
    VectorCost cost = countVectorShapes(s, index);
    auto refuse = [&](const VectorCost& c) {
        const std::string why = vectorCostRefusal(c, limits.seconds, limits.bytes);
        if (why.empty()) return false;
        r.error = "Unable to export " + path + ":\n" + why;
        return true;
    };
    if (limits.refuseBeforehand && refuse(cost)) return r;
    // Faces are cut where they cross (page_order.h) when the page draws isosurfaces or
    // sections, or more lattice planes than the passes take beside other faces. Balls,
    // short pieces of sticks and cell edges sort right by their depth alone, and so do
    // convex polyhedra around their centre atoms and the regions that lattice planes part,
    // each drawn on its own, back to front (see page_passes.h).
    const std::vector<PagePass> passes = vectorPagePasses(s);
    PageWay way;
    way.ordered = drawsSplitFaces(s) || (passes.empty() && drawsOtherFaces(s));
    way.blending = pdf;
    way.maxFloats = (double)limits.maxBuffer;
    // a buffer for what the count finds (a facet takes up to about 30 entries), so that
    // the page is not drawn again and again into buffers too small
    way.firstFloats = std::min((double)limits.maxBuffer,
                               std::max((double)kFirstFeedbackBuffer, 32 * cost.facets));
    canvas.setPageShapes(true, !way.ordered,
                         passes.empty() ? std::vector<PlaneEquation>{} : vectorPassPlanes(s));
    canvas.set_display_List(s);
    auto restoreCanvas = [&] {
        canvas.pageWithoutDots = false;
        canvas.setPageShapes(false);
        canvas.set_display_List(s);
    };
    // the bound passed, or the user asked: nothing more is said then
    auto stopped = [&] {
        restoreCanvas();
        r.stopped = budget.stopped() == BudgetStop::Asked;
        r.error = r.stopped
                      ? std::string()
                      : "Unable to export " + path + ":\n" + stopMessage(budget, limits, cost);
        return r;
    };

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    auto draw = [&] {
        glDepthRange(kCompassDepth, 1);
        canvas.Repaint(s, canvas.aspect, -1, canvas.font);
        glDepthRange(0, 1);
    };
    // In a PDF dot surfaces are drawn after the model where nothing could show through
    // a point: the model in one pass, the points that the screen shows in another (see
    // vector_dots.h). An EPS, where points cost little among the facets, is quicker
    // without the passes that find them.
    std::vector<float> dots;
    std::vector<PagePass> drawn = passes;
    if (cost.lastDots > 0) {  // as the count decided it
        std::string why;
        const int64_t room = std::max<int64_t>(
            1, std::min<int64_t>(limits.maxBuffer,
                                 (int64_t)((budget.bytesLimit() - budget.bytes()) / 8)));
        if (visibleDots(canvas, s, draw, room, dots, why)) {
            drawn.assign(2, PagePass());
            drawn[1].points = &dots;
            budget.hold((double)dots.capacity() * sizeof(float));
        } else {
            // the points go among the model's facets then, at their price
            canvas.pageWithoutDots = false;
            canvas.set_display_List(s);
            zkLog::Printf("The dot surfaces of %s are sorted among the model: %s.\n", path.c_str(),
                          why.c_str());
            cost.lastDots = 0;
            priceVectorCost(cost, pdf);
            if (limits.refuseBeforehand && refuse(cost)) {
                restoreCanvas();
                return r;
            }
        }
        if (!budget.look()) return stopped();
    }
    if (drawn.empty()) drawn.resize(1);

    // The model's passes, read from the feedback and put in order, before anything is
    // written: what is found too large is left before gl2ps has begun a page.
    const wxString name = shownName(fileNameOf(path));
    zkBusyWork::stage("Drawing the page of " + name + "...");
    DrawnPage page(budget);
    std::string why;
    if (!drawPagePasses(canvas, s, drawn, way, true, page, why)) {
        if (!why.empty()) {
            restoreCanvas();
            r.error = zkLog::Format("Unable to export %s:\n%s.", path.c_str(), why.c_str());
            return r;
        }
        return stopped();
    }
    // What the search found, priced as the estimate prices it: the estimate would refuse
    // such a page, and so does the export, before it writes anything.
    if (way.ordered) {
        takePageCount(cost, page);
        priceVectorCost(cost, pdf);
        if (limits.refuseBeforehand && refuse(cost)) {
            restoreCanvas();
            return r;
        }
    }
    // gl2ps cannot be stopped while it sorts and writes what it was handed, in a viewport
    // (an EPS) or at the end of the page (a PDF, which holds a second copy of each
    // primitive until then): that must fit in the time and memory left.
    const bool culled = !pdf && page.written <= kMostCulledPrimitives;
    const double atOnce =
        pdf || culled ? page.written : std::min(page.written, (double)kPrimitivesPerViewport);
    const double handedSeconds = atOnce * (pdf      ? kPdfSecondsPerHanded
                                           : culled ? kEpsCulledSecondsPerHanded
                                                    : kEpsSecondsPerHanded);
    const double handedBytes = atOnce * (pdf ? kPdfBytesPerHanded : kEpsBytesPerHanded);
    if (!budget.fits(handedSeconds, handedBytes)) return stopped();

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
    std::unique_ptr<FILE, int (*)(FILE*)> scratch(fp, std::fclose);
    zkBusyWork::stage("Writing the page of " + name + "...");

    const PageFormat& format = kPages[index];
    // a translucent face hides nothing (the page options cull where faces are opaque);
    // a pass holds no translucent plane beside what it may hide
    const bool polyhedra = s.model == 2 && !s.crystals[0]->polyhedra.empty();
    // Culling what lies wholly behind others makes smaller files, but its tree of what
    // the page covers grows with the outlines that show: a large page, seen from the
    // side, spent four fifths of its time there. Large pages are written whole.
    GLint options =
        way.ordered || polyhedra ? format.options : format.options | GL2PS_OCCLUSION_CULL;
    if (page.written > kMostCulledPrimitives) options &= ~GL2PS_OCCLUSION_CULL;
    // the page state gl2ps reads from the feedback of the compass
    auto beginState = [&] {
        if (pdf) {
            gl2psEnable(GL2PS_BLEND);
            gl2psBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        if (glIsEnabled(GL_POLYGON_OFFSET_FILL)) gl2psEnable(GL2PS_POLYGON_OFFSET_FILL);
    };
    GLint result =
        gl2psBeginPage(path.c_str(), "ZELK-II", viewport, format.format, GL2PS_SIMPLE_SORT, options,
                       GL_RGBA, 0, nullptr, 1, 1, 1, kCompassFloats, fp, path.c_str());
    if (result == GL2PS_SUCCESS) {
        // gl2ps has put the GL into feedback into its own buffer, which it reads for the
        // compass; the model's primitives are handed to it, not drawn again (its
        // viewports find nothing drawn into the buffer)
        glRenderMode(GL_RENDER);
        // each pass a viewport of the whole page, sorted and written on its own; only
        // the first paints the background
        for (DrawnPass& pass : page.passes) {
            // A large pass not culled goes in parts, each a viewport gl2ps sorts and
            // writes on its own, the work looked at between them: sorted here first, as
            // gl2ps would sort it whole.
            const size_t n = pass.written.size();
            const bool parts = n > kPrimitivesPerViewport && !(options & GL2PS_OCCLUSION_CULL);
            if (parts && !pass.ordered) {
                sortAsGl2ps(pass.written, pass.offsetFactor, pass.offsetUnits);
                pass.ordered = true;
            }
            for (size_t from = 0; from < n || from == 0; from += kPrimitivesPerViewport) {
                const size_t to = parts ? std::min(n, from + kPrimitivesPerViewport) : n;
                if (parts && !budget.fits((double)(to - from) * kEpsSecondsPerHanded, 0)) break;
                gl2psBeginViewport(viewport);
                gl2psSetOptions(options & ~GL2PS_DRAW_BACKGROUND);
                // gl2ps writes a run of translucent triangles as one shading, each point of
                // it painted by the last triangle there: the runs of two passes, one over
                // the other, are kept apart by a stroke that paints nothing
                if (pdf && from == 0) {
                    GL2PSvertex dot[2] = {};
                    dot[0].rgba[3] = dot[1].rgba[3] = 1;
                    gl2psAddPolyPrimitive(GL2PS_LINE, 2, dot, 0, 0, 0, 0, 0, 1, 0, 0, 0);
                }
                handToGl2ps(pass, from, to);
                gl2psEndViewport();
                if (!budget.look() || to >= n) break;
            }
            // gl2ps holds its own copy now
            budget.release((double)pass.written.capacity() * sizeof(WrittenPrim));
            page.held -= (double)pass.written.capacity() * sizeof(WrittenPrim);
            std::vector<WrittenPrim>().swap(pass.written);
            if (budget.stopped() != BudgetStop::None) break;
        }
        // the compass and its labels in front of all, read by gl2ps itself
        if (budget.stopped() == BudgetStop::None) {
            const std::vector<float> none;
            PagePass compass;
            compass.points = &none;
            compass.compass = true;
            gl2psBeginViewport(viewport);
            gl2psSetOptions(options & ~GL2PS_DRAW_BACKGROUND);
            beginState();
            canvas.pagePass = &compass;
            draw();
            canvas.pagePass = nullptr;
            const GLint compassResult = gl2psEndViewport();
            if (compassResult != GL2PS_SUCCESS && compassResult != GL2PS_NO_FEEDBACK)
                result = compassResult;
        }
        const GLint end = gl2psEndPage();
        if (result == GL2PS_SUCCESS && end != GL2PS_SUCCESS && end != GL2PS_NO_FEEDBACK)
            result = end;
    }
    const bool written = std::fflush(fp) == 0 && !std::ferror(fp);
    const int writeError = errno;

    restoreCanvas();
    if (!budget.look()) return stopped();

    if (result == GL2PS_OVERFLOW)
        r.error = zkLog::Format(
            "Unable to export %s:\nthe picture does not fit into the largest "
            "feedback buffer (%lld floats).",
            path.c_str(), (long long)kCompassFloats);
    else if (result != GL2PS_SUCCESS)
        r.error = zkLog::Format("Unable to export %s:\ngl2ps failed to write the page (code %d).",
                                path.c_str(), (int)result);
    else if (!written)
        r.error = zkLog::Format("Unable to export %s:\nno room for the page (%s).", path.c_str(),
                                std::strerror(writeError));
    else if (!copyPage(fp, index, target, path, budget, r.error) || !budget.look()) {
        // stopped while the page was finished, or asked to stop as it was: nothing is
        // put in the target's place
        if (budget.stopped() != BudgetStop::None) {
            r.stopped = budget.stopped() == BudgetStop::Asked;
            r.error = r.stopped
                          ? std::string()
                          : "Unable to export " + path + ":\n" + stopMessage(budget, limits, cost);
            return r;
        }
    } else if (!target.commit())
        r.error =
            zkLog::Format("Unable to write file %s\n%s.", path.c_str(), target.error().c_str());
    r.ok = r.error.empty();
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
    const int index =
        typedFormat(chooser.path(), vectorExtension, VECTOR_FORMATS, chooser.filterIndex());
    if (index < 0 || index >= VECTOR_FORMATS) return;
    mimetype[2] = index;
    const std::string path = withExtension(chooser.path(), vectorExtension(index));
    if (!chooser.agreeToWrite(path)) return;
    // the wait the bound holds begins here, with the user's last answer
    VectorLimits limits;
    limits.since = processCpuSeconds();

    ExportResult r;
    {
        zkBusyWork writing(frame, "Writing " + shownName(fileNameOf(path)) + "...");
        wxStopWatch watch;
        r = exportVectorImage(*frame->canvas, *s, path, index, limits);
        writing.leave(
            r.ok ? wxString::Format("Vector image written in %.1f s.", watch.Time() / 1000.0)
                 : wxString("Vector image not written."));
    }
    if (r.stopped)
        zkLog::Printf("The export of %s was stopped: nothing is written.\n", path.c_str());
    // The view shows what it showed before: its picture is drawn again only where the
    // message's box uncovers it, after the message, which the bound counts to.
    reportExport(frame, r, "Export Vector Graphics");
}
