// The colours sections of a grid are painted in: 1024 texels from blue over cyan, green
// and yellow to red, the value at a point of a section (0..1 over the grid's range)
// choosing the texel. The window looks them up in a texture; a PDF paints a section
// by the same table, the value carried along its triangles.
#pragma once

#include <vector>

const int kSectionRampTexels = 1024;

// The texels, three bytes (rgb) each.
std::vector<unsigned char> sectionRamp();
