/*
 * Draws balls and sticks without meshes: each object goes out as four corner vertices, and shaders
 * find where the ray through each pixel meets the sphere or tube, then light it as the tessellated
 * shape would be lit. ImpostorPrograms compiles the two shader programs once and also holds memory
 * that batches reuse. An ImpostorBatch queues objects and draws a kind when a run of it is full,
 * on flush(), or when the batch is destroyed. Each such draw goes through begin(), which saves GL
 * state and sets the uniforms, then drawObjects(), then end(), which puts the state back. ready()
 * must have returned true before anything is drawn, and the same GL context must be current
 * throughout.
 */
#define GL_GLEXT_PROTOTYPES
#include "mainwin/view/impostors.h"

#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "mainwin/view/batched_geometry.h"
#include "mainwin/view/window_scale.h"

namespace {

// as in the shaders: finer meshes are shaded as this one
const int kMaxMesh = 256;

// Each object is drawn as four vertices carrying its values (a software GL runs
// instances one by one, and its vertex stage took twice as long with them), in
// runs of kRun. A software GL bins everything sent before its threads draw any of
// it: in a frame of up to kHandOverUpTo objects each run is handed over as it is
// sent, so that it is drawn while the next is prepared. In larger frames these
// many hand-overs (each a pass of the threads over the window) would cost more
// than they save; there the backlog cuts the frame into parts, from estimates of
// what the GL bins per object (per triangle, three planes and three coefficients
// of each shader input).
const size_t kRun = 4096, kHandOverUpTo = 1 << 17;
// Charged per quad, that is per six indices: drawObjects divides its index count by 6, so a stick
// drawn as a single triangle counts as half a quad, 550 instead of 1100.
const double kBallBytes = 720, kStickBytes = 1100;

// Attribute locations; the per-vertex corner must be 0 (a compatibility
// context draws nothing without array 0).
enum { CORNER = 0, FIRST = 1, SECOND = 2, THIRD = 3, FOURTH = 4, FIFTH = 5, SIXTH = 6 };

// The ray through each fragment comes from the vertices (see kReach); the lighting of light 0 as
// the fixed-function pipeline computes it per vertex (colour material for ambient and diffuse,
// local viewer); linear fog by eye depth. The shapes are shaded as the tessellated ones are: the
// lit colours of the vertices of the mesh facet hit, interpolated across it (a true per-pixel
// highlight would be brighter and sharper than the picture of the lists).
const char* kCommon = R"(#version 130
#define kMaxMesh 256
#extension GL_ARB_conservative_depth : enable
#ifdef GL_ARB_conservative_depth
// the quads lie in front of their shapes: whatever they hide, the shapes hide
layout(depth_greater) out float gl_FragDepth;
#endif
uniform float fogOn;
uniform vec2 mesh;  // slices and stacks of the tessellated shape
uniform vec2 offset;  // the polygon offset's factor and units, when it applies
// The alpha test in force (x: 1 keeps alpha above y, 2 up to y, 0 any), and whether
// a fragment of alpha a passes it: by a margin over the rounding of the colour,
// so that the fixed test decides every fragment near the bound.
uniform vec2 alphaTest;
bool alphaKept(float a) {
    return alphaTest.x == 1.0 ? a > alphaTest.y - 0.01 : alphaTest.x != 2.0 || a < alphaTest.y + 0.01;
}
// sine and cosine of the mesh's angles: rows[i] of pi i / stacks, turns[j] of
// 2 pi j / slices (the last entries close the circle)
uniform vec2 rows[kMaxMesh + 1];
uniform vec2 turns[kMaxMesh + 1];
const float PI = 3.14159265;
// Light 0 at eye point p for a surface of colour c: what every vertex of the
// facet there shares (the facet is a pixel or so across, so they share the point)
vec3 base, diffuse, specular, toLight, halfway;
float alpha;
void lightAt(vec3 p, vec4 c) {
    vec4 lp = gl_LightSource[0].position;
    vec3 L = lp.xyz;
    float att = 1.0;
    if (lp.w != 0.0) {
        L = lp.xyz / lp.w - p;
        float dist = length(L);
        att = 1.0 / (gl_LightSource[0].constantAttenuation +
                     dist * (gl_LightSource[0].linearAttenuation +
                             dist * gl_LightSource[0].quadraticAttenuation));
    }
    L = normalize(L);
    if (gl_LightSource[0].spotCutoff < 180.0) {
        float sd = dot(-L, normalize(gl_LightSource[0].spotDirection));
        att *= sd < gl_LightSource[0].spotCosCutoff ? 0.0
                                                     : pow(max(sd, 0.0), gl_LightSource[0].spotExponent);
    }
    base = gl_FrontMaterial.emission.rgb + gl_LightModel.ambient.rgb * c.rgb +
           att * gl_LightSource[0].ambient.rgb * c.rgb;
    diffuse = att * gl_LightSource[0].diffuse.rgb * c.rgb;
    specular = att * gl_LightSource[0].specular.rgb * gl_FrontMaterial.specular.rgb;
    toLight = L;
    halfway = normalize(L + normalize(-p));
    alpha = c.a;
}
// the lit colour of the vertex of the tessellated shape with model normal v,
// clamped as the fixed-function pipeline clamps it before interpolating
vec4 litVertex(vec3 v) {
    vec3 n = normalize(gl_NormalMatrix * v);
    vec3 rgb = base;
    float nl = dot(n, toLight);
    if (nl > 0.0) {
        float sh = gl_FrontMaterial.shininess;
        rgb += nl * diffuse + (sh > 0.0 ? pow(max(dot(n, halfway), 0.0), sh) : 1.0) * specular;
    }
    return vec4(clamp(rgb, 0.0, 1.0), alpha);
}
// Whether a stick of that line width shows the mean colour of its whole tube at
// every pixel, lit before it is drawn (showsWholeTube, the same test).
bool wholeMean(float lineWidth) {
    return lineWidth > 0.0 && lineWidth <= 0.5;
}
// The depth of the model point hit, offset as polygons are, or the fragment
// dropped (after the depth, so that its slope is known across every 2 x 2 block,
// and before the costly lighting); returns the point in eye coordinates.
vec3 place(vec3 hit, bool keep) {
    vec4 e = gl_ModelViewMatrix * vec4(hit, 1.0);
    vec4 clip = gl_ProjectionMatrix * e;
    float z = 0.5 * (gl_DepthRange.diff * clip.z / clip.w + gl_DepthRange.near + gl_DepthRange.far);
    float slope = max(abs(dFdx(z)), abs(dFdy(z)));
    if (!keep) discard;
    gl_FragDepth = clamp(z + offset.x * slope + offset.y / 16777216.0, 0.0, 1.0);
    return e.xyz;
}
// the colour, fogged by the eye depth
void paint(vec4 colour, vec3 e) {
    if (fogOn > 0.5)
        colour.rgb = mix(gl_Fog.color.rgb, colour.rgb, clamp((gl_Fog.end - abs(e.z)) * gl_Fog.scale, 0.0, 1.0));
    gl_FragColor = colour;
}
)";

