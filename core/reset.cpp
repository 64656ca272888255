/*
 * Puts console, model, scoring and screen state back to starting values through the modules' own
 * resets, so that a second run in one process inherits nothing. RunProgram calls it before
 * starting anything.
 */
#include "core/reset.h"

#include "console/screen.h"
#include "console/windows.h"
#include "core/message_keys.h"
#include "core/rig_watch.h"
#include "export/printed_log.h"
#include "model/assisted.h"
#include "model/notebook_file.h"
#include "model/shared_log.h"
#include "model/side_files.h"
#include "model/state.h"
#include "scoring/band_map.h"
#include "scoring/call_history.h"
#include "scoring/master_scp.h"
#include "scoring/prefix_table.h"
#include "scoring/station_db.h"
#include "scoring/tally.h"
#include "ui/band_map_keys.h"
#include "ui/band_map_view.h"
#include "ui/line_editor.h"
#include "ui/score_view.h"
#include "ui/screen_saver.h"

void ResetProgramState() {
  ResetConsole();
  ResetWindowStack();
  ResetBaseState();
  ResetPrefixTable();
  ResetMasterScp();
  ResetCallHistory();
  // The tally cannot be reset without a rule set; the default one serves here, as no contest is
  // chosen yet.
  ContestTally.Reset(DefaultRules());
  ResetScoreView();
  ResetStationDb();
  ResetPrintDialog();
  ResetLineEditor();
  ResetNotebook();
  ResetScreenSaver();
  ResetRigWatch();
  ResetSharedLog();
  ResetMessageKeys();
  ResetSideFiles();
  ResetBandMap();
  ResetBandMapView();
  ResetBandMapKeys();
  ResetAssisted();
}
