// The live score's quiet failure mark: "SCORE" over "FAIL" in the header's
// free corner right of the title box while posts fail, the header's own
// cells again once one goes through.
#pragma once

// Show or take away the mark; a call that changes nothing writes nothing.
void ShowScorePostMark(bool failing);
void ResetScorePostMark();