// Vertex side: how far a quad about an eye-space point must reach to cover a
// ball of eye radius rho there (under perspective the outline grows off-axis).
const char* kReach = R"(#version 130
uniform float perspective;
uniform float lateral;  // eye units per model unit across the line of sight
float eyeScale() {
    return lateral;
}
float reach(vec3 e, float rho) {
    if (perspective < 0.5) return 1.05 * rho;
    float d2 = dot(e, e);
    return 1.2 * rho * sqrt(d2 / max(d2 - rho * rho, 1e-6 * d2));
}
// The model points on the near and far planes seen at the window position of clip
// point c (whose w may be negative: the divisions cancel its sign). Both are affine
// in window position under a parallel projection and under a frustum alike, so
// interpolated without perspective they give each fragment its ray exactly.
void rayThrough(vec4 c, out vec3 near, out vec3 far) {
    vec4 n = gl_ModelViewProjectionMatrixInverse * vec4(c.xy, -c.w, c.w);
    vec4 f = gl_ModelViewProjectionMatrixInverse * vec4(c.xy, c.w, c.w);
    near = n.xyz / n.w;
    far = f.xyz / f.w;
}
)";

// The corner is added in eye space, so the quad stays square to the eye's z axis however the model
// is turned. ball.w is in model units and must pass through eyeScale() before reach() can use it.
// For example, under perspective an eye radius of 1 at distance 10 reaches 1.2 * sqrt(100 / 99),
// about 1.21. Raising e.z by the radius keeps the quad in front of the surface, which the
// depth_greater layout of the fragment stage relies on.
const char* kBallVertex = R"(
attribute vec2 corner;
attribute vec4 ball;
attribute vec4 colour;
flat out vec4 centre;
flat out vec4 col;
noperspective out vec3 rayO;  // from the centre
noperspective out vec3 rayD;
float eyeScale();
float reach(vec3 e, float rho);
void rayThrough(vec4 c, out vec3 near, out vec3 far);
void main() {
    centre = ball;
    col = colour;
    vec4 e = gl_ModelViewMatrix * vec4(ball.xyz, 1.0);
    float rho = ball.w * eyeScale();
    e.xy += corner * reach(e.xyz, rho);
    e.z += rho;  // in front of the ball
    gl_Position = gl_ProjectionMatrix * e;
    vec3 near, far;
    rayThrough(gl_Position, near, far);
    rayO = near - ball.xyz;
    rayD = far - near;
}
)";

// Takes the nearer crossing of ray and sphere. h is the squared radius less the squared distance
// of the ray from the centre, so a negative h is a miss; the root is clamped to 0 there so that
// place() still has a finite point for its depth slope before it discards. With a mesh of 16
// slices and 8 stacks, the normal (1, 0, 0) gives row 4 and turn 0, so both fractions are 0 and
// the colour is that of vertex (4, 0) alone. At the -z pole row is 8, which min() turns into facet
// row 7 with fraction 1.
const char* kBallFragment = R"(
flat in vec4 centre;
flat in vec4 col;
noperspective in vec3 rayO;
noperspective in vec3 rayD;
// the lit colour of the mesh vertex on row sine and cosine p and turn t
vec4 litAt(vec2 p, vec2 t) {
    return litVertex(vec3(p.x * t.y, p.x * t.x, p.y));
}
void main() {
    vec3 w = rayO, d = rayD;
    float a = dot(d, d);
    float t0 = -dot(w, d) / a;
    vec3 q = w + t0 * d;  // the ray's closest approach to the centre
    float h = centre.w * centre.w - dot(q, q);
    vec3 rel = w + (t0 - sqrt(max(h, 0.0) / a)) * d;  // the hit, from the centre
    vec3 eye = place(centre.xyz + rel, h >= 0.0);
    lightAt(eye, col);
    vec3 n = rel / centre.w;
    // the facet of the sphere's mesh (rows from the +z pole) and where in it
    float row = acos(clamp(n.z, -1.0, 1.0)) / PI * mesh.y;
    float turn = atan(n.y, n.x);
    if (turn < 0.0) turn += 2.0 * PI;
    turn *= mesh.x / (2.0 * PI);
    float i = min(floor(row), mesh.y - 1.0), j = floor(turn);
    float fi = clamp(row - i, 0.0, 1.0), fj = clamp(turn - j, 0.0, 1.0);
    // The facet's triangle: from the corner (i, j) towards (i + 1, j) and (i, j + 1),
    // or beyond the diagonal from (i + 1, j + 1) towards (i, j + 1) and (i + 1, j).
    // Chosen per fragment rather than branched on: neighbouring fragments would
    // run both branches.
    vec2 row0 = rows[int(i)], row1 = rows[int(i) + 1];
    vec2 turn0 = turns[int(j)], turn1 = turns[int(j) + 1];
    bool beyond = fi + fj > 1.0;
    vec2 cornerRow = beyond ? row1 : row0, cornerTurn = beyond ? turn1 : turn0;
    vec4 c0 = litAt(cornerRow, cornerTurn);
    vec4 cRow = litAt(beyond ? row0 : row1, cornerTurn), cTurn = litAt(cornerRow, beyond ? turn0 : turn1);
    paint(c0 + (beyond ? 1.0 - fi : fi) * (cRow - c0) + (beyond ? 1.0 - fj : fj) * (cTurn - c0), eye);
}
)";

