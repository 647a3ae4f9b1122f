// The "particles" list of a scene (see scene_read.h for what each entry does).
#pragma once

#include <string>

#include "tools/cli/json_in.h"

// Checks every entry, then restores the ones with "index" and creates the others in
// list order. Returns 1, or 0 with error naming the entry.
int apply_scene_particles(const Json& list, std::string& error);
