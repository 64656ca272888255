#include "scoring/prefix_table.h"

PrefixTableState PrefixTable;

void ResetPrefixTable() { PrefixTable = PrefixTableState{}; }
