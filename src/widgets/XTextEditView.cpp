/*
 * A single-line text field made of an outer control, a transparent clip view inset inside it, and
 * an inner editor that holds the text, caret, selection and undo list. Keys and mouse events reach
 * the editor, which edits its text, emits the owner's textChanged signal on each change and hands
 * messages to the owner through DeliverToOwner. The owner turns those messages into parameter
 * writes, commit notifications and a refusal dialog. State shared by all fields sits in the
 * anonymous namespace: the live views in tab order, the one focused editor, the caret blink phase
 * and the drag anchor. A time-edit mode treats the text as numeric fields split by separators,
 * selecting, typing into and stepping one field at a time, and losing focus commits any modified
 * text to the parameter before CommitText runs.
 */
#include "widgets/XTextEditView.h"

#include "core/FloatParam.h"
#include "core/XApplication.h"
#include "core/XClipboard.h"
#include "core/XKeyPress.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "gui/DescriptionItems.h"
#include "gui/XCanvas.h"
#include "gui/XColorDictionary.h"
#include "gui/XControl.h"
#include "gui/XFont.h"
#include "gui/XOKDialog.h"
#include "gui/XPopupWindow.h"
#include "gui/XStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// Gap on every side between the outer view's edge and the clip view; LayoutChildren takes twice
// this off the width and the height.
constexpr int32_t kEditorFocusInset = 1;
// Pixels added past the end column on the right edge of the selection rectangle.
constexpr int32_t kSelectionExtra = 2;
// Alpha used when filling the selection with the highlight back colour, so the text under it still
// shows.
constexpr uint8_t kSelectionAlpha = 128;
// Brightness percentages given to ScaleBrightness when the owning field is disabled: one for the
// text colour, one for the background.
constexpr double kDisabledForePercent = 50.0;
constexpr double kDisabledBackPercent = 90.0;
// When a dimmed text colour's red channel is below this limit, DisabledFore lifts all channels by
// up to kDarkLift.
constexpr int kDarkRedLimit = 31;
constexpr int kDarkLift = 100;
constexpr const char* kClipboardType = "text/plain";
// Compared against the lower-cased full parameter path in Click to flag a date spinner.
constexpr const char* kTimePathPrefix = "time\\";
// Item name under which kEntryRefusedMessage carries the text that was turned down.
constexpr const char* kEntryItem = "entry";

// Process-wide editing state: the views in creation order, the focused editor, the caret blink
// phase and the drag anchor. GUI thread only.
std::vector<XTextEditView*>& AllViews()
{
    // Function-local static, so it is built on first use. Build appends each view and the
    // destructor removes it, so the order is creation order, which MoveFocusToSibling uses as tab
    // order.
    static std::vector<XTextEditView*> views;
    return views;
}
// At most one editor is focused at a time. FocusViewChanged(true) sets it; focus loss and either
// destructor clear it. Caret moves, key handling, blinking and drawing all check it.
XTextEditView::XTextEdit* focusedEditor = nullptr;
// One blink phase for all editors, toggled by the focused editor's caret timer.
bool caretVisible = false;
// Column where a mouse press began; MouseMoved selects between it and the pointer.
XPoint dragAnchor;

bool HasShift(XKeyInfo modifiers)
{
    return (modifiers & XKeyMod::kShift) != 0;
}
bool HasCtrl(XKeyInfo modifiers)
{
    return (modifiers & XKeyMod::kCtrl) != 0;
}
bool HasAlt(XKeyInfo modifiers)
{
    return (modifiers & XKeyMod::kAlt) != 0;
}

/** The symbol over a digit on a US keyboard. */
char ShiftedDigit(char digit)
{
    // Indexed by digit - '0', so only '0' to '9' may be passed; HandleCharacter checks the range
    // before calling.
    static const char symbols[] = ")!@#$%^&*(";
    return symbols[digit - '0'];
}

/** Whether the parameter cannot read the text as a value at all (a number field given letters), as
    opposed to a value it turned down or already had. */
bool IsUnreadableEntry(XParam* param, const char* text)
{
    // Only a FloatParam can call an entry unreadable; for any other parameter type this returns
    // false and no refusal dialog follows.
    const auto* number = dynamic_cast<const FloatParam*>(param->GetSelf());
    double value = 0.0;
    return number != nullptr && !number->ReadEntry(text, value);
}

// Dims a colour, then brightens very dark results so they stay visible, lifting all three channels
// by the same amount, capped so the largest reaches at most 255. Example: a scaled (10, 20, 200)
// has largest 200, so lift = min(100, 55) = 55, giving (65, 75, 255).
XRGB DisabledFore(XRGB colour)
{
    colour.ScaleBrightness(kDisabledForePercent);
    if (colour.r < kDarkRedLimit)
    {
        const int largest = std::max({colour.r, colour.g, colour.b});
        const int lift = std::min(kDarkLift, 255 - largest);
        colour.r = static_cast<uint8_t>(colour.r + lift);
        colour.g = static_cast<uint8_t>(colour.g + lift);
        colour.b = static_cast<uint8_t>(colour.b + lift);
    }
    return colour;
}
} // namespace

// The outer view ------------------------------------------------------------------------------------

XTextEditView::XTextEditView() : XTextEditView(XRect(0, 0, 100, 100)) {}

// The base control gets an empty label; Build then sets colours and creates the children.
XTextEditView::XTextEditView(const XRect& frame) : XControl(frame, "", nullptr)
{
    Build();
}

// Sets the edit colours, creates the clip view and editor, lays them out and registers the view
// for tab order.
void XTextEditView::Build()
{
    XColorDictionary& colours = GetColorDictionary();
    SetForeColor(colours.GetColor("editTextFore"));
    SetBackColor(colours.GetColor("editTextBack"));

    // The clip view is placed inset by kEditorFocusInset and the editor fills it, so text scrolled
    // past either edge is cut off at the clip view.
    clipView = new XView();
    clipView->SetLabel(XString("clipping child"), false);
    // It only clips: the editor, or under a transparent editor the field's own background, shows
    // through (an opaque clip view paints whatever back colour the last description read left).
    clipView->SetTransparent(true);
    // The editor keeps this view as its owner to emit the owner's signals and deliver messages to
    // it.
    editor = new XTextEdit(this);
    editor->SetLabel(XString("edit_box"), false);
    // Default highlight colours; ReadAttributes may replace them.
    editor->SetHighlightColors(colours.GetColor("editTextHighlight"),
                               colours.GetColor("editTextHighlightBack"));
    // The frame hook (LayoutChildren) places both children; resize masks would move them twice.
    AddChild(clipView);
    clipView->AddChild(editor);
    // LayoutChildren needs both children and returns early while clipView is still null.
    LayoutChildren();
    AllViews().push_back(this);
}

// Unregisters the view and drops the global focus if this view's editor held it, so no later
// lookup reaches a destroyed editor.
XTextEditView::~XTextEditView()
{
    auto& views = AllViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
    if (focusedEditor == editor)
        focusedEditor = nullptr;
}

