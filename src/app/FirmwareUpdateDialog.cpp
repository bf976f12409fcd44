/*
 * Extends an OK/Cancel dialog with a check box bound to the global SaveUserPreset parameter and a
 * folder picker for where the user presets are saved. InitControls has to run first: it creates
 * the controls, ties the path button and the folder text to the check box's value, and fills in
 * the starting folder. Every folder change, whether from the default or from browsing, goes
 * through UseFolder. UseFolder keeps three things in step: the dialog's own string parameter, the
 * visible text, and the global SaveUserPresetPath parameter.
 */
#include "app/FirmwareUpdateDialog.h"

#include "core/RememberedFolders.h"
#include "core/StringParam.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "gui/IFolderChooser.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XText.h"
#include "widgets/XCheckBox.h"

namespace
{
const XRect kCheckBoxFrame(2, 73, 16, 87);
const XRect kLabelFrame(19, 73, 250, 130);
const XRect kPathButtonFrame(19, 93, 65, 120);
const XRect kFolderTextFrame(70, 95, 400, 150);
const XRGB kFolderTextColour(178, 178, 178);
constexpr const char* kLabelFontName = "dialogLabel";
constexpr const char* kLabelColourName = "windowText";
constexpr const char* kFolderFontName = "medium";
/** Left-aligned, from the top. */
constexpr int32_t kTopLeft = 1 | 8;
/** The show index of SaveUserPreset at which the path controls show. */
constexpr int32_t kShownWhenOn = 1;

// Both a null path and an empty string fall back to kDefaultDescription.
const char* PathOrDefault(const char* path)
{
    return path != nullptr && path[0] != 0 ? path : FirmwareUpdateDialog::kDefaultDescription;
}
} // namespace

FirmwareUpdateDialog::FirmwareUpdateDialog(const XString& title, const XString& text, XView* parent,
                                           const char* path, const XString& okLabel,
                                           const XString& cancelLabel)
    : XOKCancelDialog(title, text, parent, PathOrDefault(path), kDefaultDescription, okLabel, cancelLabel),
      folderParam(std::make_unique<StringParam>())
{
}

FirmwareUpdateDialog::~FirmwareUpdateDialog() = default;

// A folder remembered under kBackups takes priority. Otherwise the start folder gets a separator
// and kPresetFolderName, so "/x" and "/x/" both become "/x/" followed by that name.
XString FirmwareUpdateDialog::DefaultPresetFolder()
{
    XString folder;
    if (RememberedFolders::Recall(RememberedFolders::kBackups, folder))
        return folder;
    folder = RememberedFolders::StartFolder(RememberedFolders::kBackups);
    if (!folder.EndsWithChar('/'))
        folder += "/";
    folder += kPresetFolderName;
    return folder;
}

XString FirmwareUpdateDialog::GetFolder() const
{
    return folderParam->GetText();
}

void FirmwareUpdateDialog::InitControls()
{
    XOKCancelDialog::InitControls();
    IAppParamGroups& groups = GetAppParamGroups();
    XParam* saveUserPreset = groups.GetParam(GlobalParamTables::kSaveUserPresetId);

    // A check box already present under kCheckBoxName is reused; a new one is built only when none
    // is found.
    checkBox = dynamic_cast<XCheckBox*>(FindView(kCheckBoxName));
    if (checkBox == nullptr)
    {
        checkBox = new XCheckBox();
        checkBox->SetFrame(kCheckBoxFrame);
        checkBox->SetImage(kUncheckedImage, kCheckedImage, nullptr);
        AddChild(checkBox);
    }
    // Binding the check box to SaveUserPreset makes its ticks change that global parameter
    // directly.
    checkBox->SetPot(saveUserPreset);

    const XRGB labelColour = GetColorDictionary().GetColor(kLabelColourName);
    // The dialog takes the label as a child, and no pointer to it is kept.
    AddChild(new XText(kLabelFrame, kLabelText, labelColour, XFont::GetNamedFont(kLabelFontName, false),
                       kTopLeft));

    pathButton = new XButton(kPathButtonFrame, kPathButtonLabel);
    pathButton->GetClickedSignal().Connect([this] { BrowseFolder(); });
    AddChild(pathButton);
    // The button shows only while SaveUserPreset is at show index 1, and the same applies to the
    // folder text below.
    pathButton->SetShowParam(saveUserPreset, kShownWhenOn);

    folderText = new XText(kFolderTextFrame, "", kFolderTextColour,
                           XFont::GetNamedFont(kFolderFontName, false), kTopLeft);
    folderText->SetMultiLine(true);
    AddChild(folderText);
    folderText->SetShowParam(saveUserPreset, kShownWhenOn);

    // Writing the starting folder here sets the global path parameter as soon as the dialog is
    // built, even before the user browses.
    UseFolder(DefaultPresetFolder());
}

void FirmwareUpdateDialog::BrowseFolder()
{
    XString folder = GetFolder();
    // The chooser starts from the current folder; if it is cancelled, every value stays as it was.
    if (!GetFolderChooser().ChooseFolder(kChooserTitle, kChooserWildcard, folder))
        return;
    // Remembering the choice makes the next DefaultPresetFolder call return this folder.
    RememberedFolders::Remember(RememberedFolders::kBackups, folder);
    UseFolder(folder);
}

void FirmwareUpdateDialog::UseFolder(const XString& folder)
{
    folderParam->SetText(folder.CStr(), true);
    // The text is skipped when there is no folder text view.
    if (folderText != nullptr)
        folderText->SetWrappedLabel(folder);
    GetAppParamGroups().GetParam(GlobalParamTables::kSaveUserPresetPathId)->SetText(folder.CStr(), true);
}
