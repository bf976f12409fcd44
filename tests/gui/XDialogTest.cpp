#include "core/ParamRegistry.h"
#include "core/XCommand.h"
#include "core/XCommandManager.h"
#include "core/XMessage.h"
#include "gui/GuiHelpers.h"
#include "gui/IViewServices.h"
#include "gui/JUCEColourChooser.h"
#include "gui/ModalFileChooser.h"
#include "gui/TextFieldAccess.h"
#include "gui/ViewFactory.h"
#include "gui/XErrorDialog.h"
#include "gui/XFont.h"
#include "gui/XGetTextDialog.h"
#include "gui/XMenu.h"
#include "gui/XOKCancelDialog.h"
#include "gui/XOKDialog.h"
#include "gui/XResourceManager.h"
#include "gui/XTemplateDialog.h"
#include "gui/XYesNoCancelDialog.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformWindowOwner.h"
#include "support/gui/DialogTestSupport.h"
#include "support/gui/DisplayKeyboard.h"
#include "support/gui/GuiTestSupport.h"
#include "support/gui/SkinTestSupport.h"
#include "support/gui/ViewTestSupport.h"
#include "widgets/WidgetViewTypes.h"
#include "widgets/XTextEditView.h"

#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace XDialogTests
{
constexpr int kPumpIntervalMs = 10;
/** How long a window manager may take to place a window: far more than it needs on a busy machine. */
constexpr int kPlacedMs = 20000;

/** What a dialog still up after its last key ends with: the keys are handled as they are pressed,
    so the last one has ended the dialog or never will. */
constexpr XDialogResult kStillUpAfterTheKeys = -1;

/** Keeps the application's looper turning while a dialog's modal loop runs (as the GUI
    application does after every message) and presses the keys at their times; a dialog that the
    last key left up is ended with kStillUpAfterTheKeys, so that the case fails instead of hanging. */
class KeyFeeder final : private juce::Timer
{
public:
    struct Key
    {
        int atMs;
        juce::KeyPress key;
    };

    KeyFeeder(XDialog& dialogIn, std::vector<Key> keysIn) : dialog(dialogIn), keys(std::move(keysIn))
    {
        startTimer(kPumpIntervalMs);
    }
    ~KeyFeeder() override { stopTimer(); }

private:
    void timerCallback() override
    {
        ViewTest::Application().PumpMessages();
        const int elapsed = static_cast<int>(juce::Time::getMillisecondCounter() - startMs);
        if (next < keys.size() && elapsed >= keys[next].atMs && dialog.isShowing())
        {
            dialog.keyPressed(keys[next++].key);
            if (next == keys.size() && dialog.GetResult() == XDialog::kNotEnded)
                dialog.EndModal(kStillUpAfterTheKeys);
        }
    }

    XDialog& dialog;
    std::vector<Key> keys;
    size_t next = 0;
    const juce::uint32 startMs = juce::Time::getMillisecondCounter();
};

juce::KeyPress Escape()
{
    return juce::KeyPress(juce::KeyPress::escapeKey);
}

juce::KeyPress Return()
{
    return juce::KeyPress(juce::KeyPress::returnKey);
}

XDialogResult RunWithKeys(XDialog& dialog, std::vector<KeyFeeder::Key> keys, int32_t timeoutMs = 0,
                          XView* parent = nullptr)
{
    KeyFeeder feeder(dialog, std::move(keys));
    return dialog.RunModal(parent, timeoutMs);
}

/** The skin of the build, the view factory with the widgets' words, and the text field reader. */
class Dialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ViewTest::Application();
        const juce::File system = SkinTestSupport::BuiltSystemFolder();
        ASSERT_TRUE(system.getChildFile("GlobalColors.dat").existsAsFile()) << "build the target krx_skin";
        GetResourceManager().SetBaseFolder(system.getFullPathName().toRawUTF8());
        if (GetResourceManager().CountSkinFolders() == 0)
            GetResourceManager().AddSkinFolder(SkinTestSupport::kSkinFolder);
        ASSERT_TRUE(SkinTestSupport::LoadSkinTables(system));
        WidgetViewTypes::Install();
        InitViewFactory();
        TextFieldAccess::SetReader(
            [](XView* view, XString& out)
            {
                auto* field = dynamic_cast<XTextEditView*>(view);
                if (field != nullptr)
                    out = field->GetText();
                return field != nullptr;
            });
    }
    void TearDown() override
    {
        TextFieldAccess::SetReader({});
        IViewServices::Set(nullptr);
    }
};

