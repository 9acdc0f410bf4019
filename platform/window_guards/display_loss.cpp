#include "display_loss.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

std::function<void()>* armedOnExit = nullptr;

void RunArmedOnExit()
{
    if (armedOnExit)
        (*armedOnExit)();
}

// The head of a DestroyNotify event as the X protocol lays it out (xcb's
// xcb_destroy_notify_event_t), so that no X header is needed for two fields.
struct DestroyNotifyHead {
    std::uint8_t responseType;
    std::uint8_t pad;
    std::uint16_t sequence;
    std::uint32_t event;
    std::uint32_t window;
};
constexpr std::uint8_t kDestroyNotify = 17;
constexpr std::uint8_t kSentByClient = 0x80;

}  // namespace

TExitDuringMessageLoop::TExitDuringMessageLoop(std::function<void()> OnExit)
{
    // Registered once, late: it runs before the static objects made earlier
    // (the open ports among them) are destroyed.
    static const bool registered = std::atexit(RunArmedOnExit) == 0;
    if (registered)
        armedOnExit = new std::function<void()>(std::move(OnExit));
}

TExitDuringMessageLoop::~TExitDuringMessageLoop()
{
    delete armedOnExit;
    armedOnExit = nullptr;
}

TDestroyedWindowWatch::TDestroyedWindowWatch(const QWidget& Window, std::function<void()> OnDestroyed)
    : window_(Window.winId()), onDestroyed_(std::move(OnDestroyed))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TDestroyedWindowWatch::~TDestroyedWindowWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool TDestroyedWindowWatch::nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* /*Result*/)
{
    if (EventType != "xcb_generic_event_t" || !onDestroyed_)
        return false;
    const auto* head = static_cast<const DestroyNotifyHead*>(Message);
    if ((head->responseType & ~kSentByClient) == kDestroyNotify && head->window == window_) {
        const auto onDestroyed = std::exchange(onDestroyed_, nullptr);  // once
        onDestroyed();
    }
    return false;
}
