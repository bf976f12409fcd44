/*
 * Checks the firmware update offer dialog: its save-user-presets check box shows or hides the path
 * button and folder text, a chosen folder replaces the preset path while a cancelled choice keeps
 * it, and it takes a screenshot with saving on. ChooserStandIn is the folder chooser for as long
 * as it lives and gives the answers the test scripts. The fixture's Run installs an answer hook
 * that gets the dialog before it would show, and the hook's return becomes RunModal's result.
 * Click presses a button and then pumps the views, so its reaction has happened before the test
 * checks it.
 */
#include "app/FirmwareUpdateDialog.h"

#include "app/ShellDialogTest.h"
#include "app/ShellDialogs.h"
#include "core/ParamRegistry.h"
#include "core/XParamGroup.h"
#include "device/GlobalParamTables.h"
#include "gui/IFolderChooser.h"
#include "gui/ViewFactory.h"
#include "gui/XButton.h"
#include "gui/XImage.h"
#include "gui/XResourceManager.h"
#include "gui/XText.h"
#include "support/AppServicesStandIn.h"
#include "support/gui/GuiTestSupport.h"
#include "support/gui/SkinTestSupport.h"
#include "support/gui/ViewTestSupport.h"
#include "widgets/QM7Style.h"
#include "widgets/WidgetViewTypes.h"
#include "widgets/XCheckBox.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace FirmwareUpdateDialogTests
{
/** Answers the folder choice as the test says and records what it was asked. */
class ChooserStandIn final : public IFolderChooser
{
public:
    ChooserStandIn() { SetFolderChooser(this); }
    ~ChooserStandIn() override { SetFolderChooser(nullptr); }

    bool ChooseFolder(const XString& title, const XString& wildcard, XString& folder) override
    {
        // Every question is recorded before it is answered, so a cancelled choice counts too;
        // folder on entry is the folder the choice starts in.
        asked.push_back({title.CStr(), wildcard.CStr(), folder.CStr()});
        // An empty answer returns false and leaves folder unchanged, which is how a cancel is
        // played.
        if (answer.empty())
            return false;
        folder = answer.c_str();
        return true;
    }

    struct Question
    {
        std::string title;
        std::string wildcard;
        std::string startFolder;
    };
    std::string answer; // empty: the user cancels
    std::vector<Question> asked;
};

/** The shell's dialog set-up, with the two parameters the dialog sets. */
class FirmwareUpdateDialogTest : public ShellDialogTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first; the two parameters the tests check are then fetched from its
        // services.
        ShellDialogTest::SetUp();
        saveUserPreset = services.GetParam(GlobalParamTables::kSaveUserPresetId);
        presetPath = services.GetParam(GlobalParamTables::kSaveUserPresetPathId);
    }

    /** Runs the dialog; inspect sees it with its controls set up, before it would show, and
        answers it. */
    XDialogResult Run(const std::function<XDialogResult(FirmwareUpdateDialog&)>& inspect)
    {
        // The hook sees the dialog as an XDialog; the reference dynamic_cast throws std::bad_cast
        // if the offer is not a FirmwareUpdateDialog.
        XDialog::SetAnswerHook([&](XDialog& shown)
                               { return inspect(dynamic_cast<FirmwareUpdateDialog&>(shown)); });
        return ShellDialogs::FirmwareOffer(nullptr)->RunModal(nullptr, 0);
    }

    static void Click(XButton& button)
    {
        // A press and release at (2,2), inside the button, make a click; Pump then lets the
        // reactions it queued run.
        button.MouseDown(XPoint(2, 2), XView::kButtonLeft);
        button.MouseUp(XPoint(2, 2), XView::kButtonNone);
        ViewTest::Pump();
    }

    XParam* saveUserPreset = nullptr;
    XParam* presetPath = nullptr;
};

