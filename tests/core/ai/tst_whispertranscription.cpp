// Token choice and the text tests of the speech engine's decoding, on synthetic logit rows and texts.
#include "ai/WhisperSampler.h"
#include "ai/WhisperText.h"
#include "ai/WhisperTokens.h"

#include "ChildProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace ornik;
using namespace ornik::WhisperTokens;

namespace {

using Logits = QList<QPair<int, float>>;
// As a logit this gives a softmax weight of zero, so the id can be neither the largest nor drawn
// while a finite one remains.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Timestamp ids follow each other in steps of 0.02 seconds: ts(0.72) is kFirstTimestamp + 36.
// Rounding matters because the quotient of two such decimals can fall just short of the whole
// number.
int ts(double seconds)
{
    return kFirstTimestamp + int(std::lround(seconds / 0.02));
}

// A logit row of -inf except the listed ids.
std::vector<float> row(const Logits& values, float rest = -kInf)
{
    // One logit per id of the whole vocabulary, since the sampler gets a bare pointer and indexes
    // it by id.
    std::vector<float> logits(kVocabularySize, rest);
    for (const auto& [id, value] : values)
        logits[size_t(id)] = value;
    return logits;
}

// The model's suppression: id 220 and the no-timestamps token; ts(0.72) may not open a window.
std::vector<uint8_t> mask()
{
    // One byte per id; 1 means the id may not be chosen at any step.
    std::vector<uint8_t> m(kVocabularySize, 0);
    m[220] = 1;
    m[kNoTimestamps] = 1;
    return m;
}
// Applied on top of the mask, and only when `first` is true: later rows with `first` false do
// choose the end of text.
const std::vector<int> kFirstStep { 220, kEndOfText, ts(0.72) };

} // namespace

// Needs neither a model nor the runtime: token choice runs on made-up logit rows, the clock and
// repetition checks on plain strings. Most cases are data rows, while sampledShares looks at the
// spread of many draws and compressionRatioMatchesZlib asks an outside program for the expected
// numbers.
class TestWhisperTranscription : public QObject
{
    Q_OBJECT

private slots:
    void sampleToken_data();
    void sampleToken();
    void sampledShares();
    void formatClock_data();
    void formatClock();
    void compressionRatioMatchesZlib();
    void degenerate_data();
    void degenerate();
};

