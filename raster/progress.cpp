/*
 * Prepares the counter that TickProgressCounter counts down before each row; without a callback
 * only enabled is set, and the tick tests that first.
 */
#include "raster/progress.h"

void InitProgressCounter(ProgressCounter* counter, const GraphicsState* state, int32_t total) {
  if (!state || !state->progressCallback) {
    counter->enabled = 0;
    return;
  }
  if (total < 0) total = 0;
  counter->enabled = 1;
  counter->callback = state->progressCallback;
  counter->userWord = state->userWord;
  counter->total = total;
  counter->done = 0;
  counter->interval = total / 20 > 0 ? total / 20 : 1;
  // The first report takes the rows that twenty intervals leave over.
  int32_t first = total - 20 * counter->interval;
  // Total 47 gives interval 2 and a first chunk of 7; total 10 gives first = -10, so interval 1
  // serves.
  counter->rowsToNextReport = counter->chunk = first > 0 ? first : counter->interval;
}
