/*
 * Sends numbers and parameter keys through the controller's editing commands and checks what
 * reaches the project document. initTestCase() first fills the transition, effect and audio effect
 * catalogs, because the projects from make() refer to their ids and the expected ranges come from
 * them. The table tests then run one command per row on a new project, commit any preview, and
 * compare undo steps, message and saved JSON. Further tests pin exact clamped values, refuse
 * unknown keys, and mix sound through the whole audio effect catalog with extreme parameters.
 */
#include "controller/AppController.h"

#include "addons/EffectCatalog.h"
#include "addons/TransitionCatalog.h"
#include "audio/AudioEffectCatalog.h"
#include "model/Project.h"
#include "model/Transition.h"

#include "ClipOpsTestSetup.h"
#include "SoundMixCheck.h"
#include "addons/TestPackageFiles.h"
#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace ornik;
using namespace clipops;
using Access = AppControllerTestAccess;
using Command = std::function<void(AppController&, double)>;
using KeyCommand = std::function<void(AppController&, const QString&)>;

// Both function types are columns of test tables, which addColumn and QFETCH can handle only for
// types known to Qt's metatype system.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(KeyCommand)

namespace {

// Every number of a JSON value, depth first.
void collectNumbers(const QJsonValue& value, QList<double>& numbers)
{
    // Strings, booleans and nulls fall through all three branches and add nothing, so a null has
    // to be found by other means, as largestNumber() does in the text.
    if (value.isDouble()) {
        numbers.append(value.toDouble());
    } else if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            collectNumbers(item, numbers);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // Only the values are visited, so a number is reported without its key.
        for (auto it = object.begin(); it != object.end(); ++it)
            collectNumbers(it.value(), numbers);
    }
}

// The largest magnitude in the project document; NaN and infinities are written as null, so a null
// where a number belongs counts as infinite.
double largestNumber(const Project& project)
{
    QList<double> numbers;
    const QJsonObject json = project.toJson();
    collectNumbers(json, numbers);
    double largest = 0.0;
    // A NaN would slip through here: std::max(largest, NaN) keeps largest, since a comparison with
    // NaN is false. The search for null below catches it.
    for (const double n : std::as_const(numbers))
        largest = std::max(largest, std::abs(n));
    // Compact output puts no space after a colon or comma, so three patterns cover the places a
    // null can stand: {"x":null}, [null,1] and [1,null].
    const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Compact);
    return text.contains(":null") || text.contains("[null") || text.contains(",null") ? qInf() : largest;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

