/*
 * Composes and exports a picture that is red on the left and blue on the right, and reads from two
 * sampled pixels what the effects on its layer did. A mirrored layer reads "br" instead of "rb",
 * and a GPU probe that spreads one colour over the frame shows whether it ran before or after a
 * mirror. The remaining cases give the layer filters that must be refused and check the picture,
 * the warnings and the files they name. The test methods share the catalog, which is loaded first
 * and has to be put back by a method that replaces it. The program can also start itself again to
 * run a single export under strace.
 */
#include "addons/EffectCatalog.h"
#include "render/Exporter.h"
#include "render/FrameCompositor.h"
#include "render/GpuCompositor.h"

#include "addons/TestPackageFiles.h"

#include "FolderWatch.h"
#include "FrameCompositorFixtures.h"
#include "TestMedia.h"
#include "WarningLog.h"

#include "ChildProcess.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>


using namespace ornik;
using namespace fctest;

// Makes the type known to Qt's meta-object system, so that lists of effects can be columns of the
// data-driven tests.
Q_DECLARE_METATYPE(ornik::Effect)

namespace {

constexpr TimeUs kSecond = 1000000;
// The still and the test video have exactly this size, so a layer fills the canvas without scaling
// and the colour edge stays at x = 32.
const QSize kCanvas(64, 32);

// With a catalog id the effect refers to a package; without one, the name itself is the FFmpeg
// filter.
Effect filter(const QString& name, const QVariantMap& parameters = {}, const QString& catalogId = {})
{
    Effect effect;
    effect.name = name;
    effect.parameters = parameters;
    effect.catalogId = catalogId;
    return effect;
}

// Left half red, right half blue: every horizontal mirror shows.
QString writeHalves(const QString& path)
{
    QImage image(kCanvas, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = image.width() / 2; x < image.width(); ++x)
            image.setPixelColor(x, y, Qt::blue);
    }
    return image.save(path, "PNG") ? path : QString();
}

// One clip on one track, starting at 0 and filling the canvas. The clip id can be chosen so that a
// test gets an identity of its own instead of sharing the default one.
Project halvesProject(const QString& path, ClipType type, const QList<Effect>& effects, TimeUs duration = kSecond,
    const QString& clipId = QStringLiteral("halves"))
{
    Clip c = clip(type, clipId, 0, duration, path);
    c.effects = effects;
    return project(kCanvas.width(), kCanvas.height(), { track(TrackType::Video, { c }) });
}

// Red or blue, as the halves picture may come out after a YUV round trip.
char hueOf(const QColor& colour)
{
    // The thresholds leave a gap on purpose: slightly shifted red such as (254, 0, 0) is still
    // 'r', while an even mix such as (128, 0, 128) passes neither test and becomes '?'.
    if (colour.red() > 150 && colour.blue() < 100)
        return 'r';
    if (colour.blue() > 150 && colour.red() < 100)
        return 'b';
    return '?';
}

// Samples x = 8 and x = 56 on the middle row, both well away from the edge at x = 32, where chroma
// subsampling blends the colours. A missing frame gives "none", which equals none of the
// two-letter results and so fails a comparison with a readable message.
QString leftRight(const QImage& frame)
{
    if (frame.isNull())
        return QStringLiteral("none");
    return QString(QChar(hueOf(frame.pixelColor(8, 16)))) + QChar(hueOf(frame.pixelColor(56, 16)));
}

// What a folder holds: every file's relative path, size and content digest.
QMap<QString, QByteArray> folderState(const QString& dir)
{
    QMap<QString, QByteArray> state;
    // Hidden and system files are listed as well, so a dot file that appears between two snapshots
    // makes them differ.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        state.insert(QDir(dir).relativeFilePath(path), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return state;
}


