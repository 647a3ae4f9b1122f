// Writing the world as a scene (the runner's --out-scene): the global values, every
// particle slot in use with all its fields, every wall cell and air cell that is not
// all zero. The result can be fed back as a scene and gives the same slots.
#pragma once

#include <string>

// The world as scene JSON; `frames` is recorded as the number of frames run.
std::string scene_json(int frames);
