// The settings file "ZELK.ini": the settings globals (model/core/settings.h) read at
// start-up and written back at exit, 41 lines in a fixed layout, the first the version.
#pragma once

// Reads the settings globals from prefvar; 0, after an error, when the file cannot be
// opened. A file of another version is passed over for "ZELK_def.ini" in the program
// directory; lines of the user file that are missing or refused keep the values of that
// file, or the built-in ones. Every value is read whole, as the readers read a number, and
// held to the range its Preferences field or project record holds: a value that is no
// such number, or a line without as many numbers as it holds values, keeps its default,
// with a line in the log that names the file, the line and the text refused. The default
// is then what the file gets back at exit.
int load_default_pref();
// Writes the settings globals to prefvar, each decimal number with its line's decimals, or
// more where fewer would read back as another value; false when writing failed.
bool save_default_pref();

// The line of the settings file that holds the main window's place, its size and the
// height of its log panel.
const int kWindowPlaceLine = 17;
