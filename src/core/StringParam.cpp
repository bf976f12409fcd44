/*
 * A text parameter whose stored text is also read as a number. With a text callback the value is
 * the index of the stored word in the callback's list; without one it is the text parsed as a
 * number. Writes by value become text (through the callback or number formatting) and go to
 * SetText, which rejects unlisted words and text that is unchanged apart from case, stamps the
 * change and stores it under textLock. ChangeText and ChangeValue ask the veto callback first and
 * notify as user changes; events and stepping are refused.
 */
#include "core/StringParam.h"

#include "core/ParamEdits.h"
#include "core/XMessageCodes.h"

#include <cmath>
#include <cstdlib>

namespace
{
/** The word lists of text callbacks are short; a table whose max is beyond this is taken to list
    no more, so that a search never runs for billions of indices. */
constexpr double kMaxWordIndex = 65535.0;

XParamDesc TextDesc()
{
    XParamDesc desc;
    desc.Init();
    desc.id = -1;
    desc.type = XParamDesc::kTypeText;
    return desc;
}

} // namespace

StringParam::StringParam()
{
    const XParamDesc desc = TextDesc();
    SetDesc(&desc);
}

StringParam::StringParam(const XParamDesc& desc)
{
    SetDesc(&desc);
}

StringParam::~StringParam()
{
    Retire();
}

int32_t StringParam::GetType() const
{
    return XParamDesc::kTypeText;
}

XString StringParam::GetDisplayTextOf(double value) const
{
    return ParamEdits::ReduceToDisplayText(GetFormatCallback() != nullptr ? FormatText(value)
                                                                          : ValueToText(value));
}

XString StringParam::GetDisplayText() const
{
    return GetDisplayTextOf(GetValue());
}

double StringParam::IndexToValue(int32_t index) const
{
    // Passes through uint32_t, so a negative index wraps: -1 becomes 4294967295.
    return static_cast<double>(static_cast<uint32_t>(index));
}

int32_t StringParam::ValueToIndex(double value) const
{
    return ParamEdits::TruncToInt(value);
}

int32_t StringParam::IndexOfWord(const XString& word) const
{
    const XParamDescExt& ext = Ext();
    // The bound is inclusive and capped: with max 3, indices 0 to 3 are tried; with a max of a
    // billion, only 0 to 65535.
    const double max = std::fmin(GetMax(), kMaxWordIndex);
    for (int32_t index = 0; max >= index; ++index)
    {
        // Needs a non-null textCallback; every caller checks for one first.
        if (ext.textCallback(Self(), index, ext.textUser).EqualsNoCase(word))
            return index;
    }
    return -1;
}

double StringParam::GetValue() const
{
    const XString stored = GetText();
    if (Ext().textCallback != nullptr)
    {
        const int32_t index = IndexOfWord(stored);
        // A stored word missing from the list reads as 0.
        return index < 0 ? 0.0 : index;
    }
    // Only text that looks like a number is parsed; any other text reads as 0.
    if (stored.IsInteger() || stored.IsDecimal())
        return std::strtod(stored.CStr(), nullptr);
    return 0.0;
}

XString StringParam::ValueToText(double value) const
{
    if (Ext().textCallback != nullptr)
        return Ext().textCallback(Self(), value, Ext().textUser);
    return GetText();
}

XString StringParam::GetText() const
{
    std::lock_guard<std::mutex> hold(textLock);
    return text;
}

bool StringParam::ApplyEvent(XParamEvent* event)
{
    return false;
}

bool StringParam::ChangeText(const char* typed, bool notify)
{
    const XParamDescExt& ext = Ext();
    if (ext.vetoCallback != nullptr && ext.textCallback != nullptr)
    {
        const int32_t index = IndexOfWord(XString(typed));
        double offered = index;
        // A word missing from the list skips the veto; SetText then rejects it unless it is empty.
        if (index >= 0 && !ext.vetoCallback(Self(), &offered, ext.vetoUser, ParamVeto::kChange))
            return false;
    }
    // Set without notifying, so the only notification sent carries the user-change code.
    const bool changed = SetText(typed, false);
    if (changed && notify)
        Notify(ParamCode::kChangedByUser);
    return changed;
}

bool StringParam::ChangeValue(double value, bool notify)
{
    const XParamDescExt& ext = Ext();
    // The veto may change the value through the pointer; the changed value is the one set.
    if (ext.vetoCallback != nullptr && !ext.vetoCallback(Self(), &value, ext.vetoUser, ParamVeto::kChange))
        return false;
    const bool changed = SetValue(value, false);
    if (changed && notify)
        Notify(ParamCode::kChangedByUser);
    return changed;
}

bool StringParam::SetText(const char* typed, bool notify)
{
    const XString entered(typed);
    if (Ext().textCallback != nullptr && !entered.IsEmpty() && IndexOfWord(entered) < 0)
        return false;
    {
        std::lock_guard<std::mutex> hold(textLock);
        // Case is ignored, so "ON" over "on" counts as no change and the old spelling stays.
        if (text.EqualsNoCase(entered))
            return false;
        StampChange();
        text = entered;
    }
    // Notifies after textLock is released.
    if (notify)
        Notify(ParamCode::kValueSet);
    return true;
}

bool StringParam::SetValue(double value, bool notify)
{
    // NaN and infinities are rejected before any text is made.
    if (!std::isfinite(value))
        return false;
    if (Ext().textCallback != nullptr)
        return SetText(Ext().textCallback(Self(), value, Ext().textUser).CStr(), notify);
    XString number;
    number = value;
    return SetText(number.CStr(), notify);
}

bool StringParam::SetValueNow(double value, bool notify)
{
    return SetValue(value, notify);
}

bool StringParam::ResetToDefault()
{
    // Without a callback the default is empty text; either way, listeners are notified of a real
    // change.
    if (Ext().textCallback != nullptr)
        return SetText(ValueToText(GetDefault()).CStr(), true);
    return SetText("", true);
}

bool StringParam::StepBy(int32_t steps, bool notify)
{
    // Stepping is not supported, so this always reports no change.
    return false;
}
