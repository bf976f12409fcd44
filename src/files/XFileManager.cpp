/*
 * Lays out a file manager view: two file browsers on either side of a centred column of Copy, Move
 * and Delete buttons, plus optional Sharing, Unmount, Backup and Restore buttons, and optional
 * graphs of how much of a disc each pane's selection would fill. ReadAttributes sets the flags and
 * sizes; ApplyStyle then builds the children once and lays them out on every call. Pane signals
 * for focus, selection and refresh light the buttons and refresh the graphs. Each button runs a
 * modal operation: transfers between panes, unmounting on an UnmountThread, backing up through
 * XFileBackup into disc images, and restoring disc by disc from a backup disc's index through
 * XDiskImage.
 */
#include "files/XFileManager.h"

#include "core/CheckedXmlReader.h"
#include "core/FloatParam.h"
#include "core/IAppDocument.h"
#include "core/XApplication.h"
#include "core/XMessage.h"
#include "core/XStringConversion.h"
#include "files/DriveRoots.h"
#include "files/FileTexts.h"
#include "files/UnmountThread.h"
#include "files/XBackupMediaSelectDialog.h"
#include "files/XDiskImage.h"
#include "files/XFileBackup.h"
#include "files/XFileBrowser.h"
#include "files/XFileBrowserListView.h"
#include "files/XFileEntry.h"
#include "files/XFolderListing.h"
#include "files/XListContainer.h"
#include "files/XProgressDialog.h"
#include "files/XTaskDialog.h"
#include "files/XVolumeManager.h"
#include "gui/DescriptionItems.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XDocumentCmd.h"
#include "gui/XErrorDialog.h"
#include "gui/XOKCancelDialog.h"
#include "gui/XText.h"
#include "gui/XYesNoCancelDialog.h"
#include "platform/PlatformFileSystem.h"
#include "platform/PlatformPath.h"
#include "widgets/XMeterStick.h"

#include <memory>

namespace
{
constexpr uint8_t kCentred = 0x24;
// In view units: the graphs stand kSizeGraphInset in from their pane's sides, kSizeGraphGap below
// the panes and kSizeGraphBottom above the view's bottom.
constexpr int32_t kSizeGraphInset = 4;
constexpr int32_t kSizeGraphGap = 10;
constexpr int32_t kSizeGraphBottom = 2;
/** Rows of the column (in button heights from the top margin). */
constexpr int32_t kCopyLabelRow = 0;
constexpr int32_t kCopyRightRow = 1;
constexpr int32_t kCopyLeftRow = 2;
constexpr int32_t kMoveLabelRow = 4;
constexpr int32_t kMoveRightRow = 5;
constexpr int32_t kMoveLeftRow = 6;
constexpr int32_t kDeleteRow = 8;
// Seven button heights of the column are set aside before the free height is split into margins; a
// view shorter than that gets no margin at all.
constexpr int32_t kColumnRowsForMargin = 7;
constexpr int32_t kMarginParts = 6;
// Backup and index names are compared on at most this many leading characters, after spaces become
// underscores.
constexpr int32_t kMaxBackupNameLength = 6;
// The length of ".dat", taken off a name before its leading characters are compared.
constexpr int32_t kDatSuffixLength = 4;
/** The size graphs' scale: per mille of a disc. */
constexpr double kSizeGraphFull = 1000.0;
constexpr uint32_t kSizeGraphSteps = 1001;
/** The size graphs' empty part, darker than their bar. */
const XRGB kSizeGraphBackColour(30, 30, 30, 255);

void ShowError(const XString& title, const XString& text)
{
    // Shows an error box modally with no parent view and waits for it to close.
    XErrorDialog error(title, text);
    error.RunModal(nullptr, 0);
}

void ShowError(const XString& text)
{
    XErrorDialog error(text);
    error.RunModal(nullptr, 0);
}

/** The restore data could not be read, and why when that is known. */
void ShowReadFailure(const XString& problem)
{
    // Starts from the fixed failure text; a known problem is added after a blank line, so an empty
    // problem shows the fixed text alone.
    XString text(XFileManager::kRestoreReadFailedText);
    if (!problem.IsEmpty())
    {
        text += "\r\n\r\n";
        text += problem;
    }
    ShowError(text);
}

/** Reads a disc's index on a task dialog's worker, the dialog up meanwhile; the step itself always
    succeeds, so that a refused index is told as any other is. An abort stops the read. */
class IndexReading final : public ITask
{
public:
    IndexReading(XDiskImage& imageIn, const XString& pathIn) : image(imageIn), path(pathIn) {}

    // One step: the whole index read happens inside it.
    int32_t GetStepCount() override { return 1; }
    int32_t RunStep(int32_t, XString&) override
    {
        // The abort callback lets ReadIndex stop as soon as the dialog is aborted. The outcome
        // goes into result and problem, for the caller to read after the dialog closes.
        result = image.ReadIndex(path, &problem, [this] { return IsAborted(); });
        return kOk;
    }

