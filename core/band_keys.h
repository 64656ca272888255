// The band keys and the points key of the entry line.
#pragma once

#include <cstdint>

void ChangeBand(uint8_t scan);
void ChangePoints(uint16_t n);
// band (1..6) becomes the band of new QSOs, as a band key makes it: the
// statistics mark it and the new-QSO line shows it. The text window, cursor
// and colours are left as they were, so an editor waiting for a key goes on.
void SetBandOfNewQsos(uint8_t band);
