// The C library's rand and srand, with the GNU C library's sequence on every
// host. The game calls plain rand()/srand(); in a program that links the
// stand-in layer these definitions answer its calls in place of the C
// library's own, so a run gives the same draws, and the same frames, natively
// and in a browser, whose C library has a generator of its own. The libraries
// the program loads still draw from the C library's generator.
#pragma once

extern "C" {
int rand(void);
void srand(unsigned int seed);
}
