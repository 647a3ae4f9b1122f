// tevrin-cli specimen: a picture of the built-in font and the menu button faces, for
// judging the glyphs by eye. Four framebuffer pages stacked in one PPM: the 256 glyphs
// with their codes; running text in every escape colour and on light backgrounds; the
// interface's own Russian texts; every element-menu section as the menu paints it and
// the interface's stacked two-colour icons in their frames.
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/cp1251.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "gfx/ppm.h"
#include "render/tool_icon.h"
#include "sim/elements.h"
#include "sim/world.h"
#include "tools/cli/commands.h"
#include "tools/cli/output_files.h"

namespace {

// Sizes both the pixel buffer and the height of the picture. cmd_specimen places the pages by
// fixed offsets, so a new page needs this count raised along with its own call.
constexpr int PAGES = 4;
constexpr int GREY = 128;

struct Rgb {
    int r, g, b;
};

// Shorthand for opaque text, white by default. Lines that need another alpha call draw_text
// directly.
void text(uint32_t* page, int x, int y, const char* s, Rgb c = {255, 255, 255}) {
    draw_text(page, x, y, s, c.r, c.g, c.b, 255);
}

// Page 1: a 16 x 16 table of every glyph, its code in grey beside it.
void glyph_table(uint32_t* page) {
    for (int c = 0; c < 256; ++c) {
        // The low hex digit picks the column and the high one the row, each cell being 39 by 26
        // pixels. Code 0x41 is 65: column 1, row 4, so x = 41 and y = 108.
        const int x = (c % 16) * 39 + 2, y = (c / 16) * 26 + 4;
        char code[4];
        std::snprintf(code, sizeof code, "%02X", c);
        text(page, x, y, code, {GREY, GREY, 160});
        // Glyphs are drawn by number instead of through a string, since code 0 would end a string
        // and others may act as escapes.
        draw_char(page, x + 15, y + 1, c, 255, 255, 255, 255);
        // The same glyph again in black, 12 pixels lower. The white box is one pixel wider than
        // the glyph and starts one pixel to its left, so the glyph's advance width can be judged
        // as well.
        fill_rect(page, x + 14, y + 12, glyph_width(c) + 1, 11, 255, 255, 255, 255);
        draw_char(page, x + 15, y + 13, c, 0, 0, 0, 255);
    }
}

// text_page draws this list once on black and once on each ground, and the height of its ground
// bands is written for exactly four lines. Another entry needs that height changed too.
const char* const PANGRAMS[] = {
    "Съешь же ещё этих мягких французских булок, да выпей чаю."_cp1251,
    "ЭХ, ЧУЖАК! ОБЩИЙ СЪЕМ ЦЕН ШЛЯП (ЮФТЬ) — ВДРЫЗГ!"_cp1251,
    "The quick brown fox jumps over the lazy dog. 0123456789"_cp1251,
    "THE FIVE BOXING WIZARDS JUMP QUICKLY! (1+2)*3=9; 50% <a> [b] {c} #$&@ ~_^ `'\"|\\/?"_cp1251,
};

// Page 2: running text in every escape colour and on light and coloured grounds.
void text_page(uint32_t* page) {
    int y = 4;
    text(page, 4, y,
         "Тёмный фон: обычный текст, и \bbсиний, \bgсерый, \boоранжевый, \brкрасный, \bwбелый."_cp1251);
    y += 12;
    const char* const COLOUR_LINES[] = {"\bbСиний (b): Загрузка... Давление: 12.50"_cp1251,
                                        "\bgСерый (g): Ctrl+Z отменить последнее действие."_cp1251,
                                        "\boОранжевый (o): Новая версия - кликни сюда!"_cp1251,
                                        "\brКрасный (r): Ошибка HTTP: 404 Не найдено"_cp1251,
                                        "\bwБелый (w): Вы точно хотите выйти?"_cp1251};
    // The comma joins the drawing and the step down into one statement, so both belong to the loop
    // body without braces. The other line loops in these pages are built the same way.
    for (const char* s : COLOUR_LINES) text(page, 4, y, s, {GREY, GREY, 160}), y += 12;
    y += 2;
    for (const char* s : PANGRAMS) text(page, 4, y, s), y += 12;
    y += 4;
    const Rgb grounds[] = {{255, 255, 255}, {192, 192, 192}, {255, 216, 32}, {32, 64, 128}};
    for (const Rgb& g : grounds) {
        // The band begins 3 pixels above its first line and is 52 high. Four lines of 12 plus the
        // gap of 4 below also advance y by 52, so the bands touch without overlapping: the first
        // starts at 127, the next at 179.
        fill_rect(page, 0, y - 3, SCREEN_W, 12 * 4 + 4, g.r, g.g, g.b, 255);
        // Light grounds get black text and dark ones white, split at about half of the largest
        // sum, 765. The yellow gives 255 + 216 + 32 = 503 and so black text; the blue gives 32 +
        // 64 + 128 = 224 and so white.
        const int v = g.r + g.g + g.b > 384 ? 0 : 255;
        for (const char* s : PANGRAMS) text(page, 4, y, s, {v, v, v}), y += 12;
        y += 4;
    }
    y += 4;
    const char* alpha_line = "Полупрозрачный текст: 200, 140, 80 (подсказки и справка гаснут так)."_cp1251;
    for (int a : {200, 140, 80}) draw_text(page, 4, y, alpha_line, 255, 255, 255, a), y += 12;
    text(page, 4, y, "Обрезка: "_cp1251);
    // The text is longer than the limit of 154, the same limit that toolbar() gives its line of
    // tags, so the cut can be seen here.
    draw_text_clipped(page, 60, y, 154, "очень длинный список тегов, который не помещается"_cp1251, 255, 255,
                      255, 255);
    y += 16;
    // The rest of the page goes to element descriptions, in id order. The second condition ends
    // the list at the bottom edge, so how many elements appear depends on the space left by the
    // lines above.
    for (int i = 0; i < ELEMENT_COUNT && y < SCREEN_H - 12; ++i, y += 12) {
        // An element with an empty name is labelled NONE, so its row still has something in the
        // first column.
        text(page, 4, y, elements[i].name[0] ? elements[i].name : "NONE", {GREY, GREY, 160});
        text(page, 40, y, elements[i].description);
    }
}

// Each entry takes one 12-pixel line, so adding one pushes down everything that interface_page
// draws after it. The run of \x7F glyphs forms a horizontal rule, and the empty string leaves a
// blank line.
const char* const HELP[] = {
    "\brTevrin - Мечта пиромана"_cp1251,
    "\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F",
    "\bgControl+C/X/V Чтобы копировать, вырезать, вставить соответственно."_cp1251,
    "\bgЧтобы выбрать материал наведите мышь на одну из иконок справа, вы увидите материалы в этой секции."_cp1251,
    "\bgВыберите материал кликнув на нём кнопкой мыши, материал можно будет рисовать той кнопкой которой вы щёлкнули."_cp1251,
    "\bgВы можете рисовать любые фигуры."_cp1251,
    "\bgShift+drag создаёт прямую линию материала."_cp1251,
    "\bgCtrl+drag создаёт прямоугольную область из материала."_cp1251,
    "\bgCtrl+Shift+click полностью заполняет закрытую область выбранным материалом."_cp1251,
    "\bgCtrl+Z отменить последнее действие."_cp1251,
    "\bgКлик средней кнопки мыши или Alt+click позволяет выбирать уже нарисованный материал."_cp1251,
    "",
    "\boНажмите Z чтобы увеличить определённую область. Кликните чтобы выбрать область увеличения. "_cp1251,
    "\boИспользуйте колёсико мыши чтобы выбрать коэффициет увеличения"_cp1251,
    "\boИспользуйте 'S' чтобы сохранить часть экрана в папку 'stamps'."_cp1251,
    "\boL - загрузить последний сохранённый штамп, K - библиотека штампов сохранённых вами."_cp1251,
    "\bo'C' переключает режим отображения (Огонь, Капли, Скороть и давление). Можно использовать цифры от 1 до 6"_cp1251,
    "\boКрутите колёсико мыши чтобы изменить размер пера."_cp1251,
    "\bo'Q' закрывает игру ."_cp1251,
    "\boПробел может ставить/убирать паузу."_cp1251,
    "\bo'P' сделать скриншот и сохранить в текущую папку."_cp1251,
};

// One entry is a plain literal with its font code given as a byte. The \xA5 escape ends where it
// should because the p after it is not a hex digit; a letter from a to f there would be taken into
// the number.
const char* const UI_TEXTS[] = {
    "Вы точно хотите выйти?"_cp1251,
    "Версия 41.3 FPS:62"_cp1251,
    "WATR, Давление: -12.75, темп.: 20.00 C"_cp1251,
    "Пусто, Давление: 0.00"_cp1251,
    "Кликни-и-тащи чтобы выбрать область для копирования (правый клик - отмена)."_cp1251,
    "Включить или выключить режим совместимости (отключить моделирование тепла)."_cp1251,
    "Новая версия - кликни сюда!  Нравитсяненравится.  [Без имени]  [тегов нет]  [Вход]  Вы модератор"_cp1251,
    "Annuit C\xA5ptis",
    "Ошибка HTTP: 404 Не найдено   Загрузка...   Точно удалить?   Частые теги:   Моё  Оценка  Дата"_cp1251,
    "Скорость  Давление  Шлейф  Огонь  Капли  Тепло  Стиль   Поиск симуляций   Перезагрузка"_cp1251,
};

// Page 3: the help text and other interface lines, then every menu section.
void interface_page(uint32_t* page) {
    int y = 4;
    for (const char* s : HELP) text(page, 4, y, s), y += 12;
    y += 4;
    for (const char* s : UI_TEXTS) text(page, 4, y, s), y += 12;
    y += 6;
    // One row per section: a framed icon on the left, the section's items from the right, then its
    // name.
    for (int s = 0; s < MENU_SECTION_COUNT; ++s, y += 19) {
        draw_rect(page, 2, y - 1, 14, 14, 255, 255, 255, 255);
        text(page, 5, y + 1, menu_sections[s].icon);
        std::vector<int> items;
        // Section 0 is filled from fixed tool ids only, 122 to 135 and then 140. Section 8 puts
        // 136 to 139 ahead of its elements, and the other sections take just the elements that are
        // shown in the menu under their number.
        if (s == 0) {
            for (int t = 122; t <= 135; ++t) items.push_back(t);
            items.push_back(140);
        } else {
            if (s == 8)
                for (int t = 136; t <= 139; ++t) items.push_back(t);
            for (int e = 0; e < ELEMENT_COUNT; ++e)
                if (elements[e].in_menu && elements[e].menu_section == s) items.push_back(e);
        }
        // Items run from right to left, and x steps before drawing: the first icon lands at 569,
        // the second at 538. The 15 items of section 0 reach down to 135.
        int x = 600;
        for (int item : items) {
            x -= 31;
            // Tools and elements share one number range here but live in separate tables. Ids from
            // WALL_TOOL_FIRST up must go through wall_tool(), as they are not indexes into
            // elements.
            const uint32_t colour = item >= WALL_TOOL_FIRST ? wall_tool(item).colour : elements[item].colour;
            draw_tool_icon(page, x, y, item, colour);
        }
        // Drawn after the icons, so the name stays on top if a long row reaches this far left.
        text(page, 20, y + 2, menu_sections[s].name, {192, 192, 192});
    }
}

// One glyph of an icon with its colour. A font glyph has a single colour, so icons with more are
// built from several glyphs laid over each other.
struct Layer {
    int code;
    Rgb colour;
};

// One icon as the interface stacks it: layers drawn in order at one point, in a frame.
void icon(uint32_t* page, int x, int y, std::initializer_list<Layer> layers, const char* label,
          bool white_box = false) {
    // The filled white box serves glyphs drawn in black or dark grey, which would not show on the
    // black page. The others get only a grey outline.
    if (white_box)
        fill_rect(page, x - 4, y - 4, 17, 17, 255, 255, 255, 255);
    else
        draw_rect(page, x - 3, y - 3, 15, 15, 160, 160, 160, 255);
    // List order is paint order: a later layer covers the earlier ones where they overlap, so the
    // background glyph has to come first.
    for (const Layer& l : layers) draw_char(page, x, y, l.code, l.colour.r, l.colour.g, l.colour.b, 255);
    text(page, x - 4, y + 15, label, {GREY, GREY, 160});
}

// Page 4: the toolbar and dialog icons in their interface colours and frames; the
// toolbar itself is added at its own place by toolbar().
void icon_page(uint32_t* page) {
    const Rgb W = {255, 255, 255}, K = {0, 0, 0};
    int x = 10, y = 10;
    // Moves on to the next icon place, changing x and y of the enclosing function. Past the right
    // margin it goes back to x = 10 and 34 pixels down, which leaves room for the label drawn 15
    // pixels below each icon.
    auto next = [&](int step = 40) {
        x += step;
        if (x > SCREEN_W - 40) x = 10, y += 34;
    };
    // The comma runs the drawing before the step, so each icon uses the current place and the next
    // call finds a fresh one.
    icon(page, x, y, {{0x81, W}}, "open"), next();
    icon(page, x, y, {{0x82, W}}, "save"), next();
    icon(page, x, y, {{0x83, W}}, "tag"), next();
    icon(page, x, y, {{0x84, W}}, "user"), next();
    icon(page, x, y, {{0x90, W}}, "pause"), next();
    icon(page, x, y, {{0x90, K}}, "pause", true), next();
    icon(page, x, y, {{0x91, W}}, "reload"), next();
    icon(page, x, y, {{0x92, W}}, "clear"), next();
    icon(page, x, y, {{0x0D, {0, 187, 18}}}, "up"), next();
    icon(page, x, y, {{0x0C, {187, 40, 0}}}, "down"), next();
    icon(page, x, y, {{0xBD, W}}, "compat"), next();
    // A red layer under a black one on white. The same pair of glyphs appears again further down
    // with white on top, in the plain outlined frame.
    icon(page, x, y, {{0xBE, {255, 0, 0}}, {0xBD, K}}, "heat", true), next();
    icon(page, x, y, {{0x98, {128, 160, 255}}}, "velo"), next();
    icon(page, x, y, {{0x99, {255, 212, 32}}}, "press"), next();
    icon(page, x, y, {{0x9A, {212, 212, 212}}}, "trail"), next();
    icon(page, x, y, {{0x9B, {255, 0, 0}}, {0x9C, {255, 255, 64}}}, "fire"), next();
    icon(page, x, y, {{0xBF, {55, 255, 55}}}, "blob"), next();
    icon(page, x, y, {{0xBE, {255, 0, 0}}, {0xBD, W}}, "heat"), next();
    icon(page, x, y, {{0x07, {100, 150, 255}}}, "fancy"), next();
    icon(page, x, y, {{0x8B, {32, 64, 128}}, {0x8A, W}}, "login"), next();
    icon(page, x, y, {{0x8C, {160, 144, 32}}, {0x84, W}}, "key"), next();
    icon(page, x, y, {{0xA1, {32, 64, 128}}, {0xA0, W}}, "sign"), next();
    // Drawn twice with the same glyphs, so the duller red (160) and the brighter one (255) can be
    // compared side by side.
    icon(page, x, y, {{0x86, {160, 48, 32}}, {0x85, W}}, "del"), next();
    icon(page, x, y, {{0x86, {255, 48, 32}}, {0x85, W}}, "del"), next();
    icon(page, x, y, {{0x88, {32, 144, 32}}, {0x87, W}}, "vote+"), next();
    icon(page, x, y, {{0x88, {144, 48, 32}}, {0xA2, W}}, "vote-"), next();
    icon(page, x, y, {{0x86, {32, 144, 32}}, {0x89, W}}, "add"), next();
    icon(page, x, y, {{0x8E, {192, 160, 32}}, {0x8F, W}}, "find"), next();
    icon(page, x, y, {{0x8E, {32, 64, 160}}, {0x8F, W}}, "find"), next();
    icon(page, x, y, {{0x94, {192, 160, 32}}, {0x93, W}}, "mine"), next();
    icon(page, x, y, {{0x94, {192, 160, 64}}, {0x93, {32, 32, 32}}}, "mine", true), next();
    // Three layers at one point: the red glyph, then the green one, then white on top.
    icon(page, x, y, {{0xA9, {144, 48, 32}}, {0xA8, {32, 144, 32}}, {0xA7, W}}, "rate"), next();
    icon(page, x, y, {{0xA6, {32, 32, 32}}}, "date", true), next();
    icon(page, x, y, {{0x96, W}}, "prev"), next();
    icon(page, x, y, {{0x95, W}}, "next"), next();
    icon(page, x, y, {{0x9D, W}}, "left"), next();
    icon(page, x, y, {{0x9E, K}}, "mid", true), next();
    icon(page, x, y, {{0x9F, W}}, "right"), next();
    icon(page, x, y, {{0xAA, {128, 128, 128}}}, "clr"), next();
    icon(page, x, y, {{0xCD, W}, {0xCE, {212, 151, 81}}}, "priv"), next();
    icon(page, x, y, {{0xC9, {232, 127, 35}}, {0xC7, W}, {0xC8, W}}, "admin"), next();
    icon(page, x, y, {{0x7F, W}}, "rule"), next();
    icon(page, x, y, {{0x01, W}}, "block"), next();

    // Score badges as the browser draws them: outline pieces, fill pieces, digits.
    y += 40;
    // Back to the left margin, since the icon rows may have stopped anywhere across the page.
    x = 10;
    for (const char* score : {"7", "42", "138", "-5", "2026"}) {
        // The outline has an opening piece, one middle piece for each character after the first,
        // and two closing pieces. "138" therefore gives BB BC BC B9 BA, and "7" gives BB B9 BA.
        std::string badge = "\xBB", over;
        const int n = static_cast<int>(std::string(score).size());
        for (int i = 1; i < n; ++i) badge += "\xBC";
        badge += "\xB9\xBA";
        // Each fill piece lies 14 codes below its outline piece, so BB BC BC B9 BA becomes AD AE
        // AE AB AC. Both strings have the same length and order, which keeps the pieces paired.
        for (char c : badge) over += static_cast<char>(c - 14);
        std::string digits;
        // Score characters have their own glyphs 127 codes above ASCII: '1' is 49 and becomes 176,
        // or 0xB0, so "138" turns into B0 B2 B7.
        for (char c : std::string(score)) digits += static_cast<char>(c + 127);
        // Outline and fill start at the same point and the digits 3 pixels further right. The
        // digits come last, or the fill would cover them.
        draw_text(page, x, y, badge.c_str(), 16, 72, 16, 255);
        draw_text(page, x, y, over.c_str(), 192, 192, 192, 255);
        draw_text(page, x + 3, y, digits.c_str(), 255, 255, 255, 255);
        // Steps by the measured width, as a badge grows with its number of characters.
        x += text_width(badge.c_str()) + 12;
    }
    text(page, x + 10, y, "Пароль: "_cp1251);
    text(page, x + 60, y, "\x8D\x8D\x8D\x8D\x8D\x8D");
    text(page, x + 110, y, "маркер:"_cp1251);
    text(page, x + 150, y, "\x8D");

    // The section strip as the menu draws it, the current one filled.
    y += 24;
    for (int i = 0; i < MENU_SECTION_COUNT; ++i) {
        const int bx = 10 + 20 * i;
        draw_rect(page, bx, y, 14, 14, 255, 255, 255, 255);
        // Section 2 stands in for the current one: white box, black icon. The fill has to come
        // before the icon, which it would otherwise paint over.
        const int v = i == 2 ? 0 : 255;
        if (i == 2) fill_rect(page, bx, y, 14, 14, 255, 255, 255, 255);
        draw_text(page, bx + 3, y + 2, menu_sections[i].icon, v, v, v, 255);
    }
    text(page, 200, y + 3,
         "Стены Электроника Взрывчатое Газы Жидкости Порошки Твёрдое Радиоактивное Специальное"_cp1251,
         {192, 192, 192});
}

// The toolbar and the section strip at their places on the screen, drawn as the
// interface draws them: logged in, an own save open and voted up, paused, heat on,
// fire display.
void toolbar(uint32_t* page) {
    // The positions below are fixed screen coordinates, so the page pointer must be the start of a
    // whole page for the bar to land in its place.
    const char* name = "Мой вулкан"_cp1251;
    text(page, 4, 410, "\x81");
    draw_rect(page, 1, 408, 16, 14, 255, 255, 255, 255);
    text(page, 23, 410, "\x91");
    draw_rect(page, 19, 408, 16, 14, 255, 255, 255, 255);
    text(page, 40, 410, "\x82");
    text(page, 58, 412, name);
    draw_rect(page, 37, 408, 150, 14, 255, 255, 255, 255);
    // Divides the framed button at x = 55, between the save icon at 40 and the save's name at 58.
    draw_dotted_vline(page, 55, 409, 12, 255, 255, 255, 255);
    draw_rect(page, 189, 408, 14, 14, 255, 255, 255, 255);
    draw_rect(page, 203, 408, 14, 14, 255, 255, 255, 255);
    // The green ground marks the vote as given. It goes on after the frame and before the arrow,
    // which would vanish under it in any later position.
    fill_rect(page, 189, 408, 14, 14, 0, 108, 10, 255);
    draw_text(page, 192, 412, "\x0D", 0, 187, 18, 255);
    draw_text(page, 205, 410, "\x0C", 187, 40, 0, 255);
    text(page, 222, 409, "\x83");
    draw_text_clipped(page, 240, 412, 154, "лава вулкан извержение огонь камень физика"_cp1251, 255, 255, 255,
                      255);
    draw_rect(page, 219, 408, 246, 14, 255, 255, 255, 255);
    text(page, 487, 410, "\x92");
    draw_rect(page, 483, 408, 16, 14, 255, 255, 255, 255);
    text(page, 504, 411, "\x84");
    text(page, 522, 412, "Pyromaniac");
    draw_rect(page, 501, 408, 91, 14, 255, 255, 255, 255);
    // A filled white box with a black glyph shows a switched-on state, here the pause; the heat
    // button below is done the same way.
    fill_rect(page, 609, 407, 16, 16, 255, 255, 255, 255);
    draw_text(page, 612, 410, "\x90", 0, 0, 0, 255);
    fill_rect(page, 466, 407, 16, 16, 255, 255, 255, 255);
    // Two glyphs at exactly the same point make the two-coloured icon: red first, black over it.
    // The fire icon below repeats this with yellow over red.
    draw_text(page, 472, 411, "\xBE", 255, 0, 0, 255);
    draw_text(page, 472, 411, "\xBD", 0, 0, 0, 255);
    draw_text(page, 597, 411, "\x9B", 255, 0, 0, 255);
    draw_text(page, 597, 411, "\x9C", 255, 255, 64, 255);
    draw_rect(page, 594, 408, 14, 14, 255, 255, 255, 255);
    draw_text(page, 581, 410, "\xC9", 232, 127, 35, 255);
    draw_text(page, 581, 410, "\xC7\xC8", 255, 255, 255, 255);
    for (int i = 0; i < MENU_SECTION_COUNT; ++i) {
        // The strip runs downwards with 16 pixels per section. Section 4, the one shown as
        // current, gets its box at 264 + 64 = 328 and its icon 2 pixels lower.
        draw_rect(page, 610, 264 + 16 * i, 14, 14, 255, 255, 255, 255);
        const int v = i == 4 ? 0 : 255;
        if (i == 4) fill_rect(page, 610, 264 + 16 * i, 14, 14, 255, 255, 255, 255);
        draw_text(page, 613, 266 + 16 * i, menu_sections[i].icon, v, v, v, 255);
    }
    const char* desc = menu_sections[4].name;
    // Right-aligned: taking the text's width off 598 makes a name of any length end at that
    // column, beside the strip.
    text(page, 598 - text_width(desc), 375, desc);
}

}  // namespace

