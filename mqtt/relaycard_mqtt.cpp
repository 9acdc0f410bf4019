// relaycard-mqtt: the relay card on COM2 as three switches and a sensor on an
// MQTT broker. The bus thread (this one) holds COM2 and makes every frame;
// libmosquitto's traffic runs on the broker client's own thread, which hands
// commands over through the inbox. SIGTERM or SIGINT: offline published, COM2
// closed with its settings back, exit status 0.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "broker_client.h"
#include "card_name.h"
#include "command.h"
#include "inbox.h"
#include "journal.h"
#include "password_file.h"
#include "printable_text.h"
#include "program_end.h"
#include "refusal_log.h"
#include "service.h"
#include "settings.h"
#include "standard_streams.h"
#include "topics.h"

namespace {

constexpr int kWrongSetting = 64;
constexpr std::chrono::milliseconds kLastWordTimeout{2000};

int Refuse(const std::string& problem)
{
    mqtt::Journal(problem);
    return kWrongSetting;
}

std::string RetainedCommandProblem(const std::string& topic)
{
    return "a retained command, which the broker hands over again at every start - publish commands without "
           "retain, and clear this one: mosquitto_pub -r -n -t '" +
           win32::PrintableText(topic, 100) + "'";
}

// What the broker's thread does with a message: a command into the inbox, a
// payload that is none into the journal, Home Assistant's start as news. A
// retained command is never carried out: the broker would hand it over again
// at every start and reconnection, switching the relay back to it long after
// later commands.
mqtt::BrokerHandlers HandlersFor(const mqtt::Topics& topics, mqtt::Inbox& inbox, mqtt::RefusalLog& refusals)
{
    mqtt::BrokerHandlers handlers;
    handlers.connected = [&inbox] { inbox.Connected(); };
    handlers.allTaken = [&inbox] { inbox.BrokerTookAll(); };
    handlers.message = [&topics, &inbox, &refusals](const std::string& topic, const std::string& payload,
                                                    bool retained) {
        if (topic == mqtt::kHomeAssistantStatus) {
            if (payload == "online")
                inbox.HomeAssistantStarted();
            return;
        }
        if (retained) {
            refusals.Refused(topic, payload, RetainedCommandProblem(topic));
            return;
        }
        const mqtt::CommandReading command = mqtt::ReadCommand(topics, topic, payload);
        if (command.understood)
            inbox.Put(command.command);
        else
            refusals.Refused(topic, payload, command.problem);
    };
    return handlers;
}

std::vector<std::string> SubscriptionsFor(const mqtt::Topics& topics, bool discovery)
{
    std::vector<std::string> subscriptions{topics.relaySetFilter, topics.outputsSet};
    if (discovery)
        subscriptions.emplace_back(mqtt::kHomeAssistantStatus);
    return subscriptions;
}

}  // namespace

int main(int argc, char** argv)
{
    OpenClosedStandardStreams();
    const mqtt::SettingsReading reading = mqtt::ReadSettings(std::vector<std::string>(argv + 1, argv + argc));
    switch (reading.outcome) {
    case mqtt::SettingsReading::Outcome::Help:
        std::fputs(mqtt::Usage().c_str(), stdout);
        return OutputWritten("relaycard-mqtt") ? EXIT_SUCCESS : EXIT_FAILURE;
    case mqtt::SettingsReading::Outcome::Version:
        std::printf("relaycard-mqtt %s\n", RELAYCARD_VERSION);
        return OutputWritten("relaycard-mqtt") ? EXIT_SUCCESS : EXIT_FAILURE;
    case mqtt::SettingsReading::Outcome::Refused: return Refuse(reading.problem);
    case mqtt::SettingsReading::Outcome::Run: break;
    }
    const mqtt::Settings& settings = reading.settings;
    const std::string name = settings.name.empty() ? mqtt::HostName() : settings.name;
    if (const std::string problem = mqtt::NameProblem(name); !problem.empty())
        return Refuse(problem);

    // clang-format off
    mqtt::BrokerAddress address{settings.host, settings.Port(), "relaycard-mqtt-" + name, settings.username, {},
                                settings.tls, settings.caFile};
    // clang-format on
    if (!settings.passwordFile.empty()) {
        const mqtt::PasswordReading password = mqtt::ReadPasswordFile(settings.passwordFile);
        if (!password.problem.empty())
            return Refuse(password.problem);
        if (!password.warning.empty())
            mqtt::Journal(password.warning);
        address.password = password.password;
    }

    CatchStopSignals();
    const mqtt::Topics topics(name);
    mqtt::Inbox inbox;
    mqtt::RefusalLog refusals;
    mqtt::BrokerClient broker(address, SubscriptionsFor(topics, settings.discovery), topics.availability,
                              HandlersFor(topics, inbox, refusals));
    if (const std::string problem = broker.Start(); !problem.empty())
        return Refuse(problem);
    mqtt::Journal("relaycard-mqtt " RELAYCARD_VERSION " for card " + name + " on broker " +
                  win32::PrintableText(settings.host) + ":" + std::to_string(settings.Port()) +
                  (settings.tls ? " (TLS)" : ""));

    mqtt::Service({name, settings.discovery}, broker, inbox, refusals).Run();
    const bool told = broker.PublishLastAndStop(topics.availability, "offline", kLastWordTimeout);
    mqtt::Journal(
        std::string(SignalName(StopSignal)) +
        (told ? ": offline published, COM2 closed" : ": the broker was not there to be told offline, COM2 closed"));
    return EXIT_SUCCESS;
}
