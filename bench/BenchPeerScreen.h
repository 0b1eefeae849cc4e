#pragma once

// Two desktop programs side by side from outside, as a user sees them: each on an X server of its own
// (Xvfb, 1600 x 1000) with an empty home, its screen recorded by ffmpeg's x11grab (grey, 400 x 250, 50
// frames a second, at a raised priority where allowed), driven by xdotool. Needs Xvfb, ffmpeg and xdotool.

#include "BenchMedia.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QList>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace BenchPeer {

using Clock = std::chrono::steady_clock;

constexpr int kGrabWidth = 400;
constexpr int kGrabHeight = 250;
constexpr int kGrabFps = 50;
constexpr double kTimeoutSeconds = 120.0;
constexpr double kNearFinal = 0.02;  // share of pixels that may differ from the last frame
constexpr double kStill = 0.001;     // share of pixels whose change counts as motion
constexpr int kPixelStep = 24;       // grey levels a pixel must move by to count as different

// Share of the pixels of two grey frames that differ by more than kPixelStep.
inline double difference(const QByteArray& a, const QByteArray& b)
{
    const auto* x = reinterpret_cast<const uchar*>(a.constData());
    const auto* y = reinterpret_cast<const uchar*>(b.constData());
    qsizetype differing = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        differing += std::abs(int(x[i]) - int(y[i])) > kPixelStep;
    return double(differing) / double(std::max<qsizetype>(1, a.size()));
}

// An X server of its own on the first free display from :70, stopped with this object.
class Screen
{
public:
    Screen()
    {
        for (int display = 70; display < 100; ++display) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display))
                || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
                continue;
            name_ = QStringLiteral(":%1").arg(display);
            server_.start(QStringLiteral("Xvfb"), {name_, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
            server_.waitForStarted();
            for (int i = 0; i < 100 && server_.state() == QProcess::Running; ++i) {
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
                    return;
                QThread::msleep(50);
            }
            server_.kill();
            server_.waitForFinished();
        }
        name_.clear();
    }

    ~Screen()
    {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished();
        }
    }

    QString name() const { return name_; }

private:
    QString name_;
    QProcess server_;
};

// The screen recorded from construction: every frame with the seconds it arrived at, from `start`.
class Recording
{
public:
    Recording(const QString& display, Clock::time_point start) : start_(start)
    {
        // Frames are timed by the moment x11grab took them (its wall-clock timestamps, kept by -copyts and
        // written beside the pixels by a second output), not by when this process got round to reading
        // them, which a loaded machine delays.
        const auto sinceStart = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_);
        startWallUs_ = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count()
                       - sinceStart.count();
        stampsPath_ = stampsDir_.filePath(QStringLiteral("frames.crc"));
        const QString scale = QStringLiteral("[0:v]scale=%1:%2,format=gray,split[pixels][stamps]").arg(kGrabWidth).arg(kGrabHeight);
        // Ahead of both programs on the processor (where the user may raise it), so that a loaded machine
        // delays the frames it records, not its recording of them.
        grabber_.start(QStringLiteral("nice"),
                       {"-n", "-10", "ffmpeg", "-v", "error", "-f", "x11grab", "-draw_mouse", "0", "-framerate",
                        QString::number(kGrabFps), "-video_size", "1600x1000", "-i", display, "-copyts",
                        "-filter_complex", scale, "-map", "[pixels]", "-fps_mode", "passthrough", "-enc_time_base", "-1",
                        "-flush_packets", "1", "-f", "rawvideo", "-", "-map", "[stamps]", "-fps_mode", "passthrough",
                        "-enc_time_base", "-1", "-flush_packets", "1", "-f", "framecrc", "-y", stampsPath_});
        grabber_.waitForStarted();
    }

    ~Recording()
    {
        grabber_.kill();
        grabber_.waitForFinished();
    }

    // Median and largest delay from a frame's grab to this process reading it, in ms.
    std::pair<double, double> readingDelayMs() const
    {
        std::vector<double> delays = delaysMs_;
        if (delays.empty())
            return {0.0, 0.0};
        std::sort(delays.begin(), delays.end());
        return {delays[delays.size() / 2], delays.back()};
    }

    // Stops the waits below early once `alive` answers false (the recorded program has stopped).
    void watch(std::function<bool()> alive) { alive_ = std::move(alive); }

    // Reads what arrived within `ms`.
    void poll(int ms)
    {
        grabber_.waitForReadyRead(ms);
        pending_ += grabber_.readAllStandardOutput();
        readStamps();
        const double now = BenchMedia::secondsSince(start_);
        while (pending_.size() >= kFrameBytes && frames_.size() < stamps_.size()) {
            const double grabbed = stamps_[frames_.size()];
            frames_.push_back(pending_.left(kFrameBytes));
            times_.push_back(grabbed);
            delaysMs_.push_back((now - grabbed) * 1000.0);
            pending_.remove(0, kFrameBytes);
        }
    }

    // Waits until the picture has been still for `stillSeconds` after `after` (seconds from the start) and
    // differs from the blank screen of the first frame; returns the last frame, empty when it never settles.
    QByteArray settledAfter(double after, double stillSeconds)
    {
        double lastMotion = after;
        size_t checked = 0;
        while (BenchMedia::secondsSince(start_) < after + kTimeoutSeconds && grabber_.state() == QProcess::Running
               && (!alive_ || alive_())) {
            poll(100);
            for (; checked < frames_.size(); ++checked) {
                if (checked > 0 && times_[checked] > after && difference(frames_[checked], frames_[checked - 1]) > kStill)
                    lastMotion = times_[checked];
            }
            if (!frames_.empty() && BenchMedia::secondsSince(start_) - lastMotion >= stillSeconds
                && difference(frames_.back(), frames_.front()) > kNearFinal) {
                painted_ = frames_.size() - 1;
                lastMotion_ = lastMotion;
                return frames_.back();
            }
        }
        return {};
    }

    // Waits for the first frame after `after` within `tolerance` (a share of pixels) of `picture`; returns
    // its time.
    std::optional<double> reached(double after, const QByteArray& picture, double tolerance = kNearFinal)
    {
        size_t checked = 0;
        while (BenchMedia::secondsSince(start_) < after + kTimeoutSeconds && grabber_.state() == QProcess::Running
               && (!alive_ || alive_())) {
            poll(50);
            for (; checked < frames_.size(); ++checked) {
                if (times_[checked] > after && difference(frames_[checked], picture) <= tolerance) {
                    painted_ = checked;
                    return times_[checked];
                }
            }
        }
        return std::nullopt;
    }

    // Waits for the first frame after `after` that differs from `picture` by more than kStill; returns its time.
    std::optional<double> changedFrom(double after, const QByteArray& picture)
    {
        size_t checked = 0;
        while (BenchMedia::secondsSince(start_) < after + kTimeoutSeconds && grabber_.state() == QProcess::Running
               && (!alive_ || alive_())) {
            poll(10);
            for (; checked < frames_.size(); ++checked) {
                if (times_[checked] > after && difference(frames_[checked], picture) > kStill) {
                    painted_ = checked;
                    return times_[checked];
                }
            }
        }
        return std::nullopt;
    }

    // The time of the last change before the picture the last settledAfter() returned.
    double lastMotion() const { return lastMotion_; }

    // Writes the frame found by the last settledAfter() or reached() as PNG.
    void save(const QString& path) const
    {
        if (frames_.empty())
            return;
        const QByteArray& frame = frames_[std::min(painted_, frames_.size() - 1)];
        QImage(reinterpret_cast<const uchar*>(frame.constData()), kGrabWidth, kGrabHeight, kGrabWidth,
               QImage::Format_Grayscale8)
            .save(path);
    }