// Example: a 100 x 20 field gives width 98 and height 18, so the clip view gets (1, 1, 99, 19) and
// the editor (0, 0, 98, 18) in clip coordinates. A field under 2 pixels clamps both sizes to 0.
void XTextEditView::LayoutChildren()
{
    if (clipView == nullptr)
        return;
    const int32_t width = std::max(0, GetWidth() - 2 * kEditorFocusInset);
    const int32_t height = std::max(0, GetHeight() - 2 * kEditorFocusInset);
    clipView->SetFrame(
        XRect(kEditorFocusInset, kEditorFocusInset, kEditorFocusInset + width, kEditorFocusInset + height));
    editor->SetFrame(XRect(0, 0, width, height));
}

void XTextEditView::SetText(const XString& text)
{
    SetTextValue(text, true);
}

void XTextEditView::SetTextValue(const XString& text, bool recordUndo)
{
    if (editor == nullptr)
        return;
    // The flag is put back to its earlier value rather than cleared, so a nested call does not end
    // an outer call's flag.
    const bool wasSetting = settingText;
    settingText = true;
    SetTextValueNow(text, recordUndo);
    settingText = wasSetting;
}

// Empty text always clears and emits textChanged here, because Clear emits nothing. Text equal to
// the current text returns without touching the caret, selection or undo list. Otherwise Clear
// puts the caret at 0 and Insert at the caret emits textChanged through SetTextChanged and records
// undo if asked.
void XTextEditView::SetTextValueNow(const XString& text, bool recordUndo)
{
    if (text.IsEmpty())
    {
        editor->Clear();
        textChanged.Emit(editor->GetText(), this);
        return;
    }
    if (text == editor->GetText())
        return;
    editor->Clear();
    editor->Insert(-1, text, recordUndo);
}

XString XTextEditView::GetText() const
{
    return editor != nullptr ? editor->GetText() : XString();
}

void XTextEditView::SelectAll()
{
    if (editor != nullptr)
        editor->SetSelection(XPoint(0, 0), XPoint(editor->GetText().Length(), 0), true);
}

void XTextEditView::StepField(bool up, int32_t amount)
{
    if (editor != nullptr)
        editor->StepTimeField(up, amount);
}

// Sends kTextCommittedMessage through Invoke, emits textCommitted, then ends editing when this
// editor still holds key focus. committing stays true across that call, so when the editor's
// focus-loss path runs it skips calling CommitText again.
void XTextEditView::CommitText()
{
    XMessage message(kTextCommittedMessage, 0);
    message.AddPointer("texteditview", this);
    Invoke(&message);
    const XString text = GetText();
    textCommitted.Emit(text, this);
    if (editor != nullptr && editor->HasKeyFocus() && focusedEditor == editor)
    {
        committing = true;
        editor->FocusChanged(false);
        committing = false;
    }
    // With click-only focusing, this makes the next click after a commit again only focus the
    // field.
    if (editor != nullptr)
        editor->ClearClickedSinceCommit();
}

bool XTextEditView::AcceptsChar(char)
{
    // Every character passes here; HandleCharacter asks before inserting and still applies its own
    // numeric and time-edit filters.
    return true;
}

void XTextEditView::SetClickOnlyFocuses(bool flag)
{
    if (editor != nullptr)
        editor->SetClickOnlyFocuses(flag);
}

void XTextEditView::SetTimeEdit(bool flag)
{
    if (editor != nullptr)
        editor->SetTimeEdit(flag);
}

int32_t XTextEditView::CountViews()
{
    return static_cast<int32_t>(AllViews().size());
}

XTextEditView* XTextEditView::ViewAt(int32_t index)
{
    auto& views = AllViews();
    // Indices outside 0 to count - 1 give nullptr.
    return index >= 0 && index < static_cast<int32_t>(views.size()) ? views[static_cast<size_t>(index)]
                                                                    : nullptr;
}

XTextEditView::XTextEdit* XTextEditView::GetFocusedEditor()
{
    return focusedEditor;
}

// The editor draws the text, so colours, justification, transparency and font are copied from the
// outer control to it after each style pass.
void XTextEditView::ApplyStyle()
{
    XControl::ApplyStyle();
    if (editor == nullptr)
        return;
    editor->SetBackColor(GetBackColor());
    editor->SetForeColor(GetForeColor());
    editor->SetJustification(GetJustification());
    editor->SetTransparent(IsTransparent());
    editor->SetFont(GetFont());
}

void XTextEditView::SizeChanged(int32_t dw, int32_t dh)
{
    XControl::SizeChanged(dw, dh);
    LayoutChildren();
}

void XTextEditView::FocusViewChanged(bool focused)
{
    if (editor != nullptr)
        editor->FocusViewChanged(focused);
}

// The highlight defaults to the field's colours swapped. Each style flag is ORed with the editor's
// current one, so a description can set password, read-only, numeric or in-spinner but never clear
// them.
void XTextEditView::ReadAttributes(XMessage& block)
{
    XControl::ReadAttributes(block);
    XRGB highlightText = GetBackColor();
    XRGB highlightBack = GetForeColor();
    block.FindColor("hiliteforecolor", highlightText);
    block.FindColor("hilitebackcolor", highlightBack);
    editor->SetHighlightColors(highlightText, highlightBack);

    const char* initial = nullptr;
    if (block.FindString("text", initial) == 0)
        SetTextValue(XString(initial), true);

    if (DescriptionItems::HasStyleWord(block, "noframe"))
        drawFrame = false;
    if (DescriptionItems::HasStyleWord(block, "simpleframe"))
        simpleFrame = true;
    editor->SetStyleFlags(DescriptionItems::HasStyleWord(block, "password") || editor->IsPassword(),
                          DescriptionItems::HasStyleWord(block, "readonly") || editor->IsReadOnly(),
                          DescriptionItems::HasStyleWord(block, "numeric") || editor->IsNumeric(),
                          DescriptionItems::HasStyleWord(block, "inspinner") || editor->IsInSpinner());
    editor->SetFont(GetFont());
    // Applied after any "text" item, so a bound parameter's text replaces it.
    if (XParam* param = GetPot())
        SetTextValue(param->GetText(), true);
    // "defaultFocus" is accepted and has no effect.
}

// Only the background is erased here; the editor child draws the text, selection and caret.
void XTextEditView::Draw(XCanvas& canvas)
{
    if (!IsVisible())
        return;
    PrepareCanvas(canvas);
    if (XStyle* style = GetStyle())
        style->EraseBackground(GetBounds(), canvas);
}

bool XTextEditView::HandleKeyPress(int32_t keyCode, XKeyInfo& modifiers)
{
    return editor != nullptr && editor->HandleKeyPress(keyCode, modifiers);
}

