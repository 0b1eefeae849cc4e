#pragma once

// Counts inotify events on the files directly in a folder while it lives (Linux).

#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

class FolderWatch
{
public:
    // `mask`: the inotify events to count, e.g. IN_OPEN | IN_ACCESS.
    FolderWatch(const QString& dir, uint32_t mask)
        : fd_(inotify_init1(IN_NONBLOCK))
    {
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(dir).constData(), mask);
    }
    ~FolderWatch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool isValid() const { return fd_ >= 0; }
    // Events since the last call.
    int events() const
    {
        char buffer[4096];
        int count = 0;
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return count;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                ++count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_ = -1;
};