std::unique_ptr<XDialog> MakeDialog(int kind)
{
    switch (kind)
    {
    case 0:
        return std::make_unique<XOKDialog>("Note", "Done.", nullptr, nullptr, "OK");
    case 1:
        return std::make_unique<XOKCancelDialog>("Ask", "Go on?", nullptr, nullptr, "OK", "Cancel");
    default:
        return std::make_unique<XYesNoCancelDialog>("Save?", "Save changes?", nullptr, nullptr, "Yes", "No",
                                                    "Cancel");
    }
}

TEST_F(Dialogs, KeysEndEachKindWithItsResult)
{
    struct Case
    {
        int kind; // 0 OK, 1 OK/Cancel, 2 Yes/No/Cancel
        juce::KeyPress key;
        XDialogResult expected;
    };
    const Case cases[] = {
        {0, Escape(), 1},
        {0, Return(), 1},
        {0, juce::KeyPress('y'), 1},
        {1, Escape(), 2},
        {1, juce::KeyPress('n'), 2},
        {1, juce::KeyPress('o'), 1},
        {2, Escape(), 2},
        {2, juce::KeyPress('n'), 3},
        {2, juce::KeyPress('c'), 2},
        {2, juce::KeyPress('y'), 1},
        {2, juce::KeyPress('O', juce::ModifierKeys::shiftModifier, 0), 1},
        {2, Return(), 1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << test.kind << " key " << test.key.getTextDescription());
        std::unique_ptr<XDialog> dialog = MakeDialog(test.kind);
        std::vector<XDialogResult> emitted;
        dialog->resultSignal.Connect([&](XDialogResult result) { emitted.push_back(result); });
        EXPECT_EQ(RunWithKeys(*dialog, {{50, test.key}}), test.expected);
        EXPECT_EQ(emitted, std::vector<XDialogResult>{test.expected});
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->GetCloseBox(), nullptr) << "a dialog ends through its buttons and keys only";
    }
}

TEST_F(Dialogs, AModalDialogKeepsTheProgramsCommandKeysUntilItIsAnswered)
{
    /** Counts its runs; bound to F2, as the window commands are bound to function keys. */
    class CountingCommand final : public XCommand
    {
    public:
        CountingCommand() : XCommand(XString("counted")) {}
        void Execute(XMessage*) override { ++runs; }
        XString GetTitle() override { return "Counted"; }
        bool IsEnabled(XMessage*) override { return true; }
        int runs = 0;
    };
    std::unique_ptr<XCommandManager> ownManager;
    if (XCommandManager::GetProcessWide() == nullptr)
        ownManager = std::make_unique<XCommandManager>();
    CountingCommand command;
    XCommandManager::GetProcessWide()->AddCommand(&command, "Windows", "F2");
    const juce::KeyPress f2(juce::KeyPress::F2Key);

    std::unique_ptr<XDialog> dialog = MakeDialog(1);
    EXPECT_EQ(RunWithKeys(*dialog, {{50, f2}, {100, Escape()}}), XDialog::kCancel);
    EXPECT_EQ(command.runs, 0) << "a window opened behind the question";
    XCommandManager::GetProcessWide()->RemoveCommand(&command);
}

