/*
 * Turns an error code into one line of text that callers can set inside a sentence.
 */
#include "system_message.h"

std::string SystemMessage(DWORD error)
{
    char text[512];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text, nullptr);
    // FormatMessageA returns 0 on failure, which gives an empty message and leaves the unfilled
    // buffer unread.
    std::string message(text, length);
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

std::string SystemErrorText(DWORD error)
{
    const std::string message = SystemMessage(error);
    // With no text for code 50 this gives "Windows error (error 50)".
    return (message.empty() ? "Windows error" : message) + " (error " + std::to_string(error) + ")";
}
