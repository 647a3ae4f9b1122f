// Temperature-driven changes of element: one PhaseRule per element, in element order.
// The per-particle update applies the first matching rule (burn, cool, melt, condense,
// boil) after each heat exchange.
#pragma once

#include <cstdint>

#include "sim/elements.h"

enum Phase : uint8_t {
    PHASE_NONE = 0,
    PHASE_SOLID = 1,
    PHASE_LIQUID = 2,
    PHASE_GAS = 3,
};

struct PhaseRule {
    uint8_t phase;      // Phase
    int32_t cool_to;    // element when cooled to cool_temp or below; 0 none
    float cool_temp;
    int32_t liquid_to;  // element when a solid melts at or above, or a gas condenses at or below
    float liquid_temp;
    int32_t boil_to;    // element when boiling at boil_temp or above; 0 none (LN2 vanishes)
    float boil_temp;
    int32_t burn_to;    // element at burn_temp or above; 0 none
    float burn_temp;
};

// clang-format off
inline constexpr PhaseRule phase_rules[ELEMENT_COUNT] = {
    // phase, cool_to, cool_temp, liquid_to, liquid_temp, boil_to, boil_temp, burn_to, burn_temp
    {PHASE_NONE, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 0 (none)
    {PHASE_SOLID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 1 DUST
    {PHASE_LIQUID, ICE, 0.0f, NONE, 0.0f, WTRV, 100.0f, NONE, 0.0f},  // 2 WATR
    {PHASE_LIQUID, NONE, 0.0f, NONE, 0.0f, GAS, 50.0f, NONE, 0.0f},  // 3 OIL
    {PHASE_GAS, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, PLSM, 2500.0f},  // 4 FIRE
    {PHASE_SOLID, NONE, 0.0f, LAVA, 710.0f, NONE, 0.0f, NONE, 0.0f},  // 5 STNE
    {PHASE_LIQUID, STNE, 700.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 6 LAVA
    {PHASE_SOLID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, FIRE, 400.0f},  // 7 GUN
    {PHASE_LIQUID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, FIRE, 400.0f},  // 8 NITR
    {PHASE_SOLID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 9 CLNE
    {PHASE_GAS, NONE, 0.0f, OIL, -40.0f, NONE, 50.0f, FIRE, 300.0f},  // 10 GAS
    {PHASE_SOLID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, FIRE, 400.0f},  // 11 C-4
    {PHASE_SOLID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 12 GOO
    {PHASE_SOLID, NONE, 0.0f, WATR, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 13 ICE
    {PHASE_SOLID, NONE, 0.0f, LAVA, 1000.0f, NONE, 0.0f, NONE, 0.0f},  // 14 METL
    {PHASE_SOLID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 15 SPRK
    {PHASE_SOLID, NONE, 0.0f, WATR, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 16 SNOW
    {PHASE_SOLID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, FIRE, 500.0f},  // 17 WOOD
    {PHASE_GAS, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 18 NEUT
    {PHASE_SOLID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 19 PLUT
    {PHASE_SOLID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, FIRE, 300.0f},  // 20 PLNT
    {PHASE_LIQUID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 21 ACID
    {PHASE_SOLID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 22 VOID
    {PHASE_GAS, ICE, 0.0f, DSTW, 98.0f, NONE, 100.0f, NONE, 0.0f},  // 23 WTRV
    {PHASE_SOLID, NONE, 0.0f, LAVA, 850.0f, NONE, 0.0f, NONE, 0.0f},  // 24 CNCT
    {PHASE_LIQUID, ICE, 0.0f, NONE, 0.0f, WTRV, 100.0f, NONE, 0.0f},  // 25 DSTW
    {PHASE_SOLID, NONE, 0.0f, LAVA, 900.0f, NONE, 0.0f, NONE, 0.0f},  // 26 SALT
    {PHASE_LIQUID, ICE, -40.0f, NONE, 0.0f, WTRV, 110.0f, NONE, 0.0f},  // 27 SLTW
    {PHASE_SOLID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 28 DMND
    {PHASE_SOLID, NONE, 0.0f, LAVA, 1000.0f, NONE, 0.0f, NONE, 0.0f},  // 29 BMTL
    {PHASE_SOLID, NONE, 0.0f, LAVA, 1000.0f, NONE, 0.0f, NONE, 0.0f},  // 30 BRMT
    {PHASE_GAS, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 31 PHOT
    {PHASE_SOLID, NONE, 0.0f, NONE, 2100.0f, NONE, 0.0f, NONE, 0.0f},  // 32 URAN
    {PHASE_SOLID, NONE, 0.0f, MWAX, 46.0f, NONE, 0.0f, NONE, 0.0f},  // 33 WAX
    {PHASE_LIQUID, WAX, 45.0f, NONE, 0.0f, NONE, 0.0f, FIRE, 400.0f},  // 34 MWAX
    {PHASE_SOLID, NONE, 0.0f, LAVA, 1414.0f, NONE, 0.0f, NONE, 0.0f},  // 35 PSCN
    {PHASE_SOLID, NONE, 0.0f, LAVA, 1414.0f, NONE, 0.0f, NONE, 0.0f},  // 36 NSCN
    {PHASE_SOLID, NICE, -210.0f, NONE, 0.0f, NONE, -195.8f, NONE, 0.0f},  // 37 LN2
    {PHASE_SOLID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 38 INSL
    {PHASE_NONE, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 39 BHOL
    {PHASE_NONE, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 40 WHOL
    {PHASE_SOLID, NONE, 0.0f, LRBD, 39.0f, NONE, 0.0f, FIRE, 688.0f},  // 41 RBDM
    {PHASE_LIQUID, RBDM, 38.0f, NONE, 0.0f, NONE, 0.0f, FIRE, 688.0f},  // 42 LRBD
    {PHASE_SOLID, NONE, 0.0f, LAVA, 1414.0f, NONE, 0.0f, NONE, 0.0f},  // 43 NTCT
    {PHASE_SOLID, NONE, 0.0f, LAVA, 1700.0f, NONE, 0.0f, NONE, 0.0f},  // 44 SAND
    {PHASE_SOLID, NONE, 0.0f, LAVA, 1700.0f, NONE, 0.0f, NONE, 0.0f},  // 45 GLAS
    {PHASE_SOLID, NONE, 0.0f, LAVA, 1414.0f, NONE, 0.0f, NONE, 0.0f},  // 46 PTCT
    {PHASE_SOLID, NONE, 0.0f, LAVA, 1700.0f, NONE, 0.0f, NONE, 0.0f},  // 47 BGLA
    {PHASE_NONE, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 48 THDR
    {PHASE_NONE, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 49 PLSM
    {PHASE_NONE, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 50 ETRD
    {PHASE_SOLID, NONE, 0.0f, LN2, -209.0f, NONE, 0.0f, NONE, 0.0f},  // 51 NICE
    {PHASE_GAS, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 52 NBLE
    {PHASE_SOLID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, PLSM, 2000.0f},  // 53 BTRY
    {PHASE_SOLID, NONE, 0.0f, BGLA, 1000.0f, NONE, 0.0f, NONE, 0.0f},  // 54 LCRY
    {PHASE_NONE, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 55 STKM
    {PHASE_SOLID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 56 SWCH
    {PHASE_SOLID, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f, NONE, 0.0f},  // 57 SMKE
};
// clang-format on
