#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "input/AsciiPointReader.h"
#include "input/ReaderTestSupport.h"
#include "input/RobotFileReaders.h"
#include "input/ShapeProfileReader.h"
#include "shared/CoordinateLimit.h"
#include "shared/Errors.h"
#include "shared/Units.h"

namespace kal {
namespace {

using testing::Recorded;

// One reader, and a file of it with `value` (a number as the file writes it) as the x coordinate
// of its second point, on line `line`; y or z of that point take it where `axis` says so.
struct Reader {
    const char* name;
    std::function<void(std::string_view, const ReadOptions&)> parse;
    std::function<std::string(const std::string& value, char axis)> file;
    int line;
    const char* point;  // the name the program gives that point
};

std::string three(const std::string& value, char axis, const char* others) {
    std::string xyz[3] = {others, others, others};
    xyz[axis - 'x'] = value;
    return xyz[0] + ";" + xyz[1] + ";" + xyz[2];
}

const Reader kReaders[] = {
    {"ASCII points", [](std::string_view b, const ReadOptions& o) { parseAsciiPointFile(b, "/d/f.txt", o); },
     [](const std::string& v, char axis) { return "P1;1;2;3\nP2;" + three(v, axis, "5") + "\n"; }, 2, "P2"},
    {"ASCII points without names",
     [](std::string_view b, const ReadOptions& o) { parseAsciiPointFile(b, "/d/f.txt", o); },
     [](const std::string& v, char axis) { return "1;2;3\n" + three(v, axis, "5") + "\n"; }, 2, "2"},
    {"x y z A B C", [](std::string_view b, const ReadOptions& o) { parseXyzAbcFile(b, "/d/f.txt", o); },
     [](const std::string& v, char axis) { return "P1;1;2;3;0;0;0\nP2;" + three(v, axis, "5") + ";0;0;0\n"; },
     2, "P2"},
    {"quaternions", [](std::string_view b, const ReadOptions& o) { parseQuaternionFile(b, "/d/f.txt", o); },
     [](const std::string& v, char axis) {
         return "P1;1;2;3;1;0;0;0\nP2;" + three(v, axis, "5") + ";1;0;0;0\n";
     },
     2, "P2"},
    {"KUKA", [](std::string_view b, const ReadOptions& o) { parseKukaDatFile(b, "/d/f.dat", o); },
     [](const std::string& v, char axis) {
         std::string xyz[3] = {"5", "5", "5"};
         xyz[axis - 'x'] = v;
         return "DEFDAT A\nDECL E6POS P1={X 1,Y 2,Z 3,A 0,B 0,C 0}\nDECL E6POS P2={X " + xyz[0] + ",Y " +
                xyz[1] + ",Z " + xyz[2] + ",A 0,B 0,C 0}\nENDDAT\n";
     },
     3, "2"},
    {"ABB module", [](std::string_view b, const ReadOptions& o) { parseModxFile(b, "/d/f.modx", o); },
     [](const std::string& v, char axis) {
         std::string xyz[3] = {"5", "5", "5"};
         xyz[axis - 'x'] = v;
         return "MODULE M\n CONST robtarget p1:=[[1,2,3],[1,0,0,0]];\n CONST robtarget p2:=[[" + xyz[0] +
                "," + xyz[1] + "," + xyz[2] + "],[1,0,0,0]];\nENDMODULE\n";
     },
     3, "2"},
    {"FANUC", [](std::string_view b, const ReadOptions& o) { parseFanucLsFile(b, "/d/f.ls", o); },
     [](const std::string& v, char axis) {
         std::string xyz[3] = {"5", "5", "5"};
         xyz[axis - 'x'] = v;
         auto position = [](const std::string& label, const std::string& x, const std::string& y,
                            const std::string& z) {
             return label + "{\n   GP1:\n\tUF : 0, UT : 1,\n\tX = " + x + " mm,\tY = " + y +
                    " mm,\tZ = " + z + " mm,\n\tW = 0 deg,\tP = 0 deg,\tR = 0 deg\n};\n";
         };
         return "/PROG X\n/POS\n" + position("P[1]", "1", "2", "3") +
                position("P[2]", xyz[0], xyz[1], xyz[2]) + "/END\n";
     },
     // The line of the component: P[2] opens on line 9, its X, Y and Z stand on line 12.
     12, "2"},
};

// A coordinate no calculation can use is refused by every reader as the calculation refuses it:
// the file, the line, the point and the limit, in the display unit. Within the limit it reads.
TEST(CoordinateLimitReaders, EveryPointReaderRefusesCoordinatesBeyondTheCalculationsLimit) {
    struct Value {
        const char* text;
        const char* shown;
    };
    const Value beyond[] = {{"1e300", "1E+300"},
                            {"-1e299", "-1E+299"},
                            {"1.7976931348623157e308", "1.797693E+308"},
                            {"1000000000100", "1.0000000001E+12"}};
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        for (char axis : {'x', 'y', 'z'}) {
            SCOPED_TRACE(axis);
            for (const Value& v : beyond) {
                SCOPED_TRACE(v.text);
                Recorded r;
                try {
                    reader.parse(reader.file(v.text, axis), r.options);
                    ADD_FAILURE() << "read without error";
                } catch (const FileError& e) {
                    EXPECT_EQ(e.line(), reader.line);
                    const std::string expected =
                        "In Row " + std::to_string(reader.line) + " point \"" + reader.point + "\": its " +
                        axis + " coordinate " + v.shown +
                        " millimeter is too large for a calculation: coordinates are "
                        "limited to \u00b11E+12 millimeter. Correct the point, and load "
                        "the file again.";
                    EXPECT_NE(r.last().find(expected), std::string::npos) << r.last() << "\n" << expected;
                    EXPECT_NE(r.last().find("/d/f."), std::string::npos);
                }
            }
            // The limit itself, and a point just inside it, read.
            for (const char* within : {"1e12", "-1e12", "999999999999.9"}) {
                SCOPED_TRACE(within);
                Recorded r;
                EXPECT_NO_THROW(reader.parse(reader.file(within, axis), r.options)) << r.last();
            }
        }
    }
}

// The limit is in millimetres: a file in metres may hold 1e9, not more; the message shows the
// limit in metres, as the calculation does. A value that overflows once in millimetres (the
// largest double, in inches) is refused with the same words, not as "out of range".
TEST(CoordinateLimitReaders, TheLimitIsInMillimetresAndShownInTheDisplayUnit) {
    struct Case {
        const char* unit;
        double factor;
        const char* value;
        bool refused;
        const char* message;
    };
    const Case cases[] = {
        {"meter", 1.0 / 1000, "1e9", false, ""},
        {"meter", 1.0 / 1000, "1.1e9", true,
         "its x coordinate 1.1E+09 meter is too large for a calculation: coordinates are limited to "
         "\u00b11E+09 "
         "meter"},
        {"inch", 1.0 / 25.4, "1.7976931348623157e308", true,
         "its x coordinate 1.797693E+308 inch is too large for a calculation: coordinates are limited to "
         "\u00b13.937008E+10 inch"},
        {"feet", 1.0 / 304.8, "3e9", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.value);
        Recorded r;
        r.options.lengthFactor = c.factor;
        r.options.lengthUnitName = c.unit;
        const std::string text = std::string("P1;") + c.value + ";2;3\nP2;4;5;6\n";
        if (!c.refused) {
            const auto file = parseAsciiPointFile(text, "/d/f.txt", r.options);
            EXPECT_NEAR(file.points.x[1], std::stod(c.value) / c.factor, 1e-3);
            continue;
        }
        EXPECT_THROW(parseAsciiPointFile(text, "/d/f.txt", r.options), FileError);
        EXPECT_NE(r.last().find(c.message), std::string::npos) << r.last();
    }
}

// Every reader of robot angles (KUKA's A, B, C, FANUC's W, P, R, the x y z A B C layout) refuses an
// angle beyond ±1E+06° as coordinates are refused: the row, the point, the value with the digits
// that tell it from the limit, and the limit, in the display angle unit. Before, 1e308° loaded and
// every use-ABC calculation took it.
TEST(CoordinateLimitReaders, EveryAngleReaderRefusesAnglesBeyondTheLimit) {
    struct AngleReader {
        const char* name;
        std::function<void(std::string_view, const ReadOptions&)> parse;
        // The file with `value` as the angle `k` (0, 1, 2: the file's first, second, third angle)
        // of its second point.
        std::function<std::string(const std::string& value, int k)> file;
        int line;
        const char* point;
        const char* angles[3];  // the angles' names in the message, in the file's order
    };
    auto three = [](const std::string& value, int k) {
        std::array<std::string, 3> abc = {"10", "20", "30"};
        abc[static_cast<std::size_t>(k)] = value;
        return abc;
    };
    const AngleReader readers[] = {
        {"KUKA",
         [](std::string_view b, const ReadOptions& o) { parseKukaDatFile(b, "/d/f.dat", o); },
         [&](const std::string& v, int k) {
             const auto a = three(v, k);
             return "DEFDAT A\nDECL E6POS P1={X 1,Y 2,Z 3,A 0,B 0,C 0}\nDECL E6POS P2={X 4,Y 5,Z 6,A " +
                    a[0] + ",B " + a[1] + ",C " + a[2] + "}\nENDDAT\n";
         },
         3,
         "2",
         {"A angle", "B angle", "C angle"}},
        {"FANUC",
         [](std::string_view b, const ReadOptions& o) { parseFanucLsFile(b, "/d/f.ls", o); },
         [&](const std::string& v, int k) {
             const auto a = three(v, k);
             auto position = [](const std::string& label, const std::string& w, const std::string& p,
                                const std::string& r) {
                 return label +
                        "{\n   GP1:\n\tUF : 0, UT : 1,\n\tX = 1 mm,\tY = 2 mm,\tZ = 3 mm,\n\tW = " + w +
                        " deg,\tP = " + p + " deg,\tR = " + r + " deg\n};\n";
             };
             return "/PROG X\n/POS\n" + position("P[1]", "0", "0", "0") + position("P[2]", a[0], a[1], a[2]) +
                    "/END\n";
         },
         13,
         "2",
         {"W angle", "P angle", "R angle"}},
        {"x y z A B C",
         [](std::string_view b, const ReadOptions& o) { parseXyzAbcFile(b, "/d/f.txt", o); },
         [&](const std::string& v, int k) {
             const auto a = three(v, k);
             return "P1;1;2;3;0;0;0\nP2;4;5;6;" + a[0] + ";" + a[1] + ";" + a[2] + "\n";
         },
         2,
         "P2",
         {"A angle", "B angle", "C angle"}},
    };
    struct Value {
        const char* text;
        const char* shown;
    };
    const Value beyond[] = {{"1e308", "1E+308"},
                            {"1E+12", "1E+12"},
                            {"-1000000.5", "-1.0000005E+06"},
                            {"1000000.0000001", "1.0000000000001E+06"}};
    for (const AngleReader& reader : readers) {
        SCOPED_TRACE(reader.name);
        for (int k = 0; k < 3; ++k) {
            for (const Value& v : beyond) {
                SCOPED_TRACE(std::string(reader.angles[k]) + " " + v.text);
                Recorded r;
                r.options.angleFactor = 180.0 / kUnitPi;
                r.options.angleUnitName = "degree";
                try {
                    reader.parse(reader.file(v.text, k), r.options);
                    ADD_FAILURE() << "read without error";
                } catch (const FileError& e) {
                    EXPECT_EQ(e.line(), reader.line);
                    const std::string expected =
                        "In Row " + std::to_string(reader.line) + " point \"" + reader.point + "\": its " +
                        reader.angles[k] + " " + v.shown +
                        " degree is too large for a calculation: angles are limited "
                        "to \u00b11E+06 degree. Correct the point, and load the file "
                        "again.";
                    EXPECT_NE(r.last().find(expected), std::string::npos) << r.last() << "\n" << expected;
                }
            }
            // The limit itself, and an angle just inside it, read.
            for (const char* within : {"1e6", "-1000000", "999999.9999999"}) {
                SCOPED_TRACE(within);
                Recorded r;
                r.options.angleFactor = 180.0 / kUnitPi;
                r.options.angleUnitName = "degree";
                EXPECT_NO_THROW(reader.parse(reader.file(within, k), r.options)) << r.last();
            }
        }
    }
}

// The angle limit is 1E+06 degrees in every display unit, and the message shows it in that unit.
TEST(CoordinateLimitReaders, TheAngleLimitIsShownInTheDisplayAngleUnit) {
    struct Case {
        const char* unit;
        const char* value;
        bool refused;
        const char* message;
    };
    const Case cases[] = {
        {"rad", "17453", false, ""},
        {"rad", "17454", true,
         "its A angle 1.7454E+04 rad is too large for a calculation: angles are limited to "
         "\u00b11.745329E+04 "
         "rad"},
        {"grad (gon)", "1111111", false, ""},
        {"grad (gon)", "1111112", true,
         "its A angle 1.111112E+06 grad (gon) is too large for a calculation: angles are limited to "
         "\u00b11.111111E+06 grad (gon)"},
        {"360\u00b060'60''", "1000001", true,
         "its A angle 1.000001E+06 degree is too large for a calculation: angles are limited to "
         "\u00b11E+06 degree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.value);
        Recorded r;
        r.options.angleFactor = *angleFactorOf(c.unit);
        r.options.angleUnitName = c.unit;
        const std::string text = std::string("P1;1;2;3;") + c.value + ";0;0\nP2;4;5;6;0;0;0\n";
        if (!c.refused) {
            EXPECT_NO_THROW(parseXyzAbcFile(text, "/d/f.txt", r.options)) << r.last();
            continue;
        }
        EXPECT_THROW(parseXyzAbcFile(text, "/d/f.txt", r.options), FileError);
        EXPECT_NE(r.last().find(c.message), std::string::npos) << r.last();
    }
}

// The shape profile's vertices are coordinates of the surface: they are limited the same way.
TEST(CoordinateLimitReaders, ShapeProfileRefusesAVertexBeyondTheLimit) {
    for (const char* text : {"0 0\n1e300 1\n2 4\n", "0 0\n1 -1e13\n2 4\n"}) {
        SCOPED_TRACE(text);
        Recorded r;
        try {
            parseShapeProfileFile(text, "/d/shape.txt", r.options);
            ADD_FAILURE() << "read without error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.line(), 2);
            EXPECT_NE(r.last().find("In Row 2 the vertex: its "), std::string::npos) << r.last();
            EXPECT_NE(r.last().find("millimeter is too large for a calculation: coordinates are limited to "
                                    "\u00b11E+12 millimeter"),
                      std::string::npos)
                << r.last();
        }
    }
    Recorded r;
    EXPECT_NO_THROW(parseShapeProfileFile("0 0\n1e12 1e12\n", "/d/shape.txt", r.options));
}

}  // namespace
}  // namespace kal