// The radius in endA.w is the widened one, and the pixel size is recovered from it: with a
// lineWidth of 2 it must equal 1.75 pixels, so pixel is rho / 1.75. Whoever widens the stick has
// to use the same half width plus three quarters, or the quad misses pixels. In the triangle case
// both corners at x 1 land on the same apex, so one of them can be left out; halfway to the apex
// the triangle is still as wide as the quad, so the quad fits inside.
const char* kStickVertex = R"(
uniform float faintTriangles;
attribute vec2 corner;
attribute vec4 endA;
attribute vec4 endB;
attribute vec4 colourA;
attribute vec4 colourB;
attribute vec4 frameX;
attribute float lineWidth;
flat out vec4 a;     // w the radius
flat out vec4 axis;  // the unit axis, w the length
flat out vec4 x;     // w the true radius
flat out vec4 y;     // w the split
flat out vec4 cA;
flat out vec4 cB;
flat out float line;  // not 0 for a stick drawn by its coverage of the pixels
noperspective out vec3 rayO;  // from a
noperspective out vec3 rayD;
float eyeScale();
float reach(vec3 e, float rho);
void rayThrough(vec4 c, out vec3 near, out vec3 far);
void main() {
    a = endA;
    line = lineWidth;
    float span = length(endB.xyz - endA.xyz);
    axis = vec4((endB.xyz - endA.xyz) / span, span);
    x = frameX;
    y = vec4(cross(axis.xyz, frameX.xyz), endB.w);
    cA = colourA;
    cB = colourB;
    vec3 ea = (gl_ModelViewMatrix * vec4(endA.xyz, 1.0)).xyz;
    vec3 eb = (gl_ModelViewMatrix * vec4(endB.xyz, 1.0)).xyz;
    // A stick showing its whole tube is drawn as one triangle about its quad (see
    // drawObjects): the corners at x -1 its base, about the nearer end (the apex
    // beyond the farther, never behind the eye), those at x 1 its apex.
    bool triangle = faintTriangles > 0.5 && lineWidth > 0.0 && lineWidth <= 0.5;
    if (triangle && ea.z < eb.z) {
        vec3 t = ea;
        ea = eb;
        eb = t;
    }
    vec3 base = corner.x < 0.0 ? ea : eb;
    vec3 view = perspective > 0.5 ? normalize(-base) : vec3(0.0, 0.0, 1.0);
    // the axis as seen, and across it; a rim seen end-on needs only a square
    vec3 axis = eb - ea;
    vec3 along = axis - dot(axis, view) * view;
    float len = length(along);
    if (len > 1e-6 * length(axis))
        along /= len;
    else
        along = normalize(cross(view, abs(view.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0)));
    vec3 side = cross(view, along);
    float rho = endA.w * eyeScale();
    float across = reach(base, rho), ahead = across;
    if (lineWidth != 0.0) {
        // A stick laid over the pixels by its share of them takes those whose centres
        // lie within half a pixel of its outline and between its ends: its quad need
        // reach only a little further (its radius was widened by three quarters of a
        // pixel), a large frame's many thin sticks no more pixels than that.
        float pixel = rho / (0.5 * abs(lineWidth) + 0.75);
        across = reach(base, rho - 0.15 * pixel);
        ahead = min(across, 0.25 * pixel);
    }
    vec3 p = base + corner.x * ahead * along + corner.y * across * side;
    // twice the quad's length and width: the triangle holds it whole
    if (triangle) p = corner.x < 0.0 ? p + corner.y * across * side : 2.0 * eb - ea + 3.0 * ahead * along;
    p.z += rho;  // in front of the tube
    gl_Position = gl_ProjectionMatrix * vec4(p, 1.0);
    vec3 near, far;
    rayThrough(gl_Position, near, far);
    rayO = near - endA.xyz;
    rayD = far - near;
}
)";

