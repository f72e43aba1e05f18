// Zooming the view by a step (the zoom keys, a drag in Magnify mode), held to the
// magnifications a project keeps.
#pragma once

class Scene;

// Multiplies the view's magnification by factor (above 0), and its shift across the screen
// alike, so that the point at the centre stays there; the magnification stops at the edges
// of its range (kViewZoomRange) instead. A zoom step of 2147483647 %, which Preferences
// takes, would otherwise make the magnification infinite after a few presses, a view that
// shows nothing and no zoom step brings back.
void zoomView(Scene& scene, double factor);