// On a touch device an enabled field posts a text-entry request to the application, carrying the
// window, this view, the editor's mode flags and any parameter. It returns true either way, so the
// click goes no further.
bool XTextEditView::Click(const XPoint&)
{
    if (HasTouch() && IsEnabled())
    {
        XMessage request(kTextEntryRequestMessage, 0);
        request.AddPointer("pView", GetWindow());
        request.AddPointer("textview", this);
        request.AddBool("isNumeric", editor->IsNumeric());
        request.AddBool("isInSpinner", editor->IsInSpinner());
        request.AddBool("isTimeEdit", editor->IsTimeEdit());
        XParam* param = GetPot();
        if (param != nullptr)
        {
            request.AddPointer("param", param);
            // Flags a date spinner only for spinner or time fields whose parameter path starts
            // with "time\" in any letter case.
            if ((editor->IsInSpinner() || editor->IsTimeEdit()) &&
                param->GetFullPath().ToLower().StartsWith(kTimePathPrefix))
                request.AddBool("isDateSpinner", true);
        }
        if (XApplication* application = GetApplication())
            application->PostMessage(&request);
    }
    return true;
}

void XTextEditView::FocusChanged(bool focused)
{
    if (editor != nullptr)
        editor->FocusChanged(focused);
}

bool XTextEditView::TakesTabFrom(const juce::Component& window) const
{
    // Shown takes every view round it into account: a field of a unit not chosen stays visible
    // itself while its box is hidden.
    return getTopLevelComponent() == &window && isShowing() && isEnabled() && IsEnabled();
}

// Walks the registered views cyclically from this one, skipping itself, and focuses the first that
// can take tab here. Example: with 4 views and this at index 1, forwards tries 2, 3, 0 and
// backwards tries 0, 3, 2. When this view is not registered or no candidate qualifies, focus moves
// by the toolkit's own order.
void XTextEditView::MoveFocusToSibling(bool backwards)
{
    auto& views = AllViews();
    const auto found = std::find(views.begin(), views.end(), this);
    if (found != views.end())
    {
        const size_t count = views.size();
        const size_t index = static_cast<size_t>(found - views.begin());
        const juce::Component* window = getTopLevelComponent();
        for (size_t step = 1; step < count; ++step)
        {
            XTextEditView* next = views[backwards ? (index + count - step) % count : (index + step) % count];
            if (next->TakesTabFrom(*window))
            {
                next->FocusChanged(true);
                return;
            }
        }
    }
    // JUCE's own keyboard-focus move among the siblings.
    moveKeyboardFocusToSibling(!backwards);
}

void XTextEditView::MessageReceived(XMessage& message)
{
    const uint32_t code = message.GetWhat();
    if (editor == nullptr)
    {
        XControl::MessageReceived(message);
        return;
    }
    switch (code)
    {
    // Moves the bound parameter one step up or down; fields without a parameter ignore the
    // message.
    case kStepUpMessage:
    case kStepDownMessage:
        if (XParam* param = GetPot())
            param->StepBy(code == kStepUpMessage ? 1 : -1, true);
        return;
    case kCommitToParamMessage:
        // Skipped when the field is disabled by its parameter, so a disabled field's text is never
        // written back.
        if (XParam* param = GetPot(); param != nullptr && !IsDisabledByParam())
        {
            const XString entered = GetText();
            if (!param->ChangeText(entered.CStr(), true))
            {
                // The field shows the value again; an entry that is no value at all is said to be
                // refused, once the commit (often a focus change) is over.
                param->Notify(XMsgCode::kParamValueSet);
                // Only text the number parameter cannot read at all leads to a dialog; other
                // refusals just show the value again.
                if (IsUnreadableEntry(param, entered.CStr()))
                {
                    XMessage refusal(kEntryRefusedMessage, 0);
                    refusal.AddString(kEntryItem, entered.CStr());
                    // Posted rather than shown at once, so the modal dialog opens after the
                    // current message handling returns.
                    PostMessage(&refusal);
                }
            }
        }
        return;
    case kEntryRefusedMessage:
        ShowRefusedEntry(XString(message.GetString(kEntryItem)));
        return;
    // The editor sends this on every selection change; returning here keeps it from the base
    // class.
    case kSelectionChangedMessage:
        return;
    case kSelectAllMessage:
        SelectAll();
        // A hidden field has its text selected without taking focus.
        if (IsVisible())
            FocusChanged(true);
        return;
    case kSetTextMessage:
    {
        // Replaces the text with undo recorded; an optional "selectAll" item also selects all of
        // it.
        SetText(XString(message.GetString("text")));
        bool selectAll = false;
        if (message.FindBool("selectAll", selectAll) == 0 && selectAll)
            SelectAll();
        Invalidate();
        editor->Invalidate();
        return;
    }
    default:
        XControl::MessageReceived(message);
    }
}

// Shows the refused entry beside the field's current text in a modal OK dialog over the window.
void XTextEditView::ShowRefusedEntry(const XString& entry)
{
    XString text;
    text.Format(kEntryRefusedFormat, entry.CStr(), GetText().CStr());
    XView* window = GetWindow();
    XOKDialog dialog(XString(kEntryRefusedTitle), text, window, nullptr, XString("OK"));
    dialog.RunModal(window, 0);
}

// Value changes of this field's own parameter rewrite the text, preferring the application's menu
// label for the value and using the parameter's text only when there is no application. Other
// codes and other parameters go to the base class.
void XTextEditView::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if ((code == static_cast<int32_t>(XMsgCode::kParamValueSet) ||
         code == static_cast<int32_t>(XMsgCode::kParamChangedByUser)) &&
        param != nullptr && param == GetPot())
    {
        XApplication* application = GetApplication();
        const XString label = application != nullptr
                                  ? application->GetParamMenuLabel(param, param->GetValue())
                                  : param->GetText();
        SetTextValue(label, true);
        return;
    }
    XControl::ParamChanged(code, param, key);
}

// The editor ----------------------------------------------------------------------------------------

XTextEditView::XTextEdit::XTextEdit(XTextEditView* ownerView) : XViewPort(XRect(0, 0, 1, 1)), owner(ownerView)
{
}

// Drops the global focus if it still points here.
XTextEditView::XTextEdit::~XTextEdit()
{
    if (focusedEditor == this)
        focusedEditor = nullptr;
}

// Replaces all four flags at once.
void XTextEditView::XTextEdit::SetStyleFlags(bool isPassword, bool isReadOnly, bool isNumeric,
                                             bool isInSpinner)
{
    password = isPassword;
    readOnly = isReadOnly;
    numeric = isNumeric;
    inSpinner = isInSpinner;
}

void XTextEditView::XTextEdit::SetHighlightColors(const XRGB& textColour, const XRGB& back)
{
    highlightText = textColour;
    highlightBack = back;
}

void XTextEditView::XTextEdit::ApplyStyle()
{
    XViewPort::ApplyStyle();
    // Asks again on each style pass for the editor to take keyboard focus.
    setWantsKeyboardFocus(true);
}