void TestWhisperTranscription::sampleToken_data()
{
    // `rest` fills the ids not listed, `tokens` are those already chosen, and `minTimestamp` is
    // the lowest timestamp id allowed. Temperature 0 takes the largest logit; above 0 the token is
    // drawn from the softmax.
    QTest::addColumn<Logits>("logits");
    QTest::addColumn<float>("rest");
    QTest::addColumn<QList<int>>("tokens");
    QTest::addColumn<int>("minTimestamp");
    QTest::addColumn<bool>("first");
    QTest::addColumn<float>("temperature");
    QTest::addColumn<int>("expected");

    const float ln3 = std::log(3.0f);
    QTest::newRow("suppressed ids never win") << Logits { { 220, 10 }, { kNoTimestamps, 9 }, { 5, 1 } } << -kInf
                                              << QList<int> {} << kFirstTimestamp << false << 0.0f << 5;
    // Left in, the two suppressed ids would each weigh e^50 against 1 for id 7. With them out, 7
    // is the only candidate, so the result does not hang on the random numbers.
    QTest::newRow("sampled: suppressed ids never drawn")
        << Logits { { 220, 50 }, { kNoTimestamps, 50 }, { 7, 0 } } << -kInf << QList<int> {} << kFirstTimestamp << false
        << 1.0f << 7;
    // ts(0) and ts(0.5) have larger logits but lie below ts(0.52), which leaves ts(1).
    QTest::newRow("timestamps below the minimum") << Logits { { ts(0), 5 }, { ts(0.5), 4 }, { ts(1), 3 } } << -kInf
                                                  << QList<int> {} << ts(0.52) << false << 0.0f << ts(1);
    // The first token must be a timestamp, which rules out 100, and the first-step list removes
    // the end of text and ts(0.72). What is left is ts(0.32), the smallest logit of the four.
    QTest::newRow("first: a timestamp off the first-step list")
        << Logits { { 100, 50 }, { kEndOfText, 40 }, { ts(0.72), 10 }, { ts(0.32), 5 } } << -kInf << QList<int> {}
        << kFirstTimestamp << true << 0.0f << ts(0.32);
    // All timestamps tie at 0 here, so the lowest id wins. The logit of 50 for text shows that the
    // rule does not depend on how the two groups compare.
    QTest::newRow("first: timestamps even when text is larger everywhere")
        << Logits { { 100, 50 } } << 0.0f << QList<int> {} << kFirstTimestamp << true << 0.0f << kFirstTimestamp;
    // A timestamp right after text closes a segment; only another timestamp or the end of text may
    // follow. Text 100 is barred despite its 10, and the end of text beats ts(3) by 5 to 1.
    QTest::newRow("after text and timestamp: no text")
        << Logits { { 100, 10 }, { kEndOfText, 5 }, { ts(3), 1 } } << -kInf << QList<int> { ts(0), 100, ts(1) }
        << ts(1.02) << false << 0.0f << int(kEndOfText);
    // A single opening timestamp already counts as a start, so text has to come next and ts(3) is
    // barred.
    QTest::newRow("after a lone timestamp: no timestamp")
        << Logits { { ts(3), 10 }, { 100, 1 } } << -kInf << QList<int> { ts(0) } << ts(0) << false << 0.0f << 100;
    // The pair ts(1), ts(1) closes one segment and opens the next, so again text must follow.
    QTest::newRow("after two timestamps: no timestamp")
        << Logits { { ts(3), 10 }, { 100, 1 } } << -kInf << QList<int> { ts(0), 100, ts(1), ts(1) } << ts(1) << false
        << 0.0f << 100;
    // Timestamps are weighed as a group: ten logits of 4 sum to 4 + ln 10, about 6.3, which
    // exceeds the 5 of the best text id. A timestamp is then forced, and the tie among the ten
    // goes to the lowest, ts(1).
    QTest::newRow("timestamp mass beats the single largest text logit")
        << Logits { { 100, 5 }, { ts(1), 4 }, { ts(1.02), 4 }, { ts(1.04), 4 }, { ts(1.06), 4 }, { ts(1.08), 4 },
               { ts(1.1), 4 }, { ts(1.12), 4 }, { ts(1.14), 4 }, { ts(1.16), 4 }, { ts(1.18), 4 } }
        << -kInf << QList<int> { ts(0), 100 } << kFirstTimestamp << false << 0.0f << ts(1);
    // Two logits of 4 sum to only 4 + ln 2, about 4.69, so text with 5 stays in front.
    QTest::newRow("text beats a smaller timestamp mass")
        << Logits { { 100, 5 }, { ts(1), 4 }, { ts(1.02), 4 } } << -kInf << QList<int> { ts(0), 100 } << kFirstTimestamp
        << false << 0.0f << 100;
    QTest::newRow("greedy tie: lowest id") << Logits { { 300, 2 }, { 200, 2 }, { 250, 1 } } << -kInf << QList<int> {}
                                           << kFirstTimestamp << false << 0.0f << 200;
    // With no finite logit left there is nothing to choose, and the end of text is the answer.
    QTest::newRow("all -inf, greedy") << Logits {} << -kInf << QList<int> {} << kFirstTimestamp << false << 0.0f
                                      << int(kEndOfText);
    // The same fallback must hold when drawing, where all weights are zero and cannot be scaled to
    // a sum of one.
    QTest::newRow("all -inf, sampled") << Logits {} << -kInf << QList<int> {} << kFirstTimestamp << false << 0.6f
                                       << int(kEndOfText);
    // Here finite logits exist, but the mask removes both, which leads to the same fallback.
    QTest::newRow("everything suppressed") << Logits { { 220, 1 }, { kNoTimestamps, 1 } } << -kInf << QList<int> {}
                                           << kFirstTimestamp << false << 0.0f << int(kEndOfText);
    QTest::newRow("sampled: a single finite id")
        << Logits { { 4321, ln3 } } << -kInf << QList<int> {} << kFirstTimestamp << false << 1.0f << 4321;
}

void TestWhisperTranscription::sampleToken()
{
    QFETCH(Logits, logits);
    QFETCH(float, rest);
    QFETCH(QList<int>, tokens);
    QFETCH(int, minTimestamp);
    QFETCH(bool, first);
    QFETCH(float, temperature);
    QFETCH(int, expected);

    const std::vector<float> values = row(logits, rest);
    // Kept to compare afterwards: ruling ids out may not change the caller's row.
    const std::vector<float> before = values;
    // A fixed seed keeps the sampled rows repeatable from run to run.
    std::mt19937 random(7);
    const int chosen = WhisperSampler::sampleToken(values.data(), std::vector<int>(tokens.begin(), tokens.end()),
        minTimestamp, first, temperature, mask(), kFirstStep, random);
    QCOMPARE(chosen, expected);
    QVERIFY(values == before);
}

// Softmax at T = 1 over logits 0 and ln 3: the second id three times in four.
void TestWhisperTranscription::sampledShares()
{
    const std::vector<float> values = row({ { 100, 0.0f }, { 200, std::log(3.0f) } });
    // Made once, outside the loop; seeding it anew for each draw would repeat the same draw 4000
    // times.
    std::mt19937 random(20240601);
    int second = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        // The history ends in text, so text is allowed, and no timestamp has a finite logit that
        // could force one.
        const int chosen = WhisperSampler::sampleToken(
            values.data(), { ts(0), 100 }, kFirstTimestamp, false, 1.0f, mask(), kFirstStep, random);
        QVERIFY(chosen == 100 || chosen == 200);
        second += chosen == 200 ? 1 : 0;
    }
    const double share = double(second) / draws;
    // The standard deviation of the share is sqrt(0.75 * 0.25 / 4000), about 0.007, so 0.03 leaves
    // room for more than four of them.
    QVERIFY2(std::abs(share - 0.75) <= 0.03, qPrintable(QString::number(share)));
}

