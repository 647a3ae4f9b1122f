// The update download: the program of the offered release fetched from the service
// with its signature, while a progress box shows how much has arrived; the payload
// checked and unpacked, and the signature checked against the key built into the
// program. Nothing is run or written here.
#pragma once

#include <cstdint>
#include <vector>

#include "online/update_signature.h"

// The progress box at (186, 172): "Ждите", "Загружаю обновление...", and a bar with
// the percentage when the total is known (total > 0), else "Ожидаем...".
void draw_update_progress(uint32_t* fb, int total, int received);

// The download of release major.minor for this build's architecture from the service.
// Runs its own loop over the event pump (a window-close request is not acted upon)
// until both answers are in. Returns true with the program bytes; on any failure shows
// the error dialog (an HTTP status with its text, "Сервер не ответил :(" for an empty
// answer, "Провал загрузки обновлений" for a payload or signature that does not hold,
// after a diagnostic line on standard output) and returns false.
bool update_download(uint32_t* fb, int major, int minor, const uint8_t public_key[RELEASE_PUBLIC_KEY_SIZE],
                     std::vector<uint8_t>& program);
