// The editor's entry: one editor runs per machine. A later start says so, asks the running editor to
// come to the front and ends; otherwise JUCE's application main runs the application object, which
// starts the editor in its initialise and lives until the message loop ends.

#include "app/QM7App.h"
#include "platform/PlatformInstanceLock.h"

#include <cstdio>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
juce::JUCEApplicationBase* CreateApplication()
{
    return new QM7App();
}
} // namespace

int main(int argc, char* argv[])
{
    PlatformInstanceLock instanceLock(QM7App::kInstanceLockName);
    if (!instanceLock.Acquire())
    {
        if (instanceLock.Error().empty())
        {
            std::printf("%s is already running\n", QM7App::kAppName);
            std::fflush(stdout);
            instanceLock.AskHolderToFront();
            return 0;
        }
        // Without a usable lock folder the editor still runs; it just cannot keep a second one out.
        std::fprintf(stderr, "%s\n", instanceLock.Error().c_str());
    }
    juce::JUCEApplicationBase::createInstance = &CreateApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
