// SPDX-License-Identifier: GPL-3.0-or-later
#include "rod/dati.h"

#include <cstdlib>
#include <cstring>

#include "common/inserisci.h"
#include "common/letters.h"
#include "common/pages.h"

namespace rod {

using namespace platform;
using common::INSERISCI;

namespace {

// Pixels per cm across the picture, and half of it for half-lengths; 2 pixels per cm down it.
constexpr Extended kScaleX = 2.5641025641025643_ext;
constexpr Extended kHalfScaleX = 1.2820512820512822_ext;

const PointType TRIANGLE[4] = {{380, 160}, {380, 190}, {395, 175}, {380, 160}};

bool oneOf(char c, const std::string& set) { return c != 0 && std::strchr(set.c_str(), c) != nullptr; }

using common::Letter;

// The editors' letters, as their labels name them.
Letter shorter() { return Letter::of(trc("shorten the rod", "R")); }
Letter longer() { return Letter::of(trc("lengthen the rod", "A")); }
Letter lower() { return Letter::of(trc("strike lower", "B")); }
Letter higher() { return Letter::of(trc("strike higher", "A")); }
Letter decrease() { return Letter::of(trc("decrease the angle", "D")); }
Letter increase() { return Letter::of(trc("increase the angle", "A")); }

std::string yesOrNo() { return common::eitherOf(common::noLetter(), common::yesLetter()); }

std::string wholeText(long v) { return std::to_string(v); }

// A real in fixed point with two decimals, the last one rounded, padded on the left to `width`.
std::string fixed2(Extended v, std::size_t width) {
    const long long hundredths = pc::llround(v * 100);
    const long long whole = std::llabs(hundredths) / 100, cents = std::llabs(hundredths) % 100;
    std::string s = (hundredths < 0 ? "-" : "") + std::to_string(whole) + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

}  // namespace

// --- picture elements ---------------------------------------------------------------------------

void Dati::screenFrame() {
    Rectangle(4, 4, 636, 346);
    Rectangle(7, 7, 633, 343);
    Rectangle(49, 24, 591, 326);
    Line(7, 7, 49, 24);
    Line(633, 7, 591, 24);
    Line(591, 326, 633, 343);
    Line(7, 343, 49, 326);
}

// The frame in thin white lines, as each screen after the opening draws it.
void Dati::whiteFrame() {
    SetColor(15);
    SetLineStyle(0, 0, 1);
    screenFrame();
}

// Green and thick, for the rod. The opening, the length and impact-point screens and the final
// configuration set the thickness first and keep that order.
void Dati::rodPen() {
    SetColor(10);
    SetLineStyle(0, 0, 3);
}

// An editor's next picture: the page drawn last is shown, and the other cleared and framed for
// this picture, which the next key shows.
void Dati::nextPicture() {
    common::flipPages(UNO, ZERO);
    ClearDevice();
    whiteFrame();
}

void Dati::innerArea() { Bar(50, 25, 590, 325); }

void Dati::uprightRod(Whole halfLength) {
    Line(400, static_cast<Whole>(175 - halfLength), 400, static_cast<Whole>(175 + halfLength));
}

void Dati::inclinedRod(Extended a) {
    // From the lower end, which stays where the upright rod had it; each end computed in full
    // before it is rounded.
    Line(400, static_cast<Whole>(175 + R.LON), static_cast<Whole>(rnd(400 + kScaleX * R.LON * pc::sin(a))),
         static_cast<Whole>(rnd(175 + R.LON - 2 * R.LON * pc::cos(a))));
}

void Dati::impulseLine(Extended b) {
    // Half the rod's length from the impact point, from its unrounded position.
    const Whole along = pc::add16(R.LON, pc::mul16(2, R.DIST));
    const Extended e = 400 + kHalfScaleX * along * pc::sin(R.TETA);
    const Extended f = 175 + R.LON - along * pc::cos(R.TETA);
    XF1 = static_cast<Whole>(rnd(e + kHalfScaleX * R.LON * pc::cos(b)));
    YF1 = static_cast<Whole>(rnd(f - R.LON * pc::sin(b)));
    Line(XF, YF, XF1, YF1);
}

void Dati::errorTone() {
    Sound(220);
    Delay(200);
    NoSound();
}

void Dati::pageExchange() {
    ZERO ^= 1;
    UNO ^= 1;
}

void Dati::yesNo() {
    // Characters other than N, S, n and s, line ends included, are passed over in silence. The
    // cursor goes back to the question's cell before each character, so that a line typed after
    // Enter alone is echoed there again, not at the start of the row below.
    do {
        GotoXY(45, 4);
        ReadChar(CC);
    } while (!oneOf(CC, yesOrNo()));
}

char Dati::keyFilter(const std::string& accepted) {
    char k;
    do {
        k = ReadKey();
    } while (k != 13 && !oneOf(k, accepted));
    return k;
}

// --- opening and length ---------------------------------------------------------------------------

void Dati::opening() {
    InitGraph(DGR, MGR, "");
    SetActivePage(0);
    SetVisualPage(0);
    SetBkColor(0);
    SetFillStyle(1, 65);
    // The inner area fills clockwise from its edge to its centre, ring after ring.
    for (T = 0; T <= 9; ++T) {
        Bar(static_cast<Whole>(BORDOX + DX * T), static_cast<Whole>(BORDOY + DY * T), static_cast<Whole>(640 - BORDOX - DX * T),
            static_cast<Whole>(BORDOY + DY + DY * T));
        Delay(100);
        Bar(static_cast<Whole>(640 - BORDOX - DX * T), static_cast<Whole>(BORDOY + DY + DY * T),
            static_cast<Whole>(640 - BORDOX - DX - DX * T), static_cast<Whole>(350 - BORDOY - DY * T));
        Delay(100);
        Bar(static_cast<Whole>(640 - BORDOX - DX - DX * T), static_cast<Whole>(350 - BORDOY - DY * T),
            static_cast<Whole>(BORDOX + DX * T), static_cast<Whole>(350 - BORDOY - DY - DY * T));
        Delay(100);
        Bar(static_cast<Whole>(BORDOX + DX * T), static_cast<Whole>(350 - BORDOY - DY - DY * T),
            static_cast<Whole>(BORDOX + DX + DX * T), static_cast<Whole>(BORDOY + DY + DY * T));
        Delay(100);
    }
    SetColor(15);
    screenFrame();
    SetLineStyle(0, 0, 3);
    SetColor(10);
    Line(400, 275, 400, 75);
    OutTextXY(80, 47, tr("vuoi modificare le dimensioni ?          lunghezza cm 100 "));
    TextBackground(1);
    TextColor(10);
    yesNo();
    LUNG = 100;
    ZERO = 0;
    UNO = 1;
}

void Dati::stepLength(Whole newLength) {
    nextPicture();
    SetLineStyle(0, 0, 3);
    SetColor(10);
    innerArea();
    uprightRod(newLength);
    OutTextXY(80, 57, tr("R=restringi    A=allunga   OK=enter         cm  "));
    ST = wholeText(LUNG);  // the number of the length before the step
    OutTextXY(500, 57, ST);
}

void Dati::lengthEditor() {
    OutTextXY(80, 57, tr("R=restringi    A=allunga   OK=enter         cm  "));
    ST = wholeText(LUNG);
    OutTextXY(500, 57, ST);
    do {
        const Letter less = shorter(), more = longer();
        D = keyFilter(common::eitherOf(more, less));
        // Both limits are tested for every key, Enter included.
        if (more.is(D) && LUNG < 149) {
            stepLength(static_cast<Whole>(LUNG + 1));
            ++LUNG;
        } else if (LUNG >= 149) {
            errorTone();
            SetVisualPage(static_cast<Word>(ZERO));
        }
        if (less.is(D) && LUNG > 1) {
            stepLength(static_cast<Whole>(LUNG - 1));
            --LUNG;
        } else if (LUNG <= 1) {
            errorTone();
            pageExchange();
            SetVisualPage(static_cast<Word>(ZERO));
        }
    } while (D != 13);
    R.LON = LUNG;
}

// --- impact point ---------------------------------------------------------------------------------

void Dati::impactPointEditor() {
    ZERO = 0;
    UNO = 1;
    SetVisualPage(0);
    SetActivePage(1);
    ClearDevice();
    innerArea();
    // The arrow, drawn once on the blue of the inner area and from then on only pasted.
    SetColor(5);
    SetFillStyle(1, 5);
    Bar(320, 165, 380, 185);
    FillPoly(4, TRIANGLE);
    SIZE = ImageSize(320, 158, 398, 192);
    GetMem(P, SIZE);
    GetImage(320, 158, 398, 192, P);

    ClearDevice();
    whiteFrame();
    SetLineStyle(0, 0, 3);
    SetColor(10);
    SetFillStyle(1, 65);
    innerArea();
    uprightRod(R.LON);
    OutTextXY(80, 47, tr("Dove vuoi colpire l'asta ?"));
    OutTextXY(80, 57, tr("B=più in basso   A=più in alto   OK=enter    cm dal CM  0"));
    PutImage(320, 158, P, 2);
    Y = 158;
    do {
        common::flipPages(ZERO, UNO);
        const Letter upward = higher(), downward = lower();
        D = keyFilter(common::eitherOf(upward, downward));
        const bool up = upward.is(D), down = downward.is(D);
        if (up) Y = static_cast<Whole>(Y - 2);
        if (down) Y = static_cast<Whole>(Y + 2);
        if (up || down) {
            innerArea();
            uprightRod(R.LON);
            OutTextXY(80, 57, tr("B=più in basso   A=più in alto   OK=enter    cm dal CM"));
            Whole d = static_cast<Whole>((175 - Y - 17) / 2);
            const Whole half = static_cast<Whole>(R.LON / 2);
            const bool undone = (up && d > half) || (down && d < -half);
            if (undone) {
                Y = static_cast<Whole>(up ? Y + 2 : Y - 2);
                d = static_cast<Whole>((175 - Y - 17) / 2);
            }
            ST = wholeText(d);
            OutTextXY(530, 57, ST);
            PutImage(320, Y, P, 2);
            if (undone) errorTone();
        }
    } while (D != 13);
    R.DIST = static_cast<Whole>((175 - Y - 17) / 2);
    FreeMem(P);
}

// --- angles -----------------------------------------------------------------------------------------

// The picture of one step of an angle editor, drawn on the page not on view.
void Dati::anglePicture(Whole degrees, bool withImpulse) {
    nextPicture();
    rodPen();
    innerArea();
    if (withImpulse) {
        inclinedRod(R.TETA);
        SetColor(12);
        SetLineStyle(0, 0, 1);
        impulseLine(degrees * pc::kPi / 180);
        rodPen();
    } else {
        inclinedRod(degrees * pc::kPi / 180);
    }
    OutTextXY(80, 57, tr("D=diminuisci   A=aumenta   OK=enter        gradi "));
    ST = wholeText(degrees);
    OutTextXY(500, 57, ST);
}

// The key loop of an angle editor: a degree a key, the picture one key behind, Enter to end.
void Dati::angleKeys(Whole& degrees, bool withImpulse) {
    const Letter more = increase(), less = decrease();
    do {
        D = keyFilter(common::eitherOf(more, less));
        if (D != 13) D1 = D;
        if (more.is(D)) degrees = static_cast<Whole>(degrees + 1);
        if (less.is(D)) degrees = static_cast<Whole>(degrees - 1);
        if (D != 13) anglePicture(degrees, withImpulse);
    } while (D != 13);
    // The closing correction undoes the last step: the angle stored is the one on view.
    if (less.is(D1)) degrees = static_cast<Whole>(degrees + 1);
    if (more.is(D1)) degrees = static_cast<Whole>(degrees - 1);
}

void Dati::inclinationEditor() {
    ZERO = 0;
    UNO = 1;
    ClearDevice();
    SetVisualPage(0);
    SetActivePage(0);
    whiteFrame();
    rodPen();
    innerArea();
    uprightRod(R.LON);
    OutTextXY(80, 47, tr("vuoi modificare l'inclinazione ?          inclinazione 0 "));
    TextBackground(1);
    yesNo();
    ANG = 0;
    R.TETA = 0;
    if (!common::yesLetter().is(CC)) return;
    OutTextXY(80, 57, tr("D=diminuisci   A=aumenta   OK=enter       gradi"));
    OutTextXY(500, 57, "0");
    D1 = 0;
    angleKeys(ANG, false);
    R.TETA = ANG * pc::kPi / 180;
}

void Dati::directionEditor() {
    D1 = 0;
    R.BETA = 0;
    ANG1 = 0;
    ZERO = 0;
    UNO = 1;
    SetVisualPage(0);
    SetActivePage(0);
    ClearDevice();
    whiteFrame();
    rodPen();
    innerArea();
    TextBackground(1);
    inclinedRod(R.TETA);
    SetLineStyle(0, 0, 1);
    SetColor(12);
    // The impact point, LON/2 + DIST cm from the lower end along the rod: worked out once.
    const Whole along = pc::add16(R.LON, pc::mul16(2, R.DIST));
    XF = static_cast<Whole>(rnd(400 + kHalfScaleX * along * pc::sin(R.TETA)));
    YF = static_cast<Whole>(rnd(175 + R.LON - along * pc::cos(R.TETA)));
    impulseLine(ANG1 * pc::kPi / 180);
    rodPen();
    OutTextXY(80, 47, tr("direzione della quntità di moto rispetto all'asse X    gradi  0"));
    OutTextXY(80, 57, tr("D=diminuisci   A=aumenta   OK=enter       gradi"));
    OutTextXY(500, 57, "0");
    angleKeys(ANG1, true);
    R.BETA = ANG1 * pc::kPi / 180;
    CloseGraph();
}

void Dati::finalConfiguration() {
    InitGraph(DGR, MGR, "");
    ZERO = 1;
    UNO = 0;
    SetVisualPage(1);
    SetActivePage(1);
    ClearDevice();
    SetFillStyle(1, 65);
    whiteFrame();
    SetColor(10);
    innerArea();
    TextBackground(1);
    OutTextXY(80, 57, tr("Configurazione finale "));
    SetLineStyle(0, 0, 3);
    SetColor(10);
    inclinedRod(R.TETA);
    SetLineStyle(0, 0, 1);
    SetColor(12);
    impulseLine(ANG1 * pc::kPi / 180);
    OutTextXY(80, 310, tr("Premere un tasto per proseguire "));
    while (!KeyPressed()) {}
    CC = ReadKey();
}

// --- the data form ----------------------------------------------------------------------------------

char Dati::option(Whole row, const char* question) {
    OutTextXY(80, row, question);
    char answer;
    for (;;) {
        answer = ReadKey();
        if (oneOf(answer, yesOrNo())) break;
        errorTone();
    }
    OutTextXY(360, row, Text::fromChar(answer));
    return answer;
}

void Dati::dataForm() {
    SetColor(13);
    Bar(50, 300, 380, 325);  // wipes the prompt of the final configuration
    SetFillStyle(1, 3);
    Bar(65, 40, 420, 250);
    Rectangle(65, 40, 420, 250);
    SetColor(0);
    OutTextXY(80, 60, tr("lunghezza dell'asta cm "));
    OutTextXY(270, 60, wholeText(R.LON));
    OutTextXY(80, 80, tr("distanza della percossa dal CM  cm"));
    OutTextXY(360, 80, wholeText(R.DIST));
    OutTextXY(80, 100, tr("inclinazione dell'asta       gradi"));
    OutTextXY(360, 100, wholeText(ANG));
    OutTextXY(80, 120, tr("inclinazione della Q.Moto    gradi"));
    OutTextXY(360, 120, wholeText(ANG1));
    Line(146, 137, 309, 137);

    // The form's fields: a box a cell wider than the other screens', typed on page UNO with page ZERO
    // active after, and the error tone for each entry not taken.
    const common::FieldStyle field{6, common::FieldStyle::Pages{UNO, ZERO}, &Dati::errorTone};
    OutTextXY(80, 145, tr("Massa dell'asta  (kg)?       massa"));
    INSERISCI(R.MASSA, 0.01_ext, 100, 46, 11, 3, field);
    OutTextXY(360, 145, fixed2(R.MASSA, 4));
    OutTextXY(80, 160, tr("Percossa impressa (kg*m/s)?    mv:"));
    INSERISCI(R.MV, 0, 1000, 46, 12, 3, field);
    OutTextXY(360, 160, fixed2(R.MV, 5));
    OutTextXY(80, 175, tr("Incremento del tempo (0.01 # 0.1):"));
    INSERISCI(R.INC, 0.01_ext, 0.1_ext, 46, 13, 3, field);
    OutTextXY(360, 175, fixed2(R.INC, 3));

    R.VECCHIO = option(190, tr("Vuoi vedere tutti i frames ?"));
    R.QUANTITAO = option(205, tr("Vuoi vedere la quantità di moto ?"));
    R.TRAIETTAO = option(220, tr("Vuoi vedere la traiettoria ?"));

    while (!KeyPressed()) {}
    CC = ReadKey();
    CloseGraph();
}

void Dati::run() {
    opening();
    if (common::yesLetter().is(CC)) lengthEditor();
    else R.LON = 100;
    impactPointEditor();
    inclinationEditor();
    directionEditor();
    finalConfiguration();
    dataForm();
}

}  // namespace rod
