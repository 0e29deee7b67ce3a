// The 38 dialogs of the file manager, numbered in the order of their table.
// The records are mutable and live for the whole run: callers preset them,
// RunDialog leaves the answers in them, and the last answers are what the
// next call of the same dialog starts from.
#pragma once
#include <cstdint>

#include "dialogs/dialog_records.h"

namespace zol {

enum DialogNo : int {
  kDlgQuit = 0,                // 終了しますか？ Y quit, N stop, Q change
  kDlgChangeDrive = 1,         // drive to change to
  kDlgAttributes = 2,          // file attributes, date and time
  kDlgListAttributes = 3,      // attributes of what is listed
  kDlgSort = 4,                // sort conditions
  kDlgCopyDrive = 5,           // copy destination drive
  kDlgMoveDrive = 6,           // move destination drive
  kDlgDelete = 7,              // delete: Y, N pass, A all
  kDlgWildcard = 8,            // the file pattern
  kDlgCommand = 9,             // the command line
  kDlgInterrupt = 10,          // stop the operation? N continue, Y stop
  kDlgDiskError = 11,          // disk error: R retry, A stop
  kDlgClearMarks = 12,         // clear the marks? Y, N
  kDlgRename = 13,             // the new name
  kDlgTreeRescan = 14,         // search the tree again and save it? Y, N
  kDlgDirCopy = 15,            // directory copy switches
  kDlgDirDelete = 16,          // directory removal switches
  kDlgMakeDir = 17,            // name of the directory to create
  kDlgPackName = 18,           // archive to pack into
  kDlgUnpackDrive = 19,        // drive to unpack to
  kDlgMarkedClear = 20,        // files are marked: clear the marks? Y, N
  kDlgParameter = 21,          // a macro parameter
  kDlgDiskFull = 22,           // destination full: Y go on, N stop, D change disk
  kDlgSameName = 23,           // same name: T newer only, U all, N none
  kDlgMarkOverflow = 24,       // message: too many marks
  kDlgChdirFailed = 25,        // message: changing the directory failed
  kDlgNoMarks = 26,            // message: no marked files
  kDlgDone = 27,               // message: the operation ended normally
  kDlgDestName = 28,           // destination file name
  kDlgSearchDir = 29,          // directory to search for
  kDlgLineTooLong = 30,        // message: command line too long
  kDlgEmsShort = 31,           // message: EMS work area too small
  kDlgDeleteReadOnly = 32,     // write-protected: delete? Y, N, A
  kDlgDriveInfo = 33,          // drive information
  kDlgSearchFile = 34,         // file name to search for
  kDlgNotFound = 35,           // message: no matching file
  kDlgOverwriteReadOnly = 36,  // write-protected: overwrite? Y, N
  kDlgFoundOverflow = 37,      // message: too many files found
  kDialogCount = 38,
};

// Buffer sizes of the catalogue's own texts.
constexpr int kPatternBytes = 14;       // a file name or pattern: 12 bytes and a NUL, as the panel keeps it
constexpr int kCommandLineBytes = 161;  // the command line of the hand-over: 160 bytes and a NUL
constexpr int kPromptBytes = 75;        // the parameter prompt line: 74 bytes and a NUL

// Dialog `no` of the table; null for a number outside 0-37. The table is
// built (its texts turned into Shift-JIS) on the first call.
DialogSpec* Dialog(int no);

// The field shared by the drive dialogs 1, 5, 6 and 19 (preset it to the
// current drive; its current value is the drive chosen).
ValueField* DriveField();

// The three input fields of the parameter dialog (n = 0, 1, 2), each with
// its own text and history; the caller points dialog 21's items at one.
InputField* ParameterField(int n);

// Texts that the calling command fills in place (dialog 21's prompt line,
// the lines of the drive information 33): the buffer and its size in bytes
// including the NUL; null for a text that is not such a buffer.
char* DialogTextBuffer(int no, int text, int* size = nullptr);

// A message in the manner of the catalogue's (70 columns, the bell,
// acknowledged with RETURN) with a text the caller gives (Shift-JIS, at most
// 66 bytes): for what the table has no message for.
int16_t ShowMessage(const char* sjis);

// The headers the drive selection writes over the top row while it waits
// for a destination: a prompt of 44 bytes, then the abort note of 36 bytes.
enum class DestinationKind { Copy, Move, Unpack };
const char* DestinationPrompt(DestinationKind kind);
const char* DestinationAbortNote();

}  // namespace zol
