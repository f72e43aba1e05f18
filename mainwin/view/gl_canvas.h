// The 3-D view of a main window: one canvas shared by all tabs, drawing the
// Scene of the selected tab from six display lists, and turning mouse, keys and
// the animation timer into view changes and picks.
#pragma once

#define GL_GLEXT_PROTOTYPES
#include <wx/glcanvas.h>
#include <wx/timer.h>

#include <GL/glu.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mainwin/view/bitmap_font.h"
#include "mainwin/view/face_batch.h"
#include "mainwin/view/impostors.h"
#include "mainwin/view/kept_frame.h"
#include "mainwin/view/occlusion_map.h"
#include "mainwin/view/page_cover.h"
#include "mainwin/view/page_passes.h"
#include "mainwin/view/view_listener.h"
#include "model/math/matrix4d.h"

class Scene;
class Crystal;
class PickGeometry;
struct ScreenScale;
class BallBatches;
class wxDialog;
struct _ATOM_SPIN;
struct _LATTICEPL;
struct IsoTriangle;
struct ListShapes;

// Attribute list of the view's GL canvas (room for 20 entries).
extern int gl_attrib[20];

// Fixed display-list numbers.
enum {
    LIST_CELL = 1,
    LIST_ATOMS = 2,
    LIST_BONDS = 3,
    LIST_POLYHEDRA = 4,
    LIST_COMPASS = 5,
    LIST_PLANES = 6,
    LIST_BALL = 7,        // unit sphere at the atom resolution, called by list 2
    LIST_STICK = 8,       // unit cylinder at the bond resolution, called by list 3
    LIST_ATOMS_REST = 9,  // the atoms of list 2 that are not drawn in batches
    LIST_BONDS_REST = 10  // the bonds of list 3 that are not drawn in batches
};

// Mouse modes, rotation modes and axis modes of the side panel.
enum { MOUSE_ROTATE, MOUSE_SELECT, MOUSE_MAGNIFY, MOUSE_DISTANCE, MOUSE_TRANSLATE, MOUSE_ANGLE };
enum { ROT_DRAG, ROT_CLICK, ROT_PUSH, ROT_RANDOM };
enum { AXIS_FREE, AXIS_X, AXIS_Y, AXIS_Z };

struct ATOMX;

class zkGLCanvas : public wxGLCanvas {
  public:
    int lineScale;
    wxTimer timer;
    GLFont font;
    // The window that follows the view's key changes; null: none.
    ViewListener* listener;
    Scene* scene;
    int width, height;
    double aspect;
    double fitFactor;
    float rotationStep;
    float rotationAxis[3];
    int mouseMode;
    int rotationMode;
    int axisMode;
    GLuint rampTexture;
    unsigned char rubberBandColor[3];
    int dragging;
    int rubberBand[4];  // x, w, y, h in window pixels

    static Matrix4d randomRot;
    static int counter;

    // The per-document dialogs that follow picks (Vectors, Geometrical Parameters)
    // belong to another part of the program, which installs these; null: none.
    static void (*onAtomSelected)(wxDialog* dialog);
    static void (*onDistancePicked)(wxDialog* dialog);
    static void (*onAnglePicked)(wxDialog* dialog);

    zkGLCanvas(wxWindow* parent, ViewListener* listener, int id = -1,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = 0, const wxString& name = "GLCanvas", int* attribList = nullptr);
    ~zkGLCanvas() override;

    // False when the process's limits leave too little address space at start for the GL
    // driver to draw (startRoomFor): views made then have no GL context, and draw nothing.
    static bool draws;
    // Why the view does not draw, said at start; the exports say it too.
    static std::string whyNotDrawn;
    // Why no image can be drawn for `path` now that MakeCurrent() failed: the limit the
    // view does not draw under, or that it is not on screen.
    static std::string nothingToExport(const std::string& path);

