/*
 * Builds the config messages that make Home Assistant show the card, without publishing them.
 * DiscoveryConfigs derives the id once and passes it to SwitchConfig and SensorConfig, which write
 * their fields through JsonObject. Both add the same availability fields and device block, and
 * that shared block is what groups the entities into one device.
 */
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

// A JSON object written field by field.
class JsonObject {
public:
    JsonObject& Text(const std::string& key, const std::string& value) { return Json(key, JsonString(value)); }
    // Takes the value as finished JSON, such as false, 1 or a nested object, and neither quotes
    // nor checks it; plain words go through Text.
    JsonObject& Json(const std::string& key, const std::string& json)
    {
        // A length of 1 means only the opening brace is there, so the first field gets no comma.
        text_ += text_.size() == 1 ? "" : ",";
        text_ += JsonString(key);
        text_ += ':';
        text_ += json;
        return *this;
    }
    std::string Done() const { return text_ + "}"; }

private:
    std::string text_ = "{";
};

// The identifiers depend on the id alone, so they are equal in every config of one card.
std::string DeviceBlock(const std::string& name, const std::string& id)
{
    std::string identifiers = "[";
    identifiers += JsonString("relaycard_" + id);
    identifiers += "]";
    return JsonObject()
        .Json("identifiers", identifiers)
        .Text("name", "Relay card " + name)
        .Text("manufacturer", "relaycard")
        .Text("model", "Relay card on a serial port's I2C bus")
        .Text("sw_version", RELAYCARD_VERSION)
        .Done();
}

// Every entity is available exactly when the card is.
JsonObject& WithAvailability(JsonObject& object, const Topics& topics)
{
    return object.Text("availability_topic", topics.availability)
        .Text("payload_available", "online")
        .Text("payload_not_available", "offline");
}

// The id goes into unique_id and the config topic, the readable name only into the device block.
// For name "a b" and relay 2, unique_id is relaycard_a_20b_relay2 and the topic is
// homeassistant/switch/relaycard_a_20b/relay2/config.
Message SwitchConfig(int relay, const std::string& name, const std::string& id, const Topics& topics)
{
    const std::string object = "relay" + std::to_string(relay);
    JsonObject config;
    // With optimistic false Home Assistant waits for the state topic instead of assuming the
    // command worked; with retain false the broker keeps no old command to replay at the next
    // subscription.
    config.Text("name", "Relay " + std::to_string(relay))
        .Text("unique_id", "relaycard_" + id + "_" + object)
        .Text("command_topic", topics.RelaySet(relay))
        .Text("state_topic", topics.RelayState(relay))
        .Text("payload_on", "ON")
        .Text("payload_off", "OFF")
        .Text("state_on", "ON")
        .Text("state_off", "OFF")
        .Json("optimistic", "false")
        .Json("retain", "false")
        .Json("qos", "1");
    WithAvailability(config, topics).Json("device", DeviceBlock(name, id));
    return {"homeassistant/switch/relaycard_" + id + "/" + object + "/config", config.Done()};
}

// Has no command_topic: Home Assistant shows the byte but gets no control to set it.
Message SensorConfig(const std::string& name, const std::string& id, const Topics& topics)
{
    JsonObject config;
    config.Text("name", "Outputs")
        .Text("unique_id", "relaycard_" + id + "_outputs")
        .Text("state_topic", topics.outputsState)
        .Text("icon", "mdi:numeric")
        .Json("qos", "1");
    WithAvailability(config, topics).Json("device", DeviceBlock(name, id));
    return {"homeassistant/sensor/relaycard_" + id + "/outputs/config", config.Done()};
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
