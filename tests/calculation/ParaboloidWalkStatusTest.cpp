// What the window shows while the paraboloid flow walks along the floor of a flat valley read
// against a coarse profile: each place of the walk in the status bar, the steps of the fit there,
// never "...ready" while it walks, and in a Monte Carlo series a bar that moves within a run. The
// texts and values are written per place and per step, so the checks count places, not time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "shared/Statistics.h"
#include "support/CalculationFixture.h"
#include "support/DishJob.h"

namespace kal {
namespace {

using testing::CalculationFixture;

// A flat dish (f 2000 mm) of 200 points read against a 50 mm profile: its fit walks along the
// valley's floor on the sample and then with all points.
JobState coarseFlatDish() {
    return testing::makeDishJob(testing::smallPoseDish(2000.0, 50.0, 200, 0.005, 1));
}

// The fit with rot z'' held at 0.
void holdRotZ(CalculationFixture& f) {
    f.panel().setEstimate(kRotZ, false);
    f.panel().setValueText(kRotZ, "0");
}

// One write to a status panel.
struct PanelWrite {
    int panel;
    std::string text;
};

// A place announced in panel 2, "... walking the valley floor, place k of N...".
struct Place {
    int place = 0, places = 0;
};

bool readPlace(const std::string& text, Place& p) {
    if (std::sscanf(text.c_str(), "... walking the valley floor, place %d of %d", &p.place, &p.places) != 2)
        return false;
    return text == "... walking the valley floor, place " + std::to_string(p.place) + " of " +
                       std::to_string(p.places) + "...";
}

// The walks in the order of the writes: the places each announced.
std::vector<std::vector<Place>> walksOf(const std::vector<PanelWrite>& writes) {
    std::vector<std::vector<Place>> walks;
    for (const PanelWrite& w : writes) {
        Place p;
        if (w.panel != 2 || !readPlace(w.text, p)) continue;
        if (p.place == 1) walks.emplace_back();
        if (!walks.empty()) walks.back().push_back(p);
    }
    return walks;
}

// Tells the walks apart as the writes come. An iteration starts with a solve, whose texts name the
// solver's phases; its walks on the sample come before the fit of all points shows its first step
// ("...ready" with no solve before it), and a walk that starts after that step is one of all points.
class WalkWatch {
  public:
    // The place announced by this write, if any; `allPoints` says whether its walk is one of all
    // points, `walk` counts the walks of that kind from 0.
    bool see(const PanelWrite& w, Place& p, bool& allPoints, int& walk) {
        if (w.panel != 2) return false;
        if (!readPlace(w.text, p)) {
            if (w.text != "...ready")
                walks_ = 0, fitAfterWalk_ = false;  // a solve: the next iteration
            else if (walks_ > 0)
                fitAfterWalk_ = true;
            return false;
        }
        if (p.place == 1) {
            ++walks_;
            allPoints_ = fitAfterWalk_;
            ++(allPoints_ ? allPointWalks_ : sampleWalks_);
        }
        allPoints = allPoints_;
        walk = (allPoints_ ? allPointWalks_ : sampleWalks_) - 1;
        return true;
    }
    int allPointWalks() const { return allPointWalks_; }

  private:
    int walks_ = 0, sampleWalks_ = 0, allPointWalks_ = 0;
    bool fitAfterWalk_ = false, allPoints_ = false;
};

TEST(ParaboloidWalkStatus, TheStatusBarNamesEveryPlaceOfTheWalkAndCountsTheStepsThere) {
    CalculationFixture f(coarseFlatDish());
    holdRotZ(f);
    std::vector<PanelWrite> writes;
    f.progress.onPanel = [&writes](int panel, const std::string& text) { writes.push_back({panel, text}); };
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);