TEST_F(Dialogs, ALetterWithCtrlOrAltIsAHotKeyNotAnAnswer)
{
    struct Case
    {
        juce::KeyPress hotKey;
        juce::KeyPress answer; // one whose result the hot key's letter would not give
        XDialogResult expected;
    };
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const Case cases[] = {
        {juce::KeyPress('o', ctrl, 0), Escape(), 2},
        {juce::KeyPress('n', ctrl, 0), Escape(), 2},
        {juce::KeyPress('c', ctrl, 0), Return(), 1},
        {juce::KeyPress('y', juce::ModifierKeys::altModifier, 0), Escape(), 2},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "key " << test.hotKey.getTextDescription());
        std::unique_ptr<XDialog> dialog = MakeDialog(2);
        EXPECT_EQ(RunWithKeys(*dialog, {{50, test.hotKey}, {100, test.answer}}), test.expected);
    }
}

/** Counts the times the toolkit brings a window to the front while it is the foremost modal window.
    A window brought forward under a newer modal one (as its own late map is seen) is put back
    behind that one by the toolkit at once, and is not counted. */
class BroughtToFrontCount final : private juce::ComponentListener
{
public:
    explicit BroughtToFrontCount(juce::Component& watchedIn) : watched(watchedIn)
    {
        watched.addComponentListener(this);
    }
    ~BroughtToFrontCount() override { watched.removeComponentListener(this); }
    int count = 0;

private:
    void componentBroughtToFront(juce::Component&) override
    {
        if (juce::Component::getCurrentlyModalComponent() == &watched)
            ++count;
    }
    juce::Component& watched;
};

/** How a dialog is asked over another that holds the program. */
struct AskedOver
{
    const char* name;
    bool runs; // RunModal; else OpenModal
};
constexpr AskedOver kAskedOver[] = {{"run", true}, {"opened", false}};

/** Asks newer over parent as asked says, calls look while newer is up, and ends it with OK. */
void WhileUp(XDialog& newer, XView* parent, const AskedOver& asked, const std::function<void()>& look)
{
    if (asked.runs)
    {
        GuiTestSupport::ModalDialogDriver driver(
            [&](juce::Component& modal)
            {
                if (&modal != &newer)
                    return false;
                look();
                newer.EndModal(XDialog::kOK);
                return true;
            });
        EXPECT_EQ(newer.RunModal(parent, 0), XDialog::kOK);
        return;
    }
    newer.OpenModal(parent);
    GuiTestSupport::RunLoopFor(2 * kPumpIntervalMs);
    look();
    newer.EndModal(XDialog::kOK);
}

// A dialog asked while another one holds the program (an advice opened without a loop of its own)
// is the modal window in front from its showing on: showing it never brings the older one to the
// front again, which a window manager may carry out after it has shown the newer one, so that the
// newer one opens under it. The older one stays up beneath it.
TEST_F(Dialogs, ADialogAskedOverAnOpenOneIsInFrontAndNeverBringsTheOlderOneForward)
{
    for (const AskedOver& asked : kAskedOver)
    {
        SCOPED_TRACE(asked.name);
        XOKDialog older("Advice", "The unit at USB port 1-1 is held back.", nullptr, nullptr, "OK");
        older.OpenModal(nullptr);
        ASSERT_TRUE(older.isCurrentlyModal());
        ASSERT_TRUE(GuiTestSupport::RunLoopUntil([&] { return older.isShowing(); }, kPlacedMs));
        BroughtToFrontCount olderForward(older);
        XOKDialog newer("Notice", "The editor now serves the unit at USB port 2-1.", nullptr, nullptr, "OK");
        int forwardWhileNewerUp = -1;
        bool newerInFront = false;
        WhileUp(newer, nullptr, asked,
                [&]
                {
                    forwardWhileNewerUp = olderForward.count;
                    newerInFront = newer.isShowing() && newer.isCurrentlyModal();
                });
        EXPECT_EQ(forwardWhileNewerUp, 0) << "the older dialog was brought to the front over the newer";
        EXPECT_TRUE(newerInFront);
        EXPECT_TRUE(older.IsOpenModal() && older.isShowing()) << "the older dialog stays up";
        older.EndModal(XDialog::kOK);
    }
}

