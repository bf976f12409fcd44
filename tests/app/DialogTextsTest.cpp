// Every message the editor shows in its dialogs, in the dialog it shows it in: the message stands on
// its own lines, wrapped at the text's width, and the laid-out lines fit the text's place, which lies
// inside the dialog and clear of its buttons.

#include "app/FirmwareUpdateDialog.h"
#include "app/QM7App.h"
#include "app/ShellDialogTest.h"
#include "app/UnitConnection.h"
#include "app/UploadPresetDialog.h"
#include "core/XParamGroup.h"
#include "device/GlobalParamTables.h"
#include "gui/ViewFactory.h"
#include "gui/XErrorDialog.h"
#include "gui/XOKCancelDialog.h"
#include "gui/XText.h"
#include "support/AppServicesStandIn.h"
#include "support/gui/SkinTestSupport.h"
#include "support/gui/ViewTestSupport.h"
#include "widgets/QM7Style.h"
#include "widgets/WidgetViewTypes.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace
{
constexpr const char* kLineBreak = "\r\n";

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

class DialogTextsTest : public ShellDialogTest
{
};

struct Case
{
    const char* name;
    std::string message;
    std::function<std::unique_ptr<XOKDialog>(const std::string& message)> make;
};

/** The error dialog of a failed update shows the update's error text, the longest being the flash's
    "no room" text, and the advice. */
const std::string kFirmwareErrorMessage =
    std::string("The selected starting page is too high. Not enough room in flash.") + "\n" +
    UnitConnection::kFirmwareErrorAdvice;
} // namespace

TEST_F(DialogTextsTest, EveryMessageIsLaidOutOnItsLinesAndFitsItsDialog)
{
    const std::string quitName = QM7App::kAppName;
    const std::vector<Case> cases = {
        {"connect question", UnitConnection::kUnitConnectedText,
         [](const std::string& text)
         {
             return std::make_unique<UploadPresetDialog>(UnitConnection::kConnectTitle, text.c_str(), nullptr,
                                                         "Quit");
         }},
        {"locked-out unit", UnitConnection::kLockedUnitText,
         [](const std::string& text)
         {
             return std::make_unique<UploadPresetDialog>(UnitConnection::kConnectTitle, text.c_str(), nullptr,
                                                         "Yes", "No");
         }},
        {"slaved unit", UnitConnection::kSlavedUnitText,
         [](const std::string& text)
         {
             return std::make_unique<XOKDialog>(UnitConnection::kConnectTitle, text.c_str(), nullptr,
                                                UnitConnection::kQuitDescription, "Ok");
         }},
        {"firmware offer", UnitConnection::kFirmwareText,
         [](const std::string& text)
         {
             return std::make_unique<FirmwareUpdateDialog>(UnitConnection::kFirmwareTitle, text.c_str(),
                                                           nullptr, FirmwareUpdateDialog::kDefaultDescription,
                                                           "Yes", "No");
         }},
        {"firmware error", kFirmwareErrorMessage,
         [](const std::string& text)
         { return std::make_unique<XErrorDialog>(UnitConnection::kFirmwareErrorTitle, text.c_str()); }},
        {"no hardware", UnitConnection::kNoHardwareText,
         [](const std::string& text)
         { return std::make_unique<XErrorDialog>(UnitConnection::kNoHardwareTitle, text.c_str()); }},
        {"configuration change", QM7App::kConfigChangeText,
         [](const std::string& text)
         {
             return std::make_unique<XOKCancelDialog>(QM7App::kConfigChangeTitle, text.c_str(), nullptr,
                                                      nullptr, "Yes", "No");
         }},
        {"edit mode change", QM7App::kEditModeChangeText,
         [](const std::string& text)
         {
             return std::make_unique<XOKCancelDialog>(QM7App::kEditModeChangeTitle, text.c_str(), nullptr,
                                                      nullptr, "Yes", "No");
         }},
        {"quit question", "Are you sure you want to quit " + quitName + "?",
         [&](const std::string& text)
         {
             return std::make_unique<XOKCancelDialog>(("Quit " + quitName + "?").c_str(), text.c_str(),
                                                      nullptr, nullptr, "Yes", "No");
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool inspected = false;
        XDialog::SetAnswerHook(
            [&](XDialog& dialog)
            {
                inspected = true;
                auto* text =
                    dynamic_cast<XText*>(dynamic_cast<XOKDialog&>(dialog).FindView(XOKDialog::kTextViewName));
                EXPECT_NE(text, nullptr);
                if (text == nullptr)
                    return XDialog::kCancel;
                const std::string laidOut = text->GetLabel().CStr();
                EXPECT_TRUE(text->IsMultiLine());
                // Nothing of the message is lost, and each of its own lines starts a line.
                EXPECT_EQ(Words(laidOut), Words(c.message));
                EXPECT_GE(Lines(laidOut).size(), Lines(WithBreaks(c.message)).size());
                for (const std::string& line : Lines(laidOut))
                    EXPECT_LE(text->MeasureText(line.c_str()), text->GetWidth()) << line;
                EXPECT_LE(XOKDialog::TextHeightNeeded(*text), text->GetHeight()) << laidOut;
                XView* content = dialog.GetContentView();
                const XRect frame = text->GetFrame();
                EXPECT_GE(frame.left, 0);
                EXPECT_GE(frame.top, 0);
                EXPECT_LE(frame.right, content->GetWidth());
                EXPECT_LE(frame.bottom, content->GetHeight());
                for (const char* name : {"OKButton", "CancelButton", "NoButton", "SaveUserPresetCheckBox"})
                    if (XView* other = dialog.FindView(name); other != nullptr && other->isVisible())
                    {
                        EXPECT_FALSE(Overlaps(frame, other->GetFrame())) << name;
                        EXPECT_LE(other->GetFrame().bottom, content->GetHeight()) << name;
                    }
                return XDialog::kCancel;
            });
        std::unique_ptr<XOKDialog> dialog = c.make(c.message);
        dialog->RunModal(nullptr, 0);
        EXPECT_TRUE(inspected);
    }
}
