// The readers take every number in one way, that of model/core/number_words.cpp: the whole
// word or none. A reader that reads a number with the C library's own calls takes its
// first part ("7" of "7<NUL>5", 26 of "0x1A", "inf") and changes the crystal in silence,
// so none of those calls stands in the readers' sources.
#include <dirent.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Files of formats/ that read no number a user's file holds: the writers, which read
// back their own printed text, and the PDF finishing, which reads the PDF the program
// wrote itself.
const std::set<std::string> kNotReaders = {
    "export_cif.cpp",      // reads back the numbers it printed, to find the shortest text
    "project_writer.cpp",  // decodes the %XX escapes of its own names
    "pdf_fill_runs.cpp",   // the PDF content the program wrote
    "pdf_finish.cpp",
};

std::string withoutComments(const std::string& text) {
    // line comments only: the sources keep no number calls in block comments
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("//");
        out += (at == std::string::npos ? line : line.substr(0, at)) + "\n";
    }
    return out;
}

// The sources of formats/ that read what a user gives the program, and the settings file
// a user may edit by hand, which is read as the structure files are.
std::vector<std::string> readerSources() {
    const std::string root = std::string(ZELK_TEST_DIR) + "/..";
    std::vector<std::string> paths;
    if (DIR* d = opendir((root + "/formats").c_str())) {
        for (dirent* e; (e = readdir(d));) {
            const std::string name = e->d_name;
            if (name.size() < 5 || name.substr(name.size() - 4) != ".cpp") continue;
            if (kNotReaders.count(name)) continue;
            paths.push_back(root + "/formats/" + name);
        }
        closedir(d);
    }
    paths.push_back(root + "/model/edit/settings_file.cpp");
    return paths;
}

TEST(OneNumberParser, NoReaderParsesANumberItsOwnWay) {
    // The C library's number calls, and sscanf with a numeric conversion (a sscanf
    // that only splits words reads no number).
    const std::regex call(
        R"(\b(atof|atoi|atol|atoll|strtod|strtof|strtold|strtol|strtoll|strtoul|strtoull|stoi|stol|stoll|stof|stod)\s*\()");
    const std::regex scan(R"(\bsscanf\s*\([^;]*"[^"]*%[0-9]*(l|ll|h)?[dieEfgGuxo][^;]*;)");
    const std::vector<std::string> paths = readerSources();
    EXPECT_GT(paths.size(), 20u);
    for (const std::string& path : paths) {
        std::ifstream in(path);
        ASSERT_TRUE(in.good()) << path;
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = withoutComments(text.str());
        std::smatch m;
        EXPECT_FALSE(std::regex_search(source, m, call))
            << path << " parses a number with " << m.str() << "; use parseWhole, parse_int, "
            << "parse_float, parseDouble or wholeNumber";
        EXPECT_FALSE(std::regex_search(source, m, scan))
            << path << " parses a number with sscanf: " << m.str();
    }
}

}  // namespace
