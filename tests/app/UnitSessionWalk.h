#pragma once

#include "WalkChecks.h"
#include "WalkExchanges.h"
#include "WalkRules.h"
#include "WalkSession.h"
#include "WalkSteps.h"
#include "WalkUser.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

/** A seeded random walk of the unit session: the application with its device watcher over the USB
    link, a unit the walk plays beneath the link, and each step drawn from what a user and a unit do
    (WalkSteps): the user at the windows' own controls, the menus and the dialogs (WalkUser), the unit
    and the cable, send-alls and takes with what meets them on their way (WalkExchanges). Each step
    draws once from the seed for its kind and ends with the session at rest (WalkSession::Settle), so a
    seed is a replay: the same seed walks the same steps to the same ends (GetTrace).

    After every step the session's rules are checked (WalkRules, WalkChecks), and the walk stops at the
    first step that broke one, printing its seed and numbered steps; a step that hangs ends the walk the
    same way. Message thread (the test's). */
class UnitSessionWalk final
{
public:
    /** The editor started, and its first unit (3-Way Stereo in standard edit, as a rule) greeted and
        its data taken. */
    UnitSessionWalk(uint32_t seed, int steps, bool quiet, const std::string& leftOut = "");
    UnitSessionWalk(const UnitSessionWalk&) = delete;
    UnitSessionWalk& operator=(const UnitSessionWalk&) = delete;

    /** Runs the walk; the number of broken rules. */
    int Run();
    /** A line per step: what it was, how the session stood, and how it ended. */
    const std::vector<std::string>& GetTrace() const { return trace; }
    const WalkRules& GetRules() const { return rules; }
    /** How the walk went: the steps that began with a unit there whose question was answered, and the
        send-alls that ended confirmed and cut. */
    struct Figures
    {
        int servedSteps = 0;
        int sendAllsConfirmed = 0;
        int sendAllsCut = 0;
    };
    Figures GetFigures() const;

private:
    using Kind = WalkSteps::Kind;
    using During = WalkExchanges::During;

    bool Possible(Kind kind) const;
    int Pick(int count) { return WalkSteps::Pick(random, count); }
    void Do(int step, Kind kind);
    /** What meets an exchange on its way. */
    std::string Meets(During during);

    // The unit's own doings ------------------------------------------------------------------------
    std::string AnswerQuestion();
    /** What meets a configuration's re-read, told to the unit and not yet run: sometimes another unit in
        its place. */
    std::string BeforeReread();
    /** A unit's bootloader plugged in: the user opens a preset or stores, and it is unplugged. */
    std::string BootloaderVisit();
    std::string UnitsReport();
    /** The unit set up anew on its own front panel: another configuration, or the other edit mode. */
    std::string UnitsSetup();
    /** The unit plays a recalled preset, of another configuration at times: it is read again. */
    std::string UnitsRecall();

    void PrintSteps() const;

    const bool tracing;
    const uint32_t seed;
    const int stepCount;
    const bool quiet;
    std::mt19937 random;
    WalkRules rules;
    WalkSession session;
    WalkUser user;
    WalkExchanges exchanges;
    WalkChecks checks;
    std::vector<std::string> trace;
    int servedSteps = 0;
    std::vector<std::string> log;
    std::array<double, static_cast<size_t>(Kind::count)> kindTime{};
    std::array<int, static_cast<size_t>(Kind::count)> kindCount{};
};
