/*
 * A drop-down control bound to a parameter. Once it sits in a window, it builds an XMenu from that
 * parameter, owns it, and listens to the menu's closed and item-chosen signals through connection
 * ids that DetachMenu disconnects before the menu is freed. The shown text is kept in displayText
 * by UpdateDisplayText, which runs on value changes, on menu close and when the style is applied.
 * A press marks the control pressed and drops the menu down. A choice begins a parameter edit that
 * the menu's close ends. Drawing goes through the skin images with the control's own text when
 * both images are set, and through the style's DrawPopupMenu otherwise.
 */
#include "gui/XPopupMenu.h"

#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "gui/DescriptionItems.h"
#include "gui/XCanvas.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XImage.h"
#include "gui/XMenu.h"
#include "gui/XMenuItem.h"
#include "gui/XResourceManager.h"
#include "gui/XStyle.h"

namespace
{
/** A dimmed text this dark is raised by kDarkTextLift to stay readable on the grey. */
constexpr uint8_t kDarkTextRed = 30;
constexpr int16_t kDarkTextLift = 100;
/** The erased text area of a disabled control: the bounds less the arrow at the right. */
constexpr int32_t kEraseRightInset = 22;
// With a visible area of 0,0,100,20 the erased rectangle is 3,3,78,16: each inset is taken off its
// own edge.
constexpr int32_t kEraseBottomInset = 4;
constexpr int32_t kEraseLeftInset = 3;
constexpr int32_t kEraseTopInset = 3;

} // namespace

// The colour defaults and the color1..color4 mapping are those of the framework's drop-down
// description (color1 the face, color2 the highlight, color3/color4 the two text colours); the text
// colours start from the dictionary's "popupText" and "popupTextHighlight".

XPopupMenu::XPopupMenu()
{
    // The dictionary's two text colours are looked up over the member defaults before any
    // description block is read, so a block's textcolor or color3 still wins.
    InitialiseColours();
}

// A null label leaves the control's label as the base constructor set it; the text shown then
// falls back to the name.
XPopupMenu::XPopupMenu(const XRect& frame, const char* name, const char* label)
    : XControl(frame, name, nullptr)
{
    InitialiseColours();
    if (label != nullptr)
        SetLabel(XString(label));
}

// The image form keeps its own signature apart from (frame, name, label), which the editor windows
// use: both take a rectangle and two texts.
XPopupMenu::XPopupMenu(ImageNames, const XRect& frame, const char* imageName, const char* arrowImageName)
{
    // The frame is set before the images so that the Invalidate in SetArrowImage covers the final
    // rectangle.
    SetFrame(frame);
    InitialiseColours();
    SetArrowImage(imageName, arrowImageName);
}

XPopupMenu::~XPopupMenu()
{
    // The menu's signal lambdas capture this; disconnecting them before the menu goes keeps a late
    // close or choice from reaching a control being destroyed.
    DetachMenu();
}

void XPopupMenu::InitialiseColours()
{
    XColorDictionary& dictionary = GetColorDictionary();
    dictionary.FindColor(kHighlightTextColourName, highlightTextColour);
    dictionary.FindColor(kTextColourName, textColour);
}

// A null or empty name gives no image. A missing second image takes the main one, so ("face",
// nullptr) draws "face" both normally and while pressed. If both are null, Draw takes the style
// path.
void XPopupMenu::SetArrowImage(const char* mainImageName, const char* secondImageName)
{
    XResourceManager& resources = GetResourceManager();
    mainImage =
        mainImageName != nullptr && mainImageName[0] != '\0' ? resources.GetImage(mainImageName) : nullptr;
    secondImage = secondImageName != nullptr && secondImageName[0] != '\0'
                      ? resources.GetImage(secondImageName)
                      : nullptr;
    if (secondImage == nullptr)
        secondImage = mainImage;
    Invalidate();
}

void XPopupMenu::SetTextColors(const XRGB& text, const XRGB& highlightText)
{
    textColour = text;
    highlightTextColour = highlightText;
    Invalidate();
}

// The menu ------------------------------------------------------------------------------------------------

bool XPopupMenu::IsInWindow()
{
    // True when the control has a parent view or is itself on the desktop; only then is a menu
    // built.
    return GetParentView() != nullptr || isOnDesktop();
}

