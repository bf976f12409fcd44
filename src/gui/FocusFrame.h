#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The frame round the control that has the keyboard focus, drawn over its parent's children in
    the look's focused outline colour: JUCE's buttons, list and path box, and the program's text
    fields, draw none of their own. Takes no clicks. A child of the component whose controls it
    frames; message thread only. */
class FocusFrame final : public juce::Component
{
public:
    static constexpr const char* kName = "focusFrame";
    static constexpr int kThickness = 2;

    FocusFrame();

    /** Frames the control that the focused component (null: none) belongs to, when it lies inside
        the frame's parent; else hides. */
    void Frame(juce::Component* focused);
    /** Frames the same control again where it is now. */
    void Refresh();

    void paint(juce::Graphics& g) override;

private:
    /** The control a focused component belongs to, inside content: the list or the path box for a
        part of theirs, else the component itself; null outside content. */
    static juce::Component* ControlOf(juce::Component* focused, juce::Component* content);

    juce::Component::SafePointer<juce::Component> framed;
};
