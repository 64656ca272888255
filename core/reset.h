// Fresh state of every module, as at the start of a run.
#pragma once

void ResetProgramState();
