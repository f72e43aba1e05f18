// The GL state a view draws with, set once when its window is first shown. The display tests
// and benchmarks set up their views with it too, so that they draw as the program does.
#pragma once

class zkGLCanvas;

// Depth test, material colours, smoothed lines, polygon offset, the small font's texture and
// the colour ramp of grid sections, for a canvas of the given size whose context is current.
void setUpViewGL(zkGLCanvas& canvas, int width, int height);
