#pragma once
// What the calculation window shows of the fixture's last calculation: the boxes' texts, sigmas and
// tooltips, as the result display fills them straight after a calculation.
#include "results/ResultDisplay.h"
#include "support/CalculationFixture.h"

namespace kal::testing {

inline ResultDisplay shownAfterCalculation(CalculationFixture& f) {
    PrevStats prev;
    DisplayInput in;
    in.results = &f.results();
    in.ticks = ticksOf(f.panel());
    in.afterCalculation = true;
    return showResults(f.job, in, prev);
}

}  // namespace kal::testing
