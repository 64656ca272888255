// The contest report page, a pure function of the figures.
#pragma once

#include <string>
#include <string_view>

#include "model/state.h"
#include "scoring/figures.h"

// The whole page: one self-contained HTML5 document, UTF-8.
std::string ReportHtml(const ReportFigures& f, const ContestLog& log, const ContestParams& params,
                       std::string_view contestName);
