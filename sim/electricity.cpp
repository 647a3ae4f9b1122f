// Electricity inside the per-particle pass. Not yet filled in: every call point does
// nothing, so conductors stay idle and sparks simply run out through the countdown.
#include "sim/electricity.h"

void electrode_arc(StepContext&) {}
void semiconductor_cooling(StepContext&) {}
void conductors_and_walls(StepContext&) {}
void charge_walls(int, int) {}
void ntct_ptct_block(StepContext&) {}
void lcry_block(StepContext&) {}
void btry_block(StepContext&) {}
void swch_block(StepContext&) {}
void switch_countdown(StepContext&) {}
void spark_conduction(StepContext&, int, int, int) {}