// A dialog asked over another one (an error over the question whose answer it rejects) is named to
// the window system as owned by it, so that the window manager keeps it above that one. Owned by the
// main window only, it was stacked beside the question, and a window manager that brings a window's
// owners forward with it raised the question over it: the toolkit then asked for the modal one in
// front again, and the two took turns in front for seconds while the program answered nothing.
TEST_F(Dialogs, ADialogAskedOverAnotherIsOwnedByIt)
{
    for (const AskedOver& asked : kAskedOver)
    {
        SCOPED_TRACE(asked.name);
        XOKDialog older("Create New Folder", "Name of the new folder:", nullptr, nullptr, "OK");
        older.OpenModal(nullptr);
        ASSERT_TRUE(GuiTestSupport::RunLoopUntil([&] { return older.isShowing(); }, kPlacedMs));
        XErrorDialog newer(XString("The entry is blank."));
        void* owner = nullptr;
        WhileUp(newer, &older, asked,
                [&]
                {
                    if (const juce::ComponentPeer* peer = newer.getPeer())
                        owner = PlatformWindowOwner::GetOwner(peer->getNativeHandle());
                });
        ASSERT_NE(older.getPeer(), nullptr);
        EXPECT_EQ(owner, older.getPeer()->getNativeHandle());
        older.EndModal(XDialog::kOK);
    }
}

// In the test builds a modal run off the message thread ends the program at once, even where the
// answer hook would answer it: a question that a change made on another thread would ask fails the
// test that reaches it.
TEST_F(Dialogs, EveryModalRunOffTheMessageThreadAbortsInTheTestBuilds)
{
#if KRX_THREAD_CHECKS
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    XDialog::SetAnswerHook([](XDialog&) { return XDialog::kOK; });
    XYesNoCancelDialog dialog("Save?", "Save changes?", nullptr, nullptr, "Yes", "No", "Cancel");
    XMenu menu("m", false);
    ModalFileChooser chooser("Open...", ModalFileChooser::Mode::openFile, juce::File(), "*.qm7");
    JUCEColourChooser colours;
    XRGB chosen;
    struct Run
    {
        const char* name;
        std::function<void()> run;
    };
    const Run runs[] = {
        {"RunModal", [&] { dialog.RunModal(nullptr, 0); }},
        {"OpenModal", [&] { dialog.OpenModal(nullptr); }},
        {"a menu", [&] { menu.Popup(XPoint(10, 10)); }},
        {"the file chooser", [&] { chooser.Run(nullptr); }},
        {"the colour chooser", [&] { colours.Choose(XRGB(), chosen); }},
    };
    for (const Run& off : runs)
        EXPECT_DEATH(std::thread(off.run).join(), "off the message thread") << off.name;
    XDialog::SetAnswerHook({});
#else
    GTEST_SKIP() << "built without KRX_THREAD_CHECKS";
#endif
}

TEST_F(Dialogs, ATimeOutEndsWithCancelAndIsStoppedWhenTheDialogEndsOtherwise)
{
    XYesNoCancelDialog dialog("Save?", "Save changes?", nullptr, nullptr, "Yes", "No", "Cancel");
    const uint32_t start = PlatformClock::GetTickCount();
    EXPECT_EQ(RunWithKeys(dialog, {}, 3000), 2);
    const uint32_t elapsed = PlatformClock::GetTickCount() - start;
    EXPECT_GE(elapsed, 2900u);
    EXPECT_LT(elapsed, 30000u);

    // Ended by a key well before its time-out, the next run (without one) waits for its key.
    EXPECT_EQ(RunWithKeys(dialog, {{20, Escape()}}, 300), 2);
    EXPECT_EQ(RunWithKeys(dialog, {{700, juce::KeyPress('n')}}), 3);
}

