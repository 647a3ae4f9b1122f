// The fixed tables of the simulation: the 58 element types, the element-menu
// sections, the displacement table (which element may push which aside) and the
// wall-tool table (tool ids 122..140). All constant and compiled in; only the section
// counts are computed, once, at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "gfx/cp1251.h"

// Element ids, named by their table names (C-4 is C4; 0 is "nothing" and the eraser).
enum Element : int {
    NONE, DUST, WATR, OIL, FIRE, STNE, LAVA, GUN,
    NITR, CLNE, GAS, C4, GOO, ICE, METL, SPRK,
    SNOW, WOOD, NEUT, PLUT, PLNT, ACID, VOID, WTRV,
    CNCT, DSTW, SALT, SLTW, DMND, BMTL, BRMT, PHOT,
    URAN, WAX, MWAX, PSCN, NSCN, LN2, INSL, BHOL,
    WHOL, RBDM, LRBD, NTCT, SAND, GLAS, PTCT, BGLA,
    THDR, PLSM, ETRD, NICE, NBLE, BTRY, LCRY, STKM,
    SWCH, SMKE,
    ELEMENT_COUNT
};
static_assert(ELEMENT_COUNT == 58);

// One row of the element table; fields in the table's order.
struct ElementType {
    const char* name;           // short upper-case name; empty for id 0
    uint32_t colour;            // 0xRRGGBB base colour
    float air_follow;           // share of the cell's air velocity added to the particle's
    float air_push;             // share of the particle's velocity added to the cell's air
    float air_keep;             // factor on the cell's air velocity each step
    float velocity_keep;        // factor on the particle's velocity each step
    float bounce;               // factor on the velocity after a blocked move
    float gravity;              // added to vy each step (negative rises)
    float jitter;               // amplitude of the random velocity noise
    float pressure_drive;       // pressure source strength around the particle
    int32_t movement;           // 0 none, 1 granular, 2 liquid
    int32_t flammability;       // weight of the chance to catch fire
    int32_t explosiveness;      // 0 none, 1 explodes when burning, 2 also under pressure
    int32_t meltability;        // chance out of 1000 that fire or lava melts it (compat mode)
    int32_t acid_solubility;    // chance out of 1000 per contact that ACID dissolves it
    int32_t in_menu;            // 1: offered in the element menu
    int32_t menu_section;       // element-menu section 0..8
    float initial_temperature;  // degrees Celsius of a new particle
    int32_t heat_conductivity;  // 0..255: exchange when R(250) is below it
    const char* description;    // tooltip text, CP1251
    int32_t reserved;           // 0 in every row
};

