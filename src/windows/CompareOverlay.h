#pragma once

#include "core/XPoint.h"
#include "core/XRect.h"
#include "gui/XCanvas.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class SubWindow;
class XText;
class XView;

/** The covers of an editor window's content while the unit is in compare mode: invisible grey texts
    " " with the tooltip "Compare Mode", each shown only while "QM7\lockUIForEditCompare" is 0, so
    that they take the clicks meant for the controls below them. The window owns them. GUI thread. */
namespace CompareOverlay
{
constexpr const char* kTooltip = "Compare Mode";
/** Main group id of "QM7\lockUIForEditCompare". */

/** The skin font and justification of a cover's blank text. */
struct Look
{
    const char* fontName = "dialogLabel";
    int32_t justification = XCanvas::kJustifyTop;
};

/** The frame from (1, 1) to the window's right and bottom edges. */
XRect WholeWindow(const SubWindow& window);

/** The right and bottom edges of the window's content view (its size), else of the window. */
XPoint ContentExtent(SubWindow& window);

/** Adds a cover over frame (the parent's coordinates) to parent, a window's content or any view
    that holds controls, as its last child (above everything added before) and binds its visibility;
    the caller tells the edit lock afterwards. */
XText* AddCover(XView& parent, const XRect& frame, const Look& look = {});
/** Tells the edit lock's watchers 1000000, so that covers added take its state. */
void ShowLockState();

/** Adds a cover over each frame in order, then tells the edit lock; the covers in that order. */
std::vector<XText*> Add(SubWindow& window, std::initializer_list<XRect> frames);
/** Adds one cover over the whole window (WholeWindow), then tells the edit lock. */
XText* Add(SubWindow& window);
} // namespace CompareOverlay
