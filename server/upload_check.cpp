#include "server/upload_check.h"

#include "sim/world.h"
#include "store/save_info.h"
#include "store/thumb.h"

int check_upload(const std::vector<uint8_t>& save, const std::vector<uint8_t>& thumb) {
    if (save.size() > MAX_SAVE_BYTES || thumb.size() > MAX_THUMB_BYTES) return UPLOAD_TOO_LARGE;
    SaveInfo info;
    if (save_inspect(save.data(), save.size(), info) != SAVE_OK) return UPLOAD_SAVE_DAMAGED;
    // The thumbnail is drawn as the save browser draws it, into a picture of our own.
    std::vector<uint32_t> picture(static_cast<std::size_t>(SCREEN_W) * SCREEN_H);
    if (thumb_render(thumb.data(), thumb.size(), true, picture.data(), 0, 0, 4) != THUMB_OK)
        return UPLOAD_THUMB_DAMAGED;
    return UPLOAD_OK;
}
