/*
 * Holds a time position, counted in samples, under a mutex, and reads and writes it as a
 * parameter's value. Every write (SetValue, ChangeValue, StepBy, SetTime) ends in Update, which
 * builds the new time from the current one under the lock and stores it only when it differs.
 * After the lock is released, Update sends kValueSet when asked.
 */
#include "core/TimeParam.h"

#include "core/XMessageCodes.h"

#include <cmath>
#include <cstdlib>

TimeParam::TimeParam(const XParamDesc& desc)
{
    SetDesc(&desc);
    if (std::isfinite(desc.def))
        time.SetSamples(desc.def);
}

TimeParam::~TimeParam()
{
    Retire();
}

XString TimeParam::GetDisplayTextOf(double value) const
{
    return ValueToText(value);
}

XString TimeParam::GetDisplayText() const
{
    return GetText();
}

double TimeParam::IndexToValue(int32_t index) const
{
    return 0.0;
}

int32_t TimeParam::ValueToIndex(double value) const
{
    return 0;
}

double TimeParam::GetValue() const
{
    return GetTime().GetSamples();
}

double TimeParam::GetDefault() const
{
    return 0.0;
}

XString TimeParam::ValueToText(double value) const
{
    return XString("error");
}

XString TimeParam::GetText() const
{
    const XTimeValue current = GetTime();
    return current.ToString(current.GetType());
}

bool TimeParam::ApplyEvent(XParamEvent* event)
{
    return false;
}

bool TimeParam::ChangeText(const char* text, bool notify)
{
    return false;
}

bool TimeParam::ChangeValue(double samples, bool notify)
{
    // Writing without notification keeps watchers from hearing kValueSet as well as kChangedByUser
    // for one change.
    const bool changed = SetValue(samples, false);
    if (changed && notify)
        Notify(ParamCode::kChangedByUser);
    return changed;
}

bool TimeParam::SetText(const char* text, bool notify)
{
    return false;
}

bool TimeParam::SetValue(double samples, bool notify)
{
    if (!std::isfinite(samples))
        return false;
    XTimeValue given;
    given.SetSamples(samples);
    return SetTime(given, notify);
}

bool TimeParam::SetValueNow(double value, bool notify)
{
    return false;
}

bool TimeParam::ResetToDefault()
{
    return false;
}

bool TimeParam::StepBy(int32_t steps, bool notify)
{
    // Widening to long long before llabs keeps the magnitude of INT32_MIN representable; the
    // direction is read from steps below.
    const auto frames = static_cast<uint32_t>(std::llabs(static_cast<long long>(steps)));
    const auto distance = static_cast<double>(Timecode::FramesToSamples(frames));
    return Update(
        [&](const XTimeValue& current)
        {
            const double now = current.GetSamples();
            XTimeValue moved;
            // Example: at 100 samples with a distance of 300, one step back gives fmax(-200, 0) =
            // 0, so backward steps stop at zero.
            moved.SetSamples(steps >= 0 ? now + distance : std::fmax(now - distance, 0.0));
            return moved;
        },
        notify);
}

bool TimeParam::SetTime(const XTimeValue& value, bool notify)
{
    return Update([&](const XTimeValue&) { return value; }, notify);
}

XTimeValue TimeParam::GetTime() const
{
    std::lock_guard<std::mutex> hold(timeLock);
    return time;
}

// next runs while timeLock is held, so it must not call GetTime or anything else taking that
// non-recursive mutex; Notify runs after release. An equal result returns false without notifying.
bool TimeParam::Update(const std::function<XTimeValue(const XTimeValue&)>& next, bool notify)
{
    {
        std::lock_guard<std::mutex> hold(timeLock);
        const XTimeValue value = next(time);
        if (time.Equals(value))
            return false;
        time.Assign(value);
    }
    if (notify)
        Notify(ParamCode::kValueSet);
    return true;
}
