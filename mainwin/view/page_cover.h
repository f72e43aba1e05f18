// Faces, edges and sticks of a vector page where they pass over balls. The page is
// sorted by the mean depth of each triangle and line, so a face that stands on a ball
// covered part of it whenever its middle lay nearer than the ball's facets. Here what
// lies over a ball is split where it passes the ball's middle depth: the part behind
// sorts behind the ball's visible facets by its own depth, and the part in front is
// moved towards the eye by the ball's radius, along the line of sight, so that it
// keeps its place on the page and sorts in front of the ball.
#pragma once

#include <cstddef>
#include <vector>

#include "mainwin/view/page_passes.h"

// A point in eye coordinates with the normal it is lit by (model coordinates).
struct PageVertex {
    double e[3] = {0, 0, 0};
    float n[3] = {0, 0, 1};
};

class PageCover {
  public:
    // modelview and projection as OpenGL holds them (column-major). Without order,
    // for a page split where its pieces cross, pieces are neither split nor moved.
    PageCover(const double* modelview, const double* projection, bool order = true);
    // Planes that no piece is moved across: the lattice planes of a page drawn in
    // passes, each region of space on its own (see page_passes.h).
    void keepSides(std::vector<PlaneEquation> planes) { sides = std::move(planes); }
    // A ball the page draws; returns its index for the calls below.
    int addBall(const float* centre, float radius);
    // The radius of ball i in the model's units.
    float radius(int i) const { return (float)ball[(size_t)i].modelR; }

    PageVertex vertex(const float* p, const float* n) const;
    // How far the model point p lies from the eye, along the view.
    double depth(const float* p) const;
    void toModel(const double* e, float* p) const;

    // The triangles of the convex polygon poly for the page (three vertices each,
    // in eye coordinates), split and moved as the balls of the list that it passes
    // over need.
    void triangles(const std::vector<PageVertex>& poly, const int* near, size_t count,
                   std::vector<PageVertex>& out) const;
    // The same for the line from a to b (two vertices a piece).
    void segments(const PageVertex& a, const PageVertex& b, const int* near, size_t count,
                  std::vector<PageVertex>& out) const;

  private:
    struct Ball {
        double c[3];        // centre, eye coordinates
        double r, depthR;   // radius across the page and in depth
        double sx, sy, sr;  // the disc it covers on the page
        double modelR;
    };
    double m[16];
    double inv[9];  // inverse of the linear part of m
    bool perspective, order;
    std::vector<Ball> ball;
    std::vector<PlaneEquation> sides;

    void onPage(const double* e, double& x, double& y) const;
    bool overlaps(const Ball& b, const PageVertex* v, size_t n) const;
    // The move of a piece towards the eye the balls need (negative: away).
    double moveFor(const PageVertex* v, size_t n, const int* near, size_t count) const;
    // The move towards the eye that the balls the piece lies in front of need, whatever
    // the balls behind it allow.
    double frontMove(const PageVertex* v, size_t n, const int* near, size_t count) const;
    // Whether the piece passes over any of the balls.
    bool overAny(const PageVertex* v, size_t n, const int* near, size_t count) const;
    void moved(const PageVertex& v, double by, PageVertex& out) const;
    // The move by, shortened so that no corner of the piece crosses a side.
    double withinSides(const PageVertex* v, size_t n, double by) const;
};
