/*
 * Tests StringParam, which holds a text together with a number taken from it. The tests cover
 * change detection that ignores case, a text callback that turns words into index values and back,
 * numbers read from the text when there is no callback, the veto on user changes, and reads and
 * writes from several threads. Recorder watchers collect the notification codes, and the fixture's
 * FakeHost lives for the whole of each test.
 */
#include "core/StringParam.h"

#include "XStringPrinter.h"
#include "core/XMessageCodes.h"
#include "support/ParamTestSupport.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace StringParamTests
{
using ParamTest::Desc;
using ParamTest::FakeHost;
using ParamTest::Recorder;

// Truncates the value to int and maps 0 to "Off" and 1 to "On"; any other value gives "?".
XString OffOnText(XParam* param, double value, int32_t user)
{
    return XString(static_cast<int>(value) == 0 ? "Off" : (static_cast<int>(value) == 1 ? "On" : "?"));
}

/** Refuses index 1 ("On"); records the last value it was offered. */
std::atomic<double> lastVetoed{-1.0};
// Stores the offered value before deciding, so a test can see what was offered even when the
// change is refused.
bool RefuseOn(XParam* param, double* value, int32_t user, int32_t phase)
{
    lastVetoed.store(*value);
    return *value != 1.0;
}

XParamDesc OffOnDesc(XParamDescExt& ext, int32_t flags = 0)
{
    ext.textCallback = OffOnText;
    // A text type ranging from 0 to 1, with the caller's ext, and through it the text callback,
    // attached by address.
    XParamDesc desc = Desc(XParamDesc::kTypeText, 0, 1, 1, 2, flags, "Mode");
    desc.ext = &ext;
    return desc;
}

class StringParamTest : public ::testing::Test
{
protected:
    FakeHost host;
};

TEST_F(StringParamTest, TextEqualIgnoringCaseChangesNothing)
{
    Recorder watcher;
    StringParam param;
    param.AddWatcher(&watcher, 0, false);
    EXPECT_EQ(param.GetType(), XParamDesc::kTypeText);
    // A parameter built without a description has the id -1.
    EXPECT_EQ(param.GetId(), -1);
    EXPECT_TRUE(param.SetText("ABC", true));
    const uint32_t stamp = param.GetLastChangeTick();
    // A change stamps the tick of the last change, so the stamp is no longer 0.
    EXPECT_NE(stamp, 0u);
    // "abc" equals "ABC" when case is ignored, so it is no change: the call returns false, the old
    // text stays, and no second notification is sent.
    EXPECT_FALSE(param.SetText("abc", true));
    EXPECT_EQ(param.GetText(), "ABC");
    EXPECT_EQ(watcher.Codes(), std::vector<int32_t>{ParamCode::kValueSet});
}

TEST_F(StringParamTest, TextCallbackListsTheAcceptedWords)
{
    XParamDescExt ext;
    StringParam param(OffOnDesc(ext));
    EXPECT_EQ(param.GetText(), "");
    // Lowercase "on" matches the callback's "On", so it is accepted and the value becomes index 1.
    EXPECT_TRUE(param.SetText("on", false));
    EXPECT_EQ(param.GetText(), "on"); // kept as typed
    EXPECT_DOUBLE_EQ(param.GetValue(), 1.0);
    EXPECT_EQ(param.GetDisplayText(), "On");
    // A word the callback never produces is refused, and the text stays as it was.
    EXPECT_FALSE(param.SetText("maybe", false));
    EXPECT_EQ(param.GetText(), "on");
    // The empty text is accepted and gives the value 0.
    EXPECT_TRUE(param.SetText("", false));
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.0);
    // Setting a value writes the callback's word for that value as the text.
    EXPECT_TRUE(param.SetValue(1, false));
    EXPECT_EQ(param.GetText(), "On");
    EXPECT_TRUE(param.SetValue(0, false));
    EXPECT_EQ(param.GetText(), "Off");
    EXPECT_TRUE(param.ResetToDefault()); // the default's word
    EXPECT_EQ(param.GetText(), "On");
    EXPECT_EQ(param.ValueToText(0), "Off");
}

