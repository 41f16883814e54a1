// Thin, broken print: a page thresholded too dark (or printed too light) keeps only the thick
// strokes of its letters; the hairlines between them are gone, so a letter falls apart into
// upright pieces and the page reads as fragments. Such a page is told by the shape of its
// objects: most of those as high as letters are less than half as wide as tall, where whole
// letters are about as wide as tall (even columns of narrow figures keep the median near two
// thirds). The page is then thickened, each dark pixel spreading sideways more than up and
// down, so that the pieces of a letter join across the lost hairlines; division cuts the
// letters that join with it.
#pragma once

#include "engine/job.h"

namespace tavu {

// Whether the objects found on the page are the broken pieces of thin print.
bool strokes_broken(job_t *job);

// Darkens every pixel within rx columns and ry rows of a dark pixel (below cs) of the page.
void thicken_strokes(pix *p, int cs, int rx, int ry);

// When the page is broken thin print (and mode does not forbid it), thickens it and finds its
// objects again. Returns whether it did.
bool mend_broken_strokes(job_t *job, pix *img);

// On a page of thickened thin print, the pieces of a letter that thickening left apart stand
// over each other's columns (the broken eye of an e, the bowl of an a beside its stem), where
// two letters of a line stand side by side: each box of a line that shares at least half of
// the narrower one's columns with the box before it joins that box. Returns how many joined.
int join_broken_pieces(job_t *job);

}  // namespace tavu
