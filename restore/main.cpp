#include "RestoreMain.h"
#include "base/TerminalInput.h"
#include "ui/Termination.h"

int main(int argc, char **argv)
{
    // First of all, before anything starts a thread: a signal until here ends
    // the program as the signal does, from here on as a failure.
    platform::endOnTerminationSignals();
    platform::stopReadingStandardInput();
    return RestoreMain(argc, argv);
}
