#pragma once
// A real memory shortage for a test: the process's address space capped (RLIMIT_AS) a little
// above what it holds, so that its own allocations fail. The address sanitizer reserves terabytes
// of shadow memory up front, so none of its processes can run under such a cap
// (QUELMO_TEST_ASAN tells such a build).
#include <QByteArray>
#include <QFile>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUELMO_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUELMO_TEST_ASAN 1
#endif
#endif

namespace testsupport {

// The address space the process holds now (VmSize), in bytes.
inline qint64 addressSpace()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// From now on the process may hold only `room` bytes more than it does; liftCap() takes the cap
// away.
inline void capAddressSpace(qint64 room)
{
    rlimit r{};
    getrlimit(RLIMIT_AS, &r);
    r.rlim_cur = rlim_t(addressSpace() + room);
    setrlimit(RLIMIT_AS, &r);
}

inline void liftCap()
{
    rlimit r{};
    getrlimit(RLIMIT_AS, &r);
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_AS, &r);
}

} // namespace testsupport
