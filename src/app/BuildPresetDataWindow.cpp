/*
 * Builds and runs the developer window for factory presets. The window itself is made at once, but
 * its Content (the buttons, labels and instructions) only at the first Show. Button clicks call
 * back into the window, which opens asynchronous choosers, hands the chosen folder or file to the
 * FactoryPresetBuilder and reports failures on the status line. The builder also writes its own
 * progress there through ShowStatus. A weak reference lets chooser answers that arrive after the
 * window is gone be dropped.
 */
#include "app/BuildPresetDataWindow.h"

#include "core/RememberedFolders.h"
#include "core/XStringConversion.h"

namespace
{
constexpr int kMargin = 12;
constexpr int kRowHeight = 24;
constexpr int kButtonWidth = 96;
constexpr int kBrowseWidth = 32;

const char* const kInstructions[] = {
    "1. Choose the source folder of factory preset files.",
    "2. Build the data (Load Data).",
    "3. Save it as the factory-preset .fps file of the firmware build.",
    "4. Run the batch file that turns the .fps file into source.",
};
} // namespace

/** The window's controls. */
class BuildPresetDataWindow::Content final : public juce::Component
{
public:
    // The click lambdas keep a reference to the owning window, which holds this content through
    // setContentOwned.
    Content(BuildPresetDataWindow& owner, const juce::LookAndFeel& look)
    {
        browseButton.onClick = [&owner] { owner.ChooseSourceFolder(); };
        loadButton.onClick = [&owner] { owner.LoadData(); };
        saveButton.onClick = [&owner] { owner.ChooseSaveFile(); };
        // Each control is cast to juce::Component* so the braced list has one element type; the
        // instruction labels are added separately below.
        for (juce::Component* control :
             {static_cast<juce::Component*>(&browseButton), static_cast<juce::Component*>(&loadButton),
              static_cast<juce::Component*>(&saveButton), static_cast<juce::Component*>(&statusText),
              static_cast<juce::Component*>(&sourceFolderText),
              static_cast<juce::Component*>(&compareModeLabel)})
            addAndMakeVisible(control);
        for (const char* line : kInstructions)
            addAndMakeVisible(instructions.add(new juce::Label({}, line)));
        // The two texts the builder fills are framed as fields.
        const juce::Colour fieldOutline = look.findColour(juce::TextEditor::outlineColourId);
        sourceFolderText.setColour(juce::Label::outlineColourId, fieldOutline);
        statusText.setColour(juce::Label::outlineColourId, fieldOutline);
        // The window later takes this size, since BuildContent sets the content with resizing on.
        setSize(kWidth, kHeight);
    }

    void resized() override
    {
        // Stacks rows from the top of the area inside the margin. For the 560 by 300 window that
        // area is 536 by 276: the four instruction lines take 96, then the margin, folder row,
        // margin, button row, margin and status row leave 72 pixels unused at the bottom.
        auto area = getLocalBounds().reduced(kMargin);
        for (juce::Label* line : instructions)
            line->setBounds(area.removeFromTop(kRowHeight));
        area.removeFromTop(kMargin);
        auto folderRow = area.removeFromTop(kRowHeight);
        // The 536-pixel row gives 32 to the browse button at the right, 6 to a gap and 498 to the
        // folder text.
        browseButton.setBounds(folderRow.removeFromRight(kBrowseWidth));
        folderRow.removeFromRight(kMargin / 2);
        sourceFolderText.setBounds(folderRow);
        area.removeFromTop(kMargin);
        auto buttonRow = area.removeFromTop(kRowHeight);
        loadButton.setBounds(buttonRow.removeFromLeft(kButtonWidth));
        buttonRow.removeFromLeft(kMargin);
        saveButton.setBounds(buttonRow.removeFromLeft(kButtonWidth));
        // Compare Mode takes the row's right end, 108 pixels wide, after Load and Save sit at the
        // left with a 12-pixel gap between them.
        compareModeLabel.setBounds(buttonRow.removeFromRight(kButtonWidth + kMargin));
        area.removeFromTop(kMargin);
        statusText.setBounds(area.removeFromTop(kRowHeight));
    }

    juce::TextButton browseButton{"..."};
    juce::TextButton loadButton{"Load Data"};
    juce::TextButton saveButton{"Save"};
    juce::Label statusText{{}, kInitialStatus};
    juce::Label sourceFolderText{{}, kInitialSourceFolder};
    juce::Label compareModeLabel{{}, "Compare Mode"};
    juce::OwnedArray<juce::Label> instructions;
};

BuildPresetDataWindow::BuildPresetDataWindow(XParamGroup* presetGroup, const XString& headerFolderPath)
    : juce::DocumentWindow(kTitle, juce::Colour(), juce::DocumentWindow::closeButton), builder(presetGroup),
      headerFolder(headerFolderPath.IsEmpty() ? FactoryPresetBuilder::DefaultHeaderFolder()
                                              : headerFolderPath)
{
    setLookAndFeel(&look);
    setBackgroundColour(look.findColour(juce::ResizableWindow::backgroundColourId));
    // The builder reports its progress through this window's ShowStatus, which does nothing until
    // the content exists.
    builder.SetStatusView(this);
    setUsingNativeTitleBar(false);
}

