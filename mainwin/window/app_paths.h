// Where the program finds its data files and the user's settings file. Plain POSIX code, so
// start-up can be tested without a display.
#pragma once

#include <string>

// The executable named by argv0: argv0 itself when it names an existing file, else the
// first existing candidate piece + "/" + argv0 over the pieces of pathEnv (split at ':' and
// ';', empty pieces skipped), else the last candidate (argv0 when there is none). A symbolic
// link is replaced by what it points to; a relative target counts from the link's directory.
std::string findProgramPath(const std::string& argv0, const char* pathEnv);

// The directory part of an executable path, ending with "/" ("./" for a bare name).
std::string programDirOf(const std::string& exePath);

// Sets prefvar (the user settings file) and creates it from progvar + "ZELK_def.ini" when it
// is missing. norvaPref and home are the environment values (null when unset).
void GetPrefvar(const char* norvaPref, const char* home);
// The same with the process environment.
void GetPrefvar();