// The sign of line picks the mode: 0 is a solid tube, positive weights a pixel by the strip of
// tube inside it, negative spreads the tube over a band of whole pixels. Positive: an axis offset
// of 0.3 pixels and a half width of 0.4 give lo -0.2 and hi 0.4, so a cover of 0.6. Negative: line
// -2 gives a band from -1 to 1, which takes two pixel centres; with a half width of 0.6 each gets
// 0.6, together the tube's width of 1.2. The cover goes into alpha, so these modes need the
// blending that begin() turns on.
const char* kStickFragment = R"(
flat in vec4 a;
flat in vec4 axis;
flat in vec4 x;
flat in vec4 y;
flat in vec4 cA;
flat in vec4 cB;
flat in float line;
noperspective in vec3 rayO;
noperspective in vec3 rayD;
// The side's vertices are lit as litVertex lights them, from what their normals
// (t.x x + t.y y for turn t) share, found once per fragment after lightAt: the
// products of the normal matrix's images of x and y with each other and with the
// light's directions. A thin stick's pixel lights six of them.
vec3 sideN;        // x.x, x.y, y.y
vec2 sideL, sideH;  // x and y with toLight, with halfway
void sideLightAt() {
    vec3 nx = gl_NormalMatrix * x.xyz, ny = gl_NormalMatrix * y.xyz;
    sideN = vec3(dot(nx, nx), dot(nx, ny), dot(ny, ny));
    sideL = vec2(dot(nx, toLight), dot(ny, toLight));
    sideH = vec2(dot(nx, halfway), dot(ny, halfway));
}
vec4 litSide(vec2 t) {
    float unit = inversesqrt(t.x * t.x * sideN.x + 2.0 * t.x * t.y * sideN.y + t.y * t.y * sideN.z);
    vec3 rgb = base;
    float nl = dot(t, sideL) * unit;
    if (nl > 0.0) {
        float sh = gl_FrontMaterial.shininess;
        rgb += nl * diffuse + (sh > 0.0 ? pow(max(dot(t, sideH) * unit, 0.0), sh) : 1.0) * specular;
    }
    return vec4(clamp(rgb, 0.0, 1.0), alpha);
}
// The lit colour of the tube's side at model normal n (across the axis), as the
// cylinder's sides are shaded: vertex k at angle 2 pi k / slices from y towards x.
vec4 sideColour(vec3 n) {
    float turn = atan(dot(n, x.xyz), dot(n, y.xyz));
    if (turn < 0.0) turn += 2.0 * PI;
    turn *= mesh.x / (2.0 * PI);
    float k = floor(turn);
    return mix(litSide(turns[int(k)]), litSide(turns[int(k) + 1]), turn - k);
}
// The mean colour of the tube over the strip of its outline from lo to hi (-1 .. 1
// across it, along `across`; toEye the normal facing the eye), in even steps: what
// a pixel standing for that strip shows of the thick tube, shaded as its sides are
// (the lit normals' own colours would keep only a sliver of the highlight that the
// sides spread over a facet, the same wherever the tube lies in the window). Three
// steps hold a pixel within a few levels of more: the sides are lit at their
// vertices and blended between, and a strip spans few of them. A pixel that holds
// more of the tube takes more steps, as many as two pixels would: three steps over
// the whole tube would give its middle, the highlight of a light behind the eye,
// a third of the pixel, and a stick on a row of pixel centres would look lighter
// than one beside it.
vec4 meanOver(float lo, float hi, vec3 toEye, vec3 across) {
    vec4 sum = vec4(0.0);
    int steps = hi - lo > 1.0 ? 6 : 3;
    for (int i = 0; i < steps; ++i) {
        float f = lo + (float(i) + 0.5) / float(steps) * (hi - lo);
        sum += sideColour(f * across + sqrt(max(1.0 - f * f, 0.0)) * toEye);
    }
    return sum / float(steps);
}
void main() {
    vec3 u = axis.xyz, w = rayO, d = rayD;
    float len = axis.w;
    vec3 wp = w - dot(w, u) * u;  // across the axis
    vec3 dp = d - dot(d, u) * u;
    float dd = max(dot(dp, dp), 1e-30);
    float t0 = -dot(wp, dp) / dd;
    vec3 q = wp + t0 * dp;  // from the axis to the ray's closest approach
    // the model step across the axis of one pixel, at the stick (while every
    // fragment of the block runs)
    vec3 qx = dFdx(q), qy = dFdy(q);
    float unit = max(sqrt(dot(qx, qx) + dot(qy, qy)), 1e-30);
    float h = a.w * a.w - dot(q, q);
    float t = t0 - sqrt(max(h, 0.0) / dd);  // the side facing the eye: the tube's inside is culled
    // A stick a few pixels thick covers each pixel by the share of it that the true
    // tube spans across its axis, in the mean colour of that strip of the tube:
    // the stick's weight then grows with its width at any position in the pixel
    // grid, and the pixel grid picks neither the highlight nor the dark rim.
    bool thin = line != 0.0;
    vec3 toEye = dot(dp, dp) > 1e-12 * dot(d, d) ? -normalize(dp) : y.xyz;
    vec3 across = normalize(cross(u, toEye));
    float off = dot(q, across) / unit, halfWidth = x.w / unit;  // pixels
    float lo = max(off - 0.5, -halfWidth), hi = min(off + 0.5, halfWidth);
    // A band of whole pixels across takes those whose centres fall in it, each for
    // its own pixel's width of the band, the tube stretched over the band: as many
    // pixels in every column wherever the axis falls, their shares adding up to the
    // tube's width. Each shows the tube's shading at the middle of its part, as
    // the pixel centres of thicker sticks show it.
    float band = -0.5 * line, share = 1.0, middle = 0.0;
    if (line < 0.0) {
        // the band's edges on pixel centres, as where its axis runs along a row of
        // them, take the centres on one side (off a little at either side, a rounded
        // one would drop both or keep both)
        float at = off + 1.0 / 32.0;
        bool inBand = at >= -band && at < band;
        share = halfWidth / band;
        middle = clamp(off / band, -1.0, 1.0);
        lo = inBand ? -1.0 : 0.0;
        hi = inBand ? 1.0 : 0.0;
    }
    float s = dot(w + (thin ? t0 : t) * d, u);
    // a stick widened to reach its pixels keeps the depth of its true surface (or,
    // beside it, of its axis): the widening must not lift it out of the balls it
    // joins. A thin one takes the depth of its back: a ball a pixel or two across
    // is not round in depth at its few pixels, and a stick ending in it would tie.
    float back = thin ? x.w / sqrt(dd) : -sqrt(max(x.w * x.w - dot(q, q), 0.0) / dd);
    // (a thin stick's alpha is its share of the pixel: one drawn in passes by its
    // share drops the fragments of the other passes before they are lit)
    float cover = min(line < 0.0 ? share : hi - lo, 1.0);
    vec3 e = place(a.xyz + w + (t0 + back) * d,
                   (thin ? hi > lo && alphaKept(cover) : h >= 0.0) && s >= 0.0 && s <= len);
    vec4 colour = s < y.w ? cA : cB;
    if (wholeMean(line)) {
        // lit once for the stick (see WholeTubeLight): a strip of the tube differs
        // from the whole little at such a share of the pixel, and the shares of the
        // tube add up to its whole
        colour.a *= cover;
        paint(colour, e);
        return;
    }
    lightAt(e, colour);
    sideLightAt();
    if (line < 0.0) {
        colour = sideColour(middle * across + sqrt(max(1.0 - middle * middle, 0.0)) * toEye);
        colour.a *= cover;
    } else if (thin) {
        colour = meanOver(lo / halfWidth, hi / halfWidth, toEye, across);
        colour.a *= cover;
    } else {
        colour = sideColour((wp + t * dp) / a.w);
    }
    paint(colour, e);
}
)";

