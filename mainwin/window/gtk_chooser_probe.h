// For scripts that type a path into the toolkit's file chooser: the chooser is the toolkit's
// own window and reports nothing, so its fields' texts are written as probe lines (see
// test_probe.h), and a script presses Return only once the chooser holds what it typed.
#pragma once

// Starts the lines; does nothing without the probe log.
void zkProbeChooserFields();
