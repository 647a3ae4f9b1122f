// The interface values of the main loop (see app/ui_state.h).
#include "app/ui_state.h"

UiState ui;

void ui_reset() { ui = UiState{}; }

void cut_help_timer() {
    if (ui.help_timer > HELP_TIMER_AFTER_ACTION) ui.help_timer = HELP_TIMER_AFTER_ACTION;
}
