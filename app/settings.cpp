// Start-up settings (see app/settings.h).
#include "app/settings.h"

char service_host[SERVICE_HOST_MAX + 1] = "localhost:8080";
char proxy_setting[PROXY_SETTING_MAX + 1] = "";
int show_hud = 1;
