/*
 * Checks how text style edits, sent as maps, reach a clip: conversion and limits, the link to a
 * preset, undo steps, refused commands, and the map form of styles and presets. Tests that edit a
 * clip take a new controller from the fixture and write a small timeline straight into its
 * project, which leaves the undo stack empty. They then call the controller's command and compare
 * the clip's style, or the JSON of the whole project, with a value taken before the call.
 * Functions ending in _data supply the rows that the test of the same name fetches.
 */
#include "controller/AppController.h"
#include "controller/AppControllerStylesInternal.h"

#include "model/Project.h"
#include "model/TextPreset.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QTemporaryDir>
#include <QtNumeric>
#include <QtTest>

using namespace ornik;
using Access = AppControllerTestAccess;
using namespace controllertest;

namespace {

// Track 0: text clip "t"; track 1: subtitle clip "s"; track 2: image clip "i".
void styledTimeline(Project& project)
{
    Track text;
    text.type = TrackType::Text;
    text.clips = {clipOf("t", 0, 2 * kSecond, ClipType::Text)};
    Track subtitles;
    subtitles.type = TrackType::Subtitle;
    subtitles.clips = {clipOf("s", 0, 2 * kSecond, ClipType::Subtitle)};
    Track shapes;
    shapes.type = TrackType::Shape;
    shapes.clips = {clipOf("i", 0, 2 * kSecond, ClipType::Image)};
    // The whole track list is replaced, so the indexes 0 to 2 hold whatever the project contained
    // before. Index 3 is the first one out of range, which the refusal test relies on.
    project.tracks = {text, subtitles, shapes};
}

// A style whose enumerations are off their defaults, so that a fallback shows in the map.
TextStyle offDefaultStyle()
{
    // With the defaults in place, a rejected value that was ignored and one that fell back to the
    // default would look the same. Here align starts as left, so a result of "center" proves the
    // fallback.
    TextStyle style;
    style.align = TextAlign::Left;
    style.animIn.kind = TextAnimKind::Fade;
    style.animIn.ease = TextEase::Linear;
    style.wordHighlight.padding = 10.0;
    style.accent.highlight.radius = 9.0;
    return style;
}

// `map` with the value at "group/key" (or "key") replaced.
QVariantMap withValue(QVariantMap map, const QString& path, const QVariant& value)
{
    // A path without a slash ends the recursion. For "accent/highlight/padding" the function goes
    // through "accent", then "highlight", and replaces "padding" in the innermost map.
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() == 1) {
        map.insert(path, value);
        return map;
    }
    // QVariantMap holds nested maps by value, so a changed group has to be inserted again at each
    // level on the way out. A group that is absent starts as an empty map.
    map.insert(parts.first(), withValue(map.value(parts.first()).toMap(), parts.mid(1).join(QLatin1Char('/')), value));
    return map;
}

// The reference points into the controller's project. Fetch it again after an edit instead of
// keeping it across one, because the edit may replace the clip it refers to.
const TextStyle& styleOf(AppController& c, int track)
{
    return Access::project(c).tracks.at(track).clips.at(0).textStyle;
}

} // namespace

class TestAppControllerStyles : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    // Tests call make() on it themselves, so edits and undo entries of one row do not reach the
    // next.
    ControllerFixture fixture;

