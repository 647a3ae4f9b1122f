// Choosing and drawing the tooltip (see app/tooltips.h).
#include "app/tooltips.h"

#include "online/online_state.h"
#include "app/ui_state.h"
#include "edit/selection.h"
#include "gfx/cp1251.h"
#include "gfx/font.h"
#include "sim/world.h"

namespace {

constexpr int TOOLBAR_TIP_TOP = 404;  // the cursor is over the toolbar's buttons from this row
constexpr int TIP_X = 16, TIP_Y = 360;

struct TooltipText {
    const char* text;
    int r, g, b;
};

// Indexed by id - TIP_FIRST.
const TooltipText TOOLTIP_TEXTS[] = {
    {"Добавить тег."_cp1251, 255, 255, 255},
    {"Добавить и удалить тег."_cp1251, 255, 255, 255},
    {"Сохранить не изменяя имя."_cp1251, 255, 255, 255},
    {"Сохранить под другим именем."_cp1251, 255, 255, 255},
    {"Войти."_cp1251, 255, 255, 255},
    {"Войти под другим именем."_cp1251, 255, 255, 255},
    {"Поиск симуляций"_cp1251, 255, 255, 255},
    {"Пауза"_cp1251, 255, 255, 255},
    {"Продолжить"_cp1251, 255, 255, 255},
    {"Перезагрузка"_cp1251, 255, 255, 255},
    {"Очистить"_cp1251, 255, 255, 255},
    {"Выбрать режим отображения"_cp1251, 255, 255, 255},
    {"Annuit CҐptis"_cp1251, 255, 255, 255},
    {"Кликни-и-тащи чтобы выбрать область для копирования (правый клик - отмена)."_cp1251, 255, 216, 32},
    {"Включить или выключить режим совместимости (отключить моделирование тепла)."_cp1251, 255, 255, 255},
    {"Вы модератор"_cp1251, 255, 255, 255},
    {"Нравитсяненравится."_cp1251, 255, 255, 255},
    {"Нравится."_cp1251, 255, 255, 255},
    {"Ненравится."_cp1251, 255, 255, 255},
    {"Вы не можете голосовать за свою симуляцию"_cp1251, 255, 255, 255},
};
static_assert(sizeof TOOLTIP_TEXTS / sizeof TOOLTIP_TEXTS[0] == TIP_LAST - TIP_FIRST + 1);

bool on_open_save() { return logged_in && save_open; }

// Tooltips of the buttons whose meaning depends on the state; 0 where the button has
// none now. mx is the cursor's window column, scale the window's.
int unvoted_tip(int, int) {
    if (!on_open_save() || save_vote != 0) return 0;
    return save_own ? TIP_OWN_SAVE_VOTE : TIP_VOTE;
}
int voted_tip(int, int) {
    if (!on_open_save() || save_vote == 0) return 0;
    return save_vote == 1 ? TIP_VOTED_UP : TIP_VOTED_DOWN;
}
int tags_tip(int, int) {
    if (!on_open_save()) return 0;
    return save_own ? TIP_EDIT_TAGS : TIP_ADD_TAG;
}
// Left of the dotted line on one's own open save: save again under the same name.
int save_tip(int mx, int scale) {
    if (!logged_in) return 0;
    return save_open && save_own && mx <= 55 * scale ? TIP_SAVE_SAME_NAME : TIP_SAVE_NEW_NAME;
}
int login_tip(int, int) {
    if (is_admin) return TIP_ADMIN;
    if (is_moderator) return TIP_MODERATOR;
    return logged_in ? TIP_LOG_IN_AGAIN : TIP_LOG_IN;
}
int pause_tip(int, int) { return paused ? TIP_RESUME : TIP_PAUSE; }
int reload_tip(int, int) { return save_open ? TIP_RELOAD : 0; }
int compat_tip(int, int) { return TIP_COMPAT; }
int clear_tip(int, int) { return TIP_CLEAR; }
int browse_tip(int, int) { return TIP_BROWSE; }
int display_mode_tip(int, int) { return TIP_DISPLAY_MODE; }

// One row of the choice: a column range of the toolbar (framebuffer columns,
// inclusive) and the tooltip it shows now.
struct TooltipRow {
    int x_min, x_max;
    int (*id)(int mx, int scale);
};

// The first row whose range holds the cursor and whose tooltip is not 0 wins.
constexpr TooltipRow TOOLTIP_ROWS[] = {
    {189, 202, unvoted_tip},       // vote up
    {204, 217, unvoted_tip},       // vote down
    {189, 217, voted_tip},         // the vote cast
    {219, 465, tags_tip},          // tags
    {467, 481, compat_tip},        // compatibility mode
    {483, 498, clear_tip},         // clear the world
    {37, 187, save_tip},           // save
    {501, 592, login_tip},         // login, or the badge's rank
    {1, 17, browse_tip},           // browse
    {610, 625, pause_tip},         // pause
    {592, 607, display_mode_tip},  // display mode
    {19, 35, reload_tip},          // reload
};

}  // namespace

const char* tooltip_text(int id, int* r, int* g, int* b) {
    if (id < TIP_FIRST || id > TIP_LAST) return nullptr;
    const TooltipText& t = TOOLTIP_TEXTS[id - TIP_FIRST];
    *r = t.r;
    *g = t.g;
    *b = t.b;
    return t.text;
}

int tooltip_under(int mx, int my) {
    const int s = screen_scale;
    if (my < TOOLBAR_TIP_TOP * s) return 0;
    for (const TooltipRow& row : TOOLTIP_ROWS) {
        if (mx < row.x_min * s || mx > row.x_max * s) continue;
        const int id = row.id(mx, s);
        if (id != 0) return id;
    }
    return 0;
}

void choose_tooltip(int mx, int my) {
    const int id = tooltip_under(mx, my);
    if (id != 0) {
        ui.tooltip_id = id;
        if (ui.tooltip_timer < TOOLTIP_TIMER_FULL) ++ui.tooltip_timer;
    } else if (ui.tooltip_timer > 0) {
        --ui.tooltip_timer;
    }
}

void hold_selection_tooltip() {
    if (selection_state == SELECTION_NONE) return;
    ui.tooltip_id = TIP_SELECTION;
    ui.tooltip_timer = TOOLTIP_TIMER_FULL;
}

void draw_tooltip(uint32_t* buf) {
    if (ui.tooltip_timer <= 0) return;
    int r = 0, g = 0, b = 0;
    const char* text = tooltip_text(ui.tooltip_id, &r, &g, &b);
    if (!text) return;
    const int timer = ui.tooltip_timer > TOOLTIP_TIMER_FULL ? TOOLTIP_TIMER_FULL : ui.tooltip_timer;
    draw_text(buf, TIP_X, TIP_Y, text, r, g, b, timer * 5);
}
