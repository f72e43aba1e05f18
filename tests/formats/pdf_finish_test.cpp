// The finishing of vector export's PDF, on small hand-made files laid out as gl2ps
// lays them out and on valid files laid out otherwise, read back with libqpdf.
#define POINTERHOLDER_TRANSITION 4
#include "formats/pdf_finish.h"
#include "formats/pdf_areas.h"
#include "formats/pdf_content_words.h"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A PDF of the given objects (numbered from 1, of the given generation) with a
// correct table.
std::string makePdf(const std::vector<std::string>& bodies, int generation = 0) {
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    const std::string gen = " " + std::to_string(generation);
    for (size_t i = 0; i < bodies.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + gen + " obj\n" + bodies[i] + "\nendobj\n";
    }
    const size_t table = pdf.size();
    pdf += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (size_t o : offsets) {
        std::snprintf(line, sizeof line, "%010zu %05d n \n", o, generation);
        pdf += line;
    }
    pdf += "trailer\n<<\n/Size " + std::to_string(bodies.size() + 1) + "\n/Root 1" + gen +
           " R\n/Info 2" + gen + " R\n>>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

std::string stream(const std::string& dict, const std::string& data) {
    return "<<\n" + dict + "\n/Length " + std::to_string(data.size()) + "\n>>\nstream\n" + data +
           "\nendstream";
}

// Catalog, information, pages and one page with the given contents and resources.
std::string pagePdf(const std::string& content, const std::string& resources,
                    const std::vector<std::string>& more = {}, int generation = 0,
                    const std::string& media = "[0 0 100 100]") {
    const std::string gen = " " + std::to_string(generation) + " R";
    std::vector<std::string> bodies = {"<<\n/Type /Catalog\n/Pages 3" + gen + "\n>>",
                                       "<<\n/Title (2e-05 stays as written)\n/Producer (gl2ps)\n>>",
                                       "<<\n/Type /Pages\n/Kids [4" + gen + "]\n/Count 1\n>>",
                                       "<<\n/Type /Page\n/Parent 3" + gen + "\n/MediaBox " + media +
                                           "\n/Contents 5" + gen + "\n/Resources " + resources +
                                           "\n>>",
                                       stream("", content)};
    bodies.insert(bodies.end(), more.begin(), more.end());
    return makePdf(bodies, generation);
}

struct ReadBack {
    std::shared_ptr<const std::string> bytes;  // qpdf reads them where they lie
    std::unique_ptr<QPDF> doc;
    QPDFObjectHandle page;
    std::string content;
};

// The finished file opened again; content is the page's decoded stream.
ReadBack readBack(const std::string& pdf) {
    ReadBack r;
    r.bytes = std::make_shared<const std::string>(pdf);
    r.doc.reset(new QPDF());
    r.doc->setSuppressWarnings(true);
    r.doc->processMemoryFile("finished", r.bytes->data(), r.bytes->size());
    EXPECT_FALSE(r.doc->anyWarnings());
    r.page = r.doc->getAllPages().at(0);
    auto data = r.page.getKey("/Contents").getStreamData(qpdf_dl_generalized);
    r.content.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    return r;
}

std::string finished(const std::string& pdf) {
    std::string out, why;
    EXPECT_TRUE(finishPdf(pdf, out, why)) << why;
    return out;
}

TEST(PdfFinish, NumbersInFixedPoint) {
    const struct {
        double v;
        const char* want;
    } numbers[] = {{9.42349e-05, "0.000094"}, {1e-9, "0"},  {-1e-9, "0"}, {-2.5e-3, "-0.0025"},
                   {1.5e6, "1500000"},        {0.5, "0.5"}, {12, "12"}};
    for (auto& n : numbers) EXPECT_EQ(pdfNumber(n.v), n.want) << n.v;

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
        {"<1e5> Tj 1e1 w", "<1e5> Tj 10 w"},
    };
    for (auto& t : texts) EXPECT_EQ(finishContent(t.text), t.want) << t.text;
}