private slots:
    void initTestCase()
    {
        // Qt Test runs this slot before the others, so the settings location is in place before
        // the first controller is made. The folder is a member and therefore lasts until the test
        // object is destroyed.
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_styles"));
    }

    // Each row sends one patch and names the single value that should differ afterwards. The path
    // uses the "group/key" form of withValue, and the expected value is the one after conversion
    // and limiting.
    void textPatchIsConvertedAndLimited_data()
    {
        QTest::addColumn<QVariantMap>("patch");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("expected");

        const auto row = [](const char* name, const QVariantMap& patch, const char* path, const QVariant& expected) {
            QTest::newRow(name) << patch << QString::fromLatin1(path) << expected;
        };
        row("pixelSize above", {{"pixelSize", 2000}}, "pixelSize", 800);
        row("pixelSize below", {{"pixelSize", 3}}, "pixelSize", 8);
        // Text that is no number converts to 0 in Qt, which then rises to the lower limit of 8.
        row("pixelSize text", {{"pixelSize", "abc"}}, "pixelSize", 8);
        row("fontWeight below", {{"fontWeight", 50}}, "fontWeight", 100);
        row("lineHeight below", {{"lineHeight", 0.1}}, "lineHeight", 0.5);
        // NaN compares false with every bound, so a plain comparison could let it through; the
        // expected result is the lower limit.
        row("lineHeight NaN", {{"lineHeight", qQNaN()}}, "lineHeight", 0.5);
        row("shadowOpacity below", {{"shadowOpacity", -1}}, "shadowOpacity", 0.0);
        row("glowOpacity above", {{"glowOpacity", 7}}, "glowOpacity", 1.0);
        row("outlineWidth negative", {{"outlineWidth", -3}}, "outlineWidth", 0.0);
        // Letter spacing may be negative, unlike the outline width in the row above, where -3
        // becomes 0. The next row shows that it still has a lower bound, at -1e6.
        row("letterSpacing negative", {{"letterSpacing", -3}}, "letterSpacing", -3.0);
        row("letterSpacing far", {{"letterSpacing", -1e300}}, "letterSpacing", -1e6);
        row("shadowBlur far", {{"shadowBlur", 1e13}}, "shadowBlur", 1e6);
        row("fontFamily", {{"fontFamily", "Noto Sans"}}, "fontFamily", "Noto Sans");
        row("italic", {{"italic", true}}, "italic", true);
        // The clip starts with left, so "center" shows that an unknown name selects the default
        // and does not keep the old value. The animIn rows for kind and ease work the same way,
        // starting from fade and linear.
        row("align unknown", {{"align", "justify"}}, "align", "center");
        row("valign", {{"valign", "bottom"}}, "valign", "bottom");
        row("accent n", {{"accent", QVariantMap{{"n", 0}}}}, "accent/n", 1);
        row("accent phase", {{"accent", QVariantMap{{"phase", 99}}}}, "accent/phase", 16);
        row("accent sizeScale", {{"accent", QVariantMap{{"sizeScale", 10}}}}, "accent/sizeScale", 4.0);
        row("accent rule", {{"accent", QVariantMap{{"rule", "karaoke"}}}}, "accent/rule", "karaoke");
        row("animIn duration above", {{"animIn", QVariantMap{{"duration", 12}}}}, "animIn/duration", 10.0);
        // 1.9 us: the integer part, not the nearest microsecond.
        row("animIn duration truncated", {{"animIn", QVariantMap{{"duration", 0.0000019}}}}, "animIn/duration",
            0.000001);
        row("animOut stagger negative", {{"animOut", QVariantMap{{"stagger", -1}}}}, "animOut/stagger", 0.0);
        row("animIn kind unknown", {{"animIn", QVariantMap{{"kind", "spin"}}}}, "animIn/kind", "none");
        row("animIn ease unknown", {{"animIn", QVariantMap{{"ease", "bogus"}}}}, "animIn/ease", "easeOut");
        row("animOut order", {{"animOut", QVariantMap{{"order", "centerOut"}}}}, "animOut/order", "centerOut");
        row("wordHighlight padding", {{"wordHighlight", QVariantMap{{"padding", -2}}}}, "wordHighlight/padding",
            0.0);
        // Two groups deep: the patch names only the padding, and the highlight's other values,
        // such as the radius of 9 set beforehand, must survive the merge.
        row("accent highlight padding", {{"accent", QVariantMap{{"highlight", QVariantMap{{"padding", -2}}}}}},
            "accent/highlight/padding", 0.0);
        row("accent highlight colour", {{"accent", QVariantMap{{"highlight", QVariantMap{{"color", "#0f0"}}}}}},
            "accent/highlight/color", "#ff00ff00");
        // Colours read back as eight digits with alpha first, so the short "#F00" returns as
        // "#ffff0000".
        row("color short form", {{"color", "#F00"}}, "color", "#ffff0000");
        row("color with alpha", {{"boxColor", "#80ff0000"}}, "boxColor", "#80ff0000");
        // Any text replaces the colour; an unreadable one is invalid, which reads as opaque black.
        row("color unreadable", {{"color", "bogus"}}, "color", "#ff000000");
    }

    void textPatchIsConvertedAndLimited()
    {
        QFETCH(QVariantMap, patch);
        QFETCH(QString, path);
        QFETCH(QVariant, expected);
        auto controller = fixture.make();
        AppController& c = *controller;
        styledTimeline(Access::project(c));
        // The style is written directly, not through a command, so the starting point does not
        // depend on the code under test.
        Access::project(c).tracks[0].clips[0].textStyle = offDefaultStyle();
        // Taken as a map before the edit, since styleOf gives a reference into the project that is
        // about to change.
        const QVariantMap before = textStyleToMap(styleOf(c, 0));

        c.setTextStyle(0, 0, patch);

        // Only the patched field moved; every absent key kept its value.
        QCOMPARE(textStyleToMap(styleOf(c, 0)), withValue(before, path, expected));
    }

    void animationTimesAreWholeMicroseconds()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        styledTimeline(Access::project(c));
        // Seconds in the patch become whole microseconds in the style. The limits differ: a
        // duration of 12 s stops at 10 s, while a stagger of 5 s stops at 2 s. 0.0000019 s is 1.9
        // us and is stored as 1.
        c.setTextStyle(0, 0, {{"animIn", QVariantMap{{"duration", 12}, {"stagger", 0.0000019}}},
                              {"animOut", QVariantMap{{"duration", 0.0000019}, {"stagger", 5}}}});
        QCOMPARE(styleOf(c, 0).animIn.durationUs, TimeUs(10000000));
        QCOMPARE(styleOf(c, 0).animIn.staggerUs, TimeUs(1));
        QCOMPARE(styleOf(c, 0).animOut.durationUs, TimeUs(1));
        QCOMPARE(styleOf(c, 0).animOut.staggerUs, TimeUs(2000000));
    }

    // The patch and its expected changes are separate columns because a patch can change no value
    // and still cost the clip its preset link. Rows that keep the link are empty or hold just
    // align, valign and wordWrap.
    void presetLinkSurvivesOnlyLayoutPatches_data()
    {
        QTest::addColumn<QVariantMap>("patch");
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<bool>("sendWholeMap");
        QTest::addColumn<bool>("keepsPreset");

        const QVariantMap left{{"align", "left"}};
        QTest::newRow("align") << left << left << false << true;
        const QVariantMap layout{{"align", "right"}, {"valign", "top"}, {"wordWrap", false}};
        QTest::newRow("layout keys") << layout << layout << false << true;
        QTest::newRow("empty") << QVariantMap() << QVariantMap() << false << true;
        const QVariantMap leftItalic{{"align", "left"}, {"italic", true}};
        // One key outside the layout group is enough to drop the link, even when a layout key
        // comes with it.
        QTest::newRow("align and italic") << leftItalic << leftItalic << false << false;
        // The unknown key alters no visible value, yet the link goes: what counts is which keys
        // are present, not whether they have an effect.
        QTest::newRow("unknown key") << QVariantMap{{"nonsense", 1}} << QVariantMap() << false << false;
        QTest::newRow("group not a map") << QVariantMap{{"wordHighlight", "red"}} << QVariantMap() << false << false;
        // The whole map read back and sent again: every value survives, the preset link does not.
        QTest::newRow("whole style map") << QVariantMap() << QVariantMap() << true << false;
    }

    void presetLinkSurvivesOnlyLayoutPatches()
    {
        QFETCH(QVariantMap, patch);
        QFETCH(QVariantMap, changes);
        QFETCH(bool, sendWholeMap);
        QFETCH(bool, keepsPreset);
        auto controller = fixture.make();
        AppController& c = *controller;
        styledTimeline(Access::project(c));
        // The preset must come first, because it sets the packId whose survival is being tested.
        c.applyTextPreset(0, 0, QStringLiteral("title"));
        QCOMPARE(styleOf(c, 0).packId, QStringLiteral("title"));
        const QVariantMap before = textStyleToMap(styleOf(c, 0));
        if (sendWholeMap)
            patch = before;
        // Applying the preset has already added an undo entry, so the stack is counted from here
        // and not from zero.
        const int entries = Access::undoStack(c).count();

        c.setTextStyle(0, 0, patch);

        QVariantMap expected = before;
        // Inserting by key replaces top-level values, which is enough because the changes columns
        // contain no nested groups.
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            expected.insert(it.key(), it.value());
        // Set last so that it wins over the earlier value. In the whole-map row the patch itself
        // carries packId "title", and the result is still expected to be empty.
        expected.insert("packId", keepsPreset ? QStringLiteral("title") : QString());
        QCOMPARE(textStyleToMap(styleOf(c, 0)), expected);
        QCOMPARE(Access::undoStack(c).count(), entries + 1);
    }

    void everyTextStyleEditIsOneUndoStep_data()
    {
        QTest::addColumn<int>("track");
        QTest::addColumn<QVariantMap>("patch");

        QTest::newRow("text, change") << 0 << QVariantMap{{"pixelSize", 100}, {"accent", QVariantMap{{"n", 3}}}};
        // 64 is the default pixel size, so this patch changes nothing and still has to give one
        // undo step, as does the empty patch below.
        QTest::newRow("text, same value") << 0 << QVariantMap{{"pixelSize", 64}};
        QTest::newRow("text, empty patch") << 0 << QVariantMap();
        QTest::newRow("subtitle, change") << 1 << QVariantMap{{"color", "#123456"}};
    }

    void everyTextStyleEditIsOneUndoStep()
    {
        QFETCH(int, track);
        QFETCH(QVariantMap, patch);
        auto controller = fixture.make();
        AppController& c = *controller;
        styledTimeline(Access::project(c));
        // The JSON covers the whole project, so the comparison after undo also catches a side
        // effect outside the clip's style.
        const QJsonObject before = Access::project(c).toJson();
        QUndoStack& stack = Access::undoStack(c);

        c.setTextStyle(track, 0, patch);
        QCOMPARE(stack.count(), 1);
        QCOMPARE(stack.text(0), QStringLiteral("Edit text style"));

        c.undo();
        QCOMPARE(Access::project(c).toJson(), before);
    }

    void applyTextPresetReplacesTheWholeStyle()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        styledTimeline(Access::project(c));
        // Starting off the defaults makes a field that the preset failed to replace show up in the
        // comparison below.
        Access::project(c).tracks[1].clips[0].textStyle = offDefaultStyle();
        const QJsonObject before = Access::project(c).toJson();

        c.applyTextPreset(1, 0, QStringLiteral("karaoke-pop"));

        // The result is dereferenced without a check, so the id has to be one the catalogue knows.
        // The expected style then gets that id as packId, the link that later style edits may
        // clear.
        TextStyle expected = *textStyleForPresetId(QStringLiteral("karaoke-pop"));
        expected.packId = QStringLiteral("karaoke-pop");
        QCOMPARE(styleOf(c, 1), expected);
        QCOMPARE(Access::undoStack(c).count(), 1);
        QCOMPARE(Access::undoStack(c).text(0), QStringLiteral("Apply text preset"));
        c.undo();
        QCOMPARE(Access::project(c).toJson(), before);
    }

    void refusedStyleCommandsPushNothing()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        styledTimeline(Access::project(c));
        const QJsonObject before = Access::project(c).toJson();
        const QVariantMap patch{{"pixelSize", 100}};
        const QString title = QStringLiteral("title");

        // Track 2 holds an image clip, which has no text style to edit, although both of its
        // indexes are in range.
        c.setTextStyle(2, 0, patch); // image clip
        c.applyTextPreset(2, 0, title);
        c.applyTextPreset(0, 0, QStringLiteral("no-such-preset"));
        c.applyTextPreset(0, 0, QStringLiteral("Title")); // ids compare case-sensitively
        // One step past the end and one below zero, for the track and for the clip. Each track
        // holds a single clip, so clip index 1 is already out of range.
        for (const ClipRef& bad : {ClipRef{3, 0}, ClipRef{-1, 0}, ClipRef{0, 1}, ClipRef{0, -1}}) {
            c.setTextStyle(bad.trackIndex, bad.clipIndex, patch);
            c.applyTextPreset(bad.trackIndex, bad.clipIndex, title);
        }

        // Checked once after all the calls: a single entry pushed by one of them would make the
        // count differ from 0.
        QCOMPARE(Access::undoStack(c).count(), 0);
        QCOMPARE(Access::project(c).toJson(), before);
    }

    // Pins the defaults and the names of the keys. A key added to the map changes the size of 35,
    // so this test has to be updated together with the style.
    void defaultStyleMap()
    {
        const QVariantMap map = textStyleToMap(TextStyle());
        QCOMPARE(map.size(), 35);
        QCOMPARE(map.value("packId"), QVariant(QString()));
        QCOMPARE(map.value("fontFamily"), QVariant("Inter"));
        QCOMPARE(map.value("pixelSize"), QVariant(64));
        QCOMPARE(map.value("fontWeight"), QVariant(700));
        QCOMPARE(map.value("color"), QVariant("#ffffffff"));
        QCOMPARE(map.value("boxColor"), QVariant("#80000000"));
        QCOMPARE(map.value("align"), QVariant("center"));
        QCOMPARE(map.value("valign"), QVariant("middle"));
        QCOMPARE(map.value("wordWrap"), QVariant(true));
        QCOMPARE(map.value("lineHeight"), QVariant(1.2));
        // Times are in seconds in the map, while the style stores microseconds: 0.4 here stands
        // for 400000 us.
        const QVariantMap animIn{{"kind", "none"},  {"duration", 0.4},  {"ease", "easeOut"},
                                 {"unit", "block"}, {"stagger", 0.06}, {"order", "forward"}};
        QCOMPARE(map.value("animIn").toMap(), animIn);
        QCOMPARE(map.value("animOut").toMap(), animIn);
        const QVariantMap highlight{{"enabled", false}, {"color", "#ffe62828"}, {"padding", 6.0}, {"radius", 4.0}};
        QCOMPARE(map.value("wordHighlight").toMap(), highlight);
        const QVariantMap accent = map.value("accent").toMap();
        QCOMPARE(accent.size(), 10);
        QCOMPARE(accent.value("rule"), QVariant("none"));
        QCOMPARE(accent.value("n"), QVariant(2));
        QCOMPARE(accent.value("color"), QVariant("#ffffd640"));
        // The accent's highlight has the same defaults as wordHighlight, so one expected map
        // serves both.
        QCOMPARE(accent.value("highlight").toMap(), highlight);
    }

    void textPresetRowsFollowTheCatalogue()
    {
        auto controller = fixture.make();
        const QVariantList rows = controller->textPresets();
        const QList<TextPreset>& presets = textPresets();
        // The sizes come first because a failed QCOMPARE leaves the test, which keeps
        // presets.at(i) in range in the loop below.
        QCOMPARE(rows.size(), 19);
        QCOMPARE(presets.size(), 19);
        for (int i = 0; i < rows.size(); ++i) {
            const QVariantMap row = rows.at(i).toMap();
            // QVariantMap returns its keys in sorted order, so the expected list has to be
            // alphabetical.
            QCOMPARE(row.keys(), QStringList({"id", "label", "style"}));
            QCOMPARE(row.value("id").toString(), presets.at(i).id);
            QCOMPARE(row.value("label").toString(), presets.at(i).label);
            QCOMPARE(row.value("style").toMap(), textStyleToMap(presets.at(i).style));
        }
        // The loop compares the rows with the catalogue itself and would still pass if both were
        // reordered. These literal checks on the first, eleventh and last row fix the order.
        const auto idAndLabel = [&rows](int i) {
            const QVariantMap row = rows.at(i).toMap();
            return row.value("id").toString() + QLatin1Char('|') + row.value("label").toString();
        };
        QCOMPARE(idAndLabel(0), QStringLiteral("title|Title"));
        QCOMPARE(idAndLabel(10), QStringLiteral("one-word-color|One word colour"));
        QCOMPARE(idAndLabel(18), QStringLiteral("word-outline|Word outline"));
    }
};

// Supplies main() with an application object. The moc file is included below because the Q_OBJECT
// class is defined in this source and not in a header.
QTEST_MAIN(TestAppControllerStyles)
#include "tst_appcontroller_styles.moc"
