/*
 * Builds and wires a parameter's value box. The constructor records the image names, sizes the
 * text rectangle and takes the font and colours. The first ApplyStyle adds the optional picture,
 * then the field, then the spinner as children, each given the box's own style when it differs
 * from the current one. Typing in the field and a spinner press reach the box's changed signal
 * through connections that the destructor removes. The order matters: BuildField looks at the
 * picture's images, and BuildSpinner may grow the box's frame.
 */
#include "widgets/XComboBox.h"

#include "core/XMessage.h"
#include "core/XParam.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XImage.h"
#include "gui/XPict.h"
#include "gui/XResourceManager.h"
#include "gui/XStyle.h"
#include "gui/XText.h"
#include "widgets/XComboBtn.h"
#include "widgets/XComboTextEdit.h"

namespace
{
// The field lies inside the text rectangle: an editable one 2 from the left and top and 3 from the
// right and bottom, a plain text 2 from the sides and 3 from the top and bottom.
constexpr int32_t kEditInsetLeftTop = 2;
// Example: a text rectangle 0, 0, 80, 20 gives an editable field at 2, 2, 77, 17 and a plain text
// at 2, 3, 78, 17.
constexpr int32_t kEditInsetRightBottom = 3;
constexpr int32_t kTextInsetSides = 2;
constexpr int32_t kTextInsetTopBottom = 3;

// A null name becomes an empty string, which later means no picture, or a square spinner of the
// box's height.
XString NameOrEmpty(const char* name)
{
    return XString(name != nullptr ? name : "");
}
} // namespace

XComboBox::XComboBox(const XRect& bounds, XParam* paramIn, const char* textFieldImageIn,
                     const char* spinnerImageIn, const char* spinnerUpImageIn, const char* spinnerDownImageIn)
    : XView(bounds), param(paramIn), spinnerImage(NameOrEmpty(spinnerImageIn)),
      spinnerUpImage(NameOrEmpty(spinnerUpImageIn)), spinnerDownImage(NameOrEmpty(spinnerDownImageIn)),
      textFieldImage(NameOrEmpty(textFieldImageIn))
{
    const int32_t width = bounds.Width();
    const int32_t height = bounds.Height();
    // The right end, as wide as the box is high, is left for the spinner: a 100 by 20 box gives 0,
    // 0, 80, 20. textOriginRect keeps this first rectangle for the picture, so later insets move
    // only the field.
    textRect = XRect(0, 0, width - height, height);
    textOriginRect = textRect;
    if (XFont* font = XFont::GetNamedFont(XString(kFontName), false))
        SetFont(font);
    SetBackColor(GetColorDictionary().GetColorOr("widgetBack", XRGB(255, 255, 255)));
    SetTextColor(GetColorDictionary().GetColorOr("widgetText", XRGB(0, 0, 0)));
}

// The field is checked by type because a non-editable box's field is an XText, which never had a
// TextChanged connection.
XComboBox::~XComboBox()
{
    // The children outlive the box's own members: they must not reach its signal any more.
    if (auto* field = dynamic_cast<XTextEditView*>(textField))
        field->TextChanged().Disconnect(fieldConnection);
    if (spinner != nullptr)
        spinner->GetPressStartedSignal().Disconnect(spinnerConnection);
}

void XComboBox::InsetTextRect(int32_t dl, int32_t dt, int32_t dr, int32_t db)
{
    // The deltas are added, so shrinking from the right and bottom needs negative values: 2, 2,
    // -2, -2 on 0, 0, 80, 20 gives 2, 2, 78, 18. This only affects the field when called before
    // the first ApplyStyle.
    textRect = XRect(textRect.left + dl, textRect.top + dt, textRect.right + dr, textRect.bottom + db);
}

bool XComboBox::IsEditable() const
{
    // A locked parameter makes the box show a plain text even while SetEditable is on.
    return param == nullptr || (param->GetFlags() & XControl::kParamLockedFlag) == 0;
}

void XComboBox::SetDirectStep(bool direct)
{
    directStep = direct;
    // Before the spinner exists the mode is only stored; BuildSpinner hands it on.
    if (spinner != nullptr)
        spinner->SetDirectStep(direct);
}

