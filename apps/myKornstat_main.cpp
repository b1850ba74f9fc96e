#include "KornstatApplication.h"
#include "MainProgram.h"

// myKornstat: compares a farm's records with groups of similar farms.
//
// Floating point stays in the platform's default mode (round to nearest,
// halves to even, no traps): code that rounds to whole numbers relies on
// that, and divisions are guarded where they are made.
int main(int argc, char *argv[])
{
    KornstatApplication app(argc, argv);
    return runMyKornstat(app);
}
