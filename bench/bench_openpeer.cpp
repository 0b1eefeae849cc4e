// Opening a project of 300 clips (or as many as the second argument says) on six tracks, our program against
// the peer editor Shotcut, each a program of its own on an X server of its own (Xvfb, 1600 x 1000), from
// launch to the window painting the timeline with its clips, and the peak resident memory of each (VmHWM).
// Our project is the bundle ManyClipsProject writes; Shotcut's the same clips on the same six tracks written
// by `melt` itself (its XML consumer; the tractor is marked as a Shotcut timeline so that the project opens
// in the timeline, not as one clip), so that nothing of theirs is read. Every run starts from an empty home.
// The screen is recorded by ffmpeg's x11grab at 50 frames a second (grey, 400 x 250) from before the launch,
// each frame timed by the moment it was grabbed.
// A program is painted when its picture has settled: the time is that of the first recorded frame from which
// every later frame stays within 2 % of the pixels of the last one, the program having been still for 3 s.
// Shotcut opens the project named on its command line. Our program takes no arguments: it is launched, its
// first window is timed to its settled picture, then the project is opened through its Open dialog (Escape,
// Ctrl+O and the path typed by xdotool, then Return) and timed from the Return to the settled timeline; the
// two times are added, so the typing is left out. The timed keys (that Return, Ctrl+A and Space) are sent
// through the X server's test extension from this process, on a connection opened before the clock starts,
// so that no tool's start-up is counted. With the timeline painted and its notices gone, each side then gets
// Ctrl+A (Shotcut after a click on its timeline; ours where the Open dialog left it), timed from the key to
// the first frame that shows a change and to the settled picture, and Space, timed to the first frame that
// changes (playback's first new frame); both are printed with their ratios, and the Select all pictures are
// saved. The runs alternate (ours, Shotcut, Shotcut, ours, ...), `rounds` pairs (3 unless given as the first
// argument); the load average is printed with every run (ours with its window and open parts), the median
// and the range of each side and of the rounds' ratios at the end. A run whose editor stops by itself is run
// again (at most twice) rather than waited on. The frames found to be the painted ones and the last ones are
// written as PNG into the media folder, to be looked at. After each round a key window (this program with
// --key-window: a Qt Quick window that only changes its colour at a key) is timed on five Ctrl+A presses
// the same way, the floor of these measures; --key-window-only N runs that alone. Needs Xvfb with XTEST,
// ffmpeg, melt, shotcut and xdotool; build/app/ornik is found next to this program's folder.

#include "app/ManyClipsProject.h"
#include "shell/RenderLoopChoice.h"

#include "BenchMedia.h"
#include "BenchPeerScreen.h"
#include "BenchXKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace {

using namespace BenchPeer;

constexpr int kDefaultClips = 300;
constexpr ornik::TimeUs kMediaUs = 20000000;
constexpr ornik::TimeUs kClipUs = 2000000;
constexpr int kFps = 30;

struct Run
{
    bool ok = false;
    const char* failure = "no X server";
    double seconds = 0.0;
    double windowSeconds = 0.0; // ours: launch to the first window's picture
    double peakMb = 0.0;
    double load = 0.0;
    double selectAllSeconds = 0.0; // Ctrl+A to the first changed picture
    double selectAllSettledSeconds = 0.0; // Ctrl+A to the last change of the picture with every clip selected
    double playStartSeconds = 0.0; // Space to the first changed picture of playback
    std::pair<double, double> readingDelayMs; // median and largest delay from a frame's grab to its reading
};

// The pictures a side is timed to, taken in an untimed run first, in which every step waits for the picture
// to be still for kReferenceStillSeconds: the window (ours) and the timeline with its clips.
struct Pictures
{
    QByteArray window;
    QByteArray timeline;
};

constexpr double kReferenceStillSeconds = 10.0;
// A run whose editor stopped by itself is run again, at most this many times.
constexpr int kRetriesAfterStop = 2;
const char* const kEditorStopped = "the editor stopped";
constexpr double kStepStillSeconds = 1.5;

