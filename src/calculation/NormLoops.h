#pragma once
// The L1 and minimax (L∞) norms, both built on the weighted least-squares solver: each step is a
// full solve, and the observation weights change between the steps. L1 sets each weight to the
// reciprocal of its residual (iteratively reweighted least squares); minimax raises the weight of
// the largest residual and lowers that of the smallest by 1.1 per step.
//
// In the R Dist mode (the solver's own predicate) rows 1..n of the residuals are one distance per
// point and the solver reads point k's weight from row 3k: both loops then weigh points.
// Both loops are bounded (CalcSession::loopCap steps, 1000), and so are their finishes: L1 says so when
// the bound ends its loop, either norm when the bound ends its finish short of the optimum. Both stop on
// STOP after the current step of the loop or the finish, keep the fit where it stands and say so,
// naming the norm and the steps taken: the fit shown is not the norm's optimum.
//
// The fits with several valleys (R Dist, the offset vector) take the start search once, for the
// first solve; every later step goes on from the solution of the step before, so that the loop
// stays in the valley of its L2 fit. A step shows no box of its own: the calculation ends with at
// most one message, saying how the loop ended. A step whose solve fails ends the loop, not the
// calculation: L1 keeps the step with the lowest sum of absolute residuals (as it does when the
// bound ends it), minimax the solution before the failed step.
//
// Where the reweighting loop ends by its own rule, each goes on to its norm's optimum exactly, by
// linear programming on the linearised residuals (L1Finish.h, MinimaxFinish.h), after which its
// residuals are those of the parameters it shows and the weights left are L1's reweighted ones, or
// minimax's of its loop's last solve. What a solve leaves open (rot x and rot z'' apart at rot y'
// ±90°) is named for the kept solution only, not for a step on the way. A fit that settles at its
// optimum says nothing of how the solves of its loop ended.
#include <cstdint>

#include "calculation/CalcSession.h"
#include "calculation/CalculationView.h"

namespace kal {

// The L1 loop; the loop as specified stops when the sum of absolute residuals changes by less than
// 0.001 mm (L1Loop), the calculation then goes on to the least sum of absolute residuals.
CalcStatus runL1Loop(CalcSession& s);

// The minimax loop; the reweighting loop stops when the largest residual changes by less than
// 0.0001 mm or grows, then goes back to the weights of the step before and solves once more
// (MinimaxLoop); the calculation then goes on to the least largest residual.
CalcStatus runMinimaxLoop(CalcSession& s);

}  // namespace kal
