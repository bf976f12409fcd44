// The program's file chooser window: what it hands back in each mode, and that it holds the program
// (keys, clicks) while it is up, above the window it was opened from, with its own questions above it.

#include "gui/ModalFileChooser.h"

#include "core/XStringConversion.h"
#include "gui/INewFolderQuestion.h"
#include "platform/PlatformWindowOwner.h"
#include "support/gui/GuiTestSupport.h"
#include "support/gui/SkinTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace ModalFileChooserTests
{
using GuiTestSupport::FindButton;
using GuiTestSupport::ModalDialogDriver;
using Mode = ModalFileChooser::Mode;

juce::FileBrowserComponent* BrowserIn(juce::Component& root)
{
    if (auto* browser = dynamic_cast<juce::FileBrowserComponent*>(&root))
        return browser;
    for (juce::Component* child : root.getChildren())
        if (juce::FileBrowserComponent* browser = BrowserIn(*child))
            return browser;
    return nullptr;
}

juce::TextEditor* FileNameField(juce::FileBrowserComponent& browser)
{
    for (juce::Component* child : browser.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*>(child))
            return field;
    return nullptr;
}

/** How many turns of a modal driver a case waits for the chooser to get where it should, before
    it cancels the chooser and fails: 20 s. */
constexpr int kMostTicks = 20000 / ModalDialogDriver::kPeriodMs;

/** Works the chooser's window from its modal loop: act runs at each turn of the driver while the
    window shows, until it returns true; a chooser that has not got there after kMostTicks turns is
    cancelled. */
std::unique_ptr<ModalDialogDriver> DriveChooser(juce::Component& window, std::function<bool()> act)
{
    return std::make_unique<ModalDialogDriver>(
        [&window, ticks = 0, act = std::move(act)](juce::Component& modal) mutable
        {
            if (&modal != &window || !modal.isShowing())
                return false;
            if (++ticks > kMostTicks)
            {
                FindButton(window, "Cancel")->triggerClick();
                return true;
            }
            return act();
        });
}

/** Saves what the window shows for a person to look at. */
void Shot(juce::Component& window, const std::string& name)
{
    GuiTestSupport::TakeScreenshot(window, name);
}

TEST(ModalFileChooser, HandsBackWhatTheUserChoseInEachModeAndNothingWhenCancelled)
{
    TestSupport::TempFolder folder;
    const juce::File root(folder.Path());
    ASSERT_TRUE(root.getChildFile("show.qm7").replaceWithText("<QM-Seven/>"));
    ASSERT_TRUE(root.getChildFile("sets").createDirectory().wasOk());

    struct Case
    {
        const char* name;
        Mode mode;
        const char* offered;  // the name the chooser is given to offer
        const char* typed;    // typed into the file name field; null: left as offered
        const char* button;   // pressed to end the choice
        const char* expected; // chosen, in the folder; null: nothing chosen
    };
    const Case cases[] = {
        {"open", Mode::openFile, "", "show.qm7", "Open", "show.qm7"},
        {"save offers the name", Mode::saveFile, "notes.qm7", nullptr, "Save", "notes.qm7"},
        {"folder", Mode::chooseFolder, "", "sets", "Open", "sets"},
        {"cancelled", Mode::openFile, "", "show.qm7", "Cancel", nullptr},
        {"closed by the window manager", Mode::saveFile, "notes.qm7", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        ModalFileChooser chooser("Choose", c.mode, root, "*.qm7", c.offered);
        std::string shown;
        ModalDialogDriver driver(
            [&](juce::Component& modal)
            {
                juce::FileBrowserComponent* browser = BrowserIn(modal);
                if (&modal != &chooser.GetWindow() || browser == nullptr || !modal.isShowing())
                    return false;
                shown = FileNameField(*browser)->getText().toStdString();
                if (c.typed != nullptr)
                    browser->setFileName(c.typed);
                if (c.button == nullptr)
                    modal.userTriedToCloseWindow();
                else
                    FindButton(modal, c.button)->triggerClick();
                return true;
            });
        const juce::File chosen = chooser.Run(nullptr);
        EXPECT_EQ(shown, c.offered) << c.name;
        EXPECT_EQ(chosen, c.expected != nullptr ? root.getChildFile(c.expected) : juce::File()) << c.name;
    }
}

/** A window of the program: counts the keys and the clicks of its button it takes. */
class Opener final : public juce::DocumentWindow, private juce::KeyListener
{
public:
    Opener() : juce::DocumentWindow("Opener", juce::Colours::grey, 0)
    {
        button.onClick = [this] { ++clicks; };
        button.setBounds(20, 20, 100, 30);
        content.setSize(800, 600);
        content.addAndMakeVisible(button);
        setContentNonOwned(&content, true);
        addKeyListener(this);
        setTopLeftPosition(100, 100);
        setVisible(true);
    }
    ~Opener() override { removeKeyListener(this); }

    juce::Component content;
    juce::TextButton button{"Act"};
    int keys = 0;
    int clicks = 0;

private:
    bool keyPressed(const juce::KeyPress&, juce::Component*) override { return ++keys > 0; }
};

TEST(ModalFileChooser, HoldsTheProgramAboveTheWindowItWasOpenedFrom)
{
    TestSupport::TempFolder folder;
    Opener opener;
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil([&] { return opener.isShowing(); }, 10000));
    // The opener takes keys and clicks while no chooser is up.
    GuiTestSupport::PeerMouse mouse(opener);
    const juce::Point<int> onButton = opener.button.getBounds().getCentre();
    const auto clickButton = [&]
    {
        mouse.Send(opener.content, onButton, juce::ModifierKeys::leftButtonModifier);
        mouse.Send(opener.content, onButton, juce::ModifierKeys());
        mouse.Wait(1000);
    };
    opener.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::F8Key));
    clickButton();
    ASSERT_EQ(opener.keys, 1);
    ASSERT_EQ(opener.clicks, 1);

    ASSERT_TRUE(juce::File(folder.Child("show.qm7")).replaceWithText("<QM-Seven/>"));
    ModalFileChooser chooser("Save As...", Mode::saveFile, juce::File(folder.Path()), "*.qm7", "new.qm7");
    juce::Component& window = chooser.GetWindow();
    enum class Step
    {
        chooser,  // the chooser is up: it holds the opener; Save over an existing file
        question, // the question whether to replace it: above the chooser; cancelled
        back      // the chooser again: cancelled
    } step = Step::chooser;
    ModalDialogDriver driver(
        [&](juce::Component& modal)
        {
            if (!modal.isShowing())
                return false;
            switch (step)
            {
            case Step::chooser:
                if (&modal != &window)
                    return false;
                EXPECT_EQ(PlatformWindowOwner::GetOwner(window.getPeer()->getNativeHandle()),
                          opener.getPeer()->getNativeHandle());
                EXPECT_EQ(window.getScreenBounds().getCentre(), opener.getScreenBounds().getCentre());
                EXPECT_NE(dynamic_cast<SkinLookAndFeel*>(&window.getLookAndFeel()), nullptr);
                opener.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::F8Key));
                opener.getPeer()->handleKeyPress(juce::KeyPress('q', juce::ModifierKeys::ctrlModifier, 0));
                clickButton();
                EXPECT_EQ(opener.keys, 1) << "a key reached the window under the chooser";
                EXPECT_EQ(opener.clicks, 1) << "a click reached the window under the chooser";
                BrowserIn(window)->setFileName("show.qm7");
                FindButton(window, "Save")->triggerClick();
                step = Step::question;
                return false;
            case Step::question:
                if (&modal == &window)
                    return false;
                EXPECT_EQ(PlatformWindowOwner::GetOwner(modal.getPeer()->getNativeHandle()),
                          window.getPeer()->getNativeHandle());
                modal.exitModalState(0);
                step = Step::back;
                return false;
            case Step::back:
                if (&modal != &window)
                    return false;
                FindButton(window, "Cancel")->triggerClick();
                return true;
            }
            return true;
        });
    EXPECT_EQ(chooser.Run(&opener.button), juce::File());
    EXPECT_EQ(step, Step::back);
}

