/* The nearest-neighbour peer of copy_bits_bench: pixman's scaled SRC composite of a
 * 4000 x 3000 24-bit image (r8g8b8, the bench's own bytes) to 1000 x 750, one thread.
 * Prints the best of five runs in microseconds. */
#include <pixman.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

int main(void) {
  const int w = 4000, h = 3000, dw = 1000, dh = 750;
  const int stride = (w * 3 + 3) & ~3, dstride = (dw * 3 + 3) & ~3;
  uint8_t* src = malloc((size_t)stride * h);
  uint8_t* dst = malloc((size_t)dstride * dh);
  if (!src || !dst) return 1;
  uint32_t s = 12345;
  for (size_t i = 0; i < (size_t)stride * h; ++i) {
    s = s * 1103515245u + 12345u;
    src[i] = (uint8_t)(s >> 16);
  }
  pixman_image_t* in = pixman_image_create_bits(PIXMAN_r8g8b8, w, h, (uint32_t*)src, stride);
  pixman_image_t* out = pixman_image_create_bits(PIXMAN_r8g8b8, dw, dh, (uint32_t*)dst, dstride);
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_int_to_fixed(4), pixman_int_to_fixed(4));
  pixman_image_set_transform(in, &t);
  pixman_image_set_filter(in, PIXMAN_FILTER_NEAREST, NULL, 0);
  double best = 1e30;
  for (int run = 0; run < 5; ++run) {
    double t0 = Now();
    pixman_image_composite32(PIXMAN_OP_SRC, in, NULL, out, 0, 0, 0, 0, 0, 0, dw, dh);
    double t1 = Now() - t0;
    if (t1 < best) best = t1;
  }
  printf("%.0f\n", best);
  pixman_image_unref(in);
  pixman_image_unref(out);
  free(src);
  free(dst);
  return 0;
}
