#pragma once

// Every singleton of the game back to its state in a fresh process, listed once: the test
// support files call this between tests, so a singleton added later is reset everywhere by
// one line here. The application's teardown keeps its own fixed order (~KVApplication).
void KVResetSingletons();