// Returns 0 when the source does not compile, after printing the driver's log (cut to the buffer)
// and deleting the shader, so the caller owns only a nonzero result.
GLuint compile(GLenum kind, const char* const* sources, int n) {
    GLuint sh = glCreateShader(kind);
    glShaderSource(sh, n, sources, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = "";
        glGetShaderInfoLog(sh, sizeof log, nullptr, log);
        std::fprintf(stderr, "impostor shader: %s\n", log);
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

// The stage sources are joined as strings because #version has to come first and only the shared
// parts carry it. The shared functions therefore appear in both programs, and an edit to kReach or
// kCommon affects balls and sticks alike. Returns 0 on any failure with nothing left to free;
// otherwise the caller owns the program.
GLuint link(const char* vertex, const char* fragment, const char* const* names, int nNames) {
    // each stage one source, the shared functions first (they hold #version)
    std::string v = std::string(kReach) + vertex, f = std::string(kCommon) + fragment;
    const char* vsrc = v.c_str();
    const char* fsrc = f.c_str();
    GLuint a = compile(GL_VERTEX_SHADER, &vsrc, 1), b = compile(GL_FRAGMENT_SHADER, &fsrc, 1);
    // Both stages are compiled before either is checked, so errors in both are printed in one run.
    // Only the stage that succeeded has something to delete.
    if (!a || !b) {
        if (a) glDeleteShader(a);
        if (b) glDeleteShader(b);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, a);
    glAttachShader(p, b);
    // An attribute's position in names becomes its location, so the list must follow the order of
    // the enum: corner at 0, then FIRST and so on. Bindings take effect only when the program is
    // linked, so they have to be made before glLinkProgram.
    for (int i = 0; i < nNames; ++i) glBindAttribLocation(p, (GLuint)i, names[i]);
    glLinkProgram(p);
    // The shaders are still attached, so this only marks them: GL frees them together with the
    // program, and from here on the program is the one handle to look after.
    glDeleteShader(a);
    glDeleteShader(b);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The corners run round the quad as (-1, -1), (1, -1), (1, 1), (-1, 1). The fan in quadIndices()
// needs this round order, and the single triangle of a faint stick needs corners 0 and 3 to have x
// -1 (its base) and corner 1 to have x 1 (its apex).
const float kCorners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};

}  // namespace

// state is 0 before the first call, then 1 for usable or -1 for not. It is set to -1 before the
// checks, so that each early return below is remembered and later calls neither compile again nor
// print the same errors. The first call needs a current GL context.
bool ImpostorPrograms::ready() {
    if (state) return state > 0;
    state = -1;
    // GLSL 1.30 is core from 3.0, fences from 3.2
    const char* version = (const char*)glGetString(GL_VERSION);
    int major = 0, minor = 0;
    // Reads the two leading numbers, so a string starting with 4.6 gives major 4 and minor 6. A
    // string that does not start with a number, as those of OpenGL ES do not, fails the scan and
    // counts as unsupported; so does a null one, which GL returns without a current context.
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
    if (major < 3 || (major == 3 && minor < 2)) return false;
    const char* ballNames[] = {"corner", "ball", "colour"};
    const char* stickNames[] = {"corner",  "endA",   "endB",     "colourA",
                                "colourB", "frameX", "lineWidth"};
    // Seven names for locations 0 to 6. They must stay in step with the pointers set in
    // flushSticks(), where lineWidth is read at SIXTH.
    ball = link(kBallVertex, kBallFragment, ballNames, 3);
    stick = link(kStickVertex, kStickFragment, stickNames, 7);
    // Empties GL's error queue, so that an error raised while building the programs is not taken
    // by a later glGetError for one of its own.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Balls and sticks are offered together or not at all: if one program failed, state stays -1
    // even though the other linked. Callers therefore have to go by ready(), not by a nonzero
    // program.
    if (!ball || !stick) return false;
    state = 1;
    return true;
}

// `most` is the number of objects the caller expects, and it only chooses between a glFlush after
// each run and the backlog's accounting; sending more is not an error. Slice and stack counts are
// clamped to what the shader tables can index, so 300 slices become 256 and 2 become 3. A stick
// has a single stack, since its colour varies only around the tube.
ImpostorBatch::ImpostorBatch(ImpostorPrograms& p, int ballSlices, int ballStacks, int stickSlices,
                             size_t most)
    : programs(p),
      handOverRuns(most <= kHandOverUpTo),
      // finer meshes than the tables hold shade as the finest they hold
      ballMesh{(float)std::clamp(ballSlices, 3, kMaxMesh),
               (float)std::clamp(ballStacks, 2, kMaxMesh)},
      stickMesh{(float)std::clamp(stickSlices, 3, kMaxMesh), 1} {
    // Takes over the memory a former batch left in programs, so that a new batch each frame need
    // not allocate again. A second batch alive at the same time just finds the stores empty and
    // grows its own.
    balls.swap(programs.ballStore);
    sticks.swap(programs.stickStore);
    balls.clear();
    sticks.clear();
}

// What is still queued gets drawn here, so the context must be current and the matrices, lights
// and fog must still be those meant for these objects when the batch goes out of scope.
ImpostorBatch::~ImpostorBatch() {
    flush();
    // the larger memory is kept for the next batch
    if (balls.capacity() > programs.ballStore.capacity()) balls.swap(programs.ballStore);
    // The flush above has emptied both vectors, so only capacity changes hands. The smaller block
    // goes with the batch.
    if (sticks.capacity() > programs.stickStore.capacity()) sticks.swap(programs.stickStore);
}

// Only queues the ball; it is drawn under the GL state in force at the flush. A caller that
// changes the matrices, lights, fog or polygon offset between objects must call flush() first, or
// the queued ones are drawn under the new state. The same holds for sticks. Alpha is 255, which
// reaches the shader as 1.
void ImpostorBatch::ball(const float* c, float r, const float* rgb) {
    balls.push_back({{c[0], c[1], c[2]},
                     r,
                     {impostorByte(rgb[0]), impostorByte(rgb[1]), impostorByte(rgb[2]), 255}});
    // Tested after each push, so the queue is drawn on reaching 4096 and drawObjects gets at most
    // one full run from here.
    if (balls.size() >= kRun) flushBalls();
}

// Takes unlit colours. If the line width is one at which the stick shows its whole tube,
// flushSticks() lights them before drawing; at other widths the fragment shader does it per pixel.
void ImpostorBatch::stick(const float* a, const float* b, float r, float split, const float* ca,
                          const float* cb, const double* x, float trueRadius, float line) {
    const uint8_t rgbA[4] = {impostorByte(ca[0]), impostorByte(ca[1]), impostorByte(ca[2]), 255};
    const uint8_t rgbB[4] = {impostorByte(cb[0]), impostorByte(cb[1]), impostorByte(cb[2]), 255};
    addStick(a, b, r, split, rgbA, rgbB, x, trueRadius, line, false);
}

// For colours that are lit already. The flag keeps flushSticks() from lighting them a second time.
// It matters only for sticks that show their whole tube: the shader is not told of it and lights
// sticks of other widths regardless.
void ImpostorBatch::litStick(const float* a, const float* b, float r, float split,
                             const uint8_t* rgbA, const uint8_t* rgbB, const double* x,
                             float trueRadius, float line) {
    addStick(a, b, r, split, rgbA, rgbB, x, trueRadius, line, true);
}

// Packs the scalars into the fourth components the shader reads: the drawn radius beside end a,
// the split beside end b, the true radius beside the frame vector x. r may be wider than
// trueRadius, as thin sticks are widened to reach their pixels, while depth and coverage come from
// the true one. The split is a distance from a along the axis: the shader uses colour A below it
// and B from there on.
void ImpostorBatch::addStick(const float* a, const float* b, float r, float split,
                             const uint8_t* rgbA, const uint8_t* rgbB, const double* x,
                             float trueRadius, float line, bool lit) {
    sticks.push_back({{a[0], a[1], a[2], r},
                      {b[0], b[1], b[2], split},
                      {rgbA[0], rgbA[1], rgbA[2], rgbA[3]},
                      {rgbB[0], rgbB[1], rgbB[2], rgbB[3]},
                      {(float)x[0], (float)x[1], (float)x[2], trueRadius},
                      line,
                      lit});
    if (sticks.size() >= kRun) flushSticks();
}

// Snapshots the fixed-function lighting so that a tube's colour can be computed on the CPU from
// the values the shader would see. It has to run with the drawing's own lights and matrices in
// place. A non-null material is applied first and stays applied, because the material queries
// below read it back from GL.
TubeLight tubeLightNow(const float* material, int slices) {
    if (material) applyMaterial(material);
    TubeLight t{};
    float v[4];
    // GL hands back the position in eye coordinates, transformed when the light was set, so the
    // model-view matrix stored below must not be applied to it again. The same goes for the spot
    // direction.
    glGetLightfv(GL_LIGHT0, GL_POSITION, t.position);
    // Colour queries write four floats, hence the detour through v: only red, green and blue have
    // room in the three-float fields, and a direct query would write past them.
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, v);
    std::copy(v, v + 3, t.ambient);
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
    std::copy(v, v + 3, t.diffuse);
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, v);
    std::copy(v, v + 3, t.specular);
    glGetLightfv(GL_LIGHT0, GL_CONSTANT_ATTENUATION, &t.attenuation[0]);
    glGetLightfv(GL_LIGHT0, GL_LINEAR_ATTENUATION, &t.attenuation[1]);
    glGetLightfv(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, &t.attenuation[2]);
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &t.spotCutoff);
    glGetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, v);
    std::copy(v, v + 3, t.spotDirection);
    glGetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, &t.spotExponent);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v);
    std::copy(v, v + 3, t.modelAmbient);
    glGetMaterialfv(GL_FRONT, GL_EMISSION, v);
    std::copy(v, v + 3, t.emission);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, v);
    std::copy(v, v + 3, t.materialSpecular);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &t.shininess);
    glGetFloatv(GL_MODELVIEW_MATRIX, t.modelView);
    GLfloat proj[16];
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    // Element 15 is the last of the column-major matrix: 0 for a frustum, 1 for a parallel
    // projection. begin() makes the same test for the shader, and the two have to agree for
    // CPU-lit and shader-lit sticks to match.
    t.perspective = proj[15] == 0;
    t.slices = slices;
    return t;
}

