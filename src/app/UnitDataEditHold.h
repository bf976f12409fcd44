#pragma once

#include "core/XHandler.h"
#include "core/XMessageCodes.h"
#include "gui/IControlEditHold.h"

#include <cstdint>
#include <vector>

class IUnitSession;
class XLooper;
class XParam;

/** Holds the edits of the unit's controls while the unit's values come in (a take, a recall's
    re-read): the take's values replace the editor's, so an edit made meanwhile would show, go out to
    no unit and vanish under them. The controls of the unit's parameters (its channels, its settings
    and its program), and those of the editor's own parameters that write one of them by a rule
    (TieControlEditHold), take no edit and draw as held until the values are in or the answer is
    cut; the status line says meanwhile that the editor is receiving the unit's data. The editor's
    own controls (the windows' toggles and view choices) stay free.

    Registered as the controls' edit hold (SetControlEditHold) for its life. It repaints the windows
    whenever the hold begins or ends, however it ends: it watches "QM7\displayloading", which the
    watcher sets as its answer begins and ends, and from then on looks every kWatchMs whether the
    hold has changed, until it holds no more. (A take cut by the unit's loss ends after the loss has
    already cleared the loading mark, so no notice comes then.) Message thread only. */
class UnitDataEditHold final : public IControlEditHold, public XHandler
{
public:
    /** Watch key of "QM7\displayloading". */
    static constexpr int32_t kLoadingKey = static_cast<int32_t>(FourCharCode("uDHl"));
    /** The timer that looks whether the hold has changed, and its period. */
    static constexpr int32_t kWatchTimerId = static_cast<int32_t>(FourCharCode("uDHw"));
    static constexpr int32_t kWatchMs = 100;

    /** looper: the application's, which delivers the watched parameter's changes here. */
    UnitDataEditHold(IUnitSession& session, XLooper& looper);
    ~UnitDataEditHold() override;
    UnitDataEditHold(const UnitDataEditHold&) = delete;
    UnitDataEditHold& operator=(const UnitDataEditHold&) = delete;

    /** Whether the parameter is the unit's: one of its channels', settings' or program's, which a
        take's values replace. */
    static bool IsUnitParam(const XParam& param);

    /** Whether the session's watcher receives every value of the unit now. */
    bool IsHolding() const;

    // IControlEditHold ----------------------------------------------------------------------------

    /** While the session's watcher receives every value of the unit: the unit's parameters. */
    bool HoldsEditsOf(const XParam& param) override;

    // XHandler ------------------------------------------------------------------------------------

    /** kLoadingKey: the windows are repainted, and the hold is watched. */
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;
    /** kWatchTimerId: the windows are repainted when the hold has changed since the last look. */
    void OnTimer(int32_t timerId) override;

private:
    /** Every window on the desktop repaints, its controls held or free as the hold says now. */
    static void RepaintWindows();

    IUnitSession& session;
    XParam* loading = nullptr; // watched; lives with the application's groups
    bool watching = false;     // the watch timer runs
    bool heldAtLastLook = false;
    /** The editor's own parameters tied to the unit's they write (the temperature's scales). */
    std::vector<const XParam*> tiedToTheUnits;
};