// Neighbouring pieces of one colour and state become one fill, so that no seam runs
// between them, even with other shapes drawn between them elsewhere; pieces that
// overlap, differ in colour or state, or lie under a shape drawn between them stay
// apart.
TEST(PdfFinish, NeighbouringPiecesFilledAsOne) {
    const std::string a = "10 10 m 50 10 l 50 50 l h\n", b = "10 10 m 50 50 l 10 50 l h\n",
                      over = "30 20 m 70 20 l 70 60 l h\n";
    const std::string red = "1 0 0 rg\n", elsewhere = "60 60 m 90 60 l 90 90 l h f\n",
                      across = "25 25 m 35 25 l 35 35 l 25 35 l h f\n";
    const struct {
        const char* what;
        std::string content, want;
    } cases[] = {
        {"two halves of a square", "/GS1 gs\n0 0.4 0.5 rg\n" + a + "f\n0 0.4 0.5 rg\n" + b + "f\n",
         "/GS1 gs\n0 0.4 0.5 rg\n" + a + b + "f\n"},
        {"each piece in brackets of its own",
         "q\n/GS1 gs\n0 0.4 0.5 rg\n" + a + "f\nQ\nq\n/GS1 gs\n0 0.4 0.5 rg\n" + b + "f\nQ\n",
         "q\n/GS1 gs\n0 0.4 0.5 rg\n" + a + b + "f\nQ\n"},
        {"a piece over another", "/GS1 gs\n0 0.4 0.5 rg\n" + a + "f\n" + over + "f\n",
         "/GS1 gs\n0 0.4 0.5 rg\n" + a + "f\n" + over + "f\n"},
        {"another colour", "0 0.4 0.5 rg\n" + a + "f\n0 0.4 0.6 rg\n" + b + "f\n",
         "0 0.4 0.5 rg\n" + a + "f\n0 0.4 0.6 rg\n" + b + "f\n"},
        {"another state", "0 0.4 0.5 rg\n/GS1 gs\n" + a + "f\n/GS2 gs\n" + b + "f\n",
         "0 0.4 0.5 rg\n/GS1 gs\n" + a + "f\n/GS2 gs\n" + b + "f\n"},
        {"a state undone by the end of its bracket",
         "0 0.4 0.5 rg\nq\n/GS1 gs\n" + a + "f\nQ\n" + b + "f\n",
         "0 0.4 0.5 rg\nq\n/GS1 gs\n" + a + "f\nQ\n" + b + "f\n"},
        {"the same state after a bracket", "0 0.4 0.5 rg\nq\n" + a + "f\nQ\n" + b + "f\n",
         "0 0.4 0.5 rg\nq\n" + a + b + "f\nQ\n"},
        {"no colour set yet", a + "f\n" + b + "f\n", a + "f\n" + b + "f\n"},
        {"a width set between", "0 0 1 rg\n" + a + "f\n1 w\n" + b + "f\n",
         "0 0 1 rg\n" + a + b + "f\n1 w\n"},
        {"a shape elsewhere between",
         "0 0 1 rg\n" + a + "f\n" + red + elsewhere + "0 0 1 rg\n" + b + "f\n",
         "0 0 1 rg\n" + a + b + "f\n" + red + elsewhere + "0 0 1 rg\n"},
        {"a shape across both between",
         "0 0 1 rg\n" + a + "f\n" + red + across + "0 0 1 rg\n" + b + "f\n",
         "0 0 1 rg\n" + a + "f\n" + red + across + "0 0 1 rg\n" + b + "f\n"},
        {"a stroke along the edge they share between",
         "0 0 1 rg\n" + a + "f\n10 10 m 50 50 l S\n" + b + "f\n",
         "0 0 1 rg\n" + a + "f\n10 10 m 50 50 l S\n" + b + "f\n"},
        {"a shape across the first, after it, and one across the second, before it",
         "0 0 1 rg\n" + a + "f\n" + red + "40 15 m 45 15 l 45 20 l h f\n" +
             "12 40 m 15 40 l 12 45 l h f\n" + "0 0 1 rg\n" + b + "f\n",
         "0 0 1 rg\n" + a + "f\n" + red + "40 15 m 45 15 l 45 20 l h\n" +
             "12 40 m 15 40 l 12 45 l h f\n" + "0 0 1 rg\n" + b + "f\n"},
        {"text between", "0 0 1 rg\n" + a + "f\nBT /F1 9 Tf (x) Tj ET\n" + b + "f\n",
         "0 0 1 rg\n" + a + "f\nBT /F1 9 Tf (x) Tj ET\n" + b + "f\n"},
    };
    for (auto& c : cases) EXPECT_EQ(finishContent(c.content), c.want) << c.what;
}

// Thousands of pieces of two colours in turn laid on one another at one spot, more than
// the joining looks through, between the two halves of a square elsewhere: the halves
// still join past the pile, and the pile is drawn as it was, every piece once and in
// its order.
TEST(PdfFinish, PiecesLaidOnOneAnotherKeepTheirOrder) {
    const std::string blue = "0 0 1 rg\n", red = "1 0 0 rg\n", spot = "10 10 m 12 10 l 12 12 l h",
                      half1 = "100 100 m 140 100 l 140 140 l h",
                      half2 = "100 100 m 140 140 l 100 140 l h";
    std::string pile, want;
    for (int k = 0; k <= 6000; ++k) {
        pile += (k % 2 ? blue : red) + spot + " f\n";
        want += k % 2 ? 'b' : 'r';
    }
    const std::string out =
        finishContent("/GS1 gs\n" + blue + half1 + " f\n" + pile + blue + half2 + " f\n");
    // the halves in one fill
    const size_t first = out.find(half1), second = out.find(half2);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_GT(out.find(" f\n", first), second);
    // the pile's pieces each once, with their colours in their order
    std::string colours;
    for (size_t at = out.find(spot); at != std::string::npos; at = out.find(spot, at + 1)) {
        const size_t set = out.rfind(" rg\n", at);
        colours += out.compare(set - 5, 5, "0 0 1") == 0 ? 'b' : 'r';
    }
    EXPECT_EQ(colours, want);
}

// gl2ps's layout: an alpha state printed with %g, a shading of binary samples, and
// every stream raw.
TEST(PdfFinish, StreamsDeflatedAndNumbersFixed) {
    const std::string content = "q\n/GS1 gs\n0.5 0.25 0.125 rg\n1e-05 2 m 3 4 l 5 6 l h f\nQ\n";
    // samples that look like a number, a line end and the end of the stream
    const char raw[] =
        "\x01\x02\x03"
        "1e-05"
        "\x00\x0a"
        "endstream\x0a";
    const std::string samples(raw, sizeof raw);
    const std::string pdf =
        pagePdf(content, "<< /ExtGState << /GS1 6 0 R >> /Shading << /Sh1 7 0 R >> >>",
                {"<<\n/CA 9.42349e-05\n/ca 9.42349e-05>>",
                 stream("/ShadingType 4\n/BitsPerComponent 8", samples)});
    const std::string out = finished(pdf);
    ReadBack r = readBack(out);
    EXPECT_EQ(r.content, "q\n/GS1 gs\n0.5 0.25 0.125 rg\n0.00001 2 m 3 4 l 5 6 l h f\nQ\n");
    QPDFObjectHandle resources = r.page.getKey("/Resources");
    QPDFObjectHandle state = resources.getKey("/ExtGState").getKey("/GS1");
    ASSERT_TRUE(state.getKey("/ca").isReal());
    EXPECT_EQ(state.getKey("/ca").getRealValue(), "0.000094");
    QPDFObjectHandle shading = resources.getKey("/Shading").getKey("/Sh1");
    auto bytes = shading.getStreamData(qpdf_dl_generalized);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize()),
              samples)
        << "binary samples kept byte for byte";
    for (QPDFObjectHandle s : {r.page.getKey("/Contents"), shading})
        EXPECT_TRUE(s.getDict().getKey("/Filter").isNameAndEquals("/FlateDecode"));
    // free text is no number, whatever it spells
    QPDFObjectHandle info = r.doc->getTrailer().getKey("/Info");
    EXPECT_EQ(info.getKey("/Title").getUTF8Value(), "2e-05 stays as written");
}

