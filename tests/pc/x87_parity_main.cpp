// SPDX-License-Identifier: GPL-3.0-or-later
// The long measure of the software x87 real against the hardware and the C library, for the
// figures of docs/web.md: every check of tests/pc/x87_test.cpp, COUNT times (ten million by
// default) for each kind of operation and each range of arguments.
//   build/tests/x87_parity [COUNT]
#include <cstdlib>
#include <iostream>

#include "tests/pc/x87_parity.h"

namespace {

using namespace x87_parity;

void print(const Tally& t) {
    std::cout << t.kind << ": " << t.ops << " operations, " << t.mismatches << " mismatches";
    if (t.mismatches) std::cout << " (the first at " << t.first << ")";
    std::cout << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    const long long n = argc > 1 ? std::atoll(argv[1]) : 10000000;
    for (const Tally& t : arithmetic(n, 11)) print(t);
    for (const Tally& t : comparisons(n, 12)) print(t);
    for (const Tally& t : conversions(n, 13)) print(t);
    for (const Tally& t : decimals(n / 10, 14)) print(t);
    for (const Tally& t : sineCosine(n, 15)) print(t);
    for (const Tally& t : setUpAngles()) print(t);
    for (const Nearly& v : {arcTangent(n, 16), exponential(n, 17)}) {
        print(v.exact);
        print(v.withinOneUnit);
    }
    print(arcTangentRounded(1000000));
    print(pendulumRadii(60));
    return 0;
}
