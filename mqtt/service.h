// The bus thread: COM2 opened and tried again, commands carried out, and what
// the card read back published, until a stop signal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "broker_client.h"
#include "card_link.h"
#include "inbox.h"
#include "refusal_log.h"
#include "topics.h"

namespace mqtt {

struct ServiceSetup {
    std::string name;
    bool discovery = true;
};

class Service {
public:
    Service(ServiceSetup setup, BrokerClient& broker, Inbox& inbox, RefusalLog& refusals);

    // Until StopSignal; the port is closed when it returns.
    void Run();

private:
    void OpenOrRead();
    void Handle(const Delivery& delivery);
    void Announce();
    void PublishDiscovery();

    ServiceSetup setup_;
    Topics topics_;
    BrokerClient& broker_;
    Inbox& inbox_;
    RefusalLog& refusals_;
    CardLink card_;
    std::chrono::steady_clock::time_point nextCardCall_{};
    // What the broker holds from us; empty: not said since the connection.
    std::optional<bool> saidOnline_;
    std::optional<std::uint8_t> saidOutputs_;
    bool statesDue_ = false;
};

}  // namespace mqtt
