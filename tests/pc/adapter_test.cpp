// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics operations as the screens call them, checked on the pixels they leave.
#include <gtest/gtest.h>

#include "tests/support/rig.h"

namespace {

using namespace platform;
using testing_support::Rig;

TEST(Modes, PairsPagesAndSizes) {
    Rig rig;
    struct Case {
        Whole driver, mode;
        int width, height, pages;
    };
    // Height and page count go together: both 640 x 350 cases have two pages, while 640 x 480 has
    // one.
    for (const Case c : {Case{9, 2, 640, 480, 1}, Case{9, 1, 640, 350, 2}, Case{4, 1, 640, 350, 2}}) {
        Whole d = c.driver, m = c.mode;
        InitGraph(d, m, "");
        EXPECT_EQ(GraphResult(), grOk);
        EXPECT_EQ(rig.adapter().width(), c.width);
        EXPECT_EQ(rig.adapter().height(), c.height);
        EXPECT_EQ(rig.adapter().pageCount(), c.pages);
    }
    // DetectGraph writes its answer into both arguments. They start at 0, so the 9 and 2 can only
    // come from the call.
    Whole d = 0, m = 0;
    DetectGraph(d, m);
    EXPECT_EQ(d, 9);
    EXPECT_EQ(m, 2);
    Whole bad = 9, badMode = 7;
    InitGraph(bad, badMode, "");
    // Reading the result also resets it, so a caller that needs the code twice must store it
    // first.
    EXPECT_EQ(GraphResult(), grInvalidMode);
    EXPECT_EQ(GraphResult(), grOk);  // cleared by reading
    // The loop above left graphics running, so a refused mode also switches the adapter off
    // instead of keeping the previous screen.
    EXPECT_FALSE(rig.adapter().on());
}

TEST(Modes, GraphErrorMsgSaysNoErrorOnlyForZero) {
    Rig rig;
    EXPECT_EQ(GraphErrorMsg(0), "No error");
    for (Whole code : {-1, -2, -3, -8, -10, -11, -99, 5}) EXPECT_NE(GraphErrorMsg(code), "No error") << code;
}

TEST(Modes, InitGraphStartsAfreshWhenAlreadyOn) {
    Rig rig;
    Whole d = 4, m = 1;
    InitGraph(d, m, "");
    // Each setting is moved off its default and page 1 is drawn on, so the second InitGraph has
    // something to undo in every check below.
    SetColor(4);
    SetBkColor(3);
    SetLineStyle(0, 0, 3);
    SetFillStyle(4, 2);
    SetWriteMode(3);
    SetTextStyle(1, 0, 5);
    SetTextJustify(1, 1);
    SetActivePage(1);
    SetVisualPage(1);
    MoveTo(100, 100);
    Bar(0, 0, 639, 349);
    InitGraph(d, m, "");
    auto& a = rig.adapter();
    EXPECT_EQ(a.color(), 15);
    EXPECT_EQ(a.activePage(), 0);
    EXPECT_EQ(a.visualPage(), 0);
    EXPECT_EQ(a.cpX(), 0);
    EXPECT_EQ(a.picture().palette[0], (hosts::Rgb{0, 0, 0}));
    EXPECT_EQ(rig.count(0, 0, 639, 349, 0, 1), 640 * 350);  // both pages cleared
    // Default line: solid, 1 pixel, copy; default fill: solid white; default text: 8 x 8, left/top.
    Line(10, 10, 20, 10);
    // Drawing the same line twice tells copy from XOR: a leftover XOR mode would erase the first
    // line and leave 0 at (15, 10).
    Line(10, 10, 20, 10);
    EXPECT_EQ(rig.px(15, 10), 15);
    EXPECT_EQ(rig.px(15, 11), 0);
    Bar(30, 30, 31, 31);
    EXPECT_EQ(rig.px(31, 31), 15);
    OutTextXY(100, 100, "H");
    const auto box = rig.ink();
    EXPECT_GE(box.x1, 10);
    // Left/top justification puts the 8 x 8 letter in columns and rows 100 to 107. The empty rows
    // from 108 down rule out a leftover text size of 5.
    EXPECT_EQ(rig.count(100, 100, 107, 107, 15) > 0, true);
    EXPECT_EQ(rig.count(100, 108, 110, 120, 15), 0);
}

TEST(Drawing, IndexFrameAndCornerCircles) {
    Rig rig;
    Whole d = 9, m = 2;
    InitGraph(d, m, "");
    SetColor(15);
    SetLineStyle(0, 0, 3);
    Line(77, 4, 563, 4);
    Line(636, 77, 636, 403);
    Line(4, 77, 77, 4);
    Rectangle(7, 7, 633, 473);
    SetLineStyle(0, 0, 1);
    Circle(26, 26, 15);
    Circle(614, 454, 15);
    for (int y : {3, 4, 5}) EXPECT_EQ(rig.px(320, y), 15);  // the top line, 3 rows
    EXPECT_EQ(rig.px(320, 2), 0);
    for (int x : {635, 636, 637}) EXPECT_EQ(rig.px(x, 240), 15);  // the right line, 3 columns
    for (int y : {6, 7, 8}) EXPECT_EQ(rig.px(320, y), 15);        // the rectangle's top side
    for (int x : {632, 633, 634}) EXPECT_EQ(rig.px(x, 240), 15);  // and its right side
    EXPECT_EQ(rig.px(320, 9), 0);
    // The corner cut at 45 degrees, thickened vertically.
    EXPECT_EQ(rig.px(40, 41), 15);
    // Along the cut x + y = 81, so column 40 has its centre at row 41, and thickness 3 adds rows
    // 40 and 42.
    EXPECT_EQ(rig.px(40, 40), 15);
    EXPECT_EQ(rig.px(40, 42), 15);
    // Circles of radius 15 at 640 x 480 are round.
    for (auto [x, y] : {std::pair{41, 26}, {11, 26}, {26, 11}, {26, 41}, {629, 454}, {614, 469}}) EXPECT_EQ(rig.px(x, y), 15);
    EXPECT_EQ(rig.px(26, 26), 0);
}

TEST(Drawing, CirclesAreFlattenedAt640x350) {
    Rig rig;
    Whole d = 9, m = 1;
    InitGraph(d, m, "");
    struct Case {
        int r, ry;
    };
    // The expected heights fit the radius times 0.775, rounded to nearest: 70 gives 54.25, so 54,
    // and 15 gives 11.625, so 12. The horizontal radius stays as given.
    for (const Case c : {Case{70, 54}, Case{35, 27}, Case{100, 78}, Case{50, 39}, Case{15, 12}}) {
        // ink() measures all that is drawn, so without clearing, the circle of radius 70 would
        // still set the box when 35 is measured.
        ClearDevice();
        Circle(320, 175, static_cast<Word>(c.r));
        const auto box = rig.ink();
        EXPECT_EQ(box.y2 - 175, c.ry) << c.r;
        EXPECT_EQ(175 - box.y1, c.ry) << c.r;
        EXPECT_EQ(box.x2 - 320, c.r) << c.r;
    }
}

TEST(Drawing, ColoursAboveFifteenKeepTheirLowFourBits) {
    Rig rig;
    Whole d = 9, m = 2;
    InitGraph(d, m, "");
    // 26 is 16 + 10, so 10 is drawn; likewise 27 leaves 11, and 65 (64 + 1) leaves 1.
    SetColor(26);
    Line(0, 0, 10, 0);
    EXPECT_EQ(rig.px(5, 0), 10);
    PutPixel(20, 20, 27);
    EXPECT_EQ(rig.px(20, 20), 11);
    SetFillStyle(1, 65);
    Bar(30, 30, 40, 40);
    EXPECT_EQ(rig.px(35, 35), 1);
    SetBkColor(16);  // not a palette entry: ignored
    EXPECT_EQ(rig.adapter().picture().palette[0], (hosts::Rgb{0, 0, 0}));
    SetBkColor(5);
    EXPECT_EQ(rig.adapter().picture().palette[0], (hosts::Rgb{170, 0, 170}));
}

TEST(Drawing, Bar3DWithPatternOutlineAndDepth) {
    Rig rig;
    Whole d = 9, m = 2;
    InitGraph(d, m, "");
    // The background colour only changes palette entry 0. Empty pixels still hold 0, not 1, which
    // the counts below rely on.
    SetBkColor(1);
    SetColor(14);
    SetFillStyle(4, 14);
    // Depth 3 moves the back edges 3 columns right but only 2 rows up: the corner (50, 37) goes to
    // (53, 35).
    Bar3D(40, 37, 50, 448, 3, true);
    // The outline of the face, the side and the top of depth 3 are yellow.
    for (auto [x, y] : {std::pair{40, 37}, {50, 200}, {40, 448}, {45, 448}, {53, 35}, {53, 300}, {43, 35}})
        EXPECT_EQ(rig.px(x, y), 14) << x << "," << y;
    // Inside the face the slanted pattern leaves background between yellow stripes.
    const int yellow = rig.count(41, 38, 49, 447, 14), back = rig.count(41, 38, 49, 447, 0);
    EXPECT_GT(yellow, 0);
    EXPECT_GT(back, 0);
    // The inside is columns 41 to 49 and rows 38 to 447, or 9 x 410 pixels. The sum matches only
    // if no third colour appears there.
    EXPECT_EQ(yellow + back, 9 * 410);
    EXPECT_EQ(rig.px(54, 200), 0);
}

TEST(Drawing, FillPolyArrowWithItsOutline) {
    Rig rig;
    Whole d = 4, m = 1;
    InitGraph(d, m, "");
    SetColor(5);
    SetFillStyle(1, 5);
    SetLineStyle(0, 0, 3);
    // The first corner is repeated at the end, so four points describe a closed triangle.
    const PointType tri[] = {{380, 160}, {380, 190}, {395, 175}, {380, 160}};
    FillPoly(4, tri);
    EXPECT_EQ(rig.px(385, 175), 5);
    EXPECT_EQ(rig.px(379, 175), 5);  // the thick outline
    // Slanted sides grow in rows, not columns: the tip at (395, 175) also covers row 176, while
    // column 396 stays empty.
    EXPECT_EQ(rig.px(395, 176), 5);  // thickened across the 45-degree sides
    EXPECT_EQ(rig.px(396, 175), 0);
    EXPECT_EQ(rig.px(380, 157), 0);
    const auto box = rig.ink();
    EXPECT_GE(box.x1, 320);
    EXPECT_LE(box.x2, 398);
    EXPECT_GE(box.y1, 158);
    EXPECT_LE(box.y2, 192);
}

TEST(Drawing, XorLinesOfTheRodRestoreThePicture) {
    Rig rig;
    Whole d = 4, m = 1;
    InitGraph(d, m, "");
    PutPixel(50, 100, 2);  // a trail dot under the rod
    SetColor(11);
    SetWriteMode(3);
    SetLineStyle(0, 1, 3);
    Line(50, 156, 50, 0);
    // 2 ^ 11 is 9, and a second pass with 11 turns 9 back into 2. Over empty pixels, 0 ^ 11 shows
    // the plain 11.
    EXPECT_EQ(rig.px(50, 100), 2 ^ 11);
    EXPECT_EQ(rig.px(49, 100), 11);
    Line(50, 156, 50, 0);
    EXPECT_EQ(rig.px(50, 100), 2);
    // The dot is the one pixel left that is not 0, so the rod has vanished over its full length
    // and width.
    EXPECT_EQ(rig.count(0, 0, 639, 349, 0), 640 * 350 - 1);
    // A point just off the screen must leave no mark, even at thickness 3: widened along one axis,
    // it still lies at -1 on the other.
    Line(-1, -1, -1, -1);
    EXPECT_EQ(rig.count(0, 0, 639, 349, 0), 640 * 350 - 1);
}

TEST(Drawing, PagesAreDrawnAndShownApart) {
    Rig rig;
    Whole d = 9, m = 1;
    InitGraph(d, m, "");
    SetVisualPage(1);
    SetActivePage(0);
    // Taken after SetVisualPage, because switching the shown page changes the version too, as the
    // check further down confirms.
    const auto v0 = rig.machine.pictureVersion();
    SetFillStyle(1, 4);
    Bar(0, 0, 10, 10);  // on the hidden page: what is shown does not change
    EXPECT_EQ(rig.machine.pictureVersion(), v0);
    EXPECT_EQ(rig.px(5, 5, 0), 4);
    EXPECT_EQ(rig.px(5, 5, 1), 0);
    // The picture holds the shown page row by row, 640 pixels each, so (5, 5) is at index 3205.
    EXPECT_EQ(rig.adapter().picture().pixels[5 * 640 + 5], 0);
    SetVisualPage(0);
    EXPECT_NE(rig.machine.pictureVersion(), v0);
    EXPECT_EQ(rig.adapter().picture().pixels[5 * 640 + 5], 4);
    SetActivePage(1);
    ClearDevice();  // clears the page drawn on only
    EXPECT_EQ(rig.px(5, 5, 0), 4);
    Whole d2 = 9, m2 = 2;
    InitGraph(d2, m2, "");
    SetActivePage(1);  // 640 x 480 has one page
    EXPECT_EQ(GraphResult(), grError);
    // A refused page leaves the active page as it was.
    EXPECT_EQ(rig.adapter().activePage(), 0);
}

TEST(Drawing, ImagesThroughTheHeap) {
    Rig rig;
    Whole d = 9, m = 1;
    InitGraph(d, m, "");
    SetColor(11);
    Circle(320, 175, 100);
    const Word size = ImageSize(220, 75, 420, 275);
    // The area is 201 x 201, as both corners count. Each row takes 26 bytes (201 bits rounded up)
    // in each of 4 planes, and with 6 bytes more the size is 20910.
    EXPECT_EQ(size, 6 + 201 * 4 * 26);
    ImageBuffer p;
    GetMem(p, size);
    GetImage(220, 75, 420, 275, p);
    // With the screen empty, the pixels checked next can only come from PutImage.
    ClearDevice();
    PutImage(0, 0, p, 2);
    // The centre moves from (320, 175) to (100, 100) in the image, so the right end is at 200 and
    // the flattened top at 100 - 78.
    EXPECT_EQ(rig.px(200, 100), 11);  // the circle's right end, at its box's right edge
    EXPECT_EQ(rig.px(100, 100 - 78), 11);
    FreeMem(p);
    EXPECT_TRUE(p.empty());
    // The full screen would need 6 + 350 * 4 * 80 = 112006 bytes. The answer is 0 with an error
    // set, not a size wrapped to 16 bits.
    EXPECT_EQ(ImageSize(0, 0, 639, 349), 0);  // larger than the PC's 64 KB
    EXPECT_EQ(GraphResult(), grError);
}

TEST(Drawing, NothingIsDrawnWithoutGraphics) {
    Rig rig;
    // No InitGraph comes first, so the call only records an error and does not turn graphics on by
    // itself.
    Line(0, 0, 10, 10);
    EXPECT_EQ(GraphResult(), -1);
    EXPECT_FALSE(rig.adapter().picture().graphics);
}

}  // namespace