// clang-format off
inline constexpr ElementType elements[ELEMENT_COUNT] = {
    // name, colour, air_follow, air_push, air_keep, velocity_keep, bounce, gravity, jitter,
    // pressure_drive, movement, flammability, explosiveness, meltability, acid_solubility,
    // in_menu, menu_section, initial_temperature, heat_conductivity, description, reserved
    {"", 0x000000, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 1, 1, 8, 22.0f, 251, "Стиралка."_cp1251, 0},  // 0 (none)
    {"DUST", 0xFFE0A0, 0.7f, 0.02f, 0.96f, 0.8f, 0.0f, 0.1f, 0.0f, 0.0f, 1, 10, 0, 0, 30, 1, 5, 22.0f, 70, "Очень лёгкая пыль. Горюча. (Ап-чхи)"_cp1251, 0},  // 1 DUST
    {"WATR", 0x2030D0, 0.6f, 0.01f, 0.98f, 0.95f, 0.0f, 0.1f, 0.0f, 0.0f, 2, 0, 0, 0, 20, 1, 4, 20.0f, 29, "Вода. Проводит ток. Тушит огонь."_cp1251, 0},  // 2 WATR
    {"OIL", 0x404010, 0.6f, 0.01f, 0.98f, 0.95f, 0.0f, 0.1f, 0.0f, 0.0f, 2, 20, 0, 0, 5, 1, 4, 22.0f, 42, "Горючая жидкость. Масло"_cp1251, 0},  // 3 OIL
    {"FIRE", 0xFF1000, 0.9f, 0.04f, 0.97f, 0.2f, 0.0f, -0.1f, 0.0f, 0.001f, 1, 0, 0, 0, 1, 1, 2, 422.0f, 88, "Огонь. (Детям не играть)"_cp1251, 0},  // 4 FIRE
    {"STNE", 0xA0A0A0, 0.4f, 0.04f, 0.94f, 0.95f, -0.1f, 0.3f, 0.0f, 0.0f, 1, 0, 0, 5, 1, 1, 5, 22.0f, 150, "Частицы камня (Берегите головы)."_cp1251, 0},  // 5 STNE
    {"LAVA", 0xE05010, 0.3f, 0.02f, 0.95f, 0.8f, 0.0f, 0.15f, 0.0f, 0.0003f, 2, 0, 0, 0, 2, 1, 4, 1522.0f, 60, "Лава. При остывании превращается в камень."_cp1251, 0},  // 6 LAVA
    {"GUN", 0xC0C0D0, 0.7f, 0.02f, 0.94f, 0.8f, -0.1f, 0.1f, 0.0f, 0.0f, 1, 600, 1, 0, 10, 1, 2, 22.0f, 97, "Порох."_cp1251, 0},  // 7 GUN
    {"NITR", 0x20E010, 0.5f, 0.02f, 0.92f, 0.97f, 0.0f, 0.2f, 0.0f, 0.0f, 2, 1000, 2, 0, 3, 1, 2, 22.0f, 50, "Нитроглицерин (Спасибо Нобелю). Чуствителен к давлению.."_cp1251, 0},  // 8 NITR
    {"CLNE", 0xFFD010, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 1, 1, 8, 22.0f, 251, "Клонировальная машина. Клонирует первое попавшееся вещество. (Здесь Долли не пробегала)"_cp1251, 0},  // 9 CLNE
    {"GAS", 0xE0FF20, 1.0f, 0.01f, 0.99f, 0.3f, -0.1f, 0.0f, 0.75f, 0.001f, 0, 600, 0, 0, 1, 1, 3, 24.0f, 42, "Газ. Можно сжать в масло."_cp1251, 0},  // 10 GAS
    {"C-4", 0xD080E0, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 1000, 2, 50, 1, 1, 2, 22.0f, 88, "Взрывчатка C-4. Чувствитльна."_cp1251, 0},  // 11 C-4
    {"GOO", 0x804000, 0.1f, 0.0f, 0.97f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 12, 1, 6, 22.0f, 75, "Твёрдое. Деформируется и исчезает под давлением"_cp1251, 0},  // 12 GOO
    {"ICE", 0xA0C0FF, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, -0.0003f, 0, 0, 0, 0, 20, 1, 6, -28.0f, 46, "Лёд. Разрушим. Охлаждает"_cp1251, 0},  // 13 ICE
    {"METL", 0x404060, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 1, 1, 1, 1, 22.0f, 251, "Метал. Электропроводен. Плавкий"_cp1251, 0},  // 14 METL
    {"SPRK", 0xFFFF80, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.001f, 0, 0, 0, 0, 1, 1, 1, 22.0f, 251, "Разряд электричества."_cp1251, 0},  // 15 SPRK
    {"SNOW", 0xC0E0FF, 0.7f, 0.01f, 0.96f, 0.9f, -0.1f, 0.05f, 0.01f, -0.00005f, 1, 0, 0, 0, 20, 1, 5, -8.0f, 46, "Лёгкий снег."_cp1251, 0},  // 16 SNOW
    {"WOOD", 0xC0A040, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 20, 0, 0, 15, 1, 6, 22.0f, 164, "Твёрдое. Горючее"_cp1251, 0},  // 17 WOOD
    {"NEUT", 0x20E0FF, 0.0f, 0.0f, 1.0f, 1.0f, -0.99f, 0.0f, 0.01f, 0.002f, 0, 0, 0, 0, 0, 1, 7, 26.0f, 60, "Нейтроны. Изменяют свойства веществ."_cp1251, 0},  // 18 NEUT
    {"PLUT", 0x407020, 0.4f, 0.01f, 0.99f, 0.95f, 0.0f, 0.4f, 0.0f, 0.0f, 1, 0, 0, 0, 0, 1, 7, 26.0f, 251, "Тяжёлые частицы. Распадаются под давлением."_cp1251, 0},  // 19 PLUT
    {"PLNT", 0x0CAC00, 0.0f, 0.0f, 0.95f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 20, 0, 0, 10, 1, 6, 22.0f, 65, "Растение. Пьёт воду и растёт"_cp1251, 0},  // 20 PLNT
    {"ACID", 0xED55FF, 0.6f, 0.01f, 0.98f, 0.95f, 0.0f, 0.1f, 0.0f, 0.0f, 2, 40, 0, 0, 1, 1, 4, 22.0f, 34, "Кислота. Растворяет многие вещества"_cp1251, 0},  // 21 ACID
    {"VOID", 0x790B0B, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -0.0003f, 0, 0, 0, 0, 0, 1, 8, 22.0f, 251, "Дыра. Уничтожает частицы."_cp1251, 0},  // 22 VOID
    {"WTRV", 0xA0A0FF, 1.0f, 0.01f, 0.99f, 0.3f, -0.1f, -0.1f, 0.75f, 0.0003f, 0, 0, 0, 0, 4, 1, 3, 122.0f, 48, "Пар. Горячий."_cp1251, 0},  // 23 WTRV
    {"CNCT", 0xC0C0C0, 0.4f, 0.04f, 0.94f, 0.95f, -0.1f, 0.3f, 0.0f, 0.0f, 1, 0, 0, 2, 25, 1, 5, 22.0f, 100, "Бетон. Крепче камня."_cp1251, 0},  // 24 CNCT
    {"DSTW", 0x1020C0, 0.6f, 0.01f, 0.98f, 0.95f, 0.0f, 0.1f, 0.0f, 0.0f, 2, 0, 0, 0, 20, 1, 4, 20.0f, 23, "Дистилированнаяя вода. Не проводит электричество."_cp1251, 0},  // 25 DSTW
    {"SALT", 0xFFFFFF, 0.4f, 0.04f, 0.94f, 0.95f, -0.1f, 0.3f, 0.0f, 0.0f, 1, 0, 0, 5, 1, 1, 5, 22.0f, 110, "Соль. Растворяется в воде."_cp1251, 0},  // 26 SALT
    {"SLTW", 0x4050F0, 0.6f, 0.01f, 0.98f, 0.95f, 0.0f, 0.1f, 0.0f, 0.0f, 2, 0, 0, 0, 20, 1, 4, 22.0f, 75, "Солёная вода. Трудно заморозить."_cp1251, 0},  // 27 SLTW
    {"DMND", 0xCCFFFF, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 1, 8, 22.0f, 186, "Алмаз. Неразрушим и очень дорог."_cp1251, 0},  // 28 DMND
    {"BMTL", 0x505070, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 1, 1, 1, 6, 22.0f, 251, "Хрупкий метал."_cp1251, 0},  // 29 BMTL
    {"BRMT", 0x705060, 0.4f, 0.04f, 0.94f, 0.95f, -0.1f, 0.3f, 0.0f, 0.0f, 1, 0, 0, 2, 2, 1, 5, 22.0f, 211, "Осколки метал."_cp1251, 0},  // 30 BRMT
    {"PHOT", 0xFFFFFF, 0.0f, 0.0f, 1.0f, 1.0f, -0.99f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 1, 1, 922.0f, 251, "Фотоны. Летят по прямой линии. "_cp1251, 0},  // 31 PHOT
    {"URAN", 0x707020, 0.4f, 0.01f, 0.99f, 0.95f, 0.0f, 0.4f, 0.0f, 0.0f, 1, 0, 0, 0, 0, 1, 7, 52.0f, 251, "Тяжёлые частицы. Нагреваются под давлением"_cp1251, 0},  // 32 URAN
    {"WAX", 0xF0F0BB, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 10, 1, 6, 22.0f, 44, "Воск. Плавится и изменяется при нагревании."_cp1251, 0},  // 33 WAX
    {"MWAX", 0xE0E0AA, 0.3f, 0.02f, 0.95f, 0.8f, 0.0f, 0.15f, 0.0f, 0.000001f, 2, 5, 0, 0, 2, 1, 4, 50.0f, 44, "Жидкий воск."_cp1251, 0},  // 34 MWAX
    {"PSCN", 0x805050, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 1, 1, 1, 1, 22.0f, 251, "Силикон P-типа, передает ток."_cp1251, 0},  // 35 PSCN
    {"NSCN", 0x505080, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 1, 1, 1, 1, 22.0f, 251, "Силикон N-типа, передаёт ток только на Силикон P-типа."_cp1251, 0},  // 36 NSCN
    {"LN2", 0x80A0DF, 0.6f, 0.01f, 0.98f, 0.95f, 0.0f, 0.1f, 0.0f, 0.0f, 2, 0, 0, 0, 0, 1, 4, -205.0f, 70, "Жидкий азот. Очень холодный."_cp1251, 0},  // 37 LN2
    {"INSL", 0x9EA3B6, 0.0f, 0.0f, 0.95f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 7, 0, 0, 10, 1, 8, 22.0f, 0, "Изолятор, не передаёт тепло и электричество."_cp1251, 0},  // 38 INSL
    {"BHOL", 0x202020, 0.0f, 0.0f, 0.95f, 0.0f, 0.0f, 0.0f, 0.0f, -0.01f, 0, 0, 0, 0, 0, 1, 8, 92.0f, 255, "Черная дыра, поглащает частицы и нагревается."_cp1251, 0},  // 39 BHOL
    {"WHOL", 0xEFEFEF, 0.0f, 0.0f, 0.95f, 0.0f, 0.0f, 0.0f, 0.0f, 0.01f, 0, 0, 0, 0, 0, 1, 8, 6.0f, 255, "Белая дыра, отталкивает другие частицы."_cp1251, 0},  // 40 WHOL
    {"RBDM", 0xCCCCCC, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 1000, 1, 50, 1, 1, 2, 22.0f, 240, "Рубидий, взрывается, особенно при контакте с водой, низкая температура плавления."_cp1251, 0},  // 41 RBDM
    {"LRBD", 0xAAAAAA, 0.3f, 0.02f, 0.95f, 0.8f, 0.0f, 0.15f, 0.0f, 0.000001f, 2, 1000, 1, 0, 2, 1, 2, 67.0f, 170, "Жидкий рубидий."_cp1251, 0},  // 42 LRBD
    {"NTCT", 0x505040, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 1, 1, 1, 1, 22.0f, 251, "Полу-проводник. Проводит ток при температуре более 100C."_cp1251, 0},  // 43 NTCT
    {"SAND", 0xFFD090, 0.4f, 0.04f, 0.94f, 0.95f, -0.1f, 0.3f, 0.0f, 0.0f, 1, 0, 0, 5, 1, 1, 5, 22.0f, 150, "Песок."_cp1251, 0},  // 44 SAND
    {"GLAS", 0x404040, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 1, 1, 6, 22.0f, 150, "Стекло. Хрупкое."_cp1251, 0},  // 45 GLAS
    {"PTCT", 0x405050, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 1, 1, 1, 1, 22.0f, 251, "Полу-проводник. Проводит ток толко при температуре ниже 120C."_cp1251, 0},  // 46 PTCT
    {"BGLA", 0x606060, 0.4f, 0.04f, 0.94f, 0.95f, -0.1f, 0.3f, 0.0f, 0.0f, 1, 0, 0, 5, 2, 1, 5, 22.0f, 150, "Осколки стекла."_cp1251, 0},  // 47 BGLA
    {"THDR", 0xFFFFA0, 0.0f, 0.0f, 1.0f, 0.3f, -0.99f, 0.6f, 0.62f, 0.0f, 0, 0, 0, 0, 0, 1, 1, 3500.0f, 251, "Молния! Очень горячая, наносит ущерб большинству материалов."_cp1251, 0},  // 48 THDR
    {"PLSM", 0xBB99FF, 0.9f, 0.04f, 0.97f, 0.2f, 0.0f, -0.1f, 0.3f, 0.001f, 0, 0, 0, 0, 0, 1, 3, 3500.0f, 115, "Высокотемпературная плазма."_cp1251, 0},  // 49 PLSM
    {"ETRD", 0x404040, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 1, 1, 1, 1, 22.0f, 251, "Электрод. Между двумя электродами может образоватся плазменная дуга."_cp1251, 0},  // 50 ETRD
    {"NICE", 0xC0E0FF, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, -0.0005f, 0, 0, 0, 0, 20, 1, 6, -250.0f, 46, "Азотный лёд."_cp1251, 0},  // 51 NICE
    {"NBLE", 0xEB4917, 1.0f, 0.01f, 0.99f, 0.3f, -0.1f, 0.0f, 0.75f, 0.001f, 0, 0, 0, 0, 1, 1, 3, 24.0f, 106, "Неон. При подаче тока ионизируется (превращается в плазму)."_cp1251, 0},  // 52 NBLE
    {"BTRY", 0x858505, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 1, 1, 1, 1, 22.0f, 251, "Батарейка (достаточно одного пикселя)."_cp1251, 0},  // 53 BTRY
    {"LCRY", 0x505050, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 1, 1, 1, 1, 22.0f, 251, "Жидкий кристал. При подаче тока меняет цвет (PSCN вкл., NSCN выкл.)."_cp1251, 0},  // 54 LCRY
    {"STKM", 0x000000, 0.5f, 0.0f, 0.2f, 1.0f, 0.0f, -0.7f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 1, 8, 36.6f, 0, "Человечек. Не вредите ему!"_cp1251, 0},  // 55 STKM
    {"SWCH", 0x103B11, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 1, 1, 1, 22.0f, 251, "Проводит ток если включен. (PSCN вкл., NSCN выкл.)"_cp1251, 0},  // 56 SWCH
    {"SMKE", 0x222222, 0.9f, 0.04f, 0.97f, 0.2f, 0.0f, -0.1f, 0.0f, 0.001f, 1, 0, 0, 0, 1, 1, 3, 422.0f, 88, "Дым"_cp1251, 0},  // 57 SMKE
};
// clang-format on

