// Typed values that no crystal can have are refused with a message naming the field;
// every value a crystal can have passes.
#include "model/edit/value_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/core/elements.h"
#include "model/edit/site_list.h"
#include "spacegroup_fixture.h"

namespace {

// NaN makes every ordered comparison false, so a test like "length <= 0" would let it through; the
// "c = nan" row holds the cell check to refusing it.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One table: the field, what is typed, and the start of the message ("" = accepted).
TEST(ValueChecks, RefusalsNameTheField) {
    ProgramDir dir(shippedDataDir());
    ASSERT_EQ(loadDefPar(), 1);

    const struct {
        const char* text;
        bool ok;
        int number;
    } groups[] = {{"62", true, 62},  {" 230 ", true, 230}, {"1", true, 1},     {"231", false, 0},
                  {"0", false, 0},   {"-5", false, 0},     {"abc", false, 0},  {"", false, 0},
                  {"6 2", false, 0}, {"62a", false, 0},    {"12.5", false, 0}, {"99999", false, 0}};
    for (const auto& g : groups) {
        SCOPED_TRACE(std::string("group \"") + g.text + "\"");
        // -1 is no group number, so it shows that a refused text leaves n unwritten.
        int n = -1;
        EXPECT_EQ(parse_group_number(g.text, n), g.ok);
        EXPECT_EQ(n, g.ok ? g.number : -1);
    }
    // Searching backwards from position 0 is a starts-with test: the result is 0 when the message
    // begins with the text. The rest of the wording stays free.
    EXPECT_EQ(group_number_message("231").rfind("Space-group number: \"231\"", 0), 0u);

    const struct {
        float cell[6];
        // Index of the value just edited, from a = 0 to gamma = 5. It decides which angle is named
        // when each is possible alone but the three are not: 100 + 100 + 170 exceeds 360, and
        // three times 120 is flat, so the edited gamma and beta are named.
        int edited;
        const char* starts;
    } cells[] = {
        {{5, 6, 7, 90, 100, 90}, 0, ""},
        {{5, 6, 7, 60, 60, 60}, 3, ""},
        {{0, 6, 7, 90, 90, 90}, 0, "a = 0"},
        {{5, -6, 7, 90, 90, 90}, 1, "b = -6"},
        {{5, 6, kNaN, 90, 90, 90}, 2, "c = nan"},
        {{5, 6, 7, 0, 90, 90}, 3, "alpha = 0"},
        {{5, 6, 7, 90, 180, 90}, 4, "beta = 180"},
        {{5, 6, 7, 100, 100, 170}, 5, "gamma = 170"},
        {{5, 6, 7, 120, 120, 120}, 4, "beta = 120"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.starts);
        std::string msg = check_cell_values(c.cell, c.edited);
        // Every message starts with "", so an accepted row needs equality; the prefix test would
        // pass on a refusal as well.
        if (!*c.starts)
            EXPECT_EQ(msg, "");
        else
            EXPECT_EQ(msg.rfind(c.starts, 0), 0u) << msg;
    }

    const struct {
        const char* element;
        float occ, iso;
        // An iso_type of 0 is reported as B, 1 as U. use_aniso decides whether U11 counts: -0.01
        // is refused with 1 and passes with 0.
        int iso_type, use_aniso;
        float u11;
        const char* starts;
    } sites[] = {
        {"Mg", 1, 0.5f, 0, 0, 0, ""},
        {"fe", 0.25f, 0.01f, 1, 1, 0.02f, ""},
        {"XX", 1, 0, 0, 0, 0, ""},
        {"Qq", 1, 1, 0, 0, 0, "Element: \"Qq\""},
        {"Mg", 0, 1, 0, 0, 0, "g = 0"},
        {"Mg", 1.5f, 1, 0, 0, 0, "g = 1.5"},
        {"Mg", -0.5f, 1, 0, 0, 0, "g = -0.5"},
        {"Mg", 1, -1, 0, 0, 0, "B = -1"},
        {"Mg", 1, 1000, 0, 0, 0, "B = 1000"},
        {"Mg", 1, 7, 1, 0, 0, "U = 7"},
        {"Mg", 1, 0.01f, 1, 1, -0.01f, "U11 = -0.01"},
        {"Mg", 1, 0.01f, 1, 1, 9, "U11 = 9"},
        {"Mg", 1, 0.01f, 1, 0, -0.01f, ""},  // no tensors in use
    };
    for (const auto& c : sites) {
        SCOPED_TRACE(c.starts);
        ATOMTYPE s = new_site_buffer();
        s.occ = c.occ;
        s.biso = c.iso;
        s.aniso[0] = c.u11;
        std::string msg = check_site_values(s, c.element, c.iso_type, c.use_aniso, 0);
        if (!*c.starts)
            EXPECT_EQ(msg, "");
        else
            EXPECT_EQ(msg.rfind(c.starts, 0), 0u) << msg;
    }
}

}  // namespace
