// Preloaded into a program (LD_PRELOAD), stops it after its libraries have
// loaded and before its own first line runs, so that a test can signal it at
// that moment and then let it go on (SIGCONT).

#include <csignal>

namespace {

[[gnu::constructor]] void stopBeforeMain()
{
    ::raise(SIGSTOP);
}

} // namespace
