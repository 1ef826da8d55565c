#include "FileLock.h"

#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace platform {

namespace {

// Longer than an engine takes to let go of a database's shared files after
// it closed the file: 0.2 s measured on a quiet server; on a busy machine a
// server met a new database of the same inode more than a second after the
// old one was removed, and died.
constexpr auto kIdentityHeld = std::chrono::seconds(10);

// Writable where it may be, so that a file renamed over or removed can be
// emptied; the lock needs only reading.
int openForLock(const QByteArray &name)
{
    const int descriptor = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    return descriptor >= 0 ? descriptor : ::open(name.constData(), O_RDONLY | O_CLOEXEC);
}

// Frees the blocks of a file that has no name any more, keeping its inode:
// for a large database that takes long, and the last close would pay for it,
// at the latest as the program ends.
void emptyWhenNameless(int descriptor)
{
    struct stat info;
    if (::fstat(descriptor, &info) == 0 && info.st_nlink == 0) {
        [[maybe_unused]] const int ignored = ::ftruncate(descriptor, 0);
    }
}

// Keeps the descriptor's file, and so its inode, for as long as an engine
// has it open and kIdentityHeld more, then closes it. An engine locks every
// database file it has open: the blocking lock returns once the last one
// let go, however long a server takes (a file emptied under a server that
// still writes it brings the server down). Only system calls: it runs in a
// child forked from a program with threads.
void holdUntilTheEngineLetGo(int descriptor)
{
    int locked;
    while ((locked = ::flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked == 0) {
        emptyWhenNameless(descriptor);
        ::flock(descriptor, LOCK_UN);
    }
    std::this_thread::sleep_for(kIdentityHeld);
    ::close(descriptor);
}

// The hold in a process of its own that outlives the program: a program
// that ends right after a restore would otherwise free the inode while the
// engine still has the files named after it. The process is orphaned at
// once (no zombie is left to the program), keeps only the descriptor, and
// leaves the program's session, so that a Ctrl+C to the program spares it.
// Where no process can be made, the descriptor stays open, unlocked, for
// as long as the program lives, which is as long as a thread could hold it.
void holdInAProcessOfItsOwn(int descriptor)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const pid_t holder = ::fork();
        if (holder != 0)
            ::_exit(holder > 0 ? EXIT_SUCCESS : EXIT_FAILURE);
        ::setsid();
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE})
            ::signal(signal, SIG_DFL);
        if (descriptor > 0)
            ::close_range(0, unsigned(descriptor) - 1, 0);
        ::close_range(unsigned(descriptor) + 1, ~0U, 0);
        holdUntilTheEngineLetGo(descriptor);
        ::_exit(EXIT_SUCCESS);
    }
    int status = 0;
    if (child > 0) {
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != EXIT_SUCCESS) {
        ::flock(descriptor, LOCK_UN);
        return;
    }
    ::close(descriptor);
}

} // namespace

ExclusiveFileLock::ExclusiveFileLock(const QString &path) : descriptor_(openForLock(QFile::encodeName(path)))
{
    held_ = descriptor_ >= 0 && ::flock(descriptor_, LOCK_EX | LOCK_NB) == 0;
    inUse_ = descriptor_ >= 0 && !held_ && errno == EWOULDBLOCK;
}

void ExclusiveFileLock::releaseInBackground()
{
    if (descriptor_ < 0)
        return;
    // The process holding the inode takes the lock over, and ends it once the
    // file is emptied.
    holdInAProcessOfItsOwn(descriptor_);
    descriptor_ = -1;
    held_ = false;
}

ExclusiveFileLock::~ExclusiveFileLock()
{
    // Closing the descriptor releases the lock.
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool removeDatabaseFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // A file that cannot be opened cannot be held: removed, its inode would
    // be freed as soon as the engine lets go.
    const int descriptor = openForLock(name);
    if (descriptor < 0)
        return false;
    if (::unlink(name.constData()) != 0) {
        ::close(descriptor);
        return false;
    }
    holdInAProcessOfItsOwn(descriptor);
    return true;
}

} // namespace platform
