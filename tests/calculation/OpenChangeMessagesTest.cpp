// The messages of what a surface fit's points leave open, word for word: each wording the message
// chooses (one value or several, one change or several, points on one ring or not, the powers of
// the slide's factor) is checked in a whole text, so that a wording given to the wrong case, or
// the slide's factor written in two notations, shows.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>

#include "calculation/OpenChangeMessages.h"
#include "engine/ParameterStates.h"

namespace kal {
namespace {

using Slots = std::array<bool, kParamCount + 1>;

Slots slots(std::initializer_list<int> list) {
    Slots flags{};
    for (int slot : list) flags[static_cast<std::size_t>(slot)] = true;
    return flags;
}

// What the slide's message says of the points' noise and what it advises, after its opening.
const std::string kSlideMiddle =
    " as points on a paraboloid whose axis lies near their own z axis do, which x and y scaled by a and "
    "z by a² map onto itself. ";
const std::string kSlideClose =
    " Of these fits the one whose scales come nearest to one common scale is shown, and none of these "
    "values shows a sigma. Use points whose dish is tilted against their z axis, hold one of the scales, "
    "or estimate \"scale xyz\" instead.";

// The slide's factor a in one notation, the a² its explanation uses: a whole power in superscript
// digits ("a", "a²", "a⁻²"), another with one decimal after a caret. It wrote "a^1.0" and "a^2.0"
// two lines before "a²".
TEST(OpenChangeMessages, TheSlideWritesEachPowerOfItsFactorInOneNotation) {
    struct Case {
        const char* name;
        Slots traded;
        std::array<double, 3> slide;  // scale x, y, z
        double sigma;
        std::string expected;
    };
    const Case cases[] = {
        {"a dish near the points' z axis",
         slots({kTraX, kTraY, kTraZ, kRotX, kScaleX, kScaleY, kScaleZ}),
         {0.5, 0.5, 1.0},
         0.042,
         "The used points cannot tell \"scale x\", \"scale y\" and \"scale z\" apart: they fit as well with "
         "scale x by a factor a, scale y by a and scale z by a² for any a, \"tra x\", \"tra y\", \"tra z\" "
         "and \"rot x\" following," +
             kSlideMiddle +
             "At their noise the points fix the scales along that change only to ±4.2 % (a sigma above 1 %), "
             "too little to carry a value." +
             kSlideClose},
        {"a power that is no whole number",
         slots({kScaleX, kScaleY, kScaleZ}),
         {0.48, 0.48, 1.0},
         2.0,
         "The used points cannot tell \"scale x\", \"scale y\" and \"scale z\" apart: they fit as well with "
         "scale x by a factor a, scale y by a and scale z by a^2.1 for any a," +
             kSlideMiddle + "At their noise the points do not fix the scales along that change at all." +
             kSlideClose},
        {"a negative power",
         slots({kScaleX, kScaleZ}),
         {-0.5, 0.0, 1.0},
         0.25,
         "The used points cannot tell \"scale x\" and \"scale z\" apart: they fit as well with scale x by a "
         "factor a and scale z by a⁻² for any a," +
             kSlideMiddle +
             "At their noise the points fix the scales along that change only to ±25 % (a sigma above 1 %), "
             "too little to carry a value." +
             kSlideClose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<double, kParamCount + 1> slide{};
        for (int i = 0; i < 3; ++i)
            slide[static_cast<std::size_t>(kScaleX + i)] = c.slide[static_cast<std::size_t>(i)];
        EXPECT_EQ(scaleSlideMessage(c.traded, slide, c.sigma), c.expected);
    }
}

// A scale the points cannot tell from the pose: "apart" only after two names or more, and the
// advice of points on one ring (other distances from the axis) only where they lie on one; the
// others are told to use more points or points spread wider.
TEST(OpenChangeMessages, TheScaleTradeSaysApartOnlyOfSeveralValuesAndAdvisesARingApart) {
    const std::string ringWhy =
        ": a change of the scale is made up by the others, as where the points lie on one ring about the "
        "surface's axis, which fits the surface at any size. ";
    const std::string otherWhy = ": a change of the scale is made up by the others all but a little. ";
    const std::string kept =
        " The scale keeps its start value, the others their best fit at that size, and none of them shows a "
        "sigma. ";
    const std::string matched =
        " The scale is held at the size where the points spread as widely as the profile's surface, the "
        "others "
        "at their best fit at that size, and none of them shows a sigma. ";
    struct Case {
        const char* name;
        Slots traded;
        bool ring;
        double sigma;
        std::string expected;
        bool heldWhereSpreadsMatch = false;
    };
    const Case cases[] = {
        {"one value, one ring", slots({kScaleXYZ}), true, 0.18,
         "The used points cannot determine \"scale xyz\"" + ringWhy +
             "At their noise the points fix their size only to ±18 % (a sigma above 1 %), too little to "
             "carry "
             "a value." +
             kept + "Use points at several distances from the axis, or hold \"scale xyz\" at a known value."},
        {"one value, no ring", slots({kScaleXYZ}), false, 0.06,
         "The used points cannot determine \"scale xyz\"" + otherWhy +
             "At their noise the points fix their size only to ±6 % (a sigma above 1 %), too little to carry "
             "a value." +
             kept +
             "Use more points or points spread wider over the surface, or hold \"scale xyz\" at a known "
             "value."},
        {"three scales and tra z, one ring", slots({kTraZ, kScaleX, kScaleY, kScaleZ}), true, 1.5,
         "The used points cannot determine \"scale x\", \"scale y\", \"scale z\" and \"tra z\" apart" +
             ringWhy + "At their noise the points do not fix their size at all." + kept +
             "Use points at several distances from the axis, or hold \"scale x\", \"scale y\", \"scale z\" "
             "at "
             "a known value."},
        {"scale xyz and tra z, no ring", slots({kTraZ, kScaleXYZ}), false, 0.06,
         "The used points cannot determine \"scale xyz\" and \"tra z\" apart" + otherWhy +
             "At their noise the points fix their size only to ±6 % (a sigma above 1 %), too little to carry "
             "a value." +
             kept +
             "Use more points or points spread wider over the surface, or hold \"scale xyz\" at a known "
             "value."},
        {"one value, one ring, held where the spreads match", slots({kScaleXYZ}), true, 0.18,
         "The used points cannot determine \"scale xyz\"" + ringWhy +
             "At their noise the points fix their size only to ±18 % (a sigma above 1 %), too little to "
             "carry a value." +
             matched +
             "Use points at several distances from the axis, or hold \"scale xyz\" at a known value.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scaleTradeMessage(c.traded, c.ring, c.sigma, c.heldWhereSpreadsMatch), c.expected);
    }
}

// The shape left open along one change or several: "apart" only after two names or more, and "one
// change", "it", "that change" for one, the count, "them", "those changes" for more.
TEST(OpenChangeMessages, TheShapeTradeSaysOneChangeOrTheirCount) {
    const auto text = [](const std::string& names, const std::string& along, const std::string& it,
                         const std::string& that) {
        return "The used points cannot determine " + names + ": along " + along +
               " of the shape the others make it up, so the points fit as well wherever the shape stands "
               "along " +
               it +
               ", as points on a paraboloid of revolution do (it maps onto itself when it is shifted "
               "sideways with z sheared by x or y, or scaled by a in x and y and by a² in z), or points on "
               "one ring about its axis (which fit it at any size, and cannot tell a lean of their z axis "
               "from a shift). Along " +
               that +
               " the shape is held where the calculation started it, the others take their best fit there, "
               "and none of these values shows a sigma. Hold the shape angles (for instance at 0) to "
               "determine the others.";
    };
    struct Case {
        const char* name;
        Slots open;
        int changes;
        std::string expected;
    };
    const Case cases[] = {
        {"one value along one change", slots({kParXY}), 1, text("\"xy\"", "one change", "it", "that change")},
        {"several values along one change", slots({kTraX, kParXY, kZtoXY}), 1,
         text("\"xy\", \"z to xy\" and \"tra x\" apart", "one change", "it", "that change")},
        {"several values along three changes",
         slots({kTraX, kTraZ, kScaleX, kScaleY, kScaleZ, kParXY, kZtoXY}), 3,
         text("\"scale x\", \"scale y\", \"scale z\", \"xy\", \"z to xy\", \"tra x\" and \"tra z\" apart",
              "3 changes", "them", "those changes")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shapeTradeMessage(c.open, c.changes), c.expected);
    }
}

// The tilt the points leave open: on a sphere cap and on one ring each in its own words, one value
// or several, and the advice names the angles to hold, not the translations that follow them.
TEST(OpenChangeMessages, TheTiltNamesWhyItIsOpenAndAdvisesHoldingItsAngles) {
    const std::string sphere =
        "The points cannot determine the tilt of the surface: its profile is a sphere, which looks the same "
        "turned about its centre. ";
    const std::string ring =
        "The points cannot determine the tilt of the surface: they lie near one ring about its axis, which "
        "fits the surface as well turned about the point where its normals meet, as far as the points can "
        "tell. ";
    const std::string several =
        "tra x, tra y, tra z, rot x and rot y' turn with it, so the values shown are those that put the "
        "surface's axis through the middle of the points, one of many equally good solutions, and their "
        "sigmas are not shown. Hold rot x and rot y' (for instance at 0) and calculate again to determine "
        "them.";
    EXPECT_EQ(sphereTurnNotDetermined(slots({kTraX, kTraY, kTraZ, kRotX, kRotY})), sphere + several);
    EXPECT_EQ(sphereTurnNotDetermined(slots({kTraX, kTraY, kTraZ, kRotX, kRotY}), true), ring + several);
    EXPECT_EQ(sphereTurnNotDetermined(slots({kRotY})),
              sphere +
                  "rot y' turns with it, so the value shown is the one that puts the surface's axis through "
                  "the middle of the points, one of many equally good solutions, and its sigma is not shown. "
                  "Hold rot y' (for instance at 0) and calculate again to determine it.");
}

}  // namespace
}  // namespace kal
