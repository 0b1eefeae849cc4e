/*
 * Runs a child process on pipes and collects its output without blocking for longer than the
 * caller allows. start() leaves the non-blocking read ends in out_ and err_, and readSome() polls
 * them and appends to result_; waitForOutputEnding() and finish() are loops around it. A
 * descriptor of -1 means that channel has ended or was never piped. finish() reaps the child and
 * sets pid_ back to -1, after which start() may be called again.
 */
#include "RunningChild.h"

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

// Sole owner of a descriptor, so that each early return in start() closes what was opened before
// it.
class Fd
{
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Close-on-exec keeps these descriptors out of the new program; the copies dup2() makes on the
// standard channels do not inherit the flag and stay open.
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
        // EAGAIN means empty for now, while a read of 0 bytes is the end. The descriptor must be
        // non-blocking, or the loop would hang once the pipe is empty.
        return n < 0 && errno == EAGAIN;
    }
}

std::vector<QByteArray> toLocal8Bit(const QStringList& list)
{
    std::vector<QByteArray> out;
    out.reserve(list.size());
    for (const QString& s : list)
        out.push_back(s.toLocal8Bit());
    return out;
}

// The pointers lead into `storage`, which must outlive them unchanged. exec needs the closing
// null, hence the one extra slot.
std::vector<char*> pointersTo(std::vector<QByteArray>& storage)
{
    std::vector<char*> pointers;
    pointers.reserve(storage.size() + 1);
    for (QByteArray& s : storage)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

RunningChild::~RunningChild()
{
    if (pid_ > 0)
        finish(0);
}

bool RunningChild::start(const QString& program, const QStringList& args, ChildProcess::Channels channels,
                         const QProcessEnvironment& environment)
{
    using ChildProcess::Channels;
    if (pid_ > 0)
        return false;
    result_ = ChildResult();
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;

    // Everything the child needs is prepared here: between fork and exec only async-signal-safe calls.
    std::vector<QByteArray> argStorage = toLocal8Bit(QStringList(path) + args);
    std::vector<char*> argv = pointersTo(argStorage);
    std::vector<QByteArray> envStorage = toLocal8Bit(environment.toStringList());
    std::vector<char*> envp = pointersTo(envStorage);
    const bool ownEnvironment = !environment.isEmpty();

    Fd devNull(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    Fd outRead, outWrite, errRead, errWrite;
    if (devNull.get() < 0 || !makePipe(outRead, outWrite))
        return false;
    if (channels == Channels::Separate && !makePipe(errRead, errWrite))
        return false;

    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        const int errTarget = channels == Channels::Separate ? errWrite.get()
                            : channels == Channels::Merged   ? outWrite.get()
                                                             : STDERR_FILENO;
        // A failed redirection or exec shows up as exit code 127, not as false from start().
        // _exit() skips the exit handlers and stdio buffers copied from the parent.
        if (::dup2(devNull.get(), STDIN_FILENO) < 0 || ::dup2(outWrite.get(), STDOUT_FILENO) < 0
            || (errTarget != STDERR_FILENO && ::dup2(errTarget, STDERR_FILENO) < 0))
            ::_exit(127);
        if (ownEnvironment)
            ::execve(argv[0], argv.data(), envp.data());
        else
            ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    pid_ = pid;
    result_.started = true;
    for (Fd* fd : {&outRead, &errRead}) {
        if (fd->get() >= 0)
            ::fcntl(fd->get(), F_SETFL, ::fcntl(fd->get(), F_GETFL) | O_NONBLOCK);
    }
    // The members take over the read ends. The parent's write ends close when start() returns;
    // while they were open, the pipes could never report their end.
    out_ = outRead.release();
    err_ = errRead.release();
    return true;
}

bool RunningChild::readSome(int timeoutMs)
{
    if (out_ < 0 && err_ < 0)
        return false;
    // poll() ignores an entry whose descriptor is -1 and leaves its revents at 0, so one array
    // serves one or two open channels.
    std::array<pollfd, 2> fds{{{out_, POLLIN, 0}, {err_, POLLIN, 0}}};
    const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
    if (ready < 0 && errno != EINTR) {
        closeChannels();
        return false;
    }
    // Any event leads to a read, not just POLLIN: a hang-up may come with data still in the pipe,
    // and drain() takes that before it sees the end.
    if (out_ >= 0 && fds[0].revents && !drain(out_, result_.standardOutput)) {
        ::close(out_);
        out_ = -1;
    }
    if (err_ >= 0 && fds[1].revents && !drain(err_, result_.standardError)) {
        ::close(err_);
        err_ = -1;
    }
    return out_ >= 0 || err_ >= 0;
}

void RunningChild::closeChannels()
{
    for (int* fd : {&out_, &err_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool RunningChild::waitForOutputEnding(const QByteArray& marker, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!result_.standardOutput.endsWith(marker)) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || out_ < 0)
            return false;
        readSome(static_cast<int>(qMin<qint64>(left, 1000)));
    }
    return true;
}

// Without the check, a pid_ of -1 would make kill() signal every process the user may signal.
void RunningChild::sendSignal(int signal)
{
    if (pid_ > 0)
        ::kill(pid_t(pid_), signal);
}

ChildResult RunningChild::finish(int timeoutMs)
{
    // A second call gives the stored result again, since the child can be reaped only once.
    if (pid_ <= 0)
        return result_;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            // Open channels at the deadline count as a timeout even if the child has exited, for
            // example when a grandchild still holds the pipe.
            result_.timedOut = out_ >= 0 || err_ >= 0;
            break;
        }
        if (!readSome(static_cast<int>(qMin<qint64>(left, 1000))))
            break;
    }
    // From here a child that still writes gets a broken pipe instead of blocking forever on a full
    // one that nobody reads.
    closeChannels();

    // The channels may close before the child ends (a child that closed them, or forwarded channels).
    int status = 0;
    for (;;) {
        // WNOHANG keeps the wait under the same clock as the reading, so both together share
        // `timeoutMs`. With a timeout of 0 the child is checked once and then killed.
        const pid_t ended = ::waitpid(pid_t(pid_), &status, WNOHANG);
        if (ended == pid_t(pid_) || (ended < 0 && errno != EINTR))
            break;
        if (ended == 0 && clock.elapsed() >= timeoutMs) {
            result_.timedOut = true;
            ::kill(pid_t(pid_), SIGKILL);
            while (::waitpid(pid_t(pid_), &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        ::usleep(2000);
    }
    // The system may give a reaped pid to another process, so it must not be signalled any more.
    pid_ = -1;
    result_.normalExit = WIFEXITED(status);
    result_.exitCode = result_.normalExit ? WEXITSTATUS(status) : -1;
    return result_;
}
