#pragma once

#include <QString>

// The local notifications of an event, also used by the event type dialog's test buttons.
// Each may be called from any thread and returns at once.

// Starts the program of the command line detached, with its arguments as split by
// QProcess::splitCommand; no shell ever sees the line. False when the line holds no
// program or it cannot be started.
bool RunCommandLine(const QString& commandLine);

// Plays a WAV file on the GUI thread; nothing when no audio output exists.
void PlaySoundFile(const QString& fileName);

// True when an audio output exists to play sound files on.
bool IsSoundPlaybackAvailable();

// Sounds the system beep on the GUI thread.
void SoundBeep();
