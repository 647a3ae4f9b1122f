// The stock dialogs: error, information and confirmation boxes that run their own loop
// over the event pump until dismissed, and a notice that is drawn once and left on
// screen. They draw over the framebuffer as the caller left it and save nothing; the
// caller redraws its screen afterwards. Closing the window inside a dialog dismisses
// that dialog only.
#pragma once

#include <cstdint>

// The shared frame of the blocking dialogs, framebuffer pixels.
constexpr int DIALOG_X = 186;
constexpr int DIALOG_Y = 172;
constexpr int DIALOG_W = 240;
constexpr int DIALOG_H = 60;

// "Ошибка HTTP:" over "%03d message" when code is not 0, else "Ошибка:" over the message.
void error_dialog(uint32_t* buf, int code, const char* message);

void info_dialog(uint32_t* buf, const char* title, const char* text);

// Returns 1 when confirmed (right button or Enter), 0 when cancelled (left button,
// Escape or a window-close request).
int confirm_dialog(uint32_t* buf, const char* title, const char* text, const char* label);

// Draws a framed one-line notice centred over the world, presents it and returns at once.
void notice_box(uint32_t* buf, const char* text);
