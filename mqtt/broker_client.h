// The connection to the broker, on libmosquitto: its own network thread that
// connects, reconnects after 1 s doubling to 60 s (backoff.h), and hands
// every message to OnMessage; publishing is safe from any thread. The last
// will says offline on the availability topic.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backoff.h"

struct mosquitto;
struct mosquitto_message;

namespace mqtt {

struct BrokerAddress {
    std::string host;
    int port = 1883;
    std::string clientId;
    std::string username;
    std::string password;
    bool tls = false;
    std::string caFile;  // empty with TLS on: the system's CA store
};

struct BrokerHandlers {
    std::function<void()> connected;  // after the subscriptions were asked for
    std::function<void()> allTaken;   // the broker acknowledged the last message still open
    // Retained: left on the broker, and handed over on each subscription.
    std::function<void(const std::string& topic, const std::string& payload, bool retained)> message;
};

class BrokerClient {
public:
    BrokerClient(BrokerAddress address, std::vector<std::string> subscriptions, std::string willTopic,
                 BrokerHandlers handlers);
    ~BrokerClient();
    BrokerClient(const BrokerClient&) = delete;
    BrokerClient& operator=(const BrokerClient&) = delete;

    // Empty when the client is set up and its thread runs; else why not, in one line.
    std::string Start();

    bool Connected() const { return connected_; }

    // QoS 1. Lost when the broker is not there; whoever publishes republishes
    // on connected().
    void Publish(const std::string& topic, const std::string& payload, bool retained);

    // Whether the broker acknowledged every message published. libmosquitto
    // queues what the broker has not taken yet without a limit, so whoever
    // publishes faster than the broker acknowledges waits for this.
    bool AllTaken() const { return unacknowledged_ <= 0; }

    // Publishes, waits until the broker has it (or Timeout), then disconnects
    // and ends the network thread. True when the broker had it.
    bool PublishLastAndStop(const std::string& topic, const std::string& payload, std::chrono::milliseconds timeout);

private:
    static void OnConnect(mosquitto*, void* self, int rc);
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message);
    static void OnPublish(mosquitto*, void* self, int mid);
    static void OnLog(mosquitto*, void* self, int level, const char* text);
    bool CountAcknowledged();  // true when it was the last one open

    std::string SetUp();
    void Run();
    bool TryConnect(bool first);
    void WaitBeforeRetry(const std::string& why);
    std::string NotTaken(int rc) const;
    std::string Lost(int rc);
    std::string Where() const;  // host:port, for the journal
    void Stop();

    BrokerAddress address_;
    std::vector<std::string> subscriptions_;
    std::string willTopic_;
    BrokerHandlers handlers_;
    mosquitto* client_ = nullptr;
    Backoff backoff_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> disconnecting_{false};
    // When the broker last took the connection, and how many connections in a
    // row it ended before they held kSteady; on the network thread only.
    std::chrono::steady_clock::time_point connectedAt_{};
    int shortInARow_ = 0;
    // Published since the connection and not yet acknowledged; counted before
    // the publish, so that its acknowledge never finds it uncounted.
    std::atomic<int> unacknowledged_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    // The message id of the offline said at the stop, and whether the broker has it.
    int lastWord_ = -1;
    bool lastWordDelivered_ = false;
    std::thread network_;
};

}  // namespace mqtt