// Numbers from QML enter the project only as numbers it can hold: NaN and infinities are refused (the
// command changes nothing and says "Invalid value"), other numbers are kept within the range of what they
// set, and a parameter key that nothing declares is refused.
class TestAppControllerCommandValues : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Holds the manifests written by initTestCase(). It is a member, so the directory lasts as
    // long as the test object.
    QTemporaryDir packages;
    ControllerFixture fixture;

    // Track 0 (video): "a" on [0, 5 s) with x keys at 0 and 1 s, the effect "tint" and the audio effect
    // "eq3"; "b" on [5 s, 10 s); the transition "t" of kind "soft_wipe" between them. Track 1 (text):
    // "title" on [0, 5 s). Track 2 (shape): "box" on [0, 5 s).
    std::unique_ptr<AppController> make()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Clip a = controllertest::clipOf("a", 0, 5 * kSecond);
        // previewMoveClipKeyframe in the table moves the key at 1 s to 2 s, and the tangent
        // commands edit the key at 0, so both keys must exist.
        a.x.setKeyframe(0, 1.0);
        a.x.setKeyframe(kSecond, 2.0);
        Effect tint;
        // The id must be one that initTestCase() loads, because the catalog entry declares the
        // parameter keys and their ranges.
        tint.name = tint.catalogId = QStringLiteral("tint");
        // Lies strictly between the declared bounds 0 and 1. A huge number clamped to either end
        // therefore still changes the value and gives the one undo step that values() expects.
        tint.parameters.insert(QStringLiteral("amount"), 0.5);
        a.effects = {tint};
        Effect eq;
        eq.name = eq.catalogId = QStringLiteral("eq3");
        // Inside the range of -24 to 24 that clampedToTheirRange() checks, and equal to neither
        // end, for the same reason as "amount".
        eq.parameters.insert(QStringLiteral("low"), 6.0);
        a.audioEffects = {eq};
        Clip title = controllertest::clipOf("title", 0, 5 * kSecond, ClipType::Text);
        Clip box = controllertest::clipOf("box", 0, 5 * kSecond, ClipType::Shape);
        // "b" starts exactly where "a" ends, which gives the transition a cut to sit on.
        Track video = trackOf(TrackType::Video, {a, controllertest::clipOf("b", 5 * kSecond, 5 * kSecond)});
        Transition t;
        t.id = QStringLiteral("t");
        t.kind = QStringLiteral("soft_wipe");
        t.fromClipId = QStringLiteral("a");
        t.toClipId = QStringLiteral("b");
        t.durationUs = 500000;
        video.transitions = {t};
        // The order of the tracks fixes the indices used in the tables: 0 for video, 1 for text, 2
        // for shape.
        build(c, {video, trackOf(TrackType::Text, {title}), trackOf(TrackType::Shape, {box})});
        c.setAutoKeyEnabled(true);
        return controller;
    }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_commandvalues"));
        QJsonObject transition = test::transitionManifest(QStringLiteral("soft_wipe"));
        // Declares "softness" with the range 0 to 1, replacing any "parameters" entry the helper's
        // manifest may have. Without it setTransitionParam would have no declared key to set.
        transition.insert("parameters", QJsonArray{QJsonObject{{"key", "softness"}, {"min", 0}, {"max", 1}}});
        QVERIFY(test::writeTransitionPackage(packages.filePath("transitions/soft_wipe"), transition));
        // Has to follow the write above, since the catalog is read from that directory.
        reloadTransitionCatalog({packages.filePath("transitions")});
        QVERIFY(test::writeEffectManifest(
            packages.filePath("effects"), "tint",
            QJsonObject{{"backend", "compositor"},
                        {"id", "tint"},
                        {"parameters", QJsonArray{QJsonObject{{"key", "amount"}, {"min", 0}, {"max", 1}}}}}));
        reloadEffectCatalog({packages.filePath("effects")});
        // Audio effects come from the content directory of the source tree and not from manifests
        // made here, so the tests see the real keys and ranges.
        reloadAudioEffectCatalog({QDir(QStringLiteral(ORNIK_CONTENT_SOURCE_DIR)).filePath("audio-effects")});
        // Stops early if an id did not load. Otherwise the refusals expected in undeclaredKeys()
        // could come from an unknown effect instead of an unknown key.
        QVERIFY(transitionDefForId("soft_wipe") && effectDefForId("tint") && audioEffectDefForId("eq3"));
    }

    void values_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<double>("value");

        // The indices and ids match the project from make(). Times and the remaining arguments are
        // ordinary numbers, so the outcome depends on v alone.
        const QList<QPair<const char*, Command>> commands{
            {"setClipKeyframe opacity", [](AppController& c, double v) { c.setClipKeyframe(0, 0, "opacity", 0.5, v); }},
            {"setClipKeyframe volume", [](AppController& c, double v) { c.setClipKeyframe(0, 0, "volume", 0.5, v); }},
            {"setClipKeyframe effect", [](AppController& c, double v) { c.setClipKeyframe(0, 0, "fx.0.amount", 0.5, v); }},
            {"previewSetClipKeyframe", [](AppController& c, double v) { c.previewSetClipKeyframe(0, 0, "x", 0.0, v); }},
            {"previewMoveClipKeyframe", [](AppController& c, double v) { c.previewMoveClipKeyframe(0, 0, "x", 1, 2, v); }},
            {"previewSetClipPosition x", [](AppController& c, double v) { c.previewSetClipPosition(0, 0, v, 0); }},
            {"previewSetClipPosition y", [](AppController& c, double v) { c.previewSetClipPosition(0, 0, 0, v); }},
            {"previewSetClipSize", [](AppController& c, double v) { c.previewSetClipSize(0, 0, 100, v); }},
            {"previewSetClipRect", [](AppController& c, double v) { c.previewSetClipRect(0, 0, 0, 0, v, 100); }},
            {"previewSetTextRect", [](AppController& c, double v) { c.previewSetTextRect(1, 0, v, 0, 100, 50, 90); }},
            {"previewSetClipRotation", [](AppController& c, double v) { c.previewSetClipRotation(0, 0, v); }},
            {"setKeyframeTangents dx", [](AppController& c, double v) { c.setKeyframeTangents(0, 0, "x", 0, 0, 0, v, 0, false); }},
            {"setKeyframeTangents dy", [](AppController& c, double v) { c.setKeyframeTangents(0, 0, "x", 0, 0, 0, 0.1, v, false); }},
            {"previewSetKeyframeTangents", [](AppController& c, double v) {
                 // This row opens the preview drag itself and gives it a name, and values() closes
                 // it with commitPreviewDrag(). The other preview rows call their command
                 // directly.
                 c.beginPreviewDrag("Edit keyframe curve");
                 c.previewSetKeyframeTangents(0, 0, "x", 0, v, v, v, v, true);
             }},
            {"setEffectParam", [](AppController& c, double v) { c.setEffectParam(0, 0, 0, "amount", v); }},
            {"previewSetEffectParam", [](AppController& c, double v) { c.previewSetEffectParam(0, 0, 0, "amount", v); }},
            {"setAudioEffectParam", [](AppController& c, double v) { c.setAudioEffectParam(0, 0, 0, "low", v); }},
            {"previewSetAudioEffectParam", [](AppController& c, double v) { c.previewSetAudioEffectParam(0, 0, 0, "low", v); }},
            {"setTransitionParam", [](AppController& c, double v) { c.setTransitionParam(0, "t", "softness", v); }},
            {"previewSetTransitionParam", [](AppController& c, double v) { c.previewSetTransitionParam(0, "t", "softness", v); }},
            {"setClipMask", [](AppController& c, double v) { c.setClipMask(0, 0, {{"shape", "ellipse"}, {"w", v}}); }},
            {"setClipMask point", [](AppController& c, double v) {
                 // The number sits two lists deep, so a check of the top-level map entries alone
                 // would miss it.
                 c.setClipMask(0, 0, {{"shape", "freeform"}, {"points", QVariantList{QVariantList{0.5, v}}}});
             }},
            {"previewSetClipMask", [](AppController& c, double v) { c.previewSetClipMask(0, 0, {{"shape", "star"}, {"feather", v}}); }},
            {"setShapeStyle", [](AppController& c, double v) { c.setShapeStyle(2, 0, {{"gradientAngle", v}}); }},
            {"setTextStyle letterSpacing", [](AppController& c, double v) { c.setTextStyle(1, 0, {{"letterSpacing", v}}); }},
            {"setTextStyle shadowBlur", [](AppController& c, double v) { c.setTextStyle(1, 0, {{"shadowBlur", v}}); }},
            {"setTextStyle highlight", [](AppController& c, double v) {
                 // Here the number is nested in two inner maps, under "accent" and then
                 // "highlight".
                 c.setTextStyle(1, 0, {{"accent", QVariantMap{{"highlight", QVariantMap{{"radius", v}}}}}});
             }},
            {"setClipSpeed", [](AppController& c, double v) { c.setClipSpeed(0, 0, v); }},
            {"previewSetClipSpeed", [](AppController& c, double v) { c.previewSetClipSpeed(0, 0, v); }},
            {"applyCanvasCrop x", [](AppController& c, double v) { c.applyCanvasCrop(v, 0, 100, 100); }},
            {"applyCanvasCrop y", [](AppController& c, double v) { c.applyCanvasCrop(0, v, 100, 100); }},
            {"applyCanvasCrop width", [](AppController& c, double v) { c.applyCanvasCrop(0, 0, v, 100); }},
        };
        // 1e13 is finite but larger than kMaxTimelineUs, so storing it unclamped would break the
        // bound in values(). -1e300 does the same on the negative side, as largestNumber()
        // compares magnitudes.
        const QList<QPair<const char*, double>> values{
            {"NaN", kNaN}, {"+Inf", kInf}, {"-Inf", -kInf}, {"1e13", 1e13}, {"-1e300", -1e300}};
        // 32 commands by 5 values give 160 rows, of which 96 expect a refusal and 64 a clamped
        // edit.
        for (const auto& [name, command] : commands) {
            for (const auto& [valueName, value] : values)
                QTest::addRow("%s %s", name, valueName) << command << value;
        }
    }

    // A number that is none: nothing changes, no step, "Invalid value". Any other number: one step, the
    // document holds no number beyond the timeline's bound (a handle may reach that far), and it reads
    // back as it was written.
    void values()
    {
        QFETCH(Command, command);
        QFETCH(double, value);
        auto controller = make();
        AppController& c = *controller;
        const EditProbe probe(c);
        // Counted after make(), so steps that the setup may have pushed do not matter.
        const int steps = Access::undoStack(c).count();

        command(c, value);
        // Called for direct commands too. For a preview it creates the undo step, and for a direct
        // command it must add none, since exactly one step is expected below.
        c.commitPreviewDrag();
        if (!std::isfinite(value)) {
            probe.expectNothing();
            QCOMPARE(c.lastMessage(), QStringLiteral("Invalid value"));
            QCOMPARE(c.lastMessageKind(), QStringLiteral("error"));
            return;
        }
        // Fails both when the edit was dropped and when one call was split into several steps.
        QCOMPARE(Access::undoStack(c).count(), steps + 1);
        QVERIFY2(largestNumber(Access::project(c)) <= double(kMaxTimelineUs),
                 qPrintable(QStringLiteral("largest number %1").arg(largestNumber(Access::project(c)))));
        const QJsonObject saved = Access::project(c).toJson();
        QString error;
        // If the reader clamped or dropped something that the command had let in, the second
        // document would differ from the first.
        QCOMPARE(Project::fromJson(saved, &error).toJson(), saved);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void clampedToTheirRange()
    {
        auto controller = make();
        AppController& c = *controller;
        // The time 0.5 is in seconds while keyframes are stored by microsecond, hence the lookup
        // at 500000. The value 7.0 comes down to 1.0, the top of the opacity range.
        c.setClipKeyframe(0, 0, "opacity", 0.5, 7.0);
        QCOMPARE(clipAt(c, 0, 0).opacity.keyframes.value(500000).value, 1.0);
        c.setClipKeyframe(0, 0, "volume", 0.5, -3.0);
        QCOMPARE(clipAt(c, 0, 0).volume.keyframes.value(500000).value, 0.0);
        // 1e9 and then -1e9 show both ends of the range for "low", 24 and -24.
        c.setAudioEffectParam(0, 0, 0, "low", 1e9);
        QCOMPARE(clipAt(c, 0, 0).audioEffects.at(0).parameters.value("low"), QVariant(24.0));
        c.setAudioEffectParam(0, 0, 0, "low", -1e9);
        QCOMPARE(clipAt(c, 0, 0).audioEffects.at(0).parameters.value("low"), QVariant(-24.0));
        // The lower bound 0 comes from the "tint" manifest written in initTestCase(), so -2.0 is
        // stored as 0.0.
        c.setEffectParam(0, 0, 0, "amount", -2.0);
        QCOMPARE(clipAt(c, 0, 0).effects.at(0).parameters.value("amount"), QVariant(0.0));
        // One call tests both ends: width 0.0 is raised to 1, and height 1e12 is cut to 1e6. The
        // result is read after the commit.
        c.previewSetClipSize(0, 0, 0.0, 1e12);
        c.commitPreviewDrag();
        QCOMPARE(clipAt(c, 0, 0).width.keyframes.first().value, 1.0);
        QCOMPARE(clipAt(c, 0, 0).height.keyframes.first().value, 1e6);
    }

    void undeclaredKeys_data()
    {
        QTest::addColumn<KeyCommand>("command");
        QTest::addColumn<QString>("key");
        // The value sent is 0.5 throughout, which is inside the ranges used here, so only the key
        // can cause a refusal.
        const QList<QPair<const char*, KeyCommand>> commands{
            {"setEffectParam", [](AppController& c, const QString& k) { c.setEffectParam(0, 0, 0, k, 0.5); }},
            {"previewSetEffectParam", [](AppController& c, const QString& k) { c.previewSetEffectParam(0, 0, 0, k, 0.5); }},
            {"setAudioEffectParam", [](AppController& c, const QString& k) { c.setAudioEffectParam(0, 0, 0, k, 0.5); }},
            {"previewSetAudioEffectParam",
             [](AppController& c, const QString& k) { c.previewSetAudioEffectParam(0, 0, 0, k, 0.5); }},
            {"setTransitionParam", [](AppController& c, const QString& k) { c.setTransitionParam(0, "t", k, 0.5); }},
            {"previewSetTransitionParam",
             [](AppController& c, const QString& k) { c.previewSetTransitionParam(0, "t", k, 0.5); }},
            {"setClipKeyframe", [](AppController& c, const QString& k) {
                 // Effect parameters are addressed by a path, here "fx.0." and the key.
                 // "undeclared" gives "fx.0.undeclared". The empty key becomes "fx.0.amount.", a
                 // declared name with a trailing dot, which must not be taken for "amount".
                 c.setClipKeyframe(0, 0, QStringLiteral("fx.0.") + (k.isEmpty() ? QStringLiteral("amount.") : k), 0, 0.5);
             }},
            {"previewSetClipKeyframe", [](AppController& c, const QString& k) {
                 c.previewSetClipKeyframe(0, 0, QStringLiteral("fx.0.") + (k.isEmpty() ? QStringLiteral("amount.") : k),
                                          0, 0.5);
             }},
        };
        // 8 commands by 2 keys give 16 rows.
        for (const auto& [name, command] : commands) {
            QTest::addRow("%s undeclared", name) << command << QStringLiteral("undeclared");
            QTest::addRow("%s empty", name) << command << QString();
        }
    }

    void undeclaredKeys()
    {
        QFETCH(KeyCommand, command);
        QFETCH(QString, key);
        auto controller = make();
        AppController& c = *controller;
        const EditProbe probe(c);
        command(c, key);
        c.commitPreviewDrag();
        probe.expectNothing();
        // For an empty key the test asks only that nothing changes, and leaves the message open.
        if (!key.isEmpty()) {
            QCOMPARE(c.lastMessage(), QStringLiteral("Invalid value"));
            QCOMPARE(c.lastMessageKind(), QStringLiteral("error"));
        }
    }

    // The 26 shipped audio effects in a row on a tone, every parameter set to the worst numbers a caller
    // can send: refused or kept within its range, so the sound stays finite.
    void everyAudioEffectStaysFinite()
    {
        // The helper returns an empty path when it has no file to offer, and the test then fails
        // here and not later in the mix.
        const QString video = soundmix::videoWithSound();
        QVERIFY(!video.isEmpty());
        auto controller = make();
        AppController& c = *controller;
        Clip tone = controllertest::clipOf("tone", 0, 900000, ClipType::Audio);
        tone.path = video;
        // Replaces the project from make(), so clip 0, 0 is now "tone" and starts without effects.
        build(c, {trackOf(TrackType::Audio, {tone})});
        const QList<AudioEffectEntry>& catalog = audioEffectCatalog();
        // The number is fixed on purpose of the check: adding or removing a shipped audio effect
        // means changing it here and below.
        QCOMPARE(catalog.size(), 26);
        for (const AudioEffectEntry& entry : catalog)
            c.addAudioEffect(0, 0, entry.id);
        // Confirms that each add succeeded. The loop below relies on it, because it uses the
        // position in the catalog as the effect's index on the clip.
        QCOMPARE(clipAt(c, 0, 0).audioEffects.size(), 26);

        // The passes share one clip, so a refused NaN or infinity leaves the parameters as they
        // stood before. 1e300 and -1e300 then push them to the ends of their ranges, and 0.0 tries
        // the value most likely to end up as a divisor.
        for (const double worst : {kNaN, kInf, -kInf, 1e300, -1e300, 0.0}) {
            for (int e = 0; e < catalog.size(); ++e) {
                for (const EffectParamSpec& spec : catalog.at(e).parameters)
                    c.setAudioEffectParam(0, 0, e, spec.key, worst);
            }
            // Mixed only after all effects have their new parameters, so the extremes act together
            // along the chain. 48000 * 8 / 10 is 38400, exact in integers.
            const std::vector<float> mix = soundmix::mixOver(Access::project(c), 0, 48000 * 8 / 10);
            // One NaN or infinite sample is enough to fail, and the message names the number that
            // was being sent.
            QVERIFY2(std::all_of(mix.begin(), mix.end(), [](float s) { return std::isfinite(s); }),
                     qPrintable(QStringLiteral("worst value %1").arg(worst)));
        }
    }
};

// The controller is tested without a GUI application. The .moc file has to be included here, as
// the class with Q_OBJECT is not in a header.
QTEST_GUILESS_MAIN(TestAppControllerCommandValues)

#include "tst_appcontroller_commandvalues.moc"