private:
    // Appends the grab times (seconds from `start_`) of the frames whose lines have been written since the
    // last call: "0, dts, pts, duration, size, hash" with times in microseconds since the epoch.
    void readStamps()
    {
        QFile file(stampsPath_);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(stampsRead_))
            return;
        const QByteArray fresh = file.readAll();
        const qsizetype end = fresh.lastIndexOf('\n');
        if (end < 0)
            return;
        stampsRead_ += end + 1;
        for (const QByteArray& line : fresh.left(end).split('\n')) {
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QList<QByteArray> fields = line.split(',');
            bool ok = false;
            const qint64 pts = fields.size() > 2 ? fields.at(2).trimmed().toLongLong(&ok) : 0;
            if (ok)
                stamps_.push_back(double(pts - startWallUs_) / 1e6);
        }
    }

    static constexpr qsizetype kFrameBytes = qsizetype(kGrabWidth) * kGrabHeight;
    Clock::time_point start_;
    qint64 startWallUs_ = 0;
    QTemporaryDir stampsDir_;
    QString stampsPath_;
    qint64 stampsRead_ = 0;
    std::vector<double> stamps_;
    std::vector<double> delaysMs_;
    std::function<bool()> alive_;
    QProcess grabber_;
    QByteArray pending_;
    std::vector<QByteArray> frames_;
    std::vector<double> times_;
    size_t painted_ = 0; // the frame the last wait found
    double lastMotion_ = 0.0;
};

// An editor started on `display` with an empty home of its own, stopped with this object.
class Editor
{
public:
    Editor(const QString& program, const QStringList& args, const QString& display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = home_.path();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process_.setProcessEnvironment(env);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(program, args);
        process_.waitForStarted();
    }

    ~Editor()
    {
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Without an event loop QProcess learns of the child's exit only in a wait: a zero wait looks.
    bool running()
    {
        if (process_.state() == QProcess::Running)
            process_.waitForFinished(0);
        return process_.state() == QProcess::Running;
    }

    // The peak resident memory so far, in MB.
    double peakMb() const { return status("VmHWM:") / 1024.0; }
    // The resident memory now, in MB.
    double residentMb() const { return status("VmRSS:") / 1024.0; }
    int threads() const { return int(status("Threads:")); }
    qint64 processId() const { return process_.processId(); }

private:
    // The number after `key` in the process's status file; 0 when it cannot be read.
    double status(const char* key) const
    {
        QFile file(QStringLiteral("/proc/%1/status").arg(process_.processId()));
        if (!file.open(QIODevice::ReadOnly))
            return 0.0;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith(key))
                return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toDouble();
        }
        return 0.0;
    }

    QTemporaryDir home_;
    QProcess process_;
};

inline bool xdotool(const QString& display, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("xdotool"), args);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

} // namespace BenchPeer
