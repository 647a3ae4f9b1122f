// The program's version (41.3 unless the build sets TEVRIN_VERSION_MAJOR and
// TEVRIN_VERSION_MINOR): shown in the HUD, sent with every request, written into the
// preferences and compared by the updater.
//
// The numbers are defined in one translation unit only, version/version.cpp, so that a
// program of another version is one small object away: an executable that links its
// own copy of that object, compiled with other numbers, takes it in place of the
// library's (the test builds of the updater do this).
#pragma once

extern const int VERSION_MAJOR;
extern const int VERSION_MINOR;