void XTextEditView::XTextEdit::SizeChanged(int32_t dw, int32_t dh)
{
    XViewPort::SizeChanged(dw, dh);
    // After a resize the caret might fall outside the visible width, so the scroll is redone.
    ScrollCaretIntoView();
}

bool XTextEditView::XTextEdit::IsSeparator(char ch)
{
    // These four characters split the text into fields in time-edit mode.
    return ch == ':' || ch == '.' || ch == ',' || ch == ';';
}

// Width in pixels of the first count characters, measured as stars for password fields. It gives 0
// with no font or a count of 0 or less, and caps count at the text length.
int32_t XTextEditView::XTextEdit::TextWidth(int32_t count) const
{
    XFont* font = GetFont();
    if (font == nullptr || count <= 0)
        return 0;
    count = std::min(count, text.Length());
    if (password)
    {
        XString stars;
        for (int32_t i = 0; i < count; ++i)
            stars += '*';
        return font->GetStringWidth(stars);
    }
    return font->GetStringWidth(text.Left(count));
}

int32_t XTextEditView::XTextEdit::ColumnToX(int32_t column) const
{
    // The scroll offset is 0 or negative once ScrollCaretIntoView has run, so adding it shifts
    // columns left as text scrolls.
    return TextWidth(column) + GetScrollPosition().x;
}

// Finds the gap nearest the pointer: it measures each prefix until one reaches point.x and picks
// whichever side of that character is closer. Example: characters 10 pixels wide, no scroll, x =
// 14 gives right edge 20, half 5 and distance 6, so column 1; x = 16 gives distance 4, so column
// 2. Points past the text give the text length.
int32_t XTextEditView::XTextEdit::PointToColumn(const XPoint& point) const
{
    const int32_t length = text.Length();
    const int32_t offset = GetScrollPosition().x;
    int32_t previousRight = offset;
    for (int32_t prefix = 1; prefix <= length; ++prefix)
    {
        const int32_t right = TextWidth(prefix) + offset;
        if (right >= point.x)
        {
            const int32_t width = right - previousRight;
            const int32_t half = (width + 1) / 2;
            return half > right - point.x ? prefix : prefix - 1;
        }
        previousRight = right;
    }
    return length;
}

XRect XTextEditView::XTextEdit::CaretRect() const
{
    const int32_t x = ColumnToX(caret.x);
    // One pixel wide at the caret column, the full editor height.
    return XRect(x, 0, x + 1, GetHeight());
}

XRect XTextEditView::XTextEdit::SelectionRect() const
{
    // An empty rectangle when there is no selection.
    if (!HasSelection())
        return XRect();
    return XRect(ColumnToX(selectionStart.x), 0, ColumnToX(selectionEnd.x) + kSelectionExtra, GetHeight());
}

// Scrolls so the caret lands at least kScrollMargin inside whichever edge it crossed, and never
// past the start. Example: a 100-wide editor at offset 0 with the caret at x 130 scrolls to -30 -
// kScrollMargin; a caret at x -20 with offset -50 scrolls to -30 + kScrollMargin, capped at 0.
void XTextEditView::XTextEdit::ScrollCaretIntoView()
{
    const int32_t x = ColumnToX(caret.x);
    const int32_t visibleWidth = GetWidth();
    const int32_t offset = GetScrollPosition().x;
    int32_t target = offset;
    if (x < 0)
        target = offset - x + kScrollMargin;
    else if (x >= visibleWidth)
        target = offset - (x - visibleWidth) - kScrollMargin;
    target = std::min(target, 0);
    if (target != offset)
        ScrollTo(target, 0);
}

void XTextEditView::XTextEdit::SetSelection(XPoint start, XPoint end, bool scroll)
{
    if (start.y > end.y || (start.y == end.y && start.x > end.x))
        std::swap(start, end);
    const int32_t length = text.Length();
    auto clamp = [length](XPoint& point)
    {
        if (point.y < 0)
            point.x = 0;
        else if (point.y > 0)
            point.x = length;
        else
            point.x = std::clamp(point.x, 0, length);
        point.y = 0;
    };
    clamp(start);
    clamp(end);
    if (end.x < start.x)
        end = start;

    // Old caret and selection areas are repainted before the fields change, so their old pixels
    // are cleared.
    if (!HasSelection())
        RepaintRect(CaretRect());
    RepaintRect(SelectionRect());

    // Setting the same selection again only puts the caret at its start and scrolls, even when
    // scroll is false, and sends no selection message.
    if (start == selectionStart && end == selectionEnd)
    {
        caret = start;
        ScrollCaretIntoView();
        return;
    }
    // The caret goes to the end that moved: when the start is unchanged it goes to the new end,
    // otherwise to the new start.
    caret = start == selectionStart ? end : start;
    selectionStart = start;
    selectionEnd = end;
    if (scroll)
        ScrollCaretIntoView();
    RepaintRect(SelectionRect());
    DeliverToOwner(kSelectionChangedMessage);
}

// Does nothing unless this editor holds the global focus. The caret is clamped to 0 to the text
// length, and the union of old and new caret rectangles is repainted.
void XTextEditView::XTextEdit::MoveCaretBy(int32_t n)
{
    if (focusedEditor != this)
        return;
    const XRect before = CaretRect();
    caret.x = std::clamp(caret.x + n, 0, text.Length());
    ScrollCaretIntoView();
    RepaintRect(before.Union(CaretRect()));
}

// Every change made through editing passes here so the owner's textChanged signal fires with the
// new text.
void XTextEditView::XTextEdit::SetTextChanged(const XString& newText)
{
    text = newText;
    owner->textChanged.Emit(text, owner);
}

// A negative position inserts at the caret. The caret moves forward by the inserted length from
// where it was and is clamped; undo records the inserted range with no saved text, so undoing it
// is a delete.
void XTextEditView::XTextEdit::Insert(int32_t position, const XString& inserted, bool recordUndo)
{
    if (position < 0)
        position = caret.x;
    position = std::clamp(position, 0, text.Length());
    SetTextChanged(text.Splice(position, 0, inserted.CStr()));
    caret.x += inserted.Length();
    caret.x = std::clamp(caret.x, 0, text.Length());
    if (recordUndo)
        PushUndo(UndoNode::kInsertion, XPoint(position, 0), XPoint(position + inserted.Length(), 0),
                 XString());
    if (focusedEditor == this)
        ScrollCaretIntoView();
    Invalidate();
}

// The deleted text is read into the undo entry before the splice removes it. The selection
// collapses at the start of the range, and the text is marked modified.
void XTextEditView::XTextEdit::DeleteRange(XPoint from, XPoint to, bool recordUndo)
{
    if (from.x > to.x)
        std::swap(from, to);
    const int32_t length = text.Length();
    from.x = std::clamp(from.x, 0, length);
    to.x = std::clamp(to.x, 0, length);
    if (recordUndo)
        PushUndo(UndoNode::kDeletion, from, to, text.Sub(from.x, to.x));
    caret = XPoint(from.x, 0);
    SetSelection(caret, caret, true);
    modified = true;
    SetTextChanged(text.Splice(from.x, to.x - from.x, ""));
    ScrollCaretIntoView();
    Invalidate();
}

