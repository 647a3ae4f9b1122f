/*
 * Checks a filled registration form and builds the page that answers it. The REGISTER_ codes tie
 * the two together: register_problem returns one, and register_page uses it as an index into a
 * table holding the message and whether the form follows. Results that need more than the form's
 * own text, such as a taken name, must come from the caller.
 */
#include "server/register_page.h"

#include "gfx/cp1251.h"
#include "server/html.h"
#include "server/text_rules.h"

namespace {

// The message of each result, and whether the form is shown again under it.
struct PageText {
    const char* message;
    bool form;
};

// Indexed by the REGISTER_ codes, so the order must match theirs. The assertion below compares
// only the count, 8 entries for codes 0 to 7, and would not notice two swapped rows.
const PageText PAGE_TEXTS[] = {
    {"Учётная запись создана. Теперь войдите в программе с этим логином и паролем."_cp1251, false},
    {""_cp1251, true},
    {"Логин: от 1 до 31 знака, только латинские буквы, цифры, _ и -."_cp1251, true},
    {"Пароль: от 6 до 256 знаков."_cp1251, true},
    {"Пароли не совпадают."_cp1251, true},
    {"Этот логин уже занят."_cp1251, true},
    {"Слишком много новых учётных записей с вашего адреса, попробуйте позже."_cp1251, true},
    {"Ошибка сервера, попробуйте позже."_cp1251, true},
};
static_assert(sizeof PAGE_TEXTS / sizeof PAGE_TEXTS[0] == REGISTER_FAILED + 1);

}  // namespace

// The first problem found wins, so a bad name hides a bad password. Lengths are in bytes, which
// equal characters in code page 1251.
int register_problem(std::string_view name, std::string_view password, std::string_view password2) {
    if (!valid_user_name(name)) return REGISTER_BAD_NAME;
    if (password.size() < MIN_PASSWORD || password.size() > MAX_PASSWORD) return REGISTER_BAD_PASSWORD;
    if (password != password2) return REGISTER_MISMATCH;
    return REGISTER_OK;
}

std::string register_page(int result, std::string_view name) {
    // An unknown code is shown as a server error instead of reading outside the table.
    if (result < 0 || result > REGISTER_FAILED) result = REGISTER_FAILED;
    const PageText& text = PAGE_TEXTS[result];
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"windows-1251\">\n<title>"
        + std::string("Регистрация"_cp1251) +
        "</title>\n</head>\n<body>\n<h1>" + std::string("Регистрация"_cp1251) + "</h1>\n";
    if (text.message[0]) page += "<p id=\"message\">" + std::string(text.message) + "</p>\n";
    if (text.form) {
        // The limits 6 and 256 are typed in here and in the message table, so both must follow
        // MIN_PASSWORD and MAX_PASSWORD. Only the name is filled in again; the password fields
        // come back empty.
        page += "<form method=\"post\" action=\"/register\" accept-charset=\"windows-1251\">\n"
                "<p><label>" + std::string("Логин"_cp1251) +
                " <input name=\"user\" maxlength=\"31\" pattern=\"[A-Za-z0-9_\\-]{1,31}\" required value=\"" +
                html_escape(name) + "\"></label></p>\n"
                "<p><label>" + std::string("Пароль"_cp1251) +
                " <input name=\"password\" type=\"password\" minlength=\"6\" maxlength=\"256\" required></label></p>\n"
                "<p><label>" + std::string("Пароль ещё раз"_cp1251) +
                " <input name=\"password2\" type=\"password\" minlength=\"6\" maxlength=\"256\" required></label></p>\n"
                "<p><button type=\"submit\">" + std::string("Создать учётную запись"_cp1251) + "</button></p>\n"
                "</form>\n";
    }
    page += "</body>\n</html>\n";
    return page;
}
