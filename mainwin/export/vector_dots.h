// Dot surfaces on a vector page, drawn after the model instead of among its facets.
// Sorted by depth with the rest, the points of dot surfaces seen from the side lie
// among the balls' facets, and the page is cut into hundreds of thousands of runs
// (0..2 cells of forsterite: 140,000 shadings and 360,000 strokes in a PDF, 20 s to
// write). A point the screen shows is in front of every opaque shape at its pixel, so
// the points are drawn last, those that the screen hides left out: what hides them is
// read from the depth the GL draws the model with, the points' places from its
// feedback. The screen fills one pixel with each point, the nearest there: the page
// keeps that one, at the pixel's centre.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Scene;
class zkGLCanvas;

// Whether the GL can find the points at the current viewport: a framebuffer object of
// its size, to draw the model's depth into (the canvas current).
bool dotSearchPossible();

// The points of the page that the screen shows, the nearest at each pixel, seven
// numbers each (window x, y at the pixel's centre, depth, r, g, b, a), from draw, which draws the
// model as the page does (the canvas current, its page shapes made). The named lists are compiled
// without dots and left so; false, with nothing found and the reason in why, when the GL could
// not tell (no framebuffer object, no room for the feedback within maxBuffer floats and half the
// machine's memory, an error reading the depth back).
bool visibleDots(zkGLCanvas& canvas, Scene& s, const std::function<void()>& draw, int64_t maxBuffer,
                 std::vector<float>& points, std::string& why);
