// GTK gives a notebook tab the width of its whole label: a long file name makes the tab
// wider than the window, the strip scrolls the current tab out of sight and GTK complains
// of negative sizes. A tab label shortened in its middle keeps the tab within the window
// while the page's text stays whole for the window title.
#pragma once

#include <cstddef>

class wxNotebook;

// The longest a tab label is drawn, in characters; a longer one loses its middle to "...".
const int kTabLabelChars = 32;

// Lets the label of the page's tab give way to the window's width (at most
// kTabLabelChars wide).
void zkEllipsizeTabLabel(wxNotebook* notebook, size_t page);
