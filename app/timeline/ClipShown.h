#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// What a clip item draws of a clip map: its display values and its effects' labels ({"label"} each),
// in place of the whole map (text, shape and mask styles, keyframes, cues), which items never read.
// A value type: QML reads its fields from one wrapper, where a map would be turned into a script
// object with a string for every key and value each time a row takes another clip. Fields missing
// from the map keep their defaults.
struct ClipShown
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(double start MEMBER start)
    Q_PROPERTY(double duration MEMBER duration)
    Q_PROPERTY(double inPoint MEMBER inPoint)
    Q_PROPERTY(double outPoint MEMBER outPoint)
    Q_PROPERTY(double sourceDuration MEMBER sourceDuration)
    Q_PROPERTY(double fadeIn MEMBER fadeIn)
    Q_PROPERTY(double fadeOut MEMBER fadeOut)
    Q_PROPERTY(QString filmstripPath MEMBER filmstripPath)
    Q_PROPERTY(QString textContent MEMBER textContent)
    Q_PROPERTY(bool linked MEMBER linked)
    Q_PROPERTY(QVariantList effects MEMBER effects)
    // Whether the clip has a filmstrip, without making its path a script string to find out.
    Q_PROPERTY(bool hasFilmstrip READ hasFilmstrip)

public:
    QString id;
    QString name;
    QString kind;
    QString path;
    double start = 0.0;
    double duration = 0.0;
    double inPoint = 0.0;
    double outPoint = 0.0;
    double sourceDuration = 0.0;
    double fadeIn = 0.0;
    double fadeOut = 0.0;
    QString filmstripPath;
    QString textContent;
    bool linked = false;
    QVariantList effects;

    bool hasFilmstrip() const { return !filmstripPath.isEmpty(); }

    static ClipShown of(const QVariantMap& clip);

    friend bool operator==(const ClipShown&, const ClipShown&) = default;
};

Q_DECLARE_METATYPE(ClipShown)