// displace_table[mover][occupant] is 1 when the mover may swap places with the occupant.
inline constexpr auto displace_table = [] {
    std::array<std::array<uint8_t, ELEMENT_COUNT>, ELEMENT_COUNT> t{};
    auto allow = [&t](Element mover, std::initializer_list<Element> occupants) {
        for (Element o : occupants) t[mover][o] = 1;
    };
    allow(DUST, {WATR, OIL, FIRE, NITR, GAS, ACID, WTRV, DSTW, SALT, SLTW, LN2, STKM, SMKE});
    allow(WATR, {OIL, FIRE, NITR, GAS, ACID, WTRV, DSTW, MWAX, SMKE});
    allow(OIL, {GAS, ACID, WTRV});
    allow(FIRE, {STNE, WTRV, MWAX, SAND, BGLA});
    allow(STNE, {DUST, WATR, OIL, LAVA, GUN, NITR, GAS, SNOW, ACID, WTRV, DSTW, SALT, SLTW, MWAX, LN2, LRBD, STKM});
    allow(LAVA, {DUST, WATR, OIL, FIRE, GUN, NITR, GAS, SNOW, ACID, WTRV, DSTW, SALT, SLTW, LN2, STKM, SMKE});
    allow(GUN, {WATR, OIL, NITR, GAS, ACID, WTRV, DSTW, SALT, SLTW, LN2, STKM});
    allow(NITR, {OIL, GAS, WTRV});
    allow(ICE, {FIRE, SMKE});
    allow(SNOW, {WATR, OIL, NITR, GAS, ACID, DSTW, LN2, STKM});
    allow(NEUT, {DUST, WATR, OIL, FIRE, GUN, NITR, GAS, C4, GOO, ICE, SNOW, WOOD, NEUT, PLUT, PLNT, ACID, WTRV, DSTW, SALT, SLTW, URAN, LN2, NICE, STKM, SMKE});
    allow(PLUT, {DUST, WATR, OIL, LAVA, GUN, NITR, GAS, SNOW, ACID, WTRV, DSTW, SALT, SLTW, MWAX, LN2, LRBD, STKM});
    allow(PLNT, {SLTW});
    allow(ACID, {FIRE, GAS, WTRV});
    allow(WTRV, {FIRE});
    allow(CNCT, {WATR, OIL, FIRE, NITR, GAS, SNOW, ACID, WTRV, DSTW, SALT, SLTW, BRMT, LN2, STKM, SMKE});
    allow(DSTW, {OIL, FIRE, NITR, ACID, WTRV, MWAX, LN2, SMKE});
    allow(SALT, {WATR, OIL, FIRE, NITR, GAS, SNOW, ACID, WTRV, DSTW, SLTW, LN2, STKM, SMKE});
    allow(SLTW, {WATR, OIL, FIRE, NITR, GAS, SNOW, ACID, WTRV, DSTW, MWAX, LN2, STKM, SMKE});
    allow(DMND, {SMKE});
    allow(BRMT, {DUST, WATR, OIL, FIRE, LAVA, GUN, NITR, GAS, SNOW, ACID, WTRV, DSTW, SALT, SLTW, MWAX, LN2, LRBD, STKM, SMKE});
    allow(URAN, {DUST, WATR, OIL, LAVA, GUN, NITR, GAS, SNOW, ACID, WTRV, DSTW, SALT, SLTW, MWAX, LN2, LRBD, STKM});
    allow(MWAX, {DUST, OIL, FIRE, GUN, NITR, GAS, SNOW, ACID, WTRV, SMKE});
    allow(LN2, {OIL, FIRE, NITR, ACID, WTRV, MWAX, SMKE});
    allow(LRBD, {DUST, WATR, OIL, FIRE, GUN, NITR, GAS, SNOW, ACID, WTRV, DSTW, SALT, SLTW, LN2, STKM, SMKE});
    allow(SAND, {DUST, WATR, OIL, LAVA, GUN, NITR, GAS, SNOW, ACID, WTRV, DSTW, SALT, SLTW, MWAX, LN2, LRBD, STKM});
    allow(BGLA, {DUST, WATR, OIL, LAVA, GUN, NITR, GAS, SNOW, ACID, WTRV, DSTW, SALT, SLTW, MWAX, LN2, LRBD, STKM});
    allow(NICE, {FIRE, SMKE});
    allow(STKM, {WATR, OIL, FIRE, NITR, GAS, ACID, WTRV, DSTW, MWAX});
    allow(SMKE, {STNE, WTRV, MWAX, SAND, BGLA});
    return t;
}();

