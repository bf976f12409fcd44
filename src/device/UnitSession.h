#pragma once

#include <atomic>
#include <cstdint>

class TWRPCUSBConnection;

/** The unit session: the one owner of which unit the editor speaks to, by the link's opening that
    serves it (TWRPCUSBConnection::GetLinkOpenCount). Its unit is greeted (Greet: the hand-shake's
    greeting went to that opening), then answered (Begin: the user answered that unit's connect
    question; from then on the editor's changes go to it, and to no other), and served while the
    link is up at that opening. A session begins only for the unit whose question was answered: a
    unit that came in its place since begins none, and one that comes in its place later is not
    its unit. It ends when its unit is no longer served (the link is down, or another opening: another
    unit came in its place) or when the editor stops watching; what the sender kept or collected for
    its unit then goes with it (the sender's part, ChangeSender).

    Which "is there a unit" to ask, each meaning under one name:
    - the link is up (its pipes open): IsConnected (of the link, the connection and the session);
    - a unit that speaks frames is on it, no bootloader: IsUnitConnected (of the connection, and of
      the roles that hand it on: IUnitSession, IPresetLink, IDeviceRequests, IFirmwareUpdateHost);
    - the unit greeted last is the one served: IsGreetedServed;
    - the unit whose question was answered is served, and takes the editor's changes: IsServed
      (ServedOpening, DeviceCommWatcher::GetUnitSession).
    The link's own states: IsServing (its open has settled), TakesFrames (the device served is no
    bootloader), IsAlive (its reads are healthy).

    Any thread may ask; Greet, Begin and End are the sender's, one caller at a time. The connection
    is not owned and must outlive the session; without one (null) no unit is ever served. */
class UnitSession final
{
public:
    static constexpr int64_t kNoSession = -1;

    explicit UnitSession(TWRPCUSBConnection* connection);

    // The link, as the session sees it ---------------------------------------------------------------

    /** The link is up: its pipes are open (TWRPCUSBConnection::IsConnected); false without one. */
    bool IsConnected() const;
    /** The link's openings so far (TWRPCUSBConnection::GetLinkOpenCount; 0 without one): the last
        one is the unit the link serves while it is up. */
    uint32_t GetLinkOpenCount() const;

    // Greeted ----------------------------------------------------------------------------------------

    /** The hand-shake greeted the unit of the link's opening. */
    void Greet(uint32_t opening);
    /** The opening of the unit greeted last; kNoSession before any greeting. */
    int64_t GetGreetedOpening() const { return greetedOpening.load(); }
    /** Whether the link serves the unit greeted last. */
    bool IsGreetedServed() const;

    // Answered ---------------------------------------------------------------------------------------

    /** The connect question of the unit of answeredOpening was answered: the session begins when the
        link still serves that unit, else none (another unit came in its place). Whether it began.
        One under way must have ended before. */
    bool Begin(uint32_t answeredOpening);
    /** Ends the session under way; whether there was one. */
    bool End() { return answered.exchange(kNoSession) != kNoSession; }
    /** A session began and has not ended (its unit may have gone since: WhyUnitLost). */
    bool IsUnderWay() const { return answered.load() != kNoSession; }

    // Served -----------------------------------------------------------------------------------------

    /** The session's opening while the link serves its unit (the session's unit is there), else
        kNoSession. */
    int64_t ServedOpening() const;
    bool IsServed() const { return ServedOpening() != kNoSession; }
    /** Why the session under way has lost its unit; null while its unit is there or no session is
        under way. */
    const char* WhyUnitLost() const;

private:
    /** Whether the link serves the unit of opening (kNoSession: none). */
    bool IsOpeningServed(int64_t opening) const;

    TWRPCUSBConnection* const connection; // not owned; may be null
    std::atomic<int64_t> greetedOpening{kNoSession};
    std::atomic<int64_t> answered{kNoSession};
};
