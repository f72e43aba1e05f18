// The structure readers reached through readdata, one per format code. Each fills
// phase 0 of the Scene and returns 0, or -1 after logging why (the ICSD reader may
// also return -2, which counts as success).
#pragma once

#include <string>

class Scene;

int readAMCSDfile(const std::string& path, Scene& scene);            // 1
int readChem3Dfile(const std::string& path, Scene& scene);           // 2
int readCMfile(const std::string& path, Scene& scene);               // 4
int readCRYSTINfile(const std::string& path, Scene& scene);          // 5
int readCSSRfile(const std::string& path, Scene& scene);             // 6
int readFDATfile(const std::string& path, Scene& scene);             // 7
int readINPfile(const std::string& path, Scene& scene);              // 8, FEFF or GAMESS
int readCUBEfile(const std::string& path, Scene& scene);             // 9
int readICSDfile(const std::string& path, Scene& scene);             // 10
int readMDLfile(const std::string& path, Scene& scene);              // 11
int readMINCRYSTfile(const std::string& path, Scene& scene);         // 12
int readMOLDAfile(const std::string& path, Scene& scene);            // 13
int readPDBfile(const std::string& path, Scene& scene);              // 14
int readINSfile(const std::string& path, int option, Scene& scene);  // 15
int readVASPfile(const std::string& path, Scene& scene);             // 16
int readWIEN2kfile(const std::string& path, Scene& scene);           // 17
int readXSFfile(const std::string& path, Scene& scene);              // 18
int readXYZfile(const std::string& path, Scene& scene);              // 19
int readASSEfile(const std::string& path, Scene& scene);             // 20
int readSCATfile(const std::string& path, Scene& scene);             // 21
int readMXDORTOfile(const std::string& path, Scene& scene);          // 22
