// PRINTLOG's dialog: the station details of the printed log and the Cabrillo
// file, and the lines per page; then the printed log is written.
#pragma once

// Ask for the print-dialog values (no way out but completing it), then write
// NAME.FIL (throws ExportFailure; the values stay as typed).
void PrintLogDialog();
