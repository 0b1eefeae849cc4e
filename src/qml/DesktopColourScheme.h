#pragma once

#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The desktop's colour-scheme preference, followed live. On Qt 6.5 and later it reads the style hints;
// on older Qt it asks the desktop portal ("org.freedesktop.appearance" "color-scheme") over the session
// bus and follows its change signal. No bus, no portal or no answer leaves the scheme Unknown.
//
// Every instance shows the same process-wide value. Thread: GUI thread only.
class DesktopColourScheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Scheme scheme READ scheme NOTIFY schemeChanged)
    // True unless the scheme is Light: an unknown scheme counts as dark.
    Q_PROPERTY(bool prefersDark READ prefersDark NOTIFY schemeChanged)

public:
    enum Scheme { Unknown, Light, Dark };
    Q_ENUM(Scheme)

    explicit DesktopColourScheme(QObject* parent = nullptr);
    ~DesktopColourScheme() override;

    Scheme scheme() const;
    bool prefersDark() const { return scheme() != Light; }

    // The portal's "color-scheme" value (1 dark, 2 light, 0 or anything else unknown), as a Read or
    // ReadOne reply or a SettingChanged argument: D-Bus variants are unwrapped at any depth.
    static Scheme fromPortalValue(const QVariant& value);

    // Test seam: every instance, present and future, shows `scheme` instead of the desktop's until
    // clearOverride(). Emits schemeChanged on the instances whose value changes.
    static void setOverride(Scheme scheme);
    static void clearOverride();

signals:
    void schemeChanged();

private slots:
    void onPortalSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    void watchDesktop();
    void setDesktopScheme(Scheme scheme);
    // Every live instance; the override applies to all of them.
    static QList<DesktopColourScheme*> instances_;
    static std::optional<Scheme> override_;

    Scheme desktopScheme_ = Unknown;
};
