// The prefix table's load screen at start-up.
#pragma once

// Load PFXWRLD.DAT, write its "##" lines and the count line at the cursor
// (after a line telling how many prefixes were left out when the file holds
// more than the table does, and the super check partial's line), wait for a
// key and drop every pending key.
void LoadPrefixTableScreen();
