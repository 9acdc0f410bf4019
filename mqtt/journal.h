// The service's words: one line on standard error per event, which systemd
// puts in the journal.
#pragma once

#include <string>

namespace mqtt {

void Journal(const std::string& line);

}  // namespace mqtt
