// NAME, the card's part of every topic: relaycard/NAME/...
#pragma once

#include <string>

namespace mqtt {

// Empty when Name can stand in a topic; otherwise the one line that says why
// not. A wildcard (+ #), a level separator (/), a control character, invalid
// UTF-8 or an empty name would give topics nobody could subscribe to.
std::string NameProblem(const std::string& name);

// The host name, NAME when none is given.
std::string HostName();

// Name as Home Assistant's ids take it ([A-Za-z0-9_-]): each other byte as
// _XX in hex, so that two names never give the same id.
std::string IdOf(const std::string& name);

}  // namespace mqtt
