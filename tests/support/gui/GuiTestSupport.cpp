/*
 * Helpers for GUI tests that pump JUCE's message loop on the test thread, find components and
 * windows, measure what a window shows, and drive modal dialogs. RunLoopUntil is the base wait.
 * WaitUntilPlaced builds on it, waiting first for the window to show, then for the window system's
 * place of its peer to match the toolkit's screen position. TextContrast applies ContrastRatio to
 * a snapshot of the control's area taken from its top-level window. ModalDialogDriver is a timer
 * that finds the current modal component each period and hands it to its action until the action
 * reports done.
 */
#include "support/gui/GuiTestSupport.h"

#include "platform/PlatformDisplayEvents.h"
#include "platform/PlatformWindowPlace.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace GuiTestSupport
{
bool RunLoopUntil(const std::function<bool()>& condition, int timeoutMs, int sliceMs)
{
    // The deadline is taken once, and the condition is checked before the deadline, so a condition
    // that holds at once returns true even with a zero timeout.
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        // Each look runs the loop for a whole slice, so the wait can overrun timeoutMs by up to
        // one slice.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(sliceMs);
    }
    return true;
}

bool WaitUntilPlaced(juce::Component& window, int timeoutMs)
{
    // Placed means the peer exists, the platform reports a shown place for its native window, and
    // that place equals the component's screen position.
    const auto placed = [&]
    {
        const juce::ComponentPeer* peer = window.getPeer();
        int x = 0;
        int y = 0;
        return peer != nullptr && PlatformWindowPlace::GetShownPlace(peer->getNativeHandle(), x, y) &&
               juce::Point<int>(x, y) == window.getScreenPosition();
    };
    if (!RunLoopUntil([&] { return window.isShowing(); }, timeoutMs))
        return false;
    // Each of the two waits gets the whole timeoutMs, so the call can take up to twice timeoutMs.
    window.toFront(true);
    // The toolkit's own waits for the server's answers may leave the window manager's last word
    // unread in the display's queue: handed over as the application's loop does.
    return RunLoopUntil(
        [&]
        {
            PlatformDisplayEvents::DispatchQueued();
            return placed();
        },
        timeoutMs);
}

void RunLoopFor(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

juce::Image TakeScreenshot(juce::Component& component, const std::string& name)
{
    // The second argument includes the children; scale 1 gives one image pixel per component
    // pixel.
    auto picture = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    const juce::File folder(KRX_SCREENSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile(juce::String(name) + ".png");
    // An older file of that name is removed first, because FileOutputStream writes at the end of
    // an existing file; if the stream fails to open, nothing is written but the picture is still
    // returned.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream(picture, out);
    return picture;
}

double ContrastRatio(juce::Colour a, juce::Colour b)
{
    const auto luminance = [](juce::Colour c)
    {
        const auto linear = [](juce::uint8 v)
        {
            // Each 8-bit channel is linearised by the sRGB curve, then weighted into relative
            // luminance. White gives 1 and black 0, so their ratio is (1 + 0.05) / (0 + 0.05) =
            // 21.
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.getRed()) + 0.7152 * linear(c.getGreen()) + 0.0722 * linear(c.getBlue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The order of a and b does not matter; two equal colours give exactly 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double TextContrast(juce::Component& control)
{
    return TextContrast(control, control.getLocalBounds());
}

double TextContrast(juce::Component& control, juce::Rectangle<int> area)
{
    juce::Component* window = control.getTopLevelComponent();
    // The area is mapped into the top-level window's coordinates and shot from there, so whatever
    // covers the control in the window is in the picture.
    const juce::Image shown = window->createComponentSnapshot(window->getLocalArea(&control, area));
    // Pixels are counted by their full ARGB value, alpha included.
    std::map<juce::uint32, int> counts;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            ++counts[shown.getPixelAt(x, y).getARGB()];
    if (counts.empty())
        return 1.0;
    // On a tie for most pixels, max_element keeps the first in the map's order, which is the
    // smallest ARGB value.
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    const juce::Colour background(most->first);
    // Starts from 1 and keeps the highest ratio against the background; the background against
    // itself adds only 1.
    double best = 1.0;
    for (const auto& entry : counts)
        best = std::max(best, ContrastRatio(juce::Colour(entry.first), background));
    return best;
}

juce::Component* FindNamed(juce::Component& root, const juce::String& name)
{
    // Depth first: a child's subtree is searched before the next sibling, and root itself is never
    // compared.
    for (juce::Component* child : root.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (juce::Component* inner = FindNamed(*child, name))
            return inner;
    }
    return nullptr;
}

juce::Button* FindButton(juce::Component& root, const juce::String& text)
{
    for (juce::Component* child : root.getChildren())
    {
        // A button whose text does not match is still searched inside.
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->getButtonText() == text)
            return button;
        if (juce::Button* inner = FindButton(*child, text))
            return inner;
    }
    return nullptr;
}

juce::TopLevelWindow* FindShowingWindow(const juce::String& title)
{
    // Only showing windows count; among several with the title, the first in the toolkit's list
    // wins.
    for (int index = 0; index < juce::TopLevelWindow::getNumTopLevelWindows(); ++index)
    {
        juce::TopLevelWindow* window = juce::TopLevelWindow::getTopLevelWindow(index);
        if (window != nullptr && window->getName() == title && window->isShowing())
            return window;
    }
    return nullptr;
}

void EndEveryModal()
{
    // Each one ended is no longer counted as modal, so the next one comes foremost.
    while (juce::Component* modal = juce::Component::getCurrentlyModalComponent())
        modal->exitModalState(0);
}

ModalDialogDriver::ModalDialogDriver(std::function<bool(juce::Component& modal)> actIn)
    : act(std::move(actIn))
{
    // The timer starts here, so act can first run only on a later turn of the message loop.
    startTimer(kPeriodMs);
}

ModalDialogDriver::~ModalDialogDriver()
{
    stopTimer();
}

void ModalDialogDriver::timerCallback()
{
    juce::Component* modal = juce::Component::getCurrentlyModalComponent();
    if (modal == nullptr)
        return;
    // Stopped while act runs: a click it makes may run a loop of its own, in which this timer must
    // not fire again.
    stopTimer();
    // done keeps act's answer; false starts the timer again, and true leaves it stopped for good.
    done = act(*modal);
    if (!done)
        startTimer(kPeriodMs);
}
} // namespace GuiTestSupport
