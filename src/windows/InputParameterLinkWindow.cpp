/*
 * Shows a sub-window with two tables: one lists regions with a link column, and the other lists
 * the parameters of the region models. The two models are wired to each other in the constructor.
 * Show and Hide write the window's visibility into an optional parameter, 1 when shown and 0 when
 * hidden. After BuildContent, changes to the current configuration or to the global edit mode
 * reach ParamChanged under kConfigKey. If the channel pairs are then not linked, the region link
 * is cleared and both tables are refreshed.
 */
#include "windows/InputParameterLinkWindow.h"

#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "device/ChannelLinking.h"
#include "device/InputChansLinked.h"
#include "device/ParamPaths.h"
#include "windows/CompareOverlay.h"

namespace
{

} // namespace

InputParameterLinkWindow::InputParameterLinkWindow(int32_t regionIndex, XParam* windowParam,
                                                   XParam* linkButton)
    : SubWindow(kTitle, kBackground), regionModel(regionIndex, linkButton), parameterModel(&regionModel),
      windowParam(windowParam)
{
    // parameterModel was built from a pointer to regionModel, and here regionModel gets a pointer
    // back, so each model can reach the other. This works only because the initialiser list has
    // already constructed both members.
    regionModel.SetInputParametersModel(&parameterModel);
    InputChansLinked::Install();
}

InputParameterLinkWindow::~InputParameterLinkWindow()
{
    // Drops every registration this window made in BuildContent, so the watched sources do not
    // call back into a destroyed window.
    XParam::ForgetWatcher(this);
}

void InputParameterLinkWindow::Show()
{
    SubWindow::Show();
    // windowParam is optional. When it exists, it mirrors visibility: Show sets it to 1 and Hide
    // sets it to 0.
    if (windowParam != nullptr)
        windowParam->SetValue(1.0, true);
}

void InputParameterLinkWindow::Hide()
{
    SubWindow::Hide();
    if (windowParam != nullptr)
        windowParam->SetValue(0.0, true);
}

void InputParameterLinkWindow::BuildContent()
{
    regionTable = FPModel::MakeTable(regionModel, kRegionFrame);
    FPModel::AddColumn(*regionTable, "Link", FPModel::kColumnLink);
    FPModel::AddColumn(*regionTable, "Name", FPModel::kColumnName, 320);
    GetContentView()->AddComponent(regionTable.get());

    parameterTable = FPModel::MakeTable(parameterModel, kParametersFrame);
    FPModel::AddColumn(*parameterTable, "Link", FPModel::kColumnLink);
    FPModel::AddColumn(*parameterTable, "Name", FPModel::kColumnName, 100);
    GetContentView()->AddComponent(parameterTable.get());

    CompareOverlay::Add(*this);
    // From now on the region is unlinked whenever the inputs stop being a pair, starting now.
    for (const char* path : {ParamPaths::kCurrentConfig, ParamPaths::kGlobalEditMode})
        if (XParam* source = ParamRegistry::Find(path))
            source->AddWatcher(this, kConfigKey, true);
}

void InputParameterLinkWindow::RefreshTables()
{
    // Both tables are redrawn from their models after the region link has changed.
    parameterModel.UpdateTable();
    regionModel.UpdateTable();
}

void InputParameterLinkWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param == nullptr)
        return;
    // Only unlinks. Linking the channel pairs again later does not turn the region link back on.
    if (XMsgCode::IsValueChange(code) && key == kConfigKey && !AreChannelPairsLinked())
    {
        regionModel.SetLink(false);
        RefreshTables();
    }
    // The base class still receives every change, including those handled above.
    SubWindow::ParamChanged(code, param, key);
}
