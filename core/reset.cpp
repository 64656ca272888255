#include "console/screen.h"
#include "console/windows.h"
#include "core/rig_watch.h"
#include "export/printed_log.h"
#include "model/notebook_file.h"
#include "model/state.h"
#include "scoring/master_scp.h"
#include "scoring/multipliers.h"
#include "scoring/prefix_table.h"
#include "scoring/station_db.h"
#include "scoring/statistics.h"
#include "ui/line_editor.h"
#include "ui/screen_saver.h"
#include "core/reset.h"

void ResetProgramState() {
  ResetConsole();
  ResetWindowStack();
  ResetBaseState();
  ResetPrefixTable();
  ResetMasterScp();
  ResetScoring();
  ResetStats();
  ResetStationDb();
  ResetPrintDialog();
  ResetLineEditor();
  ResetNotebook();
  ResetScreenSaver();
  ResetRigWatch();
}
