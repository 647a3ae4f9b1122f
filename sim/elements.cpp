/*
 * Holds the element menu's sections and totals their tools from two fixed counts plus the element
 * table.
 */
#include "sim/elements.h"

MenuSection menu_sections[MENU_SECTION_COUNT] = {
    {"\x03", "Стены"_cp1251, 0},
    {"\x04", "Электроника"_cp1251, 0},
    {"\x05", "Взрывчатое"_cp1251, 0},
    {"\x06", "Газы"_cp1251, 0},
    {"\x07", "Жидкости"_cp1251, 0},
    {"\x16", "Порошки"_cp1251, 0},
    {"\x09", "Твёрдое"_cp1251, 0},
    {"\x15", "Радиоактивное"_cp1251, 0},
    {"\x0B", "Специальное"_cp1251, 0},
};

void count_menu_sections() {
    // Without this reset a second call would double sections 1 to 7.
    for (MenuSection& s : menu_sections) s.count = 0;
    menu_sections[0].count = 15;
    menu_sections[8].count = 4;
    // Section 8 ends at 12: its 4 plus eight elements, id 0 included.
    for (const ElementType& e : elements) menu_sections[e.menu_section].count += e.in_menu;
}
