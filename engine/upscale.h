// Small text: print of 150 or 200 dpi, or small print at 300 dpi. The recognizers weigh
// shapes made of many pixels: a hairline of one pixel breaks under the threshold and a
// bow of three pixels reads as a corner. Such a page is enlarged before the threshold, by
// interpolating its grey values, until its letters are about as tall as those of ordinary
// print at 300 dpi. The height of the letters is measured from the page's dark objects.
#pragma once

#include "engine/job.h"

namespace tavu {

// The median height of the page's dark objects (by Otsu's threshold) of at least
// 3 rows and at most a quarter of the page; 0 when there is none.
int text_height(const pix *img);
// Enlarges the page factor times, each new pixel interpolated between the four nearest.
void enlarge_image(pix *img, int factor);
// With MODE_UPSCALE enlarges a page of small text, records the factor in res.frame,
// and scales the settings given in pixels of the page (space width, dust size) with it.
void upscale_small_text(job_t *job);

}  // namespace tavu