TEST(ModalFileChooser, KeepsTheNameTypedWhileTheWindowManagerHandsTheKeyboardToTheWindowItHolds)
{
    TestSupport::TempFolder folder;
    Opener opener;
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil([&] { return opener.isShowing(); }, 10000));
    // A window manager that hands the keyboard about (after a click on the opener, say) takes it
    // from the chooser's window and gives it to the opener's, and back some time later: the toolkit
    // hears the loss, the keys typed meanwhile come to the opener's window.
    struct Case
    {
        const char* name;
        const char* typedAway; // typed while the opener has the keyboard; null: the user tabs away instead
        bool back;             // the chooser gets the keyboard back before the rest is typed
        const char* expected;  // the file name field then
    };
    const Case cases[] = {
        {"the keyboard away and back", "", true, "sets/show.qm7"},
        {"keys typed while away", "sh", true, "sets/show.qm7"},
        {"the keyboard left away", "sh", false, "sets/show.qm7"},
        {"the user tabs to the list and back, which selects the name", nullptr, true, "show.qm7"},
    };
    const std::string first = "sets/";
    const std::string rest = "show.qm7";
    for (const Case& c : cases)
    {
        ModalFileChooser chooser("Open...", Mode::openFile, juce::File(folder.Path()), "*.qm7");
        juce::Component& window = chooser.GetWindow();
        juce::TextEditor* field = FileNameField(*BrowserIn(window));
        ASSERT_NE(field, nullptr);
        const auto type = [](juce::Component& into, const std::string& text)
        {
            for (const char letter : text)
                into.getPeer()->handleKeyPress(juce::KeyPress(letter, juce::ModifierKeys(), letter));
        };
        juce::String typed;
        const auto driver = DriveChooser(
            window,
            [&]
            {
                if (!field->hasKeyboardFocus(false))
                    return false;
                type(window, first);
                std::string left = rest;
                if (c.typedAway == nullptr)
                {
                    for (const auto& tab :
                         {juce::KeyPress(juce::KeyPress::tabKey),
                          juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)})
                        window.getPeer()->handleKeyPress(tab);
                }
                else
                {
                    window.getPeer()->handleFocusLoss();
                    type(opener, c.typedAway);
                    left = rest.substr(std::string(c.typedAway).size());
                    if (c.back)
                        window.getPeer()->handleFocusGain();
                }
                type(c.back ? window : static_cast<juce::Component&>(opener), left);
                typed = field->getText();
                FindButton(window, "Cancel")->triggerClick();
                return true;
            });
        EXPECT_EQ(chooser.Run(&opener.button), juce::File()) << c.name;
        EXPECT_EQ(typed.toStdString(), c.expected) << c.name;
        EXPECT_EQ(opener.keys, 0) << c.name << ": a key reached the window under the chooser";
    }
}

