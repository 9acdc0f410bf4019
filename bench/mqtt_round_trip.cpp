// Figure 8: relaycard-mqtt as a broker's client sees it, on the simulated
// card. From publishing set ON to the retained state ON arriving at a
// subscriber, the median and the largest of 100 (each after a set OFF seen
// through); and the service's resident memory after 10,000 commands against
// its memory after 10, and after 20,000 against after 10,000 (a leak would grow).
// usage: mqtt_round_trip HOST PORT NAME SERVICE_PID
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <mosquitto.h>

#include "figure_line.h"
#include "median.h"

namespace {

using Clock = std::chrono::steady_clock;

// The relay 1 state topic as this subscriber sees it.
struct StateSeen {
    std::mutex mutex;
    std::condition_variable changed;
    std::string payload;
    unsigned long long arrivals = 0;
};

void OnMessage(mosquitto*, void* seen, const mosquitto_message* message)
{
    auto& state = *static_cast<StateSeen*>(seen);
    {
        const std::lock_guard lock(state.mutex);
        state.payload.assign(static_cast<const char*>(message->payload), static_cast<std::size_t>(message->payloadlen));
        ++state.arrivals;
    }
    state.changed.notify_all();
}

class Client {
public:
    Client(const char* host, int port, std::string name) : name_(std::move(name))
    {
        mosquitto_lib_init();
        client_ = mosquitto_new(nullptr, true, &seen_);
        mosquitto_message_callback_set(client_, OnMessage);
        // The measuring side adds no delay of its own.
        mosquitto_int_option(client_, MOSQ_OPT_TCP_NODELAY, 1);
        if (mosquitto_connect(client_, host, port, 30) != MOSQ_ERR_SUCCESS || mosquitto_loop_start(client_) != 0) {
            std::fprintf(stderr, "mqtt_round_trip: no broker at %s:%d\n", host, port);
            std::exit(1);
        }
        mosquitto_subscribe(client_, nullptr, ("relaycard/" + name_ + "/relay/1/state").c_str(), 1);
    }
    ~Client()
    {
        mosquitto_disconnect(client_);
        mosquitto_loop_stop(client_, false);
        mosquitto_destroy(client_);
        mosquitto_lib_cleanup();
    }

    void Send(const char* payload)
    {
        mosquitto_publish(client_, nullptr, ("relaycard/" + name_ + "/relay/1/set").c_str(),
                          static_cast<int>(std::string(payload).size()), payload, 1, false);
    }

    // Sends Payload and waits for a state of Payload published after it; false after 10 s.
    bool SendAndSee(const char* payload)
    {
        std::unique_lock lock(seen_.mutex);
        const unsigned long long before = seen_.arrivals;
        lock.unlock();
        Send(payload);
        lock.lock();
        return seen_.changed.wait_for(lock, std::chrono::seconds(10),
                                      [&] { return seen_.arrivals > before && seen_.payload == payload; });
    }

private:
    std::string name_;
    StateSeen seen_;
    mosquitto* client_ = nullptr;
};

double ResidentKiB(const std::string& pid)
{
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: mqtt_round_trip HOST PORT NAME SERVICE_PID\n");
        return 2;
    }
    Client client(argv[1], std::atoi(argv[2]), argv[3]);
    const std::string pid = argv[4];

    for (int i = 0; i < 10; ++i) {
        if (!client.SendAndSee(i % 2 == 0 ? "ON" : "OFF"))
            return 1;
    }
    const double after10 = ResidentKiB(pid);

    std::vector<double> millis;
    for (int round = 0; round < 100; ++round) {
        if (!client.SendAndSee("OFF"))
            return 1;
        const auto sent = Clock::now();
        if (!client.SendAndSee("ON"))
            return 1;
        millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    }
    double largest = 0;
    for (const double value : millis)
        largest = std::max(largest, value);
    PrintFigure(9, "set ON to retained state ON seen, median of 100 (ms)", Median(millis), "<= 20",
                Median(millis) <= 20);
    PrintFigure(9, "set ON to retained state ON seen, largest of 100 (ms)", largest, "<= 100", largest <= 100);

    // 210 commands so far; the rest of 10,000, then 10,000 more, in bursts of
    // 100, each burst's last one seen through, so that no queue of the broker
    // overflows. What a burst leaves in the allocator stays as the high-water
    // mark; a leak would grow again with the second 10,000.
    double after10000 = 0;
    for (int sent = 210; sent < 20000; sent += 100) {
        for (int i = 0; i < 99; ++i)
            client.Send(i % 2 == 0 ? "ON" : "OFF");
        if (!client.SendAndSee(sent % 200 == 10 ? "OFF" : "ON"))
            return 1;
        if (sent + 100 == 10010)
            after10000 = ResidentKiB(pid);
    }
    const double after20000 = ResidentKiB(pid);
    char what[100];
    std::snprintf(what, sizeof what, "memory after 10,000 commands / after 10 (%.0f / %.0f KiB)", after10000, after10);
    PrintFigure(9, what, after10000 / after10, "<= 1.50", after10000 / after10 <= 1.50);
    std::snprintf(what, sizeof what, "memory after 20,000 commands / after 10,000 (%.0f KiB)", after20000);
    PrintFigure(9, what, after20000 / after10000, "<= 1.15", after20000 / after10000 <= 1.15);
    return 0;
}
