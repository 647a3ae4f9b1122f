// tevrin-cli elements: the printed tables read back to exactly the compiled-in ones.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cli_support.h"
#include "sim/elements.h"
#include "sim/phase_rules.h"
#include "sim/world.h"
#include "tools/cli/elements.h"
#include "tools/cli/json_in.h"

namespace {

// Prints the tables to JSON text and parses them again before each test, so the tests compare what
// a reader of the output would get with the arrays in this process.
class CliElements : public ::testing::Test {
protected:
    void SetUp() override {
        // The same two calls come before elements_json() in the program test below; the section
        // counts it prints must be filled in by then.
        world_reset();
        count_menu_sections();
        std::string error;
        // json_parse returns 1 on success. A fatal failure in SetUp keeps the test body from
        // running on an empty document.
        ASSERT_EQ(json_parse(elements_json(), tables, error), 1) << error;
    }
    Json tables;
};

// Bit-exact equality of a float read back from the JSON.
void expect_same_float(const Json& v, float want, const std::string& where) {
    float got = 0;
    ASSERT_TRUE(json_to_float(v, got)) << where;
    // Compares bytes rather than values, because == would take 0.0 and -0.0 for the same number.
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << where << ": " << got << " != " << want;
}

TEST_F(CliElements, SpotValues) {
    const Json& rows = tables["elements"];
    // Written as a number, not ELEMENT_COUNT, so that a change in the table's size fails here and
    // has to be made on purpose.
    ASSERT_EQ(rows.size(), 58u);
    const Json& gas = rows[GAS];
    EXPECT_EQ(gas["id"].get<int>(), GAS);
    EXPECT_EQ(gas["name"].get<std::string>(), "GAS");
    EXPECT_EQ(gas["colour"].get<uint32_t>(), 0xE0FF20u);
    EXPECT_EQ(gas["movement"].get<int>(), 0);
    EXPECT_EQ(gas["jitter"].get<float>(), 0.75f);
    EXPECT_EQ(rows[C4]["name"].get<std::string>(), "C-4");
    EXPECT_EQ(rows[WATR]["description"].get<std::string>(), "Вода. Проводит ток. Тушит огонь.");
    // The space at the end belongs to the text and must survive the printing.
    EXPECT_EQ(rows[PHOT]["description"].get<std::string>(), "Фотоны. Летят по прямой линии. ");
}

TEST_F(CliElements, FloatsInShortestExactForm) {
    std::string text = elements_json();
    // The float nearest 36.6 is really about 36.5999985. The output must show the shortest text
    // that still reads back to that float, not its widened digits.
    EXPECT_NE(text.find("\"initial_temperature\": 36.6,"), std::string::npos);
    EXPECT_NE(text.find("\"pressure_drive\": 1e-06,"), std::string::npos);
    expect_same_float(tables["elements"][STKM]["initial_temperature"], 36.6f, "STKM");
    expect_same_float(tables["elements"][MWAX]["pressure_drive"], 0.000001f, "MWAX");
    // A reader in double precision gets the same floats back too.
    nlohmann::json plain = nlohmann::json::parse(text);
    // Reading 36.6 as a double and narrowing it must land on the same float as the literal 36.6f.
    EXPECT_EQ(static_cast<float>(plain["elements"][STKM]["initial_temperature"].get<double>()), 36.6f);
    EXPECT_EQ(static_cast<float>(plain["elements"][MWAX]["pressure_drive"].get<double>()), 0.000001f);
}

// Walks the element and phase tables together, since both are indexed by element id, and checks
// that each row's printed id equals its position.
TEST_F(CliElements, EveryRowReadsBackExactly) {
    for (int id = 0; id < ELEMENT_COUNT; ++id) {
        const ElementType& e = elements[id];
        const Json& row = tables["elements"][id];
        std::string where = "element " + std::to_string(id);
        EXPECT_EQ(row["id"].get<int>(), id);
        EXPECT_EQ(row["name"].get<std::string>(), e.name) << where;
        EXPECT_EQ(row["colour"].get<uint32_t>(), e.colour) << where;
        // Pairs each JSON key with its field. The list is kept by hand: a new float column is
        // compared only once it is added here, and the same goes for the ints below.
        const std::pair<const char*, float> floats[] = {{"air_follow", e.air_follow},
                                                        {"air_push", e.air_push},
                                                        {"air_keep", e.air_keep},
                                                        {"velocity_keep", e.velocity_keep},
                                                        {"bounce", e.bounce},
                                                        {"gravity", e.gravity},
                                                        {"jitter", e.jitter},
                                                        {"pressure_drive", e.pressure_drive},
                                                        {"initial_temperature", e.initial_temperature}};
        for (const auto& [key, value] : floats) expect_same_float(row[key], value, where + " " + key);
        const std::pair<const char*, int> ints[] = {{"movement", e.movement},
                                                    {"flammability", e.flammability},
                                                    {"explosiveness", e.explosiveness},
                                                    {"meltability", e.meltability},
                                                    {"acid_solubility", e.acid_solubility},
                                                    {"in_menu", e.in_menu},
                                                    {"menu_section", e.menu_section},
                                                    {"heat_conductivity", e.heat_conductivity},
                                                    {"reserved", e.reserved}};
        for (const auto& [key, value] : ints) EXPECT_EQ(row[key].get<int>(), value) << where << " " << key;
        // The compiled-in text is in code page 1251 while JSON is UTF-8, so the expected side is
        // converted first.
        EXPECT_EQ(row["description"].get<std::string>(), cp1251_to_utf8(e.description)) << where;

        const PhaseRule& p = phase_rules[id];
        const Json& rule = tables["phase_rules"][id];
        EXPECT_EQ(rule["id"].get<int>(), id);
        EXPECT_EQ(rule["phase"].get<int>(), p.phase) << where;
        EXPECT_EQ(rule["cool_to"].get<int>(), p.cool_to) << where;
        EXPECT_EQ(rule["liquid_to"].get<int>(), p.liquid_to) << where;
        EXPECT_EQ(rule["boil_to"].get<int>(), p.boil_to) << where;
        EXPECT_EQ(rule["burn_to"].get<int>(), p.burn_to) << where;
        expect_same_float(rule["cool_temp"], p.cool_temp, where + " cool_temp");
        expect_same_float(rule["liquid_temp"], p.liquid_temp, where + " liquid_temp");
        expect_same_float(rule["boil_temp"], p.boil_temp, where + " boil_temp");
        expect_same_float(rule["burn_temp"], p.burn_temp, where + " burn_temp");
    }
    // The loop only shows that the output agrees with the compiled-in table, so a wrong edit to
    // the table would pass it. These fixed values pin a few entries of the table itself.
    EXPECT_EQ(tables["phase_rules"][GAS]["liquid_to"].get<int>(), OIL);
    expect_same_float(tables["phase_rules"][LN2]["boil_temp"], -195.8f, "LN2 boil_temp");
}

TEST_F(CliElements, DisplaceTable) {
    // Rows are the moving element, columns the one already in the place: 58 x 58 entries.
    const Json& t = tables["displace_table"];
    ASSERT_EQ(t.size(), 58u);
    for (int mover = 0; mover < ELEMENT_COUNT; ++mover) {
        ASSERT_EQ(t[mover].size(), 58u);
        for (int occupant = 0; occupant < ELEMENT_COUNT; ++occupant)
            EXPECT_EQ(t[mover][occupant].get<int>(), displace_table[mover][occupant])
                << mover << " " << occupant;
    }
    // The pair is not symmetric, so these two lines also fix which index is the mover.
    EXPECT_EQ(t[SAND][WATR].get<int>(), 1);
    EXPECT_EQ(t[WATR][SAND].get<int>(), 0);
}

TEST_F(CliElements, MenuSectionsAndWallTools) {
    const Json& s = tables["menu_sections"];
    ASSERT_EQ(s.size(), 9u);
    // Both arrays are indexed by section id. Moving an element or tool to another section changes
    // the counts and needs an edit here.
    const int counts[9] = {15, 12, 6, 5, 8, 8, 8, 3, 12};
    const int icons[9] = {0x03, 0x04, 0x05, 0x06, 0x07, 0x16, 0x09, 0x15, 0x0B};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(s[i]["id"].get<int>(), i);
        EXPECT_EQ(s[i]["count"].get<int>(), counts[i]) << i;
        EXPECT_EQ(s[i]["icon"].get<int>(), icons[i]) << i;
    }
    EXPECT_EQ(s[1]["name"].get<std::string>(), "Электроника");

