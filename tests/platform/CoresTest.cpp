/*
 * Checks the conversion between Windows colour numbers and QColor, and between twips and pixels.
 * Plain colours are tried in both directions. System colours are looked up in a palette that holds
 * a different colour for each role set, so a lookup of the wrong role shows as a wrong value.
 */
#include "platform/Cores.h"
#include "platform/Twips.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Cores, PlainColoursAreBGR)
{
    // Red sits in the lowest byte, so 0x0000FF is pure red and not blue as in RRGGBB order.
    EXPECT_EQ(colorFromWin(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(colorFromWin(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(colorFromWin(0x123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(colorToWin(QColor(0x56, 0x34, 0x12)), 0x123456u);
    EXPECT_EQ(colorToWin(QColor()), 0u);
    EXPECT_EQ(winRGB(1, 2, 3), 0x030201u);
    EXPECT_EQ(colorFromWin(0x02123456), QColor(0x56, 0x34, 0x12)); // palette-relative flag ignored
    for (uint32_t c : {0u, 0xFFFFFFu, 0x80FF40u, 0x00C0C0u})
        EXPECT_EQ(colorToWin(colorFromWin(c)), c);
}

TEST(Cores, SystemColoursComeFromThePalette)
{
    QPalette p;
    p.setColor(QPalette::Button, QColor(1, 2, 3));
    p.setColor(QPalette::ButtonText, QColor(4, 5, 6));
    p.setColor(QPalette::Highlight, QColor(7, 8, 9));
    p.setColor(QPalette::Base, QColor(10, 11, 12));
    p.setColor(QPalette::Text, QColor(13, 14, 15));
    p.setColor(QPalette::ToolTipBase, QColor(16, 17, 18));
    EXPECT_EQ(colorFromWin(vbButtonFace, p), QColor(1, 2, 3));
    // -2147483633 is 0x8000000F in 32 bits. Widened to 64 bits its upper half is all ones, and it
    // must still find the same system colour.
    EXPECT_EQ(colorFromWin(int64_t(-2147483633), p), QColor(1, 2, 3)); // the same, as a signed number
    EXPECT_EQ(colorFromWin(vbButtonText, p), QColor(4, 5, 6));
    EXPECT_EQ(colorFromWin(vbHighlight, p), QColor(7, 8, 9));
    EXPECT_EQ(colorFromWin(vbWindowBackground, p), QColor(10, 11, 12));
    EXPECT_EQ(colorFromWin(vbWindowText, p), QColor(13, 14, 15));
    EXPECT_EQ(colorFromWin(vbInfoBackground, p), QColor(16, 17, 18));
    EXPECT_TRUE(colorFromWin(0x80000063, p).isValid()); // unknown index: still a colour
    EXPECT_TRUE(isSystemColor(vbButtonFace));
    EXPECT_FALSE(isSystemColor(0xFFFFFF));
    EXPECT_TRUE(colorFromWin(vbButtonFace).isValid());  // application palette
}

TEST(Twips, FifteenToAPixel)
{
    EXPECT_EQ(twipsToPixels(1500), 100);
    // 7/15 is 0.47 and gives 0, 8/15 is 0.53 and gives 1: nearest pixel, not truncation.
    EXPECT_EQ(twipsToPixels(7), 0);
    EXPECT_EQ(twipsToPixels(8), 1);
    EXPECT_EQ(twipsToPixels(-8), -1);
    EXPECT_EQ(twipsToPixels(22.4), 1);
    EXPECT_EQ(pixelsToTwips(100), 1500);
    EXPECT_EQ(twipsToPixels(QRect(150, 300, 1500, 15)), QRect(10, 20, 100, 1));
    EXPECT_EQ(pixelsToTwips(QSize(2, 3)), QSize(30, 45));
}
