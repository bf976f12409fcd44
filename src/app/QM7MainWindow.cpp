/*
 * Builds the application's main window in code and binds its controls to the application's
 * parameters. BuildContents stacks the menu bar, toolbar, tiled background and status bar from top
 * to bottom, then places the front panel, the slave panel and the fourteen compare covers on the
 * background. CreateWindows runs later: it attaches the registry's editor windows, registers their
 * show commands and only then fills the "Window" menu, which needs those commands to exist. Each
 * of the two build methods runs once. The destructor detaches the window as the document's title
 * view and deletes the bar before the menus it holds.
 */
#include "app/QM7MainWindow.h"

#include "app/QM7App.h"
#include "app/QM7Panel.h"
#include "app/QM7RecallCmd.h"
#include "app/QM7SaveAllUserPresetCmd.h"
#include "app/QM7SlavePanel.h"
#include "app/QM7StoreCmd.h"
#include "core/Log.h"
#include "core/XCommandManager.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "device/FirmwareCommands.h"
#include "device/GlobalParamTables.h"
#include "gui/NewDocumentCmd.h"
#include "gui/OpenDocumentCmd.h"
#include "gui/SaveDocumentCmd.h"
#include "gui/ShowViewCmd.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XDocumentCmd.h"
#include "gui/XFont.h"
#include "gui/XMenu.h"
#include "gui/XMenuBar.h"
#include "gui/XPict.h"
#include "gui/XText.h"
#include "widgets/TiledPict.h"
#include "widgets/XTextEditor.h"
#include "windows/CompareOverlay.h"
#include "windows/SubWindow.h"
#include "windows/SubWindowRegistry.h"

#include <algorithm>

