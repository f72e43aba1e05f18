#include "model/core/text_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include <string>
#include <vector>

#include "scratch_dir.h"

namespace {

struct Ending {
    const char* name;
    const char* eol;
};
const Ending kEndings[] = {{"LF", "\n"}, {"CR", "\r"}, {"CRLF", "\r\n"}};

// "first", an empty line, "third line" and a last line without a line end.
std::string sample(const char* eol) {
    return std::string("first") + eol + eol + "third line" + eol + "x";
}

TEST(TextIoLineReaders, AllLineEndsGiveTheSameLines) {
    ScratchDir tmp;
    for (const Ending& e : kEndings) {
        SCOPED_TRACE(e.name);
        std::string path = tmp.write(std::string("s_") + e.name, sample(e.eol));

        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::vector<std::string> got;
        std::string s;
        for (int i = 0; i < 4; ++i) {
            int n = read_text_line(s, f);
            EXPECT_EQ(n, (int)s.size());
            got.push_back(s);
        }
        EXPECT_EQ(got, (std::vector<std::string>{"first", "", "third line", "x"}));
        EXPECT_EQ(read_text_line(s, f), 0);
        EXPECT_TRUE(std::feof(f));
        std::fclose(f);

        f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buf[80];
        got.clear();
        for (int i = 0; i < 4; ++i) got.push_back(get_line(buf, sizeof buf, f));
        EXPECT_EQ(got, (std::vector<std::string>{"first\n", "\n", "third line\n", "x"}));
        EXPECT_STREQ(get_line(buf, sizeof buf, f), "");
        EXPECT_TRUE(std::feof(f));
        std::fclose(f);
    }
}

// A NUL inside a line is no line end, nor, read as a C string, the end of the text:
// both readers give it as SUB, and the line goes on after it.
TEST(TextIoLineReaders, ANulIsNoLineEnd) {
    ScratchDir tmp;
    const std::string nul(1, '\0');
    std::string path = tmp.write("nul", "5" + nul + ".64 0 0\n" + nul + "\nlast" + nul);
    const std::vector<std::string> lines = {"5\x1a.64 0 0", "\x1a", "last\x1a"};

    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string s;
    for (const std::string& want : lines) {
        read_text_line(s, f);
        EXPECT_EQ(s, want);
    }
    EXPECT_EQ(read_text_line(s, f), 0);
    std::fclose(f);

    f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[80];
    EXPECT_STREQ(get_line(buf, sizeof buf, f), "5\x1a.64 0 0\n");
    EXPECT_STREQ(get_line(buf, sizeof buf, f), "\x1a\n");
    EXPECT_STREQ(get_line(buf, sizeof buf, f), "last\x1a");
    std::fclose(f);
}

// A line that had its line end leaves the end-of-file indicator clear, even when the
// look-ahead after a final CR meets the end; the next read reports the end.
TEST(TextIoLineReaders, EndOfFileIndicatorOnlyAfterTheEnd) {
    ScratchDir tmp;
    for (const Ending& e : kEndings) {
        SCOPED_TRACE(e.name);
        std::string path = tmp.write(std::string("e_") + e.name, std::string("last") + e.eol);
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buf[16];
        EXPECT_STREQ(get_line(buf, sizeof buf, f), "last\n");
        EXPECT_FALSE(std::feof(f));
        EXPECT_STREQ(get_line(buf, sizeof buf, f), "");
        EXPECT_TRUE(std::feof(f));
        std::fclose(f);
    }
}

TEST(TextIoLineReaders, GetLineCutsLongLinesAndResumesAtTheNextLine) {
    ScratchDir tmp;
    const std::string l78(78, 'a'), l79(79, 'b'), l100(100, 'c');
    for (const Ending& e : kEndings) {
        SCOPED_TRACE(e.name);
        std::string path = tmp.write(std::string("l_") + e.name,
                                     l100 + e.eol + l79 + e.eol + l78 + e.eol + "next" + e.eol);
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buf[80];
        EXPECT_EQ(std::string(get_line(buf, 80, f)), l100.substr(0, 79));  // no line end
        EXPECT_EQ(std::string(get_line(buf, 80, f)), l79);                 // no room for it
        EXPECT_EQ(std::string(get_line(buf, 80, f)), l78 + "\n");
        EXPECT_STREQ(get_line(buf, 80, f), "next\n");
        std::fclose(f);
    }
}

TEST(TextIoLineReaders, TinyBuffersStayTerminatedAndConsumeTheLine) {
    ScratchDir tmp;
    std::string path = tmp.write("tiny", "abc\r\ndef\n");
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[4] = {'z', 'z', 'z', 'z'};
    EXPECT_STREQ(get_line(buf, 1, f), "");
    EXPECT_STREQ(get_line(buf, 2, f), "d");
    EXPECT_STREQ(get_line(buf, 4, f), "");
    EXPECT_TRUE(std::feof(f));
    std::fclose(f);
}

TEST(TextIoLineReaders, StringReaderTakesLinesOfAnyLength) {
    ScratchDir tmp;
    const std::string longLine(20000, 'q');
    std::string path = tmp.write("long", longLine + "\r\nshort");
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string s;
    EXPECT_EQ(read_text_line(s, f), 20000);
    EXPECT_EQ(s, longLine);
    EXPECT_EQ(read_text_line(s, f), 5);
    EXPECT_EQ(s, "short");
    std::fclose(f);
}

// Lines of every length up to a few stream buffers, with all line ends, so that line
// ends (a CR LF pair too) fall on every place of the stream's buffer; formatted reads
// and a pushed-back character in between, as the project reader does them.
TEST(TextIoLineReaders, LinesAcrossTheStreamBufferAndMixedReads) {
    ScratchDir tmp;
    std::string text;
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
        std::string l(static_cast<size_t>((i * 37) % 9000), static_cast<char>('a' + i % 26));
        lines.push_back(l);
        text += l + kEndings[i % 3].eol;
    }
    text += "42 7.5\nrest\r\n";
    std::string path = tmp.write("many", text);
    FILE* f = open_text_file(path);
    ASSERT_NE(f, nullptr);
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(read_text_line(s, f), static_cast<int>(lines[i].size())) << i;
        ASSERT_EQ(s, lines[i]) << i;
        if (i % 500 == 7) {  // a character looked at and given back
            int c = std::getc(f);
            ASSERT_NE(c, EOF);
            std::ungetc(c, f);
        }
    }
    int n = 0;
    double x = 0;
    ASSERT_EQ(std::fscanf(f, "%d %lf", &n, &x), 2);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(x, 7.5);
    read_text_line(s, f);  // the rest of the number line
    EXPECT_EQ(s, "");
    read_text_line(s, f);
    EXPECT_EQ(s, "rest");
    EXPECT_EQ(read_text_line(s, f), 0);
    EXPECT_TRUE(std::feof(f));
    close_text_file(f);
}