// Valid files laid out otherwise than gl2ps lays them out come out whole: a stream
// dictionary holding a hex string or a comment, objects of another generation, an
// inline image in the page.
TEST(PdfFinish, ValidFilesOfAnyLayoutStayWhole) {
    const std::string image = "BI /W 2 /H 1 /BPC 8 /CS /G ID \x01\xff EI\n";
    const struct Case {
        const char* what;
        std::string pdf;
        std::string content;  // the page's content once finished
    } cases[] = {
        {"a hex string in a stream dictionary",
         makePdf({"<< /Type /Catalog /Pages 3 0 R >>", "<< >>",
                  "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 9 9] /Contents 5 0 R >>",
                  "<< /Id <3e3e3c3c> /Length 8 >>\nstream\n0 0 1 rg\nendstream"}),
         "0 0 1 rg"},
        {"a comment in a stream dictionary",
         makePdf({"<< /Type /Catalog /Pages 3 0 R >>", "<< >>",
                  "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 9 9] /Contents 5 0 R >>",
                  "<< % a comment with >> and stream\n/Length 8 >>\nstream\n0 0 1 rg\nendstream"}),
         "0 0 1 rg"},
        {"objects of generation 3", pagePdf("0 1 0 rg\n", "<< >>", {}, 3), "0 1 0 rg\n"},
        {"an inline image", pagePdf("q\n" + image + "Q\n", "<< >>"), "q\n" + image + "Q\n"},
    };
    for (const Case& c : cases) {
        const std::string out = finished(c.pdf);
        ASSERT_FALSE(out.empty()) << c.what;
        EXPECT_EQ(readBack(out).content, c.content) << c.what;
    }
}

// gl2ps's soft mask of a face whose corners differ in alpha: its alpha channel named
// where its grey is meant, its group without resources, and its grey painted on the
// page as well. The group is given the page's resources it names, in its own dictionary.
TEST(PdfFinish, SoftMasksMaskByTheirGreyAndDrawWithTheirResources) {
    const std::string content = "q\n/GS1 gs\n/TrSh1 sh\nQ\n/TrG1 Do\n";
    const std::string pdf =
        pagePdf(content,
                "<< /ExtGState << /GS1 6 0 R >> /Shading << /TrSh1 8 0 R /TrGSh1 9 0 R >> "
                "/XObject << /TrG1 7 0 R >> >>",
                {"<< /SMask << /S /Alpha /G 7 0 R >> >>",
                 stream("/Type /XObject\n/Subtype /Form\n/BBox [0 0 100 100]\n/Group << /S "
                        "/Transparency /CS /DeviceRGB >>",
                        "/TrGSh1 sh\n"),
                 "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function << "
                 "/FunctionType 2 /Domain [0 1] /N 1 >> >>",
                 "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function << "
                 "/FunctionType 2 /Domain [0 1] /N 1 >> >>"});
    ReadBack r = readBack(finished(pdf));
    EXPECT_EQ(r.content, "q\n/GS1 gs\n/TrSh1 sh\nQ\n\n");
    QPDFObjectHandle mask =
        r.page.getKey("/Resources").getKey("/ExtGState").getKey("/GS1").getKey("/SMask");
    EXPECT_TRUE(mask.getKey("/S").isNameAndEquals("/Luminosity"));
    QPDFObjectHandle group = mask.getKey("/G");
    ASSERT_TRUE(group.isStream());
    QPDFObjectHandle own = group.getDict().getKey("/Resources");
    QPDFObjectHandle shadings = own.getKey("/Shading");
    EXPECT_TRUE(shadings.getKey("/TrGSh1").isDictionary()) << "the grey's shading found";
    // only what it draws: Poppler reads the resources anew each time the mask is set
    EXPECT_FALSE(own.isIndirect()) << "not the page's resources";
    EXPECT_EQ(shadings.getKeys(), std::set<std::string>{"/TrGSh1"});
    EXPECT_FALSE(own.hasKey("/XObject"));
    EXPECT_FALSE(own.hasKey("/ExtGState"));
}

