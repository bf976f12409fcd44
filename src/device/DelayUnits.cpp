/*
 * Converts delays between milliseconds and the distance sound covers, and formats delay values as
 * text. Every distance conversion uses a metres-per-millisecond rate recomputed from the current
 * temperature on each call. Feet come from that metre rate, and inches and centimetres come from
 * feet and metres. The inverse conversions divide by the same rate.
 */
#include "device/DelayUnits.h"

#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "device/ParamListText.h"
#include "device/ParamPaths.h"

using ParamListText::Formatted;

namespace
{

/** Metres per millisecond at the temperature of this moment. */
double CurrentMetersPerMs()
{
    return DelayUnits::MetersPerMs(CurrentTemperature());
}

double CurrentFeetPerMs()
{
    return CurrentMetersPerMs() * DelayUnits::kFeetPerMeter;
}
} // namespace

// Speed of sound rises linearly with temperature and is then scaled per millisecond: at 20 °C,
// (0.61 x 20 + 331) / 1000 = 0.3432 m per ms, so a 10 ms delay is 3.432 m.
double DelayUnits::MetersPerMs(double temperatureC)
{
    return (kSoundSpeedPerDegreeC * temperatureC + kSoundSpeedAtZeroC) / kMsPerSecond;
}

double CurrentTemperature()
{
    const XParam* temp = ParamRegistry::Find(ParamPaths::kTemperature);
    return temp != nullptr ? temp->GetValue() : DelayUnits::kDefaultTemperatureC;
}

double DelayMsToMeters(double ms)
{
    return ms * CurrentMetersPerMs();
}

double MetersToDelayMs(double metres)
{
    return metres / CurrentMetersPerMs();
}

double DelayMsToFeet(double ms)
{
    return ms * CurrentFeetPerMs();
}

double FeetToDelayMs(double feet)
{
    return feet / CurrentFeetPerMs();
}

double DelayMsToUnit(int32_t unit, double ms)
{
    switch (unit)
    {
    case DelayUnits::kMicroseconds:
        return ms * DelayUnits::kMicrosecondsPerMs;
    case DelayUnits::kFeet:
        return DelayMsToFeet(ms);
    case DelayUnits::kInches:
        // Inches go through feet: 10 ms at 20 °C is about 11.26 ft, times 12 gives about 135.1
        // inches.
        return DelayMsToFeet(ms) * DelayUnits::kInchesPerFoot;
    case DelayUnits::kMeters:
        return DelayMsToMeters(ms);
    case DelayUnits::kCentimeters:
        return DelayMsToMeters(ms) * DelayUnits::kCentimetersPerMeter;
    default:
        return ms;
    }
}

double DelayUnitToMs(int32_t unit, double amount)
{
    switch (unit)
    {
    case DelayUnits::kMicroseconds:
        return amount / DelayUnits::kMicrosecondsPerMs;
    case DelayUnits::kFeet:
        return FeetToDelayMs(amount);
    case DelayUnits::kInches:
        // Divides by 12 before converting, undoing DelayMsToUnit's multiply, so a round trip at
        // one temperature returns the original milliseconds.
        return FeetToDelayMs(amount / DelayUnits::kInchesPerFoot);
    case DelayUnits::kMeters:
        return MetersToDelayMs(amount);
    case DelayUnits::kCentimeters:
        return MetersToDelayMs(amount / DelayUnits::kCentimetersPerMeter);
    default:
        return amount;
    }
}

// The parameter and user arguments are ignored and the value is printed as given, so 2500.4 shows
// as "2500 us".
XString MicrosecondsText(XParam*, double value, int32_t)
{
    return Formatted("%.0f us", value);
}

XString MetersText(XParam*, double value, int32_t)
{
    return Formatted("%.2f meters", value);
}

XString CentimetersText(XParam*, double value, int32_t)
{
    return Formatted("%.1f cm", value);
}

XString InchesText(XParam*, double value, int32_t)
{
    return Formatted("%.1f inches", value);
}

XString FeetText(XParam*, double value, int32_t)
{
    return Formatted("%.2f feet", value);
}