// The menu is named after the parameter. The stored description block supplies its "dynamic" flag
// and its own attributes before the parameter's items are added. Ownership passes to
// SetContextMenu through release.
void XPopupMenu::BuildMenu()
{
    XParam* param = GetPot();
    if (param == nullptr)
        return;
    auto built = std::make_unique<XMenu>(param->GetName().CStr(), false);
    bool isDynamic = false;
    if (description != nullptr)
    {
        DescriptionItems::FindFlag(*description, "dynamic", isDynamic);
        built->ReadAttributes(*description);
    }
    built->AddParamItems(param, isDynamic, false, "");
    SetContextMenu(built.release());
}

// A menu that is not an XMenu goes to the base class. A null menu detaches and deletes the current
// one.
void XPopupMenu::SetContextMenu(IContextMenu* contextMenu)
{
    auto* newMenu = dynamic_cast<XMenu*>(contextMenu);
    if (contextMenu != nullptr && newMenu == nullptr)
    {
        XControl::SetContextMenu(contextMenu);
        return;
    }
    // Without this check, attaching the current menu again would make DetachMenu delete it, and
    // menu would then be reset to the deleted pointer.
    if (newMenu == menu.get())
        return;
    DetachMenu();
    menu.reset(newMenu);
    if (menu != nullptr)
    {
        // The connection ids are kept only so that DetachMenu can disconnect exactly these two
        // handlers.
        closedConnection = menu->GetMenuClosedSignal().Connect([this] { OnMenuClosed(); });
        chosenConnection =
            menu->GetItemChosenSignal().Connect([this](XMenuItem* item) { OnItemChosen(item); });
    }
    // The text is refreshed at once, so a menu without a bound parameter shows its selected item.
    UpdateDisplayText();
}

void XPopupMenu::DetachMenu()
{
    if (menu == nullptr)
        return;
    menu->GetMenuClosedSignal().Disconnect(closedConnection);
    menu->GetItemChosenSignal().Disconnect(chosenConnection);
    menu.reset();
}

void XPopupMenu::UpdateDisplayText()
{
    XParam* param = GetPot();
    XString text;
    if (param != nullptr)
    {
        text = XParamItem::MenuLabelOf(param, param->GetValue());
    }
    else if (menu != nullptr)
    {
        XMenuItem* selected = menu->GetSelectedItem();
        text = selected != nullptr ? selected->GetLabel() : GetLabel();
    }
    else
    {
        text = GetLabel().IsEmpty() ? GetName() : GetLabel();
    }
    // Example: "Filter:Low" shows "Low". "Filter:" and a text without a colon stay whole.
    if (stripValueTreeLabels)
    {
        // A value-tree text "head:tail" shows its tail, as the menu lists it.
        const char* colon = std::strchr(text.CStr(), ':');
        if (colon != nullptr && colon[1] != '\0')
            text = XString(colon + 1);
    }
    displayText = text;
}

// The pressed look is drawn even when no menu is attached. The drop-down starts from the control's
// screen rectangle, which is converted from the toolkit's position and size to edges.
void XPopupMenu::ShowMenu()
{
    pressed = true;
    Invalidate();
    if (menu == nullptr)
        return;
    menuOpen = true;
    const juce::Rectangle<int> screen = getScreenBounds();
    menu->DropDownFrom(XRect(screen.getX(), screen.getY(), screen.getRight(), screen.getBottom()), nullptr);
}

// An edit is begun only when a parameter is bound. editBegun records it, so that OnMenuClosed ends
// this edit and no other. Listeners get the item after the edit has begun.
void XPopupMenu::OnItemChosen(XMenuItem* item)
{
    if (item == nullptr)
        return;
    if (XParam* param = GetPot())
    {
        param->BeginEdit();
        editBegun = true;
    }
    itemChosenSignal.Emit(item);
}

// The text is recomputed before the pressed and open flags drop, and the repaint comes last so
// that it shows both.
void XPopupMenu::OnMenuClosed()
{
    UpdateDisplayText();
    pressed = false;
    menuOpen = false;
    XParam* param = GetPot();
    if (param != nullptr && editBegun)
        param->EndEdit();
    editBegun = false;
    Invalidate();
}

// View operations ---------------------------------------------------------------------------------------