    XDiskImage& image;
    const XString path;
    // Stays kFailed unless the step runs, so a read that never ran is never reported as read.
    int32_t result = kFailed;
    XString problem;
};

enum class IndexRead
{
    Read,
    Refused,
    /** The user stopped the read: nothing more is to be done or said. */
    Stopped
};

/** XDiskImage::ReadIndex, off the message thread for an index larger than the message thread may
    read while its windows wait (an index may hold megabytes); its dialog's Abort, Escape and close
    box stop the read at once. */
IndexRead ReadIndexKeepingWindowsAlive(XDiskImage& image, const XString& path, XString* problem)
{
    // The file's size, measured on the system form of the path, decides the route. An index at or
    // under kQuickReadBytes is read at once on this thread, and a missing file has size 0, so its
    // refusal also comes straight from ReadIndex.
    const juce::File file(ToJuceString(PlatformPath::ToSystemPath(path.CStr()).c_str()));
    if (file.getSize() <= CheckedXmlReader::kQuickReadBytes)
        return image.ReadIndex(path, problem) == 0 ? IndexRead::Read : IndexRead::Refused;
    IndexReading reading(image, path);
    XTaskDialog dialog(XString("Restore"), XString("Reading the index of the disc..."), &reading, nullptr,
                       true);
    dialog.EndOnStopRequest(true);
    // Cancel means the user stopped the read; nothing is copied out then and the caller says
    // nothing more.
    if (dialog.RunModal(nullptr, 0) == XDialog::kCancel)
        return IndexRead::Stopped;
    // problem may be null; the insert-disc loop in RestoreDiscs passes none.
    if (problem != nullptr)
        *problem = reading.problem;
    return reading.result == 0 ? IndexRead::Read : IndexRead::Refused;
}

XString Underscored(XString text)
{
    // Spaces become underscores, so "My Files" and "My_Files" compare equal.
    text.ReplaceChar(' ', '_');
    return text;
}

bool EndsWithDat(const XString& text)
{
    // The comparison ignores case, so "DISC.DAT" matches. A name shorter than four characters
    // never matches.
    return text.Length() >= kDatSuffixLength &&
           text.Mid(text.Length() - kDatSuffixLength, kDatSuffixLength).CompareNoCase(".dat") == 0;
}

XString DisplayNameOf(const XString& path)
{
    return XFileEntry(path.CStr()).GetDisplayName();
}

XString ApplicationDocumentPath()
{
    // Stays empty when there is no application or no open document.
    XString path;
    if (XApplication* application = GetApplication())
        if (IAppDocument* document = application->GetDocument())
            path = document->GetPath();
    // Turned to backslashes before Unmount compares it against volume paths.
    path.ReplaceChar('/', '\\');
    return path;
}

bool IsUnmountableKind(int32_t kind)
{
    // Only removable and external-bus drives are offered for unmounting; any other kind is
    // refused.
    return kind == PlatformFileSystem::kDriveRemovable || kind == PlatformFileSystem::kDriveExternalBus;
}

/** Connects a progress dialog to a worker's usual seven signals. */
template <typename Worker> void ConnectProgress(Worker& worker, XProgressDialog& dialog)
{
    // The lambdas capture the dialog's address, so callers join the worker before the dialog
    // leaves scope, and RunBackupJob also drops the connections.
    XProgressDialog* const target = &dialog;
    worker.finishedSignal.Connect([target] { target->Finish(); });
    worker.failedSignal.Connect([target] { target->Fail(); });
    worker.textSignal.Connect([target](const char* text) { target->SetProgressText(text); });
}
} // namespace

XFileManager::XFileManager() = default;

XString XFileManager::GetOpenDocumentPath() const
{
    return ApplicationDocumentPath();
}

XFileManager::~XFileManager()
{
    // The graphs are children, deleted after the parameters they show.
    for (XMeterStick* graph : {sourceSizeGraph, destSizeGraph})
        if (graph != nullptr)
            graph->SetPot(nullptr);
    // The panes outlive this part of the view (the base deletes its children): they must not call
    // back while they go.
    for (const auto& disconnect : disconnections)
        disconnect();
}

// Must run before the first ApplyStyle: CreatePanes and CreateColumn read hasSelectedSizes,
// hasShareButton, hasUnmountButton and hasBurnButton only once, when they build.
void XFileManager::ReadAttributes(XMessage& block)
{
    XView::ReadAttributes(block);
    block.FindInt32("buttonHeight", buttonHeight);
    block.FindInt32("buttonWidth", buttonWidth);
    DescriptionItems::FindFlag(block, "hasBurnButton", hasBurnButton);
    const char* infoFile = nullptr;
    // backupInfoFile changes only when the key is found and holds a non-null string.
    if (block.FindString("backupInfoFile", infoFile) == 0 && infoFile != nullptr)
        backupInfoFile = infoFile;
    DescriptionItems::FindFlag(block, "hasShareButton", hasShareButton);
    DescriptionItems::FindFlag(block, "hasUnmountButton", hasUnmountButton);
    DescriptionItems::FindFlag(block, "hasSelectedSizes", hasSelectedSizes);
    block.FindInt32("sizeGraphHeight", sizeGraphHeight);
}

void XFileManager::ApplyStyle()
{
    XView::ApplyStyle();
    // Builds the children on the first call; later calls only lay them out again.
    BuildContent();
    // The transfer, delete and unmount buttons start unlit until focus or selection changes light
    // them through UpdateButtons. Share, Backup and Restore are not reset here.
    for (XButton* button :
         {copyRightButton, copyLeftButton, moveRightButton, moveLeftButton, deleteButton, unmountButton})
    {
        if (button != nullptr)
            button->SetHilite(false);
    }
}

void XFileManager::BuildContent()
{
    // sourcePane serves as the built flag, so the panes and the column are each made once.
    if (sourcePane == nullptr)
    {
        CreatePanes();
        CreateColumn();
    }
    LayoutContent();
}

