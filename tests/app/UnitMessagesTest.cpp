// The open messages and questions about the unit: a withdrawn one leaves the screen at once, also
// from under a newer one, and its run tells that it was withdrawn; the others stay as they are.

#include "app/UnitMessages.h"

#include "app/ShellDialogTest.h"
#include "app/ShellDialogs.h"
#include "gui/XErrorDialog.h"
#include "gui/XOKDialog.h"

#include <gtest/gtest.h>

namespace UnitMessagesTests
{
using Kind = UnitMessages::Kind;

class UnitMessagesTest : public ShellDialogTest
{
protected:
    /** One run of a dialog and how it ended. */
    struct Ran
    {
        XDialogResult result = XDialog::kNotEnded;
        bool withdrawn = false;
    };

    UnitMessages messages;
};

// A loss report is open, and the connect question of the unit that came back over it: the report
// is withdrawn from under the question, which stays until it is answered.
TEST_F(UnitMessagesTest, AReportWithdrawnFromUnderAQuestionLeavesTheScreenAtOnce)
{
    std::unique_ptr<XErrorDialog> report = ShellDialogs::TakeCut();
    std::unique_ptr<XOKDialog> question = ShellDialogs::ConnectQuestion(0, nullptr);
    Ran reportRun, questionRun;
    bool reportGone = false, questionThere = false;
    juce::MessageManager::callAsync(
        [&]
        {
            juce::MessageManager::callAsync(
                [&]
                {
                    messages.Withdraw(Kind::lossReport);
                    reportGone = !report->isVisible() && !messages.IsOpen(Kind::lossReport);
                    questionThere = question->isVisible() && messages.IsOpen(Kind::unitQuestion);
                    question->EndModal(XDialog::kNo);
                });
            questionRun.result = messages.Run(*question, nullptr, Kind::unitQuestion, &questionRun.withdrawn);
        });
    reportRun.result = messages.Run(*report, nullptr, Kind::lossReport, &reportRun.withdrawn);
    EXPECT_TRUE(reportGone);
    EXPECT_TRUE(questionThere);
    EXPECT_EQ(questionRun.result, XDialog::kNo);
    EXPECT_FALSE(questionRun.withdrawn);
    EXPECT_EQ(reportRun.result, XDialog::kCancel);
    EXPECT_TRUE(reportRun.withdrawn);
    EXPECT_FALSE(messages.IsOpen(Kind::lossReport) || messages.IsOpen(Kind::unitQuestion));
}

// The question of a unit that has gone is withdrawn; an answered one is not, nor is a report when
// questions are withdrawn.
TEST_F(UnitMessagesTest, OnlyTheKindAskedForIsWithdrawn)
{
    std::unique_ptr<XOKDialog> question = ShellDialogs::ConnectQuestion(0, nullptr);
    Ran questionRun;
    juce::MessageManager::callAsync([&] { messages.Withdraw(Kind::unitQuestion); });
    questionRun.result = messages.Run(*question, nullptr, Kind::unitQuestion, &questionRun.withdrawn);
    EXPECT_EQ(questionRun.result, XDialog::kCancel);
    EXPECT_TRUE(questionRun.withdrawn);
    EXPECT_FALSE(question->isVisible());

    std::unique_ptr<XErrorDialog> report = ShellDialogs::SendCut();
    Ran reportRun;
    juce::MessageManager::callAsync(
        [&]
        {
            messages.Withdraw(Kind::unitQuestion);
            report->EndModal(XDialog::kOK);
        });
    reportRun.result = messages.Run(*report, nullptr, Kind::lossReport, &reportRun.withdrawn);
    EXPECT_EQ(reportRun.result, XDialog::kOK);
    EXPECT_FALSE(reportRun.withdrawn);
}

} // namespace UnitMessagesTests
