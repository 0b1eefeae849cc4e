#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>

// The pictures of the timeline's filmstrips, by URL and size: "image://ornik/...", "qrc:" and "file:"
// URLs, all read as the image provider of that name reads them, scaled to cover the asked size with
// its aspect kept. A picture in memory is answered at once; a missing one is read on two threads of
// its own, and every caller that asked for it while it was being read gets it (a null image when it
// cannot be read) on the GUI thread. The process has one instance; GUI thread only.
class FilmstripPictures : public QObject
{
    Q_OBJECT

public:
    using Reply = std::function<void(const QImage&)>;

    static FilmstripPictures* instance();
    ~FilmstripPictures() override;

    // The picture when it is in memory (`known` set), else a read is started and `reply` is called once
    // it ends (with a null image when it failed), unless `receiver` is gone by then.
    QImage picture(const QString& url, const QSize& size, QObject* receiver, const Reply& reply, bool* known);

private:
    explicit FilmstripPictures(QObject* parent);

    struct Waiting
    {
        QPointer<QObject> receiver;
        Reply reply;
    };

    static QImage read(const QString& url, const QSize& size);
    void finished(const QString& key, const QImage& image);

    QThreadPool pool_;
    QCache<QString, QImage> cache_;
    QHash<QString, QList<Waiting>> waiting_;
};