    // Makes the view's GL context current; false while the window is not yet on screen,
    // and always when the view does not draw.
    bool MakeCurrent();
    bool HasContext() const { return context != nullptr; }
    wxGLContext* GetGLContext() const { return context; }
    // A Scene that can be drawn: set and holding at least one phase.
    bool HasContent() const;

    void InitCanvas();
    void SetGLFont(int size);
    void SetProjection();

    // display lists
    void set_display_List(Scene& s);
    void create_Cell_List(Scene& s);
    void CreatAtomList(Scene& s);
    void CreatBondList(Scene& s);
    // The polyhedra changed: their batch is built again for the next frame, list 4
    // when something replays it.
    void CreatePolyList(Scene& s);
    void create_HKL_list(Scene& s);
    // One lattice plane with its edges, as list 6 draws it: after the state the list
    // sets first, and before the state it leaves (which it sets without planes too).
    void beginLatticePlanes(Scene& s);
    void drawLatticePlane(Scene& s, size_t m);
    void endLatticePlanes();
    // The model within the compass: everything but the compass and its labels.
    void drawModel(Scene& s, int mode);
    void create_Axis_List(Scene& s, float (*axisEnds)[3], int showAxis, int formatCode,
                          char (*labels)[2]);
    // Plain balls and lit sticks in vertex-array batches, each tessellated by its
    // size on the screen; drawing only (feedback and list drawing replay lists 2, 3).
    void drawBatchedAtoms(Scene& s);
    void drawBatchedBonds(Scene& s);
    // After a pick: the lists that show selected objects differently, compiled
    // anew; the named per-object lists only once something replays them.
    void showSelection(Scene& s);
    // Lists 2, 3 and 4 (every atom, bond and polyhedron under its name, at full
    // resolution) are compiled only when feedback or list drawing replays them:
    // drawn frames take the same objects from the batches, and for a large
    // structure the compiled lists hold hundreds of megabytes. Repaint calls this
    // before it replays them.
    void compileNamedLists(Scene& s);
    void set_lights(Scene& s);
    void set_material(int kind, Scene& s);
    // Sections, then the isosurface over them.
    void create_Isosurface(Scene& s);
    // The opaque section polygons, and the translucent isosurface in depth order.
    void drawSections(Scene& s);
    void drawIsosurface(Scene& s);
    // The n triangles from list on, in that order, as drawIsosurface draws them, under
    // the blending and depth writes in force.
    void drawIsoTriangles(Scene& s, IsoTriangle* const* list, size_t n);

