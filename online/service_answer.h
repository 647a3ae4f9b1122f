// What the service's answers to writes mean: "OK" (with an optional payload after one
// separator character) is success, any other body an error text to show as it is, any
// status but 200 a transport or HTTP failure shown as its code and text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int ANSWER_OK = 0;       // success; payload holds what followed "OK" and its separator
constexpr int ANSWER_MESSAGE = 1;  // status 200 with another body: the service's error text
constexpr int ANSWER_FAILED = 2;   // another status (the server's or a client code 600..605)

// The longest service text shown in a dialog; the rest of a longer body is dropped.
constexpr std::size_t ANSWER_MESSAGE_MAX = 255;

struct ServiceAnswer {
    int kind = ANSWER_FAILED;
    int status = 0;
    std::string payload;  // ANSWER_OK: from the fourth byte on (may be empty)
    std::string message;  // ANSWER_MESSAGE: the body, cut at ANSWER_MESSAGE_MAX bytes
};

// Reads a write's answer. A 200 answer without a body counts as "OK" without payload.
ServiceAnswer read_service_answer(int status, const std::vector<uint8_t>& body);

// The error dialog for an answer that is not ANSWER_OK: the service's text with code 0,
// or the status with its text.
void show_answer_failure(uint32_t* buf, const ServiceAnswer& answer);
