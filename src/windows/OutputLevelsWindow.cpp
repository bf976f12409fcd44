/*
 * Lays out the "Limiters and Levels" window when its content is built: one OutputPanel per output
 * side by side, the threshold-units drop-down bound to the global units parameter, and then the
 * compare-mode covers. The window watches the units parameter under kThresholdUnitsKey.
 * ParamChanged turns each value change of it into a value-set notification of every output's
 * limiter threshold, and then always passes the message on to the base.
 */
#include "windows/OutputLevelsWindow.h"

#include "core/ParamRegistry.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"
#include "gui/GuiHelpers.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XPopupMenu.h"
#include "gui/XText.h"
#include "windows/CompareOverlay.h"
#include "windows/EditorWindows.h"
#include "windows/OutputPanel.h"

namespace
{

/** The strips: left of the first, their spacing and their size. */
constexpr int32_t kLevelsPanelLeft = 11;
// The step is three pixels wider than a strip, which leaves a gap between strips. Output 5 starts
// at 11 + 130 x 5 = 661 and ends at 788.
constexpr int32_t kLevelsPanelStep = 130;
constexpr int32_t kLevelsPanelTop = 11;
constexpr int32_t kLevelsPanelWidth = 127;
constexpr int32_t kLevelsPanelBottom = 441;

/** The covers leave the band between these free, but for one small cover over each gain field. */
constexpr int32_t kLevelsUpperCoverBottom = 200;
constexpr int32_t kLevelsLowerCoverTop = 250;
// One gain cover per output lies inside the free band 200..250. It is shifted right by
// kLevelsPanelStep for each output.
constexpr XRect kGainCover{15, 215, 70, 240};

} // namespace

OutputLevelsWindow::OutputLevelsWindow()
    : SubWindow("Limiters and Levels", "outputLevelsbg.png", GlobalParamTables::kWndOutputLevelsId)
{
}

OutputLevelsWindow::~OutputLevelsWindow()
{
    // Drops the window from every parameter's watcher list, so that no later change calls back
    // into a destroyed window.
    XParam::ForgetWatcher(this);
}

OutputPanel* OutputLevelsWindow::GetPanel(int32_t output) const
{
    return output >= 0 && output < UnitShape::kOutputCount ? panels[static_cast<size_t>(output)] : nullptr;
}

XText* OutputLevelsWindow::GetCompareCover(int32_t index) const
{
    return index >= 0 && index < kCoverCount ? covers[static_cast<size_t>(index)] : nullptr;
}

void OutputLevelsWindow::BuildContent()
{
    ShowWaitCursor();
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
    {
        auto* panel = new OutputPanel(i);
        const int32_t left = kLevelsPanelLeft + kLevelsPanelStep * i;
        panel->SetFrame(XRect(left, kLevelsPanelTop, left + kLevelsPanelWidth, kLevelsPanelBottom));
        AddChild(panel);
        panels[static_cast<size_t>(i)] = panel;
    }

    XParam* units = FindParam("%s", ParamPaths::kThresholdUnits);
    // The menu is created and added whether or not the units parameter is found. Only the watcher
    // depends on it.
    unitsMenu = new XPopupMenu(XRect(662, 460, 791, 487), nullptr, nullptr);
    unitsMenu->SetPot(units);
    if (units != nullptr)
        units->AddWatcher(this, kThresholdUnitsKey, true);
    const XRGB text = GetColorDictionary().GetColor("widgetText");
    unitsMenu->SetTextColors(text, text);
    unitsMenu->SetFont(XFont::GetNamedFont(XString("medium"), false));
    unitsMenu->SetLabelRect(XRect(1, 2, 101, 24));
    unitsMenu->SetArrowImage("widget\\DropDown.png", nullptr);
    unitsMenu->SetTransparent(true);
    AddChild(unitsMenu);

    BuildCovers();
    HideWaitCursor();
}

void OutputLevelsWindow::BuildCovers()
{
    const int32_t right = getWidth();
    const int32_t bottom = getHeight();
    // Frame 0 is the top cover, frames 1..6 are the gain covers of outputs 0..5, and frame 7 is
    // the bottom cover.
    std::array<XRect, kCoverCount> frames{};
    frames[0] = XRect(1, 1, right, kLevelsUpperCoverBottom);
    // For output 2 the gain cover spans x 15 + 260 = 275 to 70 + 260 = 330, and y 215..240.
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
        frames[static_cast<size_t>(i + 1)] =
            XRect(kGainCover.left + kLevelsPanelStep * i, kGainCover.top,
                  kGainCover.right + kLevelsPanelStep * i, kGainCover.bottom);
    frames[kCoverCount - 1] = XRect(1, kLevelsLowerCoverTop, right, bottom);

    for (size_t c = 0; c < covers.size(); ++c)
        covers[c] = CompareOverlay::AddCover(*this, frames[c]);
    CompareOverlay::ShowLockState();
}

void OutputLevelsWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // Only value changes of the units parameter act here. Each output whose threshold parameter is
    // missing is skipped.
    if (key == kThresholdUnitsKey && XMsgCode::IsValueChange(code))
        for (int32_t o = 0; o < UnitShape::kOutputCount; ++o)
            if (XParam* threshold = OutputParam(o, ChannelParamTables::kLimitThresholdId))
                threshold->Notify(ParamCode::kValueSet);
    SubWindow::ParamChanged(code, param, key);
}