// A line over the limit ends the stream at once, for both readers, and the innermost
// scope learns which line of which file it was; an outer scope hears nothing of it.
TEST(TextIoLineReaders, OverlongLineEndsTheStreamAndNamesTheLine) {
    ScratchDir tmp;
    const std::string text = "one\ntwo\n" + std::string(kMaxLineLength + 1, 'q') + "\nfour\n";
    std::string path = tmp.write("over", text);
    for (int reader = 0; reader < 2; ++reader) {
        SCOPED_TRACE(reader == 0 ? "read_text_line" : "get_line");
        LineLimitScope outer;
        {
            LineLimitScope inner;
            FILE* f = open_text_file(path);
            ASSERT_NE(f, nullptr);
            std::string s;
            char buf[64];
            int lines = 0;
            while (reader == 0 ? (read_text_line(s, f), !(s.empty() && std::feof(f)))
                               : (get_line(buf, sizeof buf, f), buf[0] != '\0'))
                ++lines;
            close_text_file(f);
            EXPECT_EQ(lines, 3);  // one, two and the cut line; "four" is never reached
            EXPECT_TRUE(inner.exceeded());
            EXPECT_NE(inner.message().find("Line 3 of (" + path + ")"), std::string::npos)
                << inner.message();
        }
        EXPECT_FALSE(outer.exceeded());
        EXPECT_EQ(outer.message(), "");
    }
    // A line of exactly the limit is read whole.
    std::string exact = tmp.write("exact", std::string(kMaxLineLength, 'q') + "\nend\n");
    LineLimitScope scope;
    FILE* f = open_text_file(exact);
    ASSERT_NE(f, nullptr);
    std::string s;
    EXPECT_EQ(read_text_line(s, f), (int)kMaxLineLength);
    read_text_line(s, f);
    EXPECT_EQ(s, "end");
    close_text_file(f);
    EXPECT_FALSE(scope.exceeded());
}

