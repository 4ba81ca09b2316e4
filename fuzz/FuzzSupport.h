#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a private scratch folder (the program folder,
// the log folder and the files the readers open all point there, so that a run
// never touches the workstation's real files), and a check that stops the run
// with a message the crash report shows.
namespace vandria::fuzz {

// Creates the scratch folder (under /dev/shm when the machine has it), points
// VANDRIA_HOME, TEMP and TMP at it, creates the Qt core application object and
// installs an operator that answers every question without showing anything.
// Called once, from LLVMFuzzerInitialize.
void Initialize(int* argc, char*** argv);

// The scratch folder, with no trailing separator.
QString Folder();

// Writes `bytes` to `name` inside the scratch folder and returns the file's path.
QString WriteFile(const QString& name, QByteArrayView bytes);

// Removes what the code under test appends to between runs (KXERR.LOG and the
// like), so that a long campaign does not grow a file without end.
void ClearLogs();

// The answer the installed operator gives to an Abort/Retry/Ignore question
// (the error dialog); other questions get their default button. Each fuzz run
// may pick one, so that both the "give up" and the "go on" paths are taken.
void SetErrorDialogAnswer(int answer);

// The input split at NUL bytes into at most `parts` pieces (the last one keeps
// any further NULs), each decoded as UTF-8. Missing pieces are empty.
QStringList SplitInput(const uint8_t* data, size_t size, int parts);

// Stops the run, printing `what` and the offending texts, when `condition` is false.
void Check(bool condition, const char* what, const QString& detail = {});

}  // namespace vandria::fuzz