QString mediaPath(const QString& name)
{
    return QDir(BenchMedia::folder()).filePath(name);
}

constexpr double kSelectStillSeconds = 8.0;
// Stillness before Ctrl+A: longer than a notice stays (our "Project loaded" stays 5 s), so that its going
// is not taken for the selection.
constexpr double kBeforeKeysStillSeconds = 6.0;

// The whole screen as PNG at `path`, to be looked at.
void screenshot(const QString& display, const QString& path)
{
    BenchMedia::runTool({"-y", "-f", "x11grab", "-draw_mouse", "0", "-video_size", "1600x1000", "-i", display,
                         "-frames:v", "1", path});
}

// One launch of an editor on an X server of its own, the screen recorded from before the launch.
struct Session
{
    Session(const QString& program, const QStringList& args)
        : start(Clock::now()), recording(screen.name(), start), editor(program, args, screen.name())
    {
        recording.watch([this] { return editor.running(); });
    }

    double now() const { return BenchMedia::secondsSince(start); }

    // When `picture` is empty, takes it once the screen has been still for kReferenceStillSeconds after
    // `after` (with a screenshot `shot` in the media folder) and returns `after`; else returns the time the
    // screen first shows it after `after`. Nothing when neither happens or the editor has stopped.
    std::optional<double> timeTo(double after, QByteArray* picture, const QString& shot)
    {
        std::optional<double> time;
        if (picture->isEmpty()) {
            *picture = recording.settledAfter(after, kReferenceStillSeconds);
            screenshot(screen.name(), mediaPath(shot));
            if (!picture->isEmpty())
                time = after;
        } else {
            time = recording.reached(after, *picture);
        }
        return editor.running() ? time : std::nullopt;
    }

    // The failure of a wait that gave nothing: the editor's stop when it has stopped, else `otherwise`.
    const char* failure(const char* otherwise)
    {
        return editor.running() ? otherwise : kEditorStopped;
    }

    // Ends `run` as timed at `seconds`, with the editor's peak memory and the frame found last saved as
    // `shot`; a run that took the pictures ends untimed.
    Run finish(Run run, bool reference, double seconds, const QString& shot)
    {
        run.ok = true;
        if (reference)
            return run;
        run.peakMb = editor.peakMb();
        recording.save(mediaPath(shot));
        run.seconds = seconds;
        return run;
    }

    Screen screen;
    Clock::time_point start;
    Recording recording;
    Editor editor;
};

// With the timeline painted and still for kBeforeKeysStillSeconds: Ctrl+A, timed from the key to the first
// frame that shows a change and to the last change before the picture settles, every clip selected; then
// Space, timed from it to the first frame that differs from the still picture (playback's first new
// frame), and Space again. `focus`, when set, is clicked first (a point of the peer's timeline, so that
// its keys go there). Nothing on success, else what failed.
const char* userSteps(Session& session, const char* focus, int round, const QString& side, Run* run)
{
    const QString display = session.screen.name();
    if (focus && !xdotool(display, QStringList{"mousemove"} + QString::fromLatin1(focus).split(' ') + QStringList{"click", "1"}))
        return "xdotool failed";
    BenchXKeys keys(display);
    if (!keys.isOpen())
        return "the X server's test extension is missing";
    const QByteArray before = session.recording.settledAfter(session.now(), kBeforeKeysStillSeconds);
    double pressed = session.now();
    if (before.isEmpty() || !keys.press(QStringLiteral("ctrl+a")))
        return "the key was not sent";
    const QByteArray selected = session.recording.settledAfter(pressed, kSelectStillSeconds);
    if (selected.isEmpty() || difference(before, selected) <= kStill)
        return "Select all changed nothing";
    run->selectAllSettledSeconds = session.recording.lastMotion() - pressed;
    const std::optional<double> shown = session.recording.changedFrom(pressed, before);
    if (!shown)
        return session.failure("Select all never showed");
    session.recording.save(mediaPath(QStringLiteral("openpeer-%1-selectall-%2.png").arg(side).arg(round)));
    run->selectAllSeconds = *shown - pressed;
    pressed = session.now();
    if (!keys.press(QStringLiteral("space")))
        return "the key was not sent";
    const std::optional<double> moved = session.recording.changedFrom(pressed, selected);
    keys.press(QStringLiteral("space"));
    if (!moved)
        return session.failure("playback never showed a new frame");
    run->playStartSeconds = *moved - pressed;
    run->readingDelayMs = session.recording.readingDelayMs();
    return nullptr;
}

