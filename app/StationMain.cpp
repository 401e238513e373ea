// The station's entry point: the three windows, the message loop, and an
// exception out of start-up shown in a box. `station --simulate [devsim
// options]` runs it on the device simulator (app/Simulate.h).

#include "app/ComSet.h"
#include "app/MainApp.h"
#include "app/Set.h"
#include "app/Simulate.h"
#include "app/StationProcess.h"
#include "platform/controls/Application.h"
#include "platform/rtl/Files.h"

#include <memory>

int main(int argc, char** argv)
{
    PrepareStationProcess();
    SetCommandLine(argc, argv);
    std::unique_ptr<TStationSimulation> simulation;
    try {
        Application->Initialize();
        std::vector<String> devsimOptions;
        if (SimulateRequested(devsimOptions)) {
            simulation = std::make_unique<TStationSimulation>();
            StartSimulation(*simulation, devsimOptions);
        }
        Application->CreateForm(FormMain);
        Application->CreateForm(FormSet);
        Application->CreateForm(ComSetForm);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(&e);
    } catch (...) {
        const Exception e("");
        Application->ShowException(&e);
    }
    DoneApplication();
    simulation.reset();
    return 0;
}
