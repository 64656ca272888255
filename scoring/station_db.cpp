#include "scoring/station_db.h"

StationDbState StationDb;

void ResetStationDb() { StationDb = StationDbState{}; }
