/*
 * Wraps the solve for the user: the angle-unit warning is checked and shown before the work, then
 * the solver's open values and angle-split flag are merged into the session's results, its
 * correction log is copied to the clipboard, and its warnings are shown in order.
 */
#include "calculation/ShownSolve.h"

namespace kal {

void showEngineWarning(platform::Prompter& prompter, JobState& job, const EngineWarning& warning) {
    switch (warning.kind) {
        case EngineWarning::Kind::AngleUnits:
            if (prompter.message(warning.text, platform::Buttons::OkCancel, warning.title) ==
                platform::Answer::Cancel)
                job.WinkelWarnungGezeigt = true;
            break;
        case EngineWarning::Kind::IterationLimit:
            prompter.message(warning.text, platform::Buttons::Ok, warning.title);
            break;
    }
}

HelmertOutcome solveShowingWarnings(CalcSession& s, const SolveStart& start, SolveRole role) {
    platform::Prompter* prompter = s.engine.services.prompter;
    if (prompter)
        if (const auto warning = AngleUnitWarning(s.job)) showEngineWarning(*prompter, s.job, *warning);
    HelmertOutcome out = solveLeastSquares(s.job, s.results, s.job.ParamState, s.engine, start);
    // Flags are only set here and never cleared, so a value left open by an earlier solve of the
    // session stays marked.
    for (std::size_t k = 1; k < out.open.size(); ++k)
        if (out.open[k]) s.results.OpenValues[k] = true;
    if (out.angleSplitOpen) s.results.AngleSplitOpen = true;
    if (out.correctionLog && s.engine.services.clipboard)
        s.engine.services.clipboard->setText(*out.correctionLog);
    if (prompter)
        for (const EngineWarning& warning : out.warnings)
            if (!((s.startOnly || role == SolveRole::LoopStep) &&
                  warning.kind == EngineWarning::Kind::IterationLimit))
                showEngineWarning(*prompter, s.job, warning);
    return out;
}

}  // namespace kal