void XFileManager::CreatePanes()
{
    sourcePane = new XFileBrowser("SourceBrowser");
    destPane = new XFileBrowser("DestBrowser");
    for (XFileBrowser* pane : {sourcePane, destPane})
    {
        pane->SetShowName(false);
        pane->SetShowFilter(false);
        // The panes hand on several items at once: Ctrl and Shift add to a pane's selection.
        XListContainer* rows = pane->GetList()->GetContainer();
        rows->SetFlags(rows->GetFlags() | XListContainer::kMultipleSelection);
        AddChild(pane);
        // The id of each connection is kept, so the destructor disconnects exactly these three
        // connections for each pane.
        const int32_t refreshed = pane->GetRefreshedSignal().Connect([this, pane] { OnPaneRefreshed(pane); });
        const int32_t focus =
            pane->GetList()->GetFlagSignal().Connect([this, pane](bool focused) { OnFocus(pane, focused); });
        const int32_t selection = pane->GetList()->GetRowSelectionSignal().Connect([this](XListRow*, bool)
                                                                                   { OnSelectionChanged(); });
        disconnections.push_back(
            [pane, refreshed, focus, selection]
            {
                pane->GetRefreshedSignal().Disconnect(refreshed);
                pane->GetList()->GetFlagSignal().Disconnect(focus);
                pane->GetList()->GetRowSelectionSignal().Disconnect(selection);
            });
    }
    // The source pane starts active, so a selection made before any focus change lights the
    // rightward arrows.
    activePane = sourcePane;
    if (hasSelectedSizes)
    {
        const XRGB graphColour(80, 80, 80, 255);
        // Each parameter runs from 0 to kSizeGraphFull and starts empty. The graphs read these
        // parameters, which is why the destructor detaches the graphs before the parameters go.
        for (auto* param : {&sourceSizeParam, &destSizeParam})
        {
            *param = std::make_unique<FloatParam>();
            (*param)->SetMin(0.0);
            (*param)->SetMax(kSizeGraphFull);
            (*param)->SetCount(kSizeGraphSteps);
            (*param)->SetValueNow(0.0, false);
        }
        // The frames are placeholders; LayoutContent gives the real ones.
        sourceSizeGraph =
            new XMeterStick(XRect(0, 0, 1, 1), sourceSizeParam.get(), graphColour, kSizeGraphBackColour);
        destSizeGraph =
            new XMeterStick(XRect(0, 0, 1, 1), destSizeParam.get(), graphColour, kSizeGraphBackColour);
        AddChild(sourceSizeGraph);
        AddChild(destSizeGraph);
    }
}

XButton* XFileManager::MakeButton(const char* label, void (XFileManager::*operation)())
{
    auto* button = new XButton(XRect(0, 0, buttonWidth, buttonHeight), label);
    button->SetLabel(XString(label), false);
    AddChild(button);
    // A click calls the given member function on this view, so a single helper serves every
    // operation button.
    button->GetClickedSignal().Connect([this, operation] { (this->*operation)(); });
    return button;
}

void XFileManager::CreateColumn()
{
    // Labels use the style's windowText colour, or opaque black when the dictionary has none.
    const XRGB textColour = GetColorDictionary().GetColorOr("windowText", XRGB(0, 0, 0, 255));
    const auto makeLabel = [&](const char* text)
    {
        auto* label =
            new XText(XRect(0, 0, buttonWidth, buttonHeight), XDocumentCmd::GetFileDialogLabel(text).CStr(),
                      textColour, GetFont(), kCentred);
        label->SetLabel(XDocumentCmd::GetFileDialogLabel(text), false);
        AddChild(label);
        return label;
    };
    copyLabel = makeLabel("Copy:");
    copyRightButton = MakeButton(">>", &XFileManager::CopyToRight);
    copyLeftButton = MakeButton("<<", &XFileManager::CopyToLeft);
    moveLabel = makeLabel("Move:");
    moveRightButton = MakeButton(">>", &XFileManager::MoveToRight);
    moveLeftButton = MakeButton("<<", &XFileManager::MoveToLeft);
    deleteButton = MakeButton("Delete", &XFileManager::DeleteSelected);
    // Optional buttons stay null when their flag is off; LayoutContent, ApplyStyle and
    // UpdateButtons check for null before using them.
    if (hasShareButton)
        shareButton = MakeButton("Sharing...", &XFileManager::Share);
    if (hasUnmountButton)
        unmountButton = MakeButton("Unmount", &XFileManager::Unmount);
    if (hasBurnButton)
    {
        backupButton = MakeButton("Backup", &XFileManager::Burn);
        restoreButton = MakeButton("Restore", &XFileManager::Restore);
    }
}

int32_t XFileManager::ColumnMargin(int32_t viewHeight) const
{
    // The view is too short for the seven reserved rows, so the column starts at the top.
    if (viewHeight < kColumnRowsForMargin * buttonHeight)
        return 0;
    // Six parts with Sharing and burn buttons and no Unmount. For example, a view 400 high with
    // buttonHeight 20 gives (400 - 140) / 6 = 43.
    int32_t parts = kMarginParts;
    if (!hasShareButton)
        --parts;
    if (!hasBurnButton)
        --parts;
    if (hasUnmountButton)
        ++parts;
    return (viewHeight - kColumnRowsForMargin * buttonHeight) / parts;
}

