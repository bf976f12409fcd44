#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

/** Keeps a top-level window at the place the program gave it until the window system shows it there.

    The toolkit takes the place (and size) it reads from the window system, at each change the window
    system reports, as the window's own, and writes it back to the window system when it first draws
    the window. While a window manager frames a window that is being shown (or brought back from
    minimised), the window reads as lying at the screen's corner, or where an earlier request of the
    program's own left it before the manager carried out the later ones; a busy manager leaves time
    for such readings, and one written back moves the window there for good. So from the moment a
    window is shown until it is on the screen, a change the program did not make is not the window's:
    the kept place is asked for again. Once the window is on the screen, the place the window system
    shows is the window's and later changes are the user's; a window brought back from minimised
    returns to the place it had (a place it shows at on its way back is the window manager's).

    A window class of the program's own tells its keeper of each change: Begin when the window shows,
    Placed for the moves it makes itself, Reported for every other, EndIfShown when it learns the
    window may be on the screen (it was pressed, it came to the front). A window the toolkit makes
    and shows itself (a progress window, an alert, a chooser) is handed to Keep, which listens to it
    for as long as it lives. Either way the keeper moves the window through the mover it is given, so
    that the window's class can tell those moves from the user's. GUI thread. */
class WindowPlaceKeeper final
{
public:
    /** What is kept: the place alone (the window may size itself meanwhile), or its size too. */
    enum class Extent
    {
        place,
        placeAndSize
    };
    /** Sets the window's bounds for the keeper. */
    using Mover = std::function<void(const juce::Rectangle<int>& bounds)>;

    explicit WindowPlaceKeeper(Extent extent) : extent(extent) {}

    /** Where the window system shows the window now (the top-left corner of its content on the
        screen); empty while it is not on the screen (hidden, minimised, being framed), or without a
        peer or a display. */
    static std::optional<juce::Point<int>> ShownPlace(const juce::Component& window);

    /** Keeps the window's bounds now; comingBack: the window is brought back from minimised. */
    void Begin(const juce::Component& window, bool comingBack);
    /** The program moved (or sized) the window itself: while kept, its bounds now are kept. */
    void Placed(const juce::Component& window);
    /** A change the program did not make, with where the window system shows the window (empty when
        not on the screen). While the window is not on the screen the kept bounds are asked for again
        (when they differ) and the answer is true: the change was not the window's. On the screen, the
        keeping ends as in EndIfShown and the answer is false. Not keeping: false, nothing done. */
    bool Reported(const juce::Component& window, std::optional<juce::Point<int>> shown, const Mover& move);
    /** Ends the keeping when the window is on the screen (shown not empty): the window takes the place
        the window system shows, or, brought back from minimised, the place it had. True when the
        keeping ended now. */
    bool EndIfShown(const juce::Component& window, std::optional<juce::Point<int>> shown, const Mover& move);
    /** Ends the keeping without a move (the window was hidden). */
    void Stop() { keeping = false; }
    bool IsKeeping() const { return keeping; }

    /** Keeps the window, a top-level window that the toolkit shows (and may hide, minimise and show
        again), from each time it shows until it is on the screen, for as long as it lives. Once per
        window: a second call for the same window does nothing. */
    static void Keep(juce::Component& window, Extent extent);

private:
    class Keeper;

    const Extent extent;
    bool keeping = false;
    bool comingBack = false;
    juce::Rectangle<int> kept;
};
