#include "service.h"

#include "discovery.h"
#include "journal.h"
#include "program_end.h"
#include "port_name.h"

namespace mqtt {

namespace {

// How often a closed COM2 is tried again, and an open one read to see that
// the card is still there.
constexpr std::chrono::seconds kRetry{3};
constexpr std::chrono::seconds kReadAgain{5};
// How long a stop signal can go unseen.
constexpr std::chrono::milliseconds kSignalLook{100};

}  // namespace

Service::Service(ServiceSetup setup, BrokerClient& broker, Inbox& inbox, RefusalLog& refusals)
    : setup_(std::move(setup)), topics_(setup_.name), broker_(broker), inbox_(inbox), refusals_(refusals)
{
}

void Service::OpenOrRead()
{
    const auto now = std::chrono::steady_clock::now();
    if (now < nextCardCall_)
        return;
    if (card_.PortOpen())
        card_.Read();
    else
        card_.Open();
    nextCardCall_ = now + (card_.PortOpen() ? kReadAgain : kRetry);
}

void Service::Handle(const Delivery& delivery)
{
    if (delivery.connected) {
        saidOnline_.reset();
        saidOutputs_.reset();
    }
    if ((delivery.connected || delivery.homeAssistantStarted) && setup_.discovery)
        PublishDiscovery();
    if (delivery.homeAssistantStarted)
        saidOutputs_.reset();
    if (delivery.commands.empty())
        return;
    if (!card_.Online()) {
        Journal(std::to_string(delivery.commands.size()) + " command(s) not carried out: the card on " +
                RelayPortName() + " is offline");
        return;
    }
    card_.Carry(delivery.commands);
    if (!card_.PortOpen())
        nextCardCall_ = std::chrono::steady_clock::now() + kRetry;
    // Said again even when unchanged: whoever asked waits for the state.
    statesDue_ = true;
}

void Service::PublishDiscovery()
{
    for (const Message& config : DiscoveryConfigs(setup_.name, topics_))
        broker_.Publish(config.topic, config.payload, true);
}

void Service::Announce()
{
    if (!broker_.Connected())
        return;
    const bool online = card_.Online();
    if (saidOnline_ != online) {
        broker_.Publish(topics_.availability, online ? "online" : "offline", true);
        saidOnline_ = online;
    }
    const std::optional<std::uint8_t> outputs = card_.Outputs();
    if (!outputs || (!statesDue_ && saidOutputs_ == outputs))
        return;
    // One set of states at a time on its way to the broker: while it is, the
    // card's latest states wait here, a later one replacing an earlier, so
    // that nothing queues up in the client under a flood of commands.
    if (!broker_.AllTaken())
        return;
    for (int relay = 1; relay <= kRelays; ++relay)
        broker_.Publish(topics_.RelayState(relay), RelayOn(*outputs, relay) ? "ON" : "OFF", true);
    broker_.Publish(topics_.outputsState, std::to_string(*outputs), true);
    saidOutputs_ = outputs;
    statesDue_ = false;
}

void Service::Run()
{
    while (StopSignal == 0) {
        OpenOrRead();
        const Delivery delivery = inbox_.Take(std::chrono::steady_clock::now() + kSignalLook);
        Handle(delivery);
        Announce();
        refusals_.SayWhatWasLeftOut();
    }
    card_.Close();
}

}  // namespace mqtt
