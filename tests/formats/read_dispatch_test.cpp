#include "formats/read_dispatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/format_detect.h"
#include "model/core/crystal.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

class ReadDispatch : public ::testing::Test {
  protected:
    void SetUp() override {
        progvar = std::string(ZELK_DATA_DIR) + "/";
        old_ = zkLog::setSink(&sink_);
    }
    void TearDown() override { zkLog::setSink(old_); }
    std::string write(const std::string& name, const std::string& text) {
        std::string p = dir_ + name;
        FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return p;
    }
    zkLog::CaptureSink sink_;
    zkLog::Sink* old_ = nullptr;
    std::string dir_ = [] {
        char t[] = "/tmp/zelk_dispatch_XXXXXX";
        return std::string(mkdtemp(t)) + "/";
    }();
    ~ReadDispatch() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
};

TEST_F(ReadDispatch, MissingFileIsReportedBeforeTheType) {
    Scene scene(1);
    EXPECT_EQ(readdata(-1, dir_ + "missing.cif", 0, scene), -1);
    EXPECT_NE(sink_.log.find("could not be opened"), std::string::npos);
}

TEST_F(ReadDispatch, UnsupportedTypeFailsSilently) {
    Scene scene(1);
    std::string p = write("x.txt", "hello\n");
    EXPECT_EQ(readdata(check_format(p.c_str()), p, 0, scene), -1);
    EXPECT_EQ(readdata(23, p, 0, scene), -1);
    EXPECT_TRUE(sink_.log.empty());
}

TEST_F(ReadDispatch, CifSetsDefaultsAndFogColour) {
    Scene scene(1);
    scene.bond_style = 3;
    scene.radii_type = 2;
    scene.bkgr_color[0] = 0.25f;
    std::string p = write("x.cif",
                          "data_x\n_cell_length_a 4\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
                          "_atom_site_fract_y\n_atom_site_fract_z\nNa1 0 0 0\n");
    ASSERT_EQ(readdata(3, p, 0, scene), 0);
    EXPECT_EQ(scene.bond_style, 0);
    EXPECT_EQ(scene.radii_type, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scene.fog_color[i], scene.bkgr_color[i]);
    EXPECT_EQ(scene.fog_color[3], 1.0f);
}

TEST_F(ReadDispatch, PerFormatDefaults) {
    struct Case {
        int type, bond, radii;
    } cases[] = {{14, 1, 2}, {1, 0, 1}, {19, 0, 0}, {3, 0, 0}, {2, 1, 2}, {10, 0, 1}};
    for (const Case& c : cases) {
        FormatDefaults d;
        ASSERT_TRUE(format_defaults(c.type, d));
        EXPECT_EQ(d.bond_style, c.bond) << c.type;
        EXPECT_EQ(d.radii_type, c.radii) << c.type;
    }
    FormatDefaults d;
    EXPECT_FALSE(format_defaults(23, d));
}

TEST_F(ReadDispatch, ReaderWithoutSymmetryGivesTheWarning) {
    Scene scene(1);
    std::string p =
        write("nogroup.zlk", "TITLE\nx\nGROUP\n999 1 Q 9 9 9\nSTRUC\n  0 0 0 0 0 0 0\n");
    EXPECT_EQ(readdata(0, p, 0, scene), -1);
    EXPECT_NE(sink_.log.find("Change the space group name."), std::string::npos);
    EXPECT_NE(sink_.log.find(std::string(52, '!')), std::string::npos);
}
