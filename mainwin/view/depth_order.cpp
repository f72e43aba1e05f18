// When the translucent parts of the picture are put back to front: on every frame
// whose rotation differs from the one they were sorted for, except while a drag or
// the animation is turning the view, which re-sorts at its end (and the animation
// every tenth step).
#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"

bool zkGLCanvas::sortHeld() const {
    if (forceSort) return false;
    return timer.IsRunning() || dragTurning();
}

bool zkGLCanvas::dragTurning() const {
    return dragging && mouseMode == MOUSE_ROTATE && rotationMode == ROT_DRAG;
}

void zkGLCanvas::sortTranslucent(Scene& s) {
    const double* m = s.rotation.m;
    if (faceBatchStale || faceBatchScene != &s) buildFaceBatch(s);
    const bool held = sortHeld();
    forceSort = false;
    // a batch never sorted is sorted whatever else happens
    if (!held || !faceBatch.isSorted()) faceBatch.sortFor(m);
    if (held && triangleSortScene == &s) return;
    if (triangleSortScene == &s && triangleSortRow[0] == m[2] && triangleSortRow[1] == m[6] &&
        triangleSortRow[2] == m[10] && triangleSortRow[3] == m[14])
        return;
    triangleSortScene = &s;
    triangleSortRow[0] = m[2], triangleSortRow[1] = m[6], triangleSortRow[2] = m[10],
    triangleSortRow[3] = m[14];
    s.Sort_triangles();
    isoRegionsStale = true;  // their order in each region between planes
}
