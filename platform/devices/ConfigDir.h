#pragma once
// The folder where the station keeps the user's settings: the registry file
// and ini files named without a folder.
//
// In order: the folder set with SetStationConfigDir, the environment variable
// STATION_CONFIG_DIR, the user's configuration folder followed by "station"
// (~/.config/station). Tests point it at a temporary folder.

#include "platform/rtl/System.h"

#include <vector>

String StationConfigDir();
// "" returns to the environment variable or the user's folder.
void SetStationConfigDir(const String& Directory);

// A string compared as the registry and ini files compare names: case-folded
// when it is UTF-8, its bytes as they are when it is not.
String FoldNameCase(const String& Name);

// Reads a whole file. Missing: there is no such file (Text empty).
// Unreadable: it is there but could not be read (a folder, no permission, an
// I/O error); Reason is the system's text, and the file must not be replaced.
enum class TFileRead { Read, Missing, Unreadable };
TFileRead ReadWholeFile(const String& FileName, String& Text, String& Reason);
// A settings file as it was when last read, to tell whether the file at its
// name is still that one: its identity (device and inode), its size, and
// its modification and change times to the nanosecond. Every writer
// replaces the file, so a new inode tells a replacement; the change time
// tells a rewrite in place or a time set back. The file read is held open,
// so that its inode is never handed to a later file while the stamp
// stands. (On a kernel whose file times are coarse, a rewrite in place that
// keeps the size within one tick of the file system's clock goes unseen.)
class TSettingsFileStamp {
public:
    TSettingsFileStamp() = default;
    ~TSettingsFileStamp();
    TSettingsFileStamp(const TSettingsFileStamp&) = delete;
    TSettingsFileStamp& operator=(const TSettingsFileStamp&) = delete;

    // ReadWholeFile, stamping the file with what it was as read; an
    // unreadable file leaves no stamp.
    TFileRead Read(const String& FileName, String& Text, String& Reason);
    // Whether the file at FileName is the one last read (or still missing).
    bool Current(const String& FileName) const;
    // Not current until read again.
    void Forget();

private:
    int FHandle = -1;    // the file read, held open; -1 when it was missing
    bool FKnown = false; // read since the last Forget
    Int64 FDevice = 0;   // these from the file as read
    Int64 FInode = 0;
    Int64 FSize = 0;
    Int64 FModified[2]{}; // seconds, nanoseconds
    Int64 FChanged[2]{};
};
// The lines of a settings file's text, without their "\n" or "\r\n".
std::vector<String> SettingsFileLines(const String& Text);
// Why a file that is there cannot be read; "" when it can, or is missing.
// Asked before replacing a file read earlier.
String UnreadableFileReason(const String& FileName);

// Writes `Text` to `FileName` through a temporary file in the same folder and
// a rename, creating the folder when missing, so that a reader never sees half
// a file and a failed write leaves the old file alone. The name is taken by
// FileToWrite's rule (platform/rtl/Files.h): a link's file is replaced and the
// link stays; a FIFO, socket or device there is never written (false). False
// on failure. The file is the rule's TFileReplacement (Files.h): the old
// file's mode is kept, a file the process may not write is refused.
bool WriteFileAtomically(const String& FileName, const String& Text);
// As above, with the reason of a failure (the system's, mostly).
bool WriteFileAtomically(const String& FileName, const String& Text, String& Reason);