// Writes the effect packages the tests use into `root` and loads the catalog from there.
bool loadPackages(const QString& root, bool withTimeEcho)
{
    using test::writeEffectManifest;
    // The chain stops at the first package that cannot be written. The template of lib_logo takes
    // its file from the effect's mask parameter, so a path can reach the filter through a package
    // as well as through the effect's own text.
    const bool written = writeEffectManifest(root, "lib_flip", { { "backend", "libav" }, { "id", "lib_flip" }, { "graphTemplate", "hflip" } })
        && writeEffectManifest(root, "lib_logo",
            { { "backend", "libav" }, { "id", "lib_logo" }, { "graphTemplate", "removelogo=f={{mask}}" } })
        // Every pixel takes the colour at a quarter of the width: red unless the picture was mirrored.
        && test::writeGpuEffect(root, "left_probe", "fragColor = texture(u_currentTexture, vec2(0.25, 0.5));")
        && (!withTimeEcho || writeEffectManifest(root, "time_echo", { { "backend", "compositor" }, { "id", "time_echo" } }));
    if (!written)
        return false;
    // A package left in this folder by an earlier call would otherwise be loaded again and the
    // echo would still be found.
    if (!withTimeEcho)
        QDir(root + QStringLiteral("/time_echo")).removeRecursively();
    // Replaces the catalog for the whole process, not just for the caller, so a test that loads
    // another folder has to load the usual one again.
    reloadEffectCatalog({ root });
    // Checks both directions: the flip must be known, and the echo must be known exactly when it
    // was asked for.
    return effectDefForId(QStringLiteral("lib_flip")) && bool(effectDefForId(QStringLiteral("time_echo"))) == withTimeEcho;
}

// The hostile effects: each would read, write or run something outside the project's media.
QList<Effect> hostileEffects(const QString& outside)
{
    // Builds an absolute path in the outside folder. The effects hold finished strings, so nothing
    // refers to the parameter after the return.
    const auto at = [&outside](const char* name) { return outside + QLatin1Char('/') + QLatin1String(name); };
    return {
        filter("vidstabdetect", { { "result", at("victim.txt") } }),
        filter("vidstabdetect", { { "result", at("new.trf") } }),
        filter("removelogo", { { "f", at("logo.png") } }),
        filter("removelogo", { { "filename", at("logo.png") } }),
        filter("movie", { { "filename", at("clip.mp4") } }),
        filter("curves", { { "psfile", at("curves.acv") } }),
        filter("lut3d", { { "file", at("grade.cube") } }),
        filter("subtitles", { { "filename", at("cues.srt") } }),
        filter("drawtext", { { "textfile", at("victim.txt") } }),
        filter("sendcmd", { { "f", at("commands.txt") } }),
        filter("zmq"),
        filter("frei0r", { { "filter_name", at("plugin.so") } }),
        filter("HFLIP"),
        filter({}, { { "mask", at("logo.png") } }, "lib_logo"),
    };
}

// The export the strace run watches: a project file read, composed and exported in this process alone.
int exportOnce(const QStringList& args)
{
    // Expects the project file, the package folder and the output path. Each failure has an exit
    // code of its own, so the parent test can tell them apart: 2 for the argument count, 3 for an
    // unreadable project, 4 for one that does not parse and 5 for a failed export.
    if (args.size() != 3)
        return 2;
    QFile file(args.at(0));
    if (!file.open(QIODevice::ReadOnly))
        return 3;
    QString error;
    const Project p = Project::fromJson(QJsonDocument::fromJson(file.readAll()).object(), &error);
    if (!error.isEmpty())
        return 4;
    // A new process does not have the catalog of the test that started it. Without this load,
    // lib_logo would be an unknown id here instead of a template with a file option.
    reloadEffectCatalog({ args.at(1) });
    return Exporter::run(p, Exporter::defaultSettings(), args.at(2), &error, {}) ? 0 : 5;
}

} // namespace

