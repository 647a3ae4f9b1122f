// The one place the release key setting enters the program (see online/update_key.h).
#include "online/update_key.h"

const char RELEASE_PUBLIC_KEY_HEX[] = TEVRIN_RELEASE_PUBLIC_KEY;