void XTextEditView::XTextEdit::DeleteForward()
{
    if (HasSelection())
        DeleteRange(selectionStart, selectionEnd, true);
    else if (caret.x < text.Length())
        DeleteRange(caret, XPoint(caret.x + 1, 0), true);
    // Marks the text modified even when there was nothing to delete.
    modified = true;
}

void XTextEditView::XTextEdit::DeleteBackward()
{
    if (HasSelection())
        DeleteRange(selectionStart, selectionEnd, true);
    else if (caret.x > 0)
        DeleteRange(XPoint(caret.x - 1, 0), caret, true);
    modified = true;
}

// Resets text, caret, selection and scroll without emitting textChanged or recording undo.
void XTextEditView::XTextEdit::Clear()
{
    text = XString();
    caret = XPoint();
    selectionStart = selectionEnd = XPoint();
    ScrollTo(0, 0);
    Invalidate();
}

// The newest entry goes to the front. An undoLimit of 0 turns recording off. At most one oldest
// entry is dropped per push, and only once the list holds more than kUndoKeptEntries and the byte
// total is over undoLimit.
void XTextEditView::XTextEdit::PushUndo(int32_t kind, const XPoint& start, const XPoint& end,
                                        const XString& deleted)
{
    if (undoLimit == 0)
        return;
    UndoNode node;
    node.kind = kind;
    node.start = start;
    node.end = end;
    node.text = deleted;
    undoBytes += kUndoNodeCost + deleted.Length();
    undoList.insert(undoList.begin(), node);
    if (static_cast<int32_t>(undoList.size()) > kUndoKeptEntries && undoBytes > undoLimit)
    {
        undoBytes -= kUndoNodeCost + undoList.back().text.Length();
        undoList.pop_back();
    }
}

void XTextEditView::XTextEdit::ClearUndo()
{
    undoList.clear();
    undoBytes = 0;
}

// Undoes an insertion by deleting its range and a deletion by re-inserting its saved text. Neither
// records undo. The caret is set first so that Insert leaves it just after the restored text.
void XTextEditView::XTextEdit::UndoEntry(const UndoNode& node)
{
    if (node.kind == UndoNode::kInsertion)
    {
        DeleteRange(node.start, node.end, false);
    }
    else
    {
        caret = XPoint(node.start.x, 0);
        Insert(node.start.x, node.text, false);
    }
}

// Undoes only the newest entry. A time edit then shows the text saved when focus arrived.
void XTextEditView::XTextEdit::UndoStep()
{
    if (undoList.empty())
        return;
    const UndoNode node = undoList.front();
    undoList.erase(undoList.begin());
    undoBytes -= kUndoNodeCost + node.text.Length();
    UndoEntry(node);
    if (timeEdit)
        SetTextChanged(savedText);
}

// Replays every entry, newest first, then in time edits restores the saved text. The caret is
// clamped to the resulting length.
void XTextEditView::XTextEdit::Revert()
{
    const std::vector<UndoNode> entries = undoList;
    undoList.clear();
    for (const UndoNode& node : entries)
        UndoEntry(node);
    if (timeEdit)
        SetTextChanged(savedText);
    ClearUndo();
    caret.x = std::min(caret.x, text.Length());
    Invalidate();
}

void XTextEditView::XTextEdit::Copy()
{
    XClipboard clipboard;
    // Nothing is copied when Open returns 0.
    if (clipboard.Open() == 0)
        return;
    if (XMessage* content = clipboard.GetContent())
    {
        content->MakeEmpty();
        // Replaces the clipboard content with the selected range only, which is empty when there
        // is no selection.
        content->AddString(kClipboardType, text.Sub(selectionStart.x, selectionEnd.x).CStr());
    }
    clipboard.Close();
}

void XTextEditView::XTextEdit::Cut()
{
    Copy();
    // With no selection this deletes the character after the caret.
    DeleteForward();
}

void XTextEditView::XTextEdit::Paste()
{
    // Any selection is deleted first, even if the clipboard then gives no text.
    if (HasSelection())
        DeleteRange(selectionStart, selectionEnd, true);
    XClipboard clipboard;
    if (clipboard.Open() != 0)
    {
        const char* pasted = nullptr;
        if (XMessage* content = clipboard.GetContent();
            content != nullptr && content->FindString(kClipboardType, pasted) == 0 && pasted != nullptr)
        {
            // The text is copied into an XString before Close, so the insert does not read through
            // the clipboard's pointer after it is closed.
            const XString copy(pasted);
            clipboard.Close();
            Insert(-1, copy, true);
        }
        else
        {
            clipboard.Close();
        }
    }
    modified = true;
}

// Finds the field around the caret by scanning back and forward to the nearest separators.
// Example: "12:34.5" with the caret at 4 finds ':' at 2 and '.' at 5, so start 3 and end 5 bound
// "34". With no separator on a side, that bound is 0 or the length.
void XTextEditView::XTextEdit::GetFieldBounds(int32_t& start, int32_t& end) const
{
    const int32_t length = text.Length();
    const int32_t at = std::clamp(caret.x, 0, length);
    start = 0;
    for (int32_t i = at; i > 0; --i)
    {
        if (IsSeparator(text.CharAt(static_cast<unsigned>(i - 1))))
        {
            start = i;
            break;
        }
    }
    end = length;
    for (int32_t i = at; i < length; ++i)
    {
        if (IsSeparator(text.CharAt(static_cast<unsigned>(i))))
        {
            end = i;
            break;
        }
    }
}

void XTextEditView::XTextEdit::SelectFieldAroundCaret()
{
    int32_t start = 0;
    int32_t end = 0;
    GetFieldBounds(start, end);
    SetSelection(XPoint(start, 0), XPoint(end, 0), true);
    Invalidate();
}

bool XTextEditView::XTextEdit::SelectionIsFieldAroundCaret() const
{
    int32_t start = 0;
    int32_t end = 0;
    GetFieldBounds(start, end);
    return selectionStart.x == start && selectionEnd.x == end;
}

// Puts the caret just past the next separator at or after it and selects that field, wrapping to
// column 0 when none follows. Example: "12:34.5" with the caret at 0 finds ':' at 2, puts the
// caret at 3 and selects "34".
void XTextEditView::XTextEdit::NextField()
{
    const int32_t length = text.Length();
    int32_t next = 0;
    for (int32_t i = caret.x; i < length; ++i)
    {
        if (IsSeparator(text.CharAt(static_cast<unsigned>(i))))
        {
            next = i + 1;
            break;
        }
    }
    caret.x = next;
    SelectFieldAroundCaret();
}

