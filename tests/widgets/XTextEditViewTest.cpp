/*
 * Exercises the text field view through its key, focus, message and mouse entry points, checking
 * its text, caret, selection, undo list and bound parameter after each step. Each test builds
 * fields in the fixture's root view with AddEdit. Focus calls FocusChanged(true), which selects
 * the whole text, and keys then go through HandleKeyPress. Key's return value says whether the
 * field consumed the key. Parameter-bound tests call ViewTest::Pump after SetPot so the value's
 * text reaches the field before it is read. The focused editor is read through the static
 * GetFocusedEditor, so tests that move or drop the focus check it there.
 */
#include "widgets/XTextEditView.h"

#include "WidgetTestSupport.h"
#include "core/XClipboard.h"
#include "core/XKeyPress.h"
#include "core/XMessage.h"
#include "gui/XColorDictionary.h"
#include "gui/XOKDialog.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <string>
#include <vector>

namespace XTextEditViewTests
{
using ControlTest::Recorder;
using ViewTest::MakeParam;
using WidgetTest::WidgetTree;
using Edit = XTextEditView::XTextEdit;

// Fixture that puts fields into the root view supplied by WidgetTree. Tests delete only the fields
// they take out of root themselves.
class TextEditViewTest : public WidgetTree
{
protected:
    // The default frame is given as left, top, right and bottom, which makes a field 120 by 22
    // pixels. The frame test below shows that reading: 10,10 to 60,30 gives a 50 by 20 field.
    XTextEditView* AddEdit(const XMessage& block = XMessage(), const XRect& frame = XRect(10, 10, 130, 32))
    {
        auto* view = new XTextEditView(frame);
        // ReadAttributes gets a local copy, so the caller's const block is never passed to it.
        XMessage copy(block);
        view->ReadAttributes(copy);
        root.AddChild(view);
        return view;
    }

    /** Gives the view the focus (which selects its whole text) and types the keys. */
    static void Focus(XTextEditView* view) { view->FocusChanged(true); }

    // Returns true only when the field consumed the key. A modifier value of 0 stands for a plain
    // key with nothing held.
    static bool Key(XTextEditView* view, int32_t keyCode, XKeyInfo modifiers = 0)
    {
        return view->HandleKeyPress(keyCode, modifiers);
    }

    // Sends each character as its own key code with no modifiers, so every letter arrives
    // unshifted.
    static void Type(XTextEditView* view, const std::string& keys)
    {
        for (char ch : keys)
            Key(view, ch);
    }

