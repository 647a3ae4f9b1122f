// The interface values of the main loop (see app/ui_state.h).
#include "app/ui_state.h"

#include "app/hud.h"

UiState ui;

void ui_reset() {
    ui = UiState{};
    measure_new_version_label();
}

void cut_help_timer() {
    if (ui.help_timer > HELP_TIMER_AFTER_ACTION) ui.help_timer = HELP_TIMER_AFTER_ACTION;
}
