#pragma once

#include "core/Log.h"
#include "gui/XDialog.h"
#include "support/ScopedEnvironment.h"
#include "support/SimUnitTest.h"

#include <memory>

/** The simulated unit in the test's own device folder, with the application's settings and log in
    the test's folder; the dialogs' answer hook is taken back at the end. The base of the tests that
    run the whole application on the unit. */
class SimAppTest : public SimUnitTest
{
protected:
    void SetUp() override
    {
        SimUnitTest::SetUp();
        settings = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", folder.Path());
        SetAppLogFolder(folder.Path().c_str());
        SetLogLevel(5);
    }
    void TearDown() override
    {
        XDialog::SetAnswerHook({});
        settings.reset();
        SimUnitTest::TearDown();
    }

    std::unique_ptr<ScopedEnvironment> settings;
};
