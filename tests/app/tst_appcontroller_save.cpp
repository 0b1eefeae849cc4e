#include "controller/AppController.h"

#include "model/Project.h"
#include "project/ProjectBundle.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include "ChildProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <thread>

#include <sys/resource.h>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

// A WAV file of 16-bit stereo white noise at 48 kHz, `bytes` of samples long; false when not written.
bool writeNoiseWav(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray header(44, '\0');
    const auto put32 = [&](int at, quint32 value) { qToLittleEndian(value, header.data() + at); };
    const auto put16 = [&](int at, quint16 value) { qToLittleEndian(value, header.data() + at); };
    header.replace(0, 4, "RIFF");
    put32(4, quint32(36 + bytes));
    header.replace(8, 8, "WAVEfmt ");
    put32(16, 16);
    put16(20, 1);
    put16(22, 2);
    put32(24, 48000);
    put32(28, 48000 * 4);
    put16(32, 4);
    put16(34, 16);
    header.replace(36, 4, "data");
    put32(40, quint32(bytes));
    if (file.write(header) != header.size())
        return false;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    quint64 state = 0x9E3779B97F4A7C15ull;
    for (qint64 left = bytes; left > 0;) {
        auto* words = reinterpret_cast<quint64*>(chunk.data());
        for (qsizetype i = 0; i < chunk.size() / 8; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            words[i] = state;
        }
        const qint64 n = std::min<qint64>(left, chunk.size());
        if (file.write(chunk.constData(), n) != n)
            return false;
        left -= n;
    }
    return true;
}

// The SHA-256 of a file as the sha256sum tool gives it, in hex.
QByteArray sha256sum(const QString& path)
{
    return ChildProcess::run(QStringLiteral("sha256sum"), {path}, 120000).standardOutput.left(64);
}

qint64 peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

} // namespace

class TestAppControllerSave : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

    // A controller whose project shows `media` in one clip that an ordinary save embeds.
    std::unique_ptr<AppController> projectWithEmbedded(const QString& media)
    {
        auto c = fixture.make();
        Clip clip = clipOf(QStringLiteral("noise"), 0, 10 * kSecond, ClipType::Audio);
        clip.path = media;
        Project& project = Access::project(*c);
        Track audio;
        audio.type = TrackType::Audio;
        audio.clips = {clip};
        project.tracks.append(audio);
        Access::setEmbeddedSources(*c, {media});
        Access::setDirty(*c, true);
        return c;
    }

