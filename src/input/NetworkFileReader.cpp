/*
 * Reads a network file in three sections, each found by the first line that starts with its header
 * word: "Theodolite" and "Object Points", whose entries are a name and three numbers, then
 * "Distances", whose lines are two names and a number. A Walker keeps the index of the next line,
 * so each header search starts where the previous section ended and the sections must come in that
 * order. Every fault goes through Walker::refuse, which is declared not to return.
 */
#include "input/NetworkFileReader.h"

#include <array>

#include "input/AsciiFileCheck.h"
#include "input/NumberField.h"
#include "input/PointFields.h"
#include "shared/CountedNoun.h"
#include "shared/TextLines.h"

namespace kal {

namespace {

// The line is trimmed at both ends first, so "  END" and "ENDING" both count as starting with
// "END".
bool startsWith(std::string_view line, std::string_view word) {
    return trimBlanks(line).substr(0, word.size()) == word;
}

struct Walker {
    const TextLines& lines;
    const std::string& path;
    const ReadOptions& options;
    char separator;
    std::int32_t next = 0;  // index of the next line

    [[noreturn]] void refuse(std::int32_t row, const std::string& what) const {
        // Row 0 marks a fault of the whole file, and the message then has no "In Row" part.
        const std::string where = row > 0 ? "In Row " + std::to_string(row) + " " : std::string();
        refuseFile(options, path, row, messageLines({"File: ", path, "", where + what}));
    }

    void skipTo(std::string_view header) {
        while (next < lines.size() && !startsWith(lines[next], header)) ++next;
        // Without a matching line the walk runs to the end and the file is refused; otherwise next
        // ends up just past the header line.
        if (next == lines.size()) refuse(0, "the section \"" + std::string(header) + "\" is missing");
        ++next;
    }

    // Tokens of a data line: a name and `values` numbers, or two names and a number (`names` = 2).
    void readLine(std::int32_t i, int names, int values, std::vector<std::string>* nameOut[2],
                  double* valueOut) const {
        std::array<std::string_view, 4> t;
        // At most four fields are taken from the line, split at ' '; for example, a station line
        // with a name and only two numbers gives 3 < 4 and is refused.
        const int count = splitFields(lines[i], ' ', t.data(), 4);
        if (count < names + values)
            refuse(i + 1, std::string(count == 1 ? "there is only " : "there are only ") +
                              countedNoun(count, "value", "values") + "; " + std::to_string(names + values) +
                              " are expected");
        for (int k = 0; k < names; ++k) nameOut[k]->emplace_back(t[static_cast<std::size_t>(k)]);
        for (int k = 0; k < values; ++k) {
            const auto token = t[static_cast<std::size_t>(names + k)];
            const auto v = numberField(token, separator);
            // The token is cut to 40 characters in the message.
            if (!v) refuse(i + 1, "the value \"" + std::string(token.substr(0, 40)) + "\" is not a number");
            valueOut[k] = *v;
        }
    }

    // A section of two-line entries (a data line and a line not read) up to "END".
    void readEntries(const char* header, std::vector<std::string>& names, Matrix& data) {
        skipTo(header);
        std::vector<double> values;
        std::vector<std::string>* out[2] = {&names, nullptr};
        while (true) {
            if (next >= lines.size())
                refuse(0, "the section \"" + std::string(header) + "\" does not end with \"END\"");
            if (startsWith(lines[next], "END")) break;
            double v[3];
            readLine(next, 1, 3, out, v);
            values.insert(values.end(), v, v + 3);
            // Steps by two, so the line after each data line is never read, not even if it starts
            // with "END".
            next += 2;
        }
        ++next;
        // The number of rows is names.size() - 1, which equals the number of entries read only if
        // names held one element before the call. Row i then takes values 3(i-1) through 3(i-1)+2;
        // for example, row 2 takes values 3 to 5.
        const auto n = static_cast<std::int32_t>(names.size()) - 1;
        data.resize(n, 3);
        for (std::int32_t i = 1; i <= n; ++i)
            for (int c = 1; c <= 3; ++c) data(i, c) = values[static_cast<std::size_t>(3 * (i - 1) + c - 1)];
    }
};

}  // namespace

NetworkFile parseNetworkFile(std::string_view bytes, const std::string& path, const ReadOptions& options) {
    const TextLines lines(bytes);
    for (std::int32_t i = 0; i < lines.size(); ++i)
        if (lines[i].size() > kMaxLineLength)
            refuseFile(options, path, i + 1,
                       messageLines({"File: ", path, "",
                                     "In Row " + std::to_string(i + 1) + " the line is too long"}));
    NetworkFile file;
    // Any decimal separator other than ',' is read as '.'.
    Walker walk{lines, path, options, options.decimalSeparator == ',' ? ',' : '.'};
    walk.readEntries("Theodolite", file.stations, file.stationData);
    walk.readEntries("Object Points", file.points, file.pointData);
    walk.skipTo("Distances");
    // The two names of a distance line go into from and to, at the same position as its value in
    // distances.
    std::vector<std::string>* out[2] = {&file.from, &file.to};
    while (true) {
        if (walk.next >= lines.size()) walk.refuse(0, "the section \"Distances\" does not end with \"END\"");
        const auto line = lines[walk.next];
        if (startsWith(line, "END")) break;
        // Blank lines are passed over here, whereas the other two sections step by two lines
        // without looking.
        if (!trimBlanks(line).empty()) {
            double d = 0;
            walk.readLine(walk.next, 2, 1, out, &d);
            file.distances.push_back(d);
        }
        ++walk.next;
    }
    return file;
}

std::string networkFileReport(const NetworkFile& file) {
    return "Found " + std::to_string(file.stationCount()) + " Stations and " +
           std::to_string(file.pointCount()) + " Object Points and " + std::to_string(file.distanceCount()) +
           " Distance Observations";
}

}  // namespace kal
