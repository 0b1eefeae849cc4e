#include "timeline/FilmstripPictures.h"

#include "providers/OrnikImageProvider.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

constexpr int kReadThreads = 2;
// Kilobytes of pictures kept: about 8,000 pictures of 120 x 68.
constexpr int kCacheKilobytes = 64 * 1024;
constexpr char kProviderHost[] = "ornik";

QString cacheKey(const QString& url, const QSize& size)
{
    return url + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

} // namespace

FilmstripPictures* FilmstripPictures::instance()
{
    // Made on first use on the GUI thread; goes with the application object, whose children are
    // deleted before it, so no read outlives it.
    static QPointer<FilmstripPictures> pictures;
    if (!pictures)
        pictures = new FilmstripPictures(QCoreApplication::instance());
    return pictures;
}

FilmstripPictures::FilmstripPictures(QObject* parent)
    : QObject(parent)
    , cache_(kCacheKilobytes)
{
    pool_.setMaxThreadCount(kReadThreads);
}

FilmstripPictures::~FilmstripPictures()
{
    pool_.clear();
    pool_.waitForDone();
}

QImage FilmstripPictures::picture(const QString& url, const QSize& size, QObject* receiver, const Reply& reply,
                                  bool* known)
{
    const QString key = cacheKey(url, size);
    if (const QImage* cached = cache_.object(key)) {
        *known = true;
        return *cached;
    }
    *known = false;
    auto waiting = waiting_.find(key);
    if (waiting != waiting_.end()) {
        waiting->append({receiver, reply});
        return {};
    }
    waiting_.insert(key, {{receiver, reply}});
    pool_.start([this, key, url, size] {
        const QImage image = read(url, size);
        // Queued to the GUI thread; the destructor waits for this job, so `this` is alive here.
        QMetaObject::invokeMethod(this, [this, key, image] { finished(key, image); }, Qt::QueuedConnection);
    });
    return {};
}

void FilmstripPictures::finished(const QString& key, const QImage& image)
{
    // A failed read is not kept: the file may be there at the next ask.
    if (!image.isNull())
        cache_.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    const QList<Waiting> waiting = waiting_.take(key);
    for (const Waiting& entry : waiting) {
        if (entry.receiver)
            entry.reply(image);
    }
}

QImage FilmstripPictures::read(const QString& url, const QSize& size)
{
    // Every picture is read as the image provider reads its ids: a provider URL's id as Qt Quick hands
    // it over, a resource or local file as its percent-encoded path.
    const QUrl parsed(url);
    QString id;
    if (parsed.scheme() == QLatin1String("image")) {
        if (parsed.host() != QLatin1String(kProviderHost))
            return {};
        id = parsed.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
    } else if (parsed.scheme() == QLatin1String("qrc")) {
        id = QString::fromUtf8(QUrl::toPercentEncoding(QLatin1String("qrc:") + parsed.path(), "/:"));
    } else if (parsed.isLocalFile()) {
        id = QString::fromUtf8(QUrl::toPercentEncoding(parsed.toLocalFile(), "/"));
    } else {
        return {};
    }
    OrnikImageProvider provider;
    QSize read;
    return provider.requestImage(id, &read, size);
}