// All pages live in one pixel buffer. Each page function gets a pointer to the start of its own
// page and draws as if that were a whole screen; the finished buffer is then encoded and written
// once.
int cmd_specimen(const Args& args) {
    if (args.size() != 1) return usage_error("specimen takes one argument: the output PPM file");
    std::string error;
    // Tested before the drawing, so a refused output path ends the command with a usage error and
    // no work done.
    if (!outputs_check(args, error)) return usage_error(error);
    const int page_size = SCREEN_W * SCREEN_H;
    // Zero pixels make the black ground that the pages count on, since they do not clear it
    // themselves. The cast makes the product a size_t before the multiplication.
    std::vector<uint32_t> pixels(static_cast<size_t>(page_size) * PAGES, 0);
    glyph_table(pixels.data());
    // Page n begins n * page_size pixels into the buffer, so this one follows directly after the
    // last row of the glyph table.
    text_page(pixels.data() + page_size);
    interface_page(pixels.data() + 2 * page_size);
    icon_page(pixels.data() + 3 * page_size);
    // Goes on the same page as the icons and after them, so the bar is on top wherever the two
    // meet.
    toolbar(pixels.data() + 3 * page_size);
    // The pages have equal widths and no gap between them, so the buffer already reads as one
    // picture PAGES screens high and nothing has to be copied together.
    const std::vector<FileOutput> files = {{args[0], ppm_encode(pixels.data(), SCREEN_W, SCREEN_H * PAGES, SCREEN_W)}};
    if (!outputs_write(files, error)) {
        print_error(error);
        return 1;
    }
    return 0;
}
