#pragma once

#include <functional>
#include <random>
#include <string>

class WalkSession;

/** The exchanges of every value between the editor and the unit as the session walk runs them: a
    send-all (the user's, an open's, the connect question's) and a take, each with what meets it on its
    way, drawn from the seed: the walk holds the send-all's thread as it comes to queue a drawn frame of
    its run (its bracket, a value, the end of its load or its closing request), or stops the unit's
    answer with every value after a drawn frame, and what meets it happens there (Meets); then the
    session comes to rest. Message thread. */
class WalkExchanges final
{
public:
    /** What may meet an exchange on its way. */
    enum class During
    {
        nothing,
        edit,
        box,
        lose,
        swap,
        quit,
        stopsReading,
        take,
        sendAll,
        lateAnswer ///< the unit gives an answer due from before as the send-all waits for its own
    };
    /** Does what meets an exchange (not lateAnswer, which the exchange does); its words for the trace. */
    using Meets = std::function<std::string(During)>;

    WalkExchanges(WalkSession& session, std::mt19937& random, Meets meets);

    /** A send-all that start begins (false: none began), with what meets it; the trace's words. */
    std::string RunSendAll(const std::function<bool()>& start);
    /** The user's take (or the connect question's), with what meets it; the trace's words. */
    std::string RunTake();

private:
    int Pick(int count);

    WalkSession& session;
    std::mt19937& random;
    const Meets meets;
};