// Balls go before sticks because, where a stick enters a ball and their depths tie, the one drawn
// last takes the pixel. This order holds only within one flush: a run of sticks that fills up is
// drawn on its own while balls may still be queued, so a caller that depends on the order has to
// flush the balls itself.
void ImpostorBatch::flush() {
    flushBalls();
    flushSticks();
}

// Saves the state it changes in members that end() reads, so each begin() needs its end() before
// the next one; a nested call would overwrite the saved values. Uniforms are set anew on each call
// because matrices, fog and offset may have changed since the last flush.
void ImpostorBatch::begin(GLuint program, const float* mesh) {
    // the conventional arrays a caller's batch may have enabled would be read too
    const GLenum kinds[3] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY};
    for (int i = 0; i < 3; ++i) {
        arrays[i] = glIsEnabled(kinds[i]);
        if (arrays[i]) glDisableClientState(kinds[i]);
    }
    // the quads face the eye whichever way their corners run
    culling = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    if (material) applyMaterial(material);
    // glUniform calls act on the program in use, so this must come before them all. A name the
    // linker dropped as unused, such as alphaTest in the ball program, has location -1, which
    // glUniform ignores, so one list of uniforms serves both programs.
    glUseProgram(program);
    GLfloat proj[16];
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    glUniform1f(glGetUniformLocation(program, "perspective"), proj[15] == 0 ? 1.0f : 0.0f);
    glUniform1f(glGetUniformLocation(program, "fogOn"), glIsEnabled(GL_FOG) ? 1.0f : 0.0f);
    glUniform2f(glGetUniformLocation(program, "mesh"), mesh[0], mesh[1]);
    GLfloat mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glUniform1f(glGetUniformLocation(program, "lateral"), eyeScale(mv, 0));
    // thin sticks lay their colour over what is drawn by the share of each pixel
    // they cover (whole sticks and balls give 1)
    blending = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendFrom);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendTo);
    if (program == programs.stick) {
        glUniform1f(glGetUniformLocation(program, "faintTriangles"),
                    programs.faintTriangles ? 1.0f : 0.0f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Each entry is a sine followed by its cosine, the order in which litAt() and litSide() read
    // them. With 8 stacks, rows entry 4 is (1, 0), the equator. The loops include the last index
    // because the shader also reads the entry after the facet's own; with the clamped counts that
    // is at most entry 256, the last of the 257.
    float rows[2 * (kMaxMesh + 1)] = {}, turns[2 * (kMaxMesh + 1)] = {};
    const double pi = 3.14159265358979;
    for (int i = 0; i <= (int)mesh[1] && i <= kMaxMesh; ++i) {
        rows[2 * i] = (float)std::sin(pi * i / mesh[1]);
        rows[2 * i + 1] = (float)std::cos(pi * i / mesh[1]);
    }
    // With 16 slices entry 4 is a quarter turn, (1, 0), and entry 16 is again (0, 1) like entry 0
    // but for rounding, so the last slice blends towards its neighbour without wrapping the index.
    for (int j = 0; j <= (int)mesh[0] && j <= kMaxMesh; ++j) {
        turns[2 * j] = (float)std::sin(2 * pi * j / mesh[0]);
        turns[2 * j + 1] = (float)std::cos(2 * pi * j / mesh[0]);
    }
    glUniform2fv(glGetUniformLocation(program, "rows"), kMaxMesh + 1, rows);
    glUniform2fv(glGetUniformLocation(program, "turns"), kMaxMesh + 1, turns);
    GLfloat factor = 0, units = 0;
    // The shader writes its own depth, which replaces the one GL has offset, so the offset has to
    // be passed on and added there. With the offset disabled both values stay 0 and the depth is
    // unchanged.
    if (glIsEnabled(GL_POLYGON_OFFSET_FILL)) {
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    }
    glUniform2f(glGetUniformLocation(program, "offset"), factor, units);
    // a stick drawn in passes by its share of the pixels (see coverPasses) drops the
    // fragments that the alpha test would drop before lighting them
    GLint test = GL_ALWAYS;
    GLfloat bound = 0;
    if (programs.earlyAlphaTest && glIsEnabled(GL_ALPHA_TEST)) {
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &test);
        glGetFloatv(GL_ALPHA_TEST_REF, &bound);
    }
    // GL_GREATER with a bound of 0.5 gives (1, 0.5), and the shader keeps alpha above 0.49;
    // GL_LESS gives (2, 0.5) and keeps alpha below 0.51. The fixed test then settles what lies
    // within the margin. Functions such as GL_EQUAL give 0, so the shader drops nothing by alpha
    // and leaves it all to GL.
    const float above = test == GL_GREATER || test == GL_GEQUAL ? 1.0f : 0.0f;
    const float below = test == GL_LESS || test == GL_LEQUAL ? 2.0f : 0.0f;
    glUniform2f(glGetUniformLocation(program, "alphaTest"), above + below, bound);
    glEnableVertexAttribArray(CORNER);
}