void XComboBox::ApplyStyle()
{
    XView::ApplyStyle();
    SetTransparent(true);
    // The spinner is built last, so once it exists the picture and field already do, and a later
    // ApplyStyle only renews the transparency.
    if (spinner != nullptr)
        return; // the children are built once
    if (!textFieldImage.IsEmpty())
    {
        // The picture uses the unadjusted text rectangle, while the field uses the inset one.
        textFieldPict = new XPict(textOriginRect, "", textFieldImage.CStr(), false);
        PassStyle(*textFieldPict);
        AddChild(textFieldPict);
    }
    BuildField();
    BuildSpinner();
}

void XComboBox::BuildField()
{
    // A picture with no loaded images counts as absent, so the field keeps its frame and its
    // opaque back.
    const bool overPicture = textFieldPict != nullptr && textFieldPict->CountImages() > 0;
    if (editable && IsEditable())
    {
        const XRect frame(textRect.left + kEditInsetLeftTop, textRect.top + kEditInsetLeftTop,
                          textRect.right - kEditInsetRightBottom, textRect.bottom - kEditInsetRightBottom);
        auto* field = new XComboTextEdit(frame);
        // Named in the block: without it the field would take the font that the last window
        // description read named (a dialog's button font), as a description's next view does.
        XMessage block;
        block.AddPointer("font", GetFont());
        if (param != nullptr)
            block.AddPointer("param", param);
        if (overPicture)
            block.AddString("style", "noframe");
        field->ReadAttributes(block);
        field->SetJustification(GetJustification());
        field->SetBackColor(GetBackColor());
        field->SetForeColor(GetTextColor());
        field->SetTransparent(overPicture);
        field->Show();
        PassStyle(*field);
        AddChild(field);
        // The connection id is kept so that the destructor can disconnect it.
        fieldConnection = field->TextChanged().Connect(
            [this](const XString&, XTextEditView* changedField)
            {
                // The field showing its parameter's value is no change of the user's.
                if (!changedField->IsSettingText())
                    changed.Emit();
            });
        textField = field;
        return;
    }
    const XRect frame(textRect.left + kTextInsetSides, textRect.top + kTextInsetTopBottom,
                      textRect.right - kTextInsetSides, textRect.bottom - kTextInsetTopBottom);
    auto* text = new XText(frame, param, GetTextColor(), GetFont(), GetJustification());
    PassStyle(*text);
    AddChild(text);
    textField = text;
}

void XComboBox::BuildSpinner()
{
    const XRect frame = GetFrame();
    const int32_t boxWidth = frame.Width();
    const int32_t boxHeight = frame.Height();
    int32_t width = boxHeight;
    int32_t height = boxHeight;
    // Without a spinner image name, or when the manager has no image of that name, the spinner is
    // a square of the box's height; otherwise it takes the image's size.
    if (XImage* image = spinnerImage.IsEmpty() ? nullptr : GetResourceManager().GetImage(spinnerImage))
    {
        width = image->GetWidth();
        height = image->GetHeight();
    }
    // An image taller than the box grows the box downward to the image's height, and the width
    // stays. Example: a 20-high box with a 24-high image becomes 24 high.
    if (boxHeight < height)
        SetFrame(XRect(frame.left, frame.top, frame.right, frame.top + height));
    // The spinner sits flush with the right edge: a 100-wide box and a 16-wide image give 84..100.
    const int32_t left = boxWidth - width;
    spinner = new XComboBtn(XRect(left, 0, left + width, height), spinnerImage.CStr(), spinnerUpImage.CStr(),
                            spinnerDownImage.CStr(), param);
    spinner->SetDirectStep(directStep);
    PassStyle(*spinner);
    AddChild(spinner);
    spinnerConnection = spinner->GetPressStartedSignal().Connect([this] { changed.Emit(); });
}

void XComboBox::PassStyle(XView& child) const
{
    XStyle* style = GetStyle();
    // Only a style that differs from the current one is set on the child; otherwise the child is
    // left as it is.
    if (style != XStyle::GetCurrentStyle())
        child.SetStyle(style);
}
