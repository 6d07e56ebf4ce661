/* The libimagequant peer of display_bench: the scene remapped with dithering (level 1.0) to a
 * fixed palette, one thread (OMP_NUM_THREADS=1). The palette is set as fixed colours of a
 * small quantisation, so the remap's own work is all that is timed.
 *
 *   liq_remap SCENE.ppm PALETTE.ppm
 *
 * Both are binary PPM files (the palette one row of colours). Prints the best of three
 * remaps of the whole scene in microseconds. */
#include <libimagequant.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

/* The RGBA pixels of a binary PPM, or null. */
static uint8_t* ReadPpm(const char* path, int* w, int* h) {
  FILE* f = fopen(path, "rb");
  int max = 0;
  if (!f) return NULL;
  if (fscanf(f, "P6 %d %d %d", w, h, &max) != 3 || max != 255 || fgetc(f) == EOF || *w <= 0 || *h <= 0) {
    fclose(f);
    return NULL;
  }
  size_t n = (size_t)*w * *h;
  uint8_t* rgba = malloc(4 * n);
  uint8_t* rgb = malloc(3 * n);
  if (!rgba || !rgb || fread(rgb, 3, n, f) != n) {
    free(rgba);
    free(rgb);
    fclose(f);
    return NULL;
  }
  for (size_t i = 0; i < n; ++i) {
    memcpy(rgba + 4 * i, rgb + 3 * i, 3);
    rgba[4 * i + 3] = 255;
  }
  free(rgb);
  fclose(f);
  return rgba;
}

int main(int argc, char** argv) {
  int w, h, colours, one;
  if (argc != 3) return 2;
  uint8_t* scene = ReadPpm(argv[1], &w, &h);
  uint8_t* palette = ReadPpm(argv[2], &colours, &one);
  if (!scene || !palette || one != 1 || colours > 256) {
    fprintf(stderr, "liq_remap: cannot read %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  liq_attr* attr = liq_attr_create();
  liq_set_max_colors(attr, colours);
  uint8_t probe[4 * 16 * 16];
  memcpy(probe, scene, sizeof probe);
  liq_image* small = liq_image_create_rgba(attr, probe, 16, 16, 0);
  for (int i = 0; i < colours; ++i) {
    liq_color c = {palette[4 * i], palette[4 * i + 1], palette[4 * i + 2], 255};
    liq_image_add_fixed_color(small, c);
  }
  liq_result* result = NULL;
  if (liq_image_quantize(small, attr, &result) != LIQ_OK) {
    fprintf(stderr, "liq_remap: quantisation failed\n");
    return 1;
  }
  liq_set_dithering_level(result, 1.0f);
  /* Every fixed colour, and nothing else, must be in the palette the remap uses. */
  const liq_palette* used = liq_get_palette(result);
  int found = 0;
  for (int i = 0; i < colours; ++i)
    for (unsigned j = 0; j < used->count; ++j)
      if (used->entries[j].r == palette[4 * i] && used->entries[j].g == palette[4 * i + 1] &&
          used->entries[j].b == palette[4 * i + 2]) {
        ++found;
        break;
      }
  if (found != colours || (int)used->count != colours) {
    fprintf(stderr, "liq_remap: the palette has %u colours, %d of the %d fixed ones\n", used->count, found, colours);
    return 1;
  }
  liq_image* image = liq_image_create_rgba(attr, scene, w, h, 0);
  uint8_t* out = malloc((size_t)w * h);
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    double t0 = Now();
    if (liq_write_remapped_image(result, image, out, (size_t)w * h) != LIQ_OK) {
      fprintf(stderr, "liq_remap: remap failed\n");
      return 1;
    }
    double t = Now() - t0;
    if (t < best) best = t;
  }
  printf("%.0f\n", best);
  liq_image_destroy(image);
  liq_result_destroy(result);
  liq_image_destroy(small);
  liq_attr_destroy(attr);
  free(out);
  free(scene);
  free(palette);
  return 0;
}