// A triangle shading of flat triangles painted under one alpha, as gl2ps writes a
// translucent face, or neighbouring faces of one alpha: written as the fills of its
// triangles, which every reader paints with the alpha (Poppler's cairo output paints
// shadings opaque). A triangle whose corners differ in colour keeps the shading, in a
// transparency group painted under the alpha, which Poppler paints translucent too.
TEST(PdfFinish, ShadingsOfFlatTrianglesBecomeFills) {
    // a corner in steps of the decoded range, and its colour
    auto corner = [](unsigned x, unsigned y, const char* rgb) {
        std::string c(1, '\0');
        for (unsigned v : {x, y})
            for (int shift = 24; shift >= 0; shift -= 8) c += (char)(v >> shift & 0xff);
        return c + std::string(rgb, 3);
    };
    const unsigned top = 0xffffffffu;
    const char *teal = "\x00\x66\x80", *grey = "\x80\x80\x80";
    const std::string one = corner(0, 0, teal) + corner(top, 0, teal) + corner(0, top, teal);
    const std::string other = corner(top, 0, grey) + corner(top, top, grey) + corner(0, top, grey);
    const std::string shaded = corner(top, 0, grey) + corner(top, top, teal) + corner(0, top, grey);
    const std::string shading =
        "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 32 /BitsPerComponent 8 "
        "/BitsPerFlag 8 /Decode [10 50 20 60 0 1 0 1 0 1]";
    const struct {
        const char* what;
        std::string samples, want;
    } cases[] = {
        {"one triangle", one, "q\n/GS1 gs\n0 0.4 0.501961 rg\n10 20 m 50 20 l 10 60 l h f\n\nQ\n"},
        {"two faces of two colours", one + other,
         "q\n/GS1 gs\n0 0.4 0.501961 rg\n10 20 m 50 20 l 10 60 l h f\n0.501961 0.501961 "
         "0.501961 rg\n50 20 m 50 60 l 10 60 l h f\n\nQ\n"},
        {"a triangle shaded from corner to corner", one + shaded,
         "q\n/GS1 gs\n/ZkShade0 Do\n\nQ\n"},
    };
    for (auto& c : cases) {
        const std::string pdf =
            pagePdf("q\n/GS1 gs\n/Sh1 sh\nQ\n",
                    "<< /ExtGState << /GS1 6 0 R >> /Shading << /Sh1 7 0 R >> >>",
                    {"<< /ca 0.5 >>", stream(shading, c.samples)});
        ReadBack r = readBack(finished(pdf));
        EXPECT_EQ(r.content, c.want) << c.what;
        // what the page no longer paints is not in the file
        EXPECT_FALSE(r.page.getKey("/Resources").getKey("/Shading").hasKey("/Sh1")) << c.what;
        QPDFObjectHandle group = r.page.getKey("/Resources").getKey("/XObject").getKey("/ZkShade0");
        if (c.want.find("Do") == std::string::npos) continue;
        ASSERT_TRUE(group.isStream()) << c.what;
        QPDFObjectHandle dict = group.getDict();
        EXPECT_TRUE(dict.getKey("/Subtype").isNameAndEquals("/Form")) << c.what;
        EXPECT_TRUE(dict.getKey("/Group").getKey("/S").isNameAndEquals("/Transparency")) << c.what;
        EXPECT_TRUE(dict.getKey("/Resources").getKey("/Shading").getKey("/Sh1").isStream())
            << c.what;
        auto data = group.getStreamData(qpdf_dl_generalized);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()),
                  "/Sh1 sh\n")
            << c.what;
        // the group holds the whole shading, a point around it
        std::vector<double> box;
        for (QPDFObjectHandle v : dict.getKey("/BBox").getArrayAsVector())
            box.push_back(v.getNumericValue());
        EXPECT_EQ(box, (std::vector<double>{9, 19, 51, 61})) << c.what;
    }
    // a shading painted again where no fills stand for it stays
    const std::string pdf = pagePdf("q\n/GS1 gs\n/Sh1 sh\nQ\n/Sh1 sh\n",
                                    "<< /ExtGState << /GS1 6 0 R >> /Shading << /Sh1 7 0 R >> >>",
                                    {"<< /ca 0.5 >>", stream(shading, one)});
    ReadBack r = readBack(finished(pdf));
    EXPECT_NE(r.content.find("/Sh1 sh"), std::string::npos);
    EXPECT_TRUE(r.page.getKey("/Resources").getKey("/Shading").getKey("/Sh1").isStream());
}

