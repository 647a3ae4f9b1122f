// Every text of the service that a user may see in the program: short, one line,
// Russian, in code page 1251 (the program shows answers as they come).
#pragma once

#include "gfx/cp1251.h"

namespace msg {
// Both causes share one text, so the answer does not tell whether the login exists. `inline` gives
// each pointer here one definition however many sources include the header, and the `_cp1251`
// suffix is needed on each literal because the source itself is not in code page 1251.
inline const char* const LOGIN_WRONG = "Неверный логин или пароль"_cp1251;
inline const char* const LOGIN_THROTTLED = "Слишком много попыток входа, подождите минуту"_cp1251;
inline const char* const SIGN_IN_FIRST = "Сначала войдите"_cp1251;
inline const char* const SERVER_ERROR = "Ошибка сервера, попробуйте позже"_cp1251;
inline const char* const BAD_REQUEST = "Неверный запрос"_cp1251;
inline const char* const NO_SUCH_SAVE = "Нет такого сохранения"_cp1251;
inline const char* const NOT_YOURS = "Это не ваше сохранение"_cp1251;
inline const char* const NO_NAME = "Сохранению нужно имя"_cp1251;
inline const char* const SAVE_DAMAGED = "Сохранение испорчено"_cp1251;
inline const char* const SAVE_TOO_LARGE = "Сохранение слишком большое"_cp1251;
inline const char* const THUMB_DAMAGED = "Эскиз испорчен"_cp1251;
inline const char* const VOTE_OWN = "Нельзя голосовать за своё сохранение"_cp1251;
inline const char* const VOTE_TWICE = "Вы уже голосовали"_cp1251;
// The limits are typed into the text, so a change of the tag length rule has to be made here as
// well.
inline const char* const BAD_TAG = "Тег: от 1 до 31 знака без пробелов"_cp1251;
inline const char* const NO_SUCH_TAG = "Нет такого тега"_cp1251;
// Kept apart from VOTE_TWICE, which speaks of voting in general and names no tag.
inline const char* const TAG_VOTE_TWICE = "Вы уже голосовали за этот тег"_cp1251;
inline const char* const UNKNOWN_OPERATION = "Неизвестная операция"_cp1251;
inline const char* const NOT_FOUND = "Не найдено"_cp1251;
inline const char* const TOO_LARGE = "Слишком большой запрос"_cp1251;
inline const char* const TOO_MANY_TAGS = "Слишком много тегов"_cp1251;
}  // namespace msg
