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

    Registered as the controls' edit hold (SetControlEditHold) for its life; it watches
    "QM7\displayloading", which the watcher sets as its answer begins and ends, to repaint the
    windows then. Message thread only. */
class UnitDataEditHold final : public IControlEditHold, public XHandler
{
public:
    /** Watch key of "QM7\displayloading". */
    static constexpr int32_t kLoadingKey = static_cast<int32_t>(FourCharCode("uDHl"));

    /** looper: the application's, which delivers the watched parameter's changes here. */
    UnitDataEditHold(IUnitSession& session, XLooper& looper);
    ~UnitDataEditHold() override;
    UnitDataEditHold(const UnitDataEditHold&) = delete;
    UnitDataEditHold& operator=(const UnitDataEditHold&) = delete;

    /** Whether the parameter is the unit's: one of its channels', settings' or program's, which a
        take's values replace. */
    static bool IsUnitParam(const XParam& param);

    // IControlEditHold ----------------------------------------------------------------------------

    /** While the session's watcher receives every value of the unit: the unit's parameters. */
    bool HoldsEditsOf(const XParam& param) override;

    // XHandler ------------------------------------------------------------------------------------

    /** kLoadingKey: the windows are repainted, their fields dimmed or back as the hold says. */
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    IUnitSession& session;
    XParam* loading = nullptr; // watched; lives with the application's groups
    /** The editor's own parameters tied to the unit's they write (the temperature's scales). */
    std::vector<const XParam*> tiedToTheUnits;
};
