// Every message the editor shows in its dialogs, in the dialog as the editor makes it: the message
// stands on its own lines, wrapped at the text's width, and the laid-out lines fit the text's place,
// which lies inside the dialog and clear of its buttons and its other controls; the buttons of the
// dialog's kind lie inside it and are drawn in its picture. Each dialog is also kept as a
// screenshot (build/screenshots/DialogText-*.png).

#include "app/FirmwareUpdateDialog.h"
#include "app/FirmwareUpdateWindow.h"
#include "app/HeldBackUnits.h"
#include "app/PresetLocationDialog.h"
#include "app/QM7App.h"
#include "app/QM7RecallCmd.h"
#include "app/QM7StoreCmd.h"
#include "app/RecallPresetDialog.h"
#include "app/ShellDialogTest.h"
#include "app/ShellDialogs.h"
#include "app/StorePresetDialog.h"
#include "app/UnitConnection.h"
#include "device/DeviceCommWatcher.h"
#include "device/FirmwareUpdateJob.h"
#include "device/SendAllParamsJob.h"
#include "gui/NewDocumentCmd.h"
#include "gui/OpenDocumentCmd.h"
#include "gui/XDocumentCmd.h"
#include "gui/XErrorDialog.h"
#include "gui/XOKCancelDialog.h"
#include "gui/XText.h"
#include "gui/XYesNoCancelDialog.h"
#include "support/gui/GuiTestSupport.h"
#include "windows/EqFlatQuestion.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace DialogTextsTests
{
constexpr const char* kLineBreak = "\r\n";
/** Long enough for a dialog that has just shown to be painted. */
constexpr int kPaintMs = 100;

/** The words of a text, in order, whatever the lines and blanks between them. */
std::vector<std::string> Words(const std::string& text)
{
    std::string spaced = text;
    for (char& character : spaced)
        if (character == '\r' || character == '\n')
            character = ' ';
    std::istringstream split(spaced);
    std::vector<std::string> words;
    for (std::string word; split >> word;)
        words.push_back(word);
    return words;
}

/** The characters of a text, in order, without its blanks and line breaks: what a layout may not
    lose (a word too wide for a line is broken within it). */
std::string WithoutBlanks(const std::string& text)
{
    std::string kept;
    for (char character : text)
        if (character != ' ' && character != '\r' && character != '\n')
            kept += character;
    return kept;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at = text.find(kLineBreak); at != std::string::npos; at = text.find(kLineBreak, from))
    {
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    lines.push_back(text.substr(from));
    return lines;
}

/** The message's own line breaks as the text view writes them. */
std::string WithBreaks(const std::string& message)
{
    std::string text;
    for (char character : message)
        text += character == '\n' ? std::string(kLineBreak) : std::string(1, character);
    return text;
}

bool Overlaps(const XRect& first, const XRect& second)
{
    return first.left < second.right && second.left < first.right && first.top < second.bottom &&
           second.top < first.bottom;
}

/** The message's layout in the dialog: nothing lost, each of its own lines starting a line, a word
    broken only when it is too wide for a line of its own, every
    line within the text's width, the text's height within its place, and that place inside the
    dialog and clear of its controls. */
void ExpectLaidOutAndFitting(XOKDialog& dialog, const std::string& message)
{
    auto* text = dynamic_cast<XText*>(dialog.FindView(XOKDialog::kTextViewName));
    ASSERT_NE(text, nullptr);
    const std::string laidOut = text->GetLabel().CStr();
    EXPECT_TRUE(text->IsMultiLine());
    EXPECT_EQ(WithoutBlanks(laidOut), WithoutBlanks(message));
    // Only a word too wide for a line of its own is broken.
    const std::vector<std::string> laidOutWords = Words(laidOut);
    for (const std::string& word : Words(message))
    {
        if (text->MeasureText(word.c_str()) <= text->GetWidth())
        {
            EXPECT_NE(std::find(laidOutWords.begin(), laidOutWords.end(), word), laidOutWords.end()) << word;
        }
    }
    EXPECT_GE(Lines(laidOut).size(), Lines(WithBreaks(message)).size());
    for (const std::string& line : Lines(laidOut))
        EXPECT_LE(text->MeasureText(line.c_str()), text->GetWidth()) << line;
    EXPECT_LE(XOKDialog::TextHeightNeeded(*text), text->GetHeight()) << laidOut;
    XView* content = dialog.GetContentView();
    const XRect frame = text->GetFrame();
    EXPECT_GE(frame.left, 0);
    EXPECT_GE(frame.top, 0);
    EXPECT_LE(frame.right, content->GetWidth());
    EXPECT_LE(frame.bottom, content->GetHeight());
    for (const char* name : {"OKButton", "CancelButton", "NoButton", FirmwareUpdateDialog::kCheckBoxName,
                             PresetLocationDialog::kMenuName})
        if (XView* other = dialog.FindView(name); other != nullptr && other->isVisible())
        {
            EXPECT_FALSE(Overlaps(frame, other->GetFrame())) << name;
            EXPECT_LE(other->GetFrame().bottom, content->GetHeight()) << name;
        }
}

/** The dialog's buttons: OK (Yes) and each other one it shows, inside the dialog's content and drawn
    in the dialog's picture, most of each button's place showing something else than the dialog's
    ground. */
void ExpectButtonsInsideAndDrawn(XOKDialog& dialog, const juce::Image& picture)
{
    XView* content = dialog.GetContentView();
    const juce::Rectangle<int> contentArea = dialog.getLocalArea(content, content->getLocalBounds());
    // The ground in the content's bottom-left corner, where no dialog has a control.
    const juce::Colour ground = picture.getPixelAt(contentArea.getX() + 3, contentArea.getBottom() - 3);
    constexpr int kDifferent = 40;
    XView* ok = dialog.FindView("OKButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isVisible()) << "a dialog without its OK button";
    for (const char* name : {"OKButton", "CancelButton", "NoButton"})
    {
        SCOPED_TRACE(name);
        XView* button = dialog.FindView(name);
        if (button == nullptr || !button->isVisible())
            continue;
        const juce::Rectangle<int> area = dialog.getLocalArea(button, button->getLocalBounds());
        EXPECT_TRUE(contentArea.contains(area)) << area.toString() << " outside " << contentArea.toString();
        int shown = 0;
        const juce::Rectangle<int> seen = area.getIntersection(picture.getBounds());
        for (int y = seen.getY(); y < seen.getBottom(); ++y)
            for (int x = seen.getX(); x < seen.getRight(); ++x)
            {
                const juce::Colour pixel = picture.getPixelAt(x, y);
                const int difference = std::abs(pixel.getRed() - ground.getRed()) +
                                       std::abs(pixel.getGreen() - ground.getGreen()) +
                                       std::abs(pixel.getBlue() - ground.getBlue());
                shown += difference > kDifferent ? 1 : 0;
            }
        EXPECT_GT(shown * 2, area.getWidth() * area.getHeight()) << "the button is not drawn";
    }
}

class DialogTextsTest : public ShellDialogTest
{
};

struct Case
{
    const char* name;
    /** The message as the program means it, whatever its layout. */
    std::string message;
    std::function<std::unique_ptr<XOKDialog>()> make;
};

/** The longest error text of a firmware update (the flash's "no room"), and the reason a unit found
    on USB could not be opened, as the link words it. */
const std::string kUpdateError = "The selected starting page is too high. Not enough room in flash.";
const std::string kOpenFailure = "Can not open device 0\nusb:001:005:7b3d:a701\nNo permission to use the USB "
                                 "device 7b3d:a701. Install the "
                                 "udev rule /etc/udev/rules.d/60-krx640-7b3d-a701.rules, which gives the "
                                 "person at this computer access to "
                                 "it: with the unit plugged in, run KRX640DriverInstaller as root (sudo), "
                                 "then unplug the unit and plug it in "
                                 "again.\n";
/** Why a unit found on USB could not be opened, alone, as the link words it. */
const std::string kHeldByAProgram =
    "The USB device 7b3d:a701 is in use by another program; close it and try again.";
const std::string kNoPermission =
    "No permission to use the USB device 7b3d:a701. Install the udev rule "
    "/etc/udev/rules.d/60-krx640-7b3d-a701.rules, which gives the person at this computer (and the group "
    "plugdev) access to it: run KRX640DriverInstaller as root (sudo) with the folder of its driver package, "
    "then plug the unit in again.";
/** A bootloader found at the unit's port that could not be opened, as the link words it. */
const std::string kBootloaderOpenFailure =
    "Can not open device 3\nusb:001:012:03eb:6124\nNo permission to use the USB device 03eb:6124. Install "
    "the udev rule /etc/udev/rules.d/60-krx640-03eb-6124.rules, which gives the person at this computer "
    "(and the group plugdev) access to it: run KRX640DriverInstaller as root (sudo) with the folder of its "
    "driver package, then plug the unit in again.\n";
/** A unit behind two hubs, and another one. */
const XString kDeepPlace = "USB port 3-1.4.2";
const XString kOtherPlace = "USB port 3-2";
/** Which of several units the editor serves, or an update is for. */
std::string TargetText(size_t attached, const XString& place)
{
    XString text;
    FirmwareUpdateJob::CheckTarget(attached, place, text);
    return text.CStr();
}
const std::string kUnitLateText = std::string(FirmwareUpdateJob::kUnitLateText) +
                                  FirmwareUpdateJob::kPresetsKeptText + "\n" +
                                  UnitConnection::kUnitLateAdvice;
/** A preset name of twenty wide letters, the most the unit keeps. */
const std::string kWidestPresetName(20, 'W');
/** Preset file names as users give them: long, with blanks and without. */
const std::string kLongFileName =
    "Main Hall left array after the sound check with the new delays (final).qm7";
const std::string kLongFileNameWithoutBlanks =
    "Main-Hall_Left-Array_2026-03-14_after-soundcheck_final-v3.qm7";

TEST_F(DialogTextsTest, EveryMessageIsLaidOutOnItsLinesAndFitsItsDialog)
{
    const std::string appName = QM7App::kAppName;
    using Dialog = std::unique_ptr<XOKDialog>;
    const std::vector<Case> cases = {
        {"connect question", UnitConnection::kUnitConnectedText,
         [] { return Dialog(ShellDialogs::ConnectQuestion(DeviceCommWatcher::kUnitOrdinary, nullptr)); }},
        {"connect question after a cut send", UnitConnection::kUnitConnectedText,
         []
         { return Dialog(ShellDialogs::ConnectQuestion(DeviceCommWatcher::kUnitOrdinary, nullptr, true)); }},
        {"locked-out unit", UnitConnection::kLockedUnitText,
         [] { return Dialog(ShellDialogs::ConnectQuestion(DeviceCommWatcher::kUnitLockedOut, nullptr)); }},
        {"slaved unit", UnitConnection::kSlavedUnitText,
         [] { return Dialog(ShellDialogs::ConnectQuestion(DeviceCommWatcher::kUnitSlaved, nullptr)); }},
        {"no hardware", UnitConnection::kNoHardwareText,
         [] { return Dialog(ShellDialogs::MissingUnit("")); }},
        {"unit not opened", std::string(UnitConnection::kNoHardwareText) + "\n\n" + kOpenFailure,
         [] { return Dialog(ShellDialogs::MissingUnit(kOpenFailure.c_str())); }},
        {"unit held by another program", kHeldByAProgram,
         [] { return Dialog(ShellDialogs::UnitNotOpened(kHeldByAProgram.c_str())); }},
        {"unit without permission", kNoPermission,
         [] { return Dialog(ShellDialogs::UnitNotOpened(kNoPermission.c_str())); }},
        {"firmware offer", UnitConnection::kFirmwareText,
         [] { return Dialog(ShellDialogs::FirmwareOffer(nullptr)); }},
        {"firmware error", kUpdateError + "\n" + UnitConnection::kFirmwareErrorAdvice,
         [] { return Dialog(ShellDialogs::FirmwareError(kUpdateError.c_str())); }},
        {"bootloader not opened", kBootloaderOpenFailure + "\n" + UnitConnection::kFirmwareErrorAdvice,
         [] { return Dialog(ShellDialogs::FirmwareError(kBootloaderOpenFailure.c_str())); }},
        {"no bootloader found after the restart",
         std::string(FirmwareUpdateJob::kNoUnitText) + "\n" + UnitConnection::kFirmwareErrorUnitGoneAdvice,
         [] { return Dialog(ShellDialogs::FirmwareError(FirmwareUpdateJob::kNoUnitText)); }},
        {"unit late after the update", kUnitLateText,
         [] {
             return Dialog(
                 ShellDialogs::Message(FirmwareUpdateWindow::kTitle, kUnitLateText.c_str(), nullptr));
         }},
        {"update of one of several units", TargetText(12, kDeepPlace),
         []
         {
             return Dialog(ShellDialogs::Message(UnitConnection::kFirmwareTitle,
                                                 TargetText(12, kDeepPlace).c_str(), nullptr));
         }},
        {"update refused among several units", TargetText(12, ""),
         []
         {
             return Dialog(
                 ShellDialogs::Message(UnitConnection::kFirmwareTitle, TargetText(12, "").c_str(), nullptr));
         }},
        {"served unit moved, among several",
         std::string(UnitConnection::MovedUnitText(kOtherPlace, kDeepPlace).CStr()) + "\n\n" +
             UnitConnection::ServedUnitText(12, kDeepPlace).CStr(),
         []
         {
             const XString text = UnitConnection::MovedUnitText(kOtherPlace, kDeepPlace) + "\n\n" +
                                  UnitConnection::ServedUnitText(12, kDeepPlace);
             return Dialog(ShellDialogs::Message(UnitConnection::kNoHardwareTitle, text, nullptr));
         }},
        {"served unit moved from one held back, among several",
         std::string(UnitConnection::MovedUnitText(kOtherPlace, kDeepPlace, true).CStr()) + "\n\n" +
             UnitConnection::ServedUnitText(12, kDeepPlace, {kOtherPlace, kOtherPlace}).CStr(),
         []
         {
             const XString text = UnitConnection::MovedUnitText(kOtherPlace, kDeepPlace, true) + "\n\n" +
                                  UnitConnection::ServedUnitText(12, kDeepPlace, {kOtherPlace, kOtherPlace});
             return Dialog(ShellDialogs::Message(UnitConnection::kNoHardwareTitle, text, nullptr));
         }},
        {"take cut", UnitConnection::kTakeCutText, [] { return Dialog(ShellDialogs::TakeCut()); }},
        {"send cut before any value", UnitConnection::kSendCutNoValueText,
         [] { return Dialog(ShellDialogs::SendCut(SendAllParamsJob::CutReach::noValue)); }},
        {"send cut", UnitConnection::kSendCutText,
         [] { return Dialog(ShellDialogs::SendCut(SendAllParamsJob::CutReach::someValues)); }},
        {"send not confirmed", UnitConnection::kSendCutUnconfirmedText,
         [] { return Dialog(ShellDialogs::SendCut(SendAllParamsJob::CutReach::unconfirmed)); }},
        {"unit held back", UnitConnection::kHeldBackText,
         [] { return Dialog(ShellDialogs::UnitHeldBack(HeldBackUnits::AdviceText(""))); }},
        {"unit held back at its place", HeldBackUnits::AdviceText(kDeepPlace).CStr(),
         [] { return Dialog(ShellDialogs::UnitHeldBack(HeldBackUnits::AdviceText(kDeepPlace))); }},
        {"configuration change", QM7App::kConfigChangeText,
         [] { return Dialog(ShellDialogs::ConfigurationChange(nullptr)); }},
        {"edit mode change", QM7App::kEditModeChangeText,
         [] { return Dialog(ShellDialogs::EditModeChange(nullptr)); }},
        {"quit question", "Are you sure you want to quit " + appName + "?",
         [&] { return Dialog(ShellDialogs::QuitQuestion(appName.c_str(), nullptr)); }},
        {"no connection", ShellDialogs::kNoConnectionText,
         [] { return Dialog(ShellDialogs::NoConnection(nullptr)); }},
        {"store preset", QM7StoreCmd::kDialogText, [] { return Dialog(ShellDialogs::StorePreset(nullptr)); }},
        {"overwrite preset", QM7StoreCmd::kOverwriteText,
         [] { return Dialog(ShellDialogs::OverwritePreset(nullptr)); }},
        {"store first", "Store changes to preset " + kWidestPresetName + " first?",
         [] { return Dialog(ShellDialogs::StoreFirst(kWidestPresetName.c_str(), nullptr)); }},
        {"recall preset", QM7RecallCmd::kDialogText,
         [] { return Dialog(ShellDialogs::RecallPreset(nullptr)); }},
        {"empty preset", QM7RecallCmd::kEmptyPresetText,
         []
         {
             return Dialog(ShellDialogs::Message(QM7RecallCmd::kEmptyPresetTitle,
                                                 QM7RecallCmd::kEmptyPresetText, nullptr));
         }},
        {"preset not answered", QM7RecallCmd::kNoAnswerText,
         [] {
             return Dialog(ShellDialogs::Message(QM7RecallCmd::kTitle, QM7RecallCmd::kNoAnswerText, nullptr));
         }},
        {"EQ flat", EqFlatQuestion::kText, [] { return Dialog(EqFlatQuestion::Make(nullptr)); }},
        {"save changes", "Save changes to the current project?",
         [] { return Dialog(XDocumentCmd::SaveChangesQuestion("")); }},
        {"save changes to a long name", "Save changes to \"" + kLongFileName + "\"?",
         [] { return Dialog(XDocumentCmd::SaveChangesQuestion(kLongFileName.c_str())); }},
        {"save changes to a long name without blanks",
         "Save changes to \"" + kLongFileNameWithoutBlanks + "\"?",
         [] { return Dialog(XDocumentCmd::SaveChangesQuestion(kLongFileNameWithoutBlanks.c_str())); }},
        {"save failed", XDocumentCmd::kSaveFailedText,
         [] { return Dialog(std::make_unique<XErrorDialog>(XString(XDocumentCmd::kSaveFailedText))); }},
        {"open failed", OpenDocumentCmd::kOpenFailedText,
         [] { return Dialog(std::make_unique<XErrorDialog>(XString(OpenDocumentCmd::kOpenFailedText))); }},
        {"new failed", NewDocumentCmd::kNewFailedText,
         [] { return Dialog(std::make_unique<XErrorDialog>(XString(NewDocumentCmd::kNewFailedText))); }},
        {"template failed", NewDocumentCmd::kTemplateFailedText,
         [] { return Dialog(std::make_unique<XErrorDialog>(XString(NewDocumentCmd::kTemplateFailedText))); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<XOKDialog> dialog = c.make();
        bool inspected = false;
        // The dialog as it shows: painted, kept as a screenshot, then judged and closed.
        GuiTestSupport::ModalDialogDriver driver(
            [&](juce::Component&)
            {
                if (!dialog->isShowing())
                    return false;
                GuiTestSupport::RunLoopFor(kPaintMs);
                std::string shot = std::string("DialogText-") + c.name;
                std::replace(shot.begin(), shot.end(), ' ', '-');
                const juce::Image picture = GuiTestSupport::TakeScreenshot(*dialog, shot);
                ExpectLaidOutAndFitting(*dialog, c.message);
                ExpectButtonsInsideAndDrawn(*dialog, picture);
                inspected = true;
                dialog->EndModal(XDialog::kCancel);
                return true;
            });
        dialog->RunModal(nullptr, 0);
        EXPECT_TRUE(inspected);
    }
}

TEST_F(DialogTextsTest, TheConnectQuestionDrawsTheButtonThatReturnPressesAsTheDefault)
{
    // Return takes the unit's data, or after a cut send-all sends the editor's: only then is the
    // button that Return presses not the OK button, and only then is it drawn with the default mark.
    struct Look
    {
        juce::Image ok;
        juce::Image no;
    };
    const auto lookOf = [](bool returnSends)
    {
        std::unique_ptr<XOKDialog> dialog =
            ShellDialogs::ConnectQuestion(DeviceCommWatcher::kUnitOrdinary, nullptr, returnSends);
        Look look;
        GuiTestSupport::ModalDialogDriver driver(
            [&](juce::Component&)
            {
                if (!dialog->isShowing())
                    return false;
                GuiTestSupport::RunLoopFor(kPaintMs);
                const juce::Image picture = GuiTestSupport::TakeScreenshot(
                    *dialog, returnSends ? "DefaultButton-send" : "DefaultButton-take");
                const auto partOf = [&](const char* name)
                {
                    XView* button = dialog->FindView(name);
                    return picture.getClippedImage(dialog->getLocalArea(button, button->getLocalBounds()))
                        .createCopy();
                };
                look = {partOf("OKButton"), partOf("NoButton")};
                dialog->EndModal(XDialog::kCancel);
                return true;
            });
        dialog->RunModal(nullptr, 0);
        return look;
    };
    const auto differing = [](const juce::Image& first, const juce::Image& second)
    {
        int count = 0;
        for (int y = 0; y < first.getHeight(); ++y)
            for (int x = 0; x < first.getWidth(); ++x)
                count += first.getPixelAt(x, y) != second.getPixelAt(x, y) ? 1 : 0;
        return count;
    };
    const Look take = lookOf(false);
    const Look send = lookOf(true);
    ASSERT_TRUE(take.no.isValid() && send.no.isValid());
    ASSERT_EQ(take.no.getBounds(), send.no.getBounds());
    EXPECT_EQ(differing(take.ok, send.ok), 0);
    // The mark runs around the button: at least its two long edges.
    EXPECT_GE(differing(take.no, send.no), take.no.getWidth());
    // It is lighter than the unmarked button's edge, half-way down its left side.
    const int middle = take.no.getHeight() / 2;
    EXPECT_GT(send.no.getPixelAt(1, middle).getBrightness(),
              take.no.getPixelAt(1, middle).getBrightness() + 0.3f);
}

} // namespace DialogTextsTests
