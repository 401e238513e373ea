/*
 * Changes one process-wide signal disposition, which main does first.
 */
#include "app/StationProcess.h"

#include <csignal>

void PrepareStationProcess()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
