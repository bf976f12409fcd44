#include "gui/ModalFileChooser.h"

#include "core/MessageThreadCheck.h"
#include "core/XStringConversion.h"
#include "gui/FocusFrame.h"
#include "gui/INewFolderQuestion.h"
#include "gui/WindowPlaceKeeper.h"
#include "gui/XGuiApp.h"
#include "gui/XView.h"
#include "platform/PlatformPath.h"
#include "platform/PlatformWindowOwner.h"

#include <memory>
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

/** Covers the browser's file list while the list reads its folder, and says so: JUCE's list puts
    each file into its sorted place as it comes, so a half-read folder moves its rows under the
    pointer and a click may pick a neighbour. The rows show once the whole folder is read. The text
    shows only after kTextDelayMs, so that a folder read at once shows no word that would flash.
    While the folder is read or the cover is up, the list takes no key either (a key would select or
    open a row the user cannot see) but Tab and Escape, which go on as ever. */
class FolderReadingCover final : public juce::Component,
                                 private juce::ChangeListener,
                                 private juce::ComponentListener,
                                 private juce::KeyListener,
                                 private juce::Timer
{
public:
    static constexpr const char* kName = "folderReadingCover";
    static constexpr const char* kText = "Reading the folder...";
    static constexpr int kTextDelayMs = 250;

    using juce::Component::keyPressed; // the cover's own; the list's come through the key listener

    /** list: the browser's list; contents: what it shows. Both outlive the cover. */
    FolderReadingCover(juce::Component& listIn, juce::DirectoryContentsList& contentsIn)
        : juce::Component(kName), list(listIn), contents(contentsIn)
    {
        setOpaque(true);
        contents.addChangeListener(this);
        list.addComponentListener(this);
        list.addKeyListener(this);
    }

    ~FolderReadingCover() override
    {
        contents.removeChangeListener(this);
        list.removeComponentListener(this);
        list.removeKeyListener(this);
    }

    /** Shows the cover while the list reads its folder, else hides it. */
    void Update()
    {
        const bool reading = contents.isStillLoading();
        if (reading == isVisible())
            return;
        setBounds(list.getBounds());
        setVisible(reading);
        textShown = false;
        if (reading)
        {
            toFront(false);
            startTimer(kTextDelayMs);
        }
        else
        {
            stopTimer();
        }
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(list.findColour(juce::ListBox::backgroundColourId));
        g.setColour(list.findColour(juce::ListBox::outlineColourId));
        g.drawRect(getLocalBounds());
        if (!textShown)
            return;
        g.setColour(list.findColour(juce::DirectoryContentsDisplayComponent::textColourId));
        g.setFont(getLookAndFeel().getAlertWindowMessageFont());
        g.drawText(kText, getLocalBounds(), juce::Justification::centred, true);
    }

private:
    /** Whether the user cannot see the rows: the folder is being read, or its rows have not yet been
        shown (the news that the reading ended is on its way). */
    bool HidesRows() const { return contents.isStillLoading() || isVisible(); }

    /** The list's keys while it hides its rows: taken and dropped, but for Tab and Escape. */
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override
    {
        const int code = key.getKeyCode();
        return HidesRows() && code != juce::KeyPress::tabKey && code != juce::KeyPress::escapeKey;
    }

    void changeListenerCallback(juce::ChangeBroadcaster*) override { Update(); }
    void componentMovedOrResized(juce::Component&, bool, bool) override { setBounds(list.getBounds()); }
    void timerCallback() override
    {
        stopTimer();
        textShown = true;
        repaint();
    }

    juce::Component& list;
    juce::DirectoryContentsList& contents;
    bool textShown = false;
};

} // namespace

