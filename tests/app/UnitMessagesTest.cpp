// The open messages and questions about the unit: a withdrawn one leaves the screen at once, also
// from under a newer one, and its run tells that it was withdrawn; the others stay as they are.

#include "app/UnitMessages.h"

#include "app/HeldBackUnits.h"
#include "app/ShellDialogTest.h"
#include "app/ShellDialogs.h"
#include "device/SendAllParamsJob.h"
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

    std::unique_ptr<XErrorDialog> report = ShellDialogs::SendCut(SendAllParamsJob::CutReach::someValues);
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

// The advice about two units held back, one over the other: a unit greeted meanwhile withdraws the
// loss reports but neither advice; the unit let go first takes its own advice with it, from under
// the other one, which stays until it is answered.
TEST_F(UnitMessagesTest, TheAdviceAboutAUnitHeldBackGoesOnlyWithTheHoldOfItsUnit)
{
    const XString first = "USB port 1-1";
    const XString second = "USB port 2-1";
    std::unique_ptr<XErrorDialog> firstAdvice = ShellDialogs::UnitHeldBack(HeldBackUnits::AdviceText(first));
    std::unique_ptr<XErrorDialog> secondAdvice =
        ShellDialogs::UnitHeldBack(HeldBackUnits::AdviceText(second));
    Ran firstRun, secondRun;
    bool bothStayed = false, onlyTheFirstWent = false;
    juce::MessageManager::callAsync(
        [&]
        {
            juce::MessageManager::callAsync(
                [&]
                {
                    messages.Withdraw(Kind::lossReport);
                    bothStayed = firstAdvice->isVisible() && secondAdvice->isVisible();
                    messages.WithdrawIf(Kind::heldBackAdvice, [&](const XString& place)
                                        { return place.Compare(first.CStr()) == 0; });
                    onlyTheFirstWent = !firstAdvice->isVisible() && secondAdvice->isVisible() &&
                                       messages.IsOpen(Kind::heldBackAdvice);
                    secondAdvice->EndModal(XDialog::kOK);
                });
            secondRun.result =
                messages.Run(*secondAdvice, nullptr, Kind::heldBackAdvice, &secondRun.withdrawn, second);
        });
    firstRun.result = messages.Run(*firstAdvice, nullptr, Kind::heldBackAdvice, &firstRun.withdrawn, first);
    EXPECT_TRUE(bothStayed);
    EXPECT_TRUE(onlyTheFirstWent);
    EXPECT_TRUE(firstRun.withdrawn);
    EXPECT_EQ(secondRun.result, XDialog::kOK);
    EXPECT_FALSE(secondRun.withdrawn);
    EXPECT_FALSE(messages.IsOpen(Kind::heldBackAdvice));
}

} // namespace UnitMessagesTests
