// What the benchmarks print and compare: the ratio lines of RatioReporter, and LibavFrameReader's
// frame-after-frame decoding, which the frame compositor benchmark's reference relies on.
#include "LibavFrameReader.h"
#include "RatioReporter.h"

#include "MediaFixtures.h"

#include <QtTest>

#include <sstream>

namespace {

struct Timed
{
    std::string name;
    double seconds;
    bool failed;
};

benchmark::BenchmarkReporter::Run runOf(const Timed& timed)
{
    benchmark::BenchmarkReporter::Run run;
    run.run_name.function_name = timed.name;
    run.iterations = 1;
    run.time_unit = benchmark::kSecond;
    run.real_accumulated_time = timed.seconds;
    run.cpu_accumulated_time = timed.seconds;
    run.error_occurred = timed.failed;
    if (timed.failed)
        run.error_message = "the tool failed";
    return run;
}

// The lines after "Ratios against the outside reference:" that RatioReporter prints for `runs`.
QStringList ratioLines(const std::vector<std::pair<std::string, std::string>>& pairs, const std::vector<Timed>& runs)
{
    RatioReporter reporter(pairs);
    std::ostringstream out;
    std::ostringstream errors;
    reporter.SetOutputStream(&out);
    reporter.SetErrorStream(&errors);
    std::vector<benchmark::BenchmarkReporter::Run> reported;
    for (const Timed& timed : runs)
        reported.push_back(runOf(timed));
    reporter.ReportRuns(reported);
    reporter.Finalize();
    const QString text = QString::fromStdString(out.str());
    const qsizetype heading = text.indexOf(QStringLiteral("Ratios against the outside reference:"));
    if (heading < 0)
        return {QStringLiteral("no heading")};
    QStringList lines = text.mid(heading).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeFirst();
    for (QString& line : lines)
        line = line.simplified();
    return lines;
}

} // namespace

class TestBenchReporting : public QObject
{
    Q_OBJECT

private slots:
    void ratioLine_data()
    {
        QTest::addColumn<double>("ours");
        QTest::addColumn<bool>("oursFailed");
        QTest::addColumn<double>("reference");
        QTest::addColumn<bool>("referenceFailed");
        QTest::addColumn<QString>("printed");
        QTest::newRow("both ran") << 3.0 << false << 2.0 << false << QStringLiteral("ours / tool 1.5000x");
        QTest::newRow("ours failed after some time") << 0.5 << true << 2.0 << false << QStringLiteral("ours / tool failed");
        QTest::newRow("ours failed at once") << 0.0 << true << 2.0 << false << QStringLiteral("ours / tool failed");
        QTest::newRow("the reference failed") << 3.0 << false << 0.0 << true << QStringLiteral("ours / tool failed");
        QTest::newRow("the reference failed late") << 3.0 << false << 1.0 << true << QStringLiteral("ours / tool failed");
        QTest::newRow("both failed") << 0.0 << true << 0.0 << true << QStringLiteral("ours / tool failed");
        QTest::newRow("no time without an error") << 3.0 << false << 0.0 << false << QStringLiteral("ours / tool failed");
    }

    void ratioLine()
    {
        QFETCH(double, ours);
        QFETCH(bool, oursFailed);
        QFETCH(double, reference);
        QFETCH(bool, referenceFailed);
        QFETCH(QString, printed);
        const QStringList lines
            = ratioLines({{"ours", "tool"}}, {{"ours", ours, oursFailed}, {"tool", reference, referenceFailed}});
        QCOMPARE(lines, QStringList{printed});
    }

    // A pair whose side was not run (filtered out) prints nothing; the other pairs print as usual.
    void pairOfABenchmarkNotRunIsLeftOut()
    {
        const QStringList lines = ratioLines({{"ours", "tool"}, {"other", "tool"}, {"ours", "missing"}},
                                             {{"ours", 1.0, false}, {"tool", 4.0, false}});
        QCOMPARE(lines, QStringList{QStringLiteral("ours / tool 0.2500x")});
    }

    // Frame after frame through the whole clip and on from its start again: no frame skipped or repeated
    // at the end of the file.
    void decodeNextRunsThroughTheClipAndStartsAgain()
    {
        const QString path = MediaFixtures::lumaVideo(); // 50 frames, frame n a flat grey of Y = 5n
        QVERIFY(!path.isEmpty());
        LibavFrameReader reader;
        QVERIFY(reader.open(path, 2));
        QList<int> shown;
        for (int i = 0; i < 120; ++i) {
            QVERIFY2(reader.decodeNext(320, 240, AV_PIX_FMT_YUV420P), qPrintable(QStringLiteral("frame %1").arg(i)));
            const AVFrame* picture = reader.picture();
            QCOMPARE(picture->width, 320);
            const uchar luma = picture->data[0][120 * picture->linesize[0] + 160];
            shown.append(qRound(luma / 5.0));
        }
        QList<int> expected;
        for (int i = 0; i < 120; ++i)
            expected.append(i % 50);
        QCOMPARE(shown, expected);
    }
};

QTEST_GUILESS_MAIN(TestBenchReporting)
#include "tst_benchreporting.moc"
