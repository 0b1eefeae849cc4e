/*
 * Checks cue lookup, sorting, word timing and packing against small cue lists whose times are in
 * microseconds. Some expected split times in the packing rows come from wordsFromCue, so a change
 * in how a cue is divided among its words moves both sides together. Fixed rows pin single rules,
 * a seeded generator checks that packing loses no word, and the last test repeats packing and word
 * lookup in parallel.
 */
#include "model/SubtitleCue.h"
#include "model/SubtitleWords.h"

#include <QFuture>
#include <QRandomGenerator>
#include <QtConcurrent>
#include <QtTest>

using namespace ornik;
using Cues = QList<SubtitleCue>;

namespace {

// Splits on spaces alone, so a line feed left inside a cue would keep two words glued together.
// The caller checks packed cues for line feeds before using this.
QString wordsText(const Cues& cues)
{
    QStringList words;
    for (const SubtitleCue& c : cues)
        words += c.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.join(QLatin1Char(' '));
}

} // namespace

class TestSubtitleCue : public QObject
{
    Q_OBJECT

private slots:
    void lookup();
    void wordTiming();
    void activeWord_data();
    void activeWord();
    void pack_data();
    void pack();
    void packKeepsWordsAndLimits();
    void concurrentUse();
};

void TestSubtitleCue::lookup()
{
    // The cues overlap from 500000 to 1000000. At 700000 both are active and the earlier list
    // entry wins.
    const Cues cues{{0, 1000000, "a"}, {500000, 2000000, "b"}};
    QCOMPARE(activeSubtitleCueAt(cues, 700000), &cues[0]);
    QCOMPARE(subtitleCueIndexAt(cues, 700000), 0);
    // The end is exclusive: at 1000000 the first cue is over and only the second still runs.
    QCOMPARE(activeSubtitleCueAt(cues, 1000000), &cues[1]);
    QCOMPARE(subtitleCueIndexAt(cues, 1000000), 1);
    QCOMPARE(activeSubtitleCueAt(cues, 2000000), nullptr);
    QCOMPARE(subtitleCueIndexAt(cues, 2000000), -1);
    QCOMPARE(subtitleCueIndexAt({}, 0), -1);
    QCOMPARE(subtitleCueIndexAt({{10, 10, "never"}}, 10), -1);

    QCOMPARE(subtitleClipName({}), QStringLiteral("Subtitles"));
    QCOMPARE(subtitleClipName({{}, {}, {}}), QStringLiteral("Subtitles (3)"));

    // Two cues start at 1 and stand in the wrong order, so sorting by start alone, with ties left
    // as they are, would fail here.
    Cues unsorted{{5, 9, "c"}, {1, 4, "b"}, {1, 2, "a"}};
    sortSubtitleCues(unsorted);
    QCOMPARE(unsorted, (Cues{{1, 2, "a"}, {1, 4, "b"}, {5, 9, "c"}}));
}

void TestSubtitleCue::wordTiming()
{
    // Time is shared by letters, not counting the space: 2 of 6 letters give 1000000 * 2 / 6 =
    // 333333, rounded down. The space goes to the front of the following word.
    const QList<TimedWord> two = wordsFromCue({0, 1000000, "aa bbbb"});
    QCOMPARE(two.size(), 2);
    QCOMPARE(two[0].text, QStringLiteral("aa"));
    QCOMPARE(two[0].startUs, TimeUs(0));
    QCOMPARE(two[0].endUs, TimeUs(333333));
    QCOMPARE(two[1].text, QStringLiteral(" bbbb"));
    QCOMPARE(two[1].startUs, TimeUs(333333));
    QCOMPARE(two[1].endUs, TimeUs(1000000));

    // Too short for its words: later words run past the end one microsecond at a time.
    const QList<TimedWord> five = wordsFromCue({0, 2, "a b c d e"});
    QCOMPARE(five.size(), 5);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(five[i].startUs, TimeUs(i));
        QCOMPARE(five[i].endUs, TimeUs(i + 1));
    }
    // The last word ends at the cue's end whatever its start, so here it starts at 4 and ends at
    // 2. Code that takes end minus start must expect a negative length.
    QCOMPARE(five[4].startUs, TimeUs(4));
    QCOMPARE(five[4].endUs, TimeUs(2));

    QVERIFY(wordsFromCue({0, 100, " \n\t "}).isEmpty());
    QCOMPARE(wordsFromCue({0, 100, "x  \n"}).size(), 1); // trailing whitespace belongs to no word
}

