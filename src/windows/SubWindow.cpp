#include "windows/SubWindow.h"

#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "core/XRegistrySettings.h"
#include "device/IAppParamGroups.h"
#include "device/ParamPaths.h"
#include "device/RegionsManager.h"
#include "gui/GuiHelpers.h"
#include "gui/WindowPlacement.h"
#include "gui/XMainWindow.h"
#include "gui/XPict.h"
#include "gui/XStyle.h"
#include "widgets/QM7Style.h"

#include <algorithm>
#include <climits>

namespace
{

bool IsTitleKey(int32_t key)
{
    return key == SubWindow::kCurrentConfigKey || key == SubWindow::kProgramNameKey ||
           key == SubWindow::kCurrentPresetKey;
}

/** Windows opened from windows opened from the main window: no chain is longer. */
constexpr int kMaxOpenerDepth = 8;

/** The main window that the window, or the window that opened it, was opened from. */
XMainWindow* MainWindowOf(XView* opener)
{
    for (int depth = 0; opener != nullptr && depth < kMaxOpenerDepth; ++depth)
    {
        if (auto* main = dynamic_cast<XMainWindow*>(opener))
            return main;
        auto* window = dynamic_cast<XPopupWindow*>(opener);
        opener = window != nullptr ? window->GetOwnerWindow() : nullptr;
    }
    return nullptr;
}

XRect ScreenFrame(const juce::Component& window)
{
    const juce::Rectangle<int> bounds = window.getScreenBounds();
    return XRect(bounds.getX(), bounds.getY(), bounds.getRight(), bounds.getBottom());
}

XRect MovedTo(const XRect& frame, juce::Point<int> topLeft)
{
    return XRect(topLeft.x, topLeft.y, topLeft.x + frame.Width(), topLeft.y + frame.Height());
}
} // namespace

SubWindow::SubWindow(const XString& title, const XString& backgroundImage, int32_t windowParamId)
    : windowParamId(windowParamId)
{
    // A fixed size, with a minimise box (a maximise box needs a sizable window) and no shadow.
    XWindowOptions& options = GetOptions();
    options.horizontallySizable = 0;
    options.verticallySizable = 0;
    options.sizable = 0;
    options.hasMinimizeButton = 1;
    options.hasMaximizeButton = 1;
    SetWindowStyle(GetWindowStyle() & ~kStyleDropShadow);
    // Added to a view as a child, the window stays hidden until it is shown.
    SetAddVisible(false);

    // The picture goes into the content first, so that everything BuildContent adds lies above it;
    // its empty frame at its place takes the image's size.
    background = new XPict(XRect(kBackgroundLeft, kBackgroundTop, kBackgroundLeft, kBackgroundTop), nullptr,
                           backgroundImage.CStr(), true);
    AddChild(background);

    XStyle* style = GetStyle();
    const int32_t titleBarHeight = style != nullptr ? style->GetTitleBarHeight() : kDefaultTitleBarHeight;
    SetFrame(XRect(0, 0, background->GetWidth() + kExtraWidth,
                   background->GetHeight() + titleBarHeight + kExtraHeight));

    SetTitle(title);
    SetLabel(title, false);
    XHandler::SetName(title);
    SetResizable(false);

    // Notifications from other threads must reach the window on the GUI thread: hook it to the
    // application's looper now (the desktop comes with the first Show).
    XView::Attach();
    if (XParam* config = FindParam("%s", ParamPaths::kCurrentConfig))
        config->AddWatcher(this, kCurrentConfigKey, false);
    if (XParam* programName = FindParam("%s", ParamPaths::kProgramName))
        programName->AddWatcher(this, kProgramNameKey, false);
    if (XParam* preset = FindParam("%s", ParamPaths::kCurrentPreset))
        preset->AddWatcher(this, kCurrentPresetKey, false);
}

SubWindow::~SubWindow()
{
    XParam::ForgetWatcher(this);
}