TEST_F(Dialogs, ANoLabelTooWideGrowsItsButtonAndMovesTheButtonsRightOfItLeft)
{
    // A label exactly 20 pixels too wide for the 80-pixel button with its 8-pixel margin.
    XString label("N");
    XFont* font = nullptr;
    {
        XYesNoCancelDialog probe("Save?", "Save?", nullptr, nullptr, "Yes", "No", "Cancel");
        DialogTest::DialogAnswerer answerer;
        XView* no = nullptr;
        XDialog::SetAnswerHook(
            [&](XDialog& dialog)
            {
                no = dialog.FindView(XYesNoCancelDialog::kNoButtonName);
                font = no != nullptr ? no->GetFont() : nullptr;
                return XDialog::kCancel;
            });
        probe.RunModal(nullptr, 0);
        ASSERT_NE(font, nullptr);
        // Wide and narrow letters mixed until the width is exactly 92.
        for (int wide = 0; wide < 40 && font->GetStringWidth(label) != 92; ++wide)
        {
            label = "N";
            for (int index = 0; index < wide; ++index)
                label += "o";
            while (font->GetStringWidth(label) < 92)
                label += "i";
        }
        ASSERT_EQ(font->GetStringWidth(label), 92) << "no label of the skin's button font is 92 pixels wide";
    }
    XYesNoCancelDialog dialog("Save?", "Save?", nullptr, nullptr, "Yes", label, "Cancel");
    XRect ok, no, cancel;
    DialogTest::DialogAnswerer answerer;
    XDialog::SetAnswerHook(
        [&](XDialog& shown)
        {
            ok = shown.FindView("OKButton")->GetFrame();
            no = shown.FindView("NoButton")->GetFrame();
            cancel = shown.FindView("CancelButton")->GetFrame();
            return XDialog::kCancel;
        });
    EXPECT_EQ(dialog.RunModal(nullptr, 0), 2);
    // The description places Cancel at 108, No at 196 and OK (Yes) at 284, each 80 wide.
    EXPECT_EQ(ok.left, 284 - 20);
    EXPECT_EQ(ok.Width(), 80);
    EXPECT_EQ(no.Width(), 100);
    EXPECT_EQ(no.right, 276 - 20);
    EXPECT_EQ(cancel.left, 108);
    EXPECT_EQ(cancel.Width(), 80);
}

TEST_F(Dialogs, AnErrorDialogSetsTheErrorParameterWhileOpen)
{
    // Kept for the process: the error dialogs of other tests find it too.
    static std::unique_ptr<FloatParam> error = ViewTest::MakeParam(0, 2, "error");
    ParamRegistry::Register(error.get(), XString(XDialog::kErrorParamPath));
    std::vector<double> whileOpen;
    DialogTest::DialogAnswerer answerer;
    XDialog::SetAnswerHook(
        [&](XDialog&)
        {
            whileOpen.push_back(error->GetValue());
            return XDialog::kOK;
        });
    XErrorDialog dialog(XString("The unit did not answer."));
    EXPECT_EQ(dialog.RunModal(nullptr, 0), 1);
    EXPECT_EQ(whileOpen, std::vector<double>{2.0});
    EXPECT_EQ(error->GetValue(), 0.0);
    EXPECT_STREQ(dialog.GetDialogTitle().CStr(), "Error...");
    EXPECT_STREQ(dialog.GetText().CStr(), "The unit did not answer.");
    ParamRegistry::Unregister(error.get(), XString(XDialog::kErrorParamPath));
}

TEST_F(Dialogs, TheTextPromptTakesItsEntryAndRefusesABlankOneWithANestedError)
{
    {
        XGetTextDialog prompt("Name", "Preset name:", "Preset 1", nullptr, nullptr, nullptr, "OK", "Cancel",
                              false);
        EXPECT_EQ(RunWithKeys(prompt, {{50, Return()}}), 1);
        ASSERT_NE(prompt.GetTextField(), nullptr);
        XString entered;
        prompt.GetText(entered);
        EXPECT_STREQ(entered.CStr(), "Preset 1");
    }
    {
        XGetTextDialog allowed("Name", "Preset name:", "", nullptr, nullptr, nullptr, "OK", "Cancel", true);
        EXPECT_EQ(RunWithKeys(allowed, {{50, Return()}}), 1);
    }
    XGetTextDialog refused("Name", "Preset name:", "", nullptr, nullptr, nullptr, "OK", "Cancel", false);
    std::vector<std::string> nested;
    XDialog::SetAnswerHook(
        [&](XDialog& dialog)
        {
            if (auto* error = dynamic_cast<XErrorDialog*>(&dialog))
            {
                nested.push_back(error->GetText().CStr());
                return XDialog::kOK;
            }
            return XDialog::kNotEnded;
        });
    // After the error the field has the keyboard again, and one Escape ends the prompt with Cancel.
    EXPECT_EQ(RunWithKeys(refused, {{50, Return()}, {150, Escape()}}), 2);
    XDialog::SetAnswerHook({});
    EXPECT_EQ(nested, std::vector<std::string>{"The entry is blank."});
}