// Only regular files open: a directory, a named pipe (without blocking) and a device
// are refused.
TEST(TextIoOpen, OnlyRegularFilesOpen) {
    ScratchDir tmp;
    std::string fifo = tmp.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& p : {tmp.dir(), fifo, std::string("/dev/zero"),
                                 std::string("/dev/null"), tmp.file("missing")}) {
        SCOPED_TRACE(p);
        errno = 0;
        FILE* f = open_text_file(p);
        EXPECT_EQ(f, nullptr);
        if (f) close_text_file(f);
        EXPECT_NE(errno, 0);
    }
    FILE* f = open_text_file(tmp.write("plain", "x\n"));
    ASSERT_NE(f, nullptr);
    close_text_file(f);
}

// What is kept about an open stream goes with its close: opening files one after
// another holds nothing beyond the streams open.
TEST(TextIoOpen, ClosingForgetsTheStream) {
    ScratchDir tmp;
    const size_t before = open_text_file_count();
    std::vector<FILE*> open;
    for (int i = 0; i < 3; ++i) {
        open.push_back(open_text_file(tmp.write("f" + std::to_string(i), "a\nb\n")));
        ASSERT_NE(open.back(), nullptr);
    }
    EXPECT_EQ(open_text_file_count(), before + 3);
    std::string s;
    read_text_line(s, open[1]);  // the last lookup names a stream about to close
    for (FILE* f : open) EXPECT_EQ(close_text_file(f), 0);
    EXPECT_EQ(open_text_file_count(), before);
    EXPECT_EQ(close_text_file(nullptr), 0);
    // A stream opened at a freed address starts counting its lines afresh.
    LineLimitScope scope;
    FILE* f = open_text_file(tmp.write("long", "x\n" + std::string(kMaxLineLength + 1, 'q')));
    ASSERT_NE(f, nullptr);
    while (read_text_line(s, f) > 0 || !std::feof(f)) {
    }
    close_text_file(f);
    EXPECT_NE(scope.message().find("Line 2 of"), std::string::npos) << scope.message();
    EXPECT_EQ(open_text_file_count(), before);
}

struct PathCase {
    const char* stored;  // as in the project file
    const char* base;    // the project file
    const char* absolute;
};

TEST(TextIoPaths, RelativeAndAbsoluteFormsConvertBothWays) {
    const PathCase cases[] = {
        {"../b/x.ffe", "/data/a/c/p.zlk", "/data/a/b/x.ffe"},
        {"x.ffe", "/data/a/p.zlk", "/data/a/x.ffe"},
        {"d/e/x.grd", "/data/a/p.zlk", "/data/a/d/e/x.grd"},
        {"../../other/my grid.cube", "/home/u w/p/q/s.zlk", "/home/u w/other/my grid.cube"},
        {"x", "/p.zlk", "/x"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.stored);
        std::string p = c.absolute;
        toRelativePath(p, c.base);
        EXPECT_EQ(p, c.stored);
        toAbsolutePath(p, c.base);
        EXPECT_EQ(p, c.absolute);
    }
}

TEST(TextIoPaths, AbsolutePathResolvesDotsOnlyAndExpandsNothing) {
    const struct {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"./x/../y.ffe", "/data/a/c/y.ffe"},      {"../../../../../x", "/x"},
        {"$HOME/x.ffe", "/data/a/c/$HOME/x.ffe"}, {"~/x.ffe", "/data/a/c/~/x.ffe"},
        {"${PATH}/..//x", "/data/a/c/x"},         {"/elsewhere/./q.ffe", "/elsewhere/q.ffe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        std::string p = c.stored;
        toAbsolutePath(p, "/data/a/c/p.zlk");
        EXPECT_EQ(p, c.expected);
    }
}

}  // namespace