void XFileManager::LayoutContent()
{
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    // For example, width 800 and buttonWidth 100 put the column at 350 to 450, the source pane at
    // 0 to 350 and the destination pane at 450 to 800.
    const int32_t middle = width / 2;
    const int32_t columnLeft = middle - buttonWidth / 2;
    const int32_t columnRight = middle + buttonWidth / 2;
    // The graphs take the bottom sizeGraphHeight of the view; without them the panes reach the
    // bottom.
    const int32_t paneBottom = hasSelectedSizes ? height - sizeGraphHeight : height;
    sourcePane->SetFrame(XRect(0, 0, columnLeft, paneBottom));
    destPane->SetFrame(XRect(columnRight, 0, width, paneBottom));
    // The panes lay out their own children after their frames change.
    sourcePane->LayoutChildren();
    destPane->LayoutChildren();
    if (sourceSizeGraph != nullptr)
    {
        const int32_t top = paneBottom + kSizeGraphGap;
        const int32_t bottom = height - kSizeGraphBottom;
        sourceSizeGraph->SetFrame(XRect(kSizeGraphInset, top, columnLeft - kSizeGraphInset, bottom));
        destSizeGraph->SetFrame(XRect(columnRight + kSizeGraphInset, top, width - kSizeGraphInset, bottom));
    }

    const int32_t margin = ColumnMargin(height);
    const auto place = [&](XView* item, int32_t row)
    {
        if (item == nullptr)
            return;
        // Row r sits r button heights below the margin. With margin 43 and height 20, Delete (row
        // 8) starts at 203. Rows 3 and 7 stay empty as spacers.
        const int32_t top = margin + row * buttonHeight;
        item->SetFrame(XRect(columnLeft + kColumnInset, top, columnRight - kColumnInset, top + buttonHeight));
    };
    place(copyLabel, kCopyLabelRow);
    place(copyRightButton, kCopyRightRow);
    place(copyLeftButton, kCopyLeftRow);
    place(moveLabel, kMoveLabelRow);
    place(moveRightButton, kMoveRightRow);
    place(moveLeftButton, kMoveLeftRow);
    place(deleteButton, kDeleteRow);
    // Sharing and Unmount follow Delete after one free row, Backup and Restore after one more.
    int32_t row = kDeleteRow + 2;
    if (shareButton != nullptr)
        place(shareButton, row++);
    if (unmountButton != nullptr)
        place(unmountButton, row++);
    ++row;
    place(backupButton, row);
    place(restoreButton, row + 1);
}

// Selection and focus --------------------------------------------------------------------------------

XFileBrowser* XFileManager::OtherPane(const XFileBrowser* pane) const
{
    // Any pane other than sourcePane, null included, maps to sourcePane.
    return pane == sourcePane ? destPane : sourcePane;
}

void XFileManager::OnFocus(XFileBrowser* pane, bool focused)
{
    // Losing focus changes nothing: the last focused pane stays active.
    if (!focused)
        return;
    // The active pane decides which way the arrows point in UpdateButtons and which pane Unmount,
    // Burn and Restore read.
    activePane = pane;
    if (pane->GetList()->GetSelectedIndex() >= 0)
        UpdateButtons(true);
    else
        UpdateButtons(false);
}

void XFileManager::OnSelectionChanged()
{
    // The buttons follow at once; only the graphs wait.
    UpdateButtons(activePane != nullptr && activePane->GetList()->GetSelectedIndex() >= 0);
    if (sourceSizeGraph == nullptr || sizeGraphsPending)
        return;
    // A range selection announces every row: the sizes are added up once, after the last.
    sizeGraphsPending = true;
    // The SafePointer becomes null if the view is deleted before the posted call runs, and the
    // call then does nothing.
    const juce::Component::SafePointer<XFileManager> self(this);
    const bool posted = juce::MessageManager::callAsync(
        [self]
        {
            if (self != nullptr)
            {
                self->sizeGraphsPending = false;
                self->UpdateSizeGraphs();
            }
        });
    // If the post fails, the flag is cleared and the graphs update now, so later changes can post
    // again.
    if (!posted)
    {
        sizeGraphsPending = false;
        UpdateSizeGraphs();
    }
}

void XFileManager::UpdateSizeGraphs()
{
    if (sourceSizeGraph == nullptr)
        return;
    // Measured against the medium last chosen in the media dialog. For example, 350 MB selected
    // against 700 MB gives a share of 0.5 and a value of 500; anything at or over capacity clamps
    // to 1000, and a zero capacity shows empty.
    const double capacity = XDiskImage::GetMediaCapacity(XBackupMediaSelectDialog::GetMediaType());
    const std::pair<XFileBrowser*, FloatParam*> graphs[] = {{sourcePane, sourceSizeParam.get()},
                                                            {destPane, destSizeParam.get()}};
    for (const auto& [pane, param] : graphs)
    {
        double bytes = 0.0;
        // A pane without a selection shows an empty graph.
        if (pane->GetList()->GetSelectedIndex() >= 0)
            for (const XFileEntry& entry : pane->GetSelectedEntries())
                bytes += entry.GetSize(true);
        const double share = capacity > 0.0 ? bytes / capacity : 0.0;
        param->SetValueNow(share >= 1.0 ? kSizeGraphFull : share * kSizeGraphFull, true);
    }
}

void XFileManager::OnPaneRefreshed(XFileBrowser* pane)
{
    XFileBrowser* other = OtherPane(pane);
    // When both panes show the same folder, the other pane is reloaded, so a change made through
    // one pane shows in both.
    if (other != nullptr && other->GetFolder() == pane->GetFolder())
    {
        other->ReloadFolder();
        other->RefreshList(false);
    }
    // Restore lights when the refreshed folder is itself a backup disc, even with nothing
    // selected; this path never dims it.
    if (restoreButton != nullptr && pane->GetFolder() != XFolderListing::kRootPath &&
        IsBackupSource(XFileEntry(pane->GetFolder().CStr(), true, 0)))
        restoreButton->SetHilite(true);
}

