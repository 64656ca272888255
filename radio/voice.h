// The voice keyer: one thread plays messages (lists of sounds) through ALSA
// and records one from the capture device. The program only hands it work
// and reads atomic state; no call here waits for the sound card or the radio.
// With a radio (--rig) the thread keys PTT through the rig worker for each
// message and releases it at the end; without one it only plays (VOX).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "radio/wav.h"

using SoundList = std::vector<std::shared_ptr<const WavSound>>;

// Start the thread for the ALSA device (play and capture), e.g. "default".
void StartVoice(const std::string& device);
// Stop playback and recording (PTT released), end the thread.
void StopVoice();

// Play sounds one after the other, replacing a message that plays.
void PlayVoice(SoundList sounds);
// Stop at once: the PTT release is asked for before this returns, and the
// sound stops within one period (10 ms).
void StopVoicePlayback();
// From PlayVoice until the message has played out or was stopped.
bool VoicePlaying();
// The last problem of the device (cannot open it, a write that failed), or
// empty; taken once.
std::string TakeVoiceProblem();

// Record from the capture device in format (a playback stops first); false
// when recording already runs.
bool StartRecording(WavFormat format);
bool Recording();
// The loudest sample of the last tenth of a second, 0 to 100 per cent.
int RecordingLevel();
// End the recording: the sound recorded (empty samples when nothing came or
// the device failed; see TakeVoiceProblem).
WavSound FinishRecording();
