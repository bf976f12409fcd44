// The contact closure window: the contact lamps as bits of the unit's contact mask, the slave boxes
// as bits of the slave mask (from construction, without a show), the covers of the master mode, and,
// in the real window against the simulated unit, the mode radio and a slave box clicked.

#include "windows/ContactClosureWindow.h"

#include "WindowTestSupport.h"
#include "core/XHandler.h"
#include "device/DeviceCommand.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "gui/XButton.h"
#include "gui/XPict.h"
#include "gui/XPopupMenu.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace ContactClosureWindowTests
{
using WindowTest::Param;

constexpr const char* kContactsPath = "QM7_KOVA\\ContactsValue";
constexpr const char* kSlaveMaskPath = "QM7_KOVA\\MSChanConfig";
constexpr const char* kModePath = "QM7_KOVA\\MasterSlaveMode";
constexpr const char* kSerialPath = "QM7_KOVA\\RS232OrContacts";

// Maps a zero-based channel to its slave parameter, at an id offset from kSlavedChanFirstId;
// channel 4 is the id kSlavedChanFirstId + 4.
XParam* Slave(int32_t channel)
{
    return GetAppParamGroups().GetSlaveParam(GlobalParamTables::kSlavedChanFirstId + channel);
}

/** Counts the value notices of the parameters it watches. */
class NoticeCounter final : public XHandler
{
public:
    // The counter lives on a test's stack, so it takes itself off every watch list when destroyed;
    // otherwise a later notice would reach a dead object.
    ~NoticeCounter() override { XParam::ForgetWatcher(this); }
    // Counts every notice whatever its code, so any change to a watched box shows up in the count.
    void ParamChanged(int32_t, XParam*, int32_t) override { ++notices; }
    int notices = 0;
};

/** An edit of a slave box as a click makes it: begin, change, end. */
void EditSlave(int32_t channel, double value)
{
    // If the slave is not a FloatParam, the ASSERT returns from this helper only, and the calling
    // test goes on.
    auto* slave = dynamic_cast<FloatParam*>(Slave(channel));
    ASSERT_NE(slave, nullptr);
    // The three calls are made in this order because the window writes the mask only when the edit
    // ends; the second test checks that a ChangeValue on its own leaves the mask as it was.
    slave->BeginEdit();
    slave->ChangeValue(value, true);
    slave->EndEdit();
}

// Searches only the direct children of the content view and returns the first one of type View
// that passes the test, or nullptr if none does.
template <typename View> View* FindIn(SubWindow& window, const std::function<bool(View&)>& test)
{
    for (juce::Component* child : window.GetContentView()->getChildren())
        if (auto* view = dynamic_cast<View*>(child); view != nullptr && test(*view))
            return view;
    return nullptr;
}

// Counts the XPict children whose show parameter is the mode parameter and that are visible. With
// mode 0 the test expects all 8; with mode 1 it expects none.
int ShownCovers(SubWindow& window)
{
    int shown = 0;
    for (juce::Component* child : window.GetContentView()->getChildren())
        if (auto* pict = dynamic_cast<XPict*>(child);
            pict != nullptr && pict->GetShowParam() == Param(kModePath))
            shown += pict->isVisible() ? 1 : 0;
    return shown;
}

class ContactClosureWindowTest : public WindowTest::WindowTestBase
{
protected:
    // The window is destroyed before the base teardown runs, so its views and watchers are gone
    // before the fixture's own cleanup.
    void TearDown() override
    {
        window.reset();
        WindowTestBase::TearDown();
    }
    std::unique_ptr<ContactClosureWindow> window;
};

TEST_F(ContactClosureWindowTest, TheContactMaskShowsEachContactOpenOrClosedWithoutAShow)
{
    // The mask as it stands when the window is made shows from the start: a report equal to it
    // changes nothing and tells no one.
    Param(kContactsPath)->SetValue(0x0C, true);
    // The mask of 0x0C is set before construction, so the lamps below can only reflect it if the
    // window reads the mask when it is built.
    window = std::make_unique<ContactClosureWindow>();
    std::string atStart;
    for (int32_t contact = 0; contact < ContactClosureWindow::kContactCount; ++contact)
        atStart += window->GetContactState(contact)->GetText().CStr()[0];
    // 0x0C is binary 1100, so bits 2 and 3 are set and contacts 3 and 4 read open: a set bit means
    // open.
    EXPECT_EQ(atStart, "CCOOCCCC");
    struct Case
    {
        int32_t mask;
        const char* shown; // contacts 1..8: O open, C closed
    };
    // 5 sets bits 0 and 2, giving contacts 1 and 3 open. 0x105 adds bit 8, which lies past the
    // eight contacts and changes nothing. 0x80 sets only bit 7, so only the last contact is open.
    const Case cases[] = {
        {5, "OCOCCCCC"}, {0x105, "OCOCCCCC"}, {0xFF, "OOOOOOOO"}, {0x80, "CCCCCCCO"}, {0, "CCCCCCCC"}};
    for (const Case& c : cases)
    {
        Param(kContactsPath)->SetValue(c.mask, true);
        std::string shown;
        for (int32_t contact = 0; contact < ContactClosureWindow::kContactCount; ++contact)
        {
            FloatParam* state = window->GetContactState(contact);
            const std::string text = state->GetText().CStr();
            EXPECT_EQ(text, state->GetValue() != 0.0 ? "OPEN" : "CLOSED");
            shown += state->GetValue() != 0.0 ? 'O' : 'C';
        }
        EXPECT_EQ(shown, c.shown) << "mask " << c.mask;
    }
    // Index 8 is one past the eight contacts, and the window returns null for it.
    EXPECT_EQ(window->GetContactState(8), nullptr);
    // Every read above worked without the content views being built, because the lamp parameters
    // exist from construction.
    EXPECT_FALSE(window->IsContentBuilt());
}

TEST_F(ContactClosureWindowTest, EachSlaveBoxIsOneBitOfTheSlaveMaskAtTheEndOfAnEdit)
{
    window = std::make_unique<ContactClosureWindow>();
    XParam* mask = Param(kSlaveMaskPath);
    for (int32_t channel = 0; channel < ContactClosureWindow::kSlaveChannelCount; ++channel)
    {
        SCOPED_TRACE(testing::Message() << "channel " << channel);
        mask->SetValue(0x100, true); // a bit above the eight channels stays as it is
        EditSlave(channel, 1);
        // For channel 3 the expected mask is 0x100 | 0x8 = 0x108: only the edited box's bit is
        // set.
        EXPECT_EQ(static_cast<int32_t>(mask->GetValue()), 0x100 | (1 << channel));
        EditSlave(channel, 0);
        EXPECT_EQ(static_cast<int32_t>(mask->GetValue()), 0x100);
    }
    // A change without an edit's end leaves the mask alone.
    mask->SetValue(0, true);
    Slave(4)->ChangeValue(1, true);
    EXPECT_EQ(mask->GetValue(), 0.0);
    // The callbacks outlive the window.
    window.reset();
    // The mask was 0 and box 4 had been changed without an edit, yet the result is exactly 4 (bit
    // 2). So an edit's end writes only its own box's bit and does not rebuild the mask from all
    // the boxes.
    EditSlave(2, 1);
    EXPECT_EQ(static_cast<int32_t>(mask->GetValue()), 1 << 2);
}

TEST_F(ContactClosureWindowTest, TheSlaveMaskSetsTheBoxesAndAnEqualReportChangesAndSendsNothing)
{
    window = std::make_unique<ContactClosureWindow>();
    XParam* mask = Param(kSlaveMaskPath);
    // 0x314 is binary 11 0001 0100, so bits 2, 4, 8 and 9 are set; only channels 2 and 4 fall
    // inside the eight boxes.
    mask->SetValue(0x314, true); // outputs 1 and 3; bits 8 and 9 ignored
    for (int32_t channel = 0; channel < ContactClosureWindow::kSlaveChannelCount; ++channel)
        EXPECT_EQ(Slave(channel)->GetValue(), channel == 2 || channel == 4 ? 1.0 : 0.0) << channel;
    // Flushing and then discarding the frames produced so far means the empty check at the end
    // sees only what the re-notice causes.
    SendChanges();
    TakeFrames();

    NoticeCounter counter;
    for (int32_t channel = 0; channel < ContactClosureWindow::kSlaveChannelCount; ++channel)
        Slave(channel)->AddWatcher(&counter, 0, false);
    // This re-announces the mask with its value unchanged, as a repeated report from the unit
    // would. Every box already matches, so no box should change and nothing should be queued.
    mask->NotifyWatchers(static_cast<int32_t>(XMsgCode::kParamValueSet), nullptr);
    EXPECT_EQ(counter.notices, 0);
    SendChanges();
    EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(ContactClosureWindowTest, ThePageCoversTheSlaveBoxesInMasterModeAndKeepsTheUnitsStateFromTheMouse)
{
    // Mode 0 is set before construction, so the covers start out shown.
    Param(kModePath)->SetValue(0, true);
    window = std::make_unique<ContactClosureWindow>();
    ASSERT_TRUE(WindowTest::ShowOnScreen(*window));
    EXPECT_EQ(WindowTest::ImageMisses(), "");
    EXPECT_EQ(ShownCovers(*window), 8);
    Param(kModePath)->SetValue(1, true);
    EXPECT_EQ(ShownCovers(*window), 0);

    auto* mode =
        FindIn<XPopupMenu>(*window, [](XPopupMenu& popup) { return popup.GetPot() == Param(kModePath); });
    ASSERT_NE(mode, nullptr);
    // Neither the mode drop-down nor any contact lamp is expected to be highlighted once the
    // window is shown.
    EXPECT_FALSE(mode->IsHilited());
    for (int32_t contact = 0; contact < ContactClosureWindow::kContactCount; ++contact)
    {
        XParam* state = window->GetContactState(contact);
        auto* lamp = FindIn<XButton>(*window, [&](XButton& button) { return button.GetPot() == state; });
        ASSERT_NE(lamp, nullptr);
        EXPECT_FALSE(lamp->IsHilited());
    }
    for (int32_t contact = 0; contact < ContactClosureWindow::kContactCount; ++contact)
    {
        // There is one preset drop-down per contact, with ids running consecutively from
        // kContactPresetFirstId.
        XParam* preset = GetAppParamGroups().GetParam(GlobalParamTables::kContactPresetFirstId + contact);
        EXPECT_NE(FindIn<XPopupMenu>(*window, [&](XPopupMenu& popup) { return popup.GetPot() == preset; }),
                  nullptr);
    }
}

class ContactClosureWindowSimTest : public WindowTest::WindowSimTestBase
{
protected:
    void TearDown() override
    {
        window.reset();
        WindowSimTestBase::TearDown();
    }

    // Looks up the wire id the editor uses for param, then pumps until some set-value frame the
    // simulated unit has received carries that id in its first two payload bytes while param holds
    // value, or until kWaitMs runs out. Every frame received so far is scanned, not only new ones.
    bool WaitForValue(XParam* param, double value)
    {
        const int wireId = editor->watcher.FindLiveWireId(param);
        return ViewTest::PumpUntil(
            [&]
            {
                for (const FrameBytes::Sent& frame : UnitReceived(kCmdSetParamValue))
                    if (FrameBytes::U16At(frame.payload, 0) == wireId && param->GetValue() == value)
                        return true;
                return false;
            },
            WindowTest::kWaitMs);
    }

    // Presses the left button at the view's centre, releases it there, then waits 500 ms so the
    // events are handled before the test reads any values.
    void Click(GuiTestSupport::PeerMouse& mouse, juce::Component& view)
    {
        const juce::Point<int> centre(view.getWidth() / 2, view.getHeight() / 2);
        mouse.Send(view, centre, juce::ModifierKeys::leftButtonModifier);
        mouse.Send(view, centre, juce::ModifierKeys());
        mouse.Wait(500);
    }

    std::unique_ptr<ContactClosureWindow> window;
};

TEST_F(ContactClosureWindowSimTest, TheModeRadioAndASlaveBoxClickedReachTheUnit)
{
    ASSERT_TRUE(ConnectEditor());
    XParam* serial = Param(kSerialPath);
    // The serial selector starts at 1, so clicking the radio button whose match value is 0 makes a
    // change that can be seen.
    serial->SetValue(1, true);
    Param(kSlaveMaskPath)->SetValue(0, true);
    Param(kModePath)->SetValue(0, true);
    window = std::make_unique<ContactClosureWindow>();
    ASSERT_TRUE(WindowTest::ShowOnScreen(*window));
    GuiTestSupport::PeerMouse mouse(*window);

    auto* second = FindIn<XButton>(*window, [&](XButton& button)
                                   { return button.GetPot() == serial && button.GetMatchValue() == 0.0f; });
    ASSERT_NE(second, nullptr);
    Click(mouse, *second);
    EXPECT_EQ(serial->GetValue(), 0.0);
    EXPECT_TRUE(WaitForValue(serial, 0.0));

    // The drop-down ignores the mouse: the test puts the unit in slave mode.
    Param(kModePath)->ChangeValue(1, true);
    // Pumping lets the covers hide in slave mode before the click; otherwise a cover would still
    // lie over the box.
    ViewTest::Pump();
    auto* output3 = FindIn<XButton>(*window, [&](XButton& button) { return button.GetPot() == Slave(4); });
    ASSERT_NE(output3, nullptr);
    Click(mouse, *output3);
    XParam* mask = Param(kSlaveMaskPath);
    EXPECT_EQ(Slave(4)->GetValue(), 1.0);
    // The mask started at 0, so clicking box 4 must give exactly 1 << 4 = 16.
    EXPECT_EQ(static_cast<int32_t>(mask->GetValue()), 1 << 4);
    EXPECT_TRUE(WaitForValue(mask, 1 << 4));

    // Mask 5 opens contacts 1 and 3, so the screenshot shows lamps in both states.
    Param(kContactsPath)->SetValue(5, true);
    ViewTest::Pump();
    GuiTestSupport::TakeScreenshot(*window, "ContactClosureWindow");
}

} // namespace ContactClosureWindowTests
