// Home Assistant's MQTT discovery: one retained config for each of the three
// relays (switches) and the outputs byte (a sensor), all in one device, with
// unique ids made from NAME alone so that they stay the same across restarts.
#pragma once

#include <string>
#include <vector>

#include "topics.h"

namespace mqtt {

struct Message {
    std::string topic;
    std::string payload;
};

std::vector<Message> DiscoveryConfigs(const std::string& name, const Topics& topics);

// Text as a JSON string, quotes and all.
std::string JsonString(const std::string& text);

}  // namespace mqtt