void TestWhisperTranscription::formatClock_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("expected");
    // Rounding has to come before the split into minutes and seconds, or this would read "0:60".
    QTest::newRow("rounds up to a minute") << 59.5 << QStringLiteral("1:00");
    // 61 * 60 + 40 = 3700; there is no hours field.
    QTest::newRow("minutes unpadded past an hour") << 3700.0 << QStringLiteral("61:40");
    // Times below zero are shown as zero.
    QTest::newRow("negative") << -3.0 << QStringLiteral("0:00");
    QTest::newRow("seconds padded") << 9.4 << QStringLiteral("0:09");
}

void TestWhisperTranscription::formatClock()
{
    QFETCH(double, seconds);
    QFETCH(QString, expected);
    QCOMPARE(WhisperText::formatClock(seconds), expected);
}

// The ratio's judge is Python's zlib at level 9.
void TestWhisperTranscription::compressionRatioMatchesZlib()
{
    // Empty text is a case of its own with the ratio 0, although zlib writes some bytes even for
    // empty input.
    QCOMPARE(WhisperText::compressionRatio(QString()), 0.0);
    // The texts cover output longer than the input (a ratio below 1), short and long repeats, and
    // characters of several bytes, where the ratio must count UTF-8 bytes rather than characters.
    const QStringList texts { QStringLiteral("hello"), QStringLiteral("la la la la la la la la la la la la la la"),
        QStringLiteral("alpha bravo charlie delta echo foxtrot golf hotel india juliet"),
        QStringLiteral("café crème, naïve façade — 日本語のテキスト 🎬"),
        QString(QStringLiteral("abcdefghij")).repeated(30) };
    // The texts travel as one JSON argument, so spaces and non-ASCII characters arrive intact.
    // repr prints a number that reads back as the same double.
    const ChildResult python = ChildProcess::run(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import json, sys, zlib\n"
                           "for t in json.loads(sys.argv[1]):\n"
                           "    b = t.encode('utf-8')\n"
                           "    print(repr(len(b) / len(zlib.compress(b, 9))))\n"),
            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact)) },
        30000);
    QVERIFY(python.succeeded());
    // Each print ends in a newline, so without skipping empty parts the split would give one piece
    // too many.
    const QStringList ratios
        = QString::fromUtf8(python.standardOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Checked before the loop, which uses one index for both lists.
    QCOMPARE(ratios.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        QCOMPARE(WhisperText::compressionRatio(texts[i]), ratios[i].toDouble());
}

void TestWhisperTranscription::degenerate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // No words at all counts as degenerate.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("white space only") << QStringLiteral(" \n\t ") << true;
    // Six of ten words are "yes", more than half.
    QTest::newRow("ten words, one six times")
        << QStringLiteral("yes alpha yes bravo yes charlie yes delta yes yes") << true;
    // Five of ten is exactly half and still passes, so the share has to be above one half.
    QTest::newRow("ten words, one five times")
        << QStringLiteral("yes alpha yes bravo yes charlie yes delta yes echo") << false;
    // Seven words are too few for the repetition rule, even when all are equal; it starts at the
    // eight of the next row.
    QTest::newRow("seven equal words") << QStringLiteral("go go go go go go go") << false;
    QTest::newRow("eight equal words") << QStringLiteral("go go go go go go go go") << true;
    // Words are compared exactly as written: plain "go" comes five times in ten, which is just
    // allowed. Folding case or stripping punctuation would make it ten of ten.
    QTest::newRow("case and punctuation make other words")
        << QStringLiteral("go Go go, go go. go GO go go. go") << false;
    // Without spaces this is a single word, so only the compression limit can catch it.
    QTest::newRow("300 characters repeated") << QString(QStringLiteral("abcdefghij")).repeated(30) << true;
    QTest::newRow("plain sentence") << QStringLiteral("  The quick brown fox jumps over the lazy dog.  ") << false;
}

void TestWhisperTranscription::degenerate()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    // The word rows stay below the compression limit, so only the repetition rule decides them.
    if (text.trimmed().split(QLatin1Char(' ')).size() >= 8)
        QVERIFY(WhisperText::compressionRatio(text.trimmed()) <= 2.4);
    // The size picks out the repeated row (30 times 10 characters) and confirms that it lies above
    // the limit.
    if (text.size() == 300)
        QVERIFY(WhisperText::compressionRatio(text) > 2.4);
    QCOMPARE(WhisperText::isDegenerateTranscript(text), expected);
}

QTEST_GUILESS_MAIN(TestWhisperTranscription)
#include "tst_whispertranscription.moc"
