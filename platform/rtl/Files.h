#pragma once
// File names, files and folders, the program's own path and its command line.
//
// Names are UTF-8 with '/' as the only separator. Nothing here throws: the
// file-system routines answer false (or "") when the operating system refuses.

#include "platform/rtl/System.h"

inline constexpr Char PathDelim = '/';

// ---- File names (pure text, no file-system access) --------------------------

// Up to and including the last '/'; "" when there is none.
String ExtractFilePath(const String& fileName);
// As ExtractFilePath without the final '/', except for the root ("/x" gives "/").
String ExtractFileDir(const String& fileName);
// After the last '/'.
String ExtractFileName(const String& fileName);
// From the last '.' of the name part, dot included; "" when the name has none.
String ExtractFileExt(const String& fileName);
// Replaces the extension (or appends `extension` when there is none); pass the
// dot with it, or "" to remove the extension.
String ChangeFileExt(const String& fileName, const String& extension);
// Appends '/' unless the text already ends in one. An empty text stays empty:
// a '/' there would turn "the current folder" into the root.
String IncludeTrailingPathDelimiter(const String& path);
// Drops one trailing '/', except from the root "/".
String ExcludeTrailingPathDelimiter(const String& path);

// Absolute form of `fileName` against the current folder, "." and ".." removed
// by text (symbolic links are not resolved). "" for "".
String ExpandFileName(const String& fileName);

// ---- Files and folders ------------------------------------------------------

// True for anything at the name (links followed) that is not a folder.
bool FileExists(const String& fileName);
// Why what stands at `fileName` is no file to read: "not a regular file (a
// FIFO)", "(a device)", "(a socket)"; "" for a regular file, a folder, or
// nothing there. A FIFO opened for reading waits for a writer, and then for
// its bytes: a reader of a file by name asks this first.
String NotARegularFile(const String& fileName);
// The one rule for every file the program writes by name. A symbolic link
// there is followed to the file it names (through a chain of links; a link to
// nothing gives the name it points to), so the link stays and that file takes
// the new content; a FIFO, socket or device there (at the end of the links)
// is refused, as is a loop of links. Answers the name to write, with
// `reason` "", or "" with `reason` saying why ("not a regular file (a
// FIFO)"). A name with nothing there, or a regular file, is its own answer.
// The caller refuses by its own name: "Cannot create file <name>: <reason>".
String FileToWrite(const String& fileName, String& reason);

// Writes all `count` bytes at the handle's position, going on after a write
// the system interrupted or cut short, until one is refused. Answers 0, or
// the system's error of the refused write (ENOSPC for one that took nothing);
// `written`, when given, says how many bytes went.
int WriteAllBytes(int handle, const void* data, std::size_t count, std::size_t* written = nullptr);

