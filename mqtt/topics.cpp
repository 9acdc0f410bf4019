/*
 * Builds one card's topic strings, the fixed ones once and those of a relay on each call.
 */
#include "topics.h"

namespace mqtt {

// base_ is declared last and so initialised last; the other members cannot be built from it.
Topics::Topics(const std::string& name)
    : outputsSet("relaycard/" + name + "/outputs/set"),
      outputsState("relaycard/" + name + "/outputs/state"),
      availability("relaycard/" + name + "/availability"),
      relaySetFilter("relaycard/" + name + "/relay/+/set"),
      base_("relaycard/" + name)
{
}

std::string Topics::RelaySet(int relay) const
{
    return base_ + "/relay/" + std::to_string(relay) + "/set";
}

std::string Topics::RelayState(int relay) const
{
    return base_ + "/relay/" + std::to_string(relay) + "/state";
}

}  // namespace mqtt
