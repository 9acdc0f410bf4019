/*
 * Reads a password from the first line of a file and reports trouble as text instead of throwing.
 * A problem ends the reading early; a warning comes along with a usable password.
 */
#include "password_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "printable_text.h"

namespace mqtt {

PasswordReading ReadPasswordFile(const std::string& path)
{
    PasswordReading reading;
    std::ifstream file(path);
    if (!file) {
        reading.problem = "password file " + win32::PrintableText(path) + " cannot be read: " + std::strerror(errno) +
                          " - give one this user can read";
        return reading;
    }
    std::getline(file, reading.password);
    // getline removes only the newline, so a file with CRLF line ends would leave a carriage
    // return in the password.
    if (!reading.password.empty() && reading.password.back() == '\r')
        reading.password.pop_back();
    // Judges the first line alone: a blank one ends here whatever follows it.
    if (reading.password.empty()) {
        reading.problem =
            "password file " + win32::PrintableText(path) + " is empty - put the password on its first line";
        return reading;
    }
    // With an error code status does not throw; if it fails, the password is returned without a
    // warning.
    std::error_code error;
    const auto permissions = std::filesystem::status(path, error).permissions();
    if (!error && (permissions & std::filesystem::perms::others_read) != std::filesystem::perms::none)
        reading.warning = "password file " + win32::PrintableText(path) +
                          " can be read by every user of this machine - chmod 600 it, owned by the user this runs as";
    return reading;
}

}  // namespace mqtt