constexpr char kKeyWindowFlag[] = "--key-window";
constexpr int kKeyWindowPresses = 5;

// The reference for what the X server, the recording and a key cost by themselves: a Qt Quick window on
// the render loop ours runs, 1280 x 800 like ours, that only changes its colour at each key press.
class KeyWindow : public QQuickWindow
{
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!event->isAutoRepeat() && event->key() != Qt::Key_Control)
            setColor(color() == Qt::gray ? Qt::white : Qt::gray);
    }
};

int keyWindow()
{
    KeyWindow window;
    window.setColor(Qt::gray); // unlike the empty screen's black
    window.resize(1280, 800);
    window.show();
    return QGuiApplication::exec();
}

// The key window's Ctrl+A to its first changed picture, `presses` times in one launch; empty on failure.
std::vector<double> keyWindowRun(const QString& self, int presses)
{
    Session session(self, {QString::fromLatin1(kKeyWindowFlag)});
    std::vector<double> seconds;
    BenchXKeys keys(session.screen.name());
    if (session.screen.name().isEmpty() || !keys.isOpen())
        return seconds;
    for (int i = 0; i < presses; ++i) {
        const QByteArray before = session.recording.settledAfter(session.now(), 0.5);
        const double pressed = session.now();
        if (before.isEmpty() || !keys.press(QStringLiteral("ctrl+a")))
            return {};
        const std::optional<double> shown = session.recording.changedFrom(pressed, before);
        if (!shown)
            return {};
        seconds.push_back(*shown - pressed);
    }
    return seconds;
}

// Ours: the window's picture, then the open from the dialog's Return to the timeline's picture. Takes the
// pictures when `pictures` has none (the run is then not timed).
Run runOurs(const QString& program, const QString& bundle, int round, Pictures* pictures)
{
    Run run;
    run.load = BenchMedia::loadAverage();
    const bool reference = pictures->window.isEmpty();
    Session session(program, {});
    const QString display = session.screen.name();
    if (display.isEmpty())
        return run;
    run.failure = "the window never showed its picture";
    const std::optional<double> window
        = session.timeTo(0.0, &pictures->window, QStringLiteral("openpeer-ours-window.png"));
    if (!window) {
        run.failure = session.failure(run.failure);
        return run;
    }
    // The new project's layout question answered "Decide later", then the Open dialog.
    run.failure = "xdotool failed";
    if (!xdotool(display, {"mousemove", "817", "615", "click", "1"}))
        return run;
    session.recording.settledAfter(session.now(), kStepStillSeconds);
    if (!xdotool(display, {"key", "ctrl+o"}))
        return run;
    session.recording.settledAfter(session.now(), kStepStillSeconds);
    if (!xdotool(display, {"type", "--delay", "2", bundle}))
        return run;
    BenchXKeys keys(display);
    const double opened = session.now();
    if (!keys.press(QStringLiteral("Return")))
        return run;
    run.failure = "the timeline never showed its picture";
    const std::optional<double> timeline
        = session.timeTo(opened, &pictures->timeline, QStringLiteral("openpeer-ours-timeline.png"));
    if (!timeline) {
        run.failure = session.failure(run.failure);
        return run;
    }
    run.windowSeconds = *window;
    run = session.finish(run, reference, *window + (*timeline - opened), QStringLiteral("openpeer-ours-%1.png").arg(round));
    if (!reference) {
        if (const char* failed = userSteps(session, nullptr, round, QStringLiteral("ours"), &run)) {
            run.ok = false;
            run.failure = failed;
        }
    }
    return run;
}

// A point on Shotcut's timeline, its first track's header, that takes the keys there.
const char* const kShotcutTimelinePoint = "40 540";

