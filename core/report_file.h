// pdlog --report CONTEST: the contest's report page, CONTEST.html, from its
// .PAR and .LOG read as start-up reads them, with no terminal.
#pragma once

#include <ostream>
#include <string>

// contest is a checked contest name. Returns the exit status.
int WriteContestReport(const std::string& contest, std::ostream& out, std::ostream& err);
