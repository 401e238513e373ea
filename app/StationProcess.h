#pragma once
// What the station's process sets up for itself before its windows.

// A write past the file-size limit (ulimit -f) would end the station with
// SIGXFSZ, without a word and with the file half written. Ignored, the write
// fails with EFBIG instead, and the writer (set.txt, xs.txt, an export)
// reports "File too large" and leaves the old file or none.
void PrepareStationProcess();
