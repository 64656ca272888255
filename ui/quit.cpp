// The confirmed quit, the save it shares with SIGHUP/SIGTERM, and the safety
// copy to the archive directory that stands in for drive A:.
#include "console/files.h"
#include "console/input.h"
#include "console/keys.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "console/windows.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/log_file.h"
#include "model/notebook_file.h"
#include "model/params.h"
#include "model/state.h"
#include "scoring/station_db.h"
#include "ui/message_line.h"
#include "ui/quit.h"
#include "ui/screen_regions.h"

namespace {

std::string ParFileBytes() {
  std::string bytes;
  WriteParams(bytes);
  return bytes;
}

}  // namespace

void QuitProgram() {
  const Rect& d = Region::QuitDialog;
  OpenWindow(d.x1, d.y1, d.x2, d.y2, " QUIT ", Colour::QuitTitle, Colour::QuitFrame);
  ClearWindow();
  GotoXY(2, 1);
  WriteText("  Are you sure ?  (Y/N) ");
  GotoXY(21, 1);
  const PcKey key = GetKey();
  CloseWindow();

  if (key != Ordinary('Y') && key != Ordinary('y') && key != Ordinary(Key::Enter)) {
    SelectLogWindow();
    GotoXY(LogCol::Call, Entry.EntryRow);
    WriteText(std::string(14, ' '));
    GotoXY(LogCol::Call, Entry.EntryRow);
    return;
  }

  RemoveTickHandler();
  NormVideo();
  SetRegion(Region::Screen);
  ClearWindow();
  SaveContestFiles();
  throw ProgramExit{0, {}};
}

void SaveContestFiles() {
  // The operating time must not move while the .PAR is written.
  RemoveTickHandler();
  // Each file is complete before the next is started; a failing write ends
  // the run with the earlier files whole.
  SaveParFile();
  RewriteLogFile(Entry.files.log);
  if (StationDb.changed) SaveStationDb();
  // Notes typed since the last Ctrl-N would otherwise be lost at the end.
  SaveNotebookIfChanged();
}

void CopyContestToArchive() {
  const std::string& dir = Options.archiveDir;
  // The contest directory itself is no safety copy: "copying" there would
  // rewrite the working .LOG from memory.
  if (dir.empty() || !IsWritableDirectory(dir) || IsSameDirectory(dir, ".")) {
    ShowMessageLine(19, "     Drive A: not ready    !");
    return;
  }
  const std::string base = dir.back() == '/' ? dir : dir + "/";
  try {
    WriteFileAtomic(base + Entry.files.log, LogFileBytes());
    WriteFileAtomic(base + Entry.files.par, ParFileBytes());
  } catch (const RuntimeFailure&) {
    // A full or read-only archive must not end the contest.
    ShowMessageLine(19, "    Archive write failed    !");
    return;
  }
  ShowMessageLine(19, " Contest-log saved to drive A: !");
}
