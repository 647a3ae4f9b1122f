// Reading the service's answers to writes (see online/service_answer.h).
#include "online/service_answer.h"

#include "app/dialogs.h"
#include "net/http.h"

// Sorts an answer into success, service message or failure, and shows the last two in an error
// dialog. The status decides first, so the body of a non-200 answer is ignored.
ServiceAnswer read_service_answer(int status, const std::vector<uint8_t>& body) {
    ServiceAnswer a;
    a.status = status;
    if (status != 200) {
        a.kind = ANSWER_FAILED;
        return a;
    }
    const std::string text(body.begin(), body.end());
    if (text.empty() || text.compare(0, 2, "OK") == 0) {
        a.kind = ANSWER_OK;
        // "OK 123" gives the payload "123"; "OK" alone, or with just its separator, leaves it
        // empty.
        if (text.size() > 3) a.payload = text.substr(3);
        return a;
    }
    a.kind = ANSWER_MESSAGE;
    a.message = text.substr(0, ANSWER_MESSAGE_MAX);
    return a;
}

void show_answer_failure(uint32_t* buf, const ServiceAnswer& answer) {
    if (answer.kind == ANSWER_MESSAGE)
        error_dialog(buf, 0, answer.message.c_str());
    else if (answer.kind == ANSWER_FAILED)
        error_dialog(buf, answer.status, http_status_text(answer.status));
}
