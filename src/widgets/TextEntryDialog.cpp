/*
 * Init, run once as a late set-up step of the view factory through Install, creates the two on/off
 * keyboard parameters and registers the entry's three message codes under the names that view
 * descriptions use. The getters only return the file-level pointers, so they give null until Init
 * has run.
 */
#include "widgets/TextEntryDialog.h"

#include "core/FloatParam.h"
#include "core/Log.h"
#include "core/XMessageCodes.h"
#include "core/XParamDesc.h"
#include "gui/ViewFactory.h"
#include "gui/ViewKeywords.h"
#include "gui/XView.h"

// Each code must equal the four-character code built from its string, so a header edit that lets
// them drift fails to compile.
static_assert(TextEntryDialog::kClearCode == static_cast<int32_t>(FourCharCode("txtc")), "'txtc'");
static_assert(TextEntryDialog::kNumberUpCode == static_cast<int32_t>(FourCharCode("numu")), "'numu'");
static_assert(TextEntryDialog::kNumberDownCode == static_cast<int32_t>(FourCharCode("numd")), "'numd'");

namespace
{
FloatParam* capsParam = nullptr;  // created once, kept for the process
FloatParam* shiftParam = nullptr; // created once, kept for the process

// Builds a two-state on/off parameter with id -1, range 0..1 and default 0 (off), placed at path.
// The file-level pointers hold it, and nothing here deletes it.
FloatParam* MakeKeyboardParam(const char* name, const char* path)
{
    XParamDesc desc;
    desc.id = -1;
    desc.SetName(name);
    desc.type = XParamDesc::kTypeOnOff;
    desc.min = 0;
    desc.max = 1;
    desc.def = 0;
    desc.count = 2;
    desc.flags = 0;
    auto* param = new FloatParam(desc);
    param->SetPath("%s", path);
    return param;
}
} // namespace

void TextEntryDialog::Init()
{
    LogPrintf("TextEntryDialog_Init");
    // The null checks keep a repeated Init from creating second parameters; the named constants
    // are registered again on each call.
    if (capsParam == nullptr)
        capsParam = MakeKeyboardParam("CapsLock", XView::kCapsParamPath);
    if (shiftParam == nullptr)
        shiftParam = MakeKeyboardParam("Shift", kShiftPath);
    RegisterNamedConstant("X_TEXTENTRY_CLEAR", kClearCode);
    RegisterNamedConstant("X_NUM_ENTRY_UP", kNumberUpCode);
    RegisterNamedConstant("X_NUM_ENTRY_DOWN", kNumberDownCode);
}

void TextEntryDialog::Install()
{
    ViewFactory::AddLateSetupStep(&TextEntryDialog_Init);
}

FloatParam* TextEntryDialog::GetCapsParam()
{
    return capsParam;
}

FloatParam* TextEntryDialog::GetShiftParam()
{
    return shiftParam;
}

void TextEntryDialog_Init()
{
    TextEntryDialog::Init();
}
