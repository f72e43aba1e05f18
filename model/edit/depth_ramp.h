// The picture of the depth-cueing range on the "General 1" page: 180 x 72 pixels, six bands
// (red, green, blue, red, green, blue from the top) that keep their full colour up to the
// starting depth and fade to white at the ending depth, on a depth axis from -3 (column 0)
// to 3 (column 180), and the line of the relative intensity (100 % at the top, 0 % at the
// bottom).
#pragma once

const int kRampWidth = 180;
const int kRampHeight = 72;

struct DepthRamp {
    unsigned char rgb[kRampWidth * kRampHeight * 3];  // rows from the top
    bool has_line;       // false when the line would need a division by zero
    int x0, y0, x1, y1;  // line ends in window pixels; may lie outside the ramp
};

// The column of a depth: trunc((d + 3) * 30), 180 from depth 3 on.
int rampColumn(float depth);
void drawDepthRamp(float start, float end, DepthRamp& out);