TEST(ModalFileChooser, FindsThePartsOfJucesWindowItWorksOnInEveryMode)
{
    TestSupport::TempFolder folder;
    for (const Mode mode : {Mode::openFile, Mode::saveFile, Mode::chooseFolder})
    {
        ModalFileChooser chooser("Choose", mode, juce::File(folder.Path()), "*.qm7");
        const ModalFileChooser::JuceParts& parts = chooser.GetJuceParts();
        const int modeNumber = static_cast<int>(mode);
        EXPECT_TRUE(parts.fileNameField) << modeNumber;
        EXPECT_TRUE(parts.newFolderButton) << modeNumber;
        EXPECT_EQ(parts.buttons, 3) << modeNumber << ": action, Cancel and New Folder";
        EXPECT_EQ(parts.buttonsWithoutHandler, 0)
            << modeNumber << ": a button JUCE wires otherwise is left alone";
        juce::ComponentPeer* peer = chooser.GetWindow().getPeer();
        ASSERT_NE(peer, nullptr);
        EXPECT_EQ(peer->getStyleFlags() & juce::ComponentPeer::windowAppearsOnTaskbar, 0) << modeNumber;
    }
}

TEST(ModalFileChooser, TheNameFieldHasTheKeyboardTabTakesItToTheFramedListAndEscapeInTheFieldCancels)
{
    ASSERT_TRUE(SkinTestSupport::LoadSkinTables(SkinTestSupport::BuiltSystemFolder()));
    TestSupport::TempFolder folder;
    const juce::File root(folder.Path());
    ASSERT_TRUE(root.getChildFile("show.qm7").replaceWithText("<QM-Seven/>"));
    ModalFileChooser chooser("Save As...", Mode::saveFile, root, "*.qm7", "new.qm7");
    juce::FileChooserDialogBox& window = chooser.GetWindow();
    juce::TextEditor* field = FileNameField(*BrowserIn(window));
    ASSERT_NE(field, nullptr);
    auto* list = dynamic_cast<juce::ListBox*>(BrowserIn(window)->getDisplayComponent());
    ASSERT_NE(list, nullptr);
    juce::Component* frame = GuiTestSupport::FindNamed(window, "focusFrame");
    ASSERT_NE(frame, nullptr);
    const auto press = [&](const juce::KeyPress& key) { window.getPeer()->handleKeyPress(key); };
    // Whether the frame lies round the control, in the frame's parent.
    const auto frames = [&](juce::Component& control)
    {
        const auto area = frame->getParentComponent()->getLocalArea(&control, control.getLocalBounds());
        return frame->isVisible() && frame->getBounds().contains(area) &&
               frame->getBounds().reduced(4).intersects(area);
    };
    enum class Step
    {
        fieldFocused, // the name field has the keyboard when the chooser shows; Tab
        tabbed,       // the list has it, framed; Down
        selected,     // a row shows selected; back to the field, Escape
        escaped
    } step = Step::fieldFocused;
    const auto driver = DriveChooser(
        window,
        [&]
        {
            switch (step)
            {
            case Step::fieldFocused:
                if (!field->hasKeyboardFocus(false) || !frames(*field) ||
                    BrowserIn(window)->getDisplayComponent()->directoryContentsList.isStillLoading())
                    return false;
                press(juce::KeyPress(juce::KeyPress::tabKey));
                step = Step::tabbed;
                return false;
            case Step::tabbed:
                if (!list->hasKeyboardFocus(true) || !frames(*list))
                    return false;
                // The window system's focus can reach the window only now, after the user moved on
                // from the field (a busy window manager): the list keeps the keyboard.
                window.getPeer()->handleFocusGain();
                EXPECT_TRUE(list->hasKeyboardFocus(true)) << "a late focus of the window took the list's";
                press(juce::KeyPress(juce::KeyPress::downKey));
                step = Step::selected;
                return false;
            case Step::selected:
                if (list->getNumSelectedRows() != 1)
                    return false;
                Shot(window, "chooser-focus-after-tab-and-down");
                field->grabKeyboardFocus();
                press(juce::KeyPress(juce::KeyPress::escapeKey));
                step = Step::escaped;
                return true;
            case Step::escaped:
                break;
            }
            return true;
        });
    EXPECT_EQ(chooser.Run(nullptr), juce::File()) << "Escape in the name field cancels";
    EXPECT_EQ(step, Step::escaped) << "stuck at step " << static_cast<int>(step);
}