void XTextEditView::XTextEdit::PreviousField()
{
    // The caret sits at the start of its field, so the field before ends at the separator found
    // scanning back from the caret.
    int32_t previous = text.Length() - 1;
    // Example: "12:34.5" with the caret at 3 finds ':' at 2, puts the caret at 1 and selects "12".
    // With the caret at 0 the loop does not run, the caret goes to 6 and the last field "5" is
    // selected.
    for (int32_t p = std::min(caret.x, text.Length() - 1); p > 0; --p)
    {
        if (IsSeparator(text.CharAt(static_cast<unsigned>(p))) && p < caret.x)
        {
            previous = p - 1;
            break;
        }
    }
    caret.x = std::max(previous, 0);
    SelectFieldAroundCaret();
}

// Steps the selected time field by amount, but only when that selection is exactly the field
// around the caret and the field is all digits. The result never goes below 0, and a field of two
// or more characters keeps a leading zero below 10. Example: "09" up 1 gives "10", "10" down 1
// gives "09", and "99" up 1 gives "100", which widens the selection by one.
void XTextEditView::XTextEdit::StepTimeField(bool up, int32_t amount)
{
    if (!timeEdit || text.IsEmpty() || !owner->IsEnabled() || !SelectionIsFieldAroundCaret())
        return;
    int32_t start = 0;
    int32_t end = 0;
    GetFieldBounds(start, end);
    const XString field = text.Sub(start, end);
    if (field.IsEmpty())
        return;
    for (int32_t i = 0; i < field.Length(); ++i)
    {
        if (field.CharAt(static_cast<unsigned>(i)) < '0' || field.CharAt(static_cast<unsigned>(i)) > '9')
            return;
    }
    // stepping stays set until MouseUp, which keeps the repeat timer stepping and blocks drag
    // selection.
    stepping = true;
    const int32_t value = std::max(0, std::atoi(field.CStr()) + (up ? amount : -amount));
    XString stepped;
    if (field.Length() > 1 && value < 10)
        stepped += '0';
    stepped += value;
    SetTextChanged(text.Splice(start, end - start, stepped.CStr()));
    if (stepped.Length() == field.Length() + 1)
        selectionEnd.x += 1;
    PushUndo(UndoNode::kInsertion, XPoint(start, 0), XPoint(start + stepped.Length(), 0), XString());
    Invalidate();
}

// Calls the owner's MessageReceived at once, not through the queue, so the owner acts before this
// returns.
void XTextEditView::XTextEdit::DeliverToOwner(uint32_t code)
{
    XMessage message(code, 0);
    owner->MessageReceived(message);
}

// Gaining focus clears undo, starts the caret blink, takes the global focus, saves the text for
// time edits and selects everything. Losing focus resets caret and selection, writes modified text
// to the parameter, then runs CommitText unless a commit already caused this call.
void XTextEditView::XTextEdit::FocusViewChanged(bool focused)
{
    if (focused)
    {
        RepaintRect(CaretRect());
        ClearUndo();
        StartTimer(kCaretTimerId, kCaretBlinkMs, false);
        focusedEditor = this;
        if (timeEdit)
            savedText = text;
        SetSelection(XPoint(0, 0), XPoint(text.Length(), 0), true);
        RepaintRect(CaretRect());
        Invalidate();
        return;
    }
    // CommitText can end focus again from within this path; the flag makes that inner call return.
    if (losingFocus)
        return;
    losingFocus = true;
    if (IsAttached())
        StopTimer(kCaretTimerId);
    caret = XPoint();
    ScrollCaretIntoView();
    SetSelection(caret, caret, false);
    // The parameter gets the text before CommitText emits textCommitted, so listeners see the
    // written value.
    if (modified)
    {
        modified = false;
        DeliverToOwner(kCommitToParamMessage);
    }
    if (!owner->committing)
        owner->CommitText();
    if (focusedEditor == this)
        focusedEditor = nullptr;
    // The commit may have shown the parameter's own text (a name cut to its length), which puts the
    // caret at its end and scrolls it there: the field shows the text from its start.
    caret = XPoint();
    ScrollCaretIntoView();
    SetSelection(caret, caret, false);
    losingFocus = false;
    Invalidate();
}

void XTextEditView::XTextEdit::LoseFocus()
{
    FocusViewChanged(false);
}

// The caret blinks only while this editor is focused, holds key focus and has no selection. The
// step timer repeats a one-step move while a step press lasts; other timers go to the base class.
void XTextEditView::XTextEdit::HandleTimer(int32_t timerId)
{
    if (timerId == kCaretTimerId)
    {
        if (focusedEditor == this && HasKeyFocus() && !HasSelection())
        {
            caretVisible = !caretVisible;
            RepaintRect(CaretRect());
        }
        return;
    }
    if (timerId == kStepTimerId)
    {
        if (stepping)
            owner->StepField(stepUp, 1);
        return;
    }
    XViewPort::HandleTimer(timerId);
}

void XTextEditView::XTextEdit::Draw(XCanvas& canvas)
{
    if (!IsVisible())
        return;
    PrepareCanvas(canvas);
    XRGB fore = GetForeColor();
    XRGB back = GetBackColor();
    // A disabled owner dims the text through DisabledFore and the background by
    // kDisabledBackPercent.
    if (!owner->IsEnabled())
    {
        fore = DisabledFore(fore);
        back.ScaleBrightness(kDisabledBackPercent);
    }
    const XRect bounds = GetBounds();
    if (!IsTransparent())
        canvas.FillRectColour(bounds, back);

    const bool focused = focusedEditor == this;
    XString shown = text;
    // Password fields draw stars, unfocused fields draw the style's display form of the text, and
    // a focused field draws the raw text it edits.
    if (password)
    {
        shown = XString();
        for (int32_t i = 0; i < text.Length(); ++i)
            shown += '*';
    }
    else if (!focused)
    {
        if (XStyle* style = GetStyle())
            shown = style->GetDisplayText(text);
    }

    if (HasSelection())
    {
        canvas.SetForeColor(highlightBack);
        canvas.FillRectAlpha(SelectionRect(), kSelectionAlpha);
    }

    XFont* font = GetFont();
    const int32_t fontHeight = font != nullptr ? font->GetHeight() : 0;
    // Centres the font vertically, never above y = 1.
    const int32_t y = std::max(1, GetHeight() / 2 - fontHeight / 2);
    canvas.SetForeColor(fore);
    canvas.SetFont(font);
    // An unfocused centred field draws centred and ignores the scroll offset; every other case
    // draws left-aligned from the scroll offset.
    if (!focused && GetJustification() == kJustifyCentred)
    {
        canvas.DrawText(XRect(1, 0, std::max(1, GetWidth() - 1), GetHeight()), shown,
                        XCanvas::kJustifyCentred | XCanvas::kJustifyVerticallyCentred);
    }
    else
    {
        // Characters scrolled out to the left are drawn at negative x and clipped by the canvas.
        canvas.DrawText(XRect(GetScrollPosition().x, y, GetScrollPosition().x + TextWidth(text.Length()) + 4,
                              y + fontHeight),
                        shown, XCanvas::kJustifyLeft | XCanvas::kJustifyTop);
    }

    if (focused && HasKeyFocus() && caretVisible)
        canvas.FillRectColour(CaretRect(), fore);
}

