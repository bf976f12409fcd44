/*
 * Exercises the process-wide clipboard named "GLOBAL". Its content exists only between Open and
 * Close and outlives the XClipboard objects that wrote it. Nested opens on one thread share that
 * content, and only one thread holds it at a time, including after an open clipboard is destroyed.
 * Each test empties it first because the content carries over from test to test.
 */
#include "core/XClipboard.h"

#include "core/XMessage.h"
#include "support/TestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace XClipboardTests
{
/** Empties the process-wide clipboard so that each test starts from nothing. */
void EmptyClipboard()
{
    // ASSERT_NE in a void helper returns from the helper only, so the calling test goes on.
    XClipboard clipboard;
    ASSERT_NE(clipboard.Open(), 0);
    clipboard.Clear();
    clipboard.Close();
}

TEST(XClipboardTest, ClipboardsShareContentThatOutlivesThem)
{
    EmptyClipboard();
    {
        XClipboard first;
        EXPECT_EQ(first.GetName(), "GLOBAL");
        EXPECT_EQ(first.GetContent(), nullptr) << "no content before Open";
        ASSERT_NE(first.Open(), 0);
        ASSERT_NE(first.GetContent(), nullptr);
        first.GetContent()->AddString("text/plain", "copied");
        first.Close();
        EXPECT_EQ(first.GetContent(), nullptr) << "no content after Close";
    }
    XClipboard second;
    ASSERT_NE(second.Open(), 0);
    EXPECT_STREQ(second.GetContent()->GetString("text/plain"), "copied");
    second.Clear();
    EXPECT_EQ(second.GetContent()->FindItem("text/plain"), nullptr);
    second.Close();
}

TEST(XClipboardTest, TheSameThreadMayOpenTwice)
{
    EmptyClipboard();
    XClipboard outer;
    XClipboard inner;
    ASSERT_NE(outer.Open(), 0);
    ASSERT_NE(inner.Open(), 0);
    // Both opens on one thread see the same content object.
    EXPECT_EQ(inner.GetContent(), outer.GetContent());
    inner.Close();
    outer.Close();
}

TEST(XClipboardTest, ThreadsTakeTurnsOnTheContent)
{
    EmptyClipboard();
    constexpr int kRounds = 300;
    // Each round reads the count, clears the content and writes count + 1. Only if one thread's
    // Open keeps the other out until Close does the total reach 2 * kRounds, which is 600.
    const auto work = []
    {
        for (int round = 0; round < kRounds; ++round)
        {
            XClipboard clipboard;
            ASSERT_NE(clipboard.Open(), 0);
            XMessage* content = clipboard.GetContent();
            int32_t count = 0;
            // On the first round there is no item, and the test relies on count then staying 0.
            content->FindInt32("count", count);
            content->Clear();
            content->AddInt32("count", count + 1);
            clipboard.Close();
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    XClipboard clipboard;
    ASSERT_NE(clipboard.Open(), 0);
    EXPECT_EQ(clipboard.GetContent()->GetInt32("count"), 2 * kRounds);
    clipboard.Clear();
    clipboard.Close();
}

TEST(XClipboardTest, AClipboardDestroyedWhileOpenLetsOthersIn)
{
    EmptyClipboard();
    std::thread holder(
        []
        {
            XClipboard forgotten;
            // Opened twice and never closed; when the thread ends, the object is destroyed while
            // still open.
            forgotten.Open();
            forgotten.Open();
        });
    holder.join();
    std::atomic<bool> opened{false};
    std::thread other(
        [&opened]
        {
            XClipboard clipboard;
            opened.store(clipboard.Open() != 0);
            clipboard.Close();
        });
    // The other thread must gain the clipboard within the wait limit; a lock left held would keep
    // opened false.
    EXPECT_TRUE(TestSupport::WaitUntil([&opened] { return opened.load(); }, 10000));
    other.join();
}

} // namespace XClipboardTests
