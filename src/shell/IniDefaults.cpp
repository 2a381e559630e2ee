/*
 * Holds the program's default settings as one table of section, key and value entries, turns that
 * table into the text of a new INI file, and sets matching defaults directly on a JobState.
 * iniDefaultEntries builds the list from fixed settings followed by four position keys for each
 * window in kWindows. iniDefaultText folds that list into one text, createIniFile writes it to the
 * job's INI path, and applyIniDefaults sets the values on the job without any file.
 */
#include "shell/IniDefaults.h"

#include "shared/AtomicFile.h"
#include "shared/IniSettings.h"

namespace kal {

namespace {

// One window's starting place; heightFirst only changes the order in which its four keys are
// written, never their values.
struct WindowDefault {
    const char* name;
    bool heightFirst;  // written Height, Top, Width, Left instead of Top, Left, Height, Width
    int top, left, height, width;
};

// Initial window placement in twips.
constexpr WindowDefault kWindows[] = {
    {"FormTrafoBerechnung", false, 100, 100, 11610, 19380},
    {"FormOptions", false, 100, 100, 7050, 6855},
    {"FormColorBar", false, 100, 100, 5505, 12045},
    {"FormGrafik", false, 100, 100, 500, 500},
    {"FormGraphData", false, 100, 100, 50, 50},
    {"FormGraphicsOptions", false, 100, 100, 10095, 11340},
    {"FormInputFiles", false, 100, 100, 10458, 9540},
    {"FormInputStatistic", false, 100, 100, 6810, 6180},
    {"FormMenuHelpInfo", false, 100, 100, 5880, 13410},
    {"FormScreen", false, 100, 100, 11700, 16515},
    {"FormTrafoDetails", false, 100, 100, 11625, 17895},
    {"FormTrompete", false, 100, 100, 10845, 13845},
    {"FormUnits", false, 100, 100, 3315, 4575},
    {"FormMainSheet", false, 100, 100, 13470, 9570},
    {"FormBlackPlane", true, 100, 100, 3840, 5400},
    {"FormBatch", false, 1635, 4965, 10110, 8610},
    {"FormChangeDir", false, 2295, 6540, 8130, 8265},
    {"FormStopParaTrafo", true, 1125, 7245, 2580, 3675},
};

}  // namespace

// The fixed settings come first, then four Window keys for each of the 18 windows, each named by
// the window's name plus Top, Left, Height or Width: 14 plus 72 gives 86 entries.
std::vector<IniEntry> iniDefaultEntries() {
    std::vector<IniEntry> e = {
        {"Global", "MaxIteration", kDefaultMaxIteration},
        {"Global", "Omrivel_Etta", 1E-09},
        {"GraphicsSettings", "DevVecDirection", true},
        {"GraphicsSettings", "ViewAllOCS", false},
        {"GraphicsSettings", "ViewAllMCS", true},
        {"GraphicsSettings", "ViewAllonlyOCS", true},
        {"GraphicsSettings", "ViewAllonlyMCS", true},
        {"GraphicsSettings", "ShowPointsBigger", true},
        {"GraphicsSettings", "ShowCoordinateSystemLabels", true},
        {"GraphicsSettings", "ShowPointNames", false},
        {"GraphicsSettings", "ShowColorBar", true},
        {"GraphicsSettings", "ScreenBackColor", 0},
        {"Settings", "ClipboardValue", 2},
        {"Settings", "RawScale", 2},
    };
    for (const WindowDefault& w : kWindows) {
        const std::string n = w.name;
        // For FormBlackPlane this yields FormBlackPlaneHeight 3840, FormBlackPlaneTop 100,
        // FormBlackPlaneWidth 5400 and FormBlackPlaneLeft 100, in that order.
        if (w.heightFirst) {
            e.push_back({"Window", n + "Height", w.height});
            e.push_back({"Window", n + "Top", w.top});
            e.push_back({"Window", n + "Width", w.width});
            e.push_back({"Window", n + "Left", w.left});
        } else {
            e.push_back({"Window", n + "Top", w.top});
            e.push_back({"Window", n + "Left", w.left});
            e.push_back({"Window", n + "Height", w.height});
            e.push_back({"Window", n + "Width", w.width});
        }
    }
    return e;
}

std::string iniDefaultText() {
    std::string text;
    // Starting from an empty text, each entry is added in turn through iniTextWithValue, with its
    // value in text form.
    for (const IniEntry& e : iniDefaultEntries())
        text = iniTextWithValue(text, e.section, e.key, e.value.text());
    return text;
}

void createIniFile(JobState& job) {
    // Only DevVecDirection is set on the job here; none of the file's other values are put into
    // the job by this function.
    job.GraphicsFlags.DevVecDirection = true;
    writeFileAtomically(job.IniFilePath, iniDefaultText());
}

// Sets the same values as iniDefaultEntries without touching a file (1E-09 as IterationThreshold,
// 2 as ClipboardMode and RawScale), so a default changed in one of the two places needs the same
// change in the other.
void applyIniDefaults(JobState& job) {
    job.MaxIteration = kDefaultMaxIteration;
    job.IterationThreshold = 1E-09;
    GraphicsFlagSet& g = job.GraphicsFlags;
    g.DevVecDirection = true;
    g.ViewAllOCS = false;
    g.ViewAllMCS = true;
    g.ViewAllonlyOCS = true;
    g.ViewAllonlyMCS = true;
    g.ShowPointsBigger = true;
    g.ShowCoordinateSystemLabels = true;
    g.ShowPointNames = false;
    g.ShowColorBar = true;
    job.ScreenBackColor = 0;
    job.ClipboardMode = 2;
    job.RawScale = 2;
}

}  // namespace kal
