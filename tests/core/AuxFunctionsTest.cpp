/*
 * Checks the static text, number, angle and geometry helpers and the country lookup by calling
 * them with literal values and comparing the results. No test sets anything up for another, so
 * they can run in any order. Many inputs sit on a boundary, such as an edge, a wrap point or a
 * digit count, so that a small change of rule shows up.
 */
#include <gtest/gtest.h>

#include "core/clAuxFunctions.h"
#include "core/clGameData.h"

namespace {

TEST(AuxFunctions, FormatsNumbersByPattern) {
    struct Case {
        std::int32_t value, digits;
        const char* expect;
    };
    // A digits value of 0 selects the overload without a width. Otherwise the width picks the
    // pattern: four digits bring a comma, so 12345 in 4 gives 12,345, while three bring none and
    // give 12345. A width of 8 leaves 5 unpadded.
    const Case cases[] = {
        {12345, 0, "12,345"}, {0, 0, "0"},        {-1234567, 0, "-1,234,567"},
        {7, 3, "007"},        {5, 2, "05"},       {5, 4, "0,005"},
        {12345, 4, "12,345"}, {5, 8, "5"},        {123, 7, "0,000,123"},
        {12345, 3, "12345"},  {999, 5, "00,999"}, {1000000, 6, "1,000,000"},
    };
    for (const Case& c : cases) {
        if (c.digits == 0)
            EXPECT_EQ(clAuxFunctions::mFormatValue(c.value), c.expect) << c.value;
        else
            EXPECT_EQ(clAuxFunctions::mFormatValue(c.value, c.digits), c.expect)
                << c.value << " in " << c.digits;
    }
}

TEST(AuxFunctions, WrapsAtSpacesNeverInsideWords) {
    // With 10, a line breaks after the first space at or after its ninth character.
    EXPECT_EQ(
        clAuxFunctions::mBoxStringAtCharCountNoReturnAtTheEnd(10, "Collect 30 gems in one run"),
        "Collect 30 \ngems in one \nrun");
    EXPECT_EQ(clAuxFunctions::mBoxStringAtCharCountNoReturnAtTheEnd(10, "Supercalifragilistic"),
              "Supercalifragilistic");
    // Each space is the third character of its line, where a width of 4 permits a break.
    EXPECT_EQ(clAuxFunctions::mBoxStringAtCharCountNoReturnAtTheEnd(4, "ab cd "), "ab \ncd ")
        << "no break after a final space";
    EXPECT_EQ(clAuxFunctions::mBoxStringAtCharCountNoReturnAtTheEnd(40, "one\ntwo"), "onetwo")
        << "line feeds are not kept";
    EXPECT_EQ(clAuxFunctions::mBoxStringAtCharCount(40, "one\ntwo"), "one\ntwo\n");
}

TEST(AuxFunctions, CountsDigitsAndAngles) {
    EXPECT_EQ(clAuxFunctions::mGetNumberCount(0), 1);
    EXPECT_EQ(clAuxFunctions::mGetNumberCount(100000), 6);
    EXPECT_EQ(clAuxFunctions::mGetNumberCount(-5), 1);
    EXPECT_EQ(clAuxFunctions::mGetNumberCount(5000000000LL), 10);
    EXPECT_NEAR(clAuxFunctions::mAngleSigned({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90, 1e-3);
    // The turn from 350 to 10 degrees passes through 0, so it is 20 and not -340.
    EXPECT_NEAR(clAuxFunctions::mGetSignedAngleOn2DPlane(engine::quatFromEuler({0, 350, 0}),
                                                         engine::quatFromEuler({0, 10, 0})),
                20, 1e-3);
    EXPECT_EQ(clAuxFunctions::mReverseString("abc"), "cba");
    EXPECT_TRUE(clAuxFunctions::mIsApproximately(1.0f, 1.05f, 0.1f));
    // As floats, 1.1 less 1 is about 0.10000002, just over the tolerance, so this does not settle
    // how an exactly equal difference is treated.
    EXPECT_FALSE(clAuxFunctions::mIsApproximately(1.0f, 1.1f, 0.1f));
}

TEST(GeoFunctions, EdgesOfRectanglesAreOutsideEdgesOfCirclesInside) {
    EXPECT_FALSE(clGeoFunctions::mPointInRect({0, 5}, engine::Rect{0, 0, 10, 10}));
    EXPECT_TRUE(clGeoFunctions::mPointInRect({0.01f, 5}, engine::Rect{0, 0, 10, 10}));
    EXPECT_FALSE(clGeoFunctions::mPointInRect(10, 5, 0, 0, 10, 10));
    EXPECT_TRUE(clGeoFunctions::mPointInCircle(3, 4, 0, 0, 5));
    EXPECT_FALSE(clGeoFunctions::mPointInCircle(3, 4.01f, 0, 0, 5));
    EXPECT_TRUE(clGeoFunctions::mPointInTriangle(1, 0, 0, 0, 2, 0, 1, 2)) << "on an edge counts";
    EXPECT_FALSE(clGeoFunctions::mPointInTriangle(3, 3, 0, 0, 2, 0, 1, 2));
    float x, y;
    // Turns (1, 0) about (1, 1): the offset (0, -1) becomes (1, 0), which gives (2, 1).
    clGeoFunctions::mRotate(90, 1, 0, 1, 1, x, y);
    EXPECT_NEAR(x, 2, 1e-5);
    EXPECT_NEAR(y, 1, 1e-5);
}

TEST(GameData, CountryListIsOrdinalAndCaseSensitive) {
    EXPECT_TRUE(clGameData::mIsEuropean("GB"));
    EXPECT_TRUE(clGameData::mIsEuropean("GI"));
    EXPECT_FALSE(clGameData::mIsEuropean("gb"));
    EXPECT_FALSE(clGameData::mIsEuropean(""));
    EXPECT_FALSE(clGameData::mIsEuropean("Not on Android Platform when requesting locale"));
    // The same code stands at two positions, so the list must not be taken for a set of unique
    // entries.
    EXPECT_EQ(std::string(clGameData::cCOUNTRY_CODES_EU[35]), "GI");
    EXPECT_EQ(std::string(clGameData::cCOUNTRY_CODES_EU[65]), "GI");
}

} // namespace