TEST_F(Dialogs, AfterARefusedEntryTheFieldHasTheKeyboardFramedAndLettersGoIntoIt)
{
    // The keys are typed on the display's keyboard, as a user types them: the window system hands
    // them to the window that has the keyboard, and the program to where it put the keyboard in it.
    // The case waits only for what a user sees (the prompt up and active, the error told) and never
    // puts the keyboard anywhere itself; the window system may leave the keyboard with the prompt
    // after the error, or give the prompt's window (not its field) the keyboard back once the error
    // has gone.
    struct Case
    {
        const char* name;
        bool windowGivenTheKeyboardBack;
    };
    const Case cases[] = {
        {"the keyboard left with the prompt", false},
        {"the window given the keyboard back after the error", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        XGetTextDialog prompt("Create New Folder", "New Folder Name:", "", nullptr, nullptr, nullptr, "OK",
                              "Cancel", false);
        juce::Component::SafePointer<XGetTextDialog> promptWhileUp(&prompt);
        std::vector<std::string> nested;
        // Shared with the hand-back, which runs after the error has gone.
        auto givenBack = std::make_shared<bool>(!c.windowGivenTheKeyboardBack);
        XDialog::SetAnswerHook(
            [&](XDialog& dialog)
            {
                if (auto* error = dynamic_cast<XErrorDialog*>(&dialog))
                {
                    nested.push_back(error->GetText().CStr());
                    if (c.windowGivenTheKeyboardBack)
                        juce::MessageManager::callAsync(
                            [promptWhileUp, givenBack]
                            {
                                if (promptWhileUp != nullptr)
                                    promptWhileUp->grabKeyboardFocus();
                                *givenBack = true;
                            });
                    return XDialog::kOK;
                }
                return XDialog::kNotEnded;
            });
        const auto type = [](std::initializer_list<const char*> keys)
        {
            for (const char* key : keys)
            {
                ASSERT_TRUE(DisplayKeyboard::Press(key)) << key;
                DisplayKeyboard::Release(key);
            }
        };
        const auto fieldHasKeyboard = [&prompt]
        {
            auto* field = dynamic_cast<XTextEditView*>(prompt.GetTextField());
            return field != nullptr && XTextEditView::GetFocusedEditor() == field->GetEditor() &&
                   field->hasKeyboardFocus(true);
        };
        enum class Step
        {
            blank,   // the field has the keyboard when the prompt shows; Return on it blank
            refused, // the error told, the prompt active again: "c", "y", Return
            typed    // the keys on their way; the prompt ends with them
        } step = Step::blank;
        bool framed = false;
        // Far more turns than the prompt needs at each step on a busy machine: 20 s.
        constexpr int kMostTurns = 20000 / GuiTestSupport::ModalDialogDriver::kPeriodMs;
        int turns = 0;
        GuiTestSupport::ModalDialogDriver driver(
            [&](juce::Component& modal)
            {
                ViewTest::Application().PumpMessages();
                if (++turns > kMostTurns)
                {
                    prompt.EndModal(kStillUpAfterTheKeys);
                    return true;
                }
                if (&modal != &prompt || !modal.isShowing() || !prompt.getPeer()->isFocused())
                    return false;
                switch (step)
                {
                case Step::blank:
                    if (!fieldHasKeyboard())
                        return false;
                    type({"Return"});
                    step = Step::refused;
                    turns = 0;
                    return false;
                case Step::refused:
                {
                    if (nested.empty() || !*givenBack)
                        return false;
                    juce::Component* frame = GuiTestSupport::FindNamed(prompt, "focusFrame");
                    framed = frame != nullptr && frame->isVisible() &&
                             frame->getBounds().contains(prompt.GetTextField()->getBounds());
                    if (c.windowGivenTheKeyboardBack)
                        GuiTestSupport::TakeScreenshot(prompt, "Dialog_TextPromptAfterBlankEntry");
                    type({"c", "y", "Return"});
                    step = Step::typed;
                    turns = 0;
                    return false;
                }
                case Step::typed:
                    break;
                }
                return false;
            });
        EXPECT_EQ(prompt.RunModal(nullptr, 0), 1) << "at step " << static_cast<int>(step);
        XDialog::SetAnswerHook({});
        EXPECT_EQ(nested, std::vector<std::string>{"The entry is blank."});
        EXPECT_TRUE(framed) << "the field was not framed when the letters were typed";
        XString entered;
        prompt.GetText(entered);
        EXPECT_STREQ(entered.CStr(), "cy") << "the letters went elsewhere";
    }
}

TEST_F(Dialogs, TheTemplateDialogListsEmptyFirstThenTheTemplatesAndDeletesAfterAsking)
{
    TestSupport::TempFolder folder;
    for (const char* name : {"b.tmp", "a.tmp", "notes.txt"})
        juce::File(folder.Child(name)).replaceWithText("x");
    XTemplateDialog dialog(XString(folder.Path().c_str()));
    DialogTest::DialogAnswerer answerer;
    std::vector<std::string> rows;
    XDialog::SetAnswerHook(
        [&](XDialog& shown)
        {
            auto& chooser = dynamic_cast<XTemplateDialog&>(shown);
            EXPECT_NE(chooser.GetTemplateList(), nullptr);
            EXPECT_NE(chooser.FindView(XTemplateDialog::kDeleteButtonName), nullptr);
            for (int32_t row = 0; row < chooser.GetRowCount(); ++row)
                rows.push_back(chooser.GetRowText(row).CStr());
            EXPECT_EQ(chooser.GetSelectedRow(), 0);
            chooser.SelectRow(2);
            XMessage ok(XDialog::kOKMessage);
            chooser.MessageReceived(ok);
            return chooser.GetResult();
        });
    EXPECT_EQ(dialog.RunModal(nullptr, 0), 1);
    EXPECT_EQ(rows, (std::vector<std::string>{"Empty", "a", "b"}));
    EXPECT_STREQ(dialog.GetSelectedPath().CStr(), (folder.Path() + "\\b.tmp").c_str());

    // Deleting asks first: Cancel keeps the file, OK deletes it and lists anew.
    XDialog::SetAnswerHook({});
    DialogTest::DialogAnswerer questions;
    questions.answers = {XDialog::kCancel, XDialog::kOK};
    dialog.SelectRow(1);
    dialog.DeleteSelectedTemplate();
    EXPECT_TRUE(juce::File(folder.Child("a.tmp")).existsAsFile());
    dialog.DeleteSelectedTemplate();
    EXPECT_FALSE(juce::File(folder.Child("a.tmp")).existsAsFile());
    ASSERT_EQ(dialog.GetRowCount(), 2);
    EXPECT_STREQ(dialog.GetRowText(1).CStr(), "b");
    ASSERT_EQ(questions.dialogs.size(), 2u);
    EXPECT_EQ(questions.dialogs[0].kind, "XOKCancelDialog");
    EXPECT_EQ(questions.dialogs[0].text, "Are you sure you want to delete the template a?");

    // No selection, or a template gone meanwhile: an error, and the dialog stays.
    questions.dialogs.clear();
    dialog.SelectRow(XTemplateDialog::kNoSelection);
    EXPECT_FALSE(dialog.LoadSelectedTemplate());
    dialog.SelectRow(1);
    ASSERT_TRUE(juce::File(folder.Child("b.tmp")).deleteFile());
    EXPECT_FALSE(dialog.LoadSelectedTemplate());
    ASSERT_EQ(questions.dialogs.size(), 2u);
    EXPECT_EQ(questions.dialogs[0].text, "Please select a template to load.");
    EXPECT_EQ(questions.dialogs[1].kind, "XErrorDialog");
    EXPECT_EQ(questions.dialogs[1].text, "This template file b no longer exists.");
}

TEST_F(Dialogs, ADialogIsCentredOnItsParentUnlessThatLeavesTheParentsMonitor)
{
    struct Case
    {
        XRect parentFrame;
        bool onParent; // else centred on the monitor
    };
    // Whatever the display's size and window manager: a parent in the middle of the monitor, and a
    // small one in its bottom-right corner, a dialog centred on which would reach off the monitor.
    const XRect monitor = GetWindowArea(nullptr);
    const int32_t middleX = (monitor.left + monitor.right) / 2;
    const int32_t middleY = (monitor.top + monitor.bottom) / 2;
    for (const Case& test :
         {Case{XRect(middleX - 350, middleY - 250, middleX + 350, middleY + 250), true},
          Case{XRect(monitor.right - 200, monitor.bottom - 200, monitor.right - 20, monitor.bottom - 60),
               false}})
    {
        XPopupWindow parent(test.parentFrame, "DialogParent", nullptr);
        parent.Attach();
        parent.Show();
        // Centred on where the parent ends, which a window manager may choose.
        ASSERT_TRUE(GuiTestSupport::WaitUntilPlaced(parent, kPlacedMs));
        XOKDialog dialog("Note", "Centred.", nullptr, nullptr, "OK");
        juce::Rectangle<int> shown;
        dialog.resultSignal.Connect(
            [&](XDialogResult)
            {
                shown = dialog.getScreenBounds();
                if (test.onParent)
                    GuiTestSupport::TakeScreenshot(dialog, "Dialog_OKOverParent");
            });
        EXPECT_EQ(RunWithKeys(dialog, {{50, Return()}}, 0, &parent), 1);
        const XRect area = GetWindowArea(&parent);
        const juce::Rectangle<int> expected =
            test.onParent ? parent.getScreenBounds()
                          : juce::Rectangle<int>(area.left, area.top, area.Width(), area.Height());
        // The window fits the description's 380-pixel content.
        EXPECT_GE(shown.getWidth(), 380);
        EXPECT_NEAR(shown.getCentreX(), expected.getCentreX(), 1);
        EXPECT_NEAR(shown.getCentreY(), expected.getCentreY(), 1);
        parent.Hide();
    }
}

TEST_F(Dialogs, AParentDeletedWhileTheDialogLivesIsForgottenAndTheDialogCentresOnTheMonitor)
{
    auto parent = std::make_unique<XPopupWindow>(XRect(100, 120, 800, 620), "DialogParent", nullptr);
    XOKDialog dialog("Note", "Parent gone.", parent.get(), nullptr, "OK");
    EXPECT_EQ(dialog.GetDialogParent(), parent.get());
    parent.reset();
    EXPECT_EQ(dialog.GetDialogParent(), nullptr);

    // Deleted after the run began and before the dialog is placed: it is centred on the monitor.
    parent = std::make_unique<XPopupWindow>(XRect(100, 120, 600, 420), "DialogParent", nullptr);
    parent->Attach();
    parent->Show();
    XDialog::SetAnswerHook(
        [&parent](XDialog&)
        {
            parent.reset();
            return XDialog::kNotEnded;
        });
    juce::Rectangle<int> shown;
    XView* parentAtEnd = &dialog;
    dialog.resultSignal.Connect(
        [&](XDialogResult)
        {
            shown = dialog.getScreenBounds();
            parentAtEnd = dialog.GetDialogParent();
        });
    const XDialogResult result = RunWithKeys(dialog, {{50, Return()}}, 0, parent.get());
    XDialog::SetAnswerHook({});
    EXPECT_EQ(result, XDialog::kOK);
    EXPECT_EQ(parentAtEnd, nullptr);
    const XRect area = GetWindowArea(&dialog);
    EXPECT_NEAR(shown.getCentreX(), (area.left + area.right) / 2, 1);
    EXPECT_NEAR(shown.getCentreY(), (area.top + area.bottom) / 2, 1);
}

} // namespace XDialogTests