// Puts back what begin() changed, except that no program is in use afterwards, whatever was in use
// before, and the batch's material stays applied.
void ImpostorBatch::end() {
    glDisableVertexAttribArray(CORNER);
    glUseProgram(0);
    glBlendFunc((GLenum)blendFrom, (GLenum)blendTo);
    if (!blending) glDisable(GL_BLEND);
    if (culling) glEnable(GL_CULL_FACE);
    const GLenum kinds[3] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY};
    // Only arrays that were on are turned on again; begin() left the others alone.
    for (int i = 0; i < 3; ++i)
        if (arrays[i]) glEnableClientState(kinds[i]);
}

namespace {

// The indices of kRun quads (16-bit), each two triangles of a fan about its first
// corner.
const uint16_t* quadIndices() {
    // Built on the first call and shared from then on. A run of 4096 quads has 16384 vertices, so
    // the highest index is 16383 and fits 16 bits; a kRun above 16384 would wrap the indices and
    // draw wrong corners.
    static const std::vector<uint16_t> indices = [] {
        std::vector<uint16_t> v(6 * kRun);
        for (size_t q = 0; q < kRun; ++q) {
            const uint16_t b = (uint16_t)(4 * q);
            // Quad 2, for example, starts at vertex 8 and gives 8, 9, 10 and 8, 10, 11.
            // drawObjects picks entries 0, 1 and 5 of the six for a lone triangle, so this order
            // cannot change without it.
            const uint16_t tri[6] = {b, (uint16_t)(b + 1), (uint16_t)(b + 2),
                                     b, (uint16_t)(b + 2), (uint16_t)(b + 3)};
            std::copy(tri, tri + 6, &v[6 * q]);
        }
        return v;
    }();
    return indices.data();
}

// One object's values at each of its quad's four corners.
template <class T>
struct Corner {
    // The corner and a whole copy of the object lie side by side, so one stride serves all
    // attributes. The attribute pointers are taken from the members' addresses in the first
    // element.
    float corner[2];
    T object;
};

// Draws `objects` as quads (copied to their corners in `scratch`), or as single
// triangles where oneTriangle says so, each run handed over or told to `backlog`
// (`bytes` each quad); `point(first, stride)` sets the pointers of the object
// attributes. (A triangle about a quad has twice its pixels and half its set-up,
// which the drawing thread does: for the faint sticks of a large frame, whose
// pixels cost least, the frame is the quicker.)
template <class T, class SetPointers, class OneTriangle>
void drawObjects(const std::vector<T>& objects, bool handOverRuns,
                 std::vector<unsigned char>& scratch, std::vector<uint16_t>& mixed,
                 GlBacklog& backlog, double bytes, SetPointers point, OneTriangle oneTriangle) {
    const GLsizei stride = sizeof(Corner<T>);
    for (size_t first = 0; first < objects.size(); first += kRun) {
        const size_t n = std::min(kRun, objects.size() - first);
        // Grown before the cast below, since resize may move the memory. It never shrinks here, so
        // after the first full run of the largest object type no more allocation is needed.
        if (scratch.size() < 4 * n * sizeof(Corner<T>)) scratch.resize(4 * n * sizeof(Corner<T>));
        auto* out = reinterpret_cast<Corner<T>*>(scratch.data());
        for (size_t i = 0; i < n; ++i)
            for (int k = 0; k < 4; ++k) {
                Corner<T>& c = out[4 * i + k];
                c.corner[0] = kCorners[2 * k];
                c.corner[1] = kCorners[2 * k + 1];
                c.object = objects[first + i];
            }
        // The pointers lead into client memory, so no array buffer may be bound. GL has read the
        // vertices by the time glDrawElements returns, which is why the next run may overwrite the
        // same scratch.
        glVertexAttribPointer(CORNER, 2, GL_FLOAT, GL_FALSE, stride, out->corner);
        point(&out->object, stride);
        // the corners a triangle leaves out are never read
        const uint16_t* indices = quadIndices();
        size_t count = 6 * n;
        // A run without lone triangles uses the shared index table as it is. Otherwise the run's
        // indices are rebuilt in object order, three or six for each: a triangle at vertex 8 gives
        // 8, 9, 11, the two base corners and one of the two that share the apex.
        if (std::any_of(objects.begin() + first, objects.begin() + first + n, oneTriangle)) {
            mixed.clear();
            for (size_t i = 0; i < n; ++i) {
                const uint16_t* quad = indices + 6 * i;
                if (oneTriangle(objects[first + i]))
                    mixed.insert(mixed.end(), {quad[0], quad[1], quad[5]});
                else
                    mixed.insert(mixed.end(), quad, quad + 6);
            }
            indices = mixed.data();
            count = mixed.size();
        }
        glDrawElements(GL_TRIANGLES, (GLsizei)count, GL_UNSIGNED_SHORT, indices);
        // glFlush starts the GL on the run without waiting for it. The other path only adds up the
        // estimate: a full run of balls counts 4096 * 720 = 2949120 bytes, and a full run of
        // one-triangle sticks 4096 * 550 = 2252800.
        if (handOverRuns)
            glFlush();
        else
            backlog.sent(count / 6.0 * bytes);
    }
}

}  // namespace