void XFileManager::UpdateButtons(bool hasSelection)
{
    bool anyBackupSource = false;
    bool anyDriveRoot = false;
    bool allUnmountable = false;
    bool readOnly = false;
    if (hasSelection && activePane != nullptr)
    {
        const std::vector<XFileEntry> entries = activePane->GetSelectedEntries();
        // Unmount needs every entry to be the root of a removable or USB drive: one fixed drive
        // among them (the system's own included) leaves it unlit.
        allUnmountable = !entries.empty();
        for (const XFileEntry& entry : entries)
        {
            // A single backup source among the entries is enough to light Restore and to darken
            // Backup.
            anyBackupSource = anyBackupSource || IsBackupSource(entry);
            const bool root = PlatformFileSystem::IsDriveRoot(entry.GetPath().CStr());
            anyDriveRoot = anyDriveRoot || root;
            allUnmountable = allUnmountable && root && IsUnmountableKind(entry.GetDriveKind());
        }
        if (!entries.empty())
            readOnly = entries.back().GetDriveKind() == PlatformFileSystem::kDriveCdRom;
    }
    // The arrows point away from the active pane: source active lights >>, destination active
    // lights <<.
    const bool rightward = activePane == sourcePane;
    for (XButton* button : {copyRightButton, moveRightButton})
        button->SetHilite(hasSelection && rightward);
    for (XButton* button : {copyLeftButton, moveLeftButton})
        button->SetHilite(hasSelection && !rightward);
    // Delete stays dark for a selection that holds a drive root or whose last entry lies on a
    // CD-ROM drive.
    deleteButton->SetHilite(hasSelection && !anyDriveRoot && !readOnly);
    if (backupButton != nullptr)
        backupButton->SetHilite(hasSelection && !anyDriveRoot && !anyBackupSource);
    if (restoreButton != nullptr)
        restoreButton->SetHilite(anyBackupSource);
    if (unmountButton != nullptr)
        unmountButton->SetHilite(hasSelection && allUnmountable);
    if (shareButton != nullptr)
        shareButton->SetHilite(hasSelection);
}

bool XFileManager::MatchesBackupName(const XFileEntry& entry, const XString& name)
{
    // Only .dat files qualify, whatever their case.
    if (entry.GetExtension().CompareNoCase("dat") != 0)
        return false;
    const XString entryName = Underscored(entry.GetName());
    const XString wanted = Underscored(name);
    // For example, "Photos 2.dat" becomes "Photos_2.dat": 12 characters, 8 without the suffix,
    // capped at 6, so "Photos" must equal the wanted name's first six. A wanted name shorter than
    // the compared length never matches.
    int32_t length = entryName.Length();
    if (length > kDatSuffixLength)
        length -= kDatSuffixLength;
    if (length > kMaxBackupNameLength)
        length = kMaxBackupNameLength;
    return entryName.Left(length) == wanted.Left(length);
}

bool XFileManager::IsBackupSource(const XFileEntry& entry)
{
    // Only a top-level entry on a CD-ROM drive, other than the root listing itself, can be a
    // backup disc.
    if (entry.GetPath() == XFolderListing::kRootPath || !entry.IsTopLevel() ||
        entry.GetDriveKind() != PlatformFileSystem::kDriveCdRom)
        return false;
    XString name = entry.GetDisplayName();
    // A display name ending in .dat is first tried as the index itself; any other name is cut to
    // the six compared characters.
    if (EndsWithDat(name))
    {
        if (MatchesBackupName(entry, name))
            return true;
    }
    else
        name = name.Left(kMaxBackupNameLength);
    if (name.IsEmpty())
        return false;
    // A file must itself be the matching index; a folder qualifies when any .dat entry listed in
    // it matches the name.
    if (!entry.IsFolder())
        return MatchesBackupName(entry, name);
    XFolderListing listing(entry.GetPath().CStr(), true, "*", false);
    for (int32_t i = 0; i < listing.GetCount(); ++i)
    {
        XFileEntry listed;
        if (listing.GetEntry(i, listed) == 0 && MatchesBackupName(listed, name))
            return true;
    }
    return false;
}

// Copying, moving, deleting, sharing ----------------------------------------------------------------

void XFileManager::TransferSelection(bool rightward, bool move)
{
    // Rightward copies or moves from the source pane into the destination pane. A missing target
    // or a nonzero result from TransferFrom shows the copy-failed label, for moves too.
    XFileBrowser* target = rightward ? destPane : sourcePane;
    XFileBrowser* source = rightward ? sourcePane : destPane;
    if (target == nullptr || target->TransferFrom(source, move) != 0)
        ShowError(XDocumentCmd::GetFileDialogLabel(kCopyFailedText));
}

void XFileManager::DeleteSelected()
{
    // Each pane deletes its own selection and shows its own message.
    if (sourcePane != nullptr)
        sourcePane->DeleteSelectedWithMessage();
    if (destPane != nullptr)
        destPane->DeleteSelectedWithMessage();
}

void XFileManager::Share()
{
    // Nothing on this system takes files to share: say so instead of sending them nowhere.
    XOKDialog box(XString("Sharing..."), XString(kShareUnavailableText), this, nullptr, XString("OK"));
    box.RunModal(this, 0);
}

// Unmounting -------------------------------------------------------------------------------------------

