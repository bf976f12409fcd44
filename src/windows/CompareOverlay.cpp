/*
 * Lays transparent blank text views over a window so that they take the clicks meant for the
 * controls below while the edit-compare lock parameter sits at value index 0. AddCover builds and
 * binds one cover. Add places one or several covers and then calls ShowLockState, which sends the
 * lock a value-set notice so that the new covers pick up the lock's current state.
 */
#include "windows/CompareOverlay.h"

#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "gui/XFont.h"
#include "gui/XText.h"
#include "windows/SubWindow.h"

namespace
{
/** The cover's text colour and its fill, unseen while it stays transparent. */
constexpr XRGB kCoverColour(178, 178, 178, 255);
/** A cover is shown while the edit lock's value index is 0. */
constexpr int32_t kShownAtIndex = 0;

XParam* EditLock()
{
    return GetAppParamGroups().GetParam(GlobalParamTables::kEditCompareLockId);
}
} // namespace

XRect CompareOverlay::WholeWindow(const SubWindow& window)
{
    // The rectangle runs from (1, 1) to the window's width and height: a 200 by 100 window gives
    // (1, 1) to (200, 100).
    return XRect(1, 1, window.GetWidth(), window.GetHeight());
}

XPoint CompareOverlay::ContentExtent(SubWindow& window)
{
    XView* content = window.GetContentView();
    return content != nullptr ? XPoint(content->GetWidth(), content->GetHeight())
                              : XPoint(window.GetWidth(), window.GetHeight());
}

XText* CompareOverlay::AddCover(XView& parent, const XRect& frame, const Look& look)
{
    auto* cover =
        new XText(frame, " ", kCoverColour, XFont::GetNamedFont(look.fontName, false), look.justification);
    cover->SetTransparentWithColor(true, kCoverColour);
    cover->SetShowParam(EditLock(), kShownAtIndex);
    cover->SetTooltipText(kTooltip);
    parent.AddChild(cover);
    return cover;
}

void CompareOverlay::ShowLockState()
{
    // Sent after the covers are added, so that each bound cover sees the lock's present value
    // instead of waiting for its next change.
    EditLock()->Notify(static_cast<int32_t>(XMsgCode::kParamValueSet));
}

std::vector<XText*> CompareOverlay::Add(SubWindow& window, std::initializer_list<XRect> frames)
{
    std::vector<XText*> covers;
    for (const XRect& frame : frames)
        covers.push_back(AddCover(window, frame));
    ShowLockState();
    return covers;
}

XText* CompareOverlay::Add(SubWindow& window)
{
    // The list holds a single frame, so the returned vector has exactly one element for front().
    return Add(window, {WholeWindow(window)}).front();
}
