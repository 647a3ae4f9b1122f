/*
 * Compares the constant tables of the simulation with literal values: element properties,
 * displacement, menu sections, wall tools and phase changes. Most tests only read these globals,
 * so they can run in any order; the menu test first calls count_menu_sections() to fill in its
 * counts. Sample rows are checked field by field, while loops check rules that hold for a whole
 * table, such as a zero diagonal or consecutive ids. A deliberate change to a table value
 * therefore has to be repeated here.
 */
#include "sim/elements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sim/phase_rules.h"

namespace {

TEST(Elements, SpotValues) {
    const ElementType& gas = elements[GAS];
    EXPECT_STREQ(gas.name, "GAS");
    EXPECT_EQ(gas.colour, 0xE0FF20u);
    EXPECT_EQ(gas.movement, 0);
    EXPECT_FLOAT_EQ(gas.jitter, 0.75f);
    EXPECT_FLOAT_EQ(gas.initial_temperature, 24.0f);
    EXPECT_FLOAT_EQ(elements[STKM].initial_temperature, 36.6f);
    EXPECT_STREQ(elements[NONE].name, "");
    EXPECT_STREQ(elements[C4].name, "C-4");
}

// Checks neighbouring columns of the same row, so a value missing or swapped in the table shows up
// as a run of failures rather than passing unnoticed.
TEST(Elements, WholeRows) {
    const ElementType& w = elements[WATR];
    EXPECT_EQ(w.colour, 0x2030D0u);
    EXPECT_FLOAT_EQ(w.air_follow, 0.6f);
    EXPECT_FLOAT_EQ(w.air_push, 0.01f);
    EXPECT_FLOAT_EQ(w.air_keep, 0.98f);
    EXPECT_FLOAT_EQ(w.velocity_keep, 0.95f);
    EXPECT_FLOAT_EQ(w.bounce, 0.0f);
    EXPECT_FLOAT_EQ(w.gravity, 0.1f);
    EXPECT_FLOAT_EQ(w.pressure_drive, 0.0f);
    EXPECT_EQ(w.movement, 2);
    EXPECT_EQ(w.acid_solubility, 20);
    EXPECT_EQ(w.menu_section, 4);
    EXPECT_FLOAT_EQ(w.initial_temperature, 20.0f);
    EXPECT_EQ(w.heat_conductivity, 29);

    const ElementType& t = elements[THDR];
    EXPECT_EQ(t.colour, 0xFFFFA0u);
    EXPECT_FLOAT_EQ(t.air_keep, 1.0f);
    EXPECT_FLOAT_EQ(t.velocity_keep, 0.3f);
    EXPECT_FLOAT_EQ(t.bounce, -0.99f);
    EXPECT_FLOAT_EQ(t.gravity, 0.6f);
    EXPECT_FLOAT_EQ(t.jitter, 0.62f);
    EXPECT_FLOAT_EQ(t.initial_temperature, 3500.0f);

    const ElementType& n = elements[NITR];
    EXPECT_EQ(n.flammability, 1000);
    EXPECT_EQ(n.explosiveness, 2);
    EXPECT_EQ(n.menu_section, 2);
    // EXPECT_FLOAT_EQ compares relative to the size of the values, so even this tiny drive is told
    // apart from 0.
    EXPECT_FLOAT_EQ(elements[MWAX].pressure_drive, 0.000001f);
}

TEST(Elements, EveryRowIsInTheMenuAndReservedIsZero) {
    for (const ElementType& e : elements) {
        EXPECT_EQ(e.in_menu, 1) << e.name;
        EXPECT_EQ(e.reserved, 0) << e.name;
        EXPECT_GE(e.menu_section, 1) << e.name;
        EXPECT_LE(e.menu_section, 8) << e.name;
    }
}

// Every Cyrillic letter is a single byte in this code page, so the expected text is written as
// byte escapes. A table stored as UTF-8 would use two bytes per letter and fail.
TEST(Elements, DescriptionsAreCodePage1251) {
    // "Стиралка." in CP1251; PHOT's description keeps its trailing space.
    EXPECT_STREQ(elements[NONE].description, "\xD1\xF2\xE8\xF0\xE0\xEB\xEA\xE0.");
    std::string phot = elements[PHOT].description;
    EXPECT_EQ(phot.back(), ' ');
    // "ё" is 0xB8.
    EXPECT_NE(std::strchr(elements[DUST].description, '\xB8'), nullptr);
    EXPECT_STREQ(elements[SMKE].description, "\xC4\xFB\xEC");
}

// The relation has a direction: SAND over WATR is 1 and the reverse is 0. NEUT is the only element
// with a 1 against itself, which is why the loop skips it, and no element has an entry for NONE.
TEST(Elements, DisplacementTable) {
    EXPECT_EQ(displace_table[SAND][WATR], 1);
    EXPECT_EQ(displace_table[WATR][SAND], 0);
    EXPECT_EQ(displace_table[NEUT][NEUT], 1);
    for (int m = 0; m < ELEMENT_COUNT; ++m) {
        EXPECT_EQ(displace_table[m][NONE], 0);
        if (m != NEUT) {
            EXPECT_EQ(displace_table[m][m], 0);
        }
    }
    // A row sum of 1 together with the named entry being 1 shows that the entry is the only one in
    // its row.
    int total = 0, plnt = 0;
    for (int o = 0; o < ELEMENT_COUNT; ++o) {
        total += displace_table[DMND][o];
        plnt += displace_table[PLNT][o];
    }
    EXPECT_EQ(total, 1);
    EXPECT_EQ(displace_table[DMND][SMKE], 1);
    EXPECT_EQ(plnt, 1);
    EXPECT_EQ(displace_table[PLNT][SLTW], 1);
    EXPECT_EQ(displace_table[METL][WATR], 0);  // rows not listed are all 0
}

TEST(Elements, MenuSectionCounts) {
    count_menu_sections();
    const int expected[MENU_SECTION_COUNT] = {15, 12, 6, 5, 8, 8, 8, 3, 12};
    for (int s = 0; s < MENU_SECTION_COUNT; ++s) EXPECT_EQ(menu_sections[s].count, expected[s]) << s;
    // Counting again must start from zero; if it added to the old counts, section 1 would now read
    // 24 instead of 12.
    count_menu_sections();  // idempotent
    EXPECT_EQ(menu_sections[1].count, 12);
    EXPECT_STREQ(menu_sections[1].name, "Электроника"_cp1251);
    EXPECT_EQ(menu_sections[5].icon[0], '\x16');
}

// The tool id and the wall code are separate numbers. Code 0 clears a wall, and -1 marks a tool
// such as the sign that places no wall at all.
TEST(Elements, WallTools) {
    EXPECT_EQ(wall_tool(TOOL_WALL_CONDUCTIVE).wall_code, 8);
    EXPECT_EQ(wall_tool(TOOL_WALL_CONDUCTIVE).colour, 0xC0C0C0u);
    EXPECT_EQ(wall_tool(TOOL_REMOVE_WALLS).wall_code, 0);
    EXPECT_EQ(wall_tool(TOOL_SIGN).wall_code, -1);
    EXPECT_EQ(wall_tool(TOOL_WALL_GAS).wall_code, 13);
    EXPECT_EQ(wall_tool(TOOL_WALL_GAS).colour, 0x579777u);
    EXPECT_STREQ(wall_tool(TOOL_HEAT).label, "HEAT");
    EXPECT_EQ(wall_tool(TOOL_VAC).colour, 0x303030u);
    // The ids run without gaps in array order, so a tool's index is its id minus WALL_TOOL_FIRST.
    // Inserting a tool in one place only would break this.
    for (int i = 0; i < WALL_TOOL_COUNT; ++i) EXPECT_EQ(wall_tools[i].id, WALL_TOOL_FIRST + i);
    // The liquid wall's description ends with a space.
    std::string d = wall_tool(TOOL_WALL_LIQUID).description;
    EXPECT_EQ(d.back(), ' ');
}

// Targets and temperatures are checked separately, because a target of NONE can still have a
// temperature beside it, as for LN2 at -195.8 and URAN at 2100. The phase does not always match
// what the name suggests either: LN2 and SMKE are both listed as solid.
TEST(PhaseRules, Rows) {
    const PhaseRule& w = phase_rules[WATR];
    EXPECT_EQ(w.phase, PHASE_LIQUID);
    EXPECT_EQ(w.cool_to, ICE);
    EXPECT_FLOAT_EQ(w.cool_temp, 0.0f);
    EXPECT_EQ(w.boil_to, WTRV);
    EXPECT_FLOAT_EQ(w.boil_temp, 100.0f);
    EXPECT_EQ(w.liquid_to, NONE);
    EXPECT_EQ(w.burn_to, NONE);

    const PhaseRule& ln2 = phase_rules[LN2];
    EXPECT_EQ(ln2.phase, PHASE_SOLID);
    EXPECT_EQ(ln2.cool_to, NICE);
    EXPECT_FLOAT_EQ(ln2.cool_temp, -210.0f);
    EXPECT_EQ(ln2.boil_to, NONE);
    EXPECT_FLOAT_EQ(ln2.boil_temp, -195.8f);

    const PhaseRule& gas = phase_rules[GAS];
    EXPECT_EQ(gas.phase, PHASE_GAS);
    EXPECT_EQ(gas.liquid_to, OIL);
    EXPECT_FLOAT_EQ(gas.liquid_temp, -40.0f);
    EXPECT_FLOAT_EQ(gas.boil_temp, 50.0f);
    EXPECT_EQ(gas.burn_to, FIRE);
    EXPECT_FLOAT_EQ(gas.burn_temp, 300.0f);

    EXPECT_EQ(phase_rules[BTRY].burn_to, PLSM);
    EXPECT_FLOAT_EQ(phase_rules[BTRY].burn_temp, 2000.0f);
    EXPECT_EQ(phase_rules[URAN].liquid_to, NONE);
    EXPECT_FLOAT_EQ(phase_rules[URAN].liquid_temp, 2100.0f);
    EXPECT_EQ(phase_rules[STKM].phase, PHASE_NONE);
    EXPECT_EQ(phase_rules[SMKE].phase, PHASE_SOLID);
}

}  // namespace
