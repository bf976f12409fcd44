/*
 * Supplies the firmware update with the application's save-preset settings and preset saving. It
 * also shows the update's wait cursor and messages on the GUI thread, whichever thread asks.
 */
#include "app/AppFirmwareUpdateHost.h"

#include "app/QM7App.h"
#include "app/ShellDialogs.h"
#include "core/ParamEdits.h"
#include "core/XParam.h"
#include "device/EmptyPresetName.h"
#include "device/GlobalParamTables.h"
#include "device/XParamDoc.h"
#include "gui/GuiHelpers.h"
#include "gui/XOKDialog.h"

#include <juce_events/juce_events.h>

namespace
{
/** Runs work on the GUI thread: at once there, else queued for it. */
void OnGuiThread(std::function<void()> work)
{
    // On the message thread the work runs before this returns; elsewhere callAsync queues it, so
    // it runs later and the caller does not wait.
    if (juce::MessageManager::existsAndIsCurrentThread())
        work();
    else
        juce::MessageManager::callAsync(std::move(work));
}
} // namespace

AppFirmwareUpdateHost::AppFirmwareUpdateHost(QM7App& application) : app(application) {}

int AppFirmwareUpdateHost::GetSaveUserPreset()
{
    return ParamEdits::TruncToInt(app.GetParam(GlobalParamTables::kSaveUserPresetId)->GetValue());
}

XString AppFirmwareUpdateHost::GetSaveUserPresetPath()
{
    return app.GetParam(GlobalParamTables::kSaveUserPresetPathId)->GetText();
}

bool AppFirmwareUpdateHost::IsEmptyPresetName(const XString& name)
{
    return ::IsEmptyPresetName(name);
}

void AppFirmwareUpdateHost::SyncCompareGroups(bool toLive)
{
    app.SyncCompareGroups(toLive);
}

bool AppFirmwareUpdateHost::SavePresetFile(const XString& path)
{
    XParamDoc* document = app.GetParamDoc();
    // False when the application has no document, or when WriteTo returns anything but 0.
    return document != nullptr && document->WriteTo(path.CStr()) == 0;
}

void AppFirmwareUpdateHost::ShowWaitCursor(bool show)
{
    // The lambda holds only the flag, so queued work never reaches through this host.
    OnGuiThread(
        [show]
        {
            if (show)
                ::ShowWaitCursor();
            else
                ::HideWaitCursor();
        });
}

void AppFirmwareUpdateHost::ShowMessage(const XString& title, const XString& text)
{
    // QM7App::GetInstance, not app: a queued message may run after the application has gone.
    OnGuiThread(
        [title, text]
        {
            QM7App* application = QM7App::GetInstance();
            // With no application left, the message is shown without a parent view.
            XView* parent = application != nullptr ? application->GetParentView() : nullptr;
            ShellDialogs::Message(title, text, parent)->RunModal(parent, 0);
        });
}