void XFileManager::Unmount()
{
    if (activePane == nullptr)
        return;
    const XString documentPath = GetOpenDocumentPath();
    std::vector<XFileEntry> volumes;
    for (const XFileEntry& entry : activePane->GetSelectedEntries())
    {
        // Only unmountable drive roots are taken; other selected entries are skipped without a
        // word.
        if (!PlatformFileSystem::IsDriveRoot(entry.GetPath().CStr()) ||
            !IsUnmountableKind(entry.GetDriveKind()))
            continue;
        // A volume that holds the open document is refused with its own message and left out,
        // while the other volumes still go.
        if (PlatformFileSystem::PathLiesUnder(documentPath.CStr(), entry.GetPath().CStr()))
        {
            XString text;
            text.Format(kInUseFormat, entry.GetPath().CStr());
            ShowError(XString("Error..."), text);
            continue;
        }
        volumes.push_back(entry);
    }
    // With nothing left, because none was selected or all were refused, the operation ends without
    // a progress dialog.
    if (volumes.empty())
        return;

    const bool several = volumes.size() > 1;
    UnmountThread thread(volumes);
    XProgressDialog dialog(
        XString(several ? "Unmounting Volumes" : "Unmounting Volume"),
        XString(several ? "Unmounting removable volumes..." : "Unmounting removable volume..."), this, false);
    XProgressDialog* const target = &dialog;
    ConnectProgress(thread, dialog);
    thread.ratioSignal.Connect([target](uint32_t done, uint32_t total)
                               { target->SetProgressRatio(done, total); });
    thread.resetSignal.Connect([target] { target->ResetProgress(); });
    thread.completeSignal.Connect([target] { target->Complete(); });
    thread.stepSignal.Connect([target](uint64_t delta, bool wrap) { target->StepProgress(delta, wrap); });
    // Started once the dialog has set its lines up: a worker started before could report first, and
    // the dialog's set-up would blank what it said.
    UnmountThread* const worker = &thread;
    dialog.startSignal.Connect([worker] { worker->Start(kWorkerLevel, nullptr, nullptr); });
    const XDialogResult result = dialog.RunModal(this, 0);
    // The thread is joined before its failure reason and failed volume are read.
    thread.Join();
    // kOK is taken as success; any other end is reported.
    if (result == XDialog::kOK)
        return;
    // Without a reason from the thread, only the general failure text is shown.
    if (thread.GetFailureReason().IsEmpty())
    {
        ShowError(XString(kUnmountFailedText));
        return;
    }
    // A refusal other than "in use": the tool's own words say what to do.
    XString text;
    text.Format(kUnmountRefusedFormat, PlatformPath::ToSystemPath(thread.GetFailedVolume().CStr()).c_str(),
                thread.GetFailureReason().CStr());
    ShowError(text);
}

// Backing up ------------------------------------------------------------------------------------------

int32_t XFileManager::RunBackupJob(XFileBackup& backup, const char* title, const char* text, bool assembly)
{
    // Runs one job behind a modal progress dialog: sizing, or assembly when assembly is true. The
    // job starts only when the dialog's startSignal fires, after the dialog has set itself up.
    XProgressDialog dialog{XString(title), XString(text), this, false};
    XProgressDialog* const target = &dialog;
    ConnectProgress(backup, dialog);
    backup.progressSignal.Connect([target](float fraction) { target->SetProgressFraction(fraction); });
    XFileBackup* const worker = &backup;
    if (assembly)
        dialog.startSignal.Connect([worker] { worker->StartAssembly(); });
    else
        dialog.startSignal.Connect([worker] { worker->StartSizing(); });
    const XDialogResult result = dialog.RunModal(this, 0);
    backup.Join();
    // These connections capture this dialog's address. They are dropped once it is gone, so the
    // next job on the same backup does not reach a dialog that no longer exists.
    backup.finishedSignal.DisconnectAll();
    backup.failedSignal.DisconnectAll();
    backup.textSignal.DisconnectAll();
    backup.progressSignal.DisconnectAll();
    return result;
}

bool XFileManager::PrepareBackup(XFileBackup& backup)
{
    // Sizing repeats until the backup reports its size as current; any pass that does not end in
    // kOK abandons the backup.
    while (backup.IsSizeStale())
    {
        if (RunBackupJob(backup, "Preparing to Burn...", "Preparing to burn...", false) != XDialog::kOK)
        {
            ShowError(XString("An error occurred assembling the list of files to burn."));
            return false;
        }
    }
    double total = 0.0;
    backup.GetTotalSize(total);
    if (total <= 0.0)
    {
        ShowError(XString("There are no files to burn..."));
        return false;
    }
    // The media dialog is given the total; its choice and the verify flag are read back through
    // static getters.
    XBackupMediaSelectDialog media(total);
    if (media.RunModal(this, 0) != XDialog::kOK)
        return false;
    // The graphs measure against the medium just chosen.
    UpdateSizeGraphs();
    const int32_t mediaType = XBackupMediaSelectDialog::GetMediaType();
    double largest = 0.0;
    // Any file at or above the chosen medium's capacity stops the backup; a failed
    // GetLargestFileSize skips this check.
    if (backup.GetLargestFileSize(largest) == 0 && largest >= XDiskImage::GetMediaCapacity(mediaType))
    {
        ShowError(
            XString("One or more files exceed the maximum media capacity. Please use a larger disk type."));
        return false;
    }
    backup.SetMediaType(mediaType);
    backup.SetVerify(XBackupMediaSelectDialog::GetVerify());
    if (RunBackupJob(backup, "Building Disk Images...", "Building Disk Images...", true) != XDialog::kOK)
    {
        ShowError(XString("An error occurred building the disk images to burn."));
        // Index files already written are deleted when assembly fails or the user declines the
        // disc count.
        backup.DeleteIndexFiles();
        return false;
    }
    uint32_t count = 0;
    backup.GetImageCount(count);
    // Only sets of two or more discs ask first; a single disc goes on without a question.
    if (count >= 2)
    {
        // Any media type other than the two CD sizes is named DVDs.
        const char* medium = mediaType == XDiskImage::kMediaCD700   ? "700 MB (80 min) compact discs"
                             : mediaType == XDiskImage::kMediaCD650 ? "650 MB (74 min) compact discs"
                                                                    : "DVDs";
        XString text;
        text.Format("This backup operation will require %d - %s.\r\n\r\nDo you want to continue?",
                    static_cast<int32_t>(count), medium);
        XOKCancelDialog confirm(XString("Backup Confirmation..."), text, this, nullptr, XString("Yes"),
                                XString("No"));
        if (confirm.RunModal(this, 0) != XDialog::kOK)
        {
            backup.DeleteIndexFiles();
            return false;
        }
    }
    return true;
}

