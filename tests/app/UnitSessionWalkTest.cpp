// The seeded walk of the unit session (UnitSessionWalk) in the suite: fixed seeds, whose rules must
// each have looked in a share of the steps; the same seed walked twice, step for step the same; and a
// walk by hand: KRX640_WALK_SEED=S KRX640_WALK_STEPS=N with the filter UnitSessionWalk.ByHand.

#include "UnitSessionWalk.h"

#include "core/ChildScenario.h"
#include "support/TestSupport.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace UnitSessionWalkTests
{
/** Runs a walk in the child process and writes how it went to file (when not empty): its figures, the
    steps each rule looked in (one number a line, in the rules' order), then its trace; its broken
    rules. */
int WalkAndWrite(uint32_t seed, int steps, bool quiet, const std::string& file,
                 const std::string& leftOut = "")
{
    // By hand, what the walk tells goes to a file (a passing child's standard error is not shown).
    if (const char* errors = std::getenv("KRX640_WALK_STDERR"))
        std::freopen(errors, "a", stderr);
    UnitSessionWalk walk(seed, steps, quiet, leftOut);
    const int failures = walk.Run();
    if (!file.empty())
    {
        std::ofstream out(file);
        const UnitSessionWalk::Figures figures = walk.GetFigures();
        out << figures.servedSteps << ' ' << figures.sendAllsConfirmed << ' ' << figures.sendAllsCut << '\n';
        for (int rule = 0; rule < WalkRules::count; ++rule)
            out << walk.GetRules().GetSteps(static_cast<WalkRules::Rule>(rule)) << '\n';
        for (const std::string& line : walk.GetTrace())
            out << line << '\n';
    }
    return failures;
}

/** A folder that the test and the walks it runs in child processes (which run the test again, up to
    the walk) share: the test's, named to its children in the environment. */
class SharedFolder final
{
public:
    SharedFolder()
    {
        if (const char* named = std::getenv(kVariable))
        {
            path = named;
            return;
        }
        own = std::make_unique<TestSupport::TempFolder>();
        path = own->Path();
        ::setenv(kVariable, path.c_str(), 1);
    }
    ~SharedFolder()
    {
        if (own != nullptr)
            ::unsetenv(kVariable);
    }
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    std::string Child(const std::string& name) const { return path + "/" + name; }

private:
    static constexpr const char* kVariable = "KRX640_WALK_FOLDER";
    std::unique_ptr<TestSupport::TempFolder> own;
    std::string path;
};

/** The rule counts and the trace a child wrote. */
struct Written
{
    UnitSessionWalk::Figures figures;
    std::array<int64_t, WalkRules::count> counts{};
    std::vector<std::string> trace;
};

Written Read(const std::string& file)
{
    Written written;
    std::ifstream in(file);
    in >> written.figures.servedSteps >> written.figures.sendAllsConfirmed >> written.figures.sendAllsCut;
    std::string line;
    std::getline(in, line);
    for (int64_t& count : written.counts)
        if (std::getline(in, line))
            count = std::stoll(line);
    while (std::getline(in, line))
        written.trace.push_back(line);
    return written;
}

/** The walks that run in the suite, and the least share of their steps (per mille) in which each rule
    must have looked, from the counts of these walks (about a third of them): a rule that looks less
    has lost its place in the walk. */
struct FixedWalk
{
    uint32_t seed;
    int steps;
};
constexpr FixedWalk kFixedWalks[] = {{2, 300}, {3, 300}, {4, 300}, {5, 400}, {7, 300}, {9, 300}, {37, 500}};
constexpr std::array<int, WalkRules::count> kFloorsPerMille = {
    /* greetedFirst */ 80,
    /* unitHoldsShown */ 120,
    /* confirmedByOwnAnswer */ 25,
    /* goodbyeLast */ 8,
    /* changedMark */ 900,
    /* userEditAlone */ 45,
    /* heldWhileTaking */ 10,
    /* modalOnMessageThread */ 35,
    /* askedForUsersChange */ 45,
    /* takenLinks */ 25,
    /* unitHoldsShownInCompare */ 20,
    /* confirmedWhenAnswered */ 15,
    /* bootloaderNoUnit */ 4,
    /* typedAsShown */ 20,
    /* tabToShownField */ 8};

TEST(UnitSessionWalk, FixedSeeds)
{
    SharedFolder folder;
    std::array<int64_t, WalkRules::count> counts{};
    UnitSessionWalk::Figures figures;
    int steps = 0;
    for (const FixedWalk& walk : kFixedWalks)
    {
        SCOPED_TRACE("seed " + std::to_string(walk.seed));
        const std::string file = folder.Child("walk" + std::to_string(walk.seed));
        ChildScenario::ExpectPasses([walk, file] { return WalkAndWrite(walk.seed, walk.steps, true, file); });
        const Written written = Read(file);
        for (int rule = 0; rule < WalkRules::count; ++rule)
            counts[rule] += written.counts[rule];
        figures.servedSteps += written.figures.servedSteps;
        figures.sendAllsConfirmed += written.figures.sendAllsConfirmed;
        figures.sendAllsCut += written.figures.sendAllsCut;
        steps += walk.steps;
    }
    std::printf("%d steps, %d with a unit answered; send-alls confirmed %d, cut %d\n", steps,
                figures.servedSteps, figures.sendAllsConfirmed, figures.sendAllsCut);
    for (int rule = 0; rule < WalkRules::count; ++rule)
    {
        std::printf("%-52s %5lld of %d steps\n", WalkRules::Name(static_cast<WalkRules::Rule>(rule)),
                    static_cast<long long>(counts[rule]), steps);
        EXPECT_GE(counts[rule] * 1000, static_cast<int64_t>(kFloorsPerMille[rule]) * steps)
            << WalkRules::Name(static_cast<WalkRules::Rule>(rule)) << " looked in too few steps";
    }
}

TEST(UnitSessionWalk, TheSameSeedWalksTheSameStepsToTheSameEnds)
{
    constexpr uint32_t kSeed = 3002;
    constexpr const char* kEveryRule = "abcdefghijklmno";
    constexpr int kSteps = 300;
    SharedFolder folder;
    std::vector<std::string> traces[2];
    for (int run = 0; run < 2; ++run)
    {
        const std::string file = folder.Child("run" + std::to_string(run));
        // Every rule left out: the walk goes its whole way, whatever faults it meets.
        ChildScenario::ExpectPasses(
            [file]
            {
                WalkAndWrite(kSeed, kSteps, true, file, kEveryRule);
                return 0;
            });
        traces[run] = Read(file).trace;
    }
    ASSERT_EQ(traces[0].size(), static_cast<size_t>(kSteps));
    for (size_t step = 0; step < traces[0].size() && step < traces[1].size(); ++step)
        ASSERT_EQ(traces[0][step], traces[1][step]);
    EXPECT_EQ(traces[0].size(), traces[1].size());
}

/** A walk by hand: KRX640_WALK_SEED and KRX640_WALK_STEPS (skipped without them); it prints the steps
    each rule looked in, and its trace with KRX640_WALK_PRINT_TRACE. */
TEST(UnitSessionWalk, ByHand)
{
    const char* seedText = std::getenv("KRX640_WALK_SEED");
    const char* stepsText = std::getenv("KRX640_WALK_STEPS");
    if (seedText == nullptr || stepsText == nullptr)
        GTEST_SKIP() << "set KRX640_WALK_SEED and KRX640_WALK_STEPS";
    const auto seed = static_cast<uint32_t>(std::strtoul(seedText, nullptr, 10));
    const int steps = std::atoi(stepsText);
    SharedFolder folder;
    const std::string file = folder.Child("walk");
    const auto began = std::chrono::steady_clock::now();
    ChildScenario::ExpectPasses([seed, steps, file] { return WalkAndWrite(seed, steps, false, file); });
    const Written written = Read(file);
    std::printf(
        "walk of seed %u: %zu steps in %.1f s, %d with a unit answered; send-alls confirmed %d, cut %d; "
        "steps in which each rule looked:\n",
        seed, written.trace.size(),
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(),
        written.figures.servedSteps, written.figures.sendAllsConfirmed, written.figures.sendAllsCut);
    for (int rule = 0; rule < WalkRules::count; ++rule)
        std::printf("  %-52s %7lld\n", WalkRules::Name(static_cast<WalkRules::Rule>(rule)),
                    static_cast<long long>(written.counts[rule]));
    if (std::getenv("KRX640_WALK_PRINT_TRACE") != nullptr)
        for (const std::string& line : written.trace)
            std::printf("%s\n", line.c_str());
}
} // namespace UnitSessionWalkTests
