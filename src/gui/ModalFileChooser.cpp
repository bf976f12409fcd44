#include "gui/ModalFileChooser.h"

#include "core/XStringConversion.h"
#include "gui/XGuiApp.h"
#include "gui/XView.h"
#include "platform/PlatformPath.h"
#include "platform/PlatformWindowOwner.h"

#include <utility>

namespace
{
int BrowserFlags(ModalFileChooser::Mode mode)
{
    using Browser = juce::FileBrowserComponent;
    switch (mode)
    {
    case ModalFileChooser::Mode::saveFile:
        return Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting;
    case ModalFileChooser::Mode::chooseFolder:
        return Browser::openMode | Browser::canSelectDirectories;
    case ModalFileChooser::Mode::openFile:
        break;
    }
    return Browser::openMode | Browser::canSelectFiles;
}

/** What the browser shows first: the folder, or the offered file in it. */
juce::File StartFile(const juce::File& folder, const juce::String& fileName)
{
    const juce::File start = folder.isDirectory() ? folder : juce::File::getCurrentWorkingDirectory();
    return fileName.isEmpty() ? start : start.getChildFile(fileName);
}

/** The browser's file name field: its one text editor of its own. */
juce::TextEditor* FileNameField(juce::FileBrowserComponent& browser)
{
    for (juce::Component* child : browser.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*>(child))
            return field;
    return nullptr;
}

/** Names owner to the window system as the window's owner, which the window manager keeps the
    window above, when both are on the desktop. */
void NameOwner(juce::Component& window, juce::Component& owner)
{
    juce::ComponentPeer* peer = window.getPeer();
    juce::ComponentPeer* ownerPeer = owner.getPeer();
    if (peer != nullptr && ownerPeer != nullptr)
        PlatformWindowOwner::SetOwner(peer->getNativeHandle(), ownerPeer->getNativeHandle());
}
} // namespace

/** JUCE's chooser window, which hands the keyboard focus on to the file name field whenever it
    takes it itself (the window manager gave it the focus), cancels on Escape in that field and on
    the window manager's close request as on its Cancel button, and keeps the questions its buttons
    ask (replace the file? the new folder's name?), windows of their own, above itself and in its
    look. */
class ModalFileChooser::Window final : public juce::FileChooserDialogBox
{
public:
    Window(const juce::String& title, juce::FileBrowserComponent& browser, bool warnAboutOverwriting,
           juce::Colour background)
        : juce::FileChooserDialogBox(title, {}, browser, warnAboutOverwriting, background, nullptr),
          fileNameField(FileNameField(browser))
    {
        addToDesktop(); // again, without the task bar entry that the base's flags give it
        // The field keeps Escape from the Cancel button's shortcut: it cancels from there too.
        if (fileNameField != nullptr)
            fileNameField->onEscapeKey = [this] { setVisible(false); };
        for (juce::Component* child : getContentComponent()->getChildren())
            if (auto* button = dynamic_cast<juce::Button*>(child))
                button->onClick = [this, action = button->onClick]
                {
                    action();
                    OwnQuestion();
                };
    }

    ~Window() override
    {
        if (question != nullptr)
            question->setLookAndFeel(nullptr);
    }

    void focusGained(FocusChangeType) override
    {
        if (fileNameField != nullptr && fileNameField->isShowing())
            fileNameField->grabKeyboardFocus();
    }

    void userTriedToCloseWindow() override { setVisible(false); } // as its Cancel button does

protected:
    /** A dialog of the program, not a window of its own on the task bar. */
    int getDesktopWindowStyleFlags() const override
    {
        return juce::FileChooserDialogBox::getDesktopWindowStyleFlags() &
               ~juce::ComponentPeer::windowAppearsOnTaskbar;
    }

private:
    /** The window a button opened over the chooser, modal, becomes the chooser's transient, drawn
        in its look. */
    void OwnQuestion()
    {
        juce::Component* opened = juce::Component::getCurrentlyModalComponent();
        if (opened == nullptr || opened == this || !isCurrentlyModal(false))
            return;
        question = opened;
        question->setLookAndFeel(&getLookAndFeel());
        NameOwner(*question, *this);
    }

    juce::TextEditor* fileNameField; // a child of the browser, which outlives the window
    // The last question asked, deleted by JUCE once answered; its look goes with the window.
    juce::Component::SafePointer<juce::Component> question;
};

ModalFileChooser::ModalFileChooser(const juce::String& title, Mode mode, const juce::File& folder,
                                   const juce::String& pattern, const juce::String& fileName)
    : filter(mode == Mode::chooseFolder ? juce::String() : (pattern.isEmpty() ? juce::String("*") : pattern),
             mode == Mode::chooseFolder ? "*" : juce::String(), {}),
      browser(BrowserFlags(mode), StartFile(folder, fileName), &filter, nullptr),
      window(std::make_unique<Window>(title, browser, mode == Mode::saveFile,
                                      look.findColour(juce::AlertWindow::backgroundColourId)))
{
    window->setLookAndFeel(&look);
}

ModalFileChooser::~ModalFileChooser()
{
    window->exitModalState(0);
    window.reset();
}

juce::File ModalFileChooser::FolderOf(const XString& path)
{
    const juce::String folder = ToJuceString(PlatformPath::ToSystemPath(path.CStr()).c_str());
    return juce::File::isAbsolutePath(folder) ? juce::File(folder) : juce::File();
}

juce::FileChooserDialogBox& ModalFileChooser::GetWindow()
{
    return *window;
}

void ModalFileChooser::Prepare(juce::Component* opener)
{
    // Opened from a dialog that is up, the chooser belongs to that dialog.
    if (opener == nullptr)
        opener = juce::Component::getCurrentlyModalComponent();
    juce::Component* owner = opener != nullptr ? opener->getTopLevelComponent() : nullptr;
    if (owner == nullptr)
        if (XGuiApp* application = XGuiApp::GetApp())
            owner = application->GetMainWindow();
    window->centreWithDefaultSize(owner != nullptr && owner->isShowing() ? owner : nullptr);
    if (owner != nullptr)
        NameOwner(*window, *owner);
}

juce::File ModalFileChooser::Result(int modalResult) const
{
    if (modalResult == 0 || browser.getNumSelectedFiles() == 0)
        return {};
    return browser.getSelectedFile(0);
}

juce::File ModalFileChooser::Run(juce::Component* opener)
{
    Prepare(opener);
    const int result = window->runModalLoop();
    window->setVisible(false);
    return Result(result);
}

void ModalFileChooser::Launch(juce::Component* opener, std::function<void(const juce::File&)> onChosen)
{
    Prepare(opener);
    juce::Component::SafePointer<juce::Component> alive(window.get());
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [this, alive, onChosen = std::move(onChosen)](int result)
                                {
                                    if (alive == nullptr)
                                        return;
                                    alive->setVisible(false);
                                    onChosen(Result(result));
                                }),
                            false);
}