void XFileManager::Burn()
{
    bool hasDiscDrive = false;
    // The volumes are refreshed first, so a drive attached since the last scan counts.
    XVolumeManager::GetInstance().Refresh();
    for (const auto& drive : XVolumeManager::GetInstance().GetDrives())
        hasDiscDrive = hasDiscDrive || drive->GetDriveKind() == PlatformFileSystem::kDriveCdRom;
    if (!hasDiscDrive)
    {
        ShowError(XString(kBurnTitle), XString("There are no burnable CD or DVD drives in the system."));
        return;
    }
    const std::vector<XFileEntry> selected =
        activePane != nullptr ? activePane->GetSelectedEntries() : std::vector<XFileEntry>();
    if (selected.empty())
    {
        ShowError(XString(kBurnTitle), XString("You didn't select any files or folders to burn."));
        return;
    }
    // The backup takes the first selected entry's name; AddEntry gets addresses into selected,
    // which lives until Burn returns.
    auto backup = std::make_unique<XFileBackup>(selected.front().GetName());
    for (const XFileEntry& entry : selected)
        backup->AddEntry(&entry);
    if (!PrepareBackup(*backup))
        return;

    // No burner on this system: tell where the disc images are (as the system writes paths, so
    // that the user finds them), then let the backup go.
    XString where;
    // One line per disc image, each ending in CR LF.
    for (const auto& image : backup->GetImages())
    {
        XString path = image->GetIndexPath();
        path.ReplaceChar('\\', '/');
        where += path;
        where += "\r\n";
    }
    XString text;
    text.Format(kBurnUnavailableFormat, where.CStr());
    XOKDialog box(XString("Backup"), text, this, nullptr, XString("OK"));
    box.RunModal(this, 0);
}

// Restoring -------------------------------------------------------------------------------------------

XString XFileManager::FindIndexFile(const XFileEntry& source)
{
    // The disc as the user chose it, its links resolved once, here: every later read of its index
    // and every hold of it takes that folder as it is named now, so a link put on its path
    // afterwards is refused rather than followed.
    XString root(PlatformFileSystem::ResolvedPath(source.GetPath().CStr()).c_str());
    root.ReplaceChar('/', '\\');
    root.AddTrailingBackslash();
    // The disc's name, with spaces underscored, is compared on at most six characters against each
    // .dat file in its root.
    const XString discName = Underscored(source.GetDisplayName());
    XFolderListing listing(root.CStr(), true, "*", false);
    for (int32_t i = 0; i < listing.GetCount(); ++i)
    {
        XFileEntry listed;
        if (listing.GetEntry(i, listed) != 0)
            continue;
        const XString name = Underscored(listed.GetName());
        if (!EndsWithDat(name))
            continue;
        // For example, "Photos_1.dat" gives a length of 8, capped to 6. The first match in listing
        // order wins, and the file's own unconverted name is appended to the root.
        int32_t length = name.Length() - kDatSuffixLength;
        if (length > kMaxBackupNameLength)
            length = kMaxBackupNameLength;
        if (name.Left(length) == discName.Left(length))
        {
            XString path = root;
            path += listed.GetName();
            return path;
        }
    }
    // Empty when no .dat file matches; Restore treats that as a refused read.
    return XString();
}

bool XFileManager::AskRestoreDestination(const XDiskImage& image, XString& destination)
{
    // Defaults to the base recorded in the index; the method returns false only when the user
    // cancels.
    destination = image.GetOrigBase();
    XFileBrowser* targetPane = OtherPane(activePane);
    if (targetPane == nullptr)
        return true;
    // The question is skipped, and the original kept, when the other pane has no selection, when
    // its drive kind is not fixed, network or external bus, or when it lies on the original drive.
    const XString targetPath = targetPane->GetSelectedPath();
    if (targetPath.IsEmpty())
        return true;
    const int32_t kind = PlatformFileSystem::GetDriveKind(targetPath.CStr());
    if (kind != PlatformFileSystem::kDriveFixed && kind != PlatformFileSystem::kDriveNetwork &&
        kind != PlatformFileSystem::kDriveExternalBus)
        return true;
    const XString targetRoot = DriveRootOf(targetPath);
    if (targetRoot == DriveRootOf(destination))
        return true;
    const XString original = DisplayNameOf(DriveRootOf(destination));
    const XString other = DisplayNameOf(targetRoot);
    XString text;
    text.Format(
        "The data was originally located on the drive:\r\n\t\t\t\t%s.\r\n\r\nYou have selected a different "
        "drive to restore to:\r\n\t\t\t\t%s.\r\n\r\nWould you prefer to restore to %s, rather than %s?",
        original.CStr(), other.CStr(), other.CStr(), original.CStr());
    XYesNoCancelDialog question(XString("Select Restore Destination"), text, this, nullptr, XString("Yes"),
                                XString("No"), XString("Cancel"));
    const XDialogResult answer = question.RunModal(this, 0);
    if (answer == XDialog::kCancel)
        return false;
    // Yes picks the other drive's root, not the selected folder; No keeps the original base.
    if (answer == XDialog::kOK)
        destination = targetRoot;
    return true;
}

