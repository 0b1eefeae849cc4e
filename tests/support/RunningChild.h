#pragma once

#include "ChildProcess.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A child started with fork and exec (see ChildProcess.h) that runs beside the test: its output is read
// as it comes, and the test ends it or waits for its end. One still running when the object goes is
// killed and reaped. Standard input reads from /dev/null.
class RunningChild
{
public:
    RunningChild() = default;
    ~RunningChild();
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    // `program` is a path or a name looked up in PATH; an empty `environment` is the test's own. False
    // when the program is not found or cannot be started.
    bool start(const QString& program, const QStringList& args,
               ChildProcess::Channels channels = ChildProcess::Channels::Separate,
               const QProcessEnvironment& environment = QProcessEnvironment());
    qint64 pid() const { return pid_; }
    // What has been read so far.
    const ChildResult& result() const { return result_; }

    // Reads until standard output ends with `marker`; false when the output ends or `timeoutMs` pass first.
    bool waitForOutputEnding(const QByteArray& marker, int timeoutMs);
    void sendSignal(int signal);
    // Reads both channels to their end and reaps the child. One still running after `timeoutMs` is killed
    // and reported as timed out.
    ChildResult finish(int timeoutMs);

private:
    // Waits up to `timeoutMs` for output and reads what came; false once both channels have ended.
    bool readSome(int timeoutMs);
    void closeChannels();

    qint64 pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    ChildResult result_;
};
