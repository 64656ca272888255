// Builds a PFXWRLD.DAT from the country file cty.csv.
#pragma once

#include <ostream>
#include <string>

// Writes the table for csvPath to out; returns the exit status (messages to err).
int MakePrefixTable(const std::string& csvPath, std::ostream& out, std::ostream& err);
