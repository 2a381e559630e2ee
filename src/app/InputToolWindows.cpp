/*
 * Sets up the input statistics window as an MDI child of the main window and the batch window as a
 * modal dialog. It also gives the input-files dialog its clipboard point files and the more-MCS
 * import. An open statistics window is tracked by statistics_ and statisticsSub_, and its closed
 * handler sets both back to null. The menu entry's check mark is set from statistics_ through
 * showStatisticsState. Job resets, new points and unit changes refill an open statistics window.
 */
#include "app/InputToolWindows.h"

#include <QTimer>

#include "platform/qt/QtShellOpener.h"
#include "shell/ui/FormChangeDir.h"

namespace kal {

namespace {
// Keys under which the window positions are restored on opening and stored on closing.
constexpr const char* kStatisticName = "FormInputStatistic";
constexpr const char* kBatchName = "FormBatch";
}  // namespace

InputToolWindows::InputToolWindows(JobState& job, JobEvents& events, FormMain& main,
                                   platform::Prompter& prompter, std::function<bool()> settingsWritable)
    : job_(job),
      events_(events),
      main_(main),
      prompter_(prompter),
      settingsWritable_(std::move(settingsWritable)) {
    main_.connectCommand(Command::InputStatistic, [this] { switchStatistics(); });
    main_.connectCommand(Command::BatchTransform, [this] { showBatchWindow(); });
    // An open statistics window follows the job: new points, a reset, other units for the ranges.
    subscriptions_.push_back(
        events_.subscribe({JobEvent::JobReset, JobEvent::PointsReplaced, JobEvent::UnitsChanged},
                          Subscriber::Other, [this](JobEvent) {
                              // Null after the window closes, so events then change nothing.
                              if (statistics_) statistics_->fill();
                          }));
}

InputToolWindows::~InputToolWindows() {
    // The closed handler sets statisticsSub_ to null, so only a window that is still open is
    // deleted here.
    subscriptions_.clear();
    if (statisticsSub_) delete statisticsSub_.data();
}

// ---------------------------------------------------------------- the input statistics window

FormInputStatistic& InputToolWindows::showStatistics() {
    // Reuse path: the window is refilled and brought forward rather than built again.
    if (statistics_) {
        statistics_->fill();
        // Shown means seen: a window left minimised or behind others comes to the front.
        if (statisticsSub_->isMinimized()) statisticsSub_->showNormal();
        main_.mdiArea()->setActiveSubWindow(statisticsSub_);
        statisticsSub_->raise();
        showStatisticsState();
        return *statistics_;
    }
    statistics_ = new FormInputStatistic(job_);
    statisticsSub_ = main_.mdiArea()->addSubWindow(statistics_);
    // Closing destroys the subwindow and the form; the closed handler below sets the pointers to
    // null.
    statisticsSub_->setAttribute(Qt::WA_DeleteOnClose);
    // Never smaller than its contents, whatever size the settings remember.
    statisticsSub_->setMinimumSize(statisticsSub_->minimumSizeHint());
    // The default size, which the restore below replaces with a remembered one.
    statisticsSub_->resize(twipsOnScreen(statisticsSub_, 6180), twipsOnScreen(statisticsSub_, 6810));
    // Where the user left it, once: a later fill leaves a window the user moved where it is.
    main_.windowPositions().restore(statisticsSub_, kStatisticName);
    // The subwindow is captured by value because the handler sets statisticsSub_ to null.
    // Positions are stored from that copy, before the pointers are reset.
    QObject::connect(statistics_, &FormInputStatistic::closed, statistics_, [this, sub = statisticsSub_] {
        main_.windowPositions().store(sub, kStatisticName);
        statistics_ = nullptr;
        statisticsSub_ = nullptr;
        showStatisticsState();
    });
    // "&to Input Files" shows the input dialog through its own command, when the program has it.
    statistics_->inputFilesButton()->setEnabled(main_.commandConnected(Command::InputFiles));
    QObject::connect(statistics_, &FormInputStatistic::inputFilesRequested, statistics_, [this] {
        QAction* inputFiles = main_.action(Command::InputFiles);
        // A disabled command stays disabled, so the button cannot get round it.
        if (inputFiles && inputFiles->isEnabled()) inputFiles->trigger();
    });
    statisticsSub_->show();
    showStatisticsState();
    return *statistics_;
}

void InputToolWindows::switchStatistics() {
    if (statistics_)
        closeStatistics();
    else
        showStatistics();
    showStatisticsState();  // the entry's own toggle never decides: the window does
}

void InputToolWindows::closeStatistics() {
    if (statisticsSub_) statisticsSub_->close();
}

void InputToolWindows::showStatisticsState() {
    if (QAction* a = main_.action(Command::InputStatistic)) a->setChecked(statistics_ != nullptr);
}

// ---------------------------------------------------------------- the batch window

void InputToolWindows::writeSettings(const std::vector<IniEntry>& entries) {
    // An empty path or a callback answering false means nothing is written. An empty callback
    // counts as writable.
    if (job_.IniFilePath.empty() || (settingsWritable_ && !settingsWritable_())) return;
    try {
        writeIniValues(job_.IniFilePath, entries);
    } catch (const std::exception& e) {
        prompter_.message(e.what());
    }
}

void InputToolWindows::showBatchWindow() {
    BatchWindowHooks hooks;
    hooks.chooseFolder = [this](const std::string& topText, const std::string& start) {
        // The chooser is given a copy of the start folder that it can change.
        std::string startDir = start;
        return main_.folderChooser().chooseFolder(topText, startDir);
    };
    hooks.exploreFolder = [](const std::string& folder) {
        return !folder.empty() && platform::QtShellOpener().openDocument(folder);
    };
    hooks.writeSettings = [this](const std::vector<IniEntry>& entries) { writeSettings(entries); };
    hooks.setLongWorkRunning = [this](bool running) { main_.setLongWorkRunning(running); };
    const platform::Services services{&prompter_, &clipboard_, &eventPump_, nullptr, nullptr};
    FormBatch window(job_, services, std::move(hooks),
                     batchWindowSettings(job_.IniFilePath, job_.AppDataFolder), &main_);
    window.resize(twipsOnScreen(&window, 8610), twipsOnScreen(&window, 10110));
    main_.windowPositions().restore(&window, kBatchName);
    // The zero-delay timer runs once exec has started its event loop, with the window already
    // shown. It is owned by the window, so it cannot fire after the window is gone. batchShown_ is
    // checked again at that moment.
    if (batchShown_) {
        QTimer::singleShot(0, &window, [this, &window] {
            if (batchShown_) batchShown_(window);
        });
    }
    // The dialog is modal, and its position is stored only after it closes.
    window.exec();
    main_.windowPositions().store(&window, kBatchName);
}

// ---------------------------------------------------------------- for the input-files dialog

std::string InputToolWindows::pointFileFromClipboard(ClipboardPointFile which) {
    // An empty result means no file; the caller then leaves the path box as it is.
    if (job_.AppDataFolder.empty()) {
        prompter_.message("There is no data folder for the clipboard files (see the start-up message).");
        return {};
    }
    try {
        return writeClipboardPointFile(clipboard_, job_.AppDataFolder, which);
    } catch (const std::exception& e) {
        prompter_.message(e.what());
        return {};
    }
}

bool InputToolWindows::importMoreMcs(const MoreMcsRequest& request) {
    // A successful import ends with the statistics filled and in front.
    const bool imported = kal::importMoreMcs(job_, request, prompter_, &events_);
    if (imported) showStatistics();
    return imported;
}

}  // namespace kal
