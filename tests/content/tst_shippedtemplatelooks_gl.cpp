// Every shipped effect template that works on a whole clip, applied through the controller to a picture
// with a stored beat analysis and composed as the export composes it, judged by what its name says: the
// picture pulses at each of its events (beats, bars or hits), as strongly late in the clip as early, and
// rests between a pulse's fall and the next event.
#include "addons/EffectCatalog.h"
#include "addons/EffectTemplateCatalog.h"
#include "controller/AppController.h"
#include "model/Project.h"
#include "render/FrameCompositor.h"
#include "render/GpuCompositor.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include "GlTestMain.h"
#include "NamedCases.h"
#include "TemplateBeats.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

const QString kContent = QStringLiteral(ORNIK_CONTENT_SOURCE_DIR);
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr TimeUs kClip = 10 * kSecond;

// The times of a template's events in seconds: beats, the first beat of each bar, or onsets.
QList<double> eventsOf(const QString& sync)
{
    const AudioBeatAnalysis a = templateBeats();
    QList<double> times;
    for (qsizetype i = 0; i < a.beats.size(); ++i) {
        if (sync == QLatin1String("beat") || (sync == QLatin1String("bar") && i % a.beatsPerBar == 0))
            times.append(a.beats.at(i));
    }
    if (sync == QLatin1String("onset")) {
        for (const AudioOnset& onset : a.onsets)
            times.append(onset.seconds);
    }
    return times;
}

// Mid-grey squares of two shades with dark lines: detail for a zoom, a shake, a split or a glow to move.
QImage detailPicture()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int y = 0; y < kHeight; y += 40) {
        for (int x = 0; x < kWidth; x += 40)
            painter.fillRect(x, y, 40, 40, ((x + y) / 40) % 2 ? QColor(150, 110, 90) : QColor(90, 120, 150));
    }
    painter.setPen(QPen(QColor(20, 20, 20), 3));
    for (int x = 20; x < kWidth; x += 80)
        painter.drawLine(x, 0, x + 40, kHeight);
    return image;
}

} // namespace

class TestShippedTemplateLooks : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString picture_;
    ControllerFixture fixture_;

    // The project of a controller that applied the template to a 10 s picture clip with beats.
    Project appliedTo(const QString& id, bool withTemplate = true)
    {
        std::unique_ptr<AppController> c = fixture_.make();
        Clip clip = clipOf(QStringLiteral("picture"), 0, kClip);
        clip.type = ClipType::Image;
        clip.path = picture_;
        clip.srcInUs = 0;
        clip.srcOutUs = kClip;
        Track video;
        video.clips = { clip };
        Track audio;
        audio.type = TrackType::Audio;
        Project& p = Access::project(*c);
        p.tracks = { video, audio };
        p.width = kWidth;
        p.height = kHeight;
        p.fps = 30;
        Access::applyBeatAnalysis(*c, templateBeats(), 0.0, 10.0);
        if (withTemplate)
            c->applyEffectTemplate(0, 0, id);
        return Access::project(*c);
    }

    QImage frameOf(const Project& project, double seconds) const
    {
        FrameCompositor compositor;
        compositor.project = &project;
        return compositor.compositeAt(TimeUs(seconds * kSecond)).convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        useTestSettings(dir_.path(), QStringLiteral("tst_shippedtemplatelooks_gl"));
        qputenv("ORNIK_NO_VAAPI", "1");
        QVERIFY(GpuCompositor::isAvailable());
        picture_ = dir_.filePath(QStringLiteral("detail.png"));
        QVERIFY(detailPicture().save(picture_));
        reloadEffectCatalog({ QDir(kContent).filePath(QStringLiteral("effects")) });
        reloadEffectTemplateCatalog({ QDir(kContent).filePath(QStringLiteral("effect-templates")) });
        QCOMPARE(effectTemplateCatalog().size(), 6);
    }

    void pulsesAtEveryEvent_data()
    {
        QTest::addColumn<QString>("id");
        for (const EffectTemplateEntry& entry : effectTemplateCatalog()) {
            if (!entry.requiresSegmentation && entry.tracks.isEmpty())
                QTest::newRow(qPrintable(entry.id)) << entry.id;
        }
    }

    void pulsesAtEveryEvent()
    {
        QFETCH(QString, id);
        const EffectTemplateEntry* entry = effectTemplateForId(id);
        QVERIFY(entry);

        const Project applied = appliedTo(id);
        QVERIFY(!applied.tracks.at(0).clips.at(0).effects.isEmpty());

        const auto frameAt = [&](double seconds) { return frameOf(applied, seconds); };
        // How far the picture moves from just before an event to just after it.
        const auto pulseAt = [&](double seconds) {
            return namedcases::difference(frameAt(seconds - 0.1), frameAt(seconds + 0.01));
        };
        const QList<double> events = eventsOf(entry->sync);
        QVERIFY(events.size() > 2);
        const double early = pulseAt(events.at(1));
        QVERIFY2(early > 4.0, qPrintable(QStringLiteral("the first pulse moves the picture by %1").arg(early)));
        for (qsizetype i = 2; i < events.size(); ++i) {
            const double pulse = pulseAt(events.at(i));
            QVERIFY2(pulse > early / 2, qPrintable(QStringLiteral("the pulse at %1 s moves the picture by %2, the first by %3")
                                                       .arg(events.at(i)).arg(pulse).arg(early)));
            // Once a pulse has fallen back the picture rests until the next event: it does not build up to it.
            const double drift = namedcases::difference(frameAt(events.at(i) - 0.1), frameAt(events.at(i) - 0.01));
            QVERIFY2(drift < 1.0, qPrintable(QStringLiteral("in the 90 ms before the event at %1 s the picture moves by %2")
                                                 .arg(events.at(i)).arg(drift)));
        }
    }

    // A template named only for its pulses leaves the clip's own picture between them.
    void restsAsTheClip_data()
    {
        QTest::addColumn<QString>("id");
        for (const char* id : { "beat_zoom_pulse", "beat_flash", "bar_shake" })
            QTest::newRow(id) << QString::fromLatin1(id);
    }

    void restsAsTheClip()
    {
        QFETCH(QString, id);
        const QImage plain = frameOf(appliedTo(id, false), 1.4);
        const double off = namedcases::difference(frameOf(appliedTo(id), 1.4), plain);
        QVERIFY2(off < 1.0, qPrintable(QStringLiteral("between events the picture differs from the clip's by %1").arg(off)));
    }
};

ORNIK_GL_TEST_MAIN(TestShippedTemplateLooks)
#include "tst_shippedtemplatelooks_gl.moc"