// With nothing queued it returns before touching GL, so a flush of an empty batch costs no state
// changes.
void ImpostorBatch::flushBalls() {
    if (balls.empty()) return;
    begin(programs.ball, ballMesh);
    glEnableVertexAttribArray(FIRST);
    glEnableVertexAttribArray(SECOND);
    drawObjects(
        balls, handOverRuns, programs.quadStore, programs.indexStore, programs.backlog, kBallBytes,
        [](const Ball* b, GLsizei stride) {
            // Four floats are read from the three of the centre, so the radius must directly
            // follow the centre in Ball; it arrives as ball.w. The colour bytes are normalised,
            // 255 becoming 1.
            glVertexAttribPointer(FIRST, 4, GL_FLOAT, GL_FALSE, stride, b->centre);
            glVertexAttribPointer(SECOND, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, b->rgb);
        },
        [](const Ball&) { return false; });
    glDisableVertexAttribArray(FIRST);
    glDisableVertexAttribArray(SECOND);
    end();
    // Clearing keeps the capacity, both for the next run and for the store that the destructor may
    // hand it to.
    balls.clear();
}

// Lighting on the CPU comes first, then begin(), the six attributes and the draw. The lighting
// step must stay ahead of drawObjects, which copies the colours into the vertices.
void ImpostorBatch::flushSticks() {
    if (sticks.empty()) return;
    // those that show their whole tube and came unlit are lit here
    auto unlit = [](const Stick& t) { return !t.lit && showsWholeTube(t.line); };
    // The light is read only if some stick needs it, since tubeLightNow() makes a long row of GL
    // queries. One snapshot then serves the whole queue, as all of it is drawn under the same
    // state.
    if (std::any_of(sticks.begin(), sticks.end(), unlit)) {
        const WholeTubeLight light(tubeLightNow(material, stickSlices()));
        for (Stick& t : sticks)
            if (unlit(t)) light.light(t.a, t.b, t.x, t.rgbA, t.rgbB);
    }
    begin(programs.stick, stickMesh);
    const GLuint attrs[6] = {FIRST, SECOND, THIRD, FOURTH, FIFTH, SIXTH};
    for (GLuint a : attrs) glEnableVertexAttribArray(a);
    drawObjects(
        sticks, handOverRuns, programs.quadStore, programs.indexStore, programs.backlog,
        kStickBytes,
        [](const Stick* t, GLsizei stride) {
            // As with balls, each four-float pointer runs on into the scalar stored behind the
            // vector: the radius after a, the split after b and the true radius after x.
            // Reordering the fields of Stick would feed the shader wrong values without any error.
            glVertexAttribPointer(FIRST, 4, GL_FLOAT, GL_FALSE, stride, t->a);
            glVertexAttribPointer(SECOND, 4, GL_FLOAT, GL_FALSE, stride, t->b);
            glVertexAttribPointer(THIRD, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, t->rgbA);
            glVertexAttribPointer(FOURTH, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, t->rgbB);
            glVertexAttribPointer(FIFTH, 4, GL_FLOAT, GL_FALSE, stride, t->x);
            glVertexAttribPointer(SIXTH, 1, GL_FLOAT, GL_FALSE, stride, &t->line);
        },
        [triangles = programs.faintTriangles](const Stick& t) {
            // Has to match the vertex shader's own test of faintTriangles and line width. If only
            // this side chose a triangle, half of the quad would be missing; if only the shader
            // did, two triangles would be sent where one covers the stick. begin() sets the
            // uniform from the same flag.
            return triangles && showsWholeTube(t.line);
        });
    for (GLuint a : attrs) glDisableVertexAttribArray(a);
    end();
    sticks.clear();
}