// Returns 0 for read-only or disabled fields. Over a selected time field it returns the step-up
// tool in the top half and step-down in the bottom, for example rows 0 to 10 and 11 to 19 of a
// 20-high editor. Otherwise it returns 1.
int32_t XTextEditView::XTextEdit::GetCursorTool(const XPoint& point)
{
    if (readOnly || !owner->IsEnabled())
        return 0;
    if (timeEdit && SelectionIsFieldAroundCaret() && HasSelection())
    {
        const int32_t left = ColumnToX(selectionStart.x);
        const int32_t right = ColumnToX(selectionEnd.x);
        if (point.x >= left && point.x < right && point.y >= 0 && point.y < GetHeight())
            return point.y <= GetHeight() / 2 ? kCursorStepUp : kCursorStepDown;
    }
    return 1;
}

bool XTextEditView::XTextEdit::HandleShiftMove(int32_t keyCode)
{
    const int32_t length = text.Length();
    // Starts an empty selection at the caret so both ends have a position to extend from.
    if (!HasSelection())
        SetSelection(caret, caret, true);
    XPoint start = selectionStart;
    XPoint end = selectionEnd;
    switch (keyCode)
    {
    case XKeyCode::kLeft:
    {
        // Left moves the caret when it sits past the selection start, otherwise the start, then
        // widens or narrows the selection on that side.
        XPoint moving = (HasSelection() && caret.x > start.x) ? caret : start;
        moving.x = std::max(0, moving.x - 1);
        if (moving.x < start.x)
            SetSelection(moving, end, true);
        else
            SetSelection(start, moving, true);
        caret = moving;
        return true;
    }
    case XKeyCode::kRight:
    {
        // Mirror of Left: moves the caret when it is before the selection end, otherwise the end.
        XPoint moving = (HasSelection() && caret.x < end.x) ? caret : end;
        moving.x = std::min(length, moving.x + 1);
        if (moving.x > end.x)
            SetSelection(start, moving, true);
        else
            SetSelection(moving, end, true);
        caret = moving;
        return true;
    }
    case XKeyCode::kHome:
    case XKeyCode::kEnd:
    {
        // Home and End keep the lower end and stretch the selection to column 0 or the text
        // length.
        const XPoint lower = end.x < start.x ? end : start;
        const XPoint target(keyCode == XKeyCode::kHome ? 0 : length, 0);
        SetSelection(lower, target, true);
        caret = target;
        return true;
    }
    default:
        return false;
    }
}

// Ctrl and Alt combinations are not consumed, so shortcuts reach others. Key codes outside 0 to
// 255 and characters refused by the owner or the numeric filter are consumed without effect.
bool XTextEditView::XTextEdit::HandleCharacter(int32_t keyCode, XKeyInfo modifiers)
{
    if (HasCtrl(modifiers) || HasAlt(modifiers))
        return false;
    if (keyCode < 0 || keyCode > 0xFF)
        return true;
    char ch = static_cast<char>(keyCode);
    const bool shift = HasShift(modifiers);
    // The toolkit reports letter keys in upper case: the Shift state decides the case.
    if (ch >= 'A' && ch <= 'Z' && !shift)
        ch = static_cast<char>(ch - 'A' + 'a');
    if (!owner->AcceptsChar(ch))
        return true;
    if (numeric && !((ch >= '0' && ch <= '9') || ch == '.' || ch == '-'))
        return true;

    // In time edits a separator jumps to the next field, non-digits are dropped, and a digit
    // shifts the selected field left and appends itself. Example: field "12" and the key 5 give
    // "25", still selected.
    if (timeEdit)
    {
        if (IsSeparator(ch))
        {
            NextField();
            return true;
        }
        if (ch < '0' || ch > '9')
            return true;
        const XString field = text.Sub(selectionStart.x, selectionEnd.x);
        if (field.IsEmpty())
            return true;
        XString shifted = field.From(1);
        shifted += ch;
        const int32_t start = selectionStart.x;
        DeleteRange(selectionStart, selectionEnd, true);
        Insert(start, shifted, true);
        modified = true;
        SetSelection(XPoint(start, 0), XPoint(start + shifted.Length(), 0), true);
        return true;
    }

    // With Shift, digits become the symbol above them and letters become upper case.
    if (shift)
    {
        if (ch >= '0' && ch <= '9')
            ch = ShiftedDigit(ch);
        else if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    }
    if (HasSelection())
        DeleteRange(selectionStart, selectionEnd, true);
    // Control and non-ASCII characters are dropped only after any selection has been deleted.
    if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126)
        return true;
    Insert(-1, XString(ch), true);
    modified = true;
    SetSelection(caret, caret, true);
    return true;
}

// Ignores keys unless this enabled editor holds both key focus and the global focus, and passes on
// the number pad's plus and minus. Then clipboard shortcuts are tried, read-only fields stop, and
// edit keys, move keys and typed characters follow in that order. Function keys are not consumed.
bool XTextEditView::XTextEdit::HandleKeyPress(int32_t keyCode, XKeyInfo& modifiers)
{
    if (!owner->IsEnabled() || !HasKeyFocus() || focusedEditor != this || keyCode == XKeyCode::kKeypadPlus ||
        keyCode == XKeyCode::kKeypadMinus)
        return false;
    // The number pad's plus and minus also arrive as plain characters with the keypad bit.
    if ((modifiers & XKeyMod::kKeypad) != 0 && (keyCode == '+' || keyCode == '-'))
        return false;
    if (HasCtrl(modifiers) && HandleClipboardKey(keyCode))
        return true;
    if (readOnly)
        return false;
    // In time edits Home and End only commit pending text when a step tool sits at the caret.
    if (timeEdit && (keyCode == XKeyCode::kEnd || keyCode == XKeyCode::kHome))
    {
        CommitAtStepArrow();
        return true;
    }
    if (const std::optional<bool> handled = HandleEditKey(keyCode, modifiers))
        return *handled;
    if (const std::optional<bool> handled = HandleMoveKey(keyCode, modifiers))
        return *handled;
    if (keyCode >= XKeyCode::kF1 && keyCode <= XKeyCode::kF12)
        return false;
    return HandleCharacter(keyCode, modifiers);
}

// Handles Ctrl with C, X, V or A in either case; any other key returns false so it can go on as a
// character.
bool XTextEditView::XTextEdit::HandleClipboardKey(int32_t keyCode)
{
    switch (keyCode)
    {
    case 'c':
    case 'C':
        Copy();
        return true;
    case 'x':
    case 'X':
        Cut();
        return true;
    case 'v':
    case 'V':
        Paste();
        return true;
    case 'a':
    case 'A':
        owner->SelectAll();
        return true;
    default:
        break;
    }
    return false;
}