    const auto walks = walksOf(writes);
    // The walk on the sample and at least one with all points.
    WalkWatch watch;
    for (const PanelWrite& w : writes) {
        Place p;
        bool allPoints = false;
        int walk = 0;
        watch.see(w, p, allPoints, walk);
    }
    EXPECT_GE(watch.allPointWalks(), 1);
    ASSERT_GE(walks.size(), 2u);
    for (const auto& walk : walks) {
        // Every place of the walk in turn, each once, to the last.
        for (std::size_t i = 0; i < walk.size(); ++i) {
            EXPECT_EQ(walk[i].place, static_cast<int>(i + 1));
            EXPECT_EQ(walk[i].places, walk.front().places);
        }
        EXPECT_EQ(walk.back().place, walk.back().places);
    }
    // From the first place of a walk to its last, panel 2 says where it walks, never "...ready",
    // and panel 1 counts the steps of each fit at the place from 0.
    bool walking = false;
    int steps = 0, stepWrites = 0;
    for (const PanelWrite& w : writes) {
        Place p;
        if (w.panel == 2) {
            const bool place = readPlace(w.text, p);
            EXPECT_TRUE(place || !walking) << "while walking: " << w.text;
            walking = place && p.place < p.places;
            steps = -1;
        } else if (w.panel == 1 && walking) {
            int step = -1;
            ASSERT_EQ(std::sscanf(w.text.c_str(), "Iteration  %d", &step), 1) << w.text;
            EXPECT_EQ(w.text, "Iteration  " + std::to_string(step));
            EXPECT_TRUE(step == steps + 1 || (step == 1 && steps > 0)) << steps << " then " << w.text;
            steps = step;
            ++stepWrites;
        }
    }
    EXPECT_GT(stepWrites, 0);
    // The fit has ended; panel 1 shows its steps, not the count of a place's fit nor of its first
    // solve.
    EXPECT_EQ(f.progress.panels[2], "...ready");
    EXPECT_EQ(f.progress.panels[1], "Iteration  " + std::to_string(f.results().ParaIteration - 1));
}

// A walk of all points tries one round of places from where the fit of all points settled (5
// directions, 10 reaches: 50 places, each a fit of every point); where it moved, that fit goes on
// from the lower place, and the next walk starts from where it settles. So every walk of all points
// after the first follows a step of that fit; a second round straight after a walk that moved
// would only repeat its places.
TEST(ParaboloidWalkStatus, EveryWalkOfAllPointsStartsFromASettledFitOfAllPoints) {
    CalculationFixture f(coarseFlatDish());
    holdRotZ(f);
    int allPointWalks = 0;
    bool stepSinceWalk = false, fitStarted = false;
    std::vector<std::string> repeated;
    f.progress.onPanel = [&](int panel, const std::string& text) {
        if (panel != 2) return;
        Place p;
        if (!readPlace(text, p)) {
            if (text == "...ready" && fitStarted) stepSinceWalk = true;
            return;
        }
        if (p.places != 50 || p.place != 1) return;
        if (allPointWalks > 0 && !stepSinceWalk) repeated.push_back(text);
        ++allPointWalks;
        stepSinceWalk = false;
        fitStarted = true;
    };
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);
    // The fixture's first walk of all points moved: the fit walked again from where it settled.
    EXPECT_GE(allPointWalks, 2);
    EXPECT_EQ(repeated, std::vector<std::string>{});
}

// The walk on the sample runs only where the profile's dimples stiffen the fit beyond 1.05, where
// they make minima of their own along the floor of the valley: 5 directions, 12 reaches. It fits
// each place also held along its direction first only beyond 1.4, where the dimples break the floor
// up (twice the places); below that the held fits cost as much again for nothing. The dishes lie on
// either side of each threshold, near it.
TEST(ParaboloidWalkStatus, TheWalkOnTheSampleHoldsEachPlaceOnlyWhereTheDimplesBreakTheFloorUp) {
    struct Case {
        double focal, step;
        std::uint64_t seed;
        int places;  // of the first walk on the sample, 0 where none
    };
    // 40 points each, their fits stiffened by about 1.036, 1.088, 1.32, 1.37, 1.47 and 1.57.
    const Case cases[] = {{500.0, 4.0, 3, 0},   {500.0, 5.0, 2, 60},   {500.0, 10.0, 2, 60},
                          {1000.0, 4.0, 5, 60}, {1000.0, 4.0, 3, 120}, {2000.0, 5.0, 2, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "f " << c.focal << ", step " << c.step << ", seed " << c.seed);
        CalculationFixture f(testing::makeDishJob(testing::smallPoseDish(c.focal, c.step, 40, 0.02, c.seed)));
        holdRotZ(f);
        std::vector<PanelWrite> writes;
        f.progress.onPanel = [&writes](int panel, const std::string& text) {
            writes.push_back({panel, text});
        };
        ASSERT_EQ(f.calculate(), CalcStatus::Solved);
        const auto walks = walksOf(writes);
        if (c.places == 0) {
            EXPECT_TRUE(walks.empty()) << walks.size();
            continue;
        }
        ASSERT_FALSE(walks.empty());
        EXPECT_EQ(walks.front().front().places, c.places);
    }
}

