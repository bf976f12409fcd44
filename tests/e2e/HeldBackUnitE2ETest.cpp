// A unit on USB lost at every opening, its third loss at each phase of the exchange that follows its
// greeting, is held back, and the editor tells the user what to do about it (an advice that waits for
// nothing). A good unit plugged in then is greeted under that advice: the notice of which unit the
// editor serves now, and then the connect question, each open in front of the advice in the window
// manager's stacking, take the click on their button, and the advice stays up beneath them. Under
// each window manager users meet, the user's clicks as a user makes them.

#include "e2e/E2EDialogTitles.h"
#include "e2e/E2EWindowManagerCase.h"

#include <algorithm>
#include <csignal>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace E2EDialogTitles;

namespace
{
/** Where the unit's third loss falls: the editor's frame of each opening at which the emulated unit
    is lost, and how the connect question is answered there. */
struct Phase
{
    const char* name;
    long lostAtOpeningFrame;
    bool takeUnitsData; // else the editor's data is sent
};

// The editor's frames of an opening: the greeting (1), the device-info request (2), command 12 (3),
// the recall whose answer is the compare answer (4), command 12 (5), the presets list (6 on, two
// frames for each of the 80 presets), then the send's GlobalDirty and the send-all.
constexpr long kSendAllValueFrame = 6 + 2 * 80 + 2 + 100;
constexpr Phase kPhases[] = {
    {"greeting", 1, true},
    {"compareAnswer", 4, true},
    {"presetsList", 7, true},
    {"sendAll", kSendAllValueFrame, false},
};

/** Prints the phase by its name in a failed case's parameter. */
void PrintTo(const Phase& phase, std::ostream* out)
{
    *out << phase.name;
}

/** The openings after which the editor holds the unit back (HeldBackUnits::kMaxLostOpenings). */
constexpr int kOpeningsHeldBackAfter = 3;
/** The notice, the advice and the reports about units share the title of the start-up's report. */
constexpr const char* kUnitMessageTitle = kNoHardwareTitle;
/** Three openings, each greeted, asked and lost, with a presets list or a send-all under way. */
constexpr int kHeldBackMs = 180000;
/** The editor's fixed waits (the hand-shake's, the spacing and settling of its reconnects) run four
    times faster: the case waits for the openings, not for them. */
constexpr int kTimeScale = 4;

using Param = std::tuple<E2EWorld::WindowManager, Phase>;

class HeldBackUnitE2ETest : public E2ECase, public ::testing::WithParamInterface<Param>
{
protected:
    E2EWorld::WindowManager WindowManager() const override { return std::get<0>(GetParam()); }
    const Phase& GetPhase() const { return std::get<1>(GetParam()); }

    /** The ids of the shown windows with the unit messages' title. */
    std::vector<unsigned long> UnitMessages()
    {
        std::vector<unsigned long> ids;
        for (const auto& window : World().Windows().Managed())
            if (window.title == kUnitMessageTitle)
                ids.push_back(window.id);
        return ids;
    }

    /** The shown unit message that is none of known, when there is one. */
    std::optional<E2EWindows::Window> NewUnitMessage(const std::vector<unsigned long>& known)
    {
        for (const auto& window : World().Windows().Managed())
            if (window.title == kUnitMessageTitle &&
                std::find(known.begin(), known.end(), window.id) == known.end())
                return window;
        return std::nullopt;
    }

    /** Whether the window with id lies above the window with below in the window manager's
        stacking, both shown, and is the topmost window of all. */
    bool InFrontOf(unsigned long id, unsigned long below, std::string& stacking)
    {
        const std::vector<E2EWindows::Window> windows = World().Windows().Managed();
        stacking.clear();
        for (const auto& window : windows)
            stacking += "\"" + window.title + "\" " + std::to_string(window.id) + "  ";
        const auto at = [&](unsigned long wanted)
        {
            return std::find_if(windows.begin(), windows.end(),
                                [&](const E2EWindows::Window& window) { return window.id == wanted; });
        };
        return at(id) != windows.end() && at(below) != windows.end() && at(below) < at(id) &&
               windows.back().id == id;
    }

