#include "mainwin/window/app_paths.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/core/safe_file.h"
#include "model/core/settings.h"

namespace {

bool fileExists(const std::string& p) {
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string dirPart(const std::string& p) {
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return std::string();
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

// The target of the link at p, relative targets resolved against the link's directory;
// empty when p is no link or cannot be read.
std::string linkTarget(const std::string& p) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::string();
    std::vector<char> buf(4096 + 1);
    ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size() - 1);
    if (n <= 0) return std::string();
    std::string target(buf.data(), static_cast<size_t>(n));
    if (target[0] != '/') {
        std::string dir = dirPart(p);
        if (dir.empty())
            ;  // the link sits in the current directory: the target is already right
        else if (dir == "/")
            target = "/" + target;
        else
            target = dir + "/" + target;
    }
    return target;
}

bool opensForUpdate(const std::string& p) {
    FILE* f = std::fopen(p.c_str(), "r+");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Through the safe writer: a copy cut short leaves no half settings file behind.
void copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SafeFile out;
    if (!out.open(to)) return;
    if (std::fwrite(text.data(), 1, text.size(), out.fp()) != text.size()) return;
    out.commit();
}

}  // namespace

std::string findProgramPath(const std::string& argv0, const char* pathEnv) {
    std::string path = argv0;
    if (!fileExists(path) && pathEnv) {
        std::string env(pathEnv);
        size_t start = 0;
        while (start <= env.size()) {
            size_t end = env.find_first_of(":;", start);
            if (end == std::string::npos) end = env.size();
            std::string piece = env.substr(start, end - start);
            start = end + 1;
            if (piece.empty()) continue;
            std::string cand = piece;
            if (cand.back() != '/') cand += '/';
            cand += argv0;
            path = cand;
            if (fileExists(cand)) break;
        }
    }
    // Installed programs are usually reached through a link (bin/zelk -> ../lib/zelk/zelk);
    // the data files sit beside the real executable. Chains are followed, loops are not.
    for (int hops = 0; hops < 40; ++hops) {
        std::string target = linkTarget(path);
        if (target.empty()) break;
        path = target;
    }
    return path;
}

std::string programDirOf(const std::string& exePath) {
    std::string dir = dirPart(exePath);
    if (dir.empty()) return "./";
    if (dir.back() != '/') dir += '/';
    return dir;
}

void GetPrefvar(const char* norvaPref, const char* home) {
    std::string defFile = progvar + "ZELK_def.ini";
    if (norvaPref) {
        prefvar = std::string(norvaPref) + "ZELK.ini";
        if (!opensForUpdate(prefvar)) copyFile(defFile, prefvar);
        return;
    }
    std::string dir = home ? std::string(home) + "/.NORVA/" : std::string();
    prefvar = dir + "ZELK.ini";
    if (opensForUpdate(prefvar)) return;
    if (opensForUpdate(defFile)) {
        prefvar = progvar + "ZELK.ini";
        if (!opensForUpdate(prefvar)) copyFile(defFile, prefvar);
        return;
    }
    if (!dir.empty()) ::mkdir(dir.c_str(), 0755);
    copyFile(defFile, prefvar);
}

void GetPrefvar() {
    GetPrefvar(std::getenv("NORVA_PREF"), std::getenv("HOME"));
}