// Shotcut: the project named on its command line, from launch to the timeline's picture. Takes the picture
// when `pictures` has none (the run is then not timed).
Run runShotcut(const QString& project, int round, Pictures* pictures)
{
    Run run;
    run.load = BenchMedia::loadAverage();
    const bool reference = pictures->timeline.isEmpty();
    Session session(QStringLiteral("shotcut"), {project});
    if (session.screen.name().isEmpty())
        return run;
    run.failure = "the timeline never showed its picture";
    const std::optional<double> timeline
        = session.timeTo(0.0, &pictures->timeline, QStringLiteral("openpeer-shotcut-timeline.png"));
    if (!timeline) {
        run.failure = session.failure(run.failure);
        return run;
    }
    run = session.finish(run, reference, *timeline, QStringLiteral("openpeer-shotcut-%1.png").arg(round));
    if (!reference) {
        if (const char* failed = userSteps(session, kShotcutTimelinePoint, round, QStringLiteral("shotcut"), &run)) {
            run.ok = false;
            run.failure = failed;
        }
    }
    return run;
}

// The clips of ManyClipsProject::make(clips, media, kMediaUs) written by melt as a Shotcut project at
// `path`: two video tracks, two audio tracks (video hidden), a track of pango titles and one of colours.
bool writeMeltProject(int clips, const QString& media, const QString& path)
{
    constexpr int clipFrames = int(kClipUs * kFps / 1000000);
    QStringList args{"-silent", "-profile", "atsc_1080p_30"};
    const char* kinds[] = {"video", "video", "audio", "audio", "text", "shape"};
    for (int track = 0; track < 6; ++track) {
        const QString kind = QLatin1String(kinds[track]);
        if (track > 0)
            args << (kind == QLatin1String("audio") ? QStringLiteral("-hide-video") : QStringLiteral("-track"));
        for (int i = track; i < clips; i += 6) {
            if (kind == QLatin1String("video") || kind == QLatin1String("audio")) {
                const qint64 in = (qint64(i) * 137000) % std::max<ornik::TimeUs>(1, kMediaUs - kClipUs) * kFps / 1000000;
                args << media << QStringLiteral("in=%1").arg(in) << QStringLiteral("out=%1").arg(in + clipFrames - 1);
            } else if (kind == QLatin1String("text")) {
                args << QStringLiteral("pango") << QStringLiteral("text=Title %1").arg(i)
                     << QStringLiteral("out=%1").arg(clipFrames - 1);
            } else {
                args << QStringLiteral("color:#ff3366") << QStringLiteral("out=%1").arg(clipFrames - 1);
            }
        }
    }
    const QString written = path + QStringLiteral(".melt");
    // With the root "/" the media paths stay absolute: by default melt writes them relative to its working
    // folder, which Shotcut does not read them against.
    args << QStringLiteral("-consumer") << QStringLiteral("xml:") + written << QStringLiteral("root=/");
    if (!BenchMedia::runProgram(QStringLiteral("melt"), args))
        return false;
    QFile in(written);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray xml = in.readAll();
    in.close();
    QFile::remove(written);
    const qsizetype tractor = xml.indexOf("<tractor ");
    const qsizetype end = tractor < 0 ? -1 : xml.indexOf('>', tractor);
    if (end < 0)
        return false;
    xml.insert(end + 1, "\n    <property name=\"shotcut\">1</property>");
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(xml) == xml.size();
}

// The outcome of `runOnce`, run again while its editor stopped by itself, at most kRetriesAfterStop times.
template <typename RunOnce> Run runAgainAfterStop(const char* side, int round, RunOnce runOnce)
{
    Run run = runOnce();
    for (int retry = 0; !run.ok && run.failure == kEditorStopped && retry < kRetriesAfterStop; ++retry) {
        std::printf("round %d %-8s stopped by itself; run again\n", round + 1, side);
        std::fflush(stdout);
        run = runOnce();
    }
    return run;
}