TEST(ModalFileChooser, ShowsTheRowsOfAFolderOnlyOnceItIsWhollyReadAndTakesNoClickOrKeyOnThemBefore)
{
    ASSERT_TRUE(SkinTestSupport::LoadSkinTables(SkinTestSupport::BuiltSystemFolder()));
    TestSupport::TempFolder folder;
    constexpr int kPresets = 500;
    for (int index = 0; index < kPresets; ++index)
        ASSERT_TRUE(juce::File(folder.Child(juce::String::formatted("preset-%04d.qm7", index).toStdString()))
                        .create()
                        .wasOk());
    ModalFileChooser chooser("Open...", Mode::openFile, juce::File(folder.Path()), "*.qm7");
    juce::FileChooserDialogBox& window = chooser.GetWindow();
    juce::FileBrowserComponent* browser = BrowserIn(window);
    juce::DirectoryContentsDisplayComponent* display = browser->getDisplayComponent();
    auto* list = dynamic_cast<juce::ListBox*>(display);
    ASSERT_NE(list, nullptr);
    juce::Component* cover = GuiTestSupport::FindNamed(window, "folderReadingCover");
    ASSERT_NE(cover, nullptr);
    bool coveredWhileReading = false;
    bool clicked = false;
    bool keysTaken = false;
    bool tabbedOn = false;
    juce::File picked;
    bool done = false;
    int ticksAfterDone = 0;
    // The folder may be wholly read before the window's loop sees it being read (the reading runs on
    // the browser's own thread): then it is read again, as the chooser does after a new folder.
    constexpr int kMostReadings = 20;
    int readings = 1;
    ModalDialogDriver driver(
        [&](juce::Component& modal)
        {
            if (&modal != &window || !modal.isShowing())
                return false;
            if (done)
            {
                // Return opens the row picked, which ends the modal loop; else the case gives up.
                if (++ticksAfterDone <= kMostTicks)
                    return false;
                FindButton(window, "Cancel")->triggerClick();
                return true;
            }
            if (!clicked && !display->directoryContentsList.isStillLoading() && !cover->isVisible() &&
                readings < kMostReadings)
            {
                ++readings;
                browser->refresh();
                return false;
            }
            if (display->directoryContentsList.isStillLoading())
            {
                coveredWhileReading |= cover->isVisible() && cover->getBounds() == list->getBounds();
                if (coveredWhileReading && !clicked)
                {
                    // A click on a row's place: the cover takes it, so nothing is chosen.
                    const auto onRow = window.getLocalPoint(list, juce::Point<int>(list->getWidth() / 2, 30));
                    for (const juce::ModifierKeys mods :
                         {juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys()})
                        window.getPeer()->handleMouseEvent(
                            juce::MouseInputSource::InputSourceType::mouse, onRow.toFloat(), mods,
                            juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
                    // Keys on the list select and open no row either: Down, Down, Return; Shift+Tab
                    // still takes the keyboard back to the name field.
                    list->grabKeyboardFocus();
                    for (const int key :
                         {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey})
                        window.getPeer()->handleKeyPress(juce::KeyPress(key));
                    keysTaken = display->getNumSelectedFiles() == 0 && FileNameField(*browser)->isEmpty();
                    window.getPeer()->handleKeyPress(
                        juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
                    tabbedOn = FileNameField(*browser)->hasKeyboardFocus(false);
                    clicked = true;
                    Shot(window, "chooser-reading-a-folder");
                }
                return false;
            }
            if (cover->isVisible())
                return false; // the news that the list is whole is on its way
            EXPECT_EQ(list->getModel()->getNumRows(), kPresets);
            EXPECT_EQ(display->getNumSelectedFiles(), 0) << "a click or key during the reading chose a row";
            // Once the rows show, the same keys pick a row and open what the field then names.
            done = true;
            list->grabKeyboardFocus();
            window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey));
            picked = display->getNumSelectedFiles() == 1 ? display->getSelectedFile(0) : juce::File();
            window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
            return false;
        });
    EXPECT_EQ(chooser.Run(nullptr), picked)
        << "the keys during the reading opened a file, or those after it did not open the row picked";
    EXPECT_TRUE(picked.existsAsFile()) << "Down picked no file once the rows showed";
    EXPECT_TRUE(keysTaken) << "Down or Return on the list chose a row while it was read";
    EXPECT_TRUE(tabbedOn) << "Shift+Tab did not take the keyboard from the list while it was read";
    EXPECT_TRUE(done);
    EXPECT_TRUE(coveredWhileReading) << "the list was never seen covered while it read the folder, in "
                                     << readings << " readings";
    EXPECT_TRUE(clicked);
}

