// The icon set as the program ships it (the module's resources): exactly the 127 names, each a
// 48 x 48 8-bit RGBA PNG (read from the file's own header) holding a white mask; and the names that
// Theme.icons maps to, with the 25 that only data may name.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QSet>
#include <QtEndian>
#include <QtTest>

// Links the statically built QML module into this executable, so that the engine below can resolve
// `import Ornik`.
Q_IMPORT_QML_PLUGIN(OrnikPlugin)

namespace {

// QDir, QFile and QImage take the ":/" form of a resource path; the QML engine below needs the
// "qrc:/" URL form.
const QString kIconFolder = QStringLiteral(":/qt/qml/Ornik/resources/icons");

// File names without ".png". A new icon changes this list and the count of 127, and then either
// the data-only list or the two counts of 102, since 102 + 25 = 127.
const QStringList kIconNames = {
    "activity", "align-center-vertical", "align-end-vertical", "align-start-vertical", "arrow-down-a-z",
    "arrow-down-wide-narrow", "arrow-left-to-line", "arrow-right-to-line", "audio-lines", "audio-waveform",
    "binary", "blend", "bookmark", "bot", "brand-facebook", "brand-instagram", "brand-linkedin",
    "brand-snapchat", "brand-tiktok", "brand-x", "brand-youtube", "captions", "cassette-tape", "check",
    "chevron-down", "chevron-left", "chevron-right", "chevrons-left", "chevrons-right", "circle-check",
    "circle-dashed", "circle-dot-dashed", "circle-x", "clipboard-paste", "clock", "copy-plus", "copy", "cpu",
    "crop", "diamond-minus", "diamond-plus", "disc-3", "door-closed", "download", "droplets", "ear", "ellipsis",
    "equal", "eye-off", "eye", "file-text", "film", "fold-horizontal", "folder", "gauge", "gem", "grid-3x3",
    "grip-vertical", "headphones", "image", "info", "keyboard", "layers", "link-2", "list-video", "list",
    "loader-circle", "lock-open", "lock", "magnet", "maximize", "megaphone", "message-square", "minimize",
    "monitor", "moon", "mouse-pointer", "move-horizontal", "music", "orbit", "package", "pause", "pencil",
    "phone", "play", "plus", "puzzle", "rabbit", "radio-receiver", "ratio", "redo", "refresh-cw", "repeat",
    "reply", "rotate-ccw", "save", "scissors", "search", "settings", "shapes", "shield",
    "sliders-horizontal", "smartphone", "smile", "snowflake", "square-dashed", "square", "sun", "tags",
    "text-align-center", "text-align-end", "text-align-start", "trash-2", "triangle-alert", "type", "undo",
    "unfold-horizontal", "unlink-2", "upload", "video", "volume-2", "volume-off", "volume-x",
    "wand-sparkles", "x", "zoom-in", "zoom-out",
};

// Each name here must also be in kIconNames and must not be a value of Theme.icons; the last test
// checks both.
const QStringList kDataOnlyNames = {
    "activity", "arrow-down-wide-narrow", "audio-waveform", "binary", "bot", "cassette-tape", "circle-dashed",
    "circle-dot-dashed", "cpu", "disc-3", "door-closed", "droplets", "ear", "equal", "gem", "megaphone",
    "orbit", "phone", "rabbit", "radio-receiver", "repeat", "reply", "shield", "unfold-horizontal", "volume-x",
};

QSet<QString> toSet(const QStringList& list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

// QSet has no fixed order, so sets are compared as sorted lists, where a failure also points to
// the first difference.
QStringList sorted(QSet<QString> set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

} // namespace

class TestIconSet : public QObject
{
    Q_OBJECT

private slots:
    // Comparing whole sets catches a missing file as well as an extra one. The count guards the
    // list itself: a name listed twice in place of another still makes 127 entries, but the set
    // then has 126 and no longer matches the folder.
    void folderHoldsExactlyTheSet()
    {
        QCOMPARE(kIconNames.size(), 127);
        QStringList names;
        // Looks only at PNG files directly in the folder. Dropping four characters removes the
        // extension: "copy-plus.png" becomes "copy-plus".
        for (const QString& file : QDir(kIconFolder).entryList({"*.png"}, QDir::Files))
            names.append(file.chopped(4));
        QCOMPARE(sorted(toSet(names)), sorted(toSet(kIconNames)));
    }

    void everyFileIsAWhiteMask_data()
    {
        QTest::addColumn<QString>("name");
        // One data row per icon, so a failure is reported under the icon's name and the remaining
        // icons are still checked.
        for (const QString& name : kIconNames)
            QTest::newRow(qPrintable(name)) << name;
    }

    void everyFileIsAWhiteMask()
    {
        QFETCH(QString, name);
        const QString path = kIconFolder + "/" + name + ".png";
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        // Signature (8 bytes), IHDR length and type (8), width, height (4 + 4), depth, colour type.
        const QByteArray head = file.read(26);
        // Must come before the checks below, which read up to byte 25 and would run past the end
        // of a shorter file.
        QCOMPARE(head.size(), 26);
        QCOMPARE(head.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        QCOMPARE(head.mid(12, 4), QByteArray("IHDR"));
        // PNG stores numbers with the high byte first. The width starts at 8 + 4 + 4 = 16 and the
        // height at 20, which leaves depth at 24 and colour type at 25.
        QCOMPARE(qFromBigEndian<quint32>(head.constData() + 16), 48u);
        QCOMPARE(qFromBigEndian<quint32>(head.constData() + 20), 48u);
        QCOMPARE(int(quint8(head.at(24))), 8); // bits per channel
        QCOMPARE(int(quint8(head.at(25))), 6); // RGBA

        // The header was read from raw bytes because this conversion gives RGBA whatever the file
        // holds. The format is not premultiplied, so a half-transparent white edge pixel keeps 255
        // in each colour channel.
        const QImage image = QImage(path).convertToFormat(QImage::Format_RGBA8888);
        QCOMPARE(image.size(), QSize(48, 48));
        int visible = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // The colour of a fully transparent pixel is never seen, so it may be anything;
                // even a faintly visible one must be pure white.
                if (qAlpha(pixel) == 0)
                    continue;
                ++visible;
                if (qRed(pixel) != 255 || qGreen(pixel) != 255 || qBlue(pixel) != 255)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is not white").arg(x).arg(y)));
            }
        }
        // An entirely transparent picture would pass the loop, so more than 20 of the 48 x 48 =
        // 2304 pixels must be visible: 20 fails, 21 passes.
        QVERIFY2(visible > 20, qPrintable(QStringLiteral("%1 visible pixels").arg(visible)));
    }

    // Reads the map through a small QML object, then splits the set in two: the names the theme
    // uses and the rest, which must equal kDataOnlyNames.
    void themeNamesCoverTheSetButTheDataOnlyOnes()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQml; import Ornik; QtObject { readonly property var icons: Theme.icons }",
                          QUrl(QStringLiteral("qrc:/tst_iconset.qml")));
        // create() hands ownership to the caller. Declared last, the holder is destroyed before
        // the component and the engine that its object depends on.
        std::unique_ptr<QObject> holder(component.create());
        QVERIFY2(holder, qPrintable(component.errorString()));
        const QVariantMap icons = holder->property("icons").toMap();
        QCOMPARE(icons.size(), 102);

        QSet<QString> used;
        for (const QVariant& value : icons)
            used.insert(value.toString());
        // The map has 102 keys, so 102 distinct values mean that no two keys share an icon; one
        // shared icon would leave 101.
        QCOMPARE(used.size(), 102);
        // Samples of the key-to-file pairing, which counts and sets cannot see: two swapped values
        // would pass every other check here.
        QCOMPARE(icons.value("trash").toString(), QStringLiteral("trash-2"));
        QCOMPARE(icons.value("chevronsLeft").toString(), QStringLiteral("chevrons-left"));
        QCOMPARE(icons.value("brandYoutube").toString(), QStringLiteral("brand-youtube"));
        // Lists names that have no icon, such as a misspelt one, before the comparison below
        // reports only the mismatch it causes.
        QVERIFY2((used - toSet(kIconNames)).isEmpty(), qPrintable(sorted(used - toSet(kIconNames)).join(", ")));
        QCOMPARE(sorted(toSet(kIconNames) - used), sorted(toSet(kDataOnlyNames)));
    }
};

QTEST_MAIN(TestIconSet)

#include "tst_iconset.moc"
