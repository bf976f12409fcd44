/*
 * Shows the burn options and binds its popup and checkbox to two process-wide parameters.
 * MakeParams creates these on the first InitControls and never frees them, so later dialogs and
 * the static getters see the last choice. The prompt carries the backup's size as FormatFileSize
 * writes it. Before any showing the getters fall back to defaults because the parameters are still
 * null.
 */
#include "files/XBackupMediaSelectDialog.h"

#include "core/FloatParam.h"
#include "core/ParamRegistry.h"
#include "core/XParamDesc.h"
#include "files/FileTexts.h"
#include "gui/XButton.h"
#include "gui/XControl.h"
#include "gui/XPopupMenu.h"
#include "gui/XText.h"

namespace
{
/** The choices, made on the first showing and kept for the rest of the program. */
FloatParam*& MediaTypeParam()
{
    // A function-local static, so the parameter outlives every dialog.
    static FloatParam* param = nullptr;
    return param;
}

FloatParam*& VerifyParam()
{
    static FloatParam* param = nullptr;
    return param;
}

void MakeParams()
{
    // Each parameter is made only while still null, so a second showing reuses the earlier choice.
    if (MediaTypeParam() == nullptr)
    {
        XParamDesc desc;
        desc.SetName("mediaType");
        desc.type = XParamDesc::kTypeInteger;
        // An integer range of 2..4 in three steps, matching the codes MediaTypeText names; the
        // default 4 is the DVD.
        desc.min = 2.0;
        desc.max = 4.0;
        desc.def = 4.0;
        desc.count = 3;
        MediaTypeParam() = new FloatParam(desc);
        MediaTypeParam()->SetTextCallback(&XBackupMediaSelectDialog::MediaTypeText, 0);
        MediaTypeParam()->SetValue(desc.def, false);
    }
    if (VerifyParam() == nullptr)
    {
        XParamDesc desc;
        desc.SetName("verify");
        desc.type = XParamDesc::kTypeOnOff;
        desc.min = 0.0;
        desc.max = 1.0;
        desc.def = 0.0;
        desc.count = 2;
        VerifyParam() = new FloatParam(desc);
        // Only the verify choice is registered under a path; the medium parameter is reached
        // through GetMediaTypeParam.
        ParamRegistry::Register(VerifyParam(), XString(XBackupMediaSelectDialog::kVerifyParamPath));
    }
}
} // namespace

XBackupMediaSelectDialog::XBackupMediaSelectDialog(double size)
    : XOKCancelDialog(XString(kTitle), XString(), nullptr, kDescription, XString("OK"), XString("Cancel")),
      sizeInBytes(size)
{
}

XString XBackupMediaSelectDialog::MediaTypeText(XParam*, double value, int32_t)
{
    switch (static_cast<int32_t>(value))
    {
    case 2:
        return XString("CD (700 MB/80 min)");
    case 3:
        return XString("CD (650 MB/74 min)");
    default:
        return XString("DVD (4.7 GB)");
    }
}

void XBackupMediaSelectDialog::InitControls()
{
    XOKCancelDialog::InitControls();
    MakeParams();
    // dynamic_cast gives null when the view is missing or of another kind, and that control is
    // then left unbound.
    if (auto* menu = dynamic_cast<XPopupMenu*>(FindView("typeSelectPopup")))
        menu->SetPot(MediaTypeParam());
    if (auto* verify = dynamic_cast<XButton*>(FindView("verifyCheckbox")))
        verify->SetPot(VerifyParam());
    if (auto* prompt = dynamic_cast<XText*>(FindView("prompt")))
    {
        XString text;
        // 1,610,612,736 bytes shows as "1.50 GB".
        text.Format(kPromptFormat, FormatFileSize(sizeInBytes).CStr());
        // Two lines: the question, then the size.
        prompt->SetMultiLine(true);
        prompt->SetLabel(text, false);
    }
}

int32_t XBackupMediaSelectDialog::GetMediaType()
{
    return MediaTypeParam() != nullptr ? static_cast<int32_t>(MediaTypeParam()->GetValue())
                                       : kDefaultMediaType;
}

bool XBackupMediaSelectDialog::GetVerify()
{
    // Any non-zero value counts as checked.
    return VerifyParam() != nullptr && VerifyParam()->GetValue() != 0.0;
}

XParam* XBackupMediaSelectDialog::GetMediaTypeParam()
{
    return MediaTypeParam();
}
