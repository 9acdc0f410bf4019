#include "process_room.h"

#include <pthread.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QString>
#include <QtGlobal>

namespace {

// A run on X with the panel, the session bus and the trace holds 17 files
// open; the rest is room for Qt's plugins, the accessibility bus and the port.
constexpr rlim_t kFilesNeeded = 32;

QtMessageHandler qtsOwnHandler = nullptr;
void (*closeFirst)() = nullptr;

// Refused: "a thread (Resource temporarily unavailable)", or "Qt a thread".
void SayNoThread(const std::string& Refused)
{
    std::fprintf(stderr,
                 "%s: the system refused %s, and the window needs one - the process limits leave no room "
                 "(ulimit -u for processes, ulimit -v for memory): raise them and start it again\n",
                 program_invocation_short_name, Refused.c_str());
}

void* Nothing(void*)
{
    return nullptr;
}

// A thread as Qt's are made: default attributes, the default stack.
void CheckAThreadStarts()
{
    pthread_t thread;
    if (const int error = pthread_create(&thread, nullptr, Nothing, nullptr); error != 0) {
        SayNoThread(std::string("a thread (") + std::strerror(error) + ")");
        std::exit(EXIT_FAILURE);
    }
    pthread_join(thread, nullptr);
}

void CheckFileRoom()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY || files.rlim_cur >= kFilesNeeded)
        return;
    if (files.rlim_max == RLIM_INFINITY || files.rlim_max >= kFilesNeeded) {
        files.rlim_cur = kFilesNeeded;
        if (setrlimit(RLIMIT_NOFILE, &files) == 0)
            return;
    }
    std::fprintf(stderr,
                 "%s: only %llu files may be open at once (ulimit -n), and the window needs %llu - raise the limit "
                 "(ulimit -n 1024) and start it again\n",
                 program_invocation_short_name, static_cast<unsigned long long>(files.rlim_max),
                 static_cast<unsigned long long>(kFilesNeeded));
    std::exit(EXIT_FAILURE);
}

// Qt says so in a warning and then waits for the thread that never comes.
void OnQtMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    if (Message.startsWith(QLatin1String("QThread::start: Thread creation error"))) {
        if (closeFirst)
            closeFirst();
        std::fflush(nullptr);
        SayNoThread("Qt a thread");
        std::_Exit(EXIT_FAILURE);
    }
    if (qtsOwnHandler)
        qtsOwnHandler(Type, Context, Message);
}

}  // namespace

void ExitUnlessTheProcessHasRoom()
{
    CheckFileRoom();
    CheckAThreadStarts();
}

void EndWhenQtGetsNoThread(void (*CloseFirst)())
{
    closeFirst = CloseFirst;
    static const bool installed = (qtsOwnHandler = qInstallMessageHandler(OnQtMessage), true);
    (void)installed;
}