/** JUCE's chooser window, which hands the keyboard focus on to the control of its own that had it
    last, the file name field at first, whenever it takes it itself (the window manager gave it the
    focus, maybe only after the user moved on from the field), cancels on Escape in that field and on
    the window manager's close request as on its Cancel button, frames the control that has the
    focus, covers the list while it reads a folder, asks the program's question for a new folder,
    keeps the questions its buttons ask, windows of their own, above itself and in its look, gives
    the file name field the keyboard once such a question is answered, and keeps the place and size
    it was given until the window system shows it there (WindowPlaceKeeper), as its questions do theirs.

    It works on parts of JUCE's window that JUCE does not publish, as JUCE 7 lays them out
    (juce_FileChooserDialogBox.cpp, juce_FileBrowserComponent.cpp); GetJuceParts tells what it
    found, and the tests check it:
    - the browser's file name field is its one juce::TextEditor child;
    - the window's buttons (its action, Cancel and New Folder) are juce::Button children of its
      content component, each wired by its onClick, which this class wraps; the New Folder one is
      labelled TRANS("New Folder"). A button without an onClick is left alone;
    - the browser's display component is its list, a juce::Component, and the list's
      DirectoryContentsList tells whether it is still reading its folder;
    - the browser has its file name field select its whole text whenever it takes the focus, which
      this class turns off;
    - a key typed into a window held by the chooser goes to the control with the keyboard focus,
      or, when none has it, to the chooser's window itself (ComponentPeer::getTargetForKeyPress);
      the window's peer hands the focus back to the control that had it on handleFocusGain;
    - the base class puts the window on the desktop in its constructor, with TopLevelWindow's
      style flags rather than this class's, so it is put there once more, which makes its peer
      anew before it is ever shown. */
