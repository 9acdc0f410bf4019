#include "discovery.h"

#include <cstdio>

#include "card_name.h"

namespace mqtt {

std::string JsonString(const std::string& text)
{
    std::string json = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

namespace {

std::string Field(const std::string& key, const std::string& value)
{
    return JsonString(key) + ":" + JsonString(value);
}

std::string DeviceBlock(const std::string& name, const std::string& id)
{
    return "\"device\":{\"identifiers\":[" + JsonString("relaycard_" + id) + "]," +
           Field("name", "Relay card " + name) + "," + Field("manufacturer", "relaycard") + "," +
           Field("model", "Relay card on a serial port's I2C bus") + "," + Field("sw_version", RELAYCARD_VERSION) +
           "}";
}

std::string Availability(const Topics& topics)
{
    return Field("availability_topic", topics.availability) + "," + Field("payload_available", "online") + "," +
           Field("payload_not_available", "offline");
}

Message SwitchConfig(int relay, const std::string& name, const std::string& id, const Topics& topics)
{
    const std::string object = "relay" + std::to_string(relay);
    return {"homeassistant/switch/relaycard_" + id + "/" + object + "/config",
            "{" + Field("name", "Relay " + std::to_string(relay)) + "," +
                Field("unique_id", "relaycard_" + id + "_" + object) + "," +
                Field("command_topic", topics.RelaySet(relay)) + "," +
                Field("state_topic", topics.RelayState(relay)) + "," + Field("payload_on", "ON") + "," +
                Field("payload_off", "OFF") + "," + Field("state_on", "ON") + "," + Field("state_off", "OFF") +
                ",\"optimistic\":false,\"retain\":false,\"qos\":1," + Availability(topics) + "," +
                DeviceBlock(name, id) + "}"};
}

Message SensorConfig(const std::string& name, const std::string& id, const Topics& topics)
{
    return {"homeassistant/sensor/relaycard_" + id + "/outputs/config",
            "{" + Field("name", "Outputs") + "," + Field("unique_id", "relaycard_" + id + "_outputs") + "," +
                Field("state_topic", topics.outputsState) + "," + Field("icon", "mdi:numeric") +
                ",\"qos\":1," + Availability(topics) + "," + DeviceBlock(name, id) + "}"};
}

}  // namespace

std::vector<Message> DiscoveryConfigs(const std::string& name, const Topics& topics)
{
    const std::string id = IdOf(name);
    std::vector<Message> configs;
    for (int relay = 1; relay <= kRelays; ++relay)
        configs.push_back(SwitchConfig(relay, name, id, topics));
    configs.push_back(SensorConfig(name, id, topics));
    return configs;
}

}  // namespace mqtt
