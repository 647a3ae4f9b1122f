// Thumbnails of stored saves as PNG pictures for the web gallery, drawn by the
// program's own thumbnail renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The compressed thumbnail `thumb` drawn at `scale` (1..8: 612/scale x 384/scale pixels)
// as PNG bytes in `png`. False when the thumbnail does not draw or encoding fails.
bool thumb_png(const std::vector<uint8_t>& thumb, int scale, std::string& png);
