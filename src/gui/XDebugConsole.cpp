/*
 * Lines are queued under consoleLock by AddLine and counted by CountQueuedLines. Flush runs on the
 * message thread and appends each queued line, followed by a newline, to the attached editor, then
 * empties the queue.
 */
#include "gui/XDebugConsole.h"

#include "core/MessageThreadCheck.h"
#include "core/XStringConversion.h"

#include <juce_events/juce_events.h>

void XDebugConsole::AddLine(const XString& line)
{
    std::lock_guard<std::mutex> lock(consoleLock);
    queuedLines.push_back(line);
}

int XDebugConsole::CountQueuedLines() const
{
    std::lock_guard<std::mutex> lock(consoleLock);
    return static_cast<int>(queuedLines.size());
}

void XDebugConsole::SetEditor(juce::TextEditor* newEditor)
{
    KRX_ASSERT_MESSAGE_THREAD;
    editor = newEditor;
}

void XDebugConsole::Flush()
{
    KRX_ASSERT_MESSAGE_THREAD;
    std::lock_guard<std::mutex> lock(consoleLock);
    // Without an editor the lines stay queued, so a later Flush after SetEditor still shows them.
    if (editor == nullptr)
        return;
    for (const XString& line : queuedLines)
        editor->insertTextAtCaret(ToJuceString(line) + "\n");
    queuedLines.clear();
}
