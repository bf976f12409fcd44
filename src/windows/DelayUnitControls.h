#pragma once

#include "core/XRect.h"
#include "windows/DistanceMirrors.h"

#include <array>
#include <cstdint>

class XComboBox;
class XParam;
class XView;

/** Adds the delay windows' shared controls at the top of parent: the delay units menu on units, the
    two temperature unit radio buttons on tempUnits (1 = Celsius, 0 = Fahrenheit) and one temperature
    box per unit (shown by tempUnits), the boxes' left edge at tempBoxLeft. Any parameter may be null,
    leaving its controls unbound. The views are owned by parent. Main thread only. */
void AddDelayUnitControls(XView& parent, XParam* units, XParam* tempUnits, int32_t tempBoxLeft);

/** Widens a built delay field's text and its picture up to its spinner: the box leaves a square for
    the spinner, wider than the delay fields' narrow one, and the longest distance texts (such as
    "-2702.4 inches") need the room. Call once, after the box is added to its parent. */
void WidenDelayFieldToSpinner(XComboBox& box);

/** The six unit fields of one delay window channel, stacked on one frame of parent: field 0 shows
    the channel's delay in ms, fields 1..5 its distance mirrors (DistanceMirrors::FieldParam); each
    is shown while units has the field's number and widened to its spinner. Returns the boxes by
    field; parent owns them. */
std::array<XComboBox*, DistanceMirrors::kFieldCount> AddDelayFields(XView& parent, const XRect& frame,
                                                                    const DistanceMirrors& mirrors,
                                                                    int32_t channel, XParam* units);