void XPopupMenu::ApplyStyle()
{
    // With a main image the frame takes that image's width and height, keeping its left and top.
    XControl::ApplyStyle();
    if (mainImage != nullptr)
    {
        const XRect frame = GetFrame();
        SetFrame(XRect(frame.left, frame.top, frame.left + mainImage->GetWidth(),
                       frame.top + mainImage->GetHeight()));
    }
    // The menu is built at most once here, and only once the control is in a window. A parameter
    // bound later is handled by PotChanged.
    if (menu == nullptr && IsInWindow())
        BuildMenu();
    UpdateDisplayText();
}

void XPopupMenu::PotChanged(XParam* param)
{
    XControl::PotChanged(param);
    if (param != nullptr && IsInWindow())
        BuildMenu();
}

void XPopupMenu::ReadAttributes(XMessage& block)
{
    // A copy of the whole block is kept, because BuildMenu reads the "dynamic" flag and the menu
    // attributes from it later.
    description = std::make_unique<XMessage>(block);
    XControl::ReadAttributes(block);

    XResourceManager& resources = GetResourceManager();
    const char* text = nullptr;
    // A result of 0 is taken as found; entry 0 of "imagename" is the main image and entry 1 the
    // pressed one.
    const bool hasImage = block.FindString("imagename", text, 0) == 0;
    if (hasImage)
        mainImage = resources.GetImage(text);
    int32_t margin = 0;
    if (block.FindInt32("titlemargin", margin) == 0)
        titleMargin = margin;
    // With a single image name, the pressed look reuses the main image.
    if (block.FindString("imagename", text, 1) == 0)
        secondImage = resources.GetImage(text);
    else if (hasImage)
        secondImage = mainImage;

    if (DescriptionItems::HasStyleWord(block, "noframe"))
        frameShown = false;
    if (DescriptionItems::HasStyleWord(block, "noTitle"))
        titleShown = false;
    if (DescriptionItems::HasStyleWord(block, "noarrow"))
        arrowShown = false;
    // Dropping the main image sends Draw down the style path, since DrawWithImages runs only with
    // both images set.
    if (DescriptionItems::HasStyleWord(block, "fancyrender"))
    {
        fancyRender = true;
        mainImage = nullptr;
    }
    if (DescriptionItems::HasStyleWord(block, "nodraw"))
        noDraw = true;

    XRect rect;
    if (block.FindRect("labelRect", rect) == 0)
        labelRect = rect;

    // When neither "hiliteforecolor" nor "color2" is present, the highlight equals the face
    // colour. Text colours keep their dictionary or default values when their keys are absent.
    DescriptionItems::FindColour(block, "color1", color1);
    if (!DescriptionItems::FindEitherColour(block, "hiliteforecolor", "color2", color2))
        color2 = color1;
    DescriptionItems::FindEitherColour(block, "textcolor", "color3", textColour);
    DescriptionItems::FindEitherColour(block, "textlitcolor", "color4", highlightTextColour);

    DescriptionItems::FindFlag(block, "useDisplayProc", useDisplayProc);
    DescriptionItems::FindFlag(block, "stripValTreeLabels", stripValueTreeLabels);
}

// A disabled control hands the press to the plain view and opens nothing. The bounds test includes
// the right and bottom edges.
bool XPopupMenu::MouseDown(const XPoint& point, int32_t button)
{
    if (!IsEnabled())
        return XView::MouseDown(point, button);
    if (isShowing())
        grabKeyboardFocus();
    pressedSignal.Emit();
    pressed = true;
    const XRect bounds = GetBounds();
    if (point.x >= bounds.left && point.x <= bounds.right && point.y >= bounds.top &&
        point.y <= bounds.bottom)
        ShowMenu();
    return true;
}

// The pressed flag is cleared only after the repaint request; the repaint runs later and sees the
// cleared flag.
bool XPopupMenu::MouseUp(const XPoint& point, int32_t button)
{
    XView::MouseUp(point, button);
    Invalidate();
    pressed = false;
    return true;
}

// Only value-set and user-change codes for the control's own parameter are handled here;
// everything else goes to the base. While the control is hidden, the text is cleared so that the
// next Draw recomputes it.
void XPopupMenu::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    const bool valueCode = code == static_cast<int32_t>(XMsgCode::kParamValueSet) ||
                           code == static_cast<int32_t>(XMsgCode::kParamChangedByUser);
    if (!valueCode || param == nullptr || param != GetPot())
    {
        XControl::ParamChanged(code, param, key);
        return;
    }
    if (IsVisible())
    {
        UpdateDisplayText();
        Invalidate();
    }
    else
    {
        displayText = XString();
    }
}

