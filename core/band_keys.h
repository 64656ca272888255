// The band keys and the points key of the entry line.
#pragma once

#include <cstdint>

#include "model/qso_record.h"

void ChangeBand(uint8_t scan);
void ChangePoints(uint16_t n);
// band (1..6) becomes the band of new QSOs, as a band key makes it: the
// statistics mark it and the new-QSO line shows it. The text window, cursor
// and colours are left as they were, so an editor waiting for a key goes on.
void SetBandOfNewQsos(uint8_t band);
// mode becomes the mode of new QSOs in a contest with a mode per QSO, as
// the command words CW and SSB and the radio make it: the new-QSO line takes
// it and, while its reports are still the old mode's default, the new
// mode's; the line and the header show it. Windows are left as they were.
void SetModeOfNewQsos(QsoMode mode);
// The mode of new QSOs in the header (nothing in a contest of one mode).
void DrawModeInHeader();