    /** Answers each connect question that shows, as the phase says, until the editor has opened the
        unit kOpeningsHeldBackAfter times and a unit message has come since its last opening with no
        question up: the advice about the unit held back. */
    std::optional<E2EWindows::Window> AnswerUntilTheAdvice()
    {
        const E2EDialogs::Button answer = GetPhase().takeUnitsData ? kTakeUnitsData : kSendEditorsData;
        std::vector<unsigned long> beforeTheLastOpening;
        std::optional<E2EWindows::Window> advice;
        WaitWhileRunning(
            [&]
            {
                if (World().Windows().Find(kConnectTitle))
                {
                    ClickDialogButton(kConnectTitle, answer, kActMs);
                    return false;
                }
                if (World().UnitLog().CountNotes(E2EUnitLog::kClaimedNote) < kOpeningsHeldBackAfter)
                {
                    beforeTheLastOpening = UnitMessages();
                    return false;
                }
                advice = NewUnitMessage(beforeTheLastOpening);
                return advice.has_value() && IsDrawn(*advice);
            },
            kHeldBackMs, true);
        return advice;
    }
};

TEST_P(HeldBackUnitE2ETest, TheNextUnitsNoticeAndQuestionOpenInFrontOfTheAdviceAndTakeTheClicks)
{
    World().SetTimeScale(kTimeScale);
    ASSERT_TRUE(StartUsbUnit(
        {"--halt-out-each-opening", std::to_string(GetPhase().lostAtOpeningFrame), "--second-unit-later"}));
    ASSERT_NE(StartEditor(), nullptr);
    const auto advice = AnswerUntilTheAdvice();
    ASSERT_TRUE(advice) << "no advice about the unit held back";
    Shot("advice");
    const std::vector<unsigned long> before = UnitMessages();

    // The good unit: its notice of which unit is served now, over the advice.
    World().SignalUnit(SIGUSR1);
    std::optional<E2EWindows::Window> notice;
    ASSERT_TRUE(WaitWhileRunning(
        [&]
        {
            notice = NewUnitMessage(before);
            return notice && IsDrawn(*notice);
        },
        kStartupMs, true))
        << "the good unit's notice did not come";
    // Mapped over the advice and not painted yet, it would show the advice's picture.
    EXPECT_TRUE(World().Windows().AwaitRepaint(notice->id, kActMs)) << "the notice was not painted";
    std::string stacking;
    ASSERT_TRUE(E2EPoll::Until([&] { return InFrontOf(notice->id, advice->id, stacking); }, kActMs))
        << "the notice is not in front of the advice; stacking, bottom first: " << stacking;
    Shot("notice");

    // A click on the notice's button ends the notice alone.
    E2EDialogs::ClickButton(World(), *notice, E2EDialogs::kOkDialogOk);
    ASSERT_TRUE(E2EPoll::Until([&] { return !World().Windows().Refresh(notice->id).has_value(); }, kActMs))
        << "the click did not end the notice";
    EXPECT_TRUE(World().Windows().Refresh(advice->id).has_value()) << "the advice went with the notice";

    // Then the question about the good unit, over the advice.
    const auto question = WaitForWindow(kConnectTitle);
    ASSERT_TRUE(question) << "the good unit was not asked about";
    ASSERT_TRUE(E2EPoll::Until([&] { return InFrontOf(question->id, advice->id, stacking); }, kActMs))
        << "the question is not in front of the advice; stacking, bottom first: " << stacking;
    Shot("question");
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData));
    EXPECT_TRUE(World().Windows().Refresh(advice->id).has_value()) << "the advice went with the question";
}

std::string CaseName(const ::testing::TestParamInfo<Param>& info)
{
    return std::string(E2EWorld::NameOf(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, HeldBackUnitE2ETest,
                         ::testing::Combine(E2EWindowManagerCase::Managers(), ::testing::ValuesIn(kPhases)),
                         CaseName);
} // namespace
