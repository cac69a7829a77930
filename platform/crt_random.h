// The C library's rand and srand, with the GNU C library's sequence on every
// host. The game calls plain rand()/srand(); these definitions take the place of
// the C library's own when a program links the stand-in layer, so a run gives
// the same draws, and the same frames, natively and in a browser, whose C
// library has a generator of its own.
#pragma once

extern "C" {
int rand(void);
void srand(unsigned int seed);
}