// STOP or the stop window's button at a place of a walk ends it there: no further place is tried,
// and the flow ends stopped; in the walk on the sample as in the walk of all points.
TEST(ParaboloidWalkStatus, AStopAtAPlaceEndsTheWalkBeforeTheNextPlace) {
    for (bool inWalkOfAllPoints : {false, true})
        for (bool stopWindow : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << (inWalkOfAllPoints ? "walk of all points" : "walk on the sample")
                         << (stopWindow ? ", stop window" : ", STOP"));
            CalculationFixture f(coarseFlatDish());
            holdRotZ(f);
            WalkWatch watch;
            bool stopped = false;
            std::vector<std::string> placesAfterStop;
            f.progress.onPanel = [&](int panel, const std::string& text) {
                Place p;
                bool allPoints = false;
                int walk = 0;
                if (!watch.see({panel, text}, p, allPoints, walk)) return;
                if (stopped) {
                    placesAfterStop.push_back(text);
                } else if (allPoints == inWalkOfAllPoints && walk == 0 && p.place == 3) {
                    stopped = true;
                    if (stopWindow)
                        f.flow->stopParaboloidLoop();
                    else
                        f.flow->requestStop();
                }
            };
            EXPECT_EQ(f.calculate(), CalcStatus::Stopped);
            ASSERT_TRUE(stopped);
            EXPECT_EQ(placesAfterStop, std::vector<std::string>{});
            ASSERT_FALSE(f.prompter.texts().empty());
            EXPECT_EQ(f.prompter.texts().back().rfind("The paraboloid iteration was stopped after ", 0), 0u);
            EXPECT_TRUE(f.view.windowEnabled);
        }
}

// In a Monte Carlo series of few runs the bar moves on within each run while its walks of all
// points try their places, and never goes back: it stood at the run's number for a whole run.
TEST(ParaboloidWalkStatus, AMonteCarloBarMovesWithinARunWhileItWalks) {
    CalculationFixture f(coarseFlatDish());
    holdRotZ(f);
    f.job.MonteCarloRuns = 2;
    f.job.sigmaX = f.job.sigmaY = f.job.sigmaZ = 0.005;
    f.panel().setMonteCarlo(true);
    programRandom().reseed();  // the same noise whichever tests ran before in this process
    // The bar's values written while each run's walks of all points ran.
    WalkWatch watch;
    std::vector<int> duringWalks;
    f.progress.onPanel = [&](int panel, const std::string& text) {
        Place p;
        bool allPoints = false;
        int walk = 0;
        if (watch.see({panel, text}, p, allPoints, walk) && allPoints && !f.progressWindow.values.empty() &&
            f.progressWindow.isOpen)
            duringWalks.push_back(f.progressWindow.values.back());
    };
    ASSERT_EQ(f.calculate(), CalcStatus::Solved);
    EXPECT_TRUE(f.job.McCompleted);
    const std::vector<int>& values = f.progressWindow.values;
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), 100);
    // Run 1 fills 0 to 50, run 2 50 to 100: both move in between.
    const auto inside = [&](int low, int high) {
        return std::count_if(values.begin(), values.end(), [&](int v) { return v > low && v < high; });
    };
    EXPECT_GE(inside(0, 50), 10);
    EXPECT_GE(inside(50, 100), 10);
    // And it moved while the walks ran, not only between them.
    ASSERT_FALSE(duringWalks.empty());
    EXPECT_GE(std::set<int>(duringWalks.begin(), duringWalks.end()).size(), 10u);
}

// Cancel of the progress window at a place of a run's walk ends that walk there and the series
// with it: the run is not stored, the next place tried is the first of the final iteration's walk.
TEST(ParaboloidWalkStatus, ACancelAtAPlaceOfARunEndsTheSeriesBeforeTheNextPlace) {
    CalculationFixture f(coarseFlatDish());
    holdRotZ(f);
    f.job.MonteCarloRuns = 2;
    f.job.sigmaX = f.job.sigmaY = f.job.sigmaZ = 0.005;
    f.panel().setMonteCarlo(true);
    programRandom().reseed();
    WalkWatch watch;
    bool cancelled = false;
    std::vector<int> placesAfterCancel;
    f.progress.onPanel = [&](int panel, const std::string& text) {
        Place p;
        bool allPoints = false;
        int walk = 0;
        if (!watch.see({panel, text}, p, allPoints, walk)) return;
        if (cancelled) {
            placesAfterCancel.push_back(p.place);
        } else if (allPoints && walk == 0 && p.place == 3) {
            cancelled = true;
            f.progressWindow.stop = true;
        }
    };
    EXPECT_EQ(f.calculate(), CalcStatus::Solved);  // the final iteration runs to its end
    ASSERT_TRUE(cancelled);
    ASSERT_FALSE(placesAfterCancel.empty());
    EXPECT_EQ(placesAfterCancel.front(), 1);
    EXPECT_FALSE(f.job.McCompleted);
    EXPECT_EQ(f.job.McRuns[kTraX][1], 0.0);  // run 1 was not stored
    EXPECT_EQ(f.progressWindow.closes, 1);
}