BuildPresetDataWindow::~BuildPresetDataWindow()
{
    // Cleared first so that any pending chooser answer finds its weak reference null and returns.
    masterReference.clear();
    chooser.reset();
    setLookAndFeel(nullptr); // the look goes before the window's components
}

void BuildPresetDataWindow::BuildContent()
{
    content = new Content(*this, look);
    setContentOwned(content, true);
    centreWithSize(getWidth(), getHeight());
}

void BuildPresetDataWindow::Show()
{
    // Controls are built only on the first call; later calls reuse them.
    if (content == nullptr)
        BuildContent();
    setVisible(true);
    toFront(true);
    content->statusText.setText(kInitialStatus, juce::dontSendNotification);
    content->sourceFolderText.setText(kInitialSourceFolder, juce::dontSendNotification);
}

void BuildPresetDataWindow::Hide()
{
    setVisible(false);
}

bool BuildPresetDataWindow::IsShown() const
{
    return isVisible();
}

// Closing only hides the window, so a later Show finds the same controls.
void BuildPresetDataWindow::closeButtonPressed()
{
    Hide();
}

void BuildPresetDataWindow::ShowStatus(const XString& text)
{
    if (content == nullptr)
        return;
    content->statusText.setText(ToJuceString(text), juce::dontSendNotification);
    // Building runs on the message thread: paint the line now so that each step can be read.
    if (juce::ComponentPeer* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
}

void BuildPresetDataWindow::SetSourceFolder(const XString& folder)
{
    if (content == nullptr)
        return;
    content->sourceFolderText.setText(ToJuceString(folder), juce::dontSendNotification);
}

XString BuildPresetDataWindow::GetStatusText() const
{
    return content != nullptr ? ToXString(content->statusText.getText()) : XString();
}

XString BuildPresetDataWindow::GetSourceFolderText() const
{
    return content != nullptr ? ToXString(content->sourceFolderText.getText()) : XString();
}

int32_t BuildPresetDataWindow::LoadData()
{
    // The folder is taken from the label, so if no folder has been chosen it is the placeholder
    // text "source folder".
    const XString folder = GetSourceFolderText();
    juce::MouseCursor::showWaitCursor();
    const int32_t result = builder.LoadData(folder, headerFolder);
    juce::MouseCursor::hideWaitCursor();
    if (result != 0)
    {
        // No images after a failure is taken to mean the folder could not be listed; otherwise the
        // images were built and the header write is what failed.
        if (builder.GetImages().empty())
            ShowStatus(XString().Format("cannot list folder: %s", folder.CStr()));
        else
            ShowStatus(XString().Format("channel names not written to: %s", headerFolder.CStr()));
    }
    return result;
}

int32_t BuildPresetDataWindow::SaveImages(const XString& path)
{
    const int32_t result = builder.Save(path, nullptr);
    if (result != 0)
        ShowStatus(XString().Format("file not saved: %s", path.CStr()));
    return result;
}

void BuildPresetDataWindow::LaunchChooser(const char* title, const char* pattern, ModalFileChooser::Mode mode,
                                          const char* folderKind,
                                          void (BuildPresetDataWindow::*onChosen)(const XString&))
{
    const juce::File start(ToJuceString(RememberedFolders::StartFolder(folderKind).CStr()));
    // Held as a member so the chooser lives while it runs asynchronously; a new launch replaces
    // any earlier one.
    chooser = std::make_unique<ModalFileChooser>(title, mode, start, pattern);
    juce::WeakReference<BuildPresetDataWindow> self(this);
    const bool choosesFolder = mode == ModalFileChooser::Mode::chooseFolder;
    chooser->Launch(this,
                    [self, onChosen, folderKind, choosesFolder](const juce::File& result)
                    {
                        // An empty File is the cancelled case.
                        if (self == nullptr || result == juce::File())
                            return;
                        // Remembers the chosen folder itself, or the folder holding a chosen file,
                        // as the start for the next chooser of this kind.
                        const juce::File folder = choosesFolder ? result : result.getParentDirectory();
                        RememberedFolders::Remember(folderKind, ToXString(folder.getFullPathName()));
                        (self.get()->*onChosen)(ToXString(result.getFullPathName()));
                    });
}

void BuildPresetDataWindow::ChooseSourceFolder()
{
    LaunchChooser("Browse for folder", "*.*", ModalFileChooser::Mode::chooseFolder,
                  RememberedFolders::kPresets, &BuildPresetDataWindow::SetSourceFolder);
}

void BuildPresetDataWindow::ChooseSaveFile()
{
    LaunchChooser("factoryPresets", "*.fps", ModalFileChooser::Mode::saveFile, RememberedFolders::kFirmware,
                  &BuildPresetDataWindow::SaveChosenFile);
}

// Wraps SaveImages, whose int32_t result does not fit the void member-pointer type that
// LaunchChooser takes.
void BuildPresetDataWindow::SaveChosenFile(const XString& path)
{
    SaveImages(path);
}