// A shading under a soft mask that fills cannot stand for (its colour shaded across
// a triangle, or its triangles of several alphas) is drawn in a group, which Poppler
// paints translucent, as it does not the shading itself: under one alpha where the mask
// is of one grey, else under the mask set in a group of the shading's box (Poppler draws
// a mask over the whole group it is set in: set on the page, each took the time of a
// page).
TEST(PdfFinish, ShadingsFillsCannotStandForAreDrawnInGroupsUnderTheirAlphaOrMask) {
    auto triangles = [](std::vector<std::string> colours, const char* space, const char* decode) {
        const unsigned top = 0xffffffffu;
        const unsigned corners[6][2] = {{0, 0}, {top, 0}, {0, top}, {top, 0}, {top, top}, {0, top}};
        std::string data;
        for (int k = 0; k < 6; ++k) {
            data += '\0';
            for (unsigned v : corners[k])
                for (int shift = 24; shift >= 0; shift -= 8) data += (char)(v >> shift & 0xff);
            data += colours[(size_t)k % colours.size()];
        }
        return stream(std::string("/ShadingType 4 /ColorSpace ") + space +
                          " /BitsPerCoordinate 32 /BitsPerComponent 8 /BitsPerFlag 8 "
                          "/Decode [10 50 20 60 " +
                          decode + "]",
                      data);
    };
    const std::string teal = std::string("\x00\x66\x80", 3), grey = std::string(3, '\x80');
    const struct {
        const char* what;
        std::string colour, alpha;
        const char* drawn;  // what the page says
    } cases[] = {
        {"a triangle shaded from corner to corner under one alpha",
         triangles({teal, grey, teal}, "/DeviceRGB", "0 1 0 1 0 1"),
         triangles({"\x80"}, "/DeviceGray", "0 1"), "q\n/ZkAlpha0 gs\n/ZkShade0 Do\n\nQ\n\n"},
        {"flat triangles of two alphas", triangles({teal}, "/DeviceRGB", "0 1 0 1 0 1"),
         triangles({"\x80", "\x80", "\x80", "\x20", "\x20", "\x20"}, "/DeviceGray", "0 1"),
         "q\n/ZkMasked0 Do\n\nQ\n\n"},
    };
    for (auto& c : cases) {
        const std::string pdf =
            pagePdf("q\n/GS1 gs\n/Sh1 sh\nQ\n/TrG1 Do\n",
                    "<< /ExtGState << /GS1 6 0 R >> /Shading << /Sh1 8 0 R /TrGSh1 9 0 R >> "
                    "/XObject << /TrG1 7 0 R >> >>",
                    {"<< /SMask << /S /Alpha /G 7 0 R >> >>",
                     stream("/Type /XObject\n/Subtype /Form\n/BBox [0 0 100 100]\n/Group << /S "
                            "/Transparency /CS /DeviceRGB >>",
                            "/TrGSh1 sh\n"),
                     c.colour, c.alpha});
        ReadBack r = readBack(finished(pdf));
        EXPECT_EQ(r.content, c.drawn) << c.what;
        QPDFObjectHandle resources = r.page.getKey("/Resources");
        QPDFObjectHandle forms = resources.getKey("/XObject");
        QPDFObjectHandle group = forms.getKey("/ZkShade0");
        ASSERT_TRUE(group.isStream()) << c.what;
        auto text = [](QPDFObjectHandle form) {
            auto data = form.getStreamData(qpdf_dl_generalized);
            return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        };
        EXPECT_TRUE(group.getDict().getKey("/Group").getKey("/S").isNameAndEquals("/Transparency"))
            << c.what;
        EXPECT_EQ(text(group), "/Sh1 sh\n") << c.what;
        if (c.drawn == cases[0].drawn) {
            // one alpha: the state of that alpha, no mask
            QPDFObjectHandle alpha = resources.getKey("/ExtGState").getKey("/ZkAlpha0");
            EXPECT_NEAR(alpha.getKey("/ca").getNumericValue(), 128 / 255.0, 1e-6) << c.what;
            continue;
        }
        // two: the mask set in a group of the shading's box (widened by a point), which
        // holds the group that draws it
        QPDFObjectHandle masked = forms.getKey("/ZkMasked0");
        ASSERT_TRUE(masked.isStream()) << c.what;
        EXPECT_EQ(text(masked), "/GS1 gs\n/ZkShade0 Do\n") << c.what;
        QPDFObjectHandle own = masked.getDict().getKey("/Resources");
        EXPECT_TRUE(own.getKey("/ExtGState").getKey("/GS1").getKey("/SMask").isDictionary())
            << c.what;
        EXPECT_TRUE(own.getKey("/XObject").getKey("/ZkShade0").isStream()) << c.what;
        std::vector<double> box;
        for (QPDFObjectHandle v : masked.getDict().getKey("/BBox").getArrayAsVector())
            box.push_back(v.getNumericValue());
        EXPECT_EQ(box, (std::vector<double>{9, 19, 51, 61})) << c.what;
    }
}

// The colour a function of one parameter gives at t: a straight piece (type 2, N 1),
// pieces stitched (type 3) or 16-bit samples gone straight between (type 0), as a
// reader evaluates them.
std::vector<double> evaluate(QPDFObjectHandle f, double t) {
    if (f.isStream()) {
        QPDFObjectHandle d = f.getDict();
        EXPECT_EQ(d.getKey("/FunctionType").getIntValue(), 0);
        EXPECT_EQ(d.getKey("/BitsPerSample").getIntValue(), 16);
        const int size = d.getKey("/Size").getArrayItem(0).getIntValue();
        auto data = f.getStreamData(qpdf_dl_generalized);
        EXPECT_EQ(data->getSize(), (size_t)size * 6);
        const unsigned char* p = data->getBuffer();
        auto sample = [&](int i, int k) {
            return (p[(i * 3 + k) * 2] << 8 | p[(i * 3 + k) * 2 + 1]) / 65535.0;
        };
        const double x = std::min(1.0, std::max(0.0, t)) * (size - 1);
        const int i = std::min(size - 2, (int)x);
        std::vector<double> out;
        for (int k = 0; k < 3; ++k)
            out.push_back(sample(i, k) + (x - i) * (sample(i + 1, k) - sample(i, k)));
        return out;
    }
    std::vector<double> domain;
    for (QPDFObjectHandle v : f.getKey("/Domain").getArrayAsVector())
        domain.push_back(v.getNumericValue());
    t = std::min(domain.at(1), std::max(domain.at(0), t));
    if (f.getKey("/FunctionType").getIntValue() == 2) {
        std::vector<double> out;
        for (int k = 0; k < 3; ++k)
            out.push_back(f.getKey("/C0").getArrayItem(k).getNumericValue() +
                          t * (f.getKey("/C1").getArrayItem(k).getNumericValue() -
                               f.getKey("/C0").getArrayItem(k).getNumericValue()));
        return out;
    }
    EXPECT_EQ(f.getKey("/FunctionType").getIntValue(), 3);
    std::vector<double> bounds = {domain[0]};
    for (QPDFObjectHandle v : f.getKey("/Bounds").getArrayAsVector())
        bounds.push_back(v.getNumericValue());
    bounds.push_back(domain[1]);
    size_t i = 0;
    while (i + 2 < bounds.size() && t >= bounds[i + 1]) ++i;
    QPDFObjectHandle encode = f.getKey("/Encode");
    const double e0 = encode.getArrayItem((int)(2 * i)).getNumericValue(),
                 e1 = encode.getArrayItem((int)(2 * i + 1)).getNumericValue();
    // Ghostscript draws nothing of a shading whose pieces are given values outside their domain
    QPDFObjectHandle inner = f.getKey("/Functions").getArrayItem((int)i).getKey("/Domain");
    EXPECT_GE(std::min(e0, e1), inner.getArrayItem(0).getNumericValue()) << "piece " << i;
    EXPECT_LE(std::max(e0, e1), inner.getArrayItem(1).getNumericValue()) << "piece " << i;
    return evaluate(f.getKey("/Functions").getArrayItem((int)i),
                    e0 + (t - bounds[i]) / (bounds[i + 1] - bounds[i]) * (e1 - e0));
}

