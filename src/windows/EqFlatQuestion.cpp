/*
 * Builds and runs the Yes/No confirmation shown before an equaliser's gains are set flat,
 * reporting whether the user chose Yes.
 */
#include "windows/EqFlatQuestion.h"

#include "gui/XOKCancelDialog.h"

std::unique_ptr<XOKCancelDialog> EqFlatQuestion::Make(XView* parent)
{
    return std::make_unique<XOKCancelDialog>(XString(kTitle), XString(kText), parent, nullptr, XString("Yes"),
                                             XString("No"));
}

bool EqFlatQuestion::Ask(XView* parent)
{
    return Make(parent)->RunModal(parent, 0) == XDialog::kOK;
}
