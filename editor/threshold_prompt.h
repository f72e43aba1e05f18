// The modal "Threshold" prompt of the merge of duplicate sites.
#pragma once

class wxWindow;

// Asks for the merge threshold, starting from *t. True with *t set on OK; false on
// Cancel, Escape or the close box (nothing is merged then).
bool AskMergeThreshold(wxWindow* parent, float* t);