TEST(ModalFileChooser, EveryTextOfAFileRowStandsOutSelectedOrNot)
{
    ASSERT_TRUE(SkinTestSupport::LoadSkinTables(SkinTestSupport::BuiltSystemFolder()));
    TestSupport::TempFolder folder;
    const juce::File root(folder.Path());
    for (const char* name : {"a.qm7", "b.qm7"})
        ASSERT_TRUE(root.getChildFile(name).replaceWithText("<QM-Seven/>"));
    ModalFileChooser chooser("Open...", Mode::openFile, root, "*.qm7");
    juce::FileChooserDialogBox& window = chooser.GetWindow();
    juce::DirectoryContentsDisplayComponent* display = BrowserIn(window)->getDisplayComponent();
    auto* list = dynamic_cast<juce::ListBox*>(display);
    ASSERT_NE(list, nullptr);
    /** The least contrast a text has against its row, as for body text on a screen. */
    constexpr double kLeastContrast = 4.5;
    bool measured = false;
    const auto driver = DriveChooser(
        window,
        [&]
        {
            if (display->directoryContentsList.isStillLoading() || list->getModel()->getNumRows() != 2)
                return false;
            display->setSelectedFile(root.getChildFile("a.qm7"));
            GuiTestSupport::RunLoopFor(50);
            Shot(window, "chooser-rows");
            for (const int row : {0, 1})
            {
                juce::Component* shown = list->getComponentForRowNumber(row);
                if (shown == nullptr)
                    return false;
                const int width = shown->getWidth();
                const juce::Rectangle<int> name(0, 0, width * 7 / 10, shown->getHeight());
                const juce::Rectangle<int> sizeAndDate(width * 7 / 10, 0, width - width * 7 / 10,
                                                       shown->getHeight());
                const char* state = row == 0 ? "selected" : "not selected";
                EXPECT_GE(GuiTestSupport::TextContrast(*shown, name), kLeastContrast) << "name, " << state;
                EXPECT_GE(GuiTestSupport::TextContrast(*shown, sizeAndDate), kLeastContrast)
                    << "size and date, " << state;
            }
            measured = true;
            FindButton(window, "Cancel")->triggerClick();
            return true;
        });
    chooser.Run(nullptr);
    EXPECT_TRUE(measured);
}

