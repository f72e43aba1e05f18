// The values behind the "General 1" page (light 0 and depth-cueing), without widgets: its
// opening copy (the Scene's own floats), the integers it shows, the depth-order rule of its
// two depth fields, and what it writes into the Scene.
#pragma once

#include <cstdint>

class Scene;

// Light intensity (a colour's red level) as the page shows it, in percent, and back.
int intensityPercent(float c);
float percentIntensity(int percent);

struct General1Values {
    int ambient;   // % of light 0's ambient colour, "Ambient: "
    int diffuse;   // % of its diffuse colour, "Diffuse: "
    int fog_flag;  // 0 or 2: the depth-cueing bit of Scene::flags
    float fog_start, fog_end;
    double light_rot[16];  // the light-direction ball's rotation
};
struct General1Opening {
    float light_rot[16];
    float light_ambient[4];
    float light_diffuse[4];
    float fog_start, fog_end;
    int fog_flag;
};
struct General1Copies {
    General1Opening opening;
    General1Values shown;    // as first shown
    General1Values working;  // bound to the controls
};
General1Copies loadGeneral1(const Scene& s);
// What each group writes: the working value where its control changed it, else the
// opening value. A light colour that is written becomes grey at its percentage (R = G = B);
// its fourth component is never written.
void writeGeneral1Lights(const General1Copies& c, Scene& s);     // light_ambient, light_diffuse
void writeGeneral1Direction(const General1Copies& c, Scene& s);  // light_rot
void writeGeneral1Fog(const General1Copies& c, Scene& s);        // fog_start, fog_end, flags bit 1
void writeGeneral1(const General1Copies& c, Scene& s);           // all of them
void restoreGeneral1(const General1Opening& o, Scene& s);

// A depth field that lost the focus with the starting depth above the ending depth: the
// field just left moves 0.1 beyond the other one. Equal depths are kept. Returns true and
// sets *value (for the field's SetValue) when the field must change.
bool startDepthCorrection(float start, float end, double* value);
bool endDepthCorrection(float start, float end, double* value);
