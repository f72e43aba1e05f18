/*
 * Checks number parsing and the controls bound to a caller's variable. Typed text passes through a
 * commit that either stores the value and redraws the field, or leaves the variable alone,
 * restores the text and reports one refusal. The parser test runs anywhere; the control tests need
 * a running wx application and are skipped without one.
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "mainwin/window/controls.h"

namespace {

struct ParseCase {
    const char* text;
    bool ok;
    double value;
};

// The first number must be followed directly by the operator or the end, so "1 /2" and "3.7 "
// fail, while blanks before an operand are accepted, as in "1/ 2". A leading sign belongs to its
// number: "-2-3" is -2 minus 3, or -5. Results that are not finite are refused, and so is a
// divisor as small as 1e-8.
TEST(AppNumberInput, NumbersAndTwoOperandExpressions) {
    const ParseCase cases[] = {
        {"3.5", true, 3.5},  {"  -2", true, -2},  {"1e-3", true, 0.001}, {"7/2", true, 3.5},
        {"2*-3", true, -6},  {"3-4", true, -1},   {"-2-3", true, -5},    {"1+2", true, 3},
        {"1/ 2", true, 0.5}, {"1 /2", false, 0},  {"1/0", false, 0},     {"1/1e-8", false, 0},
        {"abc", false, 0},   {"", false, 0},      {"3.7 ", false, 0},    {"2^3", false, 0},
        {"nan", false, 0},   {"1e999", false, 0},
    };
    for (const ParseCase& c : cases) {
        double v = 12345;
        EXPECT_EQ(zkParseNumber(c.text, &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

// The bound controls need the toolkit: these run inside the program's test environment.
class AppBoundControls : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!wxTheApp) GTEST_SKIP() << "no toolkit";
        frame = new wxFrame(nullptr, wxID_ANY, "controls");
    }
    void TearDown() override {
        // TearDown also runs after a skip, when frame is still null. The tests' controls are
        // locals, so they are gone before their parent frame is destroyed.
        if (frame) frame->Destroy();
    }
    wxFrame* frame = nullptr;
};

TEST_F(AppBoundControls, IntFieldTakesWholeNumbersAndRefusesTheRest) {
    int v = 5;
    zkTextCtrl field(frame, wxID_ANY, &v);
    std::vector<std::string> refused;
    field.onRefused = [&refused](const wxString& m) { refused.push_back(m.ToStdString()); };
    // The qualified call reads the text shown; the field's own GetValue gives the number.
    EXPECT_EQ(field.wxTextCtrl::GetValue(), "5");
    // The rows build on each other, since v carries over: "7/2" is 3.5, not whole, so the 3 from
    // "6/2" stays. Fractions are refused rather than cut, and so are values outside the int range.
    const struct {
        const char* text;
        int stored;
        bool taken;
    } cases[] = {{"6/2", 3, true},     {"7/2", 3, false},   {"3.7", 3, false},
                 {"-3", -3, true},     {"-3.7", -3, false}, {"1e20", -3, false},
                 {"-1e12", -3, false}, {"abc", -3, false},  {"2147483647", INT_MAX, true}};
    for (const auto& c : cases) {
        refused.clear();
        field.ChangeValue(c.text);
        EXPECT_EQ(field.commitTypedText(), c.taken) << c.text;
        EXPECT_EQ(v, c.stored) << c.text;
        EXPECT_EQ(field.wxTextCtrl::GetValue(), wxString::Format("%d", c.stored)) << c.text;
        EXPECT_EQ(refused.size(), c.taken ? 0u : 1u) << c.text;
    }
}

// The refusal names the value kept as the field shows it: with the field's decimals, not in
// exponent form, a number as it was typed.
TEST_F(AppBoundControls, RefusalNamesTheKeptValueAsShown) {
    // With 1 decimal 0.25 is still shown in full, because rounding would show a value that is not
    // held. A typed "0.7" stays as typed and is not padded to "0.70".
    const struct {
        float value;
        int decimals;
        const char* typedFirst;  // taken before the refused text, or null
        const char* shown;
    } cases[] = {{1e-6f, 6, nullptr, "0.000001"}, {0.5f, 2, nullptr, "0.50"},
                 {0.5f, -1, nullptr, "0.5"},      {0.25f, 1, nullptr, "0.25"},
                 {3.0f, 3, nullptr, "3.000"},     {0.5f, 2, "0.7", "0.7"}};
    for (const auto& c : cases) {
        float t = c.value;
        zkTextCtrl field(frame, wxID_ANY, &t, c.decimals);
        std::vector<std::string> refused;
        field.onRefused = [&refused](const wxString& m) { refused.push_back(m.ToStdString()); };
        if (c.typedFirst) {
            field.ChangeValue(c.typedFirst);
            EXPECT_TRUE(field.commitTypedText()) << c.typedFirst;
        }
        field.ChangeValue("abc");
        EXPECT_FALSE(field.commitTypedText());
        EXPECT_EQ(field.wxTextCtrl::GetValue(), c.shown);
        ASSERT_EQ(refused.size(), 1u) << c.shown;
        // The closing full stop matters: without it "0.5" would also match a message that says
        // "0.50".
        EXPECT_NE(refused[0].find(std::string("the value stays ") + c.shown + "."),
                  std::string::npos)
            << refused[0];
    }
}

TEST_F(AppBoundControls, FloatFieldShowsItsDecimals) {
    float f = 0.5f;
    zkTextCtrl two(frame, wxID_ANY, &f, 2);
    EXPECT_EQ(two.wxTextCtrl::GetValue(), "0.50");
    zkTextCtrl shortest(frame, wxID_ANY, &f, -1);
    EXPECT_EQ(shortest.wxTextCtrl::GetValue(), "0.5");
    // An expression is replaced by its result with the field's decimals, unlike a plain number,
    // which stays as typed.
    two.ChangeValue("2*-3");
    EXPECT_FLOAT_EQ((float)two.GetValue(), -6.0f);
    EXPECT_FLOAT_EQ(f, -6.0f);
    EXPECT_EQ(two.wxTextCtrl::GetValue(), "-6.00");
    int refusals = 0;
    two.onRefused = [&refusals](const wxString&) { ++refusals; };
    two.ChangeValue("1 /2");
    // Called for its side effect: reading the value commits the pending text, which is refused
    // here.
    two.GetValue();
    EXPECT_EQ(refusals, 1);
    EXPECT_FLOAT_EQ(f, -6.0f);
    EXPECT_EQ(two.wxTextCtrl::GetValue(), "-6.00");
    double d = 1;
    zkTextCtrl dbl(frame, wxID_ANY, &d, 0);
    dbl.SetValue(2.6);
    EXPECT_DOUBLE_EQ(d, 2.6);
    EXPECT_EQ(dbl.wxTextCtrl::GetValue(), "2.6") << "the value held, not its rounding to 3";
}

TEST_F(AppBoundControls, SpinBoxShowsTheVariableAndWritesIt) {
    int v = 20;
    // The initial value passed is 10 while the variable holds 20. The variable must win, and
    // construction must not overwrite it.
    zkSpinCtrl spin(frame, wxID_ANY, &v, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100,
                    10, "spin");
    EXPECT_EQ(spin.GetValue(), 20);
    EXPECT_EQ(v, 20);
    spin.SetValue(42);
    EXPECT_EQ(v, 42);
    EXPECT_EQ(spin.GetValue(), 42);
}

TEST_F(AppBoundControls, ListSelectionIsForgottenWithItsRow) {
    zkListCtrl list(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    EXPECT_EQ(list.GetSelection(), -1);
    list.InsertColumn(0, "c");
    list.InsertItem(0, "a");
    list.InsertItem(1, "b");
    list.SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list.item.SetId(1);  // as the selection event records it
    EXPECT_EQ(list.GetSelection(), 1);
    // The recorded row 1 no longer exists after this, so the selection must read -1 and not the
    // old id.
    list.DeleteAllItems();
    EXPECT_EQ(list.GetSelection(), -1);
}

TEST_F(AppBoundControls, ColourSwatchUsesTheLowByte) {
    // 256 is 0x100, whose low byte is 0, so red comes out as 0 and not as a clamped 255.
    int r = 256, g = 255, b = 1;
    zkColourTool tool;
    tool.Create(frame, wxID_ANY, wxID_ANY, "Colour", &r, &g, &b);
    wxImage img = tool.bmpSwatch.ConvertToImage();
    EXPECT_EQ(img.GetRed(16, 8), 0);
    EXPECT_EQ(img.GetGreen(16, 8), 255);
    EXPECT_EQ(img.GetBlue(16, 8), 1);
    // The tool keeps the three addresses given to Create, so setting a colour writes straight to
    // r, g and b.
    tool.SetValue(10, 20, 30);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
}

}  // namespace