TEST_F(StringParamTest, WithoutCallbackTheValueIsTheNumberTheTextSpells)
{
    struct Case
    {
        const char* text;
        double value;
    };
    // Where the text spells a number, that number is the value; "x1" and the empty text both give
    // 0.
    const Case cases[] = {{"12", 12.0}, {"1.5", 1.5}, {"x1", 0.0}, {"-3", -3.0}, {"", 0.0}};
    StringParam param;
    for (const Case& c : cases)
    {
        param.SetText(c.text, false);
        EXPECT_DOUBLE_EQ(param.GetValue(), c.value) << c.text;
    }
    EXPECT_TRUE(param.SetValue(12, false));
    // A value set as a number is written back with two decimals, so 12 becomes "12.00".
    EXPECT_EQ(param.GetText(), "12.00");
    EXPECT_TRUE(param.SetValue(2.25, false));
    EXPECT_EQ(param.GetText(), "2.25");
    // NaN is refused.
    EXPECT_FALSE(param.SetValue(std::nan(""), false));
    EXPECT_TRUE(param.ResetToDefault());
    EXPECT_EQ(param.GetText(), "");
}

TEST_F(StringParamTest, UserChangesPassTheVetoAndReportChangedByUser)
{
    XParamDescExt ext;
    ext.vetoCallback = RefuseOn;
    Recorder watcher;
    StringParam param(OffOnDesc(ext));
    param.AddWatcher(&watcher, 0, false);

    // "ON" maps to index 1, which RefuseOn refuses, so nothing changes.
    EXPECT_FALSE(param.ChangeText("ON", true));
    EXPECT_DOUBLE_EQ(lastVetoed.load(), 1.0); // the index of the word was offered
    EXPECT_TRUE(param.ChangeText("off", true));
    // The value 1 is refused by the veto as well.
    EXPECT_FALSE(param.ChangeValue(1, true));
    EXPECT_FALSE(param.ChangeValue(0, true)); // "Off" equals "off": no change
    // Of the four user changes only "off" got through, so the watcher heard a single
    // kChangedByUser.
    EXPECT_EQ(watcher.Codes(), std::vector<int32_t>{ParamCode::kChangedByUser});

    // A null event and a step both report no change for this parameter.
    EXPECT_FALSE(param.ApplyEvent(nullptr));
    EXPECT_FALSE(param.StepBy(1, true));
    // The index -1 comes back as 4294967295, which is -1 read as an unsigned 32-bit number; 2.9
    // gives index 2, with the fraction dropped.
    EXPECT_EQ(param.IndexToValue(-1), 4294967295.0);
    EXPECT_EQ(param.ValueToIndex(2.9), 2);
}

TEST_F(StringParamTest, DisplayTextShowsWhatFollowsTheLastColon)
{
    StringParam param;
    param.SetText("Mode:Cut|Boost", false);
    EXPECT_EQ(param.GetDisplayText(), "Cut:Boost");
}

// Texts set from two threads while two others read them: meant for the thread sanitizer build. The
// writers wait after their first text until a reader has read since, and the readers read until the
// writers are done, so reads and writes overlap however the threads are scheduled.
TEST_F(StringParamTest, TextsSetAndReadFromSeveralThreads)
{
    StringParam param;
    constexpr int kRounds = 2000;
    constexpr int kWriters = 2;
    constexpr int kReaders = 2;
    std::atomic<int> writersStarted{0};
    std::atomic<int> writersDone{0};
    std::atomic<int> readsAfterFirstWrites{0};
    std::atomic<bool> badValueRead{false};
    std::vector<std::thread> threads;
    for (int writer = 0; writer < kWriters; ++writer)
    {
        threads.emplace_back(
            [&, writer]()
            {
                // Writer 0 writes 0 to 1999 and writer 1 writes 2000 to 3999, so a reader that
                // sees a value outside 0 to 3999 saw one that no writer set.
                param.SetValue(writer * kRounds, true);
                writersStarted.fetch_add(1);
                while (readsAfterFirstWrites.load() == 0)
                    std::this_thread::yield();
                for (int i = 1; i < kRounds; ++i)
                    param.SetValue(writer * kRounds + i, true);
                writersDone.fetch_add(1);
            });
    }
    for (int reader = 0; reader < kReaders; ++reader)
    {
        threads.emplace_back(
            [&]()
            {
                while (writersDone.load() < kWriters)
                {
                    // Sampled before the read, so any read counted here surely came after both
                    // first writes.
                    const bool afterFirstWrites = writersStarted.load() == kWriters;
                    const double value = param.GetValue();
                    if (!(value >= 0.0 && value < kWriters * kRounds))
                        badValueRead.store(true);
                    if (afterFirstWrites)
                        readsAfterFirstWrites.fetch_add(1);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(badValueRead.load()) << "a reader saw a value no writer set";
    EXPECT_GT(readsAfterFirstWrites.load(), 0);
    // Each writer ends on its last value, 1999 or 3999, and whichever writer finished last decides
    // which one remains.
    EXPECT_TRUE(param.GetValue() == kRounds - 1 || param.GetValue() == 2 * kRounds - 1);
}

} // namespace StringParamTests
