/*
 * Carries out the File menu's job commands on the shared JobState. It asks the user through the
 * prompter, picks files through the file dialogs, and tells the main window through JobWindow to
 * close, reset or refresh. New, Open and a recent file first ask mayGiveUpJob and stop when it
 * refuses. Save falls back to Save as for an untitled job, and both refuse a job without data.
 * pushRecentFile keeps the latest paths in slots 1 to 4 and writes them through the settings
 * writer when one is set.
 */
#include "shell/JobCommands.h"

#include <cctype>

#include "shell/CommonDialog.h"
#include "shell/StartUp.h"

namespace kal {

namespace job_messages {

std::string folderNotJob(const std::string& path) {
    return path + "\r\n\r\nis a folder, not a job file. Please choose a job file (*.tfo) inside it.";
}

std::string notAJob() {
    return "This is not a Kalvoreth File.\r\n\r\nClick  YES  to try loading this file and \r\n\r\nClick  NO  "
           "to choose "
           "another file";
}

// Shared layout of the two version messages: the first line, a blank line, each version on its own
// line, then the last line, all broken with \r\n.
static std::string versionText(const char* first, const std::string& file, const std::string& program,
                               const char* last) {
    return std::string(first) + "\r\n\r\nFile Version is " + file + "\r\nSoftware Version is " + program +
           "\r\n" + last;
}

std::string newerFile(const std::string& file, const std::string& program) {
    return versionText("File Version is higher than your Softwareversion!", file, program,
                       "This can cause trouble with your data!");
}

std::string olderFile(const std::string& file, const std::string& program) {
    return versionText("File Version is lower than your Softwareversion!", file, program,
                       "Kalvoreth will convert Job to actual Softwareversion");
}

}  // namespace job_messages

namespace {

// Compares without regard to case, so "..\default.tfo" also counts as untitled and is kept out of
// the recent files.
bool isUntitled(const std::string& name) {
    std::string upper;
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "..\\DEFAULT.TFO";
}

}  // namespace

void JobCommands::say(const std::string& text) { prompter_.message(text, platform::Buttons::Ok); }

// True, after telling the user, when no data is loaded; the save commands then write nothing and
// return false.
bool JobCommands::refuseWithoutData() {
    if (job_.DataLoaded) return false;
    say(job_messages::kNoData);
    return true;
}

// The file name is chosen before the windows close and the job resets, so a cancelled dialog
// leaves the current job whole; the flags are cleared only after the reset.
void JobCommands::newJob() {
    if (!mayGiveUpJob(job_, prompter_, *this)) return;
    std::string name = showFileDialog(dialogs_, job_, settings_, kDialogSave, "New File ", kJobFilter,
                                      job_.LastDialogFolder, "tfo");
    if (name.empty()) return;
    job_.CurrentJobFile = name;
    window_.closeAllChildForms();
    window_.resetJob();
    // Counts are 0 now: transformed points, offset vectors and use flags sized for no points.
    job_.sizeDerivedArrays();
    job_.DataLoaded = false;
    job_.TrafoCalculated = false;
    job_.JobDirty = false;
    window_.refreshState();
}

void JobCommands::openJobChosen() {
    if (!mayGiveUpJob(job_, prompter_, *this)) return;
    std::string name;
    {
        // The busy pointer is cleared whatever name comes back, including the empty one from a
        // cancelled dialog.
        window_.setBusy(true);
        name = showFileDialog(dialogs_, job_, settings_, kDialogOpen, "Open File ", kJobFilter,
                              job_.LastDialogFolder, "");
        window_.setBusy(false);
    }
    if (name.empty()) return;
    openJobAt(name);
}

bool JobCommands::saveJobCommand() {
    if (refuseWithoutData()) return false;
    // An untitled job has no file of its own to write to, so Save turns into Save as.
    if (job_.CurrentJobFile == kUntitledJobFile) return saveJobAsCommand();
    return saveJobAt(job_.CurrentJobFile);
}

bool JobCommands::saveJobAsCommand() {
    if (refuseWithoutData()) return false;
    std::string name = showFileDialog(dialogs_, job_, settings_, kDialogSave, "File save as", kSaveAsFilter,
                                      job_.LastDialogFolder, "tfo");
    if (name.empty()) return false;
    std::string previous = job_.CurrentJobFile;
    // The new name is set before the write because pushRecentFile reads the name from
    // CurrentJobFile.
    job_.CurrentJobFile = name;
    if (saveJobAt(name)) return true;
    job_.CurrentJobFile = previous;  // nothing was written there: the job keeps its old name
    window_.refreshState();
    return false;
}

void JobCommands::openRecentFile(int slot) {
    // Slot 0 of RecentFiles is never used; a slot outside 1..4, or an empty one, does nothing.
    if (slot < 1 || slot > 4 || job_.RecentFiles[static_cast<std::size_t>(slot)].empty()) return;
    // The entry the user clicked, taken before a save reorders the list.
    const std::string path = job_.RecentFiles[static_cast<std::size_t>(slot)];
    if (!mayGiveUpJob(job_, prompter_, *this)) return;
    openJobAt(path);
}

void JobCommands::pushRecentFile() {
    const std::string& name = job_.CurrentJobFile;
    if (name.empty() || isUntitled(name)) return;
    auto& slots = job_.RecentFiles;
    int found = 0;
    for (int i = 1; i <= 4; ++i)
        if (slots[static_cast<std::size_t>(i)] == name) {
            found = i;
            break;
        }
    // The name is already first: nothing moves, so there is no refresh and no write.
    if (found == 1) return;
    // With slots A, B, C, D and name C (found 3), slot 3 takes B, slot 2 takes A, then slot 1
    // takes C, giving C, A, B, D; a new name shifts from slot 4, so D drops out.
    for (int i = found == 0 ? 4 : found; i >= 2; --i)
        slots[static_cast<std::size_t>(i)] = slots[static_cast<std::size_t>(i - 1)];
    slots[1] = name;
    window_.refreshState();
    // Without a settings writer the new order lives in memory only.
    if (!settings_) return;
    try {
        SettingsKeys keys;
        for (int i = 1; i <= 4; ++i)
            keys.emplace_back("LastFile" + std::to_string(i), slots[static_cast<std::size_t>(i)]);
        settings_("Files", keys);
    } catch (const std::exception& e) {
        say(std::string("The list of recent files could not be written to the settings file.\r\n\r\n") +
            e.what());
    }
}

}  // namespace kal