void TestSubtitleCue::activeWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<qint64>("t");
    QTest::addColumn<int>("index");

    QTest::newRow("second word") << "aa bbbb" << qint64(0) << qint64(1000000) << qint64(400000) << 1;
    QTest::newRow("first word") << "aa bbbb" << qint64(0) << qint64(1000000) << qint64(333332) << 0;
    // One microsecond after the row above: a word's start belongs to that word, not to the one
    // before.
    QTest::newRow("boundary") << "aa bbbb" << qint64(0) << qint64(1000000) << qint64(333333) << 1;
    QTest::newRow("before") << "aa bbbb" << qint64(0) << qint64(1000000) << qint64(-1) << -1;
    QTest::newRow("after end") << "aa bbbb" << qint64(0) << qint64(1000000) << qint64(5000000) << 1;
    QTest::newRow("empty span") << "aa bbbb" << qint64(500) << qint64(500) << qint64(500) << -1;
    QTest::newRow("blank") << "   " << qint64(0) << qint64(1000000) << qint64(10) << -1;
}

void TestSubtitleCue::activeWord()
{
    QFETCH(QString, text);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(qint64, t);
    QFETCH(int, index);
    QCOMPARE(activeWordIndexAt(text, start, end, t), index);
}

void TestSubtitleCue::pack_data()
{
    QTest::addColumn<Cues>("input");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<Cues>("expected");

    const Cues three{{0, 3000000, "one two three"}};
    // The third word opens the second cue, because "one two" has 7 characters and adding " three"
    // makes 13, over the limit of 8.
    const TimeUs threeStart = wordsFromCue(three[0])[2].startUs;
    QTest::newRow("one line") << three << 8 << 1
                              << Cues{{0, threeStart, "one two"}, {threeStart, 3000000, "three"}};
    QTest::newRow("two lines") << three << 8 << 2 << Cues{{0, 3000000, "one two three"}};

    // The silence here is 2 s, from 1000000 to 3000000; the 3 s lie between the two starts. One
    // microsecond more, as in the next row, keeps the cues apart.
    const Cues apart{{0, 1000000, "a"}, {3000000, 4000000, "b"}};
    QTest::newRow("pause of 3 s") << apart << 42 << 2 << Cues{{0, 4000000, "a b"}};
    const Cues further{{0, 1000000, "a"}, {3000001, 4000000, "b"}};
    QTest::newRow("pause over 3 s") << further << 42 << 2 << Cues{{0, 1000000, "a"}, {3000001, 4000000, "b"}};

    const Cues unsorted{{5000000, 6000000, "late"}, {0, 1000000, "early"}};
    // A limit of zero returns the input as it came, without even sorting it.
    QTest::newRow("no chars") << unsorted << 0 << 1 << unsorted;
    QTest::newRow("no lines") << unsorted << 10 << 0 << unsorted;
    // "early" has 5 characters against a limit of 4; the word is not cut but takes a cue of its
    // own.
    QTest::newRow("sorted output") << unsorted << 4 << 1
                                   << Cues{{0, 1000000, "early"}, {5000000, 6000000, "late"}};
    // Out of order and close enough to share a line: no word is lost.
    QTest::newRow("unsorted close") << Cues{{2000000, 3000000, "b"}, {0, 1000000, "a"}} << 42 << 1
                                    << Cues{{0, 3000000, "a b"}};
    // A cue drops out when it has no word, or when its start equals its end even though it has
    // text.
    QTest::newRow("blank dropped") << Cues{{0, 10, " \n "}, {20, 30, "x"}, {40, 40, "empty span"}} << 42 << 1
                                   << Cues{{20, 30, "x"}};
    QTest::newRow("line feed") << Cues{{0, 1000, "a\nb"}} << 42 << 1 << Cues{{0, 1000, "a b"}};
    QTest::newRow("long word alone") << Cues{{0, 2000, "abcdefghij k"}} << 4 << 1
                                     << Cues{{0, wordsFromCue({0, 2000, "abcdefghij k"})[1].startUs, "abcdefghij"},
                                             {wordsFromCue({0, 2000, "abcdefghij k"})[1].startUs, 2000, "k"}};
    QTest::newRow("empty") << Cues{} << 42 << 1 << Cues{};
}