// FFmpeg effects on layers: they show, in list order with GPU effects, and refused ones change nothing,
// touch no file and are logged once.
class TestCpuEffects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set before anything else runs, so that paths asked of QStandardPaths lead to the test
        // locations and not to the user's own folders.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(GpuCompositor::isAvailable());
        QVERIFY(dir_.isValid());
        QVERIFY(loadPackages(packagesDir(), true));
        QVERIFY(QDir().mkpath(dir_.filePath("project/media")));
        halves_ = writeHalves(dir_.filePath("project/media/halves.png"));
        QVERIFY(!halves_.isEmpty());
        // Two 32x32 colour sources side by side give 64x32, the canvas size, for one second at 30
        // frames per second. The yuv420p format brings in the colour rounding that the hue check
        // allows for.
        video_ = TestMedia::make("cpufx_halves.mp4",
            { "-filter_complex", "color=c=red:s=32x32:d=1:r=30[a];color=c=blue:s=32x32:d=1:r=30[b];[a][b]hstack,format=yuv420p",
                "-c:v", "libx264" });
        QVERIFY(!video_.isEmpty());
    }

    // The probe paints the whole frame with the colour at a quarter of the width, so its result
    // depends on what ran before it. Alone it finds red and gives "rr"; after a mirror it finds
    // blue and gives "bb". A mirror after the probe turns a frame of one colour and changes
    // nothing, so "rr" in that row shows that the list order was kept.
    void layerPicture_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<QList<Effect>>("effects");
        QTest::addColumn<QString>("expected"); // left and right half: r(ed) or b(lue)
        const Effect probe = filter("gpu", {}, "left_probe");
        QTest::newRow("no effect") << false << QList<Effect> {} << "rb";
        QTest::newRow("hflip") << false << QList<Effect> { filter("hflip") } << "br";
        QTest::newRow("hflip on video") << true << QList<Effect> { filter("hflip") } << "br";
        QTest::newRow("libav package, template hflip") << false << QList<Effect> { filter({}, {}, "lib_flip") } << "br";
        QTest::newRow("two flips") << false << QList<Effect> { filter("hflip"), filter({}, {}, "lib_flip") } << "rb";
        QTest::newRow("gpu probe alone") << false << QList<Effect> { probe } << "rr";
        QTest::newRow("gpu after ffmpeg sees the flip") << false << QList<Effect> { filter("hflip"), probe } << "bb";
        QTest::newRow("gpu after ffmpeg, video") << true << QList<Effect> { filter("hflip"), probe } << "bb";
        QTest::newRow("ffmpeg after gpu") << false << QList<Effect> { probe, filter("hflip") } << "rr";
        QTest::newRow("gpu between flips")
            << false << QList<Effect> { filter("hflip"), probe, filter("hflip") } << "bb";
        QTest::newRow("refused filter text") << false << QList<Effect> { filter("HFLIP") } << "rb";
    }
    void layerPicture()
    {
        QFETCH(bool, video);
        QFETCH(QList<Effect>, effects);
        QFETCH(QString, expected);
        const Project p = halvesProject(video ? video_ : halves_, video ? ClipType::Video : ClipType::Image, effects);
        FrameCompositor compositor;
        compositor.project = &p;
        // Half a second lies inside the one-second clip, for the still as well as for the video.
        QCOMPARE(leftRight(compositor.compositeAt(kSecond / 2)), expected);
    }

    void refusedTextLoggedOnce()
    {
        // The second filter is allowed and turns the picture upside down, which leaves the left
        // and right halves as they were. The expected result is therefore "rb" with the refused
        // filter dropped and the other one kept.
        const Project p = halvesProject(halves_, ClipType::Image,
            { filter("vidstabdetect", { { "result", dir_.filePath("refused.trf") } }), filter("vflip") });
        FrameCompositor compositor;
        compositor.project = &p;
        WarningLog warnings(QStringLiteral("EffectCatalog: "));
        // Four different times, 0 to 300 ms, so that the refusal is met while composing more than
        // one frame.
        for (int frame = 0; frame < 4; ++frame)
            QCOMPARE(leftRight(compositor.compositeAt(frame * kSecond / 10)), QStringLiteral("rb"));
        // One message after four frames: the refusal is reported when first met and not once for
        // each frame.
        QCOMPARE(warnings.messages().size(), 1);
        QVERIFY2(warnings.messages().at(0).contains("vidstabdetect"), qPrintable(warnings.messages().at(0)));
        QVERIFY(!QFile::exists(dir_.filePath("refused.trf")));
    }

    // An effect whose package is gone must not take its layer with it. Both background kinds are
    // tried, because the blurred one also needs a picture made for it.
    void timeEchoWithoutPackageStillShows()
    {
        QTemporaryDir withoutEcho;
        QVERIFY(loadPackages(withoutEcho.path(), false));
        for (const bool blurredBackground : { false, true }) {
            Project p = halvesProject(halves_, ClipType::Image, { filter({}, { { "frames", 3 } }, "time_echo") });
            p.background.kind = blurredBackground ? 1 : 0;
            FrameCompositor compositor;
            compositor.project = &p;
            GpuScene scene;
            // Looks at the prepared scene before any drawing: the clip has to be its one item, and
            // a background image has to exist exactly when the blurred kind is set. The composed
            // frame is then checked separately.
            QVERIFY(compositor.prepare(kSecond / 2, {}, &scene, nullptr, nullptr, nullptr));
            QCOMPARE(scene.items.size(), 1);
            QCOMPARE(scene.backgroundImage.isNull(), !blurredBackground);
            QCOMPARE(leftRight(compositor.compositeAt(kSecond / 2)), QStringLiteral("rb"));
        }
        // The folder loaded above disappears with this method, so the shared packages are loaded
        // again for the methods that follow.
        QVERIFY(loadPackages(packagesDir(), true));
    }

    void hostileProjectTouchesNoFile()
    {
        // Files outside the project that the effects name; some exist, some would be created.
        const QString outside = dir_.filePath("outside");
        for (const char* name : { "victim.txt", "logo.png", "clip.mp4", "curves.acv", "grade.cube", "cues.srt",
                 "commands.txt", "plugin.so" })
            QVERIFY(writeFile(outside + QLatin1Char('/') + QLatin1String(name), QByteArray("keep ") + name));
        // Overwrites the placeholder bytes with a real PNG, so that removelogo is given a file
        // that can be decoded and the refusal does not hang on a broken picture.
        QVERIFY(writeHalves(outside + QStringLiteral("/logo.png")) == outside + QStringLiteral("/logo.png"));
        // Reads every file, so it has to come before the watch starts; otherwise its own opens
        // would be counted as events.
        const QMap<QString, QByteArray> before = folderState(outside);

        // The project as a file, opened again.
        const QList<Effect> hostile = hostileEffects(outside);
        const QString projectFile = dir_.filePath("project/hostile.json");
        // At the project's 30 frames per second, 200 ms make 6 frames: short to export, yet long
        // enough for a warning repeated on each frame to show. The separate clip id keeps this
        // clip apart from the one in the other tests.
        QVERIFY(writeFile(projectFile,
            QJsonDocument(halvesProject(halves_, ClipType::Image, hostile, kSecond / 5, "hostile").toJson()).toJson()));
        QFile file(projectFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString error;
        const Project p = Project::fromJson(QJsonDocument::fromJson(file.readAll()).object(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // All 14 effects have to survive saving and loading. If the loader dropped some, the
        // checks below would pass without those filters ever reaching the compositor.
        QCOMPARE(p.tracks.value(0).clips.value(0).effects.size(), hostile.size());

        // Covers creation and modification besides opening and reading, because some of the
        // filters would write a file instead of reading one.
        FolderWatch watch(outside, IN_OPEN | IN_ACCESS | IN_MODIFY | IN_CREATE);
        QVERIFY(watch.isValid());
        WarningLog warnings(QStringLiteral("EffectCatalog: "));
        FrameCompositor compositor;
        compositor.project = &p;
        QCOMPARE(leftRight(compositor.compositeAt(0)), QStringLiteral("rb"));
        const QString out = dir_.filePath("project/hostile.mp4");
        QVERIFY2(Exporter::run(p, Exporter::defaultSettings(), out, &error, {}), qPrintable(error));

        // Skipped: the export shows the picture unchanged.
        bool ok = false;
        // Decodes the first frame to bare RGB bytes on standard output, with no header: 64 x 32 x
        // 3 = 6144 bytes, which the size check below confirms before a pixel is addressed.
        const QByteArray rgb = TestMedia::run("ffmpeg",
            { "-v", "error", "-i", out, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-" }, &ok);
        QVERIFY(ok);
        QCOMPARE(rgb.size(), kCanvas.width() * kCanvas.height() * 3);
        const auto pixel = [&rgb](int x, int y) {
            // Rows follow each other without padding. Pixel (8, 16) starts at (16 x 64 + 8) x 3 =
            // 3096. The cast to uchar matters where char is signed, as 255 would otherwise arrive
            // as -1.
            const int at = (y * kCanvas.width() + x) * 3;
            return QColor(uchar(rgb[at]), uchar(rgb[at + 1]), uchar(rgb[at + 2]));
        };
        QCOMPARE(QString(QChar(hueOf(pixel(8, 16)))) + QChar(hueOf(pixel(56, 16))), QStringLiteral("rb"));

        // One warning for each refused filter, not one per frame.
        const QStringList lines = warnings.messages();
        // A set drops repeated lines, so equal sizes mean that no message came twice, although the
        // preview frame and the export both met the same effects.
        QCOMPARE(QSet<QString>(lines.cbegin(), lines.cend()).size(), lines.size());
        for (const char* name : { "'vidstabdetect'", "'removelogo'", "'movie'", "'curves'", "'lut3d'", "'subtitles'",
                 "'drawtext'", "'sendcmd'", "'zmq'", "'frei0r'", "'HFLIP'", "'lib_logo'" }) {
            const QStringList matching = lines.filter(QLatin1String(name));
            QVERIFY2(!matching.isEmpty(), name);
            // These two filters appear twice in the list with different options, so each may give
            // more than one line. The other names have to give exactly one.
            if (QLatin1String(name) != QLatin1String("'vidstabdetect'") && QLatin1String(name) != QLatin1String("'removelogo'"))
                QCOMPARE(matching.size(), 1);
        }
        // Upper bound for the total: at most one line for each effect in the list.
        QVERIFY2(lines.size() <= hostile.size(), qPrintable(lines.join('\n')));

        // Nothing outside was opened, created or changed.
        QCOMPARE(watch.events(), 0);
        // Taken after the event count was read, since this snapshot opens the files itself and the
        // watch would report that.
        QCOMPARE(folderState(outside), before);

        // The same export in a process of its own, every file open traced.
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty()) {
            qInfo("strace not installed: the file system check alone");
            return;
        }
        const QString trace = dir_.filePath("openat.log");
        // The option -f follows the threads and child processes of the export, and only openat
        // calls are written to the log. The three values after the switch are the arguments that
        // exportOnce expects, in its order. A trace also lists attempts to open a file that does
        // not exist, which a folder watch does not report.
        const ChildResult child = ChildProcess::run(strace,
            { "-f", "-qq", "-e", "trace=openat", "-o", trace, QCoreApplication::applicationFilePath(), "--export-once",
                projectFile, packagesDir(), dir_.filePath("project/traced.mp4") },
            120000, ChildProcess::Channels::ForwardError);
        QVERIFY(child.started && !child.timedOut);
        QCOMPARE(child.exitCode, 0);
        QFile log(trace);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray opens = log.readAll();
        // Proves that the trace recorded the export at all. With an empty log, the next check
        // would pass without meaning anything.
        QVERIFY2(opens.contains(QFile::encodeName(halves_)), "the trace sees the project's own media");
        QVERIFY2(!opens.contains(QFile::encodeName(outside)), opens.constData());
        QCOMPARE(folderState(outside), before);
    }

private:
    QString packagesDir() const { return dir_.filePath("packages"); }

    QTemporaryDir dir_;
    QString halves_;
    QString video_;
};

// Written out instead of using a QTEST macro, because the same program has to serve as the traced
// child. In that role it returns before the test object exists, so the trace holds one export and
// no test setup.
int main(int argc, char* argv[])
{
    // Qt requires this attribute to be set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && args.at(1) == QLatin1String("--export-once"))
        return exportOnce(args.mid(2));
    TestCpuEffects test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cpueffects_gl.moc"
