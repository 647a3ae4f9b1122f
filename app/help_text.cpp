// The help text (see app/help_text.h). "\b" is the colour escape byte 0x08; the letter
// after it picks red, grey or orange. The typing slips of the Russian lines are the
// program's own texts and stay as they are.
#include "app/help_text.h"

#include <cstdio>
#include <cstring>

#include "app/settings.h"
#include "gfx/cp1251.h"
#include "gfx/font.h"
#include "sim/world.h"

// clang-format off
namespace {

// Everything up to the service's address, then the lines between the two addresses.
constexpr const char* HELP_LINES =
    "\brTevrin - Мечта пиромана\n"
    "\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\n"
    "\bgControl+C/X/V Чтобы копировать, вырезать, вставить соответственно.\n"
    "Чтобы выбрать материал наведите мышь на одну из иконок справа, вы увидите материалы в этой секции.\n"
    "Выберите материал кликнув на нём кнопкой мыши, материал можно будет рисовать той кнопкой которой вы "
    "щёлкнули.\n"
    "Вы можете рисовать любые фигуры.\n"
    "Shift+drag создаёт прямую линию материала.\n"
    "Ctrl+drag создаёт прямоугольную область из материала.\n"
    "Ctrl+Shift+click полностью заполняет закрытую область выбранным материалом.\n"
    "Ctrl+Z отменить последнее действие.\n"
    "Клик средней кнопки мыши или Alt+click позволяет выбирать уже нарисованный материал.\n"
    "\n"
    "\boНажмите Z чтобы увеличить определённую область. Кликните чтобы выбрать область увеличения. \n"
    "Используйте колёсико мыши чтобы выбрать коэффициет увеличения\n"
    "Используйте 'S' чтобы сохранить часть экрана в папку 'stamps'.\n"
    "L - загрузить последний сохранённый штамп, K - библиотека штампов сохранённых вами.\n"
    "'C' переключает режим отображения (Огонь, Капли, Скороть и давление). Можно использовать цифры от 1 до 6\n"
    "Крутите колёсико мыши чтобы изменить размер пера.\n"
    "'Q' закрывает игру .\n"
    "Пробел может ставить/убирать паузу.\n"
    "'P' сделать скриншот и сохранить в текущую папку.\n"
    "\brhttp://"_cp1251;
constexpr const char* HELP_CREDITS =
    "/\n"
    "\bgTevrin - песочница из 58 материалов, написанная с нуля на C++20 и SDL2.\n"
    "Для использования онлайн возможностей зарегестрируйтесь на \brhttp://"_cp1251;
// clang-format on

constexpr char ESCAPE = '\x08';  // colour escape: it and the letter after it draw nothing
constexpr int LINE_ROOM = SIM_W - HELP_X;

// Replaces, in each line whose glyphs reach beyond LINE_ROOM as drawn, the last space
// before which the line still fits with a newline, again for the rest; a line with no
// such space stays. Spaces draw nothing, so one past the edge breaks nothing.
void break_long_lines(char* text) {
    int width = 0;             // pen advance of the line so far
    char* last_fit = nullptr;  // the line's last space with what precedes it fitting
    for (char* p = text; *p; ++p) {
        if (*p == '\n') {
            width = 0;
            last_fit = nullptr;
        } else if (*p == ESCAPE) {
            if (p[1]) ++p;
        } else {
            if (*p == ' ' && width <= LINE_ROOM) last_fit = p;
            width += glyph_width(static_cast<unsigned char>(*p));
            if (*p != ' ' && width > LINE_ROOM && last_fit != nullptr) {
                *last_fit = '\n';
                p = last_fit;
                width = 0;
                last_fit = nullptr;
            }
        }
    }
}

}  // namespace

const char* help_text() {
    static char text[4096];
    static char built_for[SERVICE_HOST_MAX + 1];  // empty until the first call
    if (std::strcmp(built_for, service_host) != 0) {
        std::snprintf(text, sizeof text, "%s%s%s%s/register", HELP_LINES, service_host, HELP_CREDITS,
                      service_host);
        break_long_lines(text);
        std::snprintf(built_for, sizeof built_for, "%s", service_host);
    }
    return text;
}