// A shading of triangles as gl2ps writes them, of the given corners (x, y) and colours.
std::string trianglesOf(const std::vector<std::array<double, 2>>& places,
                        const std::vector<std::array<int, 3>>& colours, double side) {
    std::string data;
    for (size_t i = 0; i < colours.size(); ++i) {
        data += '\0';
        for (double v : places[i]) {
            const unsigned u = (unsigned)(v / side * 4294967295.0);
            for (int shift = 24; shift >= 0; shift -= 8) data += (char)(u >> shift & 0xff);
        }
        for (int k = 0; k < 3; ++k) data += (char)colours[i][k];
    }
    const std::string to = std::to_string((int)side);
    return stream(
        "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 32 "
        "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 " +
            to + " 0 " + to + " 0 1 0 1 0 1]",
        data);
}

// An opaque shading of lit faces of several materials (as balls of two kinds, drawn
// without highlights) or of a highlight, which Poppler fills piece by piece from its
// corners' colours, is written by one parameter, which Poppler paints pixel by pixel: the
// function the file holds gives each corner its colour back within a step of 255. Faces
// of nearly one colour, cheaper for Poppler as they are, keep their corners' colours.
TEST(PdfFinish, ShadingsOfFacesOfSeveralMaterialsGoByOneParameter) {
    const std::vector<std::array<int, 3>> faces = {
        {40, 40, 0},  {140, 140, 0}, {240, 240, 0}, {0, 40, 40}, {0, 90, 90}, {0, 200, 200},
        {34, 18, 48}, {43, 23, 60},  {98, 53, 139}, {0, 60, 60}, {0, 30, 30}, {0, 120, 120}};
    const std::vector<std::array<int, 3>> highlight = {
        {34, 18, 48}, {43, 23, 60}, {98, 53, 139}, {150, 81, 212}, {195, 124, 255}, {142, 76, 201}};
    const std::vector<std::array<int, 3>> even = {{40, 40, 0}, {41, 41, 0}, {42, 42, 0},
                                                  {0, 40, 40}, {0, 41, 41}, {0, 42, 42}};
    // (each 512 times over, a page that costs Poppler a second from its corners' colours)
    const size_t times = 512;
    for (const auto* colours : {&faces, &highlight, &even}) {
        std::vector<std::array<double, 2>> places;
        std::vector<std::array<int, 3>> all;
        for (size_t i = 0; i < times * colours->size(); ++i) {
            places.push_back({10.0 + 10 * (double)(i % 3), 10.0 + 13 * (double)(i % 3 == 2)});
            all.push_back((*colours)[i % colours->size()]);
        }
        const std::string pdf = pagePdf("/Sh1 sh\n", "<< /Shading << /Sh1 6 0 R >> >>",
                                        {trianglesOf(places, all, 100)});
        ReadBack r = readBack(finished(pdf));
        QPDFObjectHandle shadings = r.page.getKey("/Resources").getKey("/Shading");
        if (colours == &even) {
            EXPECT_EQ(r.content, "/Sh1 sh\n");
            EXPECT_FALSE(shadings.getKey("/Sh1").getDict().hasKey("/Function"));
            continue;
        }
        EXPECT_FALSE(shadings.hasKey("/Sh1"));
        // every corner of the faces within a step; a highlight's strips each by one parameter
        ContentWords words(r.content.data(), r.content.size());
        ContentWord w;
        size_t corners = 0;
        while (words.next(w)) {
            if (w.kind != ContentWord::Other || w.text[0] != '/') continue;
            QPDFObjectHandle sh = shadings.getKey(std::string(w.text, w.size));
            ASSERT_TRUE(sh.isStream() && sh.getDict().hasKey("/Function")) << r.content;
            EXPECT_EQ(sh.getDict().getKey("/BitsPerComponent").getIntValue(), 16);
            auto written = sh.getStreamData(qpdf_dl_generalized);
            const unsigned char* p = written->getBuffer();
            // (8-bit flags, 16-bit coordinates over the run's box, the 16-bit parameter)
            EXPECT_EQ(sh.getDict().getKey("/BitsPerCoordinate").getIntValue(), 16);
            for (size_t i = 0; colours == &faces && i < written->getSize() / 7; ++i, ++corners) {
                const double t = (p[i * 7 + 5] << 8 | p[i * 7 + 6]) / 65535.0;
                const std::vector<double> rgb = evaluate(sh.getDict().getKey("/Function"), t);
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(255 * rgb[(size_t)k], faces[corners % faces.size()][k], 1.0)
                        << "corner " << corners;
            }
        }
        if (colours == &faces) {
            EXPECT_EQ(corners, times * faces.size());
        }
    }
}

