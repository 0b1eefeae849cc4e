#include "ChildProcess.h"

#include <QElapsedTimer>
#include <QStandardPaths>

#include <array>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Fd
{
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

bool makePipe(Fd& readEnd, Fd& writeEnd)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    readEnd.reset(ends[0]);
    writeEnd.reset(ends[1]);
    return true;
}

// Reads what is available; false once the pipe has reached its end or failed.
bool drain(int fd, QByteArray& into)
{
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && errno == EAGAIN;
    }
}

// The child's status once it has ended; one still running when `deadline` passes is killed.
int reap(pid_t pid, const QElapsedTimer& clock, qint64 deadline, bool* timedOut)
{
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR))
            return status;
        if (ended == 0 && clock.elapsed() >= deadline) {
            *timedOut = true;
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return status;
        }
        ::usleep(2000);
    }
}

} // namespace

namespace ChildProcess {

ChildResult run(const QString& program, const QStringList& args, int timeoutMs, Channels channels)
{
    ChildResult result;
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return result;

    // Everything the child needs is prepared here: between fork and exec only async-signal-safe calls.
    std::vector<QByteArray> storage;
    storage.reserve(args.size() + 1);
    storage.push_back(path.toLocal8Bit());
    for (const QString& arg : args)
        storage.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    Fd devNull(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    Fd outRead, outWrite, errRead, errWrite;
    if (devNull.get() < 0 || !makePipe(outRead, outWrite))
        return result;
    if (channels == Channels::Separate && !makePipe(errRead, errWrite))
        return result;

    const pid_t pid = ::fork();
    if (pid < 0)
        return result;
    if (pid == 0) {
        const int errTarget = channels == Channels::Separate ? errWrite.get()
                            : channels == Channels::Merged   ? outWrite.get()
                                                             : STDERR_FILENO;
        if (::dup2(devNull.get(), STDIN_FILENO) < 0 || ::dup2(outWrite.get(), STDOUT_FILENO) < 0
            || (errTarget != STDERR_FILENO && ::dup2(errTarget, STDERR_FILENO) < 0))
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    result.started = true;
    outWrite.reset();
    errWrite.reset();
    for (const Fd* fd : {&outRead, &errRead}) {
        if (fd->get() >= 0)
            ::fcntl(fd->get(), F_SETFL, ::fcntl(fd->get(), F_GETFL) | O_NONBLOCK);
    }

    QElapsedTimer clock;
    clock.start();
    bool outOpen = true;
    bool errOpen = errRead.get() >= 0;
    while (outOpen || errOpen) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            result.timedOut = true;
            break;
        }
        std::array<pollfd, 2> fds{{{outOpen ? outRead.get() : -1, POLLIN, 0}, {errOpen ? errRead.get() : -1, POLLIN, 0}}};
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(qMin<qint64>(left, 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        if (outOpen && fds[0].revents)
            outOpen = drain(outRead.get(), result.standardOutput);
        if (errOpen && fds[1].revents)
            errOpen = drain(errRead.get(), result.standardError);
    }
    if (result.timedOut || outOpen || errOpen)
        ::kill(pid, SIGKILL);
    const int status = reap(pid, clock, timeoutMs, &result.timedOut);
    result.normalExit = WIFEXITED(status);
    result.exitCode = result.normalExit ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace ChildProcess
