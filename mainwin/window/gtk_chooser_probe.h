// For scripts that type a path into the toolkit's file chooser: the chooser is the toolkit's
// own window and reports nothing, so its fields' texts are written as probe lines (see
// test_probe.h) with whether its Open or Save button can be pressed, and a script presses
// Return only once the chooser holds what it typed and takes it.
#pragma once

// Starts the lines; does nothing without the probe log.
void zkProbeChooserFields();
