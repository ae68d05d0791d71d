#include "rod/asta.h"

#include "rod/dati.h"

namespace rod {

void Asta::run() {
    DGR = 4;
    MGR = 1;
    R = RodProblem{};  // nothing is remembered from an earlier run
    Dati(R, DGR, MGR, ZERO, UNO).run();
    VECCHI = R.VECCHIO != 'S' && R.VECCHIO != 's';
    QUANTITA = R.QUANTITAO == 'S' || R.QUANTITAO == 's';
    TRAIETTA = R.TRAIETTAO == 'S' || R.TRAIETTAO == 's';
}

}  // namespace rod