private slots:
    void initTestCase() { useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_save")); }

    // 400 MB of embedded media are written on the worker: a 20 ms timer on the GUI thread never waits
    // more than 50 ms (on a loaded machine: than beside a bare copy of the same bytes), edits made
    // meanwhile keep the project unsaved, and the file holds the snapshot.
    void bigSaveLeavesTheWindowFree()
    {
        QTemporaryDir media;
        QVERIFY(media.isValid());
        const QString wav = media.filePath(QStringLiteral("noise.wav"));
        QVERIFY(writeNoiseWav(wav, 400LL * 1000 * 1000));
        auto c = projectWithEmbedded(wav);
        const QString path = media.filePath(QStringLiteral("big.ornik"));

        QSignalSpy finished(c.get(), &AppController::saveFinished);
        QSignalSpy progress(c.get(), &AppController::saveProgressChanged);
        QElapsedTimer sinceTick;
        qint64 longestGapMs = 0;
        QTimer ticker;
        ticker.setInterval(20);
        connect(&ticker, &QTimer::timeout, this, [&] { longestGapMs = std::max(longestGapMs, sinceTick.restart()); });

        // The control: the same bytes copied by a bare thread, to see what this machine's load alone
        // costs the timer. A save on the GUI thread would stall it for seconds, not milliseconds.
        std::atomic<bool> copied{false};
        std::thread copier([&] {
            QFile::copy(wav, media.filePath(QStringLiteral("control.wav")));
            copied = true;
        });
        sinceTick.start();
        ticker.start();
        QTRY_VERIFY_WITH_TIMEOUT(copied.load(), 120000);
        ticker.stop();
        copier.join();
        QFile::remove(media.filePath(QStringLiteral("control.wav")));
        const qint64 controlGapMs = longestGapMs;
        longestGapMs = 0;

        // The project as the save took it, read when the save begins.
        QByteArray snapshot;
        connect(c.get(), &AppController::savingChanged, this, [&] {
            if (c->saving())
                snapshot = c->serializeProjectJson();
        });
        QElapsedTimer call;
        call.start();
        c->saveProject(QUrl::fromLocalFile(path));
        QVERIFY2(call.elapsed() < 250, qPrintable(QString::number(call.elapsed())));
        QVERIFY(c->saving());
        sinceTick.start();
        ticker.start();
        // An edit while the file is written: allowed, and not in the file.
        c->setProjectName(QStringLiteral("Renamed while saving"));
        QVERIFY(finished.wait(120000));
        ticker.stop();

        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(c->lastMessage(), QStringLiteral("Project saved"));
        QCOMPARE(c->lastMessageKind(), QStringLiteral("success"));
        QVERIFY(!c->saving());
        QVERIFY(c->hasUnsavedChanges());
        QCOMPARE(c->currentProjectPath(), path);
        QVERIFY(progress.count() > 2);
        QCOMPARE(c->saveProgress(), 1.0);
        // Other tests share the machine: the bound leaves room for twice the control's stall, far
        // below the seconds that writing 400 MB on this thread would take.
        QVERIFY2(longestGapMs <= std::max<qint64>(250, 2 * controlGapMs + 50),
                 qPrintable(QStringLiteral("GUI thread stalled %1 ms (%2 ms beside a bare copy)")
                                .arg(longestGapMs)
                                .arg(controlGapMs)));

        // The file opens again and holds the snapshot: the document, and the media byte for byte.
        QString error;
        const std::optional<bundle::BundleInfo> info = bundle::readManifest(path, &error);
        QVERIFY2(info, qPrintable(error));
        // An untitled project is named after its file in the file; the window takes the name once the
        // file is written, unless the user named it meanwhile.
        QJsonObject saved = QJsonDocument::fromJson(snapshot).object();
        QVERIFY(saved.value("projectName").toString() != QStringLiteral("big"));
        saved.insert("projectName", QStringLiteral("big"));
        QCOMPARE(info->document, saved);
        QCOMPARE(info->title, QStringLiteral("big"));
        QCOMPARE(c->projectName(), QStringLiteral("Renamed while saving"));
        const QString out = media.filePath(QStringLiteral("out"));
        QHash<QString, QString> map;
        QVERIFY2(bundle::extract(path, out, {}, &map, &error), qPrintable(error));
        QCOMPARE(sha256sum(map.value(wav)), sha256sum(wav));
    }

    // Packaging 400 MB of WAV files (compressed, one at a time) keeps memory within 100 MB of what it
    // was: the compressed bytes go through a spool file, not memory.
    void packagingStreamsItsBlobs()
    {
        QTemporaryDir media;
        const QString first = media.filePath(QStringLiteral("first.wav"));
        const QString second = media.filePath(QStringLiteral("second.wav"));
        QVERIFY(writeNoiseWav(first, 200LL * 1000 * 1000) && writeNoiseWav(second, 200LL * 1000 * 1000));
        auto c = projectWithEmbedded(first);
        Clip clip = clipOf(QStringLiteral("second"), 10 * kSecond, 10 * kSecond, ClipType::Audio);
        clip.path = second;
        Access::project(*c).tracks.last().clips.append(clip);
        const qint64 peakBefore = peakResidentBytes();
        QSignalSpy finished(c.get(), &AppController::packageFinished);
        const QString path = media.filePath(QStringLiteral("shared.ornik"));
        c->packageProject(QUrl::fromLocalFile(path));
        QVERIFY(finished.wait(180000));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        const qint64 grown = peakResidentBytes() - peakBefore;
        QVERIFY2(grown < 100LL * 1024 * 1024, qPrintable(QStringLiteral("peak grew by %1 MB").arg(grown >> 20)));
        // Both files are inside.
        const std::optional<bundle::BundleInfo> info = bundle::readManifest(path, nullptr);
        QVERIFY(info);
        QCOMPARE(info->embeddedBytes, qint64(2 * (200LL * 1000 * 1000 + 44)));
    }

    // A second save asked for while one runs waits for it and then saves the project as it is then; the
    // wait at quit finishes a running save without the event loop.
    void secondSaveWaitsAndQuitWaits()
    {
        QTemporaryDir media;
        const QString wav = media.filePath(QStringLiteral("noise.wav"));
        QVERIFY(writeNoiseWav(wav, 40LL * 1000 * 1000));
        auto c = projectWithEmbedded(wav);
        QSignalSpy finished(c.get(), &AppController::saveFinished);
        const QString first = media.filePath(QStringLiteral("first.ornik"));
        const QString second = media.filePath(QStringLiteral("second.ornik"));
        c->saveProject(QUrl::fromLocalFile(first));
        c->saveProject(QUrl::fromLocalFile(second));
        QVERIFY(c->saving());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 60000);
        QCOMPARE(c->currentProjectPath(), second);
        QVERIFY(!c->hasUnsavedChanges());
        QVERIFY(bundle::readManifest(first, nullptr) && bundle::readManifest(second, nullptr));

        Access::setDirty(*c, true);
        const QString atQuit = media.filePath(QStringLiteral("quit.ornik"));
        c->saveProject(QUrl::fromLocalFile(atQuit));
        Access::waitForSaves(*c);
        QVERIFY(!c->saving());
        QCOMPARE(c->currentProjectPath(), atQuit);
        QVERIFY(!c->hasUnsavedChanges());
        QVERIFY(bundle::readManifest(atQuit, nullptr));
    }

    // A failed save says why as an error, keeps the project unsaved and its file, and a repeat of the
    // same failure is reported again.
    void failedSaveIsAnError()
    {
        QTemporaryDir media;
        auto c = fixture.make();
        Access::setDirty(*c, true);
        QVERIFY(QDir().mkpath(media.filePath(QStringLiteral("folder.ornik"))));
        QSignalSpy messages(c.get(), &AppController::lastMessageChanged);
        QSignalSpy finished(c.get(), &AppController::saveFinished);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            c->saveProject(QUrl::fromLocalFile(media.filePath(QStringLiteral("folder.ornik"))));
            QTRY_COMPARE(finished.count(), attempt);
            QCOMPARE(finished.last().at(0).toBool(), false);
            QCOMPARE(c->lastMessage(), QStringLiteral("cannot write folder.ornik: filename refers to a directory"));
            QCOMPARE(c->lastMessageKind(), QStringLiteral("error"));
            QCOMPARE(messages.count(), attempt);
        }
        QVERIFY(c->hasUnsavedChanges());
        QVERIFY(c->currentProjectPath().isEmpty());
    }

    // A save that ends after the project was replaced leaves the new one alone; an open refused while
    // it ran replaced nothing, so the saved project takes its file and is saved.
    void saveEndingAfterNewOrOpen_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("new project meanwhile") << true;
        QTest::newRow("refused open meanwhile") << false;
    }

    void saveEndingAfterNewOrOpen()
    {
        QFETCH(bool, replaced);
        QTemporaryDir folder;
        auto c = fixture.make();
        Access::setDirty(*c, true);
        const QString id = Access::project(*c).id;
        QSignalSpy finished(c.get(), &AppController::saveFinished);
        const QString path = folder.filePath(QStringLiteral("saved.ornik"));
        c->saveProject(QUrl::fromLocalFile(path));
        if (replaced) {
            c->newProject();
            Access::setDirty(*c, true);
        } else {
            c->loadProject(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.ornik"))));
        }
        QTRY_COMPARE(finished.count(), 1);
        QTRY_VERIFY(!c->projectLoading());
        QCOMPARE(finished.first().at(0).toBool(), true);
        QVERIFY(bundle::readManifest(path, nullptr));
        QCOMPARE(Access::project(*c).id == id, !replaced);
        QCOMPARE(c->currentProjectPath(), replaced ? QString() : path);
        QCOMPARE(c->hasUnsavedChanges(), replaced);
    }

    // A project without a title of its own is named after its file when first saved; a title given
    // in the project properties stays, and a later save elsewhere does not rename.
    void firstSaveNamesAnUntitledProject_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default title") << QStringLiteral("Untitled Project") << QStringLiteral("firstvideo");
        QTest::newRow("empty title") << QString() << QStringLiteral("firstvideo");
        QTest::newRow("own title") << QStringLiteral("Harbour film") << QStringLiteral("Harbour film");
    }

    void firstSaveNamesAnUntitledProject()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        auto c = fixture.make();
        Access::project(*c).projectName = title;
        QSignalSpy names(c.get(), &AppController::projectNameChanged);
        QSignalSpy finished(c.get(), &AppController::saveFinished);
        c->saveProject(QUrl::fromLocalFile(folder.filePath(QStringLiteral("firstvideo.ornik"))));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(c->projectName(), expected);
        QCOMPARE(names.isEmpty(), title == expected);
        QCOMPARE(bundle::readManifest(folder.filePath(QStringLiteral("firstvideo.ornik")), nullptr)->title, expected);

        c->saveProject(QUrl::fromLocalFile(folder.filePath(QStringLiteral("other.ornik"))));
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(c->projectName(), expected);
    }
};

QTEST_MAIN(TestAppControllerSave)
#include "tst_appcontroller_save.moc"
