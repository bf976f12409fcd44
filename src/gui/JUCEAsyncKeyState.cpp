#include "gui/JUCEAsyncKeyState.h"

#include "platform/PlatformPointerButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
JUCEAsyncKeyState& ProcessWideState()
{
    static JUCEAsyncKeyState state;
    return state;
}

int FlagOf(IAsyncKeyState::Key key)
{
    switch (key)
    {
    case IAsyncKeyState::Key::Shift:
        return juce::ModifierKeys::shiftModifier;
    case IAsyncKeyState::Key::Control:
        return juce::ModifierKeys::ctrlModifier;
    case IAsyncKeyState::Key::Alt:
        return juce::ModifierKeys::altModifier;
    case IAsyncKeyState::Key::LeftButton:
        return juce::ModifierKeys::leftButtonModifier;
    case IAsyncKeyState::Key::RightButton:
        return juce::ModifierKeys::rightButtonModifier;
    }
    return 0;
}
} // namespace

bool JUCEAsyncKeyState::IsDown(Key key)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // The modifier keys as the toolkit has them (each key event's own, PlatformKeyEventModifiers)
        // and the buttons as the window system has them now, asked without the toolkit's real-time
        // query, which would stamp a pointer event it handles later with the buttons held now.
        const int buttons = PlatformPointerButtons::Held();
        juce::ModifierKeys reading = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
        if ((buttons & PlatformPointerButtons::kLeft) != 0)
            reading = reading.withFlags(juce::ModifierKeys::leftButtonModifier);
        if ((buttons & PlatformPointerButtons::kRight) != 0)
            reading = reading.withFlags(juce::ModifierKeys::rightButtonModifier);
        if ((buttons & PlatformPointerButtons::kMiddle) != 0)
            reading = reading.withFlags(juce::ModifierKeys::middleButtonModifier);
        lastReading.store(reading.getRawFlags());
    }
    return (lastReading.load() & FlagOf(key)) != 0;
}

void JUCEAsyncKeyState::Install()
{
    InstallAsyncKeyState(&ProcessWideState());
}

void JUCEAsyncKeyState::Uninstall()
{
    if (GetInstalledAsyncKeyState() == &ProcessWideState())
        InstallAsyncKeyState(nullptr);
}