TEST_F(FirmwareUpdateDialogTest, ThePathAndFolderShowOnlyWhileSavingTheUserPresetsIsOn)
{
    const XString folder = FirmwareUpdateDialog::DefaultPresetFolder();
    EXPECT_TRUE(juce::String(folder.CStr()).endsWith("/KRX-640 Presets")) << folder.CStr();
    const XDialogResult result = Run(
        [&](FirmwareUpdateDialog& dialog)
        {
            XCheckBox* box = dialog.GetCheckBox();
            EXPECT_NE(box, nullptr);
            EXPECT_NE(dialog.GetPathButton(), nullptr);
            EXPECT_NE(dialog.GetFolderText(), nullptr);
            // A failed EXPECT_NE does not stop the lambda, so it returns here rather than
            // dereference a null control.
            if (box == nullptr || dialog.GetPathButton() == nullptr || dialog.GetFolderText() == nullptr)
                return XDialog::kCancel;
            EXPECT_EQ(box->GetPot(), saveUserPreset);
            XResourceManager& skin = GetResourceManager();
            EXPECT_EQ(box->GetImage(), skin.GetImage(FirmwareUpdateDialog::kUncheckedImage));
            EXPECT_EQ(box->GetImage2(), skin.GetImage(FirmwareUpdateDialog::kCheckedImage));
            EXPECT_NE(dialog.FindView("DialogText"), nullptr);

            // The first folder is the default one, in the dialog, its text and SaveUserPresetPath.
            EXPECT_STREQ(dialog.GetFolder().CStr(), folder.CStr());
            EXPECT_STREQ(dialog.GetFolderText()->GetLabel().CStr(), folder.CStr());
            EXPECT_STREQ(presetPath->GetText().CStr(), folder.CStr());

            // Saving starts off, so the path controls are hidden; each click flips the parameter
            // between 0 and 1, and their visibility follows it.
            EXPECT_FALSE(dialog.GetPathButton()->isVisible());
            EXPECT_FALSE(dialog.GetFolderText()->isVisible());
            Click(*box);
            EXPECT_EQ(saveUserPreset->GetValue(), 1.0);
            EXPECT_TRUE(dialog.GetPathButton()->isVisible());
            EXPECT_TRUE(dialog.GetFolderText()->isVisible());
            Click(*box);
            EXPECT_EQ(saveUserPreset->GetValue(), 0.0);
            EXPECT_FALSE(dialog.GetPathButton()->isVisible());
            EXPECT_FALSE(dialog.GetFolderText()->isVisible());
            return XDialog::kOK;
        });
    EXPECT_EQ(result, XDialog::kOK);
}

TEST_F(FirmwareUpdateDialogTest, TheChosenFolderReplacesTheOldOneAndACancelledChoiceKeepsIt)
{
    ChooserStandIn chooser;
    // Saving is turned on before the dialog runs, so its path button is shown and can be clicked.
    saveUserPreset->SetValue(1, true);
    Run(
        [&](FirmwareUpdateDialog& dialog)
        {
            const XString first = dialog.GetFolder();
            chooser.answer = "/media/usb/Presets of the club";
            Click(*dialog.GetPathButton());
            EXPECT_STREQ(dialog.GetFolder().CStr(), "/media/usb/Presets of the club");
            EXPECT_STREQ(presetPath->GetText().CStr(), "/media/usb/Presets of the club");
            EXPECT_STREQ(dialog.GetFolderText()->GetLabel().CStr(), "/media/usb/Presets of the club");

            // With the answer cleared, the next choice is played as a cancel, and the folder
            // chosen before must stay.
            chooser.answer.clear();
            dialog.BrowseFolder();
            EXPECT_STREQ(dialog.GetFolder().CStr(), "/media/usb/Presets of the club");
            EXPECT_STREQ(presetPath->GetText().CStr(), "/media/usb/Presets of the club");

            // Two questions: one from the button's click and one from BrowseFolder, so both routes
            // reach the chooser.
            EXPECT_EQ(chooser.asked.size(), 2u);
            if (!chooser.asked.empty())
            {
                EXPECT_EQ(chooser.asked[0].title, "Browse for folder");
                EXPECT_EQ(chooser.asked[0].wildcard, "*.*");
                // The first choice starts in the folder the dialog had before any choice.
                EXPECT_EQ(chooser.asked[0].startFolder, first.CStr()) << "it starts in the current folder";
            }
            return XDialog::kCancel;
        });
}

/** The dialog on the screen with saving on, for a person to judge. */
TEST_F(FirmwareUpdateDialogTest, ScreenshotOfTheDialogWithSavingOn)
{
    saveUserPreset->SetValue(1, true);
    // An empty hook lets the dialog really show as a modal, so the driver can photograph it and
    // close it.
    XDialog::SetAnswerHook({});
    // The dialog as the editor shows it when a unit's firmware is out of date.
    const std::unique_ptr<FirmwareUpdateDialog> offer = ShellDialogs::FirmwareOffer(nullptr);
    FirmwareUpdateDialog& dialog = *offer;
    juce::Image shot;
    GuiTestSupport::ModalDialogDriver driver(
        [&](juce::Component&)
        {
            if (!dialog.isShowing())
                return false;
            // Runs the message loop for 100 ms so the dialog is painted before its picture is
            // taken.
            GuiTestSupport::RunLoopFor(100);
            shot = GuiTestSupport::TakeScreenshot(dialog, "FirmwareUpdateDialog");
            dialog.EndModal(XDialog::kOK);
            return true;
        });
    EXPECT_EQ(dialog.RunModal(nullptr, 0), XDialog::kOK);
    ASSERT_TRUE(shot.isValid());
    EXPECT_GE(shot.getWidth(), 440);
}

} // namespace FirmwareUpdateDialogTests
