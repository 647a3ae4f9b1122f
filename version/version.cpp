// The one place the build's version numbers enter the program (see version/version.h).
#include "version/version.h"

const int VERSION_MAJOR = TEVRIN_VERSION_MAJOR;
const int VERSION_MINOR = TEVRIN_VERSION_MINOR;
