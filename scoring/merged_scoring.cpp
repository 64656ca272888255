#include "scoring/merged_scoring.h"

#include "model/shared_log.h"
#include "scoring/prefix_table.h"

Tally MergedTally() {
  Tally tally(ActiveRules());
  for (const MergedQso& m : MergedLog()) {
    QsoRecord q = *m.record;
    q.DXCC = LookupCountry(q.CALL.view(), tally.rules()).dxcc;
    tally.Count(0, q);  // no QSO number: the merged log is no slot of the contest log
  }
  return tally;
}
