// The open messages and questions about the unit: a withdrawn one leaves the screen at once, also
// from under a newer one, and its run tells that it was withdrawn; the others stay as they are.

#include "app/UnitMessages.h"

#include "app/HeldBackUnits.h"
#include "app/ShellDialogTest.h"
#include "app/ShellDialogs.h"
#include "device/SendAllParamsJob.h"
#include "gui/XErrorDialog.h"
#include "gui/XOKDialog.h"
#include "support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>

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

    /** Opens the advice about the device at path through messages; false when the open ran a loop of
        its own, which is then ended from inside, so that the case fails instead of hanging. */
    bool OpenAdvice(std::unique_ptr<XDialog> advice, const XString& path)
    {
        const juce::Component::SafePointer<XDialog> shown(advice.get());
        bool opening = true, ranALoop = false;
        const GuiTestSupport::ModalDialogDriver guard(
            [&](juce::Component&)
            {
                if (!opening || shown == nullptr)
                    return false;
                ranALoop = true;
                shown->EndModal(XDialog::kCancel);
                return true;
            });
        messages.Open(std::move(advice), nullptr, Kind::heldBackAdvice, path);
        opening = false;
        return !ranALoop;
    }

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
// the other one, which stays until it is answered; each advice is let go of once it has ended.
TEST_F(UnitMessagesTest, TheAdviceAboutAUnitHeldBackGoesOnlyWithTheHoldOfItsUnit)
{
    const XString first = "usb:001:001";
    const XString second = "usb:002:001";
    std::unique_ptr<XErrorDialog> firstAdvice =
        ShellDialogs::UnitHeldBack(HeldBackUnits::AdviceText("USB port 1-1"));
    std::unique_ptr<XErrorDialog> secondAdvice =
        ShellDialogs::UnitHeldBack(HeldBackUnits::AdviceText("USB port 2-1"));
    const juce::Component::SafePointer<XDialog> firstShown(firstAdvice.get());
    const juce::Component::SafePointer<XDialog> secondShown(secondAdvice.get());
    ASSERT_TRUE(OpenAdvice(std::move(firstAdvice), first));
    ASSERT_TRUE(OpenAdvice(std::move(secondAdvice), second));

    messages.Withdraw(Kind::lossReport);
    ASSERT_TRUE(firstShown != nullptr && secondShown != nullptr);
    EXPECT_TRUE(firstShown->isVisible() && secondShown->isVisible());
    messages.WithdrawIf(Kind::heldBackAdvice,
                        [&](const XString& path) { return path.Compare(first.CStr()) == 0; });
    EXPECT_TRUE(firstShown == nullptr || !firstShown->isVisible());
    EXPECT_TRUE(secondShown->isVisible());
    EXPECT_TRUE(messages.IsOpen(Kind::heldBackAdvice));

    // The user's OK ends the second one.
    secondShown->EndModal(XDialog::kOK);
    EXPECT_FALSE(secondShown->isVisible());
    EXPECT_FALSE(messages.IsOpen(Kind::heldBackAdvice));
    messages.Withdraw(Kind::lossReport);
    EXPECT_EQ(firstShown, nullptr) << "an advice withdrawn is kept";
    EXPECT_EQ(secondShown, nullptr) << "an advice answered is kept";
}

// An advice opened while a report's modal loop runs (as a loss told while a job's progress window
// runs) returns at once and holds no loop: the report's run ends and returns while the advice stays
// up, until it is withdrawn.
TEST_F(UnitMessagesTest, AnOpenedAdviceHoldsNoLoopUnderIt)
{
    std::unique_ptr<XErrorDialog> report = ShellDialogs::TakeCut();
    std::unique_ptr<XErrorDialog> advice =
        ShellDialogs::UnitHeldBack(HeldBackUnits::AdviceText("USB port 1-1"));
    const juce::Component::SafePointer<XDialog> shown(advice.get());
    bool openRanALoop = false, openedShowing = false;
    juce::MessageManager::callAsync(
        [&]
        {
            openRanALoop = !OpenAdvice(std::move(advice), "usb:001:001");
            openedShowing = shown != nullptr && shown->isShowing() && messages.IsOpen(Kind::heldBackAdvice);
            report->EndModal(XDialog::kOK);
        });
    Ran reportRun;
    reportRun.result = messages.Run(*report, nullptr, Kind::lossReport, &reportRun.withdrawn);
    EXPECT_FALSE(openRanALoop);
    EXPECT_TRUE(openedShowing);
    EXPECT_EQ(reportRun.result, XDialog::kOK);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isShowing()) << "the advice went with the report";
    EXPECT_TRUE(messages.IsOpen(Kind::heldBackAdvice));
    messages.Withdraw(Kind::heldBackAdvice);
    EXPECT_TRUE(shown == nullptr || !shown->isShowing());
    EXPECT_FALSE(messages.IsOpen(Kind::heldBackAdvice));
}

} // namespace UnitMessagesTests