// Element-menu sections. The counts start at 0 and are filled by count_menu_sections.
struct MenuSection {
    const char* icon;  // one glyph of the font
    const char* name;  // CP1251
    int count;         // tools shown in the section
};
constexpr int MENU_SECTION_COUNT = 9;
extern MenuSection menu_sections[MENU_SECTION_COUNT];

// Fills the section counts: 15 wall tools in section 0, the four air/heat pseudo-tools
// in section 8, then every element's in_menu added to its section.
void count_menu_sections();

// Tool ids beyond the elements: the wall-tool table rows and the transient fill mark.
enum Tool : int {
    TOOL_WALL_CONDUCTIVE = 122,
    TOOL_WALL_ELECTRONIC = 123,
    TOOL_WALL_DETECTOR = 124,
    TOOL_STREAM = 125,
    TOOL_SIGN = 126,
    TOOL_FAN = 127,
    TOOL_WALL_LIQUID = 128,
    TOOL_WALL_ABSORB = 129,
    TOOL_REMOVE_WALLS = 130,
    TOOL_WALL_SOLID = 131,
    TOOL_WALL_AIR = 132,
    TOOL_WALL_GRANULAR = 133,
    TOOL_WALL_CONDUCTOR = 134,
    TOOL_WALL_EHOLE = 135,
    TOOL_AIR = 136,
    TOOL_HEAT = 137,
    TOOL_COOL = 138,
    TOOL_VAC = 139,
    TOOL_WALL_GAS = 140,
    TOOL_FILL_MARK = 255,
};
constexpr int WALL_TOOL_FIRST = 122;
constexpr int WALL_TOOL_COUNT = 19;

