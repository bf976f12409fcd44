/*
 * Draws an outline around the focused control inside the parent component. Frame picks the control
 * with ControlOf and places the outline, and Refresh repeats this for the control already framed,
 * picking up its new bounds.
 */
#include "gui/FocusFrame.h"

FocusFrame::FocusFrame() : juce::Component(kName)
{
    setInterceptsMouseClicks(false, false);
}

void FocusFrame::Frame(juce::Component* focused)
{
    juce::Component* content = getParentComponent();
    framed = ControlOf(focused, content);
    setVisible(framed != nullptr);
    if (framed == nullptr)
        return;
    // Grown by kThickness on every side so the outline sits just outside the control, then raised
    // without taking focus.
    setBounds(content->getLocalArea(framed, framed->getLocalBounds()).expanded(kThickness));
    toFront(false);
}

void FocusFrame::Refresh()
{
    Frame(framed);
}

void FocusFrame::paint(juce::Graphics& g)
{
    g.setColour(findColour(juce::TextEditor::focusedOutlineColourId));
    g.drawRect(getLocalBounds(), kThickness);
}

juce::Component* FocusFrame::ControlOf(juce::Component* focused, juce::Component* content)
{
    if (focused == nullptr || content == nullptr || !content->isParentOf(focused))
        return nullptr;
    juce::Component* control = focused;
    // The outermost ListBox or ComboBox above the focused part wins, so the whole list or box is
    // framed.
    for (juce::Component* part = focused; part != content; part = part->getParentComponent())
        if (dynamic_cast<juce::ListBox*>(part) != nullptr || dynamic_cast<juce::ComboBox*>(part) != nullptr)
            control = part;
    return control;
}
