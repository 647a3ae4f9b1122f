// Start-up settings (see app/settings.h).
#include "app/settings.h"

char proxy_setting[PROXY_SETTING_MAX + 1] = "";
int show_hud = 1;
