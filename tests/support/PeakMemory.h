#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtGlobal>

#include <sys/resource.h>

// Peak memory of the test process, for tests that bound what a request may take.
namespace PeakMemory {

// A field of /proc/self/status in kB ("VmHWM", "VmRSS", "VmSize"); -1 when missing.
inline qint64 statusKb(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Sets the peak resident size (VmHWM) back to the resident size now; false when the kernel refuses.
inline bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Caps the address space for its lifetime, so that a runaway allocation fails instead of taking the
// machine's memory. Sanitizers reserve vast shadow mappings: there the cap stays off.
class AddressSpaceCap
{
public:
    explicit AddressSpaceCap(qint64 headroomBytes)
    {
#if defined(ORNIK_ADDRESS_SANITIZER) || defined(ORNIK_THREAD_SANITIZER)
        Q_UNUSED(headroomBytes);
#else
        if (getrlimit(RLIMIT_AS, &previous_) != 0)
            return;
        rlimit capped = previous_;
        capped.rlim_cur = rlim_t(statusKb("VmSize") * 1024 + headroomBytes);
        active_ = setrlimit(RLIMIT_AS, &capped) == 0;
#endif
    }
    ~AddressSpaceCap()
    {
        if (active_)
            setrlimit(RLIMIT_AS, &previous_);
    }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

private:
    rlimit previous_{};
    bool active_ = false;
};

} // namespace PeakMemory