void XFileManager::Restore()
{
    if (activePane == nullptr)
        return;
    std::unique_ptr<XFileEntry> source;
    const XString folder = activePane->GetFolder();
    // The active pane's open folder wins when it is itself a backup disc; otherwise the first
    // backup source among the selected entries is used.
    if (folder != XFolderListing::kRootPath && IsBackupSource(XFileEntry(folder.CStr(), true, 0)))
        source = std::make_unique<XFileEntry>(folder.CStr(), true, 0);
    else
    {
        for (const XFileEntry& entry : activePane->GetSelectedEntries())
        {
            if (IsBackupSource(entry))
            {
                source = std::make_unique<XFileEntry>(entry);
                break;
            }
        }
    }
    // With no backup source, nothing happens and nothing is said.
    if (source == nullptr)
        return;
    const XString indexPath = FindIndexFile(*source);
    XDiskImage image;
    XString problem;
    // A missing index file counts as refused with an empty problem, so only the fixed failure text
    // shows; a stopped read ends without a message.
    const IndexRead read =
        indexPath.IsEmpty() ? IndexRead::Refused : ReadIndexKeepingWindowsAlive(image, indexPath, &problem);
    if (read == IndexRead::Refused)
        ShowReadFailure(problem);
    if (read != IndexRead::Read)
        return;
    XString destination;
    if (!AskRestoreDestination(image, destination))
        return;
    // The index only suggests where its files came from: the question names the whole folder as it
    // is reached (links resolved), a folder that is not there is refused rather than made, and so is
    // a path that is not whole, which would be taken from wherever the program runs.
    XString shownDestination(PlatformPath::ToSystemPath(destination.CStr()).c_str());
    const bool whole = StartsAtRoot(destination);
    if (!whole || !PlatformFileSystem::PathIsFolder(destination.CStr()))
    {
        XString text;
        text.Format(whole ? kNoDestinationFormat : kPartialDestinationFormat, shownDestination.CStr());
        ShowError(text);
        return;
    }
    // What the user is shown is where the files go.
    destination = PlatformFileSystem::ResolvedPath(destination.CStr()).c_str();
    destination.ReplaceChar('/', '\\');
    destination.AddTrailingBackslash();
    shownDestination = PlatformPath::ToSystemPath(destination.CStr()).c_str();
    XString text;
    text.Format("You have chosen to restore to %s.\r\n\r\nAre you sure you want to proceed with the Restore "
                "operation?",
                shownDestination.CStr());
    XOKCancelDialog confirm(XString("About to Restore..."), text, this, nullptr, XString("OK"),
                            XString("Cancel"));
    if (confirm.RunModal(this, 0) != XDialog::kOK)
        return;
    // The folder chosen is held from here on, as its path names it now, and files go only there: a
    // folder of that path swapped for a link afterwards is refused when it is held again (for the
    // next disc), never followed.
    image.SetOrigBase(destination);
    XString error;
    if (image.HoldDestination(error) != 0)
    {
        ShowError(error);
        return;
    }
    // The first disc's index is already in image; RestoreDiscs reads the index again for each
    // later disc.
    RestoreDiscs(image, indexPath, destination);
}

void XFileManager::RestoreDiscs(XDiskImage& image, const XString& indexPath, const XString& destination)
{
    // The disc count comes from the index read last.
    const int32_t discCount = image.GetNumDisks();
    for (int32_t disc = 0; disc < discCount; ++disc)
    {
        XString problem;
        // Disc 0 reuses the index Restore read; each later disc rereads the same path on whichever
        // disc is now in the drive.
        const IndexRead read =
            disc > 0 ? ReadIndexKeepingWindowsAlive(image, indexPath, &problem) : IndexRead::Read;
        if (read == IndexRead::Refused)
            ShowReadFailure(problem);
        if (read != IndexRead::Read)
            return;
        // Set again after every read, so whatever base a read leaves, the destination the user
        // confirmed is the one used.
        image.SetOrigBase(destination);
        // Loops until the disc in the drive is number disc of the set. Cancel or a stopped read
        // ends the restore, while a refused read just asks again.
        while (image.GetIndexInSet() != disc)
        {
            XString text;
            text.Format("Please insert disk %d of the restore set...", disc + 1);
            XOKCancelDialog insert(XString("Restore"), text, this, nullptr, XString("OK"), XString("Cancel"));
            if (insert.RunModal(this, 0) != XDialog::kOK ||
                ReadIndexKeepingWindowsAlive(image, indexPath, nullptr) == IndexRead::Stopped)
                return;
            image.SetOrigBase(destination);
        }
        // Both folders are held before the disc's restore shows anything; its step lets them go.
        XString error;
        // HoldDisc runs only once HoldDestination has succeeded; either failure shows its message
        // and stops the remaining discs.
        if (image.HoldDestination(error) != 0 || image.HoldDisc(error) != 0)
        {
            ShowError(error);
            return;
        }
        XString text;
        text.Format("Restoring disk %d of %d.", disc + 1, discCount);
        // The image itself is the dialog's task, and its steps restore this disc.
        XTaskDialog dialog(XString("Restoring..."), text, &image, nullptr, false);
        // Anything other than kOK stops the remaining discs.
        if (dialog.RunModal(nullptr, 0) != XDialog::kOK)
            return;
    }
}
