#pragma once

#include "core/XParamGroup.h"
#include "device/GlobalParamTables.h"
#include "gui/ViewFactory.h"
#include "gui/XDialog.h"
#include "support/AppServicesStandIn.h"
#include "support/gui/SkinTestSupport.h"
#include "support/gui/ViewTestSupport.h"
#include "widgets/QM7Style.h"
#include "widgets/WidgetViewTypes.h"

#include <gtest/gtest.h>

/** What the shell's dialogs need to be built as the program builds them: the build's skin with the
    widgets' view types, the application's main group (its parameters 125 SaveUserPreset and 126
    SaveUserPresetPath among them) and the program's style. A test answers a dialog through the
    dialogs' answer hook, which TearDown clears. */
class ShellDialogTest : public ::testing::Test
{
protected:
    ShellDialogTest() : mainGroup("main") {}

    void SetUp() override
    {
        ViewTest::Application();
        if (!SkinTestSupport::UseBuiltSkin())
            GTEST_SKIP() << "the build's skin is missing; build the target krx_skin";
        WidgetViewTypes::Install();
        InitViewFactory();
        mainGroup.AddParams(AppStateParamTable, GlobalParamTables::kAppStatePrefix);
        services.SetGroups(&mainGroup, nullptr, nullptr, nullptr);
        QM7Style::ResetSkinCaches();
        XStyle::SetCurrentStyle(&style);
    }

    void TearDown() override
    {
        XDialog::SetAnswerHook({});
        XStyle::SetCurrentStyle(nullptr);
    }

    XParamGroup mainGroup;
    AppServicesStandIn services;
    QM7Style style;
};
