// The structure editor's site list without widgets: field checks, filling a site,
// row texts, the sort by column and the B/U conversion.
#include "model/edit/site_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/core/fixed_text.h"

namespace {

// Starts from the defaults of new_site_buffer, so occ and biso are 1 and the tensor is zero unless
// a test sets them. A test that does not put the record into an objVector deletes it itself.
ATOMTYPE* site(const char* symbol, const char* label, float x = 0, float y = 0, float z = 0) {
    ATOMTYPE* s = new ATOMTYPE(new_site_buffer());
    copyText(s->symbol, symbol);
    copyText(s->label, label);
    s->x = x;
    s->y = y;
    s->z = z;
    return s;
}

// The labels in list order, so that a test can compare a whole sort result at once.
std::vector<std::string> labels(const objVector<ATOMTYPE>& sites) {
    std::vector<std::string> out;
    for (const ATOMTYPE* s : sites) out.push_back(s->label);
    return out;
}

TEST(SiteFields, ElementAndLabelAreCutAndCleaned) {
    struct Case {
        const char* element;
        const char* label;
        const char* wantElement;
        const char* wantLabel;
    } cases[] = {
        {"", "", "XX", "XX"},
        {"Fe", "", "Fe", "Fe"},
        {"Fe3+", "Fe1", "Fe", "Fe1"},  // letters only, at most two
        {"1O", "O 12", "O", "O12"},    // no digits in the element, no blanks in the label
        {"Si", "Si1234567", "Si", "Si1234"},
        {"Na", "\xc3\xa9t\x01", "Na", "t"},  // non-ASCII and control bytes dropped
        {"  ", "   ", "XX", "XX"},
    };
    for (const Case& c : cases) {
        ATOMTYPE s = new_site_buffer();
        // The texts come from the two strings and the other values from the buffer. The buffer is
        // fresh here, so only the cleaning of the texts is at work.
        fill_site(s, new_site_buffer(), c.element, c.label, false);
        EXPECT_STREQ(s.symbol, c.wantElement) << c.element;
        EXPECT_STREQ(s.label, c.wantLabel) << c.label;
        EXPECT_LE(std::string(s.symbol).size(), 2u);
        EXPECT_LE(std::string(s.label).size(), 6u);
    }
}

TEST(SiteFields, TensorKeptWhileItsFieldsAreDisabled) {
    ATOMTYPE s = new_site_buffer();
    // Six different values, 0.01 to 0.06, so that a component overwritten or moved would show.
    for (int i = 0; i < 6; ++i) s.aniso[i] = 0.01f * (i + 1);
    ATOMTYPE buffer = new_site_buffer();
    buffer.x = 0.25f;
    buffer.aniso[0] = 9;  // a stale value of another row
    // With true the coordinates are still taken from the buffer, but the tensor is not: aniso[0]
    // stays 0.01 although the buffer holds 9. With false, below, the 9 comes through.
    fill_site(s, buffer, "O", "O1", true);
    EXPECT_FLOAT_EQ(s.x, 0.25f);
    EXPECT_FLOAT_EQ(s.aniso[0], 0.01f);
    EXPECT_FLOAT_EQ(s.aniso[5], 0.06f);
    fill_site(s, buffer, "O", "O1", false);
    EXPECT_FLOAT_EQ(s.aniso[0], 9.0f);
}

TEST(SiteFields, NewBufferDefaults) {
    ATOMTYPE b = new_site_buffer();
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.esd[2], 0);
    EXPECT_EQ(b.occ, 1);
    EXPECT_EQ(b.biso, 1);
    EXPECT_EQ(b.aniso[3], 0);
    // The symbol starts empty; fill_site is what turns an empty element into "XX".
    EXPECT_EQ(b.symbol[0], 0);
}

TEST(SiteFields, RowTexts) {
    ATOMTYPE* s = site("Mg", "Mg1", 0.5f, 0.25f, -0.125f);
    s->occ = 0.5f;
    s->biso = 0.0126651f;
    // Coordinates have six decimals and a blank where a minus sign would stand, so " 0.250000" and
    // "-0.125000" are both nine characters wide. The occ column keeps two decimals.
    const char* want[SITE_COLUMNS] = {"Mg",        "Mg1",  " 0.500000", " 0.250000",
                                      "-0.125000", "0.50", "0.0126651"};
    for (int c = 0; c < SITE_COLUMNS; ++c) EXPECT_EQ(site_cell_text(*s, c), want[c]) << c;
    // Column 7 is one past the last and gives an empty text.
    EXPECT_EQ(site_cell_text(*s, 7), "");
    delete s;
}