// A new file for a name, made beside the file it replaces and put over it in
// one rename, so that the name holds the old file or the whole new one.
// Every writer of a file by name goes through it (directly, or through
// TAtomicFileStream), after FileToWrite's rule.
//
// Open refuses, with the system's reason: what FileToWrite refuses, a folder
// at the name ("Is a directory"), a missing or unwritable folder, and an
// existing file the process may not write (faccessat with the effective
// ids; a file with no write bit at all is refused even to the superuser,
// since someone marked it read-only). The new file is made without a name
// (O_TMPFILE) where the file system allows, else under a hidden name of
// bounded length beside the target (".<start of the name>.<slot>.station-new",
// the first slot from 1 that is free), so every name the system takes can
// be written and a killed writer leaves nothing but, at most, such a name:
// Open removes those whose writer is gone (no one holds their lock) from
// the first slots, and from the slots after them while one is taken, before
// it makes its own, and only those: the name's ending is the mark, and the
// file must be the writing user's, a regular file of one link. It looks up
// those names alone and never reads the folder's list, so a save costs the
// same in a folder of any size. When all 9,999 slots are taken by what it may
// not remove (another user's files in a shared folder) it refuses, saying
// "the hidden names beside it are all taken (...)". Every step names its
// files from the folder's handle, so a full path the system takes is
// written whatever the hidden name adds to it. While written the file is the owner's alone
// (0600); Commit gives it the old file's owner, group (as far as the
// process may) and permission bits, or a new file's usual ones (0666 less
// the umask), syncs its data to the disk, renames it over the target and
// syncs the folder. The caller writes through GetHandle, or a library opens
// GetPathToWrite. A replacement freed without Commit leaves nothing.
class TFileReplacement {
public:
    TFileReplacement() = default;
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // False with `reason` when the name cannot be written.
    bool Open(const String& fileName, String& reason);
    // The open file, written at its start; -1 when not open.
    int GetHandle() const { return FHandle; }
    // A name that opens this same file, for a library that writes by name.
    String GetPathToWrite() const;
    // The file that takes the new content (FileToWrite's answer).
    const String& GetTarget() const { return FTarget; }
    // Puts the file over the target; false with the system's reason (the
    // file removed, the target as it was). The handle is closed either way.
    bool Commit(String& reason);
    // Drops the file; the target stays as it was.
    void Discard();

private:
    String FTarget;
    String FFolder;       // the target's folder, "" for the current one
    String FName;         // the target's name in its folder
    String FStem;         // the start of the target's name in its hidden names
    String FTempName;     // the hidden name (in the folder) while the file has one, else ""
    int FFolderHandle = -1; // the folder, open while the file is
    int FHandle = -1;
    bool FExisted = false; // the target was there: its owner and mode are kept
    unsigned FMode = 0;
    unsigned FOwner = 0;
    unsigned FGroup = 0;
};
// Writers that read a file, change what they read and put the changed file
// in its place (the ini and registry files) hold this around the three
// steps, so that no writer puts back a value another one replaced meanwhile.
// It is an flock on the file at the name (FileToWrite's answer) or, while
// there is none, on its folder (made first when missing, as the writers
// make it); a writer that waited while another renamed a new file over the
// name takes it again on what is there now. Holders wait for each other
// across threads and processes, and a thread that takes it twice for one
// file waits for itself: it is held around the three steps only, never
// across a caller's code. Where nothing can be opened it holds nothing, and
// the write that follows says why. Readers need none: a replacement is
// whole at once.
class TFileWriteLock {
public:
    explicit TFileWriteLock(const String& fileName);
    ~TFileWriteLock();
    TFileWriteLock(const TFileWriteLock&) = delete;
    TFileWriteLock& operator=(const TFileWriteLock&) = delete;

private:
    int FHandle = -1; // what is locked, -1 for nothing
};

// False makes TFileReplacement take the named way as on a file system
// without O_TMPFILE, so that a test can try it; answers the setting before.
bool SetUnnamedNewFiles(bool Allowed);

bool DirectoryExists(const String& directory);
// Creates one folder; false when it exists already or its parent is missing.
bool CreateDir(const String& directory);
// Removes an empty folder.
bool RemoveDir(const String& directory);
// Creates the folder with every missing parent; true when it exists afterwards.
bool ForceDirectories(const String& directory);
// Removes a file (or a link); never a folder.
bool DeleteFile(const String& fileName);
// Moves or renames a file or folder. Refuses (false) when `newName` exists,
// so an existing file is never replaced by accident.
bool RenameFile(const String& oldName, const String& newName);

String GetCurrentDir();
bool SetCurrentDir(const String& directory);

// ---- The program ------------------------------------------------------------

// Full path of the running executable, from the kernel (/proc/self/exe), so it
// holds whatever the current folder or argv[0] say. The station keeps its data
// files beside it.
String GetModuleFileName();
// Makes GetModuleFileName (and so ParamStr(0) and Application->GetExeName)
// answer `path`, so that a test can put the files kept beside the program in
// a folder of its own; "" returns to the kernel's answer.
void SetModuleFileName(const String& path);

// main() hands its arguments in; until it does, they are read from the
// kernel's record of the command line.
void SetCommandLine(int argc, const char* const* argv);
// Number of arguments after the program name.
Integer ParamCount();
// Argument `index` (1 .. ParamCount); 0 gives GetModuleFileName(); "" otherwise.
String ParamStr(Integer index);

// Value of an environment variable, "" when it is not set.
String GetEnvironmentVariable(const String& name);
// Sets an environment variable for this program and the programs it starts
// from now on. False for a name that is empty or holds '='.
bool SetEnvironmentVariable(const String& name, const String& value);
