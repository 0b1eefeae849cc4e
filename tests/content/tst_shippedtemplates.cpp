// Every shipped effect template applied to a clip with a stored beat analysis: one undo step that adds
// the template's effects (or, for a cut-out template on a clip with a matte, its set of copies), and
// undo gives back the project as it was.
#include "addons/EffectCatalog.h"
#include "addons/EffectTemplateCatalog.h"
#include "controller/AppController.h"
#include "model/Project.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"
#include "TemplateBeats.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

const QString kContent = QStringLiteral(ORNIK_CONTENT_SOURCE_DIR);

} // namespace

// Each catalogue entry becomes one data row, and each row builds its own controller and project,
// so an edit made for one template cannot reach the next.
class TestShippedTemplates : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        useTestSettings(settingsDir.path(), QStringLiteral("tst_shippedtemplates"));
        // Effects load before templates because a template's layers are validated against the
        // effect catalogue.
        reloadEffectCatalog({QDir(kContent).filePath(QStringLiteral("effects"))});
        reloadEffectTemplateCatalog({QDir(kContent).filePath(QStringLiteral("effect-templates"))});
        // The count is exact, so shipping another template or dropping one means changing this
        // number. It also stops an empty catalogue from passing with no rows to run.
        QCOMPARE(effectTemplateCatalog().size(), 6);
    }

    void templatesApplyInOneStep_data()
    {
        QTest::addColumn<QString>("id");
        // Qt Test runs initTestCase before it asks for rows, so the catalogue is already filled
        // here.
        for (const EffectTemplateEntry& entry : effectTemplateCatalog())
            QTest::newRow(qPrintable(entry.id)) << entry.id;
    }

    void templatesApplyInOneStep()
    {
        QFETCH(QString, id);
        const EffectTemplateEntry* entry = effectTemplateForId(id);
        // A failed QVERIFY returns from the test, so the uses of entry below never meet a null
        // pointer.
        QVERIFY(entry);
        // Every layer of the package survived validation against the shipped effects.
        QVERIFY(!entry->layers.isEmpty() || !entry->tracks.isEmpty());
        const QDir packageDir(entry->packageDir);
        QVERIFY(QFile::exists(packageDir.filePath(QStringLiteral("template.json"))));

        std::unique_ptr<AppController> c = fixture.make();
        Clip clip = clipOf(QStringLiteral("subject"), 0, 4 * kSecond);
        clip.name = QStringLiteral("Subject");
        clip.path = QStringLiteral("/media/subject.mp4");
        clip.srcInUs = 0;
        clip.srcOutUs = 4 * kSecond;
        // Either sign marks a cut-out template: the segmentation flag or tracks of its own. Such a
        // clip gets a matte before the template is applied, which leads to the set of copies
        // checked below.
        const bool cutout = entry->requiresSegmentation || !entry->tracks.isEmpty();
        if (cutout) {
            clip.mask.shape = MaskShape::Matte;
            clip.mask.mattePath = QStringLiteral("/mattes/subject.mkv");
        }
        Track video;
        video.clips = {clip};
        Track audio;
        audio.type = TrackType::Audio;
        Project& p = Access::project(*c);
        p.tracks = {video, audio};
        p.width = 1920;
        p.height = 1080;
        p.fps = 30;
        Access::applyBeatAnalysis(*c, templateBeats(), 0.0, 10.0);
        // Taken after the direct edits and the stored beats, so undo has to bring back this
        // prepared state and not an empty project.
        const QJsonObject before = p.toJson();

        c->applyEffectTemplate(0, 0, id);
        // Exactly one step also means that the setup above left nothing on the undo stack.
        QCOMPARE(Access::undoStack(*c).count(), 1);
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Apply effect template"));
        QVERIFY(!Access::hasPendingTemplate(*c));
        const Project& after = Access::project(*c);
        // A cut-out adds tracks: with 3 clones the count is 2 + 2 + 3 = 7, the first 2 being the
        // video and audio tracks set up above.
        if (cutout) {
            // Foreground, the clones and the background above the subject.
            QCOMPARE(after.tracks.size(), 2 + 2 + entry->clones.count);
        } else {
            const Clip& applied = after.tracks.at(0).clips.at(0);
            QCOMPARE(applied.effects.size(), entry->layers.size());
            // Order matters as well as number: effect i must come from layer i. The size check
            // above returns on a mismatch, so at(i) stays in range.
            for (qsizetype i = 0; i < entry->layers.size(); ++i)
                QCOMPARE(applied.effects.at(i).catalogId, entry->layers.at(i).effectId);
            if (entry->speedPulse.enabled)
                QVERIFY(!applied.speedCurve.points.isEmpty());
        }
        Access::undoStack(*c).undo();
        // Comparing the serialised form covers every field that toJson writes, not just the tracks
        // and effects.
        QCOMPARE(Access::project(*c).toJson(), before);
    }
};

QTEST_MAIN(TestShippedTemplates)
#include "tst_shippedtemplates.moc"
