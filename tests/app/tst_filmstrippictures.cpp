/*
 * Drives the shared FilmstripPictures instance with small generated images of one flat colour per
 * frame, so that a single centre pixel tells which picture or frame came back. An ask is answered
 * either at once, with `known` set to true, or later through the callback while the event loop
 * runs. The tests therefore make their asks first and only then wait. The instance lives on from
 * one test to the next, so each test uses a file name of its own.
 */
#include "timeline/FilmstripPictures.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

// The filmstrips' picture reader: reads shared between askers, the provider's strip slices, failures
// tried again, and askers that are gone.
class TestFilmstripPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twoAsksShareOneRead();
    void stripSliceThroughTheProvider();
    void failedReadIsTriedAgain();
    void goneAskerGetsNoReply();

private:
    QString writePicture(const QString& name, const QImage& image);

    QTemporaryDir dir_;
};

namespace {

const QSize kTile(120, 68);

// Asks for `url` and waits for the reply when it is not in memory; `known` tells which it was.
QImage askAndWait(const QString& url, QObject* receiver, bool* known)
{
    // A failed read replies with a null image, so a timeout returns a 1x1 image instead: isNull()
    // checks then fail rather than take silence for a failed read.
    QImage replied;
    bool done = false;
    const QImage now = FilmstripPictures::instance()->picture(
        url, kTile, receiver,
        [&](const QImage& image) {
            replied = image;
            done = true;
        },
        known);
    if (*known)
        return now;
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        return QImage(1, 1, QImage::Format_Mono);
    return replied;
}

} // namespace

void TestFilmstripPictures::initTestCase()
{
    QVERIFY(dir_.isValid());
}

// Gives the file's URL, or an empty string when saving fails. The suffix of `name` picks the image
// format.
QString TestFilmstripPictures::writePicture(const QString& name, const QImage& image)
{
    const QString path = dir_.filePath(name);
    if (!image.save(path))
        return {};
    return QUrl::fromLocalFile(path).toString();
}

void TestFilmstripPictures::twoAsksShareOneRead()
{
    // Exactly twice kTile both ways (240 = 2 x 120, 136 = 2 x 68), so scaling to the tile keeps
    // the proportions.
    QImage picture(240, 136, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString url = writePicture(QStringLiteral("shared.png"), picture);
    QVERIFY(!url.isEmpty());

    QObject receiver;
    int replies = 0;
    QImage first;
    QImage second;
    // Starts as true so that the check after the first ask proves picture() wrote false to it.
    bool known = true;
    FilmstripPictures::instance()->picture(url, kTile, &receiver, [&](const QImage& image) { first = image; ++replies; },
                                           &known);
    QVERIFY(!known);
    FilmstripPictures::instance()->picture(url, kTile, &receiver, [&](const QImage& image) { second = image; ++replies; },
                                           &known);
    QVERIFY(!known);
    // Both asks are in before this wait runs the event loop, and each must get its own reply.
    QTRY_COMPARE(replies, 2);
    QCOMPARE(first.size(), kTile);
    QCOMPARE(first, second);
    QCOMPARE(first.pixelColor(60, 34), QColor(Qt::green));

    // In memory now: answered at once, without a reply.
    const QImage again = askAndWait(url, &receiver, &known);
    QVERIFY(known);
    QCOMPARE(again, first);
    // askAndWait brings its own callback, so a changed count would mean that one of the first two
    // callbacks had run again.
    QCOMPARE(replies, 2);
}

void TestFilmstripPictures::stripSliceThroughTheProvider()
{
    // A strip of two frames: red, then blue.
    QImage strip(240, 68, QImage::Format_RGB32);
    strip.fill(Qt::red);
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 120; x < strip.width(); ++x)
            strip.setPixelColor(x, y, Qt::blue);
    }
    // The space in the name and the slashes of the path make the percent-encoding below matter.
    const QString path = dir_.filePath(QStringLiteral("strip one.png"));
    QVERIFY(strip.save(path));
    const QString base = QStringLiteral("image://ornik/") + QString::fromLatin1(QUrl::toPercentEncoding(path));

    QObject receiver;
    bool known = false;
    // Frames count from 0: with two frames in 240 columns, frame 1 covers columns 120 to 239, the
    // blue half.
    const QImage second = askAndWait(base + QStringLiteral("?frame=1&count=2"), &receiver, &known);
    QCOMPARE(second.size(), kTile);
    QCOMPARE(second.pixelColor(60, 34), QColor(Qt::blue));
    const QImage first = askAndWait(base + QStringLiteral("?frame=0&count=2"), &receiver, &known);
    QCOMPARE(first.pixelColor(60, 34), QColor(Qt::red));
    // Another provider's URL is not read.
    QVERIFY(askAndWait(QStringLiteral("image://other/") + QString::fromLatin1(QUrl::toPercentEncoding(path)), &receiver,
                       &known)
                .isNull());
}

void TestFilmstripPictures::failedReadIsTriedAgain()
{
    const QString path = dir_.filePath(QStringLiteral("later.png"));
    const QString url = QUrl::fromLocalFile(path).toString();
    QObject receiver;
    bool known = true;
    QVERIFY(askAndWait(url, &receiver, &known).isNull());
    QVERIFY(!known);

    // The file appears: the next ask reads it.
    QImage picture(120, 68, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    QVERIFY(picture.save(path));
    // The URL is the one that failed before; `known` must be false again, as a failure may not be
    // kept as the answer.
    const QImage read = askAndWait(url, &receiver, &known);
    QVERIFY(!known);
    QCOMPARE(read.pixelColor(10, 10), QColor(Qt::yellow));
}

void TestFilmstripPictures::goneAskerGetsNoReply()
{
    QImage picture(120, 68, QImage::Format_RGB32);
    picture.fill(Qt::cyan);
    const QString url = writePicture(QStringLiteral("gone.png"), picture);
    auto gone = std::make_unique<QObject>();
    QObject staying;
    bool goneReplied = false;
    bool stayingReplied = false;
    bool known = false;
    FilmstripPictures::instance()->picture(url, kTile, gone.get(), [&](const QImage&) { goneReplied = true; }, &known);
    FilmstripPictures::instance()->picture(url, kTile, &staying, [&](const QImage&) { stayingReplied = true; }, &known);
    // Destroyed with its ask pending and before the event loop runs. The other asker's reply then
    // shows that the read itself finished, which gives the missing reply its meaning.
    gone.reset();
    QTRY_VERIFY(stayingReplied);
    QVERIFY(!goneReplied);
}

QTEST_MAIN(TestFilmstripPictures)
#include "tst_filmstrippictures.moc"
