// What the element picker offers, the structure editor accepts: every symbol of the
// picker is an element of the shipped table, with its own radii and colour.
#include "model/edit/element_picker_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/edit/site_list.h"
#include "model/edit/value_checks.h"
#include "spacegroup_fixture.h"

namespace {

std::vector<std::string> pickerSymbols() {
    std::vector<std::string> out;
    for (const auto& row : kPickerMain)
        for (const char* s : row)
            if (*s) out.push_back(s);
    for (const auto& row : kPickerRows)
        for (const char* s : row) out.push_back(s);
    return out;
}

TEST(ElementPicker, EverySymbolOfferedIsAnElementOfTheTable) {
    ProgramDir dir(shippedDataDir());
    ASSERT_EQ(loadDefPar(), 1);
    const ElementRow& fallback = dPar[N_ELEMENT_ROWS - 1];
    const std::vector<std::string> symbols = pickerSymbols();
    EXPECT_EQ(symbols.size(), 109u);
    std::set<int> numbers;
    for (const std::string& symbol : symbols) {
        SCOPED_TRACE(symbol);
        // The editor takes it for a site.
        ATOMTYPE site = new_site_buffer();
        EXPECT_EQ(check_site_values(site, symbol, 0, 0, 0), "");
        // It is a row of its own, not the fallback's grey ball.
        int row = -1;
        for (int i = 0; i < N_ELEMENT_ROWS - 1; ++i)
            if (symbol == dPar[i].symbol) row = i;
        ASSERT_GE(row, 0);
        numbers.insert(dPar[row].number);
        _ATOMSPEC spec;
        std::memset(&spec, 0, sizeof spec);
        copyText(spec.symbol, symbol.c_str());
        for (int radii = 0; radii < 3; ++radii) {
            setAtomTypeProperty(spec, radii);
            EXPECT_GT(spec.radius, 0.1f) << radii;
            EXPECT_LT(spec.radius, 4.0f) << radii;
        }
        EXPECT_FALSE(spec.color[0] == fallback.red && spec.color[1] == fallback.green &&
                     spec.color[2] == fallback.blue);
    }
    // One button per element, H to Mt, each element once.
    EXPECT_EQ(numbers.size(), symbols.size());
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 109);
}

}  // namespace
