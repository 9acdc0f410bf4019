#include "broker_client.h"

#include <cerrno>
#include <cstring>

#include <mosquitto.h>

#include "journal.h"
#include "printable_text.h"

namespace mqtt {

namespace {

constexpr int kKeepAliveSeconds = 30;
constexpr int kQos = 1;
// A connection the broker ends sooner than this, twice or more in a row, is
// being taken from us: the back-off goes on growing instead of starting
// again at 1 s. The longest back-off, so that two clients taking one id from
// each other settle at one try a minute.
constexpr std::chrono::seconds kSteady = Backoff::kLongest;
// The system's CA store on Debian.
const char* const kSystemCaDirectory = "/etc/ssl/certs";

// A libmosquitto result in words, for the journal; MOSQ_ERR_ERRNO carries
// its reason in errno.
std::string Why(int rc)
{
    if (rc == MOSQ_ERR_ERRNO)
        return std::strerror(errno);
    // libmosquitto has no words of its own for it.
    if (rc == MOSQ_ERR_KEEPALIVE)
        return "no answer from it within " + std::to_string(kKeepAliveSeconds) + " s";
    std::string why = mosquitto_strerror(rc);
    if (!why.empty() && why.back() == '.')
        why.pop_back();
    return why;
}

// libmosquitto set up once for the process, at the first client, and
// cleaned up at the process's end, after every client is gone.
struct LibraryUse {
    LibraryUse() { mosquitto_lib_init(); }
    ~LibraryUse() { mosquitto_lib_cleanup(); }
};

}  // namespace

BrokerClient::BrokerClient(BrokerAddress address, std::vector<std::string> subscriptions, std::string willTopic,
                           BrokerHandlers handlers)
    : address_(std::move(address)),
      subscriptions_(std::move(subscriptions)),
      willTopic_(std::move(willTopic)),
      handlers_(std::move(handlers))
{
    static LibraryUse library;
}

BrokerClient::~BrokerClient()
{
    Stop();
    if (client_ != nullptr)
        mosquitto_destroy(client_);
}

std::string BrokerClient::SetUp()
{
    client_ = mosquitto_new(address_.clientId.c_str(), true, this);
    if (client_ == nullptr)
        return "cannot make an MQTT client: " + std::string(std::strerror(errno));
    mosquitto_threaded_set(client_, true);
    mosquitto_int_option(client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // A state goes out at once, not after the broker's delayed acknowledge of the one before.
    mosquitto_int_option(client_, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_callback_set(client_, OnConnect);
    mosquitto_message_callback_set(client_, OnMessage);
    mosquitto_publish_callback_set(client_, OnPublish);
    mosquitto_log_callback_set(client_, OnLog);
    const std::string offline = "offline";
    int rc =
        mosquitto_will_set(client_, willTopic_.c_str(), static_cast<int>(offline.size()), offline.c_str(), kQos, true);
    if (rc != MOSQ_ERR_SUCCESS)
        return "cannot set the last will: " + Why(rc);
    if (!address_.username.empty()) {
        rc = mosquitto_username_pw_set(client_, address_.username.c_str(),
                                       address_.password.empty() ? nullptr : address_.password.c_str());
        if (rc != MOSQ_ERR_SUCCESS)
            return "cannot use the user name: " + Why(rc);
    }
    if (address_.tls) {
        const char* caFile = address_.caFile.empty() ? nullptr : address_.caFile.c_str();
        const char* caDirectory = caFile == nullptr ? kSystemCaDirectory : nullptr;
        rc = mosquitto_tls_set(client_, caFile, caDirectory, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS)
            return "cannot use the CA file " + address_.caFile + ": " + Why(rc) + " - give a PEM file that exists";
    }
    return {};
}

std::string BrokerClient::Start()
{
    const std::string problem = SetUp();
    if (problem.empty())
        network_ = std::thread([this] { Run(); });
    return problem;
}

bool BrokerClient::TryConnect(bool first)
{
    const int rc = first ? mosquitto_connect_async(client_, address_.host.c_str(), address_.port, kKeepAliveSeconds)
                         : mosquitto_reconnect_async(client_);
    if (rc == MOSQ_ERR_SUCCESS)
        return true;
    WaitBeforeRetry("broker " + Where() + " cannot be reached: " + Why(rc));
    return false;
}

void BrokerClient::WaitBeforeRetry(const std::string& why)
{
    const std::chrono::seconds wait = backoff_.Next();
    Journal(why + " - trying again in " + std::to_string(wait.count()) + " s");
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [this] { return stopping_.load(); });
}

std::string BrokerClient::Where() const
{
    return win32::PrintableText(address_.host) + ":" + std::to_string(address_.port);
}

std::string BrokerClient::NotTaken(int rc) const
{
    std::string words = "broker " + Where() + " did not take the connection: " + Why(rc);
    if (rc == MOSQ_ERR_KEEPALIVE)
        words += " to the MQTT CONNECT (check that the port is an MQTT broker's, and whether it wants --tls)";
    if (rc == MOSQ_ERR_TLS)
        words += " (check that the CA file holds the CA that signed the broker's certificate, and that the host is "
                 "the name in it)";
    return words;
}

// The network thread: connect, then serve the socket until it fails, then
// wait and connect again.
void BrokerClient::Run()
{
    bool first = true;
    bool socketUp = false;
    while (!stopping_) {
        if (!socketUp) {
            socketUp = TryConnect(first);
            first = false;
            continue;
        }
        const int rc = mosquitto_loop(client_, 100, 1);
        if (rc == MOSQ_ERR_SUCCESS)
            continue;
        socketUp = false;
        const bool wasConnected = connected_.exchange(false);
        if (disconnecting_)
            break;
        WaitBeforeRetry(wasConnected ? Lost(rc) : NotTaken(rc));
    }
}

// Why a connection that was taken ended. The broker ending each one soon
// after taking it is most often a second client with our id (the broker
// drops the older of two), where both would take it back every second.
std::string BrokerClient::Lost(int rc)
{
    const auto held = std::chrono::steady_clock::now() - connectedAt_;
    shortInARow_ = held < kSteady ? shortInARow_ + 1 : 0;
    const std::string words = "connection to the broker lost: " + Why(rc);
    if (shortInARow_ < 2) {
        backoff_.Reset();
        return words;
    }
    return words + ", " + std::to_string(shortInARow_) + " times in a row within " + std::to_string(kSteady.count()) +
           " s of connecting: is another client using the id " + win32::PrintableText(address_.clientId) +
           " (a second relaycard-mqtt with the same NAME)? Give each card a NAME of its own (--name), or see the "
           "broker's log";
}

void BrokerClient::OnConnect(mosquitto* client, void* self, int rc)
{
    auto& broker = *static_cast<BrokerClient*>(self);
    if (rc != 0) {
        Journal("broker refused the connection: " + std::string(mosquitto_connack_string(rc)));
        return;
    }
    broker.connectedAt_ = std::chrono::steady_clock::now();
    broker.unacknowledged_ = 0;
    for (const std::string& subscription : broker.subscriptions_)
        mosquitto_subscribe(client, nullptr, subscription.c_str(), kQos);
    broker.connected_ = true;
    Journal("connected to broker " + broker.Where());
    broker.handlers_.connected();
}

void BrokerClient::OnMessage(mosquitto*, void* self, const mosquitto_message* message)
{
    auto& broker = *static_cast<BrokerClient*>(self);
    const auto* bytes = static_cast<const char*>(message->payload);
    broker.handlers_.message(message->topic,
                             std::string(bytes, bytes == nullptr ? 0 : static_cast<std::size_t>(message->payloadlen)),
                             message->retain);
}

// Never below zero: after a reconnection the count starts again at zero,
// while libmosquitto may still send and see acknowledged what was open before.
bool BrokerClient::CountAcknowledged()
{
    int open = unacknowledged_.load();
    while (open > 0 && !unacknowledged_.compare_exchange_weak(open, open - 1)) {
    }
    return open == 1;
}

void BrokerClient::OnPublish(mosquitto*, void* self, int mid)
{
    auto& broker = *static_cast<BrokerClient*>(self);
    if (broker.CountAcknowledged())
        broker.handlers_.allTaken();
    {
        const std::lock_guard lock(broker.mutex_);
        if (mid != broker.lastWord_)
            return;
        broker.lastWordDelivered_ = true;
    }
    broker.changed_.notify_all();
}

// libmosquitto's own errors (a TLS handshake's, say) go to the journal.
void BrokerClient::OnLog(mosquitto*, void*, int level, const char* text)
{
    if ((level & MOSQ_LOG_ERR) != 0)
        Journal(text);
}

void BrokerClient::Publish(const std::string& topic, const std::string& payload, bool retained)
{
    if (!connected_)
        return;
    ++unacknowledged_;
    if (mosquitto_publish(client_, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), kQos,
                          retained) != MOSQ_ERR_SUCCESS)
        --unacknowledged_;
}

bool BrokerClient::PublishLastAndStop(const std::string& topic, const std::string& payload,
                                      std::chrono::milliseconds timeout)
{
    bool delivered = false;
    if (connected_ && network_.joinable()) {
        // Held while publishing, so that its acknowledge cannot come before its number is known.
        std::unique_lock lock(mutex_);
        const int rc = mosquitto_publish(client_, &lastWord_, topic.c_str(), static_cast<int>(payload.size()),
                                         payload.data(), kQos, true);
        if (rc == MOSQ_ERR_SUCCESS)
            delivered = changed_.wait_for(lock, timeout, [this] { return lastWordDelivered_ || !connected_; }) &&
                        lastWordDelivered_;
        lock.unlock();
        disconnecting_ = true;
        mosquitto_disconnect(client_);
        // The network thread sends the disconnect and ends when the broker closes.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (connected_ && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Stop();
    return delivered;
}

void BrokerClient::Stop()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (network_.joinable())
        network_.join();
}

}  // namespace mqtt