void XTextEditView::XTextEdit::CommitAtStepArrow()
{
    // Probes the caret column a quarter of the way down, which is the upper half, so a step tool
    // there means the caret is over a selected time field.
    const int32_t tool = GetCursorTool(XPoint(ColumnToX(caret.x), GetHeight() / 4));
    if ((tool == kCursorStepDown || tool == kCursorStepUp) && modified)
    {
        modified = false;
        DeliverToOwner(kCommitToParamMessage);
    }
}

// Returns std::nullopt for keys it does not handle, so HandleKeyPress tries the move keys next.
std::optional<bool> XTextEditView::XTextEdit::HandleEditKey(int32_t keyCode, XKeyInfo modifiers)
{
    switch (keyCode)
    {
    case XKeyCode::kPageUp:
    case XKeyCode::kPageDown:
        // Page keys step the field by XControl::kPageSteps and arrow keys by one; StepField does
        // nothing outside time edits.
        owner->StepField(keyCode == XKeyCode::kPageUp, XControl::kPageSteps);
        return true;
    case XKeyCode::kUp:
    case XKeyCode::kDown:
        owner->StepField(keyCode == XKeyCode::kUp, 1);
        return true;
    case XKeyCode::kBackspace:
        if (timeEdit)
            return true;
        // Alt+Backspace undoes one step instead of deleting.
        if (HasAlt(modifiers))
            UndoStep();
        else if (caret.x != 0 || HasSelection())
        {
            DeleteBackward();
            modified = true;
        }
        return true;
    case XKeyCode::kDelete:
        if (!timeEdit)
        {
            DeleteForward();
            modified = true;
        }
        return true;
    case XKeyCode::kTab:
        if (timeEdit)
            NextField();
        else
            owner->MoveFocusToSibling(HasShift(modifiers));
        return true;
    case XKeyCode::kReturn:
        // Return ends editing and then returns false, so the key still reaches the window.
        FocusChanged(false);
        return false;
    case XKeyCode::kEscape:
    {
        // The text is reverted and modified cleared before focus goes, so the focus-loss path
        // writes nothing to the parameter.
        Revert();
        modified = false;
        FocusChanged(false);
        // The edit is cancelled. The key goes no further, so that a window that closes on Escape
        // stays open, unless the window takes Escape from its fields: a question, which it answers.
        const auto* window = dynamic_cast<const XPopupWindow*>(owner->GetWindow());
        return window == nullptr || !window->TakesEscapeFromFields();
    }
    default:
        return std::nullopt;
    }
}

std::optional<bool> XTextEditView::XTextEdit::HandleMoveKey(int32_t keyCode, XKeyInfo modifiers)
{
    const bool shift = HasShift(modifiers);
    switch (keyCode)
    {
    case XKeyCode::kLeft:
    case XKeyCode::kRight:
        // In time edits, left and right move between fields rather than characters.
        if (timeEdit)
        {
            if (keyCode == XKeyCode::kLeft)
                PreviousField();
            else
                NextField();
            return true;
        }
        if (shift)
            return HandleShiftMove(keyCode);
        if (HasSelection())
        {
            // Without Shift, a selection first collapses to the side the arrow points to.
            const XPoint to = keyCode == XKeyCode::kLeft ? selectionStart : selectionEnd;
            SetSelection(to, to, true);
        }
        MoveCaretBy(keyCode == XKeyCode::kLeft ? -1 : 1);
        return true;
    case XKeyCode::kHome:
    case XKeyCode::kEnd:
        if (shift)
            return HandleShiftMove(keyCode);
        if (HasSelection())
            SetSelection(selectionStart, selectionStart, true);
        // Moves by the distance to column 0 or to the text length.
        MoveCaretBy(keyCode == XKeyCode::kHome ? -caret.x : text.Length() - caret.x);
        return true;
    default:
        return std::nullopt;
    }
}

bool XTextEditView::XTextEdit::MouseDown(const XPoint& point, int32_t button)
{
    // Other buttons go to the base view.
    if (button != kButtonLeft)
        return XView::MouseDown(point, button);
    if (readOnly || !owner->IsEnabled())
        return true;
    owner->pressed.Emit();
    FocusChanged(true);
    mousePressed = true;
    // With click-only focusing, the first click after a commit just focuses; the caret and
    // selection stay as focus left them.
    if (clickOnlyFocuses && !timeEdit && !clickedSinceCommit)
        return true;

    const int32_t tool = GetCursorTool(point);
    // A press over a selected time field steps it once at once, then the step timer repeats it
    // until MouseUp.
    if (tool == kCursorStepDown || tool == kCursorStepUp)
    {
        stepUp = tool == kCursorStepUp;
        owner->StepField(stepUp, 1);
        StartTimer(kStepTimerId, kStepRepeatMs, false);
        return true;
    }
    dragAnchor = caret;
    caret.x = PointToColumn(point);
    // Shift-click extends the selection: a column outside it moves the nearer end, and one inside
    // moves an end chosen by its distance.
    if (juce::ModifierKeys::currentModifiers.isShiftDown())
    {
        XPoint start = selectionStart;
        XPoint end = selectionEnd;
        if (caret.x < start.x)
            start = caret;
        else if (caret.x > end.x)
            end = caret;
        else if ((end.x - start.x) / 2 < caret.x)
            end = caret;
        else
            start = caret;
        SetSelection(start, end, true);
        return true;
    }
    // A click in a time field selects the whole field under the pointer.
    if (timeEdit)
    {
        SelectFieldAroundCaret();
        modified = true;
        Invalidate();
        return true;
    }
    if (XView::IsDoubleClickInProgress())
    {
        owner->SelectAll();
        dragAnchor = caret;
        return true;
    }
    SetSelection(caret, caret, true);
    dragAnchor = caret;
    return true;
}

// Drags select between the press column and the pointer, whichever order they are in. Moves are
// ignored in time edits, while stepping, during a click-only focus, and unless a left press is in
// progress on an enabled, editable field.
bool XTextEditView::XTextEdit::MouseMoved(const XPoint& point, int32_t button)
{
    if ((clickOnlyFocuses && !timeEdit && !clickedSinceCommit) || timeEdit || stepping)
        return true;
    if (!mousePressed || readOnly || !owner->IsEnabled())
        return true;
    XPoint hit(PointToColumn(point), 0);
    XPoint start = hit;
    XPoint end = dragAnchor;
    if (end.x < start.x)
        std::swap(start, end);
    if (start != selectionStart || end != selectionEnd)
        SetSelection(start, end, true);
    caret = hit;
    return true;
}

// Ends a press: stops any step repeat and marks that a click has happened since the last commit.
bool XTextEditView::XTextEdit::MouseUp(const XPoint&, int32_t)
{
    mousePressed = false;
    if (stepping)
    {
        StopTimer(kStepTimerId);
        stepping = false;
    }
    clickedSinceCommit = true;
    return true;
}