    // drawing, picking, tiling
    void Repaint(Scene& s, double aspect, int mode, GLFont& font);
    int PickUpObj(int x, int y, int w, int h, Scene& s, double aspect, int mode, int flags,
                  GLFont& font);
    // The pick geometry of the view as Repaint draws it.
    PickGeometry pickGeometry(const Scene& s, double aspect);
    // Fills buffer (n*w x n*h RGB pixels, top row first) with the view drawn in
    // offscreen tiles as large as the GL allows, or else in n x n window-sized
    // tiles; false when no tile buffer could be had (buffer untouched), or when the work
    // was asked to stop (zkLog::StopAsked(), heard after each tile and within it).
    bool SaveImage(Scene& s, double aspect, unsigned char* buffer, int n, int mode, GLFont& font);
    // Largest side of the offscreen tiles of SaveImage: 0 as large as the GL allows,
    // a positive number at most that many pixels, negative window-sized tiles only.
    int tileLimit = 0;
    // Drawn frames send plain balls and sticks in batches; false replays the
    // named per-object lists instead (the same picture at full resolution).
    bool batchedDrawing = true;
    // Set while a vector export draws: the named lists then tessellate each ball
    // and stick by its size on the page instead of at the settings' resolution.
    // setPageShapes(false) frees the meshes it made. depthSorted: the page is
    // sorted by the depth of each piece alone (no splitting where pieces cross), so
    // that pieces over a ball are moved to sort against it as they lie.
    // sides: the lattice planes of a page drawn in passes (see page_passes.h), which
    // pieces moved in depth do not cross.
    void setPageShapes(bool on, bool depthSorted = true, std::vector<PlaneEquation> sides = {});
    // The pass of a page over lattice planes that a repaint draws; null: all at once.
    const PagePass* pagePass = nullptr;
    // Set while a vector page draws its dot surfaces apart: the named lists then
    // compile the atoms without their dots.
    bool pageWithoutDots = false;
    // Batched frames draw small balls and thin sticks as shaded impostors where the
    // GL runs the programs; false tessellates them (tiled export does).
    bool impostorDrawing = true;
    // Batched frames with translucent lattice planes (as many as mostRegionPlanes() in
    // plane_sides.h) draw the regions between the planes back to front, the faces and
    // the isosurface cut at them, as the vector page does; false sorts the planes'
    // pieces among the faces by depth alone and draws the isosurface after them (for
    // comparison). Takes effect when the faces are next batched.
    bool planeRegionDrawing = true;
    // Set while a raster export draws at the stacks and slices it raises: the lists
    // then say nothing of drawing fewer than the raised numbers.
    bool exportResolution = false;
    // Whether the impostor programs build in the view's context (made current).
    bool impostorsAvailable() { return impostorPrograms.ready(); }
    // Batched frames of large structures leave out the balls and sticks that the
    // nearer ones are sure to hide (the picture is the same); false sends them all.
    bool cullHidden = true;
    // Balls and sticks left out of the last batched frame as hidden.
    size_t culledLastFrame = 0;
    // Every request to paint again but the one a change of the selection makes is
    // taken as a change of more than the selection (see paintFrame).
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // Draws the present picture into the back buffer, as OnPaint shows it. Where
    // only the selection changed since the last frame of a large structure, just
    // the part of the window it touches is drawn again, over a copy of that frame.
    // False when the work drawing it was asked to stop (zkLog::StopAsked(): a first
    // picture the user stops): the frame is left unfinished, to be drawn whole next time.
    bool paintFrame();
    // Draws the present picture now and shows it, as a paint of the window does; false,
    // with nothing shown, when the work drawing it was asked to stop.
    bool drawNow();
    // Frames the view has shown so far.
    unsigned long framesShown = 0;
    // Structures of at least this many batched balls and sticks keep their frames.
    size_t keepFramesFrom = 20000;
    // The window part (x, y, width, height) the last paintFrame drew anew; all zero
    // when it drew the whole window.
    int lastPartial[4] = {0, 0, 0, 0};

