// The main entry cycle: one QSO line after the other, field by field.
#pragma once

// Never returns: the run ends by unwinding from the quit or an error.
[[noreturn]] void EntryCycle();