// A walk that Cancel ended filled its run's share of the bar as if it had walked every place: the
// bar jumped ahead at the Cancel (to a quarter of the series at a place of run 1's first walk of
// all points). It stays where the place the Cancel came at began.
TEST(ParaboloidWalkStatus, ACancelledWalkLeavesTheSeriesBarWhereItWas) {
    for (const int cancelAt : {3, 7}) {
        SCOPED_TRACE(::testing::Message() << "Cancel at place " << cancelAt);
        CalculationFixture f(coarseFlatDish());
        holdRotZ(f);
        constexpr int kRuns = 2;
        f.job.MonteCarloRuns = kRuns;
        f.job.sigmaX = f.job.sigmaY = f.job.sigmaZ = 0.005;
        f.panel().setMonteCarlo(true);
        programRandom().reseed();
        WalkWatch watch;
        Place at;
        std::size_t valuesAtCancel = 0;
        bool cancelled = false;
        f.progress.onPanel = [&](int panel, const std::string& text) {
            Place p;
            bool allPoints = false;
            int walk = 0;
            if (cancelled || !watch.see({panel, text}, p, allPoints, walk)) return;
            if (allPoints && walk == 0 && p.place == cancelAt) {
                cancelled = true;
                at = p;
                valuesAtCancel = f.progressWindow.values.size();
                f.progressWindow.stop = true;
            }
        };
        EXPECT_EQ(f.calculate(), CalcStatus::Solved);
        ASSERT_TRUE(cancelled);
        ASSERT_LT(at.place, at.places);
        // Run 1's first walk of all points fills the first half of the run, place k of N beginning
        // at (k - 1) / N of that half.
        const double share = 0.5 * (at.place - 1) / at.places;
        const int bar = static_cast<int>(std::floor(share * 100.0 / kRuns));
        const std::vector<int> after(
            f.progressWindow.values.begin() + static_cast<std::ptrdiff_t>(valuesAtCancel),
            f.progressWindow.values.end());
        for (const int v : after) EXPECT_LE(v, bar) << "the bar moved on after the Cancel";
        EXPECT_FALSE(f.job.McCompleted);
    }
}

// A close of the program during a surface-fit series stopped the series, and the final fit on
// the restored points then ran to its end, walking the valley's floor place by place while the
// program waited to close: the series cleared the close's stop as it clears Cancel's. The close's
// stop now holds: no place is walked after it, the final fit ends at its first look, and the
// flow ends stopped with the measured points back.
TEST(ParaboloidWalkStatus, ACloseDuringASeriesStopsTheFinalFitAtItsFirstLook) {
    CalculationFixture f(coarseFlatDish());
    holdRotZ(f);
    f.job.MonteCarloRuns = 2;
    f.job.sigmaX = f.job.sigmaY = f.job.sigmaZ = 0.005;
    f.panel().setMonteCarlo(true);
    programRandom().reseed();
    const JobState measured = f.job;
    WalkWatch watch;
    bool closed = false;
    std::vector<std::string> placesAfterClose;
    f.progress.onPanel = [&](int panel, const std::string& text) {
        Place p;
        bool allPoints = false;
        int walk = 0;
        if (!watch.see({panel, text}, p, allPoints, walk)) return;
        if (closed) {
            placesAfterClose.push_back(text);
        } else if (allPoints && walk == 0 && p.place == 3) {
            closed = true;
            holdStopForClose(f.job);  // what the main window's close does
        }
    };
    EXPECT_EQ(f.calculate(), CalcStatus::Stopped);
    ASSERT_TRUE(closed);
    EXPECT_EQ(placesAfterClose, std::vector<std::string>{});
    EXPECT_FALSE(f.job.McCompleted);
    EXPECT_EQ(f.job.McRuns[kTraX][1], 0.0);  // the run the close came in is not stored
    EXPECT_EQ(f.job.MCS_X, measured.MCS_X);
    EXPECT_EQ(f.job.MCS_Y, measured.MCS_Y);
    EXPECT_EQ(f.job.MCS_Z, measured.MCS_Z);
    ASSERT_FALSE(f.prompter.texts().empty());
    EXPECT_EQ(f.prompter.texts().back().rfind("The paraboloid iteration was stopped after 1 step,", 0), 0u)
        << f.prompter.texts().back();
    EXPECT_TRUE(f.view.windowEnabled);
    // Held until the close is decided, for any work still to come.
    EXPECT_TRUE(f.job.StopFlag);
    EXPECT_TRUE(f.job.ParaStopFlag);
    releaseStopForClose(f.job);
    EXPECT_FALSE(f.job.StopFlag);
}

}  // namespace
}  // namespace kal
