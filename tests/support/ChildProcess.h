#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A tool run to its end by a test: what it wrote and how it ended.
struct ChildResult
{
    bool started = false;
    bool timedOut = false;
    bool normalExit = false;
    int exitCode = -1;
    QByteArray standardOutput;
    // Empty when the channels are merged or the error channel is forwarded.
    QByteArray standardError;

    bool succeeded() const { return started && !timedOut && normalExit && exitCode == 0; }
};

// Runs test tools (ffmpeg, ffprobe, openssl, python3, a copy of the test itself) with fork and exec.
// QProcess on Qt 6.4 starts children with clone(CLONE_VM | CLONE_VFORK): the child runs on the parent
// thread's stack and thread-local state, which ThreadSanitizer cannot follow (it then misses that
// thread's later synchronisation and reports races on data that a mutex hands over). A plain fork is
// a start it understands. Standard input reads from /dev/null.
namespace ChildProcess {

enum class Channels { Separate, Merged, ForwardError };

// `program` is a path or a name looked up in PATH. A child still running after `timeoutMs` is killed
// and reported as timed out.
ChildResult run(const QString& program, const QStringList& args, int timeoutMs, Channels channels = Channels::Separate);

} // namespace ChildProcess