    // events
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnMouseEvent(wxMouseEvent& event);
    void OnKeyEvent(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnSelectObjects(int flags);

  private:
    wxGLContext* context;
    bool banding = false;  // a rubber band is being dragged
    // slices and stacks of LIST_BALL and of the shapes lists 2 and 9 hold whole, and
    // of LIST_STICK (see listResolution)
    std::pair<int, int> listBall{-1, -1}, listStick{-1, -1};
    std::vector<uint32_t> batchedAtoms;  // atoms drawn by drawBatchedAtoms
    std::vector<uint32_t> batchedBonds;  // bonds drawn by drawBatchedBonds
    const void* batchCrystal = nullptr;  // the phase the two belong to
    ImpostorPrograms impostorPrograms;
    // What the nearer balls and sticks of a frame hide.
    OcclusionMap occlusion;
    struct {
        std::vector<uint32_t> order;
        std::vector<uint8_t> bands;
        std::vector<uint32_t> shown;              // the shown shapes, as the pass hands them over
        std::vector<std::vector<uint32_t>> held;  // shown sticks, by the band they wait for
    } cullScratch;  // kept from frame to frame: fresh pages each frame cost more than the pass
    bool sticksSent = false;  // this frame's sticks went with its balls
    // The most slices and stacks of the frame's sticks drawn as meshes: the settings
    // as drawn, fewer where the sticks' meshes would pass kMostFrameMeshVertices.
    std::pair<int, int> frameStickMesh(Scene& s, const ScreenScale& screen, bool shaded);
    // Sends the balls (into balls) and sticks that no nearer ones hide, nearest first;
    // false (and nothing sent) when the frame is drawn without looking for hidden ones.
    bool sendShown(Scene& s, const ScreenScale& screen, bool shaded, bool turning,
                   BallBatches& balls);
    // The last frame of a large structure, and what changed since: see paintFrame.
    KeptFrame keptFrame;
    std::vector<double> keptView;   // the view it shows
    bool contentChanged = true;     // more than the selection changed since
    bool selectionOnly = false;     // the selection changed since
    bool selectionRefresh = false;  // the next Refresh is the selection's
    bool bandRefresh = false;       // a Refresh for the rubber band alone (drawn over the frame)
    std::vector<uint32_t> selectedAtomsShown, selectedBondsShown;  // as last compiled
    std::vector<uint32_t> changedAtoms, changedBonds;              // since the kept frame
    float pickLinesShown[4] = {0, 0, 0, 0};  // window box of the pick lines drawn
    bool pickLinesWereShown = false;
    bool partialOn = false;              // the batches leave out what lies outside partialBox
    float partialBox[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 in window pixels
    std::vector<double> viewKey(const Scene& s) const;
    // The window box that the selection's change touches; false if it is not known
    // or not worth a partial frame.
    bool selectionDamage(Scene& s, const ScreenScale& screen, float* box);
    // The window box of the pick lines Repaint draws; false when it draws none.
    bool pickLinesBox(Scene& s, const ScreenScale& screen, float* box) const;
    // Whether a ball (stick ends) of radius r reaches into partialBox.
    bool inPartial(const ScreenScale& screen, const float* a, const float* b, float r) const;
    // The same from window positions: the ends' and how far around them is drawn.
    bool inPartial(float xa, float ya, float xb, float yb, float reach) const;
    // Each atom's window position and the radius there of a stick of radius r,
    // found once for the sticks of a partial frame (each atom ends several).
    struct AtomInWindow {
        float x, y, stickPx;
        bool placed;  // in front of the eye
    };
    static void placeAtoms(const Crystal& c, const ScreenScale& screen, float r,
                           std::vector<AtomInWindow>& out);
    bool bondInPartial(const Crystal& c, const std::vector<AtomInWindow>& atoms, size_t j) const;
    // Polyhedron faces and lattice planes of drawn frames, with their edges; rebuilt
    // when their lists are, sorted again when a rotation has ended.
    FaceBatch faceBatch;
    bool faceBatchStale = true;
    const void* faceBatchScene = nullptr;
    double triangleSortRow[4] = {0, 0, 0, 0};  // isosurface last sorted for this
    const void* triangleSortScene = nullptr;
    bool forceSort = false;  // the animation asks for its periodic re-sort
    void buildFaceBatch(Scene& s);
    // While a drag or the animation turns the view the translucent order is kept;
    // every other frame puts it right for the rotation it shows.
    bool sortHeld() const;
    // A drag is turning the view; its release draws the still picture.
    bool dragTurning() const;
    void sortTranslucent(Scene& s);
    // The opaque faces, or the translucent ones with their edges and the isosurface.
    void drawBatchedFaces(Scene& s, bool translucent);
    // The translucent lattice planes that part the batch's translucent faces and the
    // isosurface into regions (see face_regions.cpp); empty when the faces are drawn
    // in one depth order and the isosurface after them.
    std::vector<PlaneEquation> facePlanes;
    bool partsFacesByPlanes(Scene& s);
    void drawFaceRegions(Scene& s);
    // The isosurface's triangles in each region of facePlanes (numbered as the batch's),
    // back to front; a triangle that crosses a plane in each region it reaches. Made
    // again after the triangles are sorted or the batch is built.
    std::vector<std::vector<IsoTriangle*>> isoRegions;
    bool isoRegionsStale = true;
    std::pair<IsoTriangle* const*, size_t> isoRegionsOf{nullptr, 0};  // the list they part
    void partIsosurface(Scene& s);
    bool namedListsStale = true;  // lists 2, 3 and 4 empty or older than the structure
    // Empties lists 2, 3 and 4 (their memory goes back) until they are replayed.
    void dropNamedLists();
    void compileNamedAtoms(Scene& s);
    void compileNamedBonds(Scene& s);
    void compileNamedPolyhedra(Scene& s);
    std::vector<const void*> polySelectionShown;  // selected polyhedra in the face batch
    // The split of atoms (bonds) between the batches and the list of the rest.
    void compileAtomsRest(Scene& s);
    void compileBondsRest(Scene& s);
    // With `count`, nothing is drawn: the shapes the list would hold are counted.
    void emitAtom(Scene& s, size_t i, GLUquadric* q, ListShapes* count = nullptr);
    void emitBond(Scene& s, size_t j);
    // Vector export: a ball mesh list per resolution, and the one each atom takes.
    bool pageShapes = false, pageDepthSorted = true;
    std::vector<PlaneEquation> pageSides;
    std::map<std::pair<int, int>, GLuint> pageSpheres;
    std::vector<GLuint> pageBall;
    // finer spheres for the window's large balls (see roundBallResolution), at the
    // size they had when the named lists were compiled
    std::map<std::pair<int, int>, GLuint> roundSpheres;
    // The balls of the page, which the faces, edges and sticks over them sort against.
    std::unique_ptr<PageCover> pageCover;
    std::unordered_map<const ATOMX*, int> pageBallOf;
    std::vector<std::pair<int, int>> pageStickCut;  // slices and pieces of each stick
    int pageBallAt(const ATOMX* a) const;
    // A stick of the page from its ends' balls outwards, colour changing at split.
    void emitPageStick(Scene& s, size_t j, const float* colourA, const float* colourB, float split);
    void planPageAtoms(Scene& s);
    void planPageBonds(Scene& s);
    static wxPoint mousePos;
    static wxPoint prevPos;
    static _LATTICEPL* dragPlane;

    void readSize();
    void drawRubberBand();
    void rotateByDrag(const wxPoint& p);
    void onLeftUp(int flags);

    wxDECLARE_EVENT_TABLE();
};

// How far in front of the eye a frame places the model's centre: its modelview starts
// with this shift along -z, then the model's transform.
const float kEyeDistance = 5;

// Multiplies the modelview by the model's transform of a frame: shift, zoom (depth
// squashed above zoom 3), perspective depth, rotation, centring.
void applyModelTransform(const Scene& s);
// The window scale of the model as a frame draws it (the current projection and
// viewport, the modelview of Repaint); the GL's matrices are left as they were.
ScreenScale modelScreenScale(const Scene& s);

// Drawing routines shared by the display lists.
void drawVacancy(float radius, int slices, int stacks, float occupancy);
void drawDotSphere(float radius, int slices, int stacks);
void drawSolidSpin(GLUquadric* q, float atomRadius, int slices, _ATOM_SPIN* spin, float scale);
void drawEllipseOutline(float radius, float width, int slices, int stacks, int lineScale);
// A solid sphere made of quad-strip bands about the z axis, each band opened by
// a normal so that the lists holding it replay safely in selection and feedback mode.
void drawSolidSphere(float radius, int slices, int stacks);
// Vector output is sorted by depth alone: the model is drawn in the depth range from
// this value to 1 and the compass in front of it, from 0 to this value.
const double kCompassDepth = 0.1;
// gl2ps writes runs of PDF triangles of one alpha under the first one's alpha, so
// that a face next to another of a different alpha took the other's. The first
// corner of a translucent face drawn into feedback gets this alpha instead, a
// hair off the face's own: gl2ps then carries each corner's alpha in the file.
inline float feedbackCornerAlpha(float alpha) {
    const float hair = 1.0f / 1024;
    return alpha >= hair ? alpha - hair : alpha + hair;
}
// Root of the chi-square quantile (3 degrees of freedom) for a probability in
// percent, clamped to the table's 1..99.
float ellipsoidRadius(int probability);
