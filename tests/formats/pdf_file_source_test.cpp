// The file source given to libqpdf, step by step beside qpdf's own file source, over
// text whose lines end every way and straddle the blocks it is read in.
#define POINTERHOLDER_TRANSITION 4
#include "formats/pdf_file_source.h"
#include "formats/pdf_finish.h"

#include <gtest/gtest.h>
#include <qpdf/FileInputSource.hh>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TempFile {
    FILE* fp = std::tmpfile();
    ~TempFile() {
        if (fp) std::fclose(fp);
    }
};

// Lines of every length ending in \n, \r, \r\n or runs of them, past several blocks.
std::string linesText() {
    std::string text;
    const char* ends[] = {"\n", "\r", "\r\n", "\n\n\r", "\r\r\n\n"};
    for (int k = 0; text.size() < 300000; ++k) {
        text.append((size_t)((k * 7919) % 9000), (char)('a' + k % 26));
        text += ends[k % 5];
    }
    return text + "no end of line";
}

TEST(PdfFileSource, ReadsAsQpdfsOwnSource) {
    const std::string text = linesText();
    // each its own file: qpdf's reads where the file stands
    TempFile theirFile, ourFile;
    for (FILE* fp : {theirFile.fp, ourFile.fp}) {
        ASSERT_TRUE(fp);
        ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), fp), text.size());
        std::rewind(fp);
    }
    FileInputSource theirs;
    theirs.setFile("theirs", theirFile.fp, false);
    std::shared_ptr<InputSource> ours = pdfFileSource(ourFile.fp, "ours");
    // every end of line in turn, then reads and seeks of each kind
    for (int k = 0;; ++k) {
        const qpdf_offset_t a = theirs.findAndSkipNextEOL(), b = ours->findAndSkipNextEOL();
        ASSERT_EQ(a, b) << "end of line " << k;
        ASSERT_EQ(theirs.tell(), ours->tell()) << "end of line " << k;
        if (a == (qpdf_offset_t)text.size()) break;
    }
    const struct {
        qpdf_offset_t at;
        int whence;
        size_t length;
    } reads[] = {{0, SEEK_SET, 10},          {65530, SEEK_SET, 20}, {-5, SEEK_CUR, 70000},
                 {-100, SEEK_END, 1000},     {0, SEEK_END, 10},     {131071, SEEK_SET, 1},
                 {200000, SEEK_SET, 200000}, {3, SEEK_SET, 0}};
    for (const auto& r : reads) {
        theirs.seek(r.at, r.whence);
        ours->seek(r.at, r.whence);
        std::vector<char> x(r.length + 1, 0), y(r.length + 1, 0);
        ASSERT_EQ(theirs.read(x.data(), r.length), ours->read(y.data(), r.length)) << r.at;
        EXPECT_EQ(x, y) << r.at;
        EXPECT_EQ(theirs.getLastOffset(), ours->getLastOffset()) << r.at;
        EXPECT_EQ(theirs.tell(), ours->tell()) << r.at;
        if (theirs.tell() > 0) {
            theirs.unreadCh(0);
            ours->unreadCh(0);
            EXPECT_EQ(theirs.tell(), ours->tell()) << r.at;
        }
    }
    theirs.rewind();
    ours->rewind();
    EXPECT_EQ(theirs.tell(), ours->tell());
}

TEST(PdfFileSource, FinishesAFileAsItsText) {
    // a page of many objects over several blocks
    std::string content;
    for (int k = 0; k < 20000; ++k)
        content += "0 0 1 rg " + std::to_string(k % 90) + " 1 m 3 4 l 5 1 l h f\n";
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> at;
    auto object = [&](const std::string& body) {
        at.push_back(pdf.size());
        pdf += std::to_string(at.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 3 0 R >>");
    object("<< /Producer (gl2ps) >>");
    object("<< /Type /Pages /Kids [4 0 R] /Count 1 >>");
    object(
        "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 100 100] /Contents 5 0 R "
        "/Resources << >> >>");
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "\nendstream");
    const size_t table = pdf.size();
    pdf += "xref\n0 6\n0000000000 65535 f \n";
    char line[32];
    for (size_t o : at) {
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        pdf += line;
    }
    pdf += "trailer\n<< /Size 6 /Root 1 0 R /Info 2 0 R >>\nstartxref\n" + std::to_string(table) +
           "\n%%EOF\n";
    TempFile file;
    ASSERT_TRUE(file.fp);
    ASSERT_EQ(std::fwrite(pdf.data(), 1, pdf.size(), file.fp), pdf.size());
    std::rewind(file.fp);
    std::string fromText, fromFile, why;
    ASSERT_TRUE(finishPdf(pdf, fromText, why)) << why;
    ASSERT_TRUE(finishPdf(file.fp, fromFile, why)) << why;
    EXPECT_EQ(fromText, fromFile);
}

}  // namespace
