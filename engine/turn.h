// Turned pages: a page scanned sideways or upside down. The stages read lines that run from
// left to right with the ascenders up, so such a page is turned before the threshold: by the
// turn the user gives, or by the one its print asks for. The print is measured cheaply, without
// a recognition: text lines leave blank rows between them across the page, and in Latin print
// more letters reach above the small letters (b, d, f, h, k, l, t, capitals) than below them.
#pragma once

#include "engine/job.h"

namespace tavu {

// Turns the page clockwise by turn degrees (0, 90, 180 or 270).
void turn_image(pix *img, int turn);
// The clockwise turn that makes the print of the page upright, 0 when it is upright or the
// print does not tell.
int find_turn(const pix *img, int verbose);
// Turns the page by cfg.turn, or unless MODE_NO_TURN_DETECT by the turn it needs when
// cfg.turn is -1, and records the turn in res.frame.
void turn_page(job_t *job);

}  // namespace tavu