void printSide(const char* name, const std::vector<Run>& runs)
{
    std::vector<double> seconds;
    std::vector<double> peaks;
    for (const Run& run : runs) {
        seconds.push_back(run.seconds);
        peaks.push_back(run.peakMb);
    }
    std::printf("%-8s open to painted timeline median %.2f s (%.2f to %.2f), peak RSS median %.0f MB (%.0f to %.0f)\n",
                name, BenchMedia::median(seconds), *std::min_element(seconds.begin(), seconds.end()),
                *std::max_element(seconds.begin(), seconds.end()), BenchMedia::median(peaks),
                *std::min_element(peaks.begin(), peaks.end()), *std::max_element(peaks.begin(), peaks.end()));
}

void printRatio(const char* what, const std::vector<double>& ratios)
{
    std::printf("  ours / Shotcut, %-14s median %.3fx (%.3f to %.3f)\n", what, BenchMedia::median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], kKeyWindowFlag) == 0) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        QGuiApplication app(argc, argv);
        RenderLoopChoice::apply();
        return keyWindow();
    }
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--key-window-only") == 0) {
        // The key window alone, `argv[2]` launches: the floor of the measures above on this machine now.
        for (int round = 0; round < std::max(1, std::atoi(argv[2])); ++round) {
            const double load = BenchMedia::loadAverage();
            const std::vector<double> floor = keyWindowRun(QCoreApplication::applicationFilePath(), kKeyWindowPresses);
            if (floor.empty())
                return 1;
            std::printf("key window: Ctrl+A to a changed picture median %.0f ms (%.0f to %.0f), load %.1f\n",
                        BenchMedia::median(floor) * 1000, *std::min_element(floor.begin(), floor.end()) * 1000,
                        *std::max_element(floor.begin(), floor.end()) * 1000, load);
        }
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int clips = argc > 2 ? std::max(6, std::atoi(argv[2])) : kDefaultClips;
    const QString ornik = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../app/ornik"));
    if (!QFile::exists(ornik)) {
        std::printf("failed: no %s\n", qPrintable(ornik));
        return 1;
    }
    const QString media = BenchMedia::make(
        QStringLiteral("openpeer-320x180-25fps-20s.mp4"),
        {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20", "-f", "lavfi", "-i",
         "sine=frequency=330:sample_rate=48000:duration=20", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
         "yuv420p", "-c:a", "aac", "-ac", "2", "-shortest"});
    QTemporaryDir dir;
    const QString bundle = dir.filePath(QStringLiteral("many-%1.ornik").arg(clips));
    const QString mlt = dir.filePath(QStringLiteral("many-%1.mlt").arg(clips));
    if (media.isEmpty() || !dir.isValid()
        || !ManyClipsProject::writeBundle(bundle, ManyClipsProject::make(clips, media, kMediaUs))
        || !writeMeltProject(clips, media, mlt)) {
        std::printf("failed: the projects could not be written\n");
        return 1;
    }

    Pictures oursPictures;
    Pictures shotcutPictures;
    const auto ranOurs = [&](int round, Pictures* pictures) {
        return runAgainAfterStop("ours", round, [&] { return runOurs(ornik, bundle, round, pictures); });
    };
    const auto ranShotcut = [&](int round, Pictures* pictures) {
        return runAgainAfterStop("Shotcut", round, [&] { return runShotcut(mlt, round, pictures); });
    };
    if (!ranOurs(0, &oursPictures).ok || !ranShotcut(0, &shotcutPictures).ok) {
        std::printf("failed: the pictures to time to could not be taken\n");
        return 1;
    }
    std::vector<Run> ours;
    std::vector<Run> shotcut;
    std::vector<double> floors; // the key window's times, seconds
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool oursNow = (turn == 0) == (round % 2 == 0);
            const Run run = oursNow ? ranOurs(round, &oursPictures) : ranShotcut(round, &shotcutPictures);
            if (!run.ok) {
                std::printf("failed: %s, round %d: %s\n", oursNow ? "ours" : "Shotcut", round + 1, run.failure);
                return 1;
            }
            std::printf("round %d %-8s %.2f s", round + 1, oursNow ? "ours" : "Shotcut", run.seconds);
            if (oursNow)
                std::printf(" (window %.2f s, open %.2f s)", run.windowSeconds, run.seconds - run.windowSeconds);
            std::printf(", peak RSS %.0f MB, Select all %.0f ms (settled %.0f ms), playback start %.0f ms, load %.1f"
                        " (frames read %.0f ms after their grab, at most %.0f)\n",
                        run.peakMb, run.selectAllSeconds * 1000, run.selectAllSettledSeconds * 1000,
                        run.playStartSeconds * 1000, run.load, run.readingDelayMs.first, run.readingDelayMs.second);
            std::fflush(stdout);
            (oursNow ? ours : shotcut).push_back(run);
        }
        const double load = BenchMedia::loadAverage();
        const std::vector<double> floor = keyWindowRun(QCoreApplication::applicationFilePath(), kKeyWindowPresses);
        if (floor.empty()) {
            std::printf("failed: the key window, round %d\n", round + 1);
            return 1;
        }
        std::printf("round %d key window: Ctrl+A to a changed picture median %.0f ms (%.0f to %.0f, %d presses), load %.1f\n",
                    round + 1, BenchMedia::median(floor) * 1000, *std::min_element(floor.begin(), floor.end()) * 1000,
                    *std::max_element(floor.begin(), floor.end()) * 1000, kKeyWindowPresses, load);
        std::fflush(stdout);
        floors.insert(floors.end(), floor.begin(), floor.end());
    }

    std::printf("\n%d clips on 6 tracks, %d interleaved rounds:\n", clips, rounds);
    printSide("ours", ours);
    printSide("Shotcut", shotcut);
    std::vector<double> timeRatios;
    std::vector<double> memoryRatios;
    for (int i = 0; i < rounds; ++i) {
        timeRatios.push_back(ours[size_t(i)].seconds / shotcut[size_t(i)].seconds);
        memoryRatios.push_back(ours[size_t(i)].peakMb / shotcut[size_t(i)].peakMb);
    }
    printRatio("time", timeRatios);
    printRatio("memory", memoryRatios);
    std::vector<double> selectRatios;
    std::vector<double> playRatios;
    std::vector<double> settledRatios;
    std::vector<double> oursSelect, shotcutSelect, oursSettled, shotcutSettled, oursPlay, shotcutPlay;
    for (int i = 0; i < rounds; ++i) {
        const Run& a = ours[size_t(i)];
        const Run& b = shotcut[size_t(i)];
        selectRatios.push_back(a.selectAllSeconds / b.selectAllSeconds);
        settledRatios.push_back(a.selectAllSettledSeconds / b.selectAllSettledSeconds);
        oursSettled.push_back(a.selectAllSettledSeconds * 1000);
        shotcutSettled.push_back(b.selectAllSettledSeconds * 1000);
        playRatios.push_back(a.playStartSeconds / b.playStartSeconds);
        oursSelect.push_back(a.selectAllSeconds * 1000);
        shotcutSelect.push_back(b.selectAllSeconds * 1000);
        oursPlay.push_back(a.playStartSeconds * 1000);
        shotcutPlay.push_back(b.playStartSeconds * 1000);
    }
    std::printf("Select all: ours median %.0f ms, Shotcut %.0f ms (a frame of the recording is %.0f ms)\n",
                BenchMedia::median(oursSelect), BenchMedia::median(shotcutSelect), 1000.0 / kGrabFps);
    printRatio("Select all", selectRatios);
    std::printf("  the key window (the X server, the recording and a key alone) median %.0f ms: ours %.0f ms above it\n",
                BenchMedia::median(floors) * 1000, BenchMedia::median(oursSelect) - BenchMedia::median(floors) * 1000);
    std::printf("Select all settled: ours median %.0f ms, Shotcut %.0f ms\n", BenchMedia::median(oursSettled),
                BenchMedia::median(shotcutSettled));
    printRatio("settled", settledRatios);
    std::printf("Playback start: ours median %.0f ms, Shotcut %.0f ms\n", BenchMedia::median(oursPlay),
                BenchMedia::median(shotcutPlay));
    printRatio("playback start", playRatios);
    return 0;
}
