// Zalvimo: the German cash-discount calculator.
#include "app/quorvel_app.h"
#include "platform/resources.h"
#include "res/resources.h"

CQuorvelApp theApp;

int main(int argc, char** argv)
{
    // Registered before the application runs, because its windows take their templates and texts
    // from them.
    platform::RegisterResources(&ProgramResources());
    return platform::RunApplication(argc, argv);
}
