// A window program has no console of its own: the answer goes where standard
// output was sent, else to the console it was started from, else into a
// message box.
#include <windows.h>

#include <cstdlib>

#include "start_options.h"

namespace {

std::vector<std::string> ArgumentsAfterTheName()
{
    std::vector<std::string> arguments;
    for (int i = 1; i < __argc; ++i)
        arguments.emplace_back(__argv[i]);
    return arguments;
}

std::string WithWindowsLineEnds(const std::string& Text)
{
    std::string out;
    for (char c : Text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

HANDLE StandardOutput()
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE)
        return out;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return INVALID_HANDLE_VALUE;
    return CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

void AnswerStartOptions()
{
    const std::optional<std::string> answer = StartOptionAnswer(ArgumentsAfterTheName());
    if (!answer)
        return;
    const std::string text = WithWindowsLineEnds(*answer);
    HANDLE out = StandardOutput();
    if (out == INVALID_HANDLE_VALUE) {
        MessageBoxA(nullptr, answer->c_str(), "relaycard", MB_OK | MB_ICONINFORMATION);
        std::exit(EXIT_SUCCESS);
    }
    DWORD written = 0;
    const bool whole =
        WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    std::exit(whole ? EXIT_SUCCESS : EXIT_FAILURE);
}
