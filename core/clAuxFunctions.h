#pragma once
// Small functions shared across the game: the save folder, number formatting, text wrapping,
// angles and the like. No state.
#include <cstdint>
#include <string>

#include "engine/base/Math.h"

namespace engine {
class SpriteRenderer;
class Texture;
} // namespace engine

class clAuxFunctions {
public:
    // The folder of the game's files, ending in "/".
    static std::string mGetApplicationSavePath();
    // Thousands separators, no decimals: 12345 -> "12,345".
    static std::string mFormatValue(std::int32_t aValue);
    // Zero-padded by the pattern for aNumDigits (2 "00" … 7 "0,000,000"); other counts: plain.
    static std::string mFormatValue(std::int32_t aValue, std::int32_t aNumDigits);
    // Wraps at the first space at or after aCharCount - 1 characters of a line; no line feed at
    // the end, and the input's own line feeds are not carried over.
    static std::string mBoxStringAtCharCountNoReturnAtTheEnd(std::int32_t aCharCount,
                                                             const std::string& aString);
    // The same, with a line feed after every input line.
    static std::string mBoxStringAtCharCount(std::int32_t aCharCount, const std::string& aString);
    // Shows the texture on the renderer without touching a shared material.
    static void mSetTextureOnSpriteRenderer(engine::Texture* aTexture,
                                            engine::SpriteRenderer* aRenderer);

    static bool mIsMobile();
    static bool mIsApproximately(float aValueA, float aValueB, float aTolerance);
    static float mAngleSigned(const engine::Vec3& aA, const engine::Vec3& aB,
                              const engine::Vec3& aN);
    static float mGetSignedAngleOn2DPlane(const engine::Quat& aRotationA,
                                          const engine::Quat& aRotationB);
    // Ticks from now to the end of the start date's day when now is still that day, else 0.
    static std::int64_t mAvaliateTime24h(std::int64_t aStartDateTicks, std::int64_t aOffsetSeconds);
    static std::string mGetUniqueIdentifier();
    static std::string mReverseString(const std::string& aString);
    static std::int32_t mGetiOSVersion() { return 0; }
    static std::int32_t mGetNumberCount(std::int64_t aNumber);
};

class clGeoFunctions {
public:
    // Strictly inside (a point on an edge is outside).
    static bool mPointInRect(const engine::Vec2& aPoint, const engine::Rect& aRect);
    static bool mPointInRect(float aPx, float aPy, float aX, float aY, float aWidth, float aHeight);
    // The edge counts as inside.
    static bool mPointInCircle(float pX, float pY, float cX, float cY, float cR);
    // 1 left of the line 1 -> 2, -1 right of it, 0 on it.
    static int mOrientation(float x1, float y1, float x2, float y2, float Px, float Py);
    // Edges count as inside.
    static bool mPointInTriangle(float Px, float Py, float x1, float y1, float x2, float y2,
                                 float x3, float y3);
    // Counter-clockwise by RotAng degrees about the origin, or about (ox, oy).
    static void mRotate(float RotAng, float x, float y, float& Nx, float& Ny);
    static void mRotate(float RotAng, float x, float y, float ox, float oy, float& Nx, float& Ny);
};