    const Json& w = tables["wall_tools"];
    ASSERT_EQ(w.size(), 19u);
    // Wall tool ids run from 122 to 140, so a row is found at id - 122; tool 131 below is row 9.
    for (int i = 0; i < 19; ++i) EXPECT_EQ(w[i]["id"].get<int>(), 122 + i);
    EXPECT_EQ(w[131 - 122]["wall_code"].get<int>(), WALL_SOLID);
    EXPECT_EQ(w[126 - 122]["wall_code"].get<int>(), -1);
    EXPECT_EQ(w[136 - 122]["label"].get<std::string>(), "AIR");
    EXPECT_EQ(w[137 - 122]["colour"].get<uint32_t>(), 0xFFBB00u);
    EXPECT_EQ(w[130 - 122]["description"].get<std::string>(), "Удалять стены.");
}

// A suite of its own, because googletest does not let TEST and TEST_F share a suite name.
TEST(CliElementsProgram, PrintsTheTables) {
    TempFolder dir;
    CliResult r = run_cli(dir, "elements");
    EXPECT_EQ(r.status, 0) << r.err;
    // The program ran in another process, so this one has to bring its own tables to the same
    // state before the two texts can be compared byte for byte.
    world_reset();
    count_menu_sections();
    EXPECT_EQ(r.out, elements_json());
}

}  // namespace