// Valid rows run from 0 to the count less one, so an empty list has none, not even row 0.
TEST(SiteFields, RowIndices) {
    EXPECT_FALSE(is_site_row(-1, 3));
    EXPECT_TRUE(is_site_row(0, 3));
    EXPECT_TRUE(is_site_row(2, 3));
    EXPECT_FALSE(is_site_row(3, 3));
    EXPECT_FALSE(is_site_row(0, 0));
}

TEST(SiteSortTest, ClicksFlipAndSwitchColumns) {
    objVector<ATOMTYPE> sites;
    sites.push_back(site("O", "O2", 0.3f));
    sites.push_back(site("Si", "Si1", 0.1f));
    sites.push_back(site("Ca", "Ca1", 0.2f));
    SiteSort sort;
    ASSERT_TRUE(sort.click(2, sites));  // x ascending
    EXPECT_EQ(labels(sites), (std::vector<std::string>{"Si1", "Ca1", "O2"}));
    ASSERT_TRUE(sort.click(2, sites));  // x descending
    EXPECT_EQ(labels(sites), (std::vector<std::string>{"O2", "Ca1", "Si1"}));
    // A refused click must leave both the column and the direction alone, or the next click on x
    // would not flip the descending order.
    EXPECT_FALSE(sort.click(5, sites));  // g and the last column do not sort
    EXPECT_FALSE(sort.click(6, sites));
    EXPECT_EQ(sort.column, 2);
    ASSERT_TRUE(sort.click(2, sites));  // still x: flips back to ascending
    EXPECT_EQ(labels(sites), (std::vector<std::string>{"Si1", "Ca1", "O2"}));
    // A new column starts ascending. The x sort was ascending too, so merely flipping the
    // direction would give descending here.
    ASSERT_TRUE(sort.click(0, sites));  // element ascending, bytewise
    EXPECT_EQ(labels(sites), (std::vector<std::string>{"Ca1", "O2", "Si1"}));
    EXPECT_EQ(sort.ascending, 1);
    objVector<ATOMTYPE> none;
    // An empty list refuses the click and does not take over the column: it stays 0, not 1.
    EXPECT_FALSE(sort.click(1, none));
    EXPECT_EQ(sort.column, 0);
}

TEST(SiteSortTest, ComparatorsOnEqualKeysAndNaN) {
    ATOMTYPE* a = site("O", "O1", 0.5f);
    ATOMTYPE* b = site("O", "O1", 0.5f);
    ATOMTYPE* lower = site("Os", "o1", std::numeric_limits<float>::quiet_NaN());
    // On equal keys the ascending comparator answers true and the descending one false.
    EXPECT_TRUE(compare_label1(a, b));
    EXPECT_FALSE(compare_label2(a, b));
    EXPECT_TRUE(compare_pos_x1(a, b));
    EXPECT_FALSE(compare_pos_x2(a, b));
    EXPECT_TRUE(compare_symb1(a, lower));   // O before Os
    EXPECT_TRUE(compare_label1(a, lower));  // upper case before lower case
    // A comparison with NaN is false in both directions, so such a coordinate ranks neither before
    // nor after 0.5.
    EXPECT_FALSE(compare_pos_x1(a, lower));
    EXPECT_FALSE(compare_pos_x2(a, lower));
    delete a;
    delete b;
    delete lower;
}

TEST(SiteSortTest, EqualKeysNeedNotKeepTheirOrder) {
    objVector<ATOMTYPE> sites;
    for (const char* n : {"1", "2", "3", "4", "5"}) {
        ATOMTYPE* s = site("O", "O1");
        s->x = (float)std::atoi(n);  // identity of the record
        sites.push_back(s);
    }
    SiteSort sort;
    ASSERT_TRUE(sort.click(1, sites));
    std::vector<int> order;
    for (const ATOMTYPE* s : sites) order.push_back((int)s->x);
    // Pins the order the sort gives for five equal labels: the last two records change places.
    // Another algorithm, or another answer of the comparator on equal keys, may change it.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 5, 4}));
}

TEST(IsoParam, BAndUConversion) {
    objVector<ATOMTYPE> sites;
    sites.push_back(site("O", "O1"));
    sites[0]->biso = 0.01f;
    // Mode 0 turns U into B by the factor 8 pi squared, about 78.95683, so 0.01 becomes 0.7895683.
    // Mode 1 divides by it, and mode 2 leaves the value as it is.
    update_iso_param(sites, 0);
    EXPECT_FLOAT_EQ(sites[0]->biso, 0.7895683f);
    update_iso_param(sites, 1);
    EXPECT_FLOAT_EQ(sites[0]->biso, 0.01f);
    update_iso_param(sites, 2);
    EXPECT_FLOAT_EQ(sites[0]->biso, 0.01f);
    sites[0]->biso = 1;
    update_iso_param(sites, 1);
    EXPECT_NEAR(sites[0]->biso, 0.0126651, 1e-7);
}

}  // namespace
