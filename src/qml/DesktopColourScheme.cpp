/*
 * Holds the scheme each instance got from the desktop and one process-wide override that hides it.
 * A constructor registers its instance and calls watchDesktop(), which asks for the current value
 * and subscribes to later ones. Those go through setDesktopScheme(), which signals only while no
 * override is set. The list and the override are shared without a lock, hence the single-thread
 * rule.
 */
#include "DesktopColourScheme.h"

#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QGuiApplication>
#include <QStyleHints>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kPortalInterface[] = "org.freedesktop.portal.Settings";
constexpr char kAppearanceNamespace[] = "org.freedesktop.appearance";
constexpr char kColourSchemeKey[] = "color-scheme";
#endif

} // namespace

// Non-owning pointers: the constructor adds and the destructor removes, so the static setters
// never reach a deleted instance.
QList<DesktopColourScheme*> DesktopColourScheme::instances_;
// Empty means no override. An override of Unknown is a set value and still hides the desktop's.
std::optional<DesktopColourScheme::Scheme> DesktopColourScheme::override_;

DesktopColourScheme::DesktopColourScheme(QObject* parent)
    : QObject(parent)
{
    instances_.append(this);
    watchDesktop();
}

DesktopColourScheme::~DesktopColourScheme()
{
    instances_.removeOne(this);
}

DesktopColourScheme::Scheme DesktopColourScheme::scheme() const
{
    return override_ ? *override_ : desktopScheme_;
}

DesktopColourScheme::Scheme DesktopColourScheme::fromPortalValue(const QVariant& value)
{
    QVariant inner = value;
    // A reply may hold a variant within a variant: one wrapped twice around the uint 1 takes two
    // passes and comes out as Dark.
    while (inner.metaType() == QMetaType::fromType<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    // Integers only: toLongLong() would also convert the text "1" or a true, and both would then
    // read as Dark.
    switch (inner.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        break;
    default:
        return Unknown;
    }
    switch (inner.toLongLong()) {
    case 1:
        return Dark;
    case 2:
        return Light;
    default:
        return Unknown;
    }
}

void DesktopColourScheme::setOverride(Scheme scheme)
{
    // Taken before the override changes, as scheme() reads it live. An instance showing Dark stays
    // silent when the override is Dark too.
    QList<Scheme> before;
    for (const DesktopColourScheme* instance : std::as_const(instances_))
        before.append(instance->scheme());
    override_ = scheme;
    for (qsizetype i = 0; i < instances_.size(); ++i) {
        if (instances_[i]->scheme() != before[i])
            emit instances_[i]->schemeChanged();
    }
}

void DesktopColourScheme::clearOverride()
{
    const std::optional<Scheme> before = override_;
    override_.reset();
    // Under an override each instance showed that value, so only those whose own scheme differs
    // now change: Light over a Dark desktop signals, Light over Light does not.
    for (DesktopColourScheme* instance : std::as_const(instances_)) {
        if (before && *before != instance->desktopScheme_)
            emit instance->schemeChanged();
    }
}

void DesktopColourScheme::setDesktopScheme(Scheme scheme)
{
    if (desktopScheme_ == scheme)
        return;
    // Stored even under an override, so that clearOverride() uncovers the latest desktop value.
    desktopScheme_ = scheme;
    if (!override_)
        emit schemeChanged();
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)

namespace {

DesktopColourScheme::Scheme fromStyleHints(Qt::ColorScheme scheme)
{
    switch (scheme) {
    case Qt::ColorScheme::Light:
        return DesktopColourScheme::Light;
    case Qt::ColorScheme::Dark:
        return DesktopColourScheme::Dark;
    default:
        return DesktopColourScheme::Unknown;
    }
}

} // namespace

void DesktopColourScheme::watchDesktop()
{
    QStyleHints* hints = QGuiApplication::styleHints();
    if (!hints)
        return;
    // Set without a signal: this runs in the constructor, before anyone can have connected.
    desktopScheme_ = fromStyleHints(hints->colorScheme());
    connect(hints, &QStyleHints::colorSchemeChanged, this,
            [this](Qt::ColorScheme scheme) { setDesktopScheme(fromStyleHints(scheme)); });
}

// The slot is declared in both builds, and the code moc generates needs a body to call.
void DesktopColourScheme::onPortalSettingChanged(const QString&, const QString&, const QDBusVariant&) {}

#else

void DesktopColourScheme::watchDesktop()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the Read is sent, so a change between the two is not missed.
    bus.connect(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
                QString::fromLatin1(kPortalInterface), QStringLiteral("SettingChanged"), this,
                SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));

    QDBusMessage read = QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService),
                                                       QString::fromLatin1(kPortalPath),
                                                       QString::fromLatin1(kPortalInterface), QStringLiteral("Read"));
    read << QString::fromLatin1(kAppearanceNamespace) << QString::fromLatin1(kColourSchemeKey);
    // Asynchronous, so construction does not wait for the portal. As a child of this instance, the
    // watcher goes with it if the reply comes too late.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QVariant> reply = *call;
        // An error (no portal, no such setting) leaves the scheme unknown.
        if (!reply.isError())
            setDesktopScheme(fromPortalValue(reply.value()));
    });
}

void DesktopColourScheme::onPortalSettingChanged(const QString& nameSpace, const QString& key,
                                                 const QDBusVariant& value)
{
    // The same signal reports other settings too.
    if (nameSpace == QLatin1String(kAppearanceNamespace) && key == QLatin1String(kColourSchemeKey))
        setDesktopScheme(fromPortalValue(QVariant::fromValue(value)));
}

#endif
