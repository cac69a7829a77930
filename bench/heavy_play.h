// The benchmarks' heavy frame, shared by the native benchmark and the browser
// build's timing loop.
#pragma once

// The busiest frame the rules allow at once: all twenty saucers falling, a
// triple-shot volley in flight, the napalm rising into a saucer, a power-up
// falling, the bomb banner among the texts, and a saucer ramming the ship.
// Set again before every frame, so every frame is as busy.
void SetUpHeavyPlay();