// On a large page, where a look over the page costs Poppler more than a small group,
// the parts of a shading that lie apart (lit balls far from each other) are drawn
// each by one parameter in a transparency group of its own box, under an alpha a hair
// below 1 (Poppler leaves out a group under 1); a part cheap from its corners' colours
// stays so, on the page.
TEST(PdfFinish, PartsApartOfAShadingAreDrawnInGroupsOfTheirBoxes) {
    const std::vector<std::array<int, 3>> lit = {{34, 18, 48}, {195, 124, 255}, {98, 53, 139}};
    const std::vector<std::array<int, 3>> dim = {{40, 40, 0}, {41, 41, 0}, {42, 42, 0}};
    std::vector<std::array<double, 2>> places;
    std::vector<std::array<int, 3>> colours;
    // (the lit ones a hundred times over, a page that costs Poppler a second from its
    // corners' colours)
    for (double at : {100.0, 300.0, 500.0, 800.0})
        for (int times = at == 500 ? 1 : 100; times > 0; --times) {
            for (const auto& c : {std::array<double, 2>{at, at}, {at + 20, at}, {at, at + 20}})
                places.push_back(c);
            for (const auto& c : at == 500 ? dim : lit) colours.push_back(c);
        }
    const std::string pdf = pagePdf("/Sh1 sh\n", "<< /Shading << /Sh1 6 0 R >> >>",
                                    {trianglesOf(places, colours, 1000)}, 0, "[0 0 1000 1000]");
    const std::string once = finished(pdf);
    ReadBack r = readBack(once);
    // finished again, it draws the same under the same names
    EXPECT_EQ(readBack(finished(once)).content, r.content);
    QPDFObjectHandle resources = r.page.getKey("/Resources");
    // the dim part first, as a shading of its own, then the lit ones in their groups
    const size_t lead = r.content.find(" sh\n");
    ASSERT_NE(lead, std::string::npos) << r.content;
    EXPECT_EQ(r.content.substr(lead),
              " sh\nq /ZkAlpha0 gs /ZkBox0 Do Q\nq /ZkAlpha0 gs /ZkBox1 Do Q\n"
              "q /ZkAlpha0 gs /ZkBox2 Do Q\n\n");
    QPDFObjectHandle left = resources.getKey("/Shading").getKey(r.content.substr(0, lead));
    ASSERT_TRUE(left.isStream()) << r.content;
    EXPECT_FALSE(left.getDict().hasKey("/Function"));
    EXPECT_EQ(left.getStreamData(qpdf_dl_generalized)->getSize(), 3u * 12);
    EXPECT_EQ(resources.getKey("/ExtGState").getKey("/ZkAlpha0").getKey("/ca").getNumericValue(),
              0.9999);
    const double corner[3] = {100, 300, 800};
    for (int b = 0; b < 3; ++b) {
        QPDFObjectHandle form = resources.getKey("/XObject").getKey("/ZkBox" + std::to_string(b));
        ASSERT_TRUE(form.isStream());
        EXPECT_TRUE(form.getDict().getKey("/Group").getKey("/S").isNameAndEquals("/Transparency"));
        std::vector<double> box;
        for (QPDFObjectHandle v : form.getDict().getKey("/BBox").getArrayAsVector())
            box.push_back(v.getNumericValue());
        EXPECT_EQ(box, (std::vector<double>{corner[b] - 1, corner[b] - 1, corner[b] + 21,
                                            corner[b] + 21}))
            << b;
        for (auto& sh : form.getDict().getKey("/Resources").getKey("/Shading").getDictAsMap())
            EXPECT_TRUE(sh.second.getDict().hasKey("/Function")) << b;
    }
}

// Pieces drawn on either side of a shading are joined when the shading lies
// elsewhere, and stay apart when it lies across them or may paint anywhere.
TEST(PdfFinish, PiecesJoinPastShadingsThatLieElsewhere) {
    std::string samples;
    const unsigned corners[3][2] = {{0, 0}, {0xffffffffu, 0}, {0xffffffffu, 0xffffffffu}};
    for (int k = 0; k < 3; ++k) {
        samples += '\0';
        for (unsigned v : corners[k])
            for (int shift = 24; shift >= 0; shift -= 8) samples += (char)(v >> shift & 0xff);
        // (of colours near enough to stay drawn from its corners')
        samples += std::string(3, (char)k);
    }
    auto triangles = [&](const char* decode) {
        return stream(std::string("/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 32 "
                                  "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [") +
                          decode + "]",
                      samples);
    };
    const std::string a = "10 10 m 50 10 l 50 50 l h", b = "10 10 m 50 50 l 10 50 l h";
    const std::string content = "0 0 1 rg\n" + a + " f\n/Sh1 sh\n" + b + " f\n";
    const struct {
        const char* what;
        std::string shading, want;
    } cases[] = {
        {"a shading elsewhere", triangles("60 90 60 90 0 1 0 1 0 1"),
         "0 0 1 rg\n" + a + "\n" + b + " f\n/Sh1 sh\n"},
        {"a shading across both", triangles("25 35 25 35 0 1 0 1 0 1"), content},
        {"a shading that may paint anywhere",
         "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [60 60 90 90] /Function << "
         "/FunctionType 2 /Domain [0 1] /N 1 >> >>",
         content},
    };
    for (auto& c : cases) {
        const std::string pdf = pagePdf(content, "<< /Shading << /Sh1 6 0 R >> >>", {c.shading});
        EXPECT_EQ(readBack(finished(pdf)).content, c.want) << c.what;
    }
}

