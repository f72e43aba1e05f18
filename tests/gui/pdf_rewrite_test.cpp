// The PDF finishing of vector export, on small hand-made files laid out as gl2ps
// lays them out; no display needed.
#include "mainwin/pdf_rewrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gui/written_pdf.h"

using namespace pdftest;

namespace {

// A PDF of the given objects (numbered from 1) with a correct table.
std::string makePdf(const std::vector<std::string>& bodies) {
    // The header takes 9 + 6 = 15 bytes, so object 1 starts at offset 15. The four high bytes in
    // the second comment line mark the file as binary, as PDF asks.
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Taken before the object is appended, so the offset points at the first digit of its
        // number.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const size_t table = pdf.size();
    // The table counts one entry more than there are objects, because entry 0 heads the list of
    // free ones. An entry is exactly 20 bytes, which is why a space stands before the line end.
    pdf += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (size_t o : offsets) {
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        pdf += line;
    }
    pdf += "trailer\n<<\n/Size " + std::to_string(bodies.size() + 1) +
           "\n/Root 1 0 R\n>>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

// The caller puts /Length into dict, as a number or as a reference, and nothing here checks it.
// The line end before endstream is not part of the data and must not be counted.
std::string stream(const std::string& dict, const std::string& data) {
    return "<<\n" + dict + "\n>>\nstream\n" + data + "\nendstream";
}

TEST(PdfRewrite, NumbersInFixedPoint) {
    // Six decimals are kept and trailing zeros dropped: 9.42349e-05 becomes 0.000094, while 1e-9
    // rounds away to 0, without a minus sign for -1e-9.
    const struct {
        double v;
        const char* want;
    } numbers[] = {{9.42349e-05, "0.000094"}, {1e-9, "0"},  {-1e-9, "0"}, {-2.5e-3, "-0.0025"},
                   {1.5e6, "1500000"},        {0.5, "0.5"}, {12, "12"}};
    for (auto& n : numbers) EXPECT_EQ(pdfNumber(n.v), n.want) << n.v;

    // Only whole numbers with an exponent change. Strings (nested and escaped brackets included),
    // names such as /F1e5, comments and fragments such as 1e must come through untouched.
    const struct {
        const char* text;
        const char* want;
    } texts[] = {
        {"<<\n/CA 9.42349e-05\n/ca 9.42349e-05>>", "<<\n/CA 0.000094\n/ca 0.000094>>"},
        {"1E+2 2.5e-1 m 3 4 l", "100 0.25 m 3 4 l"},
        {"[1e1 .5e1]", "[10 5]"},
        {"(2e-05 stays) Tj /F1e5 1e5 Tf", "(2e-05 stays) Tj /F1e5 100000 Tf"},
        {"(a \\) 1e1 (b) c) 1e1", "(a \\) 1e1 (b) c) 10"},
        {"% 1e-5 in a comment\n1e-5 w", "% 1e-5 in a comment\n0.00001 w"},
        {"e5 1e 1.5 -3 ", "e5 1e 1.5 -3 "},
    };
    for (auto& t : texts) EXPECT_EQ(fixedPointNumbers(t.text), t.want) << t.text;
}

// gl2ps's layout: the page contents with their length in an object after them,
// a shading of binary samples, an alpha state printed with %g.
TEST(PdfRewrite, StreamsDeflatedAndTheTableRebuilt) {
    const std::string content = "q\n/GS1 gs\n0.5 0.25 0.125 rg\n1e-05 2 m 3 4 l 5 6 l h f\nQ\n";
    // samples that look like a number, a line end and the end of the stream
    const char raw[] =
        "\x01\x02\x03"
        "1e-05"
        "\x00\x0a"
        "endstream\x0a";
    // The length is given because the samples hold a zero byte; with the terminating zero they
    // make 21 bytes. The literal is split so that \x03 does not swallow the 1e after it as further
    // hex digits.
    const std::string samples(raw, sizeof raw);
    // Position gives the object number, and the references depend on it: 4 is the page contents, 5
    // their length, 6 the alpha state, 7 the shading.
    const std::string pdf = makePdf({
        "<<\n/Type /Catalog\n/Pages 2 0 R\n>>",
        "<<\n/Type /Pages\n/Kids [3 0 R]\n/Count 1\n>>",
        "<<\n/Type /Page\n/Parent 2 0 R\n/Contents 4 0 R\n/Resources << /ExtGState << /GS1 6 "
        "0 R >> /Shading << /Sh1 7 0 R >> >>\n>>",
        stream("/Length 5 0 R", content),
        std::to_string(content.size()),
        "<<\n/CA 9.42349e-05\n/ca 9.42349e-05>>",
        stream("/ShadingType 4\n/BitsPerComponent 8\n/Length " + std::to_string(samples.size()),
               samples),
    });
    std::string out;
    ASSERT_TRUE(rewritePdf(pdf, out));
    std::string why;
    // Deflating and rewriting change the sizes of objects, so the input's offsets would not fit
    // the output.
    EXPECT_TRUE(crossReferencesHold(out, why)) << why;
    std::string rest;
    auto streams = pdfStreams(out, &rest);
    ASSERT_EQ(streams.size(), 2u);
    for (auto& s : streams) {
        EXPECT_TRUE(s.inflated) << s.dict;
        EXPECT_TRUE(s.ok) << s.dict;
    }
    EXPECT_EQ(streams[0].data, "q\n/GS1 gs\n0.5 0.25 0.125 rg\n0.00001 2 m 3 4 l 5 6 l h f\nQ\n");
    // The samples contain both 1e-05 and endstream: rewriting numbers here would alter them, and
    // ending at the first endstream would cut them short.
    EXPECT_EQ(streams[1].data, samples) << "binary samples kept byte for byte";
    EXPECT_NE(rest.find("/ca 0.000094"), std::string::npos);
    EXPECT_TRUE(exponentNumbers(out).empty());
    EXPECT_NE(out.find("/Root 1 0 R"), std::string::npos) << "the trailer kept";
}

TEST(PdfRewrite, FilesNotLaidOutAsTheirTableSaysAreDeclined) {
    const std::string good = makePdf({"<<\n/Type /Catalog\n>>", stream("/Length 3", "abc")});
    std::string out;
    // The undamaged file must be accepted first, so that the refusals below come from the damage.
    // It also leaves out filled, so the first refusal has to empty it.
    ASSERT_TRUE(rewritePdf(good, out));
    struct Case {
        const char* what;
        std::string pdf;
    };
    std::string shifted = good;
    shifted.insert(20, " ");  // every offset one byte off
    std::string longer = good;
    // The replacement is as long as the original, so all offsets stay right and only the length is
    // wrong.
    longer.replace(longer.find("/Length 3"), 9, "/Length 9");
    std::string noTable = good.substr(0, good.find("xref"));
    const Case cases[] = {{"offsets off by one", shifted},
                          {"a length past its stream", longer},
                          {"no table", noTable},
                          {"empty", ""},
                          {"not a PDF", "%!PS-Adobe-3.0\nshowpage\n"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(rewritePdf(c.pdf, out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

}  // namespace