namespace
{
// Passed to the busy text both as its colour argument and as the colour it is transparent with.
const XRGB kCompareGrey(178, 178, 178, 255);
constexpr const char* kLabelFont = "dialogLabel";
constexpr const char* kStatusFont = "statusBar";
constexpr const char* kStatusColour = "statusBarText";
// Prefix joined to each toolbar image name by ToolbarImage, with the same backslash separator as
// the other image paths.
constexpr const char* kToolbarFolder = "toolbarMain\\";
/** The running frame of the toolbar starts inset by this much from every edge. */
constexpr int32_t kToolbarInset = 2;
constexpr int32_t kStatusInsetX = 5;
constexpr int32_t kStatusInsetY = 2;
/** The gaps around the compare button, and how far it sits below the other buttons. */
constexpr int32_t kCompareGap = 80;
constexpr int32_t kCompareDrop = 4;

/** The "Compare Mode" washes: full-width bands over the panels, and the gain fields of both rows. */
constexpr int32_t kUpperBandBottom = 125;
constexpr int32_t kLowerBandTop = 165;
constexpr int32_t kLowerBandBottom = 280;
// Field columns start at kFieldLeft + kFieldStep * i: left edges 547, 632, 717, 802, 887 and 972,
// each 36 wide, so the last field ends at 1008.
constexpr int32_t kFieldLeft = 547;
constexpr int32_t kFieldWidth = 36;
constexpr int32_t kFieldStep = 85;
constexpr int32_t kUpperFieldTop = 130;
constexpr int32_t kLowerFieldTop = 288;
constexpr int32_t kFieldHeight = 25;
constexpr int32_t kFieldsPerRow = 6;

/** One command button of the toolbar, left of the compare button; the window buttons right of it come
    from the editor windows' registry rows. */
struct CommandButton
{
    const char* commandName;
    const char* firstImage;
    const char* secondImage;
    const char* tooltip;
    /** Extra move right after the button, in multiples of its width. */
    int32_t extraWidths;
};

// In left-to-right order; Save's extraWidths of 2 leaves a gap of two button widths before Store.
constexpr CommandButton kCommandButtons[] = {
    {NewDocumentCmd::kName, "toolbarMainNewUp.png", "toolbarMainNewDown.png", "New File", 0},
    {OpenDocumentCmd::kName, "toolbarMainOpenUp.png", "toolbarMainOpenDown.png", "Open File", 0},
    {SaveDocumentCmd::kName, "toolbarMainSaveUp.png", "toolbarMainSaveDown.png", "Save File", 2},
    {QM7StoreCmd::kName, "toolbarMainStoUp.png", "toolbarMainStoDown.png", "Store Preset", 0},
    {QM7RecallCmd::kName, "toolbarMainRclUp.png", "toolbarMainRclDown.png", "Recall Preset", 0},
};

// Menu order of the "File" menu; each empty string becomes a spacer in BuildMenus, and "Exit" is
// appended after the final spacer.
constexpr const char* kFileCommands[] = {NewDocumentCmd::kName,
                                         "",
                                         OpenDocumentCmd::kName,
                                         "",
                                         SaveDocumentCmd::kName,
                                         XDocumentCmd::kSaveAsCommandName,
                                         "",
                                         QM7StoreCmd::kName,
                                         "",
                                         QM7RecallCmd::kName,
                                         "",
                                         FirmwareCommandSet::kEraseUserPresets,
                                         "",
                                         QM7SaveAllUserPresetCmd::kName,
                                         ""};

// For example "toolbarMainNewUp.png" becomes "toolbarMain\toolbarMainNewUp.png".
XString ToolbarImage(const char* name)
{
    XString path(kToolbarFolder);
    path += name;
    return path;
}

// Moves both pairs of edges, so the width and height stay the same.
void Shift(XRect& rect, int32_t dx, int32_t dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

XFont* NamedFont(const char* name)
{
    return XFont::GetNamedFont(XString(name), true);
}
} // namespace

QM7MainWindow::QM7MainWindow(QM7App& application) : XMainWindow(kFrame, QM7App::kAppName), app(application)
{
    SetWindowStyle(kWindowStyle);
}

QM7MainWindow::~QM7MainWindow()
{
    // The one main window is the document's only title view.
    if (XParamDoc* document = app.GetParamDoc())
        document->SetTitleView(nullptr);
    // The bar goes before the menus it shows.
    if (menuBar != nullptr)
    {
        // Removed from the window before deletion, so the window holds no pointer to a deleted
        // child.
        RemoveChild(menuBar);
        delete menuBar;
    }
}

XText* QM7MainWindow::GetCompareArea(int32_t index) const
{
    // Any index outside 0..13 gives null instead of reading past the array.
    return index >= 0 && index < kCompareAreaCount ? compareAreas[static_cast<size_t>(index)] : nullptr;
}

XRect QM7MainWindow::GetChildWindowArea() const
{
    XRect area = XMainWindow::GetChildWindowArea();
    // With the 24-pixel menu bar and 36-pixel toolbar, a base area of 0..768 becomes 60..746. The
    // min and max clamp a window too short for the bars to an empty area instead of one with top
    // below bottom.
    area.top = std::min(area.bottom, area.top + kMenuBarHeight + kToolbarHeight);
    area.bottom = std::max(area.top, area.bottom - kStatusBarHeight);
    return area;
}

void QM7MainWindow::SetDocumentTitle(const XString& title)
{
    SetTitle(title);
}

// Contents ----------------------------------------------------------------------------------------

void QM7MainWindow::BuildContents()
{
    // The menu bar is the first part made, so its presence marks a finished build and a second
    // call does nothing.
    if (menuBar != nullptr)
        return;
    const XRect bounds = GetBounds();
    const int32_t width = bounds.Width();
    const int32_t height = bounds.Height();

    menuBar = new XMenuBar("QM7");
    menuBar->SetResizeMask(kBarResizeMask);
    menuBar->SetFrame(XRect(0, 0, width, kMenuBarHeight));
    menuBar->SetBackColor(GetColorDictionary().GetColor("menubarBack"));
    menuBar->SetForeColor(GetColorDictionary().GetColor("menubarFore"));
    // The menus are filled before the bar joins the window.
    BuildMenus();
    AddChild(menuBar);

    // The toolbar sits right under the bar: for a 1024-wide window, 0,24 to 1024,60.
    const XRect barFrame = menuBar->GetFrame();
    toolbar =
        new XPict(XRect(barFrame.left, barFrame.bottom, barFrame.right, barFrame.bottom + kToolbarHeight), "",
                  kToolbarImage, false);
    toolbar->SetResizeMask(kBarResizeMask);
    AddChild(toolbar);
    BuildToolbar();

    // The background runs to the full window height, so the status bar's 22-pixel strip, added
    // after it, overlaps its bottom.
    background =
        new TiledPict(XRect(0, toolbar->GetFrame().bottom, width, height), kBackgroundTile, kResizeAll);
    AddChild(background);

    statusBar = new XPict(XRect(0, height - kStatusBarHeight, width, height), "", kStatusBarImage, false);
    statusBar->SetResizeMask(kStatusBarResizeMask);
    AddChild(statusBar);
    BuildStatusBar();

    // Both need the background as their parent, so they come after it.
    BuildFrontPanel();
    BuildCompareAreas();
}

void QM7MainWindow::BuildMenus()
{
    // The window owns the menus; the bar gets only raw pointers to them.
    fileMenu = std::make_unique<XMenu>("File", false);
    for (const char* command : kFileCommands)
    {
        if (*command == '\0')
            fileMenu->AddSpacer();
        else
            fileMenu->AddCommandItem(command);
    }
    fileMenu->AddMessageItem("Exit", new XMessage(XMsgCode::kQuitApplication), &app);
    windowMenu = std::make_unique<XMenu>("Window", false);
    menuBar->AddMenu("File", fileMenu.get());
    menuBar->AddMenu("Window", windowMenu.get());
}

void QM7MainWindow::AddWindowMenuItems()
{
    if (windowMenu == nullptr)
        return;
    // Only commands that are already registered are listed, so rows without a command name, or
    // whose command was not found, are left out. CreateWindows registers the commands before it
    // calls this.
    for (const SubWindowRegistry::Row* row : app.GetWindows().RowsInMenuOrder())
        if (row->command.name != nullptr && FindCommandByName(row->command.name) != nullptr)
            windowMenu->AddCommandItem(row->command.name);
}

void QM7MainWindow::BuildToolbar()
{
    // Switches tooltips on for every view, not only this toolbar.
    XView::EnableTooltips(true);
    const XRect bounds = toolbar->GetBounds();
    // Starts as a zero-width rectangle 2 pixels in from the left, spanning the toolbar's height
    // less 2 at top and bottom. Each button is made at it, and it then moves right by that
    // button's own width.
    XRect running(bounds.left + kToolbarInset, bounds.top + kToolbarInset, bounds.left + kToolbarInset,
                  bounds.bottom - kToolbarInset);
    auto addButton = [this, &running](XButton* button, const char* tooltip, int32_t extraWidths)
    {
        button->SetTooltipText(XString(tooltip));
        toolbar->AddChild(button);
        // With extraWidths 2, a button of width w moves the next one 3w to the right.
        Shift(running, button->GetWidth() * (1 + extraWidths), 0);
    };

    for (const CommandButton& tool : kCommandButtons)
    {
        const XString first = ToolbarImage(tool.firstImage);
        const XString second = ToolbarImage(tool.secondImage);
        addButton(new XButton(running, "", tool.commandName, first.CStr(), second.CStr(), ""), tool.tooltip,
                  tool.extraWidths);
    }
    // The compare button goes 80 pixels right and 4 pixels lower than the command buttons.
    Shift(running, kCompareGap, kCompareDrop);

    // Bound to the compare parameter, and shown only while the USB-active parameter is 1.
    compareButton = new XButton(running, app.GetParam(GlobalParamTables::kCompareEditDisplayButtonId),
                                kCompareLitImage, kCompareDimImage, "");
    compareButton->SetShowParam(app.GetParam(GlobalParamTables::kUsbActiveId), 1);
    toolbar->AddChild(compareButton);
    compareButton->GetClickedSignal().Connect([this] { app.OnCompareButtonClicked(); });
    const XRect compareFrame = compareButton->GetFrame();
    Shift(running, compareFrame.Width(), 0);

    // Lies on the compare button's frame and shows only while the loading parameter is 1, so it
    // covers the button while the unit is loading.
    busyText = new XText(compareFrame, kBusyText, kCompareGrey, NamedFont(kLabelFont), kJustifyCentred);
    busyText->SetTransparentWithColor(true, kCompareGrey);
    busyText->SetShowParam(app.GetParam(GlobalParamTables::kDisplayLoadingId), 1);
    toolbar->AddChild(busyText);
    // Sends a value-set notification, so views bound to the loading parameter, the busy text among
    // them, take its current value at once.
    app.GetParam(GlobalParamTables::kDisplayLoadingId)
        ->Notify(static_cast<int32_t>(XMsgCode::kParamValueSet));
    // Back up by the same 4 pixels, so the window buttons line up with the command buttons again,
    // 80 pixels past the compare button.
    Shift(running, kCompareGap, -kCompareDrop);

    // The editor windows' buttons, each bound to its window's window-open parameter.
    for (const SubWindowRegistry::Row* row : app.GetWindows().RowsInMenuOrder())
    {
        const SubWindowRegistry::ToolbarButton& tool = row->button;
        // Rows without an image or without a window parameter get no button.
        if (tool.firstImage == nullptr || row->windowParamId == SubWindowRegistry::kNoWindowParam)
            continue;
        const XString first = ToolbarImage(tool.firstImage);
        // Without a second image, both states use the first.
        const XString second = ToolbarImage(tool.secondImage != nullptr ? tool.secondImage : tool.firstImage);
        addButton(new XButton(running, app.GetParam(row->windowParamId), first.CStr(), second.CStr(), ""),
                  tool.tooltip, 0);
    }
}

void QM7MainWindow::BuildStatusBar()
{
    // For a 1024 by 22 status bar the text frame is 5..1019 across and 2..20 down.
    XRect frame = statusBar->GetBounds();
    frame.left += kStatusInsetX;
    frame.right -= kStatusInsetX;
    frame.top += kStatusInsetY;
    frame.bottom -= kStatusInsetY;
    statusText =
        new XText(frame, app.GetParam(GlobalParamTables::kStatusId),
                  GetColorDictionary().GetColor(kStatusColour), NamedFont(kStatusFont), kJustifyLeft);
    statusBar->AddChild(statusText);
}

void QM7MainWindow::BuildFrontPanel()
{
    panel = new QM7Panel(kPanelFrame, app.GetDisplayImage());
    background->AddChild(panel);
    // The slave panel uses the front panel's frame moved down 158 pixels: {10, 168, 10, 168}.
    XRect slaveFrame = kPanelFrame;
    Shift(slaveFrame, 0, kSlavePanelDrop);
    slavePanel = new QM7SlavePanel(slaveFrame);
    slavePanel->SetShowParam(app.GetParam(GlobalParamTables::kRs232ActiveId), 1);
    background->AddChild(slavePanel);
    app.GetParam(GlobalParamTables::kRs232ActiveId)->Notify(static_cast<int32_t>(XMsgCode::kParamValueSet));
}

void QM7MainWindow::BuildCompareAreas()
{
    const int32_t width = background->GetWidth();
    XRect frames[kCompareAreaCount];
    size_t next = 0;
    // Order of the covers, which GetCompareArea indexes: 0 is the upper band, 1..6 the upper
    // fields, 7 the lower band and 8..13 the lower fields. That makes 14 entries, matching
    // kCompareAreaCount.
    frames[next++] = XRect(0, 0, width, kUpperBandBottom);
    for (int32_t i = 0; i < kFieldsPerRow; ++i)
    {
        const int32_t left = kFieldLeft + kFieldStep * i;
        frames[next++] = XRect(left, kUpperFieldTop, left + kFieldWidth, kUpperFieldTop + kFieldHeight);
    }
    frames[next++] = XRect(0, kLowerBandTop, width, kLowerBandBottom);
    for (int32_t i = 0; i < kFieldsPerRow; ++i)
    {
        const int32_t left = kFieldLeft + kFieldStep * i;
        // Lower fields span 288..313 down, in the same columns as the upper ones at 130..155.
        frames[next++] = XRect(left, kLowerFieldTop, left + kFieldWidth, kLowerFieldTop + kFieldHeight);
    }

    for (size_t i = 0; i < compareAreas.size(); ++i)
        compareAreas[i] = CompareOverlay::AddCover(*background, frames[i]);
    CompareOverlay::ShowLockState();
}

// Editor windows ----------------------------------------------------------------------------------

void QM7MainWindow::CreateWindows()
{
    // Set before the loop, so a second call does nothing even when the first skipped windows that
    // were not built.
    if (windowsCreated)
        return;
    windowsCreated = true;
    SubWindowRegistry& windows = app.GetWindows();
    for (int32_t index = 0; index < windows.Count(); ++index)
    {
        const SubWindowRegistry::Row& row = *windows.GetRow(index);
        SubWindow* window = windows.Get(row.name.CStr());
        if (window == nullptr)
            continue; // not built yet
        LogBoot("Creating %s Window", row.logName != nullptr ? row.logName : row.name.CStr());
        // A window that already has a parent or an owner keeps it.
        if (window->GetParentView() == nullptr && window->GetOwnerView() == nullptr)
            AddChild(window, false);
        if (row.command.name != nullptr)
            app.AddCommand(row.command.name, kWindowsContext, new ShowViewCmd(window, row.name),
                           row.command.hotKey);
    }
    // Comes after every show command is registered, because it lists only commands that
    // FindCommandByName finds.
    AddWindowMenuItems();

    LogBoot("Creating Downloader Output Window");
    // Held by a unique_ptr and added as a plain component child, not as a view. It is hidden and
    // read-only, multi-line, and scrolls to keep the cursor in sight.
    downloaderOutput = std::make_unique<XTextEditor>(kDownloaderOutputFrame);
    downloaderOutput->setVisible(false);
    downloaderOutput->setReadOnly(true);
    downloaderOutput->setMultiLine(true, true);
    downloaderOutput->setScrollToShowCursor(true);
    addChildComponent(*downloaderOutput);
}