void TestSubtitleCue::pack()
{
    QFETCH(Cues, input);
    QFETCH(int, maxChars);
    QFETCH(int, maxLines);
    QFETCH(Cues, expected);
    QCOMPARE(packSubtitleCues(input, maxChars, maxLines), expected);
}

// Generated sorted, non-overlapping cue lists packed as the transcriber does (42, 1).
void TestSubtitleCue::packKeepsWordsAndLimits()
{
    QRandomGenerator rng(7);
    // The last entry has 43 characters, one more than the limit used below, so rounds that draw it
    // exercise a word that cannot fit.
    const QStringList vocabulary{"a", "to", "the", "frame", "timeline", "keyframe", "ornamental", "x",
                                 "supercalifragilisticexpialidocious-and-more"};
    for (int round = 0; round < 200; ++round) {
        Cues cues;
        TimeUs t = 0;
        const int count = 1 + int(rng.bounded(12));
        for (int i = 0; i < count; ++i) {
            QStringList words;
            const int n = 1 + int(rng.bounded(9));
            for (int w = 0; w < n; ++w)
                words << vocabulary[int(rng.bounded(vocabulary.size()))];
            // The pause can reach almost 4.5 s, so it falls on both sides of the distance at which
            // cues are still joined.
            t += TimeUs(rng.bounded(4500000));
            const TimeUs length = 1 + TimeUs(rng.bounded(4000000));
            cues.append({t, t + length, words.join(rng.bounded(4) == 0 ? "\n" : " ")});
            t += length;
        }
        const Cues packed = packSubtitleCues(cues, 42, 1);
        for (qsizetype i = 0; i < packed.size(); ++i) {
            const SubtitleCue& c = packed[i];
            QVERIFY(!c.text.contains(QLatin1Char('\n')));
            QVERIFY2(c.text.size() <= 42 || !c.text.contains(QLatin1Char(' ')), qPrintable(c.text));
            QVERIFY(c.startUs < c.endUs);
            if (i > 0)
                QVERIFY(packed[i - 1].startUs <= c.startUs);
        }
        QString original;
        for (const SubtitleCue& c : cues)
            original += c.text + QLatin1Char(' ');
        // simplified() turns line feeds into spaces and trims the end, so both sides are plain
        // word sequences; a lost, repeated or reordered word shows up as a difference.
        QCOMPARE(wordsText(packed), original.simplified());
    }
}

// Word timing and packing from several threads at once, first use of the shared expression included.
void TestSubtitleCue::concurrentUse()
{
    const Cues cues{{0, 3000000, "one two three four five six seven eight nine ten"}, {4000000, 9000000, "eleven"}};
    const Cues expected = packSubtitleCues(cues, 12, 1);
    QList<QFuture<bool>> futures;
    for (int i = 0; i < 8; ++i) {
        // The tasks return a bool for the calling thread to check, as QVERIFY leaves its function
        // with a plain return, which does not fit a lambda returning bool.
        futures << QtConcurrent::run([&] {
            bool same = true;
            for (int n = 0; n < 200; ++n) {
                same = same && packSubtitleCues(cues, 12, 1) == expected;
                same = same && activeWordIndexAt(cues[0].text, 0, 3000000, 2999999) == 9;
            }
            return same;
        });
    }
    for (QFuture<bool>& f : futures)
        QVERIFY(f.result());
}

QTEST_GUILESS_MAIN(TestSubtitleCue)
#include "tst_subtitlecue.moc"
