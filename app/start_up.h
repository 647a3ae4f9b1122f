// Start-up: brings the world and the subsystems up in their fixed order.
#pragma once

void start_up(int argc, const char* const* argv);
