#pragma once

class XParam;

/** What keeps the controls of some parameters from taking an edit for a while: while the unit's
    values come in, say, an edit of the unit's parameters would show and then vanish unsent under
    them. A control of a held parameter counts as disabled (XControl::IsEnabled): it takes no click,
    drag, wheel or key, and a text field draws dimmed.

    The application implements it and registers itself with SetControlEditHold for its lifetime;
    without one nothing is held. Asked on the message thread, often (each control's input and
    drawing): an answer is quick and takes no lock. */
class IControlEditHold
{
public:
    virtual ~IControlEditHold() = default;

    /** Whether the controls of param take no edit now. */
    virtual bool HoldsEditsOf(const XParam& param) = 0;
};

/** Registers the hold (null: none); the caller keeps ownership. */
void SetControlEditHold(IControlEditHold* hold);
/** Whether a registered hold holds the edits of param; false without one. */
bool IsControlEditHeld(const XParam& param);
