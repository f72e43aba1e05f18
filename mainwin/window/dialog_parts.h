// What the per-document dialogs share on the program's side: the six polyhedron-style
// images and the standard row of Apply, Cancel and OK buttons.
#pragma once

class wxBitmap;
class wxBoxSizer;
class wxWindow;

// Loads the images of the six polyhedron drawing styles from the program directory
// ("img/poly_style_0.png" to "img/poly_style_5.png"), once at start-up; a missing image
// stays empty.
void ReadStaticImage();
// The image of polyhedron style i (0 to 5), empty until loaded.
const wxBitmap& polyStyleImage(int i);

// The button row Apply, Cancel, OK, which Tab takes in that order; the caller adds the
// row to its layout.
wxBoxSizer* CreateBtnSizer(wxWindow* parent);
