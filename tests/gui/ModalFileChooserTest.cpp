// The program's file chooser window: what it hands back in each mode, and that it holds the program
// (keys, clicks) while it is up, above the window it was opened from, with its own questions above it.

#include "gui/ModalFileChooser.h"

#include "platform/PlatformWindowOwner.h"
#include "support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <string>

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

} // namespace ModalFileChooserTests
