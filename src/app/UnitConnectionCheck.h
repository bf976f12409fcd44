#pragma once

class IUnitSession;

/** The check the store, recall and save-all commands start with: true when the session's device
    watcher has a connection that reports a unit; otherwise the modal "No Connection..." message
    runs over the session's parent view and the answer is false. GUI thread. */
bool CheckUnitConnection(IUnitSession& session);
