// The broker password, read from a file so that it never stands in the
// command line or the environment, which other users can read.
#pragma once

#include <string>

namespace mqtt {

struct PasswordReading {
    std::string password;
    std::string problem;  // one line when the file cannot be read
    std::string warning;  // one line when every user can read it
};

// The file's first line, without its line end.
PasswordReading ReadPasswordFile(const std::string& path);

}  // namespace mqtt
