// The material, opacity and colour values the Properties pages share, without widgets: the
// conversions between a Scene's floats and the integers a page shows, and the write-back
// every page follows. A value goes into the Scene only when the control changed it from its
// first shown form; otherwise the Scene gets its own opening value back, bit for bit.
#pragma once

// A colour channel 0..1 shown as 0..255: rounded (most pages) or truncated (General 2).
int colourToByte(float c);
int colourToByteTruncated(float c);
float byteToColour(int k);

// A material as the pages show it: the red level of each colour and the shininess, in %.
struct MaterialPercent {
    int ambient, diffuse, specular, shininess;
};
MaterialPercent materialPercent(const float mat[13]);

// The opening material with the specular level and the shininess the controls changed.
// Ambient and diffuse have no control: they stay as they were, as do all alphas.
void writeMaterial(const float opening[13], const MaterialPercent& shown,
                   const MaterialPercent& working, float mat[13]);

// An opacity (0..1) shown in percent, and the value written back.
int opacityPercent(float tran);
float writtenOpacity(int working, int shown, float opening);

// A number field: the edited value where it changed, else the opening one.
float writtenValue(float working, float shown, float opening);

bool sameRgb(const int a[3], const int b[3]);
// A colour shown as bytes: the edited one where it changed, else the opening one.
void writeRgb(const int working[3], const int shown[3], const float opening[3], float out[3]);
