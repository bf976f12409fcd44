/*
 * Builds the contact-closure window and keeps what it shows in step with two of the unit's masks.
 * The constructor makes eight local contact-state parameters and watches the contact mask and the
 * slave mask. It also gives each slave channel parameter an edit callback that writes that
 * channel's bit into the slave mask when an edit ends. ParamChanged sends mask changes to
 * ShowContacts and ShowSlaveChannels, which turn the bits back into parameter values. BuildContent
 * binds buttons, texts and drop-downs to these parameters, and the destructor drops the watches
 * and unties the edit holds the constructor made.
 */
#include "windows/ContactClosureWindow.h"

#include "core/ParamEdits.h"
#include "core/XParam.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "gui/IControlEditHold.h"
#include "gui/XButton.h"
#include "gui/XCanvas.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XPict.h"
#include "gui/XPopupMenu.h"
#include "gui/XText.h"
#include "windows/CompareOverlay.h"
#include "windows/LocalParamDesc.h"
#include "windows/WindowPieces.h"

#include <cmath>

namespace
{
constexpr const char* kContactClosureBackground = "RS232Configuration\\RS232ConfiguarionBg.png";
constexpr const char* kRadioOff = "widget\\RadioUnchecked2.png";
constexpr const char* kRadioOn = "widget\\RadioChecked2.png";
constexpr const char* kLampClosed = "RS232Configuration\\RS232StateClosed.png";
constexpr const char* kLampOpen = "RS232Configuration\\RS232StateOpen.png";
constexpr const char* kPresetDropDown = "widget\\DropDownExtraLong.png";
constexpr const char* kModeDropDown = "widget\\DropDownLong.png";
constexpr const char* kBoxOff = "widget\\CheckboxUnchecked.png";
constexpr const char* kBoxOn = "widget\\CheckboxChecked.png";
constexpr const char* kBoxCover = "widget\\checkboxDisabledOverlay.png";

using WindowPieces::At;
using WindowPieces::Box;

// colour starts as the fallback, so a name that FindColor does not fill in returns the fallback
// unchanged.
XRGB SkinColour(const char* name, const XRGB& fallback)
{
    XRGB colour = fallback;
    GetColorDictionary().FindColor(name, colour);
    return colour;
}

// Any nonzero value reads "OPEN" and zero reads "CLOSED"; the parameter and the last argument are
// ignored.
XString ContactText(XParam*, double value, int32_t)
{
    return XString(value != 0.0 ? "OPEN" : "CLOSED");
}

/** A slave channel parameter's edit callback (user = channel j): at the end of an edit, bit j of the
    slave mask follows the parameter. Never refuses. */
bool SlaveChannelEdited(XParam* param, double*, int32_t user, int32_t phase)
{
    // Only the end-of-edit phase acts; other phases, a null parameter or a channel outside
    // 0..kSlaveChannelCount-1 pass through untouched, and true lets every edit stand.
    if (phase != ParamVeto::kEndEdit || param == nullptr || user < 0 ||
        user >= ContactClosureWindow::kSlaveChannelCount)
        return true;
    XParam* mask = GetAppParamGroups().GetParam(GlobalParamTables::kMSChanConfigId);
    if (mask == nullptr)
        return true;
    // Example: channel 3 gives bit 8; with mask 5 and the box on, changed is 13; with the box off,
    // 5 & ~8 stays 5, so nothing is written.
    const int32_t bit = 1 << user;
    const int32_t current = ParamEdits::TruncToInt(mask->GetValue());
    const int32_t changed = param->GetValue() > 0.0 ? current | bit : current & ~bit;
    // The mask is written only when the bit actually flips.
    if (changed != current)
        mask->ChangeValue(changed, true);
    return true;
}
} // namespace

ContactClosureWindow::ContactClosureWindow() : SubWindow("Contact Closure", kContactClosureBackground)
{
    // Each state is an on/off parameter (0..1, two steps) with default 1, which ContactText shows
    // as "OPEN" until the unit's mask arrives.
    const XParamDesc stateDesc = LocalParamDesc(nullptr, XParamDesc::kTypeOnOff, 0, 1, 1, 2);
    for (auto& state : contactStates)
    {
        state = std::make_unique<FloatParam>(stateDesc);
        state->SetTextCallback(&ContactText, 0);
    }

    IAppParamGroups& groups = GetAppParamGroups();
    // Told at once: the unit's report of a mask equal to the one the editor holds notifies no one,
    // and the states would keep their own default ("OPEN") against the unit's closed contacts.
    if (XParam* contacts = groups.GetParam(GlobalParamTables::kContactsValueId))
        contacts->AddWatcher(this, kContactsKey, true);
    // Unlike the contact mask, the slave mask is watched without being told at once (false).
    XParam* slaveMask = groups.GetParam(GlobalParamTables::kMSChanConfigId);
    if (slaveMask != nullptr)
        slaveMask->AddWatcher(this, kSlaveMaskKey, false);
    // A channel the group does not return gets no callback. A channel is tied and recorded only
    // when the mask exists, so tiedSlaves lists exactly the holds the destructor must undo.
    for (int32_t channel = 0; channel < kSlaveChannelCount; ++channel)
        if (XParam* slave = groups.GetSlaveParam(GlobalParamTables::kSlavedChanFirstId + channel))
        {
            slave->SetVetoCallback(&SlaveChannelEdited, channel);
            // Its edit writes the unit's mask: held with it.
            if (slaveMask != nullptr)
            {
                TieControlEditHold(*slave, *slaveMask);
                tiedSlaves.push_back(slave);
            }
        }
}

ContactClosureWindow::~ContactClosureWindow()
{
    // The watches end before the state parameters they update are released.
    XParam::ForgetWatcher(this);
    for (const XParam* slave : tiedSlaves)
        UntieControlEditHold(*slave);
    for (auto& state : contactStates)
        state.reset();
}