/** A question for a new folder that stands for the program's: it takes the chooser's keyboard as
    its window would, and makes the folder or is cancelled as the case says. */
class KeyboardTakingQuestion final : public INewFolderQuestion
{
public:
    /** Installed from construction on: a chooser wires its New Folder button as it is built. */
    explicit KeyboardTakingQuestion(bool makesIn) : makes(makesIn) { SetNewFolderQuestion(this); }
    ~KeyboardTakingQuestion() override { SetNewFolderQuestion(nullptr); }

    bool Ask(const XString& folder, XView*, XString& made) override
    {
        ++asked;
        // The window system hands the keyboard to the question's window.
        if (chooser != nullptr)
            chooser->getPeer()->handleFocusLoss();
        if (!makes)
            return false;
        const juce::File folderMade = juce::File(ToJuceString(folder)).getChildFile("made");
        if (!folderMade.createDirectory().wasOk())
            return false;
        made = ToXString(folderMade.getFullPathName());
        return true;
    }

    juce::Component* chooser = nullptr; // the chooser's window, which asks
    int asked = 0;

private:
    bool makes;
};

TEST(ModalFileChooser, TheNameFieldHasTheKeyboardAndItsNameSelectedOnceAQuestionOfTheChooserIsAnswered)
{
    TestSupport::TempFolder folder;
    const juce::File root(folder.Path());
    ASSERT_TRUE(root.getChildFile("show.qm7").replaceWithText("<QM-Seven/>"));
    // The user types a name or takes the one offered, asks a question (clicks a button, which gives
    // the button the keyboard, or types Return in the field), answers it, and types a name and
    // Return once the window system has handed the keyboard back to the chooser, to the control
    // that had it when the question took it. The name typed replaces the one the field held.
    enum class Answer
    {
        made,      // New Folder: a folder made
        cancelled, // New Folder: the question cancelled
        escape,    // the replace question declined by Escape
        cancel     // the replace question declined by its Cancel button
    };
    struct Case
    {
        const char* name;
        const char* button;  // clicked; null: Return typed in the field
        const char* offered; // the name the chooser offers
        const char* typed;   // the name the user types before the question
        Answer answer;
    };
    const Case cases[] = {
        {"New Folder, a folder made", "New Folder", "", "", Answer::made},
        {"New Folder, cancelled", "New Folder", "", "", Answer::cancelled},
        {"Save over a file, the replace question declined", "Save", "show.qm7", "", Answer::escape},
        {"A name typed, then New Folder, a folder made", "New Folder", "", "draft.qm7", Answer::made},
        {"A name typed, then New Folder, cancelled", "New Folder", "show.qm7", "draft.qm7",
         Answer::cancelled},
        {"A file's name typed, Return, the replace question declined by Escape", nullptr, "", "show.qm7",
         Answer::escape},
        {"A file's name typed, Return, the replace question declined by Cancel", nullptr, "new.qm7",
         "show.qm7", Answer::cancel},
    };
    const std::string typed = "fresh.qm7";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::File(folder.Child("made")).deleteRecursively();
        KeyboardTakingQuestion newFolder(c.answer == Answer::made);
        ModalFileChooser chooser("Save As...", Mode::saveFile, root, "*.qm7", c.offered);
        juce::FileChooserDialogBox& window = chooser.GetWindow();
        newFolder.chooser = &window;
        juce::TextEditor* field = FileNameField(*BrowserIn(window));
        juce::Button* button = c.button != nullptr ? FindButton(window, c.button) : nullptr;
        ASSERT_TRUE(field != nullptr && (button != nullptr || c.button == nullptr));
        const auto type = [&window](const std::string& text)
        {
            for (const char letter : text)
                window.getPeer()->handleKeyPress(juce::KeyPress(letter, juce::ModifierKeys(), letter));
        };
        int questions = 0;
        // JUCE's question until it has gone: JUCE takes its answer and deletes it on a later turn.
        juce::Component::SafePointer<juce::Component> juceQuestion;
        // What the field held, and whether all of it was selected, when the chooser had the keyboard
        // back after the question.
        std::string heldAfter;
        bool selectedAfter = false;
        enum class Step
        {
            click,    // the field has the keyboard: the user types a name and clicks the button (or Return)
            clicked,  // the button has the keyboard; the click acts
            answered, // the chooser is back: the window system hands it the keyboard; a name typed
            given     // Return typed: the chooser ends with the name typed, or it asked again
        } step = Step::click;
        int ticks = 0;
        std::vector<std::string> problems;
        ModalDialogDriver driver(
            [&](juce::Component& modal)
            {
                if (++ticks > kMostTicks)
                {
                    if (problems.empty())
                        problems.push_back("stuck at step " + std::to_string(static_cast<int>(step)));
                    // Whatever comes up is ended too, until the chooser's loop has returned.
                    GuiTestSupport::EndEveryModal();
                    return false;
                }
                if (&modal != &window)
                {
                    // JUCE's question: it takes the keyboard and is declined.
                    if (!modal.isShowing() || juceQuestion == &modal)
                        return false;
                    ++questions;
                    juceQuestion = &modal;
                    window.getPeer()->handleFocusLoss();
                    if (c.answer == Answer::cancel)
                        FindButton(modal, "Cancel")->triggerClick();
                    else
                        modal.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
                    return false;
                }
                if (!modal.isShowing() ||
                    BrowserIn(window)->getDisplayComponent()->directoryContentsList.isStillLoading())
                    return false;
                switch (step)
                {
                case Step::click:
                    if (!field->hasKeyboardFocus(false))
                        return false;
                    type(c.typed);
                    if (button == nullptr)
                    {
                        window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
                        step = Step::answered;
                        return false;
                    }
                    button->grabKeyboardFocus();
                    step = Step::clicked;
                    return false;
                case Step::clicked:
                    if (!button->hasKeyboardFocus(false))
                        return false;
                    button->triggerClick();
                    step = Step::answered;
                    return false;
                case Step::answered:
                    // The click has not acted yet, or the window manager would not yet give the
                    // keyboard back: the question is still there.
                    if (newFolder.asked + questions == 0 || juceQuestion != nullptr)
                        return false;
                    window.getPeer()->handleFocusGain();
                    heldAfter = field->getText().toStdString();
                    selectedAfter =
                        field->getHighlightedRegion() == juce::Range<int>(0, field->getTotalNumChars());
                    type(typed);
                    window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
                    step = Step::given;
                    return false;
                case Step::given:
                    // Return ends the chooser through a click of its action button, on a later turn
                    // of the loop; Return asked again where the keys went to the button.
                    if (newFolder.asked + questions == 1)
                        return false;
                    FindButton(window, "Cancel")->triggerClick();
                    return true;
                }
                return true;
            });
        const juce::File chosen = chooser.Run(nullptr);
        EXPECT_EQ(chosen.getFullPathName().toStdString(),
                  root.getChildFile(typed).getFullPathName().toStdString())
            << "the name typed after the question went elsewhere, or joined \"" << heldAfter << "\"";
        EXPECT_EQ(heldAfter, *c.typed != '\0' ? c.typed : c.offered) << "the question changed the name";
        EXPECT_TRUE(selectedAfter) << "\"" << heldAfter << "\" is not selected after the question";
        EXPECT_EQ(newFolder.asked + questions, 1) << "Return asked again";
        EXPECT_EQ(problems, std::vector<std::string>{});
        EXPECT_EQ(juce::File(folder.Child("made")).isDirectory(), c.answer == Answer::made);
    }
}

} // namespace ModalFileChooserTests