// A long piece held back by a shape over one end of it is cut around that shape:
// the rest of it joins the pieces of its colour drawn after the shape, so that what
// stays apart lies by the shape and not across the face.
TEST(PdfFinish, PiecesHeldBackAtOneEndAreCutAroundWhatHoldsThem) {
    const std::string content =
        "0 0 1 rg\n10 10 m 90 10 l 10 20 l h f\n"          // long, its right end under
        "1 0 0 rg\n80 10 m 88 10 l 88 14 l 80 14 l h f\n"  // this square
        "0 1 0 rg\n20 58 m 40 58 l 40 62 l 20 62 l h f\n"  // behind the next two
        "0 0 1 rg\n10 55 m 50 55 l 50 65 l h f\n10 55 m 50 65 l 10 65 l h f\n";
    // the square's corners a little more than a point away are the lines cut along
    EXPECT_EQ(finishContent(content),
              "0 0 1 rg\n78.99 10 m 89.01 10 l 89.01 10.12375 l 78.99 11.37625 l h f\n"
              "1 0 0 rg\n80 10 m 88 10 l 88 14 l 80 14 l h f\n"
              "0 1 0 rg\n20 58 m 40 58 l 40 62 l 20 62 l h f\n"
              "0 0 1 rg\n89.01 10 m 90 10 l 89.01 10.12375 l h\n"
              "49.92 15.01 m 10 20 l 10 15.01 l h\n"
              "10 10 m 78.99 10 l 78.99 11.37625 l 49.92 15.01 l 10 15.01 l h\n"
              "10 55 m 50 55 l 50 65 l h\n10 55 m 50 65 l 10 65 l h f\n");
    // a piece that is not convex is kept whole: cutting its outline would paint more
    const std::string notch = "0 0 1 rg\n10 10 m 90 10 l 50 12 l 10 20 l h f\n";
    const std::string rest = content.substr(content.find("1 0 0 rg"));
    EXPECT_EQ(finishContent(notch + rest),
              notch +
                  "1 0 0 rg\n80 10 m 88 10 l 88 14 l 80 14 l h f\n"
                  "0 1 0 rg\n20 58 m 40 58 l 40 62 l 20 62 l h f\n"
                  "0 0 1 rg\n10 55 m 50 55 l 50 65 l h\n10 55 m 50 65 l 10 65 l h f\n");
}

// A convex polygon cut around another keeps its area, in convex parts, the part
// within first; one that lies apart is not cut.
TEST(PdfFinish, PolygonsCutAroundOthersKeepTheirArea) {
    auto area = [](const PdfPolygon& p) {
        double a = 0;
        const size_t n = p.size() / 2;
        for (size_t k = 0; k < n; ++k)
            a += p[2 * k] * p[2 * ((k + 1) % n) + 1] - p[2 * ((k + 1) % n)] * p[2 * k + 1];
        return std::fabs(a) / 2;
    };
    const PdfPolygon square = {0, 0, 10, 0, 10, 10, 0, 10};
    const struct {
        const char* what;
        PdfPolygon p, around;
        size_t parts;
        double within;  // the area of the first part
    } cases[] = {
        {"a square around one within", square, {4, 4, 6, 4, 6, 6, 4, 6}, 5, 4},
        {"a square by one over its corner", square, {8, 8, 12, 8, 12, 12, 8, 12}, 3, 4},
        {"a triangle by a triangle over its tip",
         {0, 0, 20, 0, 0, 10},
         {16, -1, 24, -1, 16, 4},
         2,
         0},
        {"a square apart", square, {20, 20, 30, 20, 30, 30}, 1, 100},
    };
    for (auto& c : cases) {
        const std::vector<PdfPolygon> parts = cutAround(c.p, c.around);
        ASSERT_EQ(parts.size(), c.parts) << c.what;
        double total = 0;
        for (const PdfPolygon& q : parts) {
            EXPECT_TRUE(isConvex(q)) << c.what;
            total += area(q);
        }
        EXPECT_NEAR(total, area(c.p), 1e-9) << c.what;
        if (c.within > 0) {
            EXPECT_NEAR(area(parts[0]), c.within, 1e-9) << c.what;
        }
    }
}

// A finishing told to stop does: asked while the page is read and joined, or before the
// file is written (which cannot be stopped once begun), with the time taken so far and the
// objects to write; out
// is then empty and why says it stopped. Told to go on, it finishes the same file.
TEST(PdfFinish, ABoundStopsTheFinishing) {
    std::string content;
    for (int k = 0; k < 20000; ++k)
        content += "0 0.4 0.5 rg\n" + std::to_string(k % 90) + " 10 m 95 10 l 95 50 l h f\n";
    const std::string pdf = pagePdf(content, "<< >>");
    std::string plain, why;
    ASSERT_TRUE(finishPdf(pdf, plain, why)) << why;
    struct Case {
        const char* what;
        int goAnswers;  // how many times go says yes (-1: always)
        bool mayWrite;
        bool finished;
    } cases[] = {{"go on", -1, true, true},
                 {"stop while reading", 1, true, false},
                 {"stop before writing", -1, false, false}};
    for (const Case& c : cases) {
        int asked = 0;
        double took = -1;
        FinishBound bound;
        bound.go = [&] { return c.goAnswers < 0 || asked++ < c.goAnswers; };
        bound.mayWrite = [&](double seconds, size_t objects) {
            took = seconds;
            EXPECT_GT(objects, 3u) << c.what;
            return c.mayWrite;
        };
        std::string out;
        EXPECT_EQ(finishPdf(pdf, out, why, bound), c.finished) << c.what;
        if (c.finished) {
            EXPECT_EQ(out, plain) << c.what;
        } else {
            EXPECT_TRUE(out.empty()) << c.what;
            EXPECT_EQ(why, "stopped") << c.what;
        }
        if (c.goAnswers < 0) {
            EXPECT_GE(took, 0) << c.what << ": asked before writing";
        }
    }
}

TEST(PdfFinish, FilesThatDoNotReadAreDeclined) {
    const std::string good = pagePdf("0 0 1 rg\n", "<< >>");
    ASSERT_FALSE(finished(good).empty());
    const struct Case {
        const char* what;
        std::string pdf;
    } cases[] = {{"no table", good.substr(0, good.find("xref"))},
                 {"cut short", good.substr(0, good.size() / 2)},
                 {"empty", ""},
                 {"not a PDF", "%!PS-Adobe-3.0\nshowpage\n"},
                 {"no page", makePdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Type /Pages /Kids [] /Count 0 >>"})}};
    for (const Case& c : cases) {
        std::string out = "stale", why;
        EXPECT_FALSE(finishPdf(c.pdf, out, why)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

}  // namespace