// One row of the wall-tool table.
struct WallTool {
    int id;                   // tool id 122..140
    uint32_t colour;          // menu icon colour 0xRRGGBB
    int wall_code;            // wall code painted, -1 for the sign tool and the pseudo-tools
    const char* label;        // button label of the pseudo-tools, empty otherwise
    const char* description;  // menu tooltip, CP1251
};

inline constexpr WallTool wall_tools[WALL_TOOL_COUNT] = {
    {122, 0xC0C0C0, 8, "", "Стена. Неразрушима. Блокирует всё. Электропроводна."_cp1251},
    {123, 0x808080, 7, "", "Электронная стена. Пропускает частицы под напряжением."_cp1251},
    {124, 0xFF8080, 6, "", "Детектор. Генерирует электричество если внутри что-нибудь есть."_cp1251},
    {125, 0x808080, 5, "", "Трассировщик. Выбрать начальную точку трассировщика."_cp1251},
    {126, 0x808080, -1, "", "Текст. Редактировать существующие или добавлять новые."_cp1251},
    {127, 0x8080FF, 4, "", "Фен. Нагнетает воздух Shift+drag выбрать силу."_cp1251},
    {128, 0xC0C0C0, 3, "", "Стена. Пропускает только жидкости. Электропроводна "_cp1251},
    {129, 0x808080, 2, "", "Стена. Поглощает частицы но пропускает воздух."_cp1251},
    {130, 0x808080, 0, "", "Удалять стены."_cp1251},
    {131, 0x808080, 1, "", "Стена. Неразрушима. Блокирует всё."_cp1251},
    {132, 0x3C3C3C, 9, "", "Стена. Неразрушима. Блокирует частицы, пропускает воздух."_cp1251},
    {133, 0x575757, 10, "", "Стена. Неразрушима. Блокирует жидкости и газы, пропускает твёрдые частицы."_cp1251},
    {134, 0xFFFF22, 11, "", "Проводник. Пропусакает частицы, проводит ток."_cp1251},
    {135, 0x242424, 12, "", "Электронная дыра. Поглащает частицы и восстанавливает при проведении тока."_cp1251},
    {136, 0xFFFFFF, -1, "AIR", "Воздух, воздушный поток и давление."_cp1251},
    {137, 0xFFBB00, -1, "HEAT", "Разогревает элементы."_cp1251},
    {138, 0x00BBFF, -1, "COOL", "Охлаждает элементы."_cp1251},
    {139, 0x303030, -1, "VAC", "Вакуум. Создаёт зону пониженного давления."_cp1251},
    {140, 0x579777, 13, "", "Стена. Неразрушима. Пропускает только газы"_cp1251},
};

// The wall-tool row of a tool id 122..140.
constexpr const WallTool& wall_tool(int id) { return wall_tools[id - WALL_TOOL_FIRST]; }

constexpr bool is_element_id(int id) { return id >= 0 && id < ELEMENT_COUNT; }
// The element a particle carries, for the rules that turn a particle into it (spark end,
// lava cooling, ice melting, cloning): carried_type itself when it is an element id,
// else 0, so that no record, however damaged, makes a type outside the table.
constexpr int carried_element(int32_t carried) {
    return static_cast<uint32_t>(carried) < static_cast<uint32_t>(ELEMENT_COUNT) ? carried : NONE;
}
constexpr bool is_wall_tool_id(int id) { return id >= WALL_TOOL_FIRST && id < WALL_TOOL_FIRST + WALL_TOOL_COUNT; }
