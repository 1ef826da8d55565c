/*
 * Polls a process's /proc status every 5 ms until a condition holds or a deadline passes, for
 * tests that signal child programs. statusField is the only reader of the file, and blockedSignals
 * and waitUntilStopped interpret its text. An unreadable file, as for a process that is gone, ends
 * every wait with false.
 */
#include "ProcessSignals.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <QThread>

#include <csignal>
#include <optional>

namespace testsupport {

namespace {

// A field of the main thread's status ("SigBlk:", "State:"), its value trimmed.
std::optional<QByteArray> statusField(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    // Fails once the process has been reaped, which the waits treat as the process having ended.
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed();
    }
    return std::nullopt;
}

// The main thread's blocked signals.
std::optional<quint64> blockedSignals(qint64 pid)
{
    const std::optional<QByteArray> blocked = statusField(pid, "SigBlk:");
    if (!blocked)
        return std::nullopt;
    // SigBlk is a hex mask; text that does not parse gives 0, so the wait simply goes on.
    return blocked->toULongLong(nullptr, 16);
}

} // namespace

bool waitUntilSignalsTakenOver(qint64 pid, int timeoutMs)
{
    // Signal n is bit n-1 of the mask: with SIGINT 2 and SIGTERM 15 on Linux, wanted is 0x2 |
    // 0x4000 = 0x4002, and both bits must be set, not just one of them.
    const quint64 wanted = (quint64(1) << (SIGTERM - 1)) | (quint64(1) << (SIGINT - 1));
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const std::optional<quint64> blocked = blockedSignals(pid);
        if (!blocked)
            return false;
        if ((*blocked & wanted) == wanted)
            return true;
        QThread::msleep(5);
    }
    return false;
}

bool waitUntilStopped(qint64 pid, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const std::optional<QByteArray> state = statusField(pid, "State:");
        // A process that ended is a zombie ("Z") until its parent waits for it.
        if (!state || state->startsWith('Z'))
            return false;
        // State lines read like "T (stopped)", so the first letter decides.
        if (state->startsWith('T'))
            return true;
        QThread::msleep(5);
    }
    return false;
}

void addSignalRows()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

} // namespace testsupport
