// The message keys on the logging screen: F1-F10 send the message of the
// operating mode (voice or CW), F12 the last one again, Alt-R calls CQ with
// F1 until a key, Alt-U/Alt-D change the CW speed, Alt-K shows the labels,
// Escape stops what is sent. The command word RECF1..RECF10 records a key's
// voice. The engines (radio/voice, radio/cw) do the sending; this file
// builds the messages from the contest's fields and keeps the screen told.
#pragma once

#include <string>

#include "console/keys.h"
#include "model/message_file.h"

// The mode whose messages the keys send. The one place that decides it:
// CW while the radio answers in CW, SSB otherwise.
MessageMode OperatingMode();

// Start the engines of this run (--audio, --cw) and stop them; the stop
// releases the transmitter.
void StartKeyers();
void StopKeyers();

// Read CONTEST.MSG and its WAVs, and show what was wrong with them.
void LoadMessages();

// A key for the keyer: true when it was one and is used up. Any key ends the
// auto-CQ; Escape is used up only when something was being sent.
bool MessageKey(const PcKey& key);

// The keyer's part of a timer tick: the auto-CQ, and its strip.
void KeyerTick();

// RECF1..RECF10 typed into CALL: record that key's voice. False for any
// other text.
bool RecordCommand(const std::string& typed);

// For the tests: the messages loaded, and the text or sounds a key sends now.
const MessageSet& LoadedMessages();
std::string MessageText(int key, MessageMode mode);
void ResetMessageKeys();