// Drawing -------------------------------------------------------------------------------------------------

XRect XPopupMenu::GetTextBox() const
{
    // Example: with bounds 20 high and a 13 pixel font, the top moves down by (20 - 13 + 1) / 2 =
    // 4 and the bottom lies 13 below it. While pressed or open, the box shifts one pixel right and
    // down, and the bottom stays, so the box is one pixel shorter.
    XRect box = GetBounds();
    XFont* font = GetFont();
    const int32_t fontHeight = font != nullptr ? font->GetHeight() : 0;
    const int32_t height = box.Height();
    if (fontHeight < height)
        box.top += (height - fontHeight + 1) / 2;
    box.bottom = box.top + fontHeight;
    if (pressed || menuOpen)
    {
        ++box.left;
        ++box.right;
        ++box.top;
    }
    return box;
}

// noDraw or a hidden control draws nothing, not even the base control.
void XPopupMenu::Draw(XCanvas& canvas)
{
    if (noDraw || !IsVisible())
        return;
    if (displayText.IsEmpty())
        UpdateDisplayText();
    XControl::Draw(canvas);
    PrepareCanvas(canvas);
    const XRect bounds = GetBounds();
    if (mainImage != nullptr && secondImage != nullptr)
    {
        DrawWithImages(canvas, bounds);
        return;
    }
    // Pressed or open swaps in the highlight face and text colours before the style draws.
    const bool highlighted = pressed || menuOpen;
    if (highlighted)
    {
        canvas.SetBackColor(color2);
        canvas.SetForeColor(highlightTextColour);
    }
    if (XStyle* style = GetStyle())
        style->DrawPopupMenu(this, bounds, canvas, highlighted, IsDisabledByParam());
}

// The pressed or open state shows the second image. An image as wide as the control is drawn with
// the copy or transparent operation; any other width is stretched to the bounds.
void XPopupMenu::DrawWithImages(XCanvas& canvas, const XRect& bounds)
{
    const bool highlighted = pressed || menuOpen;
    XImage* image = highlighted ? secondImage : mainImage;
    const uint32_t rop = IsTransparent() ? XCanvas::kRopTransparent : XCanvas::kRopCopy;
    if (image->GetWidth() == bounds.Width())
        canvas.DrawImageInRect(image, bounds, rop);
    else
        canvas.StretchImage(image, image->GetBounds(), bounds);

    const XRect textBox = GetTextBox();
    if (!titleShown || displayText.IsEmpty())
        return;
    // A control disabled as a whole overrides the parameter dimming: it takes the dimmed normal
    // text colour, lifted when it is very dark, over a grey erased area.
    XRGB colour = highlighted ? highlightTextColour : textColour;
    if (IsDisabledByParam())
        colour.ScaleBrightness(XStyle::kDisabledDimPercent);
    if (!IsEnabled())
    {
        colour = textColour;
        colour.ScaleBrightness(XStyle::kDisabledDimPercent);
        if (colour.r <= kDarkTextRed)
            colour.ShiftBrightness(kDarkTextLift);
        canvas.SetBackColor(kDisabledBack);
        const XRect visible = bounds.Intersect(GetVisibleFrame());
        // Nothing is drawn when the control lies outside its visible frame.
        if (visible.IsEmpty() || !visible.IsValid())
            return;
        const XRect erase(visible.left + kEraseLeftInset, visible.top + kEraseTopInset,
                          visible.right - kEraseRightInset, visible.bottom - kEraseBottomInset);
        // A control narrower than the arrow would turn the rectangle inside out: nothing to erase then.
        if (!erase.IsEmpty())
            canvas.EraseRect(erase);
    }
    canvas.SetForeColor(colour);
    // The default labelRect of 0,0,0,0 has no width, so the computed text box is used until a
    // "labelRect" is read or set.
    const bool useLabelRect = labelRect.right != labelRect.left && labelRect.IsValid();
    canvas.DrawText(useLabelRect ? labelRect : textBox, displayText, kImageTextFlags);
}
