#pragma once

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>

/** A window of the program that a window under test opens over: 800 x 600 at (100, 100), shown on
    construction. GUI thread. */
class OpenerWindow final : public juce::DocumentWindow
{
public:
    OpenerWindow() : juce::DocumentWindow("Opener", juce::Colours::grey, 0)
    {
        content.setSize(800, 600);
        setContentNonOwned(&content, true);
        setTopLeftPosition(100, 100);
        setVisible(true);
    }

    /** The X window id of a shown window's peer. */
    static unsigned long HandleOf(juce::Component& window)
    {
        return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window.getPeer()->getNativeHandle()));
    }

    juce::Component content;
};

/** A mark in a window's corner that notes when the window is first drawn. GUI thread. */
class DrawnMark final : public juce::Component
{
public:
    bool drawn = false;

    void paint(juce::Graphics&) override { drawn = true; }
};
