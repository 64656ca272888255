// The band keys and the points key of the entry line.
#pragma once

#include <cstdint>

void ChangeBand(uint8_t scan);
void ChangePoints(uint16_t n);
