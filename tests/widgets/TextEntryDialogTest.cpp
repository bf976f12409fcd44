/*
 * Tests the text entry dialog's one-time set-up. Init makes caps and shift keyboard parameters
 * findable by their paths, keeps the same parameters when called again, and registers named
 * constants whose values are four-character codes. The second test sets the caps parameter and
 * checks that key conversion adds Shift to a letter but not to a digit.
 */
#include "widgets/TextEntryDialog.h"

#include "WidgetTestSupport.h"
#include "core/FloatParam.h"
#include "core/ParamRegistry.h"
#include "core/XKeyPress.h"
#include "gui/ViewKeywords.h"
#include "gui/XView.h"

#include <gtest/gtest.h>

namespace TextEntryDialogTests
{
TEST(TextEntryDialogTest, InitMakesTheKeyboardParametersOnceAndTheConstants)
{
    TextEntryDialog::Init();
    FloatParam* caps = TextEntryDialog::GetCapsParam();
    FloatParam* shift = TextEntryDialog::GetShiftParam();
    ASSERT_NE(caps, nullptr);
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(FindParam("%s", XView::kCapsParamPath), caps);
    EXPECT_EQ(FindParam("%s", TextEntryDialog::kShiftPath), shift);
    // Caps starts off, in a 0..1 range.
    EXPECT_EQ(caps->GetValue(), 0.0);
    EXPECT_EQ(caps->GetMax(), 1.0);

    // A second Init keeps the parameter already made.
    TextEntryDialog::Init();
    EXPECT_EQ(TextEntryDialog::GetCapsParam(), caps) << "made once per process";

    struct Case
    {
        const char* name;
        uint32_t code;
    };
    // Each named constant must resolve and equal its four-character code.
    const Case cases[] = {{"X_TEXTENTRY_CLEAR", FourCharCode("txtc")},
                          {"X_NUM_ENTRY_UP", FourCharCode("numu")},
                          {"X_NUM_ENTRY_DOWN", FourCharCode("numd")}};
    for (const Case& c : cases)
    {
        int32_t value = 0;
        ASSERT_TRUE(ViewKeywords::FindNamedConstant(c.name, value)) << c.name;
        EXPECT_EQ(static_cast<uint32_t>(value), c.code) << c.name;
    }
}

// Caps Lock is the framework's own flag on this platform: setting "keyboard\caps" never toggles the
// system's Caps Lock; reading it gives the flag, and the views' key dispatch inverts Shift for
// letters while it is on.
TEST(TextEntryDialogTest, TheCapsFlagInvertsShiftForLettersOnly)
{
    TextEntryDialog::Init();
    FloatParam* caps = TextEntryDialog::GetCapsParam();
    // Setting the parameter is visible through a lookup by its path.
    caps->SetValue(1, true);
    EXPECT_EQ(FindParam("%s", XView::kCapsParamPath)->GetValue(), 1.0);
    int32_t keyCode = 0;
    // Starts with no Shift, so any Shift seen after conversion comes from the caps flag.
    XKeyInfo modifiers = 0;
    XView::ConvertKeyPress(juce::KeyPress('A'), keyCode, modifiers);
    EXPECT_NE(modifiers & XKeyMod::kShift, 0);
    // The modifiers are rewritten on each call: the Shift set for 'A' is gone for '7'.
    XView::ConvertKeyPress(juce::KeyPress('7'), keyCode, modifiers);
    EXPECT_EQ(modifiers & XKeyMod::kShift, 0);
    // The parameter lives for the whole process, so caps is turned off again before later tests
    // run.
    caps->SetValue(0, true);
    XView::ConvertKeyPress(juce::KeyPress('B'), keyCode, modifiers);
    EXPECT_EQ(modifiers & XKeyMod::kShift, 0);
}

} // namespace TextEntryDialogTests