void SubWindow::Show()
{
    if (!contentBuilt)
    {
        contentBuilt = true;
        BuildContent();
        RegionsManager::Instance().ApplyPresetLockMode();
    }
    if (!isOnDesktop())
        Attach();
    if (!isVisible())
        TakePlace();
    XPopupWindow::Show();
    SetWindowParam(1.0);
}

void SubWindow::TakePlace()
{
    XView* opener = GetOwnerWindow();
    if (opener == nullptr)
        return;
    XMainWindow* mainWindow = MainWindowOf(opener);
    if (mainWindow == nullptr)
    {
        SetFrame(CenterRectIn(GetFrame(), ScreenFrame(*opener)));
        return;
    }
    LoadUserPlace();
    const XRect area = mainWindow->GetChildWindowArea();
    XRect frame = GetFrame();
    if (placedByUser)
        frame = MovedTo(frame, mainWindow->getScreenPosition() + placeInMain);
    else if (opener == mainWindow)
        frame = MovedTo(frame, {area.left, area.top});
    else
        frame = CenterRectIn(frame, ScreenFrame(*opener));
    SetFrame(WindowPlacement::Fit(frame, area));
}

void SubWindow::LoadUserPlace()
{
    if (userPlaceLoaded)
        return;
    userPlaceLoaded = true;
    if (GetOptions().saveWindowPos == 0 || GetName().IsEmpty())
        return;
    XRegistrySettings settings(nullptr, nullptr);
    OpenSettings(settings);
    constexpr int32_t kNotSaved = INT32_MIN;
    const int32_t left = settings.ReadInt(kLeftInMainValue, kNotSaved);
    const int32_t top = settings.ReadInt(kTopInMainValue, kNotSaved);
    if (left == kNotSaved || top == kNotSaved)
        return;
    placeInMain = {left, top};
    placedByUser = true;
}

void SubWindow::MovedByUser()
{
    XMainWindow* mainWindow = MainWindowOf(GetOwnerWindow());
    if (mainWindow == nullptr)
        return;
    placeInMain = getScreenPosition() - mainWindow->getScreenPosition();
    placedByUser = true;
    userPlaceLoaded = true;
}

void SubWindow::SaveWindowPos()
{
    XPopupWindow::SaveWindowPos();
    if (!placedByUser || GetOptions().saveWindowPos == 0 || GetName().IsEmpty())
        return;
    XRegistrySettings settings(nullptr, nullptr);
    OpenSettings(settings);
    WriteIfChanged(settings, kLeftInMainValue, placeInMain.x);
    WriteIfChanged(settings, kTopInMainValue, placeInMain.y);
}

void SubWindow::minimisationStateChanged(bool isNowMinimised)
{
    XPopupWindow::minimisationStateChanged(isNowMinimised);
    // Minimised alone (by the window manager), the window closes; minimised with the window it was
    // opened from, it counts as closed until it comes back with it.
    const auto* owner = dynamic_cast<XPopupWindow*>(GetOwnerWindow());
    if (isNowMinimised && isVisible() && (owner == nullptr || !owner->IsMinimised()))
    {
        Close();
        return;
    }
    if (isVisible())
        SetWindowParam(isNowMinimised ? 0.0 : 1.0);
}

void SubWindow::Hide()
{
    XPopupWindow::Hide();
    SetWindowParam(0.0);
}

bool SubWindow::IsPresetLockOn()
{
    const XParam* lockMode = FindParam("%s", ParamPaths::kPresetLockMode);
    return lockMode != nullptr && lockMode->GetValue() == 1.0;
}

void SubWindow::SetWindowParam(double value)
{
    if (windowParamId != kNoWindowParam)
        GetAppParamGroups().GetParam(windowParamId)->ChangeValue(value, true);
}

int32_t SubWindow::TitleStripHeight() const
{
    // A shorter title must not leave the bottom of a longer one's letters behind.
    return std::max(kTitleRepaintHeight, GetFrameInsetsWithTitle().top);
}

void SubWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    XPopupWindow::ParamChanged(code, param, key);
    if (XMsgCode::IsValueChange(code) && IsTitleKey(key) && isVisible())
        RepaintRect(XRect(0, 0, getWidth(), TitleStripHeight()));
}