    // Copied into a std::string so that EXPECT_EQ compares the characters, not the pointers.
    static std::string Text(const XTextEditView* view) { return view->GetText().CStr(); }
};

// Shift turns '7' into '&' and '1' into '!', and keeps 'A' a capital. An unshifted 'B' is typed as
// 'b'. Five characters leave the caret at column 5. Ctrl+q and F1 are not consumed and leave the
// text as it was.
TEST_F(TextEditViewTest, TypingWithShiftGivesTheUsSymbolsAndCapitals)
{
    XTextEditView* view = AddEdit();
    Focus(view);
    Key(view, '7', XKeyMod::kShift);
    Key(view, 'A', XKeyMod::kShift);
    Key(view, 'B');
    Key(view, '1', XKeyMod::kShift);
    Key(view, ';');
    EXPECT_EQ(Text(view), "&Ab!;");
    EXPECT_TRUE(view->GetEditor()->IsModified());
    EXPECT_EQ(view->GetEditor()->GetCaret().x, 5);
    EXPECT_FALSE(Key(view, 'q', XKeyMod::kCtrl)) << "Ctrl with a letter that is no shortcut";
    EXPECT_FALSE(Key(view, XKeyCode::kF1));
    EXPECT_EQ(Text(view), "&Ab!;");
}

// The "Numeric" style still consumes every key, but it drops 'a' and 'x'. That turns "-1a2.5x"
// into "-12.5".
TEST_F(TextEditViewTest, ANumericEditTakesOnlyDigitsPointAndMinus)
{
    XMessage block;
    block.AddString("style", "Numeric");
    XTextEditView* view = AddEdit(block);
    Focus(view);
    for (char ch : std::string("-1a2.5x"))
        EXPECT_TRUE(Key(view, ch)) << "every character is consumed: " << ch;
    EXPECT_EQ(Text(view), "-12.5");
}

// A plus or minus flagged with kKeypad is never consumed and types nothing, whether it arrives as
// a keypad code or as '+'. The same '+' without the flag is typed.
TEST_F(TextEditViewTest, TheKeypadPlusAndMinusAreNeverConsumed)
{
    XTextEditView* view = AddEdit();
    Focus(view);
    EXPECT_FALSE(Key(view, XKeyCode::kKeypadPlus, XKeyMod::kKeypad));
    EXPECT_FALSE(Key(view, XKeyCode::kKeypadMinus, XKeyMod::kKeypad));
    EXPECT_FALSE(Key(view, '+', XKeyMod::kKeypad));
    EXPECT_EQ(Text(view), "");
    EXPECT_TRUE(Key(view, '+')) << "the main keyboard's plus is typed";
    EXPECT_EQ(Text(view), "+");
}

// Without FocusChanged(true), HandleKeyPress returns false and the text stays empty.
TEST_F(TextEditViewTest, KeysAreIgnoredWithoutTheFocus)
{
    XTextEditView* view = AddEdit();
    EXPECT_FALSE(Key(view, 'a'));
    EXPECT_EQ(Text(view), "");
}

TEST_F(TextEditViewTest, ReturnWritesTheParameterAndCommitsEscapeRevertsWithoutWriting)
{
    auto param = MakeParam(0, 100);
    param->SetValue(5, false);
    XTextEditView* view = AddEdit();
    view->SetPot(param.get());
    // Pumped so the parameter's value has reached the field as "5" before the assert reads it.
    ViewTest::Pump();
    ASSERT_EQ(Text(view), "5");
    std::vector<std::string> committed;
    view->TextCommitted().Connect([&](const XString& text, XTextEditView*)
                                  { committed.push_back(text.CStr()); });

    // The focus selects "5", so "42" replaces it. Backspace then Return 7 give "47". Escape
    // restores "5" and leaves the value at 5. It still clears the focus and fires TextCommitted
    // once.
    Focus(view);
    Type(view, "42");
    Key(view, XKeyCode::kBackspace);
    Key(view, '7');
    EXPECT_EQ(Text(view), "47");
    EXPECT_TRUE(Key(view, XKeyCode::kEscape)) << "Escape ends the edit and goes no further";
    EXPECT_EQ(Text(view), "5") << "the text seen at focus gain";
    EXPECT_DOUBLE_EQ(param->GetValue(), 5.0);
    EXPECT_EQ(XTextEditView::GetFocusedEditor(), nullptr);
    ASSERT_EQ(committed.size(), 1u) << "every focus loss commits";

    // Second round: Return writes 42 into the parameter and commits "42". The key is not consumed,
    // and the editor no longer counts as modified.
    Focus(view);
    Type(view, "42");
    EXPECT_FALSE(Key(view, XKeyCode::kReturn)) << "Return travels on";
    EXPECT_DOUBLE_EQ(param->GetValue(), 42.0);
    ASSERT_EQ(committed.size(), 2u);
    EXPECT_EQ(committed.back(), "42");
    EXPECT_FALSE(view->GetEditor()->IsModified());
}

// Each case refocuses the field, so the typed text replaces the whole shown value. Traced: "abc"
// is refused with a dialog and the value stays 5. "7" is taken. A second "7" changes nothing and
// says nothing. "250" is clamped to 100 without a dialog. "1.5x" is refused with the stays-100
// message. After every case the field shows juce::String of the value, for example "100".
TEST_F(TextEditViewTest, ARefusedTextShowsTheParameterValueAgainAndSaysSo)
{
    auto param = MakeParam(0, 100);
    param->SetValue(5, false);
    XTextEditView* view = AddEdit();
    view->SetPot(param.get());
    ViewTest::Pump();
    std::vector<std::string> told;
    // The hook records the title and text of each OK dialog and answers kOK at once, so no dialog
    // waits for a user.
    XDialog::SetAnswerHook(
        [&](XDialog& dialog)
        {
            if (auto* box = dynamic_cast<XOKDialog*>(&dialog))
                told.push_back(std::string(box->GetDialogTitle().CStr()) + ": " + box->GetText().CStr());
            return XDialog::kOK;
        });
    struct Case
    {
        const char* typed;
        double value;
        // An empty string means no dialog is expected; the check compares against an empty vector
        // in that case.
        const char* told; // "" for nothing
    };
    const Case cases[] = {
        {"abc", 5, "Invalid Entry: The entry \"abc\" is not a value this field takes. The value stays 5."},
        {"7", 7, ""},
        {"7", 7, ""},     // the value it has: no change, nothing to say
        {"250", 100, ""}, // clamped to the range, not refused
        {"1.5x", 100,
         "Invalid Entry: The entry \"1.5x\" is not a value this field takes. The value stays 100."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        told.clear();
        Focus(view);
        Type(view, c.typed);
        Key(view, XKeyCode::kReturn);
        ViewTest::Pump();
        EXPECT_DOUBLE_EQ(param->GetValue(), c.value);
        EXPECT_EQ(Text(view), juce::String(c.value).toStdString());
        EXPECT_EQ(told, *c.told == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.told});
    }
    // The hook is cleared because it captures the local vector told by reference, and that vector
    // ends with this test.
    XDialog::SetAnswerHook({});
}

TEST_F(TextEditViewTest, CtrlASelectsTheWholeText)
{
    XMessage block;
    block.AddString("text", "12.5 dB");
    XTextEditView* view = AddEdit(block);
    Edit* edit = view->GetEditor();
    Focus(view);
    // End collapses the selection made by the focus, so the Ctrl+A check starts with nothing
    // selected.
    Key(view, XKeyCode::kEnd);
    ASSERT_FALSE(edit->HasSelection());
    EXPECT_TRUE(Key(view, 'a', XKeyMod::kCtrl));
    EXPECT_EQ(edit->GetSelectionStart().x, 0);
    // "12.5 dB" has seven characters, so Ctrl+A selects columns 0 to 7.
    EXPECT_EQ(edit->GetSelectionEnd().x, 7);
    Type(view, "3");
    EXPECT_EQ(Text(view), "3") << "typing replaces what Ctrl+A selected";
}

// Five insert-and-delete rounds of 6000 characters make ten large entries, and the list is cut
// back to five. Ten one-letter keys make ten entries. Each of these costs exactly kUndoNodeCost,
// so the list stays below its byte limit and keeps all ten.
TEST_F(TextEditViewTest, TheUndoListIsTrimmedOnlyBeyondFiveEntriesAndItsLimit)
{
    XTextEditView* view = AddEdit();
    Edit* edit = view->GetEditor();
    Focus(view);
    const XString big(std::string(6000, 'x').c_str());
    for (int i = 0; i < 5; ++i)
    {
        edit->Insert(-1, big, true);
        edit->DeleteRange(XPoint(0, 0), XPoint(big.Length(), 0), true);
    }
    EXPECT_EQ(edit->CountUndoEntries(), 5) << "five entries survive whatever their size";

    // The second field sits below the first, from 10,40 to 130,62, so the two do not overlap.
    XTextEditView* small = AddEdit(XMessage(), XRect(10, 40, 130, 62));
    Focus(small);
    Type(small, "abcdefghij");
    EXPECT_EQ(small->GetEditor()->CountUndoEntries(), 10) << "cheap entries are all kept";
    EXPECT_EQ(small->GetEditor()->GetUndoBytes(), 10 * Edit::kUndoNodeCost);

    // Alt+Backspace undoes one step at a time.
    Key(small, XKeyCode::kBackspace, XKeyMod::kAlt);
    // Two undo steps remove "j" and "i" from "abcdefghij".
    Key(small, XKeyCode::kBackspace, XKeyMod::kAlt);
    EXPECT_EQ(Text(small), "abcdefgh");
}

// The focus selects all eleven characters. Home followed by five Shift+Right selects "hello", and
// Ctrl+C puts it on the system clipboard as text/plain. End then Ctrl+V appends it, making sixteen
// characters. Shift+Home selects all of them, and Ctrl+X leaves the field empty.
TEST_F(TextEditViewTest, SelectionKeysAndTheGlobalClipboard)
{
    XMessage block;
    block.AddString("text", "hello world");
    XTextEditView* view = AddEdit(block);
    Edit* edit = view->GetEditor();
    Focus(view);
    EXPECT_EQ(edit->GetSelectionEnd().x, 11) << "the focus selects everything";
    Key(view, XKeyCode::kHome);
    for (int i = 0; i < 5; ++i)
        Key(view, XKeyCode::kRight, XKeyMod::kShift);
    EXPECT_EQ(edit->GetSelectionStart().x, 0);
    EXPECT_EQ(edit->GetSelectionEnd().x, 5);
    EXPECT_TRUE(Key(view, 'c', XKeyMod::kCtrl));
    {
        XClipboard clipboard;
        // A nonzero result from Open means the clipboard was opened and its content can be read.
        ASSERT_NE(clipboard.Open(), 0);
        EXPECT_STREQ(clipboard.GetContent()->GetString("text/plain"), "hello");
        clipboard.Close();
    }
    Key(view, XKeyCode::kEnd);
    EXPECT_TRUE(Key(view, 'v', XKeyMod::kCtrl));
    EXPECT_EQ(Text(view), "hello worldhello");
    Key(view, XKeyCode::kHome, XKeyMod::kShift);
    EXPECT_EQ(edit->GetSelectionStart().x, 0);
    EXPECT_EQ(edit->GetSelectionEnd().x, 16);
    EXPECT_TRUE(Key(view, 'x', XKeyMod::kCtrl));
    EXPECT_EQ(Text(view), "");
}

// A field too narrow for its text goes back to the text's start when it loses the keyboard, also
// when the commit shows the parameter's own text (the entry clamped, a name cut to its length).
TEST_F(TextEditViewTest, AFieldLosingTheKeyboardShowsItsTextFromTheStart)
{
    // The field is only 30 pixels wide, so twenty typed digits scroll the text left. Return with
    // twenty digits is clamped to the 100000000 maximum, and the field shows that parameter text.
    // Eight digits fit the range and are kept. Escape brings back "5". In every case the caret and
    // the scroll go back to column 0.
    struct Case
    {
        const char* name;
        const char* typed;
        int32_t key;
        const char* shown;
    };
    const Case cases[] = {
        {"Return, the parameter's text shown", "12345678901234567890", XKeyCode::kReturn, "100000000"},
        {"Return, the entry kept", "99999999", XKeyCode::kReturn, "99999999"},
        {"Escape", "12345678901234567890", XKeyCode::kEscape, "5"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Each case gets a fresh parameter and field, so every one starts from the value 5.
        auto param = MakeParam(0, 100000000);
        param->SetValue(5, false);
        XTextEditView* view = AddEdit(XMessage(), XRect(10, 10, 40, 32));
        view->SetPot(param.get());
        ViewTest::Pump();
        Focus(view);
        Type(view, test.typed);
        // A negative x for column 0 means the text's start lies left of the visible area.
        ASSERT_LT(view->GetEditor()->ColumnToX(0), 0) << "scrolled to the caret while typing";
        Key(view, test.key);
        EXPECT_EQ(Text(view), test.shown);
        EXPECT_EQ(view->GetEditor()->GetCaret().x, 0);
        EXPECT_EQ(view->GetEditor()->ColumnToX(0), 0) << "the text's start is not shown";
        // The field is taken out of root before it is deleted, so root is not left holding it.
        root.RemoveChild(view);
        delete view;
    }
}

// With "readonly, noframe" no frame is drawn. A click is handled but gives no focus. Even after
// FocusChanged(true), letters are not consumed, while Ctrl+C is.
TEST_F(TextEditViewTest, ReadOnlyIgnoresTypingButCopies)
{
    XMessage block;
    block.AddString("text", "fixed");
    block.AddString("style", "readonly, noframe");
    XTextEditView* view = AddEdit(block);
    EXPECT_FALSE(view->GetDrawFrame());
    EXPECT_TRUE(view->GetEditor()->MouseDown(XPoint(5, 5), XView::kButtonLeft));
    EXPECT_EQ(XTextEditView::GetFocusedEditor(), nullptr) << "a click does not even focus it";
    Focus(view);
    EXPECT_FALSE(Key(view, 'a'));
    EXPECT_TRUE(Key(view, 'c', XKeyMod::kCtrl));
    EXPECT_EQ(Text(view), "fixed");
}

// Tab and Shift+Tab go round the fields the user sees and may edit in the field's window, in creation
// order: a field whose box is hidden (itself still visible), a disabled one and one of another window
// are passed over.
TEST_F(TextEditViewTest, TabMovesThroughTheShownEnabledEditViewsOfItsWindowAndWraps)
{
    // Putting root on the desktop gives it a window, which tab moves are tied to.
    root.addToDesktop(0);
    // CountViews covers every live field. The count is taken first because fields from elsewhere
    // may already be in the list.
    const int32_t before = XTextEditView::CountViews();
    std::vector<XTextEditView*> views;
    for (int i = 0; i < 3; ++i)
        views.push_back(AddEdit(XMessage(), XRect(10, 10 + 60 * i, 130, 32 + 60 * i)));
    ASSERT_EQ(XTextEditView::CountViews(), before + 3);
    ASSERT_EQ(XTextEditView::ViewAt(before), views[0]) << "creation order";
    // Between them in the list: a field in a hidden box, a disabled field, a field of another window.
    auto* hiddenBox = new XView(XRect(10, 40, 130, 62));
    root.AddChild(hiddenBox);
    auto* inHiddenBox = new XTextEditView(XRect(0, 0, 120, 22));
    hiddenBox->AddChild(inHiddenBox);
    hiddenBox->Hide();
    ASSERT_TRUE(inHiddenBox->IsVisible()) << "the field itself stays visible";
    XTextEditView* disabled = AddEdit(XMessage(), XRect(10, 100, 130, 122));
    disabled->SetControlEnabled(false);
    XView otherWindow;
    otherWindow.SetFrameXYWH(500, 0, 200, 100);
    otherWindow.addToDesktop(0);
    otherWindow.Show();
    auto* elsewhere = new XTextEditView(XRect(10, 10, 130, 32));
    otherWindow.AddChild(elsewhere);
    ASSERT_TRUE(elsewhere->isShowing());

    // Traced: Tab from views[2] wraps to views[0], and Shift+Tab from views[0] goes back to
    // views[2]. Shift+Tab from views[2] reaches views[1], and Tab from views[1] reaches views[2].
    Focus(views[2]);
    EXPECT_TRUE(Key(views[2], XKeyCode::kTab));
    EXPECT_EQ(XTextEditView::GetFocusedEditor(), views[0]->GetEditor()) << "wraps to the first";
    EXPECT_TRUE(Key(views[0], XKeyCode::kTab, XKeyMod::kShift));
    EXPECT_EQ(XTextEditView::GetFocusedEditor(), views[2]->GetEditor()) << "back to the last";
    Key(views[2], XKeyCode::kTab, XKeyMod::kShift);
    EXPECT_EQ(XTextEditView::GetFocusedEditor(), views[1]->GetEditor());
    Key(views[1], XKeyCode::kTab);
    EXPECT_EQ(XTextEditView::GetFocusedEditor(), views[2]->GetEditor());
    // The focus is released before either window leaves the desktop.
    XTextEditView::GetFocusedEditor()->LoseFocus();
    otherWindow.removeFromDesktop();
    root.removeFromDesktop();
}

// A click on a "numeric,inspinner" field posts kTextEntryRequestMessage to the bound recorder. The
// request names the field and root and carries the numeric, spinner and time flags.
TEST_F(TextEditViewTest, AClickRequestsTheOnScreenEntry)
{
    Recorder recorder("entry");
    recorder.Bind(XTextEditView::kTextEntryRequestMessage);
    XMessage block;
    block.AddString("style", "numeric,inspinner");
    XTextEditView* view = AddEdit(block);
    EXPECT_TRUE(view->Click(XPoint(3, 3)));
    // The request is delivered later, so the message loop is pumped until it arrives or the wait
    // limit passes.
    ASSERT_TRUE(ViewTest::PumpUntil([&] { return !recorder.messages.empty(); }, 5000));
    const XMessage& request = recorder.messages.front();
    EXPECT_EQ(request.GetPointer("textview"), view);
    EXPECT_EQ(request.GetPointer("pView"), &root);
    EXPECT_TRUE(request.GetBool("isNumeric"));
    EXPECT_TRUE(request.GetBool("isInSpinner"));
    EXPECT_FALSE(request.GetBool("isTimeEdit"));
}

// Two kStepUpMessage steps bring the parameter to 2.0. kSetTextMessage with selectAll sets "abc"
// and selects columns 0 to 3.
TEST_F(TextEditViewTest, MessagesSetSelectAndStepTheText)
{
    auto param = MakeParam(0, 10);
    XTextEditView* view = AddEdit();
    view->SetPot(param.get());
    XMessage step(XTextEditView::kStepUpMessage, 0);
    view->MessageReceived(step);
    view->MessageReceived(step);
    EXPECT_DOUBLE_EQ(param->GetValue(), 2.0);

    XMessage set(XTextEditView::kSetTextMessage, 0);
    set.AddString("text", "abc");
    set.AddBool("selectAll", true);
    view->MessageReceived(set);
    EXPECT_EQ(Text(view), "abc");
    EXPECT_EQ(view->GetEditor()->GetSelectionEnd().x, 3);
}

TEST_F(TextEditViewTest, ADoubleClickSelectsAllAndADragSelectsARange)
{
    XMessage block;
    block.AddString("text", "abcdefgh");
    XTextEditView* view = AddEdit(block);
    Edit* edit = view->GetEditor();
    // A press and a release give the focus, but unlike FocusChanged(true) they select nothing.
    edit->MouseDown(XPoint(1, 5), XView::kButtonLeft);
    edit->MouseUp(XPoint(1, 5), XView::kButtonLeft);
    EXPECT_EQ(XTextEditView::GetFocusedEditor(), edit);
    EXPECT_FALSE(edit->HasSelection()) << "a single click places the caret";
    // The second press of a double click, as the toolkit delivers it once it has matched the two
    // presses (by their event times, not the wall clock).
    const juce::Point<float> at(1.0f, 5.0f);
    const juce::Time when = juce::Time::getCurrentTime();
    // The event is built with a click count of 2 and the same time for the press and the event,
    // and it is handed straight to the editor.
    edit->mouseDoubleClick(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                            edit, edit, when, at, when, 2, false));
    EXPECT_EQ(edit->GetSelectionStart().x, 0) << "a double click selects all";
    EXPECT_EQ(edit->GetSelectionEnd().x, 8);
    // The pixel x of column 5 makes the drag end between "e" and "f", so columns 0 to 5 are
    // selected.
    const int32_t x = edit->ColumnToX(5);
    edit->MouseDown(XPoint(1, 5), XView::kButtonLeft);
    edit->MouseMoved(XPoint(x, 5), XView::kButtonLeft);
    edit->MouseUp(XPoint(x, 5), XView::kButtonLeft);
    EXPECT_EQ(edit->GetSelectionStart().x, 0);
    EXPECT_EQ(edit->GetSelectionEnd().x, 5);
}

// The clip view sits one pixel inside the frame, and the editor fills the clip view from its own
// origin. A 50 by 20 frame gives a clip of 1,1 to 49,19 and an editor of 48 by 18. A 190 by 30
// frame gives an editor of 188 by 28.
TEST_F(TextEditViewTest, TheEditorFollowsTheFrameInsideAOnePixelInset)
{
    XTextEditView* view = AddEdit();
    view->SetFrame(XRect(10, 10, 60, 30));
    EXPECT_EQ(view->GetClipView()->GetFrame(), XRect(1, 1, 49, 19));
    EXPECT_EQ(view->GetEditor()->GetFrame(), XRect(0, 0, 48, 18));
    view->SetFrame(XRect(10, 10, 200, 40));
    EXPECT_EQ(view->GetEditor()->GetFrame(), XRect(0, 0, 188, 28));
}

TEST_F(TextEditViewTest, ATransparentFieldShowsItsOwnBackColourWhateverViewsCameBefore)
{
    // A view made after one that read a black back colour from its description.
    XMessage black;
    black.AddColor("backcolor", XRGB(0, 0, 0, 255));
    // A temporary view reads a black back colour first, so the check fails if that colour carries
    // over to fields made later.
    XView().ReadAttributes(black);
    const XRGB back(20, 160, 90, 255);
    XTextEditView* view = AddEdit();
    view->SetBackColor(back);
    view->SetTransparent(true);
    // ApplyStyle comes after the colour and transparency setters so the drawing uses both.
    view->ApplyStyle();
    root.setSize(140, 40);
    const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
    // Inside the one-pixel inset, clear of the text.
    EXPECT_EQ(WidgetTest::Pixel(picture, 10 + 3, 10 + 3), WidgetTest::Colour(back));
}

// Three thousand random keys with random modifiers are sent to the field. After each one, the
// caret must lie within the text and the selection must be ordered and inside it.
TEST_F(TextEditViewTest, RandomKeysNeverBreakTheEditor)
{
    XTextEditView* view = AddEdit();
    // The fixed seed makes each run send the same keys.
    juce::Random random(640);
    const int32_t specials[] = {XKeyCode::kLeft,      XKeyCode::kRight,  XKeyCode::kHome, XKeyCode::kEnd,
                                XKeyCode::kBackspace, XKeyCode::kDelete, XKeyCode::kUp,   XKeyCode::kPageDown,
                                XKeyCode::kEscape,    XKeyCode::kReturn, XKeyCode::kTab};
    const XKeyInfo modifiers[] = {0, XKeyMod::kShift, XKeyMod::kAlt, XKeyMod::kCtrl};
    for (int i = 0; i < 3000; ++i)
    {
        // Escape, Return and Tab can take the focus away, so it is given back before the next key.
        if (XTextEditView::GetFocusedEditor() != view->GetEditor())
            Focus(view);
        // One key in four is drawn from the eleven special keys; the rest are any code from 0 to
        // 255.
        const int32_t key = random.nextInt(4) == 0 ? specials[random.nextInt(11)] : random.nextInt(256);
        Key(view, key, modifiers[random.nextInt(4)]);
        Edit* edit = view->GetEditor();
        const int32_t length = edit->GetText().Length();
        ASSERT_GE(edit->GetCaret().x, 0);
        ASSERT_LE(edit->GetCaret().x, length);
        ASSERT_LE(edit->GetSelectionStart().x, edit->GetSelectionEnd().x);
        ASSERT_LE(edit->GetSelectionEnd().x, length);
    }
}

TEST_F(TextEditViewTest, TheFieldIsDrawnInTheSkin)
{
    // The test is skipped unless the built skin's tables load.
    if (!WidgetTest::UseBuiltSkin() || !SkinTestSupport::LoadSkinTables(SkinTestSupport::BuiltSystemFolder()))
        GTEST_SKIP() << "the skin is not built";
    root.SetBackColor(GetColorDictionary().GetColor("windowBackground"));
    XMessage block;
    block.AddString("text", "Output 1");
    XTextEditView* view = AddEdit(block);
    XTextEditView* focused = AddEdit(XMessage(), XRect(10, 40, 130, 62));
    focused->SetText("selected text");
    Focus(focused);
    ViewTest::Pump();
    root.setSize(140, 70);
    const juce::Image picture = GuiTestSupport::TakeScreenshot(root, "TextEditView");
    ASSERT_TRUE(picture.isValid());
    const juce::Image field = WidgetTest::Render(*view->GetEditor());
    // The editor is rendered alone, and a pixel near its top right must match the editor's back
    // colour.
    EXPECT_EQ(WidgetTest::Pixel(field, field.getWidth() - 2, 2),
              WidgetTest::Colour(view->GetEditor()->GetBackColor()));
}

} // namespace XTextEditViewTests