FloatParam* ContactClosureWindow::GetContactState(int32_t contact) const
{
    // Outside 0..7 the answer is null rather than an out-of-range index.
    return contact >= 0 && contact < kContactCount ? contactStates[static_cast<size_t>(contact)].get()
                                                   : nullptr;
}

void ContactClosureWindow::BuildContent()
{
    IAppParamGroups& groups = GetAppParamGroups();
    XParam* serialOrContacts = groups.GetParam(GlobalParamTables::kRS232OrContactsId);
    // Both radio buttons share one parameter: the serial button matches 1 and the contacts button
    // matches 0, so only one of them shows checked.
    auto* serial = new XButton(At(67, 34), serialOrContacts, kRadioOff, kRadioOn);
    serial->SetMatchValue(1.0f);
    AddChild(serial);
    auto* contacts = new XButton(At(224, 34), serialOrContacts, kRadioOff, kRadioOn);
    contacts->SetMatchValue(0.0f);
    AddChild(contacts);

    for (int32_t contact = 0; contact < kContactCount; ++contact)
    {
        // Rows are 29 pixels apart, so contact 2's lamp sits at y 93 + 58 = 151 and its text at y
        // 153.
        auto* lamp =
            new XButton(At(151, 93 + 29 * contact), GetContactState(contact), kLampClosed, kLampOpen);
        lamp->SetHilite(false);
        AddChild(lamp);
    }
    const XRGB textColour = SkinColour("windowText", XRGB{220, 220, 220, 255});
    for (int32_t contact = 0; contact < kContactCount; ++contact)
        AddChild(new XText(Box(191, 95 + 29 * contact, 60, 18), GetContactState(contact), textColour,
                           XView::kJustifyCentred));

    // The label colour falls back to the window text colour; the widget colours have fixed
    // fallbacks.
    const XRGB labelColour = SkinColour("windowLabel", textColour);
    const XRGB back = SkinColour("widgetBack", XRGB{245, 245, 245, 255});
    const XRGB fore = SkinColour("widgetText", XRGB{43, 45, 46, 255});
    // Each drop-down is added as a child and then bound to its parameter; the lambda returns the
    // menu so the caller can adjust it further.
    auto dropDown = [&](const XRect& frame, const char* arrow, XParam* param)
    {
        auto* popup = new XPopupMenu(frame, nullptr, nullptr);
        popup->SetArrowImage(arrow, arrow);
        popup->SetLabelRect(XRect(2, 1, frame.Width() - 20, 17));
        popup->SetTextColors(labelColour, labelColour);
        popup->SetBackColor(back);
        popup->SetForeColor(fore);
        popup->SetTransparent(true);
        AddChild(popup);
        popup->SetPot(param);
        return popup;
    };
    for (int32_t contact = 0; contact < kContactCount; ++contact)
        dropDown(Box(276, 95 + 29 * contact, 190, 18), kPresetDropDown,
                 groups.GetParam(GlobalParamTables::kContactPresetFirstId + contact));
    XParam* mode = groups.GetParam(GlobalParamTables::kMasterSlaveModeId);
    dropDown(Box(163, 341, 122, 18), kModeDropDown, mode)->SetHilite(false);

    for (int32_t channel = 0; channel < kSlaveChannelCount; ++channel)
    {
        const XRect place = At(42 + 41 * channel, 389);
        AddChild(new XButton(place, groups.GetSlaveParam(GlobalParamTables::kSlavedChanFirstId + channel),
                             kBoxOff, kBoxOn));
        // Each slave box gets a disabled-look cover in the same place, whose showing follows the
        // master/slave mode parameter through SetShowParam with 0.
        auto* cover = new XPict(place, nullptr, kBoxCover, true);
        AddChild(cover);
        if (mode != nullptr)
            cover->SetShowParam(mode, 0);
    }
    // A single notification of the mode after the covers exist lets them take the current mode at
    // once, rather than at its next change.
    if (mode != nullptr)
        mode->NotifyWatchers(ParamCode::kValueSet, this);

    CompareOverlay::Add(*this);
}

void ContactClosureWindow::ShowContacts(int32_t mask)
{
    // Bit i drives contact i. Example: mask 5 (binary 101) sets contacts 0 and 2 to 1 ("OPEN") and
    // the rest to 0.
    for (int32_t contact = 0; contact < kContactCount; ++contact)
        contactStates[static_cast<size_t>(contact)]->ChangeValue((mask >> contact) & 1 ? 1.0 : 0.0, true);
}

void ContactClosureWindow::ShowSlaveChannels(int32_t mask)
{
    IAppParamGroups& groups = GetAppParamGroups();
    for (int32_t channel = 0; channel < kSlaveChannelCount; ++channel)
    {
        XParam* slave = groups.GetSlaveParam(GlobalParamTables::kSlavedChanFirstId + channel);
        // Only channels whose value differs from their bit are changed; a missing channel is
        // skipped.
        const double wanted = (mask >> channel) & 1 ? 1.0 : 0.0;
        if (slave != nullptr && slave->GetValue() != wanted)
            slave->ChangeValue(wanted, true);
    }
}

void ContactClosureWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // Only value-set and user-change codes with a parameter act on the masks; every code still
    // reaches the base class.
    if ((code == ParamCode::kValueSet || code == ParamCode::kChangedByUser) && param != nullptr)
    {
        if (key == kContactsKey)
            ShowContacts(ParamEdits::TruncToInt(param->GetValue()));
        else if (key == kSlaveMaskKey)
            ShowSlaveChannels(ParamEdits::TruncToInt(param->GetValue()));
    }
    SubWindow::ParamChanged(code, param, key);
}