class ModalFileChooser::Window final : public juce::FileChooserDialogBox,
                                       private juce::FocusChangeListener,
                                       private juce::KeyListener
{
public:
    Window(const juce::String& title, juce::FileBrowserComponent& browserIn, bool warnAboutOverwriting,
           juce::Colour background)
        : juce::FileChooserDialogBox(title, {}, browserIn, warnAboutOverwriting, background, nullptr),
          browser(browserIn), fileNameField(FileNameField(browserIn))
    {
        addToDesktop(); // with this class's flags: no task bar entry
        found.fileNameField = fileNameField != nullptr;
        if (fileNameField != nullptr)
        {
            // The field keeps Escape from the Cancel button's shortcut: it cancels from there too.
            fileNameField->onEscapeKey = [this] { setVisible(false); };
            // The offered name is selected, so that a name typed replaces it; later the field keeps
            // its caret and selection when the chooser gets the keyboard back (see keyPressed).
            fileNameField->setSelectAllWhenFocused(false);
            fileNameField->selectAll();
        }
        // Tab goes from the field to the list, as in a desktop's chooser, and from there on to the
        // path, the buttons and back.
        auto* list = dynamic_cast<juce::Component*>(browser.getDisplayComponent());
        if (fileNameField != nullptr && list != nullptr)
        {
            fileNameField->setExplicitFocusOrder(1);
            list->setExplicitFocusOrder(2);
        }
        for (juce::Component* child : getContentComponent()->getChildren())
            if (auto* button = dynamic_cast<juce::Button*>(child))
                TakeButton(*button);
        if (list != nullptr)
        {
            readingCover = std::make_unique<FolderReadingCover>(
                *list, browser.getDisplayComponent()->directoryContentsList);
            browser.addChildComponent(*readingCover);
            readingCover->Update();
        }
        getContentComponent()->addChildComponent(focusFrame);
        WindowPlaceKeeper::Keep(*this, WindowPlaceKeeper::Extent::placeAndSize);
        juce::Desktop::getInstance().addFocusChangeListener(this);
        // After the buttons' shortcuts, so that it hears each key before them.
        addKeyListener(this);
    }

    ~Window() override
    {
        removeKeyListener(this);
        juce::Desktop::getInstance().removeFocusChangeListener(this);
        if (question != nullptr)
            question->setLookAndFeel(nullptr);
    }

    const JuceParts& GetJuceParts() const { return found; }

    void focusGained(FocusChangeType) override
    {
        if (lastFocused != nullptr && lastFocused->isShowing() && lastFocused->getWantsKeyboardFocus())
            lastFocused->grabKeyboardFocus();
        else if (fileNameField != nullptr && fileNameField->isShowing())
            fileNameField->grabKeyboardFocus();
    }

    void resized() override
    {
        juce::FileChooserDialogBox::resized();
        focusFrame.Refresh();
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
    /** Wraps the button's action so that the question it opens is owned by the chooser; New Folder
        asks the program's question instead of JUCE's, when one is installed. */
    void TakeButton(juce::Button& button)
    {
        ++found.buttons;
        if (!button.onClick)
        {
            ++found.buttonsWithoutHandler;
            return;
        }
        if (button.getButtonText() == TRANS("New Folder"))
        {
            found.newFolderButton = true;
            if (GetNewFolderQuestion() != nullptr)
            {
                button.onClick = [this] { AskNewFolder(); };
                return;
            }
        }
        button.onClick = [this, action = button.onClick]
        {
            FieldTakesKeyboard();
            action();
            if (juce::Component* question = OwnQuestion())
                TellWhenAnswered(*question);
        };
    }

    /** Before a button acts, and so before any question it asks takes the keyboard: the name field
        takes the keyboard from the button, when the chooser has it. The window system hands the
        keyboard back to the chooser after the question, and the toolkit then gives it to the control
        that had it when the question took it: the field, where the user goes on with the name, not
        the button, which a Return would press again. */
    void FieldTakesKeyboard()
    {
        if (fileNameField != nullptr && fileNameField->isShowing() && hasKeyboardFocus(true))
            fileNameField->grabKeyboardFocus();
    }

    /** Has QuestionEnded called once the question, a modal window of JUCE's, is answered. */
    void TellWhenAnswered(juce::Component& question)
    {
        juce::Component::SafePointer<Window> self(this);
        const auto answered = [self](int)
        {
            if (self != nullptr)
                self->QuestionEnded();
        };
        juce::ModalComponentManager::getInstance()->attachCallback(
            &question, juce::ModalCallbackFunction::create(answered));
    }

    /** A question of the chooser has been answered, by Return or Escape: the name field is the
        control the chooser gives the keyboard to when it takes it itself, and takes it now, which
        asks the window system for it where nobody hands it back (no window manager). Its name is
        selected, as when the chooser opens, so that the name typed next replaces it. */
    void QuestionEnded()
    {
        if (fileNameField == nullptr || !isShowing() || isCurrentlyBlockedByAnotherModalComponent())
            return;
        lastFocused = fileNameField;
        fileNameField->grabKeyboardFocus();
        fileNameField->selectAll();
    }

    /** The program's question for a new folder in the folder shown; the folder made is shown
        selected once the list has read it. */
    void AskNewFolder()
    {
        INewFolderQuestion* newFolderQuestion = GetNewFolderQuestion();
        const juce::File folder = browser.getRoot();
        if (newFolderQuestion == nullptr || !folder.isDirectory())
            return;
        FieldTakesKeyboard();
        // The question runs a modal loop of its own: it is owned from inside that loop.
        juce::Component::SafePointer<Window> self(this);
        juce::MessageManager::callAsync(
            [self]
            {
                if (self != nullptr)
                    self->OwnQuestion();
            });
        XString made;
        const bool folderMade = newFolderQuestion->Ask(ToXString(folder.getFullPathName()), nullptr, made);
        if (self == nullptr)
            return;
        if (folderMade)
        {
            browser.refresh();
            if (readingCover != nullptr)
                readingCover->Update();
            browser.getDisplayComponent()->setSelectedFile(
                juce::File(ToJuceString(PlatformPath::ToSystemPath(made.CStr()).c_str())));
        }
        QuestionEnded();
    }

    /** The window a button opened over the chooser, modal, becomes the chooser's transient and keeps
        its place over the chooser until it is on the screen; one of JUCE's own is drawn in the
        chooser's look. The window; null when none was opened. */
    juce::Component* OwnQuestion()
    {
        juce::Component* opened = juce::Component::getCurrentlyModalComponent();
        if (opened == nullptr || opened == this || !isCurrentlyModal(false))
            return nullptr;
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(opened))
        {
            question = alert;
            alert->setLookAndFeel(&getLookAndFeel());
        }
        NameOwner(*opened, *this);
        WindowPlaceKeeper::Keep(*opened, WindowPlaceKeeper::Extent::placeAndSize);
        return opened;
    }

    void globalFocusChanged(juce::Component* focused) override
    {
        focusFrame.Frame(focused);
        if (focused != nullptr && focused != this && isParentOf(focused))
            lastFocused = focused;
    }

    using juce::FileChooserDialogBox::keyPressed; // the window's own; keys on their way come below

    /** Each key that reaches the window, before its buttons' shortcuts. A key that comes to the
        window itself while none of its controls has the keyboard focus was typed into a window the
        chooser holds, which the window manager gave the keyboard for a moment (after a click there,
        or between two windows): the toolkit hands such a key to the modal window itself, which has
        no use for it, so it goes on to the chooser's control (TakeStrayKey). Tab moves the focus on
        as the toolkit does, and selects the file name when it lands in the field: the user moved
        there to replace it. */
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override
    {
        if (!hasKeyboardFocus(true))
            return TakeStrayKey(key);
        if (!key.isKeyCode(juce::KeyPress::tabKey))
            return false;
        juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused == nullptr)
            return false;
        focused->moveKeyboardFocusToSibling(!key.getModifiers().isShiftDown());
        if (fileNameField != nullptr && fileNameField->hasKeyboardFocus(false))
            fileNameField->selectAll();
        return true;
    }

    /** Gives the focus back to the control that had it when the window lost the keyboard, as the
        window system's return of the keyboard does, and the key to it; false when no control of the
        chooser can take it. */
    bool TakeStrayKey(const juce::KeyPress& key)
    {
        juce::ComponentPeer* peer = getPeer();
        if (peer == nullptr || !isShowing() || takingStrayKey)
            return false;
        const juce::ScopedValueSetter<bool> taking(takingStrayKey, true);
        peer->handleFocusGain();
        if (!hasKeyboardFocus(true))
            return false;
        peer->handleKeyPress(key);
        return true;
    }

    juce::FileBrowserComponent& browser; // outlives the window
    juce::TextEditor* fileNameField;     // a child of the browser
    JuceParts found;
    std::unique_ptr<FolderReadingCover> readingCover; // a child of the browser
    FocusFrame focusFrame;                            // a child of the content component
    // The last of JUCE's questions asked, deleted by JUCE once answered; its look goes with the window.
    juce::Component::SafePointer<juce::Component> question;
    // The control of the window's own that last had the keyboard focus.
    juce::Component::SafePointer<juce::Component> lastFocused;
    bool takingStrayKey = false; // while a stray key goes to the control that had the focus
};

ModalFileChooser::ModalFileChooser(const juce::String& title, Mode mode, const juce::File& folder,
                                   const juce::String& pattern, const juce::String& fileName)
    : filter(mode == Mode::chooseFolder ? juce::String() : (pattern.isEmpty() ? juce::String("*") : pattern),
             mode == Mode::chooseFolder ? "*" : juce::String(), {}),
      browser(BrowserFlags(mode), StartFile(folder, fileName), &filter),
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

const ModalFileChooser::JuceParts& ModalFileChooser::GetJuceParts() const
{
    return window->GetJuceParts();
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
    KRX_ASSERT_MESSAGE_THREAD;
    Prepare(opener);
    const int result = window->runModalLoop();
    window->setVisible(false);
    return Result(result);
}

void ModalFileChooser::Launch(juce::Component* opener, std::function<void(const juce::File&)> onChosen)
{
    KRX_ASSERT_MESSAGE_THREAD;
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
