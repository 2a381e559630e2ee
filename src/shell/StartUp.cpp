/*
 * Runs the program's start and end outside any window. Start-up finds the settings file, creates
 * it when it is missing and reads it; a read-only file is read through a temporary copy. The
 * problems met are collected and reported together before the splash, then the job is reset and a
 * job file named on the command line is opened. Shut-down asks mayGiveUpJob first, closes the
 * windows, then writes the default view only when writable_ was set by a successful read of a
 * writable file.
 */
#include "shell/StartUp.h"

#include <filesystem>
#include <random>

#include "shared/AtomicFile.h"
#include "shared/Errors.h"
#include "shared/FileHelpers.h"
#include "shared/IniSettings.h"
#include "shell/DefaultViewSettings.h"
#include "shell/IniDefaults.h"
#include "shell/JobReset.h"
#include "shell/OsVersionName.h"

namespace kal {

namespace fs = std::filesystem;

namespace {

// Beyond this count the list ends with a line such as "... and 4 more." (14 warnings).
constexpr std::size_t kMaxWarningsShown = 10;

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string s;
    // The separator goes before every part but the first, and an empty list gives an empty string.
    for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? separator : std::string()) + parts[i];
    return s;
}

// A file nobody may write to: its owner's write permission is off. (Replacing it through a
// temporary file would succeed and silently undo that choice.)
bool isReadOnly(const std::string& path) {
    // The error_code form means a missing or unreadable status gives false instead of throwing.
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    return !ec && fs::is_regular_file(st) && (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

// A private copy of a read-only settings file, so that reading it, repairs included, leaves
// the file itself as it is. Removed when it goes out of scope.
class ReadCopy {
  public:
    explicit ReadCopy(const std::string& original) {
        std::random_device rd;
        path_ =
            (fs::temp_directory_path() / ("Kalvoreth-settings-" + std::to_string(rd()) + ".ini")).string();
        writeFileAtomically(path_, readFileBytes(original));
    }
    ~ReadCopy() {
        // The error_code overload keeps the destructor from throwing, and a failed removal passes
        // silently.
        std::error_code ec;
        fs::remove(path_, ec);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace

std::optional<std::string> commandLineJobFile(const std::vector<std::string>& arguments) {
    for (const std::string& arg : arguments) {
        std::string path = arg;
        // A name such as "\"a b.job\"" becomes a b.job; a lone quote character is too short and is
        // kept as it is.
        if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
            path = path.substr(1, path.size() - 2);
        if (path.empty()) continue;
        return path;
    }
    return std::nullopt;
}

std::string jobChangedQuestion(const std::string& currentJobFile) {
    return "Changes have been made to the job.\r\n\r\n" + currentJobFile + "\r\n\r\nDo you want to save it?";
}

platform::Answer askJobChangedQuestion(platform::Prompter& prompter, const std::string& currentJobFile) {
    return prompter.message(jobChangedQuestion(currentJobFile), platform::Buttons::YesNoEscapeCancels,
                            platform::kProgramName, platform::Icon::Question);
}

bool mayGiveUpJob(const JobState& job, platform::Prompter& prompter, JobFileCommands& jobFiles) {
    if (!hasChangesToSave(job)) return true;
    const platform::Answer a = askJobChangedQuestion(prompter, job.CurrentJobFile);
    if (a == platform::Answer::Cancel) return false;  // left without an answer: nothing is given up
    // Any answer other than Yes or Cancel gives the job up unsaved.
    if (a != platform::Answer::Yes) return true;
    bool saved = false;
    try {
        // Both a false return and a throw leave saved false, so the job is kept.
        saved = jobFiles.saveJob();
    } catch (const std::exception& e) {
        prompter.message("The job could not be saved:\r\n" + std::string(e.what()), platform::Buttons::Ok, {},
                         platform::Icon::Critical);
    }
    return saved;  // after a "Yes" the job is not given up unsaved
}

StartUp::StartUp(JobState& job, StartUpHost& host, JobFileCommands& jobFiles, platform::Prompter& prompter,
                 const platform::SystemInfo& system, EnvironmentLookup environment)
    : job_(job),
      host_(host),
      jobFiles_(jobFiles),
      prompter_(prompter),
      system_(system),
      environment_(std::move(environment)),
      problems_(prompter) {}

void StartUp::startProgram(const std::vector<std::string>& arguments) {
    job_.OsNameString = osVersionName(system_);
    settingsFile();
    // The problems are joined with blank lines so that they reach the user as one report.
    if (!startUpProblems_.empty()) problems_.report(joined(startUpProblems_, "\r\n\r\n"));

    host_.showSplash();
    initializeJob(job_, host_);

    if (const auto path = commandLineJobFile(arguments)) {
        // The path is stored before the open, so it stays in the job even when openJobFile throws.
        job_.CurrentJobFile = *path;
        try {
            jobFiles_.openJobFile(*path);
        } catch (const std::exception& e) {
            prompter_.message("The job file could not be opened:\r\n" + std::string(e.what()),
                              platform::Buttons::Ok, {}, platform::Icon::Exclamation);
        }
    }
}

void StartUp::settingsFile() {
    // Each caller returns right after this, leaving no settings path and writable_ false for the
    // rest of the run.
    auto withoutFile = [&](const std::string& why) {
        startUpProblems_.push_back(
            why + "\r\nKalvoreth starts with its default settings and writes no settings file.");
        job_.IniFilePath.clear();
        applyIniDefaults(job_);
        writable_ = false;
    };

    AppPaths paths;
    try {
        // An injected lookup is used when one is set; otherwise the paths come from the process
        // environment.
        paths = environment_ ? appPathsFromEnvironment(environment_) : appPathsFromEnvironment();
    } catch (const std::exception& e) {
        withoutFile(std::string("The settings file has no place: ") + e.what());
        return;
    }
    job_.AppDataFolder = paths.dataFolder;
    job_.IniFilePath = paths.iniFile;

    if (!isRegularFile(paths.iniFile)) {
        try {
            std::error_code ec;
            fs::create_directories(paths.configFolder, ec);
            // The error code is turned into a FileError, so that one catch reports both this
            // failure and a failure of createIniFile.
            if (ec) throw FileError(paths.configFolder, 0, "cannot be created: " + ec.message());
            createIniFile(job_);
        } catch (const std::exception& e) {
            withoutFile("The settings file could not be created: " + std::string(e.what()));
            return;
        }
    }

    const bool readOnly = isReadOnly(paths.iniFile);
    std::vector<std::string> warnings;
    try {
        if (readOnly) {
            ReadCopy copy(paths.iniFile);
            // readAllIniSettings reads from job_.IniFilePath, so the path points at the copy while
            // reading and is restored on both success and rethrow. This way later messages and
            // writes name the real file, and the copy is removed when the block ends.
            job_.IniFilePath = copy.path();
            try {
                warnings = readAllIniSettings(job_);
            } catch (...) {
                job_.IniFilePath = paths.iniFile;
                throw;
            }
            job_.IniFilePath = paths.iniFile;
        } else {
            warnings = readAllIniSettings(job_);
        }
    } catch (const std::exception& e) {
        withoutFile("The settings file could not be read: " + std::string(e.what()));
        return;
    }
    // Set only after a full read of a file that is not read-only; every earlier failure has
    // already set it false.
    writable_ = !readOnly;

    if (readOnly)
        startUpProblems_.push_back("The settings file " + paths.iniFile +
                                   " is read-only: Kalvoreth reads it but stores no setting in it.");
    if (!warnings.empty()) {
        std::vector<std::string> shown(
            warnings.begin(),
            warnings.begin() + static_cast<std::ptrdiff_t>(std::min(warnings.size(), kMaxWarningsShown)));
        if (warnings.size() > kMaxWarningsShown)
            shown.push_back("... and " + std::to_string(warnings.size() - kMaxWarningsShown) + " more.");
        startUpProblems_.push_back("The settings file " + paths.iniFile + " could not be read in full:\r\n" +
                                   joined(shown, "\r\n"));
    }
}

bool StartUp::shutDown() {
    // The question comes before anything closes, so a false here leaves every window open.
    if (!mayGiveUpJob(job_, prompter_, jobFiles_)) return false;
    host_.closeAllWindows();
    writeDefaultView();
    return true;
}

void StartUp::writeDefaultView() {
    // An empty entry list skips the rewrite of the file.
    if (!writable_) return;
    const std::vector<IniEntry> entries = defaultViewIniEntries(job_.DefaultScreenProperties);
    if (entries.empty()) return;
    try {
        writeIniValues(job_.IniFilePath, entries);  // one rewrite for all keys
    } catch (const std::exception& e) {
        // A failed write is reported but not thrown, so shutDown still returns true.
        reportSettingsProblem(e.what());
    }
}

void StartUp::reportSettingsProblem(const std::string& why) {
    problems_.report("The settings could not be stored: " + why);
}

}  // namespace kal
