// Start-up at rest, our program against the peer editor Shotcut: each launched with no arguments from an
// empty home on an X server of its own (BenchPeerScreen.h), timed from the launch to its first drawn
// window, then its resident memory (VmRSS) and threads once its picture has been still for kRestSeconds.
//
// The drawn window is the picture a side settles on: an untimed first run of each side takes it once the
// screen has been still for kReferenceStillSeconds; a timed run ends at the first recorded frame within 2 %
// of the pixels of that picture. Ours shows its window with the new project's layout question over it,
// Shotcut its main window. The runs alternate (ours, Shotcut, Shotcut, ours, ...), `rounds` pairs (5 unless
// given as the first argument); the load average is printed with every run, the median and range of each
// side and of the rounds' ratios at the end. The pictures found are written as PNG into the media folder.
// Needs Xvfb, ffmpeg, shotcut and xdotool; build/app/ornik is found next to this program's folder.

#include "BenchMedia.h"
#include "BenchPeerScreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using namespace BenchPeer;

constexpr double kReferenceStillSeconds = 10.0;
constexpr double kRestSeconds = 5.0;

struct Run
{
    bool ok = false;
    const char* failure = "no X server";
    double seconds = 0.0;
    double residentMb = 0.0;
    int threads = 0;
    double load = 0.0;
};

QString mediaPath(const QString& name)
{
    return QDir(BenchMedia::folder()).filePath(name);
}

// One launch of `program` with no arguments, timed to `picture` (taken first when empty: the run is then
// not timed), then left to rest.
Run runOnce(const QString& program, const QString& side, int round, QByteArray* picture)
{
    Run run;
    run.load = BenchMedia::loadAverage();
    Screen screen;
    if (screen.name().isEmpty())
        return run;
    const Clock::time_point start = Clock::now();
    Recording recording(screen.name(), start);
    Editor editor(program, {}, screen.name());
    recording.watch([&editor] { return editor.running(); });
    run.failure = "the window never settled";
    if (picture->isEmpty()) {
        *picture = recording.settledAfter(0.0, kReferenceStillSeconds);
        recording.save(mediaPath(QStringLiteral("startup-%1-window.png").arg(side)));
        run.ok = !picture->isEmpty() && editor.running();
        return run;
    }
    const std::optional<double> drawn = recording.reached(0.0, *picture);
    if (!drawn || !editor.running()) {
        run.failure = editor.running() ? run.failure : "the editor stopped";
        return run;
    }
    recording.save(mediaPath(QStringLiteral("startup-%1-%2.png").arg(side).arg(round)));
    if (recording.settledAfter(BenchMedia::secondsSince(start), kRestSeconds).isEmpty() || !editor.running())
        return run;
    run.seconds = *drawn;
    run.residentMb = editor.residentMb();
    run.threads = editor.threads();
    run.ok = true;
    return run;
}

template <typename Field> std::vector<double> field(const std::vector<Run>& runs, Field pick)
{
    std::vector<double> values;
    for (const Run& run : runs)
        values.push_back(pick(run));
    return values;
}

void printRange(const char* what, const std::vector<double>& values, const char* format)
{
    std::printf("  %-22s median ", what);
    std::printf(format, BenchMedia::median(values));
    std::printf(" (");
    std::printf(format, *std::min_element(values.begin(), values.end()));
    std::printf(" to ");
    std::printf(format, *std::max_element(values.begin(), values.end()));
    std::printf(")\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString ornik = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../app/ornik"));
    if (!QFile::exists(ornik)) {
        std::printf("failed: no %s\n", qPrintable(ornik));
        return 1;
    }
    const QString shotcut = QStringLiteral("shotcut");
    QByteArray oursPicture;
    QByteArray shotcutPicture;
    if (!runOnce(ornik, QStringLiteral("ours"), 0, &oursPicture).ok
        || !runOnce(shotcut, QStringLiteral("shotcut"), 0, &shotcutPicture).ok) {
        std::printf("failed: the pictures to time to could not be taken\n");
        return 1;
    }
    std::vector<Run> ours;
    std::vector<Run> peer;
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool oursNow = (turn == 0) == (round % 2 == 0);
            const Run run = oursNow ? runOnce(ornik, QStringLiteral("ours"), round + 1, &oursPicture)
                                    : runOnce(shotcut, QStringLiteral("shotcut"), round + 1, &shotcutPicture);
            if (!run.ok) {
                std::printf("failed: %s, round %d: %s\n", oursNow ? "ours" : "Shotcut", round + 1, run.failure);
                return 1;
            }
            std::printf("round %d %-8s drawn window %.2f s, at rest %.0f MB resident in %d threads, load %.1f\n",
                        round + 1, oursNow ? "ours" : "Shotcut", run.seconds, run.residentMb, run.threads, run.load);
            std::fflush(stdout);
            (oursNow ? ours : peer).push_back(run);
        }
    }

    std::printf("\n%d interleaved rounds:\n", rounds);
    for (const auto& [name, runs] : {std::pair{"ours", &ours}, std::pair{"Shotcut", &peer}}) {
        std::printf("%s\n", name);
        printRange("drawn window (s)", field(*runs, [](const Run& r) { return r.seconds; }), "%.2f");
        printRange("resident at rest (MB)", field(*runs, [](const Run& r) { return r.residentMb; }), "%.0f");
        printRange("threads at rest", field(*runs, [](const Run& r) { return double(r.threads); }), "%.0f");
    }
    std::vector<double> timeRatios;
    std::vector<double> memoryRatios;
    for (size_t i = 0; i < ours.size(); ++i) {
        timeRatios.push_back(ours[i].seconds / peer[i].seconds);
        memoryRatios.push_back(ours[i].residentMb / peer[i].residentMb);
    }
    std::printf("ours / Shotcut\n");
    printRange("time", timeRatios, "%.3fx");
    printRange("memory", memoryRatios, "%.3fx");
    return 0;
}
